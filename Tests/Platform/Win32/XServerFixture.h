// A private Xvfb server for the tests that show windows on a real display.
//
// The server picks a free display number itself (-displayfd) and dies with
// the test process (PR_SET_PDEATHSIG), so a failing or crashing test leaves
// no server behind. Without the xvfb package the test fails, saying so.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fvtest {

class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() { Stop(); }

    // Starts the server; false with a reason in error().
    bool Start()
    {
        const char* binary = "/usr/bin/Xvfb";
        if (access(binary, X_OK) != 0) {
            error_ = "Xvfb is not installed (package xvfb): run scripts/setup";
            return false;
        }
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            error_ = "pipe failed";
            return false;
        }
        pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) {
            error_ = "fork failed";
            return false;
        }
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(1);
            int fd = dup(fds[1]); // without close-on-exec: the server writes its number here
            std::string fdText = std::to_string(fd);
            int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
            }
            execl(binary, binary, "-displayfd", fdText.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                  "-noreset", "-terminate", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        for (int waited = 0; waited < 10000;) {
            pollfd p{fds[0], POLLIN, 0};
            int r = poll(&p, 1, 100);
            if (r < 0 && errno == EINTR)
                continue;
            if (r == 0) {
                waited += 100;
                int status;
                if (waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = -1;
                    break;
                }
                continue;
            }
            char c;
            ssize_t n = read(fds[0], &c, 1);
            if (n <= 0 || c == '\n')
                break;
            number.push_back(c);
        }
        close(fds[0]);
        if (number.empty()) {
            error_ = "Xvfb did not start";
            Stop();
            return false;
        }
        display_ = ":" + number;
        return true;
    }

    void Stop()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            int status;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            usleep(10000);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};

} // namespace fvtest
