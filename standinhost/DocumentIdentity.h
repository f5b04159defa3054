#pragma once

#include <sys/stat.h>

#include <optional>

namespace standinhost {

// What tells one state of a file from another: a save renamed over document.svg is another
// file, a write into it changes its size or modification time, a change of its mode or owner
// its status change time.
struct DocumentIdentity {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;

    static DocumentIdentity Of(const struct stat& info);
    // The identity of `name` in `folder`, not following a link; none when it is missing, and
    // when it cannot be looked at (errno says why).
    static std::optional<DocumentIdentity> Look(int folder, const char* name);

    // The same file with the same content: a rename of the file itself changes its status
    // change time, so that is not compared.
    bool SameContent(const DocumentIdentity& other) const;
    // The same file, unchanged in any way.
    bool operator==(const DocumentIdentity& other) const;
};

}  // namespace standinhost
