/*
 * Opens a regular file and hands out its bytes as lines. The constructor takes over the descriptor
 * and drops a leading UTF-8 mark before any read, so the mark never reaches the first line.
 * ReadLine then walks FileBytes one byte at a time with Peek and Advance, stopping at a line end
 * or at the length limit.
 */
#include "framework/files/TextInputStream.h"

#include <string_view>

#include "framework/files/FileKind.h"

namespace fw {

Ref<TextInputStream> TextInputStream::Open(const String& path) {
    std::uint64_t size = 0;
    const int descriptor = OpenRegularFile(path, size);
    if (descriptor < 0) return nullptr;
    return std::make_shared<TextInputStream>(descriptor);
}

TextInputStream::TextInputStream(int descriptor) : bytes_(descriptor) { SkipByteOrderMark(); }

TextInputStream::~TextInputStream() = default;

// Editors on some systems save UTF-8 with a mark in front; left in, it would spoil line 1.
void TextInputStream::SkipByteOrderMark() {
    static constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (bytes_.Look(kMark.size()) == kMark) bytes_.Take(kMark.size());
}

const ClassRecord& TextInputStream::ClassInfo() {
    static const ClassRecord& record = BuildClassRecord({
        .name = "TextInputStream",
        .operations = {"ReadLine() As String", "Close()"},
    });
    return record;
}

const ClassRecord& TextInputStream::ClassOf() const { return ClassInfo(); }

String TextInputStream::ReadLine() {
    String line;
    for (int byte = bytes_.Peek(); byte >= 0; byte = bytes_.Peek()) {
        if (byte == '\n' || byte == '\r') {
            bytes_.Advance();
            // The LF after a CR is consumed in the same call, so CR LF gives one line and not a
            // line followed by an empty one.
            if (byte == '\r' && bytes_.Peek() == '\n') bytes_.Advance();
            return line;
        }
        // The byte that would overflow is left unread, so the next call starts the following piece
        // with it. For example, a line of kLongestLine + 5 bytes comes as one full piece, then a
        // piece of 5.
        if (line.size() == kLongestLine) return line;
        line.push_back(static_cast<char>(byte));
        bytes_.Advance();
    }
    // The file ended with no line end: whatever was gathered is the last line, and the empty text
    // once nothing is left.
    return line;
}

void TextInputStream::Close() { bytes_.Close(); }

}  // namespace fw
