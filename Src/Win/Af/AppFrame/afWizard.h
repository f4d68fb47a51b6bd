// zafWizardSheet and zafWizardPage: property sheets that run as wizards.
//
// Each page declares which of Back, Next and Finish it offers; the sheet maps
// the way it was left onto the modal result (Finish and OK are IDOK whatever
// the platform reports), keeps a title set by code against the page captions
// the platform would show, ignores Ctrl+Tab, and gives the first control of a
// page the focus once the page has been painted.
#pragma once

#include <cstdint>

#include "Src/Win/Af/AppFrame/afPropSht.h"
#include "Src/Win/Af/AppFrame/afString.h"

class zafWizardPage;

class zafWizardSheet : public zafPropertySheet {
public:
    enum EndState : uint16_t { kNotEnded = 0, kFinished = 1, kEndedOK = 2, kCancelled = 3 };
    // Where a page stands in the sequence (zafWizardPage::SetPosition).
    enum Position : uint16_t { kOnlyPage = 0, kFirstPage = 1, kMiddlePage = 2, kLastPage = 3 };

    explicit zafWizardSheet(bool help = false);
    ~zafWizardSheet() override;

    // With autoPosition the positions follow the page count: the new page is
    // last, the page before it first (of two) or middle.
    BOOL AddPage(zafWizardPage* page, bool autoPosition);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }

    // IDOK after Finish or OK, IDCANCEL after Cancel, else the platform's result
    // (its Finish also IDOK).
    INT_PTR DoModal() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    int RemoveTabStrip() override;
    int AddButtons() override { return 0; }
    void FocusFirstControl() override { zafPropertySheet::FocusFirstControl(); }
    // The page a Next or Back leads to in place of the next one; none by default.
    virtual zafWizardPage* GetNextPage(bool forward)
    {
        (void)forward;
        return nullptr;
    }

    // Records how the sheet ends, then presses the button.
    void PressButton(int button);
    // Records a Finish only, then presses the button.
    void PressButtonOnly(int button);
    void SetFinishText(uint16_t stringId);
    void SetFinishText(const char* text);
    // From now on the only window text the sheet takes.
    void SetTitle(const char* text);

    uint16_t GetEndState() const { return mEndState; }
    const zafString& GetTitle() const { return mTitle; }

protected:
    LRESULT OnSetTextMessage(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    uint16_t mEndState = kNotEnded;
    zafString mTitle;
};

class zafWizardPage : public zafPropertyPage {
public:
    zafWizardPage(zafWizardSheet* sheet, uint32_t templateId, uint32_t captionId = 0);
    ~zafWizardPage() override;

    // Each answers whether the bit concerned was set before.
    bool EnableBack(bool enable);
    // Offering Next takes Finish (and a disabled Finish) away.
    bool EnableNext(bool enable);
    // Without Finish and without Next, a disabled Finish shows.
    bool SetFinish(bool finish);
    uint32_t SetButtons(uint32_t flags);
    // 0 only page, 1 first, 2 middle, 3 last.
    void SetPosition(uint16_t kind);
    // Tells the sheet the page's buttons.
    void ApplyButtons();

    void SetFinishText(const char* text);
    void SetFinishText(uint16_t stringId);
    void SetTitle(const char* text);

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnCancel() override { zafPropertyPage::OnCancel(); }
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override { return zafPropertyPage::OnWizardBack(); }
    LRESULT OnWizardNext() override { return zafPropertyPage::OnWizardNext(); }
    BOOL OnWizardFinish() override { return zafPropertyPage::OnWizardFinish(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    zafWizardSheet* GetWizard() const { return mWizard; }
    bool IsPainted() const { return mPainted; }

protected:
    zafWizardSheet* mWizard;
    bool mPainted = false;
};
