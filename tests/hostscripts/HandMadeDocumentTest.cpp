/*
 * Checks that the placement script "171" either keeps a hand-made document.svg whole or refuses it
 * without touching anything. When kept, the old image lines stay byte for byte with the new image
 * line after them, the result is well-formed XML, and placed.log gets one line. When refused, the
 * script exits 1 with a single error line that names the reason, and the document and folder are
 * left exactly as they were. Each HandMade case pairs a document's bytes with the reason the
 * script must give, and an empty reason means the document is accepted. Two more tests cover the
 * same promise from other angles: one edits a placed document in place and restores its times, and
 * one applies seeded random byte edits over many runs.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "hostscripts/StandInHostTest.h"
#include "hostscripts/SvgDocument.h"
#include "hostscripts/XmlWellFormed.h"
#include "support/TinyPng.h"

namespace {

namespace fs = std::filesystem;
using vemo_test::StandInHostTest;
using vemo_test::SvgDocument;

// Ends in a newline; the DeclarationAndStartTagOnOneLine case drops that last character to put the
// start tag on the same line.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const std::string kSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
const std::string kHead = kDeclaration + kSvg + " width=\"41\" height=\"18\">\n";
const std::string kTail = "</svg>\n";

// An image line as the stand-in writes it, at x and y of a 21 by 13 image.
std::string ImageLine(const std::string& x, const std::string& y, const std::string& path,
                      const std::string& dataX, const std::string& dataY) {
    // These are the same bytes SetUp writes to code.png, so the expected line for the newly placed
    // image matches the one the script embeds.
    const std::string png = vemo_test::TinyPng::Make(21, 13);
    return "<image x=\"" + x + "\" y=\"" + y + "\" width=\"21\" height=\"13\" data-path=\"" + path +
           "\" data-x=\"" + dataX + "\" data-y=\"" + dataY + "\" href=\"data:image/png;base64," +
           QByteArray::fromStdString(png).toBase64().toStdString() + "\"/>\n";
}

// Puts an image at y 5; data-x defaults to x, so HostImage("250", "1") gives an image at x 250
// whose data-x is 1, the shape of an image moved by hand.
std::string HostImage(const std::string& x, const std::string& dataX = "",
                      const std::string& path = "/tmp/a.png") {
    return ImageLine(x, "5", path, dataX.empty() ? x : dataX, "5");
}

// A document.svg made or edited by hand; `reason` says what the stand-in cannot keep in it,
// empty when it keeps it whole.
struct HandMade {
    // Used both as the test-name suffix and by PrintTo.
    const char* name;
    std::string bytes;
    // Must match the script's wording exactly, because the test rebuilds the whole error line from
    // it.
    std::string reason;
};

// Lets gtest print a case by its name instead of its bytes, which hold a base64 PNG.
void PrintTo(const HandMade& document, std::ostream* out) { *out << document.name; }

class HandMadeDocumentTest : public vemo_test::StandInHostTest,
                             public ::testing::WithParamInterface<HandMade> {
  protected:
    // Before each case, the image to place and the case's document are both on disk, so the run
    // always finds an existing document.
    void SetUp() override {
        StandInHostTest::SetUp();
        Write(image_, vemo_test::TinyPng::Make(21, 13));
        Write(Host("document.svg"), GetParam().bytes);
    }

    const fs::path image_ = folder_ / "code.png";
};

TEST_P(HandMadeDocumentTest, IsKeptWholeOrRefusedUnchanged) {
    // Places code.png at x 7, y 7.
    const auto result = Run("171", {image_.string(), "7", "7"});
    const std::string after = Read(Host("document.svg"));
    if (GetParam().reason.empty()) {
        ASSERT_TRUE(result) << result.Failure() << errors_;
        EXPECT_EQ(errors_, "");
        EXPECT_EQ(vemo_test::XmlWellFormedError(after), "");
        // The new image must be the only addition, appended after the images that were already
        // there.
        EXPECT_EQ(SvgDocument::ImageLines(after),
                  SvgDocument::ImageLines(GetParam().bytes) +
                      ImageLine("7", "7", image_.string(), "7", "7"))
            << "kept byte for byte, the new image after it";
        // No log exists before the run, so it must hold exactly this tab-separated path, x and y.
        EXPECT_EQ(Read(Host("placed.log")), image_.string() + "\t7\t7\n");
        return;
    }
    // On refusal, only the error line may change anything: the document keeps its bytes, and no
    // log or temporary file appears beside it.
    EXPECT_FALSE(result);
    EXPECT_EQ(result.Failure(), "exited with status 1");
    EXPECT_EQ(errors_, "171: " + Host("document.svg").string() +
                           " was not written by this stand-in: " + GetParam().reason +
                           "; it is left as it is (move it away to start a new one)\n");
    EXPECT_EQ(after, GetParam().bytes) << "byte for byte";
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"code.png", "document.svg"}));
}

const std::string kNoDeclaration =
    "its first line is not the XML declaration that the stand-in writes";
const std::string kOtherStartTag =
    "its svg start tag is not as the stand-in writes it (other attributes, or another layout)";
const std::string kOtherImage =
    "an image element with other attributes, or another layout, than the stand-in writes";
const std::string kNoLastLine = "its last line is not </svg>";

// A start tag line with the given attributes and no declaration before it.
std::string Root(const std::string& attributes) { return kSvg + " " + attributes + ">\n"; }

INSTANTIATE_TEST_SUITE_P(
    Documents, HandMadeDocumentTest,
    ::testing::Values(
        HandMade{"TheStandInsOwn", kHead + HostImage("1") + HostImage("20") + kTail, ""},
        HandMade{"NoImagesYet", kHead + kTail, ""},
        HandMade{"AnImageRemovedByHand", kHead + HostImage("1") + HostImage("3") + kTail, ""},
        HandMade{"AnImageMovedByHand", kHead + HostImage("250", "1") + kTail, ""},
        HandMade{"ValuesAsAnEarlierWriterEscapedThem",
                 kHead + HostImage("1", "&apos;1&apos; &#9;&gt;", "/tmp/&#x65E5;.png") + kTail, ""},
        HandMade{"JapaneseAndAFractionalExtent",
                 kDeclaration + Root("width=\"41.25\" height=\"18\"") +
                     HostImage("1", "1", "/tmp/日本語.png") + kTail,
                 ""},
        HandMade{"StartTagOnLineOneRectOnLineTwo",
                 Root("width=\"41\" height=\"18\"") + "<rect width=\"5\" height=\"5\"/>\n" + kTail,
                 kNoDeclaration},
        HandMade{"DeclarationAndStartTagOnOneLine",
                 kDeclaration.substr(0, kDeclaration.size() - 1) +
                     Root("width=\"41\" height=\"18\"") + HostImage("1") + HostImage("2") + kTail,
                 kNoDeclaration},
        HandMade{"WindowsLineEnds",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + kSvg +
                     " width=\"41\" height=\"18\">\r\n</svg>\r\n",
                 kNoDeclaration},
        HandMade{"ViewBox",
                 kDeclaration + Root("width=\"41\" height=\"18\" viewBox=\"0 0 41 18\"") + kTail,
                 kOtherStartTag},
        HandMade{"Style",
                 kDeclaration + Root("width=\"41\" height=\"18\" style=\"fill:red\"") + kTail,
                 kOtherStartTag},
        HandMade{
            "XlinkDeclared",
            kDeclaration +
                Root("xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"41\" height=\"18\"") +
                kTail,
            kOtherStartTag},
        HandMade{"XlinkHrefWithoutItsDeclaration",
                 kHead +
                     "<image x=\"1\" y=\"1\" width=\"1\" height=\"1\" data-path=\"\" "
                     "data-x=\"\" data-y=\"\" xlink:href=\"a.png\"/>\n" +
                     kTail,
                 "line 3: " + kOtherImage},
        HandMade{"UnclosedGroup", kHead + "<g>\n" + HostImage("1") + kTail,
                 "line 3: a <g> element"},
        HandMade{"Comment", kHead + HostImage("1") + "<!-- keep me -->\n" + kTail,
                 "line 4: a comment"},
        HandMade{
            "RectAmongImages",
            kHead + HostImage("1") + "<rect width=\"5\" height=\"5\"/>\n" + HostImage("2") + kTail,
            "line 4: a <rect> element"},
        HandMade{"TwoRoots", kHead + HostImage("1") + kTail + kSvg + ">\n" + kTail,
                 "line 4: the end tag </svg>"},
        HandMade{"BareAmpersand", kHead + HostImage("1", "a & b") + kTail,
                 "line 3: an image whose data-x is not well-formed XML"},
        HandMade{"InvalidUtf8InAPath", kHead + HostImage("1", "1", "/tmp/\xff.png") + kTail,
                 "line 3: an image whose data-path is not well-formed XML"},
        HandMade{"NoLineEndAtTheEnd", kHead + HostImage("1") + "</svg>", kNoLastLine},
        HandMade{"CommentAfterTheRoot", kHead + HostImage("1") + kTail + "<!-- x -->\n",
                 kNoLastLine},
        HandMade{"LastImageOnTheLastLine",
                 kHead + HostImage("1").substr(0, HostImage("1").size() - 1) + kTail,
                 "line 3: an image element that does not end its line"},
        HandMade{"Empty", "", "no svg start tag on its second line"},
        HandMade{"Doctype",
                 kDeclaration + "<!DOCTYPE svg>\n" + Root("width=\"41\" height=\"18\"") + kTail,
                 "its first two lines are no XML start"}),
    [](const auto& info) { return std::string(info.param.name); });

// A placement trusts a document that the one before it wrote, untouched since, without checking
// its images again; an edit in place that keeps the size and puts the modification time back
// must still be found.
TEST_F(StandInHostTest, AnEditInPlaceThatPutsTheTimesBackIsStillChecked) {
    // The first placement writes the document that this test then edits.
    const fs::path image = folder_ / "code.png";
    Write(image, vemo_test::TinyPng::Make(21, 13));
    ASSERT_TRUE(Run("171", {image.string(), "7", "7"})) << errors_;
    std::string edited = Read(Host("document.svg"));
    const std::size_t at = edited.find("<image ");
    ASSERT_NE(at, std::string::npos);
    // Replaces "<image " with "<rect  ", both 7 bytes long, so the file size does not change.
    edited.replace(at, 7, "<rect  ");
    // Records the times before the write so they can be put back afterwards.
    struct stat before {};
    ASSERT_EQ(::stat(Host("document.svg").c_str(), &before), 0);
    {
        // Opening with in|out does not truncate, so the same-length text overwrites the file in
        // place, keeping its inode and size.
        std::fstream document(Host("document.svg"),
                              std::ios::in | std::ios::out | std::ios::binary);
        document << edited;
    }
    // utimensat restores both the access and the modification time, so size and mtime look just as
    // the previous placement left them.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, Host("document.svg").c_str(), times, 0), 0);

    EXPECT_FALSE(Run("171", {image.string(), "9", "9"}));
    EXPECT_EQ(errors_, "171: " + Host("document.svg").string() +
                           " was not written by this stand-in: line 3: a <rect> element; it is "
                           "left as it is (move it away to start a new one)\n");
    EXPECT_EQ(Read(Host("document.svg")), edited);
}

// Documents edited at random: every one is either kept whole, its images byte for byte with
// the new one after them and the whole well-formed, or refused with one line and left as it
// is. Never an exit 0 with something dropped.
TEST_F(StandInHostTest, RandomEditsAreKeptWholeOrRefusedUnchanged) {
    // A fixed seed makes every run reproducible; the trace below prints it together with the run
    // number.
    constexpr unsigned kSeed = 20261212;
    constexpr int kRuns = 300;
    const fs::path image = folder_ / "code.png";
    Write(image, vemo_test::TinyPng::Make(21, 13));
    // Two images, the second with escaped entities, non-ASCII text and a space in its path, so the
    // edits can damage values that were valid escapes.
    const std::string original = kHead + HostImage("1") +
                                 HostImage("2", "a &amp; &#9;&lt;日本&quot;", "/tmp/b c.png") +
                                 kTail;
    // Fragments chosen to produce XML markup, broken entities, CR line ends and a 0xff byte, which
    // is never valid UTF-8.
    const std::vector<std::string> fragments = {
        "<",  ">",     "&",      "\"",    "'",      "=",         " ",   "\n",   "\r",
        "\t", "/",     "<!--",   "-->",   "<g>",    "</g>",      "a",   "0",    ";",
        "#",  "&amp;", "&#1;",   "&#65;", "xlink:", "<![CDATA[", "]]>", "\xff", "\xc3\xa9",
        ":",  "<?x?>", "</svg>", "svg",   "image",  "href=\"\"", "\0"};
    std::mt19937 random(kSeed);
    // Returns a value in [0, end - 1], so end must be above 0; a run removes at most 12 bytes (3
    // edits of 4), so edited never becomes empty.
    const auto below = [&random](std::size_t end) {
        return std::uniform_int_distribution<std::size_t>(0, end - 1)(random);
    };
    int kept = 0;
    int refused = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::string edited = original;
        // Makes 1 to 3 edits per run: insert a fragment, erase 1 to 4 bytes (trimmed at the end of
        // the string), or replace one byte with a fragment.
        for (std::size_t edits = 1 + below(3); edits > 0; --edits) {
            const std::size_t at = below(edited.size());
            switch (below(3)) {
                case 0:
                    edited.insert(at, fragments[below(fragments.size())]);
                    break;
                case 1:
                    edited.erase(at, 1 + below(4));
                    break;
                default:
                    edited.replace(at, 1, fragments[below(fragments.size())]);
            }
        }
        // Without this, the log from an earlier kept run would make the no-log check on a refusal
        // fail.
        fs::remove(Host("placed.log"));
        Write(Host("document.svg"), edited);
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", run " + std::to_string(run) + ": " +
                     ::testing::PrintToString(edited));
        // Places at x 7, y 7 just like the hand-made cases, so the same expected image line
        // applies.
        const bool placed = static_cast<bool>(Run("171", {image.string(), "7", "7"}));
        const std::string after = Read(Host("document.svg"));
        if (placed) {
            ++kept;
            ASSERT_EQ(vemo_test::XmlWellFormedError(after), "");
            ASSERT_EQ(
                SvgDocument::ImageLines(after),
                SvgDocument::ImageLines(edited) + ImageLine("7", "7", image.string(), "7", "7"));
            continue;
        }
        ++refused;
        const std::string prefix =
            "171: " + Host("document.svg").string() + " was not written by this stand-in: ";
        // A refusal must start with the fixed prefix and be exactly one line long.
        ASSERT_EQ(errors_.substr(0, prefix.size()), prefix);
        ASSERT_EQ(std::count(errors_.begin(), errors_.end(), '\n'), 1) << errors_;
        // The refused document must be left byte for byte as edited.
        ASSERT_EQ(after, edited);
        ASSERT_FALSE(fs::exists(Host("placed.log")));
    }
    // Adds the two counts to the test report.
    RecordProperty("kept", kept);
    RecordProperty("refused", refused);
    // With 300 runs each branch needs more than 15, otherwise the edits do not exercise it.
    EXPECT_GT(kept, kRuns / 20) << "the edits keep too few documents to show anything";
    EXPECT_GT(refused, kRuns / 20);
}

}  // namespace
