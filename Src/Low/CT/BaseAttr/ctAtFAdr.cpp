// Field-address elements and attributes.
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"

#include <cstring>

#include "Src/Low/CT/BaseAttr/ctLockGd.h"
#include "Src/Low/CT/BaseAttr/ctAtStLP.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

// Reads field addresses, which are a form id and a field id of 8 bytes each, alone or followed by
// a code or a text. The elements check the bytes available before they read. Fixed ones ignore
// input that is too short, while variable ones report it through GetSize as unreadable. The
// attributes load a block through the base class and then bind an element to it, and the named
// list is searched by a key built from a context digit and a name.
static const char kThisFile[] = "Src/Low/CT/BaseAttr/ctAtFAdr";

namespace {

int IdCompare(const zctFormID& a, const zpBase& other, const zpBase& self)
{
    const zctFormID* b = nullptr;
    if (const auto* o = dynamic_cast<const zctAttFixFieldID*>(&other))
        b = &o->GetID();
    else if (const auto* o2 = dynamic_cast<const zctAttFixFormID*>(&other))
        b = &o2->GetID();
    else if (const auto* o3 = dynamic_cast<const zctAttVarFieldID*>(&other))
        b = &o3->GetID();
    // The three id elements compare with one another whatever their kind. For anything else the
    // base version is named explicitly, because a virtual call would come back here without end.
    if (!b)
        return self.zpBase::Compare(other);
    return a.Compare(*b);
}

void SetTextFrom8(zctFormID& id, const uint8_t* data)
{
    // The stored 8 characters have no terminator, so a ninth byte is added for SetText.
    char text[9];
    std::memcpy(text, data, 8);
    text[8] = 0;
    id.SetText(text);
}

}  // namespace

void zctAttFixFieldID::SetData(const uint8_t* data, uint32_t avail)
{
    if (data && avail >= 8)
        SetTextFrom8(mID, data);
}

int zctAttFixFieldID::Compare(const zpBase& other) const { return IdCompare(mID, other, *this); }

void zctAttFixFormID::SetData(const uint8_t* data, uint32_t avail)
{
    // The bytes are taken unchanged, whereas field ids go through SetText. Short or null input
    // leaves the earlier id in place.
    if (data && avail >= 8)
        mID.SetRaw(reinterpret_cast<const char*>(data));
}

int zctAttFixFormID::Compare(const zpBase& other) const { return IdCompare(mID, other, *this); }

uint32_t zctAttVarFieldID::GetSize() const
{
    if (mStoredSize == 0) {
        // Unbound: the size the held id would take.
        char text[9];
        // The size is the text plus its length byte, so a held id of three characters gives 4.
        mID.GetText(text);
        return uint32_t(std::strlen(text)) + 1;
    }
    return mStoredSize;
}

void zctAttVarFieldID::SetData(const uint8_t* data, uint32_t avail)
{
    mStoredSize = 0;
    if (!data)
        return;
    // The order matters: data[0] may be read only once a byte is known to exist. The limit of 8
    // keeps the copy inside text[9]. A length byte of 5 needs 6 bytes, so with avail 5 the element
    // becomes unreadable and keeps its earlier id.
    if (avail < 1 || data[0] > 8 || uint32_t(data[0]) + 1 > avail) {
        mStoredSize = kAttElemUnreadable;
        return;
    }
    char text[9];
    std::memcpy(text, data + 1, data[0]);
    text[data[0]] = 0;
    mID.SetText(text);
    // An empty id still stores 1, which keeps it distinct from 0, the unbound state.
    mStoredSize = uint32_t(data[0]) + 1;
}

int zctAttVarFieldID::Compare(const zpBase& other) const { return IdCompare(mID, other, *this); }

void zctAttFixFieldAddressPart::SetData(const uint8_t* data, uint32_t avail)
{
    if (!data || avail < 16)
        return;
    mForm.SetData(data, avail);
    mField.SetData(data + 8, avail - 8);
}

void zctAttFixFieldAddressPart::GetAddress(zctFormID& form, zctFormID& field) const
{
    mForm.GetFormID(form);
    mField.GetFieldID(field);
}

void zctAttFieldAddressWithCodePart::SetData(const uint8_t* data, uint32_t avail)
{
    if (!data || avail < 20)
        return;
    mAddress.SetData(data, avail);
    // Built byte by byte, so the result does not depend on the host's byte order: 01 02 00 00
    // gives 513.
    mCode = uint32_t(data[16]) | (uint32_t(data[17]) << 8) | (uint32_t(data[18]) << 16) |
            (uint32_t(data[19]) << 24);
}

uint32_t zctAttFieldAddressWithTextPart::GetSize() const
{
    if (!mData)
        return 16 + mText.GetSize();
    // 17 is the 16-byte address plus at least the length byte of the text.
    if (mAvail < 17)
        return kAttElemUnreadable;
    uint32_t text = mText.GetSize();
    // The marker is passed on as it is; adding 16 to 0xFFFFFFFF would wrap to 15 and look like a
    // valid size.
    return text == kAttElemUnreadable ? text : 16 + text;
}

void zctAttFieldAddressWithTextPart::SetData(const uint8_t* data, uint32_t avail)
{
    // Kept even when the data is too short, so that GetSize reports unreadable and not the size of
    // an empty entry.
    mData = data;
    mAvail = data ? avail : 0;
    if (!data) {
        mText.SetData(nullptr, 0);
        return;
    }
    if (avail < 17)
        return;
    mAddress.SetData(data, avail);
    mText.SetData(data + 16, avail - 16);
}

zpError zctAttFieldAddressWithTextPart::GetText(zpString& out) const
{
    return out.Assign(mText.GetText(), mText.GetLength());
}

void zAttFieldLinkForm::SetData(const uint8_t* data, uint32_t avail)
{
    if (!data || avail < 16)
        return;
    mForm.SetData(data, avail);
    mField.SetData(data + 8, avail - 8);
}

// ----------------------------------------------------------------- attributes

zctAttGenericFieldAddress::~zctAttGenericFieldAddress() = default;

zpError zctAttGenericFieldAddress::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    if (!GetData())
        return zpError(zpExceptionBase(203, kThisFile, 433, true));
    // This is only a lower bound; bytes after the sixteenth are ignored.
    if (GetDataSize() < 16) {
        Unload();
        return zpError(zpExceptionBase(120, kThisFile, __LINE__, true));
    }
    mPart.SetData(GetData(), GetDataSize());
    return 0;
}

zctAttGenericFieldAddressWithText::~zctAttGenericFieldAddressWithText() = default;

zpError zctAttGenericFieldAddressWithText::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    if (!GetData())
        return zpError(zpExceptionBase(203, kThisFile, 545, true));
    mPart.SetData(GetData(), GetDataSize());
    // The text's own length can claim more than the block holds. In a block of 20 bytes a length
    // byte of 3 fits exactly (16 + 1 + 3), while 4 needs 21 and gives error 120.
    uint32_t size = mPart.GetSize();
    if (size == kAttElemUnreadable || size > GetDataSize()) {
        // Unbound before Unload, because the part points into the block that is about to be
        // released.
        mPart.SetData(nullptr, 0);
        Unload();
        return zpError(zpExceptionBase(120, kThisFile, __LINE__, true));
    }
    return 0;
}

zpError zctAttFixFieldAddressList::GetAt(uint16_t index, zctFormID& form, zctFormID& field) const
{
    zctAttFixFieldAddressPart part;
    zpError error = zctAttFixListBase::GetAt(index, part);
    // On an error both output ids stay as the caller passed them.
    if (error.IsError())
        return error;
    part.GetAddress(form, field);
    return 0;
}

bool zAttNamedFieldAddressList::Lookup(zctFormSet* formSet, uint16_t contextFlag, const char* name,
                                       zctFieldAddress& result)
{
    zpString key;
    // Flag 1 and name "Amt" make the key "1AMT"; a null name leaves just the digit. The comparison
    // below is exact, so only texts stored in capitals can match.
    key.AssignUInt(contextFlag);
    key.Append(name ? name : "");
    key.MakeUpper();
    try {
        zAttNamedFieldAddressList list(formSet);
        // Declared after the list, so the guard is destroyed first, while the list still exists.
        zctAttLockGuard guard(list);
        list.Rewind();
        zctAttFieldAddressWithTextPart entry;
        while (list.GetNext(entry)) {
            const zctAttString& text = entry.GetString();
            // Equal length is required first, so a text that merely starts with the key does not
            // match and memcmp stays in range.
            if (text.GetLength() != key.GetLength() ||
                std::memcmp(text.GetText(), key.GetText(), key.GetLength()) != 0)
                continue;
            zctFormID form, field;
            entry.GetAddress(form, field);
            // Exactly 8 characters are copied and no terminator is written. The result is touched
            // only on a match.
            std::memcpy(result.mFormID, form.GetChars(), 8);
            std::memcpy(result.mFieldID, field.GetChars(), 8);
            if (formSet)
                formSet->GetIDString(result.mFormSetName);
            return true;
        }
    } catch (const zpExceptionBase&) {
        return false;
    }
    return false;
}

bool zAttNamedFieldAddressList::LookupByContext(zctFormSet* formSet, const char* context, const char* name,
                                                zctFieldAddress& result)
{
    // A null context becomes an empty string, matches neither name and gives false without a
    // search.
    zpString c(context ? context : "");
    if (c.EqualsNoCase("EF"))
        return Lookup(formSet, 1, name, result);
    if (c.EqualsNoCase("GENERIC"))
        return Lookup(formSet, 0, name, result);
    return false;
}
