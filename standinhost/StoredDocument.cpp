#include "standinhost/StoredDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "standinhost/CheckedDocument.h"
#include "standinhost/DocumentBody.h"
#include "standinhost/DocumentHead.h"
#include "standinhost/InputFile.h"

namespace standinhost {

namespace {

const char* const kDocument = "document.svg";
// Enough for the head's two lines.
constexpr std::size_t kMaxHead = 4096;
// The chunks in which the images are read and checked.
constexpr std::size_t kChunk = 64 * 1024;

// Builds the one message used for every refusal of the document's content, with `what` saying what
// was found.
std::string NotTheStandIns(const std::string& label, const std::string& what) {
    return label + " was not written by this stand-in: " + what +
           "; it is left as it is (move it away to start a new one)";
}

// Checks the images, [from, to) of the file, as they are read; fails saying what in them the
// stand-in cannot keep, or why they cannot be read.
Outcome<bool> CheckImages(int fd, off_t from, off_t to, const std::string& label) {
    DocumentBody body(3);
    const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
    // pread reads at absolute offsets, so the descriptor's own offset is never moved; each read
    // asks for at most 64 KiB and never past `to`.
    for (off_t at = from; at < to;) {
        const ssize_t got = ::pread(fd, buffer.get(),
                                    static_cast<std::size_t>(std::min<off_t>(to - at, kChunk)), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            return Outcome<bool>::Failure("cannot read " + label + ": " + std::strerror(errno));
        }
        // End of file before `to` means the file is now shorter than fstat said, so it was cut
        // while being read.
        if (got == 0) {
            return Outcome<bool>::Failure(label + " changed while placing; nothing placed");
        }
        if (const auto added = body.Add(std::string_view(buffer.get(), got)); !added) {
            return Outcome<bool>::Failure(NotTheStandIns(label, added.Reason()));
        }
        at += got;
    }
    const auto finished = body.Finish();
    if (!finished) return Outcome<bool>::Failure(NotTheStandIns(label, finished.Reason()));
    return true;
}

}  // namespace

StoredDocument::StoredDocument(UniqueFd fd, const DocumentIdentity& identity, mode_t mode,
                               double width, double height, off_t imagesAt, off_t imagesLength)
    : fd_(std::move(fd)),
      identity_(identity),
      mode_(mode),
      width_(width),
      height_(height),
      imagesAt_(imagesAt),
      imagesLength_(imagesLength) {}

Outcome<std::optional<StoredDocument>> StoredDocument::Read(int folder, const std::string& label) {
    using Found = Outcome<std::optional<StoredDocument>>;
    auto fd = InputFile::Open(folder, kDocument, label, InputFile::Links::Refuse);
    if (!fd) return Found::Failure(fd.Reason());
    // An empty descriptor with no failure means there is no document, which is not an error.
    if (!*fd) return std::optional<StoredDocument>();
    struct stat info {};
    if (::fstat(fd->Get(), &info) != 0) {
        return Found::Failure("cannot read " + label + ": " + std::strerror(errno));
    }
    // Both the owner's write bit and the effective user's actual write access must hold; either
    // one alone is not enough.
    if (!(info.st_mode & S_IWUSR) || ::faccessat(folder, kDocument, W_OK, AT_EACCESS) != 0) {
        return Found::Failure(label + " is read-only; it is left as it is");
    }
    const auto head = DocumentHead::Parse(InputFile::ReadAt(fd->Get(), kMaxHead, 0));
    if (!head) return Found::Failure(NotTheStandIns(label, head.Reason()));
    const auto& tail = DocumentBody::kLastLine;
    const auto imagesAt = static_cast<off_t>(head->Length());
    // The images lie between the head and the last line: with a 50-byte head, a 200-byte file and
    // a tail of L bytes, they are [50, 200 - L). A file too short to hold both head and tail gives
    // tailAt < imagesAt and is refused.
    const off_t tailAt = info.st_size - static_cast<off_t>(tail.size());
    if (tailAt < imagesAt || InputFile::ReadAt(fd->Get(), tail.size(), tailAt) != tail) {
        return Found::Failure(NotTheStandIns(label, "its last line is not </svg>"));
    }
    // A document already checked and untouched since skips the full read of its images.
    if (!CheckedDocument::IsUnchanged(folder, DocumentIdentity::Of(info))) {
        const auto images = CheckImages(fd->Get(), imagesAt, tailAt, label);
        if (!images) return Found::Failure(images.Reason());
    }
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    return std::optional<StoredDocument>(
        StoredDocument(std::move(*fd), DocumentIdentity::Of(info), info.st_mode & 07777,
                       head->Width(), head->Height(), imagesAt, tailAt - imagesAt));
}

}  // namespace standinhost
