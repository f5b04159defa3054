/*
 * Checks HeaderBlockScanner against a table of inputs and small limits. Each input is scanned once
 * whole and once as a growing prefix, one byte at a time. Scan always receives everything received
 * so far, and BlockSize is 0 unless the verdict is Complete. The byte-at-a-time run also checks
 * that a decided verdict never changes, and that the prefix ending at the deciding byte gives the
 * same verdict alone.
 */
#include "chartservice/HeaderBlockScanner.h"

#include <gtest/gtest.h>

#include "chartservice/CaseLabel.h"
#include "chartservice/Repeat.h"

namespace {

using chartservice::HeaderBlockScanner;
using chartservice::HeaderBlockVerdict;
using chartservice::RequestLimits;
using chartservice_test::PrintTo;
using chartservice_test::Repeat;

// Small limits, so each can be met exactly: a 40-byte request line, an 80-byte block, 3 headers.
constexpr RequestLimits kLimits{40, 80, 3, std::chrono::milliseconds(1000)};

// A request line of exactly `length` bytes.
std::string LineOf(std::size_t length) {
    // "GET /" and " HTTP/1.0" take 14 bytes, so `length` must be at least 14; LineOf(40) holds 26
    // 'a's.
    return "GET /" + std::string(length - 14, 'a') + " HTTP/1.0";
}

// A block of exactly `length` bytes with one header.
std::string BlockOf(std::size_t length) {
    // The fixed parts take 19 + 4 = 23 bytes, so `length` must be at least 23; BlockOf(80) holds
    // 57 'b's.
    return "GET / HTTP/1.0\r\nX: " + std::string(length - 23, 'b') + "\r\n\r\n";
}

struct ScanCase {
    const char* label;
    std::string received;
    HeaderBlockVerdict expected;
    std::size_t blockSize;  // when Complete
};

class HeaderBlockScannerTest : public testing::TestWithParam<ScanCase> {};

TEST_P(HeaderBlockScannerTest, SaysSoWhenGivenWhole) {
    // These guard the helpers themselves, so a wrong helper cannot make a limit case pass.
    ASSERT_EQ(LineOf(40).size(), 40u);
    ASSERT_EQ(BlockOf(80).size(), 80u);
    HeaderBlockScanner scanner(kLimits);
    EXPECT_EQ(scanner.Scan(GetParam().received), GetParam().expected);
    EXPECT_EQ(scanner.BlockSize(), GetParam().blockSize);
}

// The bytes as a trickling peer sends them: the verdict comes with the byte that decides it,
// never earlier, and then stands.
TEST_P(HeaderBlockScannerTest, SaysTheSameWhenGivenOneByteAtATime) {
    const std::string& received = GetParam().received;
    HeaderBlockScanner scanner(kLimits);
    // An empty scan gives the verdict before any byte, which is Incomplete for every case here.
    HeaderBlockVerdict verdict = scanner.Scan({});
    std::size_t decidedAt = 0;
    for (std::size_t size = 1; size <= received.size(); ++size) {
        HeaderBlockVerdict now = scanner.Scan(std::string_view(received).substr(0, size));
        // decidedAt follows each size while the previous verdict was still Incomplete, so it ends
        // at the size that first decided, or at the full length when nothing did. "Nothing" never
        // enters the loop and keeps 0.
        if (verdict == HeaderBlockVerdict::Incomplete) {
            decidedAt = size;
        } else {
            ASSERT_EQ(now, verdict) << "changed at byte " << size;
        }
        verdict = now;
    }
    EXPECT_EQ(verdict, GetParam().expected);
    EXPECT_EQ(scanner.BlockSize(), GetParam().blockSize);
    HeaderBlockScanner whole(kLimits);
    // A fresh scanner given exactly the bytes up to the deciding one must already reach the
    // expected verdict.
    EXPECT_EQ(whole.Scan(std::string_view(received).substr(0, decidedAt)), GetParam().expected)
        << "decided by byte " << decidedAt;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeaderBlockScannerTest,
    testing::Values(
        ScanCase{"Nothing", "", HeaderBlockVerdict::Incomplete, 0},
        ScanCase{"LineOnly", "GET /chart?x HTTP/1.0\r\n", HeaderBlockVerdict::Incomplete, 0},
        ScanCase{"HeaderCutOff", "GET / HTTP/1.0\r\nHost: a", HeaderBlockVerdict::Incomplete, 0},
        ScanCase{"OneEmptyLineEnd", "GET / HTTP/1.0\r\nHost: a\r\n\r",
                 HeaderBlockVerdict::Incomplete, 0},
        ScanCase{"Whole", "GET /chart?x HTTP/1.0\r\nHost: a\r\n\r\n", HeaderBlockVerdict::Complete,
                 34},
        ScanCase{"LineFeedsAlone", "HEAD /c HTTP/1.1\nHost: a\n\n", HeaderBlockVerdict::Complete,
                 26},
        ScanCase{"NoHeaders", "GET /c HTTP/1.0\r\n\r\n", HeaderBlockVerdict::Complete, 19},
        ScanCase{"WhatFollowsIsNotTheBlocks", "GET /c HTTP/1.0\r\n\r\n\x01 junk\n\n",
                 HeaderBlockVerdict::Complete, 19},
        // Only the request line may be empty without ending the block.
        ScanCase{"LeadingEmptyLine", "\r\nGET / HTTP/1.0\r\n\r\n", HeaderBlockVerdict::Complete,
                 20},
        ScanCase{"LineAtTheLimit", LineOf(40) + "\r\n\r\n", HeaderBlockVerdict::Complete, 44},
        ScanCase{"LineOneByteLonger", LineOf(41) + "\r\n\r\n", HeaderBlockVerdict::LineTooLong, 0},
        ScanCase{"LineAtTheLimitUpToItsCr", LineOf(40) + "\r", HeaderBlockVerdict::Incomplete, 0},
        ScanCase{"CrInsideTheLineCounts", LineOf(40) + "\rx", HeaderBlockVerdict::LineTooLong, 0},
        ScanCase{"LineTooLongBeforeItEnds", "GET /" + std::string(36, 'a'),
                 HeaderBlockVerdict::LineTooLong, 0},
        ScanCase{"BlockAtTheLimit", BlockOf(80), HeaderBlockVerdict::Complete, 80},
        ScanCase{"BlockOneByteLonger", BlockOf(81), HeaderBlockVerdict::HeadersTooLong, 0},
        ScanCase{"BlockTooLongBeforeItEnds", "GET / HTTP/1.0\r\nX: " + std::string(62, 'b'),
                 HeaderBlockVerdict::HeadersTooLong, 0},
        ScanCase{"JunkTooLongIsTooLong", "\x01\n" + std::string(79, '\x02'),
                 HeaderBlockVerdict::HeadersTooLong, 0},
        ScanCase{"HeaderLinesAtTheLimit", "GET / HTTP/1.0\r\n" + Repeat("a: b\r\n", 3) + "\r\n",
                 HeaderBlockVerdict::Complete, 36},
        // Refused as the fourth header line ends, before the block does.
        ScanCase{"OneHeaderLineMore", "GET / HTTP/1.0\r\n" + Repeat("a: b\r\n", 4),
                 HeaderBlockVerdict::HeadersTooLong, 0},
        ScanCase{"LongLineAfterTheBlockIsNotTheBlocks",
                 "GET / HTTP/1.0\r\n\r\n" + std::string(100, 'c'), HeaderBlockVerdict::Complete,
                 18}),
    chartservice_test::ByLabel());

// A block limit below the request line's decides first: nothing past it is waited for.
TEST(HeaderBlockScannerLimits, BlockLimitBelowTheLineLimitDecides) {
    // The 60 bytes are within the 100-byte line limit but over the 50-byte block limit.
    HeaderBlockScanner scanner(RequestLimits{100, 50, 3, std::chrono::milliseconds(1000)});
    EXPECT_EQ(scanner.Scan("GET /" + std::string(55, 'a')), HeaderBlockVerdict::HeadersTooLong);
}

}  // namespace
