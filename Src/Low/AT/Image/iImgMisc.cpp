// Small image classes and attributes.
#include "Src/Low/AT/Image/iImgMisc.h"

#include <cctype>
#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Gathers small helpers for image code: a reference to a form or its template, pick-list and name
// lookups, a byte buffer and title mode names. Most calls taking an rError do nothing once it
// holds an error, so they can be chained and checked at the end. The pick-list fetcher holds its
// list loaded for its own lifetime.
static const char kThisFile[] = "Src/Low/AT/Image/iImgMisc";

void zImageFormRef::Set(zccValueForm* form)
{
    mForm = form;
    mTemplate = form ? form->GetFormTemplate() : nullptr;
}

void zImageFormRef::Set(zctForm* formTemplate)
{
    // Dropping the value form keeps the pair consistent. With only a template set, GetFormSet and
    // GetFormSetTemplate both return null, since they go through the value form.
    mForm = nullptr;
    mTemplate = formTemplate;
}

void zImageFormRef::Clear()
{
    mForm = nullptr;
    mTemplate = nullptr;
}

zccFormSet* zImageFormRef::GetFormSet() const { return mForm ? mForm->GetFormSet() : nullptr; }

zctFormSet* zImageFormRef::GetFormSetTemplate() const
{
    zccFormSet* set = GetFormSet();
    return set ? set->GetFormSetTemplate() : nullptr;
}

zPickListDescriptionFetcher::zPickListDescriptionFetcher(zctForm* form) : mList(form)
{
    mLoaded = mList.Load().IsOK();
}

zPickListDescriptionFetcher::~zPickListDescriptionFetcher()
{
    // Unloading happens only after a successful load, which keeps the two calls paired.
    if (mLoaded)
        mList.Unload();
}

bool zPickListDescriptionFetcher::Fetch(uint16_t field, const zpString& value, zpString* text) const
{
    if (!text || !mLoaded)
        return false;
    zctAttFieldPickListData data;
    if (mList.GetFieldData(field, data).IsError())
        return false;
    zctAttPickListEntryPart entries;
    if (data.GetEntries(entries).IsError() || entries.GetCount() == 0)
        return false;
    // An empty value counts as found with an empty description, but only for a field that has
    // pick-list entries; the checks above have already returned false otherwise.
    if (value.IsEmpty()) {
        text->Clear();
        return true;
    }
    return entries.FindDisplayText(value, *text);
}

zctAttDLTFormNameList::zctAttDLTFormNameList(zctFormSet* formSet) : zctVarSizeFieldArrayData(nullptr, 4121, 1)
{
    SetFormSet(formSet);
}

zpError zctAttDLTFormNameList::GetName(zpError& rError, uint16_t number, zctAttString& element) const
{
    if (rError.IsError())
        return rError;
    return rError = GetFieldData(number, element);
}

zpError zctAttFieldArrayNameList::GetName(zpError& rError, uint16_t number, zctAttString& element) const
{
    if (rError.IsError())
        return rError;
    return rError = GetFieldData(number, element);
}

zpError zdltMiscAttr::GetString0(zpError& rError, uint16_t entry, zpString& text) const
{
    return rError.IsError() ? rError : (rError = GetString(entry, 0, text));
}

zpError zdltMiscAttr::GetString1(zpError& rError, uint16_t entry, zpString& text) const
{
    return rError.IsError() ? rError : (rError = GetString(entry, 1, text));
}

zpError zdltMiscAttr::GetString2(zpError& rError, uint16_t entry, zpString& text) const
{
    return rError.IsError() ? rError : (rError = GetString(entry, 2, text));
}

bool zdltMiscAttr::IsFlagSet(zpError& rError, uint16_t entry) const
{
    if (rError.IsError())
        return false;
    zpString text;
    // False is also the answer on failure, so rError tells an unset flag from an unreadable one.
    if ((rError = GetString(entry, 3, text)).IsError())
        return false;
    const char* p = text.GetText();
    uint32_t value = 0;
    // Parsing stops at the first non-digit, so "007" is set while "0" and "x1" are not. The bound
    // keeps the value at or below 999999999, within 32 bits, and digits left unread cannot turn a
    // nonzero value into zero. The cast avoids passing a negative char to isdigit.
    while (std::isdigit(static_cast<unsigned char>(*p)) && value < 100000000u)
        value = value * 10 + uint32_t(*p++ - '0');
    return value != 0;
}

zpError zAttIfZeroStringList::GetFieldString(zpError& rError, uint16_t field, zctAttString& element) const
{
    if (rError.IsError())
        return rError;
    return rError = GetFieldData(field, element);
}

void zifBuffer::Free()
{
    delete[] mData;
    mData = nullptr;
    mSize = 0;
}

zpError zifBuffer::Allocate(zpError& rError, uint32_t size)
{
    if (rError.IsError())
        return rError;
    // The old bytes go before the new request, so a failed allocation leaves the buffer empty,
    // whereas an error pending on entry leaves it untouched.
    Free();
    // Size 0 still allocates one byte, so a null mData means nothing is allocated. The new bytes
    // are uninitialised until filled.
    mData = new (std::nothrow) uint8_t[size ? size : 1];
    if (!mData)
        return rError = zpRaisedError(3, kThisFile, __LINE__);
    mSize = size;
    return rError;
}

void zifBuffer::Fill(uint8_t byte)
{
    if (mData)
        std::memset(mData, byte, mSize);
}

void zifBuffer::Invert()
{
    for (uint32_t i = 0; mData && i < mSize; ++i)
        mData[i] = uint8_t(~mData[i]);
}

namespace {
const char* const kTitleModeNames[4] = {"Unknown", "Short", "Long", "Description"};
}

// Modes from 4 up share the name of mode 0, so converting such a mode to a name and back yields 0.
const char* zifTitleModeName(uint16_t mode) { return kTitleModeNames[mode < 4 ? mode : 0]; }

uint16_t zifTitleModeFromName(const char* name)
{
    // The comparison is case-sensitive; a null or unmatched name gives 0, the same result as
    // "Unknown".
    for (uint16_t i = 0; name && i < 4; ++i)
        if (std::strcmp(name, kTitleModeNames[i]) == 0)
            return i;
    return 0;
}
