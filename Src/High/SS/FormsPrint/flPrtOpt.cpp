// The whole of zflPrinterOptimizations: the "Printer Configuration" dialog.

#include "Src/High/SS/FormsPrint/flPrtOpt.h"

#include <vector>

#include "Platform/Print/Win32Print.h"
#include "Src/High/SS/FormsPrint/flPrtJob.h"
#include "Src/Low/ET/WinPntr/iwPrnDC.h"

// Loads a printer's drawing settings into check boxes and writes them back on OK. The combo box
// selection is the only state the handlers share: LoadSettings, OnSetup and OnOK get the name
// through SelectedPrinter and open the printer anew, so no device context outlives a call. Picking
// another printer that opens reloads the boxes over changes not yet saved. A position in
// kSettingControls is the index given to GetSetting and SetSetting, so setting 0 belongs to
// control 12072, and reordering would mix the settings up.
const int zflPrinterOptimizations::kSettingControls[8] = {12072, 12066, 12069, 12065, 12067, 12073, 12070, 12071};

BEGIN_MESSAGE_MAP(zflPrinterOptimizations, zafDialog)
    ON_CBN_SELCHANGE(kflIdConfigPrinters, OnPrinterChanged)
    ON_BN_CLICKED(kflIdConfigSetup, OnSetup)
END_MESSAGE_MAP()

zflPrinterOptimizations::zflPrinterOptimizations(CWnd* parent) : zafDialog(kflDialogPrinterConfiguration, parent) {}

zflPrinterOptimizations::~zflPrinterOptimizations() = default;

CString zflPrinterOptimizations::SelectedPrinter()
{
    CWnd* combo = GetDlgItem(kflIdConfigPrinters);
    const int selection = GetComboSelection(kflIdConfigPrinters);
    if (!combo || selection < 0)
        return CString();
    const int length = static_cast<int>(combo->SendMessage(CB_GETLBTEXTLEN, WPARAM(selection), 0));
    if (length <= 0)
        return CString();
    // CB_GETLBTEXTLEN leaves out the terminator that CB_GETLBTEXT writes, so a name of 5
    // characters needs 6 bytes.
    std::vector<char> name(size_t(length) + 1, '\0');
    combo->SendMessage(CB_GETLBTEXT, WPARAM(selection), reinterpret_cast<LPARAM>(name.data()));
    return CString(name.data());
}

BOOL zflPrinterOptimizations::OnInitDialog()
{
    zafDialog::OnInitDialog();
    EnableItem(kflIdConfigSetup, FALSE);
    zpString defaultName;
    {
        zwPrintDeviceContext dc;
        if (dc.CreateForPrinter(0, nullptr, nullptr))
            dc.GetDeviceName(defaultName);
    }
    std::vector<zpString> printers;
    zpError err(kNoError);
    zwEnumeratePrinters(err, printers);
    CWnd* combo = GetDlgItem(kflIdConfigPrinters);
    int match = -1;
    for (size_t i = 0; combo && i < printers.size(); ++i) {
        combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(printers[i].GetText()));
        // The first exact, case-sensitive match wins; with no default or no match, entry 0 is
        // selected below.
        if (match < 0 && !defaultName.IsEmpty() && std::string(printers[i].GetText()) == defaultName.GetText())
            match = int(i);
    }
    if (match < 0 && !printers.empty())
        match = 0;
    if (match >= 0)
        SetComboSelection(kflIdConfigPrinters, match);
    // Windows sends CBN_SELCHANGE for the user's choice, not for a selection set by message, so
    // the first load is called here.
    LoadSettings();
    return TRUE;
}

void zflPrinterOptimizations::LoadSettings()
{
    EnableItem(kflIdConfigSetup, TRUE);
    const CString name = SelectedPrinter();
    zwPrintDeviceContext dc;
    // When the printer cannot be opened, the boxes keep the state they had.
    if (name.IsEmpty() || !dc.CreateForPrinterName(0, name))
        return;
    for (uint16_t i = 0; i < zwPrintDeviceContext::kSettingCount; ++i)
        if (GetDlgItem(kSettingControls[i]))
            CheckDlgButton(kSettingControls[i], dc.GetSetting(i) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void zflPrinterOptimizations::OnSetup()
{
    const CString name = SelectedPrinter();
    HANDLE printer = nullptr;
    if (name.IsEmpty() || !::OpenPrinterA(const_cast<LPSTR>(static_cast<LPCSTR>(name)), &printer, nullptr) ||
        !printer)
        return;
    ::PrinterProperties(m_hWnd, printer);
    ::ClosePrinter(printer);
}

void zflPrinterOptimizations::OnOK()
{
    const CString name = SelectedPrinter();
    zwPrintDeviceContext dc;
    if (name.IsEmpty() || !dc.CreateForPrinterName(0, name))
        return;
    // A setting without a check box is saved as 0, whereas LoadSettings skips it.
    for (uint16_t i = 0; i < zwPrintDeviceContext::kSettingCount; ++i)
        dc.SetSetting(i, GetDlgItem(kSettingControls[i]) && IsDlgButtonChecked(kSettingControls[i]) == BST_CHECKED
                             ? 1
                             : 0);
    dc.SaveSettings();
    EndDialog(IDOK);
}
