/*
 * Measures good-request latency and server CPU while a one-thread storm of small segments runs on
 * 200 connections to a qrchartd process. Each pass first asks alone for 3 s to learn the server's
 * CPU per good request. It then asks for 10 s during the storm, and once more after storm.Calm().
 * The calm cost, multiplied by the requests answered during the storm, is taken from the server's
 * CPU, so net_cpu_ratio shows what the storm itself cost the server.
 */
#include "SegmentStormAttack.h"

#include <algorithm>
#include <chrono>

#include "ServerMeasures.h"
#include "chartservice/LoopbackHttp.h"
#include "chartservice/SegmentStorm.h"

namespace chartservice_bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kStormConnections = 200;
constexpr auto kStorm = 10s;
constexpr std::chrono::milliseconds kPatience = 5s;
constexpr auto kCalm = 3s;
const std::string kGood = "/chart?cht=qr&chs=200x200&chl=good";

// Converts microseconds to seconds as a double: 1500000 µs gives 1.5.
double Seconds(std::chrono::microseconds time) {
    return std::chrono::duration<double>(time).count();
}

// A good request's latency, or nothing when it was not answered in time.
std::optional<Clock::duration> AskOnce(int port) {
    Clock::time_point start = Clock::now();
    // Waits at most kPatience, 5 s; any status but 200 counts as no answer.
    auto reply = chartservice_test::Get(port, kGood, kPatience);
    if (reply.status != 200) return std::nullopt;
    return Clock::now() - start;
}

// Good requests one after the other for the time; their latencies.
Latencies AskWhile(int port, Clock::duration time) {
    Latencies latencies;
    Clock::time_point end = Clock::now() + time;
    // Asks one request after another until the time is up; the last request may end after the
    // deadline.
    while (Clock::now() < end) {
        if (std::optional<Clock::duration> took = AskOnce(port)) {
            latencies.Add(*took);
        } else {
            latencies.Fail();
        }
    }
    return latencies;
}

}  // namespace

void BM_SegmentStorm(benchmark::State& state, const std::string& program) {
    std::unique_ptr<chartservice_test::QrchartdProcess> server = StartQrchartd(state, program);
    if (!server) return;
    Latencies during;
    std::optional<Clock::duration> after;
    double cpuPerGoodRequest = 0;
    std::chrono::microseconds serverCpu{};
    std::chrono::microseconds stormCpu{};
    std::size_t bytesSent = 0;
    int closed = 0;
    for (auto _ : state) {
        // The same client alone first: what the server spends on its requests.
        std::chrono::microseconds calmCpuBefore = ProcessCpu(server->Pid());
        int calmAnswered = AskWhile(server->Port(), kCalm).Answered();
        // Divides CPU seconds by the number answered, but by at least 1, so a calm phase with no
        // answers gives the whole CPU rather than a division by zero; 0.3 s over 600 answers gives
        // 0.0005 s.
        cpuPerGoodRequest =
            Seconds(ProcessCpu(server->Pid()) - calmCpuBefore) / std::max(calmAnswered, 1);
        // Read before the storm is built, so the storm's connecting is counted.
        std::chrono::microseconds serverCpuBefore = ProcessCpu(server->Pid());
        chartservice_test::SegmentStorm storm(server->Port(), kStormConnections);
        during = AskWhile(server->Port(), kStorm);
        // Calm gives the storm thread's CPU time; the byte count and the closed count are read
        // after it.
        stormCpu = storm.Calm();
        serverCpu = ProcessCpu(server->Pid()) - serverCpuBefore;
        bytesSent = storm.BytesSent();
        closed = storm.ClosedCount();
        // One request after the storm; it stays empty when there is no answer within 5 s, and is
        // then reported as -1.
        after = AskOnce(server->Port());
    }
    SetLatencyCounters(state, during);
    state.counters["after_ms"] =
        after ? std::chrono::duration<double, std::milli>(*after).count() : -1;
    state.counters["server_cpu_s"] = Seconds(serverCpu);
    state.counters["storm_cpu_s"] = Seconds(stormCpu);
    state.counters["cpu_ratio"] = Seconds(serverCpu) / Seconds(stormCpu);
    // Less what the good requests cost when calm: the server's CPU for the storm itself.
    double goodCpu = cpuPerGoodRequest * during.Answered();
    state.counters["good_cpu_s"] = goodCpu;
    // For example, a server at 4 s, good requests at 1 s and a storm at 2 s give (4 - 1) / 2 =
    // 1.5.
    state.counters["net_cpu_ratio"] = (Seconds(serverCpu) - goodCpu) / Seconds(stormCpu);
    // Bytes to decimal MB: 2500000 gives 2.5.
    state.counters["storm_mb"] = static_cast<double>(bytesSent) / 1e6;
    state.counters["storm_closed"] = closed;
    SetMemoryCounters(state, server->Pid());
}

}  // namespace chartservice_bench
