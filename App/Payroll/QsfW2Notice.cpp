/*
 * Shows two notice dialogs with clickable links and submits the W-2s online. Both constructors
 * load the resources and register the link control class, so this is done before a dialog window
 * exists. CSuccessMessage picks its link text when it opens and its page when the link is clicked,
 * both from the same service-off setting, so a caller sets that before showing the dialog. The
 * link handlers pass a page index to Open, which looks it up in kQsfNoticePages.
 */
#include "App/Payroll/QsfW2Notice.h"

#include <cstdio>
#include <string>

#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfViewer.h"
#include "Platform/Win32/Win32CommCtrl.h"
#include "Platform/Win32/Win32Shell.h"

// Indexed by zQsfNoticePage, so the order must follow that enum. The two adjacent literals join
// into one entry, number 2, which kQsfPageQuickGuide opens.
const char* const kQsfNoticePages[kQsfNoticePageCount] = {
    "https://payroll.velanor.com/",
    "https://onlinepayroll.velanor.com/LearnMore/LearnMoreW2.html",
    "https://payroll.velanor.com/support/detail/includes/redirect-tracking.jsp"
    "?domain=downloads.velanor.com&s_cid=PDF_QG_YRQ_W2&path=/glimwick/GlimwickQuickGuide.pdf",
    kQsfPaycheckServiceAddress,
};

namespace {

void RegisterLinkClass()
{
    // Windows cannot create a dialog that contains a SysLink control until this class is
    // registered.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_LINK_CLASS};
    ::InitCommonControlsEx(&init);
}

// A failed open is not reported: the notice has done its part.
void Open(zQsfNoticePage page)
{
    (void)::ShellExecuteA(nullptr, "open", kQsfNoticePages[page], nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace

CString zQsfFillYear(const char* text, int32_t year)
{
    std::string out = text != nullptr ? text : "";
    char yearText[16] = "";
    if (year > 0)
        std::snprintf(yearText, sizeof yearText, "%4d", static_cast<int>(year));
    const std::string placeholder = kQsfYearPlaceholder;
    // The search resumes after the inserted text. "W-2s <_YEAR_>" becomes "W-2s 2017" for 2017;
    // for 0 it becomes "W-2s " and keeps the space.
    for (size_t at = out.find(placeholder); at != std::string::npos; at = out.find(placeholder, at)) {
        out.replace(at, placeholder.size(), yearText);
        at += std::char_traits<char>::length(yearText);
    }
    return CString(out.c_str());
}

// ---- CEmailDialog ----

BEGIN_MESSAGE_MAP(CEmailDialog, zafDialog)
    ON_NOTIFY(NM_CLICK, kQsfEmailFaqLink, OnFaqClick)
END_MESSAGE_MAP()

CEmailDialog::CEmailDialog(CWnd* parent) : zafDialog(kQsfEmailTemplate, parent)
{
    zQsfEnsureResources();
    RegisterLinkClass();
}

CEmailDialog::~CEmailDialog() = default;

void CEmailDialog::OnFaqClick(NMHDR*, LRESULT* result)
{
    Open(kQsfPagePayrollHome);
    if (result != nullptr)
        *result = 0;
}

// ---- CSuccessMessage ----

BEGIN_MESSAGE_MAP(CSuccessMessage, zafDialog)
    ON_NOTIFY(NM_CLICK, kQsfSuccessServiceLink, OnServiceClick)
    ON_NOTIFY(NM_CLICK, kQsfSuccessMoreLink, OnMoreClick)
END_MESSAGE_MAP()

CSuccessMessage::CSuccessMessage(CWnd* parent) : zafDialog(kQsfSuccessTemplate, parent)
{
    zQsfEnsureResources();
    RegisterLinkClass();
}

CSuccessMessage::~CSuccessMessage() = default;

BOOL CSuccessMessage::OnInitDialog()
{
    zafDialog::OnInitDialog();
    const zpString title = zQsfLoadString(kQsfIdsW2sOnline);
    const zpString link = zQsfLoadString(mServiceOff ? kQsfIdsTurnOnService : kQsfIdsShareLink);
    const zpString more = zQsfLoadString(kQsfIdsLearnMore);
    zQsfApp* app = zQsfGetApp();
    // Without an application the year is 0, so zQsfFillYear removes the placeholder from the link
    // text.
    const int32_t year = app != nullptr ? app->QueryHostV8Value() : 0;
    SetDlgItemText(kQsfSuccessTitle, title.GetText());
    SetDlgItemText(kQsfSuccessServiceLink, zQsfFillYear(link.GetText(), year));
    SetDlgItemText(kQsfSuccessMoreLink, more.GetText());
    return TRUE;
}

void CSuccessMessage::OnServiceClick(NMHDR*, LRESULT* result)
{
    Open(mServiceOff ? kQsfPageQuickGuide : kQsfPagePayStubService);
    if (result != nullptr)
        *result = 0;
}

void CSuccessMessage::OnMoreClick(NMHDR*, LRESULT* result)
{
    Open(kQsfPageW2Questions);
    if (result != nullptr)
        *result = 0;
}

bool SubmitW2Online(int32_t first, int32_t second)
{
    zQsfApp* app = zQsfGetApp();
    if (app == nullptr || !app->CanOfferOnlineW2())
        return false;
    return app->SubmitForm(first, 1, second);
}
