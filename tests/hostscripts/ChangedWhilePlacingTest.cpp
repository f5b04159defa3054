/*
 * Runs host script 171 in a folder set up by StandInHostTest and checks what happens when
 * document.svg changes while a placement is under way. The placement must exit with status 1 and
 * one stderr line, leave the change as made, add no placed.log line and leave no temporary file
 * behind. Each Change row holds the script at one point through RunHeldAt and changes the document
 * from the test meanwhile. Two further tests check that the next placement builds on an edit saved
 * during a refused one, and that edits saved by a thread while placements run in a loop all
 * survive, in order.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "hostscripts/StandInHostTest.h"
#include "hostscripts/SvgDocument.h"
#include "support/SyscallStop.h"
#include "support/TinyPng.h"

namespace {

namespace fs = std::filesystem;
using vemo_test::StandInHostTest;
using vemo_test::SvgDocument;

// document.svg without its first image, as a person might save it from an editor.
std::string WithoutTheFirstImage(const std::string& document) {
    // `first` is just past the newline before the first image line; joining what comes before it
    // with what follows that line's end drops exactly one line.
    const auto first = document.find("\n<image ") + 1;
    return document.substr(0, first) + document.substr(document.find('\n', first) + 1);
}

class ChangedWhilePlacingTest : public StandInHostTest {
  public:
    void SetUp() override {
        StandInHostTest::SetUp();
        // A 21 by 13 PNG at code.png is the image each placement is given.
        Write(image_, vemo_test::TinyPng::Make(21, 13));
    }

    // The image and the value twice; LogLine is the line placed.log is expected to hold for the
    // same arguments.
    std::vector<std::string> Arguments(const std::string& value) const {
        return {image_.string(), value, value};
    }
    std::string LogLine(const std::string& value) const {
        return image_.string() + "\t" + value + "\t" + value + "\n";
    }

    // Saves `bytes` as editors do: written beside the document, then renamed over it. Gives
    // why that failed, empty when it did not.
    std::string SaveByRename(const std::string& bytes) const {
        // The temporary file sits beside the document, so the rename replaces document.svg in one
        // step and the document is never seen half-written.
        Write(Host(".document.svg.Gx8k2P"), bytes);
        std::error_code error;
        fs::rename(Host(".document.svg.Gx8k2P"), Host("document.svg"), error);
        return error ? "cannot save by rename: " + error.message() : "";
    }

    std::string Document() const { return Read(Host("document.svg")); }
    fs::path DocumentPath() const { return Host("document.svg"); }

    // The exact stderr expected of a refused placement, path included.
    std::string ChangedLine() const {
        return "171: " + Host("document.svg").string() +
               " changed while placing; the change is kept, nothing placed\n";
    }

    // Built after the base class's folder_, since base parts are constructed before this member.
    const fs::path image_ = folder_ / "code.png";
};

// Where the placement is held: before its log line, right after it (before it looks at the
// document), or as it puts its new document in place (after it looked).
enum class HeldAt { BeforeTheLogLine, RightAfterTheLogLine, AtTheSwap };

// A change to document.svg made while a placement is held at `point`; `change` makes it and
// gives the document that it leaves (none: no document).
struct Change {
    const char* name;
    HeldAt point;
    std::optional<std::string> (*change)(ChangedWhilePlacingTest&);
    bool withDocument = true;  // whether there is a document before the placement
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class ChangeTest : public ChangedWhilePlacingTest, public ::testing::WithParamInterface<Change> {};

TEST_P(ChangeTest, FailsThatPlacementAndKeepsTheChange) {
    // With a document, a first placement with value 1 creates it and placed.log, so the held
    // placement has something to change.
    if (GetParam().withDocument) {
        ASSERT_TRUE(Run("171", Arguments("1"))) << errors_;
    }
    // Taken before the held run, so the test can show the refused run added no line.
    const std::optional<std::string> log =
        fs::exists(Host("placed.log")) ? std::optional(Read(Host("placed.log"))) : std::nullopt;
    // Each hold point is a set of system calls or a written log line: fsync before the log line,
    // the log line for value 2, or any of the three rename calls at the swap, listed so the swap
    // is caught whichever one the script uses.
    const std::map<HeldAt, vemo_test::SyscallPoint> points{
        {HeldAt::BeforeTheLogLine, {{SYS_fsync}, ""}},
        {HeldAt::RightAfterTheLogLine, {{}, LogLine("2")}},
        {HeldAt::AtTheSwap, {{SYS_rename, SYS_renameat, SYS_renameat2}, ""}}};
    const vemo_test::SyscallPoint& point = points.at(GetParam().point);
    std::optional<std::string> changed;
    bool held = false;
    ::testing::internal::CaptureStderr();
    const int status =
        vemo_test::RunHeldAt(Script("171").string(), Arguments("2"), point, [&](pid_t) {
            held = true;
            changed = GetParam().change(*this);
        });
    // stderr is captured around the held run only, so the single refusal line can be compared
    // exactly.
    errors_ = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(held) << "never held there";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    // Exit status 1 is the refusal; any other status, or a signal, fails.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(errors_, ChangedLine());
    if (changed) {
        EXPECT_EQ(Read(Host("document.svg")), *changed) << "the change stays";
    } else {
        EXPECT_FALSE(fs::exists(Host("document.svg")));
    }
    if (log) {
        EXPECT_EQ(Read(Host("placed.log")), *log) << "no line for a placement that did not land";
    } else {
        EXPECT_FALSE(fs::exists(Host("placed.log"))) << "no new placed.log";
    }
    // Any leftover temporary document would make the folder's list longer than the image plus
    // whichever of the document and log should exist.
    std::vector<std::string> expected{"code.png"};
    if (changed) expected.push_back("document.svg");
    if (log) expected.push_back("placed.log");
    EXPECT_EQ(FolderFiles(), expected) << "no temporary document is left";
}

// An editor's save: a new file renamed over the document, so a different file now has the name.
std::optional<std::string> SavedByRename(ChangedWhilePlacingTest& test) {
    const std::string edited = WithoutTheFirstImage(test.Document());
    EXPECT_EQ(test.SaveByRename(edited), "");
    return edited;
}

// Truncates and rewrites the same file, so its content changes but the file stays the same.
std::optional<std::string> WrittenInPlace(ChangedWhilePlacingTest& test) {
    const std::string edited = WithoutTheFirstImage(test.Document());
    std::ofstream(test.DocumentPath(), std::ios::binary | std::ios::trunc) << edited;
    return edited;
}

// Turns the digit of data-x="1" into 9 through an open stream: the size stays and one byte
// differs.
std::optional<std::string> OneByteChangedInPlace(ChangedWhilePlacingTest& test) {
    std::string edited = test.Document();
    const auto at = edited.find("data-x=\"1\"") + std::string("data-x=\"").size();
    edited[at] = '9';
    std::fstream file(test.DocumentPath(), std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(at));
    file.put('9');
    return edited;
}

std::optional<std::string> Removed(ChangedWhilePlacingTest& test) {
    fs::remove(test.DocumentPath());
    return std::nullopt;
}

// Sets only the modification time, to a fixed second and nanosecond value, leaving access time
// (UTIME_OMIT) and content as they were; this must still count as a change.
std::optional<std::string> Touched(ChangedWhilePlacingTest& test) {
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 123}};
    EXPECT_EQ(::utimensat(AT_FDCWD, test.DocumentPath().c_str(), times, 0), 0);
    return test.Document();
}

// Content and times untouched; only the permissions change, to owner read.
std::optional<std::string> MadeReadOnly(ChangedWhilePlacingTest& test) {
    fs::permissions(test.DocumentPath(), fs::perms::owner_read);
    return test.Document();
}

// Makes a document where there was none, through the same rename an editor uses; the rows using it
// run without a first placement.
std::optional<std::string> MadeByHand(ChangedWhilePlacingTest& test) {
    const std::string made = "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>\n";
    EXPECT_EQ(test.SaveByRename(made), "");
    return made;
}

// The AtTheSwap rows change the document after the script looked at it, the other rows before it
// looks.
INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeTest,
    ::testing::Values(
        Change{"SavedByRenameBeforeTheLogLine", HeldAt::BeforeTheLogLine, SavedByRename},
        Change{"SavedByRenameAfterTheLogLine", HeldAt::RightAfterTheLogLine, SavedByRename},
        Change{"WrittenInPlaceBeforeTheLogLine", HeldAt::BeforeTheLogLine, WrittenInPlace},
        Change{"WrittenInPlaceAfterTheLogLine", HeldAt::RightAfterTheLogLine, WrittenInPlace},
        Change{"SavedByRenameAtTheSwap", HeldAt::AtTheSwap, SavedByRename},
        Change{"WrittenInPlaceAtTheSwap", HeldAt::AtTheSwap, WrittenInPlace},
        Change{"OneByteChangedInPlaceAtTheSwap", HeldAt::AtTheSwap, OneByteChangedInPlace},
        Change{"RemovedAtTheSwap", HeldAt::AtTheSwap, Removed},
        Change{"MadeWhereThereWasNoneAtTheSwap", HeldAt::AtTheSwap, MadeByHand, false},
        Change{"OneByteChangedInPlace", HeldAt::RightAfterTheLogLine, OneByteChangedInPlace},
        Change{"Removed", HeldAt::RightAfterTheLogLine, Removed},
        Change{"Touched", HeldAt::RightAfterTheLogLine, Touched},
        Change{"MadeReadOnly", HeldAt::RightAfterTheLogLine, MadeReadOnly},
        Change{"MadeWhereThereWasNoneBeforeTheLogLine", HeldAt::BeforeTheLogLine, MadeByHand,
               false},
        Change{"MadeWhereThereWasNoneAfterTheLogLine", HeldAt::RightAfterTheLogLine, MadeByHand,
               false}),
    [](const auto& info) { return std::string(info.param.name); });

// Placements 1 and 2, then a third held at its log line while the first image line is removed by
// rename; the third must fail, and the fourth must keep the edit byte for byte and add its own
// image, leaving data-x 2 and 4 and no log line for 3.
TEST_F(ChangedWhilePlacingTest, TheNextPlacementBuildsOnTheChange) {
    ASSERT_TRUE(Run("171", Arguments("1"))) << errors_;
    ASSERT_TRUE(Run("171", Arguments("2"))) << errors_;
    std::string edited;
    const int status = vemo_test::RunHeldAt(Script("171").string(), Arguments("3"),
                                            {{}, LogLine("3")}, [&](pid_t) {
                                                edited = WithoutTheFirstImage(Document());
                                                EXPECT_EQ(SaveByRename(edited), "");
                                            });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    ASSERT_TRUE(Run("171", Arguments("4"))) << errors_;
    // The edited image lines must be a prefix of the new ones, with the fourth placement's image
    // after them.
    const std::string images = SvgDocument::ImageLines(Document());
    EXPECT_EQ(images.substr(0, SvgDocument::ImageLines(edited).size()),
              SvgDocument::ImageLines(edited))
        << "the edit, byte for byte";
    const auto placed = SvgDocument::Parse(Document()).images;
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].at("data-x"), "2");
    EXPECT_EQ(placed[1].at("data-x"), "4");
    EXPECT_EQ(Read(Host("placed.log")), LogLine("1") + LogLine("2") + LogLine("4"));
}

// A thread saves kEdits edits by rename at random pauses while placements run in a loop until it
// is done; each placement either lands or is refused with the changed-while-placing line, and
// every edit's image must end up in the document in the order saved.
TEST_F(ChangedWhilePlacingTest, EditsSavedWhilePlacementsRunInALoopAreAllKept) {
    // A fixed seed repeats the same pauses on every run, and it is printed in the trace below.
    constexpr unsigned kSeed = 20261212;
    constexpr int kEdits = 20;
    ASSERT_TRUE(Run("171", Arguments("0"))) << errors_;
    // A large document, so that each placement takes a while to read and write.
    const std::string start = Document();
    const std::string line = SvgDocument::ImageLines(start);
    std::string large = start.substr(0, start.size() - SvgDocument::ImageLines(start).size() - 7);
    for (int i = 0; i < 3000; ++i) large += line;
    Write(Host("document.svg"), large + "</svg>\n");

    std::atomic<bool> editing{true};
    std::vector<std::string> editorFailures;  // read once the editor is done
    std::thread editor([&] {
        std::mt19937 random(kSeed);
        // Pauses of 0 to 6000 microseconds between edits.
        std::uniform_int_distribution<int> pause(0, 6000);
        for (int edit = 0; edit < kEdits; ++edit) {
            std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
            std::string document = Document();
            std::string marked = line;
            // 10 is the length of data-x="0", the value from placement 0; it becomes data-x="edit
            // N" to mark the edit.
            marked.replace(marked.find("data-x=\"0\""), 10,
                           "data-x=\"edit " + std::to_string(edit) + "\"");
            // Inserted before the last 7 characters, the closing tag; min keeps a document shorter
            // than that from giving a negative position.
            document.insert(document.size() - std::min<std::size_t>(7, document.size()), marked);
            if (auto failure = SaveByRename(document); !failure.empty()) {
                editorFailures.push_back("edit " + std::to_string(edit) + ": " + failure);
            }
        }
        // Cleared only after the last save, so the loop below keeps placing until then.
        editing = false;
    });
    int placed = 0;
    int refused = 0;
    // Values start at 1 because placement 0 made the document.
    for (int i = 1; editing; ++i) {
        const auto result = Run("171", Arguments(std::to_string(i)));
        if (result) {
            ++placed;
        } else {
            ++refused;
            // A refusal is allowed only for the changed-while-placing reason, with that exact
            // line.
            EXPECT_EQ(errors_, ChangedLine()) << "placement " << i;
        }
    }
    editor.join();
    EXPECT_EQ(editorFailures, std::vector<std::string>{}) << "the editor's own file was taken";

    SCOPED_TRACE("random seed " + std::to_string(kSeed) + ", " + std::to_string(placed) +
                 " placed, " + std::to_string(refused) + " refused");
    const auto document = SvgDocument::Parse(Document());
    // The document must still parse after all the races.
    ASSERT_EQ(document.error, "");
    std::vector<std::string> edits;
    for (const auto& image : document.images) {
        // rfind at position 0 is a starts-with test, so only the edits' images are collected.
        if (image.at("data-x").rfind("edit ", 0) == 0) edits.push_back(image.at("data-x"));
    }
    std::vector<std::string> expected;
    for (int edit = 0; edit < kEdits; ++edit) expected.push_back("edit " + std::to_string(edit));
    EXPECT_EQ(edits, expected) << "every edit is kept, in the order saved";
}

}  // namespace
