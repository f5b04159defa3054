#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "chartservice/LoopbackHttp.h"

namespace chartservice_test {

// What became of one connection of clients that send a request that never ends.
struct ClientConnection {
    std::chrono::steady_clock::time_point opened;
    std::optional<std::chrono::steady_clock::time_point> closed;  // by the server
    std::string answer;                                           // what the server sent
    std::size_t sent = 0;  // bytes, where the clients count them
};

// How many of them the server has closed.
inline int ClosedCount(const std::vector<ClientConnection>& connections) {
    return static_cast<int>(std::count_if(connections.begin(), connections.end(),
                                          [](const ClientConnection& c) { return c.closed; }));
}

// Whether the server answered 408 with its reason and closed the connection at the deadline
// counted from its opening. Loose bounds: the deadline counts from the accept, and the server
// is not timed here.
inline testing::AssertionResult EndedAtTheDeadline(const ClientConnection& connection,
                                                   std::chrono::milliseconds deadline) {
    if (!connection.closed) return testing::AssertionFailure() << "it outlived its deadline";
    auto lived = *connection.closed - connection.opened;
    if (lived < deadline - std::chrono::milliseconds(100) ||
        lived > deadline + std::chrono::seconds(1)) {
        std::chrono::duration<double, std::milli> ms = lived;
        return testing::AssertionFailure() << "it lived " << ms.count() << " ms";
    }
    HttpReply answer = ParseReply(connection.answer);
    if (answer.status != 408 || answer.body != "the request did not arrive in time\n") {
        return testing::AssertionFailure() << "it got " << answer.status << " " << answer.body
                                           << " after sending " << connection.sent << " bytes";
    }
    return testing::AssertionSuccess();
}

// Waits until the server has closed `count` of the clients' connections, or gives up after 10 s.
template <class Clients>
void WaitForClosed(const Clients& clients, int count) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (clients.ClosedCount() < count && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace chartservice_test
