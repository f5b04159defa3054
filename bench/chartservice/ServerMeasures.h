#pragma once

#include <benchmark/benchmark.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "chartservice/QrchartdProcess.h"

namespace chartservice_bench {

// A qrchartd process of the program on a free port, or nothing, the benchmark then skipped
// with the reason.
std::unique_ptr<chartservice_test::QrchartdProcess> StartQrchartd(benchmark::State& state,
                                                                  const std::string& program);

// A field of /proc/PID/status in kB ("VmRSS", "VmHWM"), or -1.
double StatusKilobytes(pid_t pid, const std::string& field);

// The CPU time (user and system) the process has used so far, from /proc/PID/stat; -1 s when
// it cannot be read.
std::chrono::microseconds ProcessCpu(pid_t pid);

// Latencies of requests, in ms, and how many failed.
class Latencies {
  public:
    void Add(std::chrono::steady_clock::duration took);
    void Fail() { ++failed_; }

    // The fraction's percentile (0.5, 0.99), -1 when none was answered.
    double Percentile(double fraction);
    double Max();
    int Answered() const { return static_cast<int>(ms_.size()); }
    int Failed() const { return failed_; }

  private:
    std::vector<double> ms_;
    bool sorted_ = true;
    int failed_ = 0;
};

// The latencies as the benchmark's counters: p50_ms, p99_ms, max_ms, answered, failed.
void SetLatencyCounters(benchmark::State& state, Latencies& latencies);

// The server's memory as the benchmark's counters, in MB: rss_mb now and hwm_mb, its peak.
void SetMemoryCounters(benchmark::State& state, pid_t server);

}  // namespace chartservice_bench
