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

class ztfFileIO : public zafFileIO {
public:
    ztfFileIO(uint16_t filterId, uint16_t extensionId, uint16_t saveTitleId, uint16_t openTitleId, uint32_t fifth,
              uint16_t untitledId, uint32_t seventh);
    ~ztfFileIO() override;

    // Null for an empty list.
    virtual zccFormSetInfo* ChooseActiveFormSet(zccEntity* entity, zccFormSetInfoList& list);
    uint32_t GetEncryptedFiles() const noexcept { return mEncryptedFiles; }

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

private:
    uint32_t mEncryptedFiles = 0;
};
