/*
 * Splits a query into key/value pairs and percent-decodes each piece through one shared decoder,
 * which PercentDecoded also uses for paths. ParseQueryString walks the query from one "&" to the
 * next and passes each key and value to PercentDecode with its starting byte offset. At the first
 * malformed escape it drops every parameter gathered so far and returns only the error.
 */
#include "chartservice/QueryString.h"

namespace chartservice {
namespace {

// Digits of either case are accepted, so "%2f" and "%2F" decode to the same byte.
std::optional<int> HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return std::nullopt;
}

// Decodes one key or value; `offset` is where it starts in the query, for the error.
bool PercentDecode(std::string_view text, std::size_t offset, std::string& out,
                   std::string& error) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Each digit is looked up only when it lies inside the text, so a "%" in the last or
        // second-to-last byte is refused rather than read past the end.
        std::optional<int> high = i + 1 < text.size() ? HexValue(text[i + 1]) : std::nullopt;
        std::optional<int> low = i + 2 < text.size() ? HexValue(text[i + 2]) : std::nullopt;
        if (!high || !low) {
            // The offset counts from the query's start; for "a=%zz" the value starts at byte 2 and
            // i is 0, so the error names byte 2.
            error = "malformed percent-encoding at byte " + std::to_string(offset + i) +
                    " of the query";
            return false;
        }
        out.push_back(static_cast<char>(*high * 16 + *low));
        // Skips the two hex digits just decoded.
        i += 2;
    }
    return true;
}

}  // namespace

QueryParse ParseQueryString(std::string_view query) {
    QueryParse parse;
    std::size_t start = 0;
    // When start reaches the size, the pair is empty and skipped; "a&" gives one parameter, and an
    // empty query gives none.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        std::string_view pair = query.substr(start, end - start);
        if (!pair.empty()) {
            std::size_t equals = pair.find('=');
            std::string_view key = pair.substr(0, equals);
            std::string_view value =
                equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
            QueryParameter parameter;
            if (!PercentDecode(key, start, parameter.key, parse.error) ||
                !PercentDecode(value, start + key.size() + 1, parameter.value, parse.error)) {
                // A refused parse carries no parameters, only its reason.
                parse.parameters.clear();
                return parse;
            }
            parse.parameters.push_back(std::move(parameter));
        }
        start = end + 1;
    }
    return parse;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string decoded;
    std::string error;
    // The error text is thrown away, so its offset does not matter.
    if (!PercentDecode(text, 0, decoded, error)) return std::nullopt;
    return decoded;
}

}  // namespace chartservice
