// HttpsTransfer: one HTTPS transfer that the caller drives step by step
// (curl's multi interface, no thread): a GET or a POST whose answer goes into
// an open file descriptor, capped per transfer, with progress and a cancel.
// The rules of HttpsClient hold: https only, peer and host name verified,
// TLS 1.2 at least, redirects refused, loopback never through a proxy.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "Platform/Net/HttpsClient.h"

namespace fvplatform::net {

class HttpsTransfer {
public:
    HttpsTransfer();
    HttpsTransfer(const HttpsTransfer&) = delete;
    HttpsTransfer& operator=(const HttpsTransfer&) = delete;
    ~HttpsTransfer();

    // Starts a GET (body null) or a POST of body into fd (not owned; the
    // transfer writes, the caller closes). kHttpsOk when it runs.
    HttpsResult Start(const std::string& url, const std::string* body, const std::string& contentType, int fd,
                      const HttpsOptions& options);
    // Waits up to timeoutMs for the transfer to move; true once it has ended.
    bool Step(int timeoutMs);
    // Ends a running transfer; Result() is then kHttpsCancelled.
    void Cancel();
    bool IsDone() const { return mDone; }
    HttpsResult Result() const { return mResult; }
    long Status() const { return mStatus; }
    // Bytes stored so far (progress while it runs).
    size_t Received() const;
    const std::string& Detail() const { return mDetail; }

private:
    struct Impl;
    void Finish(HttpsResult result);

    std::unique_ptr<Impl> mImpl;
    bool mDone = false;
    HttpsResult mResult = kHttpsOk;
    long mStatus = 0;
    size_t mReceived = 0;
    std::string mDetail;
};

} // namespace fvplatform::net
