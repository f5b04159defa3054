#pragma once

#include <optional>
#include <string>

#include "standinhost/DocumentIdentity.h"
#include "standinhost/Outcome.h"

namespace standinhost {

// Puts a placement's new document in place of document.svg, only while document.svg is still
// the file that the placement read: a change saved meanwhile, by a rename over it or a write
// into it, is never replaced.
class Replacement {
  public:
    struct Done {
        bool placed;  // false: document.svg had changed, and stays as it was changed
        // Where a second change, saved at the very moment the first was put back, was left
        // (the temporary document's name); empty when there was none.
        std::string keptAs;
    };

    // Puts `temp` (the file `ours`) in `folder` in place of document.svg when document.svg is
    // `read` (none: still missing), else leaves document.svg as it is. With `exchange`, the
    // new document and the old one swap places in one step and the old one is looked at after
    // the swap, so that even a save that lands at that moment is seen and put back; without
    // it (and where the file system cannot swap), the document is looked at just before a
    // plain rename, and a save that lands between the two is lost. Placed: `temp` is gone.
    // Not placed: `temp` is still the new document, for the caller to remove, unless `keptAs`
    // names it. Fails with the system's reason when a rename fails otherwise, `temp` still the
    // new document.
    static Outcome<Done> Run(int folder, const std::string& temp, ino_t ours,
                             const std::optional<DocumentIdentity>& read, bool exchange);
};

}  // namespace standinhost
