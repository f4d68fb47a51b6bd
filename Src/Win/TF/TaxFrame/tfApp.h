// ztfApplication: the tax-frame application, the one application object of the tax-form layer.
//
// It brings the tax-form framework up inside the host: it reads the profile
// file, decides whether the form-set template cache must be rebuilt, starts
// the tax kernel through its derived class, records the outcome in section
// "Cache" of the profile file and shows a failure with the recorded message.
// It also keeps the idle-calculation suspension count, the field description
// and the two auxiliary texts. The operations of its table that the derived
// application answers are pure here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"
#include "Src/Win/Af/AppFrame/afApp.h"

class zafDocument;
class zccEntity;
class zccEntityList;
class zctFormSet;
class zCalcQueue;
class zosStream;
class ztfErrorList;
class ztfFieldDescription;

// String and message ids of start-up.
inline constexpr uint16_t ktfIdsBuildCacheSwitch = 10508;
inline constexpr uint16_t ktfIdsFrameTitle = 10512;
// Posted to the main window when idle calculations emptied the queue.
inline constexpr UINT ktfCalculationsDone = 2129;
inline constexpr uint16_t ktfIdsCompletingCalculations = 10546;
inline constexpr uint16_t ktfIdsFrameClass = 10601;
inline constexpr uint16_t ktfIdsCacheFile = 10624;
inline constexpr uint16_t ktfIdsOneMoment = 10627;
inline constexpr uint16_t ktfIdsSuccessful = 10628;
inline constexpr uint16_t ktfIdsStartupError = 10630;
inline constexpr uint16_t ktfIdsCacheError = 10631;
inline constexpr uint16_t ktfIdsMissingConfiguration = 10637;
// The start-up alert: one OK button and the stop icon (a custom-button
// style would show its buttons without captions).
inline constexpr uint32_t ktfStartupAlertStyle = MB_OK | MB_ICONHAND;
// Start-up error codes.
inline constexpr Error_t_t ktfErrNoProfile = 1004;
inline constexpr Error_t_t ktfErrNoFieldDescription = 25207;
inline constexpr Error_t_t ktfErrUnexpected = 10250;
// Thrown (as an int) by the hooks this layer does not support.
inline constexpr int ktfErrUnsupportedHook = 10252;

class ztfApplication : public zafApplication {
public:
    ztfApplication();
    ~ztfApplication() override;

    // ---- the class library's operations ----
    BOOL InitApplication() override;
    BOOL InitInstance() override;
    int ExitInstance() override;
    // Answers the version details command before the frame's routing.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnVersionDetails();
    void OnVersionInformation() { OnVersionDetails(); }

    // ---- introduced here, in slot order ----
    virtual zafDocument* CreateNewDocument(zpError& rError, const zpString& name, zctFormSet* formSetTemplate) = 0;
    virtual zafDocument* CreateDocumentFromStream(zpError& rError, const zpString& path, zosStream& stream) = 0;
    virtual uint32_t QueryHook(uint32_t first, uint32_t second);
    virtual zpError InitializeTaxKernel(zpError& rError, uint16_t buildCache) = 0;
    virtual zpError RunHook(zpError& rError, uint32_t value) = 0;
    virtual ztfErrorList* GetErrorList() = 0;
    virtual zCalcQueue* GetCalcQueue() = 0;
    virtual zccEntityList* GetEntityList() = 0;
    virtual zpError SetEntityActive(zpError& rError, zccEntity* entity, uint16_t activate) = 0;
    virtual void ShowVideoHelp() = 0;
    virtual zpError RunHook2(zpError& rError, uint32_t first, uint32_t second);
    virtual bool HasHookSupport();
    [[noreturn]] virtual void UnsupportedHookA();
    [[noreturn]] virtual void UnsupportedHookB();
    virtual void ShowScreenHelp(const char* topic);
    virtual const zpString* GetAuxText1();
    virtual const zpString* GetAuxText2();
    virtual void SetAuxText1(const char* text);
    virtual void SetAuxText2(const char* text);
    virtual ztfFieldDescription* CreateFieldDescription();
    virtual void ShowStartupError();
    // True when the error is success.
    virtual uint16_t RecordStartupResult(const zpError& error, uint16_t defaultMessageId);
    virtual void FormatStartupError(const zpError& error, zpString& message, uint16_t defaultMessageId);
    virtual zpError RunHook0(zpError& rError);
    virtual void ShowAbout() = 0;

    // ---- start-up pieces ----
    // rebuild answers whether the template cache must be rebuilt; 1004 without a profile file.
    zpError CheckCacheBuild(uint16_t& rebuild);
    void ForceCacheRebuild();

    // ---- idle calculations ----
    // One calculation step per idle call while the queue holds entries and
    // nothing suspends them; the step that empties the queue posts 2129 to
    // the main window.
    BOOL OnIdle(LONG count) override;
    // The count is the tax frame's one count (the documents and commands
    // bracket their work with the pair); callers pair them, nothing clamps it.
    int32_t GetIdleSuspensionCount() const noexcept;
    void SuspendIdleCalculations() noexcept;
    void ResumeIdleCalculations() noexcept;
    bool AreIdleCalculationsEnabled() const noexcept;

    ztfFieldDescription* GetFieldDescription() const noexcept { return mFieldDescription; }
    // The field description's answer; 10568 without one.
    uint16_t GetFieldDescriptionID(uint8_t kind, uint8_t subKind, uint32_t valueFlags, uint8_t flags2, uint16_t input,
                                   uint16_t link, uint32_t unused);
    // The hint an editable field window shows: kind and format, typed input, no link.
    uint16_t GetInputHintID(uint8_t kind, uint8_t format) { return GetFieldDescriptionID(kind, format, 0, 0, 1, 0, 0); }
    // The current document when it is a tax document, else null.
    virtual zafDocument* GetActiveTaxDocument();

    // The profile file start-up reads and writes (the class library's name).
    const char* GetProfileFile() const;

private:
    zpError RunCacheBuildingPath();

    ztfFieldDescription* mFieldDescription = nullptr;
    zpString* mAuxText1 = nullptr;
    zpString* mAuxText2 = nullptr;
};

// The one application object as the tax-frame application (null when none is).
ztfApplication* ztfGetApplication();
// Registers the tax frame's resources (strings, dialogs) once.
void ztfEnsureFrameResources();

// ---- installation, save folder, wait dialog and cursors ----
// "InstDir" of section "UninstallInfo" in the profile file when it names a
// folder that exists, else the program directory.
zpString& ztfGetInstallDirectory(zpString& folder);
std::string ztfGetInstallDirectoryText();
// The file under the installation folder, else under the program directory;
// 0 and the out string untouched when neither has it.
uint16_t ztfFindInstalledFile(zpString& path, const char* fileName);
// "SaveDirectory" of section "Preferences" when set, else the program directory.
zpString& ztfGetSaveDirectory(zpString& folder);
// The one process-wide wait dialog: showing one closes any other first.
void ztfShowWaitDialog(CWnd* parent, uint32_t templateId);
void ztfStepWaitDialog();
void ztfCloseWaitDialog();
// Whether a wait dialog is showing.
bool ztfIsWaitDialogOpen();
// 0: the arrow; else the hand cursor when it can be loaded (else the cursor stays).
void ztfSetPointerCursor(int hand);
HCURSOR ztfLoadSystemCursor(LPCSTR name);
