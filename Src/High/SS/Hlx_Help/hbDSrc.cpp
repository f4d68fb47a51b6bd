// The whole of zhbDataSourceRef: how a field's value came about, as help text.

#include "Src/High/SS/Hlx_Help/hbDSrc.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/Low/AT/Help/hhAtConU.h"

// Turns the state flags of a field's value into a short phrase saying where the value came from.
// The base class supplies the address, the lookup and the first part of the record. Evaluate fills
// the phrase through a callback; the record leaves it out, so a loaded unit has none until
// Evaluate or SetText runs.
zhbDataSourceRef::zhbDataSourceRef(zpError& rError, const zhhAttDataSourceRef& element)
    : zhbAddressContent(rError, element), mExternalAddressId(element.GetExternalAddressId())
{
}

zhbDataSourceRef::zhbDataSourceRef(const zhbDataSourceRef& other)
    : zhbAddressContent(other), mExternalAddressId(other.mExternalAddressId), mSourceText(other.mSourceText)
{
}

void zhbDataSourceRef::Accept(zhbContentUnitVisitor& visitor)
{
    visitor.Visit(*this);
}

zhbContentUnit* zhbDataSourceRef::Clone() const
{
    // The base copy constructor brings no address, so the helper copies it afterwards.
    return CloneWithAddress(*this);
}

zpError zhbDataSourceRef::Store(zpError& rError, zosStream& out) const
{
    zhbAddressContent::Store(rError, out);
    zhhWriteNumber(rError, out, mExternalAddressId);
    return rError;
}

zpError zhbDataSourceRef::Load(zpError& rError, zosStream& in)
{
    zhbAddressContent::Load(rError, in);
    zhhReadNumber(rError, in, mExternalAddressId);
    return rError;
}

const char* zhbDataSourceRef::SourceTextOf(uint16_t stateFlags) noexcept
{
    // The order of the tests decides when several bits are set: 0x440 gives "imported", 0x4 gives
    // "transferred" and 0xC falls through to "user entered".
    if (stateFlags & 0x40)
        return "imported";
    if (stateFlags & 0x400)
        return "imported from Tarnholm";
    if ((stateFlags & 4) && !(stateFlags & 8))
        return "transferred";
    return "user entered";
}

void zhbDataSourceRef::Evaluate(zpError& rError, zccFormSet* formSet)
{
    if (rError.IsError() || mExternalAddressId != 0)
        return;
    // Cleared first, because the callback does not run for a missing form or value and an old
    // phrase would stay.
    mSourceText.Clear();
    WithFieldValue(rError, formSet, [this](zpError& error, zccForm&, zccFormValue& value) {
        SetSourceFromFlags(error, value.GetStateFlags());
    });
}

void zhbDataSourceRef::SetText(zpError& rError, zpString text)
{
    if (rError.IsOK())
        mSourceText = text;
}

void zhbDataSourceRef::SetSourceFromFlags(zpError& rError, uint16_t stateFlags)
{
    if (rError.IsOK())
        rError = mSourceText.Assign(SourceTextOf(stateFlags));
}
