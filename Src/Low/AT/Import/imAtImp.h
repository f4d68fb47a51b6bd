// The importable-list attribute (4450) and its elements: the kinds of data
// that can be imported, declared in the templates.
//
// The APPLICATION form set carries one or more importable lists, told apart
// by the attribute index (the n-th data home holding one). Each declares a
// tree of importables with their values, child importables and descriptions,
// and an index of every importable in it (nested ones with the name of their
// top-level importable). Everything is read in place; Load measures the
// whole attribute first, so that a count, length or offset reaching past the
// data fails the load with 10326 and later reads stay inside the block.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/Low/AT/Import/imExpr.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSetList;

// The stored format is not this version, or the data is damaged.
inline constexpr Error_t_t kimErrImportableListFormat = 10326;
// No importable of the name.
inline constexpr Error_t_t kimErrNoImportable = 10331;

// u16 position of the top-level importable, its name, the top-level name.
class zimAttImportableIndexEntry : public zctAttVarElemBase {
public:
    zimAttImportableIndexEntry() = default;
    // A search key: only its name is compared.
    zimAttImportableIndexEntry(zpError& rError, const char* name);
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    // Byte order of the effective names, case-sensitive.
    int Compare(const zpBase& other) const override;

    uint16_t GetPosition() const { return mPosition; }
    // The effective texts: an override when set, else the stored string.
    void GetName(zpString& out) const;
    void GetTopLevelName(zpString& out) const;
    zpError SetOverrides(const char* name, const char* topLevelName);

private:
    // The effective name as characters and a length.
    const char* NameText(uint32_t& length) const;

    uint32_t mSize = 4;
    uint16_t mPosition = 0;
    zctAttString mName;
    zctAttString mTopLevelName;
    std::unique_ptr<zpString> mNameOverride;
    std::unique_ptr<zpString> mTopLevelOverride;
};

// u32 size (this word included), u8 has-condition, [condition wrapper], parts (wrappers).
class zimAttImportableDescription : public zctAttVarElemBase {
public:
    zimAttImportableDescription() : mParts(0, 0, 0) {}
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint16_t HasCondition() const { return mHasCondition; }
    const zimAttExpressionWrapper& GetConditionWrapper() const { return mCondition; }
    // The node built for the condition (owned here); null without a condition.
    const zimAttExpression* GetCondition() const { return mConditionNode.get(); }
    // A list of zimAttExpressionWrapper elements.
    zctAttVarListPartBase& GetParts() { return mParts; }
    const zctAttVarListPartBase& GetParts() const { return mParts; }

private:
    uint32_t mSize = 7;
    uint16_t mHasCondition = 0;
    zimAttExpressionWrapper mCondition;
    std::unique_ptr<zimAttExpression> mConditionNode;
    zctAttVarListPartBase mParts;
};

// u32 value-type flags, u8 repeating, scope mode, required, identifying; name, description, second text.
class zimAttImportableValue : public zctAttVarElemBase {
public:
    zimAttImportableValue() = default;
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    // Names as texts.
    int Compare(const zpBase& other) const override;

    bool IsBound() const { return mBound; }
    // What SetData was last given, so that a look-up can rebind later.
    const uint8_t* GetBoundData() const { return mData; }
    uint32_t GetBoundAvail() const { return mAvail; }
    uint32_t GetFlags() const { return mFlags; }
    uint32_t GetRepeating() const { return mRepeating; }
    uint32_t GetScopeMode() const { return mScopeMode; }
    uint16_t GetRequired() const { return mRequired; }
    uint16_t GetIdentifying() const { return mIdentifying; }
    const zctAttString& GetName() const { return mName; }
    void GetName(zpString& out) const;
    const zimAttImportableDescription& GetDescription() const { return mDescription; }
    zimAttImportableDescription& GetDescription() { return mDescription; }
    const zctAttString& GetSecondText() const { return mSecond; }

private:
    uint32_t mSize = 18;
    bool mBound = false;
    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
    uint32_t mFlags = 0;
    uint32_t mRepeating = 0;
    uint32_t mScopeMode = 0;
    uint16_t mRequired = 0;
    uint16_t mIdentifying = 0;
    zctAttString mName;
    zimAttImportableDescription mDescription;
    zctAttString mSecond;
};

class zimAttImportable;

// One kind byte (0 importable, 1 value) and the element of that kind.
class zimAttImportableOrValueWrapper : public zctAttVarElemBase {
public:
    enum : uint8_t { kImportable = 0, kValue = 1 };
    zimAttImportableOrValueWrapper() = default;
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;

    uint8_t GetKind() const { return mKind; }
    // Bind the caller's element to the body when the kind matches.
    bool BindImportable(zimAttImportable& out) const;
    bool BindValue(zimAttImportableValue& out) const;

private:
    const uint8_t* mBody = nullptr;
    uint32_t mBodyAvail = 0;
    uint32_t mSize = 1;
    uint8_t mKind = 0xFF;
};

// u8 repeating, u8 second value, u8 scope mode, u16 maximum text length;
// parent name, name, third text; descriptions; children (importable-or-value wrappers).
class zimAttImportable : public zctAttVarElemBase {
public:
    zimAttImportable() : mDescriptions(0, 0, 0), mChildren(0, 0, 0) {}
    uint32_t GetSize() const override { return mSize; }
    void SetData(const uint8_t* data, uint32_t avail) override;
    // Names as texts.
    int Compare(const zpBase& other) const override;

    bool IsBound() const { return mBound; }
    // What SetData was last given, so that a look-up can rebind later.
    const uint8_t* GetBoundData() const { return mData; }
    uint32_t GetBoundAvail() const { return mAvail; }
    uint32_t GetRepeating() const { return mRepeating; }
    uint16_t GetSecondValue() const { return mSecondValue; }
    uint32_t GetScopeMode() const { return mScopeMode; }
    uint16_t GetMaxTextLength() const { return mMaxTextLength; }
    const zctAttString& GetParentName() const { return mParentName; }
    const zctAttString& GetName() const { return mName; }
    void GetName(zpString& out) const;
    const zctAttString& GetThirdText() const { return mThird; }
    // Lists of zimAttImportableDescription and zimAttImportableOrValueWrapper elements.
    zctAttVarListPartBase& GetDescriptions() { return mDescriptions; }
    const zctAttVarListPartBase& GetDescriptions() const { return mDescriptions; }
    zctAttVarListPartBase& GetChildren() { return mChildren; }
    const zctAttVarListPartBase& GetChildren() const { return mChildren; }

    // The child importable of name (with recursive, also deeper ones) into out,
    // and its 1-based position among its own parent's children; 1 when found.
    uint16_t FindChildImportable(zpError& rError, const char* name, zimAttImportable& out, uint16_t& position,
                                 bool recursive) const;
    // The child value of name and its 1-based position among the children; 1 when found.
    uint16_t FindValue(zpError& rError, const char* name, zimAttImportableValue& out, uint16_t& position) const;

private:
    uint32_t mSize = 12;
    bool mBound = false;
    const uint8_t* mData = nullptr;
    uint32_t mAvail = 0;
    uint32_t mRepeating = 0;
    uint16_t mSecondValue = 0;
    uint32_t mScopeMode = 0;
    uint16_t mMaxTextLength = 0;
    zctAttString mParentName;
    zctAttString mName;
    zctAttString mThird;
    zctAttVarListPartBase mDescriptions;
    zctAttVarListPartBase mChildren;
};

// Attribute 4450 of the APPLICATION form set: u32 version 0x00010008, a header
// literal (flag word and text), the index list and the importable list (both
// indexed lists, kind 4).
class zimAttImportableList : public zctAttBase {
public:
    static constexpr uint16_t kType = 4450;
    static constexpr uint32_t kVersion = 0x00010008;

    // On the list's APPLICATION form set (none: Load reports 202).
    zimAttImportableList(zctFormSetList* list, uint16_t index);
    ~zimAttImportableList() override;

    // 202 without an APPLICATION form set or such a list; 10326 for another
    // version or damaged data (the attribute is then unloaded).
    zpError Load() override;
    zpError Unload() override;
    // Binds the header and both lists to a block of size bytes, measuring
    // everything (10326 when anything reaches past it). Load does it with the
    // loaded block.
    zpError BindData(const uint8_t* data, uint32_t size);

    uint32_t GetVersion() const { return mVersion; }
    const zimAttLiteralExpression& GetHeader() const { return mHeader; }
    // Lists of zimAttImportableIndexEntry and zimAttImportable elements.
    zctAttVarListPartBase& GetIndexList() { return mIndexList; }
    zctAttVarListPartBase& GetImportableList() { return mImportables; }

    // Binds out to the top-level importable of name; 1 when found, 0 when not
    // (3 in rError when the search key cannot be made).
    uint16_t FindImportable(zpError& rError, const char* name, zimAttImportable& out);

private:
    zpError Damaged(uint32_t line, const char* what);

    uint32_t mVersion = 0;
    zimAttLiteralExpression mHeader;
    zctAttVarListPartBase mIndexList;
    zctAttVarListPartBase mImportables;
};
