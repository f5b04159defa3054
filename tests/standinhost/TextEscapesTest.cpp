/*
 * Tests two text filters. XmlText::Clean drops what XML cannot hold and keeps the rest.
 * EscapedText::Escape turns any bytes into one line of valid UTF-8 with no control characters. A
 * local Unescape reads the escaped form back as a reader of placed.log does. An iconv check
 * confirms that the result is whole UTF-8. A random round trip over 20000 texts checks both
 * properties together, and a last suite checks that chosen pairs of different texts escape
 * differently.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <charconv>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "standinhost/EscapedText.h"
#include "standinhost/XmlText.h"

namespace {

using namespace std::string_literals;
using standinhost::EscapedText;
using standinhost::XmlText;

struct Case {
    const char* name;
    std::string text;
    std::string expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class XmlTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(XmlTextTest, KeepsWhatXmlCanHold) {
    EXPECT_EQ(XmlText::Clean(GetParam().text), GetParam().expected);
}

// Clean keeps tab, line feed and carriage return, drops other controls and broken or overlong
// sequences, and turns each noncharacter into a replacement character.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlTextTest,
    ::testing::Values(
        Case{"Plain", "a <b> & \"c\"", "a <b> & \"c\""}, Case{"Japanese", "日本語", "日本語"},
        Case{"TabLineEnds", "a\tb\nc\rd", "a\tb\nc\rd"}, Case{"Controls", "a\x01\x1f\0b"s, "ab"},
        Case{"CutSequence", "\xe3\x81ok", "ok"}, Case{"LoneContinuation", "\x80x", "x"},
        Case{"Overlong", "\xc0\xafx", "x"}, Case{"Surrogate", "\xed\xa0\x80x", "x"},
        Case{"BeyondUnicode", "\xf4\x90\x80\x80x", "x"},
        Case{"Nonchars", "\xef\xbf\xbe\xef\xbf\xbf", "\xef\xbf\xbd\xef\xbf\xbd"},
        Case{"FourBytes", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

class EscapedTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(EscapedTextTest, StaysOneHarmlessLineOfUtf8) {
    EXPECT_EQ(EscapedText::Escape(GetParam().text), GetParam().expected);
}

// Escape doubles each backslash and writes tab and line ends as \t, \n and \r. Controls, delete,
// C1 characters, noncharacters and every byte of an invalid sequence become lowercase \xHH. A
// no-break space and the replacement character are kept as they are.
INSTANTIATE_TEST_SUITE_P(
    Texts, EscapedTextTest,
    ::testing::Values(
        Case{"Plain", "/tmp/a b.png", "/tmp/a b.png"}, Case{"Japanese", "日本語", "日本語"},
        Case{"Backslash", "a\\nb", "a\\\\nb"}, Case{"TabLineEnds", "a\tb\nc\rd", "a\\tb\\nc\\rd"},
        Case{"Escape", "\x1b[31mred", "\\x1b[31mred"}, Case{"Nul", "a\0b"s, "a\\x00b"},
        Case{"Delete", "a\x7f", "a\\x7f"}, Case{"CutSequence", "\xe3\x81", "\\xe3\\x81"},
        Case{"CutAtTheEnd", "a\xf0\x9f\x98", "a\\xf0\\x9f\\x98"},
        Case{"LoneContinuation", "\x80x", "\\x80x"}, Case{"NotALeadByte", "\xffx", "\\xffx"},
        Case{"Overlong", "\xc0\xaf", "\\xc0\\xaf"},
        Case{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        Case{"BeyondUnicode", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        Case{"C1ControlSequenceIntroducer",
             "\xc2\x9b"
             "2J",
             "\\xc2\\x9b2J"},
        Case{"NoBreakSpaceKept",
             "a\xc2\xa0"
             "b",
             "a\xc2\xa0"
             "b"},
        Case{"Nonchars", "\xef\xbf\xbe\xef\xbf\xbf", "\\xef\\xbf\\xbe\\xef\\xbf\\xbf"},
        Case{"ReplacementCharacterKept", "\xef\xbf\xbd", "\xef\xbf\xbd"},
        Case{"FourBytes", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

// The text back from its escaped form, as a reader of placed.log takes it; none when the
// escaped text holds a backslash that starts no escape.
std::optional<std::string> Unescape(std::string_view escaped) {
    // Plain bytes are copied, and each backslash must begin one of the three escape kinds or the
    // whole text is refused.
    std::string text;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            text += escaped[i];
            continue;
        }
        // A backslash at the very end starts no escape.
        if (++i == escaped.size()) return std::nullopt;
        const std::map<char, char> single{{'\\', '\\'}, {'t', '\t'}, {'r', '\r'}, {'n', '\n'}};
        if (const auto found = single.find(escaped[i]); found != single.end()) {
            text += found->second;
            continue;
        }
        // Two hex digits must follow the x, at positions i+1 and i+2, so i+2 must still lie inside
        // the text.
        if (escaped[i] != 'x' || i + 2 >= escaped.size()) return std::nullopt;
        unsigned value = 0;
        const auto digits = escaped.substr(i + 1, 2);
        // from_chars must take both digits. For example, "x1g" stops after one digit and is
        // refused.
        if (std::from_chars(digits.data(), digits.data() + 2, value, 16).ptr != digits.data() + 2) {
            return std::nullopt;
        }
        // Two hex digits give at most 0xFF, so the value fits in one byte.
        text += static_cast<char>(value);
        // Together with the loop's own step, this moves past the x and both digits.
        i += 2;
    }
    return text;
}

// Whether glibc's own converter takes the text as UTF-8 whole.
bool IsUtf8(const std::string& text) {
    // Converting to UTF-32LE makes the conversion fail on any invalid or cut sequence.
    iconv_t converter = ::iconv_open("UTF-32LE", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = text;
    // Each input byte yields at most one four-byte code point, so this room always suffices.
    std::string out(text.size() * 4 + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size();
    std::size_t room = out.size();
    const bool whole = ::iconv(converter, &from, &left, &to, &room) != static_cast<std::size_t>(-1);
    ::iconv_close(converter);
    // Both checks are needed: iconv must not fail, and it must have consumed every input byte.
    return whole && left == 0;
}

TEST(EscapedTextRoundTripTest, AnyBytesComeBackWholeFromTextWithoutAControlCharacter) {
    std::mt19937 random(20261212);
    // Lengths from 0 to 24 include the empty text.
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int run = 0; run < 20000; ++run) {
        std::string text(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : text) c = static_cast<char>(byte(random));
        const std::string escaped = EscapedText::Escape(text);
        EXPECT_EQ(Unescape(escaped), text) << "run " << run;
        EXPECT_TRUE(IsUtf8(escaped)) << "run " << run;
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            const auto c = static_cast<unsigned char>(escaped[i]);
            // A 0xC2 followed by a byte below 0xA0 encodes a C1 control, U+0080 to U+009F.
            const bool c1 = c == 0xC2 && i + 1 < escaped.size() &&
                            static_cast<unsigned char>(escaped[i + 1]) < 0xA0;
            // ASSERT ends the test at the first offending byte rather than reporting every run.
            ASSERT_FALSE(c < 0x20 || c == 0x7F || c1) << "run " << run << " at " << i;
        }
    }
}

struct Pair {
    const char* name;
    std::string one, other;
};

void PrintTo(const Pair& pair, std::ostream* out) { *out << pair.name; }

class DifferentTextsTest : public ::testing::TestWithParam<Pair> {};

TEST_P(DifferentTextsTest, StayDifferent) {
    // Guards the case itself, so that the comparison below means something.
    ASSERT_NE(GetParam().one, GetParam().other);
    EXPECT_NE(EscapedText::Escape(GetParam().one), EscapedText::Escape(GetParam().other));
}

// ByteOrItsEscape is the sharpest pair. The byte 0xFF escapes to the four characters \xff, while
// the literal text "\xff" has its backslash doubled, so the two escape differently.
INSTANTIATE_TEST_SUITE_P(Pairs, DifferentTextsTest,
                         ::testing::Values(Pair{"InvalidBytes", "a\xff.png", "a\xfe.png"},
                                           Pair{"InvalidByteOrNone", "a\xff.png", "a.png"},
                                           Pair{"ByteOrItsEscape", "a\xff.png", "a\\xff.png"},
                                           Pair{"TabOrItsEscape", "a\tb", "a\\tb"},
                                           Pair{"NoncharacterOrReplacement", "\xef\xbf\xbf",
                                                "\xef\xbf\xbd"},
                                           Pair{"CutSequenceOrWhole", "\xe3\x81", "\xe3\x81\x82"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
