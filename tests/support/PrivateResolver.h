#pragma once

#include <string>

namespace vemo_test {

// Moves this process (a test's child: it changes the whole process) into a network of its own,
// whose loopback is up and holds no other server, and into a mount namespace of its own where
// the resolver's files are the test's: `folder` gets a resolv.conf naming 127.0.0.1 with
// `resolverOptions`, a hosts file with nothing in it and an nsswitch.conf asking the files, then
// DNS; they are bound over those in /etc for this process alone. Nothing outside changes.
// Gives back the empty text, or what failed.
std::string EnterPrivateResolver(const std::string& folder, const std::string& resolverOptions);

// Whether this process may make namespaces (root may).
bool CanEnterPrivateResolver();

}  // namespace vemo_test
