#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace chartservice_test {

// Where the process's stderr goes: this process's own, or a pipe read once it has ended (for a
// process that writes a few lines at most: a full pipe would stop it).
enum class ErrorOutput { Inherited, Captured };

// A qrchartd process of the build, started with the given arguments and no descriptor of this
// process's but its standard streams. The port comes from the line it prints when ready. A process
// still running when this object goes is killed.
class QrchartdProcess {
  public:
    explicit QrchartdProcess(const std::vector<std::string>& arguments = {"--port", "0"});
    // The same for another qrchartd program, such as an earlier build to compare with.
    QrchartdProcess(const std::string& program, const std::vector<std::string>& arguments,
                    ErrorOutput errors = ErrorOutput::Inherited);
    ~QrchartdProcess();
    QrchartdProcess(const QrchartdProcess&) = delete;
    QrchartdProcess& operator=(const QrchartdProcess&) = delete;

    // The line the process printed (without its LF), empty when it printed none within 10 s.
    const std::string& ReadyLine() const { return readyLine_; }
    // The port in the ready line, or 0.
    int Port() const { return port_; }
    // The process, or -1 when it could not be started or has ended.
    pid_t Pid() const { return pid_; }
    // What it wrote to stderr when captured, once it has ended (StopWith or Wait).
    const std::string& Errors() const { return errors_; }

    // Sends the signal and waits up to 10 s for the process to end; gives its exit status as
    // waitpid reports it, or -1 when it did not end in time.
    int StopWith(int signal);
    // Waits up to 10 s for the process to end by itself; as StopWith.
    int Wait();

  private:
    void ReadErrors();

    pid_t pid_ = -1;
    int errorPipe_ = -1;
    std::string readyLine_;
    std::string errors_;
    int port_ = 0;
};

}  // namespace chartservice_test
