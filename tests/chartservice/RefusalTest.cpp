/*
 * Checks the exact bytes of refusal answers: the status line, a plain-text type, a Content-Length
 * that counts the reason, Allow on 405 alone, and Connection: close.
 */
#include "chartservice/HttpAnswer.h"

#include <gtest/gtest.h>

namespace {

TEST(RefusalTest, AnswerIsWholeWithItsReason) {
    EXPECT_EQ(chartservice::RefusalAnswer(414),
              "HTTP/1.1 414 URI Too Long\r\nContent-Type: text/plain\r\nContent-Length: 29\r\n"
              "Connection: close\r\n\r\nthe request line is too long\n");
}

TEST(RefusalTest, MethodRefusalNamesTheMethodsServed) {
    EXPECT_EQ(
        chartservice::RefusalAnswer(405),
        "HTTP/1.1 405 Method Not Allowed\r\nContent-Type: text/plain\r\nContent-Length: "
        "31\r\nAllow: GET, HEAD\r\nConnection: close\r\n\r\nthe method must be GET or HEAD\n");
}

// Refusal with true keeps the head unchanged, Content-Length included, and drops only the body.
TEST(RefusalTest, HeadOnlyKeepsTheLengthAndLeavesTheReasonOff) {
    chartservice::HttpAnswer answer = chartservice::Refusal(404, true);
    EXPECT_EQ(answer.head, chartservice::Refusal(404).head);
    EXPECT_EQ(answer.body, "");
}

// A status without a reason of its own falls back to 400 and its reason.
TEST(RefusalTest, UnknownStatusIsABadRequest) {
    EXPECT_EQ(chartservice::RefusalReason(418), "bad request\n");
    EXPECT_EQ(chartservice::RefusalAnswer(418).substr(0, 25), "HTTP/1.1 400 Bad Request\r");
}

}  // namespace
