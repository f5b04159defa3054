/*
 * Keeps loopback connections that each send one byte of an endless request every interval, on a
 * thread of their own, and records what the server answers and when it closes. The constructor
 * opens the connections and starts Trickle, which polls once per tick, reads answers, drops closed
 * connections and sends the bytes that are due. With reopen, each lost connection is replaced
 * after the pass. open_ is the thread's alone once it runs; connections_ is shared under mutex_
 * with Connections and ClosedCount.
 */
#include "chartservice/TricklingClients.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "chartservice/LoopbackHttp.h"

namespace chartservice_test {
namespace {

// A request whose target never ends within any limit the server allows the time for.
const std::string kEndlessRequest =
    "GET /chart?cht=qr&chs=200x200&chl=" + std::string(1 << 16, 'a');

// Poll waits at most one tick, so a byte goes out no more than about 10 ms after it is due.
constexpr std::chrono::milliseconds kTick{10};

}  // namespace

TricklingClients::TricklingClients(int port, int count, std::chrono::milliseconds interval,
                                   bool reopen)
    : port_(port), interval_(interval), reopen_(reopen) {
    for (int i = 0; i < count; ++i) OpenOne();
    thread_ = std::thread([this] { Trickle(); });
}

TricklingClients::~TricklingClients() {
    stopping_ = true;
    // Joining first means the thread no longer touches open_ when the remaining sockets are
    // closed.
    thread_.join();
    for (const Open& open : open_) ::close(open.fd);
}

bool TricklingClients::OpenOne() {
    int fd = ConnectLoopback(port_);
    if (fd < 0) return false;
    std::lock_guard lock(mutex_);
    auto now = std::chrono::steady_clock::now();
    // nextByte is set to now, so the first byte is due on the first pass.
    open_.push_back(Open{fd, connections_.size(), 0, now});
    connections_.push_back(Connection{now, std::nullopt, {}, 0});
    return true;
}

std::vector<TricklingClients::Connection> TricklingClients::Connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

int TricklingClients::ClosedCount() const {
    std::lock_guard lock(mutex_);
    return chartservice_test::ClosedCount(connections_);
}

bool TricklingClients::ReadAnswer(Open& open) {
    char buffer[4096];
    for (;;) {
        ssize_t got = ::recv(open.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        std::lock_guard lock(mutex_);
        Connection& record = connections_[open.record];
        // recv of 0, or any error but EAGAIN, stamps the close time on the record.
        if (got <= 0) {
            record.closed = std::chrono::steady_clock::now();
            return false;
        }
        record.answer.append(buffer, static_cast<std::size_t>(got));
    }
}

void TricklingClients::Trickle() {
    while (!stopping_) {
        std::vector<pollfd> entries;
        // Rebuilt on each pass because connections are erased and added between passes.
        for (const Open& open : open_) entries.push_back({open.fd, POLLIN, 0});
        ::poll(entries.data(), entries.size(), static_cast<int>(kTick.count()));
        auto now = std::chrono::steady_clock::now();
        int lost = 0;
        // i advances only when the connection is kept; on a close both vectors lose element i, so
        // entries[i] keeps matching open_[i].
        for (std::size_t i = 0; i < open_.size();) {
            Open& open = open_[i];
            if (entries[i].revents != 0 && !ReadAnswer(open)) {
                ::close(open.fd);
                open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                ++lost;
                continue;
            }
            // One byte per due connection and pass; with an interval of 100 ms a connection sends
            // about 10 bytes a second, until all of kEndlessRequest has gone out.
            if (now >= open.nextByte && open.sent < kEndlessRequest.size()) {
                ::send(open.fd, kEndlessRequest.data() + open.sent, 1, MSG_NOSIGNAL);
                ++open.sent;
                open.nextByte = now + interval_;
            }
            ++i;
        }
        if (reopen_) {
            // Replacements are opened after the pass, so they join the poll on the next one.
            for (int i = 0; i < lost; ++i) OpenOne();
        }
    }
}

}  // namespace chartservice_test
