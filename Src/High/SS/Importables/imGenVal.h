// zimGenericMappingValue and zimWrappedValues: the values a mapping writes
// into one field.
//
// An entry either refers to an importable value, with the occurrence path
// that led to it (one 1-based number per repeating node passed on the way
// down), or holds a computed value of its own. A group gathers the entries
// that go into the same field, with optional descriptions for itemizing, and
// combines them into the one value written.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccValue;
class zimImportableValue;

class zimGenericMappingValue : public zpBase {
public:
    // Refers to an importable value; takes the path over.
    zimGenericMappingValue(zimImportableValue* value, std::vector<uint16_t> occurrencePath);
    // A computed whole number: 1 when constant is 1, else 0.
    zimGenericMappingValue(zpError& rError, uint16_t constant);
    ~zimGenericMappingValue() override;
    zimGenericMappingValue(const zimGenericMappingValue&) = delete;
    zimGenericMappingValue& operator=(const zimGenericMappingValue&) = delete;

    // The importable value's field value (null without one) or the computed value.
    const zccValue* GetValue() const;
    // The importable value's type flag; 1 for a computed entry.
    uint32_t GetTypeFlag() const;
    // The importable value's number of ancestors; 1 for a computed entry.
    uint16_t GetDepth() const;
    // Whether the node level + 1 below the root (level 0: the root's child) repeats; 0 for a computed entry.
    uint16_t IsRepeatingAt(uint16_t level) const;
    // The occurrence taken at level (0 for a computed entry or a level that does not repeat).
    uint16_t GetOccurrence(uint16_t level) const;
    uint16_t GetPathLength() const { return uint16_t(mPath.size()); }
    uint16_t GetPathAt(uint16_t index) const { return index < mPath.size() ? mPath[index] : 0; }
    uint16_t IsFromImportableValue() const { return mFromValue; }
    uint16_t GetConstant() const { return mConstant; }
    zimImportableValue* GetImportableValue() const { return mImportable; }

private:
    uint16_t mFromValue = 0;
    zimImportableValue* mImportable = nullptr;
    std::vector<uint16_t> mPath;
    uint16_t mConstant = 0;
    zccValue* mValue = nullptr;
};

class zimWrappedValues : public zpBase {
public:
    // A group with its first value and, when given, its first description (both taken over).
    zimWrappedValues(zpError& rError, zimGenericMappingValue* value, zimGenericMappingValue* description);
    ~zimWrappedValues() override;

    void Add(zpError& rError, zimGenericMappingValue* value, zimGenericMappingValue* description);
    uint16_t GetCount() const { return uint16_t(mValues.size()); }
    zimGenericMappingValue* GetAt(uint16_t index) const
    {
        return index < mValues.size() ? mValues[index].get() : nullptr;
    }
    zimGenericMappingValue* GetDescriptionAt(uint16_t index) const
    {
        return mDescriptions && index < mDescriptions->size() ? (*mDescriptions)[index].get() : nullptr;
    }
    bool HasDescriptions() const { return mDescriptions != nullptr; }
    // The description text of value index's importable value; empty for a computed entry.
    void GetDescriptionText(zpError& rError, uint16_t index, zpString& text) const;
    // No value and no description holds a field value.
    bool IsEmpty() const;
    // The group's one value, owned by the caller; null when no entry holds one.
    zccValue* Combine(zpError& rError) const;

private:
    std::vector<std::unique_ptr<zimGenericMappingValue>> mValues;
    std::unique_ptr<std::vector<std::unique_ptr<zimGenericMappingValue>>> mDescriptions;
};

// A new empty value, or a copy of one; null without memory.
zccValue* zimNewValue();
zccValue* zimCopyValue(const zccValue& value);
// How a further value joins a running one.
enum class zimFold { kKeep, kAdd, kJoin };
// Folds next into running: a copy of next when running is empty, else added, joined or kept.
void zimFoldValue(zpError& rError, std::unique_ptr<zccValue>& running, const zccValue& next, zimFold how);
// The pseudo-calc sum of two values (a missing side gives a copy of the other); a new value or null.
zccValue* zimAddValues(zpError& rError, const zccValue* a, const zccValue* b);
// A new text value in the import's string table holding a's text then b's.
zccValue* zimJoinTexts(zpError& rError, const zccValue* a, const zccValue* b);
