// zfdFormInfo and zfdFormHierData: the records a form set's form-selection tree is made from.
//
// A form info stands for one displayable form template of a form set (its id,
// kind, place in the sorted list and instance counts); a hierarchy node is one
// template's place in the tree while the tree is being derived. The nodes live
// only during a build; the form infos are kept by the loaded form set and the
// display cache.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/OSFS/osMovBuf.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

// Codes of deriving the tree.
inline constexpr Error_t_t kfdErrParentNotFound = 11352;
inline constexpr Error_t_t kfdErrNoPlacement = 11353;
inline constexpr Error_t_t kfdErrTreeTooDeep = 11354;
// Deepest level of the tree below the root.
inline constexpr uint16_t kfdMaxTreeDepth = 25;

class zfdFormInfo : public zosMoveablePoolObject {
public:
    zfdFormInfo() = default;
    zfdFormInfo(const zctFormID& id, uint16_t kind) : mFormID(id), mKind(kind) {}

    const zctFormID& GetFormID() const { return mFormID; }
    void SetFormID(const zctFormID& id) { mFormID = id; }
    uint16_t GetKind() const { return mKind; }
    void SetKind(uint16_t kind) { mKind = kind; }
    uint16_t GetCopyCount() const { return mCopyCount; }
    void SetCopyCount(uint16_t n) { mCopyCount = n; }
    uint16_t GetMarkedCount() const { return mMarkedCount; }
    void SetMarkedCount(uint16_t n) { mMarkedCount = n; }
    uint16_t GetMarkedCleanCount() const { return mMarkedCleanCount; }
    void SetMarkedCleanCount(uint16_t n) { mMarkedCleanCount = n; }
    uint16_t GetDataCount() const { return mDataCount; }
    void SetDataCount(uint16_t n) { mDataCount = n; }
    uint16_t GetIndex() const { return mIndex; }
    void SetIndex(uint16_t index) { mIndex = index; }
    void ClearCounts() { mCopyCount = mMarkedCount = mMarkedCleanCount = mDataCount = 0; }

    static int CompareInfos(const zfdFormInfo* a, const zfdFormInfo* b) { return a->mFormID.Compare(b->mFormID); }
    static int CompareToID(const zfdFormInfo* a, const zctFormID& id) { return a->mFormID.Compare(id); }

private:
    zctFormID mFormID;
    uint16_t mKind = 0;
    uint16_t mCopyCount = 0;
    uint16_t mMarkedCount = 0;
    uint16_t mMarkedCleanCount = 0;
    uint16_t mDataCount = 0;
    uint16_t mIndex = 0;
};

class zfdFormHierData : public zpBase {
public:
    zfdFormHierData() = default;

    // Inserts in key order (children with equal keys keep no particular order).
    void AddChild(zpError& rError, zfdFormHierData* child);
    void AddFormInfo(zfdFormInfo* info) { mFormInfos.push_back(info); }
    void RemoveChildAt(size_t index) { mChildren.erase(mChildren.begin() + static_cast<std::ptrdiff_t>(index)); }
    // The position when positioned at top or under a parent, else the sort order.
    uint16_t GetSortKey() const { return mPositionedAtTop || mPositionedUnderParent ? mPosition : mSortOrder; }

    static int CompareByID(const zfdFormHierData* a, const zfdFormHierData* b)
    {
        return a->mFormID.Compare(b->mFormID);
    }
    static int CompareByKey(const zfdFormHierData* a, const zfdFormHierData* b)
    {
        return int(a->GetSortKey()) - int(b->GetSortKey());
    }

    const zctFormID& GetFormID() const { return mFormID; }
    void SetFormID(const zctFormID& id) { mFormID = id; }
    uint16_t GetKind() const { return mKind; }
    void SetKind(uint16_t kind) { mKind = kind; }
    const zctFormID& GetKind4ParentID() const { return mKind4ParentID; }
    void SetKind4ParentID(const zctFormID& id) { mKind4ParentID = id; }
    uint16_t GetSortOrder() const { return mSortOrder; }
    void SetSortOrder(uint16_t order) { mSortOrder = order; }
    const zctFormID& GetParentID() const { return mParentID; }
    void SetParentID(const zctFormID& id) { mParentID = id; }
    const zctFormID& GetPositionedParentID() const { return mPositionedParentID; }
    void SetPositionedParentID(const zctFormID& id) { mPositionedParentID = id; }
    uint16_t GetPosition() const { return mPosition; }
    void SetPosition(uint16_t position) { mPosition = position; }
    uint16_t GetPlacedByKind() const { return mPlacedByKind; }
    void SetPlacedByKind(uint16_t on) { mPlacedByKind = on ? 1 : 0; }
    uint16_t GetUnderParent() const { return mUnderParent; }
    void SetUnderParent(uint16_t on) { mUnderParent = on ? 1 : 0; }
    uint16_t GetPositionedAtTop() const { return mPositionedAtTop; }
    void SetPositionedAtTop(uint16_t on) { mPositionedAtTop = on ? 1 : 0; }
    uint16_t GetPositionedUnderParent() const { return mPositionedUnderParent; }
    void SetPositionedUnderParent(uint16_t on) { mPositionedUnderParent = on ? 1 : 0; }
    const zpString& GetTitle() const { return mTitle; }
    void SetTitle(const zpString& text) { mTitle.Assign(text); }
    const zpString& GetLabel() const { return mLabel; }
    void SetLabel(const zpString& text) { mLabel.Assign(text); }
    const zpString& GetFirstExtraText() const { return mFirstExtra; }
    void SetFirstExtraText(const zpString& text) { mFirstExtra.Assign(text); }
    uint16_t GetExtraNumber() const { return mExtraNumber; }
    void SetExtraNumber(uint16_t n) { mExtraNumber = n; }
    const zpString& GetSecondExtraText() const { return mSecondExtra; }
    void SetSecondExtraText(const zpString& text) { mSecondExtra.Assign(text); }
    const std::vector<zfdFormInfo*>& GetFormInfos() const { return mFormInfos; }
    const std::vector<zfdFormHierData*>& GetChildren() const { return mChildren; }
    uint16_t GetFlagged() const { return mFlagged; }
    void SetFlagged(uint16_t on) { mFlagged = on ? 1 : 0; }

private:
    zctFormID mFormID;
    uint16_t mKind = 0;
    zctFormID mKind4ParentID;
    uint16_t mSortOrder = 0;
    zctFormID mParentID;
    zctFormID mPositionedParentID;
    uint16_t mPosition = 0;
    uint16_t mPlacedByKind = 0;
    uint16_t mUnderParent = 0;
    uint16_t mPositionedAtTop = 0;
    uint16_t mPositionedUnderParent = 0;
    zpString mTitle;
    zpString mLabel;
    zpString mFirstExtra;
    uint16_t mExtraNumber = 0;
    zpString mSecondExtra;
    std::vector<zfdFormInfo*> mFormInfos;       // not owned
    std::vector<zfdFormHierData*> mChildren;    // not owned, by sort key
    uint16_t mFlagged = 0;
};
