// ztfDocument: one employer's tax data open for the tax frame.
//
// The document holds the entity read from a data file (or from a memory
// image the host hands over), keeps the data stream open while it lives so
// that form sets not yet loaded can be read later, knows the active form set
// and stores the entity back. Problems met while loading are gathered and
// shown in one alert. The stream is handed back before a store so that the
// file commands can replace the data file, and taken up again after.
#pragma once

#include <cstdint>
#include <string>

#include "Src/Low/P/Primary/pAList.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afDoc.h"

class zccEntity;
class zccEntityList;
class zccForm;
class zccFormSetBase;
class zfdFormLocator;
class zccFormSetInfo;
class zccFormSetInfoList;
class zccValueFormSet;
class zctFormSet;
class zosEncryptionCredentials;
class zosStream;
class zpArrayList;
class ztfFileIO;
class ztfRemoveForm;

inline constexpr Error_t_t ktfErrOutOfMemory = 3;
inline constexpr Error_t_t ktfErrInternal = 10250;
inline constexpr Error_t_t ktfErrNoChosenFormSet = 539;
inline constexpr Error_t_t ktfErrFormSetNotInEntity = 25157;
// Sent to every window so that a field being edited commits its text.
inline constexpr UINT ktfCommitEdit = 2143;
// Sent to the document's views when a form set is activated or deactivated.
inline constexpr UINT ktfFormSetActivation = 2137;

inline constexpr Error_t_t ktfErrNoStartForm = 25605;
// Commands that arrive from outside the document (no menu carries them).
inline constexpr UINT ktfSaveAndExitCommand = 10036;
inline constexpr UINT ktfPrintAndExitCommand = 10037;
// Shown while a store waits for queued calculations.
inline constexpr uint16_t ktfCompletingCalculationsId = 10546;
inline constexpr uint16_t ktfStoreWaitThreshold = 25;
inline constexpr uint32_t ktfStoreWaitMinimumMs = 500;

// What the document asks of a view that shows one of its forms (the
// classic form view answers it).
class ztfFormViewSite {
public:
    virtual ~ztfFormViewSite() = default;
    virtual zccForm* GetViewForm() const = 0;
    // Makes the field current in the view.
    virtual zpError MoveToField(zpError& rError, uint16_t field, uint16_t row) = 0;
};

// The document's "zflFormsPrintJob" target: prints the document's forms.
class ztfPrintJobTarget : public zafCommandTarget {
public:
    ztfPrintJobTarget() : zafCommandTarget("zflFormsPrintJob") {}
    virtual zpError Print(zpError& rError, uint32_t flags) = 0;
};

// The texts of the load alert.
inline constexpr uint16_t ktfOmittedDataMessageId = 10542;
inline constexpr uint16_t ktfLoadErrorLineId = 10543;

class zccLoadError;

class ztfDocument : public zafDocument {
    DECLARE_DYNAMIC(ztfDocument)

public:
    // Copies between an object and the process-wide credentials: first text,
    // second text and its id (defined with the encrypted data files).
    static void CopyCredentialsTo(zosEncryptionCredentials& target);
    static void CopyCredentialsFrom(const zosEncryptionCredentials& source);

    ztfDocument();
    ~ztfDocument() override;

    // ---- creating the content ----
    // A new empty document with one value form set of the template.
    zpError InitializeNew(zpError& rError, const char* name, zctFormSet* formSetTemplate);
    // The entity read from an open stream (a file or a memory image); the
    // document keeps the stream. A failed load leaves nothing attached.
    zpError OpenFromStream(zpError& rError, zosStream* stream, const char* path);
    // The entity read from an open stream with only the form set the file commands choose loaded
    // (the others stay in the stream, which the document keeps); the kernel document's way in.
    zpError OpenChosenFromStream(zpError& rError, zosStream* stream, const char* path);
    zpError CreateEntity(zpError& rError, const char* path);
    zpError LoadEntity(zpError& rError);
    // The entity read from an encrypted data file (encrypted-files mode).
    zpError OpenEncryptedFile(zpError& rError, const char* path);

    // ---- storing ----
    zpError Write(zpError& rError, zosStream& out) override { return Store(rError, out); }
    virtual zpError Store(zpError& rError, zosStream& out);
    // Stores as an encrypted data file at path (encrypted-files mode).
    virtual zpError StoreToPath(zpError& rError, const char* path);
    zpError CheckBeforeStore(zpError& rError) override;
    zpError PrepareStore(zpError& rError);
    virtual zpError ReleaseDataStream(zpError& rError);
    BOOL IsModified() override;
    // Takes up the data file again (after an open or a replaced file).
    zpError OnOpened(zpError& rError, bool setFolder, bool addToRecent) override;
    // The file was replaced: "DataSave" aside, the data file is taken up again;
    // when that fails the data is saved but the application must close.
    void OnSaved(bool setFolder, bool addToRecent) override;
    zafFileIO* GetFileIO() override;
    // The library's own file, held open from a store until the data file is taken up again.
    bool HoldsModuleFile() const noexcept { return mModuleFile >= 0; }

    // ---- the recovery copy ----
    // Writes the data to a copy ("~name" beside a titled document, an "XJX"
    // file in the user's private folder for an untitled one) without
    // changing the document's path or modified state.
    virtual zpError SaveRecoveryCopy(zpError& rError);
    const zpString& GetRecoveryPath() const noexcept { return mRecoveryPath; }
    bool IsSavingRecoveryCopy() const noexcept { return mRecoverySave != 0; }
    // Deletes the copy "TempFile" names and clears "TempFile" and "TempName".
    static zpError DeleteRecoveryCopy(zpError& rError);
    // True with the copy and its document when "TempFile" names an existing
    // file; otherwise both keys are cleared.
    static bool FindRecoveryCopy(zpString& recoveryFile, zpString& documentPath);

    // ---- load problems ----
    // One alert for the problems of the list (kind 0 silent, 1 its detail,
    // 2 and 3 a load-error line); the answer is loadError.
    virtual zpError ReportLoadProblems(zpError& rError, zpError loadError, zpArrayList* problems, uint16_t show);
    virtual uint16_t GetOmittedDataMessageId() { return ktfOmittedDataMessageId; }
    // The text of the load alert is shown here (a modal alert).
    virtual void ShowLoadAlert(const zpString& text);
    // A derived document may word the line of a failed form set itself:
    // nonzero when it filled the text, 0 for the standard load-error line.
    virtual int FormatLoadProblem(const zccLoadError& problem, std::string& text);
    // Does nothing; a derived document may hook in here.
    virtual void EmptyHook() {}

    // ---- forms ----
    // Moves to the field in the form's view when one shows it, else makes a
    // view (CreateFormView; 3 when none) and its frame. A redirected form
    // shows the start form (25605 without one); 10250 without a form. An
    // itemization opens in the supporting-details dialog, and a form the
    // summary target takes over in the summary dialog.
    virtual zpError ShowForm(zpError& rError, zccForm* form, uint16_t field, uint16_t row);
    // A classic form view of the form; null when it cannot be made.
    virtual CWnd* CreateFormView(zccForm* form);
    virtual zfdFormLocator* CreateFormLocator();
    virtual zpError CreateCommandTargets(zpError& rError) { return rError; }
    // The form the active form set's template starts with (string 0 of its
    // string list), located; null when there is none.
    zccForm* ShowStartForm();
    // The document's view of the form, its frame raised; null when none.
    CWnd* FindFormView(zccForm* form);
    // FindFormView, or a new view in a frame of its own.
    CWnd* OpenFormView(zccForm* form);
    // The classic form views register here (not owned).
    void AddFormView(CWnd* view);
    virtual CWnd* RemoveFormView(CWnd* view);
    virtual void SetActiveFormView(CWnd* view) { mActiveFormView = view; }
    CWnd* GetActiveFormView() const noexcept { return mActiveFormView; }
    const zpArrayList& GetFormViewList() const noexcept { return mFormViews; }

    // ---- form sets ----
    zafMenu* SetActive(bool on) override;
    zccFormSetBase* LoadFormSetFromInfo(zpError& rError, zccFormSetInfo* info, zpArrayList* problems);
    virtual zpError ActivateFormSet(zpError& rError, zccFormSetBase* formSet, uint16_t activate);
    static bool IsFormSetTemplateAvailable(const zpString& name);
    // The stored and the loaded form sets by name, with their kind bits.
    zpError BuildFormSetInfoList(zpError& rError, zccFormSetInfoList& list);
    // The installed templates of the listed form sets whose kinds the mask
    // takes (bit 0: kind bit 0, bit 1: kind bit 1, bit 2: kind bit 3), each once.
    bool CollectFormSetTemplates(zpArrayList& templates, uint16_t mask);
    zccFormSetBase* AddFormSet(zpError& rError, zctFormSet* formSetTemplate);
    // The named form set, loaded from the data file when it is stored there,
    // else made new.
    zccFormSetBase* AddFormSetByName(zpError& rError, const zpString& name);
    zpError DeleteFormSet(zpError& rError, zctFormSet* formSetTemplate);
    zpError DeleteFormSetByName(zpError& rError, const zpString& name);
    // The stored form set goes with the next store.
    zpError MarkFormSetRemoved(zpError& rError, zccFormSetInfo* info);
    bool HasFormSet(zpError& rError, zctFormSet* formSetTemplate);
    bool HasFormSetNamed(zpError& rError, const zpString& name);
    // Deactivates the active form set, activates this one and shows its start.
    void ReplaceActiveFormSet(zccFormSetBase* formSet);
    // Null means the active form set; an alias gives its target.
    zccValueFormSet* ResolveValueFormSet(zccFormSetBase* formSet);
    virtual uint16_t ActiveFormSetHasKindBit0();
    virtual uint16_t ActiveFormSetHasKindBit1();
    uint16_t ActiveFormSetHasFlagBit1();
    // The primary (kind bit 0) template: the active one's, else the first listed.
    virtual zctFormSet* GetPrimaryFormSetTemplate(uint16_t followReference);
    zctFormSet* GetFormSetTemplate() { return GetPrimaryFormSetTemplate(0); }
    uint16_t CountDocumentFormSetsWithKindBit1();
    static uint16_t CountInstalledFormSetTemplatesWithKindBit1();
    static void RecalculateCurrentFormSet();

    // ---- commands ----
    void OnSaveAndExit();
    void OnPrintAndExit();

    zccEntity* GetEntity() const noexcept { return mEntity; }
    zccFormSetBase* GetActiveFormSet() const noexcept { return mActiveFormSet; }
    zosStream* GetDataStream() const noexcept { return mDataStream; }
    bool IsEncrypted() const noexcept { return mEncryptedFiles != 0; }
    // The file commands the document uses when none is registered with the
    // application (their encrypted-files flag is taken too).
    void SetFileIO(ztfFileIO* fileIO);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The entity made for the path, with an image of the stream as its open stream.
    zpError AttachImageOf(zpError& rError, zosStream* stream, const char* path);
    void DeleteEntity();
    void WaitForCalculations();
    zpError OpenModuleStream(zpError& rError);
    void CloseModuleStream();
    void RaiseFrameOf(CWnd* view);
    CWnd* MakeFormView(zpError& rError, zccForm* form);

    zccEntity* mEntity = nullptr;
    ztfRemoveForm* mRemoveForm = nullptr;
    zccFormSetBase* mActiveFormSet = nullptr;
    zpString mRecoveryPath;
    uint16_t mRecoverySave = 0;
    uint32_t mEncryptedFiles = 0;
    zosStream* mDataStream = nullptr;
    int mModuleFile = -1;
    CWnd* mActiveFormView = nullptr;
    zpArrayList mFormViews{false, 0, 1};
    ztfFileIO* mFileIO = nullptr;
};

// The user's private temporary folder (framework path), made 0700 once per
// run; empty when it cannot be made.
zpString ztfGetPrivateTempFolder();

// The same as a standard string, for messages.
std::string ztfFormatLoadErrorLine(Error_t_t code, const char* name, const char* detail);
