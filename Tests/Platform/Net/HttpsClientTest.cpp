/*
 * Drives the HTTPS client against a local peer and checks the result code, the status and the body
 * it hands back. The fixture acquires the peer before each test, and Trusting builds a client
 * around a given CA file. A test first stores an answer under a name such as echo.reply, then
 * requests the matching path, /efile/echo. Where one response object serves several calls, the
 * checks also cover what an earlier call left in it.
 */
#include "Platform/Net/HttpsClient.h"

#include <gtest/gtest.h>

#include <string>

#include "Tests/Support/LocalHttpsPeer.h"

namespace {

using namespace fvplatform::net;
using fvtest::LocalHttpsPeer;

// The initialiser runs before main, so the environment is registered before the tests start.
// GoogleTest takes ownership and deletes it; the pointer must not be deleted here.
const auto* const kPeerEnvironment = ::testing::AddGlobalTestEnvironment(new fvtest::LocalHttpsPeerEnvironment);

class HttpsClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPeer = LocalHttpsPeer::Acquire();
        ASSERT_NE(mPeer, nullptr) << "the local HTTPS peer did not start";
    }
    // The path is not checked here, so a bad one such as relative/ca.pem surfaces as the result of
    // Post.
    HttpsClient Trusting(const std::string& ca) const
    {
        HttpsOptions options;
        options.caFile = ca;
        options.connectTimeoutMs = 5000;
        options.totalTimeoutMs = 20000;
        return HttpsClient(options);
    }
    LocalHttpsPeer* mPeer = nullptr;
};

TEST_F(HttpsClientTest, PostsTheBodyAndReturnsTheAnswer)
{
    mPeer->WriteAnswer("echo.reply", "hello back");
    HttpsResponse response;
    std::string detail;
    ASSERT_EQ(Trusting(mPeer->CaFile()).Post(mPeer->Url("/efile/echo"), "a=1&b=2", "application/x-www-form-urlencoded",
                                             response, &detail),
              kHttpsOk)
        << detail;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hello back");
}

TEST_F(HttpsClientTest, ErrorsAreCoded)
{
    mPeer->WriteAnswer("moved.redirect", mPeer->Url("/efile/echo") + "\n");
    mPeer->WriteAnswer("echo.reply", "x");
    HttpsResponse response;
    const struct {
        HttpsClient client;
        std::string url;
        HttpsResult expected;
    } cases[] = {
        {Trusting(mPeer->OtherCaFile()), mPeer->Url("/efile/echo"), kHttpsCertificate},  // not signed by the CA
        {Trusting(mPeer->CaFile()), mPeer->WrongNameUrl("/efile/echo"), kHttpsCertificate},  // for another name
        {Trusting(mPeer->CaFile()), "http://127.0.0.1:1/efile/echo", kHttpsBadUrl},
        {Trusting(mPeer->CaFile()), mPeer->Url("/efile/moved"), kHttpsRedirect},
        {Trusting(mPeer->CaFile()), mPeer->Url("/efile/unknown"), kHttpsHttpStatus},
        {Trusting("relative/ca.pem"), mPeer->Url("/efile/echo"), kHttpsBadOption},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.client.Post(c.url, "q", "text/plain", response), c.expected) << c.url;
        // A status error is the one failure here whose body is left unchecked; the others must
        // leave it empty.
        if (c.expected != kHttpsHttpStatus) {
            EXPECT_TRUE(response.body.empty());
        }
    }
    EXPECT_EQ(Trusting(mPeer->CaFile()).Post(mPeer->Url("/efile/unknown"), "q", "text/plain", response),
              kHttpsHttpStatus);
    EXPECT_EQ(response.status, 404);
    // The peer takes POST only.
    EXPECT_EQ(Trusting(mPeer->CaFile()).Get(mPeer->Url("/efile/echo"), response), kHttpsHttpStatus);
    EXPECT_EQ(response.status, 405);
}

TEST_F(HttpsClientTest, AnswerOverTheCapIsAnError)
{
    // Trusting sets no cap, so the default applies: 16 * 1024 * 1024 + 1 = 16777217 bytes is one
    // over 16 MiB.
    mPeer->WriteAnswer("big.reply", std::string(16u * 1024u * 1024u + 1u, 'x'));
    HttpsResponse response;
    EXPECT_EQ(Trusting(mPeer->CaFile()).Post(mPeer->Url("/efile/big"), "q", "text/plain", response), kHttpsTooLarge);
    // What arrived before the cap was hit must not be handed out as a partial body.
    EXPECT_TRUE(response.body.empty());
    // The peer lives on after the client hung up on it.
    mPeer->WriteAnswer("big.reply", "small");
    EXPECT_EQ(Trusting(mPeer->CaFile()).Post(mPeer->Url("/efile/big"), "q", "text/plain", response), kHttpsOk);
    EXPECT_EQ(response.body, "small");
}

} // namespace
