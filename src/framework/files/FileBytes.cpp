/*
 * A buffered reader over one descriptor. Look arranges for the wanted bytes to sit from position_
 * on, and Take and Peek build on it. ReadMore is the only place that reads. The bytes from
 * position_ up to filled_ are those not yet taken.
 */
#include "framework/files/FileBytes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace fw {

FileBytes::FileBytes(int descriptor) : descriptor_(descriptor), buffer_(kBufferSize) {}

FileBytes::~FileBytes() { Close(); }

std::string_view FileBytes::Look(std::size_t size) {
    // For example, with position_ at 60000, filled_ at 65536 and 8 bytes wanted, the 5536 untaken
    // bytes move to the front and reads fill the rest.
    if (filled_ - position_ < size) {
        // The bytes not yet taken move to the front, to make room behind them.
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(position_),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(filled_), buffer_.begin());
        filled_ -= position_;
        position_ = 0;
        while (filled_ < size && ReadMore()) {
        }
    }
    return std::string_view(buffer_.data() + position_, std::min(size, filled_ - position_));
}

std::string_view FileBytes::Take(std::size_t size) {
    std::string_view bytes = Look(size);
    // A short view means the file ended, so position_ stays and nothing is taken.
    if (bytes.size() < size) return {};
    position_ += size;
    return bytes;
}

int FileBytes::Peek() {
    std::string_view next = Look(1);
    return next.empty() ? -1 : static_cast<unsigned char>(next[0]);
}

bool FileBytes::ReadMore() {
    if (descriptor_ < 0 || filled_ == buffer_.size()) return false;
    for (;;) {
        ssize_t got = ::read(descriptor_, buffer_.data() + filled_, buffer_.size() - filled_);
        // A read interrupted by a signal is retried; end of file or any other error stops reading.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        filled_ += static_cast<std::size_t>(got);
        return true;
    }
}

void FileBytes::Close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    position_ = filled_ = 0;
}

}  // namespace fw
