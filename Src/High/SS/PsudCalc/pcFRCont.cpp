// The whole of zpcFormRecordContext: the form and record a script is about.

#include "Src/High/SS/PsudCalc/pcFRCont.h"

#include <cstring>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps a form address, a list of 8-byte ids and a record number together, and moves, copies and
// compares them as one unit. The address is owned, so Clone makes a new one, while TakeFrom hands
// the existing one over and resets the source. Both move operations go through TakeFrom.
// AddFieldArrayID and FindForm do nothing when the caller's zpError already holds an error.
static const char kThisFile[] = "pcFRCont";

zpcFormRecordContext::zpcFormRecordContext() = default;
zpcFormRecordContext::~zpcFormRecordContext() = default;

zpcFormRecordContext::zpcFormRecordContext(zpcFormRecordContext&& other) noexcept : zpBase() { TakeFrom(other); }

zpcFormRecordContext& zpcFormRecordContext::operator=(zpcFormRecordContext&& other) noexcept
{
    TakeFrom(other);
    return *this;
}

void zpcFormRecordContext::SetFormAddress(zccFormAddress* address) { mAddress.reset(address); }

void zpcFormRecordContext::AddFieldArrayID(zpError& rError, const char id[8])
{
    if (rError.IsError())
        return;
    FieldArrayID words{};
    // A byte copy needs no alignment or end mark from id, but exactly 8 readable bytes.
    std::memcpy(words.data(), id, 8);
    mIds.push_back(words);
}

zccForm* zpcFormRecordContext::FindForm(zpError& rError) const
{
    if (rError.IsError() || !mAddress)
        return nullptr;
    return mAddress->FindForm(rError);
}

zpcFormRecordContext* zpcFormRecordContext::Clone(zpError& rError) const
{
    std::unique_ptr<zpcFormRecordContext> copy(new (std::nothrow) zpcFormRecordContext());
    if (!copy) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a record context");
        return nullptr;
    }
    if (mAddress) {
        copy->mAddress.reset(new (std::nothrow) zccFormAddress(*mAddress));
        if (!copy->mAddress) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a record context's address");
            return nullptr;
        }
    }
    copy->mIds = mIds;
    copy->mRecord = mRecord;
    return copy.release();
}

bool zpcFormRecordContext::IsEqual(const zpcFormRecordContext& other) const
{
    // The two negations compare only whether an address is present, so the text comparison below
    // can use the other address without a null test.
    if (mRecord != other.mRecord || !mAddress != !other.mAddress)
        return false;
    if (mAddress && std::string(mAddress->GetText().GetText()) != other.mAddress->GetText().GetText())
        return false;
    return mIds == other.mIds;
}

void zpcFormRecordContext::TakeFrom(zpcFormRecordContext& other) noexcept
{
    if (&other == this)
        return;
    mAddress = std::move(other.mAddress);
    mIds = std::move(other.mIds);
    // A moved-from vector has no guaranteed content, so it is cleared to make GetCount give 0.
    other.mIds.clear();
    mRecord = other.mRecord;
    other.mRecord = 0;
}
