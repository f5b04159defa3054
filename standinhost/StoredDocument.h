#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "standinhost/DocumentIdentity.h"
#include "standinhost/Outcome.h"
#include "standinhost/UniqueFd.h"

namespace standinhost {

// The document.svg that a placement finds, found to be the stand-in's own: its head (see
// DocumentHead), its images (see DocumentBody) and its last line, "</svg>". The images are read
// and checked unless the document is still the very file that the last placement wrote,
// untouched since (see CheckedDocument). Kept open, so that its images are copied from the very
// file that was looked at.
class StoredDocument {
  public:
    // The document in `folder`, shown in messages as `label`; none when there is none. Fails
    // when it is a link or no regular file, is read-only, cannot be read, or holds anything
    // that the stand-in cannot keep: "LABEL was not written by this stand-in: WHAT; it is left
    // as it is (move it away to start a new one)", WHAT saying what ("line 3: a <rect>
    // element").
    static Outcome<std::optional<StoredDocument>> Read(int folder, const std::string& label);

    int Fd() const { return fd_.Get(); }
    const DocumentIdentity& Identity() const { return identity_; }
    mode_t Mode() const { return mode_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    // Where its images start, and how many bytes they take.
    off_t ImagesAt() const { return imagesAt_; }
    off_t ImagesLength() const { return imagesLength_; }

  private:
    StoredDocument(UniqueFd fd, const DocumentIdentity& identity, mode_t mode, double width,
                   double height, off_t imagesAt, off_t imagesLength);

    UniqueFd fd_;
    DocumentIdentity identity_;
    mode_t mode_;
    double width_;
    double height_;
    off_t imagesAt_;
    off_t imagesLength_;
};

}  // namespace standinhost
