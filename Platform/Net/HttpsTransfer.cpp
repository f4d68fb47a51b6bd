// The whole of HttpsTransfer: one stepped HTTPS transfer over curl's multi interface.

#include "Platform/Net/HttpsTransfer.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cerrno>

namespace fvplatform::net {

// Moves one HTTPS answer into a file descriptor while the caller keeps control between steps.
// Start checks its input, builds an Impl with the curl handles and everything they point to, and
// registers the transfer; repeated calls of Step then move it, and Store writes each chunk as curl
// delivers it. Every ending, including a failed Start and a Cancel, goes through Finish, which
// saves the error text and byte count before it destroys the Impl. Start must come before the
// first Step, which works on the Impl that Start builds.
struct HttpsTransfer::Impl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;  // kept alive for the whole POST
    int fd = -1;
    size_t cap = 0;
    size_t written = 0;
    bool overflow = false;
    bool writeFailed = false;
    char error[CURL_ERROR_SIZE] = {};

    // libcurl wants the easy handle taken out of the multi handle before either is cleaned up. The
    // header list goes last, as the easy handle refers to it. The null tests let a half-built
    // Impl, left by a failed Start, be destroyed the same way.
    ~Impl()
    {
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }

    // Unlike a memory sink this can fail in two ways, and curl reports both as the same write
    // error. The two flags keep them apart for Step.
    static size_t Store(char* data, size_t size, size_t count, void* user)
    {
        auto* impl = static_cast<Impl*>(user);
        size_t n = size * count;
        if (impl->written + n > impl->cap) {
            impl->overflow = true;
            return 0;
        }
        size_t done = 0;
        // write may take only part of the chunk, so the loop goes on from done. An interrupted
        // call is repeated; a result of zero counts as a failure, since retrying it might never
        // end.
        while (done < n) {
            ssize_t w = write(impl->fd, data + done, n - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                impl->writeFailed = true;
                return 0;
            }
            done += static_cast<size_t>(w);
        }
        // Counted only after the whole chunk is stored, so progress moves in whole chunks.
        impl->written += n;
        return n;
    }
};

// Both are defined here and not in the header because unique_ptr needs the complete Impl to
// destroy it.
HttpsTransfer::HttpsTransfer() = default;
HttpsTransfer::~HttpsTransfer() = default;

// The error text and the count live in the Impl, so they are copied before the reset. Without an
// Impl, as after a refused URL, the cleared values from Start stay. References into the Impl are
// dead after this call, so callers must return at once.
void HttpsTransfer::Finish(HttpsResult result)
{
    mDone = true;
    mResult = result;
    if (mImpl) {
        mDetail = mImpl->error;
        mReceived = mImpl->written;
    }
    mImpl.reset();
}

HttpsResult HttpsTransfer::Start(const std::string& url, const std::string* body, const std::string& contentType,
                                 int fd, const HttpsOptions& options)
{
    // Dropping the old Impl first means a second Start abandons a transfer still running and does
    // not report it. The fields below then belong to the new one.
    mImpl.reset();
    mDone = false;
    mStatus = 0;
    mReceived = 0;
    mDetail.clear();
    if (!HttpsClient::IsHttpsUrl(url)) {
        Finish(kHttpsBadUrl);
        return mResult;
    }
    if ((!options.caFile.empty() && options.caFile[0] != '/') || options.maxResponseBytes == 0 || fd < 0) {
        Finish(kHttpsBadOption);
        return mResult;
    }
    if (!HttpsClient::GlobalInit()) {
        Finish(kHttpsInitFailed);
        return mResult;
    }
    mImpl = std::make_unique<Impl>();
    Impl& t = *mImpl;
    t.fd = fd;
    t.cap = options.maxResponseBytes;
    t.multi = curl_multi_init();
    t.easy = curl_easy_init();
    CURL* c = t.easy;
    bool ok = t.multi && c;
    if (ok && body && !contentType.empty()) {
        std::string line = "Content-Type: " + contentType;
        t.headers = curl_slist_append(nullptr, line.c_str());
        ok = t.headers != nullptr;
    }
    ok = ok && curl_easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1") == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxResponseBytes)) ==
             CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Impl::Store) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_ERRORBUFFER, t.error) == CURLE_OK;
    // Fewer than 1 byte per second over idleTimeoutSec ends the transfer, which curl reports as a
    // timeout. With 60, a stalled server is given up after about a minute, well before the default
    // total limit of 120 seconds.
    if (ok && options.idleTimeoutSec > 0)
        ok = curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.idleTimeoutSec) == CURLE_OK;
    if (ok && !options.caFile.empty())
        ok = curl_easy_setopt(c, CURLOPT_CAINFO, options.caFile.c_str()) == CURLE_OK;
    // Copied because curl keeps only the pointer and the transfer outlives this call; the caller
    // may free its string once Start returns. The copy must be made before data() is taken.
    if (ok && body) {
        t.body = *body;
        ok = curl_easy_setopt(c, CURLOPT_POST, 1L) == CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_POSTFIELDS, t.body.data()) == CURLE_OK &&
             curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size())) == CURLE_OK;
        if (ok && t.headers)
            ok = curl_easy_setopt(c, CURLOPT_HTTPHEADER, t.headers) == CURLE_OK;
    }
    ok = ok && curl_multi_add_handle(t.multi, c) == CURLM_OK;
    if (!ok) {
        Finish(kHttpsInitFailed);
        return mResult;
    }
    return kHttpsOk;
}

// Moves data once, waits only if the transfer is still running, then moves it again so that
// whatever ended the wait is handled in the same step. After the end it returns true without
// touching the Impl.
bool HttpsTransfer::Step(int timeoutMs)
{
    if (mDone)
        return true;
    Impl& t = *mImpl;
    int running = 0;
    if (curl_multi_perform(t.multi, &running) != CURLM_OK) {
        Finish(kHttpsTransport);
        return true;
    }
    if (running > 0) {
        // Blocks until the socket moves or the timeout passes: no spinning.
        curl_multi_poll(t.multi, nullptr, 0, timeoutMs, nullptr);
        if (curl_multi_perform(t.multi, &running) != CURLM_OK) {
            Finish(kHttpsTransport);
            return true;
        }
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(t.multi, &queued)) {
        if (message->msg != CURLMSG_DONE || message->easy_handle != t.easy)
            continue;
        CURLcode code = message->data.result;
        // Read while the easy handle still exists, as Finish destroys it. For the same reason the
        // curl code was copied out of the message.
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &mStatus);
        HttpsResult result = kHttpsOk;
        // The flags from Store go first, since curl's code for them is only a general write error.
        // By the time a redirect or an error status is seen here, its body may already be in the
        // descriptor, so the caller must go by the result and not by the file's contents.
        if (t.overflow)
            result = kHttpsTooLarge;
        else if (t.writeFailed)
            result = kHttpsWriteFailed;
        else if (code != CURLE_OK)
            result = HttpsClient::FromCurlCode(code);
        else if (mStatus >= 300 && mStatus < 400)
            result = kHttpsRedirect;
        else if (mStatus >= 400 || mStatus < 200)
            result = kHttpsHttpStatus;
        Finish(result);
        return true;
    }
    return false;
}

// Reads the live counter while the Impl exists and the copy saved by Finish afterwards, so the
// value does not drop at the end.
size_t HttpsTransfer::Received() const
{
    return mImpl ? mImpl->written : mReceived;
}

// After the end this does nothing, so a late cancel cannot overwrite the real result.
void HttpsTransfer::Cancel()
{
    if (!mDone)
        Finish(kHttpsCancelled);
}

} // namespace fvplatform::net
