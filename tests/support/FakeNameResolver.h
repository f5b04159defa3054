#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/net/NameResolver.h"

namespace vemo_test {

// A resolver double: every name it is asked for leads to 127.0.0.1 (or to no address), at
// once, after a delay counted from the start of the lookup, or never. A lookup's Wait blocks for
// as long as it is told, as the system's does, and runs `onWait` first.
class FakeNameResolver : public fw::NameResolver {
  public:
    struct Behaviour {
        std::optional<std::chrono::milliseconds> answerAfter;  // none: never answers
        bool hasAddress = true;
    };

    static Behaviour AtOnce() { return {std::chrono::milliseconds(0), true}; }
    static Behaviour Never() { return {std::nullopt, true}; }
    static Behaviour After(std::chrono::milliseconds delay) { return {delay, true}; }
    static Behaviour NoAddress() { return {std::chrono::milliseconds(0), false}; }

    explicit FakeNameResolver(Behaviour behaviour, std::function<void()> onWait = nullptr)
        : behaviour_(behaviour), onWait_(std::move(onWait)) {}

    std::unique_ptr<fw::NameLookup> Start(const fw::String& host, std::uint16_t port) override {
        {
            std::lock_guard lock(mutex_);
            hosts_.push_back(host);
        }
        return std::make_unique<Lookup>(*this, port);
    }

    // The names asked for, in order.
    std::vector<std::string> Hosts() const {
        std::lock_guard lock(mutex_);
        return hosts_;
    }

  private:
    using Clock = std::chrono::steady_clock;

    class Lookup : public fw::NameLookup {
      public:
        Lookup(const FakeNameResolver& resolver, std::uint16_t port)
            : resolver_(resolver), port_(port), started_(Clock::now()) {}

        std::optional<std::vector<fw::Connection::Endpoint>> Wait(int timeoutMs) override {
            if (resolver_.onWait_) resolver_.onWait_();
            const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
            const std::optional<std::chrono::milliseconds>& after =
                resolver_.behaviour_.answerAfter;
            if (!after || started_ + *after > until) {
                std::this_thread::sleep_until(until);
                return std::nullopt;
            }
            std::this_thread::sleep_until(started_ + *after);
            if (!resolver_.behaviour_.hasAddress) return std::vector<fw::Connection::Endpoint>{};
            return std::vector<fw::Connection::Endpoint>{LoopbackEndpoint()};
        }

      private:
        fw::Connection::Endpoint LoopbackEndpoint() const {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port_);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            fw::Connection::Endpoint endpoint;
            std::memcpy(&endpoint.address, &address, sizeof address);
            endpoint.length = sizeof address;
            return endpoint;
        }

        const FakeNameResolver& resolver_;
        std::uint16_t port_;
        Clock::time_point started_;
    };

    Behaviour behaviour_;
    std::function<void()> onWait_;
    mutable std::mutex mutex_;
    std::vector<std::string> hosts_;
};

// Installs `resolver` for every HTTPSocket while it lives, then puts the previous one back.
class ScopedNameResolver {
  public:
    explicit ScopedNameResolver(std::shared_ptr<fw::NameResolver> resolver)
        : previous_(fw::SetNameResolver(std::move(resolver))) {}
    ~ScopedNameResolver() { fw::SetNameResolver(std::move(previous_)); }
    ScopedNameResolver(const ScopedNameResolver&) = delete;
    ScopedNameResolver& operator=(const ScopedNameResolver&) = delete;

  private:
    std::shared_ptr<fw::NameResolver> previous_;
};

}  // namespace vemo_test
