// A minimal HTTPS/1.1 server for tests: TLS 1.2 or newer over OpenSSL (or
// plain HTTP, to show that a client refuses it),
// listening on 127.0.0.1 only on a port the system picks, one connection at
// a time, one request per connection. Bodies need a Content-Length.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace fvtest {

struct HttpRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string location;  // sent for a redirect
};

class TlsHttpServer {
public:
    // Whether a request's announced body may be taken (411/413 otherwise).
    static constexpr size_t kMaxBody = 16u * 1024u * 1024u;

    TlsHttpServer() = default;
    TlsHttpServer(const TlsHttpServer&) = delete;
    TlsHttpServer& operator=(const TlsHttpServer&) = delete;
    ~TlsHttpServer();

    // Loads the certificate chain and key, binds and listens; false with a
    // reason. Without a certificate file it listens in plain HTTP.
    bool Start(const std::string& certFile, const std::string& keyFile, std::string& error);
    int Port() const { return mPort; }
    // Also hands GET requests (without a body) to the handler; 405 otherwise.
    void AllowGet(bool allow) { mAllowGet = allow; }
    // Serves until the process is stopped.
    void Serve(const std::function<HttpAnswer(const HttpRequest&)>& handler);

private:
    void ServeOne(int fd, const std::function<HttpAnswer(const HttpRequest&)>& handler);

    void* mContext = nullptr;  // SSL_CTX
    int mListener = -1;
    int mPort = 0;
    bool mAllowGet = false;
    bool mPlain = false;
};

const char* StatusText(int status);

// Shared by the test servers: a plain file name (letters, digits, "-", "_",
// at most 64), a whole file read, and a file stored new and private (0600).
bool ValidName(const std::string& name);
bool ReadFile(const std::string& path, std::string& out);
bool Store(const std::string& path, const std::string& body);

} // namespace fvtest
