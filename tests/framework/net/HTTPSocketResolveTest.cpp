// The host name's lookup inside the download's wait, through a resolver double.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "framework/net/HTTPSocket.h"
#include "framework/runtime/BackgroundTask.h"
#include "support/FakeNameResolver.h"
#include "support/ScriptedServer.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using vemo_test::Answer;
using vemo_test::FakeNameResolver;
using vemo_test::ReadRequest;
using vemo_test::Script;
using vemo_test::Send;
using Clock = std::chrono::steady_clock;

// Compared byte for byte with the downloaded file, so its CR, LF and non-ASCII bytes must come
// through unchanged.
const std::string kBody = "\x89PNG\r\n\x1a\n-image-";

Script ServeBody() { return {ReadRequest(), Send(Answer("200 OK", {}, kBody))}; }

// `resolver` sets how the fake answers the name; `script` is the server's one connection.
struct ResolveRow {
    const char* name;
    FakeNameResolver::Behaviour resolver;
    Script script;
    std::int32_t timeoutSeconds;
    bool completes;
    fw::HTTPError error;
};

void PrintTo(const ResolveRow& row, std::ostream* os) { *os << row.name; }

class ResolveTest : public ::testing::TestWithParam<ResolveRow> {
  protected:
    // resolver_ is declared before installed_, so it exists before being put in place for the
    // fixture's life; the background task is swapped for a yield counter and the previous one is
    // restored in the destructor.
    ResolveTest()
        : resolver_(std::make_shared<FakeNameResolver>(GetParam().resolver)),
          installed_(resolver_),
          server_({GetParam().script}) {
        previousTask_ = fw::SetBackgroundTask([this] { ++yields_; });
    }
    ~ResolveTest() override { fw::SetBackgroundTask(std::move(previousTask_)); }

    // The host is a name, so Get has to go through the installed fake; the port is the scripted
    // server's.
    std::string Url() const {
        return "http://chart.test:" + std::to_string(server_.Port()) + "/chart?cht=qr";
    }

    std::shared_ptr<FakeNameResolver> resolver_;
    vemo_test::ScopedNameResolver installed_;
    vemo_test::ScriptedServer server_;
    vemo_test::TempFolder temp_;
    fw::Ref<fw::FolderItem> file_ = std::make_shared<fw::FolderItem>(temp_ / "temp_0.png");
    std::function<void()> previousTask_;
    int yields_ = 0;
};

TEST_P(ResolveTest, TheNameCountsWithinTheDeadlineAndTheWaitYieldsMeanwhile) {
    const ResolveRow& row = GetParam();
    fw::HTTPSocket socket;
    socket.Constructor();
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(socket.Get(Url(), file_, row.timeoutSeconds), row.completes);
    const auto elapsed = Clock::now() - start;
    EXPECT_EQ(socket.ErrorCode(), row.error) << "got: " << socket.ErrorCode();
    // Exactly one lookup, of the host without its port.
    EXPECT_EQ(resolver_->Hosts(), std::vector<std::string>{"chart.test"});
    ASSERT_TRUE(file_->Exists()) << "the file is created before the lookup";
    if (row.completes) {
        EXPECT_EQ(vemo_test::ReadWholeFile(file_->AbsolutePath()), kBody);
        ASSERT_EQ(server_.Requests().size(), 1u);
        // The Host header carries the name and port as written, not the address the name resolved
        // to.
        EXPECT_NE(server_.Requests()[0].find("\r\nHost: chart.test:"), std::string::npos);
        return;
    }
    EXPECT_EQ(vemo_test::ReadWholeFile(file_->AbsolutePath()), "");
    EXPECT_EQ(server_.ConnectionsAccepted(), 0) << "no connection without an address";
    if (row.error == fw::HTTPError::NameTimedOut) {
        EXPECT_GE(elapsed, 900ms) << "ended before the deadline";
        // Passes of at most 100 ms, each ending in a yield, for the whole second.
        EXPECT_GE(yields_, 5) << "the wait did not yield while the name was looked up";
    } else {
        EXPECT_LT(elapsed, 5s) << "decided when the answer came, not at the deadline";
    }
}

// SlowNameThenSlowAnswer takes 700 ms for the name plus a 600 ms pause, 1.3 s against a 1 s
// timeout, and still completes. AnsweredAfterTheDeadline's 2500 ms lookup against 1 s must fail
// with NameTimedOut, and Behaviour{300ms, false} answers after 300 ms with no address.
INSTANTIATE_TEST_SUITE_P(
    Rows, ResolveTest,
    ::testing::Values(
        ResolveRow{"AnsweredAtOnce", FakeNameResolver::AtOnce(), ServeBody(), 20, true,
                   fw::HTTPError::None},
        ResolveRow{"AnsweredWithinTheDeadline", FakeNameResolver::After(400ms), ServeBody(), 2,
                   true, fw::HTTPError::None},
        // The deadline starts again when the connection comes up, however long the name took.
        ResolveRow{"SlowNameThenSlowAnswer",
                   FakeNameResolver::After(700ms),
                   {ReadRequest(), vemo_test::Pause(600ms), Send(Answer("200 OK", {}, kBody))},
                   1,
                   true,
                   fw::HTTPError::None},
        ResolveRow{"NeverAnswered", FakeNameResolver::Never(), ServeBody(), 1, false,
                   fw::HTTPError::NameTimedOut},
        ResolveRow{"AnsweredAfterTheDeadline", FakeNameResolver::After(2500ms), ServeBody(), 1,
                   false, fw::HTTPError::NameTimedOut},
        ResolveRow{"NoAddress", FakeNameResolver::NoAddress(), ServeBody(), 20, false,
                   fw::HTTPError::NameNotResolved},
        ResolveRow{"NoAddressAfterAWhile", FakeNameResolver::Behaviour{300ms, false}, ServeBody(),
                   20, false, fw::HTTPError::NameNotResolved}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
