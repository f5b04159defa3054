#pragma once

#include <optional>
#include <vector>

#include "framework/net/Connection.h"

namespace fw {

// One host name being looked up. The lookup may outlive its object: dropping the object while
// the lookup still runs abandons it, and what it finds later is thrown away.
class NameLookup {
  public:
    virtual ~NameLookup() = default;

    // Blocks until the lookup has its answer or `timeoutMs` has passed (0: only looks). The
    // host's addresses in the resolver's order once answered, none when the name gives none;
    // no answer while the lookup still runs.
    virtual std::optional<std::vector<Connection::Endpoint>> Wait(int timeoutMs) = 0;
};

}  // namespace fw
