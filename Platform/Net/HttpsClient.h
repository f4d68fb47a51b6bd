// HttpsClient: the one HTTPS layer, over libcurl. https only; redirects are
// never followed (a 3xx answer is an error); the certificate and the host
// name are always checked, against the system CA store or an absolute CA
// file; TLS 1.2 at least; connect and total timeouts; the answer is capped;
// no cookies; loopback never goes through a proxy. Every failure is a code.
#pragma once

#include <cstddef>
#include <string>

namespace fvplatform::net {

enum HttpsResult : int {
    kHttpsOk = 0,
    kHttpsBadUrl = 1,        // not an https:// URL
    kHttpsBadOption = 2,     // a CA file that is not an absolute path, a zero cap
    kHttpsInitFailed = 3,
    kHttpsConnectFailed = 4,
    kHttpsCertificate = 5,   // peer certificate or host name refused
    kHttpsTlsFailed = 6,
    kHttpsTimeout = 7,
    kHttpsRedirect = 8,      // the server answered with a redirect
    kHttpsTooLarge = 9,      // the answer passed the cap
    kHttpsHttpStatus = 10,   // an answer of 400 or above
    kHttpsTransport = 11,    // any other transfer failure
    kHttpsWriteFailed = 12,  // the answer could not be stored
    kHttpsCancelled = 13,    // the caller ended the transfer
};

struct HttpsOptions {
    std::string caFile;                     // empty: the system CA store
    long connectTimeoutMs = 15000;
    long totalTimeoutMs = 120000;
    long idleTimeoutSec = 60;  // a step-driven transfer that moves no byte for this long ends (0: no limit)
    size_t maxResponseBytes = 16u * 1024u * 1024u;
};

struct HttpsResponse {
    long status = 0;
    std::string body;
};

class HttpsClient {
public:
    explicit HttpsClient(HttpsOptions options = {});

    HttpsResult Post(const std::string& url, const std::string& body, const std::string& contentType,
                     HttpsResponse& response, std::string* detail = nullptr) const;
    HttpsResult Get(const std::string& url, HttpsResponse& response, std::string* detail = nullptr) const;

    static const char* ResultText(HttpsResult result);
    // The code of a finished curl transfer (for HttpsTransfer).
    static HttpsResult FromCurlCode(int code);
    // Whether url begins with https:// (any case) and has more after it.
    static bool IsHttpsUrl(const std::string& url);
    // curl's one-time set-up; false when it failed.
    static bool GlobalInit();

private:
    HttpsResult Perform(const std::string& url, const std::string* body, const std::string& contentType,
                        HttpsResponse& response, std::string* detail) const;

    HttpsOptions mOptions;
};

} // namespace fvplatform::net
