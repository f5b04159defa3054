// A request's head on any bytes, with small limits, as the server takes it: the scanner's
// verdict is the same however the bytes are cut into pieces (here one at a time, and whole),
// what it waits for is within the limits, a complete block ends in its empty line; the answer to
// a complete block is a whole HTTP answer of a status the service sends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chartservice/HeaderBlockScanner.h"
#include "chartservice/RequestAnswer.h"
#include "fuzz/Require.h"

namespace {

using chartservice::HeaderBlockScanner;
using chartservice::HeaderBlockVerdict;
using vemo_fuzz::Require;

constexpr chartservice::RequestLimits kLimits{64, 256, 8, std::chrono::milliseconds(1000)};

bool EndsInAnEmptyLine(std::string_view block) {
    return block.ends_with("\n\n") || block.ends_with("\n\r\n");
}

bool IsSentStatus(int status) {
    for (int sent : {200, 400, 404, 405, 413, 500}) {
        if (status == sent) return true;
    }
    return false;
}

void CheckAnswer(std::string_view block) {
    chartservice::HttpAnswer answer = chartservice::AnswerRequest(block);
    Require(IsSentStatus(answer.status), "the answer's status is one the service sends");
    Require(answer.head.starts_with("HTTP/1.1 " + std::to_string(answer.status) + " "),
            "the status line carries the answer's status");
    Require(answer.head.ends_with("\r\n\r\n"), "the head ends in its empty line");
    Require(answer.body.empty() ||
                answer.head.find("\r\nContent-Length: " + std::to_string(answer.body.size()) +
                                 "\r\n") != std::string::npos,
            "a body's length is the one announced");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view whole(reinterpret_cast<const char*>(data), size);
    HeaderBlockScanner atOnce(kLimits);
    HeaderBlockVerdict verdict = atOnce.Scan(whole);
    HeaderBlockScanner byteByByte(kLimits);
    HeaderBlockVerdict trickled = byteByByte.Scan({});
    for (std::size_t received = 1; received <= size; ++received) {
        HeaderBlockVerdict now = byteByByte.Scan(whole.substr(0, received));
        Require(trickled == HeaderBlockVerdict::Incomplete || now == trickled,
                "a verdict stands whatever follows");
        trickled = now;
    }
    Require(trickled == verdict, "the verdict does not depend on how the bytes were cut");
    Require(byteByByte.BlockSize() == atOnce.BlockSize(), "nor does the block's size");
    Require(verdict != HeaderBlockVerdict::Incomplete || size <= kLimits.headerBlockBytes,
            "nothing past the block limit is waited for");
    if (verdict != HeaderBlockVerdict::Complete) {
        Require(atOnce.BlockSize() == 0, "only a complete block has a size");
        return 0;
    }
    std::string_view block = whole.substr(0, atOnce.BlockSize());
    Require(block.size() <= kLimits.headerBlockBytes && EndsInAnEmptyLine(block),
            "a complete block is within the limit and ends in its empty line");
    CheckAnswer(block);
    return 0;
}
