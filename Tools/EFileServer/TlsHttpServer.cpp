// The whole of TlsHttpServer: the test server's TLS or plain HTTP requests read and answered.

#include "Tools/EFileServer/TlsHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fvtest {

namespace {

// The limit on a request's head is tested before each read, so the data held can pass it by up to
// one 16 KiB buffer. A head whose end arrives in that last read is still found.
constexpr size_t kMaxHead = 16 * 1024;

// The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
// char can hold.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// For "  42 " the first kept index is 2 and the last is 3, so substr(2, 2) gives "42". Text made
// only of blanks gives an empty string.
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// One accepted connection: TLS, or plain when there is no ssl.
struct Connection {
    SSL* ssl;
    int fd;
};

// Returns the number of bytes read. Zero or a negative value covers a closed peer, an error and
// the timeout set in Serve, and the callers stop on all of them alike.
int ReadSome(Connection& c, char* buffer, int size)
{
    if (c.ssl)
        return SSL_read(c.ssl, buffer, size);
    return static_cast<int>(recv(c.fd, buffer, static_cast<size_t>(size), 0));
}

int WriteSome(Connection& c, const char* data, int size)
{
    if (c.ssl)
        return SSL_write(c.ssl, data, size);
    // MSG_NOSIGNAL turns a write to a closed peer into an error return on this plain path.
    // SSL_write has no such flag, so on the TLS path the process itself has to ignore SIGPIPE.
    return static_cast<int>(send(c.fd, data, static_cast<size_t>(size), MSG_NOSIGNAL));
}

bool WriteAll(Connection& ssl, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        // Pieces of at most 1 MiB keep the size within the int that WriteSome takes. A short write
        // is normal: only the bytes really sent are added, and the next round goes on from there.
        size_t chunk = data.size() - done > (1u << 20) ? (1u << 20) : data.size() - done;
        int n = WriteSome(ssl, data.data() + done, static_cast<int>(chunk));
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void Answer(Connection& ssl, const HttpAnswer& answer)
{
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + StatusText(answer.status) + "\r\n";
    head += "Content-Type: text/plain\r\nConnection: close\r\n";
    if (!answer.location.empty())
        head += "Location: " + answer.location + "\r\n";
    head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n";
    // The body follows only a head that was sent whole. A failed write is not reported, since the
    // connection is closed after this answer anyway.
    if (WriteAll(ssl, head))
        WriteAll(ssl, answer.body);
}

} // namespace

const char* StatusText(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    // Codes without a case still need a phrase: the 500 that a handler returns when it cannot
    // store a body goes out as "500 Error".
    default: return "Error";
    }
}

// Callers put the name straight into a file path, so dots and slashes are refused and a name
// cannot leave the folder. The cap of 64 also bounds the file names built from it:
// "/received-001-" plus 64 characters plus ".txt" makes 82.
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
    // An empty file counts as read: out becomes empty and the result is true. False means that the
    // file could not be opened.
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

bool Store(const std::string& path, const std::string& body)
{
    // O_EXCL makes an existing name a failure, so an earlier file is not overwritten.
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
    // The close comes first so that it runs even after a failed write, and its own error also
    // counts as failure. An empty body leaves an empty file and returns true.
    return close(fd) == 0 && done == body.size();
}

TlsHttpServer::~TlsHttpServer()
{
    if (mListener >= 0)
        close(mListener);
    // SSL_CTX_free accepts null, which is what plain HTTP or a server that was not started leaves
    // here.
    SSL_CTX_free(static_cast<SSL_CTX*>(mContext));
}

bool TlsHttpServer::Start(const std::string& certFile, const std::string& keyFile, std::string& error)
{
    mPlain = certFile.empty();
    SSL_CTX* ctx = mPlain ? nullptr : SSL_CTX_new(TLS_server_method());
    // Kept in the member before the checks below, so the destructor frees the context even when
    // Start fails.
    mContext = ctx;
    if (!mPlain && (!ctx || !SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) ||
        SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 || SSL_CTX_check_private_key(ctx) != 1)) {
        error = "certificate or key not usable";
        return false;
    }
    mListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mListener < 0) {
        error = "no socket";
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose. getsockname then writes the chosen port back into address,
    // which is why mPort is read only after it.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(mListener, 16) != 0 ||
        getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = "cannot listen on 127.0.0.1";
        return false;
    }
    mPort = ntohs(address.sin_port);
    return true;
}

void TlsHttpServer::Serve(const std::function<HttpAnswer(const HttpRequest&)>& handler)
{
    for (;;) {
        int fd = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Each blocking read or write on the connection gives up after 10 seconds. Connections are
        // served one after another, so a silent client would otherwise hold up those behind it.
        timeval timeout{10, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        ServeOne(fd, handler);
        // Serve owns the descriptor. SSL_set_fd does not hand it over, so ServeOne frees the SSL
        // object on its ways out and leaves the close to this line.
        close(fd);
    }
}

void TlsHttpServer::ServeOne(int fd, const std::function<HttpAnswer(const HttpRequest&)>& handler)
{
    Connection ssl{nullptr, fd};
    if (!mPlain) {
        ssl.ssl = SSL_new(static_cast<SSL_CTX*>(mContext));
        if (!ssl.ssl)
            return;
        SSL_set_fd(ssl.ssl, fd);
        if (SSL_accept(ssl.ssl) != 1) {
            // OpenSSL's error queue belongs to the thread, so a failed handshake's entries would
            // otherwise still be there for the next connection.
            ERR_clear_error();
            SSL_free(ssl.ssl);
            return;
        }
    }
    std::string data;
    char buffer[16384];
    size_t headEnd = std::string::npos;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos && data.size() < kMaxHead) {
        int n = ReadSome(ssl, buffer, sizeof buffer);
        if (n <= 0)
            break;
        data.append(buffer, static_cast<size_t>(n));
    }
    HttpRequest request;
    HttpAnswer answer;
    if (headEnd == std::string::npos) {
        answer.status = 400;
    } else {
        std::string head = data.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        // For "POST /efile/submit HTTP/1.1" the spaces are at 4 and 18, so the path is the 13
        // characters from index 5. A line with fewer than two spaces is answered 400.
        size_t s1 = first.find(' ');
        size_t s2 = s1 == std::string::npos ? std::string::npos : first.find(' ', s1 + 1);
        if (s2 == std::string::npos) {
            answer.status = 400;
        } else {
            request.method = first.substr(0, s1);
            request.path = first.substr(s1 + 1, s2 - s1 - 1);
            // The head was cut before its closing blank line, so a request without headers has no
            // line break here. Then at equals the head's size and the loop does not run.
            size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
            while (at < head.size()) {
                size_t end = head.find("\r\n", at);
                if (end == std::string::npos)
                    end = head.size();
                std::string line = head.substr(at, end - at);
                size_t colon = line.find(':');
                // Lines without a colon are skipped. Only the first colon splits, so a value may
                // hold more of them, and a repeated name keeps its last value.
                if (colon != std::string::npos)
                    request.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
                at = end + 2;
            }
            auto length = request.headers.find("content-length");
            char* stop = nullptr;
            unsigned long long announced =
                length == request.headers.end() ? 0 : std::strtoull(length->second.c_str(), &stop, 10);
            // The order of these tests matters: stop is still null when there is no
            // Content-Length, and the missing header is caught before *stop is read. "12x" stops
            // at the x and gives 411, while a number too big for the type becomes the largest
            // value and gives 413.
            if (request.method == "GET" && mAllowGet) {
                answer = handler(request);
            } else if (request.method != "POST") {
                answer.status = 405;
            } else if (length == request.headers.end() || length->second.empty() || *stop != 0) {
                answer.status = 411;
            } else if (announced > kMaxBody) {
                answer.status = 413;
            } else {
                // The reads for the head may already have taken in part of the body or all of it,
                // so the body starts with what follows the blank line.
                request.body = data.substr(headEnd + 4);
                while (request.body.size() < announced) {
                    int n = ReadSome(ssl, buffer, sizeof buffer);
                    if (n <= 0)
                        break;
                    request.body.append(buffer, static_cast<size_t>(n));
                }
                // Too few bytes and too many are both refused. With 5 announced and 8 received the
                // answer is 400, and the handler does not run.
                if (request.body.size() != announced) {
                    answer.status = 400;
                } else {
                    answer = handler(request);
                }
            }
        }
    }
    // This replaces the body of any error answer, including one the handler returned, with the
    // status phrase.
    if (answer.status >= 400)
        answer.body = std::string(StatusText(answer.status)) + "\n";
    Answer(ssl, answer);
    if (ssl.ssl) {
        SSL_shutdown(ssl.ssl);
        SSL_free(ssl.ssl);
    }
}

} // namespace fvtest
