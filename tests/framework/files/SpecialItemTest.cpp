// The file layer on items that are not regular files: they are neither read from nor replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "framework/files/FolderItem.h"
#include "framework/files/TextInputStream.h"
#include "framework/files/TextOutputStream.h"
#include "support/ChildProcess.h"
#include "support/SpecialItems.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using vemo_test::SpecialItem;

// A FIFO without a writer would hold an open that blocks; a device never ends a line.
constexpr auto kHangLimit = 20s;

// Runs each test once per kind of item from AllSpecialItems, made at path_ in SetUp, and checks
// that the file layer leaves it as SetUp found it.
class SpecialItemTest : public ::testing::TestWithParam<SpecialItem> {
  protected:
    void SetUp() override {
        // Kinds that need a device node are skipped when this process cannot make one.
        if (vemo_test::NeedsDeviceNode(GetParam()) && !vemo_test::CanMakeDeviceNodes()) {
            GTEST_SKIP() << "only root can make a device node (the test machines run as root)";
        }
        std::string why;
        ASSERT_TRUE(vemo_test::MakeSpecialItem(GetParam(), path_, why)) << why;
        // The state taken before the test is compared with the state after each step.
        before_ = vemo_test::StateOf(path_);
    }

    // What the file layer does with the item, in a child that is killed when it hangs.
    std::string InChild(const std::function<std::string()>& body) {
        // A child that gives no answer within kHangLimit yields nullopt; the text "hung" then also
        // fails the caller's comparison.
        std::optional<std::string> answer = vemo_test::AnswerFromChild(body, kHangLimit);
        EXPECT_TRUE(answer) << "no answer within the limit: the item held the caller";
        return answer.value_or("hung");
    }

    vemo_test::TempFolder temp_;
    std::string path_ = temp_ / "vemo_p.pref";
    fw::FolderItem item_{path_};
    vemo_test::ItemState before_;
};

TEST_P(SpecialItemTest, OpeningAsTextGivesNoStreamAtOnce) {
    // OpenAsTextFile has to return an empty stream without blocking in the child, and leave the
    // item unchanged.
    EXPECT_EQ(InChild([this] { return item_.OpenAsTextFile() ? "a stream" : "no stream"; }),
              "no stream");
    EXPECT_EQ(vemo_test::StateOf(path_), before_);
}

TEST_P(SpecialItemTest, CreatingATextFileGivesNoStreamAndLeavesTheItemAsItIs) {
    // A stream that wrote and closed would mean the item was replaced; what is expected is that no
    // stream is made at all.
    EXPECT_EQ(InChild([this] {
                  fw::Ref<fw::TextOutputStream> stream = item_.CreateTextFile();
                  if (!stream) return "no stream";
                  stream->WriteLine("120");
                  return stream->Close() ? "replaced" : "a stream that failed";
              }),
              "no stream");
    EXPECT_EQ(vemo_test::StateOf(path_), before_);
}

INSTANTIATE_TEST_SUITE_P(Items, SpecialItemTest, ::testing::ValuesIn(vemo_test::AllSpecialItems()),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// A link at path_ pointing into a dotfiles folder, made by each test as it needs.
class LinkedFileTest : public ::testing::Test {
  protected:
    vemo_test::TempFolder temp_;
    std::string path_ = temp_ / "vemo_p.pref";
    std::string target_ = temp_ / "dotfiles/vemo_p.pref";
    fw::FolderItem item_{path_};

    // A failed ASSERT here returns only from this helper, not from the calling test.
    void WriteThroughTheLink() {
        fw::Ref<fw::TextOutputStream> stream = item_.CreateTextFile();
        ASSERT_TRUE(stream);
        stream->WriteLine("120");
        stream->WriteLine("80");
        EXPECT_TRUE(stream->Close());
    }
};

// The link is read through, and writing replaces the target's contents while the link itself stays
// a link to the same place.
TEST_F(LinkedFileTest, ALinkToAFileStaysAndItsTargetIsReplaced) {
    std::filesystem::create_directory(temp_ / "dotfiles");
    vemo_test::WriteWholeFile(target_, "old\n");
    std::filesystem::create_symlink(target_, path_);
    auto stream = item_.OpenAsTextFile();
    ASSERT_TRUE(stream) << "a link to a regular file is read";
    EXPECT_EQ(stream->ReadLine(), "old");
    WriteThroughTheLink();
    EXPECT_TRUE(std::filesystem::is_symlink(path_));
    EXPECT_EQ(std::filesystem::read_symlink(path_), target_);
    EXPECT_EQ(vemo_test::ReadWholeFile(target_), "120\n80\n");
}

// A link whose target does not exist counts as missing, yet writing through it makes the file
// where it points.
TEST_F(LinkedFileTest, ALinkThatLeadsNowhereStaysAndGetsTheFileWhereItLeads) {
    std::filesystem::create_directory(temp_ / "dotfiles");
    std::filesystem::create_symlink(target_, path_);
    EXPECT_FALSE(item_.Exists());
    EXPECT_FALSE(item_.OpenAsTextFile());
    WriteThroughTheLink();
    EXPECT_TRUE(std::filesystem::is_symlink(path_));
    EXPECT_EQ(std::filesystem::read_symlink(path_), target_);
    EXPECT_EQ(vemo_test::ReadWholeFile(target_), "120\n80\n");
}

// With the target's folder missing, no stream is made and no folder is created for it.
TEST_F(LinkedFileTest, ALinkIntoAMissingFolderGivesNoStreamAndStays) {
    std::filesystem::create_symlink(target_, path_);
    EXPECT_FALSE(item_.CreateTextFile());
    EXPECT_TRUE(std::filesystem::is_symlink(path_));
    EXPECT_FALSE(std::filesystem::exists(temp_ / "dotfiles"));
}

}  // namespace
