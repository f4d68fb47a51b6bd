// Importable instances and values: the tree every import format parses its
// data into.
//
// One instance per occurrence of an importable (one employee's W-2), holding
// values (texts turned into typed field values and accumulated) and child
// instances, each built from its declaration in the templates. A node owns
// its children; they sit in two lists in step: by (declared position,
// creation sequence), which owns them and gives the walk order, and by
// (name, tag) for look-ups. Descriptions for messages are evaluated from the
// declarations and cached until the subtree changes.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccFormBase;
class zccFormSet;
class zctFormID;
class zccValue;
class zimAttImportableValue;
class zimImportableFactory;
class zimImportableInstance;
class zimSourceAccount;
class zimSourceBinding;
class zimUniqueInstanceTag;
class zimImportableMappingTarget;
class zgiGeneralImport;

// A text that does not suit the value's type.
inline constexpr Error_t_t kimErrValueText = 10334;
// A value name its importable does not declare.
inline constexpr Error_t_t kimErrNoValue = 10332;

class zimImportableOrValueBase : public zpBase {
public:
    ~zimImportableOrValueBase() override;
    zimImportableOrValueBase(const zimImportableOrValueBase&) = delete;
    zimImportableOrValueBase& operator=(const zimImportableOrValueBase&) = delete;

    uint16_t GetClassID() const override = 0;
    // The node's text for messages and questions.
    virtual void GetDisplayText(zpError& rError, zpString& text) = 0;
    // Whether a scoped walk from root, at most level deep (0: any depth), sees the node.
    virtual bool IsInScope(const zimImportableOrValueBase* root, uint16_t level) const;

    bool IsValue() const;
    zimImportableFactory* GetFactory() const { return mFactory; }
    zimImportableInstance* GetParent() const { return mParent; }
    zimImportableOrValueBase* GetNextSibling() const { return mNext; }
    zimImportableOrValueBase* GetPreviousSibling() const { return mPrevious; }
    const zpString& GetName() const { return mName; }
    const zimUniqueInstanceTag* GetTag() const { return mTag.get(); }
    // Takes tag over, deleting the old one.
    void SetTag(zimUniqueInstanceTag* tag);
    uint32_t GetRepeating() const { return mRepeating; }
    uint32_t GetScopeMode() const { return mScopeMode; }
    uint16_t GetPosition() const { return mPosition; }
    uint16_t GetSequence() const { return mSequence; }
    // Number of ancestors.
    uint16_t GetDepth() const;
    bool IsAncestor(const zimImportableOrValueBase* node) const;
    // The ancestor n levels below the root (n 0: the root); null past the node.
    const zimImportableOrValueBase* GetAncestor(uint16_t n) const;
    void GetAncestorName(uint16_t n, zpString& out) const;
    bool IsAncestorRepeating(uint16_t n) const;
    // Children orders (position, sequence); names (name, then untagged first, then tags).
    int CompareOrder(const zimImportableOrValueBase& other) const;
    int CompareName(const zimImportableOrValueBase& other) const;

protected:
    // The name is set by the derived class's Initialise, from the declaration's shared block.
    zimImportableOrValueBase(zimImportableFactory* factory, zimImportableInstance* parent, zimUniqueInstanceTag* tag);
    // One more than the highest sequence among the parent's children.
    uint16_t NextSequence() const;

    zimImportableFactory* mFactory;
    zimImportableInstance* mParent;
    zimImportableOrValueBase* mNext = nullptr;
    zimImportableOrValueBase* mPrevious = nullptr;
    zpString mName;
    std::unique_ptr<zimUniqueInstanceTag> mTag;
    uint32_t mRepeating = 0;
    uint32_t mScopeMode = 0;
    uint16_t mPosition = 0;
    uint16_t mSequence = 0;

    friend class zimImportableInstance;
};

class zimImportableValue : public zimImportableOrValueBase {
public:
    static constexpr uint16_t kClassID = 1751;

    // Initialised from its declaration under the parent's importable (10332 when undeclared).
    zimImportableValue(zpError& rError, zimImportableFactory* factory, zimImportableInstance* parent,
                       const char* name, zimUniqueInstanceTag* tag);
    ~zimImportableValue() override;
    // A value made in its parent's block of declared values leaves the memory to the block.
    void operator delete(zimImportableValue* value, std::destroying_delete_t);

    uint16_t GetClassID() const override { return kClassID; }
    void GetDisplayText(zpError& rError, zpString& text) override;
    bool IsInScope(const zimImportableOrValueBase* root, uint16_t level) const override;

    // Validates, converts and accumulates text (replace 1: the new value wins).
    void SetText(zpError& rError, const char* text, uint16_t replace);
    // Whether text suits a value-type flag.
    static bool Validate(const char* text, uint32_t typeFlag);
    // The value's text; "Yes" or "No" for a check box; empty without a value.
    void GetText(zpError& rError, zpString& text) const;

    const zccValue* GetValue() const { return mValue; }
    uint32_t GetType() const { return mType; }
    uint16_t IsIdentifying() const { return mIdentifying; }

private:
    void Initialise(zpError& rError, const char* name);
    // The declaration under the parent's importable; false when there is none.
    bool FindDeclaration(zpError& rError, zimAttImportableValue& declaration, uint16_t& position) const;
    void ReportBadText(zpError& rError, const char* text);
    void SetValue(zccValue* value);

    uint32_t mType = 0;
    zccValue* mValue = nullptr;
    uint16_t mIdentifying = 0;
    bool mDescribed = true;  // see zimImportableIndex::ValueFacts
    bool mInBlock = false;   // made in the parent's block of declared values

    friend class zimImportableInstance;
};

class zimImportableInstance : public zimImportableOrValueBase {
public:
    static constexpr uint16_t kClassID = 1750;

    // Initialised from its declaration (10331 when undeclared or declared under another parent).
    zimImportableInstance(zpError& rError, zimImportableFactory* factory, zimImportableInstance* parent,
                          const char* name, zimUniqueInstanceTag* tag, uint16_t usesAccrualBasis);
    ~zimImportableInstance() override;

    uint16_t GetClassID() const override { return kClassID; }
    void GetDisplayText(zpError& rError, zpString& text) override;
    virtual void GetDescription(zpError& rError, zpString& shortText, zpString& longText);

    // A new child (the tag is taken over); null, without an error, for an undeclared name.
    zimImportableInstance* AddInstance(zpError& rError, const char* name, zimUniqueInstanceTag* tag);
    zimImportableValue* AddValue(zpError& rError, const char* name, zimUniqueInstanceTag* tag);
    // The existing child (the tag is then deleted), else a new one.
    zimImportableInstance* GetOrAddInstance(zpError& rError, const char* name, zimUniqueInstanceTag* tag);
    zimImportableValue* GetOrAddValue(zpError& rError, const char* name, zimUniqueInstanceTag* tag);
    // With a tag: the child of that name and an equal tag; without one: the
    // non-repeating child of that name. Null when none.
    zimImportableOrValueBase* FindChild(const char* name, const zimUniqueInstanceTag* tag, bool wantValue) const;
    // The one child named name (by the name index); null when none has that name or, with
    // several set, when more than one has.
    zimImportableOrValueBase* FindOnlyChildNamed(const char* name, bool& several) const;
    // Points the neighbours of the order list's entry index at each other.
    void LinkSiblings(uint16_t index);

    uint16_t GetChildCount() const { return uint16_t(mChildren.size()); }
    zimImportableOrValueBase* GetChild(uint16_t index) const
    {
        return index < mChildren.size() ? mChildren[index].get() : nullptr;
    }
    bool HasValue(bool recursive) const;
    uint16_t CountValues(bool recursive) const;
    // The occurrence-th (from 0) child of that exact name, in order.
    zimImportableOrValueBase* FindValueByName(const char* name, uint16_t occurrence) const;
    // The first value of the subtree, in walk order, that names its instance.
    zimImportableValue* FindIdentifyingValue() const;
    bool IsMissingRequiredValue() const;
    void InvalidateDescriptions();

    uint16_t GetSecondValue() const { return mSecondValue; }
    uint16_t GetMaxTextLength() const { return mMaxTextLength; }
    uint16_t GetReplaceFlag() const { return mReplace; }
    zccFormSet* GetFormSet() const { return mFormSet; }
    zimSourceAccount* GetSourceAccount() const { return mAccount; }
    uint16_t GetCopyNumber() const { return mCopyNumber; }
    void SetCopyNumber(uint16_t copy) { mCopyNumber = copy; }
    uint16_t UsesAccrualBasis() const { return mUsesAccrualBasis; }
    uint16_t GetSkipMark() const { return mSkip; }
    void SetSkipMark(uint16_t skip) { mSkip = skip; }
    uint32_t GetImportState() const { return mImportState; }
    void SetImportState(uint32_t state) { mImportState = state; }
    // The nearest ancestor whose import state is not 0.
    zimImportableInstance* FindStateAncestor() const;
    const std::vector<zpString>* GetRequiredValues() const { return mRequired.get(); }
    // Whether the form set's template maps this importable, and any instance
    // below it; analysed once (imRoad.cpp).
    uint16_t IsMapped();
    uint16_t HasMappedDescendants();
    // Sets the mapped mark without an analysis.
    void SetMappedMark(uint16_t mapped)
    {
        mMapped = mapped;
        mAnalysed = 1;
    }
    uint16_t IsAnalysed() const { return mAnalysed; }

    // Source identity (imInstSrc.cpp).
    // The account, and the replace flag its supported importable of this name gives.
    void SetSourceAccount(zimSourceAccount* account);
    void SetReplaceFlag(uint16_t replace) { mReplace = replace; }
    // The form set of this instance and its subtree; a root that is not
    // mapped but has mapped descendants hands its tag down to them.
    void SetFormSet(zpError& rError, zccFormSet* formSet);
    // Null without an account. fresh 0: the held binding; 1: a new one the caller owns.
    zimSourceBinding* GetSourceBinding(zpError& rError, bool fresh);
    // The places of the form set that already hold data of this importable, appended.
    void FindExistingTargets(zpError& rError, std::vector<std::unique_ptr<zimImportableMappingTarget>>& candidates,
                             bool lastOnly = false);
    // The same for one form of the first level alone (its share of the whole list, in order).
    void FindExistingTargetsBelow(zpError& rError,
                                  std::vector<std::unique_ptr<zimImportableMappingTarget>>& candidates,
                                  const zccFormBase* anchor);
    // The form id the first level of this importable's places names; false when it names none.
    bool GetFirstTargetFormID(zpError& rError, zctFormID& out);
    // Whether candidate holds data that this instance's source put there.
    bool IsSameSourceData(zpError& rError, const zimImportableMappingTarget& candidate);
    // A general import over the form set, its context the target, its tag this instance's source.
    std::unique_ptr<zgiGeneralImport> NewGeneralImport(zpError& rError, const zimImportableMappingTarget& target);

    // The import road (imRoad.cpp).
    // Whether one candidate holds this instance's data: its index, and reason
    // 1 (the one form that takes no further copies), 2 (its own source) or 3
    // (the same identifying value).
    bool SelectExistingTarget(zpError& rError, const std::vector<std::unique_ptr<zimImportableMappingTarget>>& candidates,
                              uint16_t& index, uint16_t* reason);
    // Whether the choice looks for this instance's own source tag among the places (not for a
    // descendant whose tagged root has mapped ones still to import).
    bool MatchesBySourceTag() const;
    // The mode byte of this importable's mapping; false when none maps it (or on error).
    bool GetMappingMode(zpError& rError, uint8_t& mode);
    // A new place for the data, owned by the caller; null when none can be made (logged).
    // after, the last place of the whole list when the caller keeps it, is the pattern
    // in place of a walk over every existing place.
    std::unique_ptr<zimImportableMappingTarget> CreateTarget(zpError& rError,
                                                             const zimImportableMappingTarget* after = nullptr);
    // Maps the instance onto target (taken over) and records where the data came from.
    void ImportInto(zpError& rError, zimImportableMappingTarget* target);
    // The same road with an engine that only checks.
    void CheckInto(zpError& rError, zimImportableMappingTarget* target);
    void RecordSourceReference(zpError& rError, bool useParent);

private:
    void Initialise(zpError& rError, const char* name);
    void AnalyseMapping();
    void PropagateTag(zpError& rError, const zimUniqueInstanceTag* tag);
    void WalkExistingTargets(zpError& rError, std::vector<std::unique_ptr<zimImportableMappingTarget>>& candidates,
                             bool lastOnly, bool anchored, const zccFormBase* anchor);
    void Import(zpError& rError, zimImportableMappingTarget* target, uint8_t checkOnly);
    // Removes children with the skip mark; true when any went.
    bool PruneSkipped();
    void SetFormSetOnly(zccFormSet* formSet);
    struct alignas(zimImportableValue) ValueSlot {
        unsigned char bytes[sizeof(zimImportableValue)];
    };
    template <class Node, class Make>
    Node* AddChild(zpError& rError, zimUniqueInstanceTag* tag, Error_t_t undeclared, Make make);
    // AddValue for a declared value, made in slot of the block of declared values.
    zimImportableValue* AddDeclaredValue(zpError& rError, const char* name, ValueSlot& slot);
    // Puts a new child into both lists and links it; takes it over.
    void Insert(std::unique_ptr<zimImportableOrValueBase> child);

    // Room for the values made at initialisation, one block for all: every record's tree holds
    // dozens. Freed after the children.
    std::unique_ptr<ValueSlot[]> mValueBlock;
    std::vector<std::unique_ptr<zimImportableOrValueBase>> mChildren;  // by (position, sequence)
    std::vector<zimImportableOrValueBase*> mByName;                     // by (name, tag)
    uint16_t mSecondValue = 0;
    uint16_t mMaxTextLength = 0;
    uint16_t mReplace = 0;
    zimSourceAccount* mAccount = nullptr;
    zccFormSet* mFormSet = nullptr;
    std::unique_ptr<std::vector<zpString>> mRequired;
    std::unique_ptr<zimSourceBinding> mBinding;
    uint16_t mCopyNumber = 0;
    uint16_t mUsesAccrualBasis = 0;
    uint16_t mSkip = 0;
    zpString mShort;
    zpString mLong;
    uint16_t mDescriptionsValid = 0;
    uint16_t mAnalysed = 0;
    uint16_t mMapped = 0;
    uint16_t mHasMappedDescendants = 0;
    uint32_t mImportState = 0;
};

// Pre-order over instances and values below (and with) a root.
class zimImportableOrValueIterator {
public:
    zimImportableOrValueIterator(zimImportableOrValueBase* root, uint16_t scoped) : mRoot(root), mScoped(scoped) {}
    zimImportableOrValueBase* First();
    zimImportableOrValueBase* Next();

    // The depth limit of scoped walks (0: none), process-wide.
    static void SetScopeLevel(uint16_t level) { sLevel = level; }
    static uint16_t GetScopeLevel() { return sLevel; }
    // The node after node in a pre-order walk that stays below root.
    static zimImportableOrValueBase* Following(const zimImportableOrValueBase* root, zimImportableOrValueBase* node);

private:
    bool Passes(const zimImportableOrValueBase* node) const;

    zimImportableOrValueBase* mRoot;
    zimImportableOrValueBase* mCurrent = nullptr;
    uint16_t mScoped;
    static uint16_t sLevel;

    friend class zimImportableInstanceIterator;
};

// Pre-order over instances only; mode 1 gives the mapped ones.
class zimImportableInstanceIterator {
public:
    zimImportableInstanceIterator(zimImportableInstance* root, uint16_t scoped, uint16_t mode)
        : mRoot(root), mMode(mode), mNodes(root, scoped)
    {
    }
    zimImportableInstance* First();
    zimImportableInstance* Next();

private:
    bool Passes(const zimImportableInstance* instance) const;

    zimImportableInstance* mRoot;
    zimImportableInstance* mCurrent = nullptr;
    uint16_t mMode;
    zimImportableOrValueIterator mNodes;
};
