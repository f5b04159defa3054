/*
 * Runs one of the host's named scripts. Run picks a helper by name, and the helper finds the
 * document folder through HostFolder::Locate using this process's environment. Its Outcome then
 * becomes standard output, a line on standard error and an exit status. Read-only scripts go
 * through Query, which never makes the folder and answers a fixed default when the file is absent.
 * Writing scripts use OpenMaking, and every call locates and opens the folder anew.
 */
#include "standinhost/Commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "standinhost/EscapedText.h"
#include "standinhost/HostFolder.h"
#include "standinhost/InputFile.h"
#include "standinhost/OutputFile.h"
#include "standinhost/Placement.h"

namespace standinhost {

namespace {

const char* const kPaletteName = "Vemoコード";

Outcome<std::string> Folder() {
    // The lookup goes through std::getenv, so VEMO_HOST_DIR, XDG_DATA_HOME and HOME of this
    // process decide the folder.
    return HostFolder::Locate([](const char* name) { return std::getenv(name); });
}

// The answer of a script that only reads: the file's bytes as `read` gives them, or `missing`
// when there is no folder or no file.
template <typename Read>
Outcome<std::string> Query(const char* name, const std::string& missing, Read read) {
    const auto path = Folder();
    if (!path) return path;
    // The folder is opened without being made, so a script that only reads never creates it.
    const auto folder = HostFolder::OpenExisting(*path);
    if (!folder) return Outcome<std::string>::Failure(folder.Reason());
    const std::string label = EscapedText::Escape(*path) + "/" + name;
    const auto file = InputFile::Open(folder->Get(), name, label, InputFile::Links::Follow);
    if (!file) return Outcome<std::string>::Failure(file.Reason());
    // An empty handle rather than a failure means the file is not there, so the script answers
    // `missing` instead of an error.
    if (!*file) return missing;
    return read(file->Get(), label);
}

Outcome<std::string> Selection() {
    // With no selection.txt the answer is the empty string: nothing goes to standard output and
    // the exit status is still 0.
    return Query("selection.txt", "", [](int fd, const std::string& label) {
        return InputFile::ReadAll(fd, Commands::kMaxSelectionBytes, label);
    });
}

Outcome<std::string> Frontmost() {
    // With no frontmost file, the answer is kPaletteName itself.
    return Query("frontmost", kPaletteName, [](int fd, const std::string& label) {
        return InputFile::ReadFirstLine(fd, Commands::kMaxFrontmostLine, label);
    });
}

// Appends `line` to the file `name` in the host folder, made when it is missing.
Outcome<std::string> Append(const char* name, const std::string& line) {
    const auto path = Folder();
    if (!path) return path;
    const auto folder = HostFolder::OpenMaking(*path);
    if (!folder) return Outcome<std::string>::Failure(folder.Reason());
    // O_APPEND puts each write at the file's current end, O_NOFOLLOW refuses a link in place of
    // the file, and the process umask narrows the 0666 mode.
    UniqueFd fd(::openat(folder->Get(), name,
                         O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                         0666));
    if (!fd || !OutputFile::WriteAll(fd.Get(), line)) {
        return Outcome<std::string>::Failure("cannot write " + EscapedText::Escape(*path) + "/" +
                                             name + ": " + std::strerror(errno));
    }
    return std::string();
}

Outcome<std::string> Activated() {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills `utc` and returns it, so the stamp is UTC in the form YYYY-MM-DDTHH:MM:SSZ:
    // 20 bytes for a four-digit year, well inside the 32 of `stamp`.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", ::gmtime_r(&now, &utc));
    return Append("activated.log",
                  std::string(stamp) + " " + kPaletteName + " brought to the front\n");
}

Outcome<std::string> SetUpDemo() {
    const auto path = Folder();
    if (!path) return path;
    const auto folder = HostFolder::OpenMaking(*path);
    if (!folder) return Outcome<std::string>::Failure(folder.Reason());
    const std::string shown = EscapedText::Escape(*path);
    const std::string selection = shown + "/selection.txt";
    std::string answer;
    // Any entry named selection.txt counts as present and is left untouched, including a link,
    // since the link itself is looked at.
    if (::faccessat(folder->Get(), "selection.txt", F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
        answer = "Kept the selection in " + selection + "\n";
    } else {
        // No line end after the last value: it would become part of that value.
        const std::string sample =
            "https://example.com/vemo<Mipo2011>20<Mipo2011>20<Mipo2011br>Vemoコード<Mipo2011>440"
            "<Mipo2011>20<Mipo2011br>QRコードのサンプル<Mipo2011>860<Mipo2011>20";
        // The sample is written to selection.txt.new and renamed onto selection.txt only after the
        // whole write succeeds, so a reader never sees a partial selection.
        UniqueFd fd(::openat(folder->Get(), "selection.txt.new",
                             O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd || !OutputFile::WriteAll(fd.Get(), sample) ||
            ::renameat(folder->Get(), "selection.txt.new", folder->Get(), "selection.txt") != 0) {
            return Outcome<std::string>::Failure("cannot write " + selection + ": " +
                                                 std::strerror(errno));
        }
        answer = "Wrote a sample selection to " + selection + "\n";
    }
    return answer + "Placed codes appear in " + shown + "/document.svg (open it in a browser).\n";
}

Outcome<std::string> Place(const std::vector<std::string>& arguments, const std::string& name) {
    const auto path = Folder();
    if (!path) return path;
    const auto warnings = Placement::Run(*path, arguments);
    // On failure this loops over an empty vector, so warnings are printed only when Placement::Run
    // succeeded, and before the result is reported.
    for (const auto& warning : warnings ? *warnings : std::vector<std::string>{}) {
        OutputFile::WriteAll(STDERR_FILENO, name + ": " + warning + "\n");
    }
    if (!warnings) return Outcome<std::string>::Failure(warnings.Reason());
    return std::string();
}

}  // namespace

int Commands::Run(const std::string& name, const std::vector<std::string>& arguments) {
    // Stays empty when the name matches none of the five below; that is how an unknown name is
    // told apart from a script that failed.
    std::optional<Outcome<std::string>> answer;
    if (name == "168") answer = Selection();
    if (name == "169") answer = Frontmost();
    if (name == "170") answer = Activated();
    if (name == "171") answer = Place(arguments, name);
    if (name == "setup-demo") answer = SetUpDemo();
    if (!answer) {
        OutputFile::WriteAll(STDERR_FILENO,
                             name + ": not a stand-in host script (168 to 171, setup-demo)\n");
        return 1;
    }
    if (!*answer) {
        OutputFile::WriteAll(STDERR_FILENO, name + ": " + answer->Reason() + "\n");
        return 1;
    }
    // The answer is written only after success, and a failed write still turns the run into exit
    // status 1.
    if (!OutputFile::WriteAll(STDOUT_FILENO, **answer)) {
        OutputFile::WriteAll(STDERR_FILENO,
                             name + ": cannot write the answer: " + std::strerror(errno) + "\n");
        return 1;
    }
    return 0;
}

}  // namespace standinhost
