// zafFileIO: the file commands of documents.
//
// Open, open several, new, save, save as, ask to save a modified document,
// write safely through a temporary file beside the target, and report file
// errors with the system's messages. It is a command target with resource
// ids for its dialog texts; the derived file commands create and read their
// documents (the pure operations below).
#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Mfc/AfxFile.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afString.h"

class zafDocument;
class zafFileDialog;

// A save refused: another saver replaced the file since the document read it.
inline constexpr Error_t_t kafErrChangedOnDisk = 25809;

class zafFileIO : public zafCommandTarget {
public:
    zafFileIO(uint16_t filterId, uint16_t extensionId, uint16_t saveTitleId, uint16_t openTitleId,
              uint32_t dialogFlags, uint16_t untitledId, bool replaceCurrent, uint16_t savePromptId,
              const char* name);
    // The filter and default extension as texts (each only when given).
    zafFileIO(const char* filterText, const char* extensionText, uint16_t saveTitleId, uint16_t openTitleId,
              uint32_t dialogFlags, uint16_t untitledId, bool replaceCurrent, uint16_t savePromptId,
              const char* name);
    ~zafFileIO() override;

    // ---- the commands ----
    // Opens path, or what the user chooses (every file chosen with the
    // multiple-selection flag); with replace-current the current document is
    // asked to save first and then closed.
    virtual bool Open(zpError& result, zafDocument*& document, const char* path);
    // True when the document may go (saved, not modified, or the user said
    // No); false when it must stay (Cancel clears its 25001).
    virtual bool SaveModified(zpError& result, zafDocument* document);
    virtual bool Save(zpError& result, zafDocument* document);
    virtual bool SaveAs(zpError& result, zafDocument* document);
    // Shows the error's message (none for 25017 and success).
    virtual void ReportError(const zpError& error, uint32_t context);
    virtual uint16_t GetErrorMessageId(const zpError& error);
    virtual zpString& GetUntitledName(zpString& name);
    // "C:\Data\W2.tax" gives "C:\Data\~W2.tax"; false without a folder or a name.
    virtual bool MakeTempName(zpError& result, const char* path, zpString& temporary);

    // ---- what the derived file commands supply ----
    virtual zafDocument* OpenDocumentFile(zpError& result, const char* path) = 0;
    virtual zafDocument* CreateDocument(zpError& result, const char* name, uint32_t value) = 0;
    virtual uint32_t CreateDocumentVariant() = 0;
    virtual zafDocument* GetCurrentDocument(zpError& result) = 0;
    virtual void OnDocumentOpened(zafDocument*, bool /*interactive*/) {}
    virtual bool AcceptFileName(const char*) { return true; }

    // ---- writing ----
    // The document goes to the temporary file, which then replaces the file;
    // on failure the old file stays, the temporary goes and the modified
    // flag is as it was.
    virtual bool WriteFile(zpError& result, zafDocument* document);
    // Creates the file exclusively (0600), lets the document write itself,
    // closes and flushes it to the disk.
    virtual bool WriteDocument(zpError& result, zafDocument* document, const char* path);
    virtual zpError& MapFileException(zpError& result, const CFileException& exception, Error_t_t defaultError);
    // Renames the temporary over the file: 25703 when the file is read-only.
    virtual void ReplaceFile(zpError& result, zafDocument* document, const char* temporary, const char* path,
                             uint32_t flag);
    // True for Yes; Cancel sets 25001. True at once when there is no prompt.
    virtual bool AskToSave(zpError& result, const char* name);
    virtual bool ConfirmOverwrite(const char* name);
    virtual zafFileDialog* CreateFileDialog(BOOL openDialog, const char* filter, const char* extension,
                                            uint16_t titleId, uint32_t flags);
    virtual void* GetStorage(zafDocument*) { return nullptr; }

    // ---- the rest ----
    bool NewDocument(zpError& result, zafDocument*& document, const char* path);
    bool PromptFileName(zpError& result, zpString& name, bool openDialog, bool restoreDirectory);
    bool PromptSaveName(zpError& result, zafDocument* document, zpString& name);
    bool CloseReplaced(zpError& result, zafDocument* oldDocument, zafDocument* newDocument);
    static bool IsUntitled(zafDocument* document);
    bool CloseDocument(zpError& result, zafDocument* document, zafDocument* successor);
    void SetStringIds(uint16_t filterId, uint16_t extensionId, uint16_t saveTitleId, uint16_t openTitleId);
    void SetFilterTexts(const char* filterText, const char* extensionText);
    uint16_t GetDialogTitleId(bool openDialog) const { return openDialog ? mOpenTitleId : mSaveTitleId; }
    bool OpenMultiple(zpError& result, zafDocument* replaced);
    bool IsBusy() const { return mBusy != 0; }

    // Test hook: asked before the final rename of a save; true makes it fail
    // as a failing disk would. Returns the previous hook.
    using RenameFault = std::function<bool(const char* temporary, const char* path)>;
    static RenameFault SetRenameFault(RenameFault fault);

private:
    zafString LoadText(uint16_t id) const;
    // With replace-current: the current document (or none), asked to save;
    // false when it must stay.
    bool AskToReplace(zpError& result, zafDocument*& current);
    // The dialog for opening or saving with this command's texts; 3 when it cannot be made.
    zafFileDialog* MakeFileDialog(zpError& result, bool openDialog);
    void DeleteTemporary(const char* temporary);

    uint32_t mBusy = 0;
    uint16_t mFilterId;
    uint16_t mExtensionId;
    zafString mFilterText;
    zafString mExtensionText;
    uint16_t mSaveTitleId;
    uint16_t mOpenTitleId;
    uint32_t mDialogFlags;
    uint16_t mUntitledId;
    zafString mUntitledName;
    bool mReplaceCurrent;
    uint16_t mSavePromptId;
    bool mTemporaryCreated = false;
};
