#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace vemo_test {

// A DNS server on 127.0.0.1 port 53 (UDP) that gives every name the address 127.0.0.1 (no
// IPv6 address), or says that no such name exists; at once, after a delay, or never. Port 53
// needs root, and a network of the test's own (see PrivateResolver) so that it meets no other
// server. It stops when the object goes.
class FakeDnsServer {
  public:
    struct Behaviour {
        std::optional<std::chrono::milliseconds> answerAfter;  // none: stays silent
        bool nameExists = true;
    };

    explicit FakeDnsServer(Behaviour behaviour);
    ~FakeDnsServer();
    FakeDnsServer(const FakeDnsServer&) = delete;
    FakeDnsServer& operator=(const FakeDnsServer&) = delete;

    // False, with nothing served, when the port could not be had.
    bool Serving() const { return socket_ >= 0; }
    int QueriesReceived() const { return queries_; }

  private:
    void Serve();

    Behaviour behaviour_;
    int socket_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::atomic<int> queries_ = 0;
    std::thread thread_;
};

}  // namespace vemo_test
