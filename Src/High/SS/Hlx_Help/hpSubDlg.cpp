// The whole of zhpSubTopicDlg: the choice among a topic's sub-topics.

#include "Src/High/SS/Hlx_Help/hpSubDlg.h"

#include <string>

#include "Src/High/SS/Hlx_Help/hhFSInfo.h"
#include "Src/High/SS/Hlx_Help/hhMainTp.h"
#include "Src/High/SS/Hlx_Help/hpRes.h"

namespace {

// Fills a list box with a topic's sub-topics when the dialog opens, and turns the selected row
// back into a content name on OK or a double click. Each row carries its sub-topic's index as item
// data, which links the sorted rows to the topic's own order. The topic pointer is kept for the
// dialog's whole life, so the topic must outlive it.
constexpr size_t kCaptionLimit = 250;

} // namespace

BEGIN_MESSAGE_MAP(zhpSubTopicDlg, zafDialog)
    ON_LBN_DBLCLK(khpSubTopicList, OnDblclkTopicList)
END_MESSAGE_MAP()

zhpSubTopicDlg::zhpSubTopicDlg(zhhMainTopic* topic, CWnd* parent, uint32_t templateId)
    : zafDialog(templateId, parent), mTopic(topic)
{
    zhpEnsureHelpResources();
}

zpError zhpSubTopicDlg::FillTopicList()
{
    HWND list = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, khpSubTopicList) : nullptr;
    if (list == nullptr)
        return zpError(kErrNoList);
    zpError error(0);
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // A null topic counts as having no sub-topics and leaves the list empty without an error.
    const uint16_t count = mTopic != nullptr ? mTopic->GetSubTopicCount() : 0;
    for (uint16_t i = 0; i < count && error.IsOK(); ++i) {
        const zhhSubTopic* sub = mTopic->GetSubTopic(i);
        if (sub == nullptr)
            continue;
        // The list box sorts, so the row returned need not equal i: with "Zoo" then "Art", "Art"
        // lands in row 0 but stores index 1.
        const auto at = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sub->GetName().GetText()));
        if (at < 0)
            error = 3;
        else
            ::SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), i);
    }
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
    if (error.IsOK() && ::SendMessageA(list, LB_GETCOUNT, 0, 0) > 0)
        ::SendMessageA(list, LB_SETCURSEL, 0, 0);
    return error;
}

BOOL zhpSubTopicDlg::OnInitDialog()
{
    zafDialog::OnInitDialog();
    (void)FillTopicList();
    // The caption is a format for the topic's title, cut to the room a caption has.
    CString format;
    GetWindowText(format);
    std::string caption = format.GetString();
    const size_t at = caption.find("%s");
    // The title is inserted as plain text rather than through a formatter, so percent signs in it
    // do no harm.
    if (at != std::string::npos)
        caption.replace(at, 2, mTopic != nullptr ? mTopic->GetName().GetText() : "");
    if (caption.size() > kCaptionLimit)
        caption.resize(kCaptionLimit);
    SetWindowText(caption.c_str());
    return TRUE;
}

void zhpSubTopicDlg::OnOK()
{
    HWND list = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, khpSubTopicList) : nullptr;
    if (list == nullptr || mTopic == nullptr)
        return;
    const auto selected = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives a negative value when no row is selected; returning without EndDialog
    // keeps the dialog open.
    if (selected < 0)
        return;
    // Kept signed so that the list box's error value of -1 fails the range check below instead of
    // becoming a large index.
    const auto index = static_cast<intptr_t>(::SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    if (index < 0 || index >= mTopic->GetSubTopicCount() || mTopic->GetSubTopic(static_cast<uint16_t>(index)) == nullptr)
        return;
    const zhhSubTopic* sub = mTopic->GetSubTopic(static_cast<uint16_t>(index));
    // The help name only: the form set is the caller's to choose.
    mChosen = zhpHelpContentName(sub->GetHelpName().GetText());
    EndDialog(IDOK);
}
