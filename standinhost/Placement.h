#pragma once

#include <string>
#include <vector>

#include "standinhost/Outcome.h"

namespace standinhost {

// Script 171: places a PNG file into the host folder's document.svg and logs the call in
// placed.log, both or neither. Placements into one folder are serialised by a lock on it.
class Placement {
  public:
    // At most this many bytes of PNG file.
    static constexpr long long kMaxImageBytes = 64LL * 1024 * 1024;

    // `arguments`: the PNG file, then x and y (each 0, with a warning in `warnings`, unless
    // it is a decimal number). Gives the warnings. Fails with one line that names the file by
    // its whole path (escaped as EscapedText shows paths), says what failed and, for a failed
    // system call, the system's reason, leaving the document and the log as they were:
    // - when the image file is missing, unreadable, too large or no whole PNG;
    // - when the document holds anything the stand-in cannot keep whole (see StoredDocument),
    //   or is read-only or a link;
    // - when placed.log cannot be written, is a link or changes meanwhile;
    // - when the document changes while placing ("... changed while placing ..."): a change
    //   saved by a rename over it or written into it stays as it was saved;
    // - when what a killed placement left cannot be repaired, or writing the new document
    //   fails ("cannot write the new FOLDER/document.svg; nothing placed: REASON").
    // Repairs first what killed placements left (see TempDocument): their temporary documents
    // go, and placed.log loses the lines they wrote. Every other file is left as it is.
    static Outcome<std::vector<std::string>> Run(const std::string& folder,
                                                 const std::vector<std::string>& arguments);
};

}  // namespace standinhost
