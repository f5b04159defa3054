#include "framework/files/TextInputStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "framework/files/FileKind.h"

namespace fw {
namespace {

constexpr std::size_t kReadSize = 64 * 1024;

}  // namespace

Ref<TextInputStream> TextInputStream::Open(const String& path) {
    if (KindAt(path) != FileKind::RegularFile) return nullptr;
    // Checked again on what was opened: the item may have been swapped since it was looked at.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    return std::make_shared<TextInputStream>(descriptor);
}

TextInputStream::TextInputStream(int descriptor) : descriptor_(descriptor), buffer_(kReadSize) {
    SkipByteOrderMark();
}

TextInputStream::~TextInputStream() { Close(); }

// Editors on some systems save UTF-8 with a mark in front; left in, it would spoil line 1.
void TextInputStream::SkipByteOrderMark() {
    static constexpr std::string_view kMark = "\xEF\xBB\xBF";
    while (filled_ < kMark.size() && ReadMore()) {
    }
    if (std::string_view(buffer_.data(), filled_).starts_with(kMark)) position_ = kMark.size();
}

const ClassRecord& TextInputStream::ClassInfo() {
    static const ClassRecord& record = BuildClassRecord({
        .name = "TextInputStream",
        .operations = {"ReadLine() As String", "Close()"},
    });
    return record;
}

const ClassRecord& TextInputStream::ClassOf() const { return ClassInfo(); }

int TextInputStream::Peek() {
    if (position_ == filled_ && !ReadMore()) return -1;
    return static_cast<unsigned char>(buffer_[position_]);
}

bool TextInputStream::ReadMore() {
    if (descriptor_ < 0) return false;
    // Every byte taken: the buffer starts afresh.
    if (position_ == filled_) position_ = filled_ = 0;
    for (;;) {
        ssize_t got = ::read(descriptor_, buffer_.data() + filled_, buffer_.size() - filled_);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        filled_ += static_cast<std::size_t>(got);
        return true;
    }
}

String TextInputStream::ReadLine() {
    String line;
    for (int byte = Peek(); byte >= 0; byte = Peek()) {
        if (byte == '\n' || byte == '\r') {
            Advance();
            if (byte == '\r' && Peek() == '\n') Advance();
            return line;
        }
        if (line.size() == kLongestLine) return line;
        line.push_back(static_cast<char>(byte));
        Advance();
    }
    return line;
}

void TextInputStream::Close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    position_ = filled_ = 0;
}

}  // namespace fw
