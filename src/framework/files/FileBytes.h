#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace fw {

// An open file's bytes in order, read in pieces through a buffer of its own. It owns the
// descriptor and closes it with Close or when it goes.
class FileBytes {
  public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    explicit FileBytes(int descriptor);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // The next `size` bytes (at most kBufferSize) without taking them; fewer when the file ends
    // before them or a read fails. The view lasts until the next call.
    std::string_view Look(std::size_t size);
    // The next `size` bytes (at most kBufferSize), taken; an empty view, with nothing taken,
    // when the file ends before them.
    std::string_view Take(std::size_t size);
    // The next byte, or -1 at the end; Advance takes it.
    int Peek();
    void Advance() { ++position_; }

    // After Close the file reads as ended. Closing twice does no harm.
    void Close();

  private:
    bool ReadMore();

    int descriptor_;
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
};

}  // namespace fw
