// Import field addresses.
#include "Src/High/SS/Importables/imFldAdr.h"

#include <new>
#include <string>

#include "Src/Low/AT/Import/imAtMap.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps the address of one destination field as a list of form levels plus the field, each with an
// index and a repeating flag. An address is read from a mapping attribute or put together with
// AppendLevel and SetField, with 0 meaning that no copy or row is chosen yet. SetIndex then fills
// in the choices one position at a time and closes each, while GetFirstRepeatingLevel,
// CountRepeating and IsSingle tell what is still open. ApplySubstitution can finally swap a field
// with a row for a plain field.
static const char kThisFile[] = "imFldAdr.cpp";

// Each level owns its form id, so a copy makes an id of its own. The defaulted copies of
// zimFieldAddress rely on this.
zimFieldAddress::FormIDAndIndex::FormIDAndIndex(const FormIDAndIndex& other)
    : zpBase(), mFormID(other.mFormID ? std::make_unique<zctFormID>(*other.mFormID) : nullptr),
      mRepeating(other.mRepeating), mIndex(other.mIndex)
{
}

zimFieldAddress::FormIDAndIndex& zimFieldAddress::FormIDAndIndex::operator=(const FormIDAndIndex& other)
{
    if (this != &other) {
        // The new id is made before the old one is let go, so running out of memory here leaves
        // the level unchanged.
        mFormID = other.mFormID ? std::make_unique<zctFormID>(*other.mFormID) : nullptr;
        mRepeating = other.mRepeating;
        mIndex = other.mIndex;
    }
    return *this;
}

zimFieldAddress::zimFieldAddress(zpError& rError, const zimAttFieldAddress& attribute)
{
    if (rError.IsError())
        return;
    try {
        const zctAttVarListPartBase& levels = attribute.GetLevels();
        zimAttRefPart part;
        zpString name;
        // Carried from one GetInOrder call to the next, so it must live outside the loop and start
        // at 0.
        uint32_t place = 0;
        // Every value written makes an address: its levels get their room at once.
        mLevels.reserve(levels.GetCount());
        for (uint16_t i = 0; i < levels.GetCount(); ++i) {
            rError = levels.GetInOrder(i, part, place);
            if (rError.IsError())
                return;
            part.GetName(name);
            mLevels.emplace_back(zctFormID(name), part.IsRepeating(), 0);
        }
        attribute.GetFieldPart().GetName(name);
        mFieldID = zctFormID(name);
        mFieldRepeating = attribute.GetFieldPart().IsRepeating();
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a field address");
    }
}

zimFieldAddress::zimFieldAddress(const zimFieldAddress& other) = default;
zimFieldAddress& zimFieldAddress::operator=(const zimFieldAddress& other) = default;

bool zimFieldAddress::IsEqual(const zimFieldAddress& other) const
{
    // The cheap checks come first, and equal level counts make it valid to index both lists in the
    // loop below.
    if (mFieldID != other.mFieldID || mFieldIndex != other.mFieldIndex || mLevels.size() != other.mLevels.size())
        return false;
    for (size_t i = 0; i < mLevels.size(); ++i)
        if (mLevels[i].GetFormID() != other.mLevels[i].GetFormID() ||
            mLevels[i].GetIndex() != other.mLevels[i].GetIndex())
            return false;
    return true;
}

void zimFieldAddress::GetLevel(uint16_t position, zctFormID& id, uint16_t& index) const
{
    if (position < mLevels.size()) {
        id = mLevels[position].GetFormID();
        index = mLevels[position].GetIndex();
    } else {
        // The field's position also lands here, as it is not a level; GetField reads it.
        id = zctFormID();
        index = 0;
    }
}

uint16_t zimFieldAddress::GetIndex(uint16_t position) const
{
    // With two levels, positions 0 and 1 are the levels, 2 is the field, and 3 or more give 0.
    if (position == mLevels.size())
        return mFieldIndex;
    return position < mLevels.size() ? mLevels[position].GetIndex() : 0;
}

void zimFieldAddress::SetIndex(uint16_t position, uint16_t index)
{
    if (position == mLevels.size()) {
        mFieldIndex = index;
        // A chosen position no longer repeats. Without this, GetFirstRepeatingLevel would keep
        // returning the same level and IsSingle would never become true.
        mFieldRepeating = 0;
    } else if (position < mLevels.size()) {
        mLevels[position].SetIndex(index);
        mLevels[position].SetRepeating(0);
    }
}

uint16_t zimFieldAddress::GetFirstRepeatingLevel() const
{
    for (size_t i = 0; i < mLevels.size(); ++i)
        if (mLevels[i].GetRepeating())
            return uint16_t(i);
    // This is also the field's position, but it does not say that the field repeats;
    // GetFieldRepeating tells that.
    return GetLevelCount();
}

uint16_t zimFieldAddress::CountRepeating() const
{
    uint16_t count = mFieldRepeating ? 1 : 0;
    for (const FormIDAndIndex& level : mLevels)
        count = uint16_t(count + (level.GetRepeating() ? 1 : 0));
    return count;
}

bool zimFieldAddress::IsSingle() const
{
    // Gives the same answer as CountRepeating() == 0, but stops at the first open position.
    if (mFieldRepeating)
        return false;
    for (const FormIDAndIndex& level : mLevels)
        if (level.GetRepeating())
            return false;
    return true;
}

void zimFieldAddress::GetText(zpString& out) const
{
    std::string text;
    char id[9];
    auto withIndex = [&text](uint16_t index) {
        if (index != 0)
            text += "[" + std::to_string(index) + "]";
    };
    for (size_t i = 0; i < mLevels.size(); ++i) {
        if (i > 0)
            text += ":";
        mLevels[i].GetFormID().GetText(id);
        text += id;
        withIndex(mLevels[i].GetIndex());
    }
    // No separator goes before the field: levels W2 at 2 and STATE at 0 with field AMT at 3 read
    // "W2[2]:STATEAMT[3]". An index of 0 is left out.
    mFieldID.GetText(id);
    text += id;
    withIndex(mFieldIndex);
    out.Assign(text);
}

void zimFieldAddress::ApplySubstitution(zpError& rError, const zctAttVarListPartBase& substitutions)
{
    if (rError.IsError() || mFieldIndex == 0)
        return;
    zimAttVariableSubstitution entry;
    zpString name;
    uint32_t place = 0;
    for (uint16_t i = 0; i < substitutions.GetCount(); ++i) {
        rError = substitutions.GetInOrder(i, entry, place);
        if (rError.IsError())
            return;
        entry.GetName(name);
        // An entry whose list is shorter than the row is passed over, so a later entry for the
        // same field can still match. If none does, the address stays as it was.
        if (zctFormID(name) != mFieldID || mFieldIndex > entry.GetFields().GetCount())
            continue;
        zimAttRefPart part;
        // Rows count from 1 and the list from 0: row 2 takes the entry at 1.
        rError = entry.GetFields().GetAt(uint16_t(mFieldIndex - 1), part);
        if (rError.IsError())
            return;
        part.GetName(name);
        mFieldID = zctFormID(name);
        // The row is used up by the choice. Index 0 also makes another call return at once, so a
        // field is not substituted twice.
        mFieldIndex = 0;
        return;
    }
}

void zimFieldAddress::AppendLevel(const zctFormID& id, uint16_t repeating, uint16_t index)
{
    // Positions follow the order of these calls, so levels must be appended from the outermost
    // form inwards.
    mLevels.emplace_back(id, repeating, index);
}

void zimFieldAddress::SetField(const zctFormID& id, uint16_t repeating, uint16_t index)
{
    // Replaces id, flag and row together, so nothing of an earlier field remains; the levels are
    // untouched.
    mFieldID = id;
    mFieldRepeating = repeating;
    mFieldIndex = index;
}
