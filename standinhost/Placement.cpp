#include "standinhost/Placement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>

#include "standinhost/Base64Writer.h"
#include "standinhost/Coordinate.h"
#include "standinhost/DocumentBody.h"
#include "standinhost/DocumentHead.h"
#include "standinhost/DocumentIdentity.h"
#include "standinhost/EscapedText.h"
#include "standinhost/HostFolder.h"
#include "standinhost/InputFile.h"
#include "standinhost/OutputFile.h"
#include "standinhost/PngHeader.h"
#include "standinhost/PngStream.h"
#include "standinhost/Replacement.h"
#include "standinhost/SvgWriter.h"
#include "standinhost/TempDocument.h"
#include "standinhost/UniqueFd.h"

namespace standinhost {

namespace {

using Result = Outcome<std::vector<std::string>>;

const char* const kDocument = "document.svg";
const char* const kLog = "placed.log";
constexpr std::size_t kMaxHead = 4096;
// The pieces in which the document's images are read and checked.
constexpr std::size_t kChunk = 64 * 1024;

// A kill at any point leaves the document and placed.log agreeing once the next placement
// has run (each placement first repairs what a killed one left, under the lock):
// - before the temporary document exists: nothing has changed;
// - after that, before the log line: the next placement removes the temporary document;
// - after the log line, before the rename: the temporary document records the log's size
//   before the line, and the next placement cuts placed.log back to it;
// - after the rename: the placement is whole.
// SIGTERM, SIGINT and SIGHUP are held back from the log line to the rename, so their handler
// runs before the line (and removes the temporary document) or after the rename, never between.

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The temporary document of this run, removed when a signal ends the run before the log line.
int gTempFolder = -1;
char gTempName[64] = {};

void RemoveTempAndDie(int signal) {
    if (gTempName[0] != '\0') ::unlinkat(gTempFolder, gTempName, 0);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void RemoveTempOnSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveTempAndDie;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals) ::sigaction(signal, &action, nullptr);
}

// Holds the ending signals back; gives the signal mask before, to be set again after.
sigset_t HoldBackEndingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kEndingSignals) sigaddset(&signals, signal);
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &signals, &previous);
    return previous;
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string Plain(double value) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

// The paths of the folder's files as the messages show them.
struct Labels {
    explicit Labels(const std::string& folderPath)
        : folder(EscapedText::Escape(folderPath)),
          document(folder + "/" + kDocument),
          log(folder + "/" + kLog) {}

    std::string folder, document, log;

    std::string NothingPlaced(const std::string& what) const { return what + "; nothing placed"; }
    std::string CannotWriteDocument(const std::string& reason) const {
        return "cannot write the new " + document + "; nothing placed: " + reason;
    }
};

// Copies `length` bytes of `from` at `offset` to the end of what was written to `to`.
bool CopyRange(int from, off_t offset, off_t length, int to) {
    while (length > 0) {
        const ssize_t done =
            ::copy_file_range(from, &offset, to, nullptr, static_cast<std::size_t>(length), 0);
        if (done > 0) {
            length -= done;
            continue;
        }
        if (done < 0 && errno == EINTR) continue;
        if (done == 0 || (errno != EXDEV && errno != EINVAL && errno != ENOSYS &&
                          errno != EOPNOTSUPP)) {
            return false;
        }
        // Files or a file system that it cannot copy between: copy through a buffer.
        char buffer[64 * 1024];
        while (length > 0) {
            const ssize_t got =
                ::pread(from, buffer,
                        static_cast<std::size_t>(std::min<off_t>(length, sizeof buffer)), offset);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0 || !OutputFile::WriteAll(to, std::string_view(buffer, got))) return false;
            offset += got;
            length -= got;
        }
    }
    return true;
}

std::string ReadAt(int fd, std::size_t length, off_t offset) {
    std::string bytes(length, '\0');
    const ssize_t got = ::pread(fd, bytes.data(), length, offset);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

// placed.log's size; none when there is none.
std::optional<off_t> LogSize(int folder) {
    struct stat info {};
    if (::fstatat(folder, kLog, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return info.st_size;
}

// Cuts placed.log back to `size` when it is longer.
bool CutLogBack(int folder, off_t size) {
    UniqueFd fd(::openat(folder, kLog, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) return errno == ENOENT;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return info.st_size <= size || ::ftruncate(fd.Get(), size) == 0;
}

// Temporary documents are only made under the lock, so any found under it is a killed run's.
// The log's line of such a run is taken back before its document goes; a kill in between
// leaves both for the next placement, which does the same again. Every other file stays.
Outcome<bool> RepairKilledRuns(int folder, const Labels& labels) {
    const int listing = ::dup(folder);
    DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!entries) {
        if (listing >= 0) ::close(listing);
        return Outcome<bool>::Failure(Errno("cannot read the document folder " + labels.folder));
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(entries)) {
        if (TempDocument::IsName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    ::closedir(entries);
    if (names.empty()) return true;
    const auto document = TempDocument::Of(folder, kDocument);
    for (const auto& name : names) {
        const auto leftover = TempDocument::Recognize(folder, name.c_str(), document);
        if (!leftover) continue;
        if (leftover->logSize && !CutLogBack(folder, *leftover->logSize)) {
            return Outcome<bool>::Failure(Errno(labels.NothingPlaced(
                "cannot take a killed placement's line back from " + labels.log)));
        }
        if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) {
            return Outcome<bool>::Failure(Errno(
                labels.NothingPlaced("cannot remove " + labels.folder + "/" +
                                     EscapedText::Escape(name) + ", left by a killed placement")));
        }
    }
    return true;
}

struct Image {
    UniqueFd fd;
    off_t size;
    PngHeader header;
    std::string label;
};

Outcome<Image> OpenImage(const std::string& path) {
    const std::string label = EscapedText::Escape(path);
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return Outcome<Image>::Failure("no image file at " + label);
        }
        return Outcome<Image>::Failure(Errno("cannot read the image file " + label));
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        return Outcome<Image>::Failure(Errno("cannot read the image file " + label));
    }
    if (!S_ISREG(info.st_mode)) {
        return Outcome<Image>::Failure("no image file at " + label + " (not a regular file)");
    }
    if (info.st_size > Placement::kMaxImageBytes) {
        return Outcome<Image>::Failure("the image file " + label + " is larger than " +
                                       std::to_string(Placement::kMaxImageBytes) + " bytes");
    }
    const auto header = PngHeader::Parse(ReadAt(fd.Get(), PngHeader::kLength, 0));
    if (!header) return Outcome<Image>::Failure(label + ": " + header.Reason());
    return Image{std::move(fd), info.st_size, *header, label};
}

struct OldDocument {
    UniqueFd fd;
    DocumentIdentity identity;
    mode_t mode = 0;
    double width = 0;
    double height = 0;
    std::size_t headLength = 0;
};

std::string NotTheStandIns(const Labels& labels, const std::string& what) {
    return labels.document + " was not written by this stand-in: " + what +
           "; it is left as it is (move it away to start a new one)";
}

// Checks the lines between the head and the last line, [from, to) of the file, as they are
// read; fails saying what in them the stand-in cannot keep, or why they cannot be read.
Outcome<bool> CheckImages(int fd, off_t from, off_t to, const Labels& labels) {
    DocumentBody body(3);
    const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
    for (off_t at = from; at < to;) {
        const ssize_t got = ::pread(fd, buffer.get(),
                                    static_cast<std::size_t>(std::min<off_t>(to - at, kChunk)), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Outcome<bool>::Failure(Errno("cannot read " + labels.document));
        if (got == 0) {
            return Outcome<bool>::Failure(
                labels.NothingPlaced(labels.document + " changed while placing"));
        }
        if (const auto added = body.Add(std::string_view(buffer.get(), got)); !added) {
            return Outcome<bool>::Failure(NotTheStandIns(labels, added.Reason()));
        }
        at += got;
    }
    const auto finished = body.Finish();
    if (!finished) return Outcome<bool>::Failure(NotTheStandIns(labels, finished.Reason()));
    return true;
}

// The document as it is, once it is known to be the stand-in's whole; none when there is none.
Outcome<std::optional<OldDocument>> ReadOldDocument(int folder, const Labels& labels) {
    using Read = Outcome<std::optional<OldDocument>>;
    auto fd = InputFile::Open(folder, kDocument, labels.document, InputFile::Links::Refuse);
    if (!fd) return Read::Failure(fd.Reason());
    if (!*fd) return std::optional<OldDocument>();
    struct stat info {};
    if (::fstat(fd->Get(), &info) != 0)
        return Read::Failure(Errno("cannot read " + labels.document));
    if (!(info.st_mode & S_IWUSR) || ::faccessat(folder, kDocument, W_OK, AT_EACCESS) != 0) {
        return Read::Failure(labels.document + " is read-only; it is left as it is");
    }
    const auto head = DocumentHead::Parse(ReadAt(fd->Get(), kMaxHead, 0));
    if (!head) return Read::Failure(NotTheStandIns(labels, head.Reason()));
    const auto& tail = DocumentBody::kLastLine;
    const off_t tailAt = info.st_size - static_cast<off_t>(tail.size());
    if (tailAt < static_cast<off_t>(head->Length()) ||
        ReadAt(fd->Get(), tail.size(), tailAt) != tail) {
        return Read::Failure(NotTheStandIns(labels, "its last line is not </svg>"));
    }
    const auto images = CheckImages(fd->Get(), head->Length(), tailAt, labels);
    if (!images) return Read::Failure(images.Reason());
    return std::optional<OldDocument>(OldDocument{std::move(*fd), DocumentIdentity::Of(info),
                                                  info.st_mode & 07777, head->Width(),
                                                  head->Height(), head->Length()});
}

// Writes the new document into `out`; fails saying why.
Outcome<std::uint64_t> WriteDocument(int out, const std::optional<OldDocument>& old, Image& image,
                                     const Coordinate& x, const Coordinate& y,
                                     const SvgWriter::Image& values, const Labels& labels) {
    using Written = Outcome<std::uint64_t>;
    const double width = std::max(old ? old->width : 0, x.Value() + image.header.Width());
    const double height = std::max(old ? old->height : 0, y.Value() + image.header.Height());
    SvgWriter writer(out);
    const auto writeFailure = [&] {
        return Written::Failure(labels.CannotWriteDocument(writer.Reason()));
    };
    if (!writer.Head(Plain(width), Plain(height)) || !writer.Flush()) return writeFailure();
    if (old) {
        const off_t tailAt =
            old->identity.size - static_cast<off_t>(DocumentBody::kLastLine.size());
        if (!CopyRange(old->fd.Get(), static_cast<off_t>(old->headLength),
                       tailAt - static_cast<off_t>(old->headLength), out)) {
            return Written::Failure(labels.CannotWriteDocument(std::strerror(errno)));
        }
    }
    if (!writer.StartImage(values)) return writeFailure();
    Base64Writer base64([&writer](std::string_view text) { return writer.Data(text); });
    const auto png = PngStream::Check(
        image.fd.Get(), [&base64](std::string_view bytes) { return base64.Add(bytes); });
    if (!png && writer.Failed()) return writeFailure();
    if (!png) return Written::Failure(image.label + ": " + png.Reason());
    if (!base64.Finish() || !writer.EndImage() || !writer.End()) return writeFailure();
    return png;
}

struct Log {
    UniqueFd fd;
    off_t size;
    bool made;  // by this placement, so that a placement that fails takes it away again
};

Outcome<Log> OpenLog(int folder, bool existed, const Labels& labels) {
    UniqueFd fd(::openat(
        folder, kLog,
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd && errno == ELOOP) {
        return Outcome<Log>::Failure(labels.NothingPlaced(labels.log + " is a link"));
    }
    if (!fd)
        return Outcome<Log>::Failure(Errno(labels.NothingPlaced("cannot write " + labels.log)));
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Outcome<Log>::Failure(labels.NothingPlaced(labels.log + " is not a regular file"));
    }
    return Log{std::move(fd), info.st_size, !existed};
}

// Appends the line to the log and puts the temporary document in place of the document, both
// or neither; gives the reason when neither. Neither when the document is no longer the one
// that was read: a change saved meanwhile stays. The temporary document is gone either way,
// unless a change saved by someone else was left under its name.
Outcome<bool> LogAndReplace(int folder, const std::string& tempName, ino_t temp, bool exchange,
                            const Log& log, const std::string& line,
                            const std::optional<DocumentIdentity>& read, const Labels& labels) {
    const sigset_t previous = HoldBackEndingSignals();
    std::string failure;
    std::string keptAs;
    if (!OutputFile::WriteAll(log.fd.Get(), line)) {
        failure = Errno(labels.NothingPlaced("cannot write " + labels.log));
    } else if (const auto replaced = Replacement::Run(folder, tempName, temp, read, exchange);
               !replaced) {
        failure =
            labels.NothingPlaced("cannot replace " + labels.document) + ": " + replaced.Reason();
    } else if (!replaced->placed) {
        failure = labels.document + " changed while placing; the change is kept, nothing placed";
        keptAs = replaced->keptAs;
        if (!keptAs.empty()) {
            failure += "; a second change saved at that moment is kept as " + labels.folder + "/" +
                       EscapedText::Escape(keptAs);
        }
    }
    if (!failure.empty()) {
        (void)::ftruncate(log.fd.Get(), log.size);
        if (log.made) ::unlinkat(folder, kLog, 0);
        if (keptAs.empty()) ::unlinkat(folder, tempName.c_str(), 0);
    }
    gTempName[0] = '\0';
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (!failure.empty()) return Outcome<bool>::Failure(failure);
    return true;
}

}  // namespace

Result Placement::Run(const std::string& folderPath, const std::vector<std::string>& arguments) {
    if (arguments.empty()) return Result::Failure("usage: 171 image.png [x] [y]");
    const std::string& imagePath = arguments[0];
    const std::string xValue = arguments.size() > 1 ? arguments[1] : "";
    const std::string yValue = arguments.size() > 2 ? arguments[2] : "";
    auto image = OpenImage(imagePath);
    if (!image) return Result::Failure(image.Reason());

    std::vector<std::string> warnings;
    const Coordinate x = Coordinate::Parse(xValue);
    const Coordinate y = Coordinate::Parse(yValue);
    for (const auto& [name, given, coordinate] :
         {std::tuple{"x", arguments.size() > 1, x}, std::tuple{"y", arguments.size() > 2, y}}) {
        if (given && !coordinate.IsNumber()) {
            warnings.push_back(std::string(name) +
                               " is no decimal number within 1e9 of 0; placed at 0");
        }
    }

    const Labels labels(folderPath);
    auto folder = HostFolder::OpenMaking(folderPath);
    if (!folder) return Result::Failure(folder.Reason());
    const int dir = folder->Get();
    while (::flock(dir, LOCK_EX) != 0) {
        if (errno != EINTR) return Result::Failure(Errno("cannot lock " + labels.folder));
    }
    const auto repaired = RepairKilledRuns(dir, labels);
    if (!repaired) return Result::Failure(repaired.Reason());

    auto old = ReadOldDocument(dir, labels);
    if (!old) return Result::Failure(old.Reason());

    const std::optional<off_t> logBefore = LogSize(dir);
    const off_t logSize = logBefore.value_or(0);
    const std::string tempName = TempDocument::Name(logSize);
    RemoveTempOnSignals();
    UniqueFd out(::openat(dir, tempName.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out) return Result::Failure(labels.CannotWriteDocument(std::strerror(errno)));
    gTempFolder = dir;
    std::strncpy(gTempName, tempName.c_str(), sizeof gTempName - 1);
    const auto removeTemp = [&](const std::string& reason) {
        ::unlinkat(dir, tempName.c_str(), 0);
        return Result::Failure(reason);
    };
    const auto marked = TempDocument::Mark(
        out.Get(), logSize, *old ? std::optional((*old)->identity.inode) : std::nullopt);
    if (marked == TempDocument::Marked::Failed) {
        return removeTemp(labels.CannotWriteDocument(std::strerror(errno)));
    }

    const SvgWriter::Image values{x.Text(),
                                  y.Text(),
                                  std::to_string(image->header.Width()),
                                  std::to_string(image->header.Height()),
                                  imagePath,
                                  xValue,
                                  yValue};
    const auto embedded = WriteDocument(out.Get(), *old, *image, x, y, values, labels);
    if (!embedded) return removeTemp(embedded.Reason());
    if (*old && ::fchmod(out.Get(), (*old)->mode) != 0) {
        return removeTemp(
            Errno(labels.NothingPlaced("cannot keep the permissions of " + labels.document)));
    }
    if (::fsync(out.Get()) != 0)
        return removeTemp(labels.CannotWriteDocument(std::strerror(errno)));
    // Opened only now, so that a placement that fails before leaves no new placed.log.
    auto log = OpenLog(dir, logBefore.has_value(), labels);
    if (!log) return removeTemp(log.Reason());
    // The temporary document must record the size that a repair would cut the log to.
    if (log->size != logSize) {
        return removeTemp(labels.NothingPlaced(labels.log + " changed while placing"));
    }

    const std::string line = EscapedText::Escape(imagePath) + "\t" + EscapedText::Escape(xValue) +
                             "\t" + EscapedText::Escape(yValue) + "\n";
    const std::optional<DocumentIdentity> read =
        *old ? std::optional((*old)->identity) : std::nullopt;
    struct stat written {};
    if (::fstat(out.Get(), &written) != 0) {
        return removeTemp(labels.CannotWriteDocument(std::strerror(errno)));
    }
    // Swapped only where the records say what a kill in the middle of it left.
    const bool exchange = marked == TempDocument::Marked::Yes;
    const auto replaced =
        LogAndReplace(dir, tempName, written.st_ino, exchange, *log, line, read, labels);
    if (!replaced) return Result::Failure(replaced.Reason());
    TempDocument::Unmark(out.Get());
    if (static_cast<std::uint64_t>(image->size) > *embedded) {
        warnings.push_back("the " + std::to_string(image->size - *embedded) +
                           " bytes after the PNG file's IEND chunk were not embedded");
    }
    return warnings;
}

}  // namespace standinhost
