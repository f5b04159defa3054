/*
 * Tests Window1::DownQR, which downloads a QR image from the chart host into the default folder's
 * temp folder as temp_<item>.png and gives back a FolderItem for it, or a null reference. Each
 * test starts a ScriptedServer with scripted replies, points the chart host at it through
 * UseServer, and checks the request sent, the file written and whether an object came back. The
 * fixture saves the default folder and chart host, and TearDown puts both back. Parameterised
 * suites cover how answers are checked, PNG bodies and the 64 MiB size limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "ImageAnswerCases.h"
#include "framework/files/GetFolderItem.h"
#include "framework/gui/Runtime.h"
#include "framework/runtime/NilObjectException.h"
#include "qrworkflow/ChartHost.h"
#include "shell/Window1.h"
#include "support/ScriptedServer.h"
#include "support/TempFolder.h"
#include "support/TinyPng.h"

namespace {

using vemo_test::Answer;
using vemo_test::ReadRequest;
using vemo_test::ReadWholeFile;
using vemo_test::Script;
using vemo_test::ScriptedServer;
using vemo_test::Send;
using vemo_test::TempFolder;

// Built once and shared by the tests and the parameter rows.
const std::string kPng = vemo_test::TinyPng::Make(8, 8);

// One connection: read the request, then send the answer.
Script Serve(const std::string& answer) { return {ReadRequest(), Send(answer)}; }

std::string PngAnswer(const std::string& body) {
    // Content-Length matches the body exactly.
    return Answer("200 OK",
                  {"Content-Type: image/png", "Content-Length: " + std::to_string(body.size())},
                  body);
}

// The default folder and the chart host pointed at the test's own, and put back after.
class DownQRTest : public ::testing::Test {
  protected:
    // SetDefaultFolder gives back the folder it replaces, which TearDown restores.
    void SetUp() override { previousFolder_ = fw::SetDefaultFolder(temp_.Path()); }
    void TearDown() override {
        fw::SetDefaultFolder(previousFolder_);
        SetChartHost(previousHost_);
    }

    void UseServer(const ScriptedServer& server) {
        // Keeps what SetChartHost replaced; previousHost_ already holds ChartHost() from
        // construction, so TearDown restores even in tests that never call this.
        previousHost_ = SetChartHost(server.HostAndPort());
    }

    fw::Ref<fw::FolderItem> Download(std::int32_t itemNumber, const std::string& text = "ABC") {
        // The last three arguments show up in the request as choe=UTF-8, chld=M and chs=200x200.
        return palette_->DownQR(text, itemNumber, "UTF-8", "M", "200");
    }

    // DownQR needs nothing of the palette's widgets, so it is never built.
    fw::Ref<Window1> palette_ = fw::RuntimeNewObject<Window1>();
    TempFolder temp_;
    std::string previousFolder_;
    std::string previousHost_ = ChartHost();
};

TEST_F(DownQRTest, CreatesTheFolderTempAndGivesBackTheImageFile) {
    ScriptedServer server({Serve(PngAnswer(kPng))});
    UseServer(server);
    ASSERT_FALSE(std::filesystem::exists(temp_ / "temp"));
    fw::Ref<fw::FolderItem> file = Download(0);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->AbsolutePath(), temp_ / "temp/temp_0.png");
    EXPECT_EQ(ReadWholeFile(file->AbsolutePath()), kPng);
    // The exact request: an HTTP/1.0 GET with the query, Accept, Accept-Language and Host.
    EXPECT_EQ(server.Requests(),
              std::vector<std::string>{
                  "GET /chart?cht=qr&chs=200x200&choe=UTF-8&chl=ABC&chld=M HTTP/1.0\r\n"
                  "Accept: */*\r\nAccept-Language: en\r\nHost: " +
                  server.HostAndPort() + "\r\n\r\n"});
}

TEST_F(DownQRTest, WorksOnAFreshMachineWhoseCacheFolderIsMissingToo) {
    // Two levels below temp_ are missing; the expected path shows that DownQR makes all of them.
    // The folder from SetUp is still the one restored.
    fw::SetDefaultFolder(temp_ / "cache/vemo");
    ScriptedServer server({Serve(PngAnswer(kPng))});
    UseServer(server);
    fw::Ref<fw::FolderItem> file = Download(0);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->AbsolutePath(), temp_ / "cache/vemo/temp/temp_0.png");
}

TEST_F(DownQRTest, UsesAPresentFolderTempAsItIs) {
    std::filesystem::create_directory(temp_ / "temp");
    // A file already in temp must survive the download.
    vemo_test::WriteWholeFile(temp_ / "temp/keep.txt", "kept");
    ScriptedServer server({Serve(PngAnswer(kPng))});
    UseServer(server);
    fw::Ref<fw::FolderItem> file = Download(12);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->AbsolutePath(), temp_ / "temp/temp_12.png");
    EXPECT_EQ(ReadWholeFile(temp_ / "temp/keep.txt"), "kept");
}

TEST_F(DownQRTest, TheSameItemNumberTwiceLeavesTheLaterAnswer) {
    // The first body is longer, so the second file matching exactly shows that the file is
    // replaced whole, with no tail left from the first.
    ScriptedServer server({Serve(PngAnswer(kPng + "first and longer")), Serve(PngAnswer(kPng))});
    UseServer(server);
    ASSERT_TRUE(Download(3, "first"));
    fw::Ref<fw::FolderItem> file = Download(3, "second");
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadWholeFile(file->AbsolutePath()), kPng);
}

TEST_F(DownQRTest, SendsTheTextPercentEncoded) {
    ScriptedServer server({Serve(PngAnswer(kPng))});
    UseServer(server);
    // Covers reserved characters, a space, a newline and multi-byte UTF-8; each byte is sent as
    // %XX, so '&' becomes %26 and '\n' becomes %0A.
    ASSERT_TRUE(Download(0, "a&b#c%d e\nf日本"));
    ASSERT_EQ(server.Requests().size(), 1u);
    // Compares only the request line, up to the first CRLF.
    EXPECT_EQ(server.Requests()[0].substr(0, server.Requests()[0].find("\r\n")),
              "GET /chart?cht=qr&chs=200x200&choe=UTF-8"
              "&chl=a%26b%23c%25d%20e%0Af%E6%97%A5%E6%9C%AC&chld=M HTTP/1.0");
}

struct AnswerRow {
    const char* name;
    Script script;
    bool givesFile;
};

void PrintTo(const AnswerRow& row, std::ostream* os) { *os << row.name; }

class AnswerCheckTest : public DownQRTest, public ::testing::WithParamInterface<AnswerRow> {};

TEST_P(AnswerCheckTest, GivesTheFileOnlyForAWholeImage) {
    ScriptedServer server({GetParam().script});
    UseServer(server);
    // The Ref converts to false when DownQR gave no object.
    EXPECT_EQ(static_cast<bool>(Download(0)), GetParam().givesFile);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AnswerCheckTest,
    ::testing::Values(AnswerRow{"WholeImage", Serve(PngAnswer(kPng)), true},
                      AnswerRow{"WithoutContentLength", Serve(Answer("200 OK", {}, kPng)), true},
                      AnswerRow{"ErrorPage", Serve(Answer("404 Not Found", {}, "<p>no chart</p>")),
                                false},
                      AnswerRow{"ServerError", Serve(Answer("500 Oops", {}, kPng)), false},
                      AnswerRow{"EmptyBody", Serve(Answer("200 OK", {}, "")), false},
                      AnswerRow{"ShorterThanContentLength",
                                Serve(Answer("200 OK", {"Content-Length: 5000"}, kPng)), false},
                      AnswerRow{"LongerThanContentLength",
                                Serve(Answer("200 OK", {"Content-Length: 3"}, kPng)), false},
                      AnswerRow{"UnreadableContentLength",
                                Serve(Answer("200 OK", {"Content-Length: lots"}, kPng)), false},
                      AnswerRow{"ClosedAtOnce", {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The body is saved whatever it is, but only a PNG is given back.
class ImageAnswerTest : public DownQRTest, public ::testing::WithParamInterface<ImageAnswerCase> {};

TEST_P(ImageAnswerTest, GivesTheFileOnlyForABodyThatIsAPng) {
    ScriptedServer server({Serve(GetParam().answer)});
    UseServer(server);
    fw::Ref<fw::FolderItem> file = Download(0);
    EXPECT_EQ(static_cast<bool>(file), GetParam().isImage);
    const std::string& answer = GetParam().answer;
    // The body is what follows the blank line that ends the headers, four bytes after its start,
    // and it is written even when it is not a PNG.
    EXPECT_EQ(ReadWholeFile(temp_ / "temp/temp_0.png"), answer.substr(answer.find("\r\n\r\n") + 4));
}

INSTANTIATE_TEST_SUITE_P(Rows, ImageAnswerTest, ::testing::ValuesIn(ImageAnswerCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A whole image with zero bytes behind it, streamed: the host takes a file of 64 MiB at most.
struct SizeRow {
    const char* name;
    std::uint64_t fileSize;
    bool givesFile;
};

void PrintTo(const SizeRow& row, std::ostream* os) { *os << row.name; }

class ImageSizeTest : public DownQRTest, public ::testing::WithParamInterface<SizeRow> {};

TEST_P(ImageSizeTest, GivesTheFileOnlyUpToTheLargestTheHostTakes) {
    ScriptedServer server({{ReadRequest(), Send(Answer("200 OK", {}, kPng)),
                            vemo_test::StreamPattern(GetParam().fileSize - kPng.size())}});
    UseServer(server);
    EXPECT_EQ(static_cast<bool>(Download(0)), GetParam().givesFile);
    // The file is written whole even when it is refused.
    EXPECT_EQ(std::filesystem::file_size(temp_ / "temp/temp_0.png"), GetParam().fileSize);
}

INSTANTIATE_TEST_SUITE_P(Rows, ImageSizeTest,
                         ::testing::Values(SizeRow{"SixtyFourMebibytes", 64u << 20, true},
                                           SizeRow{"OneByteMore", (64u << 20) + 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownQRTest, NoObjectWhenTheServiceCannotBeReached) {
    // Set directly rather than through UseServer, so the old host is still saved for TearDown.
    previousHost_ = SetChartHost("127.0.0.1:" + std::to_string(vemo_test::ClosedPort()));
    EXPECT_FALSE(Download(0));
}

// The one timed case here: it shows that the download gives up after its three seconds.
TEST_F(DownQRTest, NoObjectWhenTheServiceNeverAnswers) {
    // Reads the request, then keeps the connection open without answering.
    ScriptedServer server({{ReadRequest(), vemo_test::HoldOpen()}});
    UseServer(server);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Download(0));
    auto elapsed = std::chrono::steady_clock::now() - start;
    // The lower bound leaves some slack below the three seconds; the upper bound only catches a
    // hang.
    EXPECT_GE(elapsed, std::chrono::milliseconds(2500));
    EXPECT_LT(elapsed, std::chrono::seconds(20));
    EXPECT_EQ(ReadWholeFile(temp_ / "temp/temp_0.png"), "") << "created empty, left empty";
}

TEST_F(DownQRTest, NoObjectWhenTempIsAPlainFileOrTheImageAFolder) {
    ScriptedServer server({Serve(PngAnswer(kPng))});
    UseServer(server);
    // First a plain file where the folder should be, then a folder where the image file should be;
    // DownQR must give no object for either.
    vemo_test::WriteWholeFile(temp_ / "temp", "a file");
    EXPECT_FALSE(Download(0));
    std::filesystem::remove(temp_ / "temp");
    std::filesystem::create_directories(temp_ / "temp/temp_0.png");
    EXPECT_FALSE(Download(0));
}

TEST_F(DownQRTest, RaisesNilObjectExceptionWhenTheFolderCannotBeReferredTo) {
    // With no default folder, DownQR throws instead of giving a null reference.
    fw::SetDefaultFolder("");
    EXPECT_THROW(Download(0), fw::NilObjectException);
}

}  // namespace
