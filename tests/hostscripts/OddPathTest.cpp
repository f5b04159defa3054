#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "hostscripts/StandInHostTest.h"
#include "hostscripts/SvgDocument.h"
#include "hostscripts/XmlWellFormed.h"
#include "support/TinyPng.h"

namespace {

namespace fs = std::filesystem;
using vemo_test::StandInHostTest;

// Whether the text holds a control byte (other than the line ends that end its lines) or a
// byte that is no part of a whole UTF-8 character.
bool HarmlessOnATerminal(const std::string& text) {
    // A round trip through QString swaps each invalid UTF-8 sequence for a replacement character,
    // so any change in the bytes means the text was not whole UTF-8; for example "a\xff" comes
    // back longer and is refused.
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (QString::fromUtf8(bytes).toUtf8() != bytes) return false;
    for (unsigned char c : text) {
        // C0 controls other than the line end, and DEL, are refused.
        if ((c < 0x20 && c != '\n') || c == 0x7F) return false;
    }
    // The only C1 control that is looked for is the two-byte form used by the C1Control case.
    return text.find("\xc2\x9b") == std::string::npos;
}

// A file name and how the stand-in shows it.
struct OddName {
    // Suffix of the test name, and all that PrintTo prints.
    const char* name;
    // Raw bytes of the file name inside folder_.
    std::string file;
    // The escaped form that standard error, the log and data-path must all show.
    std::string shown;
};

void PrintTo(const OddName& name, std::ostream* out) { *out << name.name; }

class OddNameTest : public StandInHostTest, public ::testing::WithParamInterface<OddName> {};

// No file is written at the name, so the placement fails and its error line carries the name.
TEST_P(OddNameTest, IsShownEscapedOnStandardError) {
    const auto result = Run("171", {(folder_ / GetParam().file).string(), "1", "1"});
    EXPECT_FALSE(result);
    // Only the part after folder_.Path() is escaped, so the folder's own path is expected as it
    // is.
    EXPECT_EQ(errors_, "171: no image file at " + folder_.Path() + "/" + GetParam().shown + "\n");
    EXPECT_TRUE(HarmlessOnATerminal(errors_)) << errors_;
}

// Writes a real PNG at the odd name so that the placement succeeds.
TEST_P(OddNameTest, IsTheSameInPlacedLogAndInTheDocument) {
    Write(folder_ / GetParam().file, vemo_test::TinyPng::Make(21, 13));
    const auto result = Run("171", {(folder_ / GetParam().file).string(), "1", "1"});
    ASSERT_TRUE(result) << result.Failure() << errors_;
    const std::string shown = folder_.Path() + "/" + GetParam().shown;
    EXPECT_EQ(Read(Host("placed.log")), shown + "\t1\t1\n");
    const std::string document = Read(Host("document.svg"));
    // Markup characters in the path must not break the document.
    EXPECT_EQ(vemo_test::XmlWellFormedError(document), "");
    const auto images = vemo_test::SvgDocument::Parse(document).images;
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].at("data-path"), shown);
    // A second placement has to read back a document that holds this data-path.
    ASSERT_TRUE(Run("171", {(folder_ / GetParam().file).string(), "2", "2"}))
        << "the next placement keeps it: " << errors_;
}

// In the expected forms, C0 bytes and bytes that are no part of a whole UTF-8 character appear as
// \xNN, line end and tab appear as \n and \t, and a backslash is doubled, so BackslashLikeAnEscape
// shows differently from InvalidUtf8; markup and valid non-ASCII text stay unchanged. The
// C1Control literal is split because a hex escape runs on through following hex digits such as the
// 2.
INSTANTIATE_TEST_SUITE_P(
    Names, OddNameTest,
    ::testing::Values(OddName{"ClearsTheTerminal", "a\x1b[2J\x1b[H.png", "a\\x1b[2J\\x1b[H.png"},
                      OddName{"SetsTheWindowTitle", "a\x1b]0;owned\x07.png",
                              "a\\x1b]0;owned\\x07.png"},
                      OddName{"InvalidUtf8", "a\xff\xfe.png", "a\\xff\\xfe.png"},
                      OddName{"CutUtf8", "a\xe3\x81.png", "a\\xe3\\x81.png"},
                      OddName{"C1Control",
                              "a\xc2\x9b"
                              "2J.png",
                              "a\\xc2\\x9b2J.png"},
                      OddName{"LineEndAndTab", "a\nb\tc.png", "a\\nb\\tc.png"},
                      OddName{"BackslashLikeAnEscape", "a\\xff.png", "a\\\\xff.png"},
                      OddName{"MarkupCharacters", "a\"<&>'.png", "a\"<&>'.png"},
                      OddName{"Japanese", "日本語.png", "日本語.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// Places six names that a lossy mapping could merge (invalid bytes, a name whose text spells an
// escape, a plain name, and two three-byte sequences) into one document, then counts the distinct
// data-path values.
TEST_F(StandInHostTest, DifferentPathsStayDifferent) {
    const std::vector<std::string> files = {"a\xff.png", "a\xfe.png",         "a\\xff.png",
                                            "a.png",     "a\xef\xbf\xbf.png", "a\xef\xbf\xbd.png"};
    for (const auto& file : files) {
        Write(folder_ / file, vemo_test::TinyPng::Make(21, 13));
        // Every placement is at 1,1 in the same document, so only data-path tells them apart.
        ASSERT_TRUE(Run("171", {(folder_ / file).string(), "1", "1"})) << errors_;
    }
    const std::string document = Read(Host("document.svg"));
    EXPECT_EQ(vemo_test::XmlWellFormedError(document), "");
    std::set<std::string> paths;
    for (const auto& image : vemo_test::SvgDocument::Parse(document).images) {
        paths.insert(image.at("data-path"));
    }
    EXPECT_EQ(paths.size(), files.size()) << "each path its own data-path";
}

TEST_F(StandInHostTest, AHostFolderWithControlBytesIsShownEscaped) {
    // A host folder name with control bytes and an invalid byte; setenv with overwrite 1 points
    // the scripts at it.
    const std::string odd = "host\x1b]0;owned\x07\xff";
    const fs::path host = folder_ / odd;
    fs::create_directory(host);
    ::setenv("VEMO_HOST_DIR", host.c_str(), 1);
    const std::string shown = folder_.Path() + "/host\\x1b]0;owned\\x07\\xff";
    Write(host / "document.svg", "<svg/>\n");
    Write(folder_ / "code.png", vemo_test::TinyPng::Make(21, 13));
    EXPECT_FALSE(Run("171", {(folder_ / "code.png").string(), "1", "1"}));
    // Compares only a prefix: 5 characters for "171: ", the escaped folder, and 13 for
    // "/document.svg"; the rest of the message is not checked.
    EXPECT_EQ(errors_.substr(0, 5 + shown.size() + 13), "171: " + shown + "/document.svg");
    EXPECT_TRUE(HarmlessOnATerminal(errors_)) << errors_;
    // A folder named selection.txt makes script 168 fail, and its message names the escaped host
    // folder too.
    fs::create_directory(host / "selection.txt");
    EXPECT_FALSE(Run("168"));
    EXPECT_EQ(errors_, "168: " + shown + "/selection.txt is not a regular file\n");
}

}  // namespace
