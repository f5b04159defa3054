#pragma once

#include <string>
#include <string_view>

namespace chartservice {

// An answer as it goes on the wire.
struct HttpAnswer {
    int status = 0;
    std::string head;  // the status line and headers, up to and with the empty line
    std::string body;  // none for HEAD

    // The head and the body as one string.
    std::string Bytes() const { return head + body; }
};

// The answer of this status with the body: HTTP/1.1, the status's phrase, Content-Type,
// Content-Length (the body's), Connection: close; 405 also names the methods served in Allow.
// With `headOnly` (the answer to HEAD) the body is left off, its length still given. Statuses:
// 200 and those of the refusals below; any other is sent as 400.
HttpAnswer MakeHttpAnswer(int status, std::string_view contentType, std::string body,
                          bool headOnly = false);

// The one-line reason (ended by LF) that the body of a refusal with this status carries:
// 400, 404, 405, 408, 413, 414, 431 or 500; any other status gets 400's.
std::string RefusalReason(int status);

// The refusal with this status (any other than those above is 400), text/plain with its
// reason; with `headOnly`, as above.
HttpAnswer Refusal(int status, bool headOnly = false);

// The whole refusal as one string: status line, text/plain, its length, Connection: close,
// and the reason.
std::string RefusalAnswer(int status);

}  // namespace chartservice
