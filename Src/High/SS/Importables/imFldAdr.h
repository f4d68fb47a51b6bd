// zimFieldAddress: the working address of one destination field while a
// mapping places values: the form levels that lead to it with the copy
// chosen at each, the field with its row, and which of them may still repeat.
// Built from a field-address attribute of a mapping; copy and row numbers are
// filled in as the mapping engine goes. Positions run over the levels, then
// the field (position GetLevelCount()).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctAttVarListPartBase;
class zimAttFieldAddress;

class zimFieldAddress : public zpBase {
public:
    // One form level.
    class FormIDAndIndex : public zpBase {
    public:
        FormIDAndIndex(const zctFormID& id, uint16_t repeating, uint16_t index)
            : mFormID(std::make_unique<zctFormID>(id)), mRepeating(repeating), mIndex(index)
        {
        }
        FormIDAndIndex(const FormIDAndIndex& other);
        FormIDAndIndex& operator=(const FormIDAndIndex& other);

        // Blanks without an id.
        zctFormID GetFormID() const { return mFormID ? *mFormID : zctFormID(); }
        uint16_t GetRepeating() const { return mRepeating; }
        uint16_t GetIndex() const { return mIndex; }
        void SetIndex(uint16_t index) { mIndex = index; }
        void SetRepeating(uint16_t repeating) { mRepeating = repeating; }

    private:
        std::unique_ptr<zctFormID> mFormID;
        uint16_t mRepeating;
        uint16_t mIndex;
    };

    zimFieldAddress() = default;
    // One level per form part, then the field, each with its repeating flag and index 0.
    zimFieldAddress(zpError& rError, const zimAttFieldAddress& attribute);
    zimFieldAddress(const zimFieldAddress& other);
    zimFieldAddress& operator=(const zimFieldAddress& other);

    // Ids and indexes level by level; the repeating flags do not count.
    bool IsEqual(const zimFieldAddress& other) const;
    bool IsNotEqual(const zimFieldAddress& other) const { return !IsEqual(other); }

    uint16_t GetLevelCount() const { return uint16_t(mLevels.size()); }
    uint16_t GetPositionCount() const { return uint16_t(mLevels.size() + 1); }
    // Blanks and 0 past the levels.
    void GetLevel(uint16_t position, zctFormID& id, uint16_t& index) const;
    void GetField(zctFormID& id, uint16_t& index) const
    {
        id = mFieldID;
        index = mFieldIndex;
    }
    uint16_t GetIndex(uint16_t position) const;
    bool HasIndex(uint16_t position) const { return GetIndex(position) > 0; }
    // Chooses the copy (or row) at position: it no longer counts as open.
    void SetIndex(uint16_t position, uint16_t index);
    uint16_t GetFirstRepeatingLevel() const;
    uint16_t CountRepeating() const;
    bool IsSingle() const;
    // "W2[2]:STATEAMT[3]": levels joined by ":", the field right behind the last.
    void GetText(zpString& out) const;
    // A variable field at row n becomes the n-th field its substitution lists, at index 0.
    void ApplySubstitution(zpError& rError, const zctAttVarListPartBase& substitutions);

    const zctFormID& GetFieldID() const { return mFieldID; }
    uint16_t GetFieldIndex() const { return mFieldIndex; }
    uint16_t GetFieldRepeating() const { return mFieldRepeating; }
    // Appends a level (for addresses made without an attribute).
    void AppendLevel(const zctFormID& id, uint16_t repeating, uint16_t index);
    void SetField(const zctFormID& id, uint16_t repeating, uint16_t index);

private:
    std::vector<FormIDAndIndex> mLevels;
    zctFormID mFieldID;
    uint16_t mFieldIndex = 0;
    uint16_t mFieldRepeating = 0;
};
