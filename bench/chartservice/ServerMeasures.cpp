/*
 * Helpers shared by the chart-service benchmarks. They start a qrchartd process, read its memory
 * and CPU time from /proc, and turn request latencies into percentiles reported as counters.
 * Latencies keeps answered times in ms together with a failure count. It sorts only when a
 * percentile is asked for after an Add.
 */
#include "ServerMeasures.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace chartservice_bench {

std::unique_ptr<chartservice_test::QrchartdProcess> StartQrchartd(benchmark::State& state,
                                                                  const std::string& program) {
    auto server = std::make_unique<chartservice_test::QrchartdProcess>(
        program, std::vector<std::string>{"--port", "0"});
    // Port 0 is taken to mean the process did not start; the process object is then dropped and
    // the benchmark skipped.
    if (server->Port() != 0) return server;
    state.SkipWithError("qrchartd did not start");
    return nullptr;
}

double StatusKilobytes(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string name;
    // Reads one word at a time; on a match it returns the number after the word, and otherwise it
    // skips the rest of the line, up to 65536 characters.
    while (status >> name) {
        if (name == field + ":") {
            // Stays -1 when no number follows the field's name.
            double kilobytes = -1;
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

std::chrono::microseconds ProcessCpu(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name, in parentheses, may hold spaces: the fields are counted after it.
    std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return std::chrono::seconds(-1);
    // The + 2 skips the parenthesis and the space after it, so the stream starts at the state,
    // field 3.
    std::istringstream fields(line.substr(nameEnd + 2));
    std::string field;
    // State is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i < 14; ++i) fields >> field;
    long long userTicks = 0;
    long long systemTicks = 0;
    if (!(fields >> userTicks >> systemTicks)) return std::chrono::seconds(-1);
    long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    // Ticks to µs: 250 ticks at 100 per second give 2500000 µs.
    return std::chrono::microseconds((userTicks + systemTicks) * 1000000 / ticksPerSecond);
}

void Latencies::Add(std::chrono::steady_clock::duration took) {
    ms_.push_back(std::chrono::duration<double, std::milli>(took).count());
    // Every Add marks the list unsorted; the next Percentile sorts it once.
    sorted_ = false;
}

double Latencies::Percentile(double fraction) {
    if (ms_.empty()) return -1;
    if (!sorted_) std::sort(ms_.begin(), ms_.end());
    sorted_ = true;
    // Truncates to the lower rank: 0.99 of 101 latencies gives index 99, and 0.5 of 4 gives index
    // 1, since 1.5 is truncated.
    auto index = static_cast<std::size_t>(fraction * static_cast<double>(ms_.size() - 1));
    return ms_[index];
}

// Percentile 1.0 gives index size - 1, the largest value after sorting.
double Latencies::Max() { return ms_.empty() ? -1 : Percentile(1.0); }

void SetLatencyCounters(benchmark::State& state, Latencies& latencies) {
    state.counters["p50_ms"] = latencies.Percentile(0.50);
    state.counters["p99_ms"] = latencies.Percentile(0.99);
    state.counters["max_ms"] = latencies.Max();
    state.counters["answered"] = latencies.Answered();
    state.counters["failed"] = latencies.Failed();
}

void SetMemoryCounters(benchmark::State& state, pid_t server) {
    // Converts kB to MB by 1024; a missing field gives -1 / 1024.
    state.counters["rss_mb"] = StatusKilobytes(server, "VmRSS") / 1024;
    state.counters["hwm_mb"] = StatusKilobytes(server, "VmHWM") / 1024;
}

}  // namespace chartservice_bench
