/*
 * Looks names up with getaddrinfo in one of two ways. A written-out address is resolved at once
 * and wrapped in an AnsweredLookup. Any other name is resolved on a detached thread, which stores
 * its list in a SharedAnswer and notifies the ThreadLookup waiting on it. Both the thread and the
 * lookup hold the SharedAnswer by shared_ptr, so it lives until the later of them lets go.
 */
#include "framework/net/SystemNameResolver.h"

#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace fw {
namespace {

using Endpoints = std::vector<Connection::Endpoint>;

Endpoints ToEndpoints(const addrinfo* found) {
    Endpoints endpoints;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        Connection::Endpoint endpoint;
        // An entry too long for sockaddr_storage is skipped, so the memcpy cannot write past the
        // endpoint.
        if (entry->ai_addrlen > sizeof endpoint.address) continue;
        std::memcpy(&endpoint.address, entry->ai_addr, entry->ai_addrlen);
        endpoint.length = entry->ai_addrlen;
        endpoints.push_back(endpoint);
    }
    return endpoints;
}

// The addresses, or nothing when getaddrinfo fails.
std::optional<Endpoints> Resolve(const String& host, std::uint16_t port, int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* found = nullptr;
    // The port goes in as a decimal service string: 80 becomes "80".
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return std::nullopt;
    }
    Endpoints endpoints = ToEndpoints(found);
    ::freeaddrinfo(found);
    return endpoints;
}

class AnsweredLookup : public NameLookup {
  public:
    explicit AnsweredLookup(Endpoints endpoints) : endpoints_(std::move(endpoints)) {}
    // Already answered, so every call gives back the same list and ignores the timeout.
    std::optional<Endpoints> Wait(int /*timeoutMs*/) override { return endpoints_; }

  private:
    Endpoints endpoints_;
};

// What the lookup's thread and its caller share; the last of them to go frees it.
struct SharedAnswer {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<Endpoints> endpoints;
};

class ThreadLookup : public NameLookup {
  public:
    explicit ThreadLookup(std::shared_ptr<SharedAnswer> answer) : answer_(std::move(answer)) {}

    std::optional<Endpoints> Wait(int timeoutMs) override {
        std::unique_lock lock(answer_->mutex);
        // The predicate is checked under the mutex before waiting, so an answer posted earlier is
        // not missed. A timeout of 0 only looks, and nullopt comes back while the thread still
        // runs.
        answer_->answered.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [this] { return answer_->endpoints.has_value(); });
        return answer_->endpoints;
    }

  private:
    std::shared_ptr<SharedAnswer> answer_;
};

}  // namespace

std::unique_ptr<NameLookup> SystemNameResolver::Start(const String& host, std::uint16_t port) {
    if (std::optional<Endpoints> written = Resolve(host, port, AI_NUMERICHOST)) {
        return std::make_unique<AnsweredLookup>(std::move(*written));
    }
    auto answer = std::make_shared<SharedAnswer>();
    try {
        std::thread([answer, host, port] {
            // A failed lookup becomes an empty list, which HTTPSocket reports as NameNotResolved.
            Endpoints found = Resolve(host, port, 0).value_or(Endpoints{});
            std::lock_guard lock(answer->mutex);
            answer->endpoints = std::move(found);
            answer->answered.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return std::make_unique<AnsweredLookup>(Endpoints{});
    }
    return std::make_unique<ThreadLookup>(std::move(answer));
}

}  // namespace fw
