/*
 * Turns one complete header block into an HTTP answer. Beast's request parser reads it with an
 * empty body type. AnswerParsed then checks, in this order, for an announced body, the method and
 * the path, and AnswerChart hands the query to AnswerChartQuery. Every outcome, a parse failure or
 * a caught exception included, becomes an HttpAnswer, and HEAD travels as headOnly, so its answers
 * lose only the body.
 */
#include "chartservice/RequestAnswer.h"

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>

#include <cctype>
#include <exception>
#include <limits>
#include <optional>
#include <string>

#include "chartservice/ChartAnswer.h"
#include "chartservice/QueryString.h"

namespace chartservice {
namespace {

namespace http = boost::beast::http;

using Parser = http::request_parser<http::empty_body>;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only the text's bytes are folded to lower case, so the prefix must be given in lower
        // case.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// The path and query of the target: an absolute-form target loses its scheme and authority.
std::string_view PathAndQuery(std::string_view target) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (StartsWithIgnoringCase(target, scheme)) {
            std::size_t pathStart = target.find_first_of("/?", scheme.size());
            return pathStart == std::string_view::npos ? std::string_view()
                                                       : target.substr(pathStart);
        }
    }
    return target;
}

bool AnnouncesBody(const Parser& parser) {
    const auto& request = parser.get();
    return request.count(http::field::transfer_encoding) != 0 ||
           parser.content_length().value_or(0) != 0;
}

HttpAnswer AnswerChart(std::string_view target, bool headOnly) {
    std::string_view pathAndQuery = PathAndQuery(target);
    std::size_t question = pathAndQuery.find('?');
    // "/%63hart" is the same path as "/chart".
    std::optional<std::string> path = PercentDecoded(pathAndQuery.substr(0, question));
    // A path with a malformed escape decodes to nothing, which is unequal to "/chart", so it also
    // gets 404.
    if (path != "/chart") return Refusal(404, headOnly);
    std::string_view query =
        question == std::string_view::npos ? std::string_view() : pathAndQuery.substr(question + 1);
    ChartAnswer chart = AnswerChartQuery(query);
    return MakeHttpAnswer(chart.status, chart.contentType, std::move(chart.body), headOnly);
}

HttpAnswer AnswerParsed(const Parser& parser) {
    const auto& request = parser.get();
    std::string_view method = request.method_string();
    bool head = method == "HEAD";
    // The body check comes first, so a POST with Content-Length 5 gets 413, not 405; the 405 is
    // never head-only.
    if (AnnouncesBody(parser)) return Refusal(413, head);
    if (method != "GET" && !head) return Refusal(405);
    return AnswerChart(request.target(), head);
}

}  // namespace

HttpAnswer AnswerRequest(std::string_view block) {
    try {
        Parser parser;
        // The scanner has bounded the block; a body's size is judged here, not by the parser.
        parser.header_limit(std::numeric_limits<std::uint32_t>::max());
        parser.body_limit(boost::none);
        boost::beast::error_code error;
        parser.put(boost::asio::buffer(block.data(), block.size()), error);
        // A block that stops before the headers are done, even without a parse error, is refused
        // with 400.
        if (error || !parser.is_header_done()) return Refusal(400);
        return AnswerParsed(parser);
    } catch (const std::exception&) {
        return Refusal(500);
    }
}

}  // namespace chartservice
