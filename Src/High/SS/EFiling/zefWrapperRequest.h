// Wrapper requests: one filing of one form set (the federal return, a state
// return or a state estimated payment) with its payload, the orders that go
// with it and its attachments. The request list factory fills them; the
// wrapper manager turns them into transactions and owns the payload stream
// and the attachment lists from then on.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;
class zefWrapperRequest;

// The class id of a return the server knows no other way.
constexpr uint16_t kefDefaultOVTClassID = 21;

class zefOPRRegistrationInfo : public zpBase {
public:
    static constexpr int kTextCount = 10;
    zefOPRRegistrationInfo() = default;
    // First name, middle initial, last name, street, city, state, ZIP, e-mail, two phone numbers.
    explicit zefOPRRegistrationInfo(const zpString (&texts)[kTextCount]);
    zefOPRRegistrationInfo(const zefOPRRegistrationInfo& other);
    ~zefOPRRegistrationInfo() override;

    zpString mTexts[kTextCount];
};

class zefOPRShippingInfo : public zpBase {
public:
    static constexpr int kTextCount = 12;
    zefOPRShippingInfo() = default;
    zefOPRShippingInfo(const zefOPRShippingInfo& other);
    ~zefOPRShippingInfo() override;

    // First name, middle initial, last name, four address texts, state, ZIP,
    // one more address text, telephone, e-mail.
    zpString mTexts[kTextCount];
};

class zefOrderPlacementRequest : public zpBase {
public:
    // Copies shipping and registration when given; the caller keeps its own.
    zefOrderPlacementRequest(zpError& rError, int32_t firstNumber, int32_t price, const zpString& productCode,
                             const zpString& productDescription, const zefOPRShippingInfo* shipping,
                             const zefOPRRegistrationInfo* registration);
    zefOrderPlacementRequest(const zefOrderPlacementRequest&) = delete;
    zefOrderPlacementRequest& operator=(const zefOrderPlacementRequest&) = delete;
    ~zefOrderPlacementRequest() override;

    void SetClassID(uint16_t classID) { mClassID = classID; }
    // The OVT class id, the default while none is set. Not the object's class id: GetClassID stays
    // zpBase's, so an order reached as a zpBase answers as one.
    uint16_t GetOVTClassID() const { return mClassID != 0 ? mClassID : kefDefaultOVTClassID; }

    int32_t mFirstNumber = 0;
    int32_t mPrice = 0;
    zpString mProductCode;
    zpString mProductDescription;
    zpString mText5;
    zpString mOrderCode;
    zpString mText7;
    int32_t mExtraAmount1 = -1;
    int32_t mExtraAmount2 = -1;
    int32_t mExtraAmount3 = -1;
    zpString mText11;
    zefOPRShippingInfo* mShipping = nullptr;
    int32_t mPlacementKind = 0;
    int32_t mQuantity = 1;
    uint16_t mClassID = 0;
    zefOPRRegistrationInfo* mRegistration = nullptr;
    zefWrapperRequest* mOwner = nullptr;
};

class zefAttachmentDescription_t : public zpBase {
public:
    zefAttachmentDescription_t(const zpString& path, const zpString& description1, const zpString& description2,
                               const zpString& description3, uint32_t number);
    ~zefAttachmentDescription_t() override;

    zpString mDescription1;
    zpString mDescription2;
    zpString mDescription3;
    uint32_t mNumber = 0;
    zpString mPath;
    zpString mPDFText;
};

class zefAttachmentItem : public zefAttachmentDescription_t {
public:
    using zefAttachmentDescription_t::zefAttachmentDescription_t;
    ~zefAttachmentItem() override;

    // Empty: the writer takes the bytes from the file at the path.
    std::vector<uint8_t> mBytes;
};

class zefTaxReturnWrapperInfo {
public:
    zefTaxReturnWrapperInfo() = default;
    virtual ~zefTaxReturnWrapperInfo();

    zpString mTexts[7];
};

class zefWrapperRequest : public zpBase {
public:
    using OPRList = zpTArrayList<zefOrderPlacementRequest>;
    using AttachmentList = zpTArrayList<zefAttachmentItem>;

    zefWrapperRequest();
    zefWrapperRequest(const zefWrapperRequest&) = delete;
    zefWrapperRequest& operator=(const zefWrapperRequest&) = delete;
    // Deletes the OPRs, never the payload stream or the attachment lists.
    ~zefWrapperRequest() override;

    zpString mName;
    uint16_t mClassID = kefDefaultOVTClassID;
    zpString mSecondName;
    zpString mText4;
    uint32_t mPayloadLength = 0;
    zosStream* mPayload = nullptr;
    uint32_t mWord7 = 0;
    zpString mTexts8[3];
    uint32_t mWord9 = 0;
    OPRList mOPRs;
    AttachmentList* mAttachments = nullptr;
    AttachmentList* mSecondAttachments = nullptr;
    zpString mTexts13[6];
    uint32_t mWord14 = 0;
    zpString mTexts15[2];
    zefTaxReturnWrapperInfo mTaxReturnInfo;
    uint32_t mWord17 = 0;
    zpString mText18;
};
