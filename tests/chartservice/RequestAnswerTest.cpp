/*
 * Feeds raw request blocks to AnswerRequest and parses the bytes of each answer, checking the
 * status, the framing headers, and then either a plain-text reason or a PNG of the expected size.
 * Cases are grouped by the form of the request, by a body, by the method and by the target. A
 * second fixture sends the same rest of a request as GET and as HEAD and compares the two answers.
 * Each case needs only the block and what comes back, so AnswerRequest is exercised without a
 * socket.
 */
#include "chartservice/RequestAnswer.h"

#include <gtest/gtest.h>

#include <optional>

#include "chartservice/CaseLabel.h"
#include "chartservice/LoopbackHttp.h"
#include "chartservice/PngSize.h"
#include "chartservice/Repeat.h"

namespace {

using chartservice::AnswerRequest;
using chartservice_test::ImageSize;
using chartservice_test::PrintTo;

// Every case expecting a chart checks for 50 by 50 pixels, so the chs here must stay at 50x50.
const std::string kQuery = "?cht=qr&chs=50x50&chl=x";
const std::string kChart = "/chart" + kQuery;
// A whole request line ending in CRLF; cases append their header lines and the empty line.
const std::string kGet = "GET " + kChart + " HTTP/1.1\r\n";

const std::string kBadRequest = "bad request\n";
const std::string kBody = "requests with a body are refused\n";
const std::string kMethod = "the method must be GET or HEAD\n";
const std::string kNotFound = "not found\n";

// One row: the label names the instantiated test, the block is the raw request and the status is
// the one expected in both the answer and its bytes.
struct AnswerCase {
    const char* label;
    std::string block;
    int status;
    std::optional<std::string> reason;  // nothing: a PNG of 50 by 50 pixels
};

class RequestAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(RequestAnswerTest, Gives) {
    const AnswerCase& c = GetParam();
    chartservice::HttpAnswer answer = AnswerRequest(c.block);
    // Parsing the wire bytes rather than trusting the struct's fields shows that what is sent
    // agrees with what is reported.
    auto reply = chartservice_test::ParseReply(answer.Bytes());
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(reply.status, c.status);
    // For every answer, refusals included, the announced length must equal the body that was
    // actually sent.
    EXPECT_EQ(reply.Header("Content-Length"), std::to_string(reply.body.size()));
    EXPECT_EQ(reply.Header("Connection"), "close");
    // Allow appears on 405 answers and on no other; Header gives nullopt when the header is
    // absent.
    EXPECT_EQ(reply.Header("Allow"),
              c.status == 405 ? std::optional<std::string>("GET, HEAD") : std::nullopt);
    if (c.reason) {
        EXPECT_EQ(reply.Header("Content-Type"), "text/plain");
        EXPECT_EQ(reply.body, *c.reason);
    } else {
        EXPECT_EQ(reply.Header("Content-Type"), "image/png");
        EXPECT_EQ(chartservice_test::PngSize(reply.body), (ImageSize{50, 50}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Form, RequestAnswerTest,
    testing::Values(
        AnswerCase{"LineFeedsAlone", "GET " + kChart + " HTTP/1.1\nHost: a\n\n", 400, kBadRequest},
        AnswerCase{"LeadingEmptyLine", "\r\n" + kGet + "\r\n", 400, kBadRequest},
        AnswerCase{"NoVersion", "GET " + kChart + "\r\n\r\n", 400, kBadRequest},
        AnswerCase{"OtherVersion", "GET " + kChart + " HTTP/2.0\r\n\r\n", 400, kBadRequest},
        AnswerCase{"NoMethod", " " + kChart + " HTTP/1.0\r\n\r\n", 400, kBadRequest},
        AnswerCase{"TwoSpaces", "GET  " + kChart + " HTTP/1.0\r\n\r\n", 400, kBadRequest},
        AnswerCase{"SpaceInTarget", "GET /chart?a b HTTP/1.0\r\n\r\n", 400, kBadRequest},
        AnswerCase{"NulInTarget", std::string("GET /chart?\0 HTTP/1.0\r\n\r\n", 25), 400,
                   kBadRequest},
        AnswerCase{"TabInTarget", "GET /chart?\t HTTP/1.0\r\n\r\n", 400, kBadRequest},
        AnswerCase{"HeaderWithoutColon", kGet + "Host\r\n\r\n", 400, kBadRequest},
        AnswerCase{"HeaderWithoutName", kGet + ": a\r\n\r\n", 400, kBadRequest},
        AnswerCase{"BlankBeforeColon", kGet + "Host : a\r\n\r\n", 400, kBadRequest},
        AnswerCase{"ControlInValue", kGet + "A: b\x01\r\n\r\n", 400, kBadRequest},
        AnswerCase{"BareCrInValue", kGet + "A: b\rc\r\n\r\n", 400, kBadRequest},
        AnswerCase{"MalformedContentLength", kGet + "Content-Length: five\r\n\r\n", 400,
                   kBadRequest},
        AnswerCase{"TabInValue", kGet + "A: b\tc\r\n\r\n", 200, std::nullopt},
        AnswerCase{"FoldedValueIsUnfolded", kGet + "A: b\r\n c\r\n\r\n", 200, std::nullopt},
        AnswerCase{"HttpOneZero", "GET " + kChart + " HTTP/1.0\r\n\r\n", 200, std::nullopt}),
    chartservice_test::ByLabel());

INSTANTIATE_TEST_SUITE_P(
    Body, RequestAnswerTest,
    testing::Values(
        AnswerCase{"ContentLength", kGet + "Content-Length: 5\r\n\r\n", 413, kBody},
        AnswerCase{"Chunked", kGet + "Transfer-Encoding: chunked\r\n\r\n", 413, kBody},
        AnswerCase{"OtherTransferEncoding", kGet + "Transfer-Encoding: gzip\r\n\r\n", 413, kBody},
        // Refused as a body, not as a method: the body is what cannot be taken.
        AnswerCase{"HugeBodyOnPost", "POST /chart HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n",
                   413, kBody},
        AnswerCase{"ContentLengthZero", kGet + "content-LENGTH:  0 \r\n\r\n", 200, std::nullopt},
        AnswerCase{"NameThatOnlyStartsAlike", kGet + "Content-Lengths: 5\r\n\r\n", 200,
                   std::nullopt}),
    chartservice_test::ByLabel());

INSTANTIATE_TEST_SUITE_P(
    Method, RequestAnswerTest,
    testing::Values(
        AnswerCase{"Post", "POST " + kChart + " HTTP/1.1\r\n\r\n", 405, kMethod},
        AnswerCase{"OptionsAsterisk", "OPTIONS * HTTP/1.1\r\n\r\n", 405, kMethod},
        AnswerCase{"OptionsChart", "OPTIONS " + kChart + " HTTP/1.1\r\n\r\n", 405, kMethod},
        AnswerCase{"LowercaseGet", "get " + kChart + " HTTP/1.1\r\n\r\n", 405, kMethod},
        AnswerCase{"Put", "PUT /chart HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405, kMethod},
        AnswerCase{"Delete", "DELETE " + kChart + " HTTP/1.1\r\n\r\n", 405, kMethod},
        AnswerCase{"Connect", "CONNECT 127.0.0.1:80 HTTP/1.1\r\n\r\n", 405, kMethod},
        AnswerCase{"MadeUp", "BREW /other HTTP/1.1\r\n\r\n", 405, kMethod}),
    chartservice_test::ByLabel());

INSTANTIATE_TEST_SUITE_P(
    Target, RequestAnswerTest,
    testing::Values(
        AnswerCase{"Origin", kGet + "\r\n", 200, std::nullopt},
        AnswerCase{"Absolute", "GET http://127.0.0.1:8080" + kChart + " HTTP/1.1\r\n\r\n", 200,
                   std::nullopt},
        AnswerCase{"AbsoluteSchemeInCapitals",
                   "GET HTTP://localhost" + kChart + " HTTP/1.1\r\n\r\n", 200, std::nullopt},
        AnswerCase{"AbsoluteHttps", "GET https://localhost:443" + kChart + " HTTP/1.1\r\n\r\n", 200,
                   std::nullopt},
        AnswerCase{"AbsoluteOtherPath", "GET http://127.0.0.1/other HTTP/1.1\r\n\r\n", 404,
                   kNotFound},
        AnswerCase{"AbsoluteWithoutPath", "GET http://127.0.0.1:80 HTTP/1.1\r\n\r\n", 404,
                   kNotFound},
        AnswerCase{"AbsoluteQueryWithoutPath",
                   "GET http://127.0.0.1" + kQuery + " HTTP/1.1\r\n\r\n", 404, kNotFound},
        AnswerCase{"OtherScheme", "GET ftp://127.0.0.1" + kChart + " HTTP/1.1\r\n\r\n", 404,
                   kNotFound},
        AnswerCase{"WithoutSlash", "GET chart" + kQuery + " HTTP/1.1\r\n\r\n", 404, kNotFound},
        AnswerCase{"OtherPath", "GET /other HTTP/1.1\r\n\r\n", 404, kNotFound},
        AnswerCase{"PercentEncodedPath", "GET /%63h%61rt" + kQuery + " HTTP/1.1\r\n\r\n", 200,
                   std::nullopt},
        AnswerCase{"PercentEncodedSlash", "GET /%2Fchart" + kQuery + " HTTP/1.1\r\n\r\n", 404,
                   kNotFound},
        AnswerCase{"MalformedPercentInPath", "GET /chart%" + kQuery + " HTTP/1.1\r\n\r\n", 404,
                   kNotFound},
        AnswerCase{"ChartRefusesTheQuery", "GET /chart?cht=qr&chs=1001x1&chl=x HTTP/1.0\r\n\r\n",
                   400, "chs must be 1 to 1000 pixels each way\n"},
        // Unknown keys are ignored, however many there are.
        AnswerCase{"ManyParameters",
                   "GET " + kChart + chartservice_test::Repeat("&a", 3000) + " HTTP/1.0\r\n\r\n",
                   200, std::nullopt}),
    chartservice_test::ByLabel());

// HEAD gets GET's head, the same length announced, and no body, whatever the answer.
class RequestAnswerToHead : public testing::TestWithParam<AnswerCase> {};

// The block holds everything after the method, so one row gives both a GET and a HEAD; the rows'
// reasons go unused here.
TEST_P(RequestAnswerToHead, IsGetsHeadWithoutBody) {
    const std::string& rest = GetParam().block;
    chartservice::HttpAnswer get = AnswerRequest("GET " + rest);
    chartservice::HttpAnswer head = AnswerRequest("HEAD " + rest);
    EXPECT_EQ(head.status, GetParam().status);
    // Equal heads mean HEAD announces GET's Content-Length even though it sends no body.
    EXPECT_EQ(head.head, get.head);
    EXPECT_EQ(get.status, GetParam().status);
    EXPECT_FALSE(get.body.empty());
    EXPECT_TRUE(head.body.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RequestAnswerToHead,
    testing::Values(AnswerCase{"Chart", kChart + " HTTP/1.0\r\n\r\n", 200, std::nullopt},
                    AnswerCase{"ChartRefusal", "/chart?cht=qr HTTP/1.0\r\n\r\n", 400, std::nullopt},
                    AnswerCase{"NotFound", "/other HTTP/1.0\r\n\r\n", 404, std::nullopt},
                    AnswerCase{"Body", kChart + " HTTP/1.0\r\nContent-Length: 3\r\n\r\n", 413,
                               std::nullopt}),
    chartservice_test::ByLabel());

}  // namespace
