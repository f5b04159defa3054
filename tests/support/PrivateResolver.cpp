/*
 * Cuts the calling process off into its own network and mount namespaces, then gives it resolver
 * files from a test folder. It brings up loopback, which starts down in a fresh network namespace,
 * writes the three files into `folder`, and bind-mounts each one over its counterpart in /etc.
 * Each step returns a text with the errno reason, or the empty text on success.
 */
#include "support/PrivateResolver.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/TempFolder.h"

namespace vemo_test {
namespace {

// Reads errno when it is called, so it must come straight after the failing call.
std::string Failure(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string BringLoopbackUp() {
    int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return Failure("socket");
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(socket, SIOCGIFFLAGS, &request) == 0;
    // Read, modify, write, so the interface's other flags stay as they were.
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ::ioctl(socket, SIOCSIFFLAGS, &request) == 0;
    std::string failure = up ? "" : Failure("bringing lo up");
    ::close(socket);
    return failure;
}

std::string BindOver(const std::string& own, const std::string& system) {
    // A bind mount needs an existing target, so a missing system file is skipped.
    if (!std::filesystem::exists(system)) return "";  // the resolver's default then
    if (::mount(own.c_str(), system.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        return Failure("binding " + own + " over " + system);
    }
    return "";
}

}  // namespace

bool CanEnterPrivateResolver() { return ::geteuid() == 0; }

std::string EnterPrivateResolver(const std::string& folder, const std::string& resolverOptions) {
    if (::unshare(CLONE_NEWNS | CLONE_NEWNET) != 0) return Failure("unshare");
    // Without MS_PRIVATE, the bind mounts below could spread to the parent's mount namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return Failure("making the mounts private");
    }
    if (std::string failure = BringLoopbackUp(); !failure.empty()) return failure;
    WriteWholeFile(folder + "/resolv.conf",
                   "nameserver 127.0.0.1\noptions " + resolverOptions + "\n");
    // An empty hosts file leaves every name to DNS, which nsswitch.conf asks after the files.
    WriteWholeFile(folder + "/hosts", "");
    WriteWholeFile(folder + "/nsswitch.conf", "hosts: files dns\n");
    // Stops at the first failure; files already bound stay bound.
    for (const char* name : {"resolv.conf", "hosts", "nsswitch.conf"}) {
        std::string failure = BindOver(folder + "/" + name, std::string("/etc/") + name);
        if (!failure.empty()) return failure;
    }
    return "";
}

}  // namespace vemo_test
