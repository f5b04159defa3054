// Download benchmarks. Run: build/bin/download_bench [--chart_host=HOST[:PORT]]
// DownQR asks the chart server that qrchartd runs, started in this process on loopback, or
// with --chart_host the chart service there.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "TakeFlag.h"
#include "chartservice/LoopbackChartServer.h"
#include "framework/files/GetFolderItem.h"
#include "framework/files/PngCheck.h"
#include "framework/gui/Runtime.h"
#include "framework/net/HTTPSocket.h"
#include "framework/runtime/BackgroundTask.h"
#include "qrworkflow/ChartHost.h"
#include "shell/Window1.h"
#include "support/ScriptedServer.h"
#include "support/TempFolder.h"

namespace {

using vemo_test::Answer;
using vemo_test::ReadRequest;
using vemo_test::ScriptedServer;

// Set by main from --chart_host= before any benchmark runs; when it is present, BM_DownQR starts
// no loopback server and downloads from this host.
std::optional<std::string> chartHostArgument;

// The same 64 KiB again and again: the server holds one piece, never the whole answer.
vemo_test::Step StreamRepeated(std::uint64_t count) {
    // The returned step sends count bytes in 64 KiB pieces and keeps only one piece in memory; a
    // count of 0 sends nothing and returns true.
    return [count](vemo_test::Peer& peer) {
        const std::string piece(64 * 1024, 'x');
        for (std::uint64_t sent = 0; sent < count; sent += piece.size()) {
            // The last piece is cut to what remains: for count 102400, it sends 65536 bytes, then
            // min(65536, 36864) = 36864.
            if (!peer.Send(piece.substr(0, std::min<std::uint64_t>(piece.size(), count - sent)))) {
                // A failed send ends the step at once with false.
                return false;
            }
        }
        return true;
    };
}

// Takes the second field of /proc/self/statm, the resident set in pages, and scales it by the page
// size; if the file cannot be read, both fields stay 0 and so does the result.
std::int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// Counts only the calling thread's user and system time (RUSAGE_THREAD), in ms: 1 s plus 250000 µs
// gives 1250.
double ThreadCpuMilliseconds() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The chart host by its address (as the tests give it) or, with the argument 1, by the name
// localhost, looked up for every download as the palette's default host is.
void BM_DownQR(benchmark::State& state) {
    auto palette = fw::RuntimeNewObject<Window1>();
    vemo_test::TempFolder folder;
    // Downloads are written to the default folder, here a temporary one; the previous folder is
    // kept and restored after the loop.
    std::string previousFolder = fw::SetDefaultFolder(folder.Path());
    std::optional<chartservice_test::LoopbackChartServer> server;
    // The loopback server starts only without --chart_host; with the flag, server stays empty and
    // is never dereferenced, because host then comes from the argument.
    if (!chartHostArgument) server.emplace();
    // Argument 1 gives a name that must be resolved on every download, and 0 gives the numeric
    // address.
    const std::string name = state.range(0) == 1 ? "localhost" : "127.0.0.1";
    std::string host =
        chartHostArgument ? *chartHostArgument : name + ":" + std::to_string(server->Port());
    // SetChartHost returns the host it replaces, which is restored after the loop.
    std::string previousHost = SetChartHost(host);
    for (auto _ : state) {
        // Each iteration is one full download; a null result stops the run with an error instead
        // of timing nothing.
        if (!palette->DownQR("https://vemo.example/item/12345", 0, "UTF-8", "M", "200")) {
            state.SkipWithError("the download gave no image");
            break;
        }
    }
    // Reached after a break as well, so the host and the folder are always restored.
    SetChartHost(previousHost);
    fw::SetDefaultFolder(previousFolder);
}
BENCHMARK(BM_DownQR)
    ->ArgName("by_name")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The whole-image check that DownQR makes of each download, alone, on a 200-pixel code.
void BM_PngCheckOfA200PixelCode(benchmark::State& state) {
    // The single download happens before the timed loop, and the host and folder are restored at
    // once, so only the check is timed; the file remains because folder lives until the function
    // returns.
    auto palette = fw::RuntimeNewObject<Window1>();
    vemo_test::TempFolder folder;
    std::string previousFolder = fw::SetDefaultFolder(folder.Path());
    chartservice_test::LoopbackChartServer server;
    std::string previousHost = SetChartHost("127.0.0.1:" + std::to_string(server.Port()));
    fw::Ref<fw::FolderItem> file =
        palette->DownQR("https://vemo.example/item/12345", 0, "UTF-8", "M", "200");
    SetChartHost(previousHost);
    fw::SetDefaultFolder(previousFolder);
    // Returns before the loop when the download fails, so the check never runs on a null file.
    if (!file) return state.SkipWithError("the download gave no image");
    for (auto _ : state) {
        // Checks the whole file with a 64 MiB limit (64 << 20 = 67108864); any result other than
        // Whole stops the run.
        if (fw::CheckPngFile(file->AbsolutePath(), std::uint64_t{64} << 20) !=
            fw::PngCheck::Whole) {
            return state.SkipWithError("the code is not a whole PNG");
        }
    }
    // Reported once after the loop: the size of the file every pass checked.
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(file->AbsolutePath()));
}
BENCHMARK(BM_PngCheckOfA200PixelCode)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Measures how much this process's resident memory grows while HTTPSocket writes a streamed body
// of state.range(0) MiB to a file.
void BM_StreamedAnswerMemory(benchmark::State& state) {
    // Converts MiB to bytes: the registered 1024 gives 1024 << 20 = 1073741824, which is 1 GiB.
    const std::uint64_t bodyBytes = static_cast<std::uint64_t>(state.range(0)) << 20;
    vemo_test::TempFolder folder;
    auto file = std::make_shared<fw::FolderItem>(folder / "big.png");
    std::int64_t growth = 0;
    for (auto _ : state) {
        // The server reads the request, sends a 200 OK answer with no headers and an empty body,
        // and then streams bodyBytes raw bytes.
        ScriptedServer server({{ReadRequest(), vemo_test::Send(Answer("200 OK", {}, "")),
                                StreamRepeated(bodyBytes)}});
        // The baseline is taken after the server is set up, so only the download's growth counts.
        std::int64_t baseline = ResidentBytes();
        std::int64_t peak = baseline;
        // Sampled once per pass of the download's wait, which is where memory would grow.
        auto previous = fw::SetBackgroundTask([&] { peak = std::max(peak, ResidentBytes()); });
        fw::HTTPSocket socket;
        socket.Constructor();
        bool completed = socket.Get(server.Url("/big"), file, 600);
        fw::SetBackgroundTask(previous);
        // A pass counts only when Get completed and exactly bodyBytes arrived; otherwise the
        // socket's error code becomes the skip reason.
        if (!completed || socket.BodyBytesReceived() != static_cast<std::int64_t>(bodyBytes)) {
            state.SkipWithError(fw::ToText(socket.ErrorCode()));
            break;
        }
        // Keeps the largest growth over all passes; with Iterations(1), that is the growth of the
        // single pass.
        growth = std::max(growth, peak - baseline);
    }
    // Bytes to MiB: a growth of 8388608 gives 8.
    state.counters["rss_growth_MiB"] = static_cast<double>(growth) / (1 << 20);
    // The total body bytes over all iterations, which the library turns into bytes per second of
    // real time.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bodyBytes));
}
BENCHMARK(BM_StreamedAnswerMemory)
    ->Arg(1024)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Measures the CPU time this thread spends while Get waits on a server that reads the request and
// never answers.
void BM_NeverAnsweringServerCpu(benchmark::State& state) {
    vemo_test::TempFolder folder;
    auto file = std::make_shared<fw::FolderItem>(folder / "temp_0.png");
    double cpu = 0;
    for (auto _ : state) {
        // HoldOpen keeps the connection open without sending anything, so Get can end only by
        // timing out.
        ScriptedServer server({{ReadRequest(), vemo_test::HoldOpen()}});
        fw::HTTPSocket socket;
        socket.Constructor();
        // CPU time is read around Get alone, on this thread, so the server's threads are not
        // counted.
        double before = ThreadCpuMilliseconds();
        bool completed = socket.Get(server.Url("/chart"), file, 3);
        cpu = ThreadCpuMilliseconds() - before;
        // The pass is valid only when Get failed with AnswerTimedOut; a completed download or any
        // other error stops the run.
        if (completed || socket.ErrorCode() != fw::HTTPError::AnswerTimedOut) {
            state.SkipWithError("the download did not time out");
            break;
        }
    }
    // The CPU time of the last pass; with Iterations(1), that is the only pass.
    state.counters["client_cpu_ms"] = cpu;
}
BENCHMARK(BM_NeverAnsweringServerCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Read before benchmark::Initialize, so the host is set before any benchmark runs.
    chartHostArgument = TakeFlag(argc, argv, "--chart_host=");
    benchmark::Initialize(&argc, argv);
    // Any argument left unrecognized after Initialize ends the program with 1 and runs no
    // benchmark.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
