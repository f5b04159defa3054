#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace standinhost {

// The new document that a placement writes beside document.svg before it takes the
// document's place. Its name, ".document.svg.placing.<process id>.<size>", and a record kept
// in the file itself (the extended attribute user.vemo.placed-log-size) both give placed.log's
// size before the placement's line, so that a placement killed after its line can be taken
// back; a second record (user.vemo.replaces) gives the document that it is to replace. No
// other program's file beside the document is ever taken for one.
class TempDocument {
  public:
    // The name for this process, with placed.log's size before its line.
    static std::string Name(off_t logSize);
    // Whether `name` is exactly such a name (digits without a leading zero).
    static bool IsName(std::string_view name);

    enum class Marked { Yes, NoRecordsHere, Failed };
    // Records in the open file `fd` placed.log's size and the inode of the document it is to
    // replace, when there is one. Failed: errno says why. NoRecordsHere: the file system has
    // no extended attributes, and the name alone is the record.
    static Marked Mark(int fd, off_t logSize, std::optional<ino_t> replaces);
    // Takes the records away from the file once it is the document.
    static void Unmark(int fd);

    // What a file's records say; none for a record it does not hold.
    struct Records {
        std::optional<off_t> logSize;
        std::optional<ino_t> replaces;
    };
    // The records of the regular file `name` in `folder`, a link not followed.
    static Records Of(int folder, const char* name);

    // What a killed placement left under `name` in `folder`.
    struct Leftover {
        // The size to cut placed.log back to; none when no line of that placement is to be
        // taken back: it was killed before its file was marked (the file is then empty), or
        // after its new document took the document's place (the file is then the document it
        // replaced).
        std::optional<off_t> logSize;
    };
    // The leftover when the file under `name` is one: `name` is such a name, the file is a
    // regular file of this user with one link, and either its record gives the same size as
    // its name, or it is empty and has no record, or `document` (the records of document.svg)
    // says that document.svg replaced it. None for every other file.
    static std::optional<Leftover> Recognize(int folder, const char* name, const Records& document);

  private:
    // The size that the name records; none when the name is not exactly such a name.
    static std::optional<off_t> LogSizeIn(std::string_view name);
};

}  // namespace standinhost
