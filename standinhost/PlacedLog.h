#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "standinhost/Outcome.h"
#include "standinhost/UniqueFd.h"

namespace standinhost {

// placed.log in the host folder: a line for each placement that landed.
class PlacedLog {
  public:
    // Its size; none when there is none.
    static std::optional<off_t> Size(int folder);
    // Cuts it back to `size` when it is longer; false when that fails (errno says why).
    static bool CutBack(int folder, off_t size);

    // Opened for appending, made when it is missing (`existed` says whether it was there
    // before the placement). Fails, naming `label`, when it is a link or no regular file or
    // cannot be opened: "...; nothing placed".
    static Outcome<PlacedLog> Open(int folder, bool existed, const std::string& label);

    off_t SizeWhenOpened() const { return size_; }
    // False when the line could not be written whole (errno says why).
    bool Append(const std::string& line) const;
    // Takes an appended line back, and the log itself when the placement made it.
    void TakeBack(int folder) const;

  private:
    PlacedLog(UniqueFd fd, off_t size, bool made);

    UniqueFd fd_;
    off_t size_;
    bool made_;
};

}  // namespace standinhost
