// Jump-to-source (Skarvel) texts of fields (attribute 2196).
//
// Four texts per field tell the form image what to show for a field's source
// and the jump-to-source window where to go. Failures are thrown, as their
// readers expect.
#pragma once

#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

class zattSkarvelData : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    // Throws 215 for a version byte other than 1.
    void SetData(const uint8_t* data, uint32_t avail) override;
    zpError GetString1(zpString& out) const { return Get(0, out); }
    zpError GetString2(zpString& out) const { return Get(1, out); }
    zpError GetString3(zpString& out) const { return Get(2, out); }
    zpError GetString4(zpString& out) const { return Get(3, out); }

private:
    zpError Get(int n, zpString& out) const;
    zctAttString mTexts[4];
    bool mBound = false;
};

class zattSkarvelDataList : public zctVarSizeFieldData {
public:
    explicit zattSkarvelDataList(zctForm* form) : zctVarSizeFieldData(form, 2196, 4) {}
    zpError Load() override;
    zpError Unload() override;
};

// Throws 103 for a missing form, then the first error of the load and the read.
void GetSkarvelData(zctForm* form, uint16_t field, zattSkarvelData& out);
// The field's number; 0 for a missing form or a blank id; an unknown field throws 10274.
uint16_t FindSkarvelField(zctForm* form, const zctFormID& fieldID);
