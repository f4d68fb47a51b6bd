/*
 * Steps single HTTPS transfers by hand against a local peer, with the answer written to a
 * temporary file's descriptor. Start either refuses bad arguments at once or leaves a transfer
 * that Drive steps to its end, after which the result is read. The fixture supplies the peer, the
 * file and options that trust the peer's CA; tests copy those options before changing them.
 */
#include "Platform/Net/HttpsTransfer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Tests/Support/LocalHttpsPeer.h"

namespace {

using namespace fvplatform::net;
using fvtest::LocalHttpsPeer;

const auto* const kPeerEnvironment = ::testing::AddGlobalTestEnvironment(new fvtest::LocalHttpsPeerEnvironment);

class HttpsTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPeer = LocalHttpsPeer::Acquire();
        ASSERT_NE(mPeer, nullptr) << "the local HTTPS peer did not start";
        mFile = std::tmpfile();
        ASSERT_NE(mFile, nullptr);
        options.caFile = mPeer->CaFile();
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and the file may not have been
        // opened by then.
        if (mFile)
            std::fclose(mFile);
    }
    std::string Stored() const
    {
        std::string text;
        // The transfer writes through the descriptor, which shares its offset with this stream, so
        // reading has to go back to the start first.
        std::rewind(mFile);
        // An int, so that a byte 0xFF stays distinct from EOF.
        int c = 0;
        while ((c = std::fgetc(mFile)) != EOF)
            text += static_cast<char>(c);
        return text;
    }
    int Fd() const { return fileno(mFile); }
    static HttpsResult Drive(HttpsTransfer& transfer)
    {
        // The limit of 1000 steps makes a stalled transfer fail the caller's check instead of
        // hanging the test.
        for (int i = 0; i < 1000 && !transfer.Step(20); ++i) {
        }
        return transfer.Result();
    }

    LocalHttpsPeer* mPeer = nullptr;
    FILE* mFile = nullptr;
    HttpsOptions options;
};

TEST_F(HttpsTransferTest, StepsAPostIntoAFile)
{
    mPeer->WriteAnswer("stepped.reply", "the stepped answer");
    HttpsTransfer transfer;
    std::string body = "x=1";
    ASSERT_EQ(transfer.Start(mPeer->Url("/efile/stepped"), &body, "text/plain", Fd(), options), kHttpsOk);
    EXPECT_EQ(Drive(transfer), kHttpsOk) << transfer.Detail();
    EXPECT_EQ(transfer.Status(), 200);
    EXPECT_EQ(transfer.Received(), 18u);
    EXPECT_EQ(Stored(), "the stepped answer");
}

TEST_F(HttpsTransferTest, CapAndRefusals)
{
    mPeer->WriteAnswer("big.reply", std::string(100, 'b'));
    std::string body = "x";
    {
        HttpsOptions capped = options;
        // The answer has 100 bytes against a cap of 10. Start still succeeds, as the excess only
        // shows while the answer arrives.
        capped.maxResponseBytes = 10;
        HttpsTransfer transfer;
        ASSERT_EQ(transfer.Start(mPeer->Url("/efile/big"), &body, "text/plain", Fd(), capped), kHttpsOk);
        EXPECT_EQ(Drive(transfer), kHttpsTooLarge);
    }
    // These are refused by Start itself, and the transfer must count as done without a single
    // Step.
    struct Case {
        std::string url;
        int fd;
        std::string ca;
        HttpsResult result;
    } cases[] = {
        {"http://127.0.0.1:1/", Fd(), options.caFile, kHttpsBadUrl},
        {mPeer->Url("/efile/big"), -1, options.caFile, kHttpsBadOption},
        {mPeer->Url("/efile/big"), Fd(), "relative.pem", kHttpsBadOption},
    };
    for (const Case& c : cases) {
        HttpsOptions o = options;
        o.caFile = c.ca;
        HttpsTransfer transfer;
        EXPECT_EQ(transfer.Start(c.url, &body, "text/plain", c.fd, o), c.result) << c.url;
        EXPECT_TRUE(transfer.IsDone());
    }
    HttpsTransfer untrusted;
    HttpsOptions other = options;
    other.caFile = mPeer->OtherCaFile();
    // An unsuitable CA file that can be used is no bad option: the failure comes during the steps,
    // with the handshake.
    ASSERT_EQ(untrusted.Start(mPeer->Url("/efile/big"), &body, "text/plain", Fd(), other), kHttpsOk);
    EXPECT_EQ(Drive(untrusted), kHttpsCertificate);
}

TEST_F(HttpsTransferTest, CancelEndsARunningTransfer)
{
    mPeer->WriteAnswer("slow.reply", "late");
    HttpsTransfer transfer;
    std::string body = "x";
    ASSERT_EQ(transfer.Start(mPeer->Url("/efile/slow"), &body, "text/plain", Fd(), options), kHttpsOk);
    EXPECT_FALSE(transfer.IsDone());
    transfer.Cancel();
    EXPECT_TRUE(transfer.IsDone());
    // Stepping after the cancel reports done again, so a loop like the one in Drive ends.
    EXPECT_TRUE(transfer.Step(0));
    EXPECT_EQ(transfer.Result(), kHttpsCancelled);
}

} // namespace
