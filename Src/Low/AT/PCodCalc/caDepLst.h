// The small calculation attributes of a form template that name and connect
// its compiled code sections.
//
// The form table (3100) lists the forms the code refers to by index; the
// function-name map (3130) names the user functions; the calculation version
// (2401) guards the code-section information list (2600), which names the
// sections. The information list and the section-pair list (3000) are plain
// accessors over the attribute data rather than attribute classes; they share
// zcaAttDataAccessor, which also serves the lookup tables.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/CT/CoreAttr/ctAtVer.h"
#include "Src/Low/AT/XMLConv/zxmlAttConversionProcMap.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pString.h"

// The id that stands for the parent form of a sub-form in the form table and the field lists.
inline constexpr char kcaParentFormID[] = "__STFM__";

// One 8-byte record of the form table.
class zcaAttFormDependency : public zctAttFixFormID {
public:
    zcaAttFormDependency() = default;
    explicit zcaAttFormDependency(const zctFormID& id) { SetData(reinterpret_cast<const uint8_t*>(id.GetChars()), 8); }
};

// Attribute 3100: a count and ascending 8-byte form ids.
class zcaAttFormDependencyList : public zctAttFixListBase {
public:
    static constexpr uint16_t kAttributeID = 3100;
    // Without an owner (bound later): searched by halving.
    explicit zcaAttFormDependencyList(uint16_t swapped);
    // Bound to form: searched in order.
    zcaAttFormDependencyList(zctForm* form, uint16_t swapped);
    ~zcaAttFormDependencyList() override;

    zpError Load() override;
    zpError Unload() override;

    bool Find(const zctFormID& id) const;
    bool GetNext(zctFormID& out);
    // Record i; blank past the loaded records (the caller should stay below the count).
    zctFormID GetAt(uint16_t i) const;

private:
    const uint8_t* mRecords = nullptr;  // the data while loaded
};

// Attribute 3130: (16-bit function attribute id, name) elements, stored as
// the XML conversion's procedure names are.
class zcaAttFunctionNameMapEntry : public zxmlAttConversionProcMapEntry {};

class zcaAttFunctionNameMap : public zctAttVarListBase {
public:
    static constexpr uint16_t kAttributeID = 3130;
    explicit zcaAttFunctionNameMap(zctForm* form);
    ~zcaAttFunctionNameMap() override;

    // The first entry of number; 11652 when none (the map is loaded and unloaded here when needed).
    void GetName(zpError& rError, uint16_t number, zpString& out);
    // The first entry whose name equals name ignoring case; 11652 when none and rError was clear.
    uint16_t GetNumber(zpError& rError, const char* name);

private:
    bool Walk(zpError& rError, bool& loadedHere);
};

// Attribute 2401.
class zcaAttVersion : public zctAttVersion {
public:
    static constexpr uint16_t kAttributeID = 2401;
    explicit zcaAttVersion(zctForm* form) : zctAttVersion(form, kAttributeID) {}
    ~zcaAttVersion() override;
};

// Finds and locks one attribute block of an owner and reads it in place.
class zcaAttDataAccessor {
public:
    // Nothing when rError is already set; 202 when the owner has no such attribute,
    // 201 when its data cannot be obtained.
    zcaAttDataAccessor(zpError& rError, zctForm* form, uint16_t id, uint16_t swapped);
    zcaAttDataAccessor(zpError& rError, zctFormSet* formSet, uint16_t id, uint16_t swapped);
    virtual ~zcaAttDataAccessor();
    zcaAttDataAccessor(const zcaAttDataAccessor&) = delete;
    zcaAttDataAccessor& operator=(const zcaAttDataAccessor&) = delete;

    const uint8_t* GetData() const { return mData; }
    uint32_t GetSize() const { return mSize; }
    void Rewind() { mCursor = 0; }

protected:
    // The word at offset; 0 past the data.
    uint16_t Word(uint32_t offset) const;
    void Find(zpError& rError);

    zctAttBase mAttribute;
    const uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    uint16_t mCursor = 0;
    uint16_t mSwapped;
};

// Attribute 2600: entry k names code section k + 1.
class zcaCodeSectionInfoList : public zcaAttDataAccessor {
public:
    static constexpr uint16_t kAttributeID = 2600;
    // The accessor, then the version gate: calculation version 17 to 20 unless relaxed (10004).
    zcaCodeSectionInfoList(zpError& rError, zctForm* form, uint16_t swapped);
    ~zcaCodeSectionInfoList() override;

    uint16_t GetCount() const;
    // Throws 20 (a text exception) without data, 6 for n = 0 or above the count.
    zpString GetCodeSectionID(uint16_t n) const;
    bool GetNext(uint16_t& number, zpString& name);

private:
    // The NUL-ended text at offset, cut at the end of the data.
    zpString TextAt(uint32_t offset) const;
};

// Attribute 3000: ascending pairs (a, b): section a runs again after section b.
class zcaSectionPairList : public zcaAttDataAccessor {
public:
    static constexpr uint16_t kAttributeID = 3000;
    zcaSectionPairList(zpError& rError, zctForm* form);
    ~zcaSectionPairList() override;

    uint16_t GetCount() const;
    bool Contains(uint16_t a, uint16_t b) const;
    bool GetNext(uint16_t& a, uint16_t& b);

private:
    void PairAt(uint16_t i, uint16_t& a, uint16_t& b) const;
};

// Attribute 3105: code section n of this form need not run again after section s of form F.
class zcaAttNonDependency : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint16_t GetSectionNumber() const { return mNumber; }
    const zctFormID& GetFormID() const { return mForm; }
    const zpString& GetName() const { return mName; }

private:
    uint16_t mNumber = 0;
    zctFormID mForm;
    zpString mName;
    uint32_t mSize = 0;
};

class zcaAttNonDependencyList : public zctAttVarListBase {
public:
    static constexpr uint16_t kAttributeID = 3105;
    zcaAttNonDependencyList(zctForm* form, uint16_t swapped);
    ~zcaAttNonDependencyList() override;
};

// Shared by the calculation attributes: an id element (length byte and at most
// 8 characters) at data with avail bytes; false when the length byte is above 8
// (then *corrupt = 1: a damaged template) or the characters reach past avail.
bool zcaReadIDElement(const uint8_t* data, uint32_t avail, zctFormID& out, uint32_t& size,
                      uint8_t* corrupt = nullptr);
