// The system's resolver against a real DNS server of the test's own on loopback: each case runs
// in a child that has a network and resolver files of its own, and that ends as a process
// does, so the sanitizer's leak check runs with a lookup still under way.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "framework/net/HTTPSocket.h"
#include "framework/net/SystemNameResolver.h"
#include "framework/runtime/BackgroundTask.h"
#include "support/ChildProcess.h"
#include "support/FakeDnsServer.h"
#include "support/PrivateResolver.h"
#include "support/ScriptedServer.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using vemo_test::FakeDnsServer;
using Clock = std::chrono::steady_clock;

const std::string kBody = "\x89PNG\r\n\x1a\n-image-";

struct DnsRow {
    const char* name;
    FakeDnsServer::Behaviour server;
    // What the download comes to: "completed" or the error's text; whether it yielded at
    // least five times, as a wait of a whole second in passes of 100 ms does.
    std::string outcome;
};

void PrintTo(const DnsRow& row, std::ostream* os) { *os << row.name; }

// One download of a name through the system's resolver, in the child's own network; the
// resolver waits 30 s for an answer, far beyond the download's one second.
std::string DownloadThroughDns(const FakeDnsServer::Behaviour& behaviour) {
    vemo_test::TempFolder folder;
    std::string failure = vemo_test::EnterPrivateResolver(folder.Path(), "timeout:30 attempts:1");
    if (!failure.empty()) return failure;
    int yields = 0;
    std::string outcome;
    {
        FakeDnsServer dns(behaviour);
        if (!dns.Serving()) return "the DNS server could not take port 53";
        vemo_test::ScriptedServer chart(
            {{vemo_test::ReadRequest(), vemo_test::Send(vemo_test::Answer("200 OK", {}, kBody))}});
        auto previous = fw::SetBackgroundTask([&yields] { ++yields; });
        fw::HTTPSocket socket;
        socket.Constructor();
        const std::string url = "http://chart.test:" + std::to_string(chart.Port()) + "/chart";
        const bool completed =
            socket.Get(url, std::make_shared<fw::FolderItem>(folder / "temp_0.png"), 1);
        fw::SetBackgroundTask(previous);
        outcome = completed ? "completed" : fw::ToText(socket.ErrorCode());
        if (completed && vemo_test::ReadWholeFile(folder / "temp_0.png") != kBody) {
            outcome += " with another body";
        }
        if (dns.QueriesReceived() == 0) outcome += ", DNS never asked";
    }
    return outcome + (yields >= 5 ? ", yielded" : "");
}

class SystemResolverTest : public ::testing::TestWithParam<DnsRow> {
  protected:
    void SetUp() override {
        if (!vemo_test::CanEnterPrivateResolver()) {
            GTEST_SKIP() << "only root can make a network of its own (the test machines run as "
                            "root)";
        }
    }
};

TEST_P(SystemResolverTest, ANameCountsWithinTheDeadlineAndAnAbandonedLookupLeaksNothing) {
    std::optional<std::string> outcome =
        vemo_test::AnswerFromChild([] { return DownloadThroughDns(GetParam().server); }, 60s,
                                   vemo_test::ChildEnd::ThroughExit);
    ASSERT_TRUE(outcome) << "the child hung, or its end reported a fault (a leak, say)";
    EXPECT_EQ(*outcome, GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SystemResolverTest,
    ::testing::Values(DnsRow{"AnswersAtOnce", {0ms, true}, "completed"},
                      DnsRow{"NoSuchName", {0ms, false}, "the host name could not be resolved"},
                      DnsRow{"AnswersAfterTheDeadline",
                             {2500ms, true},
                             "the host name was not resolved before the deadline, yielded"},
                      DnsRow{"Silent",
                             {std::nullopt, true},
                             "the host name was not resolved before the deadline, yielded"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemNameResolverTest, AnAddressWrittenOutIsAnsweredAtOnce) {
    for (const char* literal : {"127.0.0.1", "::1"}) {
        std::optional<std::vector<fw::Connection::Endpoint>> found =
            fw::SystemNameResolver().Start(literal, 8080)->Wait(0);
        ASSERT_TRUE(found) << literal;
        EXPECT_EQ(found->size(), 1u) << literal;
    }
}

}  // namespace
