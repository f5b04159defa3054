/*
 * Checks that a Connection given several endpoints moves on from one that refuses to the next, and
 * that it reports ConnectFailed once every endpoint has refused or when none was given. Endpoints
 * are built by resolving written-out loopback addresses, and Wait is polled in passes of 100 until
 * the connection is up or has failed.
 */
#include "framework/net/Connection.h"

#include <gtest/gtest.h>

#include "framework/net/SystemNameResolver.h"
#include "support/ScriptedServer.h"

namespace {

using vemo_test::ScriptedServer;

// The loopback address with `port`, as the resolver gives it for an address written out.
fw::Connection::Endpoint Loopback(std::uint16_t port) {
    // Wait(0) and value() rely on a written-out address being answered at once, as
    // SystemNameResolverTest checks; at(0) takes the first endpoint.
    return fw::SystemNameResolver().Start("127.0.0.1", port)->Wait(0).value().at(0);
}

// Many machines resolve a name to several addresses (localhost: ::1, then 127.0.0.1), of
// which the first may refuse.
TEST(ConnectionTest, TriesTheNextAddressWhenOneRefuses) {
    ScriptedServer server({{vemo_test::ReadRequest()}});
    std::vector<fw::Connection::Endpoint> endpoints;
    // The closed port comes first, so the connection can only come up by trying the second
    // endpoint.
    for (std::uint16_t port : {vemo_test::ClosedPort(), server.Port()}) {
        endpoints.push_back(Loopback(port));
    }
    fw::Connection connection;
    ASSERT_EQ(connection.Start(endpoints), fw::HTTPError::None);
    fw::Connection::Readiness ready;
    // At most 50 waits of 100 each; the loop stops as soon as either outcome arrives.
    for (int pass = 0; pass < 50 && !ready.cameUp && ready.failure == fw::HTTPError::None; ++pass) {
        ready = connection.Wait(100);
    }
    EXPECT_TRUE(ready.cameUp) << ready.failure;
    EXPECT_TRUE(connection.IsUp());
}

TEST(ConnectionTest, FailsWhenEveryAddressRefuses) {
    std::vector<fw::Connection::Endpoint> endpoints;
    for (int i = 0; i < 2; ++i) {
        endpoints.push_back(Loopback(vemo_test::ClosedPort()));
    }
    fw::Connection connection;
    ASSERT_EQ(connection.Start(endpoints), fw::HTTPError::None);
    fw::Connection::Readiness ready;
    for (int pass = 0; pass < 50 && ready.failure == fw::HTTPError::None; ++pass) {
        ready = connection.Wait(100);
        // cameUp must stay false on every pass, not only the last.
        ASSERT_FALSE(ready.cameUp);
    }
    EXPECT_EQ(ready.failure, fw::HTTPError::ConnectFailed);
    // An empty list fails in Start itself, before any Wait.
    EXPECT_EQ(fw::Connection().Start({}), fw::HTTPError::ConnectFailed) << "no address at all";
}

}  // namespace
