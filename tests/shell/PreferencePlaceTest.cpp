/*
 * Checks that a palette place read from the preference file is shown as read and written back as
 * read when the palette is closed without being moved. The place values sit near the 16-bit and
 * 32-bit limits. Each PlaceCase writes its file in the fixture's constructor. That runs after
 * PaletteTest's constructor and before gtest calls SetUp. Values past the int range are clamped to
 * the largest int. The smallest int and anything below it are replaced by 10 and 40 instead, and
 * that pair is what gets written back.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <ostream>
#include <string>

#include "PaletteTest.h"
#include "PreferenceFileChecks.h"
#include "support/TempFolder.h"
#include "support/WidgetLookup.h"

namespace {

// One preference file, the place the shown palette must report for it, and the exact bytes the
// file must hold after the close.
struct PlaceCase {
    const char* label;
    std::string file;
    std::int32_t left;
    std::int32_t top;
    const char* written;  // the file after the close
};

void PrintTo(const PlaceCase& place, std::ostream* out) { *out << place.label; }

// The palette started on a file whose place no screen holds, shown, then closed unmoved.
class PreferencePlaceTest : public PaletteTest, public ::testing::WithParamInterface<PlaceCase> {
  protected:
    PreferencePlaceTest() { vemo_test::WriteWholeFile(preferences_.File(), GetParam().file); }
};

// Waiting for exposure lets Left and Top report the placed window. The close must then ask to
// quit, rewrite the file and raise no message or unhandled report.
TEST_P(PreferencePlaceTest, ThePlaceIsKeptAsReadAndWrittenBackAsReadAtClose) {
    const PlaceCase& expected = GetParam();
    WaitUntilExposed(*palette_->Widget());
    EXPECT_EQ(palette_->Left(), expected.left);
    EXPECT_EQ(palette_->Top(), expected.top);
    // Every case's file lists 1, 2 and 3 after its two place lines, so those must come out as the
    // selected rows.
    EXPECT_EQ(SelectedRows(*palette_), (Rows{1, 2, 3}));
    palette_->Event_Close();
    EXPECT_TRUE(fw::QuitRequested());
    EXPECT_EQ(vemo_test::ReadWholeFile(preferences_.File()), expected.written);
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(unhandled_.All().empty());
}

// Values such as 2147483648, 4294967296, 99999999999 and 1e12 end as 2147483647. Values such as
// -99999999999 and -1e12 end as 10 and 40. The cases 40000, 65536, 32768 and 70000 must come back
// whole, with no 16-bit truncation.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferencePlaceTest,
    ::testing::Values(
        PlaceCase{"LargestInt", "2147483647\n2147483647\n1\n2\n3\n", 2147483647, 2147483647,
                  "2147483647\n2147483647\n1\n2\n3\n"},
        PlaceCase{"SmallestIntIsRaised", "-2147483648\n-2147483648\n1\n2\n3\n", 10, 40,
                  "10\n40\n1\n2\n3\n"},
        PlaceCase{"NearTheLargestInt", "2147483600\n2147483600\n1\n2\n3\n", 2147483600, 2147483600,
                  "2147483600\n2147483600\n1\n2\n3\n"},
        PlaceCase{"Beyond16Bits", "40000\n40000\n1\n2\n3\n", 40000, 40000,
                  "40000\n40000\n1\n2\n3\n"},
        PlaceCase{"ExactlySixteenBits", "65536\n65536\n1\n2\n3\n", 65536, 65536,
                  "65536\n65536\n1\n2\n3\n"},
        PlaceCase{"At16BitLimits", "32767\n32768\n1\n2\n3\n", 32767, 32768,
                  "32767\n32768\n1\n2\n3\n"},
        PlaceCase{"ValClampsAbove", "99999999999\n1e12\n1\n2\n3\n", 2147483647, 2147483647,
                  "2147483647\n2147483647\n1\n2\n3\n"},
        PlaceCase{"ValClampsBelow", "-99999999999\n-1e12\n1\n2\n3\n", 10, 40, "10\n40\n1\n2\n3\n"},
        PlaceCase{"OneBeyondTheLargestInt", "2147483648\n4294967296\n1\n2\n3\n", 2147483647,
                  2147483647, "2147483647\n2147483647\n1\n2\n3\n"},
        PlaceCase{"FarLeftHighUp", "70000\n41\n1\n2\n3\n", 70000, 41, "70000\n41\n1\n2\n3\n"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
