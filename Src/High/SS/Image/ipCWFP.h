// The print order of a form set (CWFP lists): which forms print in a print
// mode, in which order, and the ".cw" files that keep a user's order.
//
// A list holds one record per form template: listed records can be moved and
// have their condition changed; unlisted and statement-type ones ride behind
// the record built before them. zipCWFP owns a list and gathers the form
// instances to print; zipCWFPnc always builds from the templates, zipCWFPrw
// keeps the list in a folder of ".cw" files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Src/Low/P/Primary/pString.h"

class zctForm;
class zctFormSet;
class zccForm;
class zccFormSet;
class zccTabOrderPlaces;
class zipCWFP;
class zipCWFPDataList;

// Error codes of the print order.
inline constexpr Error_t_t kCWFPErrNoList = 10250;
inline constexpr Error_t_t kCWFPErrInvalid = 10265;
inline constexpr Error_t_t kCWFPErrEnd = 146;
inline constexpr Error_t_t kCWFPErrNoFile = 117;

// Record flags.
inline constexpr uint8_t kCWFPFirst = 1;
inline constexpr uint8_t kCWFPListed = 2;
inline constexpr uint8_t kCWFPChangeable = 4;
inline constexpr uint8_t kCWFPInserted = 8;
inline constexpr uint8_t kCWFPMatched = 16;

// Template bits read here.
inline constexpr uint32_t kCWFPFormNotListed = 0x4;        // form flag bit 2
inline constexpr uint32_t kCWFPFormStatement = 0x4000;     // form flag bit 14
inline constexpr uint32_t kCWFPFieldNoData = 0x4000;       // field flag bit 14
inline constexpr uint32_t kCWFPSetAllForms = 0x100000;     // form-set flag bit 20

// Statement-type: template type 8 or flag bit 14.
bool zipIsStatementTemplate(const zctForm* form);

// Whether form holds data to print: the first place of its tab order that holds a value
// whose field lacks kCWFPFieldNoData. places, when it was built from form's template, is
// walked in place of the order attribute itself (the same answer and errors).
bool zipHasPrintableData(zpError& rError, zccForm* form, const zccTabOrderPlaces* places = nullptr);

// --- categories (form-set attribute 3700) ---
struct zipCWFPCategoryEntry {
    zctFormID mFormID;
    std::string mName;
};

// --- one record ---
class zipCWFPInfo {
public:
    zipCWFPInfo() = default;
    zipCWFPInfo(zpError& rError, zipCWFP& owner, uint16_t index);
    virtual ~zipCWFPInfo() = default;

    zctFormID mFormID{"        "};
    uint32_t mCondition = 0;
    uint32_t mDefaultCondition = 0;
    uint16_t mChangeable = 0;
    uint16_t mInPlace = 1;
    uint16_t mReserved = 0;
    zpString mCategoryName;
    uint32_t mCategoryIndex = 0;
    uint16_t mOrder = 0;
};
uint32_t zipCWFPInfoCategoryIndex(const zipCWFPInfo& info);
int zipCWFPInfoCompareByCategory(const zipCWFPInfo& a, const zipCWFPInfo& b);

// Big-endian reading over the bytes of a print data file.
struct zipCWFPInput {
    const uint8_t* p;
    size_t left;
    bool Get(uint32_t& v, int bytes)
    {
        if (left < size_t(bytes))
            return false;
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | p[i];
        p += bytes;
        left -= size_t(bytes);
        return true;
    }
};

class zipCWFPData : public zpBase {
public:
    zipCWFPData() = default;
    // Reads one record and validates it; 146 when the bytes end inside it.
    zipCWFPData(zpError& rError, zipCWFPInput& in, const zipCWFPDataList& list, bool checkFormID);
    ~zipCWFPData() override = default;

    void GetInfo(zpError& rError, zipCWFPInfo& info, const zipCWFPData* previous) const;
    // 6 outside 1 to 4; a record that is not changeable keeps its condition.
    void SetCondition(zpError& rError, uint32_t condition);
    void Validate(zpError& rError, const zipCWFPDataList& list, bool checkFormID) const;

    bool IsListed() const { return (mFlags & kCWFPListed) != 0; }
    bool IsChangeable() const { return (mFlags & kCWFPChangeable) != 0; }
    zipCWFPData* GetNext() const { return mNext.get(); }

    zctFormID mFormID;
    uint32_t mCondition = 0;
    uint32_t mDefaultCondition = 0;
    uint16_t mPreviousOrder = 0xFFFF;
    uint16_t mOrder = 0xFFFF;
    uint8_t mReserved = 0;
    uint8_t mFlags = 0;
    uint16_t mSequence = 0;
    std::unique_ptr<zipCWFPData> mNext;  // this record's chain
    std::string mCategoryName;
    int32_t mCategoryIndex = -1;
};
// Three-way compares for sorting and searching records.
int zipCWFPCompareFormID(const zipCWFPData& record, const zctFormID& formID);
int zipCWFPCompareByFormID(const zipCWFPData& a, const zipCWFPData& b);
int zipCWFPCompareByOrder(const zipCWFPData& a, const zipCWFPData& b);
int zipCWFPCompareBySequence(const zipCWFPData& a, const zipCWFPData& b);

// --- the list ---
class zipCWFPDataList {
public:
    explicit zipCWFPDataList(zctFormSet* formSetTemplate) : mTemplate(formSetTemplate) {}
    ~zipCWFPDataList();
    zipCWFPDataList(const zipCWFPDataList&) = delete;
    zipCWFPDataList& operator=(const zipCWFPDataList&) = delete;

    void BuildFromTemplates(zpError& rError, uint32_t mode, uint32_t checkSum, const std::vector<zctForm*>& templates);
    void BuildFromAllTemplates(zpError& rError, uint32_t mode, uint32_t checkSum);
    void BuildFromFormSet(zpError& rError, zccFormSet* formSet, uint32_t mode);
    void LoadCategories();
    int32_t FindCategory(const zctFormID& formID, std::string& name) const;

    zipCWFPData* GetAt(zpError& rError, uint32_t index) const;
    void GetEntryInfo(zpError& rError, zipCWFPInfo& info, uint32_t index) const;
    void SetCondition(zpError& rError, uint32_t condition, uint32_t index);
    void MoveEntries(zpError& rError, uint32_t first, uint32_t last, uint32_t distance, uint16_t negative);
    void ResetConditions(zpError& rError);
    void ResetOrder(zpError& rError);
    void ClearInsertedFlags(zpError& rError);
    void RelinkOrder();
    void MergeWith(zpError& rError, zipCWFPDataList* oldList);

    // The ".cw" layout, big-endian.
    void Write(zpError& rError, std::string& out) const;
    void Read(zpError& rError, const uint8_t* data, size_t size, bool checkOnly, uint32_t expectedCheckSum,
              bool strict);

    void GatherForms(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint16_t mark,
                     uint16_t force);
    // Copy path, then link position (or link position alone).
    enum class SortKey { kCopyPathThenLink, kLinkOnly };
    void SortForms(zpError& rError, zpMoveableArrayList& forms, SortKey key = SortKey::kCopyPathThenLink) const;

    uint16_t GetCount() const { return uint16_t(mListed.size()); }
    uint32_t GetRecordCount() const { return mRecordCount; }
    zctFormSet* GetFormSetTemplate() const { return mTemplate; }
    const std::vector<zipCWFPData*>& GetListed() const { return mListed; }
    zipCWFPData* GetLeadingChain() const { return mLeading.get(); }
    // Every record in print order.
    std::vector<zipCWFPData*> GetPrintOrder() const;

    uint32_t mVersion = 0;
    uint16_t mFlags = 0;  // bit 0: changed by the user
    uint32_t mCheckSum = 0;
    uint32_t mRecordVersion = 1;
    uint32_t mMode = 0;

private:
    void Clear();
    // Appends a record in print order: listed ones head a chain, others join the last chain.
    void AppendInOrder(std::unique_ptr<zipCWFPData> record);

    zctFormSet* mTemplate = nullptr;
    uint32_t mRecordCount = 0;
    std::vector<zipCWFPData*> mListed;  // owned, each the head of its chain
    std::unique_ptr<zipCWFPData> mLeading;
    zipCWFPData* mLastRecord = nullptr;  // where the next unlisted record attaches
    std::vector<zipCWFPCategoryEntry> mCategories;
};

// --- actions over the print order ---
class zipCWFPDataIterator {
public:
    zipCWFPDataIterator(zpError& rError, zipCWFPDataList& list);
    virtual ~zipCWFPDataIterator() = default;
    virtual void Run(zpError& rError);
    virtual void Act(zpError& rError, zipCWFPData& record) = 0;

protected:
    zipCWFPDataList& mList;
};

// Each record's condition back to its default.
class zipCWFPDataItResetCondition : public zipCWFPDataIterator {
public:
    using zipCWFPDataIterator::zipCWFPDataIterator;
    void Act(zpError&, zipCWFPData& record) override { record.mCondition = record.mDefaultCondition; }
};

// Each record's inserted flag cleared.
class zipCWFPDataItClearInsertedFlag : public zipCWFPDataIterator {
public:
    using zipCWFPDataIterator::zipCWFPDataIterator;
    void Act(zpError&, zipCWFPData& record) override { record.mFlags = uint8_t(record.mFlags & ~kCWFPInserted); }
};

// Creates the forms of condition-4 records that have no instance yet.
class zipCWFPDataItOpenForms : public zipCWFPDataIterator {
public:
    // 6 for a null form set.
    zipCWFPDataItOpenForms(zpError& rError, zipCWFPDataList& list, zccFormSet* formSet);
    void Act(zpError& rError, zipCWFPData& record) override;
    // The first child template (type 4), in form-id order, whose parent form id is parentID; null when none.
    zctForm* FindChildTemplate(const zctFormID& parentID) const;

private:
    // The instances of a template at one place, or a new one when there is none.
    void Place(zpError& rError, zctForm* level, zccForm* parent, std::vector<zccForm*>& out);

    zccFormSet* mFormSet;
};

// --- the sort key of one gathered form ---
class zipCWFPSort : public zpBase {
public:
    void Assign(zpError& rError, zccForm* form, uint16_t linkPosition);
    zccForm* GetForm() const { return mForm; }
    uint16_t GetLinkPosition() const { return mLinkPosition; }
    const std::vector<uint16_t>& GetCopyPath() const { return mCopyPath; }
    static int CompareCopyPathThenLink(const zipCWFPSort& a, const zipCWFPSort& b);
    static int CompareLink(const zipCWFPSort& a, const zipCWFPSort& b);

private:
    std::vector<uint16_t> mCopyPath;
    zccForm* mForm = nullptr;
    uint16_t mLinkPosition = 0;
};

// --- the print object ---
class zipCWFP {
public:
    zipCWFP() = default;
    zipCWFP(zpError& rError, zctFormSet* formSetTemplate, uint32_t mode);
    virtual ~zipCWFP();
    zipCWFP(const zipCWFP&) = delete;
    zipCWFP& operator=(const zipCWFP&) = delete;

    virtual void Assign(zpError& rError, zctFormSet* formSetTemplate, uint32_t mode);
    virtual void ReadInFromAttributes(zpError& rError);
    virtual void BuildFromFormSet(zpError& rError, zccFormSet* formSet);
    virtual void Read(zpError& rError) = 0;
    virtual void Write(zpError& rError) = 0;
    virtual void ReadFromStream(zpError& rError, const uint8_t* data, size_t size);
    virtual void WriteToStream(zpError& rError, std::string& out);
    virtual void ResetToDefaults(zpError& rError);
    virtual void ResetConditions(zpError& rError);
    virtual void ResetOrder(zpError& rError);
    virtual void ClearInsertedFlags(zpError& rError);
    virtual void IsAllFormsList(zpError& rError, uint16_t& out);
    virtual void GetCount(zpError& rError, uint16_t& out);
    virtual void GetEntryInfo(zpError& rError, zipCWFPInfo& info, uint16_t index);
    virtual void GetFormSetTemplate(zpError& rError, zctFormSet*& out);
    virtual void GetMode(zpError& rError, uint32_t& out);
    virtual void GetForms(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint16_t mark);
    virtual void SortFormList(zpError& rError, zpMoveableArrayList& forms, zccFormSet* formSet, uint32_t mode,
                              uint16_t keepUnlisted);
    virtual void SetCondition(zpError& rError, uint32_t condition, uint16_t index);
    virtual void MoveEntries(zpError& rError, uint32_t first, uint32_t last, uint32_t distance, uint16_t negative);
    virtual void SetForceRewrite() { mForceRewrite = 1; }
    virtual void SetStrictRead() { mStrictRead = 1; }
    virtual void UpdateFiles(zpError& rError, uint32_t ignored, const std::vector<zctFormSet*>& templates);
    virtual void IsValidRequest(uint16_t& out, zctFormSet* formSetTemplate, uint32_t mode);
    virtual uint16_t ClassifyReadResult(zpError& rError, uint32_t checkSum);
    virtual void CreateList(zpError& rError);
    virtual void CheckFile(zpError& rError, uint32_t checkSum, zctFormSet* formSetTemplate, uint32_t mode);
    virtual void WriteDefaults(zpError& rError, uint32_t checkSum, zctFormSet* formSetTemplate, uint32_t mode);
    virtual void RebuildAndWrite(zpError& rError, uint32_t checkSum, zctFormSet* formSetTemplate, uint32_t mode);
    virtual void EnsureLoaded(zpError& rError);
    virtual void BuildAndGather(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint32_t mode,
                                uint16_t mark);
    virtual void Gather(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint16_t mark,
                        uint16_t force);

    // The name the forms print layer uses.
    void GatherFormSetForms(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint16_t mark)
    {
        GetForms(rError, output, formSet, mark);
    }
    bool HasCategories() const { return mHasCategories != 0; }
    bool IsCheckSum(uint32_t checkSum) const { return mList != nullptr && mList->mCheckSum == checkSum; }
    void ReadAndGetForms(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint16_t mark);
    static bool FormSetHasCategories(zctFormSet* formSetTemplate);
    zipCWFPDataList* GetList() const { return mList; }

protected:
    zctFormSet* mTemplate = nullptr;
    uint32_t mMode = 0;
    zipCWFPDataList* mList = nullptr;
    std::unique_ptr<zipCWFPDataList> mOwnedList;
    uint16_t mForceRewrite = 0;
    uint16_t mStrictRead = 0;
    uint32_t mExpectedCheckSum = 0;
    uint16_t mCheckOnly = 0;
    uint8_t mHasCategories = 0;
};

// Keeps nothing: always builds the list from the templates.
class zipCWFPnc : public zipCWFP {
public:
    zipCWFPnc() = default;
    void Read(zpError& rError) override { rError = kCWFPErrNoList; }
    void Write(zpError& rError) override { rError = kCWFPErrNoList; }
    void GetForms(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint16_t mark) override;
    virtual void GetFormsForMode(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint32_t mode,
                                 uint16_t mark);
    // The name the payroll callers use.
    void BuildPrintList(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint32_t mode,
                        uint16_t mark)
    {
        GetFormsForMode(rError, output, formSet, mode, mark);
    }
    void SetMode(uint32_t mode) { mMode = mode; }
};

// Keeps the list in ".cw" files of a folder.
class zipCWFPrw : public zipCWFP {
public:
    explicit zipCWFPrw(const std::string& folder) : mFolder(folder) {}
    zipCWFPrw(zpError& rError, zctFormSet* formSetTemplate, uint32_t mode, const std::string& folder);
    void Read(zpError& rError) override;
    void Write(zpError& rError) override;
    // folder + id (its last 8 characters) + ".cw" + the mode letter; 6 for a bad mode or id.
    virtual void GetFileName(zpError& rError, std::string& out, zctFormSet* formSetTemplate, uint32_t mode);

private:
    std::string mFolder;
};
