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
const char* const kRecord = "user.vemo.placed-log-size";

// A decimal number as the stand-in writes one: digits only, no leading zero but for 0 itself.
template <typename Number>
std::optional<Number> PlainNumber(std::string_view digits) {
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    Number number{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number < 0) {
        return std::nullopt;
    }
    return number;
}

bool NoRecordHere(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

}  // namespace

std::string TempDocument::Name(off_t logSize) {
    return std::string(kPrefix) + std::to_string(::getpid()) + "." + std::to_string(logSize);
}

bool TempDocument::Mark(int fd, off_t logSize) {
    const std::string size = std::to_string(logSize);
    return ::fsetxattr(fd, kRecord, size.data(), size.size(), 0) == 0 || NoRecordHere(errno);
}

void TempDocument::Unmark(int fd) { ::fremovexattr(fd, kRecord); }

std::optional<off_t> TempDocument::LogSizeIn(std::string_view name) {
    if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    const auto dot = name.find('.');
    if (dot == name.npos || !PlainNumber<pid_t>(name.substr(0, dot))) return std::nullopt;
    return PlainNumber<off_t>(name.substr(dot + 1));
}

std::optional<TempDocument::Leftover> TempDocument::Recognize(int folder, const char* name) {
    const auto named = LogSizeIn(name);
    if (!named) return std::nullopt;
    // Looked at before it is opened, so that no FIFO or device is ever opened.
    struct stat link {};
    if (::fstatat(folder, name, &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(link.st_mode)) {
        return std::nullopt;
    }
    UniqueFd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!fd || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_ino != link.st_ino || info.st_uid != ::geteuid() || info.st_nlink != 1) {
        return std::nullopt;
    }
    char record[32];
    const ssize_t length = ::fgetxattr(fd.Get(), kRecord, record, sizeof record);
    if (length < 0) {
        if (NoRecordHere(errno)) return Leftover{named};
        if (errno == ENODATA && info.st_size == 0) return Leftover{std::nullopt};
        return std::nullopt;
    }
    const auto recorded = PlainNumber<off_t>(std::string_view(record, length));
    if (recorded != named) return std::nullopt;
    return Leftover{named};
}

}  // namespace standinhost
