#pragma once

#include <future>
#include <stdexcept>
#include <thread>

#include "chartservice/ChartServer.h"

namespace chartservice_test {

// A chart server in this process on a free port of 127.0.0.1, run on a thread of its own
// until this goes; ready when constructed. Throws std::runtime_error when it cannot listen or
// cannot serve.
class LoopbackChartServer {
  public:
    explicit LoopbackChartServer(chartservice::RequestLimits limits = {}) : server_(limits) {
        auto binding = server_.Bind("127.0.0.1", 0);
        if (!binding) throw std::runtime_error(binding.error);
        port_ = binding.port;
        std::promise<std::string> started;
        std::future<std::string> start = started.get_future();
        thread_ = std::thread([this, &started] {
            bool ready = false;
            auto run = server_.Run([&] {
                ready = true;
                started.set_value({});
            });
            if (!ready) started.set_value(run ? "stopped before it served" : run.error);
        });
        if (std::string failure = start.get(); !failure.empty()) {
            thread_.join();
            throw std::runtime_error(failure);
        }
    }
    ~LoopbackChartServer() {
        server_.Stop();
        thread_.join();
    }
    LoopbackChartServer(const LoopbackChartServer&) = delete;
    LoopbackChartServer& operator=(const LoopbackChartServer&) = delete;

    int Port() const { return port_; }

  private:
    chartservice::ChartServer server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace chartservice_test
