/*
 * Writes byte strings to a temporary file and checks the verdict CheckPngFile gives on each. The
 * variants are built from an 8 by 8 PNG from TinyPng, cut into its signature, header chunk, image
 * data and end chunk, and put back together with pieces removed, changed or added. Further tests
 * cover the size limit, paths that are not regular files and the text for each verdict.
 */
#include "framework/files/PngCheck.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "support/TempFolder.h"
#include "support/TinyPng.h"

namespace {

using vemo_test::TinyPng;

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
const std::string kPng = TinyPng::Make(8, 8);
// The pieces of kPng: the signature, then the header, image data and end chunks.
const std::string kHeader = kPng.substr(8, 25);
// Everything from offset 33 up to the 12-byte end chunk (length, type, CRC): 33 + 12 = 45 bytes
// left out.
const std::string kImageData = kPng.substr(33, kPng.size() - 45);
const std::string kEnd = kPng.substr(kPng.size() - 12);

// `bytes` with the byte at `at` changed.
std::string Flipped(std::string bytes, std::size_t at) {
    // XOR with a nonzero value always changes the byte.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    return bytes;
}

struct PngRow {
    const char* name;
    std::string bytes;
    fw::PngCheck check;
};

void PrintTo(const PngRow& row, std::ostream* os) { *os << row.name; }

class PngCheckTest : public ::testing::TestWithParam<PngRow> {
  protected:
    vemo_test::TempFolder temp_;
    std::string path_ = temp_ / "temp_0.png";
};

TEST_P(PngCheckTest, WalksTheChunksUpToIend) {
    vemo_test::WriteWholeFile(path_, GetParam().bytes);
    // The limit of 64 MiB is far above every row, so it is not what decides these verdicts.
    EXPECT_EQ(fw::CheckPngFile(path_, std::uint64_t{64} << 20), GetParam().check);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PngCheckTest,
    ::testing::Values(
        PngRow{"Whole", kPng, fw::PngCheck::Whole},
        PngRow{"BytesAfterIendAreNotLookedAt", kPng + "\x89PNG trailing", fw::PngCheck::Whole},
        // Larger than a read of 64 KiB: its data come in several pieces.
        PngRow{"AncillaryChunksLargeAndSmall",
               kSignature + kHeader + TinyPng::Chunk("tEXt", std::string("Comment\0hi", 10)) +
                   kImageData + TinyPng::Chunk("zzZz", std::string(200000, '\x7f')) + kEnd,
               fw::PngCheck::Whole},
        PngRow{"CutInsideTheImageData", kPng.substr(0, 33 + kImageData.size() / 2),
               fw::PngCheck::CutShort},
        PngRow{"CutInsideAChunksHead", kPng.substr(0, 13), fw::PngCheck::CutShort},
        PngRow{"CutInsideTheLastCrc", kPng.substr(0, kPng.size() - 2), fw::PngCheck::CutShort},
        PngRow{"CutBeforeIend", kPng.substr(0, kPng.size() - 12), fw::PngCheck::CutShort},
        PngRow{"SignatureAlone", kSignature, fw::PngCheck::CutShort},
        PngRow{"ImageDataChanged", Flipped(kPng, 33 + 8 + 10), fw::PngCheck::BadCrc},
        PngRow{"HeaderCrcChanged", Flipped(kPng, 8 + 24), fw::PngCheck::BadCrc},
        PngRow{"SignatureThenZeros", kSignature + std::string(100000, '\0'),
               fw::PngCheck::BadChunk},
        PngRow{"LengthBeyondTheLongestChunk",
               kSignature + kHeader + TinyPng::Be32(0x80000000u) + "IDAT" + kEnd,
               fw::PngCheck::BadChunk},
        PngRow{"TypeNotFourLetters",
               kSignature + kHeader + TinyPng::Chunk("ID4T", "x") + kImageData + kEnd,
               fw::PngCheck::BadChunk},
        PngRow{"IendWithData", kSignature + kHeader + kImageData + TinyPng::Chunk("IEND", "x"),
               fw::PngCheck::BadChunk},
        PngRow{"EmptyFile", "", fw::PngCheck::NoSignature},
        PngRow{"HtmlPage", "<!DOCTYPE html><p>no chart today</p>", fw::PngCheck::NoSignature},
        PngRow{"HalfTheSignature", kSignature.substr(0, 4), fw::PngCheck::NoSignature},
        PngRow{"SignatureWithALineEndChanged", "\x89PNG\n\n\x1a\n" + kPng.substr(8),
               fw::PngCheck::NoSignature},
        PngRow{"ChunkSizeLineInFront", "1e\r\n" + kPng, fw::PngCheck::NoSignature},
        PngRow{"TextBeforeTheHeader",
               kSignature + TinyPng::Chunk("tEXt", "a") + kHeader + kImageData + kEnd,
               fw::PngCheck::NoHeaderFirst},
        PngRow{"HeaderOfTwelveBytes",
               kSignature + TinyPng::Chunk("IHDR", kHeader.substr(8, 12)) + kImageData + kEnd,
               fw::PngCheck::NoHeaderFirst},
        PngRow{"NoImageData", kSignature + kHeader + kEnd, fw::PngCheck::NoImageData}),
    [](const auto& info) { return std::string(info.param.name); });

class PngFileTest : public ::testing::Test {
  protected:
    vemo_test::TempFolder temp_;
    std::string path_ = temp_ / "temp_0.png";
};

// The limit is inclusive and counts the bytes after IEND too, although they are otherwise not
// read.
TEST_F(PngFileTest, TheLimitCountsEveryByteOfTheFile) {
    vemo_test::WriteWholeFile(path_, kPng + "after");
    const std::uint64_t size = kPng.size() + 5;
    EXPECT_EQ(fw::CheckPngFile(path_, size), fw::PngCheck::Whole);
    EXPECT_EQ(fw::CheckPngFile(path_, size - 1), fw::PngCheck::TooLarge);
}

// Sparse: the zero bytes after IEND cost no disk.
TEST_F(PngFileTest, SixtyFourMebibytesAreTheMostTheHostTakes) {
    constexpr std::uint64_t kLimit = std::uint64_t{64} << 20;
    vemo_test::WriteWholeFile(path_, kPng);
    // resize_file pads with zero bytes, so the file stays a whole PNG with trailing bytes.
    std::filesystem::resize_file(path_, kLimit);
    EXPECT_EQ(fw::CheckPngFile(path_, kLimit), fw::PngCheck::Whole);
    std::filesystem::resize_file(path_, kLimit + 1);
    EXPECT_EQ(fw::CheckPngFile(path_, kLimit), fw::PngCheck::TooLarge);
}

TEST_F(PngFileTest, WhatIsNoRegularFileIsUnreadable) {
    EXPECT_EQ(fw::CheckPngFile(path_, 1000), fw::PngCheck::Unreadable) << "missing";
    std::filesystem::create_directory(path_);
    EXPECT_EQ(fw::CheckPngFile(path_, 1000), fw::PngCheck::Unreadable) << "a folder";
    const std::string fifo = temp_ / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The FIFO has no writer, so an open that waited for one would never return.
    EXPECT_EQ(fw::CheckPngFile(fifo, 1000), fw::PngCheck::Unreadable) << "a FIFO, not waited for";
}

TEST(PngCheckTextTest, EveryVerdictHasItsOwnText) {
    std::set<std::string> texts;
    // Walks the verdicts as integers from 0 up to NoImageData, so it relies on them being numbered
    // in a row with NoImageData last.
    for (int check = 0; check <= static_cast<int>(fw::PngCheck::NoImageData); ++check) {
        texts.insert(fw::ToText(static_cast<fw::PngCheck>(check)));
    }
    // As many distinct texts as verdicts means no two share one, and none falls back to the
    // unknown text.
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(fw::PngCheck::NoImageData) + 1);
    EXPECT_EQ(texts.count("unknown result"), 0u);
}

}  // namespace
