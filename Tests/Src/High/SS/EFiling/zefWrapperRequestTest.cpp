/*
 * Checks the starting state of a wrapper request, the class id rule of an order, and who frees
 * what when a request is deleted. Orders are heap objects handed over through mOPRs and go with
 * the request, while the payload stream and the attachment list are borrowed pointers. An order
 * takes its own copies of the shipping and registration data, so the caller's objects stay
 * independent of it.
 */
#include "Src/High/SS/EFiling/zefWrapperRequest.h"

#include <gtest/gtest.h>

#include "Src/Low/P/OSFS/osMStream.h"

namespace {

TEST(WrapperRequestTest, NewRequestAndDefaultOrderClassID)
{
    zefWrapperRequest request;
    EXPECT_EQ(request.mClassID, 21);
    EXPECT_EQ(request.mOPRs.GetCount(), 0);
    EXPECT_EQ(request.mPayload, nullptr);
    EXPECT_EQ(request.mPayloadLength, 0u);
    EXPECT_EQ(request.mAttachments, nullptr);

    zpError e(0);
    zefOrderPlacementRequest opr(e, 0, 1995, zpString("FED"), zpString("Federal"), nullptr, nullptr);
    EXPECT_EQ(opr.GetOVTClassID(), 21);
    EXPECT_EQ(opr.mShipping, nullptr);
    EXPECT_EQ(opr.mRegistration, nullptr);
    EXPECT_EQ(opr.mQuantity, 1);
    EXPECT_EQ(opr.mExtraAmount3, -1);
    opr.SetClassID(30);
    EXPECT_EQ(opr.GetOVTClassID(), 30);
    // Zero takes back the id set before: after 30 and then 0, GetOVTClassID gives the default 21
    // again.
    opr.SetClassID(0);
    EXPECT_EQ(opr.GetOVTClassID(), 21);
    // The object's own class id is zpBase's, whatever the OVT class id.
    opr.SetClassID(30);
    const zpBase& base = opr;
    EXPECT_EQ(base.GetClassID(), 1);
}

TEST(WrapperRequestTest, RequestDeletesItsOrdersButNotItsPayloadOrAttachments)
{
    zpError e(0);
    // Payload and attachment list live on the stack, so a request that deleted either one would
    // free memory it does not own.
    zosIMStream payload(nullptr, 0, zosStream::kBinary | zosStream::kInput);
    zefWrapperRequest::AttachmentList attachments(true, 0, 1);
    attachments.Add(new zefAttachmentItem(zpString("/tmp/a.pdf"), zpString("d1"), zpString(), zpString(), 1));
    zefOPRShippingInfo shipping;
    shipping.mTexts[0] = zpString("Ann");
    zpString reg[zefOPRRegistrationInfo::kTextCount];
    reg[2] = zpString("Lee");
    zefOPRRegistrationInfo registration(reg);
    {
        auto* request = new zefWrapperRequest();
        request->mPayload = &payload;
        request->mAttachments = &attachments;
        auto* opr = new zefOrderPlacementRequest(e, 0, 10, zpString("P"), zpString("D"), &shipping, &registration);
        ASSERT_NE(opr->mShipping, &shipping);
        EXPECT_EQ(opr->mShipping->mTexts[0], "Ann");
        EXPECT_EQ(opr->mRegistration->mTexts[2], "Lee");
        ASSERT_TRUE(request->mOPRs.Add(opr).IsOK());
        delete request;
    }
    // Still ours: both stay usable.
    EXPECT_EQ(attachments.GetCount(), 1);
    EXPECT_EQ(attachments.GetAt(0)->mPath, "/tmp/a.pdf");
    EXPECT_EQ(shipping.mTexts[0], "Ann");
    attachments.DeleteAll();
}

} // namespace
