#pragma once

#include <string_view>

#include "chartservice/HttpAnswer.h"

namespace chartservice {

// The answer to a whole header block (request line, headers and the empty line, as
// HeaderBlockScanner found it), read by Boost.Beast's parser; a failure is an answer too, so
// nothing is thrown:
// - 400 "bad request" for a block that is not an HTTP/1.0 or 1.1 request: lines not ended by
//   CR LF, a method that is not a token, a target with spaces or control bytes, a header line
//   without its name or colon, control bytes in a value, a malformed Content-Length;
// - 413 for one that announces a body (Content-Length other than 0, or any Transfer-Encoding);
// - 405 with "Allow: GET, HEAD" for any method other than GET and HEAD (methods are
//   case-sensitive);
// - 404 for any path other than /chart, the target in origin form ("/chart?...") or in
//   absolute form ("http://host:port/chart?...", served as its path and query);
// - otherwise what AnswerChartQuery gives for the query (200 with the PNG, or 400 with its
//   reason), whatever other headers came; 500 for a failure that is not the request's fault.
// Refusals carry a one-line text/plain reason. HEAD gets the head of GET's answer, no body.
HttpAnswer AnswerRequest(std::string_view block);

}  // namespace chartservice
