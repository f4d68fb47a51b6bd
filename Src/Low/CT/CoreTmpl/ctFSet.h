// zctFormSet: the template of one set of tax forms (one return type of one year).
//
// A form-set template is an attribute store (zctFBase) named by a text of up
// to 15 characters, stored as read (not padded, not upper-cased). It holds
// its form templates sorted by form id and, once its side data is loaded, the
// masking rules and MeF mapping text its forms need after start-up. Forms a
// set received from the ALL set stay owned by that set: a form is deleted
// only by the set it names as its own.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Src/Low/CT/CTUtil/zctFormSetProperties.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSetList;
class zctFieldRecord;
class zosMoveablePool;

// Flag word bits of a form set.
inline constexpr uint32_t kFormSetReferences = 0x800;  // bit 11

class zctFormSet : public zctFBase {
public:
    zctFormSet();
    explicit zctFormSet(const char* id);
    // Empty set for the cache path; 3 when its form pool cannot be made.
    zctFormSet(zpError& rError, zctFormSetList* list);
    // From an id section: a header (18500-18999) or a form section naming the set; 208 for number 0,
    // 3 when its form pool cannot be made.
    zctFormSet(zpError& rError, zctFormSetList* list, zosMoveableBuffer& section, uint16_t sectionID);
    // Deletes the forms it owns, last to first, then its form pool.
    ~zctFormSet() override;
    zctFormSet(const zctFormSet&) = delete;
    zctFormSet& operator=(const zctFormSet&) = delete;

    // The pool this set's form templates are made in; null only when it could not be made.
    zosMoveablePool* GetFormPool() const { return mFormPool; }
    // A form template made in this set's pool (on the heap when the pool has no block for it);
    // null without memory.
    zctForm* NewForm(const zctFormID& id);
    zctForm* NewForm(zpError& rError, zosMoveableBuffer& section, uint16_t sectionID);
    // The pool of the form set whose operation runs now (null between operations).
    static zosMoveablePool* GetCurrentFormPool();

    // Keeps at most 15 characters.
    void SetIDString(const char* id);
    void GetIDString(zpString& out) const { out.Assign(mID); }
    const char* GetIDText() const { return mID; }

    // --- building ---
    // Applies a form-set header section; the data home is owned from then on.
    void AddHeaderSource(zpError& rError, zosMoveableBuffer& section, zctDataHome* home, uint16_t sectionID);
    void AddForm(zpError& rError, zctForm* form);
    // Takes a form out of the list without deleting it; false when it is not there.
    bool RemoveForm(zctForm* form);
    void SetCheckSum(uint32_t sum) { mCheckSum = sum; }
    void SetAppending(uint32_t on) { mAppending = on; }
    uint32_t IsAppending() const { return mAppending; }
    void SetFormSetList(zctFormSetList* list) { mList = list; }

    // --- queries ---
    zctForm* FindForm(const zctFormID& id) const;
    const std::vector<zctForm*>& GetFormList() const { return mForms; }
    zctFormSetList* GetFormSetList() const { return mList; }
    uint32_t GetCheckSum() const { return mCheckSum; }
    // A name for what is found in this template's attributes, kept by its file's
    // stamp: "<what> of <id> groups <g,...> in <file>". Only for a template whose
    // data homes all lie in one file that agrees with its cache; false otherwise.
    bool NameSoleFileFinding(const char* what, std::string& finding, std::string& path) const;
    bool HasReferencedFormSet() const { return (GetFlags() & kFormSetReferences) != 0; }
    uint16_t GetKind() const;
    void GetReferencedFormSet(zpError& rError, zctFormSet*& out);
    void GetCompanionFormSet(zpError& rError, zctFormSet*& out);
    bool HasCompanionFormSet();
    void ResolveFieldAddress(zpError& rError, zctFormSet*& outSet, zctFormID& outForm, zctFormID& outField,
                             const zctFormID& formID, const zctFormID& fieldID);
    // String 0 / 18 of attribute 7000; a failure is thrown.
    zctFormID GetMainFormID();
    // Kept once read, for as long as the set's purge generation stands (the rule the set's
    // attribute objects follow for their blocks): a calculation asks it for every address it
    // resolves (issue #234). A failure is not kept.
    void GetQknFormSetName(zpString& out);
    // Whether the name is kept (on by default; the tests compare both ways).
    static void SetKeepingQknName(bool on) noexcept;
    // String 20 / 21 of attribute 7000; a failure gives "" / "0".
    void GetMappedID(zpString& out);
    void GetImplementationVersion(zpString& out);
    // String 13 of attribute 7000; a failure is thrown.
    void GetString13(zpString& out);
    zpError GetLongName(zpString& out) { return GetTemplateString(5, out); }
    zpError GetShortName(zpString& out) { return GetTemplateString(6, out); }
    zpError GetString3(zpString& out) { return GetTemplateString(3, out); }
    bool GetProperty(const char* key, zpString& out) const;
    // A key of the form set's version table (its properties, read with the side data):
    // true and the value when present.
    bool FindVersion(const char* key, zpString& out);
    static int CompareByString3(zctFormSet* a, zctFormSet* b);
    bool IsImplementationVersionBelow(const char* version);

    // --- side data: masking, mapping, relevancy, properties ---
    void LoadSideData(zpError& rError);
    bool IsSideDataLoaded() const { return mSideDataLoaded != 0; }
    void GetFieldMaskType(zpString& out, const zctFormID& formID, const zctFormID& fieldID);
    bool IsFieldMasked(const zctFormID& formID, const zctFormID& fieldID);
    bool IsFormMaskIgnoredDuringPrint(const zctFormID& formID) const;
    void BuildFieldMaskKey(zpString& out, const zctFormID& formID, const zctFormID& fieldID);
    // The mask rule applied to one field record of this set.
    void ComputeMaskType(const zctFieldRecord& record, zpString& out);
    const std::map<std::string, std::string>& GetFieldMasks() const { return mFieldMasks; }
    const std::map<std::string, std::string>& GetTypeMasks() const { return mTypeMasks; }
    const std::set<std::string>& GetFormsIgnoringMasks() const { return mIgnoreMaskForms; }

    // --- lifecycle ---
    void Purge() override;
    // The set's own blocks only (the store's preload).
    using zctFBase::LoadAll;
    void LoadAll(zpError& rError);
    void UnlockAllForms();

    zpString mMeFMappingText;

private:
    void ReadSideData(zpError& rError);
    void ParseMaskingDocument(const std::string& text, const std::string& qknName);
    void ReadRelevancyFields();
    // String n of attribute 7000.
    zpError ReadString7000(uint16_t n, zpString& out);

    char mID[16];
    std::vector<zctForm*> mForms;  // sorted by form id
    zosMoveablePool* mFormPool = nullptr;
    zpString mKeptQknName;            // as last read, under
    uint32_t mQknNameGeneration = 0;  // this purge generation (0: none kept)
    uint32_t mAppending = 1;
    zctFormSetList* mList = nullptr;
    uint32_t mCheckSum = 0;
    std::map<std::string, std::string> mFieldMasks;
    std::map<std::string, std::string> mTypeMasks;
    std::set<std::string> mIgnoreMaskForms;
    zctFormSetPropertyTable mProperties;
    uint8_t mSideDataLoaded = 0;
    std::string mQknName;  // read with the side data, for the mask keys
};

// The type-mask key of a field kind without an explicit mask: "SSN", "EIN", "CreditCard"; null otherwise.
const char* zctDefaultMaskTypeName(uint8_t kind);
// The text as a masked personal value prints: the last four letters or digits stay, every other
// letter or digit becomes "X"; a bare nine-digit SSN or EIN gets the dashes of its print mask.
std::string zctMaskValueText(const std::string& maskType, const std::string& text);
