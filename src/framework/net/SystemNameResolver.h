#pragma once

#include "framework/net/NameResolver.h"

namespace fw {

// The system's resolver (getaddrinfo: the hosts file, then DNS as resolv.conf says). An
// address written out ("127.0.0.1", "::1") is answered at once; a name is looked up on a
// thread of its own, so that the caller's wait keeps its deadline. A lookup abandoned before it
// answers leaves its thread to finish alone: the thread owns all it touches, so nothing is freed
// under it, and it ends when the system's resolver gives up (resolv.conf's timeout and
// attempts). A thread that cannot be had counts as a name that gives no address.
class SystemNameResolver : public NameResolver {
  public:
    std::unique_ptr<NameLookup> Start(const String& host, std::uint16_t port) override;
};

}  // namespace fw
