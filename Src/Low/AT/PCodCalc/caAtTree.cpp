// The form set's dependency tree.
#include "Src/Low/AT/PCodCalc/caAtTree.h"

#include "Src/Low/AT/PCodCalc/caDepLst.h"
#include "Src/Low/P/Primary/pExcept.h"

// Reads a two-level tree from one attribute block: form entries hold groups by form, and groups
// hold two-byte section records. Load checks the format word, binds the list behind it and then
// binds every entry and group once, so a damaged tree is unloaded before a search can meet it. A
// lookup goes through FindFormEntry, then FindGroup on the entry found, then GetNext on the group.
// Both searches compare by form id alone, using an element that holds only a key.
static const char kThisFile[] = "Src/Low/AT/PCodCalc/caAtTree";

namespace {

// Entries and groups share this comparison, so a bare key element can be matched against a stored
// one. An object of neither class counts as equal, so a search must be given elements of these two
// types only.
int CompareIDs(const zctFormID& mine, const zpBase& other)
{
    if (const auto* entry = dynamic_cast<const zcaAttFormDepTree*>(&other))
        return mine.Compare(entry->GetFormID());
    if (const auto* group = dynamic_cast<const zcaAttFormDepList*>(&other))
        return mine.Compare(group->GetFormID());
    return 0;
}

}  // namespace

void zcaAttDependency::SetData(const uint8_t* data, uint32_t avail)
{
    if (data && avail >= 2) {
        mX = data[0];
        mY = data[1];
    }
}

// Before a bind the size is 3, the smallest stored group: the length byte of an empty id and the
// two-byte record count.
uint32_t zcaAttFormDepList::GetSize() const { return mSize ? mSize : 3; }

void zcaAttFormDepList::SetData(const uint8_t* data, uint32_t avail)
{
    // Unbinding keeps the corrupt mark, so a list that refused the element can ask why.
    mSize = 0;
    mRecords.SetData(nullptr, 0);
    if (!data)
        return;
    uint32_t idSize = 0;
    if (!zcaReadIDElement(data, avail, mForm, idSize, &mCorrupt)) {
        mSize = kAttElemUnreadable;
        return;
    }
    // The count word must fit before the records are bound behind the id.
    if (idSize + 2 > avail) {
        mSize = kAttElemUnreadable;
        return;
    }
    mRecords.SetData(data + idSize, avail - idSize);
    // Example: a two-character id takes 3 bytes, so with 2 records the group is 3 + 2 + 4 = 9
    // bytes. The sum is made in 64 bits and compared with avail before it is narrowed.
    uint64_t size = idSize + 2 + 2ull * mRecords.GetCount();
    mSize = size > avail ? kAttElemUnreadable : uint32_t(size);
}

int zcaAttFormDepList::Compare(const zpBase& other) const { return CompareIDs(mForm, other); }

bool zcaAttFormDepList::GetNext(uint16_t& x, uint16_t& y)
{
    zcaAttDependency record;
    if (!mRecords.GetNext(record))
        return false;
    x = record.GetDependent();
    y = record.GetSource();
    return true;
}

uint32_t zcaAttFormDepTree::GetSize() const { return mSize ? mSize : 3; }

void zcaAttFormDepTree::SetData(const uint8_t* data, uint32_t avail)
{
    mSize = 0;
    mGroups.SetData(nullptr, 0);
    if (!data)
        return;
    uint32_t idSize = 0;
    if (!zcaReadIDElement(data, avail, mForm, idSize, &mCorrupt)) {
        mSize = kAttElemUnreadable;
        return;
    }
    // The reader has already ensured that idSize is at most avail, so the subtraction cannot wrap.
    // The groups vary in length, which is why their total needs a work element instead of a
    // multiplication.
    mGroups.SetData(data + idSize, avail - idSize);
    zcaAttFormDepList work;
    uint32_t groups = mGroups.GetSize(work);
    mSize = groups > avail - idSize ? kAttElemUnreadable : idSize + groups;
}

int zcaAttFormDepTree::Compare(const zpBase& other) const { return CompareIDs(mForm, other); }

bool zcaAttFormDepTree::FindGroup(const zctFormID& id, zcaAttFormDepList& out) const
{
    zcaAttFormDepList key;
    key.SetKey(id);
    return mGroups.Find(key, out);
}

zpError zcaCheckElements(const zctAttVarListPartBase& part, zcaAttIDElementBase& element, const char* sourceFile,
                         uint32_t line)
{
    // Stops at the first element that fails to bind. The corrupt mark tells an overlong id,
    // reported as 215, from an element that merely runs past the data, whose own error is passed
    // on.
    for (uint16_t i = 0; i < part.GetCount(); ++i) {
        zpError error = part.GetAt(i, element);
        if (error.IsError())
            return element.IsCorrupt() ? zpError(zpExceptionBase(215, sourceFile, line, true)) : error;
    }
    return 0;
}

zpError zcaLoadVersionedList(zctAttBase& attribute, zctAttVarListPartBase& part, uint16_t version,
                             const char* sourceFile, uint32_t line)
{
    // Cleared first, so every error return leaves the list unbound. The caller must have loaded
    // the attribute already; on failure it is unloaded here.
    part.SetData(nullptr, 0);
    const uint8_t* data = attribute.GetData();
    if (!data) {
        attribute.Unload();
        return zpError(zpExceptionBase(203, sourceFile, line, true));
    }
    uint32_t size = attribute.GetDataSize();
    // The format word is stored low byte first: bytes 02 00 read as 2.
    if (size < 2 || uint16_t(data[0] | (data[1] << 8)) != version) {
        attribute.Unload();
        zpError error(zpExceptionBase(215, sourceFile, line, true));
        error.AddContext(zpCStringContext(sourceFile, line, "format version of the list is not the one expected"));
        return error;
    }
    part.SetData(data + 2, size - 2);
    return 0;
}

zcaAttDepTree::zcaAttDepTree(zctFormSet* formSet) : zctAttVarListBase(formSet, kAttributeID, 2, 1, 0) {}

zcaAttDepTree::~zcaAttDepTree()
{
    if (IsLoaded())
        zcaAttDepTree::Unload();
}

zpError zcaAttDepTree::Load()
{
    zpError error = zctAttBase::Load();
    if (error.IsError())
        return error;
    error = zcaLoadVersionedList(*this, mPart, kVersion, kThisFile, __LINE__);
    if (error.IsError())
        return error;
    // Every entry and group is checked once here, so the searches never meet a damaged one.
    zcaAttFormDepTree entry;
    zcaAttFormDepList group;
    error = zcaCheckElements(mPart, entry, kThisFile, __LINE__);
    // The first pass covers only the entries' own bounds and ids; each entry is bound again here
    // to check the groups inside it. The first error ends the loop.
    for (uint16_t i = 0; error.IsOK() && i < mPart.GetCount(); ++i) {
        error = mPart.GetAt(i, entry);
        if (error.IsOK())
            error = zcaCheckElements(entry.GetGroups(), group, kThisFile, __LINE__);
    }
    if (error.IsError()) {
        zcaAttDepTree::Unload();
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "damaged dependency tree"));
    }
    return error;
}

zpError zcaAttDepTree::Unload() { return zctAttVarListBase::Unload(); }

bool zcaAttDepTree::FindFormEntry(const zctFormID& id, zcaAttFormDepTree& out) const
{
    zcaAttFormDepTree key;
    key.SetKey(id);
    return zctAttVarListBase::Find(key, out);
}
