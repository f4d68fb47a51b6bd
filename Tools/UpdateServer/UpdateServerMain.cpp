// UpdateServer --cert <pem> --key <pem> --dir <folder> [--plain 1]
//
// The test peer of the download client: listens on 127.0.0.1 on a port the
// system picks and prints "port <n>" first. Every request is recorded as a
// line "<method> <path>" in "requests.log" in the folder. With --plain it
// listens in plain HTTP (the client must refuse to talk to it).
//   GET /files/<name>              the file "files/<name>" of the folder
//   GET /stall/<ms>/<name>         the same after waiting ms (at most 10000)
//   GET /redirect/<name>           a 302 to the text of "<name>.redirect"
//   POST /bin/onld/datadld4.cgi    the body stored as "received-<nnn>-datadld4.txt";
//   POST /bin/onld/updatedir4.cgi  answered with "<nnn>-<name>.reply" when it
//                                  exists, else "<name>.reply"
// Anything else is 404.
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Tools/EFileServer/TlsHttpServer.h"

namespace {

bool After(const std::string& path, const std::string& prefix, std::string& rest)
{
    if (path.compare(0, prefix.size(), prefix) != 0)
        return false;
    rest = path.substr(prefix.size());
    return true;
}

// A fixture file name: a plain name that may hold dots, never first.
bool ValidFileName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name[0] == '.')
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            return false;
    return true;
}

fvtest::HttpAnswer ServeFile(const std::string& dir, const std::string& name)
{
    fvtest::HttpAnswer answer;
    if (!ValidFileName(name) || !fvtest::ReadFile(dir + "/files/" + name, answer.body))
        answer.status = 404;
    return answer;
}

} // namespace

int main(int argc, char** argv)
{
    std::string cert, key, dir;
    bool plain = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--cert")
            cert = argv[i + 1];
        else if (option == "--key")
            key = argv[i + 1];
        else if (option == "--dir")
            dir = argv[i + 1];
        else if (option == "--plain")
            plain = std::string(argv[i + 1]) == "1";
    }
    if ((!plain && (cert.empty() || key.empty())) || dir.empty()) {
        std::fprintf(stderr, "usage: UpdateServer --cert <pem> --key <pem> --dir <folder>\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    fvtest::TlsHttpServer server;
    server.AllowGet(true);
    std::string error;
    if (!server.Start(plain ? std::string() : cert, key, error)) {
        std::fprintf(stderr, "UpdateServer: %s\n", error.c_str());
        return 1;
    }
    std::printf("port %d\n", server.Port());
    std::fflush(stdout);

    unsigned received = 0;
    server.Serve([&](const fvtest::HttpRequest& request) {
        std::ofstream(dir + "/requests.log", std::ios::app) << request.method << " " << request.path << "\n";
        fvtest::HttpAnswer answer;
        std::string rest;
        if (request.method == "GET") {
            if (After(request.path, "/files/", rest))
                return ServeFile(dir, rest);
            if (After(request.path, "/stall/", rest)) {
                size_t slash = rest.find('/');
                long ms = slash == std::string::npos ? 0 : std::strtol(rest.substr(0, slash).c_str(), nullptr, 10);
                if (ms < 0 || ms > 10000)
                    ms = 10000;
                usleep(static_cast<useconds_t>(ms) * 1000);
                return ServeFile(dir, slash == std::string::npos ? std::string() : rest.substr(slash + 1));
            }
            std::string target;
            if (After(request.path, "/redirect/", rest) && fvtest::ValidName(rest) &&
                fvtest::ReadFile(dir + "/" + rest + ".redirect", target)) {
                answer.status = 302;
                answer.location = target.substr(0, target.find_first_of("\r\n"));
                return answer;
            }
            answer.status = 404;
            return answer;
        }
        std::string name;
        if (request.path == "/bin/onld/datadld4.cgi")
            name = "datadld4";
        else if (request.path == "/bin/onld/updatedir4.cgi")
            name = "updatedir4";
        if (name.empty()) {
            answer.status = 404;
            return answer;
        }
        char file[128];
        std::snprintf(file, sizeof file, "/received-%03u-%s.txt", ++received, name.c_str());
        if (!fvtest::Store(dir + file, request.body)) {
            answer.status = 500;
            return answer;
        }
        char numbered[128];
        std::snprintf(numbered, sizeof numbered, "/%03u-%s.reply", received, name.c_str());
        if (!fvtest::ReadFile(dir + numbered, answer.body) && !fvtest::ReadFile(dir + "/" + name + ".reply", answer.body))
            answer.status = 404;
        return answer;
    });
}
