// zflPrinterOptimizations: the "Printer Configuration" dialog.
//
// Shows, for any installed printer, the eight drawing settings the printer
// device context keeps in "Printers.INI", and saves them changed.
#pragma once

#include "Src/Win/Af/AppFrame/afDialog.h"

inline constexpr int kflIdConfigPrinters = 12010;
inline constexpr int kflIdConfigSetup = 12001;

class zflPrinterOptimizations : public zafDialog {
public:
    explicit zflPrinterOptimizations(CWnd* parent = nullptr);
    ~zflPrinterOptimizations() override;

    BOOL OnInitDialog() override;
    // "Save Settings": stays open when the printer cannot be opened.
    void OnOK() override;
    void LoadSettings();

    // The check box of each setting, by the setting's index.
    static const int kSettingControls[8];

protected:
    void OnPrinterChanged() { LoadSettings(); }
    void OnSetup();
    // The selected printer's name; empty when none is selected.
    CString SelectedPrinter();
    DECLARE_MESSAGE_MAP()
};
