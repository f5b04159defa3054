#include "chartservice/HeaderBlockScanner.h"

#include <algorithm>
#include <cstring>

namespace chartservice {
namespace {

// The line's length without the CR that may end it.
std::size_t LengthWithoutCr(std::string_view received, std::size_t start, std::size_t end) {
    return end > start && received[end - 1] == '\r' ? end - 1 - start : end - start;
}

}  // namespace

HeaderBlockScanner::HeaderBlockScanner(const RequestLimits& limits) : limits_(limits) {}

HeaderBlockVerdict HeaderBlockScanner::Scan(std::string_view received) {
    if (verdict_ != HeaderBlockVerdict::Incomplete) return verdict_;
    // A line feed past the block limit would end a block too long, so none is looked for there.
    std::size_t end = std::min(received.size(), limits_.headerBlockBytes);
    while (scanned_ < end) {
        const void* found = std::memchr(received.data() + scanned_, '\n', end - scanned_);
        if (found == nullptr) {
            scanned_ = end;
            break;
        }
        std::size_t lineFeed = static_cast<const char*>(found) - received.data();
        scanned_ = lineFeed + 1;
        verdict_ = EndLine(received, lineFeed);
        if (verdict_ != HeaderBlockVerdict::Incomplete) return verdict_;
    }
    verdict_ = Pending(received);
    return verdict_;
}

std::size_t HeaderBlockScanner::BlockSize() const { return blockSize_; }

HeaderBlockVerdict HeaderBlockScanner::EndLine(std::string_view received, std::size_t lineFeed) {
    std::size_t length = LengthWithoutCr(received, lineStart_, lineFeed);
    bool requestLine = lineStart_ == 0;
    lineStart_ = lineFeed + 1;
    if (requestLine) {
        return length > limits_.requestLineBytes ? HeaderBlockVerdict::LineTooLong
                                                 : HeaderBlockVerdict::Incomplete;
    }
    if (length == 0) {
        blockSize_ = lineFeed + 1;
        return HeaderBlockVerdict::Complete;
    }
    return ++headerLines_ > limits_.headerLines ? HeaderBlockVerdict::HeadersTooLong
                                                : HeaderBlockVerdict::Incomplete;
}

// The verdict on a block whose end has not come: the request line still being received may
// already be too long (a CR at the end of what came may be the start of its line's end), and
// nothing past the block limit is waited for.
HeaderBlockVerdict HeaderBlockScanner::Pending(std::string_view received) const {
    if (lineStart_ == 0 &&
        LengthWithoutCr(received, 0, received.size()) > limits_.requestLineBytes) {
        return HeaderBlockVerdict::LineTooLong;
    }
    return received.size() > limits_.headerBlockBytes ? HeaderBlockVerdict::HeadersTooLong
                                                      : HeaderBlockVerdict::Incomplete;
}

}  // namespace chartservice
