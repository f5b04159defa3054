/*
 * Measures how quickly a qrchartd process answers cheap 200-pixel requests while eight threads
 * loop on the costliest request for 10 s. StartQrchartd starts the server, and a single costly
 * request then checks that it is accepted at all. The costly threads and the cheap loop on this
 * thread share one deadline, end. The counters come from the cheap latencies, the atomic costly
 * count and the server's memory.
 */
#include "CostlyRequests.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ServerMeasures.h"
#include "chartservice/LoopbackHttp.h"

namespace chartservice_bench {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kCostlyClients = 8;
constexpr auto kRun = 10s;
// 1,273 bytes are the most a code at level H holds.
const std::string kCostly = "/chart?cht=qr&chs=1000x1000&chld=H&chl=" + std::string(1273, 'q');
const std::string kCheap = "/chart?cht=qr&chs=200x200&chl=cheap";

}  // namespace

void BM_CostlyRequests(benchmark::State& state, const std::string& program) {
    std::unique_ptr<chartservice_test::QrchartdProcess> server = StartQrchartd(state, program);
    if (!server) return;
    // Checked once before timing, so a server that refuses the costly request is reported as such
    // rather than measured as if it were loaded.
    if (chartservice_test::Get(server->Port(), kCostly).status != 200) {
        state.SkipWithError("the costly request is refused");
        return;
    }
    Latencies cheap;
    // Atomic because all eight costly threads increment it at once.
    std::atomic<int> costlyAnswered{0};
    for (auto _ : state) {
        Clock::time_point end = Clock::now() + kRun;
        std::vector<std::thread> costly;
        for (int i = 0; i < kCostlyClients; ++i) {
            // Captures end, server and the counter by reference; all of them outlive the threads,
            // which are joined before the pass ends.
            costly.emplace_back([&] {
                while (Clock::now() < end) {
                    if (chartservice_test::Get(server->Port(), kCostly).status == 200) {
                        ++costlyAnswered;
                    }
                }
            });
        }
        while (Clock::now() < end) {
            Clock::time_point start = Clock::now();
            if (chartservice_test::Get(server->Port(), kCheap).status == 200) {
                cheap.Add(Clock::now() - start);
            } else {
                cheap.Fail();
            }
        }
        // Joined after the cheap loop; each thread stops at the same deadline, after finishing its
        // current request.
        for (std::thread& client : costly) client.join();
    }
    SetLatencyCounters(state, cheap);
    state.counters["costly_answered"] = costlyAnswered.load();
    SetMemoryCounters(state, server->Pid());
}

}  // namespace chartservice_bench
