// The tax-form dialogs and decorator, the itemization dialog and the view iterator.

#include "Src/Win/TF/TaxFrame/tfTxDlg.h"

#include <new>

#include <strings.h>

#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Edit/edTable.h"
#include "Src/High/SS/EditWnd/weFrmEd.h"
#include "Src/High/SS/FormsPrint/flPrntPn.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfFrmVwr.h"
#include "Src/Win/TF/TaxFrame/tfMagnfy.h"

namespace {

constexpr UINT kRepaintAll = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;
constexpr int32_t kVisibleZone[4] = {0, 15, 0, 15};
constexpr int kMinimumTrackSize = 200;

zafString LoadText(uint16_t id)
{
    zpError ignored(kNoError);
    return zafString(ignored, id);
}

bool IsClass(HWND hwnd, const char* name)
{
    char buffer[32] = {};
    ::GetClassNameA(hwnd, buffer, sizeof buffer);
    return ::strcasecmp(buffer, name) == 0;
}

bool IsPushButton(HWND hwnd)
{
    if (!IsClass(hwnd, "Button"))
        return false;
    const LONG kind = ::GetWindowLongA(hwnd, GWL_STYLE) & 0x0F;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

void SendToMain(UINT command)
{
    if (zafApplication* application = zafGetApplication())
        application->SendCommand(command, 0, 0);
}

// The line commands run only where the main window's own update handlers allow them.
void SendIfEnabled(UINT command)
{
    if (zafIsCommandEnabled(command))
        SendToMain(command);
}

} // namespace

// ---- ztfTaxFormDecorator ----

BEGIN_MESSAGE_MAP(ztfTaxFormDecorator, zafChiseledDecorator)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

ztfTaxFormDecorator::~ztfTaxFormDecorator() = default;

void ztfTaxFormDecorator::OnSetFocus(CWnd* lost)
{
    mLost = lost ? lost->m_hWnd : nullptr;
    // Shift+Tab from the view lands here: the focus goes on, not back.
    if (!lost || !GetChild() || lost->m_hWnd != GetChild()->m_hWnd)
        zafDecorator::OnSetFocus(lost);
}

// ---- ztfTaxFormDialog ----

BEGIN_MESSAGE_MAP(ztfTaxFormDialog, zafDialog)
    ON_BN_CLICKED(ktfCloseButton, OnClose)
    ON_BN_CLICKED(ktfPrintButton, OnPrint)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_MESSAGE(ktfTabOut, OnTabOut)
END_MESSAGE_MAP()

ztfTaxFormDialog::ztfTaxFormDialog(ztfDocument* document, zccForm* form, uint32_t templateId)
    : zafDialog(templateId, nullptr), mDocument(document), mForm(form), mTemplateId(templateId)
{
    ztfEnsureFormResources();
}

ztfTaxFormDialog::~ztfTaxFormDialog()
{
    if (mAttached && mDocument)
        mDocument->RemoveView(mAttached);
}

RECT ztfTaxFormDialog::GetControlRect(int id)
{
    RECT rect{};
    if (CWnd* control = GetDlgItem(id)) {
        control->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    return rect;
}

RECT ztfTaxFormDialog::ViewArea()
{
    CRect client;
    GetClientRect(&client);
    const RECT close = GetControlRect(ktfCloseButton);
    return RECT{10, 10, client.Width() - 10, client.Height() - (close.bottom - close.top) - 20};
}

BOOL ztfTaxFormDialog::OnInitDialog()
{
    zafDialog::OnInitDialog();
    RECT area = ViewArea();
    const LONG asked = area.bottom;
    mView = CreateFormView(area);
    if (!mView) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    mView->SetDialogHost(true);
    zpError ignored(kNoError);
    AttachView(ignored, mView);
    CRect around;
    mView->GetWindowRect(&around);
    ScreenToClient(&around);
    around.InflateRect(3, 3);
    const DWORD style = (static_cast<DWORD>(::GetWindowLongA(mView->m_hWnd, GWL_STYLE)) & ~(WS_HSCROLL | WS_VSCROLL)) |
                        WS_CHILD | WS_VISIBLE;
    mDecorator = new (std::nothrow) ztfTaxFormDecorator(mView);
    if (mDecorator && !mDecorator->Create(this, style, around, static_cast<UINT>(::GetDlgCtrlID(mView->m_hWnd)))) {
        delete mDecorator;
        mDecorator = nullptr;
    }
    if (area.bottom < asked) {
        // A short form: the dialog loses what the view did not need.
        CRect window;
        GetWindowRect(&window);
        MoveWindow(window.left, window.top, window.Width(), window.Height() - (asked - area.bottom));
        CenterWindow();
    }
    if (mCaptionId != 0)
        SetWindowText(LoadText(static_cast<uint16_t>(mCaptionId)).GetText());
    return FALSE;
}

zpError ztfTaxFormDialog::AttachView(zpError& rError, ztfClassicFormView* view)
{
    if (rError.IsError())
        return rError;
    if (mAttached) {
        if (mDocument)
            mDocument->RemoveView(mAttached);
        mAttached = nullptr;
    }
    if (!view)
        return rError;
    if (mDocument && mDocument->AddView(rError, view).IsOK()) {
        mAttached = view;
        zafApplication* application = zafGetApplication();
        if (CWnd* main = application ? application->GetMainWnd() : nullptr; main && main->m_hWnd) {
            zafFrameNotification record{mDocument, view, 0, 0, nullptr, 0};
            main->SendMessage(kafNotifyFrame, 1, reinterpret_cast<LPARAM>(&record));
        }
    }
    view->SetOwnerDialog(this);
    return rError;
}

bool ztfTaxFormDialog::IsPrintJobRunning() { return zflPrintPainter::GetPrintBusyCount() != 0; }

void ztfTaxFormDialog::OnPrint()
{
    HWND focus = ::GetFocus();
    if (IsPrintJobRunning()) {
        zafAlert alert(LoadText(ktfPrintBusyMessage), MB_OK | MB_ICONEXCLAMATION);
        alert.DoModal(this);
    } else {
        SendToMain(ktfPrintCommand);
    }
    if (focus && ::IsWindow(focus) && ::GetFocus() != focus)
        ::SetFocus(focus);
}

void ztfTaxFormDialog::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    zafApplication* application = zafGetApplication();
    CWnd* main = application ? application->GetMainWnd() : nullptr;
    if ((main && main->m_hWnd && main->IsIconic()) || !mView || !mView->m_hWnd || cx <= 0 || cy <= 0)
        return;
    SetRedraw(FALSE);
    int right = cx - 5;
    for (int id : {ktfHelpButton, ktfCloseButton, ktfPrintButton}) {
        CWnd* button = GetDlgItem(id);
        if (!button)
            continue;
        const RECT r = GetControlRect(id);
        const int width = r.right - r.left, height = r.bottom - r.top;
        button->MoveWindow(right - width, cy - 10 - height, width, height, FALSE);
        right -= width + 10;
    }
    const RECT area = ViewArea();
    if (mDecorator && mDecorator->m_hWnd)
        mDecorator->MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
    else
        mView->MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
    SetRedraw(TRUE);
    RedrawWindow(nullptr, nullptr, kRepaintAll);
}

void ztfTaxFormDialog::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMinTrackSize.x = kMinimumTrackSize;
    info->ptMinTrackSize.y = kMinimumTrackSize;
}

LRESULT ztfTaxFormDialog::OnTabOut(WPARAM direction, LPARAM)
{
    CWnd* from = mView ? mView->GetParent() : nullptr;
    HWND next = ::GetNextDlgTabItem(m_hWnd, from ? from->m_hWnd : nullptr, direction != 0);
    if (!next || (from && next == from->m_hWnd)) {
        SendMessage(WM_NEXTDLGCTL, direction, 0);
        return 0;
    }
    if (IsClass(next, "Edit"))
        ::SendMessageA(next, EM_SETSEL, 0, -1);
    ::SetFocus(next);
    if (IsPushButton(next)) {
        // The button that had the default style gives it up.
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            if (child != next && IsPushButton(child) && (::GetWindowLongA(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON)
                ::SendMessageA(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        ::SendMessageA(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        SendMessage(DM_SETDEFID, static_cast<WPARAM>(::GetDlgCtrlID(next)), 0);
    }
    return 1;
}

// ---- ztfItemizationDialog ----

BEGIN_MESSAGE_MAP(ztfItemizationDialog, ztfTaxFormDialog)
    ON_BN_CLICKED(ktfSortButton, OnSort)
    ON_BN_CLICKED(ktfDeleteLineButton, OnDeleteLine)
    ON_BN_CLICKED(ktfInsertLineButton, OnInsertLine)
    ON_BN_CLICKED(ktfRemoveButton, OnRemove)
    ON_BN_CLICKED(ktfHelpButton, OnHelp)
END_MESSAGE_MAP()

ztfItemizationDialog::ztfItemizationDialog(ztfDocument* document, zccForm* form, uint32_t templateId)
    : ztfTaxFormDialog(document, form, templateId), mHelpTopic("Scr8670")
{
    zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
    if (formTemplate && (formTemplate->GetFlags() & ktfStatementFormFlag) != 0) {
        mHelpTopic = "Scr30796";
        SetCaptionId(ktfStatementCaption);
    }
}

ztfItemizationDialog::~ztfItemizationDialog()
{
    zccForm* form = GetForm();
    if (!form)
        return;
    zpError status(kNoError);
    const bool hasData = form->HasData(status, true);
    if (status.IsError() || (hasData && !mRemove))
        return;
    zccForm* parent = form->GetParentForm();
    form->Delete(status);
    ForgetForm();
    if (zafApplication* application = zafGetApplication())
        application->BroadcastMessage(ktfFormDataChanged, 0, reinterpret_cast<LPARAM>(parent), false);
}

ztfClassicFormView* ztfItemizationDialog::CreateView(zpError& rError)
{
    auto* view = new (std::nothrow)
        ztfClassicFormView(rError, GetDocument(), GetForm(), false, true, ktfDialogFormContextMenu, 100, true, true,
                           RECT{5, 5, 5, 5}, false, true, 1, false, kVisibleZone);
    if (view && rError.IsError()) {
        delete view;
        return nullptr;
    }
    return view;
}

ztfClassicFormView* ztfItemizationDialog::CreateFormView(RECT& area)
{
    zpError status(kNoError);
    ztfClassicFormView* view = CreateView(status);
    if (!view || status.IsError())
        return nullptr;
    if (!view->CreateView(this, "", WS_CHILD | WS_TABSTOP, area, ktfHostedViewId, nullptr)) {
        delete view;
        return nullptr;
    }
    SIZE image{};
    zpError sized(kNoError);
    CRect client;
    view->GetClientRect(&client);
    if (view->GetImageSize(sized, image).IsOK() && client.Height() > image.cy) {
        const int shrink = client.Height() - image.cy;
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (child == view->m_hWnd)
                continue;
            RECT r{};
            ::GetWindowRect(child, &r);
            ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&r.left));
            ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&r.right));
            ::MoveWindow(child, r.left, r.top - shrink, r.right - r.left, r.bottom - r.top, TRUE);
        }
        area.bottom -= shrink;
        view->MoveWindow(&area);
    }
    zpError ignored(kNoError);
    view->GetCommandTargets().Add(ignored, new (std::nothrow) zfmCmdMagnifyForm(view, "zfmCmdMagnifyForm"));
    SetWindowText(LoadText(ktfSupportingDetailsCaption).GetText());
    return view;
}

void ztfItemizationDialog::UpdateButtons()
{
    bool sort = false, remove = false, insert = false;
    zweFormEditor* editor = GetView() ? GetView()->GetFormEditor() : nullptr;
    if (zedTable* table = editor ? editor->GetCurrentTable() : nullptr) {
        uint16_t field = 0, row = 0;
        editor->GetCurrentPosition(field, row);
        sort = table->IsSortable();
        if (row != 0) {
            zpError asked(kNoError);
            remove = table->CanDeleteRow(asked, row) && asked.IsOK();
            asked = kNoError;
            insert = table->CanInsertRow(asked, row, 1) && asked.IsOK();
        }
    }
    for (auto [id, on] : {std::pair{ktfSortButton, sort}, {ktfDeleteLineButton, remove}, {ktfInsertLineButton, insert}})
        if (CWnd* button = GetDlgItem(id); button && (button->IsWindowEnabled() != FALSE) != on)
            button->EnableWindow(on);
}

void ztfItemizationDialog::OnSort() { SendIfEnabled(ktfSortTableCommand); }

void ztfItemizationDialog::OnDeleteLine() { SendIfEnabled(ktfDeleteLineCommand); }

void ztfItemizationDialog::OnInsertLine() { SendIfEnabled(ktfInsertLineCommand); }

void ztfItemizationDialog::OnRemove()
{
    zafAlert alert(LoadText(ktfRemoveDetailsQuestion), MB_OKCANCEL | MB_ICONQUESTION);
    if (alert.DoModal(this) != IDOK)
        return;
    mRemove = 1;
    OnOK();
}

void ztfItemizationDialog::OnHelp()
{
    if (ztfApplication* application = ztfGetApplication())
        application->ShowScreenHelp(mHelpTopic.c_str());
}

// ---- ztfClassicFormViewIterator ----

ztfClassicFormViewIterator::ztfClassicFormViewIterator(const ztfDocument& document) : zafViewIterator(document) {}

ztfClassicFormViewIterator::~ztfClassicFormViewIterator() = default;
