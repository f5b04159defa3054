#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace chartservice_bench {

// Eight clients that loop on the costliest request (1000 pixels, level H, the longest text
// that fits), each on a connection of its own, for 10 s against the qrchartd program, while a
// ninth asks for 200-pixel codes one after the other. Counters: the ninth's latency (p50, p99,
// max in ms), how many it had answered and how many failed, how many costly requests were
// answered, and the server's memory (VmRSS, VmHWM, MB).
void BM_CostlyRequests(benchmark::State& state, const std::string& program);

}  // namespace chartservice_bench
