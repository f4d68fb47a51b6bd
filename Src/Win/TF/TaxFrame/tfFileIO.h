// ztfFileIO: the tax frame's file commands.
//
// Adds to the document file commands the choice of the form set to activate
// when a data file is loaded: the one recorded in the file when its template
// is installed, else the first stored one whose template is installed, else
// the first stored one.
#pragma once

#include <cstdint>

#include "Src/Win/Af/AppFrame/afFileIO.h"

class zccEntity;
class zccFormSetInfo;
class zccFormSetInfoList;
class zctFormSet;
class zosStream;

class ztfFileIO : public zafFileIO {
public:
    ztfFileIO(uint16_t filterId, uint16_t extensionId, uint16_t saveTitleId, uint16_t openTitleId, uint32_t fifth,
              uint16_t untitledId, uint32_t seventh);
    ~ztfFileIO() override;

    // Null for an empty list.
    virtual zccFormSetInfo* ChooseActiveFormSet(zccEntity* entity, zccFormSetInfoList& list);
    uint32_t GetEncryptedFiles() const noexcept { return mEncryptedFiles; }

    // ---- opening and creating ----
    // The file commands' open; any exception ends it with false.
    bool Open(zpError& result, zafDocument*& document, const char* path) override;
    // A document read from the file (an encrypted data file in encrypted mode).
    zafDocument* OpenDocumentFile(zpError& result, const char* path) override;
    // A new document of the pending template when one is set, else one read
    // from the stream (10250 without a stream); made by the application.
    virtual zafDocument* CreateDocumentFromStream(zpError& result, const char* path, zosStream* stream);
    // No document comes from an encrypted file in this layer: 10250.
    virtual zafDocument* CreateDocumentFromEncryptedFile(zpError& result, const char* path);
    // The new-document command for the template.
    zafDocument* NewDocumentFromTemplate(zpError& result, zctFormSet* formSetTemplate);
    zafDocument* CreateDocument(zpError& result, const char* name, uint32_t value) override;
    uint32_t CreateDocumentVariant() override { return 0; }
    // The application's current document.
    zafDocument* GetCurrentDocument(zpError& result) override;
    // Shows the document's start form (the frame shows the document when it has none).
    virtual void AfterOpen(zafDocument* document, bool flag);
    void OnDocumentOpened(zafDocument* document, bool interactive) override { AfterOpen(document, interactive); }
    // In encrypted mode the document stores itself as an encrypted data file.
    bool WriteDocument(zpError& result, zafDocument* document, const char* path) override;

    // ---- saving ----
    // An untitled document asks for a name first (0 when none is given).
    bool SaveDocument(zpError& result, zafDocument* document);
    bool SaveDocumentAs(zpError& result, zafDocument* document);
    // Writes "~name" beside the file, names it in the profile while it
    // replaces the file, then clears the names; on failure the temporary
    // goes, the file stays and the modified flag is as it was.
    bool SafeSaveWithRecoveryKeys(zpError& result, zafDocument* document);
    bool WriteTemporary(zpError& result, zafDocument* document, zpString& path, zpString& temporary);

    // "TempFile" and "TempName" of section "DOCUMENT".
    static void RecordRecoveryKeys(const char* recoveryFile, const char* documentPath);
    static void ClearRecoveryKeys();
    static zpString ReadProfileKey(const char* key);
    static void WriteProfileKey(const char* key, const char* value);
    // The profile the keys go to; empty (the application's) unless set.
    static void SetProfileFile(const char* path);

protected:
    // Nothing in this system sets it; a derived file target may.
    void SetEncryptedFiles(uint32_t encrypted) noexcept { mEncryptedFiles = encrypted; }

private:
    uint32_t mEncryptedFiles = 0;
    zctFormSet* mPendingTemplate = nullptr;
};
