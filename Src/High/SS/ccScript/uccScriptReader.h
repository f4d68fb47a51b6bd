// The reading side of tax scripts: the read options, the records of what a
// script named that the templates no longer have, and zuccScriptReader, the
// base of the text, XML and FormML readers.
//
// The readers only walk their input; everything that touches the entity is
// here: finding or making form sets and forms, looking fields up, filtering
// and storing values, itemizations and dynamic links, and the wording of what
// goes to the run's log. A reader handles one read and is then deleted.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <list>
#include <string>
#include <vector>

#include "Src/High/SS/ccScript/uccDynamicLinks.h"
#include "Src/High/SS/ccScript/uccNamedBits.h"
#include "Src/High/SS/ccScript/uccUtils.h"
#include "Src/High/SS/ccScript/uccVersions.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccForm;
class zccFormAddress;
class zccFormSet;
class zccValue;
class zctFieldRecord;
class zctForm;
class zpXMLDOMDocument;
class zpXMLDOMElement;
class zpXMLDOMNode;

class zuccMissingForm {
public:
    zuccMissingForm(const zpString& formSetName, const zpString& formName)
        : mFormSetName(formSetName), mFormName(formName)
    {
    }
    zuccMissingForm(const zuccMissingForm&) = default;
    zuccMissingForm& operator=(const zuccMissingForm&) = default;
    virtual ~zuccMissingForm() = default;

    bool operator==(const zuccMissingForm& other) const
    {
        return mFormSetName == other.mFormSetName && mFormName == other.mFormName;
    }
    const zpString& GetFormSetName() const noexcept { return mFormSetName; }
    const zpString& GetFormName() const noexcept { return mFormName; }

private:
    zpString mFormSetName;
    zpString mFormName;
};

struct zuccMissingField {
    zuccMissingField(const zpString& formSet, const zpString& form, const zpString& field)
        : mFormSetName(formSet), mFormID(form), mFieldID(field)
    {
    }
    zpString mFormSetName;
    zpString mFormID;
    zpString mFieldID;
};

using zuccMissingFormList = std::list<zuccMissingForm*>;
using zuccMissingFieldList = std::list<zuccMissingField*>;

class zuccScriptReadOptions {
public:
    // The readers the runner makes.
    static constexpr uint32_t kFormatText = 0;
    static constexpr uint32_t kFormatXML = 1;
    static constexpr uint32_t kFormatFormML = 2;

    zuccScriptReadOptions() = default;
    void Reset() { *this = zuccScriptReadOptions(); }

    uint16_t GetCollectMissingFields() const noexcept { return mCollectMissingFields; }
    uint16_t GetCollectMissingForms() const noexcept { return mCollectMissingForms; }
    uint16_t GetCopyMode() const noexcept { return mCopyMode; }
    uint32_t GetFormat() const noexcept { return mFormat; }
    uint16_t GetIncludeFlaggedForms() const noexcept { return mIncludeFlaggedForms; }
    uint16_t GetOverrideFilter() const noexcept { return mOverrideFilter; }
    uint16_t GetStateFlagMask() const noexcept { return mStateFlagMask; }
    uint8_t GetValueFlagMask() const noexcept { return mValueFlagMask; }

    void SetCollectMissingFields(uint16_t on) noexcept { mCollectMissingFields = on; }
    void SetCollectMissingForms(uint16_t on) noexcept { mCollectMissingForms = on; }
    void SetCopyMode(uint16_t mode) noexcept { mCopyMode = mode; }
    void SetFormat(uint32_t format) noexcept { mFormat = format; }
    // Also turns the override filter off.
    void SetIncludeFlaggedForms(uint16_t on) noexcept
    {
        mIncludeFlaggedForms = on;
        mOverrideFilter = 0;
    }
    // Also turns the override filter off.
    void SetMasks(uint8_t valueFlagMask, uint16_t stateFlagMask) noexcept
    {
        mValueFlagMask = valueFlagMask;
        mStateFlagMask = stateFlagMask;
        mOverrideFilter = 0;
    }
    // Every bit kept, no override filter, flagged forms included.
    void SetKeepAllFlags() noexcept
    {
        mStateFlagMask = 0xFFFF;
        mValueFlagMask = 0xFF;
        mOverrideFilter = 0;
        mIncludeFlaggedForms = 1;
    }

    // Masks the flags and, with the override filter on, decides by the field
    // record's flag word whether the value is stored at all; a value that is
    // not stored leaves with an empty text and no flags.
    void FilterValue(zpError& rError, bool& store, zpString& text, uint8_t& valueFlags, uint16_t& stateFlags,
                     const zctFieldRecord& field) const;

private:
    uint16_t mIncludeFlaggedForms = 1;
    uint16_t mOverrideFilter = 1;
    uint16_t mStateFlagMask = 0;
    uint8_t mValueFlagMask = 0;
    uint16_t mCollectMissingFields = 1;
    uint16_t mCollectMissingForms = 1;
    uint16_t mCopyMode = 0;
    uint32_t mFormat = kFormatXML;
};

class zuccScriptReader {
public:
    // Error codes of the readers.
    static constexpr Error_t_t kErrNullEntity = 10250;
    static constexpr Error_t_t kErrNoEntity = 543;
    static constexpr Error_t_t kErrNotThisFormat = 542;
    static constexpr Error_t_t kErrBadValueText = 531;

    explicit zuccScriptReader(zuccScriptLogger* log) : mLog(log) {}
    zuccScriptReader(const zuccScriptReader&) = delete;
    zuccScriptReader& operator=(const zuccScriptReader&) = delete;
    virtual ~zuccScriptReader();

    // --- virtual operations, in slot order ---
    virtual void ParseStream(zpError& rError) = 0;
    virtual void ParseDocument(zpError& rError, zpXMLDOMDocument* document) = 0;

    // --- entry points of the runner ---
    void ReadFromStream(zpError& rError, zccEntity* entity, std::istream* input);
    void ReadFromDocument(zpError& rError, zccEntity* entity, zpXMLDOMDocument* document);

    // The caller's record is read throughout the run (not owned).
    void SetOptions(zuccScriptReadOptions& options) noexcept { mOptions = &options; }
    zuccScriptReadOptions& GetOptions() noexcept { return *mOptions; }
    bool HasMissingFields() const noexcept { return !mMissingFields.empty(); }
    bool HasMissingForms() const noexcept { return !mMissingForms.empty(); }
    const zuccMissingFieldList& GetMissingFields() const noexcept { return mMissingFields; }
    const zuccMissingFormList& GetMissingForms() const noexcept { return mMissingForms; }
    uint16_t GetVersionNumber() const noexcept { return mVersion.GetVersion(); }

    // The address text of a form; for an itemization form only its form id.
    static zpString GetFormAddressText(zpError& rError, zccForm* form);

    // The text of a value of a field whose kind or the masking list makes it
    // personal data, masked; any other value unchanged.
    static std::string MaskedValueText(const zctFieldRecord* field, const std::string& text);

    // The field numbers of one read, by template and the id's text as the script spells it. A
    // reader opens one for a read of its own: a read neither edits nor unloads a template, so an
    // answer holds for the rest of it. Only numbers found are kept, never a failure.
    class FieldNumberMemo {
    public:
        // 0 when none is kept.
        uint16_t Find(const zctForm* formTemplate, const zpString& id);
        void Keep(const zctForm* formTemplate, const zpString& id, uint16_t number);

    private:
        // Open addressing over a power of two of slots, at most half of them taken: a look-up
        // hashes the id's few bytes and compares one or two slots.
        struct Slot {
            const zctForm* mTemplate = nullptr;  // null: free
            std::string mId;
            uint16_t mNumber = 0;
        };
        static size_t Hash(const zctForm* formTemplate, const char* id, size_t length) noexcept;
        std::vector<Slot> mSlots;
        size_t mTaken = 0;
    };

protected:
    // --- form sets, forms, values ---
    // An empty id: 6; no entity: 543. Nothing open afterwards when the templates lack the id.
    void OpenFormSet(zpError& rError, const zpString& id);
    // 1: go on with the form's fields, 0: skip the form.
    uint16_t OpenForm(zpError& rError, const zpString& addressText);
    // Stores into the current field (field id and row key set beforehand).
    void StoreFieldText(zpError& rError, const zpString& text, uint32_t namedBits);
    // Quotes taken off, then Unescape; 531 for an opening quote without a closing one.
    void GetValueText(zpError& rError, const zpString& raw, zpString& out);
    // From version 2 on: backslash escapes resolved.
    void Unescape(zpError& rError, zpString& text);
    static uint16_t GetRowIndex(const zpString& rowKey);
    // False for a key naming a row below 0 or above 65535.
    static bool IsRowKeyInRange(const zpString& rowKey);

    // --- itemizations ---
    // Opens the itemization of a field of the current form; no form opened
    // (and no error) when the field may not be itemized.
    void BeginItemization(zpError& rError, const zpString& fieldID, uint16_t& amountField, uint16_t& descriptionField);
    zccForm* CreateItemization(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t index);
    void StoreValueInForm(zpError& rError, zccValue* value, uint16_t stateFlags, zccForm* form, uint16_t fieldNumber,
                          uint16_t index);
    void AddItemizationLine(const zpString& text);
    bool HasItemizationLines() const noexcept { return !mItemizations.empty(); }
    // Raises a framework exception on failure.
    void FlushItemizations(zpError& rError, uint16_t amountField, uint16_t descriptionField);
    // The current itemization's flush, with the earlier error kept when there was one.
    void FinishItemization(zpError& rError, uint16_t amountField, uint16_t descriptionField);

    // --- dynamic links ---
    void StoreDynamicLink(zpError& rError, zccForm* form, const zctFieldRecord& field, uint16_t fieldNumber,
                          uint16_t index, const zpString& addressText);
    void BeginDynamicLinks()
    {
        mDynamicLinks.Clear();
        mDynamicLinks.SetTag(0);
    }
    void InstantiateDynamicLinks(zpError& rError);
    void InstantiateDynamicLink(zpError& rError, std::string& message, const zpString& addressText, int& level,
                                const zuccDynamicLinkInfo& link, zccFormAddress& target);

    // A form-set element of an XML script or FormML: its id normalised and
    // checked, the form set opened, each child handed to readForm.
    void ReadFormSetElement(zpError& rError, zpString& id, zpXMLDOMElement* node,
                            const std::function<void(zpError&, zpXMLDOMNode*)>& readForm);
    // The same for a reader of its own tree: readForms reads the form set's forms once it is open.
    void ReadFormSetElement(zpError& rError, zpString& id, const std::function<void(zpError&)>& readForms);

    // --- reporters ---
    void ReportFormSetSkipped(zpError& rError, const zpString& id);
    void ReportFormGone(zpError& rError, zccFormSet* formSet, const zpString& addressText);
    void ReportFieldGone(zpError& rError, zccForm* form);
    // Logs the text as an error (level 2) and attaches it as context; a code not 0 is set.
    void Report(zpError& rError, const std::string& text, Error_t_t code, int line, const char* context = nullptr);
    void ReportFormWithoutChildren(zpError& rError, const zpString& id);
    void ReportFieldWithoutChild(zpError& rError);
    void ReportRootWithoutChildren(zpError& rError);
    void ReportInvalidChild(zpError& rError);
    void ReportBadFormSetID();
    void ReportMissingID(zpError& rError);
    void ReportNamedBitWithoutValue(zpError& rError);
    void ReportNoRoot(zpError& rError);
    void ReportNullChildOfForm(zpError& rError);
    void ReportNullChildOfFormField(zpError& rError);
    void ReportNullChildOfFormSet(zpError& rError);
    void ReportDocumentNull(zpError& rError);
    void ReportStreamNotGood(zpError& rError);
    void ReportErrorOnForm(zpError& rError, const zpString& id);
    void ReportErrorOnFormSet(zpError& rError, const zpString& id);

    FieldNumberMemo* mFieldNumbers = nullptr;

    zpString mRowKey;
    zpString mFieldID;
    zccForm* mCurrentForm = nullptr;
    zccFormSet* mCurrentFormSet = nullptr;
    zccForm* mItemizationForm = nullptr;
    uint32_t mNamedBits = 0;
    zuccScriptReadOptions mOwnOptions;
    zuccDynamicLinkInfoList mDynamicLinks;
    zccEntity* mEntity = nullptr;
    std::istream* mInput = nullptr;
    // FormML writes a Boolean as "true" or "false", where a check box takes "X" or nothing:
    // read as they stand, every ticked box of a FormML document would come out clear.
    bool mBooleanWords = false;
    std::list<zuccItemization*> mItemizations;
    zuccScriptLogger* mLog;
    zuccMissingFieldList mMissingFields;
    zuccMissingFormList mMissingForms;
    zuccScriptReadOptions* mOptions = &mOwnOptions;
    zuccVersions mVersion;

private:
    void StoreFieldInForm(zpError& rError, zccForm* form, const zpString& text, uint32_t namedBits);
    void ClearItemizations();
    static std::string FormSetName(zccFormSet* formSet);
    static std::string FormIDText(zccForm* form);
};
