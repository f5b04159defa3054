/*
 * Names, marks and recognizes the temporary new document. Its name holds the process id and
 * placed.log's size, for example ".document.svg.placing.1234.5678" for process 1234 and size 5678.
 * Mark stores the same size, and optionally the inode it replaces, in extended attributes.
 * Recognize combines the name, the file's owner and link count, its own record and document.svg's
 * records to decide whether a file is a leftover of a killed placement.
 */
#include "standinhost/TempDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "standinhost/UniqueFd.h"

namespace standinhost {

namespace {

const std::string_view kPrefix = ".document.svg.placing.";
const char* const kLogSizeRecord = "user.vemo.placed-log-size";
const char* const kReplacesRecord = "user.vemo.replaces";

// A decimal number as the stand-in writes one: digits only, no leading zero but for 0 itself.
template <typename Number>
std::optional<Number> PlainNumber(std::string_view digits) {
    // "0" is accepted, but "07" and the empty string are not.
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    Number number{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars accepts a leading minus for signed types, so "-1" parses and is refused here; any
    // trailing character or an overflow also gives none.
    if (error != std::errc() || end != digits.data() + digits.size() || number < 0) {
        return std::nullopt;
    }
    return number;
}

bool NoRecordsHere(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

bool SetRecord(int fd, const char* record, const std::string& value) {
    return ::fsetxattr(fd, record, value.data(), value.size(), 0) == 0;
}

// The record's number; none when it is missing or no plain number (errno says which).
template <typename Number>
std::optional<Number> GetRecord(int fd, const char* record) {
    // A value longer than 32 bytes makes fgetxattr fail, so the record counts as no number.
    char value[32];
    const ssize_t length = ::fgetxattr(fd, record, value, sizeof value);
    if (length < 0) return std::nullopt;
    // Cleared so a caller can tell a record that is present but not a plain number (errno 0) from
    // a missing one (errno from fgetxattr, such as ENODATA).
    errno = 0;
    return PlainNumber<Number>(std::string_view(value, static_cast<std::size_t>(length)));
}

UniqueFd OpenRegular(int folder, const char* name, struct stat& info) {
    // Looked at before it is opened, so that no FIFO or device is ever opened.
    struct stat link {};
    // Checked without following links, and the open below adds O_NONBLOCK and O_NOFOLLOW as well.
    if (::fstatat(folder, name, &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(link.st_mode)) {
        return UniqueFd();
    }
    UniqueFd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    // The inode must match the one looked at, so a file swapped in between the two calls is
    // refused.
    if (!fd || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_ino != link.st_ino) {
        return UniqueFd();
    }
    return fd;
}

}  // namespace

std::string TempDocument::Name(off_t logSize) {
    return std::string(kPrefix) + std::to_string(::getpid()) + "." + std::to_string(logSize);
}

bool TempDocument::IsName(std::string_view name) { return LogSizeIn(name).has_value(); }

TempDocument::Marked TempDocument::Mark(int fd, off_t logSize, std::optional<ino_t> replaces) {
    if (!SetRecord(fd, kLogSizeRecord, std::to_string(logSize))) {
        // Only a failure on the first record is taken as the file system lacking extended
        // attributes; a failure on the second is always Failed.
        return NoRecordsHere(errno) ? Marked::NoRecordsHere : Marked::Failed;
    }
    if (replaces && !SetRecord(fd, kReplacesRecord, std::to_string(*replaces))) {
        return Marked::Failed;
    }
    return Marked::Yes;
}

// Failures are ignored, so a record that is already missing is not an error.
void TempDocument::Unmark(int fd) {
    ::fremovexattr(fd, kLogSizeRecord);
    ::fremovexattr(fd, kReplacesRecord);
}

TempDocument::Records TempDocument::Of(int folder, const char* name) {
    struct stat info {};
    const UniqueFd fd = OpenRegular(folder, name, info);
    if (!fd) return {};
    return {GetRecord<off_t>(fd.Get(), kLogSizeRecord),
            GetRecord<ino_t>(fd.Get(), kReplacesRecord)};
}

std::optional<off_t> TempDocument::LogSizeIn(std::string_view name) {
    if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    const auto dot = name.find('.');
    // The first dot after the prefix splits the process id from the size: "1234.56.7" fails
    // because "56.7" is not a plain number.
    if (dot == name.npos || !PlainNumber<pid_t>(name.substr(0, dot))) return std::nullopt;
    return PlainNumber<off_t>(name.substr(dot + 1));
}

std::optional<TempDocument::Leftover> TempDocument::Recognize(int folder, const char* name,
                                                              const Records& document) {
    const auto named = LogSizeIn(name);
    if (!named) return std::nullopt;
    struct stat info {};
    const UniqueFd fd = OpenRegular(folder, name, info);
    // The file must belong to the effective user and have exactly one link.
    if (!fd || info.st_uid != ::geteuid() || info.st_nlink != 1) return std::nullopt;
    const auto recorded = GetRecord<off_t>(fd.Get(), kLogSizeRecord);
    // Saved at once, before any other call can change errno.
    const int missing = errno;
    // The record and the name agree, so this is a marked new document, and the log is cut back to
    // that size.
    if (recorded && recorded == named) return Leftover{named};
    // The document that a completed swap put beside the new one: the log keeps its line.
    if (document.replaces == info.st_ino && document.logSize == named) return Leftover{};
    // A record that disagrees with the name marks someone else's file.
    if (recorded) return std::nullopt;
    // With no extended attributes on this file system, the name alone decides.
    if (NoRecordsHere(missing)) return Leftover{named};
    // An empty file with no record is a placement killed before marking, so it has no log line to
    // take back.
    if (missing == ENODATA && info.st_size == 0) return Leftover{};
    return std::nullopt;
}

}  // namespace standinhost
