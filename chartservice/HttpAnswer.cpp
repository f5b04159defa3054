/*
 * Builds HTTP/1.1 answers from a fixed table of statuses: a head with status line, Content-Type,
 * Content-Length and Connection: close, and for refusals a one-line text/plain reason from the
 * same table.
 */
#include "chartservice/HttpAnswer.h"

#include <array>
#include <utility>

namespace chartservice {
namespace {

struct Status {
    int code;
    const char* phrase;  // the status line's
    const char* reason;  // a refusal's body line
};

// 400 must stay first: StatusOf and RefusalOf fall back to kStatuses[0].
constexpr std::array<Status, 9> kStatuses{{
    {400, "Bad Request", "bad request"},
    {200, "OK", ""},
    {404, "Not Found", "not found"},
    {405, "Method Not Allowed", "the method must be GET or HEAD"},
    {408, "Request Timeout", "the request did not arrive in time"},
    {413, "Payload Too Large", "requests with a body are refused"},
    {414, "URI Too Long", "the request line is too long"},
    {431, "Request Header Fields Too Large", "the request's header block is too large"},
    {500, "Internal Server Error", "internal error"},
}};

// The status, or 400 for one not sent here.
const Status& StatusOf(int code) {
    for (const Status& status : kStatuses) {
        if (status.code == code) return status;
    }
    // A code missing from the table, such as 302, is sent as 400 Bad Request.
    return kStatuses[0];
}

// A refusal's status: 200 is none.
const Status& RefusalOf(int code) { return code == 200 ? kStatuses[0] : StatusOf(code); }

}  // namespace

HttpAnswer MakeHttpAnswer(int status, std::string_view contentType, std::string body,
                          bool headOnly) {
    const Status& sent = StatusOf(status);
    HttpAnswer answer;
    answer.status = sent.code;
    // Content-Length is the body's size even when headOnly drops the body, so HEAD tells the
    // length GET would send.
    answer.head = "HTTP/1.1 " + std::to_string(sent.code) + " " + sent.phrase +
                  "\r\nContent-Type: " + std::string(contentType) +
                  "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    if (sent.code == 405) answer.head += "Allow: GET, HEAD\r\n";
    answer.head += "Connection: close\r\n\r\n";
    if (!headOnly) answer.body = std::move(body);
    return answer;
}

std::string RefusalReason(int status) { return std::string(RefusalOf(status).reason) + "\n"; }

HttpAnswer Refusal(int status, bool headOnly) {
    const Status& refusal = RefusalOf(status);
    // The fallen-back code is used for both status and reason, so Refusal(200) gives 400 with "bad
    // request\n".
    return MakeHttpAnswer(refusal.code, "text/plain", RefusalReason(refusal.code), headOnly);
}

std::string RefusalAnswer(int status) { return Refusal(status).Bytes(); }

}  // namespace chartservice
