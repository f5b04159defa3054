/*
 * Tests how host script 171 behaves on a file system mounted privately in a forked child: a tmpfs
 * of 64 pages filled until only a few pages remain, and a ramfs that keeps no extended attributes.
 * Each test's body runs inside InPrivateMount, so everything it learns comes back only as the one
 * string the test compares whole. SetUp makes disk_ as the mount point; the body then makes host_
 * inside the mounted file system and points VEMO_HOST_DIR at it before any placement.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hostscripts/PrivateMount.h"
#include "hostscripts/StandInHostTest.h"
#include "hostscripts/SvgDocument.h"
#include "support/SyscallStop.h"
#include "support/TinyPng.h"

namespace {

namespace fs = std::filesystem;
using vemo_test::StandInHostTest;

// The unit FillBut writes in and the tmpfs size is counted in: 64 * kPage is 262144 bytes.
constexpr off_t kPage = 4096;

// The host folder on a file system of its own, mounted by the test in a child of its own.
class PrivateFileSystemTest : public StandInHostTest {
  protected:
    void SetUp() override {
        StandInHostTest::SetUp();
        // The mount point must exist before InPrivateMount mounts on it; host_ is made later, in
        // the child, so that it lies on the mounted file system.
        fs::create_directory(disk_);
    }

    std::string Place(const std::string& image, const std::string& value) const {
        // The value is passed twice; the status is "-1" when the script could not start or did not
        // exit normally. The errors file lies in folder_, outside disk_, so writing it uses no
        // space on the full file system.
        return std::to_string(vemo_test::RunToEnd(Script("171").string(), {image, value, value},
                                                  (folder_ / "errors").string()));
    }
    std::string Errors() const { return Read(folder_ / "errors"); }

    // The names in the host folder, in order, with a blank between.
    std::string HostFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(host_)) {
            names.push_back(entry.path().filename().string());
        }
        // Sorted so the listing does not depend on directory order; an empty folder gives "".
        std::sort(names.begin(), names.end());
        std::string listed;
        for (const auto& name : names) listed += (listed.empty() ? "" : " ") + name;
        return listed;
    }

    static std::optional<std::string> Content(const fs::path& path) {
        // A missing file gives nullopt rather than "", so a later comparison also catches a file
        // that was created or removed, not only one that was changed.
        if (!fs::exists(path)) return std::nullopt;
        return Read(path);
    }

    const fs::path disk_ = folder_ / "disk";
    // Under the mount point, so this folder exists only in the child's mount namespace.
    const fs::path host_ = disk_ / "host";
};

enum class Failing { Document, Log };

// Where a placement runs out of space.
struct FullDisk {
    const char* name;
    int placedBefore;    // placements made while there was room
    bool fullPageOfLog;  // a placed.log that fills its last page, so that a line needs another
    off_t pagesLeft;     // free once the rest is filled
    std::uint32_t side;  // of the image placed then
    Failing failing;
};

// Lets gtest print a row by its name alone.
void PrintTo(const FullDisk& disk, std::ostream* out) { *out << disk.name; }

class FullDiskTest : public PrivateFileSystemTest, public ::testing::WithParamInterface<FullDisk> {
  protected:
    // Fills the file system but for `pages` pages; gives why it could not, empty when it did.
    std::string FillBut(off_t pages) const {
        // The filler lies in disk_, not host_, so it never appears in HostFiles.
        const std::string filler = (disk_ / "filler").string();
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return "cannot make the filler";
        const std::string page(kPage, 'f');
        off_t size = 0;
        while (::write(fd, page.data(), page.size()) == kPage) size += kPage;
        // Saved at once, before ftruncate or close can change errno.
        const int full = errno;
        // Gives back the last `pages` pages. For example, 60 pages written and pages 2 truncates
        // to 58 * 4096 bytes. The size check keeps the length from going negative.
        const bool cut = size >= pages * kPage && ::ftruncate(fd, size - pages * kPage) == 0;
        ::close(fd);
        if (full != ENOSPC) return std::string("filling ended with ") + std::strerror(full);
        return cut ? "" : "the file system was too small to leave the pages";
    }

    // What the placement that found the file system full did.
    std::string PlaceOnAFullDisk() const {
        // VEMO_HOST_DIR was pointed at folder_ by the base SetUp; setting it here changes only
        // this child and the scripts it starts.
        fs::create_directory(host_);
        ::setenv("VEMO_HOST_DIR", host_.c_str(), 1);
        const std::string small = (folder_ / "small.png").string();
        for (int i = 0; i < GetParam().placedBefore; ++i) {
            // A failed earlier placement returns its number, so the comparison in the test fails
            // and shows which placement it was.
            if (Place(small, std::to_string(i)) != "0") return "placement " + std::to_string(i);
        }
        if (GetParam().fullPageOfLog) {
            // 4095 bytes plus a newline make exactly one full page.
            Write(host_ / "placed.log", std::string(kPage - 1, 'l') + "\n");
        }
        const auto document = Content(host_ / "document.svg");
        const auto log = Content(host_ / "placed.log");
        // Filled only after the setup writes and snapshots, so those still had room.
        const std::string filled = FillBut(GetParam().pagesLeft);
        if (!filled.empty()) return filled;
        const std::string status = Place((folder_ / "image.png").string(), "7");
        const bool documentKept = Content(host_ / "document.svg") == document;
        const bool logKept = Content(host_ / "placed.log") == log;
        return "status " + status + "\n" + Errors() +
               "document as it was: " + (documentKept ? "yes" : "no") +
               "\nlog as it was: " + (logKept ? "yes" : "no") + "\nfiles: " + HostFiles();
    }
};

TEST_P(FullDiskTest, SaysWhichFileAndTheSystemsReasonInOneLine) {
    // Both images are written in the parent, outside the mount, so they take no space from the
    // tmpfs.
    Write(folder_ / "small.png", vemo_test::TinyPng::Make(21, 13));
    Write(folder_ / "image.png", vemo_test::TinyPng::Make(GetParam().side, GetParam().side));
    const std::string observed =
        vemo_test::InPrivateMount(disk_.string(), "tmpfs", "size=" + std::to_string(64 * kPage),
                                  [this] { return PlaceOnAFullDisk(); });
    const bool document = GetParam().failing == Failing::Document;
    const std::string failed = document
                                   ? "cannot write the new " + (host_ / "document.svg").string()
                                   : "cannot write " + (host_ / "placed.log").string();
    // Rows with no earlier placement write placed.log directly and never make document.svg, so
    // that log is the only file.
    std::string files = GetParam().placedBefore > 0 ? "document.svg placed.log" : "placed.log";
    // Every row expects exit status 1, one error line naming the file and the system's reason,
    // both files byte for byte as before, and no extra files in the host folder.
    EXPECT_EQ(observed, "status 1\n171: " + failed +
                            "; nothing placed: No space left on device\n"
                            "document as it was: yes\nlog as it was: yes\nfiles: " +
                            files);
}

INSTANTIATE_TEST_SUITE_P(
    Disks, FullDiskTest,
    ::testing::Values(FullDisk{"NoRoomForTheNewDocument", 1, false, 0, 21, Failing::Document},
                      FullDisk{"NoRoomForTheImagesItHolds", 40, false, 1, 21, Failing::Document},
                      FullDisk{"NoRoomForTheNewImage", 0, true, 2, 250, Failing::Document},
                      FullDisk{"NoRoomForTheLogLine", 0, true, 1, 21, Failing::Log}),
    [](const auto& info) { return std::string(info.param.name); });

// ramfs keeps no extended attributes: a temporary document's name is then its only record,
// and a placement looks at the document just before a plain rename.
TEST_F(PrivateFileSystemTest, WithoutExtendedAttributesTheNameIsTheRecord) {
    const std::string image = (folder_ / "code.png").string();
    Write(image, vemo_test::TinyPng::Make(21, 13));
    const auto line = [&image](const std::string& value) {
        return image + "\t" + value + "\t" + value + "\n";
    };
    const std::string observed = vemo_test::InPrivateMount(disk_.string(), "ramfs", "", [&] {
        fs::create_directory(host_);
        ::setenv("VEMO_HOST_DIR", host_.c_str(), 1);
        // A name like a temporary copy of document.svg, made by someone else; the final listing
        // expects it to stay.
        Write(host_ / ".document.svg.swp", "an editor's");
        std::string seen = "first " + Place(image, "1") + "\n";
        // The check below shows this run was killed by the signal after its log line for 9 was
        // written.
        const int killed = vemo_test::RunSignalledAt(Script("171").string(), {image, "9", "9"},
                                                     {{}, line("9")}, SIGKILL);
        const bool leftItsLine = Read(host_ / "placed.log") == line("1") + line("9");
        seen += std::string("killed after its line: ") +
                (WIFSIGNALED(killed) && leftItsLine ? "yes" : "no") + "\n";
        // The log then holds only the lines for 1 and 2, so this placement removed the killed
        // run's line.
        seen += "next " + Place(image, "2") + "\n";
        seen += std::string("log taken back: ") +
                (Read(host_ / "placed.log") == line("1") + line("2") ? "yes" : "no") + "\n";
        std::string edited;
        // While the run for 3 is held, document.svg is replaced through a rename, as an editor
        // would save it; the expected exit 1 with the edit kept means the placement gave up rather
        // than overwrite it.
        const int held = vemo_test::RunHeldAt(
            Script("171").string(), {image, "3", "3"}, {{}, line("3")}, [&](pid_t) {
                edited = Read(host_ / "document.svg") + "<!-- edited -->";
                Write(host_ / "edited", edited);
                fs::rename(host_ / "edited", host_ / "document.svg");
            });
        // -1 stands for a run that did not end by exiting.
        seen += "held " + std::to_string(WIFEXITED(held) ? WEXITSTATUS(held) : -1) + "\n";
        seen += std::string("edit kept: ") +
                (Read(host_ / "document.svg") == edited ? "yes" : "no") + "\nfiles: " + HostFiles();
        return seen;
    });
    EXPECT_EQ(observed,
              "first 0\nkilled after its line: yes\nnext 0\nlog taken back: yes\nheld 1\n"
              "edit kept: yes\nfiles: .document.svg.swp document.svg placed.log");
}

}  // namespace
