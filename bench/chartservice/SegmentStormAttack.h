#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace chartservice_bench {

// 200 connections that each send one byte a segment (TCP_NODELAY), to each in turn as fast as
// the storm's one thread can, never ending the request line, replaced as the server closes
// them, for 10 s against the qrchartd program; meanwhile another client sends good requests
// one after the other, each waiting 5 s at most (the build before this one answers none for
// minutes). Counters: the good requests' latency (p50, p99, max in ms), how many were answered
// and how many failed; after_ms, the latency of a good request right after the storm (-1: none
// in 5 s); the CPU seconds of the server over the storm (server_cpu_s, from /proc) beside the
// storm's own thread's (storm_cpu_s, getrusage) and their ratio; the bytes the storm sent (MB)
// and how many of its connections the server closed; the server's memory (VmRSS, VmHWM, MB).
void BM_SegmentStorm(benchmark::State& state, const std::string& program);

}  // namespace chartservice_bench
