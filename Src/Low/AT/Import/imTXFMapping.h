// The TXF mapping lists (attribute 4460 of the APPLICATION form set) and
// their elements.
//
// Each instance of the attribute covers a range of TXF versions and holds,
// per TXF reference number, the statements that copy data items of a record
// into importable values: a target (an importable value reference with one
// merge info per level) and source data (data-item names tried in order, or
// a literal). Read in place; Load measures the whole attribute, so a count,
// size or offset reaching past the data fails it with 10328 and no accessor
// reads outside the block.
#pragma once

#include <cstdint>

#include "Src/Low/AT/Import/imExpr.h"
#include "Src/Low/AT/Import/imMapList.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSet;

// A TXF mapping list of another format word, or damaged.
inline constexpr Error_t_t kimErrTXFMappingFormat = 10328;

// Measures: the size of the element at p within avail bytes, or kAttElemUnreadable.
namespace zimTXFLayout {
uint32_t MergeCode(const uint8_t* p, uint32_t avail);
uint32_t MergeInfo(const uint8_t* p, uint32_t avail);
uint32_t Target(const uint8_t* p, uint32_t avail);
uint32_t SourceData(const uint8_t* p, uint32_t avail);
uint32_t Statement(const uint8_t* p, uint32_t avail);
uint32_t Mapping(const uint8_t* p, uint32_t avail);
}  // namespace zimTXFLayout

// u8 code (1-10), then for code 3 a constant text.
class zimAttTXFMergeInfoElement : public zctAttVarElemBase {
public:
    enum : uint8_t {
        kAccount = 1,
        kCategory = 2,
        kConstant = 3,
        kDescription = 4,
        kNoCopy = 5,
        kNoLine = 6,
        kPayee = 7,
        kCategoryR = 8,
        kMajorAccount = 9,
        kSubAccount = 10,
    };
    zimAttTXFMergeInfoElement() = default;
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    // By code.
    int Compare(const zpBase& other) const override;
    uint8_t GetCode() const { return mCode; }
    // Code 3 only: binds text to the constant.
    bool GetText(zctAttString& text) const;

private:
    const uint8_t* mData = nullptr;
    uint32_t mSize = 1;
    uint8_t mCode = 0;
};

// An indexed list of merge-info codes, sorted by code.
class zimAttTXFMergeInfo : public zctAttVarElemBase {
public:
    zimAttTXFMergeInfo() : mList(1, 1, 0) {}
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    // zimAttTXFMergeInfoElement elements.
    const zctAttVarListPartBase& GetList() const { return mList; }

private:
    uint32_t mSize = 2;
    zctAttVarListPartBase mList;
};

// The importable value reference, then a plain list of merge infos: one per
// instance level in order, then one for the value. The list part is the
// merge-info list.
class zimAttTXFMappingTarget : public zctAttVarListPartBase {
public:
    zimAttTXFMappingTarget() : zctAttVarListPartBase(0, 0, 0) {}
    using zctAttVarListPartBase::GetSize;
    void SetData(const uint8_t* data, uint32_t avail) override;
    // The reference and the merge infos; kAttElemUnreadable when they reach past the data.
    uint32_t GetTotalSize() const { return mTotal; }
    const zimAttImportableValueRef& GetValueRef() const { return mRef; }
    bool IsBound() const { return mBound; }

private:
    zimAttImportableValueRef mRef;
    uint32_t mTotal = 4;
    bool mBound = false;
};

// u8 kind; 0: a plain list of data-item names; any other: a literal expression.
class zimAttTXFMappingSourceData : public zctAttVarElemBase {
public:
    zimAttTXFMappingSourceData() : mNames(0, 0, 0) {}
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetKind() const { return mKind; }
    // Kind 0: the names (zctAttString elements).
    bool GetNames(const zctAttVarListPartBase*& names) const;
    // Other kinds: the literal.
    bool GetLiteral(const zimAttLiteralExpression*& literal) const;

private:
    uint32_t mSize = 3;
    uint8_t mKind = 0;
    bool mBound = false;
    zctAttVarListPartBase mNames;
    zimAttLiteralExpression mLiteral;
};

// A target followed directly by source data.
class zimAttTXFMappingStatement : public zctAttVarElemBase {
public:
    zimAttTXFMappingStatement() = default;
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    bool GetTarget(zimAttTXFMappingTarget& target) const;
    bool GetSourceData(zimAttTXFMappingSourceData& source) const;

private:
    const uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    uint32_t mTargetSize = 0;
};

// u16 reference number, then a plain list of statements.
class zimAttTXFMapping : public zctAttVarElemBase {
public:
    zimAttTXFMapping() : mStatements(0, 0, 0) {}
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    // By reference number.
    int Compare(const zpBase& other) const override;
    bool IsBound() const { return mBound; }
    uint16_t GetReferenceNumber() const { return mReference; }
    void SetReferenceNumber(uint16_t reference) { mReference = reference; }
    void Rewind() { mStatements.Rewind(); }
    // Binds statement to the next one; false after the last.
    bool GetNextStatement(zimAttTXFMappingStatement& statement) { return mStatements.GetNext(statement); }
    uint16_t GetStatementCount() const { return mStatements.GetCount(); }

private:
    uint32_t mSize = 4;
    uint16_t mReference = 0;
    bool mBound = false;
    zctAttVarListPartBase mStatements;
};

// Attribute 4460: the format word 0x00010006, the lowest and highest TXF
// version, then the mappings (an indexed list) sorted by reference number.
class zimAttTXFMappingList : public zimAttMappingListBase {
public:
    static constexpr uint16_t kType = 4460;
    static constexpr uint32_t kFormat = 0x00010006;

    // Instance index of the form set's attribute (no form set: Load reports 202).
    zimAttTXFMappingList(zctFormSet* formSet, uint16_t index);
    ~zimAttTXFMappingList() override;

    zpError Unload() override;
    // Load: 202 without that instance; 10328 for another format word or damaged data (then unloaded).
    zpError BindData(const uint8_t* data, uint32_t size) override;

    void GetVersionRange(uint16_t& low, uint16_t& high) const
    {
        low = mLow;
        high = mHigh;
    }
    // zimAttTXFMapping elements.
    const zctAttVarListPartBase& GetMappings() const { return mMappings; }
    // Binds out to the mapping of reference; false (out unbound) when there is none.
    bool FindMapping(uint16_t reference, zimAttTXFMapping& out) const;

private:
    zpError Damaged(uint32_t line, const char* what);
    void Unbind();

    uint16_t mLow = 0;
    uint16_t mHigh = 0;
    zctAttVarListPartBase mMappings;
};
