/*
 * Checks that the query scripts "168" and "169" and the placement script "171" stop with exit
 * status 1 and one error line on files they must not read whole, read at all, or write through.
 * These include FIFOs, links to /dev/zero, folders, sparse gigabyte files, overlong first lines,
 * linked or read-only documents and logs, and oversized or damaged PNGs. Each ReadBound case names
 * the script, the host file, a function that makes that file and the reason expected after the
 * file's path. Other tests mark the edges that still pass: a first line exactly at the bound, a
 * link to a regular selection file, a missing host folder, bytes after IEND, and coordinates that
 * are not numbers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "hostscripts/StandInHostTest.h"
#include "hostscripts/SvgDocument.h"
#include "support/TinyPng.h"

namespace {

namespace fs = std::filesystem;
using vemo_test::StandInHostTest;
using vemo_test::TinyPng;

// A file that a query script must not read whole, or at all.
struct ReadBound {
    const char* name;
    const char* script;
    const char* file;
    // Called with the host path of `file`, before the script runs.
    std::function<void(const fs::path&)> make;
    // Expected right after the file's path in the single error line.
    std::string reason;
};

void PrintTo(const ReadBound& bound, std::ostream* out) { *out << bound.name; }

// A 2 MiB first line, far beyond the 4096-byte bound, so the script must stop at the bound instead
// of reading the whole line.
void HugeFirstLine(const fs::path& path) {
    std::ofstream(path, std::ios::binary) << std::string(2 * 1024 * 1024, 'a') << "\n";
}
// Opening a FIFO for reading waits for a writer, so a script that opened it would hang instead of
// exiting 1.
void Fifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }
// Reading /dev/zero never reaches an end.
void LinkToZero(const fs::path& path) { fs::create_symlink("/dev/zero", path); }
void Folder(const fs::path& path) { fs::create_directory(path); }
// Extending an empty file gives a size of 1 GiB of zero bytes without writing them; for frontmost
// that is one line with no end, and for selection.txt it is beyond the 67108864-byte (64 MiB)
// bound.
void SparseGigabyte(const fs::path& path) {
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, 1024ull * 1024 * 1024);
}

class ReadBoundTest : public StandInHostTest, public ::testing::WithParamInterface<ReadBound> {};

TEST_P(ReadBoundTest, FailsAtOnceSayingWhy) {
    GetParam().make(Host(GetParam().file));
    const auto result = Run(GetParam().script);
    EXPECT_FALSE(result);
    // Status 1 rather than a timeout or a signal shows the script stopped by itself.
    EXPECT_EQ(result.Failure(), "exited with status 1") << "neither hung nor killed";
    EXPECT_THAT(errors_,
                ::testing::HasSubstr(std::string(GetParam().script) + ": " +
                                     Host(GetParam().file).string() + " " + GetParam().reason));
    // The reason must be given once, on one line.
    EXPECT_EQ(std::count(errors_.begin(), errors_.end(), '\n'), 1) << errors_;
}

const std::string kNotRegular = "is not a regular file";

INSTANTIATE_TEST_SUITE_P(
    Files, ReadBoundTest,
    ::testing::Values(
        ReadBound{"FrontmostHugeFirstLine", "169", "frontmost", HugeFirstLine,
                  "has a first line longer than 4096 bytes"},
        ReadBound{"FrontmostFifo", "169", "frontmost", Fifo, kNotRegular},
        ReadBound{"FrontmostLinkToDevZero", "169", "frontmost", LinkToZero, kNotRegular},
        ReadBound{"FrontmostFolder", "169", "frontmost", Folder, kNotRegular},
        ReadBound{"FrontmostSparseGigabyte", "169", "frontmost", SparseGigabyte,
                  "has a first line longer than 4096 bytes"},
        ReadBound{"SelectionFifo", "168", "selection.txt", Fifo, kNotRegular},
        ReadBound{"SelectionLinkToDevZero", "168", "selection.txt", LinkToZero, kNotRegular},
        ReadBound{"SelectionFolder", "168", "selection.txt", Folder, kNotRegular},
        ReadBound{"SelectionSparseGigabyte", "168", "selection.txt", SparseGigabyte,
                  "is larger than 67108864 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// 4096 x's followed by CR LF; the bound includes 4096, and the output leaves out the CR LF and the
// second line.
TEST_F(StandInHostTest, TheFirstLineOfFrontmostMayFillTheWholeBound) {
    Write(Host("frontmost"), std::string(4096, 'x') + "\r\nsecond");
    const auto result = Run("169");
    ASSERT_TRUE(result) << errors_;
    EXPECT_EQ(result.Output(), std::string(4096, 'x'));
}

// Unlike a link to /dev/zero, a link whose target is a regular file is followed, and its contents
// are printed unchanged.
TEST_F(StandInHostTest, ALinkToASelectionIsFollowed) {
    Write(folder_ / "elsewhere.txt", "a<Mipo2011>1<Mipo2011>2");
    fs::create_symlink(folder_ / "elsewhere.txt", Host("selection.txt"));
    const auto result = Run("168");
    ASSERT_TRUE(result) << errors_;
    EXPECT_EQ(result.Output(), "a<Mipo2011>1<Mipo2011>2");
}

// A host folder that the query scripts find missing, or that cannot ever be made.
struct AbsentFolder {
    const char* name;
    // Joined to folder_ and set as VEMO_HOST_DIR in SetUp.
    std::string below;  // the folder, below the test's own
};

void PrintTo(const AbsentFolder& folder, std::ostream* out) { *out << folder.name; }

class AbsentFolderTest : public StandInHostTest,
                         public ::testing::WithParamInterface<AbsentFolder> {
  protected:
    void SetUp() override {
        StandInHostTest::SetUp();
        // A regular file named "file" means "file/host" can never be created, since its parent is
        // not a folder.
        Write(folder_ / "file", "a file, not a folder");
        ::setenv("VEMO_HOST_DIR", (folder_ / GetParam().below).c_str(), 1);
    }
};

// With no host folder, 168 prints nothing, 169 prints its fixed name, neither reports an error,
// and neither creates the folder.
TEST_P(AbsentFolderTest, QueriesAnswerAndMakeNothing) {
    const auto selection = Run("168");
    ASSERT_TRUE(selection) << selection.Failure() << errors_;
    EXPECT_EQ(selection.Output(), "");
    const auto front = Run("169");
    ASSERT_TRUE(front) << front.Failure() << errors_;
    EXPECT_EQ(front.Output(), "Vemoコード");
    EXPECT_EQ(errors_, "");
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

INSTANTIATE_TEST_SUITE_P(Folders, AbsentFolderTest,
                         ::testing::Values(AbsentFolder{"Missing", "missing/host"},
                                           AbsentFolder{"CannotBeMade", "file/host"}),
                         [](const auto& info) { return std::string(info.param.name); });

class PlacementBoundTest : public StandInHostTest {
  protected:
    void SetUp() override {
        StandInHostTest::SetUp();
        Write(image_, png_);
    }

    // Places code.png at x 10, y 20.
    fw::ScriptProcessResult Place() { return Run("171", {image_.string(), "10", "20"}); }

    const std::string png_ = TinyPng::Make(21, 13);
    const fs::path image_ = folder_ / "code.png";
};

// The log is a link to target.log: the script refuses before writing the document, so the document
// and the log stay in step.
TEST_F(PlacementBoundTest, APlacedLogThatIsALinkIsNotWrittenThrough) {
    const fs::path target = folder_ / "target.log";
    Write(target, "kept\n");
    fs::create_symlink(target, Host("placed.log"));
    const auto result = Place();
    EXPECT_FALSE(result);
    EXPECT_THAT(errors_, ::testing::HasSubstr("placed.log is a link; nothing placed"));
    EXPECT_EQ(Read(target), "kept\n");
    EXPECT_FALSE(fs::exists(Host("document.svg"))) << "the document and the log agree";
}

TEST_F(PlacementBoundTest, ADocumentThatIsALinkIsLeftAlone) {
    ASSERT_TRUE(Place()) << errors_;
    // The real document moves aside and a link takes its place, so the second placement sees a
    // link to valid content.
    fs::rename(Host("document.svg"), folder_ / "real.svg");
    fs::create_symlink(folder_ / "real.svg", Host("document.svg"));
    const std::string real = Read(folder_ / "real.svg");
    EXPECT_FALSE(Place());
    EXPECT_THAT(errors_, ::testing::HasSubstr("document.svg is a link"));
    EXPECT_EQ(Read(folder_ / "real.svg"), real);
    EXPECT_TRUE(fs::is_symlink(Host("document.svg")));
}

TEST_F(PlacementBoundTest, AReadOnlyDocumentIsLeftAlone) {
    ASSERT_TRUE(Place()) << errors_;
    const std::string before = Read(Host("document.svg"));
    const std::string log = Read(Host("placed.log"));
    // Read-only for owner and group (0440); the document and the log must both keep their bytes.
    fs::permissions(Host("document.svg"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(Place());
    EXPECT_THAT(errors_, ::testing::HasSubstr("document.svg is read-only"));
    EXPECT_EQ(Read(Host("document.svg")), before);
    EXPECT_EQ(Read(Host("placed.log")), log);
}

TEST_F(PlacementBoundTest, AReadOnlyPlacedLogLeavesTheDocumentAsItWas) {
    ASSERT_TRUE(Place()) << errors_;
    const std::string document = Read(Host("document.svg"));
    const std::string log = Read(Host("placed.log"));
    fs::permissions(Host("placed.log"), fs::perms::owner_read | fs::perms::group_read);
    // Runs unprivileged, since a root process would write past these permission bits.
    const auto result = RunUnprivileged("171", {image_.string(), "30", "40"});
    EXPECT_FALSE(result);
    EXPECT_EQ(result.Failure(), "exited with status 1");
    EXPECT_THAT(errors_, ::testing::HasSubstr("171: cannot write " + Host("placed.log").string() +
                                              "; nothing placed: Permission denied"));
    EXPECT_EQ(Read(Host("document.svg")), document) << "the document and the log agree";
    EXPECT_EQ(Read(Host("placed.log")), log);
    // Exactly three entries; any temporary document would make a fourth.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 3)
        << "no temporary document is left beside code.png, document.svg and placed.log";
}

// The size bound refuses the image before any of its bytes are read, so no document is made.
TEST_F(PlacementBoundTest, AGigabyteImageIsRefusedWithoutReadingIt) {
    SparseGigabyte(image_);
    const auto result = Place();
    EXPECT_FALSE(result);
    EXPECT_EQ(result.Failure(), "exited with status 1");
    EXPECT_THAT(errors_, ::testing::HasSubstr("is larger than 67108864 bytes"));
    EXPECT_FALSE(fs::exists(Host("document.svg")));
}

TEST_F(PlacementBoundTest, AnImageWithABadCrcIsRefused) {
    std::string broken = png_;
    // IEND is the last 12 bytes (length, type and CRC, with no data), so the 13th byte from the
    // end is the last byte of the chunk before it.
    broken[broken.size() - 13] ^= 0x01;  // the last byte of IDAT's CRC
    Write(image_, broken);
    EXPECT_FALSE(Place());
    // The whole error line is fixed; neither the document nor the log appears.
    EXPECT_EQ(errors_, "171: " + image_.string() + ": not a valid PNG file: IDAT: CRC error\n");
    EXPECT_FALSE(fs::exists(Host("document.svg")));
    EXPECT_FALSE(fs::exists(Host("placed.log")));
}

TEST_F(PlacementBoundTest, BytesAfterIendAreNotEmbedded) {
    // "<script>trailing</script>" is 8 + 8 + 9 = 25 bytes, the count the warning names.
    Write(image_, png_ + "<script>trailing</script>");
    ASSERT_TRUE(Place()) << errors_;
    EXPECT_THAT(errors_, ::testing::HasSubstr("the 25 bytes after the PNG file's IEND chunk"));
    const auto document = vemo_test::SvgDocument::Parse(Read(Host("document.svg")));
    ASSERT_EQ(document.images.size(), 1u);
    const std::string href = document.images[0].at("href");
    const std::string prefix = "data:image/png;base64,";
    ASSERT_EQ(href.substr(0, prefix.size()), prefix);
    // The embedded data decodes to exactly the PNG up to IEND.
    EXPECT_EQ(
        QByteArray::fromBase64(QByteArray::fromStdString(href.substr(prefix.size()))).toStdString(),
        png_);
}

TEST_F(PlacementBoundTest, AValueThatIsNoNumberIsZeroWithAWarning) {
    // Neither "12px" nor "1e3" is a plain decimal number: each becomes 0 with its own warning, and
    // the placement still succeeds.
    ASSERT_TRUE(Run("171", {image_.string(), "12px", "1e3"})) << errors_;
    EXPECT_THAT(errors_, ::testing::HasSubstr("171: x is no decimal number within 1e9 of 0"));
    EXPECT_THAT(errors_, ::testing::HasSubstr("171: y is no decimal number within 1e9 of 0"));
    const auto document = vemo_test::SvgDocument::Parse(Read(Host("document.svg")));
    ASSERT_EQ(document.images.size(), 1u);
    EXPECT_EQ(document.images[0].at("x"), "0");
    EXPECT_EQ(document.images[0].at("y"), "0");
}

}  // namespace
