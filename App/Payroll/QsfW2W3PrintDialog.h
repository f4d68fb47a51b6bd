// zQsfW2W3PrintDialog: "Print W-2 and W-3 Forms", the paper and the one item
// to print, the alignment dialog and the print test.
//
// The dialog prints nothing itself. It keeps the user's choice in a record of
// flags that the print target fills before it runs and reads back after it,
// writes the choice into the switches of the summary worksheet "SUMWKSER"
// (the form calculations and the worksheet's print layout read them) and,
// after the job, marks the chosen employees printed and resets the switches.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxGdi.h"
#include "Src/High/SS/FormsPrint/flPrtDlg.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afLink.h"

class zQsfTaxDoc;

inline constexpr uint16_t kQsfW2W3PrintDialog = 30100;
inline constexpr int kQsfIdPrintButton = 1000;
inline constexpr int kQsfIdPrintList = 2013;
inline constexpr int kQsfIdSelectedCount = 30144;
inline constexpr int kQsfIdAlign = 30115;
inline constexpr int kQsfIdPrintTest = 30124;
inline constexpr int kQsfIdHelp = 30116;
inline constexpr int kQsfIdPrinterLabel = 30208;
inline constexpr int kQsfIdThreePerPagePicture = 30119;
inline constexpr int kQsfIdFourPerPagePicture = 30120;
inline constexpr int kQsfIdOrderPaperLink = 30121;
inline constexpr int kQsfIdPrintOneLink = 30122;
inline constexpr int kQsfIdWhatToPrintLink = 30157;
inline constexpr int kQsfIdW3Note = 30158;
inline constexpr int kQsfIdCopyANote = 30159;

// The summary worksheet and the fields the payroll printing reads and writes.
inline constexpr const char* kQsfSummaryWorksheet = "SUMWKSER";

// The choice record: one flag per radio button and one for the print list.
struct zQsfW2W3Choices {
    uint16_t plainPaper = 0;           // 30101
    uint16_t prePrintedPaper = 0;      // 30102
    uint16_t employerInstructions = 0; // 30132
    uint16_t w3 = 0;                   // 30112
    uint16_t copyA = 0;                // 30113
    uint16_t copy1 = 0;                // 30114
    uint16_t copyD = 0;                // 30123
    uint16_t copyB = 0;                // 30135
    uint16_t copy2 = 0;                // 30136
    uint16_t copyC = 0;                // 30134
    uint16_t employeeCopies = 0;       // 30138
    uint16_t threePerPage = 0;         // 30109
    uint16_t fourPerPage = 0;          // 30110
    uint16_t employeeInstructions = 0; // 30133
    uint16_t printList = 0;            // 2013
};

// The help links: each opens a help topic instead of a web page.
class zQsfHelpLink : public zafHyperLink {
public:
    explicit zQsfHelpLink(const char* topic) : mTopic(topic) {}
    void FollowLink() override;
    const char* GetTopic() const { return mTopic; }

private:
    const char* mTopic;
};
class zQsfOrderPaperLink : public zQsfHelpLink {
public:
    zQsfOrderPaperLink();
};
class zQsfPrintOneEmployee : public zQsfHelpLink {
public:
    zQsfPrintOneEmployee();
};
class zQsfWhatToPrint : public zQsfHelpLink {
public:
    zQsfWhatToPrint();
};

// The print tests of the W-2 and W-3 pre-printed stock: the test switch of the
// summary worksheet on, the calculations, the print target's direct print,
// the switch off.
void RunW2PrintTest();
void RunW3PrintTest();

class zQsfW2W3PrintDialog : public zflPrintDialog {
public:
    explicit zQsfW2W3PrintDialog(CWnd* parent = nullptr, zflPrintSettings* settings = nullptr);
    ~zQsfW2W3PrintDialog() override;

    BOOL OnInitDialog() override;

    // ---- own slots ----
    virtual bool CreateFonts();
    virtual void ApplyFonts();
    virtual zpError WritePrintSelections(zpError& rError);
    virtual zpError ClearPrintSelections(zpError& rError);
    virtual void DeletePrintWorksheets();
    virtual void UpdateSelectedCount();

    // After a job that went through the dialog.
    void FinishPrinting(bool markPrinted);
    void MarkChosenEmployeesPrinted();

    zQsfW2W3Choices& GetChoices() { return mChoices; }
    const zQsfW2W3Choices& GetChoices() const { return mChoices; }
    bool FontsCreated() const { return mFontsCreated != 0; }
    bool LinksAttached() const { return mLinksAttached; }
    // The error of the last calculation wait of Print, 0 when none.
    const zpError& GetPrintError() const { return mPrintError; }

    // ---- handlers ----
    void OnPlainPaperClicked();
    void OnPreprintedClicked();
    void OnEmployeeCopiesClicked();
    void OnCopiesPerPageClicked();
    void OnItemClicked();
    void OnEmployeeListBox() {}
    void OnAlign();
    void OnPrintTest();
    void OnHelp();
    void OnPrint();
    void OnClose();

protected:
    void Show(int id, bool show);
    void SetPrePrintFlag(bool on, const char* handler);
    DECLARE_MESSAGE_MAP()

private:
    CFont mTitleFont;
    CFont mHeadingFont;
    CFont mNoteFont;
    CFont mSmallFont;
    uint16_t mFontsCreated = 0;
    zQsfW2W3Choices mChoices;
    zQsfOrderPaperLink mOrderPaperLink;
    zQsfPrintOneEmployee mPrintOneLink;
    zQsfWhatToPrint mWhatToPrintLink;
    bool mLinksAttached = false;
    zpError mPrintError{kNoError};
};

// The current payroll document, null when there is none.
zQsfTaxDoc* zQsfCurrentPayrollDocument();
// Sets one field of the summary worksheet, row 0.
zpError zQsfSetSummaryField(zpError& rError, zQsfTaxDoc* document, const char* field, const char* value);
// The row count of the employee table and the count of its rows chosen ("X").
void zQsfCountChosenEmployees(zQsfTaxDoc* document, int32_t& total, int32_t& chosen);
// Deletes the active forms of the current document generated for printing
// (template flag bit 0), stopping at the first error.
zpError zQsfDeleteGeneratedForms(zpError& rError);
