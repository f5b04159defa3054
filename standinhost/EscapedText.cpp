/*
 * Escapes text one character at a time. KeptLength decides whether the UTF-8 character at the
 * front is copied whole. When it is not, only its first byte is replaced, by a short escape or
 * \xHH, and the rest is tried again.
 */
#include "standinhost/EscapedText.h"

#include "standinhost/Utf8.h"

namespace standinhost {

namespace {

void AppendHex(std::string& out, unsigned char byte) {
    const char* const hex = "0123456789abcdef";
    out += "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 0xF];
}

// The length of the character at the start of `text` when it is kept as it is; 0 when its
// first byte is to be escaped.
std::size_t KeptLength(std::string_view text) {
    char32_t code = 0;
    const std::size_t length = Utf8::Sequence(text, code);
    // A C1 character such as U+0085 (bytes C2 85) is refused here. Its C2 becomes \xc2, and the
    // lone 85 that follows then fails to decode and becomes \x85.
    if (length == 0 || code < 0x20 || code == '\\' || (code >= 0x7F && code <= 0x9F) ||
        code == 0xFFFE || code == 0xFFFF) {
        return 0;
    }
    return length;
}

}  // namespace

std::string EscapedText::Escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    while (!text.empty()) {
        if (const std::size_t kept = KeptLength(text); kept > 0) {
            escaped.append(text.substr(0, kept));
            text.remove_prefix(kept);
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[0]);
        switch (byte) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\n':
                escaped += "\\n";
                break;
            default:
                AppendHex(escaped, byte);
        }
        text.remove_prefix(1);
    }
    return escaped;
}

}  // namespace standinhost
