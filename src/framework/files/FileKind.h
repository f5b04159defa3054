#pragma once

#include <cstdint>

#include "framework/text/TextFunctions.h"

namespace fw {

// What a path names, its links followed to their end.
enum class FileKind {
    Nothing,      // no item there, or a link that leads to none
    RegularFile,  // a file, or a link to one
    Folder,       // a folder, or a link to one
    Other,        // a FIFO, a device, a socket, a link loop, or what cannot be looked at
};

// Looks only at the item's metadata: nothing is opened, so a FIFO or a device is never woken.
FileKind KindAt(const String& path);

// The regular file at `path` (links followed) opened for reading, its descriptor, or -1 when it
// is missing, unreadable or no regular file. It is opened without blocking and checked with
// fstat before any read, so a FIFO or a device in its place is neither read nor waited for.
// `size` gets the file's size.
int OpenRegularFile(const String& path, std::uint64_t& size);

}  // namespace fw
