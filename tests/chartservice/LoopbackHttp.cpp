/*
 * Gives tests a bare HTTP client over loopback TCP. Each call opens its own socket with
 * ConnectLoopback, writes with SendAll, and, where it reads at all, collects everything with
 * ReadToTheEnd before closing. Exchange, ExchangeInPieces and SendAndLeave differ only in how they
 * send and whether they read. Get builds a fixed HTTP/1.0 request and hands the raw bytes to
 * ParseReply, which splits them into an HttpReply whose Header looks up one field. No state is
 * shared between calls, and a failed connect yields an empty string, which ParseReply turns into
 * status 0.
 */
#include "chartservice/LoopbackHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <thread>

namespace chartservice_test {
namespace {

// Each byte goes through unsigned char because std::tolower on a negative char is undefined;
// strings of different lengths never match.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

void SendAll(int fd, std::string_view bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL stops a write to a connection the server has already closed from raising
        // SIGPIPE and ending the test process. The send fails instead and the loop stops short,
        // and the caller can still read what the server answered.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// Reads until the server closes the connection or the patience runs out.
std::string ReadToTheEnd(int fd, std::chrono::milliseconds patience) {
    std::string reply;
    auto deadline = std::chrono::steady_clock::now() + patience;
    char buffer[65536];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        // The 100 ms poll lets the deadline be checked again while nothing arrives. A poll that
        // times out or fails just loops, so a silent server costs the whole patience.
        if (::poll(&entry, 1, 100) <= 0) continue;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // recv gives 0 when the server closes its side, which is the normal end; an error also
        // ends the read, keeping what came so far.
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    return reply;
}

}  // namespace

int ConnectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port goes into network byte order; a value above 65535 wraps in the cast.
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Walks the header block line by line on CR LF and skips lines with no colon. Only leading spaces
// of the value are dropped, so "Allow:  GET, HEAD" gives "GET, HEAD".
std::optional<std::string> HttpReply::Header(std::string_view name) const {
    std::size_t start = 0;
    while (start < headers.size()) {
        std::size_t end = headers.find("\r\n", start);
        if (end == std::string::npos) end = headers.size();
        std::string_view line(headers.data() + start, end - start);
        std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && EqualIgnoringCase(line.substr(0, colon), name)) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
            return std::string(value);
        }
        // Past the last line, start goes beyond headers.size(): after a final CR LF find gives
        // npos, and then end becomes the size, so the loop ends either way.
        start = end + 2;
    }
    return std::nullopt;
}

void SendAndLeave(int port, std::string_view bytes) {
    int fd = ConnectLoopback(port);
    if (fd < 0) return;
    SendAll(fd, bytes);
    ::close(fd);
}

std::string Exchange(int port, std::string_view request, RequestEnd end,
                     std::chrono::milliseconds patience) {
    int fd = ConnectLoopback(port);
    if (fd < 0) return {};
    SendAll(fd, request);
    // SHUT_WR sends FIN so the server reads end-of-stream after the request; with KeepOpen the
    // server must find the request's end from its bytes alone.
    if (end == RequestEnd::HalfClose) ::shutdown(fd, SHUT_WR);
    std::string reply = ReadToTheEnd(fd, patience);
    ::close(fd);
    return reply;
}

std::string ExchangeInPieces(int port, std::string_view request, std::size_t piece,
                             std::chrono::milliseconds pause) {
    int fd = ConnectLoopback(port);
    if (fd < 0) return {};
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // substr clips the last piece, so a 10-byte request with piece 4 goes out as 4, 4 and 2 bytes.
    for (std::size_t sent = 0; sent < request.size(); sent += piece) {
        SendAll(fd, request.substr(sent, piece));
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    // The reply is awaited with the default kPatience, as this function takes no patience of its
    // own.
    std::string reply = ReadToTheEnd(fd, kPatience);
    ::close(fd);
    return reply;
}

// The reply needs a blank line after the headers and must start with "HTTP/"; otherwise the
// HttpReply keeps status 0 with empty headers and body.
HttpReply ParseReply(const std::string& bytes) {
    HttpReply reply;
    std::size_t headerEnd = bytes.find("\r\n\r\n");
    std::size_t lineEnd = bytes.find("\r\n");
    if (headerEnd == std::string::npos || bytes.compare(0, 5, "HTTP/") != 0) return reply;
    std::size_t space = bytes.find(' ');
    // The status is the three bytes after the first space, which must end before the first CR LF.
    // For "HTTP/1.0 200 OK\r\n" the space is at 8, 8 + 4 = 12 is within lineEnd 15, and the status
    // is 200.
    if (space == std::string::npos || space + 4 > lineEnd) return reply;
    reply.status = std::stoi(bytes.substr(space + 1, 3));
    // Headers run from after the status line through the CR LF of the last header, without the
    // blank line, and are empty when lineEnd equals headerEnd. The body is everything after the
    // blank line.
    reply.headers = bytes.substr(lineEnd + 2, headerEnd + 2 - (lineEnd + 2));
    reply.body = bytes.substr(headerEnd + 4);
    return reply;
}

HttpReply Get(int port, std::string_view target, std::chrono::milliseconds patience) {
    // Under HTTP/1.0 with the sending side kept open, the server has to close the connection to
    // end the reply, since ReadToTheEnd stops only on close or at the patience.
    std::string request = "GET " + std::string(target) +
                          " HTTP/1.0\r\nAccept: */*\r\nAccept-Language: en\r\nHost: "
                          "localhost\r\n\r\n";
    return ParseReply(Exchange(port, request, RequestEnd::KeepOpen, patience));
}

std::string PercentEncode(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        // Unreserved bytes stay as they are. Every other byte, including a space and any byte of
        // 128 or more, becomes % and two upper-case hex digits: a space gives %20, and "é" in
        // UTF-8 gives %C3%A9.
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded.push_back(c);
        } else {
            encoded += {'%', kHex[byte >> 4], kHex[byte & 15]};
        }
    }
    return encoded;
}

}  // namespace chartservice_test
