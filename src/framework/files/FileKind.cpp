#include "framework/files/FileKind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fw {

FileKind KindAt(const String& path) {
    struct stat item {};
    if (::stat(path.c_str(), &item) != 0) {
        return errno == ENOENT ? FileKind::Nothing : FileKind::Other;
    }
    if (S_ISREG(item.st_mode)) return FileKind::RegularFile;
    if (S_ISDIR(item.st_mode)) return FileKind::Folder;
    return FileKind::Other;
}

int OpenRegularFile(const String& path, std::uint64_t& size) {
    if (KindAt(path) != FileKind::RegularFile) return -1;
    // Checked again on what was opened: the item may have been swapped since it was looked at.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return -1;
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    size = static_cast<std::uint64_t>(opened.st_size);
    return descriptor;
}

}  // namespace fw
