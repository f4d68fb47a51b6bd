// The whole of zhbValueReference: a field's current value quoted in help.

#include "Src/High/SS/Hlx_Help/hbValue.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Low/AT/Help/hhAtConU.h"

// The format is stored through SetFormat, so when the base constructor has already set an error,
// mFormat stays 0.
zhbValueReference::zhbValueReference(zpError& rError, const zhhAttValueReference& element)
    : zhbAddressContent(rError, element), mExternalAddressId(element.GetExternalAddressId())
{
    SetFormat(rError, element.GetFormat());
}

zhbValueReference::zhbValueReference(const zhbValueReference& other)
    : zhbAddressContent(other), mExternalAddressId(other.mExternalAddressId), mFormat(other.mFormat),
      mValueText(other.mValueText)
{
}

void zhbValueReference::Accept(zhbContentUnitVisitor& visitor)
{
    visitor.Visit(*this);
}

zhbContentUnit* zhbValueReference::Clone() const
{
    return CloneWithAddress(*this);
}

// Load reads these fields in the same order: the address part, the external address id, then the
// value text. A change here needs the same change there.
zpError zhbValueReference::Store(zpError& rError, zosStream& out) const
{
    zhbAddressContent::Store(rError, out);
    zhhWriteNumber(rError, out, mExternalAddressId);
    zhhWriteText(rError, out, mValueText);
    return rError;
}

zpError zhbValueReference::Load(zpError& rError, zosStream& in)
{
    zhbAddressContent::Load(rError, in);
    zhhReadNumber(rError, in, mExternalAddressId);
    zhhReadText(rError, in, mValueText);
    return rError;
}

// A non-zero external address id returns before the clear, so the text given through SetValueText
// survives. In the other case the old text is cleared first, so that a form or value that can't be
// found doesn't leave the previous result behind.
void zhbValueReference::Evaluate(zpError& rError, zccFormSet* formSet)
{
    if (rError.IsError() || mExternalAddressId != 0)
        return;
    mValueText.Clear();
    WithFieldValue(rError, formSet, [this](zpError& error, zccForm& form, zccFormValue& value) {
        value.GetText(error, &form, mValueText, 1);
    });
    // A missing form or value stays empty, whatever the format.
    if (rError.IsOK() && !mValueText.IsEmpty())
        rError = zhhFormatAmount(mValueText, mFormat);
}

// Counterpart of Evaluate for externally addressed references; the text is replaced and formatted
// in place, and an earlier error leaves it unchanged.
void zhbValueReference::SetValueText(zpError& rError, zpString text)
{
    if (rError.IsError())
        return;
    mValueText = text;
    rError = zhhFormatAmount(mValueText, mFormat);
}

void zhbValueReference::SetFormat(zpError& rError, uint32_t format)
{
    if (rError.IsOK())
        mFormat = format;
}
