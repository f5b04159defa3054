#pragma once

#include <functional>
#include <memory>
#include <string>

#include "chartservice/RequestLimits.h"

namespace chartservice {

// The port a server listens on, or why it could not listen.
struct ServerBinding {
    int port = 0;
    std::string error;  // empty when listening

    explicit operator bool() const { return error.empty(); }
};

// How serving ended: why it could not start, or nothing.
struct ServerRun {
    std::string error;  // empty when it served until Stop

    explicit operator bool() const { return error.empty(); }
};

// The chart service over HTTP: each connection carries one request, answered as AnswerRequest
// says (GET or HEAD /chart, whatever other headers such as Range the request carries; 400,
// 404, 405, 413 and 500 with their reasons), and is then closed. A request line longer than the
// limits allow gets 414 and a larger header block 431, as soon as the bytes say so; a request
// whose header block is not whole within the deadline from its accept gets 408. Every such
// answer carries a one-line text/plain reason.
//
// On Boost.Asio: one thread serves every connection on an event loop, so slow clients cost a
// descriptor and a few hundred bytes, never a thread; the answers are drawn by a pool of
// workers that take them from one queue, so a cheap request never waits behind a costly one
// while a worker is idle.
class ChartServer {
  public:
    explicit ChartServer(RequestLimits limits = {});
    ~ChartServer();
    ChartServer(const ChartServer&) = delete;
    ChartServer& operator=(const ChartServer&) = delete;

    // Starts listening on the host (a name or a numeric address) and port; port 0 takes a free
    // one. Connections wait in the queue until Run. Refused, with the system's reason, when the
    // address cannot be had, also when another socket already listens on it.
    ServerBinding Bind(const std::string& host, int port);

    // Makes the event loops and starts their threads, calls `ready` once every one can take
    // requests, and serves until Stop; requests still in progress at Stop are cut off. Gives
    // back why serving could not start, without calling `ready`: no binding, an event loop or a
    // thread that could not be made, no descriptor left for a connection. Returns at once,
    // without calling `ready`, when Stop came first. Serves once: the listening socket goes
    // with it.
    ServerRun Run(const std::function<void()>& ready = {});

    // Makes Run return; may be called from any thread, at any time, more than once.
    void Stop();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace chartservice
