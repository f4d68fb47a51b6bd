// What FormCalc code reaches beyond the running form: form addresses and their
// resolution, the cache of recently resolved addresses, other forms' fields,
// row counts, range sums, look-up tables, amounts in words and the output to
// the parent field. The operators of calcIntr hand their operands to these.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormSet;
class zccValue;
class zCalcCodeOperator;
class zcpOperand;

// One level of a form address: the blank-padded form id and a copy number (0: the one that fits).
struct zCalcAddressElement {
    char id[8];
    uint16_t copy = 0;
};

// A form address: mode 0 none, 1 and 2 absolute, 3 and above relative to the running form.
struct zCalcFormAddress {
    uint16_t mode = 0;
    std::vector<zCalcAddressElement> levels;
};

// The resolved addresses of the running section (three, most recently used first).
class zCalcFormAddressCache {
public:
    static constexpr int kRecords = 3;
    static constexpr int kMaxLevels = 10;

    static zCalcFormAddressCache& Shared();
    bool Find(const zccForm* current, const std::vector<zCalcAddressElement>& levels, zccForm*& form);
    // The record that falls out releases the template lock it holds.
    void Remember(const zccForm* current, const std::vector<zCalcAddressElement>& levels, zccForm* form,
                  bool locked);
    void Reset();
    // The form a record holds, most recent first (null past the records).
    zccForm* GetForm(int i) const { return i >= 0 && i < kRecords ? mRecords[i].form : nullptr; }

private:
    struct Record {
        const zccForm* current = nullptr;
        uint16_t count = 0;
        zCalcAddressElement levels[kMaxLevels];
        zccForm* form = nullptr;
        bool locked = false;
    };
    Record mRecords[kRecords];
    bool mCleared = true;  // every record is Record() (none remembered since the last reset)
};

void zCalcClearFormAddressCache();

// The key of the addressed form built from the running form's key; false for mode 0.
bool zCalcResolveFormAddress(zCalcCodeSectionCopyList::Key& out, const zCalcFormAddress& address,
                             const zCalcCodeSectionCopyList::Key& current);
// The form with the key among the form set's copy lists (null when no list has the key).
zccForm* zCalcFindFormByKey(zccFormSet* formSet, const zCalcCodeSectionCopyList::Key& key, bool anyCopy);
// The addressed form seen from the running form (null when the address resolves to none).
zccForm* zCalcFindFormByAddress(bool anyCopy, const zCalcFormAddress& address);
// As zCalcFindFormByAddress through the cache; no levels or mode 0: the running form.
zccForm* zCalcGetAddressedForm(const zCalcFormAddress& address);
// Creates the missing levels of the address under the running form.
void zCalcOpenForm(zpError& rError, const zCalcFormAddress& address);
// The copies of the addressed form, by highest copy number or by the copy lists' count.
uint16_t zCalcCountCopies(const zCalcFormAddress& address);

// Field reads on other forms (a new value the caller owns, or null).
zccValue* zCalcGetExternalFieldValueByID(zpError& rError, const char id[8], uint16_t index,
                                         const zCalcFormAddress& address, uint16_t hint);
zccValue* zCalcGetExternalFieldValueByNumber(zpError& rError, uint16_t field, uint16_t index,
                                             const zCalcFormAddress& address);
zccValue* zCalcGetLinkedFieldValue(const char id[8], uint16_t index);
// Kind 1 first free row, 2 last used row, 3 used rows, of the field array on form.
zccValue* zCalcGetRowInfo(zpError& rError, uint16_t kind, const char id[8], zccForm* form);
// The value of look-up table number of the form template (the running form's without formID).
zccValue* zCalcGetTableValue(const char* formID, uint16_t number, const zccValue* key);
// The address text of the form, levels "ID[copy]" joined by ":".
std::string zCalcFormAddressText(const zccForm* form);

// The amount in words for a check; 813 for a billion or more and for an overflow marker.
void zCalcSpellAmount(zpError& rError, const zccValue& value, std::string& out);
// A child form's result into its anchor field of the parent.
void zCalcOutputToParent(zpError& rError, zccForm* child, zccValue* value);
// The billing hours of the running form set (four places); error 3 without a clock.
zccValue* zCalcBillingClockHours(zpError& rError);
// Seconds as hours with four places, cut toward zero.
uint32_t zCalcSecondsToHours(uint32_t seconds);

// --- errors, field tests and how values came about ---

// The fields an extended error names: (form-field address text, text).
using zCalcRelatedFields = std::vector<std::pair<zpString, zpString>>;

// Set when the error list refused an error (1011) in the running section; every run starts it cleared.
bool zCalcIsErrorLimitReached();
void zCalcSetErrorLimitReached(bool reached);

// Errors on a field of the running form, for the running section: nothing for field 0;
// the field is marked first, then the error added. A full list (1011) is no failure; any other
// failure of the marking or the adding is the result.
// A number assigned to the running form's field that does not fit: shown as 999999999 marked
// 128, with error 813 reported on the field as kind 34; a full error list (1011) is no failure.
void zCalcReportAssignOverflow(zpError& rError, uint16_t field, uint16_t index, zccValue* value);
zpError zCalcReportFieldError(uint16_t field, uint16_t index, const char* text, uint16_t errorNumber);
// The same on a given form for a given section (a run whose form is not the queue's running one).
zpError zCalcReportFormFieldError(zccForm* form, uint16_t section, uint16_t field, uint16_t index, const char* text,
                                  uint16_t errorNumber);
zpError zCalcReportNonInteractiveError(uint16_t field, uint16_t index, const char* text, uint16_t errorNumber);
// The message value's text (empty for none) with the fields it names.
zpError zCalcReportExtendedError(uint16_t field, uint16_t index, const zccValue* message,
                                 const zCalcRelatedFields& related, uint16_t errorNumber);

// The failure kind of field test number on v with comparands a and b; 0 when it passes
// (also when an input it needs is missing). A failed operation of tests 24-27 sets rError.
uint16_t zCalcEvaluateFieldTest(zpError& rError, uint16_t test, const zccValue* v, const zccValue* a,
                                const zccValue* b);
// Runs the test on (field, index) of the running form and reports a failure; true when it passed.
// Kind 35 marks the running section not final. 1011 from the list stays the error.
bool zCalcRunFieldTest(zpError& rError, uint16_t field, uint16_t index, uint16_t test, const zccValue* a,
                       const zccValue* b);

// The state flags of (field, index) of the addressed form (0 when the form or the value is missing);
// withEmpty also answers for a record that holds no value.
uint16_t zCalcGetFieldStateFlags(const zCalcFormAddress& address, uint16_t field, uint16_t index, bool withEmpty);
bool zCalcIsUserEntered(const zCalcFormAddress& address, uint16_t field, uint16_t index);
bool zCalcIsOverridden(const zCalcFormAddress& address, uint16_t field, uint16_t index);
// Mode 1: converted from the state return; any other: converted.
bool zCalcIsConverted(const zCalcFormAddress& address, uint16_t field, uint16_t index, uint16_t mode);
bool zCalcIsTSJFeatureOn();

// Card fields: the issuer's name (a new text; "Unknown" without a value; null for an empty or token value).
zccValue* zCalcGetCardType(zpError& rError, const zCalcFormAddress& address, uint16_t field, uint16_t index);
bool zCalcIsCardTokenized(zpError& rError, const zCalcFormAddress& address, uint16_t field, uint16_t index);
bool zCalcIsCardComplete(zpError& rError, const zCalcFormAddress& address, uint16_t field, uint16_t index);
// The description of the field's pick-list choice for its value (null when none).
zccValue* zCalcGetPickListDescription(zpError& rError, const zCalcFormAddress& address, uint16_t field,
                                      uint16_t index);

// Taxpayer (126), spouse (127) and joint (128) shares of an amount, and its owner tag (129),
// by the origin flags of the tag field. A new value the caller owns, or null.
zccValue* zCalcGetTSJAmount(zpError& rError, uint16_t mode, const zCalcFormAddress& address, uint16_t tagField,
                            uint16_t amountField, uint16_t index);
// "A" itemized joint, "S" spouse, "J" joint, "T" taxpayer, from state flags.
const char* zCalcTSJTag(uint16_t flags);

// Frees what an owned path or form-field address operand holds.
void zCalcFreeOperand(zcpOperand& operand);

// The operator of an opcode this file gives (null for the others).
zCalcCodeOperator* zCalcMakeFormOperator(uint8_t opcode);
// The operators of errors, field tests and value-state questions (null for the others).
zCalcCodeOperator* zCalcMakeCheckOperator(uint8_t opcode);
// The operators that declare fields to the tax-knowledge engine (null for the others).
zCalcCodeOperator* zCalcMakeExternalOperator(uint8_t opcode);
