#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "chartservice/CaseLabel.h"
#include "chartservice/LoopbackHttp.h"
#include "chartservice/QrchartdProcess.h"

namespace {

using chartservice_test::ErrorOutput;
using chartservice_test::PrintTo;
using chartservice_test::QrchartdProcess;

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// qrchartd with at most `descriptors` open at once, set in the process before it starts.
std::unique_ptr<QrchartdProcess> StartWithDescriptors(int descriptors) {
    return std::make_unique<QrchartdProcess>(
        "/usr/bin/prlimit",
        std::vector<std::string>{"--nofile=" + std::to_string(descriptors), QRCHARTD_PATH, "--port",
                                 "0"},
        ErrorOutput::Captured);
}

struct DescriptorCase {
    const char* label;
    int descriptors;
    const char* failure;  // the one line on stderr; nullptr: it serves
};

class QrchartdWithFewDescriptors : public testing::TestWithParam<DescriptorCase> {};

// Its three standard streams, the listening socket, the event loop (three), four in reserve
// and one for a connection: with fewer the start fails saying why; with some to spare it
// serves. (Under the sanitizers, each worker's thread may want two more, for a pipe, as it
// ends: too near the bound, the runtime would report them missing.)
TEST_P(QrchartdWithFewDescriptors, FailsSayingWhyOrServes) {
    auto process = StartWithDescriptors(GetParam().descriptors);
    if (GetParam().failure != nullptr) {
        EXPECT_EQ(process->ReadyLine(), "");
        int status = process->Wait();
        EXPECT_TRUE(ExitedWith(status, 1)) << "status " << status;
        EXPECT_EQ(process->Errors(), std::string("qrchartd: ") + GetParam().failure + "\n");
        return;
    }
    ASSERT_NE(process->Port(), 0) << process->ReadyLine();
    auto reply = chartservice_test::Get(process->Port(), "/chart?cht=qr&chs=90x90&chl=x");
    EXPECT_EQ(reply.status, 200) << reply.body;
    int status = process->StopWith(SIGTERM);
    EXPECT_TRUE(ExitedWith(status, 0)) << "status " << status;
    EXPECT_EQ(process->Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, QrchartdWithFewDescriptors,
    testing::Values(DescriptorCase{"NoneForAConnection", 11,
                                   "too few descriptors: the limit of 11, less 7 in use and 4 in "
                                   "reserve, leaves none for a connection"},
                    DescriptorCase{"SomeToSpare", 32, nullptr}),
    chartservice_test::ByLabel());

}  // namespace
