/*
 * Tests TempDocument, which names temporary files beside document.svg and decides whether one
 * found there is a leftover. The name has the form .document.svg.placing.<process>.<size>. IsName
 * checks that form strictly. Recognize judges a named file from extended attributes: its own
 * user.vemo.placed-log-size record, or a user.vemo.replaces record on document.svg that holds its
 * inode number, read together with the log size document.svg records. The records come from
 * TempDocument::Of, so Of must be called only after every record has been set.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "standinhost/TempDocument.h"
#include "standinhost/UniqueFd.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using standinhost::TempDocument;
using standinhost::UniqueFd;

// A name for process 4242 with size 30, which the cases compare against the records.
const std::string kName = ".document.svg.placing.4242.30";

// A file under `kName` and what the document beside it records.
struct Found {
    const char* name;
    std::string content;
    // The placed-log-size record set on the temporary file itself, or none.
    std::optional<std::string> record;   // its own placed.log size record
    bool replacedByTheDocument = false;  // document.svg records that it replaced this file
    // Compared with the size in kName: 30 agrees, and 12 does not.
    std::string documentLogSize = "30";  // the log size that document.svg records
    // The outer optional says whether the file is a leftover. The inner one holds the log size,
    // and is empty for a leftover that gives no size.
    std::optional<std::optional<off_t>> leftover;  // none: not a leftover
};

void PrintTo(const Found& found, std::ostream* out) { *out << found.name; }

class TempDocumentTest : public ::testing::TestWithParam<Found> {
  protected:
    void SetUp() override {
        folderFd_ = UniqueFd(::open(folder_.Path().c_str(), O_RDONLY | O_DIRECTORY));
        ASSERT_TRUE(folderFd_);
    }

    // Flags 0 create or replace the attribute. The call fails where the file system keeps no user
    // attributes, and the test then stops with the error.
    static void SetRecord(const fs::path& path, const char* record, const std::string& value) {
        ASSERT_EQ(::setxattr(path.c_str(), record, value.data(), value.size(), 0), 0)
            << std::strerror(errno);
    }

    vemo_test::TempFolder folder_;
    UniqueFd folderFd_;
};

TEST_P(TempDocumentTest, IsALeftoverOnlyWhenItsRecordsSaySo) {
    const fs::path file = folder_ / kName;
    vemo_test::WriteWholeFile(file.string(), GetParam().content);
    if (GetParam().record) SetRecord(file, "user.vemo.placed-log-size", *GetParam().record);
    const fs::path document = folder_ / "document.svg";
    vemo_test::WriteWholeFile(document.string(), "<svg/>");
    if (GetParam().replacedByTheDocument) {
        struct stat info {};
        // The inode number of the temporary file, which the replaces record must hold for
        // document.svg to name it.
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        SetRecord(document, "user.vemo.placed-log-size", GetParam().documentLogSize);
        SetRecord(document, "user.vemo.replaces", std::to_string(info.st_ino));
    }
    // Of reads document.svg's records only after all setxattr calls, since Recognize sees nothing
    // set later.
    const auto records = TempDocument::Of(folderFd_.Get(), "document.svg");
    const auto leftover = TempDocument::Recognize(folderFd_.Get(), kName.c_str(), records);
    // Presence is compared first, so the log size is only read from a leftover that both sides
    // agree on.
    ASSERT_EQ(leftover.has_value(), GetParam().leftover.has_value());
    if (leftover) {
        EXPECT_EQ(leftover->logSize, *GetParam().leftover);
    }
}

// A matching record of 30 gives a leftover with log size 30, while 31 or "030" give none. An empty
// file without a record, or one that document.svg names with the agreeing size 30, is a leftover
// without a size. Content without a record is not a leftover. Neither is a file named by a
// document that records 12.
INSTANTIATE_TEST_SUITE_P(
    Files, TempDocumentTest,
    ::testing::Values(
        Found{"ItsRecordAgrees", "<svg half", "30", false, "30", std::optional<off_t>(30)},
        Found{"ItsRecordSaysAnotherSize", "<svg half", "31", false, "30", std::nullopt},
        Found{"ItsRecordIsNoPlainNumber", "<svg half", "030", false, "30", std::nullopt},
        Found{"EmptyWithoutARecord", "", std::nullopt, false, "30", std::optional<off_t>()},
        Found{"ContentWithoutARecord", "mine", std::nullopt, false, "30", std::nullopt},
        Found{"ReplacedByTheDocument", "<svg old", std::nullopt, true, "30",
              std::optional<off_t>()},
        Found{"ReplacedByADocumentOfAnotherPlacement", "<svg old", std::nullopt, true, "12",
              std::nullopt},
        // Its own record wins: the log is cut back.
        Found{"ItsRecordAgreesAndTheDocumentNamesIt", "<svg half", "30", true, "30",
              std::optional<off_t>(30)}),
    [](const auto& info) { return std::string(info.param.name); });

// A candidate name, and whether IsName must take it.
struct Name {
    const char* name;
    std::string text;
    bool isName;
};

void PrintTo(const Name& name, std::ostream* out) { *out << name.name; }

class TempDocumentNameTest : public ::testing::TestWithParam<Name> {};

TEST_P(TempDocumentNameTest, IsExactlyOurs) {
    EXPECT_EQ(TempDocument::IsName(GetParam().text), GetParam().isName);
}

// The process and size parts must be decimal, with no leading zero except a lone "0", and nothing
// may follow them. A size of twenty nines does not fit in a 64-bit offset and is refused.
INSTANTIATE_TEST_SUITE_P(
    Names, TempDocumentNameTest,
    ::testing::Values(Name{"Ours", ".document.svg.placing.4242.30", true},
                      Name{"OursAtTheLogsStart", ".document.svg.placing.1.0", true},
                      Name{"AnEarlierBuilds", ".document.svg.4242.30", false},
                      Name{"LeadingZero", ".document.svg.placing.4242.030", false},
                      Name{"LeadingZeroInTheProcess", ".document.svg.placing.04242.30", false},
                      Name{"Negative", ".document.svg.placing.4242.-30", false},
                      Name{"NoSize", ".document.svg.placing.4242", false},
                      Name{"MoreAfter", ".document.svg.placing.4242.30.bak", false},
                      Name{"Letters", ".document.svg.placing.abc.30", false},
                      Name{"BeyondAnOffset", ".document.svg.placing.1.99999999999999999999", false},
                      Name{"Swap", ".document.svg.swp", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Name takes the log size and uses the current process id, so Name(7) is
// ".document.svg.placing.<pid>.7". IsName must take every name Name makes.
TEST(TempDocumentNameTest, TheNameOfThisProcessIsOne) {
    EXPECT_TRUE(TempDocument::IsName(TempDocument::Name(0)));
    EXPECT_TRUE(TempDocument::IsName(TempDocument::Name(123456789)));
    EXPECT_EQ(TempDocument::Name(7), ".document.svg.placing." + std::to_string(::getpid()) + ".7");
}

}  // namespace
