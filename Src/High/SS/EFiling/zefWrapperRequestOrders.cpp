// The wrapper request list factory's order placement requests: what a
// transmission orders besides the returns, priced from the forms and
// described by the creator's order catalog.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/High/SS/EFConv/efMscVal.h"
#include "Src/High/SS/EFiling/efStaMgr.h"
#include "Src/High/SS/EFiling/efWrpMgr.h"
#include "Src/High/SS/EFiling/zefCoreCopyFormSetHandleManager.h"
#include "Src/High/SS/EFiling/zefFilingInfo.h"
#include "Src/High/SS/EFiling/zefOrderCatalog.h"
#include "Src/High/SS/EFiling/zefReturnPaidWith.h"
#include "Src/High/SS/EFiling/zefWrapperRequest.h"
#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Hangs priced order placement requests on the requests of a transmission, taking prices from the
// forms and texts from the order catalog. The requests are walked in list order: a federal one
// reads the order box and sets mOrderSelected, and the states after it, the add-on order and the
// closing check go by that value. The catalog keeps state too, so a form set is named and an offer
// selected before code, description or amounts are read. Inside, failures travel as exceptions;
// the methods returning zpError catch them, store them in rError and return that, so callers wrap
// such calls in ThrowIf.
static const char kThisFile[] = "zefWrapperRequestListFactory";

namespace {

// A fee read with flag 1 is the preparation fee, with flag 0 the second fee.
constexpr uint32_t kFirstFee = zefFilingInfo::kPreparationFee;
constexpr uint32_t kOtherFee = zefFilingInfo::kSecondFee;
// The misc e-file value holding the bank product's price.
constexpr uint32_t kBankProductPrice = 31;
// The bank product order sets neither placement kind and keeps what the constructor gave it.
constexpr int32_t kPlacementFederal = 1;
constexpr int32_t kPlacementState = 2;

// Turns a returned error into an exception, so a failure inside a try block leaves by the same way
// as a raised one.
void ThrowIf(const zpError& e)
{
    if (e.IsError())
        e.Throw();
}

// The line is a parameter because __LINE__ has to be taken at the caller; CoreCopy hands its own
// caller's line through in the same way.
[[noreturn]] void Raise(Error_t_t code, uint32_t line, const std::string& text)
{
    zpCodedError(code, kThisFile, line, text.c_str()).Throw();
}

std::string Std(const zpString& text) { return std::string(text.GetText(), text.GetLength()); }

// A core copy that this call loaded is deleted with the holder.
struct CoreCopy {
    // Points to the copy in both cases; owned is set only when the handle manager says the copy
    // belongs to this call.
    zccFormSet* formSet = nullptr;
    std::unique_ptr<zccFormSet> owned;
    CoreCopy(zccEntity* entity, const zpString& name, uint32_t line)
    {
        zpError e(0);
        bool isOwned = false;
        formSet = zefCoreCopyFormSetHandleManager::GetCoreCopyFormSet(e, entity, name, isOwned);
        // Ownership is taken before the error is checked. If ThrowIf then leaves the constructor,
        // the finished member owned still deletes the loaded copy.
        if (isOwned)
            owned.reset(formSet);
        ThrowIf(e);
        if (formSet == nullptr)
            Raise(539, line, "no filing copy of the form set " + Std(name));
    }
};

// Builds an order of quantity 1 that the caller owns until Append. A failed allocation gives null
// and becomes error 3; an error the constructor reports through e is thrown next, and the
// unique_ptr frees the half-made order.
std::unique_ptr<zefOrderPlacementRequest> MakeOrder(int32_t price, const zpString& code, const zpString& description,
                                                    const zefOPRShippingInfo* shipping,
                                                    const zefOPRRegistrationInfo* registration)
{
    zpError e(0);
    std::unique_ptr<zefOrderPlacementRequest> order(
        new (std::nothrow) zefOrderPlacementRequest(e, 0, price, code, description, shipping, registration));
    if (!order)
        Raise(3, __LINE__, "no memory for an order placement request");
    ThrowIf(e);
    order->mQuantity = 1;
    return order;
}

// The pointer is released only after Add has succeeded. If Add fails, ThrowIf leaves first and the
// caller's unique_ptr still deletes the order.
void Append(zefWrapperRequest* to, std::unique_ptr<zefOrderPlacementRequest>& order)
{
    ThrowIf(to->mOPRs.Add(order.get()));
    order.release();
}

// The price of a fee read through the filing information; failures are thrown
// unless ignored.
int32_t ReadFeePrice(zefFilingInfo& filing, uint32_t kind, const zpString& name, bool ignoreFailure,
                     zpString* text = nullptr)
{
    zpString fee;
    const zpError e = filing.GetSetFee(zpError(0), &kind, name, fee, zefFilingInfo::kRead);
    // With ignoreFailure an unreadable fee looks the same as a zero one. The callers use this for
    // the first fee, so that either case falls through to the second fee.
    if (e.IsError()) {
        if (ignoreFailure)
            return 0;
        e.Throw();
    }
    // Hands out the raw text on success, which lets a caller tell an empty fee from one that says
    // zero.
    if (text != nullptr)
        *text = fee;
    return zefWrapperRequestListFactory::FeePrice(fee);
}

// Reads the amounts of the offer the catalog stands on, so it has to follow the SelectOffer or
// SetFormSetName call that belongs to this order.
void TakeOfferAmounts(zefOrderCatalog& catalog, zefOrderPlacementRequest& order)
{
    if (catalog.HasOfferAmounts()) {
        order.mExtraAmount1 = catalog.GetFirstOfferAmount();
        order.mExtraAmount2 = catalog.GetSecondOfferAmount();
    }
}

} // namespace

// Collects the digits and skips everything else, so the decimal point only vanishes: "49.95" runs
// 4, 49, 499, 4995, while "49" gives 49. Text without digits gives 0, and a minus sign is ignored.
int32_t zefWrapperRequestListFactory::FeePrice(const zpString& fee)
{
    // A run of digits too long for the price stops at the largest one
    // instead of wrapping to an unrelated amount.
    int64_t price = 0;
    for (uint32_t i = 0; i < fee.GetLength(); ++i) {
        const char c = fee.GetText()[i];
        // The sum is made in 64 bits: from the largest price, 2147483647, one more digit gives at
        // most 21474836479, which fits before min cuts it back.
        if (c >= '0' && c <= '9')
            price = std::min<int64_t>(price * 10 + (c - '0'), INT32_MAX);
    }
    return int32_t(price);
}

// The answer is the status manager's extension class test. It chooses between the business and the
// ordinary fee offers and goes into the payment method query for states.
bool zefWrapperRequestListFactory::IsBusinessClass(uint16_t classID)
{
    return zefStatusMgr::IsExtensionClass(classID);
}

// Without a catalog nothing is ordered and the result is no error. The first failure ends the walk
// and becomes the result; orders appended before it stay on their requests.
zpError zefWrapperRequestListFactory::AddOrderPlacementRequests(zpError& rError, zccEntity* entity,
                                                                RequestList& requests)
{
    rError = zpError(0);
    if (mCatalog == nullptr)
        return rError;
    try {
        zctFormSetList* templates = entity != nullptr ? entity->GetFormSetTemplateList() : nullptr;
        if (templates == nullptr)
            Raise(214, __LINE__, "the return has no form-set templates");
        // Remembered for AddStateOrder, which hangs the states' orders on this request instead of
        // on the state's own. It may be null, and then the state's request is used.
        mFirstRequest = requests.GetCount() > 0 ? requests.GetAt(0) : nullptr;
        zefWrapperRequest* lastFederal = nullptr;
        for (uint16_t i = 0; i < requests.GetCount(); ++i) {
            zefWrapperRequest* request = requests.GetAt(i);
            if (request == nullptr)
                continue;
            zctFormSet* formSetTemplate = templates->FindFormSet(request->mName.GetText());
            if (formSetTemplate == nullptr)
                Raise(539, __LINE__, "no template of the form set " + Std(request->mName));
            // The catalog must know the form set before it is asked about the add-on, and the
            // offers selected for this request follow from the same name.
            mCatalog->SetFormSetName(request->mName);
            // Overwritten for each request. AddBankProductOrder sees the answer for its own
            // federal request, while the check after the loop sees the one for the last request
            // handled.
            mCatalogAnswer = uint16_t(mCatalog->IsAddOnOffered() & 0xFF);
            zefFormSetInfo info(formSetTemplate);
            zpError e(0);
            const bool federal = info.IsFederal(e) != 0;
            ThrowIf(e);
            // The federal branch runs whatever mOrderSelected holds, because it is the one that
            // sets it. With several federal requests the last one carries the add-on order.
            if (federal) {
                ThrowIf(AddFederalOrders(e, entity, request, formSetTemplate));
                lastFederal = request;
            } else if (mOrderSelected != 0 && !zefStatusMgr::IsPaymentClass(request->mClassID)) {
                // An estimated payment's request is no second filing of its state.
                ThrowIf(AddStateOrders(e, entity, request, formSetTemplate));
            }
        }
        // The add-on is tried only after all requests are done, when the last federal request is
        // known. It needs a selected order, a federal request to hang on and the catalog's gate.
        if (mCatalogAnswer != 0) {
            if (mOrderSelected == 0)
                return rError;
            if (lastFederal != nullptr && mCatalog->SelectOffer(zefOrderCatalog::kAddOnGate))
                AddAddOnOrder(entity, templates, lastFederal);
        }
        // Once an order was selected, a transmission without a single order is an error. Orders
        // count on whichever request they hang, and the search stops at the first one.
        if (mOrderSelected != 0) {
            bool any = false;
            for (uint16_t i = 0; !any && i < requests.GetCount(); ++i)
                any = requests.GetAt(i) != nullptr && requests.GetAt(i)->mOPRs.GetCount() > 0;
            if (!any)
                Raise(kErrNoOrderPlaced, __LINE__,
                      "OVT Requirements Violation: Zero Order Placement Requests (OPRs) created!");
        }
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

// Throws its failures directly, unlike the methods returning zpError, so it has to be called
// inside the try block above. No add-on name, an empty fee or a price of zero or less means no
// order and no error.
void zefWrapperRequestListFactory::AddAddOnOrder(zccEntity* entity, zctFormSetList* templates,
                                                 zefWrapperRequest* federal)
{
    const zpString name = mCatalog->GetAddOnFormSetName();
    if (name.IsEmpty())
        return;
    zctFormSet* addOnTemplate = templates->FindFormSet(name.GetText());
    if (addOnTemplate == nullptr)
        Raise(539, __LINE__, "no template of the add-on form set " + Std(name));
    // The add-on's fee and the registration come from the federal request's copy; the add-on form
    // set itself gives only its template.
    CoreCopy core(entity, federal->mName, __LINE__);
    // Moves the catalog from the last request's form set to the add-on, so that the code,
    // description and amounts below are the add-on's.
    mCatalog->SetFormSetName(name);
    zefFilingInfo filing(core.formSet);
    zpString fee;
    const int32_t price = ReadFeePrice(filing, kOtherFee, name, false, &fee);
    if (fee.IsEmpty() || price <= 0)
        return;
    zpError e(0);
    zpString jurisdiction;
    zefFormSetInfo(addOnTemplate).GetFormSetString7(e, jurisdiction);
    ThrowIf(e);
    std::unique_ptr<zefOPRRegistrationInfo> registration(ReadRegistrationInfo(core.formSet));
    auto order = MakeOrder(price, mCatalog->GetProductCode(), mCatalog->GetProductDescription(), nullptr,
                           registration.get());
    TakeOfferAmounts(*mCatalog, *order);
    order->mOrderCode = jurisdiction;
    zpString classText;
    ThrowIf(GetOVTClassIDText(e, entity, name, classText));
    order->SetClassID(classText.ToUShort());
    order->mPlacementKind = kPlacementState;
    Append(federal, order);
}

// Decides from the order box whether anything is ordered and then places the return, bank product
// and bundle orders in that sequence. The first that fails stops the rest, but those already
// appended remain.
zpError zefWrapperRequestListFactory::AddFederalOrders(zpError& rError, zccEntity* entity, zefWrapperRequest* federal,
                                                       zctFormSet* formSetTemplate)
{
    rError = zpError(0);
    try {
        CoreCopy core(entity, federal->mName, __LINE__);
        uint16_t selected = 0;
        zefFormSetInfo info(formSetTemplate);
        zpError e(0);
        const uint8_t hasBankProduct = info.LoadBankProductData(e);
        ThrowIf(e);
        if (hasBankProduct != 0) {
            zctFormID form("        "), field("        ");
            info.GetBankProductFieldAddress(0, form, field);
            bool hasValue = false;
            // The address starts out as blanks. If either part is still blank there is no box to
            // look at, hasValue stays false and nothing is ordered.
            if (!form.IsBlank() && !field.IsBlank()) {
                zccValueLoader loader(core.formSet);
                try {
                    loader.HasField(e, form, field, 0, hasValue);
                } catch (const zpExceptionBase& x) {
                    // The order box's form not made yet: nothing is ordered.
                    if (zpError(x).GetCode() != 501)
                        throw;
                    e = zpError(0);
                }
                // Error 501 can also be returned instead of thrown, and it means the same here:
                // not ordered. Other errors fail the request.
                if (e.GetCode() == 501)
                    e = zpError(0);
                ThrowIf(e);
            }
            selected = hasValue ? 1 : 0;
        }
        // Must be set before the calls below, since AddFederalReturnOrder reads the member for its
        // registration and placement kind.
        mOrderSelected = selected;
        if (selected != 0) {
            ThrowIf(AddFederalReturnOrder(e, core.formSet, federal));
            ThrowIf(AddBankProductOrder(e, core.formSet, federal));
            ThrowIf(AddBundleOrders(e, core.formSet, federal));
        }
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

// A first fee that is not zero wins; otherwise the second fee is the price, under the no-fee
// offer. With no first fee and a second of "25.00" the price is 2500. A price of zero still makes
// an order here, unlike for a selected state order.
zpError zefWrapperRequestListFactory::AddFederalReturnOrder(zpError& rError, zccFormSet* federal,
                                                            zefWrapperRequest* request)
{
    rError = zpError(0);
    try {
        const bool business = IsBusinessClass(request->mClassID);
        zefFilingInfo filing(federal);
        const int32_t first = ReadFeePrice(filing, kFirstFee, request->mName, true);
        // This read is not forgiven: a failure fails the order even when the first fee alone would
        // have set the price.
        const int32_t second = ReadFeePrice(filing, kOtherFee, request->mName, false);
        int32_t price = second;
        if (first != 0) {
            mCatalog->SelectOffer(business ? zefOrderCatalog::kFederalBusinessFee : zefOrderCatalog::kFederalFee);
            price = first;
        } else {
            mCatalog->SelectOffer(zefOrderCatalog::kFederalNoFee);
        }
        std::unique_ptr<zefOPRRegistrationInfo> registration(mOrderSelected != 0 ? ReadRegistrationInfo(federal)
                                                                                 : nullptr);
        auto order = MakeOrder(price, mCatalog->GetProductCode(), mCatalog->GetProductDescription(), nullptr,
                               registration.get());
        // An order that costs nothing carries no offer amounts.
        if (price != 0)
            TakeOfferAmounts(*mCatalog, *order);
        order->mOrderCode = zpString("US");
        order->SetClassID(request->mClassID);
        if (mOrderSelected != 0)
            order->mPlacementKind = kPlacementFederal;
        Append(request, order);
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

// The price comes from a misc e-file value, not from the filing information's fees. As in the
// federal return order, a zero price still makes an order, only without offer amounts.
zpError zefWrapperRequestListFactory::AddBankProductOrder(zpError& rError, zccFormSet* federal,
                                                          zefWrapperRequest* request)
{
    rError = zpError(0);
    try {
        std::unique_ptr<zefOPRRegistrationInfo> registration(ReadRegistrationInfo(federal));
        // Selected before MakeOrder reads the code and description; the add-on answer for this
        // request picks the variant.
        mCatalog->SelectOffer(mCatalogAnswer != 0 ? zefOrderCatalog::kBankProductAddOn
                                                  : zefOrderCatalog::kBankProduct);
        zefMiscFieldValues values(federal);
        zpString text;
        zpError e(0);
        // A price that cannot be read (a field without a value among them) fails the order.
        values.GetMiscFieldText(e, kBankProductPrice, text);
        ThrowIf(e);
        const int32_t price = FeePrice(text);
        auto order = MakeOrder(price, mCatalog->GetProductCode(), mCatalog->GetProductDescription(), nullptr,
                               registration.get());
        if (price != 0)
            TakeOfferAmounts(*mCatalog, *order);
        order->mOrderCode = zpString("RT");
        order->SetClassID(request->mClassID);
        Append(request, order);
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

// Makes one order per row of the bundle table, the three columns being matched by index. An
// order's code and description come from the table, and the catalog adds shipping and amounts by
// code.
zpError zefWrapperRequestListFactory::AddBundleOrders(zpError& rError, zccFormSet* federal, zefWrapperRequest* request)
{
    rError = zpError(0);
    try {
        // Its load failure, a template without the table (202) too, is the result.
        auto table = std::make_unique<zAttEFBundleOrderTable>(federal);
        std::vector<zpString> codes, descriptions, prices;
        table->ReadColumn(zAttEFBundleOrderTable::kProductCode, codes);
        table->ReadColumn(zAttEFBundleOrderTable::kProductDescription, descriptions);
        table->ReadColumn(zAttEFBundleOrderTable::kPrice, prices);
        // No rows, or a gate the catalog does not open, is a normal end without orders.
        if (codes.empty() || !mCatalog->SelectOffer(zefOrderCatalog::kBundleGate))
            return rError;
        for (size_t i = 0; i < codes.size(); ++i) {
            const zpString& code = codes[i];
            // The code column sets the number of orders and the others may be shorter: with three
            // codes and two prices the third order costs 0.
            const int32_t price = i < prices.size() ? FeePrice(prices[i]) : 0;
            const zpString description = i < descriptions.size() ? descriptions[i] : zpString();
            std::unique_ptr<zefOPRRegistrationInfo> registration(ReadRegistrationInfo(federal));
            std::unique_ptr<zefOPRShippingInfo> shipping(mCatalog->GetShippingInfo(code));
            auto order = MakeOrder(price, code, description, shipping.get(), registration.get());
            if (mCatalog->HasOfferAmounts(code)) {
                order->mExtraAmount1 = mCatalog->GetFirstOfferAmount(code);
                order->mExtraAmount2 = mCatalog->GetSecondOfferAmount(code);
            }
            order->mOrderCode = zpString("US");
            order->SetClassID(request->mClassID);
            order->mPlacementKind = kPlacementFederal;
            Append(request, order);
        }
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

// Loads two copies: the federal one for fees, payment method and registration, the state's own for
// its jurisdiction. Both holders live until AddStateOrder has returned.
zpError zefWrapperRequestListFactory::AddStateOrders(zpError& rError, zccEntity* entity, zefWrapperRequest* state,
                                                     zctFormSet* /*formSetTemplate*/)
{
    rError = zpError(0);
    try {
        zpString federalName;
        zpError e = zefWrapperFieldAccess::GetFirstFormSetId(entity, federalName);
        // A lookup that succeeds with an empty name is turned into an error too, so both cases get
        // the context below.
        if (e.IsOK() && federalName.IsEmpty())
            e = zpCodedError(539, kThisFile, __LINE__, "the return has no federal form set");
        if (e.IsError()) {
            e.AddContext(zpCStringContext(kThisFile, __LINE__, "error finding federal formset while making state OPRs"));
            e.Throw();
        }
        CoreCopy federal(entity, federalName, __LINE__);
        CoreCopy own(entity, state->mName, __LINE__);
        ThrowIf(AddStateOrder(e, own.formSet, state, federal.formSet));
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}

// The fees are looked up under the state's name but in the federal copy. First fee before second,
// as for the federal return, though a second fee has its own offer here.
zpError zefWrapperRequestListFactory::AddStateOrder(zpError& rError, zccFormSet* state, zefWrapperRequest* request,
                                                    zccFormSet* federal)
{
    rError = zpError(0);
    try {
        const bool business = IsBusinessClass(request->mClassID);
        zefFilingInfo filing(federal);
        const int32_t first = ReadFeePrice(filing, kFirstFee, request->mName, true);
        const int32_t second = ReadFeePrice(filing, kOtherFee, request->mName, false);
        int32_t price = 0;
        if (first != 0) {
            mCatalog->SelectOffer(business ? zefOrderCatalog::kStateBusinessFee : zefOrderCatalog::kStateFee);
            price = first;
        } else if (second != 0) {
            mCatalog->SelectOffer(zefOrderCatalog::kStateSecondFee);
            price = second;
        }
        zpError e(0);
        zpString jurisdiction;
        zefFormSetInfo(state->GetFormSetTemplate()).GetFormSetString7(e, jurisdiction);
        ThrowIf(e);
        std::unique_ptr<zefOPRRegistrationInfo> registration;
        // With an order selected, a state without a price or with payment method 1 gets no order,
        // which is no error.
        if (mOrderSelected != 0) {
            if (price == 0)
                return rError;
            zefReturnPaidWith paidWith(federal);
            if (paidWith.GetPaymentMethod(request->mName, business, true) == 1)
                return rError;
            registration.reset(ReadRegistrationInfo(federal));
        }
        auto order = MakeOrder(price, mCatalog->GetProductCode(), mCatalog->GetProductDescription(), nullptr,
                               registration.get());
        if (price != 0)
            TakeOfferAmounts(*mCatalog, *order);
        order->mOrderCode = jurisdiction;
        order->SetClassID(request->mClassID);
        if (mOrderSelected != 0)
            order->mPlacementKind = kPlacementState;
        // State orders gather on the transmission's first request; the order code and class ID
        // still tell which state they are for.
        Append(mFirstRequest != nullptr ? mFirstRequest : request, order);
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    return rError;
}
