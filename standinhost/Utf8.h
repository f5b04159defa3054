#pragma once

#include <cstddef>
#include <string_view>

namespace standinhost {

// UTF-8 as the stand-in reads it: only whole, shortest sequences of Unicode scalar values.
class Utf8 {
  public:
    // The length of the sequence at the start of `text` (1 to 4) with its code point in
    // `code`; 0 when `text` is empty or does not start with such a sequence.
    static std::size_t Sequence(std::string_view text, char32_t& code);

    // Whether XML 1.0 can hold the character: tab, LF, CR, U+0020 and above, except the
    // surrogates, U+FFFE and U+FFFF.
    static bool IsXmlChar(char32_t code);
};

}  // namespace standinhost
