// hpSubDlg: the modal choice among the sub-topics of a help topic. It lists
// their titles (sorted by the list box) and hands back the content name of
// the one chosen with OK or a double click.
#pragma once

#include <cstdint>

#include "Src/High/SS/Hlx_Help/hpCntNm.h"
#include "Src/Win/Af/AppFrame/afDialog.h"

class zhhMainTopic;

inline constexpr uint32_t khpSubTopicDialog = 11204;
inline constexpr int khpSubTopicList = 11226;

class zhpSubTopicDlg : public zafDialog {
public:
    static constexpr Error_t_t kErrNoList = 10250;
    static constexpr Error_t_t kErrCancelled = 25001;

    zhpSubTopicDlg(zhhMainTopic* topic, CWnd* parent, uint32_t templateId = khpSubTopicDialog);

    BOOL OnInitDialog() override;
    // Closes with OK only when a listed sub-topic is chosen.
    void OnOK() override;
    // 10250 without the list box, 3 when it refuses an entry.
    virtual zpError FillTopicList();
    void OnDblclkTopicList() { OnOK(); }

    const zhpHelpContentName& GetChosenContent() const noexcept { return mChosen; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    zhhMainTopic* mTopic;
    zhpHelpContentName mChosen;
};
