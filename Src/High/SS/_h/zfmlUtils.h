// The value and template utilities of the FormML writer.
//
// How one field is mapped (the FormML field map and the hidden-field map), how a
// value becomes the text of its "value" element, the explanation-statement
// look-ups, and the few template readings the writer makes in several places.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormValue;
class zctForm;
class zctFormSet;
class zctFieldRecord;
class zattFormMLFieldMap;
class zAttFormMLHiddenFieldMap;
class zAttExplanationStatementInfoList;
class zpError;
class zAttTaxReturnType;

namespace formml {

// Throws error (22 when it holds none) with the writer's source file and line,
// and text when given, as its context.
[[noreturn]] void ThrowAt(zpError error, const char* sourceFile, uint32_t line, const char* text = nullptr);

// What a field-map look-up fills.
struct MappedField {
    zpString mappedFieldId;
    zpString mappedTableId;
    zpString componentId;
    zpString fixedText;
    zpString mappedType;
    bool numberFlag = false;
    uint16_t fieldIndex = 0;
};

// True when the field belongs to a component (a mapped id and a component id);
// the record's texts stay filled even when it does not. A null map is one that
// is not loaded.
bool LookUpFieldMapping(MappedField& record, zctForm* formTemplate, uint16_t fieldIndex,
                        const zctFieldRecord& field, zattFormMLFieldMap* fieldMap,
                        zAttFormMLHiddenFieldMap* hiddenMap);

// A template attribute kept loaded for as long as the caller holds it (its
// destructor unloads it); absent when it fails to load.
template <class Attribute>
std::unique_ptr<Attribute> LoadOptional(zctForm* formTemplate)
{
    if (formTemplate == nullptr)
        return nullptr;
    auto attribute = std::make_unique<Attribute>(formTemplate);
    if (attribute->Load().IsError())
        return nullptr;
    return attribute;
}

// A date as FormML writes it: MMDD for kind 5, YYYYMM for kind 6, else YYYYMMDD.
void DateText(char* out, size_t size, uint8_t type, const zpDate& date);
// A loaded tax-return type that marks a return of type 2.
bool IsReturnTypeTwo(const zAttTaxReturnType& attribute);
// Nine bare digits of an SSN (kind 8) or EIN (kind 9) mapped as "TIN" get their dashes.
void DashMappedTin(zpError& rError, zpString& text, uint8_t type, const zpString& mappedType);

// The text of a value's "value" element; true when formatting failed. The text
// is left as given for a value without data.
bool FormatTypedValue(zccFormValue& value, const zctFieldRecord& field, zccForm& form, zpString& text,
                      bool& outOfDomain, bool& typeMismatch, bool& tokenized, const zpString& mappedType);

// The explanation-statement entry of a field; false for field 0 and for a field
// without one; other read errors are thrown.
struct ExplanationInfo {
    zctFormID formId;
    zctFormID tableId;
    zctFormID fieldId;
};
bool FindExplanationInfo(zAttExplanationStatementInfoList& list, uint16_t fieldIndex, ExplanationInfo& info);
// The values of the field in the rows of the first table of source that holds
// it, one line per row from the first row with a value.
bool GetExplanationText(zccForm& source, const zctFormID& fieldId, std::string& text);

// String n of the form-set template's string list (7000): empty when absent,
// "0" when the list cannot be read and missingAsZero is set.
std::string GetFormSetString(zctFormSet* formSet, uint16_t index, bool missingAsZero = false);
// True when the form template's print-service capability (4135) is there; word receives it.
bool GetPrintServiceCapability(zctForm* formTemplate, uint32_t& word);
// The 8-character id up to its first blank.
std::string IdText(const zctFormID& id);
// The FormML type name of a field's kind; error 526 naming the field, form set and form is thrown
// for a kind that has none.
const char* RequireFieldTypeName(uint8_t kind, uint8_t subkind, const std::string& fieldId,
                                 const std::string& formSetId, const std::string& formId);

}  // namespace formml
