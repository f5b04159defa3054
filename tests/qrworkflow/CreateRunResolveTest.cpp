// A create run whose chart host is a name, looked up by a resolver double: slow and silent
// resolvers hold an item no longer than the download's three seconds, and the palette keeps
// repainting meanwhile.
#include <gtest/gtest.h>

#include <QLabel>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "CreateRunTest.h"
#include "support/FakeNameResolver.h"
#include "support/ScriptedServer.h"
#include "support/TinyPng.h"

namespace {

using namespace std::chrono_literals;
using vemo_test::FakeNameResolver;

// One resolver behaviour, and whether script 171 should then be called once.
struct ResolveRow {
    const char* name;
    FakeNameResolver::Behaviour resolver;
    bool placed;
};

void PrintTo(const ResolveRow& row, std::ostream* os) { *os << row.name; }

class CreateRunResolveTest : public CreateRunTest,
                             public ::testing::WithParamInterface<ResolveRow> {};

TEST_P(CreateRunResolveTest, PlacesOnlyWhatCameWithinTheDeadlineAndRepaintsMeanwhile) {
    const std::string png = vemo_test::TinyPng::Make(8, 8);
    vemo_test::ScriptedServer server(
        {{vemo_test::ReadRequest(), vemo_test::Send(vemo_test::Answer("200 OK", {}, png))}});
    QWidget& status = *palette_->ST1()->Widget();
    PaintCounter paints(status, [] { return std::string(); });
    // Each pass of the wait asks for a repaint, and notes how many there were by then.
    std::vector<int> paintsAtWaits;
    // The count is taken before update is called, so a rise from the first entry to the last shows
    // that the earlier repaint requests were painted while the lookup was still going on.
    auto resolver = std::make_shared<FakeNameResolver>(GetParam().resolver, [&] {
        paintsAtWaits.push_back(paints.Count());
        status.update();
    });
    vemo_test::ScopedNameResolver installed(resolver);
    // A name rather than an address, so the resolver is consulted; the port is the server's own.
    UseChartHost("chart.test:" + std::to_string(server.Port()));
    // The host answers call 168 with the item whose code is "ABC".
    host_->Answer(168, SelectionItem("ABC", "10", "20"));
    Click();

    EXPECT_EQ(resolver->Hosts(), std::vector<std::string>{"chart.test"});
    EXPECT_EQ(host_->CallsOf(171).size(), GetParam().placed ? 1u : 0u);
    const std::vector<std::string> shown =
        GetParam().placed ? std::vector<std::string>{"ABC", kPlacingText, kIdleText}
                          : std::vector<std::string>{"ABC", kIdleText};
    EXPECT_EQ(Statuses(), shown) << "nothing claims a code was placed that was not";
    if (!GetParam().placed) {
        // Without a resolved address in time, no connection is ever made.
        EXPECT_EQ(server.ConnectionsAccepted(), 0);
        ASSERT_GE(paintsAtWaits.size(), 10u) << "passes of at most 100 ms for three seconds";
        EXPECT_GT(paintsAtWaits.back(), paintsAtWaits.front())
            << "the status line was not repainted while the name was looked up";
    }
    EXPECT_TRUE(unhandled_.All().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Resolvers, CreateRunResolveTest,
    ::testing::Values(ResolveRow{"AnswersAtOnce", FakeNameResolver::AtOnce(), true},
                      ResolveRow{"AnswersWithinTheDeadline", FakeNameResolver::After(500ms), true},
                      ResolveRow{"NeverAnswers", FakeNameResolver::Never(), false},
                      ResolveRow{"AnswersAfterTheDeadline", FakeNameResolver::After(4s), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
