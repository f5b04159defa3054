/*
 * Creates items that are not regular files for tests, and captures what identifies them.
 * MakeSpecialItem sends the plain kinds to MakeTarget. For the link kinds it first makes the
 * target beside the path and then the symbolic link. Failures leave a strerror-based reason in
 * `why`. StateOf records lstat of the item and stat through its links, so two states compared
 * before and after show whether the item or what it leads to changed.
 */
#include "support/SpecialItems.h"

#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vemo_test {
namespace {

// Numbered as the zero device: reading it never ends.
const dev_t kZeroDevice = makedev(1, 5);

// Always false, so `call == 0 || Failed(...)` gives true on success and false with `why` filled on
// failure.
bool Failed(const std::string& what, std::string& why) {
    why = what + ": " + std::strerror(errno);
    return false;
}

// Handles only the three plain kinds; any link kind reaches the default branch.
bool MakeTarget(SpecialItem target, const std::string& path, std::string& why) {
    switch (target) {
        case SpecialItem::Fifo:
            return ::mkfifo(path.c_str(), 0600) == 0 || Failed("mkfifo " + path, why);
        case SpecialItem::Folder:
            return ::mkdir(path.c_str(), 0700) == 0 || Failed("mkdir " + path, why);
        case SpecialItem::Device:
            // A character device node with the zero device's numbers; making it needs root (see
            // CanMakeDeviceNodes).
            return ::mknod(path.c_str(), S_IFCHR | 0600, kZeroDevice) == 0 ||
                   Failed("mknod " + path, why);
        default:
            why = "not a target";
            return false;
    }
}

bool Link(const std::string& target, const std::string& path, std::string& why) {
    return ::symlink(target.c_str(), path.c_str()) == 0 || Failed("symlink " + path, why);
}

bool LinkTo(SpecialItem target, const std::string& path, std::string& why) {
    // For the path /t/x the target is /t/x.target, and the link's text is that full path.
    const std::string targetPath = path + ".target";
    // The link is made only when the target was made; if the link fails, the target stays.
    return MakeTarget(target, targetPath, why) && Link(targetPath, path, why);
}

}  // namespace

std::vector<SpecialItem> AllSpecialItems() {
    return {SpecialItem::Fifo,       SpecialItem::Folder,       SpecialItem::Device,
            SpecialItem::LinkToFifo, SpecialItem::LinkToFolder, SpecialItem::LinkToDevice,
            SpecialItem::LinkToLink, SpecialItem::LinkLoop};
}

const char* NameOf(SpecialItem item) {
    switch (item) {
        case SpecialItem::Fifo:
            return "Fifo";
        case SpecialItem::Folder:
            return "Folder";
        case SpecialItem::Device:
            return "Device";
        case SpecialItem::LinkToFifo:
            return "LinkToFifo";
        case SpecialItem::LinkToFolder:
            return "LinkToFolder";
        case SpecialItem::LinkToDevice:
            return "LinkToDevice";
        case SpecialItem::LinkToLink:
            return "LinkToLink";
        case SpecialItem::LinkLoop:
            return "LinkLoop";
    }
    return "Unknown";
}

void PrintTo(SpecialItem item, std::ostream* out) { *out << NameOf(item); }

bool MakeSpecialItem(SpecialItem item, const std::string& path, std::string& why) {
    switch (item) {
        case SpecialItem::Fifo:
        case SpecialItem::Folder:
        case SpecialItem::Device:
            return MakeTarget(item, path, why);
        case SpecialItem::LinkToFifo:
            return LinkTo(SpecialItem::Fifo, path, why);
        case SpecialItem::LinkToFolder:
            return LinkTo(SpecialItem::Folder, path, why);
        case SpecialItem::LinkToDevice:
            return LinkTo(SpecialItem::Device, path, why);
        case SpecialItem::LinkToLink:
            // For /t/x this makes the FIFO /t/x.middle.target, the link /t/x.middle to it, then
            // /t/x linking to /t/x.middle.
            return LinkTo(SpecialItem::Fifo, path + ".middle", why) &&
                   Link(path + ".middle", path, why);
        case SpecialItem::LinkLoop:
            // symlink does not need its target to exist, so the first link dangles until the
            // second closes the loop. Following either link then fails.
            return Link(path + ".other", path, why) && Link(path, path + ".other", why);
    }
    why = "unknown item";
    return false;
}

bool CanMakeDeviceNodes() { return ::geteuid() == 0; }

bool NeedsDeviceNode(SpecialItem item) {
    return item == SpecialItem::Device || item == SpecialItem::LinkToDevice;
}

ItemState StateOf(const std::string& path) {
    ItemState state;
    struct stat item {};
    // A missing path gives the default state, with `exists` false.
    if (::lstat(path.c_str(), &item) != 0) return state;
    state.exists = true;
    state.type = item.st_mode & S_IFMT;
    state.inode = item.st_ino;
    state.rdev = item.st_rdev;
    if (S_ISLNK(item.st_mode)) {
        char text[4096];
        // readlink adds no terminator, so the text is taken by length; longer texts are cut to
        // 4096 bytes.
        ssize_t length = ::readlink(path.c_str(), text, sizeof text);
        if (length > 0) state.linkText.assign(text, static_cast<std::size_t>(length));
    }
    struct stat target {};
    // stat follows the whole chain. For a loop or a dangling link it fails and the target fields
    // stay at their defaults; for an item that is not a link they repeat the item's own fields.
    if (::stat(path.c_str(), &target) == 0) {
        state.targetExists = true;
        state.targetType = target.st_mode & S_IFMT;
        state.targetInode = target.st_ino;
        state.targetRdev = target.st_rdev;
    }
    return state;
}

std::ostream& operator<<(std::ostream& out, const ItemState& state) {
    if (!state.exists) return out << "nothing";
    // Types print in octal, for example 10000 for a FIFO and 40000 for a folder.
    out << "type " << std::oct << state.type << std::dec << ", inode " << state.inode << ", rdev "
        << state.rdev;
    if (!state.linkText.empty()) out << ", link to " << state.linkText;
    if (state.targetExists) {
        out << ", leading to type " << std::oct << state.targetType << std::dec << ", inode "
            << state.targetInode << ", rdev " << state.targetRdev;
    }
    return out;
}

}  // namespace vemo_test
