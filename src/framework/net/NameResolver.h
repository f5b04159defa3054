#pragma once

#include <cstdint>
#include <memory>

#include "framework/net/NameLookup.h"
#include "framework/text/TextFunctions.h"

namespace fw {

// Turns a host name into addresses for HTTPSocket without holding it: the download's wait polls
// the lookup, so the time a name takes counts within the deadline and the wait yields meanwhile.
class NameResolver {
  public:
    virtual ~NameResolver() = default;

    // Starts looking `host` up, each address with `port`; never gives back no object.
    virtual std::unique_ptr<NameLookup> Start(const String& host, std::uint16_t port) = 0;
};

// The resolver that every HTTPSocket uses: the system's (SystemNameResolver) unless replaced.
NameResolver& CurrentNameResolver();

// Replaces the resolver (tests use doubles of it); nullptr puts the system's back. Gives back
// the one it replaces.
std::shared_ptr<NameResolver> SetNameResolver(std::shared_ptr<NameResolver> resolver);

}  // namespace fw
