// hpDialog: the one modeless "Help" window. Its pages sit under a tab strip;
// Back walks through what the pages showed, Print prints the current page,
// Search opens the topics window. The static operations open it on first use
// through the document's help command target and drive it with messages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Hlx_Help/hpCntNm.h"
#include "Src/High/SS/Hlx_Help/hpPage.h"
#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afTabCtrl.h"

class zafDocument;
class zccForm;
class zhbTextBlock;
class zhhFormSetInformation;
class zhhInformation;
class zhhMenuItemBase;

inline constexpr uint32_t khpHelpWindowTemplate = 11206;
inline constexpr UINT khpSearchButton = 1001;
inline constexpr UINT khpBackButton = 1002;
inline constexpr UINT khpPrintButton = 1003;
inline constexpr UINT khpTabStrip = 1013;
// Tab commands of the pages of kind 1 to 4.
inline constexpr UINT khpFirstTabCommand = 11200;

// The help window's messages.
inline constexpr UINT khpFormRemoved = 2130;
inline constexpr UINT khpSetFormAddress = 2139;
inline constexpr UINT khpSelectPageKind = 2140;
inline constexpr UINT khpShowTopicInPage = 2141;
inline constexpr UINT khpSetPageItem = 2142;

inline constexpr Error_t_t khpErrNoHelpWindow = 25450;
inline constexpr Error_t_t khpErrNoHelpTarget = 25452;

// What the help window needs of the document's help command target.
class zhpHelpWindowSource {
public:
    virtual ~zhpHelpWindowSource() = default;
    virtual zafDocument* GetHelpDocument() = 0;
    virtual int FormMode() = 0;
    // The information with a reference counted; null without help.
    virtual zhhInformation* AcquireInformation() = 0;
    virtual void ReleaseInformation(zhhInformation* information) = 0;
    // The menu item a string resource's words name; null without one.
    virtual zhhMenuItemBase* FindItem(zpError& rError, uint16_t stringId) = 0;
    // The current form and field id of the form set; false without one.
    virtual bool GetCurrentPosition(zccForm*& form, char fieldId[9]) = 0;
    // Makes the help window (zhpDialog::Create); owner is the main window.
    virtual void CreateHelpWindow(zpError& rError, CWnd* owner) = 0;
    virtual void ShowTopicsWindow(zpError& rError, CWnd* owner) = 0;
    // The topics window's frame, or null.
    virtual CWnd* GetTopicsFrame() = 0;
};

// One history entry.
class zHelpBackInfo : public zpBase {
public:
    int32_t mKind = 0;
    zhpHelpContentName mContentName;
    zccForm* mForm = nullptr;
    char mFieldId[9] = "        ";
    int32_t mScrollPosition = 0;
    int32_t mScrollRange = 0;
    uint16_t mIndex = 0;
    uint16_t mPrevious = 0;
};

// The form address message 2139 carries.
struct zhpFormAddress {
    zccForm* form;
    char fieldId[9];
};

class zhpDialog : public zafDialog {
public:
    zhpDialog(zhpHelpWindowSource* source, CWnd* parent = nullptr);
    ~zhpDialog() override;

    BOOL DestroyWindow() override { return zafDialog::DestroyWindow(); }
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    virtual zpError AddPages(zpError& rError, uint32_t pageTemplate, uint32_t crossReferenceTemplate,
                             uint32_t programHelpTemplate);
    virtual int32_t GetMinClientWidth();
    virtual int32_t GetMinClientHeight();
    virtual zhpPage* CreatePage(uint32_t templateId, int32_t kind, uint16_t titleId);

    // --- opening help ---
    static zpError ShowHelpTopic(zpError& rError, const zhpHelpContentName& name, int32_t kind,
                                 zhpHelpWindowSource* source);
    static zpError ShowFieldHelp(zpError& rError, zhpHelpWindowSource* source, int32_t kind,
                                 zhhMenuItemBase* item, zccForm* form, const char* fieldId);
    // Takes block over: shown in the current page, else the Program Help page.
    static zpError ShowHelpText(zpError& rError, zhbTextBlock* block, zhpHelpWindowSource* source);
    static zpError ShowHelpTopicByText(zpError& rError, zhpHelpWindowSource* source, const char* text);
    static zpError CreateHelpWindow(zpError& rError, zhpHelpWindowSource* source);
    static void CloseHelpWindow();
    static void ShowHelpWindows(bool show);
    // Made by the command target: pages added, window created modeless into the slot.
    static zpError Create(zpError& rError, zhpHelpWindowSource* source, CWnd* owner);
    static zhpDialog* GetHelpWindow();
    // Help-text links open this window from now on (unless something else already takes them).
    static void InstallLinkCalls();

    // --- pages and history ---
    zhpPage* FindPage(int32_t kind) const;
    // A page whose window is gone (it deleted itself).
    void ForgetPage(zhpPage* page);
    void SelectPage(int32_t kind);
    void SetCurrentPage(zhpPage* page);
    void SetFormAddress(zccForm* form, const char* fieldId);
    uint16_t AddBackInfo(int32_t kind, const zhpHelpContentName& name, uint16_t previous, zccForm* form,
                         const char* fieldId);
    void SaveScroll(uint16_t index, int32_t position, int32_t range);
    void RestorePageScroll(zhpPage* page);
    uint16_t EnableBack();
    void Back();
    void PrintPage();

    zhpPage* GetCurrentPage() const noexcept { return mCurrent; }
    zhhInformation* GetInformation() const noexcept { return mInformation; }
    int GetFormMode() const noexcept { return mFormMode; }
    zafDocument* GetDocument() const noexcept { return mDocument; }
    zafTabControl& GetTabStrip() noexcept { return mTabs; }
    uint16_t GetPageCount() const noexcept { return static_cast<uint16_t>(mPages.size()); }
    zhpPage* GetPage(uint16_t n) const noexcept { return n < mPages.size() ? mPages[n] : nullptr; }
    uint16_t GetHistoryCount() const noexcept { return static_cast<uint16_t>(mHistory.size()); }
    const zHelpBackInfo* GetHistory(uint16_t index) const noexcept
    {
        return index >= 1 && index <= mHistory.size() ? mHistory[index - 1].get() : nullptr;
    }
    uint16_t GetLastIndex() const noexcept { return mLastIndex; }
    bool IsNavigating() const noexcept { return mNavigating != 0; }

    void OnSize(UINT type, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    void OnSearch();
    void OnBack() { Back(); }
    void OnPrint() { PrintPage(); }
    LRESULT OnFormRemoved(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFormAddress(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelectPageKind(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowTopicInPage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetPageItem(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    static void BringForward();
    void PlaceChildren();
    void CentreButtons(const CRect& area);
    CRect PagesRect() const;

    zhpHelpWindowSource* mSource;
    zhhInformation* mInformation;
    uint16_t mFormMode;
    zafTabControl mTabs;
    zhpPage* mCurrent = nullptr;
    std::vector<zhpPage*> mPages;
    std::vector<std::unique_ptr<zHelpBackInfo>> mHistory;
    uint16_t mLastIndex = 0;
    uint16_t mNavigating = 0;
    zafDocument* mDocument;
    int32_t mInitialized = 0;
    CRect mFrame;
};
