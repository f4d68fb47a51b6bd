// The older FormML's form content: fields, values, itemizations, components, tables, row forms, explanations.
#include <strings.h>

#include <cstdio>
#include <memory>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/_h/zfmlOldFormMLWriter.h"
#include "Src/High/SS/_h/zfmlStringUtils.h"
#include "Src/Low/AT/MisAttrb/zattFormMLFieldMap.h"
#include "Src/Low/CT/CoreAttr/ctFldLim.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/XMLGenParse/Xerces/zpXercesHelpers.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {
const char kThisFile[] = "Src/High/SS/TextIO/FormMLInstance/zfmlOldFormContent";
const char kNoFieldTemplate[] = "An error occured when getting the template data for a field.";
// Bit in a table record's flags. When maps are in use, a table that carries it is not written as a
// table: WriteTables puts it aside in mRowTables, and WriteRowForms turns each of its rows into a
// form element.
constexpr uint8_t kTableRowForms = 2;

// Control does not come back from here. Callers such as WriteExplanationStatement rely on that:
// after their check of the ids they go on without a return of their own.
[[noreturn]] void ThrowWithContext(const zpError& error, uint32_t line, const char* text = nullptr)
{
    formml::ThrowAt(error, kThisFile, line, text);
}

// For the explanation code, which has no status parameter to hand an error back through. The other
// writers return errors in their status argument instead.
void CheckOrThrow(const zpError& error, uint32_t line)
{
    if (error.IsError())
        ThrowWithContext(error, line);
}

// Used in error and note texts, so a form outside a form set gives an empty string rather than
// another failure.
std::string FormSetIdText(zccForm* form)
{
    zccFormSet* formSet = form->GetFormSet();
    return formSet != nullptr ? formSet->GetFormSetID().GetText() : "";
}

// A mapped percentage without a text of its own takes the value's text, divided by 100.
void FillPercentText(formml::OldMappedField& record, zccFormValue* value, zccForm* form)
{
    // Three cases leave the record alone: the map already supplied a text, the mapping is not a
    // percentage, or there is no value. Callers may therefore pass a null value.
    if (!record.fixedText.IsEmpty() || !record.numberFlag || value == nullptr)
        return;
    zpError error(0);
    // The result lands in fixedText, and WriteValue takes a non-empty fixedText in place of the
    // value's display text. This has to run before the record is handed to WriteFieldOfValue or
    // WriteField.
    value->GetText(error, form, record.fixedText, 3);
    formml::zfmlOldFormMLWriter::ConvertPercentText(record.fixedText);
}

// Looks the field up in the template first, so a missing template or an unknown field number
// counts as not mapped. The record is meaningful only when this returns true; WriteTables and
// WriteRowForms replace it with an empty one otherwise.
bool Mapped(formml::OldMappedField& record, zctForm* formTemplate, uint16_t fieldIndex,
            zattFormMLFieldMap* fieldMap, zAttFormMLHiddenFieldMap* hiddenMap)
{
    const zctFieldRecord* field = formTemplate != nullptr ? formTemplate->GetField(fieldIndex) : nullptr;
    return field != nullptr &&
           formml::LookUpFieldMapping(record, formTemplate, fieldIndex, *field, fieldMap, hiddenMap);
}
}  // namespace

namespace formml {

// Borrowed pointers, each of which may be null. The objects belong to the unique_ptrs in
// WriteFormContent, so a FormMaps must not outlive that call.
struct zfmlOldFormMLWriter::FormMaps {
    zattFormMLFieldMap* fieldMap = nullptr;
    zAttFormMLHiddenFieldMap* hiddenMap = nullptr;
    zAttExplanationStatementInfoList* explanations = nullptr;
};

// Moves the decimal point two places by shifting digits between two strings. "12.5" gives whole
// "12" and fraction "5", then "0" and "125", so the text becomes "0.125". "250" becomes "2.5", and
// an empty text becomes "0". The text is replaced in place, and a failed assignment throws.
void zfmlOldFormMLWriter::ConvertPercentText(zpString& text)
{
    // The number at the start of the text; anything else reads as 0.
    const std::string source = text.GetText();
    size_t at = 0;
    std::string sign;
    // A plus sign is read past but not kept; only a minus reaches the result.
    if (at < source.size() && (source[at] == '-' || source[at] == '+'))
        sign = source[at++] == '-' ? "-" : "";
    std::string whole;
    std::string fraction;
    while (at < source.size() && source[at] >= '0' && source[at] <= '9')
        whole.push_back(source[at++]);
    if (at < source.size() && source[at] == '.') {
        ++at;
        while (at < source.size() && source[at] >= '0' && source[at] <= '9')
            fraction.push_back(source[at++]);
    }
    // Two places to the left, from the digits: no binary float rounds an amount.
    whole.insert(0, "00");
    // The two zeros put in front guarantee two digits to move even for a short number: "5" becomes
    // "005", which gives the fraction "05" and in the end "0.05".
    fraction.insert(0, whole.substr(whole.size() - 2));
    whole.erase(whole.size() - 2);
    // If only zeros are left, find_first_not_of returns npos. Taking the smaller of that and the
    // size erases the whole string, and the "0" is put back just below.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    // Zeros at the end carry no value: "50" has the fraction "50" after the shift and is written
    // as "0.5", while "100" loses its fraction and is written as "1".
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (whole.empty())
        whole = "0";
    std::string result = whole;
    if (!fraction.empty())
        result += "." + fraction;
    // Keeps "-0" or "-0.00" from coming out as a negative zero.
    if (result == "0")
        sign.clear();
    zpError error = text.Assign(sign + result);
    if (error.IsError())
        ThrowWithContext(error, __LINE__);
}

// The element is added to the parent even when the text is null or empty; it then simply has no
// text node. WriteValue depends on this to hang its attributes on a value without text.
xercesc::DOMElement* zfmlOldFormMLWriter::AppendText(xercesc::DOMElement* parent, const char* name,
                                                     const char* text)
{
    xercesc::DOMElement* element = NewElement(name);
    parent->appendChild(element);
    if (text != nullptr && *text != 0)
        element->appendChild(mDocument->createTextNode(zpXercesToXMLCh(text)));
    return element;
}

// Works in stages: plain fields go straight into the element, mapped ones are built but held back
// in groups by component id, then tables and row forms follow, and at the end each group is
// attached to its own copy of the element. An error in status ends the work early, and the held
// elements are then not attached.
void zfmlOldFormMLWriter::WriteFormContent(zpError& status, zccForm* form, xercesc::DOMNode* parent,
                                           xercesc::DOMElement* element, const zfmlWriteOptions& options)
{
    zctForm* formTemplate = form->GetFormTemplate();
    std::unique_ptr<zattFormMLFieldMap> fieldMap = LoadOptional<zattFormMLFieldMap>(formTemplate);
    std::unique_ptr<zAttFormMLHiddenFieldMap> hiddenMap = LoadOptional<zAttFormMLHiddenFieldMap>(formTemplate);
    std::unique_ptr<zAttExplanationStatementInfoList> explanations =
        LoadOptional<zAttExplanationStatementInfoList>(formTemplate);
    FormMaps maps{fieldMap.get(), hiddenMap.get(), explanations.get()};

    // Everything is written unmapped if the caller asks for it or the template has neither map.
    // The groups then stay empty, and the element is finished without a component id.
    const bool allFields = options.IsUnmapped() || (maps.fieldMap == nullptr && maps.hiddenMap == nullptr);
    zfmlFormMLWriterFilterContext* filter = options.GetFilterContext();
    ComponentGroups groups;

    const uint16_t count = form->GetValueCount();
    for (uint16_t position = 0; position < count && status.IsOK(); ++position) {
        zccFormValue* value = form->GetValueAt(status, position);
        if (status.IsError() || value == nullptr)
            break;
        const zctFieldRecord* field = form->GetFieldTemplate(status, value->GetFieldNumber());
        if (status.IsError())
            break;
        // Fields of a table are left to WriteTables, which reaches them by row and column; writing
        // them here as well would repeat them.
        if (field == nullptr || field->IsInTable())
            continue;
        if (filter != nullptr && !filter->IncludeFieldValue(form, value))
            continue;
        OldMappedField record;
        if (allFields || !LookUpFieldMapping(record, formTemplate, value->GetFieldNumber(), *field, maps.fieldMap,
                                             maps.hiddenMap)) {
            xercesc::DOMElement* made = WriteFieldOfValue(status, value, form, record);
            // WriteField gives null for the kinds it does not write, with the status still good,
            // so both have to be tested before appending.
            if (status.IsOK() && made != nullptr)
                element->appendChild(made);
            continue;
        }
        FillPercentText(record, value, form);
        // The index is kept for the explanation lookup, which happens only when the groups are
        // attached at the end.
        record.fieldIndex = value->GetFieldNumber();
        record.element = WriteFieldOfValue(status, value, form, record);
        if (status.IsError())
            break;
        groups[record.componentId.GetText()].push_back(record);
    }
    // Tables come after the plain fields because they add to the same groups; both must be
    // complete before the element is copied per component.
    if (status.IsOK())
        WriteTables(status, form, element, groups, maps, allFields, filter);
    if (status.IsOK() && !mRowTables.empty())
        WriteRowForms(status, form, element, maps, options);
    // The list holds bare pointers to this form's tables, so it is emptied on the error path too.
    // Entries left behind would turn up in the row forms of the next form written.
    mRowTables.clear();
    if (status.IsError() || options.IsUnmapped() || groups.empty())
        return;

    // Every component but the last gets a copy of the element as it stands; the element keeps the last one.
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        // The id is set before the element is copied, so the copy carries it. With groups "A" and
        // "B", the copy is made with cid "A" and receives A's records; the element is then set to
        // "B" and keeps B's. Since mapped records join the element only in the last round, no copy
        // picks up those of another component.
        SetAttribute(element, "cid", group->first.c_str());
        xercesc::DOMElement* target = element;
        if (std::next(group) != groups.end()) {
            target = CloneElement(element);
            parent->appendChild(target);
        }
        for (const OldMappedField& record : group->second) {
            if (record.element == nullptr)
                continue;
            // A mapped table is listed once for each of its columns in the group, all pointing at
            // one element. In the DOM, appending a node that already has a parent moves it, so the
            // table still appears once.
            target->appendChild(record.element);
            // A mapped table's cells got their statements as they were written.
            const bool table = zpXercesToStdString(record.element->getLocalName()) == "table";
            if (maps.explanations != nullptr && !table)
                WriteExplanationStatement(form, record.element, maps, record.fieldIndex);
        }
    }
}

// Splits each table's columns into mapped and unmapped. Unmapped cells go to one plain table that
// is attached to the element at once; mapped cells go to tables grouped by key, which stay
// detached and are handed over through groups. Tables without a template entry or used rows are
// skipped, as are those the filter rejects.
void zfmlOldFormMLWriter::WriteTables(zpError& status, zccForm* form, xercesc::DOMElement* element,
                                      ComponentGroups& groups, FormMaps& maps, bool allFields,
                                      zfmlFormMLWriterFilterContext* filter)
{
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr)
        return;
    // Table numbers start at 1, as do the row numbers below, so the count itself is a valid index.
    for (uint16_t t = 1; t <= formTemplate->GetTableCount() && status.IsOK(); ++t) {
        zctTable* table = formTemplate->GetTable(t);
        if (table == nullptr)
            continue;
        zccTable* values = form->GetTableOfArray(status, t);
        if (status.IsError())
            return;
        const uint16_t rows = values != nullptr ? values->GetLastUsedRow(false) : 0;
        if (rows == 0)
            continue;
        if (filter != nullptr && !filter->IncludeTable(values))
            continue;
        if (!allFields && (table->GetRecord().mFlags & kTableRowForms) != 0) {
            // The form is stored beside its table because WriteRowForms needs it to read the
            // values and to find the template.
            mRowTables.emplace(values, form);
            continue;
        }
        const uint16_t first = table->GetFirstField();
        const uint16_t last = table->GetLastField();
        const std::string tableId = IdText(table->GetTableID());

        // Mapped columns, by key: the mapped table id, or the table id when the map gives none.
        struct Column {
            bool mapped = false;
            std::string key;
            OldMappedField record;
        };
        // One slot per field number, indexed by the distance from the first: with fields 5 to 8
        // there are four slots, and field 7 is at index 2. A last number below the first gives no
        // slots, and the loops over the fields do not run either.
        std::vector<Column> columns(size_t(last >= first ? last - first + 1 : 0));
        std::map<std::string, std::vector<OldMappedField>> keyed;
        std::map<std::string, xercesc::DOMElement*> mappedTables;
        // Starts true when all fields are wanted, because the mapping loop is then skipped and the
        // slots all stay unmapped. Otherwise the first column without a mapping sets it.
        bool someUnmapped = allFields;
        // The test for 0 ends the loop if the 16-bit counter wraps after 65535, and also skips a
        // table whose first field number is 0.
        for (uint16_t f = first; f <= last && f != 0 && !allFields; ++f) {
            Column& column = columns[f - first];
            if (!Mapped(column.record, formTemplate, f, maps.fieldMap, maps.hiddenMap)) {
                column.record = OldMappedField();
                someUnmapped = true;
                continue;
            }
            column.mapped = true;
            column.key = column.record.mappedTableId.IsEmpty() ? tableId : column.record.mappedTableId.GetText();
            column.record.fieldIndex = f;
            // Columns with the same key share one element. Two columns mapped to "T1" and one to
            // "T2" give two tables, both with this table's own id in vkrid.
            auto made = mappedTables.find(column.key);
            if (made == mappedTables.end()) {
                xercesc::DOMElement* mappedTable = NewElement("table");
                SetAttribute(mappedTable, "id", column.key.c_str());
                SetAttribute(mappedTable, "vkrid", tableId.c_str());
                SetAttribute(mappedTable, "status", "mapped ");
                made = mappedTables.emplace(column.key, mappedTable).first;
            }
            // The record points at the table rather than at a field, which is how the final step
            // in WriteFormContent can attach fields and tables alike.
            column.record.element = made->second;
            keyed[column.key].push_back(column.record);
        }
        xercesc::DOMElement* plain = nullptr;
        if (someUnmapped) {
            plain = NewElement("table");
            element->appendChild(plain);
            SetAttribute(plain, "id", tableId.c_str());
        }
        for (uint16_t r = 1; r <= rows && status.IsOK(); ++r) {
            xercesc::DOMElement* plainRow = nullptr;
            if (plain != nullptr) {
                plainRow = NewElement("row");
                plain->appendChild(plainRow);
                SetAttribute(plainRow, "copy", std::to_string(r).c_str());
            }
            std::map<std::string, xercesc::DOMElement*> mappedRows;
            for (uint16_t f = first; f <= last && f != 0; ++f) {
                zccFormValue* value = form->GetValue(status, f, r, false);
                if (status.IsError())
                    return;
                Column& column = columns[f - first];
                if (column.mapped) {
                    // A copy for this cell. FillPercentText stores the cell's text in the record,
                    // and in the shared column record it would be taken as the fixed text of the
                    // rows that follow.
                    OldMappedField record = column.record;
                    xercesc::DOMElement* made = nullptr;
                    if (value != nullptr) {
                        FillPercentText(record, value, form);
                        made = WriteFieldOfValue(status, value, form, record);
                        if (status.IsError())
                            return;
                        // Done per cell, since the final step in WriteFormContent leaves tables
                        // out and the cell is at hand only here.
                        if (made != nullptr && maps.explanations != nullptr)
                            WriteExplanationStatement(form, made, maps, record.fieldIndex);
                    }
                    // The reference creates a null entry on first use, so the row is made once per
                    // key and table row. It is made even when the cell has no value, which keeps
                    // the copy numbers of a mapped table running from 1 to the last used row
                    // without gaps.
                    xercesc::DOMElement*& row = mappedRows[column.key];
                    if (row == nullptr) {
                        row = NewElement("row");
                        record.element->appendChild(row);
                        SetAttribute(row, "copy", std::to_string(r).c_str());
                    }
                    if (made != nullptr)
                        row->appendChild(made);
                } else if (value != nullptr) {
                    xercesc::DOMElement* made = WriteFieldOfValue(status, value, form, OldMappedField());
                    if (status.IsError())
                        return;
                    if (made != nullptr && plainRow != nullptr)
                        plainRow->appendChild(made);
                }
            }
        }
        // Handed over only after all rows succeeded; the earlier returns on error leave this table
        // out of the groups.
        for (auto& [key, records] : keyed)
            for (const OldMappedField& record : records)
                groups[record.componentId.GetText()].push_back(record);
    }
}

// Lays the columns of all the tables put aside side by side, then makes one form element per row
// number. Row 2 of every such table lands in the same second form. The number of forms follows the
// longest table, and shorter ones simply add no field where they have no value.
void zfmlOldFormMLWriter::WriteRowForms(zpError& status, zccForm* form, xercesc::DOMElement* element,
                                        FormMaps& maps, const zfmlWriteOptions& options)
{
    struct Column {
        zccTable* values;
        zccForm* form;
        bool mapped;
        OldMappedField record;
        uint16_t fieldIndex;
    };
    std::vector<Column> columns;
    uint16_t rows = 1;
    for (const auto& [values, owner] : mRowTables) {
        rows = std::max(rows, values->GetLastUsedRow(false));
        zctForm* ownerTemplate = owner->GetFormTemplate();
        for (uint16_t f = values->GetFirstField(); f <= values->GetLastField() && f != 0; ++f) {
            OldMappedField record;
            const bool mapped = Mapped(record, ownerTemplate, f, maps.fieldMap, maps.hiddenMap);
            if (mapped)
                record.fieldIndex = f;
            columns.push_back({values, owner, mapped, mapped ? record : OldMappedField(), f});
        }
    }
    xercesc::DOMNode* parent = element->getParentNode();
    for (uint16_t r = 1; r <= rows; ++r) {
        // The counter belongs to the form template and is not reset here, so copy numbers go on
        // from one call to the next: after three row forms of a template, the next gets 4.
        const uint16_t copy = ++mRowFormCopies[form->GetFormTemplate()];
        xercesc::DOMElement* rowForm = WriteFormElement(status, form, parent, options, copy);
        if (status.IsError())
            return;
        for (const Column& column : columns) {
            zccFormValue* value = column.form->GetValue(status, column.fieldIndex, r, false);
            if (status.IsError())
                return;
            if (value == nullptr)
                continue;
            // Copied for the same reason as in WriteTables: the percentage text belongs to this
            // row only.
            OldMappedField record = column.record;
            if (column.mapped)
                FillPercentText(record, value, column.form);
            xercesc::DOMElement* made = WriteFieldOfValue(status, value, form, record);
            if (status.IsError())
                return;
            if (made == nullptr)
                continue;
            // A field mapped into a table still needs table and row elements around it. Each value
            // gets its own pair, and the row is copy 1 because the form element already stands for
            // a single row.
            if (!record.mappedTableId.IsEmpty()) {
                xercesc::DOMElement* table = NewElement("table");
                rowForm->appendChild(table);
                SetAttribute(table, "id", record.mappedTableId.GetText());
                SetAttribute(table, "vkrid", IdText(column.values->GetTableID()).c_str());
                SetAttribute(table, "status", "mapped ");
                xercesc::DOMElement* row = NewElement("row");
                table->appendChild(row);
                SetAttribute(row, "copy", "1");
                row->appendChild(made);
            } else {
                rowForm->appendChild(made);
            }
            SetAttribute(rowForm, "cid", record.componentId.GetText());
        }
    }
}

// Adds a statement under the field if the template's list has an entry for it. The entry may name
// another form of the set as the source, and must name either a table or a field there, not both.
// No entry, no such form, or a source without a POR value means no statement.
void zfmlOldFormMLWriter::WriteExplanationStatement(zccForm* form, xercesc::DOMElement* fieldElement,
                                                    FormMaps& maps, uint16_t fieldIndex)
{
    ExplanationInfo info;
    if (maps.explanations == nullptr || !FindExplanationInfo(*maps.explanations, fieldIndex, info))
        return;
    zccForm* source = form;
    if (!info.formId.IsBlank()) {
        zccFormSet* formSet = form->GetFormSet();
        // The cast gives null both for a form that was not found and for an object of another
        // type; either way the field is left without a statement.
        source = formSet != nullptr ? dynamic_cast<zccForm*>(formSet->FindForm(info.formId.GetChars(), 0)) : nullptr;
        if (source == nullptr)
            return;
    }
    zpError error(0);
    const bool por = source->HasPORValue(error);
    if (!por)
        return;
    CheckOrThrow(error, __LINE__);
    // Recorded once the source form is known to count, before either kind of statement is written.
    mExplainedFormId = source->GetFormID();
    if (info.fieldId.IsBlank()) {
        if (info.tableId.IsBlank())
            ThrowWithContext(zpError(521), __LINE__,
                             "Explanation statement info has to have either the Table ID or the Field ID attribute "
                             "values..");
        xercesc::DOMElement* statement = NewElement("explanationStatement");
        fieldElement->appendChild(statement);
        WriteExplanationTable(statement, source, info.tableId);
        return;
    }
    if (!info.tableId.IsBlank())
        ThrowWithContext(zpError(516), __LINE__,
                         "Explanation statement info cannot have both the Table ID and the Field ID attribute "
                         "values.");
    std::string text;
    // The elements are created only after a text was found, so a missing text leaves no empty
    // statement behind.
    if (GetExplanationText(*source, info.fieldId, text)) {
        xercesc::DOMElement* statement = NewElement("explanationStatement");
        fieldElement->appendChild(statement);
        AppendText(statement, "explanation", text.c_str());
    }
}

// Writes the source form's table, picked by its id, with all used rows below the statement. Unlike
// WriteTables it keeps mapped and unmapped columns together in one table, and it throws on most
// errors because it has no status to return.
void zfmlOldFormMLWriter::WriteExplanationTable(xercesc::DOMElement* statement, zccForm* source,
                                                const zctFormID& tableId)
{
    // Held to the end of the method, so the form stays locked while its rows are counted and read.
    zccFormLockGuard guard(*source);
    zctForm* formTemplate = source->GetFormTemplate();
    if (formTemplate == nullptr)
        return;
    // The maps are loaded again from this form's own template. The caller's maps belong to the
    // form being explained, and field numbers of one template mean nothing in another.
    std::unique_ptr<zattFormMLFieldMap> fieldMap = LoadOptional<zattFormMLFieldMap>(formTemplate);
    std::unique_ptr<zAttFormMLHiddenFieldMap> hiddenMap = LoadOptional<zAttFormMLHiddenFieldMap>(formTemplate);
    for (uint16_t t = 1; t <= formTemplate->GetTableCount(); ++t) {
        zctTable* table = formTemplate->GetTable(t);
        if (table == nullptr || !(table->GetTableID() == tableId))
            continue;
        xercesc::DOMElement* tableElement = NewElement("table");
        statement->appendChild(tableElement);
        SetAttribute(tableElement, "vkrid", IdText(table->GetTableID()).c_str());
        SetAttribute(tableElement, "status", "mapped ");
        zpError error(0);
        const uint16_t rows = source->GetLastUsedRowOfArray(error, t);
        CheckOrThrow(error, __LINE__);
        bool haveId = false;
        for (uint16_t r = 1; r <= rows; ++r) {
            xercesc::DOMElement* row = NewElement("row");
            tableElement->appendChild(row);
            SetAttribute(row, "copy", std::to_string(r).c_str());
            for (uint16_t f = table->GetFirstField(); f <= table->GetLastField() && f != 0; ++f) {
                zccFormValue* value = source->GetValue(error, f, r, false);
                CheckOrThrow(error, __LINE__);
                OldMappedField record;
                // Without a mapping the record's own fields decide nothing here: the cell is
                // written by WriteField like any other in the row.
                if (Mapped(record, formTemplate, f, fieldMap.get(), hiddenMap.get()))
                    FillPercentText(record, value, source);
                // The first mapped column that names a table supplies the id, once for the whole
                // table. This comes before the test for a missing value, so an empty cell can
                // supply it too.
                if (!haveId && !record.mappedTableId.IsEmpty()) {
                    SetAttribute(tableElement, "id", record.mappedTableId.GetText());
                    haveId = true;
                }
                if (value == nullptr)
                    continue;
                const zctFieldRecord* field = source->GetFieldTemplate(error, f);
                if (error.IsError() || field == nullptr) {
                    zpError ignored = error;
                    AddMessage(ignored, kNoFieldTemplate);
                    // A cell without template data is noted and passed over. The error has to be
                    // reset, or the next CheckOrThrow would end the document because of it.
                    error = zpError(0);
                    continue;
                }
                xercesc::DOMElement* made = WriteField(error, value, source, *field, record);
                CheckOrThrow(error, __LINE__);
                if (made != nullptr)
                    row->appendChild(made);
            }
        }
    }
}

// Fetches the template record that WriteField needs. A call that succeeds but finds no record is
// turned into error 22, so a null result with a good status is left to mean a field that is not to
// be written.
xercesc::DOMElement* zfmlOldFormMLWriter::WriteFieldOfValue(zpError& status, zccFormValue* value, zccForm* form,
                                                            const OldMappedField& record)
{
    const zctFieldRecord* field = form->GetFieldTemplate(status, value->GetFieldNumber());
    if (status.IsError() || field == nullptr) {
        if (status.IsOK())
            status = zpError(22);
        AddMessage(status, kNoFieldTemplate);
        return nullptr;
    }
    return WriteField(status, value, form, *field, record);
}

// Builds the field element with its type and id, then lets WriteValue fill it. The result is
// detached; the caller decides where it goes. It can be null with a good status for kinds up to 2,
// and non-null with an error, so callers test both.
xercesc::DOMElement* zfmlOldFormMLWriter::WriteField(zpError& status, zccFormValue* value, zccForm* form,
                                                     const zctFieldRecord& field, const OldMappedField& record)
{
    uint8_t kind = field.GetKind();
    if (kind <= 2)
        return nullptr;
    // Kind 22 takes the type name of kind 7. Only this local copy changes; WriteValue still sees
    // the original kind in the field record.
    if (kind == 22)
        kind = 7;
    xercesc::DOMElement* element = NewElement("field");
    std::string fieldId = IdText(field.GetFieldID());
    const char* typeName = zctGetFieldTypeName(kind, field.GetFormat());
    if (typeName == nullptr) {
        status = zpError(526);
        status.AddContext(zpCStringContext(kThisFile, __LINE__, "%s",
                                           ("Cannot determine the field type of the field " + fieldId +
                                            " in the form " + FormSetIdText(form) + "$" + IdText(form->GetFormID()))
                                               .c_str()));
        return element;
    }
    bool typeMismatch = false;
    bool numberAsBoolean = false;
    if (!record.mappedType.IsEmpty()) {
        SetXsiAttribute(element, "xsi:type", record.mappedType.GetText());
        typeMismatch = !zctFieldTypeFitsMappedType(kind, field.GetFormat(), record.mappedType.GetText());
        // A number mapped to Boolean is not treated as a mismatch. WriteValue converts the text to
        // "true" or "false", and the result goes out as an ordinary value.
        if (record.mappedType.EqualsNoCase("Boolean") && strcasecmp(typeName, "Number") == 0) {
            numberAsBoolean = true;
            typeMismatch = false;
        }
    } else {
        SetXsiAttribute(element, "xsi:type", typeName);
    }
    // A mapped field goes out under the mapped id, with its own id kept in vkrid. The order
    // matters: vkrid must be set before fieldId is overwritten.
    if (!record.mappedFieldId.IsEmpty()) {
        SetAttribute(element, "vkrid", fieldId.c_str());
        SetAttribute(element, "status", "mapped ");
        fieldId = record.mappedFieldId.GetText();
    }
    SetAttribute(element, "id", fieldId.c_str());
    WriteValue(status, element, value, field, form, record.mappedType, typeMismatch, record.fixedText,
               numberAsBoolean);
    return element;
}

// Picks the text, writes it as "value" or "valueOutOfDomain", adds the attributes and then any
// itemization. The text parameter is a copy, so changes made here do not reach the caller's
// record.
void zfmlOldFormMLWriter::WriteValue(zpError& status, xercesc::DOMElement* fieldElement, zccFormValue* value,
                                     const zctFieldRecord& field, zccForm* form, const zpString& mappedType,
                                     bool typeMismatch, zpString text, bool numberAsBoolean)
{
    const uint16_t state = value != nullptr ? value->GetStateFlags() : 0;
    const uint8_t flags = value != nullptr ? value->GetFlags() : 0;
    bool outOfDomain = false;
    bool tokenized = false;
    bool failed = false;
    // A fixed text skips the display step entirely, so such a value cannot be marked out of domain
    // or tokenized; only a type mismatch found by WriteField still counts.
    if (text.IsEmpty() && value != nullptr) {
        if (GetOldDisplayText(*value, field, *form, text, outOfDomain, typeMismatch, tokenized, mappedType)) {
            // A text that cannot be formed marks the value; the document goes on.
            failed = true;
            typeMismatch = true;
        }
        if (tokenized)
            SetXsiAttribute(fieldElement, "xsi:type", "TokenizedCreditCard");
    }
    if (numberAsBoolean) {
        // Only a text that starts with a digit and reads as non-zero is true: "12" gives "true",
        // while "0" and "-5" give "false".
        const char first = text.GetAt(0);
        text.Assign(first >= '0' && first <= '9' && text.ToLong() != 0 ? "true" : "false");
    }
    xercesc::DOMElement* element = AppendText(fieldElement, outOfDomain || typeMismatch ? "valueOutOfDomain" : "value",
                                              status.IsOK() ? text.GetText() : nullptr);
    const bool barcode = field.GetKind() == 7 && (field.GetFormat() == 8 || field.GetFormat() == 9);
    // Whatever gives no text leaves its note on the status, a success staying a success.
    if (status.IsError() || text.IsEmpty())
        AddMessage(status, "Cannot get the displayable value for the field: " + IdText(field.GetFieldID()) +
                               " on the form " + FormSetIdText(form) + ":" + IdText(form->GetFormID()));

    WriteStatusAttribute(state, flags, outOfDomain, barcode, failed, element);
    WriteSourceAttribute(state, element);
    // A value whose flags already mark it as an error has that in its status attribute, so its
    // error is dropped here and the remaining fields are still written.
    if (status.IsError() && (flags & 128) != 0)
        status = zpError(0);
    WriteRounded(flags, element);

    // The same bit that WriteSourceAttribute writes as "itemized". Only then is the form with the
    // single items looked up, by the field's number.
    if ((state & 16) != 0 && value != nullptr) {
        const uint16_t fieldNumber = form->GetFieldNumber(status, field.GetFieldID());
        if (status.IsError())
            return;
        zccForm* itemization = form->FindItemization(fieldNumber, 0, status);
        if (status.IsOK() && itemization != nullptr)
            WriteItemization(status, fieldElement, itemization, field, form);
    }
}

// The words are independent and follow a fixed order. Flags of 144, which is 128 plus 16, give
// "Error" and then "approx". A text that could not be formed counts as an error even when the flag
// is not set.
void zfmlOldFormMLWriter::WriteStatusAttribute(uint16_t /*state*/, uint8_t flags, bool outOfDomain, bool barcode,
                                               bool failed, xercesc::DOMElement* element)
{
    std::string words;
    if ((flags & 128) != 0 || failed)
        AppendWord(words, "Error");
    if ((flags & 16) != 0)
        AppendWord(words, "approx");
    if ((flags & 32) != 0)
        AppendWord(words, "Alias");
    if ((flags & 64) != 0)
        AppendWord(words, "AliasChgOK");
    if (outOfDomain)
        AppendWord(words, "tainted");
    if (barcode)
        AppendWord(words, "barcode");
    SetAttribute(element, "status", words.c_str());
}

// Each set bit adds its word, in the order of the table. A state of 18, which is 2 plus 16, gives
// "computed" and "itemized". Bits 1, 512 and 2048 have no word and are passed over silently.
void zfmlOldFormMLWriter::WriteSourceAttribute(uint16_t state, xercesc::DOMElement* element)
{
    static const struct {
        uint16_t bit;
        const char* word;
    } kSources[] = {{2, "computed"},       {4, "converted"},           {8, "override"},
                    {16, "itemized"},      {32, "dropAssign"},         {64, "generalImport"},
                    {128, "computedExternally"}, {256, "convertedFromState"}, {1024, "fixedAssetImport"},
                    {4096, "calcDefault"}, {8192, "spouseAmount"},     {16384, "jountAmount"},
                    {32768, "clientEntered"}};
    std::string source;
    for (const auto& s : kSources)
        if ((state & s.bit) != 0)
            AppendWord(source, s.word);
    SetAttribute(element, "source", source.c_str());
}

// Bit 1 wins if both are set, and with neither the attribute is left out.
void zfmlOldFormMLWriter::WriteRounded(uint8_t flags, xercesc::DOMElement* element)
{
    if ((flags & 1) != 0)
        SetAttribute(element, "rounded", "up");
    else if ((flags & 2) != 0)
        SetAttribute(element, "rounded", "down");
}

// Writes the first table of the itemization form as a list of items, one per used row. Values are
// formatted directly, without WriteField, so items carry no types, ids or status of their own.
void zfmlOldFormMLWriter::WriteItemization(zpError& status, xercesc::DOMElement* fieldElement,
                                           zccForm* itemization, const zctFieldRecord& field, zccForm* form)
{
    xercesc::DOMElement* element = NewElement("itemization");
    fieldElement->appendChild(element);
    if (zctForm* formTemplate = form->GetFormTemplate(); formTemplate != nullptr) {
        zpString name;
        if (formTemplate->GetFieldNameOfID(field.GetFieldID(), name).IsOK())
            SetAttribute(element, "description", name.GetText());
    }
    if (itemization->HasPORValue(status))
        SetAttribute(element, "status", "por");
    if (status.IsError())
        return;
    // Keeps the itemization form locked until the method returns, whichever way it leaves.
    zccFormLockGuard guard(*itemization);
    zctForm* itemTemplate = itemization->GetFormTemplate();
    zctTable* table = itemTemplate != nullptr && itemTemplate->GetTableCount() > 0 ? itemTemplate->GetTable(1) : nullptr;
    if (table == nullptr)
        return;
    zccTable* values = itemization->GetTableOfArray(status, 1);
    if (status.IsError() || values == nullptr)
        return;
    const uint16_t rows = values->GetLastUsedRow(false);
    for (uint16_t r = 1; r <= rows && status.IsOK(); ++r) {
        xercesc::DOMElement* item = NewElement("item");
        element->appendChild(item);
        SetAttribute(item, "copy", std::to_string(r).c_str());
        // Runs from the last field to the first, so the column with the higher field number comes
        // first in the item. The test for 0 stops the unsigned counter before it can wrap to 65535
        // when the first field is 0.
        for (uint16_t f = table->GetLastField(); f >= table->GetFirstField() && f != 0; --f) {
            zccFormValue* value = itemization->GetValue(status, f, r, false);
            if (status.IsError())
                return;
            if (value == nullptr)
                continue;
            const zctFieldRecord* record = itemization->GetFieldTemplate(status, f);
            if (status.IsError() || record == nullptr)
                break;
            zpError textError(0);
            zpString text;
            value->GetText(textError, itemization, text, 3);
            // The text error is kept apart from status: it ends this row, and the next row is
            // still written.
            if (textError.IsError())
                break;
            const std::string id = IdText(record->GetFieldID());
            if (strcasecmp(id.c_str(), "AMT") == 0)
                AppendText(item, "value", text.GetText());
            else if (strcasecmp(id.c_str(), "DESC") == 0)
                AppendText(item, "description", text.GetText());
        }
    }
}

// Returns true on failure, not on success. The text is formed by the value's type, and the flags
// tell WriteValue how to label it. typeMismatch is only ever set here, never cleared, so a
// mismatch found earlier by WriteField survives.
bool GetOldDisplayText(zccFormValue& value, const zctFieldRecord& field, zccForm& form, zpString& text,
                       bool& outOfDomain, bool& typeMismatch, bool& tokenized, const zpString& mappedType)
{
    outOfDomain = false;
    // Without this bit there is nothing to display. The text stays as it came, and this is not a
    // failure.
    if ((value.GetStateFlags() & 1) == 0)
        return false;
    zpError error(0);
    const uint8_t subkind = field.GetFormat();
    const uint8_t type = value.GetType();
    auto display = [&] {
        text.Clear();
        value.GetText(error, &form, text, 3);
    };
    auto ownFormat = [&] {
        text.Clear();
        static_cast<const zccValue&>(value).Format(error, text, 3, 2);
    };
    switch (type) {
    case 3:
        display();
        // Any text at all counts as true for this type; only an empty one is false.
        text.Assign(text.IsEmpty() ? "false" : "true");
        break;
    case 4:
    case 5:
    case 6: {
        zpDate date;
        // A separate error, because an unreadable date is not a failure of the method. The raw
        // text is written instead, and the value is labelled out of domain or mismatched.
        zpError read(0);
        static_cast<const zccValue&>(value).GetDate(read, date);
        if (read.IsOK()) {
            char buffer[16];
            DateText(buffer, sizeof buffer, type, date);
            error = text.Assign(buffer);
            break;
        }
        // Types 4, 5 and 6 are checked against formats 1, 4 and 16. If reading failed with code 1
        // and the format is valid for the type, the value is out of domain; every other case is a
        // type mismatch.
        const uint8_t dateFormat = type == 4 ? 1 : type == 5 ? 4 : 16;
        ownFormat();
        if (read.GetCode() == 1 && zctIsValidFieldFormat(type, dateFormat))
            outOfDomain = true;
        else
            typeMismatch = true;
        break;
    }
    case 7:
        display();
        // Texts of format 8 have to end in a carriage return. One is added only if missing, so
        // "ABC" becomes "ABC\r" and "ABC\r" stays as it is. The test for an empty text comes first
        // because there is no last character to look at.
        if (error.IsOK() && subkind == 8 && (text.IsEmpty() || text.GetText()[text.GetLength() - 1] != '\r'))
            error = text.Assign(std::string(text.GetText()) + "\r");
        break;
    case 8:
    case 9: {
        ownFormat();
        // With a format that does not belong to the type, the text is passed on unchecked and
        // without dashes.
        if (error.IsError() || !zctIsValidFieldFormat(type, subkind))
            break;
        zpError test(0);
        const bool valid = type == 8 ? zccValue::IsSsnText(test, text, 1) : zccValue::IsEinText(test, text, 1);
        if (!valid) {
            // Only a check that ran properly and said no marks the value. If the check itself
            // failed, the text goes out unmarked.
            if (test.IsOK())
                outOfDomain = true;
        } else {
            DashMappedTin(error, text, type, mappedType);
        }
        break;
    }
    case 22: {
        zccForm* linked = form.GetLinkedForm(error, value.GetFieldNumber(), value.GetElementIndex());
        // No linked form leaves the text empty without an error; WriteValue then adds its note
        // about the missing text.
        if (error.IsOK() && linked != nullptr) {
            text.Clear();
            linked->GetTitle(error, text);
        }
        break;
    }
    case 24:
        tokenized = false;
        display();
        // The flag makes WriteValue replace the xsi:type that WriteField set earlier on the field
        // element.
        if (error.IsOK() && zccValue::StartsWithNineDigit(text))
            tokenized = true;
        break;
    default:
        display();
        break;
    }
    return error.IsError();
}

}  // namespace formml
