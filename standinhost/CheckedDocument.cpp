/*
 * Stores seven numbers that identify the document as one space-separated text in an extended
 * attribute of the folder, and later compares that text against a fresh identity. A missing,
 * unreadable or oversized record never matches.
 */
#include "standinhost/CheckedDocument.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <string>

namespace standinhost {

namespace {

const char* const kRecord = "user.vemo.checked-document";
// Seven numbers of at most 20 digits, with their separators.
constexpr std::size_t kLongestRecord = 160;

// For example, device 1, inode 2, size 3 and times (4, 5) and (6, 7) give "1 2 3 4 5 6 7".
std::string Text(const DocumentIdentity& identity) {
    std::string text;
    for (long long number :
         {static_cast<long long>(identity.device), static_cast<long long>(identity.inode),
          static_cast<long long>(identity.size), static_cast<long long>(identity.modified.tv_sec),
          static_cast<long long>(identity.modified.tv_nsec),
          static_cast<long long>(identity.changed.tv_sec),
          static_cast<long long>(identity.changed.tv_nsec)}) {
        if (!text.empty()) text += ' ';
        text += std::to_string(number);
    }
    return text;
}

}  // namespace

void CheckedDocument::Remember(int folder, int fd) {
    struct stat info {};
    // When the document cannot be examined, the old record is dropped so that it cannot vouch for
    // this file.
    if (::fstat(fd, &info) != 0) {
        ::fremovexattr(folder, kRecord);
        return;
    }
    const std::string record = Text(DocumentIdentity::Of(info));
    if (::fsetxattr(folder, kRecord, record.data(), record.size(), 0) != 0) {
        ::fremovexattr(folder, kRecord);
    }
}

bool CheckedDocument::IsUnchanged(int folder, const DocumentIdentity& identity) {
    char record[kLongestRecord];
    // A record longer than the buffer fails with -1, and so does a missing one, so neither can
    // match.
    const ssize_t length = ::fgetxattr(folder, kRecord, record, sizeof record);
    return length > 0 &&
           std::string_view(record, static_cast<std::size_t>(length)) == Text(identity);
}

}  // namespace standinhost
