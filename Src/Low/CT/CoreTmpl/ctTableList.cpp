// The tables of a form template.
#include "Src/Low/CT/CoreTmpl/ctTableList.h"

#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreAttr/ctRTitle.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Loads a form's tables from two attribute blocks and answers lookups by id, field or number.
// Lookups call Load themselves, so callers need no separate step. Tables are numbered from 1
// across both groups, and 0 means none. Each table works out its link field and linked form on
// first request and keeps the result, asking the list through its form which group it belongs to.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctTableList";

namespace {
uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

uint16_t zctTable::GetLinkFieldIndex(zpError& rError)
{
    if (rError.IsError())
        return 0;
    if (!mLinkFieldResolved) {
        // Marked before the work, so a failed title load is remembered as 0 and not tried again.
        mLinkFieldResolved = 1;
        mLinkField = 0;
        // Tables of the second group keep link field 0. The question goes through the list's Load,
        // so it may load both groups first.
        if (mForm && !mForm->GetTableList().IsSecondGroupTable(mNumber)) {
            zctAttRecordTitleIndex titles(mForm);
            if (titles.Load().IsOK()) {
                if (titles.GetCount() > 0)
                    mLinkField = titles.GetTitleField(mNumber);
                titles.Unload();
            }
        }
    }
    return mLinkField;
}

void zctTable::GetLinkFieldID(zpError& rError, zctFormID& out)
{
    out = zctFormID();
    uint16_t index = GetLinkFieldIndex(rError);
    if (rError.IsError() || index == 0 || !mForm)
        return;
    // The field record is read between lock and unlock, and its id is copied to out before the
    // unlock.
    if (mForm->LockFields().IsError())
        return;
    if (const zctFieldRecord* r = mForm->GetField(index))
        out = r->GetFieldID();
    mForm->UnlockFields();
}

// Returns false both for an error and for a table with no linked form; rError tells the two apart.
// The form itself is looked up in the same pass, so mLinkedForm may be null although an id was
// found.
bool zctTable::GetLinkedFormID(zpError& rError, zctFormID& out)
{
    if (rError.IsError())
        return false;
    if (!mLinkedFormResolved) {
        mLinkedFormResolved = 1;
        mLinkedForm = nullptr;
        mLinkedFormID = zctFormID();
        zctFixedSizeFieldData links(mForm, 2155);
        zpError error = links.Load();
        if (error.IsOK()) {
            zctAttFixFormID id;
            if (links.GetFieldData(mNumber, id).IsOK()) {
                mLinkedFormID = id.GetID();
                if (mForm && mForm->GetFormSet())
                    mLinkedForm = mForm->GetFormSet()->FindForm(mLinkedFormID);
            }
            // Code 202 is taken as having no linked forms at all and leaves the id blank; other
            // codes reach the caller.
            links.Unload();
        } else if (error.GetCode() != 202) {
            rError = error;
            return false;
        }
    }
    if (mLinkedFormID.IsBlank())
        return false;
    out = mLinkedFormID;
    return true;
}

zctForm* zctTable::GetLinkedForm(zpError& rError)
{
    // The id is not needed here; the call is made because it fills mLinkedForm.
    zctFormID id;
    GetLinkedFormID(rError, id);
    return mLinkedForm;
}

void zctTable::ResolveLinks(zpError& rError)
{
    GetLinkFieldIndex(rError);
    GetLinkedForm(rError);
}

bool zctTable::IsLinkedFormUnflagged()
{
    // The error stays local, so a failed lookup gives false just like a missing linked form.
    zpError error(0);
    zctForm* form = GetLinkedForm(error);
    return form && (form->GetFlags() & 0x8) == 0;
}

bool zctTable::IsRowInRange(const char* rowText) const
{
    return IsRowInRange(rowText, mRecord.mFirstLabel, mRecord.mRowCount);
}

bool zctTable::IsRowInRange(const char* rowText, uint8_t firstLabel, uint16_t rowCount)
{
    if (!rowText || rowCount == 0)
        return false;
    // A digit label makes the whole text a number: label '1' with 12 rows accepts "1" to "12".
    if (firstLabel >= '0' && firstLabel <= '9') {
        zpString text;
        text.Assign(rowText);
        int first = firstLabel - '0';
        int n = text.ToShort();
        return n >= first && n <= first + rowCount - 1;
    }
    // Other labels compare the first character alone: 'A' with 3 rows accepts 'A' to 'C', and "Bx"
    // counts as 'B'.
    int c = static_cast<unsigned char>(rowText[0]);
    return c >= firstLabel && c <= firstLabel + rowCount - 1;
}

zctTableList::~zctTableList()
{
    for (zctFormFileData*& block : mBlocks)
        ReleaseBlock(block);
}

// Takes the pointer by reference and clears it, so a second call on the same slot does nothing.
void zctTableList::ReleaseBlock(zctFormFileData*& block)
{
    if (block && mForm)
        mForm->ReleaseAttribute(block);
    block = nullptr;
}

zpError zctTableList::LoadGroup(int group)
{
    // Emptied before anything can fail, so an error leaves the group with no tables and count 0.
    // Table pointers handed out earlier for this group end here.
    mTables[group].clear();
    mCount[group] = 0;
    ReleaseBlock(mBlocks[group]);
    if (!mForm)
        return 0;
    // Group 0 reads attribute 2000 and group 1 reads 2001; a form without the block simply has no
    // tables in that group.
    zctFormFileData* block = mForm->FindAttribute(uint16_t(2000 + group));
    if (!block)
        return 0;
    const uint8_t* data = block->GetData();
    if (!data) {
        mForm->ReleaseAttribute(block);
        return zpError(zpExceptionBase(203, kThisFile, 446, true));
    }
    uint32_t size = block->GetSize();
    uint16_t count = size >= 2 ? Word(data) : 0;
    // A count that claims more records than the block holds marks a damaged template.
    uint32_t fit = size >= 2 ? (size - 2) / kTableRecordSize : 0;
    // Checked before the loop, which would otherwise read past the block. Dividing the size, not
    // multiplying the count, gives whole records, so trailing bytes are ignored.
    if (count > fit) {
        mForm->ReleaseAttribute(block);
        zpError damaged(zpExceptionBase(120, kThisFile, __LINE__, false));
        damaged.AddContext(zpCStringContext(kThisFile, __LINE__, "table records reach past their block"));
        return damaged;
    }
    // Numbering runs on: after 3 tables in group 0, the first of group 1 is number 4. Group 0 must
    // therefore be loaded first.
    uint16_t before = group ? mCount[0] : 0;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* r = data + 2 + uint32_t(i) * kTableRecordSize;
        zctTableRecord record;
        record.mTableID.SetRaw(reinterpret_cast<const char*>(r));
        record.mFirstField = Word(r + 8);
        record.mLastField = Word(r + 10);
        record.mRowCount = Word(r + 12);
        record.mFirstLabel = r[14];
        record.mFlags = r[15];
        mTables[group].push_back(std::make_unique<zctTable>(record, mForm, uint16_t(before + i + 1)));
    }
    mCount[group] = count;
    // From here the list owns the block and gives it back on a reload or in the destructor; the
    // failure paths above release it themselves.
    mBlocks[group] = block;
    return 0;
}

zpError zctTableList::Load()
{
    // Goes on from the first group not yet loaded, so repeated calls cost little and a failed
    // group is tried again next time.
    for (int g = mGroupsLoaded; g < 2; ++g) {
        zpError error = LoadGroup(g);
        if (error.IsError())
            return error;
        mGroupsLoaded = uint8_t(g + 1);
    }
    return 0;
}

uint16_t zctTableList::FindTable(const zctFormID& id)
{
    if (id.IsBlank() || Load().IsError())
        return 0;
    for (int g = 0; g < 2; ++g)
        for (const auto& t : mTables[g])
            if (t->GetTableID() == id)
                return t->GetNumber();
    return 0;
}

// Searches in table order, so the first table holding the field wins; 0 stands for both no match
// and a failed load.
uint16_t zctTableList::GetTableOfField(uint16_t fieldIndex)
{
    if (Load().IsError())
        return 0;
    for (int g = 0; g < 2; ++g)
        for (const auto& t : mTables[g])
            if (t->HoldsField(fieldIndex))
                return t->GetNumber();
    return 0;
}

zctTable* zctTableList::GetTable(uint16_t index)
{
    if (index == 0 || Load().IsError())
        return nullptr;
    if (index <= mCount[0])
        return mTables[0][index - 1].get();
    // With counts 3 and 2, index 4 gives the second group's element 0, and 6 gives null.
    if (index <= mCount[0] + mCount[1])
        return mTables[1][index - mCount[0] - 1].get();
    return nullptr;
}

uint16_t zctTableList::GetCount() { return Load().IsError() ? 0 : uint16_t(mCount[0] + mCount[1]); }
uint16_t zctTableList::GetSecondGroupCount() { return Load().IsError() ? 0 : mCount[1]; }

// Loads group 0 alone, so it can answer even when the second group's block is damaged.
uint16_t zctTableList::GetFirstGroupCount()
{
    if (mGroupsLoaded == 0 && LoadGroup(0).IsOK())
        mGroupsLoaded = 1;
    return mCount[0];
}

bool zctTableList::IsSecondGroupTable(uint16_t index)
{
    if (Load().IsError())
        return false;
    return index > mCount[0] && index <= mCount[0] + mCount[1];
}

void zctTableList::ResolveAll(zpError& rError)
{
    if (rError.IsError())
        return;
    rError = Load();
    // An error stops the next group, and the remaining tables of this one return early because the
    // getters do nothing once rError is set.
    for (int g = 0; g < 2 && rError.IsOK(); ++g)
        for (const auto& t : mTables[g])
            t->ResolveLinks(rError);
}
