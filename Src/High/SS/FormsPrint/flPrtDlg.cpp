// zflPrintDialog and zflPrintPayrollDialog: the choices of what, how many and where to print.

#include "Src/High/SS/FormsPrint/flPrtDlg.h"

#include <cstring>
#include <string>

#include "Platform/Mfc/AfxDlg.h"
#include "Platform/Print/Win32Print.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/FormsPrint/flFactory.h"
#include "Src/High/SS/FormsPrint/flPrtJob.h"
#include "Src/High/SS/FormsPrint/flPrtSel.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"

namespace {

// Template flags read here.
constexpr uint32_t kFormSetAllowsFiling = 0x2;
// A current form whose template carries this flag is treated as not printable by itself: its radio
// is disabled and unchecked.
constexpr uint32_t kFormNotCurrent = 0x4;

// Replaces the "%s" marks of a format in order; marks without a text go.
std::string Fill(const std::string& format, std::initializer_list<std::string> texts)
{
    // Inserted texts are not scanned again, so a "%s" inside a name stays as it is. "%s on %s"
    // with "A" and "B" gives "A on B"; with "A" alone it gives "A on ".
    std::string out;
    auto next = texts.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (next != texts.end())
                out += *next++;
            // Steps over the "s" as well, also when no text was left for the mark.
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string ItemText(const CWnd* dialog, int id)
{
    CString text;
    dialog->GetDlgItemText(id, text);
    return std::string(static_cast<LPCSTR>(text));
}

// The decimal value of the leading digits (0 for none), kept within 16 bits.
uint16_t LeadingNumber(const std::string& text)
{
    // The limit is tested after every digit, so the 32-bit value cannot overflow. "12 copies"
    // gives 12, an empty text 0, and "70000" passes the limit at its last digit and gives 65535.
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + uint32_t(c - '0');
        if (value > 0xFFFF)
            return 0xFFFF;
    }
    return uint16_t(value);
}

}  // namespace

// The sub-choices mapped to OnNothing need no action when clicked; their state is read from the
// controls in OnOK.
BEGIN_MESSAGE_MAP(zflPrintDialog, zafDialog)
    ON_BN_CLICKED(kflIdSetup, OnSetup)
    ON_BN_CLICKED(kflIdChoose, OnChoose)
    ON_BN_CLICKED(kflIdHelp, OnHelp)
    ON_BN_CLICKED(kflIdFilingRadio, OnFilingRadio)
    ON_BN_CLICKED(kflIdRecords, OnRecords)
    ON_BN_CLICKED(kflIdSpecific, OnSpecific)
    ON_BN_CLICKED(kflIdCurrentForm, OnCurrentForm)
    ON_BN_CLICKED(kflIdFiling, OnFiling)
    ON_BN_CLICKED(kflIdReturnOnly, OnNothing)
    ON_BN_CLICKED(kflIdKeyWorksheets, OnNothing)
    ON_BN_CLICKED(kflIdAllWorksheets, OnNothing)
    ON_BN_CLICKED(kflIdFormOnly, OnNothing)
    ON_BN_CLICKED(kflIdFormAndStatements, OnNothing)
END_MESSAGE_MAP()

zflPrintDialog::zflPrintDialog(uint16_t templateId, zflPrintSettings* settings, CWnd* parent)
    : zafDialog(templateId, parent), mSettings(settings)
{
}

zflPrintDialog::~zflPrintDialog() = default;

void zflPrintDialog::Check(int id, UINT state)
{
    if (Has(id))
        CheckDlgButton(id, state);
}

void zflPrintDialog::Enable(int id, BOOL enable)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enable);
}

// The check mark is set at once, but the click is only posted, so its handler runs after the
// caller has returned. OnInitDialog relies on this: all marks are in place before the first
// handler looks at them.
void zflPrintDialog::ChooseRadio(int id)
{
    CWnd* control = GetDlgItem(id);
    if (!control)
        return;
    CheckDlgButton(id, BST_CHECKED);
    PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control->m_hWnd));
    GotoDlgCtrl(control);
}

// A form counts either as a pointer or as an index of 0 or more. The two cases part in
// ShowCurrentForm, since only a pointer can supply a name.
bool zflPrintDialog::HasCurrentForm() const
{
    return mSettings && (mSettings->currentForm || mSettings->currentFormIndex >= 0);
}

bool zflPrintDialog::CurrentFormTemplateHidden() const
{
    zctForm* formTemplate = mSettings && mSettings->currentForm ? mSettings->currentForm->GetFormTemplate() : nullptr;
    return formTemplate && (formTemplate->GetFlags() & kFormNotCurrent);
}

// There are three outcomes. A form with a usable template puts its short name into the radio's
// caption. A hidden template, or neither form nor index, shows the "no active form" text and
// disables the controls. An index without a form returns true and leaves the caption alone.
bool zflPrintDialog::ShowCurrentForm(int radio, int twin, int label)
{
    if (mSettings->currentForm && !CurrentFormTemplateHidden()) {
        zpString shortName;
        if (zctForm* formTemplate = mSettings->currentForm->GetFormTemplate())
            formTemplate->GetShortName(shortName);
        // The caption is its own format, so its "%s" is used up here; a second call would find no
        // mark to replace.
        if (Has(radio))
            SetDlgItemText(radio, Fill(ItemText(this, radio), {shortName.GetText()}).c_str());
        return true;
    }
    if (mSettings->currentForm || mSettings->currentFormIndex < 0) {
        zpError err(kNoError);
        zafString none(err, kflStrNoActiveForm);
        if (Has(radio))
            SetDlgItemText(radio, none.GetText());
        Enable(radio, FALSE);
        Enable(twin, FALSE);
        Enable(label, FALSE);
        // The radio is unchecked only in the hidden-template case, where a form exists but may not
        // be chosen.
        if (mSettings->currentForm)
            Check(radio, BST_UNCHECKED);
        return false;
    }
    return true;
}

// Reads and writes mSettings without a test, so callers must have ruled out null. It may also
// change the mode, which is why both OnInitDialog methods call it before they look at the mode.
bool zflPrintDialog::InitCommon(int currentRadio, int twin, int label)
{
    zafDialog::OnInitDialog();
    ShowPrinterName();
    bool filingAllowed = true;
    if (mSettings->formSet) {
        zctFormSet* formSetTemplate = mSettings->formSet->GetFormSetTemplate();
        // A missing form set or a form set without a template counts as allowing filing; only a
        // template that lacks the flag forbids it.
        filingAllowed = !formSetTemplate || (formSetTemplate->GetFlags() & kFormSetAllowsFiling);
        // The stored mode can come from an earlier run on another form set, so a filing mode falls
        // back to records here.
        if (!filingAllowed && mSettings->mode == kflModeFiling)
            mSettings->mode = kflModeRecords;
    }
    ShowCurrentForm(currentRadio, twin, label);
    if (CWnd* order = GetDlgItem(kflIdOrder)) {
        // The list entries are taken from the texts of two other controls. The order of this loop
        // fixes the meaning of the index: 0 is front to back and 1 back to front, as ReadCommon
        // reads it.
        for (int id : {kflIdFrontToBack, kflIdBackToFront})
            order->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ItemText(this, id).c_str()));
        SetComboSelection(kflIdOrder, mSettings->frontToBack == 1 ? 0 : 1);
    }
    SetDlgItemText(kflIdCopies, std::to_string(mSettings->copies).c_str());
    return filingAllowed;
}

BOOL zflPrintDialog::OnInitDialog()
{
    if (!mSettings)
        return zafDialog::OnInitDialog();
    const bool filingAllowed = InitCommon(kflIdCurrentForm, kflIdCurrentFormTwin, 0);
    Enable(kflIdFiling, TRUE);
    Enable(kflIdFilingTwin, TRUE);
    // With the separate filing radio in the template, kflIdFiling is a sub-choice under it and
    // starts checked. Without that radio, kflIdFiling is itself the main choice.
    if (Has(kflIdFilingRadio))
        Check(kflIdFiling, BST_CHECKED);
    if (mSettings->mode == kflModeCurrentForm && (!HasCurrentForm() || CurrentFormTemplateHidden())) {
        mSettings->mode = kflModeFiling;
        Check(kflIdCurrentForm, BST_UNCHECKED);
    }
    switch (mSettings->mode) {
    case kflModeFiling:
        ChooseRadio(Has(kflIdFilingRadio) ? kflIdFilingRadio : kflIdFiling);
        break;
    case kflModeRecords:
        ChooseRadio(kflIdRecords);
        break;
    case kflModeRecordsReturnOnly:
        // Both marks are set before either posted click is handled. OnRecords therefore finds a
        // sub-choice already checked and does not fall back to key worksheets.
        ChooseRadio(kflIdRecords);
        ChooseRadio(kflIdReturnOnly);
        break;
    case kflModeRecordsAllWorksheets:
        ChooseRadio(kflIdRecords);
        ChooseRadio(kflIdAllWorksheets);
        break;
    case kflModeSpecificForms:
        ChooseRadio(kflIdSpecific);
        break;
    case kflModeCurrentForm:
        ChooseRadio(kflIdCurrentForm);
        break;
    default:
        break;
    }
    if (!filingAllowed) {
        Enable(kflIdFilingRadio, FALSE);
        Enable(kflIdFiling, FALSE);
        Enable(kflIdFilingTwin, FALSE);
    }
    // FALSE tells the framework that the focus has already been placed, here by ChooseRadio; TRUE
    // would move it to the first control.
    return FALSE;
}

void zflPrintDialog::ShowPrinterName()
{
    if (!mSettings || !mSettings->devNames || !Has(kflIdPrinterName))
        return;
    auto* block = static_cast<const BYTE*>(::GlobalLock(mSettings->devNames));
    if (!block)
        return;
    // DEVNAMES stores its strings as offsets from the start of the block. They are copied into
    // std::string before the unlock, because the pointer must not be used after it.
    DEVNAMES names;
    std::memcpy(&names, block, sizeof names);
    const std::string device = reinterpret_cast<const char*>(block + names.wDeviceOffset);
    const std::string port = reinterpret_cast<const char*>(block + names.wOutputOffset);
    ::GlobalUnlock(mSettings->devNames);
    // The format comes from a control of its own, which is never overwritten, so the name can be
    // shown again after each printer setup.
    SetDlgItemText(kflIdPrinterName, Fill(ItemText(this, kflIdPrinterFormat), {device, port}).c_str());
}

// The tests run in order and a later match overwrites an earlier one. If no radio is checked, the
// mode the dialog was opened with stays.
void zflPrintDialog::ReadMode()
{
    if (Checked(kflIdFilingRadio) || Checked(kflIdFiling))
        mSettings->mode = kflModeFiling;
    // The sub-choice becomes part of the mode, except for key worksheets, which stays plain
    // records here and is told apart by a flag in OnOK.
    if (Checked(kflIdRecords))
        mSettings->mode = Checked(kflIdReturnOnly)     ? kflModeRecordsReturnOnly
                          : Checked(kflIdAllWorksheets) ? kflModeRecordsAllWorksheets
                                                        : kflModeRecords;
    if (Checked(kflIdSpecific))
        mSettings->mode = kflModeSpecificForms;
    if (Checked(kflIdCurrentForm))
        mSettings->mode = HasCurrentForm() ? kflModeCurrentForm : kflModeRecords;
}

// Index 0 of the order list becomes frontToBack 1 and any other selection 0, the reverse of the
// mapping in InitCommon.
void zflPrintDialog::ReadCommon()
{
    mSettings->frontToBack = GetComboSelection(kflIdOrder) == 0 ? 1 : 0;
    mSettings->copies = LeadingNumber(ItemText(this, kflIdCopies));
}

void zflPrintDialog::OnOK()
{
    if (!mSettings)
        return EndDialog(IDOK);
    ReadMode();
    // Cleared on every OK, because the settings outlive the dialog and a flag from an earlier run
    // would otherwise change which forms are gathered.
    mSettings->supportFlag = mSettings->allSupportFlag = mSettings->keyWorksheetsFlag = 0;
    switch (mSettings->mode) {
    case kflModeRecords:
        mSettings->supportFlag = Checked(kflIdAllWorksheets) ? 1 : 0;
        // Key worksheets sets two flags, and the job tests keyWorksheetsFlag before the others.
        // Records with this choice gives support 1, all 0, key 1, which BuildPartOfReturnList
        // turns into list mode 4.
        if (Checked(kflIdKeyWorksheets)) {
            mSettings->keyWorksheetsFlag = 1;
            mSettings->supportFlag = 1;
        }
        mSettings->allSupportFlag = Checked(kflIdAllWorksheets) ? 1 : 0;
        break;
    // Only the mode needs to be known here: ReadMode chose it because the all-worksheets control
    // was checked.
    case kflModeRecordsAllWorksheets:
        mSettings->supportFlag = 1;
        mSettings->allSupportFlag = 1;
        break;
    case kflModeSpecificForms:
        mSettings->supportFlag = Checked(kflIdFormAndStatements) ? 1 : 0;
        break;
    default:
        break;
    }
    ReadCommon();
    EndDialog(IDOK);
}

// Disables the sub-choices of every main choice. The click handlers call this first and then
// enable their own, so they need not know which choice was active before. Check marks are left
// alone and reappear when the user comes back.
void zflPrintDialog::DisableSubOptions()
{
    Enable(kflIdChoose, FALSE);
    Enable(kflIdChooseTwin, FALSE);
    // kflIdFiling is disabled only where it is a sub-choice. In a template without the filing
    // radio it is a main choice and must stay clickable.
    if (Has(kflIdFilingRadio)) {
        Enable(kflIdFiling, FALSE);
        Enable(kflIdFilingTwin, FALSE);
    }
    for (int id : {kflIdReturnOnly, kflIdKeyWorksheets, kflIdAllWorksheets, kflIdRecordsTwin1, kflIdRecordsTwin2,
                   kflIdRecordsTwin3, kflIdFormAndStatements, kflIdFormOnly, kflIdSpecificTwin})
        Enable(id, FALSE);
}

// Setting a check mark by code sends no click, so the enabling that a handler would do is done
// here directly.
void zflPrintDialog::SelectFiling()
{
    DisableSubOptions();
    Enable(kflIdFiling, TRUE);
    Check(kflIdFilingRadio, BST_CHECKED);
    Check(kflIdRecords, BST_UNCHECKED);
    Check(kflIdSpecific, BST_UNCHECKED);
    Check(kflIdCurrentForm, BST_UNCHECKED);
}

void zflPrintDialog::OnSetup()
{
    if (!mSettings)
        return;
    CPrintDialog dialog(TRUE, kflSetupFlags, this);
    dialog.m_pd.hDevMode = mSettings->devMode;
    dialog.m_pd.hDevNames = mSettings->devNames;
    if (dialog.DoModal() == IDOK) {
        mSettings->devMode = dialog.m_pd.hDevMode;
        mSettings->devNames = dialog.m_pd.hDevNames;
    }
    dialog.m_pd.hDevMode = nullptr;
    dialog.m_pd.hDevNames = nullptr;
    // Runs after a cancel too, which simply shows the same printer again.
    ShowPrinterName();
}

// The settings' form set is passed along, so the choice is made on the forms this run will print.
// Without an application or settings, null is passed instead.
void zflPrintDialog::OnChoose()
{
    zafApplication* app = zafGetApplication();
    zflPrintSelection selection(app ? app->GetCurrentDocument() : nullptr, kflDialogSelection,
                                mSettings ? mSettings->formSet : nullptr);
    selection.Run(1);
    SetFocus();
}

void zflPrintDialog::OnHelp() { ztfApplicationServices::ShowScreenHelp(kflHelpKey); }

void zflPrintDialog::OnFilingRadio()
{
    DisableSubOptions();
    if (!Checked(kflIdFiling))
        Check(kflIdFiling, BST_CHECKED);
    // Needed because DisableSubOptions has just switched these two off.
    Enable(kflIdFiling, TRUE);
    Enable(kflIdFilingTwin, TRUE);
}

void zflPrintDialog::OnRecords()
{
    DisableSubOptions();
    for (int id : {kflIdReturnOnly, kflIdKeyWorksheets, kflIdAllWorksheets, kflIdRecordsTwin1, kflIdRecordsTwin2,
                   kflIdRecordsTwin3})
        Enable(id, TRUE);
    // Makes sure one sub-choice is on, and keeps one made earlier. Key worksheets is the default.
    if (!Checked(kflIdReturnOnly) && !Checked(kflIdKeyWorksheets) && !Checked(kflIdAllWorksheets))
        Check(kflIdKeyWorksheets, BST_CHECKED);
}

void zflPrintDialog::OnSpecific()
{
    DisableSubOptions();
    for (int id : {kflIdChoose, kflIdChooseTwin, kflIdSpecificTwin, kflIdFormOnly, kflIdFormAndStatements})
        Enable(id, TRUE);
    // The form without its statements is the default, which leaves supportFlag at 0 in OnOK.
    if (!Checked(kflIdFormOnly) && !Checked(kflIdFormAndStatements))
        Check(kflIdFormOnly, BST_CHECKED);
}

void zflPrintDialog::OnCurrentForm() { DisableSubOptions(); }

// With the filing radio present, this control is only a sub-choice and a click on it changes
// nothing else. Without it, the click selects a main choice and switches the other sub-choices
// off.
void zflPrintDialog::OnFiling()
{
    if (!Has(kflIdFilingRadio))
        DisableSubOptions();
}

// ---- zflPrintPayrollDialog ----

BEGIN_MESSAGE_MAP(zflPrintPayrollDialog, zflPrintDialog)
    ON_BN_CLICKED(kflIdPayrollAll, OnPayrollAll)
    ON_BN_CLICKED(kflIdPayrollSelected, OnPayrollSelected)
    ON_BN_CLICKED(kflIdPayrollCurrent, OnPayrollCurrent)
END_MESSAGE_MAP()

zflPrintPayrollDialog::zflPrintPayrollDialog(uint16_t templateId, zflPrintSettings* settings, CWnd* parent)
    : zflPrintDialog(templateId, settings, parent)
{
}

zflPrintPayrollDialog::~zflPrintPayrollDialog() = default;

// The payroll template has three main choices, so the stored mode is mapped onto them: specific
// forms, the current form, and everything else onto all forms.
BOOL zflPrintPayrollDialog::OnInitDialog()
{
    if (!mSettings)
        return zafDialog::OnInitDialog();
    InitCommon(kflIdPayrollCurrent, kflIdPayrollCurrentText, kflIdPayrollCurrentText);
    // Without a current form its radio cannot be offered, so the mode falls back to records, which
    // selects the all-forms radio below.
    if (mSettings->mode == kflModeCurrentForm && !HasCurrentForm())
        mSettings->mode = kflModeRecords;
    if (mSettings->mode == kflModeSpecificForms)
        ChooseRadio(kflIdPayrollSelected);
    else if (mSettings->mode == kflModeCurrentForm)
        ChooseRadio(kflIdPayrollCurrent);
    else
        ChooseRadio(kflIdPayrollAll);
    return FALSE;
}

// All forms gives a mode of its own here, not records. The current-form choice counts only if
// there is a form; otherwise the mode stays as it was.
void zflPrintPayrollDialog::ReadMode()
{
    if (Checked(kflIdPayrollAll))
        mSettings->mode = kflModeAllForms;
    if (Checked(kflIdPayrollSelected))
        mSettings->mode = kflModeSpecificForms;
    if (Checked(kflIdPayrollCurrent) && HasCurrentForm())
        mSettings->mode = kflModeCurrentForm;
}

void zflPrintPayrollDialog::OnOK()
{
    if (!mSettings)
        return EndDialog(IDOK);
    ReadMode();
    mSettings->supportFlag = mSettings->allSupportFlag = mSettings->keyWorksheetsFlag = 0;
    // ReadMode never sets records itself, so this branch serves a run that was opened in that mode
    // and kept it. For all forms the three flags stay 0.
    if (mSettings->mode == kflModeRecords) {
        mSettings->keyWorksheetsFlag = Checked(kflIdKeyWorksheets) ? 1 : 0;
        mSettings->supportFlag = mSettings->allSupportFlag = Checked(kflIdAllWorksheets) ? 1 : 0;
    } else if (mSettings->mode == kflModeSpecificForms) {
        // As the framework's dialog: a template with the statements choice asks for them.
        mSettings->supportFlag = Checked(kflIdFormAndStatements) ? 1 : 0;
    }
    ReadCommon();
    EndDialog(IDOK);
}

// The choose button belongs to the selected-forms radio only, so the handlers just switch it on or
// off.
void zflPrintPayrollDialog::OnPayrollAll() { Enable(kflIdChoose, FALSE); }
void zflPrintPayrollDialog::OnPayrollSelected() { Enable(kflIdChoose, TRUE); }
void zflPrintPayrollDialog::OnPayrollCurrent() { Enable(kflIdChoose, FALSE); }
