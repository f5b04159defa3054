/*
 * Keeps only text that XML can hold. Bytes that start no valid sequence are dropped one at a time,
 * and characters XML refuses are dropped, so "a\x01b" becomes "ab". U+FFFE and U+FFFF are replaced
 * by the three bytes written below.
 */
#include "standinhost/XmlText.h"

#include "standinhost/Utf8.h"

namespace standinhost {

std::string XmlText::Clean(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t length = Utf8::Sequence(text, code);
        if (length == 0) {
            text.remove_prefix(1);
            continue;
        }
        if (code == 0xFFFE || code == 0xFFFF) {
            clean += "\xEF\xBF\xBD";
        } else if (Utf8::IsXmlChar(code)) {
            clean.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return clean;
}

}  // namespace standinhost
