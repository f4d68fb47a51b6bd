// zQsfSelectEmployeesDialog: "Select Employees for Form W-2/W-3".
//
// Lists the employees of the current payroll document (the rows of the
// summary worksheet's employee table) with check boxes and writes the marks
// into the worksheet's "CHOSEN" column, which the W-2/W-3 printing and the
// form calculations read. Leaving forward (Review/Edit, Print/E-file) writes
// the current marks first; Cancel writes back the marks the dialog opened
// with, so the worksheet ends in a state the user confirmed or the one it had.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Mfc/AfxCtrl.h"
#include "Src/Win/Af/AppFrame/afDialog.h"

class zccForm;
class zQsfTaxDoc;
struct NMHDR;

// Template, controls and texts of the dialog.
inline constexpr uint32_t kQsfSelectEmployeesTemplate = 30074;
inline constexpr int kQsfSelectEmployeesList = 30075;
inline constexpr int kQsfSelectEmployeesMarkAll = 1036;
inline constexpr int kQsfSelectEmployeesReviewEdit = 1038;
inline constexpr int kQsfSelectEmployeesPrintEFile = 1039;
inline constexpr int kQsfSelectEmployeesHelp = 1040;
inline constexpr int kQsfSelectEmployeesSelection = 2010;
inline constexpr uint16_t kQsfIdsEmployeeRange = 2011;
inline constexpr uint16_t kQsfIdsSelectEmployees = 30074;
inline constexpr uint16_t kQsfIdsPrintForms = 30156;
// The summary worksheet and the columns the dialog reads and writes.
inline constexpr const char* kQsfSummaryWorksheet = "SUMWKSER";
inline constexpr const char* kQsfChosenColumn = "CHOSEN";

// "Employees with last names <from> through <to> (<chosen> of <total> employees)"
// with the application's last-name range; empty for a viewer of version 4.0 or older.
CString zQsfEmployeeRangeText(int32_t chosen, int32_t total);

class zQsfSelectEmployeesDialog : public zafDialog {
public:
    zQsfSelectEmployeesDialog();
    ~zQsfSelectEmployeesDialog() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;

    // ---- own operations, in slot order ----
    virtual void ApplyChecks();
    virtual bool AnyChecked();
    virtual int GetEmployeeCount();
    virtual int GetCheckedCount();
    virtual CString GetSelectionText();

    // Clears the "CHOSEN" column, then sets rows 1..marks.size() to "1" or
    // "0", stopping at the first error; only when all of it succeeded does it
    // wait for the document's calculations.
    void StoreSelection(const std::vector<bool>& marks);
    const std::vector<bool>& GetSavedMarks() const noexcept { return mSavedMarks; }
    CListCtrl& GetList() noexcept { return mList; }

    void OnReviewEdit();
    void OnMarkAll();
    void OnPrintEFile();
    void OnHelp();
    void OnItemChanged(NMHDR* header, LRESULT* result);

protected:
    // The dialog view's print/e-file step; false when the user left it (to see the errors).
    virtual bool RunSubmitForm();
    // Moves the document on from a form the forms-in-use walk does not stop at;
    // false when the walk cannot be made.
    virtual bool MoveToFormInUse(zQsfTaxDoc* document, zccForm* current);
    // The calculation check after the marks are stored.
    virtual void WaitForCalculations();
    DECLARE_MESSAGE_MAP()

private:
    static zQsfTaxDoc* Document();
    // Refreshes column 3 ("Printed?") of every item from "PD".
    void RefreshPrinted();

    std::vector<bool> mSavedMarks;
    CListCtrl mList;
};
