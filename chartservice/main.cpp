#include <malloc.h>

#include <csignal>
#include <exception>
#include <iostream>
#include <optional>
#include <system_error>

#include "chartservice/ChartServer.h"
#include "chartservice/ServiceOptions.h"
#include "chartservice/ShutdownSignals.h"

namespace {

using namespace chartservice;

// Serves until SIGINT or SIGTERM; 1, with the reason on stderr, when serving cannot start.
int Serve(const ServiceOptions& options) {
    std::signal(SIGPIPE, SIG_IGN);
    // Each code's drawing takes a few hundred KiB (zlib's window among them) and gives them
    // back: kept in the heap for the next, they are not mapped and unmapped, nor trimmed page
    // by page, each time, which stops every core the workers run on to flush its TLB.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    RequestLimits limits;
    limits.deadline = std::chrono::seconds(options.requestTimeoutSeconds);
    ChartServer server(limits);
    std::optional<ShutdownSignals> signals;
    try {
        signals.emplace([&server] { server.Stop(); });
    } catch (const std::system_error& error) {
        std::cerr << "qrchartd: cannot watch for SIGINT and SIGTERM: " << error.code().message()
                  << "\n";
        return 1;
    }
    ServerBinding binding = server.Bind(options.host, options.port);
    if (!binding) {
        std::cerr << "qrchartd: " << binding.error << "\n";
        return 1;
    }
    ServerRun run = server.Run([&] {
        std::cout << "qrchartd listening on " << options.host << ":" << binding.port << std::endl;
    });
    if (!run) {
        std::cerr << "qrchartd: " << run.error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ServiceOptionsParse parse = ParseServiceOptions({argv + 1, argv + argc});
    if (!parse) {
        std::cerr << "qrchartd: " << parse.error << "\n" << kServiceUsage << "\n";
        return 2;
    }
    try {
        return Serve(parse.options);
    } catch (const std::exception& error) {
        // Out of memory while starting, say: a start that cannot serve says so.
        std::cerr << "qrchartd: cannot start: " << error.what() << "\n";
        return 1;
    }
}
