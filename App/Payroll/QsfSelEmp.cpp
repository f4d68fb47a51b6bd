/*
 * Lets the user tick the employees whose forms are to be reviewed, printed or e-filed, and keeps
 * the ticks in a column of the payroll document's summary worksheet. The dialog fills its list
 * from that table and remembers the marks it found. List row i stands for table row i + 1
 * throughout, so the list must not be sorted or filtered. Going on to review or print stores the
 * ticks first; cancelling stores the remembered marks again. Both go through one routine, which
 * starts the calculations only if no write failed.
 */
#include "App/Payroll/QsfSelEmp.h"

#include <string>

#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfDialogView.h"
#include "App/Payroll/QsfFormsInUse.h"
#include "App/Payroll/QsfHelp.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "Platform/Win32/Win32CommCtrl.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Win/Af/AppFrame/afAlert.h"

namespace {

// Width given to the two flag columns, and what the list keeps back from the
// name and SSN columns (which share the rest 3:2).
constexpr int kFlagColumnWidth = 80;
// Two flag columns of 80 take 160, and a further 20 stay unused.
constexpr int kFlagColumnsWidth = 180;
// The list's check-box states as the item-changed notice reports them.
constexpr UINT kUncheckedState = 0x1000;
// A list view keeps the index of the state image from bit 12 upwards: 1 << 12 = 0x1000 is the
// empty box and 2 << 12 = 0x2000 the ticked one.
constexpr UINT kCheckedState = 0x2000;

// A failure shows only in rError, not in the returned text, so the caller must look at the error
// before using it.
std::string Field(zQsfTaxDoc* document, zpError& rError, const char* field, int32_t row)
{
    zpString text;
    document->GetFieldValue(rError, text, kQsfSummaryWorksheet, field, row);
    return text.GetText();
}

const char* YesNo(const std::string& value) { return value == "X" ? "Yes" : "No"; }

void ShowNothingChecked()
{
    zpError loaded(0);
    zafAlert alert(zafString(loaded, kQsfIdsSelectEmployees), MB_OK | MB_ICONEXCLAMATION);
    alert.DoModal();
}

} // namespace

BEGIN_MESSAGE_MAP(zQsfSelectEmployeesDialog, zafDialog)
    ON_BN_CLICKED(IDCANCEL, OnCancel)
    ON_BN_CLICKED(kQsfSelectEmployeesReviewEdit, OnReviewEdit)
    ON_BN_CLICKED(kQsfSelectEmployeesMarkAll, OnMarkAll)
    ON_BN_CLICKED(kQsfSelectEmployeesPrintEFile, OnPrintEFile)
    ON_BN_CLICKED(kQsfSelectEmployeesHelp, OnHelp)
    ON_NOTIFY(LVN_ITEMCHANGED, kQsfSelectEmployeesList, OnItemChanged)
END_MESSAGE_MAP()

zQsfSelectEmployeesDialog::zQsfSelectEmployeesDialog() : zafDialog(kQsfSelectEmployeesTemplate, nullptr)
{
    zQsfEnsureResources();
}

zQsfSelectEmployeesDialog::~zQsfSelectEmployeesDialog() = default;

zQsfTaxDoc* zQsfSelectEmployeesDialog::Document()
{
    zQsfApp* app = zQsfGetApp();
    return app != nullptr ? app->GetPayrollDocument() : nullptr;
}

BOOL zQsfSelectEmployeesDialog::OnInitDialog()
{
    zafDialog::OnInitDialog();
    Position(0, 0);
    if (!mList.m_hWnd && !mList.SubclassDlgItem(kQsfSelectEmployeesList, this))
        return FALSE;
    mList.SetExtendedStyle(mList.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    RECT client{};
    mList.GetWindowRect(&client);
    // With a list 480 wide, 300 are shared: 300 * 3 / 5 = 180 for the name and 300 * 2 / 5 = 120
    // for the SSN.
    const int shared = (client.right - client.left) - kFlagColumnsWidth;
    if (mList.InsertColumn(0, "Employee", LVCFMT_CENTER, shared * 3 / 5) < 0 ||
        mList.InsertColumn(1, "SSN", LVCFMT_CENTER, shared * 2 / 5) < 0 ||
        mList.InsertColumn(2, "Reviewed?", LVCFMT_CENTER, kFlagColumnWidth) < 0 ||
        mList.InsertColumn(3, "Printed?", LVCFMT_CENTER, kFlagColumnWidth) < 0)
        return FALSE;

    zQsfApp* app = zQsfGetApp();
    // The button is renamed to plain printing only if both e-file checks answer 0; one of them is
    // enough to keep its caption.
    if (app != nullptr && app->IsEFileEnabled() == 0 && app->IsEFileOptionEnabled() == 0)
        SetDlgItemText(kQsfSelectEmployeesPrintEFile, zQsfLoadString(kQsfIdsPrintForms).GetText());

    zQsfTaxDoc* document = Document();
    if (document == nullptr)
        return FALSE;
    zpError error(0);
    const int32_t rows = document->GetTableRowCount(error, kQsfSummaryWorksheet, kQsfChosenColumn);
    mSavedMarks.clear();
    // Table rows count from 1 and list rows from 0, hence row - 1 at the insertion. The first
    // failed read stops the rest, and its row is not added, so the list and mSavedMarks stay
    // equally long.
    for (int32_t row = 1; error.IsOK() && row <= rows; ++row) {
        const std::string last = Field(document, error, "LASTNAM", row);
        const std::string first = error.IsOK() ? Field(document, error, "EENAME", row) : "";
        const std::string middle = error.IsOK() ? Field(document, error, "MI", row) : "";
        const std::string chosen = error.IsOK() ? Field(document, error, kQsfChosenColumn, row) : "";
        const std::string ssn = error.IsOK() ? Field(document, error, "EESSN", row) : "";
        const std::string reviewed = error.IsOK() ? Field(document, error, "RD", row) : "";
        const std::string printed = error.IsOK() ? Field(document, error, "PD", row) : "";
        if (error.IsError())
            break;
        const int item = mList.InsertItem(row - 1, (last + ", " + first + " " + middle).c_str());
        const bool checked = chosen == "X";
        mList.SetCheck(item, checked ? TRUE : FALSE);
        mSavedMarks.push_back(checked);
        mList.SetItemText(item, 1, ssn.c_str());
        mList.SetItemText(item, 2, YesNo(reviewed));
        mList.SetItemText(item, 3, YesNo(printed));
    }
    if (error.IsOK())
        SetDlgItemText(kQsfSelectEmployeesSelection, GetSelectionText());
    return FALSE;
}

// Gives 0 while the list has no window, so the loops over the rows simply do not run.
int zQsfSelectEmployeesDialog::GetEmployeeCount() { return mList.m_hWnd ? mList.GetItemCount() : 0; }

int zQsfSelectEmployeesDialog::GetCheckedCount()
{
    int checked = 0;
    for (int i = 0; i < GetEmployeeCount(); ++i)
        checked += mList.GetCheck(i) ? 1 : 0;
    return checked;
}

bool zQsfSelectEmployeesDialog::AnyChecked() { return GetCheckedCount() > 0; }

CString zQsfEmployeeRangeText(int32_t chosen, int32_t total)
{
    zQsfApp* app = zQsfGetApp();
    if (app == nullptr || !app->IsViewerVersionAbove4())
        return CString();
    const std::string format = zQsfLoadString(kQsfIdsEmployeeRange).GetText();
    // The order must match the placeholders. "%s through %s (%d of %d)" with Adams, Young, 3 and
    // 12 becomes "Adams through Young (3 of 12)".
    const std::string texts[4] = {static_cast<const char*>(app->GetLastNameRangeFrom()),
                                  static_cast<const char*>(app->GetLastNameRangeTo()), std::to_string(chosen),
                                  std::to_string(total)};
    // "%s through %s (%d of %d ...)": filled in order by hand, so names with a "%" stay text.
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
            // Placeholders beyond the fourth are dropped without a text. A "%" before another
            // character, or at the very end, is copied as it is.
            if (next < 4)
                out += texts[next++];
            ++i;
        } else {
            out += format[i];
        }
    }
    return CString(out.c_str());
}

CString zQsfSelectEmployeesDialog::GetSelectionText()
{
    return zQsfEmployeeRangeText(GetCheckedCount(), GetEmployeeCount());
}

void zQsfSelectEmployeesDialog::StoreSelection(const std::vector<bool>& marks)
{
    zQsfTaxDoc* document = Document();
    if (document == nullptr)
        return;
    zpError error(0);
    try {
        // The column is cleared first: after a failed write no row keeps an old mark.
        document->ClearColumn(error, kQsfSummaryWorksheet, kQsfChosenColumn);
        for (size_t i = 0; i < marks.size() && error.IsOK(); ++i)
            document->SetFieldValue(error, marks[i] ? "1" : "0", kQsfSummaryWorksheet, kQsfChosenColumn,
                                    static_cast<int32_t>(i + 1));
    } catch (const zpExceptionBase& e) {
        error = zpError(e);
    }
    // A failure is not reported; the calculations follow only a whole selection.
    if (error.IsOK())
        WaitForCalculations();
}

void zQsfSelectEmployeesDialog::WaitForCalculations()
{
    (void)zQsfCalculationCheck();
}

void zQsfSelectEmployeesDialog::ApplyChecks()
{
    // All ticks are collected before StoreSelection clears the column, so marks[0] belongs to
    // table row 1.
    std::vector<bool> marks;
    for (int i = 0; i < GetEmployeeCount(); ++i)
        marks.push_back(mList.GetCheck(i) != FALSE);
    StoreSelection(marks);
}

void zQsfSelectEmployeesDialog::OnCancel()
{
    // Printing stores the ticks and may leave the dialog open, so cancelling has to write the
    // marks from the start back and not merely close.
    StoreSelection(mSavedMarks);
    zafDialog::OnCancel();
}

void zQsfSelectEmployeesDialog::OnItemChanged(NMHDR* header, LRESULT* result)
{
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // The notice also comes for changes of selection and focus. Comparing the whole state lets
    // only check-box changes through.
    if (change != nullptr && (change->uNewState == kUncheckedState || change->uNewState == kCheckedState)) {
        SetDlgItemText(kQsfSelectEmployeesMarkAll,
                       GetCheckedCount() < GetEmployeeCount() ? kQsfMarkAllCaption : kQsfUnmarkAllCaption);
        SetDlgItemText(kQsfSelectEmployeesSelection, GetSelectionText());
    }
    if (result != nullptr)
        *result = 0;
}

void zQsfSelectEmployeesDialog::OnMarkAll()
{
    CString caption;
    GetDlgItemText(kQsfSelectEmployeesMarkAll, caption);
    // The caption is the only record of what the button does next. It is read before the loop
    // because each changed tick can run OnItemChanged, which rewrites the caption midway.
    const bool mark = std::string(static_cast<const char*>(caption)) == kQsfMarkAllCaption;
    for (int i = 0; i < GetEmployeeCount(); ++i)
        mList.SetCheck(i, mark ? TRUE : FALSE);
    SetDlgItemText(kQsfSelectEmployeesMarkAll, mark ? kQsfUnmarkAllCaption : kQsfMarkAllCaption);
}

bool zQsfSelectEmployeesDialog::MoveToFormInUse(zQsfTaxDoc* document, zccForm* current)
{
    // Nothing is opened if the current form is in use already. False is returned only if the
    // iterator cannot be built; having no other form to go to still counts as success.
    if (IsFormInUse(current))
        return true;
    zpError built(0);
    zFIUIterator stops(built, document, false);
    if (built.IsError())
        return false;
    zccForm* next = stops.Step(current, true);
    if (next != nullptr && next != current) {
        zpError opened(0);
        document->OpenForm(opened, next, 0, 0);
    }
    return true;
}

bool zQsfSelectEmployeesDialog::RunSubmitForm()
{
    zQsfTaxDoc* document = Document();
    zQsfDialogView* view = document != nullptr ? document->GetDialogView() : nullptr;
    // Without the payroll window there is nothing to leave for.
    return view == nullptr || view->PrintOrEFile();
}

void zQsfSelectEmployeesDialog::OnReviewEdit()
{
    // With nothing ticked the user is told so and the stored marks stay untouched.
    if (!AnyChecked()) {
        ShowNothingChecked();
        return;
    }
    ApplyChecks();
    zQsfTaxDoc* document = Document();
    auto* formSet = document != nullptr ? dynamic_cast<zccFormSet*>(document->GetActiveFormSet()) : nullptr;
    zccForm* form = formSet != nullptr ? formSet->GetCurrentForm() : nullptr;
    if (form == nullptr)
        return;
    // The dialog stays open if there is no current form or no iterator, although the ticks are
    // stored by then.
    if (!MoveToFormInUse(document, form))
        return;
    EndDialog(IDOK);
}

void zQsfSelectEmployeesDialog::RefreshPrinted()
{
    zQsfTaxDoc* document = Document();
    if (document == nullptr)
        return;
    // Only the "Printed?" column is read again, since a print run can change it while the dialog
    // is open. Each row has its own error object, so one failed read does not affect the rows
    // after it.
    for (int i = 0; i < GetEmployeeCount(); ++i) {
        zpError error(0);
        const std::string printed = Field(document, error, "PD", i + 1);
        mList.SetItemText(i, 3, YesNo(printed));
    }
    mList.RedrawItems(0, GetEmployeeCount() - 1);
}

void zQsfSelectEmployeesDialog::OnPrintEFile()
{
    if (!AnyChecked()) {
        ShowNothingChecked();
        return;
    }
    ApplyChecks();
    // False from PrintOrEFile closes the dialog. True, which is also the answer when there is no
    // payroll view, keeps it open and refreshes the printed flags.
    if (!RunSubmitForm()) {
        EndDialog(IDOK);
        return;
    }
    RefreshPrinted();
}

void zQsfSelectEmployeesDialog::OnHelp()
{
    if (zQsfApp* app = zQsfGetApp())
        app->ShowHelpTopic(kQsfHelpTopics[kQsfHelpSelectEmployees]);
}
