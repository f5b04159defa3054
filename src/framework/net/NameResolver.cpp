/*
 * Keeps the one installed resolver in a function-local static, built as the system's on first use.
 */
#include "framework/net/NameResolver.h"

#include <utility>

#include "framework/net/SystemNameResolver.h"

namespace fw {
namespace {

std::shared_ptr<NameResolver>& Installed() {
    static std::shared_ptr<NameResolver> resolver = std::make_shared<SystemNameResolver>();
    return resolver;
}

}  // namespace

NameResolver& CurrentNameResolver() { return *Installed(); }

std::shared_ptr<NameResolver> SetNameResolver(std::shared_ptr<NameResolver> resolver) {
    // Installed therefore never holds null, which the dereference in CurrentNameResolver relies
    // on.
    if (!resolver) resolver = std::make_shared<SystemNameResolver>();
    return std::exchange(Installed(), std::move(resolver));
}

}  // namespace fw
