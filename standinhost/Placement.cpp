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
#include <optional>

#include "standinhost/Base64Writer.h"
#include "standinhost/CheckedDocument.h"
#include "standinhost/Coordinate.h"
#include "standinhost/DocumentIdentity.h"
#include "standinhost/EscapedText.h"
#include "standinhost/HostFolder.h"
#include "standinhost/InputFile.h"
#include "standinhost/OutputFile.h"
#include "standinhost/PlacedLog.h"
#include "standinhost/PngHeader.h"
#include "standinhost/PngStream.h"
#include "standinhost/Replacement.h"
#include "standinhost/StoredDocument.h"
#include "standinhost/SvgWriter.h"
#include "standinhost/TempDocument.h"
#include "standinhost/UniqueFd.h"

namespace standinhost {

namespace {

using Result = Outcome<std::vector<std::string>>;

const char* const kDocument = "document.svg";
const char* const kLog = "placed.log";

// A kill at any point leaves the document and placed.log agreeing once the next placement
// has run (each placement first repairs what a killed one left, under the lock):
// - before the temporary document exists: nothing has changed;
// - after that, before the log line: the next placement removes the temporary document;
// - after the log line, before the swap: the temporary document records the log's size
//   before the line, and the next placement cuts placed.log back to it;
// - after the swap, before the old document goes: the old document lies under the temporary
//   name, and the new one records its inode; the next placement removes it, and the log
//   keeps the line;
// - after that: the placement is whole.
// SIGTERM, SIGINT and SIGHUP are held back from the log line to the end of the swap, so their
// handler runs before the line (and removes the temporary document) or after the swap.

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
        if (done == 0 ||
            (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)) {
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
        if (leftover->logSize && !PlacedLog::CutBack(folder, *leftover->logSize)) {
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
    const auto header = PngHeader::Parse(InputFile::ReadAt(fd.Get(), PngHeader::kLength, 0));
    if (!header) return Outcome<Image>::Failure(label + ": " + header.Reason());
    return Image{std::move(fd), info.st_size, *header, label};
}

// Writes the new document into `out`; fails saying why.
Outcome<std::uint64_t> WriteDocument(int out, const std::optional<StoredDocument>& old,
                                     Image& image, const Coordinate& x, const Coordinate& y,
                                     const SvgWriter::Image& values, const Labels& labels) {
    using Written = Outcome<std::uint64_t>;
    const double width = std::max(old ? old->Width() : 0, x.Value() + image.header.Width());
    const double height = std::max(old ? old->Height() : 0, y.Value() + image.header.Height());
    SvgWriter writer(out);
    const auto writeFailure = [&] {
        return Written::Failure(labels.CannotWriteDocument(writer.Reason()));
    };
    if (!writer.Head(Plain(width), Plain(height)) || !writer.Flush()) return writeFailure();
    if (old && !CopyRange(old->Fd(), old->ImagesAt(), old->ImagesLength(), out)) {
        return Written::Failure(labels.CannotWriteDocument(std::strerror(errno)));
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

// Appends the line to the log and puts the temporary document in place of the document, both
// or neither; gives the reason when neither. Neither when the document is no longer the one
// that was read: a change saved meanwhile stays. The temporary document is gone either way,
// unless a change saved by someone else was left under its name.
Outcome<bool> LogAndReplace(int folder, const std::string& tempName, ino_t temp, bool exchange,
                            const PlacedLog& log, const std::string& line,
                            const std::optional<DocumentIdentity>& read, const Labels& labels) {
    const sigset_t previous = HoldBackEndingSignals();
    std::string failure;
    std::string keptAs;
    if (!log.Append(line)) {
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
        log.TakeBack(folder);
        if (keptAs.empty()) ::unlinkat(folder, tempName.c_str(), 0);
    }
    gTempName[0] = '\0';
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (!failure.empty()) return Outcome<bool>::Failure(failure);
    return true;
}

// The new document, written and flushed under its temporary name, with the records that a
// repair needs where the file system keeps them.
struct NewDocument {
    UniqueFd fd;
    std::string name;
    ino_t inode;
    bool marked;
    std::uint64_t embedded;  // bytes of the image file, up to the end of IEND
};

Outcome<NewDocument> WriteNewDocument(int folder, off_t logSize,
                                      const std::optional<StoredDocument>& old, Image& image,
                                      const Coordinate& x, const Coordinate& y,
                                      const SvgWriter::Image& values, const Labels& labels) {
    using Written = Outcome<NewDocument>;
    const std::string name = TempDocument::Name(logSize);
    RemoveTempOnSignals();
    UniqueFd out(
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out) return Written::Failure(labels.CannotWriteDocument(std::strerror(errno)));
    gTempFolder = folder;
    std::strncpy(gTempName, name.c_str(), sizeof gTempName - 1);
    const auto failed = [&](const std::string& reason) {
        ::unlinkat(folder, name.c_str(), 0);
        gTempName[0] = '\0';
        return Written::Failure(reason);
    };
    const auto marked = TempDocument::Mark(
        out.Get(), logSize, old ? std::optional(old->Identity().inode) : std::nullopt);
    if (marked == TempDocument::Marked::Failed) {
        return failed(labels.CannotWriteDocument(std::strerror(errno)));
    }
    const auto embedded = WriteDocument(out.Get(), old, image, x, y, values, labels);
    if (!embedded) return failed(embedded.Reason());
    if (old && ::fchmod(out.Get(), old->Mode()) != 0) {
        return failed(
            Errno(labels.NothingPlaced("cannot keep the permissions of " + labels.document)));
    }
    struct stat written {};
    if (::fsync(out.Get()) != 0 || ::fstat(out.Get(), &written) != 0) {
        return failed(labels.CannotWriteDocument(std::strerror(errno)));
    }
    return NewDocument{std::move(out), name, written.st_ino, marked == TempDocument::Marked::Yes,
                       *embedded};
}

// The warnings for x and y where they are given and are no numbers.
std::vector<std::string> CoordinateWarnings(const std::vector<std::string>& arguments,
                                            const Coordinate& x, const Coordinate& y) {
    std::vector<std::string> warnings;
    for (const auto& [name, given, coordinate] :
         {std::tuple{"x", arguments.size() > 1, x}, std::tuple{"y", arguments.size() > 2, y}}) {
        if (given && !coordinate.IsNumber()) {
            warnings.push_back(std::string(name) +
                               " is no decimal number within 1e9 of 0; placed at 0");
        }
    }
    return warnings;
}

}  // namespace

Result Placement::Run(const std::string& folderPath, const std::vector<std::string>& arguments) {
    if (arguments.empty()) return Result::Failure("usage: 171 image.png [x] [y]");
    const std::string& imagePath = arguments[0];
    const std::string xValue = arguments.size() > 1 ? arguments[1] : "";
    const std::string yValue = arguments.size() > 2 ? arguments[2] : "";
    auto image = OpenImage(imagePath);
    if (!image) return Result::Failure(image.Reason());
    const Coordinate x = Coordinate::Parse(xValue);
    const Coordinate y = Coordinate::Parse(yValue);
    std::vector<std::string> warnings = CoordinateWarnings(arguments, x, y);

    const Labels labels(folderPath);
    auto folder = HostFolder::OpenMaking(folderPath);
    if (!folder) return Result::Failure(folder.Reason());
    const int dir = folder->Get();
    while (::flock(dir, LOCK_EX) != 0) {
        if (errno != EINTR) return Result::Failure(Errno("cannot lock " + labels.folder));
    }
    const auto repaired = RepairKilledRuns(dir, labels);
    if (!repaired) return Result::Failure(repaired.Reason());
    const auto old = StoredDocument::Read(dir, labels.document);
    if (!old) return Result::Failure(old.Reason());

    const std::optional<off_t> logBefore = PlacedLog::Size(dir);
    const SvgWriter::Image values{x.Text(),
                                  y.Text(),
                                  std::to_string(image->header.Width()),
                                  std::to_string(image->header.Height()),
                                  imagePath,
                                  xValue,
                                  yValue};
    const auto written =
        WriteNewDocument(dir, logBefore.value_or(0), *old, *image, x, y, values, labels);
    if (!written) return Result::Failure(written.Reason());
    const auto removeTemp = [&](const std::string& reason) {
        ::unlinkat(dir, written->name.c_str(), 0);
        return Result::Failure(reason);
    };
    // Opened only now, so that a placement that fails before leaves no new placed.log.
    const auto log = PlacedLog::Open(dir, logBefore.has_value(), labels.log);
    if (!log) return removeTemp(log.Reason());
    // The temporary document must record the size that a repair would cut the log to.
    if (log->SizeWhenOpened() != logBefore.value_or(0)) {
        return removeTemp(labels.NothingPlaced(labels.log + " changed while placing"));
    }
    const std::string line = EscapedText::Escape(imagePath) + "\t" + EscapedText::Escape(xValue) +
                             "\t" + EscapedText::Escape(yValue) + "\n";
    const auto read = *old ? std::optional((*old)->Identity()) : std::nullopt;
    // Swapped only where the records say what a kill in the middle of a swap left.
    const auto replaced = LogAndReplace(dir, written->name, written->inode, written->marked, *log,
                                        line, read, labels);
    if (!replaced) return Result::Failure(replaced.Reason());
    TempDocument::Unmark(written->fd.Get());
    CheckedDocument::Remember(dir, written->fd.Get());
    if (static_cast<std::uint64_t>(image->size) > written->embedded) {
        warnings.push_back("the " + std::to_string(image->size - written->embedded) +
                           " bytes after the PNG file's IEND chunk were not embedded");
    }
    return warnings;
}

}  // namespace standinhost
