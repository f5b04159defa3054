#pragma once

#include <cstdint>
#include <ostream>

#include "framework/text/TextFunctions.h"

namespace fw {

// What CheckPngFile found in a file.
enum class PngCheck {
    Whole,          // the signature, then IHDR, image data and IEND, every chunk whole
    Unreadable,     // missing, unreadable, or no regular file
    TooLarge,       // more bytes than the limit, whatever follows IEND included
    NoSignature,    // it does not begin with the eight bytes of the PNG signature
    NoHeaderFirst,  // the first chunk is not IHDR of 13 bytes
    BadChunk,       // a length beyond 2^31 - 1, a type that is not four letters, or IEND with data
    BadCrc,         // a chunk's CRC does not match its type and data
    CutShort,       // the file ends inside a chunk, or before IEND
    NoImageData,    // IEND came with no IDAT chunk before it
};

// A sentence that says what was found, for messages and failing tests.
const char* ToText(PngCheck check);
std::ostream& operator<<(std::ostream& out, PngCheck check);

// Walks the file at `path` as a PNG image, chunk by chunk, from the signature up to IEND, each
// chunk's CRC checked with zlib; what follows IEND is not looked at. The image data are not
// decoded. A file of more than `largestFile` bytes is TooLarge without a byte read. The file is
// read in pieces, never held whole, and like every read here only when it is a regular file
// (see OpenRegularFile).
PngCheck CheckPngFile(const String& path, std::uint64_t largestFile);

}  // namespace fw
