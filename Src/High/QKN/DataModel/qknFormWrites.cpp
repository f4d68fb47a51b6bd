// The form data side of the data model's writes: forms found or created along
// a VKR address, rows by record UUID, and the field, link, flag and row
// writes and deletions at one address.
#include <cctype>
#include <cstring>
#include <memory>
#include <sstream>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/QKN/Mapping/qknMappingMgr.h"
#include "Src/High/QKN/Mapping/qknMefCtx.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/High/SS/FormCalc/calcEvHd.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFldDat.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMaskText.h"
#include "Src/QKN/DataModel/src/FormLevelPath.h"
#include "Src/QKN/DataModel/src/InstancePath.h"
#include "Src/QKN/DataModel/src/QknException.h"

namespace qkn {
namespace data {

namespace {

const std::string kDomain = "QKN.IDataModel";
constexpr size_t kUuidLength = 32;
constexpr uint8_t kLinkFieldType = 22;
constexpr uint16_t kFieldLinkAttribute = 2150;
constexpr uint16_t kCalcQueuedFlag = 4;

std::string Printed(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, "\n");
    return out.str();
}

[[noreturn]] void ThrowWithError(const std::string& message, const zpError& error)
{
    QKN_THROW(DataModelException, "Error: " + message + "\n" + Printed(error) + "\n");
}

bool StartsWithLetter(const std::string& text)
{
    return !text.empty() && std::isalpha(static_cast<unsigned char>(text[0])) != 0;
}

// A 16-bit row number as formatted input reads it: blanks skipped, reading stops at a non-digit.
uint16_t ReadNumber(const std::string& text)
{
    std::istringstream in(text);
    uint16_t number = 0;
    if (!(in >> number))
        return 0;
    return number;
}

// A short index: a letter first is refused with the address, else it is a number.
uint16_t ShortIndexRow(const std::string& indexText, const std::string& path)
{
    if (StartsWithLetter(indexText))
        QKN_THROW(DataModelException, "Primary Tool alpha indices not supported: " + indexText + ": " + path + "\n");
    return ReadNumber(indexText);
}

std::string IdText(const zctFormID& id)
{
    const char* chars = id.GetChars();
    std::string text(chars, strnlen(chars, 8));
    const size_t blank = text.find(' ');
    return blank == std::string::npos ? text : text.substr(0, blank);
}

zccEventTargetBase* Sender(const SetValueOptions& options)
{
    if (options.calculationSender == 0)
        return nullptr;
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    return queue != nullptr ? queue->GetEventHandler() : nullptr;
}

uint16_t TableNumberOf(zccForm* form, uint16_t fieldNumber)
{
    zctForm* formTemplate = form != nullptr ? form->GetFormTemplate() : nullptr;
    if (formTemplate == nullptr || fieldNumber == 0)
        return 0;
    zctFormLockGuard locked(*formTemplate);
    return formTemplate->GetTableIndexOfField(fieldNumber);
}

// A row after the table's last used one, carrying the UUID from the start.
uint16_t AppendRowWithUuid(zpError& error, zccForm* form, uint16_t fieldNumber, const std::string& uuidText)
{
    zccTable* table = VkrBackedDataModel::GetTableOfField(form, fieldNumber);
    const uint16_t tableNumber = TableNumberOf(form, fieldNumber);
    if (table == nullptr || tableNumber == 0) {
        error = zpError(kccErrFieldNotFound);
        error.AddContext(zpCStringContext(__FILE__, __LINE__, "the field is in no table"));
        return 0;
    }
    const uint16_t row = static_cast<uint16_t>(table->GetLastUsedRow(false) + 1);
    zctFormLockGuard locked(*form->GetFormTemplate());
    if (zccPersistentBase* existing = zccRecord::FindUUIDObject(table, row)) {
        static_cast<zccPersistentUUIDBase*>(existing)->SetText(uuidText);
    } else {
        auto* uuid = new (std::nothrow) zccPersistentRecordUUID(error, uuidText, form, tableNumber, row);
        if (uuid == nullptr) {
            error = zpError(6);
            return 0;
        }
        if (error.IsError()) {
            delete uuid;
            return 0;
        }
    }
    return row;
}

std::string DebugValue(const std::string& value, zccForm* form, const std::string& fieldId)
{
    if (!qknLogging::IsDebugEnabled(kDomain))
        return std::string();
    zpString mask;
    auto* formSet = form != nullptr ? dynamic_cast<zccFormSet*>(form->GetFormSet()) : nullptr;
    if (formSet != nullptr && formSet->GetFormSetTemplate() != nullptr)
        formSet->GetFormSetTemplate()->GetFieldMaskType(mask, form->GetFormID(), zctFormID(fieldId.c_str()));
    return " :" + MaskedValueText(value, mask.GetText());
}

} // namespace

// ------------------------------------------------------------------ shared helpers

void ValueSourceWordFlags(const std::string& word, uint16_t& stateFlag, uint8_t& valueFlag)
{
    stateFlag = 0;
    valueFlag = 0;
    if (word == "Imported")
        stateFlag = 64;
    else if (word == "Computed")
        stateFlag = 2;
    else if (word == "DefaultAssign")
        stateFlag = 4096;
    else if (word == "DropAssign")
        stateFlag = 32;
    else if (word == "Converted")
        stateFlag = 4;
    else if (word == "Overridden")
        stateFlag = 8;
    else if (word == "Error")
        valueFlag = 128;
    else if (word == "Estimated")
        valueFlag = 16;
}

void AttributeBitsToVkrFlags(const ValueAttributes& attributes, uint16_t& stateFlags, uint8_t& valueFlags)
{
    stateFlags = 0;
    valueFlags = 0;
    if (attributes.IsComputed())
        stateFlags |= 2;
    if (attributes.IsDefaultAssigned())
        stateFlags |= 4096;
    if (attributes.IsDropAssigned())
        stateFlags |= 32;
    if (attributes.IsInError())
        valueFlags |= 128;
    if (attributes.IsEstimated())
        valueFlags |= 16;
}

std::string MaskedValueText(const std::string& value, const std::string& maskType)
{
    std::string text = value;
    if (!maskType.empty()) {
        // A "...Last4" mask keeps the last four characters; any other mask keeps none.
        const bool lastFour = maskType.size() >= 5 && maskType.compare(maskType.size() - 5, 5, "Last4") == 0;
        const size_t keep = lastFour ? 4 : 0;
        for (size_t i = 0; i + keep < text.size(); ++i)
            if (text[i] != '-' && text[i] != ' ')
                text[i] = '*';
    }
    zpMaskDigitRuns(text);
    return text;
}

// ------------------------------------------------------------------ form look-up and creation

zccEntity* VkrBackedDataModel::GetEntity(IVkrContext* context)
{
    if (context == nullptr)
        QKN_THROW(DataModelException, "Error: NULL IVkrContext\n");
    auto* entityContext = dynamic_cast<EntityVkrContext*>(context);
    if (entityContext == nullptr)
        QKN_THROW(DataModelException, "Error: NULL EntityVkrContext\n");
    zccEntity* found = entityContext->GetEntity();
    if (found == nullptr)
        QKN_THROW(DataModelException, "Error: No entity found\n");
    return found;
}

zccFormSet* VkrBackedDataModel::FindFormSet(IVkrContext* context, zctFormSet* formSetTemplate)
{
    zccEntity* owner = GetEntity(context);
    if (formSetTemplate == nullptr)
        return nullptr;
    zpString id;
    formSetTemplate->GetIDString(id);
    return dynamic_cast<zccFormSet*>(owner->FindFormSetByID(id));
}

zccFormSet* VkrBackedDataModel::GetOrCreateFormSet(IVkrContext* context, zctFormSet* formSetTemplate)
{
    zccFormSet* found = FindFormSet(context, formSetTemplate);
    return found != nullptr ? found : CreateFormSet(context, formSetTemplate);
}

zccFormSet* VkrBackedDataModel::CreateFormSet(IVkrContext* context, zctFormSet* formSetTemplate)
{
    if (formSetTemplate == nullptr)
        QKN_THROW(DataModelException, "Error: Cannot create formset: \n");
    zpString id;
    formSetTemplate->GetIDString(id);
    zccEntity* owner = GetEntity(context);
    zpError error(0);
    auto* made = new (std::nothrow) zccValueFormSet(error, owner, id, std::string());
    const std::string first = std::string("Error: Cannot create formset: ") + id.GetText() + "\n";
    if (error.IsError()) {
        delete made;
        QKN_THROW(DataModelException, first + Printed(error) + "\n");
    }
    if (made == nullptr)
        QKN_THROW(DataModelException, first);
    EnsurePrimaryForm(made);
    return made;
}

void VkrBackedDataModel::EnsurePrimaryForm(zccFormSet* formSet)
{
    if (formSet == nullptr || formSet->GetFormSetTemplate() == nullptr)
        return;
    const std::string setId = formSet->GetFormSetID().GetText();
    zctFormID primary;
    try {
        primary = formSet->GetFormSetTemplate()->GetMainFormID();
    } catch (zpExceptionBase& failure) {
        failure.AddContext(zpCStringContext(__FILE__, __LINE__,
                                            ("Cannot find a Primary Form in formset " + setId).c_str()));
        throw;
    }
    if (formSet->FindForm(primary.GetChars(), 0) == nullptr) {
        zpError error(0);
        (void)formSet->CreateForm(error, primary, 0, 0, nullptr);
        if (error.IsError()) {
            const std::string text = "Cannot create the Primary Form " + IdText(primary) + " in formset " + setId;
            error.AddContext(zpCStringContext(__FILE__, __LINE__, text.c_str()));
            error.Throw();
        }
    }
    zccEntity* owner = formSet->GetEntity();
    if (owner != nullptr && owner->GetCurrentFormSet() == nullptr)
        owner->SetCurrentFormSet(formSet);
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    if (queue != nullptr && queue->GetQueuedCount() != 0) {
        zpError error(0);
        uint32_t ran = 0;
        queue->CalculateAll(error, 1, 1, ran);
        if (error.IsError()) {
            error.AddContext(zpCStringContext(__FILE__, __LINE__, "running the queued calculations"));
            error.Throw();
        }
        if (owner != nullptr)
            for (uint16_t i = 0; i < owner->GetFormSetCount(); ++i)
                if (zccFormSetBase* each = owner->GetFormSetAt(i); (each->GetFlags() & kCalcQueuedFlag) != 0)
                    each->ClearFlags(kCalcQueuedFlag);
    }
}

bool VkrBackedDataModel::IsCopyNumberIndex(const std::string& indexText)
{
    if (indexText.empty() || indexText.size() >= kUuidLength)
        return false;
    if (StartsWithLetter(indexText))
        QKN_THROW(DataModelException, "Primary Tool alpha indices not supported: " + indexText + "\n");
    return true;
}

zccForm* VkrBackedDataModel::FindForm(zccFormSet* formSet, const Instance& target, bool create)
{
    const std::string path = target.GetXPath();
    const std::string base = "Error: Cannot find form: " + path;
    const std::string notFound = "Error: Cannot find/create form for: " + path + "\n";
    const std::vector<std::string> halves = SplitAtAnyOf(path, "$");
    if (halves.size() < 2)
        QKN_THROW(DataModelException, "Incomplete address (need at least a formset and form): " + path + "\n");
    const std::vector<std::string> formPart = SplitAtAnyOf(halves[1], ".");
    const std::vector<std::string> levels =
        formPart.empty() ? std::vector<std::string>() : SplitAtAnyOf(formPart[0], FORM_ADDRESS_SEPARATORS);
    // Without the form set the address names nothing, and nothing may be made in it.
    if (formSet == nullptr)
        QKN_THROW(FormNotFoundDataModelException, notFound);
    FormLevelPath levelPath;
    zccForm* form = nullptr;
    for (const std::string& level : levels) {
        const std::vector<std::string> pieces = SplitAtAnyOf(level, BRACKET_CHARACTERS);
        const std::string formId = pieces.empty() ? std::string() : pieces[0];
        levelPath.AddLevel(zpString(formId.c_str()), zpString());
        std::string uuid;
        if (pieces.size() > 1) {
            if (IsCopyNumberIndex(pieces[1])) {
                levelPath.SetLastCopyNumber(zpString(pieces[1].c_str()));
            } else {
                levelPath.SetLastUuid(zpString(pieces[1].c_str()));
                uuid = pieces[1];
            }
        }
        zpError error(0);
        zccFormAddress address;
        address.SetFormSet(formSet);
        levelPath.AppendToFormAddress(error, address);
        const bool exists = error.IsOK() && address.Exists(error);
        if (error.IsError())
            ThrowWithError(base, error);
        const auto existing = [&]() -> zccForm* {
            if (!uuid.empty())
                return dynamic_cast<zccForm*>(formSet->FindFormByUUIDText(zctFormID(formId.c_str()), uuid));
            zpError found(0);
            zccForm* result = address.FindForm(found);
            if (found.IsError())
                ThrowWithError(base, found);
            return result;
        };
        if (exists) {
            form = existing();
        } else if (!create) {
            QKN_THROW(FormNotFoundDataModelException, notFound);
        } else {
            form = existing();
            if (form == nullptr) {
                form = address.FindOrCreateForm(error, true);
                if (error.IsOK() && form != nullptr && !uuid.empty())
                    if (zccValueForm* valueForm = zccValueForm::DynamicCast(form))
                        valueForm->SetFormUUID(error, uuid);
                if (error.IsError())
                    ThrowWithError("Error: Cannot create form: " + formId + " for: " + path, error);
            }
        }
    }
    if (form == nullptr)
        QKN_THROW(FormNotFoundDataModelException, notFound);
    return form;
}

void VkrBackedDataModel::SplitFieldStep(const Instance& target, std::string& fieldId, std::string& indexText)
{
    const std::vector<std::string> pieces = SplitAtAnyOf(target.GetXPath(), FORM_ADDRESS_SEPARATORS);
    if (pieces.empty())
        return;
    const std::vector<std::string> step = SplitAtAnyOf(pieces.back(), BRACKET_CHARACTERS);
    fieldId = step.empty() ? std::string() : step[0];
    if (step.size() > 1)
        indexText = step[1];
}

uint16_t VkrBackedDataModel::RowForUuid(zpError& error, zccForm* form, uint16_t fieldNumber,
                                        const std::string& uuidText, zccRecord** record)
{
    if (form == nullptr)
        return 0;
    uint16_t row = 0;
    form->FindRecordByUUID(error, uuidText, TableNumberOf(form, fieldNumber), row);
    if (error.IsError())
        return 0;
    if (record != nullptr && row != 0) {
        if (zccTable* table = GetTableOfField(form, fieldNumber)) {
            zccRecord* found = table->GetRecord(error, row);
            if (error.IsOK() && found != nullptr)
                *record = found;
        }
    }
    return row;
}

zccTable* VkrBackedDataModel::GetTableOfField(zccForm* form, uint16_t fieldNumber)
{
    const uint16_t tableNumber = TableNumberOf(form, fieldNumber);
    if (tableNumber == 0)
        return nullptr;
    zccFormLockGuard locked(*form);
    zpError error(0);
    zccTable* table = form->GetTableOfArray(error, tableNumber);
    return error.IsOK() ? table : nullptr;
}

zccRecord* VkrBackedDataModel::GetTableRow(zccForm* form, const zctFormID& fieldId, uint16_t row)
{
    if (form == nullptr || form->GetFormTemplate() == nullptr || row == 0)
        return nullptr;
    zpError looked(0);
    const uint16_t fieldNumber = form->GetFieldNumber(looked, fieldId);
    zccTable* table = looked.IsOK() ? GetTableOfField(form, fieldNumber) : nullptr;
    if (table == nullptr)
        return nullptr;
    zpError ignored(0);
    return table->GetRecord(ignored, row);
}

std::string VkrBackedDataModel::FormAddress(zccForm* form)
{
    if (form == nullptr)
        return std::string();
    std::vector<std::string> pieces;
    for (zccForm* each = form; each != nullptr; each = each->GetParentForm()) {
        std::string piece = IdText(each->GetFormID());
        if (!each->GetUUIDText().empty())
            piece += "[" + each->GetUUIDText() + "]";
        pieces.insert(pieces.begin(), piece);
    }
    std::string text;
    if (auto* formSet = dynamic_cast<zccFormSet*>(form->GetFormSet()))
        text = formSet->GetTemplateString18().GetText();
    text += "$";
    for (size_t i = 0; i < pieces.size(); ++i)
        text += (i == 0 ? "" : ":") + pieces[i];
    return text;
}

std::string VkrBackedDataModel::MakeKey(const std::string& first, const std::string& second)
{
    return first + ":" + second;
}

std::string VkrBackedDataModel::MissingContextMessage(const std::string& header, const std::string& contextName,
                                                      const std::string& setter)
{
    return header + "\n" + "Please provide an appropriate " + contextName + " via: " + setter + "\n";
}

// ------------------------------------------------------------------ writes at one address

void VkrBackedDataModel::DeleteForm(const Instance& target, IVkrContext* context, zctFormSet* formSetTemplate)
{
    zccForm* form = nullptr;
    try {
        form = FindForm(FindFormSet(context, formSetTemplate), target, false);
    } catch (const FormNotFoundDataModelException&) {
        return;
    }
    zpError error(0);
    form->Delete(error);
    if (error.IsError())
        QKN_THROW(DataModelException, "Error: Error trying to delete form: " + target.GetXPath() +
                                          ": error code: " + std::to_string(error.GetCode()) + "\n" +
                                          Printed(error) + "\n");
}

void VkrBackedDataModel::DeleteTableRowAt(const Instance& target, IVkrContext* context, zctFormSet* formSetTemplate)
{
    zccForm* form = FindForm(FindFormSet(context, formSetTemplate), target, false);
    std::string fieldId;
    std::string indexText;
    SplitFieldStep(target, fieldId, indexText);
    DeleteTableRow(form, fieldId, indexText, InstanceValue(target));
}

void VkrBackedDataModel::DeleteTableRow(zccForm* form, const std::string& fieldId, const std::string& indexText,
                                        const InstanceValue& target)
{
    const zctFormID id(fieldId.c_str());
    zpError error(0);
    uint16_t fieldNumber = form->GetFieldNumber(error, id);
    uint16_t row = 0;
    if (indexText.size() >= kUuidLength) {
        zpError found(0);
        row = RowForUuid(found, form, fieldNumber, indexText);
        if (found.IsError())
            row = 0;
    } else if (!indexText.empty()) {
        row = ShortIndexRow(indexText, target.GetXPath());
    }
    if (GetTableRow(form, id, row) == nullptr)
        return;
    const std::string detail = "Field = " + fieldId + "[@uuid='" + indexText + "']: " + target.GetXPath();
    error = zpError(0);
    fieldNumber = form->GetFieldNumber(error, id);
    if (error.IsError())
        QKN_THROW(DataModelException, "Deletion of the record failed. Error getting the fieldIndex: " + detail +
                                          "\n" + Printed(error));
    const uint16_t tableNumber = TableNumberOf(form, fieldNumber);
    if (tableNumber == 0)
        QKN_THROW(DataModelException, "Deletion of the record failed. Error getting the tableIndex: " + detail + "\n");
    form->DeleteRow(error, tableNumber, row);
    if (error.IsError())
        QKN_THROW(DataModelException, "Deletion of the record failed: " + detail + "\n" + Printed(error));
}

void VkrBackedDataModel::DeleteFieldValueAt(const Instance& target, IVkrContext* context,
                                            zctFormSet* formSetTemplate)
{
    zccForm* form = FindForm(FindFormSet(context, formSetTemplate), target, false);
    std::string fieldId;
    std::string indexText;
    SplitFieldStep(target, fieldId, indexText);
    DeleteFieldValue(form, fieldId, indexText, target, context);
}

void VkrBackedDataModel::DeleteFieldValue(zccForm* form, const std::string& fieldId, const std::string& indexText,
                                          const Instance& target, IVkrContext* context)
{
    const std::string message = "Error: Cannot delete field value: " + target.GetXPath();
    zpError error(0);
    const uint16_t fieldNumber = form->GetFieldNumber(error, zctFormID(fieldId.c_str()));
    if (error.IsOK())
        (void)form->GetFieldType(error, fieldNumber);
    if (error.IsError())
        ThrowWithError(message, error);
    uint16_t row = 0;
    bool byUuid = false;
    if (indexText.size() >= kUuidLength) {
        zccRecord* record = nullptr;
        row = RowForUuid(error, form, fieldNumber, indexText, &record);
        if (error.IsError())
            ThrowWithError(message, error);
        byUuid = record != nullptr;
    } else if (!indexText.empty()) {
        row = ShortIndexRow(indexText, target.GetXPath());
    }
    if (context == nullptr)
        QKN_THROW(DataModelException, "Error: Cannot determine VKR field type without a valid VKRContext.\n");
    if (context->GetFieldType(target.GetXPath()) == kLinkFieldType)
        form->SetLink(error, fieldNumber, row, nullptr);
    else
        form->SetValue(error, fieldNumber, row, nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
    if (error.IsError())
        ThrowWithError(message, error);
    if (!byUuid || row == 0)
        return;
    // A row emptied of its last value gives up its UUID: a later write by that UUID appends anew.
    zccTable* table = GetTableOfField(form, fieldNumber);
    zpError used(0);
    if (table == nullptr || table->IsRecordUsed(used, row))
        return;
    if (zccRecord* record = table->GetRecordAt(row)) {
        if (!record->HasNoName())
            record->Clear();
    } else {
        delete zccRecord::FindUUIDObject(table, row);
    }
}

void VkrBackedDataModel::ResolveField(zpError& error, zccForm* form, const std::string& message,
                                      const Instance& target, const std::string& fieldId,
                                      const std::string& indexText, bool createRow, uint16_t& fieldNumber,
                                      uint16_t& row, uint8_t& fieldType)
{
    (void)message;
    row = 0;
    fieldNumber = form->GetFieldNumber(error, zctFormID(fieldId.c_str()));
    if (error.IsOK())
        fieldType = form->GetFieldType(error, fieldNumber);
    if (error.IsError())
        return;
    if (indexText.size() >= kUuidLength) {
        row = RowForUuid(error, form, fieldNumber, indexText);
        if ((row == 0 || error.IsError()) && createRow) {
            error = zpError(0);
            row = AppendRowWithUuid(error, form, fieldNumber, indexText);
            if (zccRecord* record = error.IsOK() ? GetTableRow(form, zctFormID(fieldId.c_str()), row) : nullptr)
                if (record->HasNoName())
                    record->RefreshName();
        }
    } else if (!indexText.empty()) {
        row = ShortIndexRow(indexText, target.GetXPath());
    }
}

void VkrBackedDataModel::ResolveFieldMakingRow(zccForm* form, const std::string& message, const Instance& target,
                                               const std::string& fieldId, const std::string& indexText,
                                               uint16_t& fieldNumber, uint16_t& row, uint8_t& fieldType)
{
    zpError error(0);
    ResolveField(error, form, message, target, fieldId, indexText, true, fieldNumber, row, fieldType);
    if (error.IsError())
        ThrowWithError(message, error);
}

void VkrBackedDataModel::WriteFieldValue(const SetValueOptions& options, const InstanceValue& target,
                                         IVkrContext* context, zctFormSet* formSetTemplate)
{
    zccForm* form = FindForm(GetOrCreateFormSet(context, formSetTemplate), target, options.createForms != 0);
    std::string fieldId;
    std::string indexText;
    SplitFieldStep(target, fieldId, indexText);
    SetFieldValue(options, form, fieldId, indexText, target);
}

void VkrBackedDataModel::SetFieldValue(const SetValueOptions& options, zccForm* form, const std::string& fieldId,
                                       const std::string& indexText, const InstanceValue& target)
{
    const std::string message = "Error: Cannot set field value for: " + target.GetXPath() +
                                DebugValue(target.GetValue(), form, fieldId);
    uint16_t fieldNumber = 0;
    uint16_t row = 0;
    uint8_t fieldType = 0;
    ResolveFieldMakingRow(form, message, target, fieldId, indexText, fieldNumber, row, fieldType);
    zpError error(0);
    uint16_t stateFlags = options.vkrStateFlags;
    uint8_t valueFlags = options.vkrValueFlags;
    if (options.restoring == 0)
        AttributeBitsToVkrFlags(target.GetValueAttributes(), stateFlags, valueFlags);
    auto value = std::make_unique<zccValue>(error, fieldType, target.GetValue().c_str(), valueFlags);
    if (error.IsError())
        ThrowWithError(message, error);
    form->SetValue(error, fieldNumber, row, value.release(), stateFlags, Sender(options), valueFlags, 0xFFFF, 0xFF);
    if (error.IsError())
        ThrowWithError(message, error);
}

void VkrBackedDataModel::WriteLinkValue(const SetValueOptions& options, const InstanceValue& target,
                                        IVkrContext* context, zctFormSet* formSetTemplate)
{
    zccFormSet* formSet = GetOrCreateFormSet(context, formSetTemplate);
    zccForm* form = FindForm(formSet, target, true);
    std::string fieldId;
    std::string indexText;
    SplitFieldStep(target, fieldId, indexText);
    SetLinkValue(options, formSet->GetTemplateString18().GetText(), formSet, form, fieldId, indexText, target);
}

void VkrBackedDataModel::SetLinkValue(const SetValueOptions& options, const std::string& qknName,
                                      zccFormSet* formSet, zccForm* form, const std::string& fieldId,
                                      const std::string& indexText, const InstanceValue& target)
{
    (void)options;
    const std::string message = "Error: Cannot set link value for: " + target.GetXPath() +
                                DebugValue(target.GetValue(), form, fieldId);
    zpError error(0);
    const uint16_t fieldNumber = form->GetFieldNumber(error, zctFormID(fieldId.c_str()));
    if (error.IsOK())
        form->LockValues(error);
    if (error.IsError())
        ThrowWithError(message, error);
    zctFormID linkedId;
    zpError read(0);
    if (zctForm* formTemplate = form->GetFormTemplate()) {
        zctFixedSizeFieldData links(formTemplate, kFieldLinkAttribute);
        read = links.Load();
        zAttFieldLinkForm record;
        if (read.IsOK())
            read = links.GetFieldData(fieldNumber, record);
        if (read.IsOK())
            linkedId = record.GetFormID();
        links.Unload();
    }
    form->UnlockValues();
    // A field without a link record has no form to link to: the read's failure is the caller's.
    if (read.IsError())
        ThrowWithError(message, read);
    const std::string address = qknName + "$" + IdText(linkedId) + "[" + target.GetValue() + "]";
    zccForm* linked = FindForm(formSet, Instance(address), true);
    uint16_t row = 0;
    if (indexText.size() >= kUuidLength) {
        zpError found(0);
        row = RowForUuid(found, form, fieldNumber, indexText);
        if (row == 0 || found.IsError()) {
            row = AppendRowWithUuid(error, form, fieldNumber, indexText);
            if (error.IsError())
                ThrowWithError(message, error);
        }
    } else if (!indexText.empty()) {
        row = ShortIndexRow(indexText, target.GetXPath());
    }
    form->SetLink(error, fieldNumber, row, linked);
    if (error.IsError())
        ThrowWithError(message, error);
}

void VkrBackedDataModel::WriteValueAttribute(const SetValueOptions& options, const InstanceValue& value,
                                             const Instance& target, const std::string& word, IVkrContext* context,
                                             zctFormSet* formSetTemplate)
{
    zccForm* form = FindForm(GetOrCreateFormSet(context, formSetTemplate), target, true);
    std::string fieldId;
    std::string indexText;
    SplitFieldStep(target, fieldId, indexText);
    SetFieldValueAttribute(options, value, form, fieldId, indexText, word);
}

void VkrBackedDataModel::SetFieldValueAttribute(const SetValueOptions& options, const InstanceValue& value,
                                                zccForm* form, const std::string& fieldId,
                                                const std::string& indexText, const std::string& word)
{
    zpError looked(0);
    const uint16_t fieldNumber = form->GetFieldNumber(looked, zctFormID(fieldId.c_str()));
    (void)form->GetFieldType(looked, fieldNumber);
    uint16_t row = 0;
    if (indexText.size() >= kUuidLength) {
        zpError found(0);
        row = RowForUuid(found, form, fieldNumber, indexText);
        if (found.IsError())
            row = 0;
    } else if (!indexText.empty()) {
        row = ShortIndexRow(indexText, value.GetXPath());
    }
    uint16_t stateMask = 0;
    uint8_t valueMask = 0;
    ValueSourceWordFlags(word, stateMask, valueMask);
    const bool on = value.GetValue() == "true";
    if (value.GetValue().empty())
        return;
    zpError error(0);
    form->SetValueFlags(error, fieldNumber, row, on ? stateMask : 0, on ? valueMask : 0, stateMask, valueMask,
                        Sender(options));
    if (error.IsError())
        QKN_THROW(DataModelException, "Error: Unable to set attributes for: " + value.GetXPath() + ". \n" +
                                          Printed(error) + "\n");
}

// ------------------------------------------------------------------ choosing the target

void VkrBackedDataModel::SelectSingleValue(InstanceValue& result, const std::string& path,
                                           const MappedInstanceValues& mapped, bool* deleteTarget) const
{
    result = InstanceValue(std::string());
    if (mapped.values.empty() && mappingMgr != nullptr && mappingMgr->IsIndirectKeyPath(path))
        return;
    if (mapped.values.empty() && mapped.errors.empty())
        QKN_THROW(NoValuesFoundDataModelException, path);
    if (mapped.values.empty()) {
        const InstanceValue& first = mapped.errors.front();
        const std::string firstPath = first.GetXPath();
        if (firstPath.empty() || firstPath[0] == '/') {
            if (deleteTarget != nullptr) {
                *deleteTarget = IsEmptyValueMapping(path, mefContext, mappingMgr);
                if (*deleteTarget)
                    return;
            }
            QKN_THROW(NoValuesFoundDataModelException, first.GetErrorMessage());
        }
        std::string text = "Errors:\n";
        for (const InstanceValue& error : mapped.errors)
            text += "  error instance: " + error.GetXPath() + "\n" + "   error message: " + error.GetErrorMessage() +
                    "\n";
        result = first;
        result.SetValue(text);
        result.SetError(first.GetErrorMessage());
        return;
    }
    if (mapped.values.size() == 1) {
        result = mapped.values.front();
        return;
    }
    ThrowMultipleValues(path, mapped.values);
}

InstanceValue VkrBackedDataModel::GetSingleValue(const std::string& path) const
{
    InstanceValue result;
    SelectSingleValue(result, path, mappingMgr->GetVkrInstanceValuesForXPath(path, vkrContext, mefContext));
    return result;
}

bool VkrBackedDataModel::IsEmptyValueMapping(const std::string& path, IMefContext* mef, const MappingMgr* manager)
{
    if (mef == nullptr || manager == nullptr)
        return false;
    if (!mef->GetInstanceValue(path).GetValue().empty())
        return false;
    for (const ConcreteMappingBase* mapping : manager->GetMappingsForXPath(path))
        if (dynamic_cast<const ValueMapping*>(mapping) != nullptr)
            return true;
    return false;
}

bool VkrBackedDataModel::IsLinkTarget(const MappedInstanceValues& mapped, IVkrContext* context)
{
    if (context == nullptr)
        return false;
    for (const std::vector<InstanceValue>* list : {&mapped.errors, &mapped.values}) {
        for (const InstanceValue& value : *list) {
            const std::string path = value.GetXPath();
            if (path.empty() || path[0] == '/')
                continue;
            // An address the context cannot type throws to the caller.
            if (context->GetFieldType(path) == kLinkFieldType)
                return true;
        }
    }
    return false;
}

} // namespace data
} // namespace qkn
