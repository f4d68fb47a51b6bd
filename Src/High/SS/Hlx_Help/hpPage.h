// hpPage: one tab of the help window. A page shows a topic by name, or the
// help a menu item gives for a form and field; it loads lazily when shown,
// records what it showed in the window's history when it is left, and gets
// its scroll position back when it shows a history entry again.
#pragma once

#include <cstdint>

#include "Src/High/SS/Hlx_Help/hpCntNm.h"
#include "Src/Win/Af/AppFrame/afDlgView.h"

class zafChiseledDecorator;
class zccForm;
class zhhMenuItemBase;
class zhpDialog;
class zhpGenericHelp;

// Page kinds, in tab order.
inline constexpr int32_t khpTaxHelpPage = 1;
inline constexpr int32_t khpInstructionsPage = 2;
inline constexpr int32_t khpCrossReferencePage = 3;
inline constexpr int32_t khpProgramHelpPage = 4;

// Page templates and their controls.
inline constexpr uint32_t khpPageTemplate = 11200;
inline constexpr uint32_t khpProgramHelpTemplate = 11201;
inline constexpr uint32_t khpCrossReferenceTemplate = 11202;
inline constexpr UINT khpContentsButton = 1010;
inline constexpr UINT khpFormNameStatic = 1011;
inline constexpr UINT khpFieldNameStatic = 1012;
// The application's data-changed broadcast.
inline constexpr UINT khpDataChanged = 2125;

// An 8-character field id padded with blanks (all blanks for null).
void zhpCopyFieldId(char out[9], const char* fieldId);

class zhpPage : public zafDialogView {
public:
    zhpPage(zhpDialog* window, uint32_t templateId, int32_t kind, uint16_t titleId);
    ~zhpPage() override;

    BOOL DestroyWindow() override { return TRUE; }
    BOOL PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;
    BOOL OnInitialize() override;

    virtual int32_t GetMinWidth();
    virtual int32_t GetMinViewHeight();
    virtual BOOL Activate();
    virtual BOOL Deactivate();
    virtual zhpGenericHelp* GetView() const { return mView; }
    virtual zpError ShowContent(zpError& rError);

    BOOL CreatePageWindow(const RECT& rect, uint8_t tabIndex);
    void SetContentName(const zhpHelpContentName& name);
    void SetFormAddress(zccForm* form, const char* fieldId);
    void SetMenuItem(zhhMenuItemBase* item) { mItem = item; }
    void SetBackIndex(uint16_t historyIndex, uint16_t previousIndex)
    {
        mHistoryIndex = historyIndex;
        mPreviousIndex = previousIndex;
    }
    void RestoreScroll(int32_t position, int32_t range);
    void GetFormAndFieldNames(zpString& formName, zpString& fieldName) const;
    void UpdateHeader();

    int32_t GetKind() const noexcept { return mKind; }
    uint8_t GetTabIndex() const noexcept { return mTabIndex; }
    zccForm* GetForm() const noexcept { return mForm; }
    const char* GetFieldId() const noexcept { return mFieldId; }
    const zhpHelpContentName& GetContentName() const noexcept { return mContentName; }
    zhhMenuItemBase* GetMenuItem() const noexcept { return mItem; }
    uint16_t GetHistoryIndex() const noexcept { return mHistoryIndex; }
    uint16_t GetPreviousIndex() const noexcept { return mPreviousIndex; }
    bool IsLoaded() const noexcept { return mLoaded != 0; }
    const zpString& GetTitleText() const noexcept { return mTitle; }

    void OnSize(UINT type, int cx, int cy);
    void OnShowWindow(BOOL show, UINT status);
    void OnContents();
    LRESULT OnDataChanged(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ScrollRange(int32_t& position, int32_t& range) const;
    bool ControlUsable(UINT id) const;

    zhpDialog* mWindow;
    uint8_t mTabIndex = 0;
    zhpGenericHelp* mView;
    zhhMenuItemBase* mItem = nullptr;
    zccForm* mForm = nullptr;
    char mFieldId[9];
    zhpHelpContentName mContentName;
    zafChiseledDecorator* mDecorator = nullptr;
    UINT mTabOrder[10] = {};
    uint16_t mTabOrderCount = 0;
    int32_t mMinWidth = 0;
    int32_t mMinViewHeight = 0;
    uint16_t mHistoryIndex = 0;
    uint16_t mPreviousIndex = 0;
    uint16_t mLoaded = 0;
    int32_t mKind;
    int32_t mRequested = 0;
    zpString mTitle;
};
