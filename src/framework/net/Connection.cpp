/*
 * Connects a nonblocking TCP socket, trying each endpoint in turn, and moves data on it through
 * poll. A caller calls Start, then calls Wait in a loop. Wait reports when the connection comes
 * up, when a connect failed on every address, and when data can be read. Send queues bytes in
 * unsent_, and Wait flushes them whenever the socket is writable. State_ goes from Closed to
 * Connecting to Up, and Close returns it to Closed from any state.
 */
#include "framework/net/Connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace fw {

Connection::~Connection() { Close(); }

HTTPError Connection::Start(std::vector<Endpoint> endpoints) {
    endpoints_ = std::move(endpoints);
    // Start begins again at the first endpoint, even on a connection used before.
    next_ = 0;
    return ConnectToNextAddress() ? HTTPError::None : HTTPError::ConnectFailed;
}

bool Connection::ConnectToNextAddress() {
    Close();
    while (next_ < endpoints_.size()) {
        // next_ moves on before the attempt, so a failure here or later in FinishConnecting tries
        // the following address.
        const Endpoint& endpoint = endpoints_[next_++];
        socket_ =
            ::socket(endpoint.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket_ < 0) continue;
        int started = ::connect(socket_, reinterpret_cast<const sockaddr*>(&endpoint.address),
                                endpoint.length);
        // errno is read only when connect returned nonzero; EINPROGRESS means the result arrives
        // later, through poll.
        if (started == 0 || errno == EINPROGRESS) {
            // Even a connection made at once is reported by the next Wait, as writable.
            state_ = State::Connecting;
            return true;
        }
        // Any other error abandons this address at once.
        Close();
    }
    return false;
}

Connection::Readiness Connection::Wait(int timeoutMs) {
    Readiness readiness;
    if (state_ == State::Closed) return readiness;
    // While connecting, writability is what signals that the connect attempt has finished, whether
    // it succeeded or failed.
    pollfd watched{socket_, POLLOUT, 0};
    // Once up, reading is always watched; writing is watched only while queued bytes wait.
    if (state_ == State::Up) watched.events = unsent_.empty() ? POLLIN : POLLIN | POLLOUT;
    // A timeout or a poll error reports nothing, and the caller just waits again.
    if (::poll(&watched, 1, timeoutMs) <= 0) return readiness;
    if (state_ == State::Connecting) {
        FinishConnecting(readiness);
        return readiness;
    }
    if (watched.revents & POLLOUT) SendWaitingBytes();
    readiness.readable = (watched.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    return readiness;
}

void Connection::FinishConnecting(Readiness& readiness) {
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR 0 means the connect succeeded. Otherwise the next address is tried, and
    // ConnectFailed is reported only when no address is left.
    if (::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
        state_ = State::Up;
        readiness.cameUp = true;
    } else if (!ConnectToNextAddress()) {
        readiness.failure = HTTPError::ConnectFailed;
    }
}

void Connection::Send(std::string_view bytes) {
    unsent_.append(bytes);
    SendWaitingBytes();
}

void Connection::SendWaitingBytes() {
    while (!unsent_.empty()) {
        ssize_t sent = ::send(socket_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL);
        // EINTR retries. EAGAIN keeps the rest queued for the next writable Wait. Any other error,
        // or 0 bytes sent, drops the queue.
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (sent <= 0) {
            unsent_.clear();
            return;
        }
        // After a partial send, only the bytes not yet sent stay queued.
        unsent_.erase(0, static_cast<std::size_t>(sent));
    }
}

Connection::Received Connection::Read(char* buffer, std::size_t capacity) {
    // The second field set to true tells the caller the stream has ended, which is also what it
    // gets before the connection is up.
    if (state_ != State::Up) return {0, true};
    for (;;) {
        ssize_t size = ::recv(socket_, buffer, capacity, 0);
        if (size > 0) return {static_cast<std::size_t>(size), false};
        // 0 bytes from recv means the peer closed the connection.
        if (size == 0) return {0, true};
        if (errno == EINTR) continue;
        // No data yet, and the stream is still open.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return {0, false};
        return {0, true};
    }
}

// Close is safe to call twice, and queued bytes are dropped with the socket.
void Connection::Close() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    state_ = State::Closed;
    unsent_.clear();
}

}  // namespace fw
