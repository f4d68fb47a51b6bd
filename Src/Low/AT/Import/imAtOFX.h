// The XML-import and OFX mapping lists (attribute 4480 of the APPLICATION
// form set) and their elements.
//
// Each list serves one XML root node and a range of data versions, and holds
// one mapping per (element name, importable): the element a record or an
// aggregate is, the importable it becomes, how many copies of child
// importables it may fill, and the statements that read values out of the
// XML and assign them. Read in place; Load measures the whole attribute, so
// a count, size or offset reaching past the data fails it with 10335 and no
// accessor reads outside the block.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/AT/Import/imExpr.h"
#include "Src/Low/AT/Import/imMapList.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSetList;

// A mapping list of another format version, or damaged.
inline constexpr Error_t_t kimErrOFXMappingFormat = 10335;

// Measures: the size of the element at p within avail bytes, or kAttElemUnreadable.
namespace zimOFXLayout {
uint32_t Limit(const uint8_t* p, uint32_t avail);
uint32_t StatementWrapper(const uint8_t* p, uint32_t avail, int depth);
uint32_t StatementList(const uint8_t* p, uint32_t avail, int depth);
uint32_t Mapping(const uint8_t* p, uint32_t avail);
}  // namespace zimOFXLayout

// u16 highest copy number, then the importable's name.
class zimAttOFXMappingImportableLimit : public zctAttVarElemBase {
public:
    zimAttOFXMappingImportableLimit() = default;
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint16_t GetMaximum() const { return mMaximum; }
    const zctAttString& GetName() const { return mName; }
    void GetName(zpString& out) const;

private:
    uint32_t mSize = 3;
    uint16_t mMaximum = 0;
    zctAttString mName;
};

// The base of the statements.
class zimAttOFXMappingStatement : public zctAttVarElemBase {
public:
    enum : uint8_t { kAssign = 1, kIf = 2, kList = 3 };
    uint32_t GetSize() const override { return mSize; }
    virtual uint8_t GetKind() const = 0;
    bool IsBound() const { return mBound; }

protected:
    uint32_t mSize = 0;
    bool mBound = false;
};

// u16 size of the wrapper (trusted as its size), u8 statement kind, the statement.
class zimAttOFXMappingStatementWrapper : public zctAttVarElemBase {
public:
    zimAttOFXMappingStatementWrapper() = default;
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetKind() const { return mKind; }
    // Binds statement to the body when its kind is the stored one.
    bool Bind(zimAttOFXMappingStatement& statement) const;
    // A new statement of the stored kind bound to the body; null for another kind (3 without memory).
    std::unique_ptr<zimAttOFXMappingStatement> NewStatement(zpError& rError) const;
    // Where the body lies in the attribute's data (null when unbound).
    const uint8_t* GetBody() const { return mBody; }
    uint32_t GetBodySize() const { return mBodySize; }

private:
    const uint8_t* mBody = nullptr;
    uint32_t mBodySize = 0;
    uint32_t mSize = 3;
    uint8_t mKind = 0;
};

// u8 first-occurrence flag, the target value reference, the value's expression.
class zimAttOFXMappingAssignmentStatement : public zimAttOFXMappingStatement {
public:
    zimAttOFXMappingAssignmentStatement() { mSize = 1; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetKind() const override { return kAssign; }
    uint16_t GetFirstOccurrence() const { return mFirst; }
    const zimAttImportableValueRef& GetTarget() const { return mTarget; }
    const zimAttExpressionWrapper& GetExpression() const { return mExpression; }

private:
    uint16_t mFirst = 0;
    zimAttImportableValueRef mTarget;
    zimAttExpressionWrapper mExpression;
};

// u8 has-then, u8 has-else, the condition, then the branches present.
class zimAttOFXMappingIfStatement : public zimAttOFXMappingStatement {
public:
    zimAttOFXMappingIfStatement() { mSize = 2; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetKind() const override { return kIf; }
    uint16_t HasThen() const { return mHasThen; }
    uint16_t HasElse() const { return mHasElse; }
    const zimAttExpressionWrapper& GetCondition() const { return mCondition; }
    const zimAttOFXMappingStatementWrapper& GetThen() const { return mThen; }
    const zimAttOFXMappingStatementWrapper& GetElse() const { return mElse; }

private:
    uint16_t mHasThen = 0;
    uint16_t mHasElse = 0;
    zimAttExpressionWrapper mCondition;
    zimAttOFXMappingStatementWrapper mThen;
    zimAttOFXMappingStatementWrapper mElse;
};

// u16 size of the whole list, then a counted list of statement wrappers.
class zimAttOFXMappingStatementList : public zimAttOFXMappingStatement {
public:
    zimAttOFXMappingStatementList() : mStatements(0, 0, 0) { mSize = 4; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetKind() const override { return kList; }
    // zimAttOFXMappingStatementWrapper elements.
    const zctAttVarListPartBase& GetStatements() const { return mStatements; }

private:
    zctAttVarListPartBase mStatements;
};

// The element's tag reference, the importable reference, the limits and the statements.
class zimAttOFXMapping : public zctAttVarElemBase {
public:
    zimAttOFXMapping() : mLimits(0, 0, 0) {}
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    // By tag name, as texts.
    int Compare(const zpBase& other) const override;

    bool IsBound() const { return mBound; }
    const zimAttOFXTagRef& GetTagRef() const { return mTag; }
    void GetTagName(zpString& out) const;
    const zimAttImportableRef& GetImportableRef() const { return mImportable; }
    // The first part's name; empty without parts.
    void GetImportableName(zpString& out) const;
    // zimAttOFXMappingImportableLimit elements.
    const zctAttVarListPartBase& GetLimits() const { return mLimits; }
    // The limit named name; false without one.
    bool FindLimit(zpError& rError, const char* name, uint16_t& maximum) const;
    const zimAttOFXMappingStatementList& GetStatements() const { return mStatements; }

private:
    uint32_t mSize = 2;
    bool mBound = false;
    zimAttOFXTagRef mTag;
    zimAttImportableRef mImportable;
    zctAttVarListPartBase mLimits;
    zimAttOFXMappingStatementList mStatements;
};

// Attribute 4480: u32 version 0x00010004, root node, lowest and highest
// version, then the mappings (an indexed list) ordered by tag name.
class zimAttOFXMappingList : public zimAttMappingListBase {
public:
    static constexpr uint16_t kType = 4480;
    static constexpr uint32_t kVersion = 0x00010004;

    // On the list's APPLICATION form set (none: Load reports 202).
    zimAttOFXMappingList(zctFormSetList* list, uint16_t index);
    ~zimAttOFXMappingList() override;

    zpError Unload() override;
    // Load: 202 without the attribute; 10335 for another version or damaged data (then unloaded).
    zpError BindData(const uint8_t* data, uint32_t size) override;

    uint32_t GetVersion() const { return mVersion; }
    void GetRootNode(zpString& out) const;
    void GetLowVersion(zpString& out) const;
    void GetHighVersion(zpString& out) const;
    // zimAttOFXMapping elements.
    const zctAttVarListPartBase& GetMappings() const { return mMappings; }
    uint16_t GetMappingCount() const { return mMappings.GetCount(); }
    zpError GetMappingAt(uint16_t n, zimAttOFXMapping& out) const { return mMappings.GetAt(n, out); }

    // Binds out to the (n+1)-th mapping of tagName in list order; unbound when there are fewer.
    void FindMapping(zpError& rError, uint16_t n, const char* tagName, zimAttOFXMapping& out) const;
    // The mappings of tagName counted from the first, stopping at the first other name after a match.
    uint16_t CountMappings(zpError& rError, const char* tagName) const;

private:
    zpError Damaged(uint32_t line, const char* what);
    void Unbind();

    uint32_t mVersion = 0;
    zctAttString mRoot;
    zctAttString mLow;
    zctAttString mHigh;
    zctAttVarListPartBase mMappings;
};
