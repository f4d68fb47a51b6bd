// zflPrintDialog: the tax print dialog, and zflPrintPayrollDialog, its
// payroll variant: what to print, copies, order and printer.
//
// Both edit a forms print job's settings in place. One class serves several
// templates, derived applications' among them: every control is looked up
// by its id and skipped when the template lacks it.
#pragma once

#include <cstdint>

#include "Src/Win/Af/AppFrame/afDialog.h"

struct zflPrintSettings;

// Controls of the print dialogs.
enum : int {
    kflIdSetup = 12001,
    kflIdChoose = 12002,
    kflIdFilingRadio = 12003,
    kflIdRecords = 12004,
    kflIdSpecific = 12005,
    kflIdCurrentForm = 12006,
    kflIdPrinterFormat = 12009,
    kflIdPrinterName = 12010,
    kflIdOrder = 12011,
    kflIdFrontToBack = 12012,
    kflIdBackToFront = 12013,
    kflIdCopies = 12014,
    kflIdChooseTwin = 12018,
    kflIdSpecificTwin = 12020,
    kflIdHelp = 12022,
    kflIdFiling = 12048,
    kflIdReturnOnly = 12050,
    kflIdKeyWorksheets = 12051,
    kflIdAllWorksheets = 12052,
    kflIdFormOnly = 12053,
    kflIdFormAndStatements = 12054,
    kflIdFilingTwin = 12055,
    kflIdRecordsTwin1 = 12057,
    kflIdRecordsTwin2 = 12058,
    kflIdRecordsTwin3 = 12059,
    kflIdCurrentFormTwin = 12060,
    kflIdPayrollAll = 12061,
    kflIdPayrollSelected = 12062,
    kflIdPayrollCurrent = 12063,
    kflIdPayrollCurrentText = 12064,
};
inline constexpr uint16_t kflStrNoActiveForm = 12142;
inline constexpr char kflHelpKey[] = "Scr8661";
// The print selection's template.
inline constexpr uint16_t kflDialogSelection = 12001;

class zflPrintDialog : public zafDialog {
public:
    zflPrintDialog(uint16_t templateId, zflPrintSettings* settings, CWnd* parent = nullptr);
    ~zflPrintDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    virtual void ShowPrinterName();
    virtual void ReadMode();
    virtual void DisableSubOptions();
    // Selects filing: the filing choice on, the others off.
    void SelectFiling();

    zflPrintSettings* GetSettings() const { return mSettings; }

protected:
    // Small helpers over absent controls.
    bool Has(int id) const { return GetDlgItem(id) != nullptr; }
    bool Checked(int id) const { return Has(id) && IsDlgButtonChecked(id) == BST_CHECKED; }
    void Check(int id, UINT state);
    void Enable(int id, BOOL enable);
    // Checks the radio, posts its command and gives it the focus.
    void ChooseRadio(int id);
    // Fills the current-form caption; false (and the choice disabled) when
    // there is no form to name. The radio and its twin are given.
    bool ShowCurrentForm(int radio, int twin, int label);
    bool HasCurrentForm() const;
    bool CurrentFormTemplateHidden() const;
    // Steps shared by both dialogs' initialisation; true when filing is allowed.
    bool InitCommon(int currentRadio, int twin, int label);
    void ReadCommon();

    void OnSetup();
    void OnChoose();
    void OnHelp();
    void OnFilingRadio();
    void OnRecords();
    void OnSpecific();
    void OnCurrentForm();
    void OnFiling();
    void OnNothing() {}
    DECLARE_MESSAGE_MAP()

    zflPrintSettings* mSettings;  // not owned
};

class zflPrintPayrollDialog : public zflPrintDialog {
public:
    zflPrintPayrollDialog(uint16_t templateId, zflPrintSettings* settings, CWnd* parent = nullptr);
    ~zflPrintPayrollDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void ReadMode() override;

protected:
    void OnPayrollAll();
    void OnPayrollSelected();
    void OnPayrollCurrent();
    DECLARE_MESSAGE_MAP()
};
