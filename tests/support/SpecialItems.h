#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

namespace vemo_test {

// Items that are not regular files, made by a test in a folder of its own. The device is a
// node of the test's own (made with mknod, numbered as a zero device: endless bytes to
// whoever reads it), never a device of the system. A link's target lies beside the link, named
// after it with ".target".
enum class SpecialItem {
    Fifo,
    Folder,
    Device,
    LinkToFifo,
    LinkToFolder,
    LinkToDevice,
    LinkToLink,  // a link to a link to a FIFO
    LinkLoop,    // a link to a link back to the first
};

// Every kind above, for a table of cases.
std::vector<SpecialItem> AllSpecialItems();

const char* NameOf(SpecialItem item);
void PrintTo(SpecialItem item, std::ostream* out);

// Makes `item` at `path`. False, with the reason in `why`, when it cannot be made.
bool MakeSpecialItem(SpecialItem item, const std::string& path, std::string& why);

// Whether a device node can be made here (root can; others get EPERM).
bool CanMakeDeviceNodes();

bool NeedsDeviceNode(SpecialItem item);

// What identifies an item and what its link leads to: kind, inode and device number of the
// item itself and of its link's last target, and the link's text.
struct ItemState {
    bool exists = false;
    mode_t type = 0;
    ino_t inode = 0;
    dev_t rdev = 0;
    std::string linkText;
    bool targetExists = false;
    mode_t targetType = 0;
    ino_t targetInode = 0;
    dev_t targetRdev = 0;

    bool operator==(const ItemState&) const = default;
};

ItemState StateOf(const std::string& path);

std::ostream& operator<<(std::ostream& out, const ItemState& state);

}  // namespace vemo_test
