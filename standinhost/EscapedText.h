#pragma once

#include <string>
#include <string_view>

namespace standinhost {

// A path or a value as the stand-in shows it: in placed.log, on standard error and in an
// image's data-path. The text stays one line of valid UTF-8 that prints harmlessly on a
// terminal and that XML can hold: backslash, tab, CR and LF become \\ \t \r \n; every other
// control byte, every byte that is no part of a whole UTF-8 character, and each byte of a C1
// control character, of U+FFFE and of U+FFFF becomes \xHH. Everything else is kept, so two
// different texts never give the same escaped text.
class EscapedText {
  public:
    static std::string Escape(std::string_view text);
};

}  // namespace standinhost
