// A private CUPS server for the tests that print through a real queue.
//
// Everything lives in a temporary folder: the server's configuration, spool,
// cache, logs, its local socket (it listens on nothing else) and the folder
// the cups-pdf queue writes its PDF files to. cups-pdf reads its settings
// from a fixed place, so its backend runs in a mount namespace of its own in
// which that place shows the test's settings. The server dies with the test
// process and is stopped (and the folder removed) when the fixture goes, also
// after a failed assertion. Without the packages the test fails, saying so.
#pragma once

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <dirent.h>
#include <ftw.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Tests/Support/TempFolder.h"

namespace fvtest {

class CupsServer {
public:
    CupsServer() = default;
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;
    ~CupsServer() { Stop(); }

    // Starts the server with one cups-pdf queue named `queue`; false with a reason in error().
    bool Start(const std::string& queue)
    {
        for (const char* tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/lib/cups/backend/cups-pdf",
                                 "/usr/bin/unshare", "/usr/bin/qpdf", "/usr/bin/pdftotext"})
            if (access(tool, X_OK) != 0) {
                error_ = std::string(tool) +
                         " is missing (packages cups, printer-driver-cups-pdf, qpdf, poppler-utils): run scripts/setup";
                return false;
            }
        const char* ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
        if (access(ppd, R_OK) != 0) {
            error_ = std::string(ppd) + " is missing (package printer-driver-cups-pdf): run scripts/setup";
            return false;
        }
        std::string baseText = fvtest::TempPattern("fvcups.");
        char* base = baseText.data();
        if (!mkdtemp(base)) {
            error_ = "cannot make a temporary folder";
            return false;
        }
        root_ = base;
        chmod(root_.c_str(), 0711); // the server's filters run as lp and pass through
        for (const char* d : {"conf", "conf/ppd", "spool", "cache", "state", "log", "out", "pdfspool", "bin",
                              "bin/backend"})
            mkdir((root_ + "/" + d).c_str(), 0755);
        std::string tmp = root_ + "/tmp";
        mkdir(tmp.c_str(), 0700);
        group* lp = getgrnam("lp");
        if (lp && chown(tmp.c_str(), 0, lp->gr_gid) == 0)
            chmod(tmp.c_str(), 0770);
        else
            chmod(tmp.c_str(), 01777);
        chmod((root_ + "/out").c_str(), 0700);
        socket_ = root_ + "/cups.sock";
        Write("conf/cupsd.conf", "Listen " + socket_ +
                                     "\nLogLevel debug\nErrorPolicy abort-job\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                                     "MaxJobs 0\nPreserveJobHistory Yes\n"
                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                     "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n"
                                     "  </Limit>\n</Policy>\n");
        Write("conf/cups-files.conf", "ServerRoot " + root_ + "/conf\nServerBin " + root_ + "/bin\nRequestRoot " +
                                          root_ + "/spool\nCacheDir " + root_ + "/cache\nStateDir " + root_ +
                                          "/state\nTempDir " + tmp + "\nAccessLog " + root_ +
                                          "/log/access_log\nErrorLog " + root_ + "/log/error_log\nPageLog " + root_ +
                                          "/log/page_log\n");
        Write("conf/cups-pdf.conf", "Out " + root_ + "/out\nAnonDirName " + root_ + "/out\nSpool " + root_ +
                                        "/pdfspool\nLabel 0\nOutExtension pdf\n");
        // The server's programs are the system's, but for the cups-pdf backend.
        for (const char* d : {"filter", "cgi-bin", "daemon", "driver", "monitor", "notifier"})
            symlink((std::string("/usr/lib/cups/") + d).c_str(), (root_ + "/bin/" + d).c_str());
        std::string wrapper = root_ + "/bin/backend/cups-pdf";
        Write("bin/backend/cups-pdf",
              "#!/bin/sh\n"
              "# cups-pdf reads /etc/cups/cups-pdf.conf: show it this test's settings there.\n"
              "exec /usr/bin/unshare -m /bin/sh -c 'mount --bind \"$0\" /etc/cups/cups-pdf.conf && "
              "exec /usr/lib/cups/backend/cups-pdf \"$@\"' " +
                  root_ + "/conf/cups-pdf.conf \"$@\"\n");
        chmod(wrapper.c_str(), 0700); // a backend only the owner may run is run as root
        pid_ = Spawn({"/usr/sbin/cupsd", "-f", "-c", root_ + "/conf/cupsd.conf", "-s", root_ + "/conf/cups-files.conf"},
                     root_ + "/log/cupsd.out");
        if (pid_ <= 0 || !WaitForSocket()) {
            error_ = "cupsd did not start: " + Log();
            Stop();
            return false;
        }
        setenv("CUPS_SERVER", socket_.c_str(), 1);
        cupsSetServer(socket_.c_str());
        if (!Run({"/usr/sbin/lpadmin", "-p", queue, "-E", "-v", "cups-pdf:/", "-P", ppd, "-o",
                  "pdftops-renderer-default=pdftops"})) {
            error_ = "lpadmin could not add the queue: " + Log();
            Stop();
            return false;
        }
        return true;
    }

    // Runs one of the CUPS tools against this server; true when it exits with 0.
    bool Run(const std::vector<std::string>& argv)
    {
        pid_t child = Spawn(argv, root_ + "/log/tools.out");
        int status = 0;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    void Stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            bool gone = false;
            for (int i = 0; i < 300 && !gone; ++i) {
                gone = waitpid(pid_, nullptr, WNOHANG) == pid_;
                if (!gone)
                    usleep(10000);
            }
            if (!gone) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
            pid_ = -1;
        }
        if (!socket_.empty()) {
            cupsSetServer(nullptr);
            unsetenv("CUPS_SERVER");
            socket_.clear();
        }
        // FV_KEEP_CUPS_FOLDER keeps the folder (logs, PDF files) to look at after a failure.
        if (!root_.empty() && std::getenv("FV_KEEP_CUPS_FOLDER")) {
            std::fprintf(stderr, "CUPS folder kept: %s\n", root_.c_str());
            root_.clear();
        }
        if (!root_.empty()) {
            nftw(root_.c_str(), [](const char* path, const struct stat*, int, FTW*) { return remove(path); }, 16,
                 FTW_DEPTH | FTW_PHYS);
            root_.clear();
        }
    }

    // The PDF files the queue wrote.
    std::vector<std::string> Outputs() const
    {
        std::vector<std::string> files;
        std::string out = root_ + "/out";
        if (DIR* d = opendir(out.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.')
                    files.push_back(out + "/" + e->d_name);
            closedir(d);
        }
        return files;
    }

    std::string Log() const
    {
        // The server's account of jobs and errors, without its notes on clients.
        std::ifstream in(root_ + "/log/error_log");
        std::string all, line;
        while (std::getline(in, line))
            if ((line.find("[Job ") != std::string::npos && line.find("envp[") == std::string::npos) ||
                line.compare(0, 2, "E ") == 0)
                all += line + "\n";
        return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
    }

    const std::string& error() const { return error_; }
    const std::string& folder() const { return root_; }

private:
    void Write(const std::string& relative, const std::string& text)
    {
        std::ofstream out(root_ + "/" + relative);
        out << text;
    }

    static pid_t Spawn(const std::vector<std::string>& argv, const std::string& log)
    {
        pid_t parent = getpid();
        pid_t child = fork();
        if (child != 0)
            return child;
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }

    bool WaitForSocket()
    {
        for (int i = 0; i < 1000; ++i) {
            int s = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, socket_.c_str(), sizeof addr.sun_path - 1);
            bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            close(s);
            if (ok)
                return true;
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            usleep(10000);
        }
        return false;
    }

    pid_t pid_ = -1;
    std::string root_;
    std::string socket_;
    std::string error_;
};

} // namespace fvtest
