/*
 * Sends one raw request per table row to the server of the QrchartdServer fixture. Each test
 * checks the status, the Allow header, and either the plain-text reason or the QR text decoded
 * from the PNG body. Rows keep the sending side open, so the server has to find the request's end
 * itself and answer before closing. The rows cover methods other than GET and HEAD (lowercase
 * "get" among them), a target in absolute form, lines ended by LF alone, and request lines made
 * long with empty parameters.
 */
#include <gtest/gtest.h>

#include <optional>

#include "chartservice/CaseLabel.h"
#include "chartservice/LoopbackHttp.h"
#include "chartservice/QrchartdServer.h"
#include "chartservice/Repeat.h"
#include "chartservice/ZbarReader.h"

namespace {

using chartservice_test::PrintTo;
using chartservice_test::QrchartdServer;
using chartservice_test::Repeat;
using chartservice_test::RequestEnd;

struct RequestCase {
    const char* label;
    std::string request;
    int status;
    std::string content;  // the reason, or for 200 the text in the code
};

// Joins the fixture's running server, whose Port each test uses, with the row as parameter.
class QrchartdAnswers : public QrchartdServer, public testing::WithParamInterface<RequestCase> {};

// Every request gets an answer with its status, never a close without a word.
TEST_P(QrchartdAnswers, EveryRequest) {
    const RequestCase& c = GetParam();
    auto reply = chartservice_test::ParseReply(
        chartservice_test::Exchange(Port(), c.request, RequestEnd::KeepOpen));
    ASSERT_EQ(reply.status, c.status) << reply.headers << reply.body;
    // Allow must be "GET, HEAD" on each 405 reply and absent from every other reply; nullopt from
    // Header means no such line came.
    EXPECT_EQ(reply.Header("Allow"),
              c.status == 405 ? std::optional<std::string>("GET, HEAD") : std::nullopt);
    if (c.status == 200) {
        EXPECT_EQ(reply.Header("Content-Type"), "image/png");
        EXPECT_EQ(chartservice_test::ReadQrCode(reply.body), c.content);
    } else {
        EXPECT_EQ(reply.Header("Content-Type"), "text/plain");
        EXPECT_EQ(reply.body, c.content);
    }
}

// A chart request with that many "&a" after its parameters: a request line of 1 KB and of 6 KB.
std::string WithEmptyParameters(int count) {
    // The line is 47 bytes plus two per "&a": 1029 bytes for 491 and 6047 for 3000. Both should
    // still decode to "many".
    return "GET /chart?cht=qr&chs=200x200&chl=many" + Repeat("&a", count) +
           " HTTP/1.0\r\nHost: localhost\r\n\r\n";
}

// The reason body every 405 row expects.
const std::string kMethod = "the method must be GET or HEAD\n";
// A valid chart target shared by rows, so the refusals in those rows come from the method alone.
const std::string kChart = "/chart?cht=qr&chs=200x200&chl=x";

INSTANTIATE_TEST_SUITE_P(
    Table, QrchartdAnswers,
    testing::Values(
        RequestCase{"Options", "OPTIONS * HTTP/1.1\r\nHost: localhost\r\n\r\n", 405, kMethod},
        RequestCase{"Post", "POST " + kChart + " HTTP/1.1\r\nHost: localhost\r\n\r\n", 405,
                    kMethod},
        RequestCase{"LowercaseGet", "get " + kChart + " HTTP/1.1\r\nHost: localhost\r\n\r\n", 405,
                    kMethod},
        RequestCase{"Delete", "DELETE " + kChart + " HTTP/1.1\r\nHost: localhost\r\n\r\n", 405,
                    kMethod},
        RequestCase{"AbsoluteForm",
                    "GET http://localhost/chart?cht=qr&chs=200x200&chl=absolute HTTP/1.1\r\n"
                    "Host: localhost\r\n\r\n",
                    200, "absolute"},
        RequestCase{"LineFeedsAlone", "GET " + kChart + " HTTP/1.0\n\n", 400, "bad request\n"},
        RequestCase{"FourHundredNinetyOneParameters", WithEmptyParameters(491), 200, "many"},
        RequestCase{"ThreeThousandParameters", WithEmptyParameters(3000), 200, "many"}),
    chartservice_test::ByLabel());

}  // namespace
