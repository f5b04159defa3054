#include "standinhost/Replacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace standinhost {

namespace {

const char* const kDocument = "document.svg";

using Result = Outcome<Replacement::Done>;

Result Placed() { return Replacement::Done{true, ""}; }
Result Changed() { return Replacement::Done{false, ""}; }
Result Failed() { return Result::Failure(std::strerror(errno)); }

// Whether the file system cannot do what renameat2 was asked.
bool Unsupported(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP; }

bool StillTheDocumentRead(int folder, const std::optional<DocumentIdentity>& read) {
    const auto now = DocumentIdentity::Look(folder, kDocument);
    if (!now) return errno == ENOENT && !read;
    return read && *now == *read;
}

// Swaps the new document (the file `ours`) and the old one; puts the old one back when it is
// not the one read.
std::optional<Result> Exchange(int folder, const std::string& temp, ino_t ours,
                               const DocumentIdentity& read) {
    const char* tempName = temp.c_str();
    if (::renameat2(folder, tempName, folder, kDocument, RENAME_EXCHANGE) != 0) {
        if (errno == ENOENT) return Changed();  // the document was removed meanwhile
        if (Unsupported(errno)) return std::nullopt;
        return Failed();
    }
    const auto displaced = DocumentIdentity::Look(folder, tempName);
    if (displaced && displaced->SameContent(read)) {
        ::unlinkat(folder, tempName, 0);
        return Placed();
    }
    // A change saved while placing: it goes back in place, and the new document to `temp`.
    if (::renameat2(folder, tempName, folder, kDocument, RENAME_EXCHANGE) == 0) {
        const auto back = DocumentIdentity::Look(folder, tempName);
        if (back && back->inode == ours) return Changed();
    }
    // Another change, saved in the instant between the two swaps, took the new document's
    // place (or the document went): what is now under `temp` is not the placement's to remove.
    return Replacement::Done{false, temp};
}

}  // namespace

Result Replacement::Run(int folder, const std::string& temp, ino_t ours,
                        const std::optional<DocumentIdentity>& read, bool exchange) {
    // Looked at first in full, so that a change of the mode alone is seen too.
    if (!StillTheDocumentRead(folder, read)) return Changed();
    if (!read) {
        if (::renameat2(folder, temp.c_str(), folder, kDocument, RENAME_NOREPLACE) == 0) {
            return Placed();
        }
        if (errno == EEXIST) return Changed();
        if (!Unsupported(errno)) return Failed();
    } else if (exchange) {
        if (auto exchanged = Exchange(folder, temp, ours, *read)) return *exchanged;
    }
    // Nothing runs between this look and the rename but the two system calls, yet a rename
    // over the document that is under way meanwhile can finish in between.
    if (!StillTheDocumentRead(folder, read)) return Changed();
    if (::renameat(folder, temp.c_str(), folder, kDocument) != 0) return Failed();
    return Placed();
}

}  // namespace standinhost
