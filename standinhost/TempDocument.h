#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace standinhost {

// The new document that a placement writes beside document.svg before renaming it over the
// document. Its name, ".document.svg.placing.<process id>.<size>", and a record kept in the
// file itself (the extended attribute user.vemo.placed-log-size) both give placed.log's size
// before the placement's line, so that a placement killed after its line can be taken back.
// No other program's file beside the document is ever taken for one.
class TempDocument {
  public:
    // The name for this process, with placed.log's size before its line.
    static std::string Name(off_t logSize);

    // Records placed.log's size in the open file `fd`. False when that fails (errno says
    // why); a file system without extended attributes is no failure: there the name alone
    // is the record.
    static bool Mark(int fd, off_t logSize);
    // Takes the record away from the file once it is the document.
    static void Unmark(int fd);

    // What a killed placement left under `name` in `folder`.
    struct Leftover {
        // The size to cut placed.log back to; none when the file was killed before it was
        // marked (it is then empty, and no line of its placement was written).
        std::optional<off_t> logSize;
    };
    // The leftover when the file is one: its name is exactly such a name (digits without a
    // leading zero), it is a regular file of this user with one link and its record gives
    // the same size as its name, or it is empty and has no record. None for every other file.
    static std::optional<Leftover> Recognize(int folder, const char* name);

  private:
    // The size that the name records; none when the name is not exactly a temporary
    // document's.
    static std::optional<off_t> LogSizeIn(std::string_view name);
};

}  // namespace standinhost
