// The importable mapping attributes of a form-set template: the mapping index
// (4470) and one mapping per importable (19800 + its place in the index).
//
// The index lists the orderings parsed instances are imported in and, per
// importable name (sorted, case-sensitive), where its instances go. A mapping
// says how: a target (a form, a row of a field array, or a row of a list of
// fields), variable substitutions, the fields a replacing import clears and
// the statements that write the values. Everything is read in place and
// measured before it is bound, like the importable lists: a count, length or
// size field that reaches past the attribute's data fails the load with the
// attribute's version error, and no accessor reads outside the block.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "Src/Low/AT/Import/imExpr.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSet;

// The stored mapping (10329) or mapping index (10330) is not this version, or is damaged.
inline constexpr Error_t_t kimErrMappingFormat = 10329;
inline constexpr Error_t_t kimErrMappingIndexFormat = 10330;

// Measures of the mapping elements: the size at p within avail bytes, or kAttElemUnreadable.
namespace zimMapLayout {
uint32_t FormAddress(const uint8_t* p, uint32_t avail);
uint32_t FieldAddress(const uint8_t* p, uint32_t avail);
uint32_t FormAddressWrapper(const uint8_t* p, uint32_t avail);
uint32_t Target(const uint8_t* p, uint32_t avail);
uint32_t IndexEntry(const uint8_t* p, uint32_t avail);
uint32_t Ordering(const uint8_t* p, uint32_t avail);
uint32_t Substitution(const uint8_t* p, uint32_t avail);
uint32_t FieldEntry(const uint8_t* p, uint32_t avail);
uint32_t StatementWrapper(const uint8_t* p, uint32_t avail, int depth);
uint32_t StatementList(const uint8_t* p, uint32_t avail, int depth);
// A u16 count and that many elements of one measure.
uint32_t CountedListOf(const uint8_t* p, uint32_t avail, uint32_t (*measure)(const uint8_t*, uint32_t));
// A counted list of strings.
uint32_t Strings(const uint8_t* p, uint32_t avail);
}  // namespace zimMapLayout

// A counted list of reference parts, one per form level from the form set down.
class zimAttFormAddress : public zctAttVarElemBase {
public:
    zimAttFormAddress() : mLevels(0, 0, 0) {}
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    bool IsBound() const { return mBound; }
    // zimAttRefPart elements: the form id and its copy byte.
    const zctAttVarListPartBase& GetLevels() const { return mLevels; }

protected:
    // Binds the levels; false when the element does not fit.
    bool BindLevels(const uint8_t* data, uint32_t size);

    uint32_t mSize = 2;
    bool mBound = false;
    zctAttVarListPartBase mLevels;
};

// The form levels, a byte kept but not read, and the field's reference part.
class zimAttFieldAddress : public zimAttFormAddress {
public:
    zimAttFieldAddress() { mSize = 5; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetFlag() const { return mFlag; }
    // The field id with its index byte.
    const zimAttRefPart& GetFieldPart() const { return mField; }

private:
    uint8_t mFlag = 0;
    zimAttRefPart mField;
};

// An address kind byte, then 1 a form address or 2 a field address; another kind has no body.
class zimAttFormAddressWrapper : public zctAttVarElemBase {
public:
    enum : uint8_t { kFormAddress = 1, kFieldAddress = 2 };
    zimAttFormAddressWrapper() = default;
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetAddressKind() const { return mKind; }
    // Bind the caller's address to the body when the kind matches.
    bool BindFormAddress(zimAttFormAddress& out) const;
    bool BindFieldAddress(zimAttFieldAddress& out) const;

protected:
    const uint8_t* mBody = nullptr;
    uint32_t mBodySize = 0;
    uint32_t mSize = 1;
    uint8_t mKind = 0;
};

// The wrapped address, a target kind byte, and for kind 3 the further fields of the list.
class zimAttImportableMappingTarget : public zimAttFormAddressWrapper {
public:
    enum : uint8_t { kForms = 1, kFieldRows = 2, kFieldList = 3 };
    zimAttImportableMappingTarget() : mFieldList(0, 0, 0) { mSize = 2; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetTargetKind() const { return mTargetKind; }
    // zimAttRefPart elements; empty unless the kind is 3.
    const zctAttVarListPartBase& GetFieldList() const { return mFieldList; }

private:
    uint8_t mTargetKind = 0;
    zctAttVarListPartBase mFieldList;
};

// An importable's name and where its instances go.
class zimAttImportableMappingIndexImportableEntry : public zctAttVarElemBase {
public:
    zimAttImportableMappingIndexImportableEntry() = default;
    // A search key: compares by name only. Out of memory leaves it without a name (IsKey false).
    explicit zimAttImportableMappingIndexImportableEntry(const zpString& name)
        : mKey(new (std::nothrow) zpString(name)) {}
    bool IsKey() const { return mKey != nullptr; }
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    // By name, case-sensitive byte order.
    int Compare(const zpBase& other) const override;
    void GetName(zpString& out) const;
    const zimAttImportableMappingTarget& GetTarget() const { return mTarget; }

private:
    const char* NameText(uint32_t& length) const;

    uint32_t mSize = 3;
    zctAttString mName;
    zimAttImportableMappingTarget mTarget;
    std::unique_ptr<zpString> mKey;
};

// An ordering kind (1-3), importable names and, for kind 3, one value reference per name.
class zimAttImportableOrdering : public zctAttVarElemBase {
public:
    zimAttImportableOrdering() : mNames(0, 0, 0), mExpressions(0, 0, 0) {}
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetKind() const { return mKind; }
    uint16_t GetNameCount() const { return mNames.GetCount(); }
    void GetNameAt(zpError& rError, uint16_t index, zpString& out) const;
    // Binds out to the value reference of name index (kind 3 only); false when there is none.
    bool GetExpressionAt(zpError& rError, uint16_t index, zimAttValueRefExpression& out) const;
    // The first name equal to name ignoring case, and its place.
    bool FindName(zpError& rError, const char* name, uint16_t& position) const;

private:
    uint32_t mSize = 5;
    uint8_t mKind = 0;
    zctAttVarListPartBase mNames;        // zctAttString
    zctAttVarListPartBase mExpressions;  // zimAttValueRefExpression bodies
};

// A variable's name and the fields it stands for.
class zimAttVariableSubstitution : public zctAttVarElemBase {
public:
    zimAttVariableSubstitution() : mFields(0, 0, 0) {}
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    void GetName(zpString& out) const;
    // zimAttRefPart elements.
    const zctAttVarListPartBase& GetFields() const { return mFields; }

private:
    uint32_t mSize = 3;
    zctAttString mName;
    zctAttVarListPartBase mFields;
};

// A field the mapping writes: its id and the form ids from the target form down to its form.
class zimAttImportableMappingFieldEntry : public zctAttVarElemBase {
public:
    zimAttImportableMappingFieldEntry() = default;
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    // Path length, then the path's ids level by level, then the field id.
    int Compare(const zpBase& other) const override;
    const zctFormID& GetFieldID() const { return mField; }
    uint16_t GetPathCount() const { return mCount; }
    // Blanks past the path.
    zctFormID GetPathID(uint16_t index) const;

private:
    uint32_t mSize = 10;
    const uint8_t* mData = nullptr;
    zctFormID mField;
    uint16_t mCount = 0;
};

class zimAttImportableMappingStatementWrapper;

// The statements of a mapping.
class zimAttImportableMappingStatement : public zctAttVarElemBase {
public:
    enum : uint8_t { kAssign = 1, kItemize = 2, kIf = 3, kList = 4 };
    uint32_t GetSize() const override { return mSize; }
    virtual uint8_t GetKind() const = 0;
    bool IsBound() const { return mBound; }

protected:
    uint32_t mSize = 0;
    bool mBound = false;
};

// The field to write and the value.
class zimAttImportableMappingAssignmentStatement : public zimAttImportableMappingStatement {
public:
    zimAttImportableMappingAssignmentStatement() { mSize = 6; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetKind() const override { return kAssign; }
    const zimAttFieldAddress& GetAddress() const { return mAddress; }
    const zimAttExpressionWrapper& GetValue() const { return mValue; }

private:
    zimAttFieldAddress mAddress;
    zimAttExpressionWrapper mValue;
};

// The field to itemize, the descriptions and the amounts.
class zimAttImportableMappingItemizeStatement : public zimAttImportableMappingStatement {
public:
    zimAttImportableMappingItemizeStatement() { mSize = 7; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetKind() const override { return kItemize; }
    const zimAttFieldAddress& GetAddress() const { return mAddress; }
    const zimAttExpressionWrapper& GetDescriptions() const { return mDescriptions; }
    const zimAttExpressionWrapper& GetAmounts() const { return mAmounts; }

private:
    zimAttFieldAddress mAddress;
    zimAttExpressionWrapper mDescriptions;
    zimAttExpressionWrapper mAmounts;
};

// A u16 size of the wrapper (its header included), a statement kind byte and the statement.
class zimAttImportableMappingStatementWrapper : public zctAttVarElemBase {
public:
    zimAttImportableMappingStatementWrapper() = default;
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetKind() const { return mKind; }
    const uint8_t* GetBody() const { return mBody; }
    uint32_t GetBodySize() const { return mBodySize; }
    // Binds statement to the body when its kind is the stored one.
    bool Bind(zimAttImportableMappingStatement& statement) const;
    // A new statement of the stored kind bound to the body; null for another kind (3 without memory).
    std::unique_ptr<zimAttImportableMappingStatement> NewStatement(zpError& rError) const;

private:
    const uint8_t* mBody = nullptr;
    uint32_t mBodySize = 0;
    uint32_t mSize = 3;
    uint8_t mKind = 0;
};

// A condition, an optional then and else branch and an optional value reference.
class zimAttImportableMappingIfStatement : public zimAttImportableMappingStatement {
public:
    zimAttImportableMappingIfStatement() { mSize = 4; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetKind() const override { return kIf; }
    uint8_t HasThen() const { return mHasThen; }
    uint8_t HasElse() const { return mHasElse; }
    uint8_t HasValueRef() const { return mHasValueRef; }
    const zimAttExpressionWrapper& GetCondition() const { return mCondition; }
    const zimAttImportableMappingStatementWrapper& GetThen() const { return mThen; }
    const zimAttImportableMappingStatementWrapper& GetElse() const { return mElse; }
    const zimAttImportableValueRef& GetValueRef() const { return mValueRef; }

private:
    uint8_t mHasThen = 0;
    uint8_t mHasElse = 0;
    uint8_t mHasValueRef = 0;
    zimAttExpressionWrapper mCondition;
    zimAttImportableMappingStatementWrapper mThen;
    zimAttImportableMappingStatementWrapper mElse;
    zimAttImportableValueRef mValueRef;
};

// A u16 size of the element, then a list of statement wrappers.
class zimAttImportableMappingStatementList : public zimAttImportableMappingStatement {
public:
    zimAttImportableMappingStatementList() : mStatements(0, 0, 0) { mSize = 4; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetKind() const override { return kList; }
    // zimAttImportableMappingStatementWrapper elements.
    const zctAttVarListPartBase& GetStatements() const { return mStatements; }

private:
    zctAttVarListPartBase mStatements;
};

class zimAttImportableMapping;

// Attribute 4470 of a form-set template.
class zimAttImportableMappingIndex : public zctAttBase {
public:
    static constexpr uint16_t kType = 4470;
    static constexpr uint32_t kVersion = 65542;

    explicit zimAttImportableMappingIndex(zctFormSet* formSet);
    ~zimAttImportableMappingIndex() override;

    // The attribute system's not-found error without the attribute; 10330 for another version or damaged data.
    zpError Load() override;
    zpError Unload() override;
    zpError BindData(const uint8_t* data, uint32_t size);

    // zimAttImportableOrdering and zimAttImportableMappingIndexImportableEntry elements.
    const zctAttVarListPartBase& GetOrderings() const { return mOrderings; }
    const zctAttVarListPartBase& GetEntries() const { return mEntries; }
    // Binds entry to the entry of name (case-sensitive); its place in position.
    bool FindEntry(zpError& rError, const zpString& name, zimAttImportableMappingIndexImportableEntry& entry,
                   uint16_t& position) const;
    // The loaded mapping of name, owned by the caller; null and no error when the index has no entry.
    std::unique_ptr<zimAttImportableMapping> GetMapping(zpError& rError, const zpString& name) const;

private:
    zpError Damaged(uint32_t line, const char* what);

    zctFormSet* mOwner;
    zctAttVarListPartBase mOrderings;
    zctAttVarListPartBase mEntries;
};

// Attribute 19800 + n: the mapping of the index's n-th importable.
class zimAttImportableMapping : public zctAttBase {
public:
    static constexpr uint16_t kFirstType = 19800;
    static constexpr uint32_t kVersion = 65542;

    zimAttImportableMapping(zctFormSet* formSet, uint16_t position);
    ~zimAttImportableMapping() override;

    zpError Load() override;
    zpError Unload() override;
    zpError BindData(const uint8_t* data, uint32_t size);

    uint8_t GetMode() const { return mMode; }
    void GetText(zpString& out) const;
    const zimAttImportableMappingTarget& GetTarget() const { return mTarget; }
    // zimAttVariableSubstitution and zimAttImportableMappingFieldEntry elements.
    const zctAttVarListPartBase& GetSubstitutions() const { return mSubstitutions; }
    const zctAttVarListPartBase& GetFieldEntries() const { return mFieldEntries; }
    const zimAttImportableMappingStatementList& GetStatements() const { return mStatements; }

private:
    zpError Damaged(uint32_t line, const char* what);
    void Unbind();

    uint8_t mMode = 0;
    zctAttString mText;
    zimAttImportableMappingTarget mTarget;
    zctAttVarListPartBase mSubstitutions;
    zctAttVarListPartBase mFieldEntries;
    zimAttImportableMappingStatementList mStatements;
};
