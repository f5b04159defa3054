#include "standinhost/DocumentBody.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "standinhost/EscapedText.h"
#include "standinhost/Utf8.h"

namespace standinhost {

namespace {

// The fixed parts of an image line; a value follows each but the last.
constexpr std::string_view kLiterals[] = {"<image x=\"", " y=\"",         " width=\"",
                                          " height=\"",  " data-path=\"", " data-x=\"",
                                          " data-y=\"",  " href=\"",      "/>\n"};
constexpr std::string_view kValues[] = {"x",         "y",      "width",  "height",
                                        "data-path", "data-x", "data-y", "href"};
constexpr std::size_t kLastLiteral = std::size(kLiterals) - 1;
// The longest reference a value may hold: "&#x10FFFF;" and the named ones fit.
constexpr std::size_t kMaxReference = 12;
// How much of a line's start tells what the line holds.
constexpr std::size_t kLineStart = 64;
constexpr std::size_t kMaxName = 32;

const char* const kOtherImage =
    "an image element with other attributes, or another layout, than the stand-in writes";

// The bytes that a value holds as they stand: printable ASCII but for the quote, "&" and "<".
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c <= 0x7F; ++c) plain[c] = c != '"' && c != '&' && c != '<';
    return plain;
}();

#if defined(__SSE2__)
// The bytes of the 16 at `from` that are not plain, as the bits of a mask.
int NotPlainMask(const char* from) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    // Signed, so that bytes from 0x80 on count as below the space too.
    const __m128i below = _mm_cmplt_epi8(block, _mm_set1_epi8(0x20));
    const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')),
                                       _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('&')),
                                                    _mm_cmpeq_epi8(block, _mm_set1_epi8('<'))));
    return _mm_movemask_epi8(_mm_or_si128(below, marks));
}
#endif

// The first byte from `at` on that is not plain, or else where fewer than 16 bytes are left
// (a byte at a time then).
std::size_t SkipPlain(std::string_view bytes, std::size_t at) {
#if defined(__SSE2__)
    for (; at + 16 <= bytes.size(); at += 16) {
        if (const int mask = NotPlainMask(bytes.data() + at); mask != 0) {
            return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
    }
#endif
    return at;
}

// The length of the UTF-8 sequence that `lead` starts; 0 for a byte that starts none.
std::size_t SequenceLength(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if ((byte & 0xE0) == 0xC0) return 2;
    if ((byte & 0xF0) == 0xE0) return 3;
    if ((byte & 0xF8) == 0xF0) return 4;
    return 0;
}

#if defined(__SSE2__)
// Whether the 64 bytes at `from` are all plain or quotes.
bool PlainOrQuotes64(const char* from) {
    __m128i marks = _mm_setzero_si128();
    for (int block = 0; block < 64; block += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + block));
        // Signed, so that bytes from 0x80 on count as below the space too.
        marks = _mm_or_si128(marks,
                             _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                                          _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')),
                                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')))));
    }
    return _mm_movemask_epi8(marks) == 0;
}
#endif

// Whether `line`, its line end included, is an image line whose values hold nothing but plain
// bytes: the common line, checked whole at once, its quotes found with memchr and the rest 64
// bytes a step (a third of the time a byte at a time takes). False leaves the line to the
// check a byte at a time, which takes references and UTF-8 too.
bool IsPlainImageLine(std::string_view line) {
    const std::size_t end = line.size() - 1;  // the line end
    std::size_t at = kLiterals[0].size();
    if (line.substr(0, at) != kLiterals[0]) return false;
#if defined(__SSE2__)
    for (; at + 64 <= end; at += 64) {
        if (!PlainOrQuotes64(line.data() + at)) return false;
    }
#endif
    for (; at < end; ++at) {
        if (line[at] != '"' && !kPlain[static_cast<unsigned char>(line[at])]) return false;
    }
    // Each value runs to the next quote; each literal after it ends with the next value's
    // opening quote, and the last one ends the line.
    std::size_t from = kLiterals[0].size();
    for (std::size_t literal = 1; literal <= kLastLiteral; ++literal) {
        const auto* quote =
            static_cast<const char*>(std::memchr(line.data() + from, '"', end - from));
        if (!quote) return false;
        from = static_cast<std::size_t>(quote - line.data()) + 1;
        const std::string_view text = kLiterals[literal];
        if (line.substr(from, text.size()) != text) return false;
        from += text.size();
    }
    return from == line.size();
}

bool IsReferenceByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#';
}

// Whether `reference` ("&…;") is one that XML resolves without a DTD, to a character it allows.
bool IsKnownReference(std::string_view reference) {
    const std::string_view name = reference.substr(1, reference.size() - 2);
    for (std::string_view known : {"amp", "lt", "gt", "quot", "apos"}) {
        if (name == known) return true;
    }
    if (name.size() < 2 || name[0] != '#') return false;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t code = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    return !digits.empty() && error == std::errc() && end == digits.data() + digits.size() &&
           Utf8::IsXmlChar(code);
}

// What a line that is not one of the stand-in's images holds, from its first bytes.
std::string WhatLineHolds(std::string_view start) {
    if (start.empty() || start[0] == '\n') return "an empty line";
    if (start[0] == ' ' || start[0] == '\t') return "a line that starts with a blank";
    if (start.substr(0, 4) == "<!--") return "a comment";
    if (start.substr(0, 9) == "<![CDATA[") return "a CDATA section";
    if (start.substr(0, 2) == "<!") return "a declaration";
    if (start.substr(0, 2) == "<?") return "a processing instruction";
    const bool endTag = start.substr(0, 2) == "</";
    const std::size_t from = endTag ? 2 : 1;
    const std::size_t to = std::min(start.find_first_of(" \t\r\n/>", from), start.size());
    if (start[0] != '<' || to <= from) return "text";
    const std::string name = EscapedText::Escape(start.substr(from, std::min(to - from, kMaxName)));
    if (endTag) return "the end tag </" + name + ">";
    if (name == "image") return kOtherImage;
    return "a <" + name + "> element";
}

}  // namespace

DocumentBody::DocumentBody(std::size_t firstLine) : line_(firstLine) {}

Outcome<bool> DocumentBody::Add(std::string_view bytes) {
    if (!failure_.empty()) return Outcome<bool>::Failure(failure_);
    if (describing_) return Describe(bytes);
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (!inValue_ && part_ == 0 && matched_ == 0) {
            const std::size_t end = std::min(bytes.find('\n', at), bytes.size() - 1);
            if (bytes[end] == '\n' && IsPlainImageLine(bytes.substr(at, end + 1 - at))) {
                at = end + 1;
                ++line_;
                continue;
            }
        }
        if (!inValue_) {
            const std::string_view literal = kLiterals[part_];
            if (matched_ == 0 && bytes.substr(at, literal.size()) == literal) {
                at += literal.size();
                matched_ = literal.size();
            }
            while (at < bytes.size() && matched_ < literal.size()) {
                if (bytes[at] != literal[matched_]) return FailInTag(bytes.substr(at));
                ++at, ++matched_;
            }
            if (matched_ < literal.size()) break;
            matched_ = 0;
            if (part_ == kLastLiteral) {
                part_ = 0;
                ++line_;
            } else {
                inValue_ = true;
            }
            continue;
        }
        if (!pending_.empty()) {
            if (!AddToPending(bytes, at)) return FailInValue();
            continue;
        }
        // Here only for lines with references or UTF-8 in them, and those cut between reads.
        at = SkipPlain(bytes, at);
        while (at < bytes.size() && kPlain[static_cast<unsigned char>(bytes[at])]) ++at;
        if (at == bytes.size()) break;
        const char next = bytes[at++];
        if (next == '"') {
            inValue_ = false;
            ++part_;
            continue;
        }
        if (next != '&' && SequenceLength(next) == 0) return FailInValue();
        pending_.assign(1, next);
    }
    return true;
}

bool DocumentBody::AddToPending(std::string_view bytes, std::size_t& at) {
    if (pending_[0] == '&') {
        while (at < bytes.size() && pending_.back() != ';') {
            const char next = bytes[at++];
            pending_ += next;
            if (next != ';' && (!IsReferenceByte(next) || pending_.size() >= kMaxReference)) {
                return false;
            }
        }
    } else {
        const std::size_t length = SequenceLength(pending_[0]);
        while (at < bytes.size() && pending_.size() < length) pending_ += bytes[at++];
        if (pending_.size() < length) return true;
    }
    if (pending_[0] == '&' && pending_.back() != ';') return true;
    char32_t code = 0;
    const bool held = pending_[0] == '&' ? IsKnownReference(pending_)
                                         : Utf8::Sequence(pending_, code) == pending_.size() &&
                                               Utf8::IsXmlChar(code);
    pending_.clear();
    return held;
}

Outcome<bool> DocumentBody::Finish() const {
    if (!failure_.empty()) return Outcome<bool>::Failure(failure_);
    if (describing_) {
        return Outcome<bool>::Failure("line " + std::to_string(line_) + ": " +
                                      WhatLineHolds(lineStart_));
    }
    if (part_ != 0 || matched_ != 0 || inValue_) {
        return Outcome<bool>::Failure("line " + std::to_string(line_) +
                                      ": an image element that does not end its line");
    }
    return true;
}

Outcome<bool> DocumentBody::Fail(std::string what) {
    failure_ = "line " + std::to_string(line_) + ": " + what;
    return Outcome<bool>::Failure(failure_);
}

Outcome<bool> DocumentBody::Describe(std::string_view bytes) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size());
    lineStart_.append(bytes.substr(0, std::min(end, kLineStart - lineStart_.size())));
    if (end < bytes.size() || lineStart_.size() == kLineStart)
        return Fail(WhatLineHolds(lineStart_));
    return true;
}

Outcome<bool> DocumentBody::FailInTag(std::string_view rest) {
    if (part_ > 0) return Fail(kOtherImage);
    describing_ = true;
    lineStart_ = kLiterals[0].substr(0, matched_);
    return Describe(rest);
}

Outcome<bool> DocumentBody::FailInValue() {
    return Fail("an image whose " + std::string(kValues[part_]) + " is not well-formed XML");
}

}  // namespace standinhost
