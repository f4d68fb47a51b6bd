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

#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afDoc.h"

class zccEntity;
class zccEntityList;
class zccForm;
class zccFormSetBase;
class zfdFormLocator;
class zccFormSetInfo;
class zccFormSetInfoList;
class zctFormSet;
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

// The texts of the load alert.
inline constexpr uint16_t ktfOmittedDataMessageId = 10542;
inline constexpr uint16_t ktfLoadErrorLineId = 10543;

class ztfDocument : public zafDocument {
public:
    ztfDocument();
    ~ztfDocument() override;

    // ---- creating the content ----
    // A new empty document with one value form set of the template.
    zpError InitializeNew(zpError& rError, const char* name, zctFormSet* formSetTemplate);
    // The entity read from an open stream (a file or a memory image); the
    // document keeps the stream. A failed load leaves nothing attached.
    zpError OpenFromStream(zpError& rError, zosStream* stream, const char* path);
    zpError CreateEntity(zpError& rError, const char* path);
    zpError LoadEntity(zpError& rError);

    // ---- storing ----
    zpError Write(zpError& rError, zosStream& out) override { return Store(rError, out); }
    virtual zpError Store(zpError& rError, zosStream& out);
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

    // ---- forms ----
    // Shows the form in a view of its own (made by CreateFormView; 3 when
    // none can be made, 10250 without a form).
    virtual zpError ShowForm(zpError& rError, zccForm* form, uint16_t field, uint16_t row);
    // No view class in this layer: null.
    virtual CWnd* CreateFormView(zccForm* form);
    virtual zfdFormLocator* CreateFormLocator();
    virtual zpError CreateCommandTargets(zpError& rError) { return rError; }

    // ---- form sets ----
    zccFormSetBase* LoadFormSetFromInfo(zpError& rError, zccFormSetInfo* info, zpArrayList* problems);
    virtual zpError ActivateFormSet(zpError& rError, zccFormSetBase* formSet, uint16_t activate);
    static bool IsFormSetTemplateAvailable(const zpString& name);

    zccEntity* GetEntity() const noexcept { return mEntity; }
    zccFormSetBase* GetActiveFormSet() const noexcept { return mActiveFormSet; }
    zosStream* GetDataStream() const noexcept { return mDataStream; }
    // The file commands the document uses when none is registered with the application.
    void SetFileIO(ztfFileIO* fileIO) noexcept { mFileIO = fileIO; }

private:
    void DeleteEntity();

    zccEntity* mEntity = nullptr;
    ztfRemoveForm* mRemoveForm = nullptr;
    zccFormSetBase* mActiveFormSet = nullptr;
    zpString mRecoveryPath;
    uint16_t mRecoverySave = 0;
    uint32_t mEncryptedFiles = 0;
    zosStream* mDataStream = nullptr;
    ztfFileIO* mFileIO = nullptr;
};

// The user's private temporary folder (framework path), made 0700 once per
// run; empty when it cannot be made.
zpString ztfGetPrivateTempFolder();

// The same as a standard string, for messages.
std::string ztfFormatLoadErrorLine(Error_t_t code, const char* name, const char* detail);
