/*
 * Finds and opens the document folder. Locate picks a path from environment lookups in a fixed
 * order, OpenExisting opens it only if it is already there, and OpenMaking creates each missing
 * folder along the path before opening it.
 */
#include "standinhost/HostFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "standinhost/EscapedText.h"

namespace standinhost {

namespace {

std::string Variable(const HostFolder::Environment& environment, const char* name) {
    const char* value = environment(name);
    return value ? value : "";
}

UniqueFd OpenFolder(const std::string& path) {
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::string Describe(const std::string& path, int error) {
    return "cannot open the document folder " + EscapedText::Escape(path) + ": " +
           std::strerror(error);
}

}  // namespace

Outcome<std::string> HostFolder::Locate(const Environment& environment) {
    // A variable set to the empty string counts as unset, so the next one in the order is tried.
    if (auto own = Variable(environment, "VEMO_HOST_DIR"); !own.empty()) return own;
    if (auto data = Variable(environment, "XDG_DATA_HOME"); !data.empty()) {
        return data + "/vemo/host";
    }
    if (auto home = Variable(environment, "HOME"); !home.empty()) {
        return home + "/.local/share/vemo/host";
    }
    return Outcome<std::string>::Failure("no document folder: set VEMO_HOST_DIR or HOME");
}

Outcome<UniqueFd> HostFolder::OpenExisting(const std::string& path) {
    UniqueFd folder = OpenFolder(path);
    // An empty handle with ENOENT tells callers the folder does not exist yet, which is not a
    // failure.
    if (folder || errno == ENOENT) return folder;
    // ENOTDIR on a path through a file: that folder can never exist, so it holds nothing.
    struct stat info {};
    if (errno == ENOTDIR && ::stat(path.c_str(), &info) != 0) return UniqueFd();
    return Outcome<UniqueFd>::Failure(Describe(path, errno));
}

Outcome<UniqueFd> HostFolder::OpenMaking(const std::string& path) {
    if (UniqueFd folder = OpenFolder(path)) return folder;
    // Starting the search at 1 skips the leading slash of an absolute path: for /a/b this makes
    // /a, then /a/b, ignoring EEXIST for each.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            return Outcome<UniqueFd>::Failure("cannot make the document folder " +
                                              EscapedText::Escape(part) + ": " +
                                              std::strerror(errno));
        }
        if (slash == std::string::npos) break;
    }
    // The folder is opened again after making, so a path component that exists but is no folder
    // fails here with its errno.
    if (UniqueFd folder = OpenFolder(path)) return folder;
    return Outcome<UniqueFd>::Failure(Describe(path, errno));
}

}  // namespace standinhost
