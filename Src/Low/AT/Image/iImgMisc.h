// Small pieces of the form images: the form reference, the pick-list
// description fetcher, four thin name and string-list attributes, an owned
// byte buffer and the names of the spooler title modes.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Src/Low/CT/CoreTmpl/ctPickLs.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zctForm;
class zctFormSet;
class zccForm;
class zccFormSet;
class zccValueForm;

// The form an image shows: its template, and the form of data when there is one.
class zImageFormRef {
public:
    zImageFormRef() = default;
    explicit zImageFormRef(zccValueForm* form) { Set(form); }
    explicit zImageFormRef(zctForm* formTemplate) { Set(formTemplate); }

    void Set(zccValueForm* form);
    void Set(zctForm* formTemplate);
    void Clear();

    zctForm* GetFormTemplate() const { return mTemplate; }
    zccValueForm* GetForm() const { return mForm; }
    zccFormSet* GetFormSet() const;
    zctFormSet* GetFormSetTemplate() const;

private:
    zctForm* mTemplate = nullptr;
    zccValueForm* mForm = nullptr;
};

// Pick-list descriptions of field values.
class zPickListDescriptionFetcher : public zpBase {
public:
    explicit zPickListDescriptionFetcher(zctForm* form);
    ~zPickListDescriptionFetcher() override;
    // The description of value for field; false without a text, a loaded list or a match.
    bool Fetch(uint16_t field, const zpString& value, zpString* text) const;

private:
    zctAttFieldPickListList mList;
    bool mLoaded = false;
};

// Names of a form set's DLT forms, by number (4121).
class zctAttDLTFormNameList : public zctVarSizeFieldArrayData {
public:
    explicit zctAttDLTFormNameList(zctFormSet* formSet);
    zpError GetName(zpError& rError, uint16_t number, zctAttString& element) const;
};

// One name per field array of a form (2101).
class zctAttFieldArrayNameList : public zctVarSizeFieldArrayData {
public:
    explicit zctAttFieldArrayNameList(zctForm* form) : zctVarSizeFieldArrayData(form, 2101, 1) {}
    zpError GetName(zpError& rError, uint16_t number, zctAttString& element) const;
};

// Per entry a list of strings, of which 0 to 3 are read (4210).
class zdltMiscAttr : public zctAttListOfStringLists {
public:
    explicit zdltMiscAttr(zctForm* form) : zctAttListOfStringLists(form, 4210) {}
    zpError GetString0(zpError& rError, uint16_t entry, zpString& text) const;
    zpError GetString1(zpError& rError, uint16_t entry, zpString& text) const;
    zpError GetString2(zpError& rError, uint16_t entry, zpString& text) const;
    // String 3 read as a number (its leading digits) is not 0.
    bool IsFlagSet(zpError& rError, uint16_t entry) const;
};

// The text shown instead of a zero value, per field (2172).
class zAttIfZeroStringList : public zctVarSizeFieldData {
public:
    explicit zAttIfZeroStringList(zctForm* form) : zctVarSizeFieldData(form, 2172, 1) {}
    zpError GetFieldString(zpError& rError, uint16_t field, zctAttString& element) const;
};

// An owned byte buffer.
class zifBuffer {
public:
    zifBuffer() = default;
    ~zifBuffer() { Free(); }
    zifBuffer(const zifBuffer&) = delete;
    zifBuffer& operator=(const zifBuffer&) = delete;

    void Free();
    // Contents undefined; 3 when the memory cannot be had (address null, size 0).
    zpError Allocate(zpError& rError, uint32_t size);
    void Fill(uint8_t byte);
    void Invert();
    uint8_t* GetData() const { return mData; }
    uint32_t GetSize() const { return mSize; }

private:
    uint8_t* mData = nullptr;
    uint32_t mSize = 0;
};

// Spooler title modes: 0 "Unknown", 1 "Short", 2 "Long", 3 "Description".
const char* zifTitleModeName(uint16_t mode);
// The mode of a name; 0 for an unknown name.
uint16_t zifTitleModeFromName(const char* name);
