// A status request travels to the local HTTPS peer and its reply set comes back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "Platform/Net/HttpsClient.h"
#include "Src/High/SS/EFiling/zefOVTBuf.h"
#include "Src/High/SS/EFiling/zovtReplyFactory.h"
#include "Src/High/SS/EFiling/zovtRequest.h"
#include "Src/High/SS/EFiling/zovtStatusReply.h"
#include "Tests/Src/High/SS/EFiling/ovtReplyText.h"
#include "Tests/Support/LocalHttpsPeer.h"

namespace {

// Initialised at namespace scope, so the environment is registered before the test runner starts
// and its setup precedes every test. GoogleTest takes ownership of the pointer, so nothing here
// may delete it; the variable exists to make the call run.
const auto* const kPeerEnvironment = ::testing::AddGlobalTestEnvironment(new fvtest::LocalHttpsPeerEnvironment);

TEST(OvtWireTest, StatusRequestArrivesAndTheReplySetReadsBack)
{
    fvtest::LocalHttpsPeer* peer = fvtest::LocalHttpsPeer::Acquire();
    ASSERT_NE(peer, nullptr);
    // "OVT_V12.01" becomes 12 and 01, so 1201, which selects the newest record layout. The
    // header's count of "1" has to match the single reply that follows it.
    std::string set = ovttest::ReplySetText("1", "NO", "1", "345", "NO", ovttest::StatusReplyText(1, "OVT_V12.01"));
    peer->WriteAnswer("status.reply", set);

    zovtProStatusRequest request("E1", "F1", 5, 9);
    char query[256];
    ASSERT_GT(request.BuildQuery(query, sizeof query), 0u);
    fvplatform::net::HttpsOptions options;
    options.caFile = peer->CaFile();
    fvplatform::net::HttpsResponse response;
    std::string detail;
    ASSERT_EQ(fvplatform::net::HttpsClient(options).Post(peer->Url("/efile/status"), query,
                                                        "application/x-www-form-urlencoded", response, &detail),
              fvplatform::net::kHttpsOk)
        << detail;

    // Stored byte for byte, private to its owner; other tests share the peer, so the newest body is this one.
    std::string received;
    unsigned n = 0;
    // There is no early exit, so the highest-numbered non-empty body wins and n keeps its number
    // for the file check below. If nothing arrived, received stays empty and the comparison with
    // the non-empty query fails.
    for (unsigned k = 1; k < 100; ++k)
        if (std::string body = peer->Received(k, "status"); !body.empty()) {
            received = body;
            n = k;
        }
    EXPECT_EQ(received, query);
    struct stat st {};
    ASSERT_EQ(stat(peer->ReceivedPath(n, "status").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    zpString text;
    text.Assign(response.body.c_str(), response.body.size());
    // The buffer is given the address of text, so text is declared first and outlives it.
    zefOVTBuf buf(&text);
    zovtReplyFactory factory;
    uint16_t status = 0;
    zovtReply* first = factory.ReadReplySet(&buf, &status);
    ASSERT_NE(first, nullptr) << status;
    EXPECT_EQ(first->GetReplyKind(), 0);
    EXPECT_EQ(first->GetNext(), nullptr);
    EXPECT_EQ(factory.GetCSN(), 345);
    zovtReplyFactory::DeleteReplies(first);
}

} // namespace
