// Pseudo-calc address building, form lookups and data checks.
//
// Address building turns the compiled address elements of a script into
// addresses of the form data: copy numbers come from the element or from the
// running routine's copy-number path, form sets by id or by QKN name, table
// fields take a row index. It needs three things of the evaluator it is
// handed: its current form set (read and changed), its copy-number path and
// the evaluation of a stored value.
//
// The lookups are free functions over the form data; none keeps state. The
// data import asks them before it removes a form that an earlier import left
// empty.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccCopyPath;
class zccForm;
class zccFormValue;
class zccFormAddress;
class zccFormFieldAddress;
class zccFormSet;
class zccValue;
class zctForm;
class zctFormSet;
class zpcAttFormAddress;
class zpcAttFormFieldAddress;
class zpcAttFormSpec;
class zpcAttValue;
class zpcAttValuePart;
class zpcExpnEvaluator;
class zpcGenericValue;

// One resolved level of a form address (copy number 0: every instance).
class zpcFormAddrInfo : public zpBase {
public:
    zctFormID formID;  // blanks
    uint16_t copyNumber = 0;
    zpString formSetID;
};
using zpcFormAddrInfoList = std::vector<std::unique_ptr<zpcFormAddrInfo>>;
using zpcFormAddressList = std::vector<std::unique_ptr<zccFormAddress>>;

// The form set a form address names: the evaluator's without a form-set
// part; 532 reason 11 (null) for one that does not exist.
zccFormSet* zpcResolveFormSet(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttFormAddress& element);
// The level's form id (blanks when it gives none).
void zpcResolveFormID(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttFormSpec& spec, zctFormID& id);
// Id and copy number; true when the compiled level gives a copy number.
bool zpcResolveCopyNumber(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttFormSpec& spec, zctFormID& id,
                          uint16_t& copyNumber);
// The element's levels into out (its form set becomes the evaluator's too).
void zpcMakeFormAddress(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttFormAddress& element,
                        zccFormAddress& out, bool omitLastLevel);
void zpcMakeFieldAddress(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttFormFieldAddress& element,
                         zccFormFieldAddress& out);
// One address per existing instance for a level whose multiple-copy form has
// copy number 0; none when context fixes another copy. Consumes levels.
void zpcExpandFormAddresses(zpError& rError, zpcExpnEvaluator& evaluator, const zccFormAddress* context,
                            zpcFormAddrInfoList& levels, zpcFormAddressList& out, uint16_t depth);
// An assignment source that names a computed field which cannot be built
// becomes a text instead of an error.
void zpcBadFieldAddressFallback(zpError& rError, const zpcAttValue& value, zpcGenericValue& result);
void zpcEvaluateToText(zpError& rError, zpString& out, const zpcAttValue& value, zpcExpnEvaluator& evaluator);
// The same for an optional value part; an unbound part gives an empty text or value.
void zpcEvaluateToText(zpError& rError, zpString& out, const zpcAttValuePart& part, zpcExpnEvaluator& evaluator);
void zpcEvaluateValuePart(zpError& rError, zpcGenericValue& result, const zpcAttValuePart& part,
                          zpcExpnEvaluator& evaluator);

// The row indexes already validated for table fields: at most 16 entries of
// one form set, ordered by template and field id.
class zpcFieldInfoCache {
public:
    static constexpr uint16_t kMaxEntries = 16;
    struct Entry {
        const zctForm* formTemplate = nullptr;
        zctFormID fieldID;
        uint16_t highestIndex = 0;
    };
    static void SetFieldAddress(zpError& rError, zccFormFieldAddress& out, const zctFormID& fieldID, uint16_t row,
                                bool tableField);
    static uint16_t GetCount();
    static const Entry* GetAt(uint16_t index);
    static void Clear();
};

// ---- lookups and data checks ----

// Stores value (owned from here on) into the field; 501 without a form.
void zpcSetFieldValue(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t elementIndex, zccValue* value);
// A template that allows several copies: copy kind 2, or 4 unless it allows one copy only.
bool zpcIsMultiCopyForm(const zctForm* formTemplate);
// The first instance of the id whose own copy path begins the given path.
zccForm* zpcFindFormByCopyPath(zccFormSet* formSet, const zctFormID& formID, const zccCopyPath& path);
// The addressed form, or the deepest existing form along the address.
zccForm* zpcFindDeepestExistingForm(zpError& rError, const zccFormAddress& address);
// True when a multiple-copy form at or above the id is not named by the address.
bool zpcAddressLacksMultiCopyLevel(zctFormSet* formSetTemplate, const zctFormID& formID, const zccFormAddress* address);
// True when neither the form nor any form beneath it holds data in mode
// (1 counts every set value, 2 leaves out the marks the form does not count
// as data); false when rError is set or there is no form.
bool zpcIsFormTreeEmpty(zpError& rError, zccForm* form, uint16_t mode);
// Counts a value with a flagged origin (0x104), passes over one that is type 1 or 2 or carries
// 0x1002, and else sets found when its field is of the first group.
void zpcCheckValueForData(zpError& rError, zccForm* form, const zccFormValue& value, uint32_t& counter, bool& found);
// True when the examined values carry only the flags 0x104 (at least one),
// and none counts as data. A list of ids: those fields at the index; else
// element index 0: the whole form and its children; else an array id: that table at the index.
bool zpcFormHasOnlyFlaggedData(zpError& rError, zccForm* form, const zctFormID* arrayID, uint16_t elementIndex,
                               const std::vector<zctFormID>* fieldIDs);
// Whether an import may place data at the addressed form, row of a field
// array (field and row) or row of a list of fields (row and ids): the form
// exists, each field is one of its fields and a row lies within its table.
bool pcCheckAddress(zpError& rError, zccForm* form, const zctFormID* fieldID, uint16_t index,
                    const std::vector<zctFormID>* ids);
