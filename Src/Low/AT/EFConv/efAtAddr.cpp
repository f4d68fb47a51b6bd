// The e-file address, string-list and state-pick attributes.
#include "Src/Low/AT/EFConv/efAtAddr.h"

#include "Src/High/CC/CoreCopy/ccFSet.h"

static const char kThisFile[] = "Src/Low/AT/EFConv/efAtAddr";

zattElfIDs::~zattElfIDs() = default;

zpError zattElfIDs::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    if (!GetData())
        return zpError(zpExceptionBase(203, kThisFile, __LINE__, true));
    // A short block would bind the ids past its end.
    if (GetDataSize() < 16) {
        Unload();
        return zpError(zpExceptionBase(120, kThisFile, __LINE__, true));
    }
    mPart.SetData(GetData(), GetDataSize());
    return 0;
}

zefAttMiscFieldAddressList::zefAttMiscFieldAddressList(zccFormSet* formSet)
    : zctAttFixFieldAddressListT<4254>(formSet != nullptr ? formSet->GetFormSetTemplate() : nullptr),
      mBound(formSet)
{
    zpError error = Load();
    if (error.IsError())
        error.Throw();
}

zefAttMiscFieldAddressList::~zefAttMiscFieldAddressList()
{
    if (IsLoaded())
        Unload();
}

uint32_t zctAttEFStatePicks::GetSize() const
{
    if (mSize != 0)
        return mSize;
    uint32_t size = 2;
    for (const zctAttString& text : mText)
        size += text.GetSize();
    return size;
}

void zctAttEFStatePicks::SetData(const uint8_t* data, uint32_t avail)
{
    mSize = 0;
    mValue = 0;
    for (zctAttString& text : mText)
        text.SetData(nullptr, 0);
    if (data == nullptr)
        return;
    uint32_t at = 0;
    for (zctAttString& text : mText) {
        text.SetData(data + at, avail - at);
        const uint32_t size = text.GetSize();
        if (size == kAttElemUnreadable || size > avail - at) {
            mSize = kAttElemUnreadable;
            return;
        }
        at += size;
    }
    if (avail - at < 2) {
        mSize = kAttElemUnreadable;
        return;
    }
    // As stored, whatever the list's byte order.
    mValue = uint16_t(data[at] | (data[at + 1] << 8));
    mSize = at + 2;
}

zpError zctAttEFStatePicks::GetValues(zpString& s1, zpString& s2, zpString& s3, uint16_t& value) const
{
    if (mSize == kAttElemUnreadable)
        return zpError(zpExceptionBase(120, kThisFile, 70, false));
    zpString* out[3] = {&s1, &s2, &s3};
    for (int i = 0; i < 3; ++i)
        out[i]->Assign(mText[i].GetText() != nullptr ? mText[i].GetText() : "", mText[i].GetLength());
    value = mValue;
    return zpError(0);
}

zefAttachmentData::zefAttachmentData() : mForm(""), mField("") {}

zpError zefAttachmentData::Set(const zctFormID& formId, const zctFormID& fieldId, const zpString& text)
{
    mForm = formId;
    mField = fieldId;
    mText.Share(text);
    return zpError(0);
}

zpError zefAttachmentData::Get(zctFormID& formId, zctFormID& fieldId, zpString& text) const
{
    formId = mForm;
    fieldId = mField;
    text.Share(mText);
    return zpError(0);
}

zpError zEFStatePicks::Set(const zpString& s1, const zpString& s2, const zpString& s3, uint16_t value)
{
    mText[0].Share(s1);
    mText[1].Share(s2);
    mText[2].Share(s3);
    mValue = value;
    return zpError(0);
}

zpError zEFStatePicks::Get(zpString& s1, zpString& s2, zpString& s3, uint16_t& value) const
{
    s1.Share(mText[0]);
    s2.Share(mText[1]);
    s3.Share(mText[2]);
    value = mValue;
    return zpError(0);
}
