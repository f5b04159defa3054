#pragma once

#include <cstddef>
#include <string_view>

#include "chartservice/RequestLimits.h"

namespace chartservice {

// What the bytes received so far on a connection make of its header block.
enum class HeaderBlockVerdict {
    Incomplete,      // within the limits, the empty line after the headers still to come
    Complete,        // the empty line has come within the limits (see BlockSize)
    LineTooLong,     // the request line passes requestLineBytes
    HeadersTooLong,  // the header block passes headerBlockBytes or headerLines
};

// Finds where a request's header block ends while its bytes trickle in, and whether it keeps to
// the limits, looking at each byte once however it is cut into pieces: the bytes already seen
// are not looked at again. Lines end in LF, a CR before it aside; the block ends at the first
// empty line after the request line. The limits are checked in the order the bytes came, so a
// block too long says so however malformed it is; the form itself is not checked here.
class HeaderBlockScanner {
  public:
    explicit HeaderBlockScanner(const RequestLimits& limits);

    // `received` is everything the connection has sent so far, from its first byte: what was
    // given before, then what came since. Once the verdict is other than Incomplete it stands,
    // whatever follows.
    HeaderBlockVerdict Scan(std::string_view received);

    // Once Complete: the block's length, its empty line included; what follows is not the
    // block's. 0 before.
    std::size_t BlockSize() const;

  private:
    HeaderBlockVerdict EndLine(std::string_view received, std::size_t lineFeed);
    HeaderBlockVerdict Pending(std::string_view received) const;

    RequestLimits limits_;
    HeaderBlockVerdict verdict_ = HeaderBlockVerdict::Incomplete;
    std::size_t scanned_ = 0;    // bytes looked at
    std::size_t lineStart_ = 0;  // where the line being received starts
    std::size_t headerLines_ = 0;
    std::size_t blockSize_ = 0;
};

}  // namespace chartservice
