// EFileServer --cert <pem> --key <pem> --dir <folder>
//
// The test peer of the e-file client: listens on 127.0.0.1 on a port the
// system picks and prints "port <n>" first. A POST to /efile/<name> stores
// its body as "received-<nnn>-<name>.txt" (0600) in the folder and answers
// with the text of "<name>.reply" there, or a 302 to the URL inside
// "<name>.redirect". Other names are 404, other methods 405.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Tools/EFileServer/TlsHttpServer.h"

namespace {

bool ValidName(const std::string& name)
{
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

bool ReadFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

bool Store(const std::string& path, const std::string& body)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < body.size()) {
        ssize_t n = write(fd, body.data() + done, body.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return close(fd) == 0 && done == body.size();
}

} // namespace

int main(int argc, char** argv)
{
    std::string cert, key, dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--cert")
            cert = argv[i + 1];
        else if (option == "--key")
            key = argv[i + 1];
        else if (option == "--dir")
            dir = argv[i + 1];
    }
    if (cert.empty() || key.empty() || dir.empty()) {
        std::fprintf(stderr, "usage: EFileServer --cert <pem> --key <pem> --dir <folder>\n");
        return 2;
    }
    // A client that hangs up mid-answer must not end the server.
    signal(SIGPIPE, SIG_IGN);
    fvtest::TlsHttpServer server;
    std::string error;
    if (!server.Start(cert, key, error)) {
        std::fprintf(stderr, "EFileServer: %s\n", error.c_str());
        return 1;
    }
    std::printf("port %d\n", server.Port());
    std::fflush(stdout);

    unsigned received = 0;
    server.Serve([&](const fvtest::HttpRequest& request) {
        fvtest::HttpAnswer answer;
        static const std::string kPrefix = "/efile/";
        std::string name = request.path.compare(0, kPrefix.size(), kPrefix) == 0 ? request.path.substr(kPrefix.size())
                                                                                 : std::string();
        std::string reply, redirect;
        bool known = ValidName(name) && (ReadFile(dir + "/" + name + ".redirect", redirect) ||
                                         ReadFile(dir + "/" + name + ".reply", reply));
        if (!known) {
            answer.status = 404;
            return answer;
        }
        char file[128];
        std::snprintf(file, sizeof file, "/received-%03u-%s.txt", ++received, name.c_str());
        if (!Store(dir + file, request.body)) {
            answer.status = 500;
            return answer;
        }
        if (!redirect.empty()) {
            answer.status = 302;
            answer.location = redirect.substr(0, redirect.find_first_of("\r\n"));
            return answer;
        }
        answer.body = reply;
        return answer;
    });
}
