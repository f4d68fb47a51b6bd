// The constructors and destructors of the wrapper request records.

#include "Src/High/SS/EFiling/zefWrapperRequest.h"

#include <new>

// Builds the request records by copying what they are given and frees what they own. An order
// keeps private copies of its shipping and registration records and deletes them, while a request
// deletes its orders. Payload streams and attachment lists are plain pointers that a request
// leaves alone, so whoever drops a request has to release those first.
zefOPRRegistrationInfo::zefOPRRegistrationInfo(const zpString (&texts)[kTextCount])
{
    for (int i = 0; i < kTextCount; ++i)
        mTexts[i] = texts[i];
}

zefOPRRegistrationInfo::zefOPRRegistrationInfo(const zefOPRRegistrationInfo& other) : zpBase()
{
    for (int i = 0; i < kTextCount; ++i)
        mTexts[i] = other.mTexts[i];
}

zefOPRRegistrationInfo::~zefOPRRegistrationInfo() = default;

zefOPRShippingInfo::zefOPRShippingInfo(const zefOPRShippingInfo& other) : zpBase()
{
    for (int i = 0; i < kTextCount; ++i)
        mTexts[i] = other.mTexts[i];
}

zefOPRShippingInfo::~zefOPRShippingInfo() = default;

zefOrderPlacementRequest::zefOrderPlacementRequest(zpError& /*rError*/, int32_t firstNumber, int32_t price,
                                                   const zpString& productCode,
                                                   const zpString& productDescription,
                                                   const zefOPRShippingInfo* shipping,
                                                   const zefOPRRegistrationInfo* registration)
    : mFirstNumber(firstNumber), mPrice(price), mProductCode(productCode), mProductDescription(productDescription)
{
    // With the nothrow form a failed allocation leaves mShipping null, the same state as an order
    // made without shipping data; mRegistration behaves alike. Users of either pointer must allow
    // for null.
    if (shipping != nullptr)
        mShipping = new (std::nothrow) zefOPRShippingInfo(*shipping);
    if (registration != nullptr)
        mRegistration = new (std::nothrow) zefOPRRegistrationInfo(*registration);
}

zefOrderPlacementRequest::~zefOrderPlacementRequest()
{
    // Either pointer may be null, which delete accepts. mOwner is not deleted, since it only
    // points to another request.
    delete mShipping;
    delete mRegistration;
}

zefAttachmentDescription_t::zefAttachmentDescription_t(const zpString& path, const zpString& description1,
                                                       const zpString& description2,
                                                       const zpString& description3, uint32_t number)
    : mDescription1(description1), mDescription2(description2), mDescription3(description3), mNumber(number),
      mPath(path)
{
}

zefAttachmentDescription_t::~zefAttachmentDescription_t() = default;

zefAttachmentItem::~zefAttachmentItem() = default;

zefTaxReturnWrapperInfo::~zefTaxReturnWrapperInfo() = default;

zefWrapperRequest::zefWrapperRequest() : mOPRs(true, 5, 5) {}

zefWrapperRequest::~zefWrapperRequest() { mOPRs.DeleteAll(); }
