/*
 * Tests that a record made by CheckedDocument::Remember lets IsUnchanged hold only while the
 * folder's entry still names the same, unmodified file. SetUp makes document.svg with seven bytes
 * through a descriptor opened relative to the folder's descriptor. Each Change then acts through
 * the folder, the document's descriptor, or both. Afterwards the entry's identity is read anew
 * with Look and judged against the record. Reads keep the record valid. Writes, a mode change,
 * another file renamed over the name, and a rename away and back, which keeps the same file, must
 * all break it.
 */
#include "standinhost/CheckedDocument.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "standinhost/DocumentIdentity.h"
#include "standinhost/UniqueFd.h"
#include "support/TempFolder.h"

namespace {

using standinhost::CheckedDocument;
using standinhost::DocumentIdentity;
using standinhost::UniqueFd;

// What happens to the document after it was remembered, and whether the record still names it.
struct Change {
    // Acts on the document through the folder descriptor, the document descriptor, or both.
    const char* name;
    std::function<void(int folder, int fd)> change;
    // What IsUnchanged must answer once the change is done.
    bool unchanged;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class CheckedDocumentTest : public ::testing::TestWithParam<Change> {
  protected:
    void SetUp() override {
        // A directory descriptor, so every later call names the document relative to this folder.
        folderFd_ = UniqueFd(::open(folder_.Path().c_str(), O_RDONLY | O_DIRECTORY));
        ASSERT_TRUE(folderFd_);
        document_ = UniqueFd(::openat(folderFd_.Get(), "document.svg", O_RDWR | O_CREAT, 0644));
        ASSERT_TRUE(document_);
        // Seven bytes, so a one-byte write at offset 7 grows the file to eight bytes.
        ASSERT_EQ(::write(document_.Get(), "<svg/>\n", 7), 7);
    }

    // The document as the folder's entry shows it now.
    DocumentIdentity Now() const {
        // On failure a nonfatal failure is recorded and a default identity is returned, so the
        // comparison fails without ending the test.
        const auto identity = DocumentIdentity::Look(folderFd_.Get(), "document.svg");
        EXPECT_TRUE(identity) << std::strerror(errno);
        return identity.value_or(DocumentIdentity{});
    }

    vemo_test::TempFolder folder_;
    UniqueFd folderFd_;
    UniqueFd document_;
};

TEST_P(CheckedDocumentTest, NamesOnlyTheDocumentAsItWasRemembered) {
    // Remember runs after SetUp's write, so the record covers the seven-byte content.
    CheckedDocument::Remember(folderFd_.Get(), document_.Get());
    // The baseline must already hold. If it fails, the test stops here with this message, because
    // no change could be told apart.
    ASSERT_TRUE(CheckedDocument::IsUnchanged(folderFd_.Get(), Now()))
        << "this file system keeps no extended attributes, so nothing here can be shown";
    GetParam().change(folderFd_.Get(), document_.Get());
    // The identity is taken after the change, so it reflects the entry as it now stands.
    EXPECT_EQ(CheckedDocument::IsUnchanged(folderFd_.Get(), Now()), GetParam().unchanged);
}

// A write that keeps the size, its modification time put back: only the status change time
// tells it.
void WriteAndPutTheTimesBack(int /*folder*/, int fd) {
    // The times before the write, kept so they can be put back.
    struct stat before {};
    ASSERT_EQ(::fstat(fd, &before), 0);
    // Five bytes at offset 0 replace existing bytes, so the size stays seven.
    ASSERT_EQ(::pwrite(fd, "<svg>", 5, 0), 5);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // futimens itself sets the status change time, so that time still differs from what was
    // remembered.
    ASSERT_EQ(::futimens(fd, times), 0);
}

void RenameAnotherFileOver(int folder, int /*fd*/) {
    // A different file with the same seven bytes, so only its identity sets it apart once it takes
    // the name.
    UniqueFd other(::openat(folder, "saved", O_WRONLY | O_CREAT, 0644));
    ASSERT_EQ(::write(other.Get(), "<svg/>\n", 7), 7);
    ASSERT_EQ(::renameat(folder, "saved", folder, "document.svg"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CheckedDocumentTest,
    ::testing::Values(
        Change{"Untouched", [](int, int) {}, true},
        Change{"ReadOnly",
               [](int, int fd) {
                   char byte = 0;
                   ASSERT_EQ(::pread(fd, &byte, 1, 0), 1);
               },
               true},
        Change{"WrittenInPlace", [](int, int fd) { ASSERT_EQ(::pwrite(fd, "x", 1, 7), 1); }, false},
        Change{"WrittenAtTheSameSizeTimesPutBack", WriteAndPutTheTimesBack, false},
        Change{"ModeChanged", [](int, int fd) { ASSERT_EQ(::fchmod(fd, 0600), 0); }, false},
        Change{"AnotherFileRenamedOver", RenameAnotherFileOver, false},
        Change{"RenamedAwayAndBack",
               [](int folder, int) {
                   // The same file comes back under the same name, yet the record must no longer
                   // hold.
                   ASSERT_EQ(::renameat(folder, "document.svg", folder, "away"), 0);
                   ASSERT_EQ(::renameat(folder, "away", folder, "document.svg"), 0);
               },
               false}),
    [](const auto& info) { return std::string(info.param.name); });

// Without Remember, even a fresh identity of the document must not count as unchanged.
TEST(CheckedDocument, AFolderWithoutARecordNamesNoDocument) {
    vemo_test::TempFolder folder;
    UniqueFd folderFd(::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY));
    UniqueFd document(::openat(folderFd.Get(), "document.svg", O_RDWR | O_CREAT, 0644));
    ASSERT_TRUE(document);
    const auto identity = DocumentIdentity::Look(folderFd.Get(), "document.svg");
    ASSERT_TRUE(identity);
    EXPECT_FALSE(CheckedDocument::IsUnchanged(folderFd.Get(), *identity));
}

}  // namespace
