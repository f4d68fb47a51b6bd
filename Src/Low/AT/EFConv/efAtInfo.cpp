// The e-file form-set list, information and version attributes.
#include "Src/Low/AT/EFConv/efAtInfo.h"

#include <cstring>

static const char kThisFile[] = "efAtInfo";

uint32_t zefAttFormSet::GetSize() const
{
    if (mSize != 0)
        return mSize;
    return mName.GetSize() + 2;
}

void zefAttFormSet::SetData(const uint8_t* data, uint32_t avail)
{
    mSize = 0;
    mName.SetData(nullptr, 0);
    mForms.SetData(nullptr, 0);
    if (data == nullptr)
        return;
    mName.SetData(data, avail);
    const uint32_t name = mName.GetSize();
    if (name == kAttElemUnreadable || name > avail || avail - name < 2) {
        mSize = kAttElemUnreadable;
        return;
    }
    const uint8_t* list = data + name;
    const uint32_t count = uint32_t(list[0] | (list[1] << 8));
    const uint32_t size = name + 2 + 8 * count;
    if (size > avail) {
        mSize = kAttElemUnreadable;
        return;
    }
    mForms.SetData(list, avail - name);
    mSize = size;
}

int zefAttFormSet::Compare(const zpBase& other) const
{
    const auto* o = dynamic_cast<const zefAttFormSet*>(&other);
    if (o == nullptr)
        return zpBase::Compare(other);
    zpString a, b;
    a.Assign(mName.GetText(), mName.GetLength());
    b.Assign(o->mName.GetText(), o->mName.GetLength());
    return a.CompareNoCase(b.GetText());
}

void zefAttFormSet::GetName(zpError& rError, zpString& name) const
{
    if (mSize == kAttElemUnreadable) {
        rError = zpError(zpExceptionBase(120, kThisFile, 60, false));
        return;
    }
    rError = name.Assign(mName.GetText(), mName.GetLength());
}

zpError zefAttFormSet::GetFormID(uint16_t index, zctFormID& out) const
{
    zctAttFixFormID id;
    zpError error = mForms.GetAt(index, id);
    if (error.IsOK())
        id.GetFormID(out);
    return error;
}

bool zefAttFormSet::FindForm(const zctFormID& form, uint16_t& index) const
{
    for (uint16_t i = 0; i < mForms.GetCount(); ++i) {
        zctFormID id;
        if (GetFormID(i, id).IsError())
            return false;
        if (id == form) {
            index = i;
            return true;
        }
    }
    return false;
}

bool zefAttFormSetList::FindFormSetIndex(const zpString& name, uint16_t& index) const
{
    zefAttFormSet element;
    for (uint16_t i = 0; i < GetCount(); ++i) {
        if (zctAttVarListBase::GetAt(i, element).IsError())
            return false;
        zpError error(0);
        zpString own;
        element.GetName(error, own);
        if (error.IsOK() && own.GetLength() == name.GetLength() &&
            std::memcmp(own.GetText(), name.GetText(), name.GetLength()) == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

zefAttInfo::~zefAttInfo() = default;

zpError zefAttInfo::Load()
{
    zefAttVersion version(GetFormSet());
    zpError error(0);
    const uint32_t number = version.GetVersion(error);
    if (error.IsError())
        return error;
    if (number < 8 || number > 9)
        return zpError(zpExceptionBase(215, kThisFile, 384, false));
    error = zctAttBase::Load();
    if (error.IsError())
        return error;
    const uint8_t* data = GetData();
    if (data == nullptr) {
        zctAttBase::Unload();
        return zpError(zpExceptionBase(203, kThisFile, 409, false));
    }
    const uint32_t need = number >= 9 ? 32 : 30;
    if (GetDataSize() < need) {
        zctAttBase::Unload();
        return zpError(zpExceptionBase(120, kThisFile, 415, false));
    }
    auto id = [&](uint32_t at) {
        char text[9];
        std::memcpy(text, data + at, 8);
        text[8] = 0;
        return zctFormID(text);
    };
    auto word = [&](uint32_t at) { return uint16_t(data[at] | (data[at + 1] << 8)); };
    mInfo = zefStatementInfo(word(16), word(18), word(20), word(22), word(24), word(26), word(28));
    mInfo.SetIDForm(id(0));
    mInfo.SetIDField(id(8));
    if (number >= 9)
        mInfo.SetLongHeader(word(30));
    return zpError(0);
}
