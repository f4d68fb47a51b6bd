// Letter insert codes: the template attribute that declares them, and the codes with their values.
//
// A letter names placeholders ("insert codes") that stand for the value of one
// field of one form. The form-set templates declare them in attribute 4315;
// the entity keeps each code's last value, a single text or, for a code that
// points into a table, a two-dimensional array of texts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/OSFS/osMovObj.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSet;
class zosStream;

inline constexpr uint16_t kclInsertCodeAttribute = 4315;
inline constexpr Error_t_t kclErrUnknownCode = 11400;
inline constexpr Error_t_t kclErrNoSingleValue = 11401;
inline constexpr Error_t_t kclErrShortText = 140;

// One declared code: name and auxiliary text ending in a 0 byte, the form and
// field ids as 8 bytes, the flags low byte first.
class zclAttInsertCode : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;

    bool IsBound() const noexcept { return mBound; }
    const zpString& GetName() const noexcept { return mName; }
    const zpString& GetAuxText() const noexcept { return mAux; }
    const zctFormID& GetFormID() const noexcept { return mFormID; }
    const zctFormID& GetFieldID() const noexcept { return mFieldID; }
    uint16_t GetFlags() const noexcept { return mFlags; }
    bool HasFlag0() const noexcept { return (mFlags & 1) != 0; }
    bool HasFlag1() const noexcept { return (mFlags & 2) != 0; }

private:
    bool mBound = false;
    uint32_t mSize = kAttElemUnreadable;
    zpString mName;
    zpString mAux;
    zctFormID mFormID;
    zctFormID mFieldID;
    uint16_t mFlags = 0;
};

// One instance of attribute 4315 of a form-set template.
class zclAttInsertCodeList : public zctAttVarListBase {
public:
    explicit zclAttInsertCodeList(zctFormSet* owner, uint16_t index = 0);
    // How many instances of attribute 4315 the owner template holds; 0 without an owner.
    uint16_t InstanceCount() const;

private:
    zctFormSet* mOwnerTemplate;
};

// One cell of an array value.
class zclValue : public zpBase {
public:
    zclValue() = default;
    zclValue(uint32_t column, uint32_t row, const zpString& text, uint8_t type, uint8_t valueFlags)
        : mColumn(column), mRow(row), mText(text), mType(type), mValueFlags(valueFlags)
    {
    }
    zclValue(const zclValue& other) = default;
    zclValue& operator=(const zclValue& other) = default;

    uint32_t GetColumn() const noexcept { return mColumn; }
    uint32_t GetRow() const noexcept { return mRow; }
    const zpString& GetText() const noexcept { return mText; }
    uint8_t GetType() const noexcept { return mType; }
    uint8_t GetValueFlags() const noexcept { return mValueFlags; }

    void Store(zpError& rError, zosStream& stream) const;
    void Load(zpError& rError, zosStream& stream);

private:
    uint32_t mColumn = 0;
    uint32_t mRow = 0;
    zpString mText;
    uint8_t mType = 0;
    uint8_t mValueFlags = 0;
};

class zclValueArray : public zpBase {
public:
    // The cell list has 16-bit positions.
    static constexpr uint32_t kMaxCells = 65535;

    zclValueArray() = default;
    zclValueArray(const zclValueArray& other);
    zclValueArray& operator=(const zclValueArray& other);
    ~zclValueArray() override;

    // Empties the array and makes columns x rows empty cells (one with a
    // dimension of 0); more than kMaxCells is 120 and leaves the array empty.
    void SetDimensions(zpError& rError, uint32_t columns, uint32_t rows);
    // Takes ownership; a value outside the dimensions is deleted.
    void SetValue(zclValue* value);
    const zclValue* GetValue(uint32_t column, uint32_t row) const;
    uint32_t IndexOf(uint32_t column, uint32_t row) const;
    void CellOf(uint32_t index, uint32_t& column, uint32_t& row) const;
    void Clear();

    uint32_t GetColumns() const noexcept { return mColumns; }
    uint32_t GetRows() const noexcept { return mRows; }
    uint32_t GetHighestColumn() const noexcept { return mHighColumn; }
    uint32_t GetHighestRow() const noexcept { return mHighRow; }
    uint16_t GetCount() const noexcept { return mCount; }

    void Store(zpError& rError, zosStream& stream) const;
    void Load(zpError& rError, zosStream& stream);

private:
    uint32_t mColumns = 0;
    uint32_t mRows = 0;
    uint32_t mHighColumn = 0;
    uint32_t mHighRow = 0;
    std::vector<std::unique_ptr<zclValue>> mCells;
    uint16_t mCount = 0;
};

class zclInsertCode : public zosMoveableObject {
public:
    enum : uint8_t { kHasValue = 1, kIsArray = 2 };

    zclInsertCode() = default;
    zclInsertCode(const zclInsertCode& other);
    zclInsertCode& operator=(const zclInsertCode& other);
    ~zclInsertCode() override;

    const zpString& GetName() const noexcept { return mName; }
    void SetName(const zpString& name) { mName = name; }
    const zpString& GetAuxText() const noexcept { return mAux; }
    void SetAuxText(const zpString& text) { mAux = text; }
    void SetValueText(zpError& rError, const zpString& text);
    // 11401 without a single value.
    void GetValueText(zpError& rError, zpString& out) const;
    const zpString& GetValueText() const noexcept { return mValueText; }
    void SetArrayFlag(bool on) noexcept;
    void MarkHasValue() noexcept { mFlags |= kHasValue; }
    bool HasValue() const noexcept { return (mFlags & kHasValue) != 0; }
    bool IsArray() const noexcept { return (mFlags & kIsArray) != 0; }
    zclValueArray& GetValueArray() noexcept { return mArray; }
    const zclValueArray& GetValueArray() const noexcept { return mArray; }
    uint8_t GetKind() const noexcept { return mKind; }
    void SetKind(uint8_t kind) noexcept { mKind = kind; }
    bool IsNumericKind() const noexcept { return mKind >= 10 && mKind <= 20; }
    uint8_t GetFlags() const noexcept { return mFlags; }
    // Flags 0, texts and array emptied; the kind stays.
    void ClearValue();

    void Store(zpError& rError, zosStream& stream) const;
    void Load(zpError& rError, zosStream& stream);

    // The names compared without regard to case.
    static int CompareNames(const zclInsertCode& a, const zclInsertCode& b);
    int CompareName(const char* text) const;

private:
    zpString mName;
    zpString mAux;
    zpString mValueText;
    zclValueArray mArray;
    uint8_t mFlags = 0;
    uint8_t mKind = 0;
};

// The letter text record: a 32-bit length, then the characters.
void WriteLetterText(zpError& rError, zosStream& stream, const zpString& text);
// 140 when the stream ends before the announced length.
void ReadLetterText(zpError& rError, zosStream& stream, zpString& text);
// The sizes of the blocks ReadLetterText reads a text of length in.
std::vector<uint32_t> zclLetterTextBlocks(uint32_t length);
