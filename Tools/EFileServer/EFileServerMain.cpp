// EFileServer --cert <pem> --key <pem> --dir <folder>
//
// The test peer of the e-file client: listens on 127.0.0.1 on a port the
// system picks and prints "port <n>" first. A POST to /efile/<name> stores
// its body as "received-<nnn>-<name>.txt" (0600) in the folder and answers
// with the text of "<name>.reply" there, or a 302 to the URL inside
// "<name>.redirect". Other names are 404, other methods 405.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Tools/EFileServer/TlsHttpServer.h"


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
        bool known = fvtest::ValidName(name) && (fvtest::ReadFile(dir + "/" + name + ".redirect", redirect) ||
                                         fvtest::ReadFile(dir + "/" + name + ".reply", reply));
        if (!known) {
            answer.status = 404;
            return answer;
        }
        char file[128];
        std::snprintf(file, sizeof file, "/received-%03u-%s.txt", ++received, name.c_str());
        if (!fvtest::Store(dir + file, request.body)) {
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
