// zfmRemoveForm: removing a form instance from its form set after asking.
//
// A form that may not be removed gets a warning; a form whose removal takes
// only itself (and its itemizations) gets a Yes/No question (zfmNoKidDialog);
// a form with data-holding dependents gets a dialog that lists, as a tree,
// every form that would go with it (zfmKidDialog).
#pragma once

#include <cstdint>
#include <string>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afListCtl.h"

class CCmdUI;
class zccForm;
class ztfDocument;

inline constexpr UINT knvCmdRemoveForm = 12212;
inline constexpr uint16_t knvRemoveMenuText = 12312;
inline constexpr uint16_t knvRemoveQuestion = 12309;
inline constexpr uint16_t knvCannotRemoveText = 12308;
inline constexpr uint16_t knvCannotRemoveDetail = 12307;
inline constexpr uint32_t knvNoKidTemplate = 12212;
inline constexpr uint32_t knvNoKidTextTemplate = 12213;
inline constexpr uint32_t knvKidTemplate = 12214;
inline constexpr uint32_t knvKidTextTemplate = 12215;

class zfmRemoveForm : public zafCommandTarget {
public:
    explicit zfmRemoveForm(ztfDocument* document, const char* name = "zfmRemoveForm");
    ~zfmRemoveForm() override;

    // Kept for products that name the message of their question.
    virtual bool RemoveFormWithMessage(zccForm* form, uint16_t messageId, bool confirm);
    // Closes the views of the form and its descendants, deletes it and tells
    // the parent's views when it was an itemization.
    virtual zpError DeleteForm(zpError& rError, zccForm* form);

    // True when the form was to be removed.
    bool RemoveForm(zccForm* form, bool confirm, const std::string& extraText);
    zccForm* GetFormBeingRemoved() const noexcept { return mRemoving; }
    ztfDocument* GetDocument() const noexcept { return mDocument; }
    // "&Remove " and the title of form with every "&" doubled.
    static std::string MenuText(zccForm* form);

protected:
    void OnRemoveForm();
    void OnUpdateRemoveForm(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    ztfDocument* mDocument;
    zccForm* mRemoving = nullptr;
};

class zfmNoKidDialog : public zafDialog {
public:
    explicit zfmNoKidDialog(zfmRemoveForm* target);
    zfmNoKidDialog(zfmRemoveForm* target, const std::string& extraText);
    BOOL OnInitDialog() override;
    void OnYes() { EndDialog(IDYES); }
    void OnNo() { EndDialog(IDNO); }

protected:
    DECLARE_MESSAGE_MAP()

private:
    zfmRemoveForm* mTarget;
    std::string mExtraText;
};

class zfmKidDialog : public zafDialog {
public:
    explicit zfmKidDialog(zfmRemoveForm* target);
    zfmKidDialog(zfmRemoveForm* target, const std::string& extraText);
    ~zfmKidDialog() override;
    BOOL OnInitDialog() override;
    zafTreeControl& GetTree() { return mTree; }

    void OnRemoveListed() { EndDialog(IDYES); }
    void OnExpand();
    void OnCollapse();
    void OnShowSelected();
    void OnHelp() {}
    void OnSelChanged(NMHDR*, LRESULT* result);
    void OnItemExpanding(NMHDR* header, LRESULT* result);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void FillTree();
    void AddWithDescendants(zccForm* form, int depth, bool itself);
    void SetExpandButtons(bool expanded);

    zfmRemoveForm* mTarget;
    std::string mExtraText;
    zafTreeControl mTree;
};
