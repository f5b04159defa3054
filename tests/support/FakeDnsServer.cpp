/*
 * Answers UDP DNS queries on loopback port 53 from a background thread. The constructor binds the
 * socket and makes a stop pipe before starting Serve, and the destructor signals that pipe, joins
 * the thread, then closes the descriptors. Serve polls the socket and the stop pipe, builds each
 * reply with AnswerTo and queues it until `answerAfter` has passed, sending whatever is due on
 * every pass. Without `answerAfter`, queries are counted but never answered. AnswerTo takes only
 * single-question queries and echoes the ID and the question.
 */
#include "support/FakeDnsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo_test {
namespace {

using Clock = std::chrono::steady_clock;

// The header is six 16-bit fields: ID, flags, and four counts.
constexpr std::size_t kHeaderSize = 12;
constexpr std::uint16_t kTypeA = 1;
// The response code goes in the low four bits of the flags word.
constexpr std::uint8_t kNoSuchName = 3;

struct Reply {
    Clock::time_point due;
    std::string bytes;
    sockaddr_in peer;
};

// Big-endian: the bytes 0x12 0x34 give 0x1234. The caller must ensure `at + 1` lies inside
// `bytes`.
std::uint16_t Read16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[at]) << 8) |
                                      static_cast<unsigned char>(bytes[at + 1]));
}

void Append16(std::string& bytes, std::uint16_t value) {
    bytes += static_cast<char>(value >> 8);
    bytes += static_cast<char>(value & 0xFF);
}

// The end of the one question that follows the header, or 0 when the query is malformed.
std::size_t QuestionEnd(const std::string& query) {
    std::size_t at = kHeaderSize;
    while (at < query.size() && query[at] != 0) at += 1 + static_cast<unsigned char>(query[at]);
    return at + 5 <= query.size() ? at + 5 : 0;
}

// The answer to `query`: its question again and, for an address of a name that exists,
// 127.0.0.1; empty for a query that cannot be read.
std::string AnswerTo(const std::string& query, bool nameExists) {
    const std::size_t questionEnd = QuestionEnd(query);
    // Offset 4 holds the question count, which must be exactly 1.
    if (questionEnd == 0 || Read16(query, 4) != 1) return {};
    // The question's type field is the first of its last four bytes.
    const bool answered = nameExists && Read16(query, questionEnd - 4) == kTypeA;
    std::string reply = query.substr(0, 2);
    // Bit 0x0100 is recursion desired, copied from the query. 0x8480 sets the response,
    // authoritative and recursion-available bits.
    const std::uint16_t recursion = Read16(query, 2) & 0x0100;
    Append16(reply,
             static_cast<std::uint16_t>(0x8480 | recursion | (nameExists ? 0 : kNoSuchName)));
    // Counts: one question, one answer or none, and no authority or additional records.
    Append16(reply, 1);
    Append16(reply, answered ? 1 : 0);
    Append16(reply, 0);
    Append16(reply, 0);
    reply += query.substr(kHeaderSize, questionEnd - kHeaderSize);
    if (answered) {
        // A compression pointer to offset 12, where the question's name starts.
        Append16(reply, 0xC00C);  // the name of the question
        Append16(reply, kTypeA);
        Append16(reply, 1);  // the Internet class
        // The 32-bit time to live is written as two halves, 0 and 60, so 60 seconds.
        Append16(reply, 0);
        Append16(reply, 60);  // seconds to keep it
        // The data length is 4, for the four address bytes that follow.
        Append16(reply, 4);
        reply += std::string{127, 0, 0, 1};
    }
    return reply;
}

}  // namespace

// On any failure the constructor returns with `socket_` still -1 and no thread, so Serving() is
// false.
FakeDnsServer::FakeDnsServer(Behaviour behaviour) : behaviour_(behaviour) {
    int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::pipe(stopPipe_) != 0) {
        if (socket >= 0) ::close(socket);
        return;
    }
    socket_ = socket;
    // The thread starts only after `socket_` is set, so Serve never sees -1.
    thread_ = std::thread([this] { Serve(); });
}

FakeDnsServer::~FakeDnsServer() {
    if (thread_.joinable()) {
        char stop = 's';
        // If the byte cannot be written, closing the write end still wakes poll with a hangup on
        // the read end.
        if (::write(stopPipe_[1], &stop, 1) != 1) ::close(stopPipe_[1]);
        thread_.join();
    }
    // Descriptors are closed only after the join, so the thread never polls a closed one.
    for (int descriptor : {socket_, stopPipe_[0], stopPipe_[1]}) {
        if (descriptor >= 0) ::close(descriptor);
    }
}

void FakeDnsServer::Serve() {
    std::vector<Reply> replies;
    for (;;) {
        // -1 makes poll wait without limit while nothing is queued.
        int waitMs = -1;
        if (!replies.empty()) {
            auto next =
                std::min_element(replies.begin(), replies.end(),
                                 [](const Reply& a, const Reply& b) { return a.due < b.due; });
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(next->due - Clock::now());
            // An overdue reply clamps the wait to 0, so poll returns at once.
            waitMs = static_cast<int>(std::max<long long>(0, left.count()));
        }
        pollfd watched[2] = {{socket_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(watched, 2, waitMs) < 0) continue;
        // Any event on the stop pipe, data or hangup, ends the thread and drops the queued
        // replies.
        if (watched[1].revents != 0) return;
        if (watched[0].revents & POLLIN) {
            // A datagram longer than 512 bytes is cut to 512 by recvfrom.
            char buffer[512];
            sockaddr_in peer{};
            socklen_t length = sizeof peer;
            ssize_t got = ::recvfrom(socket_, buffer, sizeof buffer, 0,
                                     reinterpret_cast<sockaddr*>(&peer), &length);
            if (got > 0) {
                // Counted even when the reply is empty or will never be sent.
                ++queries_;
                std::string reply = AnswerTo(std::string(buffer, static_cast<std::size_t>(got)),
                                             behaviour_.nameExists);
                if (behaviour_.answerAfter && !reply.empty()) {
                    replies.push_back({Clock::now() + *behaviour_.answerAfter, reply, peer});
                }
            }
        }
        const Clock::time_point now = Clock::now();
        // Each due reply goes back to the peer it came from; the result of sendto is ignored.
        for (const Reply& reply : replies) {
            if (reply.due > now) continue;
            ::sendto(socket_, reply.bytes.data(), reply.bytes.size(), 0,
                     reinterpret_cast<const sockaddr*>(&reply.peer), sizeof reply.peer);
        }
        // The same `now` is used as in the send loop, so exactly the replies just sent are
        // removed.
        std::erase_if(replies, [now](const Reply& reply) { return reply.due <= now; });
    }
}

}  // namespace vemo_test
