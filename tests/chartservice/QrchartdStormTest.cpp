#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <thread>

#include "chartservice/LoopbackHttp.h"
#include "chartservice/PngSize.h"
#include "chartservice/QrchartdProcess.h"
#include "chartservice/SegmentStorm.h"

namespace {

using chartservice_test::ImageSize;
using chartservice_test::QrchartdProcess;
using chartservice_test::SegmentStorm;
using namespace std::chrono_literals;

constexpr int kStormConnections = 50;
constexpr auto kDeadline = 1s;
// Below the 32 KiB of a request line, so that only the deadline can end a storm's connection.
constexpr std::size_t kBytesEach = 30000;
const std::string kGood = "/chart?cht=qr&chs=200x200&chl=good";

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// Good requests one after the other for the whole time; how many, each checked.
int AskWhile(int port, std::chrono::steady_clock::duration time) {
    int answered = 0;
    auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        auto reply = chartservice_test::Get(port, kGood);
        EXPECT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(chartservice_test::PngSize(reply.body), (ImageSize{200, 200}));
        if (reply.status != 200) break;
        ++answered;
    }
    return answered;
}

// One-byte segments as fast as they go on 50 connections, each replaced as the server closes
// it, for twice the deadline: the good requests are answered all along, every storm connection
// gets 408 at its deadline and is closed, and the server is at once itself again after.
TEST(QrchartdStormTest, GoodRequestsAreAnsweredAndTheStormsConnectionsEndAtTheirDeadline) {
    QrchartdProcess server({"--port", "0", "--request-timeout", "1"});
    ASSERT_NE(server.Port(), 0) << server.ReadyLine();
    SegmentStorm storm(server.Port(), kStormConnections, kBytesEach);

    EXPECT_GT(AskWhile(server.Port(), 2 * kDeadline), 0);
    storm.Calm();
    auto after = chartservice_test::Get(server.Port(), kGood);
    EXPECT_EQ(after.status, 200) << after.body;

    chartservice_test::WaitForClosed(storm, static_cast<int>(storm.Connections().size()));
    std::vector<SegmentStorm::Connection> connections = storm.Connections();
    EXPECT_GT(connections.size(), static_cast<std::size_t>(kStormConnections))
        << "no connection was replaced: the storm did not outlast a deadline";
    EXPECT_GT(storm.BytesSent(), 10000u) << "hardly a storm";
    for (const SegmentStorm::Connection& connection : connections) {
        EXPECT_TRUE(chartservice_test::EndedAtTheDeadline(connection, kDeadline));
    }
    EXPECT_TRUE(ExitedWith(server.StopWith(SIGTERM), 0));
}

// The bound of StopWith only turns a hang into a failure; it times nothing.
TEST(QrchartdStormTest, SigtermDuringAStormEndsWithStatus0) {
    QrchartdProcess server({"--port", "0"});
    ASSERT_NE(server.Port(), 0) << server.ReadyLine();
    SegmentStorm storm(server.Port(), kStormConnections);
    std::this_thread::sleep_for(500ms);
    int status = server.StopWith(SIGTERM);
    EXPECT_TRUE(ExitedWith(status, 0)) << "status " << status;
}

}  // namespace
