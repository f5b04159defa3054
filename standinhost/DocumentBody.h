#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "standinhost/Outcome.h"

namespace standinhost {

// The lines of a document.svg between its head (see DocumentHead) and its last line, "</svg>":
// the stand-in's images, one a line, each exactly
//   <image x="…" y="…" width="…" height="…" data-path="…" data-x="…" data-y="…" href="…"/>
// with every value text that XML holds as it stands: whole UTF-8 characters that XML allows
// but for control characters, "<" and a bare "&" (a "&" starts &amp; &lt; &gt; &quot; &apos;
// or a reference to a character that XML allows). A document of such lines is well-formed and
// namespace-well-formed, and a placement keeps them byte for byte; anything else is not the
// stand-in's to keep. Checked as the bytes come, in parts of any size.
class DocumentBody {
  public:
    // The document's last line.
    static constexpr std::string_view kLastLine = "</svg>\n";

    // `firstLine`: the number in the document of the first line given, for the reasons.
    explicit DocumentBody(std::size_t firstLine);

    // Checks the next bytes. Fails, from then on, at the first line that is not such an image,
    // saying what it holds ("line 3: a <rect> element"): as soon as enough of the line has
    // come to tell, or else at Finish.
    Outcome<bool> Add(std::string_view bytes);
    // Fails when a line is not such an image, the last one not whole included.
    Outcome<bool> Finish() const;

  private:
    Outcome<bool> Fail(std::string what);
    // Takes the start of a line that is not an image until it tells what the line holds.
    Outcome<bool> Describe(std::string_view bytes);
    Outcome<bool> FailInTag(std::string_view rest);
    Outcome<bool> FailInValue();
    // Takes bytes into the character or reference that `pending_` begins; false when it
    // turns out to be none that the value may hold.
    bool AddToPending(std::string_view bytes, std::size_t& at);

    std::size_t line_;
    std::size_t part_ = 0;     // the literal or value of the line that comes next
    std::size_t matched_ = 0;  // how many bytes of the current literal came
    bool inValue_ = false;
    std::string pending_;  // the start of a character or reference inside a value
    bool describing_ = false;
    std::string lineStart_;  // of a line that is not an image, while describing_
    std::string failure_;
};

}  // namespace standinhost
