// LocalHttpsPeer: the tests' own HTTPS server on 127.0.0.1. Makes a private
// folder (0700), a throwaway CA and server certificates with the openssl
// command (argument vectors, no shell), starts a test server program (EFileServer
// by default) on them, reads its port and stops it by its pid. Nothing leaves loopback.
//
// A test program registers LocalHttpsPeerEnvironment once; the first test
// that calls LocalHttpsPeer::Acquire() starts the peer (so a run of other
// tests starts nothing) and the environment stops it at the end.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Tests/Support/TempFolder.h"

extern char** environ;

namespace fvtest {

// Waits for the command and returns its exit code, or -1 when it cannot be started, cannot be
// waited for or is ended by a signal. The program is looked up in PATH and its output is
// discarded.
inline int RunQuiet(const std::vector<std::string>& args)
{
    // These pointers reach into the strings of args, which therefore must not change before the
    // spawn; the null entry ends the array.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One running server process over one certificate.
class HttpsPeerProcess {
public:
    ~HttpsPeerProcess() { Stop(); }

    // The program must print a line such as "port 43121" first on its standard output, since Start
    // blocks until it has a line, 32 characters or the end of the output. The pipe is closed after
    // that, so later output has no reader.
    bool Start(const std::string& program, const std::string& cert, const std::string& key, const std::string& dir,
               const std::vector<std::string>& extra = {})
    {
        int pipeFds[2];
        if (program.empty() || pipe(pipeFds) != 0)
            return false;
        std::vector<std::string> args = {program, "--cert", cert, "--key", key, "--dir", dir};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        int rc = posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up its write end so that read reports the end of the pipe if the server
        // exits without printing a line.
        close(pipeFds[1]);
        if (rc != 0) {
            close(pipeFds[0]);
            mPid = 0;
            return false;
        }
        std::string line;
        char c = 0;
        while (line.size() < 32 && read(pipeFds[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(pipeFds[0]);
        if (line.rfind("port ", 0) != 0) {
            Stop();
            return false;
        }
        // Skips the five characters of "port ", so "port 43121" gives 43121. Text that is not a
        // number gives 0 and a false result; the process then stays in mPid for Stop or the
        // destructor to end.
        mPort = std::atoi(line.c_str() + 5);
        return mPort > 0;
    }

    void Stop()
    {
        // The check matters because kill with pid 0 would signal the test's whole process group.
        // Waiting reaps the child, and clearing mPid makes a second Stop do nothing.
        if (mPid > 0) {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
            mPid = 0;
        }
    }

    int Port() const { return mPort; }
    std::string Url(const std::string& path) const
    {
        return "https://127.0.0.1:" + std::to_string(mPort) + path;
    }

private:
    pid_t mPid = 0;
    int mPort = 0;
};

class LocalHttpsPeer {
public:
    // Returns a reference to the pointer itself, so that Acquire() and the environment can set and
    // clear it.
    static LocalHttpsPeer*& Instance()
    {
        static LocalHttpsPeer* peer = nullptr;
        return peer;
    }
    // The running peer, started on first use; null when it cannot start.
    static LocalHttpsPeer* Acquire(const std::string& program = DefaultProgram())
    {
        // The program counts just for the call that starts the peer; later calls get the running
        // one whatever they pass. After a failure the pointer stays null, so the next call tries
        // again.
        if (!Instance()) {
            auto peer = std::make_unique<LocalHttpsPeer>();
            peer->mProgram = program;
            if (!peer->Start()) {
                // Destroying the peer would end its processes but leave the folder on disk, so
                // Stop is called to remove it.
                peer->Stop();
                return nullptr;
            }
            Instance() = peer.release();
        }
        return Instance();
    }

    // The server program a test executable names at build time.
    static std::string DefaultProgram()
    {
#if defined(FV_EFILE_SERVER)
        return FV_EFILE_SERVER;
#elif defined(FV_UPDATE_SERVER)
        return FV_UPDATE_SERVER;
#else
        return std::string();
#endif
    }

    bool Start()
    {
        std::string patternText = fvtest::TempPattern("fvhttps");
        char* pattern = patternText.data();
        if (!mkdtemp(pattern))
            return false;
        mRoot = pattern;
        chmod(mRoot.c_str(), 0700);
        // The servers are given this subfolder, which keeps the private keys in mRoot outside the
        // folder they work on.
        mDir = mRoot + "/peer";
        mkdir(mDir.c_str(), 0700);
        // The chain stops at the first failure, and its order matters because a CA must exist
        // before it signs. The wrong-name certificate comes from the same CA as the good one, so
        // the host name is what a client should object to. Nothing is signed by other-ca, which
        // gives tests a CA that does not match.
        return MakeCa("ca") && MakeCa("other-ca") && MakeServer("server", "ca", "IP:127.0.0.1") &&
               MakeServer("wrong-name", "ca", "DNS:other.invalid") && mMain.Start(mProgram, File("server.pem"), File("server.key"), mDir) &&
               mWrongName.Start(mProgram, File("wrong-name.pem"), File("wrong-name.key"), mDir);
    }

    void Stop()
    {
        // Both servers end before the folder they use is deleted. Clearing mRoot afterwards lets
        // Stop run twice without harm.
        mMain.Stop();
        mWrongName.Stop();
        if (!mRoot.empty())
            RunQuiet({"rm", "-rf", "--", mRoot});
        mRoot.clear();
    }

    std::string File(const std::string& name) const { return mRoot + "/" + name; }
    // The folder the peer answers from and stores into.
    const std::string& Dir() const { return mDir; }
    std::string CaFile() const { return File("ca.pem"); }
    std::string OtherCaFile() const { return File("other-ca.pem"); }
    std::string Url(const std::string& path) const { return mMain.Url(path); }
    std::string WrongNameUrl(const std::string& path) const { return mWrongName.Url(path); }

    void WriteAnswer(const std::string& name, const std::string& text) const
    {
        // The temporary stream closes at the end of the statement, so the answer is written out
        // before the test sends its next request.
        std::ofstream(mDir + "/" + name, std::ios::binary | std::ios::trunc) << text;
    }
    // Number 7 and name "upload" read /received-007-upload.txt. A missing file gives an empty
    // string, just as an empty one does; ReceivedPath lets a test tell them apart. With a number
    // of up to three digits, a name longer than 109 characters is cut to fit the buffer.
    std::string Received(unsigned n, const std::string& name) const
    {
        char file[128];
        std::snprintf(file, sizeof file, "/received-%03u-%s.txt", n, name.c_str());
        std::ifstream in(mDir + file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string ReceivedPath(unsigned n, const std::string& name) const
    {
        char file[128];
        std::snprintf(file, sizeof file, "/received-%03u-%s.txt", n, name.c_str());
        return mDir + file;
    }

private:
    bool MakeCa(const std::string& name)
    {
        // The -nodes option leaves the key unencrypted, so that signing never stops to ask for a
        // passphrase.
        return RunQuiet({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                         "-nodes", "-keyout", File(name + ".key"), "-out", File(name + ".pem"), "-days", "2", "-subj",
                         "/CN=Throwaway test CA " + name}) == 0;
    }
    bool MakeServer(const std::string& name, const std::string& ca, const std::string& altName)
    {
        std::ofstream(File(name + ".ext")) << "subjectAltName=" << altName << "\n";
        return RunQuiet({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                         "-keyout", File(name + ".key"), "-out", File(name + ".csr"), "-subj", "/CN=" + name}) == 0 &&
               RunQuiet({"openssl", "x509", "-req", "-in", File(name + ".csr"), "-CA", File(ca + ".pem"), "-CAkey",
                         File(ca + ".key"), "-CAcreateserial", "-out", File(name + ".pem"), "-days", "2", "-extfile",
                         File(name + ".ext")}) == 0;
    }

    std::string mProgram = DefaultProgram();
    std::string mRoot;
    std::string mDir;
    HttpsPeerProcess mMain;
    HttpsPeerProcess mWrongName;
};

class LocalHttpsPeerEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        // The pointer is null when no test acquired the peer. Resetting it after the delete keeps
        // a later Acquire() from returning a destroyed object.
        if (LocalHttpsPeer* peer = LocalHttpsPeer::Instance()) {
            peer->Stop();
            delete peer;
            LocalHttpsPeer::Instance() = nullptr;
        }
    }
};

} // namespace fvtest
