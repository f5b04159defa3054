#pragma once

#include <cstddef>

#include "framework/files/FileBytes.h"
#include "framework/runtime/ClassRecord.h"
#include "framework/runtime/Object.h"
#include "framework/text/TextFunctions.h"

namespace fw {

// A text file read line by line, its bytes as they are (UTF-8 in, UTF-8 out). A UTF-8 byte
// order mark at the very start of the file is not text and is skipped.
class TextInputStream : public Object {
  public:
    // The longest line ReadLine gives in one piece, so that a file with no line end (a huge or
    // sparse file) cannot make a read take unbounded time or memory.
    static constexpr std::size_t kLongestLine = 1024 * 1024;

    // The regular file at `path` (or at the end of the links there) opened for reading, or no
    // object when it is missing, unreadable, a folder, a FIFO, a device or anything else that
    // is not a regular file. Such an item is never read from: it is opened without blocking
    // and checked with fstat first, so a FIFO with no writer cannot hold the caller.
    static Ref<TextInputStream> Open(const String& path);

    // Takes over `descriptor`, an open regular file, and closes it with Close or when it goes.
    explicit TextInputStream(int descriptor);
    ~TextInputStream() override;
    TextInputStream(const TextInputStream&) = delete;
    TextInputStream& operator=(const TextInputStream&) = delete;

    static const ClassRecord& ClassInfo();
    const ClassRecord& ClassOf() const override;

    // The next line without its line end; LF, CR LF and a lone CR each end a line. A line
    // longer than kLongestLine comes in pieces of that length, one a call. Past the end, after
    // a read error, or after Close, the empty text.
    String ReadLine();

    // Closing twice does no harm.
    void Close();

  private:
    void SkipByteOrderMark();

    FileBytes bytes_;
};

}  // namespace fw
