// znvMultipleCopyPage and znvFormTypePage: the pages of the form locator's
// wizard.
//
// The copy page picks one of the existing copies of a form or a new copy
// (with its name), shows how many copies are used and remain, and for a
// dynamic link can remove the link. The type page picks the type of form to
// create. Each writes the choice into its locator node, whose state then sets
// Next and Finish.
#pragma once

#include <cstdint>
#include <string>

#include "Src/Win/Af/AppFrame/afWizard.h"

class zccForm;
class zfdFormLocatorNode;
class znvFormLocator;
class znvFormLocatorWizard;

class znvMultipleCopyPage : public zafWizardPage {
public:
    enum : int {
        kPromptId = 1000,
        kSelectExistingId = 1001,
        kSelectExistingLabelId = 1002,
        kCreateNewId = 1003,
        kCreateNewLabelId = 1004,
        kListId = 1005,
        kNameId = 1006,
        kCountId = 1007,
        kLinkId = 1008,
        kRemoveLinkId = 1009,
        kShowAllId = 1010,
    };

    znvMultipleCopyPage(znvFormLocator* locator, zfdFormLocatorNode* node, znvFormLocatorWizard* wizard,
                        uint32_t templateId);
    // A page of the sheet without a node: the choices do nothing.
    znvMultipleCopyPage(zafWizardSheet* wizard, uint32_t templateId);
    ~znvMultipleCopyPage() override;

    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;

    virtual void OnSelectExisting();
    virtual void OnCreateNew();
    // The buttons' own clicks; a page without a node has nothing to choose.
    void OnSelectExistingClicked()
    {
        if (mNode)
            OnSelectExisting();
    }
    void OnCreateNewClicked()
    {
        if (mNode)
            OnCreateNew();
    }
    void OnSelChange();
    void OnListDblClk();
    void OnNameChange();
    void OnShowAll();
    void OnLink();
    void OnRemoveLink();

    void UpdateButtons();
    void FillCopyList();
    std::string BuildCopyCaption(zccForm* form);
    std::string BuildSelectExistingText();
    std::string BuildCreateNewText();
    std::string BuildCountText();
    std::string BuildShowAllText();
    // The page title and the prompt of control 1000.
    void BuildTitles(std::string& title, std::string& prompt);

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool Checked(int id);
    void Check(int id, bool on);
    void Enable(int id, bool on);
    CWnd* Item(int id) { return m_hWnd ? GetDlgItem(id) : nullptr; }
    void FocusName();
    HWND ListWindow();
    uint16_t RememberedType() const;

    znvFormLocator* mLocator = nullptr;
    zfdFormLocatorNode* mNode = nullptr;
    int32_t mUnused = -1;
};

class znvFormTypePage : public zafWizardPage {
public:
    enum : int { kPromptId = 1011, kListId = 1005 };

    znvFormTypePage(znvFormLocator* locator, zfdFormLocatorNode* node, znvFormLocatorWizard* wizard,
                    uint32_t templateId);
    ~znvFormTypePage() override;

    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    void OnSelChange();
    void OnListDblClk();

    void UpdateButtons();
    void FillTypeList();
    std::string BuildTitle();
    std::string BuildPrompt();
    std::string BuildTypeText(uint16_t index);

protected:
    DECLARE_MESSAGE_MAP()

private:
    znvFormLocator* mLocator;
    zfdFormLocatorNode* mNode;
    int32_t mUnused = -1;
};
