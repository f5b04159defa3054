/*
 * Checks that a file is a structurally whole PNG without decoding it. CheckPngFile opens the path
 * only as a regular file and compares its size with the limit before reading. WalkChunks then
 * reads through one FileBytes: the signature, then for each chunk an 8-byte head of big-endian
 * length and type, the data streamed through zlib's crc32 by ChunkCrc, and the 4-byte stored CRC.
 * It stops at the first IEND. Each failure returns at once as its PngCheck, which ToText turns
 * into a sentence.
 */
#include "framework/files/PngCheck.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "framework/files/FileBytes.h"
#include "framework/files/FileKind.h"

namespace fw {
namespace {

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
// A length with its top bit set is refused as BadChunk.
constexpr std::uint32_t kLongestChunk = 0x7FFFFFFF;
constexpr std::uint32_t kHeaderLength = 13;

std::uint32_t BigEndian32(std::string_view bytes) {
    std::uint32_t value = 0;
    // Reads at most four bytes, most significant first; 00 00 00 0D gives 13.
    for (char byte : bytes.substr(0, 4)) value = (value << 8) | static_cast<unsigned char>(byte);
    return value;
}

bool IsChunkType(std::string_view type) {
    // Only ASCII letters pass; a type holding a digit or any other byte is a BadChunk.
    return std::all_of(type.begin(), type.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

std::uint32_t Crc(std::uint32_t crc, std::string_view bytes) {
    return static_cast<std::uint32_t>(::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()),
                                              static_cast<uInt>(bytes.size())));
}

// The CRC of the chunk's type and its `length` bytes of data, which it reads; nothing when the
// file ends inside them.
std::optional<std::uint32_t> ChunkCrc(FileBytes& source, std::string_view type,
                                      std::uint32_t length) {
    // The CRC covers the type and the data but not the length, so it starts from the four type
    // bytes.
    std::uint32_t crc = Crc(0, type);
    for (std::uint32_t left = length; left > 0;) {
        // The data is taken in pieces of at most kBufferSize, the most Take can return; a
        // 100000-byte chunk is read as 65536 and then 34464 bytes.
        const auto piece =
            static_cast<std::uint32_t>(std::min<std::size_t>(left, FileBytes::kBufferSize));
        std::string_view data = source.Take(piece);
        if (data.empty()) return std::nullopt;
        crc = Crc(crc, data);
        left -= piece;
    }
    return crc;
}

PngCheck WalkChunks(FileBytes& source) {
    if (source.Take(kSignature.size()) != kSignature) return PngCheck::NoSignature;
    bool first = true;
    bool sawImageData = false;
    for (;;) {
        std::string_view head = source.Take(8);
        // Take returns an empty view when fewer than 8 bytes remain, so a file that stops without
        // IEND, or inside a chunk head, is CutShort.
        if (head.empty()) return PngCheck::CutShort;
        const std::uint32_t length = BigEndian32(head);
        const std::string type(head.substr(4, 4));
        if (length > kLongestChunk || !IsChunkType(type)) return PngCheck::BadChunk;
        // Only the first chunk must be IHDR; later chunks may be of any four-letter type.
        if (first && (type != "IHDR" || length != kHeaderLength)) return PngCheck::NoHeaderFirst;
        first = false;
        std::optional<std::uint32_t> crc = ChunkCrc(source, type, length);
        std::string_view stored = source.Take(4);
        // The data and the stored CRC must both be present before the CRC is compared.
        if (!crc || stored.empty()) return PngCheck::CutShort;
        if (BigEndian32(stored) != *crc) return PngCheck::BadCrc;
        sawImageData = sawImageData || type == "IDAT";
        if (type != "IEND") continue;
        // IEND's CRC has already matched, so an IEND with data is a BadChunk even with a right
        // CRC.
        if (length != 0) return PngCheck::BadChunk;
        return sawImageData ? PngCheck::Whole : PngCheck::NoImageData;
    }
}

}  // namespace

const char* ToText(PngCheck check) {
    switch (check) {
        case PngCheck::Whole:
            return "a whole PNG image";
        case PngCheck::Unreadable:
            return "the file is missing, unreadable or no regular file";
        case PngCheck::TooLarge:
            return "the file is larger than the limit";
        case PngCheck::NoSignature:
            return "the file does not begin with the PNG signature";
        case PngCheck::NoHeaderFirst:
            return "the first chunk is not an image header";
        case PngCheck::BadChunk:
            return "a chunk has an impossible length or type";
        case PngCheck::BadCrc:
            return "a chunk's CRC does not match it";
        case PngCheck::CutShort:
            return "the file ends inside a chunk or before IEND";
        case PngCheck::NoImageData:
            return "the image has no image data";
    }
    // Reached only for a value outside the enumerators.
    return "unknown result";
}

std::ostream& operator<<(std::ostream& out, PngCheck check) { return out << ToText(check); }

PngCheck CheckPngFile(const String& path, std::uint64_t largestFile) {
    std::uint64_t size = 0;
    const int descriptor = OpenRegularFile(path, size);
    if (descriptor < 0) return PngCheck::Unreadable;
    // FileBytes owns the descriptor from here on, so it is closed on every return below, TooLarge
    // included.
    FileBytes source(descriptor);
    // The size comes from fstat on the opened file, so TooLarge needs no read.
    if (size > largestFile) return PngCheck::TooLarge;
    return WalkChunks(source);
}

}  // namespace fw
