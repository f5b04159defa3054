#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "standinhost/DocumentBody.h"

namespace {

using namespace std::string_literals;
using standinhost::DocumentBody;

// An image line as the stand-in writes it, with its values as they stand in the file.
std::string Image(const std::string& dataX = "20", const std::string& path = "/tmp/temp_0.png",
                  const std::string& href = "data:image/png;base64,iVBORw0KGgo=") {
    // Only data-x, data-path and href vary. Every line ends with "/>\n", so cutting three bytes
    // leaves the line open before its ending, and cutting one drops only the line end.
    return "<image x=\"20\" y=\"20\" width=\"21\" height=\"13\" data-path=\"" + path +
           "\" data-x=\"" + dataX + "\" data-y=\"20\" href=\"" + href + "\"/>\n";
}

struct Body {
    const char* name;
    std::string bytes;
    // An empty reason means the body must be kept.
    std::string reason;  // empty: kept
};

void PrintTo(const Body& body, std::ostream* out) { *out << body.name; }

// The verdict on the whole body, given `step` bytes at a time (0: at once).
std::string Verdict(const std::string& bytes, std::size_t step) {
    DocumentBody body(3);
    // A step of 0 feeds the whole body in one Add.
    const std::size_t size = step == 0 ? std::max<std::size_t>(bytes.size(), 1) : step;
    for (std::size_t at = 0; at < bytes.size(); at += size) {
        // substr clamps the last part to what remains, so a step of 64 on a 40-byte body sends one
        // 40-byte part.
        const auto added = body.Add(std::string_view(bytes).substr(at, size));
        // The first refusal is returned at once, and Finish is never reached.
        if (!added) return added.Reason();
    }
    // Finish gives the verdict on what never ended its line, as in NoLineEndAtTheEnd and
    // CutInsideAValue.
    const auto finished = body.Finish();
    return finished ? "" : finished.Reason();
}

class DocumentBodyTest : public ::testing::TestWithParam<Body> {};

TEST_P(DocumentBodyTest, KeepsOnlyTheStandInsImages) {
    EXPECT_EQ(Verdict(GetParam().bytes, 0), GetParam().reason);
}

TEST_P(DocumentBodyTest, TheVerdictDoesNotDependOnHowTheBytesCome) {
    // The step sizes include 1, so every split point inside an escape, a multi-byte character or a
    // tag is crossed.
    for (std::size_t step : {1, 2, 3, 5, 7, 64}) {
        EXPECT_EQ(Verdict(GetParam().bytes, step), GetParam().reason) << step << " bytes at a time";
    }
}

// The reason for image elements whose attribute set, order, quoting, blanks or ending differ from
// the one layout.
const std::string kOtherImage =
    "an image element with other attributes, or another layout, than the stand-in writes";

// Builds the reason for an image attribute whose value the body refuses. The reason names the line
// and the attribute.
std::string NotWellFormed(const std::string& line, const std::string& attribute) {
    return "line " + line + ": an image whose " + attribute + " is not well-formed XML";
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, DocumentBodyTest,
    ::testing::Values(
        Body{"NoImages", "", ""}, Body{"ThreeImages", Image("1") + Image("2") + Image("3"), ""},
        Body{"EscapesTheWriterUses", Image("a&#9;b&#10;c&#13;&amp;&lt;&gt;&quot;'"), ""},
        Body{"EscapesOfEarlierWriters", Image("&apos;&#x1F600;&#x1f600;&#65;"), ""},
        Body{"Japanese", Image("日本語", "/tmp/日本.png"), ""},
        Body{"DeleteAndC1Characters", Image("\x7f\xc2\x85"), ""},
        Body{"FourByteCharacter", Image("\xf0\x9f\x98\x80"), ""},
        Body{"Rect", Image() + "<rect width=\"5\" height=\"5\"/>\n", "line 4: a <rect> element"},
        Body{"Comment", "<!-- mine -->\n" + Image(), "line 3: a comment"},
        Body{"UnclosedGroup", "<g>\n" + Image(), "line 3: a <g> element"},
        Body{"GroupEnd", Image() + "</g>\n", "line 4: the end tag </g>"},
        Body{"SecondRoot", Image() + "</svg>\n<svg>\n", "line 4: the end tag </svg>"},
        Body{"EmptyLine", Image() + "\n" + Image(), "line 4: an empty line"},
        Body{"Indented", "  " + Image(), "line 3: a line that starts with a blank"},
        Body{"Text", "hello\n", "line 3: text"},
        Body{"CData", "<![CDATA[x]]>\n", "line 3: a CDATA section"},
        Body{"Doctype", "<!DOCTYPE svg>\n", "line 3: a declaration"},
        Body{"ProcessingInstruction", "<?php ?>\n", "line 3: a processing instruction"},
        Body{"ElementNameEscaped", "<r\x1b[2J>\n", "line 3: a <r\\x1b[2J> element"},
        Body{"ImageWithoutItsAttributes", "<image/>\n", "line 3: " + kOtherImage},
        Body{"ExtraAttribute",
             "<image x=\"1\" opacity=\".5\" y=\"1\" width=\"1\" height=\"1\" data-path=\"\" "
             "data-x=\"\" data-y=\"\" href=\"\"/>\n",
             "line 3: " + kOtherImage},
        Body{"XlinkHref",
             "<image x=\"1\" y=\"1\" width=\"1\" height=\"1\" data-path=\"\" data-x=\"\" "
             "data-y=\"\" xlink:href=\"a.png\"/>\n",
             "line 3: " + kOtherImage},
        Body{"SingleQuotes", "<image x='1'/>\n", "line 3: " + kOtherImage},
        Body{"EndTagOfItsOwn", Image().substr(0, Image().size() - 3) + "></image>\n",
             "line 3: " + kOtherImage},
        Body{"CommentAfterImage", Image().substr(0, Image().size() - 1) + "<!-- x -->\n",
             "line 3: " + kOtherImage},
        Body{"NoLineEndAtTheEnd", Image().substr(0, Image().size() - 1),
             "line 3: an image element that does not end its line"},
        Body{"CutInsideAValue", Image().substr(0, 40),
             "line 3: an image element that does not end its line"},
        Body{"LessThan", Image("a<b"), NotWellFormed("3", "data-x")},
        Body{"BareAmpersand", Image("a & b"), NotWellFormed("3", "data-x")},
        Body{"UnknownEntity", Image("&nbsp;"), NotWellFormed("3", "data-x")},
        Body{"AmpersandRunningOn", Image("&ampersand"), NotWellFormed("3", "data-x")},
        Body{"ReferenceToAControl", Image("&#1;"), NotWellFormed("3", "data-x")},
        Body{"ReferenceToANoncharacter", Image("&#xFFFE;"), NotWellFormed("3", "data-x")},
        Body{"ReferenceBeyondUnicode", Image("&#x110000;"), NotWellFormed("3", "data-x")},
        Body{"ReferenceWithoutDigits", Image("&#;"), NotWellFormed("3", "data-x")},
        Body{"UppercaseHexReference", Image("&#X41;"), NotWellFormed("3", "data-x")},
        Body{"RawTab", Image() + Image("a\tb"), NotWellFormed("4", "data-x")},
        Body{"RawLineEnd", Image("a\nb"), NotWellFormed("3", "data-x")},
        Body{"Nul", Image("a\0b"s), NotWellFormed("3", "data-x")},
        Body{"InvalidUtf8", Image("1", "/tmp/\xff.png"), NotWellFormed("3", "data-path")},
        Body{"CutSequence", Image("\xe3\x81"), NotWellFormed("3", "data-x")},
        Body{"Overlong", Image("\xc0\xaf"), NotWellFormed("3", "data-x")},
        Body{"Surrogate", Image("\xed\xa0\x80"), NotWellFormed("3", "data-x")},
        Body{"Noncharacter", Image("\xef\xbf\xbf"), NotWellFormed("3", "data-x")},
        Body{"QuoteInHref", Image("1", "p", "data:\"x"), "line 3: " + kOtherImage},
        Body{"BlankBeforeTheEnd", Image().substr(0, Image().size() - 3) + " />\n",
             "line 3: " + kOtherImage},
        Body{"LongPlainValues",
             Image(std::string(200, 'x'), "/" + std::string(300, 'p'),
                   "data:image/png;base64," + std::string(1000, 'A')),
             ""},
        Body{"LongValueWithALessThanFarIn",
             Image("1", "p", "data:image/png;base64," + std::string(500, 'A') + "<"),
             NotWellFormed("3", "href")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentBodyInPartsTest, RandomCutsGiveTheSameVerdict) {
    const std::string kept = Image("&#10;日本&amp;") + Image("\xf0\x9f\x98\x80&quot;");
    const std::string refused = kept + Image("&#xFFFE;");
    std::mt19937 random(20261212);
    for (int run = 0; run < 500; ++run) {
        for (const auto& [bytes, reason] :
             {std::pair{kept, ""s}, std::pair{refused, NotWellFormed("5", "data-x")}}) {
            DocumentBody body(3);
            std::string verdict;
            // The loop stops at the first refusal, as a reader of a stream would.
            for (std::size_t at = 0; at < bytes.size() && verdict.empty();) {
                const std::size_t part =
                    std::uniform_int_distribution<std::size_t>(0, bytes.size() - at)(random);
                const auto added = body.Add(std::string_view(bytes).substr(at, part));
                if (!added) verdict = added.Reason();
                at += part;
            }
            // Finish is called a second time for the reason, so a failing Finish must give the
            // same answer again.
            if (verdict.empty() && !body.Finish()) verdict = body.Finish().Reason();
            EXPECT_EQ(verdict, reason) << "run " << run;
        }
    }
}

// After a refusal, even a well-formed image is refused with the first reason, and Finish fails
// too.
TEST(DocumentBodyInPartsTest, AFailureStands) {
    DocumentBody body(3);
    EXPECT_FALSE(body.Add("<rect/>\n"));
    const auto after = body.Add(Image());
    EXPECT_FALSE(after);
    EXPECT_EQ(after.Reason(), "line 3: a <rect> element");
    EXPECT_FALSE(body.Finish());
}

}  // namespace
