#pragma once

#include "standinhost/DocumentIdentity.h"

namespace standinhost {

// The document that the last placement wrote, as it was then, kept as an extended attribute of
// the host folder: while document.svg is still that very file, unchanged in any way (its status
// change time included, which no one sets by hand and any write, rename or change of mode
// moves), it holds only what a placement wrote, and its images need no second check. Where the
// file system keeps no extended attributes there is no record, and every placement checks.
class CheckedDocument {
  public:
    // Records the document open as `fd`, just put in place; a record that cannot be kept is
    // no record, so a failure here only costs the next placement its check.
    static void Remember(int folder, int fd);
    // Whether the folder's record names exactly this state of the document.
    static bool IsUnchanged(int folder, const DocumentIdentity& identity);
};

}  // namespace standinhost
