#include "framework/files/FileKind.h"

#include <sys/stat.h>

#include <cerrno>

namespace fw {

FileKind KindAt(const String& path) {
    struct stat item {};
    if (::stat(path.c_str(), &item) != 0)
        return errno == ENOENT ? FileKind::Nothing : FileKind::Other;
    if (S_ISREG(item.st_mode)) return FileKind::RegularFile;
    if (S_ISDIR(item.st_mode)) return FileKind::Folder;
    return FileKind::Other;
}

}  // namespace fw
