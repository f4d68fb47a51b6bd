// How fields are written into FormML: the field map (2310), the hidden-field
// map (2315) and the FormML type names of field kinds.
//
// Both map elements are versioned by their first byte; a reader takes only
// the parts its version has, so older templates read as empty texts.
#pragma once

#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Src/Low/P/Primary/pString.h"

class zattFormMLFieldMapEntry : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetVersion() const { return mVersion; }
    void GetTexts(zpString& s1, zpString& s2, zpString& s3, zpString& s4, zpString& s5) const;
    void GetTexts(zpString& s1, zpString& s2, zpString& s3, zpString& s4) const;
    void GetText5(zpString& out) const;
    uint16_t GetMode() const { return mMode; }

private:
    uint8_t mVersion = 0;
    zctAttString mTexts[5];
    uint16_t mMode = 0;
};

class zattFormMLFieldMap : public zctVarSizeFieldData {
public:
    explicit zattFormMLFieldMap(zctForm* form) : zctVarSizeFieldData(form, 2310, 4) {}
};

class zAttFormMLHiddenFieldMapping : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint8_t GetVersion() const { return mVersion; }
    // Text n from 1 to 6; empty when the version lacks it.
    void GetText(int n, zpString& out) const;
    uint16_t GetMode() const { return mMode; }

private:
    uint8_t mVersion = 0;
    zctAttString mTexts[6];
    uint16_t mMode = 0;
};

class zAttFormMLHiddenFieldMap : public zctAttVarListBase {
public:
    explicit zAttFormMLHiddenFieldMap(zctForm* form) : zctAttVarListBase(form, 2315, 4, 0, 0) {}
    // The first mapping whose text 1 equals key: texts 2 to 6 and the mode; false and empties when none.
    bool FindMapping(const zpString& key, zpString& s2, zpString& s3, zpString& s4, zpString& s5, zpString& s6,
                     uint16_t& mode);
    bool FindMapping(const zpString& key, zpString& s2, zpString& s3, zpString& s4, zpString& s5, uint16_t& mode);
    bool FindMapping(const zpString& key, zpString& s2, zpString& s3, zpString& s4, zpString& s5);
};

const char* GetFieldKindName(uint8_t kind, uint8_t subKind);
bool IsKindOfFormMLType(uint8_t kind, uint8_t subKind, const char* typeName);
bool IsTextCompatibleKind(uint8_t kind);
bool IsNumericKind(uint8_t kind, uint8_t subKind);
bool IsTaxIdKind(uint8_t kind);
// The FormML type name of a field kind and subkind; null for kinds above 24.
const char* zctGetFieldTypeName(uint8_t kind, uint8_t subKind);
// Whether a mapped type fits the field: its own type name, "Text" for every kind
// but 1, 2, 3, 22 and 23, "Money" and "Number" for numbers, "TIN" for 8 and 9.
bool zctFieldTypeFitsMappedType(uint8_t kind, uint8_t subKind, const char* mappedType);
