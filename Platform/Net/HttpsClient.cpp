// HttpsClient's GET and POST over libcurl: https only, no redirects followed.

#include "Platform/Net/HttpsClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace fvplatform::net {

namespace {

// Runs one blocking HTTPS request per call and turns its outcome into an HttpsResult. Post and Get
// both lead to Perform, which checks the URL and options, sets up a fresh curl handle, runs the
// transfer and sorts the outcome by overflow, curl code and then HTTP status. Collect fills the
// caller's response body through a Sink and records when the cap stops it. The URL test, the curl
// set-up and the code mapping are also offered as static methods, so that HttpsTransfer follows
// the same rules.
struct Sink {
    std::string* body;
    size_t cap;
    bool overflow = false;
};

// curl may call this many times per answer. Any return value other than n makes curl fail the
// transfer with a write error, so the overflow flag is what tells a passed cap from other
// failures.
size_t Collect(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    // The test comes before the append, so the body never grows past cap. With cap 100 and 90
    // bytes held, a chunk of 10 is stored and a chunk of 11 ends the transfer.
    if (sink->body->size() + n > sink->cap) {
        sink->overflow = true;
        return 0;  // aborts the transfer
    }
    sink->body->append(data, n);
    return n;
}

bool StartsWithHttps(const std::string& url)
{
    static const char kScheme[] = "https://";
    if (url.size() <= sizeof kScheme - 1)
        return false;
    for (size_t i = 0; i < sizeof kScheme - 1; ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kScheme[i])
            return false;
    }
    return true;
}

// Codes without a case of their own end as kHttpsTransport. That includes the write error caused
// by Collect, which is why Perform looks at the overflow flag before calling this.
HttpsResult FromCurl(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return kHttpsOk;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return kHttpsBadUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return kHttpsConnectFailed;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return kHttpsCertificate;
    case CURLE_SSL_CONNECT_ERROR:
        return kHttpsTlsFailed;
    case CURLE_OPERATION_TIMEDOUT:
        return kHttpsTimeout;
    case CURLE_FILESIZE_EXCEEDED:
        return kHttpsTooLarge;
    default:
        return kHttpsTransport;
    }
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

HttpsClient::HttpsClient(HttpsOptions options) : mOptions(std::move(options)) {}

HttpsResult HttpsClient::Post(const std::string& url, const std::string& body, const std::string& contentType,
                              HttpsResponse& response, std::string* detail) const
{
    return Perform(url, &body, contentType, response, detail);
}

// The null body pointer is what makes Perform send a GET. An empty string given to Post is still a
// POST, with a length of zero.
HttpsResult HttpsClient::Get(const std::string& url, HttpsResponse& response, std::string* detail) const
{
    return Perform(url, nullptr, std::string(), response, detail);
}

HttpsResult HttpsClient::Perform(const std::string& url, const std::string* body, const std::string& contentType,
                                 HttpsResponse& response, std::string* detail) const
{
    // Cleared first, so a reused response never shows the status or body of an earlier call, even
    // when a check below returns early.
    response = HttpsResponse();
    if (!StartsWithHttps(url))
        return kHttpsBadUrl;
    // A relative CA path would depend on the process's working directory, so only an absolute one
    // is taken. An empty path leaves curl's default CA store in use.
    if ((!mOptions.caFile.empty() && mOptions.caFile[0] != '/') || mOptions.maxResponseBytes == 0)
        return kHttpsBadOption;

    if (!GlobalInit())
        return kHttpsInitFailed;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return kHttpsInitFailed;

    CURL* c = curl.get();
    char error[CURL_ERROR_SIZE] = {};
    // The sink points at the caller's response body, so the answer is built in place. curl keeps
    // raw pointers to sink and error, and both must outlive the transfer.
    Sink sink{&response.body, mOptions.maxResponseBytes};
    std::unique_ptr<curl_slist, ListDeleter> headers;
    // Without a content type no header is added, and curl then labels a POST as form data by
    // default. The list copies the line, so the local string may go out of scope.
    if (body && !contentType.empty()) {
        std::string line = "Content-Type: " + contentType;
        headers.reset(curl_slist_append(nullptr, line.c_str()));
        if (!headers)
            return kHttpsInitFailed;
    }
    // The chain stops at the first option curl refuses, and the transfer is then not started: a
    // libcurl that lacks one of these settings gives kHttpsInitFailed, not a request with weaker
    // rules. MAXFILESIZE lets curl refuse early when the server announces its size; Collect covers
    // answers that announce none.
    bool ok = curl_easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, mOptions.connectTimeoutMs) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, mOptions.totalTimeoutMs) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1") == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(mOptions.maxResponseBytes)) ==
                  CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink) == CURLE_OK &&
              curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error) == CURLE_OK;
    if (ok && !mOptions.caFile.empty())
        ok = curl_easy_setopt(c, CURLOPT_CAINFO, mOptions.caFile.c_str()) == CURLE_OK;
    // curl does not copy POSTFIELDS. The pointer into the caller's string is enough here because
    // the transfer finishes before Perform returns. The explicit size lets the body hold zero
    // bytes.
    if (ok && body) {
        ok = curl_easy_setopt(c, CURLOPT_POST, 1L) == CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->data()) == CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size())) == CURLE_OK;
        if (ok && headers)
            ok = curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
    }
    if (!ok)
        return kHttpsInitFailed;

    CURLcode code = curl_easy_perform(c);
    // detail is written only once a transfer has run; the earlier returns leave the caller's
    // string as it was. It can be empty when curl had nothing to add.
    if (detail)
        *detail = error;
    // Tested before the curl code, which would otherwise report the same event as kHttpsTransport.
    // The partial body is dropped, so a truncated answer cannot be taken for a whole one.
    if (sink.overflow) {
        response.body.clear();
        return kHttpsTooLarge;
    }
    if (code != CURLE_OK) {
        response.body.clear();
        return FromCurl(code);
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    if (response.status >= 300 && response.status < 400) {
        response.body.clear();
        return kHttpsRedirect;
    }
    // The body is kept here, unlike in the failures above, so the caller can read the server's
    // error text. A final status below 200 counts as an error too.
    if (response.status >= 400 || response.status < 200)
        return kHttpsHttpStatus;
    return kHttpsOk;
}

bool HttpsClient::IsHttpsUrl(const std::string& url)
{
    return StartsWithHttps(url);
}

// call_once makes concurrent first calls wait for a single set-up. Its result is remembered, so a
// failed set-up is not tried again and later calls also get false.
bool HttpsClient::GlobalInit()
{
    static std::once_flag once;
    static CURLcode globalInit = CURLE_OK;
    std::call_once(once, [] { globalInit = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return globalInit == CURLE_OK;
}

// Takes an int so that the header need not include curl's own headers.
HttpsResult HttpsClient::FromCurlCode(int code)
{
    return FromCurl(static_cast<CURLcode>(code));
}

const char* HttpsClient::ResultText(HttpsResult result)
{
    switch (result) {
    case kHttpsOk: return "ok";
    case kHttpsBadUrl: return "not an https URL";
    case kHttpsBadOption: return "bad option";
    case kHttpsInitFailed: return "transfer could not be set up";
    case kHttpsConnectFailed: return "could not connect";
    case kHttpsCertificate: return "server certificate refused";
    case kHttpsTlsFailed: return "TLS handshake failed";
    case kHttpsTimeout: return "timed out";
    case kHttpsRedirect: return "redirect refused";
    case kHttpsTooLarge: return "answer too large";
    case kHttpsHttpStatus: return "error status";
    case kHttpsTransport: return "transfer failed";
    case kHttpsWriteFailed: return "answer not stored";
    case kHttpsCancelled: return "cancelled";
    }
    // Reached only for a value outside the enumeration, such as a cast integer.
    return "unknown";
}

} // namespace fvplatform::net
