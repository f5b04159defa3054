#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "chartservice/ClientConnection.h"

namespace chartservice_test {

// Connections to 127.0.0.1:port, each sending a request line that never ends, one byte a
// segment (TCP_NODELAY), to each in turn as fast as the sending goes, on a thread of their own,
// reading what the server answers; while the storm lasts, a connection the server closes is
// opened again at once, so `count` stay open. At most `bytesEach` bytes go to one connection.
class SegmentStorm {
  public:
    // `sent` is known once the connection is closed, or once the storm is calm.
    using Connection = ClientConnection;

    // Opens the first `count` connections before it returns, and starts the storm.
    SegmentStorm(int port, int count,
                 std::size_t bytesEach = std::numeric_limits<std::size_t>::max());
    // Closes what is still open.
    ~SegmentStorm();
    SegmentStorm(const SegmentStorm&) = delete;
    SegmentStorm& operator=(const SegmentStorm&) = delete;

    // Ends the storm: nothing more is sent or opened; the connections still open are read
    // until the server closes them or this goes. Gives the CPU time (user and system) the
    // storm's thread used until then.
    std::chrono::microseconds Calm();

    // Every connection opened so far, in order, as it stands now.
    std::vector<Connection> Connections() const;
    // How many of them the server has closed.
    int ClosedCount() const;
    // How many bytes went out, over all connections.
    std::size_t BytesSent() const;

  private:
    struct Open {
        int fd;
        std::size_t record;    // index into connections_
        std::size_t sent = 0;  // once closed, or once the storm is calm
    };

    bool OpenOne();
    void Storm();
    void SendRound();
    // Reads what each connection has; forgets those the server has closed.
    void ReadAnswers(int timeoutMs);
    // Reads what is there; false once the server has closed.
    bool ReadAnswer(Open& open);
    void Closed(std::size_t index);

    int port_;
    std::size_t bytesEach_;
    std::vector<Open> open_;  // the storm's thread's only, once it runs
    mutable std::mutex mutex_;
    std::vector<Connection> connections_;
    std::atomic<bool> storming_{true};
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> bytesSent_{0};
    std::optional<std::chrono::microseconds> stormCpu_;  // under mutex_, once calm
    std::thread thread_;
};

}  // namespace chartservice_test
