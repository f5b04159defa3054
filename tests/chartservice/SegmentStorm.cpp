/*
 * Floods a server with many loopback connections that each send an endless request line one byte
 * per send, on a thread of its own. The constructor opens the connections and starts Storm, which
 * alternates a sending round with a non-blocking read of answers and replaces each connection the
 * server closes. Calm ends the sending, records the thread's CPU time and the bytes sent per
 * connection, and the thread then only reads until the destructor stops it. open_ belongs to that
 * thread, while the records in connections_ are shared under mutex_ with callers of Connections
 * and ClosedCount.
 */
#include "chartservice/SegmentStorm.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace chartservice_test {
namespace {

const std::string kLineStart = "GET /chart?cht=qr&chs=200x200&chl=";

// The storm's byte at this offset of its endless request line.
char ByteAt(std::size_t offset) { return offset < kLineStart.size() ? kLineStart[offset] : 'a'; }

// A socket connecting to 127.0.0.1:port without waiting for it (a server whose backlog is full
// would hold a blocking connect for minutes), or -1.
int StartConnecting(int port) {
    // A non-blocking socket has to be used here so that connect can return before the connection
    // completes.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // EINPROGRESS is the usual result of a non-blocking connect; the socket is returned still
    // connecting, and sends that fail before it completes are simply tried again.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// RUSAGE_THREAD measures the calling thread, so this must run on the storm's thread to give the
// storm's CPU time.
std::chrono::microseconds ThreadCpu() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    auto micros = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return micros(usage.ru_utime) + micros(usage.ru_stime);
}

}  // namespace

SegmentStorm::SegmentStorm(int port, int count, std::size_t bytesEach)
    : port_(port), bytesEach_(bytesEach) {
    // The connections are opened before the thread starts, so open_ needs no guard until it runs.
    for (int i = 0; i < count; ++i) OpenOne();
    thread_ = std::thread([this] { Storm(); });
}

SegmentStorm::~SegmentStorm() {
    // Calm returns only once Storm has left its sending loop, so stopping_ ends the read-only loop
    // and join can return.
    Calm();
    stopping_ = true;
    thread_.join();
    // After the join no other thread touches open_, so the remaining sockets can be closed here.
    for (const Open& open : open_) ::close(open.fd);
}

std::chrono::microseconds SegmentStorm::Calm() {
    storming_ = false;
    // Waits in 1 ms steps for the storm's thread to store its CPU time; once stored, the value
    // never changes, so a second call gives the same figure.
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stormCpu_) return *stormCpu_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool SegmentStorm::OpenOne() {
    int fd = StartConnecting(port_);
    if (fd < 0) return false;
    std::lock_guard lock(mutex_);
    // The record index is the size before the push, so it points at the record added on the next
    // line.
    open_.push_back(Open{fd, connections_.size(), 0});
    connections_.push_back(Connection{std::chrono::steady_clock::now(), std::nullopt, {}, 0});
    return true;
}

std::vector<SegmentStorm::Connection> SegmentStorm::Connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

int SegmentStorm::ClosedCount() const {
    std::lock_guard lock(mutex_);
    return chartservice_test::ClosedCount(connections_);
}

std::size_t SegmentStorm::BytesSent() const { return bytesSent_; }

void SegmentStorm::Storm() {
    while (storming_) {
        SendRound();
        ReadAnswers(0);
    }
    {
        std::lock_guard lock(mutex_);
        stormCpu_ = ThreadCpu();
        // Copies each open connection's count into its record, which is when `sent` becomes known
        // for connections still open.
        for (const Open& open : open_) connections_[open.record].sent = open.sent;
    }
    while (!stopping_) ReadAnswers(10);
}

void SegmentStorm::SendRound() {
    for (Open& open : open_) {
        // A connection that has had bytesEach_ bytes gets no more but stays open to be read.
        if (open.sent >= bytesEach_) continue;
        char byte = ByteAt(open.sent);
        // A send that does not take the byte leaves `sent` unchanged, so the same byte is tried in
        // the next round.
        if (::send(open.fd, &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL) == 1) {
            ++open.sent;
            ++bytesSent_;
        }
    }
}

void SegmentStorm::ReadAnswers(int timeoutMs) {
    std::vector<pollfd> entries;
    entries.reserve(open_.size());
    for (const Open& open : open_) entries.push_back({open.fd, POLLIN, 0});
    // With a timeout of 0 during the storm this only checks, so sending does not wait on reading.
    if (::poll(entries.data(), entries.size(), timeoutMs) <= 0) return;
    int lost = 0;
    // Walking from the end means Closed's erase shifts only entries already visited, so entries[i]
    // still matches open_[i].
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (entries[i].revents != 0 && !ReadAnswer(open_[i])) {
            Closed(i);
            ++lost;
        }
    }
    // Replacements are opened only while storming, so after Calm the count of open connections
    // only falls.
    if (storming_) {
        for (int i = 0; i < lost; ++i) OpenOne();
    }
}

bool SegmentStorm::ReadAnswer(Open& open) {
    char buffer[4096];
    for (;;) {
        ssize_t got = ::recv(open.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // No more data for now: the connection is still open.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (got < 0 && errno == EINTR) continue;
        // recv of 0 is the server's close; other errors also count as closed.
        if (got <= 0) return false;
        std::lock_guard lock(mutex_);
        connections_[open.record].answer.append(buffer, static_cast<std::size_t>(got));
    }
}

void SegmentStorm::Closed(std::size_t index) {
    // Copied before the erase, which would otherwise leave the reference pointing at a different
    // connection.
    Open open = open_[index];
    ::close(open.fd);
    std::lock_guard lock(mutex_);
    Connection& record = connections_[open.record];
    record.closed = std::chrono::steady_clock::now();
    record.sent = open.sent;
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace chartservice_test
