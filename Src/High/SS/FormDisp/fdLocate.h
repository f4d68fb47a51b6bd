// zfdFormLocator and zfdFormLocatorNode: a request for a form turned into the form instance that answers it.
//
// A request names a template, a tree entry, a form or a field's link; the
// locator finds the form in a form-set instance or creates it (with the
// parent forms it hangs under). Where the request leaves a choice open (which
// copy, which of several forms offered together) the locator describes each
// choice as a node; a wizard shows one page per node and writes the answers
// into it, and the first node then locates the form along the chain.
//
// Form kinds: 1 single top-level form, 2 top-level with several copies, 4
// sub-form under the form its string 11 names, others unlimited. The chain top
// of a template is the nearest template, itself or up through its parents,
// that can have several copies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormSet;
class zctForm;
class zfdFormLocator;
class zfdFormSelectList;
class zfdFormUIView;

// Codes of the locator.
inline constexpr Error_t_t kfdErrChainShape = 11357;
inline constexpr Error_t_t kfdErrDynamicLinkKind = 11361;
// Template flag bits read here.
inline constexpr uint32_t kfdFlagCopyNumbers = 0x8;
inline constexpr uint32_t kfdFlagNoNewCopies = 0x400;
inline constexpr uint32_t kfdFlagAliasDynamicLink = 0x1000;

class zfdFormLocatorNode : public zpBase {
public:
    using NodeList = std::vector<std::unique_ptr<zfdFormLocatorNode>>;

    zfdFormLocatorNode(zfdFormLocator* locator, NodeList* nodes, zccFormSet* formSet, uint32_t kind);
    ~zfdFormLocatorNode() override = default;

    void AddCandidate(zpError& rError, zctForm* display, zctForm* candidate);

    uint32_t GetKind() const { return mKind; }
    uint32_t GetCreateNew() const { return mCreateNew; }
    const zpString& GetNewCopyName() const { return mNewCopyName; }
    uint32_t GetCopyMode() const { return mCopyMode; }
    zccForm* GetSelectedCopy() const { return mSelectedCopy; }
    zccForm* GetChosenForm() const { return mChosenForm; }
    zccForm* GetInitialForm() const { return mInitialForm; }
    int16_t GetTypeIndex() const { return mTypeIndex; }
    uint16_t GetChoiceCount() const
    {
        return mDisplay.size() == mCandidates.size() ? uint16_t(mCandidates.size()) : 0;
    }
    const std::vector<zctForm*>& GetDisplayTemplates() const { return mDisplay; }
    const std::vector<zctForm*>& GetCandidateTemplates() const { return mCandidates; }
    // Of the display template at the locator's current type index (the first when none is chosen).
    void GetDescription(zpString& out) const;
    void GetDisplayLongName(zpString& out) const;
    bool GetCandidateShortName(uint16_t index, zpString& out) const;
    bool GetRequestedShortName(uint16_t index, zpString& out) const;
    void GetCopyPrompt(zpString& out) const;

    zfdFormLocatorNode* Next() const;
    zfdFormLocatorNode* Previous() const;
    bool IsLast() const { return Next() == nullptr; }
    zfdFormLocatorNode* GetPrevNonTypeNode() const;

    // 1 answered and complete, 0 answered with more to choose, else the node's kind.
    uint32_t GetState();
    bool CountAll(uint16_t& existing, uint16_t& remaining);
    bool CountCopies(uint16_t& existing, uint16_t& remaining, const zctForm* formTemplate) const;
    uint16_t MaxCopies(const zctForm* formTemplate) const;
    uint16_t FirstFreeCopy(const zctForm* formTemplate, const zccForm* parent) const;
    bool CanMakeNew();
    bool IsSelectable(zccForm* form);
    bool HasRoomBefore(uint16_t index) const;
    void ListCopies(zpError& rError, std::vector<zccForm*>& out);
    zccForm* Locate(zpError& rError, uint16_t copyNumber);
    // The form of the template under form (itself when it is one), found or created with its parents.
    static zccForm* FindOrCreate(zpError& rError, zccFormSet* formSet, const zctForm* formTemplate, zccForm* form,
                                 uint16_t copyNumber);

    // --- what the wizard pages set ---
    void SetInitialForm(zccForm* form);
    void SetCopyMode(uint32_t mode);
    void SetCreateNew(uint32_t on) { mCreateNew = on != 0 ? 1 : 0; Forget(); }
    void SetNewCopyName(const zpString& name) { mNewCopyName.Assign(name); }
    void SetSelectedCopy(zccForm* form) { mSelectedCopy = form; }
    void SetFormType(uint16_t type);
    void ClearFormType();
    bool TemplateHasFlag(uint32_t bit) const;
    bool SelectByNextTemplate(zccForm* form);

private:
    size_t Position() const;
    void Forget()
    {
        mCountsKnown = 0;
        mCachedType = -2;
    }
    void CommonTail();
    bool ValidType(int16_t index) const { return index >= 0 && size_t(index) < mCandidates.size(); }
    // Whether form, a copy of the template at index, leaves room for node's candidate below it.
    bool RoomBelow(const zfdFormLocatorNode& node, size_t index, zccForm* form) const;
    std::vector<zccForm*> FormsOf(const zctForm* formTemplate) const;

    zfdFormLocator* mLocator;
    NodeList* mNodes;
    zccFormSet* mFormSet;
    uint32_t mKind;
    std::vector<zctForm*> mDisplay;
    std::vector<zctForm*> mCandidates;
    uint32_t mCopyMode = 2;
    uint32_t mCreateNew = 0;
    zccForm* mSelectedCopy = nullptr;
    int16_t mTypeIndex = -1;
    zccForm* mInitialForm = nullptr;
    zccForm* mChosenForm = nullptr;
    zpString mNewCopyName;
    uint16_t mCountsKnown = 0;
    uint16_t mExisting = 0;
    uint16_t mRemaining = 0;
    int16_t mCachedType = -2;
    std::vector<zccForm*> mCopies;
};

class zfdFormLocator : public zpBase {
public:
    zfdFormLocator() = default;
    ~zfdFormLocator() override = default;
    zfdFormLocator(const zfdFormLocator&) = delete;
    zfdFormLocator& operator=(const zfdFormLocator&) = delete;

    void Reset();
    void LocateForm(zpError& rError, zccFormSet* formSet, zctForm* formTemplate, zccForm* baseForm,
                    uint16_t copyNumber);
    void LocateFromForm(zpError& rError, zccFormSet* formSet, zccForm* form, zfdFormSelectList* selectList);
    void LocateView(zpError& rError, zccFormSet* formSet, const zfdFormUIView* view);
    void LocateForms(zpError& rError, zccFormSet* formSet, const std::vector<zctFormID>& ids);
    void LocateLink(zpError& rError, zccFormSet* formSet, zccForm* source, zctForm* target,
                    zfdFormSelectList* selectList, uint16_t row);
    void LocateDynamicLink(zpError& rError, zccFormSet* formSet, zctForm* target, zccForm* source, uint16_t field,
                           uint16_t row);
    // The form that answers the request, created when needed; null when nothing could be made.
    virtual zccForm* GetLocatedForm(zpError& rError);

    zfdFormLocatorNode::NodeList* GetNodes() const { return mNodes.get(); }
    zccFormSet* GetFormSet() const { return mFormSet; }
    zccForm* GetBaseForm() const { return mBaseForm; }
    const std::vector<zctForm*>& GetCandidates() const { return mCandidates; }
    const std::vector<zctForm*>& GetRequestedTemplates() const { return mRequested; }
    int16_t GetCurrentTypeIndex() const { return mCurrentType; }
    void SetCurrentTypeIndex(int16_t index) { mCurrentType = index; }
    uint16_t GetInitialTypeIndex() const { return mInitialType; }
    uint16_t GetCopyNumber() const { return mCopyNumber; }
    zccForm* GetLinkSourceForm() const { return mLinkSource; }
    zctForm* GetLinkTarget() const { return mLinkTarget; }
    bool HasSourceForm() const { return mSourceForm != nullptr; }
    // Whether the dynamic-link source field links to a form now.
    bool IsSourceLinked() const;
    // Links the source field to form; null removes its link.
    zpError SetSourceLink(zpError& rError, zccForm* form);

    // The template string 11 names, in the form set's template; null when none.
    const zctForm* GetParentTemplate(const zctForm* formTemplate) const;
    const zctForm* GetChainTop(const zctForm* formTemplate) const;
    const zctForm* GetNearestNonSubForm(const zctForm* formTemplate) const;
    // Whether a sub-form hangs under from, directly or through sub-form parents.
    bool DescendsFrom(const zctForm* formTemplate, const zctForm* from) const;
    // The requested template at the current type index; without one, the requested
    // template of the first node's selected copy; null when neither gives one.
    zctForm* GetCurrentRequestedTemplate() const;
    // Whether the field's template link leads to a sub-form of the field's own form.
    static bool IsFieldLinkSubForm(zccForm* form, uint16_t field);
    // Whether the template's kind is 4 (a sub-form).
    static bool IsSubFormKind(const zctForm* formTemplate);

private:
    friend class zfdFormLocatorNode;

    void Begin(zccFormSet* formSet);
    zfdFormLocatorNode* AppendNode(zpError& rError, uint32_t kind);
    void AddChain(zpError& rError, const zctForm* formTemplate, int step);
    void BuildNodes(zpError& rError, const std::vector<zctFormID>& ids);
    zctForm* TemplateOf(const zctFormID& id) const;

    std::unique_ptr<zfdFormLocatorNode::NodeList> mNodes;
    uint16_t mCopyNumber = 0;
    std::vector<zctForm*> mCandidates;
    zccForm* mBaseForm = nullptr;
    zccFormSet* mFormSet = nullptr;
    zccForm* mSourceForm = nullptr;
    uint16_t mSourceField = 0;
    uint16_t mSourceRow = 0;
    int16_t mCurrentType = 0;
    uint16_t mInitialType = 0xFFFF;
    std::vector<zctForm*> mRequested;
    zccForm* mLinkSource = nullptr;
    zctForm* mLinkTarget = nullptr;
};
