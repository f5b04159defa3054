/*
 * Drives HTTPSocket::Get against scripted local servers and bad inputs, checking for each case
 * whether it completes, which HTTPError it leaves, what the target file holds afterwards and
 * whether the outcome came when it happened or at the deadline. Cases that must fail before
 * connecting (no file, an unusable file, an address with unsafe characters) are followed by a
 * probe download to the same server, which shows that nothing earlier reached it. A child process
 * with a tiny file size limit makes writes to the file fail, and the error texts are checked to be
 * distinct.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>

#include "framework/net/HTTPSocket.h"
#include "support/ChildProcess.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScriptedServer.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using vemo_test::Answer;
using vemo_test::ReadRequest;
using vemo_test::ReadWholeFile;
using vemo_test::Script;
using vemo_test::ScriptedServer;
using vemo_test::Send;
using vemo_test::TempFolder;
using Clock = std::chrono::steady_clock;

// Sent in pieces by the AnswerOutlastsTheTimeout row, so that the body outlasts its one-second
// timeout and the file holds only a first part.
const std::string kTrickledBody(200, 'b');

// Starts what the row talks to and gives back its address; the holder keeps it running.
using Serve = std::function<std::shared_ptr<void>(std::string& url)>;

// The server is made only when the row runs; returning it as the holder keeps it listening for as
// long as the test keeps the pointer.
Serve Scripted(Script script) {
    return [script](std::string& url) {
        auto server = std::make_shared<ScriptedServer>(std::vector<Script>{script});
        url = server->Url("/chart?cht=qr");
        return server;
    };
}

struct FailureRow {
    const char* name;
    Serve serve;
    // Above 5, the outcome must come well before the deadline; 5 or less, the Get must have waited
    // at least 900 ms.
    std::int32_t timeoutSeconds;
    // What Get must return; an error status or a body cut short still completes with None.
    bool completes;
    fw::HTTPError error;
    std::string file;
    bool fileIsPartOf = false;  // the file holds a first part of `file`, not all of it
};

void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

class FailureTableTest : public ::testing::TestWithParam<FailureRow> {
  protected:
    TempFolder temp_;
    // Declared after temp_, so the temporary folder exists when this path inside it is built.
    fw::Ref<fw::FolderItem> file_ = std::make_shared<fw::FolderItem>(temp_ / "temp_0.png");
};

TEST_P(FailureTableTest, GivesTheOutcomeAndLeavesTheFileAsReceived) {
    const FailureRow& row = GetParam();
    std::string url;
    // `peer` must outlive the Get; for the Refused row it is null and nothing is kept running.
    std::shared_ptr<void> peer = row.serve(url);
    fw::HTTPSocket socket;
    socket.Constructor();
    Clock::time_point start = Clock::now();
    EXPECT_EQ(socket.Get(url, file_, row.timeoutSeconds), row.completes);
    auto elapsed = Clock::now() - start;
    EXPECT_EQ(socket.ErrorCode(), row.error) << "got: " << socket.ErrorCode();

    ASSERT_TRUE(file_->Exists()) << "the file is created before connecting";
    std::string file = ReadWholeFile(file_->AbsolutePath());
    // For a trickled body only a nonempty first part can be checked, since how much arrived
    // depends on timing.
    if (row.fileIsPartOf) {
        EXPECT_FALSE(file.empty());
        EXPECT_LT(file.size(), row.file.size());
        EXPECT_EQ(row.file.substr(0, file.size()), file);
    } else {
        EXPECT_EQ(file, row.file);
    }
    // Rows with 20 s must end within 5 s; rows with 1 s, such as NeverAnswers, must have waited at
    // least 900 ms.
    if (row.timeoutSeconds > 5) {
        EXPECT_LT(elapsed, 5s) << "decided when it happened, not at the deadline";
    } else {
        EXPECT_GE(elapsed, 900ms) << "ended before the deadline";
    }
}

// The rows show that an error status and a body shorter than its Content-Length still complete
// with None and keep what arrived, while an unfinished or oversized header block, a refused or
// never-up connection and a timeout fail.
INSTANTIATE_TEST_SUITE_P(
    Rows, FailureTableTest,
    ::testing::Values(
        FailureRow{"ErrorStatus",
                   Scripted({ReadRequest(), Send(Answer("404 Not Found", {}, "<p>missing</p>"))}),
                   20, true, fw::HTTPError::None, "<p>missing</p>"},
        FailureRow{"CutOffBody",
                   Scripted({ReadRequest(),
                             Send(Answer("200 OK", {"Content-Length: 1000"}, "first part"))}),
                   20, true, fw::HTTPError::None, "first part"},
        FailureRow{"ClosedAtOnce", Scripted({}), 20, true, fw::HTTPError::None, ""},
        FailureRow{
            "ClosedInsideTheHeaderBlock",
            Scripted({ReadRequest(), Send("HTTP/1.0 200 OK\r\nContent-Type: image/png\r\n")}), 20,
            false, fw::HTTPError::HeaderBlockUnfinished, ""},
        FailureRow{
            "HeaderBlockWithoutEnd",
            Scripted({ReadRequest(), Send("HTTP/1.0 200 OK\r\nX: " + std::string(100000, 'a')),
                      vemo_test::HoldOpen()}),
            20, false, fw::HTTPError::HeaderBlockTooLarge, ""},
        FailureRow{"Refused",
                   [](std::string& url) {
                       // Nothing needs keeping running for a port that refuses, so the holder is
                       // null.
                       url = "http://127.0.0.1:" + std::to_string(vemo_test::ClosedPort()) + "/";
                       return nullptr;
                   },
                   20, false, fw::HTTPError::ConnectFailed, ""},
        FailureRow{"ConnectionNeverComesUp",
                   [](std::string& url) {
                       // The row expects this listener's connection never to come up, so Get ends
                       // with ConnectTimedOut after its 1 s timeout.
                       auto listener = std::make_shared<vemo_test::FullListener>();
                       url = listener->Url("/chart");
                       return listener;
                   },
                   1, false, fw::HTTPError::ConnectTimedOut, ""},
        FailureRow{"NeverAnswers", Scripted({ReadRequest(), vemo_test::HoldOpen()}), 1, false,
                   fw::HTTPError::AnswerTimedOut, ""},
        FailureRow{"AnswerOutlastsTheTimeout",
                   Scripted({ReadRequest(), Send(Answer("200 OK", {}, "")),
                             vemo_test::SendInPieces(kTrickledBody, 10, 100ms)}),
                   1, false, fw::HTTPError::AnswerTimedOut, kTrickledBody, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A probe download after a refused one: the server serves connections in order, so a
// connection of the refused download would show up before the probe's.
void ExpectNothingWasSentTo(const ScriptedServer& server, const std::string& folder) {
    // The probe's file goes in the given folder, not at the path under test, so a locked or
    // unusable path cannot fail the probe itself.
    fw::HTTPSocket probe;
    probe.Constructor();
    ASSERT_TRUE(
        probe.Get(server.Url("/probe"), std::make_shared<fw::FolderItem>(folder + "/p"), 20))
        << probe.ErrorCode();
    // Exactly one request, and it being the probe's, means the refused Get sent nothing.
    ASSERT_EQ(server.Requests().size(), 1u) << "the refused download connected";
    EXPECT_EQ(server.Requests()[0].substr(0, 11), "GET /probe ");
}

// One connection's script, answering a single request with 200 and body "ok".
Script ServeOk() { return {ReadRequest(), Send(Answer("200 OK", {}, "ok"))}; }

struct FileRow {
    const char* name;
    std::string relativePath;
};

void PrintTo(const FileRow& row, std::ostream* os) { *os << row.name; }

class UnusableFileTest : public ::testing::TestWithParam<FileRow> {
  protected:
    // Makes a folder, a folder to lock and a plain file, so that each row's path is unusable in
    // its own way: a folder in the file's place, a missing parent, a parent that is a file, a
    // parent that cannot be written.
    UnusableFileTest() {
        std::filesystem::create_directory(temp_ / "folder");
        std::filesystem::create_directory(temp_ / "locked");
        vemo_test::WriteWholeFile(temp_ / "plain", "");
    }

    TempFolder temp_;
};

TEST_P(UnusableFileTest, FailsAtOnceWithNothingSent) {
    ScriptedServer server({ServeOk()});
    fw::HTTPSocket socket;
    socket.Constructor();
    {
        // The folder is read-only only inside this block, so it is writable again for the probe
        // and for the temporary folder's removal.
        vemo_test::ReadOnlyFolder locked(temp_ / "locked");
        auto file = std::make_shared<fw::FolderItem>(temp_ / GetParam().relativePath);
        EXPECT_FALSE(socket.Get(server.Url("/"), file, 20));
    }
    EXPECT_EQ(socket.ErrorCode(), fw::HTTPError::FileNotUsable) << socket.ErrorCode();
    EXPECT_TRUE(std::filesystem::is_directory(temp_ / "folder")) << "a folder stays a folder";
    ExpectNothingWasSentTo(server, temp_.Path());
}

INSTANTIATE_TEST_SUITE_P(Rows, UnusableFileTest,
                         ::testing::Values(FileRow{"AFolderInItsPlace", "folder"},
                                           FileRow{"InAMissingFolder", "missing/temp_0.png"},
                                           FileRow{"UnderAPlainFile", "plain/temp_0.png"},
                                           FileRow{"InAnUnwritableFolder", "locked/temp_0.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HTTPSocketFailureTest, NoFileFailsWithNothingSent) {
    TempFolder temp;
    ScriptedServer server({ServeOk()});
    fw::HTTPSocket socket;
    socket.Constructor();
    // A null file fails with NoFile before any connection.
    EXPECT_FALSE(socket.Get(server.Url("/"), nullptr, 20));
    EXPECT_EQ(socket.ErrorCode(), fw::HTTPError::NoFile);
    ExpectNothingWasSentTo(server, temp.Path());
}

// Each parameter is a query value holding a space, a line break, a tab, DEL or NUL; Get must
// refuse the address before touching the file or connecting.
class UnsafeAddressTest : public ::testing::TestWithParam<std::string> {};

TEST_P(UnsafeAddressTest, IsRefusedAtOnceWithNothingSentAndTheFileUntouched) {
    TempFolder temp;
    ScriptedServer server({ServeOk()});
    // An existing file shows a refused address leaves it as it was, unlike the failure rows, where
    // the file is created before connecting.
    vemo_test::WriteWholeFile(temp / "temp_0.png", "previous image");
    fw::HTTPSocket socket;
    socket.Constructor();
    auto file = std::make_shared<fw::FolderItem>(temp / "temp_0.png");
    EXPECT_FALSE(socket.Get(server.Url("/chart?cht=qr&chl=" + GetParam()), file, 20));
    EXPECT_EQ(socket.ErrorCode(), fw::HTTPError::UnsafeAddress) << socket.ErrorCode();
    EXPECT_EQ(ReadWholeFile(temp / "temp_0.png"), "previous image");
    ExpectNothingWasSentTo(server, temp.Path());
}

// Named by index because the texts hold characters gtest does not allow in test names; the NUL
// case needs its length of 3 given, or the string would end at the NUL.
INSTANTIATE_TEST_SUITE_P(Texts, UnsafeAddressTest,
                         ::testing::Values("a b", "a\nb", "a\r\nHost: evil", "a\tb", "a\x7f",
                                           std::string("a\0b", 3)),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A file size limit of two bytes, in a child of the test's own, makes the writes fail as a full
// disk would.
TEST(HTTPSocketFailureTest, AFailingWriteToTheFileFailsTheDownload) {
    TempFolder temp;
    ScriptedServer server(
        {{ReadRequest(), Send(Answer("200 OK", {}, "body")), vemo_test::HoldOpen()}});
    // Runs in a child process, so the size limit and the ignored signal apply only there and not
    // to the test runner; an empty result fails the test.
    std::optional<std::string> outcome = vemo_test::AnswerFromChild(
        [&] {
            ::signal(SIGXFSZ, SIG_IGN);
            // A limit of 2 bytes is below the 4-byte body "body"; with SIGXFSZ ignored, going past
            // the limit makes the write fail instead of ending the child.
            rlimit limit{2, 2};
            // Every outcome comes back as text, so the parent's comparison shows what happened.
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
            fw::HTTPSocket socket;
            socket.Constructor();
            auto file = std::make_shared<fw::FolderItem>(temp / "temp_0.png");
            const bool completed = socket.Get(server.Url("/"), file, 20);
            return std::string(completed ? "completed" : "failed") + ": " +
                   fw::ToText(socket.ErrorCode()) + ", " +
                   std::to_string(socket.BodyBytesReceived()) + " body bytes";
        },
        std::chrono::seconds(60));
    ASSERT_TRUE(outcome);
    // The body bytes count stays 0 although the server sent 4, so a body that could not be written
    // is not counted as received.
    EXPECT_EQ(*outcome, "failed: a write to the file failed, 0 body bytes");
}

// Values 0 through FileWriteFailed are taken as every error, so FileWriteFailed must stay the
// last; a shared text would shrink the set, and the fallback text must not appear.
TEST(HTTPErrorTest, EveryErrorHasItsOwnText) {
    std::set<std::string> texts;
    for (int error = 0; error <= static_cast<int>(fw::HTTPError::FileWriteFailed); ++error) {
        texts.insert(fw::ToText(static_cast<fw::HTTPError>(error)));
    }
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(fw::HTTPError::FileWriteFailed) + 1);
    EXPECT_EQ(texts.count("unknown error"), 0u);
}

}  // namespace
