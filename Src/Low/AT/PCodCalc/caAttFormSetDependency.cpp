// Form-set dependency lists.
#include "Src/Low/AT/PCodCalc/caAttFormSetDependency.h"

#include <cstring>

#include "Src/Low/AT/PCodCalc/caAtTree.h"
#include "Src/Low/AT/PCodCalc/caDepLst.h"
#include "Src/Low/P/Primary/pExcept.h"

// Decodes variable-length elements that tie a source form set, form and field to a target form and
// section, and searches them by the source form set's text. Load checks the format word and binds
// every element once before the list can be used. Find wraps the text in a key object, and the two
// Compare methods let key and element be compared from either side. The byte checks come from the
// dependency tree's shared helpers.
static const char kThisFile[] = "Src/Low/AT/PCodCalc/caAttFormSetDependency";

uint32_t zcaAttFormSetDependency::GetSize() const { return mSize ? mSize : 4; }

void zcaAttFormSetDependency::SetData(const uint8_t* data, uint32_t avail)
{
    mSize = 0;
    if (!data)
        return;
    // Reset before the early returns below, so a mark left by an earlier element is not blamed on
    // this one.
    mCorrupt = 0;
    // A text element, three id elements and the section byte.
    uint32_t offset = 0, length = 0, header = 1;
    if (avail < 1) {
        mSize = kAttElemUnreadable;
        return;
    }
    length = data[0];
    // A length byte of 255 announces a 16-bit length, low byte first: FF 2C 01 means 300
    // characters after a 3-byte header. Lengths up to 254 use the single byte.
    if (length == 255) {
        if (avail < 3) {
            mSize = kAttElemUnreadable;
            return;
        }
        length = uint32_t(data[1] | (data[2] << 8));
        header = 3;
    }
    if (header + length > avail) {
        mSize = kAttElemUnreadable;
        return;
    }
    mSet.Assign(reinterpret_cast<const char*>(data + header), length);
    offset = header + length;
    zctFormID* ids[3] = {&mSourceForm, &mSourceField, &mTargetForm};
    // The three ids follow one another in this fixed order. Each size returned lies within avail -
    // offset, so offset never passes avail. Example: a 3-character text and ids of 2, 3 and 0
    // characters put offset at 4 + 3 + 4 + 1 = 12, and the element is 13 bytes long.
    for (zctFormID* id : ids) {
        uint32_t size = 0;
        if (!zcaReadIDElement(data + offset, avail - offset, *id, size, &mCorrupt)) {
            mSize = kAttElemUnreadable;
            return;
        }
        offset += size;
    }
    if (offset + 1 > avail) {
        mSize = kAttElemUnreadable;
        return;
    }
    mSection = data[offset];
    mSize = offset + 1;
}

int zcaAttFormSetDependency::Compare(const zpBase& other) const
{
    const char* theirs = "";
    if (const auto* key = dynamic_cast<const zcaAttFormSetDependencyKey*>(&other))
        theirs = key->GetText().GetText();
    else if (const auto* element = dynamic_cast<const zcaAttFormSetDependency*>(&other))
        theirs = element->mSet.GetText();
    // The strcmp result is folded to -1, 0 or 1; case counts.
    int c = std::strcmp(mSet.GetText(), theirs);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The mirror of the element's Compare: the key's text stands on the left, so key B against element
// C gives -1.
int zcaAttFormSetDependencyKey::Compare(const zpBase& other) const
{
    if (const auto* element = dynamic_cast<const zcaAttFormSetDependency*>(&other)) {
        int c = std::strcmp(mText.GetText(), element->GetSourceFormSetText().GetText());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return 0;
}

// This getter and the four after it always report success and copy what the last bind left.
// Unbinding does not clear the values, so use them only after a successful bind.
zpError zcaAttFormSetDependency::GetSourceFormSet(zpString& out) const
{
    out = mSet;
    return 0;
}

zpError zcaAttFormSetDependency::GetSourceFormID(zctFormID& out) const
{
    out = mSourceForm;
    return 0;
}

zpError zcaAttFormSetDependency::GetSourceFieldID(zctFormID& out) const
{
    out = mSourceField;
    return 0;
}

zpError zcaAttFormSetDependency::GetTargetFormID(zctFormID& out) const
{
    out = mTargetForm;
    return 0;
}

zpError zcaAttFormSetDependency::GetTargetSection(uint8_t& out) const
{
    out = mSection;
    return 0;
}

zcaAttFormSetDependencyList::zcaAttFormSetDependencyList(zctFormSet* formSet, uint16_t id, uint16_t index)
    : zctAttVarListBase(formSet, id, 0, 0, 0)
{
    SetIndex(index);
}

zcaAttFormSetDependencyList::~zcaAttFormSetDependencyList() = default;

zpError zcaAttFormSetDependencyList::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    error = zcaLoadVersionedList(*this, mPart, kVersion, kThisFile, __LINE__);
    if (error.IsError())
        return error;
    zcaAttFormSetDependency element;
    error = zcaCheckElements(mPart, element, kThisFile, __LINE__);
    // A list that failed the check does not stay loaded; the check's error is what the caller
    // gets.
    if (error.IsError())
        Unload();
    return error;
}

bool zcaAttFormSetDependencyList::Find(const char* key, uint16_t& index) const
{
    zcaAttFormSetDependencyKey k(key ? key : "");
    zcaAttFormSetDependency work;
    // The search starts at element 0; index carries the start in and the position found out.
    index = 0;
    return zctAttVarListBase::FindFrom(k, work, index);
}
