#include <gtest/gtest.h>

#include "chartservice/CaseLabel.h"
#include "chartservice/LoopbackHttp.h"
#include "chartservice/QrchartdServer.h"
#include "chartservice/Repeat.h"
#include "chartservice/ZbarReader.h"

namespace {

using chartservice_test::PrintTo;
using chartservice_test::QrchartdServer;
using namespace std::chrono_literals;

struct TrickleCase {
    const char* label;
    std::string request;
    std::size_t piece;  // bytes a segment
    std::chrono::milliseconds pause;
    int status;
    std::string content;  // the reason, or for 200 the text in the code
};

class QrchartdTrickled : public QrchartdServer, public testing::WithParamInterface<TrickleCase> {};

// A request that comes in many small pieces is read at a pace once it has taken a few reads:
// it is answered all the same, and refused as soon as it passes a limit.
TEST_P(QrchartdTrickled, IsAnsweredAsAWholeOne) {
    const TrickleCase& c = GetParam();
    auto reply = chartservice_test::ParseReply(
        chartservice_test::ExchangeInPieces(Port(), c.request, c.piece, c.pause));
    ASSERT_EQ(reply.status, c.status) << reply.headers << reply.body;
    if (c.status == 200) {
        EXPECT_EQ(chartservice_test::ReadQrCode(reply.body), c.content);
    } else {
        EXPECT_EQ(reply.body, c.content);
    }
}

const std::string kGood =
    "GET /chart?cht=qr&chs=200x200&chl=trickled HTTP/1.1\r\nHost: localhost\r\n"
    "User-Agent: a-slow-one\r\n\r\n";
const std::string kLongLine = "GET /chart?chl=" + std::string(33000, 'a') + " HTTP/1.1\r\n\r\n";
const std::string kManyHeaders =
    "GET /chart?cht=qr HTTP/1.1\r\n" + chartservice_test::Repeat("X-A: b\r\n", 101) + "\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, QrchartdTrickled,
    testing::Values(TrickleCase{"OneByteASegment", kGood, 1, 0ms, 200, "trickled"},
                    TrickleCase{"OneByteAMillisecond", kGood, 1, 1ms, 200, "trickled"},
                    TrickleCase{"SevenBytesAtATime", kGood, 7, 3ms, 200, "trickled"},
                    TrickleCase{"LongLineByteByByte", kLongLine, 1, 0ms, 414,
                                "the request line is too long\n"},
                    TrickleCase{"ManyHeadersByteByByte", kManyHeaders, 1, 0ms, 431,
                                "the request's header block is too large\n"}),
    chartservice_test::ByLabel());

}  // namespace
