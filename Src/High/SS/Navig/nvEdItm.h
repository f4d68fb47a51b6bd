// zfmEditItemization and znvFastAccessMultipleCopyForm: the supporting-details
// question of an itemized field, and stepping between the copies of a form.
//
// Typing into a field whose value is the sum of its supporting details asks
// whether to open those details or remove them. The copy commands step to the
// next or previous copy of the shown form (same template, same parent, by
// copy number, wrapping) or let the user choose one through the form locator.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afDialog.h"

class CCmdUI;
class zccForm;
class zfdFormSelectList;
class ztfClassicFormView;
class ztfDocument;

inline constexpr UINT knvCmdEditItemization = 12213;
inline constexpr uint32_t knvEditItemizationTemplate = 12210;
inline constexpr int knvOpenDetailsId = 1000;
inline constexpr int knvRemoveDetailsId = 1001;
inline constexpr UINT knvCmdNextCopy = 11704;
inline constexpr UINT knvCmdPreviousCopy = 11705;
inline constexpr UINT knvCmdChooseCopy = 11706;

class zfmEditItemizationDialog : public zafDialog {
public:
    explicit zfmEditItemizationDialog(uint32_t templateId = knvEditItemizationTemplate);
    void OnOpen() { EndDialog(knvOpenDetailsId); }
    void OnRemove() { EndDialog(knvRemoveDetailsId); }

protected:
    DECLARE_MESSAGE_MAP()
};

class zfmEditItemization : public zafCommandTarget {
public:
    // A null form means the entity's current form when the command comes.
    zfmEditItemization(zccForm* form, ztfDocument* document, uint32_t templateId = knvEditItemizationTemplate,
                       const char* name = "zfmEditItemization");
    ~zfmEditItemization() override;

    virtual void Execute();
    // Hands the details to the "zfmRemoveForm" target; false without one.
    virtual bool RemoveItemization(zccForm* child);

protected:
    void OnEditItemization() { Execute(); }
    DECLARE_MESSAGE_MAP()

private:
    zccForm* mForm;
    ztfDocument* mDocument;
    uint32_t mTemplateId;
};

class znvFastAccessMultipleCopyForm : public zafCommandTarget {
public:
    znvFastAccessMultipleCopyForm(ztfClassicFormView* view, zfdFormSelectList* selectList,
                                  const char* name = "znvFastAccessMultipleCopyForm");
    ~znvFastAccessMultipleCopyForm() override;

    // False at once for a template that allows a single copy (a limit of 1
    // or a negative one); else whether the form set holds two copies.
    bool HasMultipleCopies();
    // Step to the following (preceding) copy, wrapping at the ends.
    void NextCopy() { Step(true); }
    void PreviousCopy() { Step(false); }
    // Lets the document's form locator choose a copy and shows it.
    void SelectCopy();
    // The copies of form (same template and parent), by copy number.
    static std::vector<zccForm*> CopiesOf(zccForm* form);
    // The list the locator is handed when a copy is chosen (the application's).
    void SetFormSelectList(zfdFormSelectList* list) noexcept { mSelectList = list; }
    zfdFormSelectList* GetFormSelectList() const noexcept { return mSelectList; }

protected:
    void OnNextCopy() { NextCopy(); }
    void OnPreviousCopy() { PreviousCopy(); }
    void OnLocateCopy() { SelectCopy(); }
    void OnUpdateCopyStep(CCmdUI* ui);
    void OnUpdateLocateCopy(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    void Step(bool forward);
    zccForm* Form() const;

    ztfClassicFormView* mView;
    zfdFormSelectList* mSelectList;
};
