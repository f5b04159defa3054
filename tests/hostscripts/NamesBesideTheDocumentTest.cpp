/*
 * Checks that placing an image with script 171 leaves a file beside the host's document alone,
 * whether it belongs to an editor or a sync tool or only looks like a placement's temporary
 * document. Each case places once at 1,1, makes its neighbour through `make`, notes it with
 * Describe, places again at 2,2, and compares the note, placed.log and the document's two images.
 * Recorded gives some neighbours the user.vemo.placed-log-size extended attribute as well as a
 * name, so a placement that believed such a file would cut the log, and the log check would catch
 * it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "hostscripts/StandInHostTest.h"
#include "hostscripts/SvgDocument.h"
#include "support/TinyPng.h"

namespace {

namespace fs = std::filesystem;
using vemo_test::StandInHostTest;

// Extended attribute in the user namespace that Recorded sets to a size as decimal text; setting
// it fails on a filesystem without user attributes.
const char* const kRecord = "user.vemo.placed-log-size";
// Bytes that Content writes; Describe shows them, so a neighbour that is rewritten or truncated no
// longer compares equal.
const std::string kContent = "another program's bytes\n";

// A file of another program beside the document, or one that only looks like a placement's
// temporary document; `make` makes it at the path.
struct Neighbour {
    // Suffix of the test name, and all that PrintTo prints for the case.
    const char* name;
    // Name inside the host folder, which Host turns into a full path.
    std::string file;
    std::function<void(const fs::path&)> make;
};

// Lets gtest print a failing case by its name rather than by its fields.
void PrintTo(const Neighbour& neighbour, std::ostream* out) { *out << neighbour.name; }

// The temporary stream writes and closes at the end of the statement, leaving exactly kContent in
// the file.
void Content(const fs::path& path) { std::ofstream(path, std::ios::binary) << kContent; }
// Creates the file, or truncates one already there, to zero bytes.
void Empty(const fs::path& path) { std::ofstream(path, std::ios::binary).close(); }
// A record that gives the size in the name, or another.
std::function<void(const fs::path&)> Recorded(const std::string& size, bool withContent) {
    // Captures by value, since the lambda is stored in a Neighbour and runs long after Recorded
    // has returned.
    return [size, withContent](const fs::path& path) {
        withContent ? Content(path) : Empty(path);
        // The value is stored without a terminator, so "3" is a single byte; flag 0 creates or
        // replaces the attribute. A failing ASSERT returns only from this lambda, and the test
        // then goes on with the neighbour it has.
        ASSERT_EQ(::setxattr(path.c_str(), kRecord, size.data(), size.size(), 0), 0)
            << std::strerror(errno);
    };
}

class NamesBesideTheDocumentTest : public StandInHostTest,
                                   public ::testing::WithParamInterface<Neighbour> {
  protected:
    // The base SetUp runs first, then every case gets a fresh 21 by 13 PNG at image_.
    void SetUp() override {
        StandInHostTest::SetUp();
        Write(image_, vemo_test::TinyPng::Make(21, 13));
    }

    // The log line for one placement with x and y both equal to value; LogLine("1") is the image
    // path, a tab, 1, a tab, 1 and a line end.
    std::string LogLine(const std::string& value) const {
        return image_.string() + "\t" + value + "\t" + value + "\n";
    }

    // What is at the path: its kind and, for a file, its bytes; for a link, where it points.
    static std::string Describe(const fs::path& path) {
        // symlink_status does not follow links, so a link is described by its own target text even
        // when that target does not exist.
        const auto status = fs::symlink_status(path);
        if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path).string();
        if (fs::is_directory(status)) return "folder";
        // A fifo is named but never opened, because reading one that has no writer would block.
        if (fs::is_fifo(status)) return "fifo";
        if (fs::is_regular_file(status)) return "file: " + Read(path);
        // Also covers a path that is gone, so a neighbour that was removed differs from its
        // earlier description.
        return "nothing";
    }

    // Built from folder_ of the base class, which is constructed before this member.
    const fs::path image_ = folder_ / "code.png";
};

TEST_P(NamesBesideTheDocumentTest, APlacementLeavesThemAsTheyAre) {
    // The first placement creates document.svg and placed.log, so the neighbour later sits beside
    // a document that already exists.
    ASSERT_TRUE(Run("171", {image_.string(), "1", "1"})) << errors_;
    const fs::path neighbour = Host(GetParam().file);
    // Made only after the first placement, so only the second one can meet it.
    GetParam().make(neighbour);
    const std::string before = Describe(neighbour);

    const auto result = Run("171", {image_.string(), "2", "2"});
    ASSERT_TRUE(result) << result.Failure() << errors_;
    EXPECT_EQ(errors_, "");
    EXPECT_EQ(Describe(neighbour), before);
    EXPECT_EQ(Read(Host("placed.log")), LogLine("1") + LogLine("2")) << "the log is not cut";
    const auto document = vemo_test::SvgDocument::Parse(Read(Host("document.svg")));
    ASSERT_EQ(document.images.size(), 2u);
    // images[1] is the second placement's image, and it must be there even with the neighbour
    // present.
    EXPECT_EQ(document.images[1].at("data-x"), "2");
}

// The target is relative and is resolved in the link's own folder, where nothing named
// elsewhere.svg is made, so the link dangles.
void Link(const fs::path& path) { fs::create_symlink("elsewhere.svg", path); }
void Folder(const fs::path& path) { fs::create_directory(path); }
void Fifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }
// Holds content and a size record like a placement's file, and gets a second name, kept-copy, in
// the same folder, so it has two links.
void HardLinked(const fs::path& path) {
    Recorded("3", true)(path);
    fs::create_hard_link(path, path.parent_path() / "kept-copy");
}

// Each name records, where it holds a size, 3: a log cut to it would lose the first line.
INSTANTIATE_TEST_SUITE_P(
    Names, NamesBesideTheDocumentTest,
    ::testing::Values(
        Neighbour{"VimSwap", ".document.svg.swp", Content},
        Neighbour{"VimSecondSwap", ".document.svg.swo", Content},
        Neighbour{"KateSwap", ".document.svg.kate-swp", Content},
        Neighbour{"RsyncTemporary", ".document.svg.Gx8k2P", Content},
        Neighbour{"OldBackup", ".document.svg.old.bak", Content},
        Neighbour{"NumberedBackup", ".document.svg.backup.3", Content},
        Neighbour{"EmacsBackup", "document.svg~", Content},
        Neighbour{"EmacsAutoSave", "#document.svg#", Content},
        Neighbour{"EmacsLock", ".#document.svg", Link},
        Neighbour{"DigitsOnly", ".document.svg.4242", Content},
        Neighbour{"TwoNumbersAsAnEarlierBuildNamedIt", ".document.svg.4242.3", Content},
        Neighbour{"TwoNumbersEmpty", ".document.svg.4242.3", Empty},
        Neighbour{"PlacingWithoutARecord", ".document.svg.placing.4242.3", Content},
        Neighbour{"PlacingWithAnotherRecord", ".document.svg.placing.4242.3", Recorded("30", true)},
        Neighbour{"PlacingWithALeadingZero", ".document.svg.placing.4242.03", Recorded("3", true)},
        Neighbour{"PlacingWithASign", ".document.svg.placing.+4242.3", Recorded("3", true)},
        Neighbour{"PlacingWithoutASize", ".document.svg.placing.4242", Empty},
        Neighbour{"PlacingWithMoreAfter", ".document.svg.placing.4242.3.bak", Recorded("3", true)},
        Neighbour{"PlacingHardLinked", ".document.svg.placing.4242.3", HardLinked},
        Neighbour{"PlacingAsALink", ".document.svg.placing.4242.3", Link},
        Neighbour{"PlacingAsAFolder", ".document.svg.placing.4242.3", Folder},
        Neighbour{"PlacingAsAFifo", ".document.svg.placing.4242.3", Fifo}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
