// zQsfApp: the one application object of the payroll library.
//
// It sits between the host (the exported functions and the editable viewer),
// the payroll document with its windows, and the tax kernel underneath. It
// keeps the display options of the last request to show forms, the one
// registered viewer, the profile path and the little state the dialogs read
// back; most of its operations store or return one of those values or
// forward to the viewer (and through it to the host) or to the document.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Mfc/AfxWin.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"
#include "Src/Win/TF/BrevmarkLib/tkApp.h"

class EditableViewer;
class zQsfTaxDoc;

// String ids of the payroll layer.
inline constexpr uint16_t kQsfIdsPaycheckMail = 1027;
inline constexpr uint16_t kQsfIdsCacheSection = 10618;
inline constexpr uint16_t kQsfIdsBuildKey = 10619;
inline constexpr uint16_t kQsfIdsErrorKey = 10620;
inline constexpr uint16_t kQsfIdsYes = 10621;
inline constexpr uint16_t kQsfIdsCalculatedTip = 10612;
inline constexpr uint16_t kQsfIdsFrameTitle = 30013;
inline constexpr uint16_t kQsfIdsOverrideTip = 30015;
inline constexpr uint16_t kQsfIdsFrameClass = 30050;
inline constexpr uint16_t kQsfIdsMissingFonts = 30051;
inline constexpr uint16_t kQsfIdsEngineOptions = 30145;
inline constexpr uint16_t kQsfIdsFormPath = 30146;
inline constexpr uint16_t kQsfIdsCachePath = 30147;
// Menu and accelerators of the payroll frame.
inline constexpr uint16_t kQsfMenuFrame = 1000;
inline constexpr uint16_t kQsfAcceleratorsFrame = 30012;
inline constexpr uint16_t kQsfCmdSelectLine = 12210;
inline constexpr uint32_t kQsfFrameStyle = 0x80CF0100u;
// Texts the payroll layer shares: the PDF files' extension and the captions
// of the employee selection's toggle button.
inline constexpr const char* kQsfPdfExtension = ".pdf";
inline constexpr const char* kQsfMarkAllCaption = "&Mark All";
inline constexpr const char* kQsfUnmarkAllCaption = "&Unmark All";

// Registers the payroll layer's resources once.
void zQsfEnsureResources();
// The text of a payroll string resource ("" when missing).
zpString zQsfLoadString(uint16_t id);

class zQsfApp : public taxKernelApp {
public:
    zQsfApp();
    ~zQsfApp() override;

    // ---- inherited operations replaced ----
    // Only defines "#APPSHORTNAME#"; the framework starts in Init.
    BOOL InitInstance() override;
    int ExitInstance() override;
    CWnd* CreateMainFrame() override;
    [[noreturn]] void ShowVideoHelp() override;
    // For 214 and 215 records the payroll message for the next start; other
    // codes go to the tax frame's own handling. True only for success.
    uint16_t RecordStartupResult(const zpError& error, uint16_t defaultMessageId) override;
    uint16_t ReportFormLoadError(const zpError& error, uint16_t context)
    {
        return RecordStartupResult(error, context);
    }
    zafDocument* CreateTaxDocument() override;
    // The payroll file command target: it registers a payroll document's targets after opening.
    zafFileIO* CreateFileIO() override;
    // The payroll wording of the field descriptions.
    ztfFieldDescription* CreateFieldDescription() override;
    void ShowAbout() override {}

    // ---- own operations, in slot order ----
    // Once: later calls answer the stored result. False for an empty data folder.
    virtual bool Init(const char* formsFolder, const char* dataFolder);
    virtual zpError ShowForms(const char* formKey, int32_t allowSaveAsPdf, int32_t allowPrintForRecords,
                              int32_t debugButtons, int32_t formsInUseMode, uint8_t eFileEnabled,
                              uint8_t eFileOptionEnabled, uint8_t filePayTag, uint8_t option9, uint8_t onlineW2Option,
                              const char* companyGuid);
    // Throws the framework's error when the file cannot be opened.
    virtual void OpenFile(const char* path, const char* name);
    virtual bool ShowFrame(int showCommand);
    virtual void SetViewer(EditableViewer* viewer);
    // The block stays the host's; it goes back to the host through the viewer.
    virtual void OpenFromMemory(const void* data, uint32_t size);
    virtual void SaveEntityToHost();
    virtual void SendPdfToHost(const void* data, uint32_t size, int32_t flag);
    virtual void SendPdf(const void* data, uint32_t size) { SendPdfToHost(data, size, 0); }
    virtual void ShowPaycheckServiceLink();
    virtual void ShowFormHelp();
    virtual void ShowFilingInstructions();
    virtual bool SubmitForm(int32_t argument, uint8_t withTotals, int32_t option);
    virtual bool QueryHostV3Flag();
    virtual void ShowHelpTopic(const char* relativeName);
    // Closes the documents and hands control back to the host (nothing while printing).
    virtual void AfterHostCallError();
    // Writes the engine's entities as a tax script into a new private file of
    // the data folder; the path written, empty on failure.
    virtual zpString WriteTaxScript();
    virtual uint8_t AllowSaveAsPdf() { return mAllowSaveAsPdf; }
    virtual uint8_t AllowPrintForRecords() { return mAllowPrintForRecords; }
    virtual uint8_t IsEFileEnabled() { return mEFileEnabled; }
    virtual uint8_t IsEFileOptionEnabled() { return mEFileOptionEnabled; }
    virtual CString GetSubmitResult() { return mSubmitResult; }
    virtual void ClearModes()
    {
        mEFileEnabled = 0;
        mEFileOptionEnabled = 0;
    }
    virtual uint8_t IsFilePayTag() { return mFilePayTag; }
    virtual bool BuildLineTotals(zpString& totals);
    virtual uint8_t GetOption9() { return mOption9; }
    virtual bool CanOfferOnlineW2();
    virtual bool SetSummaryFlags(bool on);
    virtual uint8_t GetSubmitOption() { return mSubmitOption; }
    virtual void SetSubmitOption(uint8_t option) { mSubmitOption = option; }
    virtual uint8_t HasEmployeeRange() { return mHasLastNameRange; }
    virtual CString GetLastNameRangeFrom() { return mLastNameRangeFrom; }
    virtual CString GetLastNameRangeTo() { return mLastNameRangeTo; }
    virtual void LoadEmployeeRange();
    virtual bool HostHasV7();
    virtual uint8_t IsInitialised() { return mInitialised; }
    virtual uint8_t IsPrinting() { return mPrinting; }
    virtual void SetPrinting(uint8_t printing) { mPrinting = printing; }
    virtual zctFormID GetFormKey() { return mFormKey; }
    virtual void ShowHelpFile(const char* path);
    virtual bool IsProceedBlocked();
    virtual zpString GetCompanyGuid() { return mCompanyGuid; }
    virtual bool CanShowSavedTaxForms();
    virtual void ShowSavedTaxForms();
    virtual int32_t QueryHostV8Value();
    virtual bool QueryHostV8Flag();
    // Points "FormPath1" and "CachePath" at the folders; always true.
    virtual bool CheckDataDirectory(const char* formsFolder, const char* dataFolder);

    // ---- non-virtual ----
    CString GetProfilePath() const { return mProfilePath; }
    bool IsViewerVersionAbove4();
    bool HostHasV8();
    EditableViewer* GetViewer() const noexcept { return mViewer; }
    // The viewers alive, oldest first: a request answers the one it came through; between
    // requests the newest alive is the one the library calls.
    void AddLiveViewer(EditableViewer* viewer);
    void RemoveLiveViewer(EditableViewer* viewer);
    bool IsLiveViewer(const EditableViewer* viewer) const;
    EditableViewer* GetNewestLiveViewer() const { return mLiveViewers.empty() ? nullptr : mLiveViewers.back(); }
    uint8_t IsOpenedFromMemory() const noexcept { return mOpenedFromMemory; }
    // The folder of the file that holds the payroll code, without the final backslash.
    static zpString GetLibraryDirectory();
    // The current document as the payroll document; null otherwise.
    zQsfTaxDoc* GetPayrollDocument() const;

private:
    EditableViewer* mViewer = nullptr;
    std::vector<EditableViewer*> mLiveViewers;
    uint8_t mAllowSaveAsPdf = 1;
    uint8_t mAllowPrintForRecords = 1;
    uint8_t mEFileEnabled = 0;
    uint8_t mEFileOptionEnabled = 0;
    CString mSubmitResult;
    uint8_t mFilePayTag = 0;
    uint8_t mOption9 = 0;
    uint8_t mOnlineW2Option = 0;
    uint8_t mSubmitOption = 0;
    uint8_t mHasLastNameRange = 0;
    CString mLastNameRangeFrom;
    CString mLastNameRangeTo;
    uint8_t mOpenedFromMemory = 0;
    uint8_t mInitialised = 0;
    uint8_t mPrinting = 0;
    zctFormID mFormKey;
    CString mProfilePath;
    zpString mCompanyGuid;
    zpString mDataFolder;
    // The folders the running framework was started with ("" for none given).
    std::string mStartFormsFolder;
    std::string mStartDataFolder;
    bool mHoldsReferences = false;
    // The host's block of the last OpenFromMemory, until it is given back.
    const void* mHostImage = nullptr;
};

// For the length of one host call through a viewer, that viewer is the one the library calls
// back: two hosts in one process each hear only of their own requests.
class zQsfViewerRequest {
public:
    explicit zQsfViewerRequest(EditableViewer* viewer);
    ~zQsfViewerRequest();
    zQsfViewerRequest(const zQsfViewerRequest&) = delete;
    zQsfViewerRequest& operator=(const zQsfViewerRequest&) = delete;

private:
    zQsfApp* mApp;
    EditableViewer* mPrevious;
};

// The current application object as the payroll application; null when it is none.
zQsfApp* zQsfGetApp();

// The process-wide wait cursor, nesting: the first Begin shows it, the last
// End brings back what was shown before. An object of the class holds one
// Begin for its lifetime.
class zQsfWaitCursor {
public:
    zQsfWaitCursor() { Begin(); }
    ~zQsfWaitCursor() { End(); }
    zQsfWaitCursor(const zQsfWaitCursor&) = delete;
    zQsfWaitCursor& operator=(const zQsfWaitCursor&) = delete;

    static void Begin();
    static void End();
    // Brings the saved cursor back at once; the nesting count stays.
    static void RestoreNow();
    static int32_t GetCount();
};
