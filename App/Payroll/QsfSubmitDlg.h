// zQsfSubmitFormDialog ("Submit Form") and zQsfSubmitFormW2Dialog
// ("Print/E-file Form"): the last step of a payroll tax form. Both print a
// copy for the records through the document's print target and e-file
// through the application's submission to the host; the W-2 dialog also
// offers the employees online access to their W-2s and keeps that choice.
// Small links in both open help topics.
#pragma once

#include <cstdint>

#include "Platform/Mfc/AfxGdi.h"
#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afLink.h"

class zQsfPrintTarget;

inline constexpr uint32_t kQsfSubmitFormTemplate = 1013;
inline constexpr uint32_t kQsfSubmitFormW2Template = 1014;
// Controls of the two templates.
inline constexpr int kQsfSubmitEFile = 1063;
inline constexpr int kQsfSubmitPrint = 1064;
inline constexpr int kQsfSubmitIntro = 1066;
inline constexpr int kQsfSubmitPrintTitle = 1067;
inline constexpr int kQsfSubmitEFileTitle = 1068;
inline constexpr int kQsfSubmitPrintLater = 1075;
inline constexpr int kQsfSubmitHelp = 1076;
inline constexpr int kQsfSubmitSetupEFile = 1077;
inline constexpr int kQsfSubmitEFileText = 1079;
inline constexpr int kQsfSubmitEFileWork = 1081;
inline constexpr int kQsfSubmitSubmitted = 1088;
inline constexpr int kQsfSubmitPrintLaterTop = 1089;
inline constexpr int kQsfSubmitTellMeMore = 1092;
inline constexpr int kQsfSubmitSteps = 1095;
inline constexpr int kQsfSubmitPrintAndMail = 1096;
inline constexpr int kQsfSubmitOnlineW2 = 1101;
inline constexpr int kQsfSubmitEmployeeRange = 2012;
// Texts the dialogs put in.
inline constexpr uint16_t kQsfIdsEFilePay = 1091;
inline constexpr uint16_t kQsfIdsPrintTwoCopiesCheck = 1093;
inline constexpr uint16_t kQsfIdsCanEFilePay = 1094;
inline constexpr uint16_t kQsfIdsPrintEFileSteps = 1097;
inline constexpr uint16_t kQsfIdsPrintTwoCopies = 30149;
inline constexpr const char* kQsfOpenPrintable = "Open printable version...";
inline constexpr const char* kQsfPrintButton = "Print...";
inline constexpr int kQsfOpenPrintableWidth = 130;
inline constexpr int kQsfOpenPrintableHeight = 24;

// A link whose click opens one help topic of the application.
class zQsfHelpTopicLink : public zafHyperLink {
public:
    void FollowLink() override;

protected:
    virtual const char* Topic() const = 0;
};

class zQsfPrintLaterLink : public zQsfHelpTopicLink {
protected:
    const char* Topic() const override;
};
class zQsfPrintLaterTopLink : public zQsfHelpTopicLink {
protected:
    const char* Topic() const override;
};
class zQsfEFPTPrintAndMailLink : public zQsfHelpTopicLink {
protected:
    const char* Topic() const override;
};
class zQsfSetupEfileLink : public zQsfHelpTopicLink {
protected:
    const char* Topic() const override;
};
class zQsfEfileWorkLink : public zQsfHelpTopicLink {
protected:
    const char* Topic() const override;
};
class zQsfWarehouseW2TellMeMoreLink : public zQsfHelpTopicLink {
protected:
    const char* Topic() const override;
};

class zQsfSubmitFormDialog : public zafDialog {
public:
    explicit zQsfSubmitFormDialog(uint32_t templateId = kQsfSubmitFormTemplate);
    ~zQsfSubmitFormDialog() override;

    BOOL OnInitDialog() override;

    // ---- own operations, in slot order ----
    virtual void ApplyFonts() {}
    virtual bool CreateFonts();
    virtual void OnEFile();
    virtual void OnPrint();
    virtual void ShowPaycheckServiceLink();

    void OnPrintClicked() { OnPrint(); }
    void OnEFileClicked() { OnEFile(); }
    void OnHelp();

protected:
    // The document's print target, or null.
    static zQsfPrintTarget* FindPrintTarget();
    // The application's error count, 0 when there is no list.
    static uint16_t ErrorCount();
    // Whether the automatic PDF archive is chosen for the form.
    virtual bool IsPdfAutosaveOn();
    // Prints for the records and, with a host that takes PDFs and the
    // archive chosen, saves the automatic PDF.
    void PrintForRecords();
    // The automatic PDF alone, under the same conditions.
    void AutoSavePdfWhenChosen();
    // The window as the host's 32-bit argument of a submission.
    int32_t WindowArgument() const;
    void Show(int id, bool show);
    void Enable(int id, bool enable);

    zQsfPrintLaterLink mPrintLaterLink;
    zQsfPrintLaterTopLink mPrintLaterTopLink;
    zQsfEFPTPrintAndMailLink mPrintAndMailLink;
    CFont mBoldFont;
    zQsfSetupEfileLink mSetupEFileLink;
    zQsfEfileWorkLink mEFileWorkLink;
    uint16_t mFontsCreated = 0;

    DECLARE_MESSAGE_MAP()
};

class zQsfSubmitFormW2Dialog : public zQsfSubmitFormDialog {
public:
    explicit zQsfSubmitFormW2Dialog(uint32_t templateId = kQsfSubmitFormW2Template);
    ~zQsfSubmitFormW2Dialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void ApplyFonts() override;
    bool CreateFonts() override;
    void OnEFile() override;
    void OnPrint() override;
    virtual void CountChosenEmployees(int32_t& total, int32_t& chosen);

protected:
    // The online W-2 choice as stored for the year, and its store.
    virtual bool GetOnlineW2Preference();
    virtual void StoreOnlineW2Preference(bool checked);
    // Stores the online choice and, when checked, submits online and shows the notice.
    void SaveOnlineW2Choice();

    CFont mBoldItalicFont;
    zQsfWarehouseW2TellMeMoreLink mTellMeMoreLink;

    DECLARE_MESSAGE_MAP()
};
