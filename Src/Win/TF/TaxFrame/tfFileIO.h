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

private:
    uint32_t mEncryptedFiles = 0;
};
