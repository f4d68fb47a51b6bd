// hpTopVw: the topics window. The user types the first letters of a topic,
// picks it from the sorted list of the application's and the form set's
// topics, and displays it in the help window or prints it. It lives in a
// popup frame, floating or docked along the main window's bottom edge.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/Hlx_Help/hhTopLst.h"
#include "Src/High/SS/Hlx_Help/hpCntNm.h"
#include "Src/Win/Af/AppFrame/afDlgView.h"

class zafControlInfo;
class zafListBox;
class zhhInformation;
class zhhMainTopic;
class zhpHelpInformationSource;
class zhpSubTopicDlg;

inline constexpr uint32_t khpTopicsTemplate = 11203;
inline constexpr uint32_t khpTopicsContextMenu = 11200;
inline constexpr UINT khpTopicEdit = 11225;
inline constexpr UINT khpTopicList = 11226;
inline constexpr UINT khpTopicDisplay = 11227;
inline constexpr UINT khpTopicPrint = 11228;
inline constexpr UINT khpTopicClose = 11229;
inline constexpr UINT khpTopicKeepOpen = 11230;
inline constexpr UINT khpTopicDock = 11231;
// The tax document's form-set activation notice.
inline constexpr UINT khpFormSetActivation = 2137;
inline constexpr Error_t_t khpErrSubTopicCancelled = 25001;

class zhpTopicView : public zafDialogView {
public:
    // holder: where the view keeps itself while it lives (the target's member).
    zhpTopicView(zpError& rError, zhpTopicView** holder, zhpHelpInformationSource* source, zafDocument* document,
                 uint32_t templateId = khpTopicsTemplate, uint32_t contextMenuId = khpTopicsContextMenu);
    ~zhpTopicView() override;

    BOOL DestroyWindow() override;
    CFrameWnd* CreateFrame(uint16_t kind) override;
    BOOL OnInitialize() override;
    // The topic list is our own list box, which selects and offers the context menu on a right click.
    BOOL CreateControl(zafControlData& data) override;

    virtual void UpdateControls();
    // Where the list box sits against the template's size, then every control's place.
    virtual zpError RecordLayout(zpError& rError);
    virtual zpError FillList(zpError& rError);

    // Tag 1 for an application topic, 0 for the form set's.
    zhhMainTopic* GetSelectedTopic(uint16_t& tag) const;
    zpError GetSelectedName(zpError& rError, zhpHelpContentName& name);
    zpError ChooseSubTopic(zpError& rError, zhhMainTopic* topic, uint16_t tag, zhpHelpContentName& name);
    // A sub-topic chooser over this view, which the caller owns and runs; null without memory.
    zhpSubTopicDlg* CreateSubTopicDialog(zhhMainTopic* topic);
    zpError FindAndDisplay(zpError& rError, const char* text);
    void DisplaySelected();
    void Display();
    void PrintTopic();
    void CloseWindow();

    void OnEditChange();
    void OnSelChange();
    void OnDisplay() { Display(); }
    void OnPrintTopic() { PrintTopic(); }
    void OnCloseCommand() { CloseWindow(); }
    void OnOK() override { Display(); }
    void OnCancel() override { CloseWindow(); }
    LRESULT OnFormSetActivation(WPARAM wParam, LPARAM lParam);
    // Docked along the main window's bottom edge, or floating again; a beep without room.
    void OnDock();
    void OnSize(UINT type, int cx, int cy);
    void OnEditCut() { SendToEdit(WM_CUT); }
    void OnEditCopy() { SendToEdit(WM_COPY); }
    void OnEditPaste() { SendToEdit(WM_PASTE); }
    void OnUpdateNeedsSelection(CCmdUI* ui);
    void OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }
    void OnUpdateDock(CCmdUI* ui);
    const zafControlInfo* GetListLayout() const noexcept { return mListLayout.get(); }

protected:
    DECLARE_MESSAGE_MAP()

private:
    HWND Item(UINT id) const { return m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, static_cast<int>(id)) : nullptr; }
    bool KeepOpen() const;
    void SendToEdit(UINT message);

    zhpTopicView** mHolder;
    zhpHelpInformationSource* mSource;
    zhhInformation* mInformation = nullptr;
    zhhTopicList mFormSetTopics;
    zhhTopicList mApplicationTopics;
    int32_t mTypedLength = 0;
    std::unique_ptr<zafControlInfo> mListLayout;
    std::unique_ptr<zafListBox> mListBox;
};
