// Whole runs of the program on a preference file that is no regular file: a FIFO, a folder, a
// device node of the test's own, or a link to one of them.
#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>
#include <string>
#include <vector>

#include "PreferenceFileChecks.h"
#include "support/ChildProcess.h"
#include "support/ProcessRun.h"
#include "support/SpecialItems.h"
#include "support/TempPreferences.h"
#include "support/UnhandledReports.h"

namespace {

using namespace std::chrono_literals;
using vemo_test::SpecialItem;

// Generous for the sanitizer build; a start that blocks on the item never answers at all.
constexpr auto kHangLimit = 60s;

// What a run saw of its palette, and how it ended, in one line.
std::string RunAndTell() {
    std::vector<std::string> messages;
    bool moved = true;
    Rows rows{-1, -1, -1};
    const int status = vemo_test::RunPalette(messages, [&](Window1& palette) {
        moved = palette.Widget()->testAttribute(Qt::WA_Moved);
        rows = SelectedRows(palette);
    });
    return std::string(moved ? "moved" : "where the framework placed it") + ", rows " +
           std::to_string(rows[0]) + " " + std::to_string(rows[1]) + " " + std::to_string(rows[2]) +
           ", " + std::to_string(messages.size()) + " messages, status " + std::to_string(status);
}

class PreferenceSpecialItemTest : public ::testing::TestWithParam<SpecialItem> {
  protected:
    void SetUp() override {
        if (vemo_test::NeedsDeviceNode(GetParam()) && !vemo_test::CanMakeDeviceNodes()) {
            GTEST_SKIP() << "only root can make a device node (the test machines run as root)";
        }
        std::string why;
        ASSERT_TRUE(vemo_test::MakeSpecialItem(GetParam(), preferences_.File(), why)) << why;
    }

    vemo_test::TempPreferences preferences_;
    UnhandledReports unhandled_;
};

TEST_P(PreferenceSpecialItemTest, CountsAsNoFileAndIsLeftExactlyAsItWas) {
    const vemo_test::ItemState before = vemo_test::StateOf(preferences_.File());
    std::optional<std::string> seen = vemo_test::AnswerFromChild(RunAndTell, kHangLimit);
    ASSERT_TRUE(seen) << "the run did not end within the limit: the item held it";
    EXPECT_EQ(*seen, "where the framework placed it, rows 0 0 0, 0 messages, status 0");
    EXPECT_EQ(vemo_test::StateOf(preferences_.File()), before);
}

INSTANTIATE_TEST_SUITE_P(Items, PreferenceSpecialItemTest,
                         ::testing::ValuesIn(vemo_test::AllSpecialItems()),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// A link into a dotfiles folder whose file was removed: nothing to read, and the close puts
// the file where the link leads.
TEST(PreferenceDanglingLinkTest, TheCloseWritesTheFileWhereTheLinkLeads) {
    vemo_test::TempPreferences preferences;
    vemo_test::TempFolder dotfiles;
    const std::string target = dotfiles / "vemo_p.pref";
    std::filesystem::create_symlink(target, preferences.File());
    std::optional<std::string> seen = vemo_test::AnswerFromChild(RunAndTell, kHangLimit);
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, "where the framework placed it, rows 0 0 0, 0 messages, status 0");
    EXPECT_TRUE(std::filesystem::is_symlink(preferences.File()));
    EXPECT_EQ(std::filesystem::read_symlink(preferences.File()), target);
    const std::vector<std::string> lines = fw::Split(vemo_test::ReadWholeFile(target), "\n");
    ASSERT_EQ(lines.size(), 6u) << "five lines, each ended";
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              (std::vector<std::string>{"0", "0", "0", ""}));
}

}  // namespace
