// The FormML writer's value and template utilities.
#include "Src/High/SS/_h/zfmlUtils.h"

#include <cstdio>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/2DTaxDataFormat/zif2DPDF417FieldData.h"
#include "Src/High/SS/_h/zfmlStringUtils.h"
#include "Src/Low/CT/CoreAttr/ctFldLim.h"
#include "Src/Low/AT/MisAttrb/zAttTaxReturnType.h"
#include "Src/Low/AT/MisAttrb/zattFormMLFieldMap.h"
#include "Src/Low/AT/MisAttrb/zattPrintServiceCapability.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {
const char kThisFile[] = "Src/High/SS/TextIO/FormMLInstance/zfmlUtils";

[[noreturn]] void ThrowWithContext(const zpError& error, uint32_t line)
{
    formml::ThrowAt(error, kThisFile, line);
}

// Any failure to read the type counts as another type.
bool FormSetReturnTypeIsTwo(zctFormSet* formSet)
{
    if (formSet == nullptr)
        return false;
    try {
        zAttTaxReturnType type(formSet);
        if (type.Load().IsError())
            return false;
        const bool two = formml::IsReturnTypeTwo(type);
        type.Unload();
        return two;
    } catch (...) {
        return false;
    }
}

// With tax-return type 2, a PDF417 entry whose twelfth text begins with "0" wants no final carriage return.
bool WantsFinalReturn(zccForm& form, const zctFieldRecord& field)
{
    zctForm* formTemplate = form.GetFormTemplate();
    if (formTemplate == nullptr || !FormSetReturnTypeIsTwo(formTemplate->GetFormSet()))
        return true;
    zpError lock = formTemplate->LockFields();
    if (lock.IsError())
        ThrowWithContext(lock, __LINE__);
    const uint16_t index = formTemplate->FindField(field.GetFieldID());
    zif2DPDF417FieldData entry;
    const bool read = entry.Read(formTemplate, index).IsOK();
    formTemplate->UnlockFields();
    return !(read && entry.GetTexts()[11].rfind("0", 0) == 0);
}

}  // namespace

namespace formml {

bool IsReturnTypeTwo(const zAttTaxReturnType& attribute) { return attribute.GetType() == 2; }

void ThrowAt(zpError error, const char* sourceFile, uint32_t line, const char* text)
{
    if (error.IsOK())
        error = zpError(22);
    if (text != nullptr)
        error.AddContext(zpCStringContext(sourceFile, line, text));
    else
        error.AddContext(zpErrorContextBase(sourceFile, line));
    error.Throw();
}

void DateText(char* out, size_t size, uint8_t type, const zpDate& date)
{
    if (type == 5)
        std::snprintf(out, size, "%02u%02u", unsigned(date.GetMonth()), unsigned(date.GetDay()));
    else if (type == 6)
        std::snprintf(out, size, "%04u%02u", unsigned(date.GetYear()), unsigned(date.GetMonth()));
    else
        std::snprintf(out, size, "%04u%02u%02u", unsigned(date.GetYear()), unsigned(date.GetMonth()),
                      unsigned(date.GetDay()));
}

void DashMappedTin(zpError& rError, zpString& text, uint8_t type, const zpString& mappedType)
{
    if (text.GetLength() != 9 || mappedType != "TIN")
        return;
    if (type == 8)
        FormatSsnTin(rError, text);
    else
        FormatEinTin(rError, text);
}

std::string IdText(const zctFormID& id)
{
    char text[9];
    id.GetText(text);
    return text;
}

const char* RequireFieldTypeName(uint8_t kind, uint8_t subkind, const std::string& fieldId,
                                 const std::string& formSetId, const std::string& formId)
{
    const char* name = zctGetFieldTypeName(kind, subkind);
    if (name != nullptr)
        return name;
    const std::string text =
        "Cannot determine the field type of the field " + fieldId + " in the form " + formSetId + "$" + formId;
    zpError error(526);
    error.AddContext(zpCStringContext(kThisFile, __LINE__, text.c_str()));
    error.Throw();
}

bool LookUpFieldMapping(MappedField& record, zctForm* formTemplate, uint16_t fieldIndex,
                        const zctFieldRecord& field, zattFormMLFieldMap* fieldMap, zAttFormMLHiddenFieldMap* hiddenMap)
{
    uint16_t mode = 0;
    if (formTemplate != nullptr && formTemplate->IsSecondGroupField(fieldIndex)) {
        if (hiddenMap != nullptr) {
            zpString key;
            key.Assign(IdText(field.GetFieldID()));
            if (!hiddenMap->FindMapping(key, record.componentId, record.mappedTableId, record.mappedFieldId,
                                        record.fixedText, record.mappedType, mode))
                return false;
        }
    } else {
        if (fieldMap == nullptr)
            return !record.mappedFieldId.IsEmpty() && !record.componentId.IsEmpty();
        zattFormMLFieldMapEntry entry;
        if (fieldMap->GetFieldData(fieldIndex, entry).IsOK()) {
            entry.GetTexts(record.componentId, record.mappedTableId, record.mappedFieldId, record.fixedText,
                           record.mappedType);
            mode = entry.GetMode();
        }
    }
    if (record.mappedFieldId.IsEmpty() || record.componentId.IsEmpty())
        return false;
    if (mode == 1)
        record.numberFlag = true;
    else if (mode == 0)
        record.numberFlag = false;
    return true;
}

bool FormatTypedValue(zccFormValue& value, const zctFieldRecord& field, zccForm& form, zpString& text,
                      bool& outOfDomain, bool& typeMismatch, bool& tokenized, const zpString& mappedType)
{
    zpError error(0);
    if ((value.GetStateFlags() & 1) == 0)
        return false;
    const uint8_t subkind = field.GetFormat();
    const uint8_t type = value.GetType();
    auto display = [&] {
        text.Clear();
        value.GetText(error, &form, text, 3);
    };
    auto formatted = [&] {
        text.Clear();
        static_cast<const zccValue&>(value).Format(error, text, 3, 2);
    };
    switch (type) {
    case 3:
        display();
        // A display text that failed ends here with its error.
        if (error.IsOK())
            text.Assign(text.IsEmpty() ? "false" : "true");
        break;
    case 4:
    case 5:
    case 6: {
        zpDate date;
        zpError read(0);
        static_cast<const zccValue&>(value).GetDate(read, date);
        if (read.IsOK()) {
            char buffer[16];
            DateText(buffer, sizeof buffer, type, date);
            error = text.Assign(buffer);
        } else if (read.GetCode() == 1 && zctIsValidFieldFormat(type, subkind)) {
            formatted();
            outOfDomain = true;
        } else if (type == 4) {
            formatted();
            typeMismatch = true;
        } else {
            error = read;
        }
        break;
    }
    case 7:
        display();
        if (subkind == 8 && error.IsOK()) {
            const bool finalReturn = WantsFinalReturn(form, field);
            std::string t = text.GetText();
            for (char& c : t)
                if (c == '\n')
                    c = '\r';
            if (finalReturn && (t.empty() || t.back() != '\r'))
                t.push_back('\r');
            error = text.Assign(t);
        }
        break;
    case 8:
    case 9: {
        formatted();
        if (error.IsError() || !zctIsValidFieldFormat(type, subkind))
            break;
        zpError test(0);
        const bool valid = type == 8 ? zccValue::IsSsnText(test, text, 1) : zccValue::IsEinText(test, text, 1);
        if (!valid) {
            if (test.IsError())
                error = test;
            else
                outOfDomain = true;
            break;
        }
        DashMappedTin(error, text, type, mappedType);
        break;
    }
    case 22: {
        zccForm* linked = form.GetLinkedForm(error, value.GetFieldNumber(), value.GetElementIndex());
        if (error.IsOK() && linked != nullptr) {
            zpError ignored(0);
            text.Clear();
            linked->GetTitle(ignored, text);
        }
        break;
    }
    case 24:
        tokenized = false;
        display();
        if (error.IsOK() && zccValue::StartsWithNineDigit(text))
            tokenized = true;
        break;
    default:
        display();
        break;
    }
    return error.IsError();
}

bool FindExplanationInfo(zAttExplanationStatementInfoList& list, uint16_t fieldIndex, ExplanationInfo& info)
{
    if (fieldIndex == 0)
        return false;
    zpError error = list.GetExplanationStatement(fieldIndex, info.formId, info.tableId, info.fieldId);
    if (error.GetCode() == 200)
        return false;
    if (error.IsError())
        ThrowWithContext(error, __LINE__);
    return true;
}

bool GetExplanationText(zccForm& source, const zctFormID& fieldId, std::string& text)
{
    zccFormLockGuard guard(source);
    zctForm* formTemplate = source.GetFormTemplate();
    if (formTemplate == nullptr)
        return false;
    for (uint16_t t = 1; t <= formTemplate->GetTableCount(); ++t) {
        zctTable* table = formTemplate->GetTable(t);
        if (table == nullptr)
            continue;
        zpError error(0);
        const uint16_t rows = source.GetLastUsedRowOfArray(error, t);
        if (error.IsError())
            ThrowWithContext(error, __LINE__);
        bool found = false;
        std::string result;
        for (uint16_t r = 1; r <= rows; ++r) {
            for (uint16_t f = table->GetFirstField(); f <= table->GetLastField(); ++f) {
                zccFormValue* value = source.GetValue(error, f, r, false);
                if (error.IsError())
                    ThrowWithContext(error, __LINE__);
                if (value == nullptr)
                    continue;
                const zctFieldRecord* record = source.GetFieldTemplate(error, f);
                if (error.IsError())
                    ThrowWithContext(error, __LINE__);
                if (record != nullptr && record->GetFieldID() == fieldId) {
                    found = true;
                    zpString piece;
                    value->GetText(error, &source, piece, 3);
                    if (error.IsError())
                        ThrowWithContext(error, __LINE__);
                    result += piece.GetText();
                }
            }
            if (r < rows && found)
                result.push_back('\n');
        }
        if (found) {
            text = result;
            return true;
        }
    }
    return false;
}

std::string GetFormSetString(zctFormSet* formSet, uint16_t index, bool missingAsZero)
{
    if (formSet == nullptr)
        return missingAsZero ? "0" : "";
    zctAttStringList strings(formSet, 7000);
    if (strings.Load().IsError())
        return missingAsZero ? "0" : "";
    zpString text;
    const bool read = strings.GetString(index, text).IsOK();
    strings.Unload();
    return read ? text.GetText() : "";
}

bool GetPrintServiceCapability(zctForm* formTemplate, uint32_t& word)
{
    if (formTemplate == nullptr)
        return false;
    try {
        zattPrintServiceCapability capability(formTemplate);
        word = capability.GetCapabilities();
        return true;
    } catch (const zpExceptionBase& e) {
        if (e.GetErrorCode() == 202 || e.GetErrorCode() == 203)
            return false;
        throw;
    }
}

}  // namespace formml
