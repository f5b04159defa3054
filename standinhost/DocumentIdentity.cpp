/*
 * Builds file identities from stat results and compares them; Look takes them with fstatat on a
 * name inside an already open folder.
 */
#include "standinhost/DocumentIdentity.h"

#include <fcntl.h>

namespace standinhost {

namespace {

bool Same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

DocumentIdentity DocumentIdentity::Of(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::optional<DocumentIdentity> DocumentIdentity::Look(int folder, const char* name) {
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW makes a link at `name` give the link's own identity, not its target's.
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return Of(info);
}

bool DocumentIdentity::SameContent(const DocumentIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           Same(modified, other.modified);
}

bool DocumentIdentity::operator==(const DocumentIdentity& other) const {
    // Equality adds the status change time, so a rename or mode change alone makes two identities
    // differ.
    return SameContent(other) && Same(changed, other.changed);
}

}  // namespace standinhost
