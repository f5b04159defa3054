/*
 * Keeps placed.log in a folder descriptor. Opening it for appending records its size then and
 * whether the placement made it, so TakeBack can truncate an appended line away and remove a log
 * the placement created. Size and CutBack work without an open log, to take back what a killed
 * placement appended. Each open refuses a link at the log's name and any file that is not regular.
 */
#include "standinhost/PlacedLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "standinhost/OutputFile.h"

namespace standinhost {

namespace {

const char* const kLog = "placed.log";

}  // namespace

std::optional<off_t> PlacedLog::Size(int folder) {
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW: a link at the name gives the link's own size.
    if (::fstatat(folder, kLog, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return info.st_size;
}

bool PlacedLog::CutBack(int folder, off_t size) {
    UniqueFd fd(::openat(folder, kLog, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    // A missing log has nothing to cut, so counts as success.
    if (!fd) return errno == ENOENT;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // A log no longer than `size` is left untouched.
    return info.st_size <= size || ::ftruncate(fd.Get(), size) == 0;
}

PlacedLog::PlacedLog(UniqueFd fd, off_t size, bool made)
    : fd_(std::move(fd)), size_(size), made_(made) {}

Outcome<PlacedLog> PlacedLog::Open(int folder, bool existed, const std::string& label) {
    UniqueFd fd(::openat(
        folder, kLog,
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd && errno == ELOOP) {
        return Outcome<PlacedLog>::Failure(label + " is a link; nothing placed");
    }
    if (!fd) {
        return Outcome<PlacedLog>::Failure("cannot write " + label +
                                           "; nothing placed: " + std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Outcome<PlacedLog>::Failure(label + " is not a regular file; nothing placed");
    }
    return PlacedLog(std::move(fd), info.st_size, !existed);
}

bool PlacedLog::Append(const std::string& line) const {
    return OutputFile::WriteAll(fd_.Get(), line);
}

void PlacedLog::TakeBack(int folder) const {
    (void)::ftruncate(fd_.Get(), size_);
    if (made_) ::unlinkat(folder, kLog, 0);
}

}  // namespace standinhost
