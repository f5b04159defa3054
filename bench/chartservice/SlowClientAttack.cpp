/*
 * Measures good-request latency against a qrchartd process while 200 trickling connections stay
 * open for 15 s. This thread asks one request at a time and records each latency or failure.
 * Afterwards it reports how many trickling connections the server closed, along with the server's
 * memory.
 */
#include "SlowClientAttack.h"

#include <chrono>

#include "ServerMeasures.h"
#include "chartservice/LoopbackHttp.h"
#include "chartservice/TricklingClients.h"

namespace chartservice_bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kSlowConnections = 200;
constexpr auto kAttack = 15s;

}  // namespace

void BM_SlowClientAttack(benchmark::State& state, const std::string& program) {
    std::unique_ptr<chartservice_test::QrchartdProcess> server = StartQrchartd(state, program);
    if (!server) return;
    const std::string target = "/chart?cht=qr&chs=200x200&chl=good";
    Latencies latencies;
    int closedBySlowServer = 0;
    for (auto _ : state) {
        chartservice_test::TricklingClients slow(server->Port(), kSlowConnections, 1s, true);
        // The 15 s count from after the trickling clients are constructed.
        Clock::time_point end = Clock::now() + kAttack;
        while (Clock::now() < end) {
            Clock::time_point start = Clock::now();
            auto reply = chartservice_test::Get(server->Port(), target);
            if (reply.status == 200) {
                latencies.Add(Clock::now() - start);
            } else {
                latencies.Fail();
            }
        }
        // Read while slow still exists; it is destroyed at the end of each pass.
        closedBySlowServer = slow.ClosedCount();
    }
    SetLatencyCounters(state, latencies);
    state.counters["slow_closed"] = closedBySlowServer;
    SetMemoryCounters(state, server->Pid());
}

}  // namespace chartservice_bench
