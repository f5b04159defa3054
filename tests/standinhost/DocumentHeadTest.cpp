#include <gtest/gtest.h>

#include <string>

#include "standinhost/DocumentHead.h"

namespace {

using standinhost::DocumentHead;

// The exact declaration line, with double quotes and a single line end.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

const std::string kNoDeclaration =
    "its first line is not the XML declaration that the stand-in writes";
const std::string kOtherStartTag =
    "its svg start tag is not as the stand-in writes it (other attributes, or another layout)";

// The namespace attribute, one blank, then the given attributes, so that callers can change only
// what follows the namespace.
std::string Root(const std::string& attributes) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + ">\n";
}

TEST(DocumentHeadTest, TheLinesAreTheOnesTheStandInWrites) {
    EXPECT_EQ(DocumentHead::Declaration(), kDeclaration);
    // The extent is passed as text and must appear as given, for example "141.5" stays "141.5".
    EXPECT_EQ(DocumentHead::StartTag("141.5", "93"), Root("width=\"141.5\" height=\"93\""));
}

TEST(DocumentHeadTest, ReadsTheExtentAndTheLengthOfTheTwoLines) {
    const std::string head = kDeclaration + Root("width=\"141.5\" height=\"93\"");
    // What follows the head is not judged here, so even a bare image element may come after it.
    const auto parsed = DocumentHead::Parse(head + "<image/>\n</svg>\n");
    ASSERT_TRUE(parsed) << parsed.Reason();
    EXPECT_DOUBLE_EQ(parsed->Width(), 141.5);
    EXPECT_DOUBLE_EQ(parsed->Height(), 93);
    // The length covers only the two head lines, so a reader can start the body right after them.
    EXPECT_EQ(parsed->Length(), head.size());
}

// A head that must be refused, and the exact reason expected.
struct Foreign {
    const char* name;
    // The bytes handed to Parse, which may be empty, hold one line or carry more after the head.
    std::string start;
    std::string reason;
};

void PrintTo(const Foreign& foreign, std::ostream* out) { *out << foreign.name; }

class ForeignHeadTest : public ::testing::TestWithParam<Foreign> {};

TEST_P(ForeignHeadTest, IsRefusedSayingWhy) {
    const auto parsed = DocumentHead::Parse(GetParam().start);
    // Both the refusal and its wording are checked, so a change in the reason text fails these
    // cases.
    EXPECT_FALSE(parsed);
    EXPECT_EQ(parsed.Reason(), GetParam().reason);
}

// An extent that is negative, has an exponent, reads inf, holds two points or is missing gets "no
// plain decimal". An extent written as a character reference counts as another start tag. CR LF
// line ends, a standalone attribute and a declaration sharing its line with the start tag all
// count as no declaration.
INSTANTIATE_TEST_SUITE_P(
    Heads, ForeignHeadTest,
    ::testing::Values(
        Foreign{"OneLine", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>\n",
                "no svg start tag on its second line"},
        Foreign{"Empty", "", "no svg start tag on its second line"},
        Foreign{"NotXml", "hello\nworld\n", "its first two lines are no XML start"},
        Foreign{"OtherRoot", kDeclaration + "<html width=\"1\" height=\"1\">\n",
                "its first two lines are no XML start"},
        Foreign{"OtherNamespace",
                kDeclaration + "<svg xmlns=\"urn:other\" width=\"1\" height=\"1\">\n",
                "its root is no svg element"},
        Foreign{"NoNamespace", kDeclaration + "<svg width=\"1\" height=\"1\">\n",
                "its root is no svg element"},
        Foreign{"NoWidth", kDeclaration + Root("height=\"1\""), "its extent is no plain decimal"},
        Foreign{"Exponent", kDeclaration + Root("width=\"1e+21\" height=\"1\""),
                "its extent is no plain decimal"},
        Foreign{"Infinite", kDeclaration + Root("width=\"inf\" height=\"1\""),
                "its extent is no plain decimal"},
        Foreign{"Negative", kDeclaration + Root("width=\"-4\" height=\"1\""),
                "its extent is no plain decimal"},
        Foreign{"TwoPoints", kDeclaration + Root("width=\"1.2.3\" height=\"1\""),
                "its extent is no plain decimal"},
        Foreign{"StartTagOnTheFirstLine",
                Root("width=\"1\" height=\"1\"") + "<rect width=\"1\" height=\"1\"/>\n",
                kNoDeclaration},
        Foreign{"DeclarationAndStartTagOnOneLine",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Root("width=\"1\" height=\"1\"") +
                    "<image/>\n",
                kNoDeclaration},
        Foreign{"StandaloneDeclaration",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" +
                    Root("width=\"1\" height=\"1\""),
                kNoDeclaration},
        Foreign{"CrLf",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<svg "
                "xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\">\r\n",
                kNoDeclaration},
        Foreign{"ViewBox", kDeclaration + Root("width=\"1\" height=\"1\" viewBox=\"0 0 1 1\""),
                kOtherStartTag},
        Foreign{"Style", kDeclaration + Root("style=\"background:red\" width=\"1\" height=\"1\""),
                kOtherStartTag},
        Foreign{"XlinkDeclared",
                kDeclaration + Root("xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"1\" "
                                    "height=\"1\""),
                kOtherStartTag},
        Foreign{"HeightFirst", kDeclaration + Root("height=\"1\" width=\"1\""), kOtherStartTag},
        Foreign{"SingleQuotes", kDeclaration + Root("width='1' height='1'"), kOtherStartTag},
        Foreign{"TwoBlanks", kDeclaration + Root(" width=\"1\" height=\"1\""), kOtherStartTag},
        Foreign{"ExtentAsAReference", kDeclaration + Root("width=\"&#49;\" height=\"1\""),
                kOtherStartTag}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
