// zccFormLink: links from a form to another form's link field.
#include "Src/High/CC/CoreCopy/ccFLink.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Ties an owner form to a field of a target form by keeping a value with the owner's copy number
// in that field. A link is either pending, with the stored description in mPending and no target,
// or resolved, with the target pointer, field number and index. Resolve moves it from the first
// state to the second, and most readers try that before they answer. Resolve and SetLinkValue call
// each other, which ends only because the pending record is dropped in between.
static const char kThisFile[] = "Src/High/CC/CoreCopy/ccFmLink";

namespace {

zpError LinkError(Error_t_t code, uint32_t line, const char* text)
{
    return zpCodedError(code, kThisFile, line, text);
}

// Both ends of a link must be forms of this model to be set.
zccFormSetBase* FormSetOf(const zccFormBase* form)
{
    return form != nullptr ? form->GetFormSet() : nullptr;
}

} // namespace

zccFormLink::zccFormLink(zpError& rError, zccFormBase* owner, zccForm* target, uint16_t fieldNumber,
                         uint16_t index)
    : zccFormLinkBase(rError, owner), mTarget(target)
{
    if (rError.IsError())
        return;
    mFieldNumber = fieldNumber;
    mIndex = index;
}

zccFormLink::zccFormLink(zpError& rError, zccFormBase* owner) : zccFormLinkBase(rError, owner) {}

zccFormLink::~zccFormLink()
{
    // Owner and target share the form set. While it closes the target may be
    // gone already, so it is not touched then.
    zccFormSetBase* formSet = FormSetOf(GetOwner());
    // Without an owner's form set, a resolved link can still learn from its target whether the set
    // is closing. A pending link has no target to ask.
    if (formSet == nullptr && mPending == nullptr)
        formSet = FormSetOf(mTarget);
    if (formSet != nullptr && !formSet->IsClosing()) {
        // The target's field may already hold the value naming this owner although the link was
        // never resolved, so one last attempt is made to find the field to empty.
        if (mPending != nullptr) {
            zpError ignored(0);
            Resolve(ignored);
        }
        if (mTarget != nullptr) {
            // Passing a null value empties the field. A destructor cannot report a failure, so the
            // error is dropped.
            zpError ignored(0);
            mTarget->SetValue(ignored, mFieldNumber, mIndex, nullptr, 0, nullptr, 0, 65535, 255);
        }
    }
    mPending.reset();
}

// Orders by address, so 0 comes only from comparing a link with itself, and the order means
// nothing beyond this run.
int zccFormLink::Compare(const zpBase& other) const
{
    if (this == &other)
        return 0;
    return this < &other ? -1 : 1;
}

// --- resolution ---

void zccFormLink::Resolve(zpError& rError)
{
    if (mPending == nullptr || rError.IsError())
        return;
    zccFormSetBase* formSet = FormSetOf(GetOwner());
    // Each later step runs only while result is OK, so the first failure is the one reported, and
    // the members stay unchanged until all lookups are through.
    zpError result(0);
    zccForm* target = nullptr;
    uint16_t fieldNumber = 0;
    bool hadValue = false;
    if (formSet == nullptr) {
        result = LinkError(kccErrLinkOwnerNoFormSet, __LINE__, "a link's owner has no form set");
    } else {
        // Looked up by form number alone. A form of another class fails the cast and is treated
        // like a missing one.
        target = dynamic_cast<zccForm*>(formSet->FindFormByNumber(mPending->formNumber));
        if (target == nullptr)
            result = LinkError(kccErrLinkTargetNotFound, __LINE__, "the target form of a link is not there");
    }
    if (result.IsOK()) {
        fieldNumber = target->GetFieldNumber(result, mPending->fieldID);
        // Field number 0 without an error means the form does not have the field, so it is turned
        // into an error here.
        if (result.IsOK() && fieldNumber == 0)
            result = LinkError(213, __LINE__, "the target form has no field of the link's field id");
    }
    if (result.IsOK()) {
        target->LockValues(result);
        if (result.IsOK()) {
            // Only whether a value exists matters, so the pointer is not kept past the unlock.
            hadValue = target->GetValue(result, fieldNumber, mPending->index, false) != nullptr;
            target->UnlockValues();
        }
    }
    if (result.IsError()) {
        // Kept for the next use: the target may not be loaded yet.
        mTarget = nullptr;
        mFieldNumber = 0;
        mIndex = 0;
        rError = result;
        return;
    }
    mTarget = target;
    mFieldNumber = fieldNumber;
    mIndex = mPending->index;
    // Must come before SetLinkValue, which calls Resolve again: with the record still there and
    // the field still empty, the two would call each other without end.
    mPending.reset();
    // A value already in the field, for instance one loaded with the target, is left as it is.
    if (!hadValue)
        SetLinkValue(rError);
}

// Lets the const readers resolve late. On failure the link stays pending, and they return a null
// target, field number 0 or index 0.
void zccFormLink::ResolveQuietly() const
{
    if (mPending == nullptr)
        return;
    zpError ignored(0);
    const_cast<zccFormLink*>(this)->Resolve(ignored);
}

// --- the record ---

void zccFormLink::GetLinkData(zpError& rError, zctFormID& formID, uint32_t& formNumber, zctFormID& fieldID,
                              uint16_t& index)
{
    if (rError.IsError())
        return;
    // A link that cannot be resolved gives an error here; its stored description is still
    // available through GetUnresolvedLinkData.
    Resolve(rError);
    if (rError.IsError())
        return;
    if (mTarget == nullptr) {
        rError = LinkError(kccErrLinkNoTarget, __LINE__, "a link without target was asked for its data");
        return;
    }
    formID = mTarget->GetFormID();
    formNumber = mTarget->GetFormNumber();
    mTarget->GetFieldIDByNumber(rError, mFieldNumber, fieldID);
    index = mIndex;
}

void zccFormLink::SetLinkData(zpError& rError, const zctFormID& formID, uint32_t formNumber,
                              const zctFormID& fieldID, uint16_t index)
{
    if (rError.IsError())
        return;
    mPending.reset(new (std::nothrow) Pending);
    if (mPending == nullptr) {
        rError = LinkError(3, __LINE__, "no memory for a link's target description");
        return;
    }
    mPending->formID = formID;
    mPending->formNumber = formNumber;
    mPending->fieldID = fieldID;
    mPending->index = index;
    // Drops the former target, so that the link does not point to it while the new description is
    // pending.
    mTarget = nullptr;
    zpError resolved(0);
    Resolve(resolved);
    // A target that is not there yet is looked for again on the next use.
}

// False means the link is resolved and the output arguments are left untouched.
bool zccFormLink::GetUnresolvedLinkData(zctFormID& formID, uint32_t& formNumber, zctFormID& fieldID,
                                        uint16_t& index) const
{
    if (mPending == nullptr)
        return false;
    formID = mPending->formID;
    formNumber = mPending->formNumber;
    fieldID = mPending->fieldID;
    index = mPending->index;
    return true;
}

// --- the place it points from ---

int16_t zccFormLink::GetFieldNumber() const
{
    ResolveQuietly();
    return static_cast<int16_t>(mFieldNumber);
}

uint16_t zccFormLink::GetIndex() const
{
    ResolveQuietly();
    return mIndex;
}

zccFormBase* zccFormLink::GetTarget() const
{
    return GetTargetForm();
}

zccForm* zccFormLink::GetTargetForm() const
{
    ResolveQuietly();
    return mTarget;
}

zpError zccFormLink::SetIndex(uint16_t index)
{
    zpError result(0);
    mIndex = index;
    if (mPending != nullptr) {
        // Stored in the record too, because Resolve takes the index from there and sets mIndex to
        // 0 when it fails. For a resolved link only the number changes; no value in the target is
        // moved.
        mPending->index = index;
        Resolve(result);
    }
    return result;
}

void zccFormLink::SetLinkValue(zpError& rError)
{
    if (rError.IsError())
        return;
    // A pending link may get its value written during this call already; the write below then
    // repeats the same copy number.
    Resolve(rError);
    if (rError.IsError())
        return;
    zccFormBase* owner = GetOwner();
    if (owner == nullptr) {
        rError = LinkError(kccErrLinkTargetNotFound, __LINE__, "a link without owner");
        return;
    }
    if (mTarget == nullptr) {
        rError = LinkError(kccErrLinkNoTarget, __LINE__, "a link without target");
        return;
    }
    // A separate error tells a failed construction apart: the object exists even then and has to
    // be deleted here.
    zpError made(0);
    zccValue* value = nullptr;
    try {
        // For an owner with copy number 3, the target's field receives a link value whose data is
        // 3.
        value = new zccValue(made, kLinkValueType, owner->GetCopyNumber(), 0);
    } catch (const std::bad_alloc&) {
        rError = LinkError(3, __LINE__, "no memory for a link value");
        return;
    }
    if (made.IsError()) {
        delete value;
        rError = made;
        return;
    }
    mTarget->SetValue(rError, mFieldNumber, mIndex, value, 0, nullptr, 0, 65535, 255);
}
