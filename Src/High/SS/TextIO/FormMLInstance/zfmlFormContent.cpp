// The content of one form: fields, values, component mapping, tables, row forms
// and explanation statements.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"
#include "Src/High/SS/_h/zfmlStringUtils.h"
#include "Src/Low/CT/CoreAttr/ctFldLim.h"
#include "Src/Low/AT/MisAttrb/zattFormMLFieldMap.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {
// Turns the values of one form into XML: fields, tables, itemizations, forms made from table rows,
// and explanation statements. WriteFormContent drives the work. It writes unmapped values straight
// into the form's element, sorts mapped ones by component ID, and then gives each component an
// element of its own. WriteTable runs before that split and leaves notes for the later steps, in
// the component table list and in mRowTables. Single values pass through WriteField and WriteValue
// wherever they stand. The order of steps matters, because component elements are deep copies of
// whatever the form's element holds at that moment.
const char kThisFile[] = "Src/High/SS/TextIO/FormMLInstance/zfmlFormContent";
// A bit in the field's flags. Such a field still gets its value element, but the text is left out
// when the options suppress marked texts.
constexpr uint32_t kFieldMarkedText = 0x100000;
// A bit in the table's flags. In mapped output the rows of such a table become separate form
// elements rather than rows of a table element.
constexpr uint8_t kTableRowForms = 2;

[[noreturn]] void ThrowWithContext(const zpError& error, uint32_t line, const char* text = nullptr)
{
    formml::ThrowAt(error, kThisFile, line, text);
}

void CheckOrThrow(const zpError& error, uint32_t line)
{
    if (error.IsError())
        ThrowWithContext(error, line);
}

// "cid" goes in front of the element's other attributes.
void PrependCid(pugi::xml_node element, const char* componentId)
{
    element.prepend_attribute("cid") = componentId;
}

// The stored text of a number value, in units.
void FillNumberText(formml::MappedField& record, zccFormValue* value, zccForm* form)
{
    // A text that is already there wins, so calling this twice on one record keeps the first
    // number.
    if (!record.fixedText.IsEmpty() || !record.numberFlag || value == nullptr)
        return;
    zpError error(0);
    zpString text;
    value->GetText(error, form, text, 3);
    // A failed read is not reported. fixedText stays empty, and WriteValue then formats the value
    // itself.
    if (error.IsError())
        return;
    formml::FormatNumber(text);
    record.fixedText.Assign(text);
}

uint16_t RowCount(zccForm* form, uint16_t tableIndex, zccTable*& table)
{
    // Rows count from 1, so the result is also the last row to visit, and a form without this
    // table gives 0. The table is handed back as well, since WriteTable passes it to the filter.
    zpError error(0);
    table = form->GetTableOfArray(error, tableIndex);
    CheckOrThrow(error, __LINE__);
    return table != nullptr ? table->GetLastUsedRow(false) : 0;
}

zccFormValue* CellValue(zccForm* form, uint16_t field, uint16_t row, uint32_t line)
{
    // Null without an error is a normal result that callers test for; only a real error throws.
    // The line number comes from the caller, so the report points at the loop that failed.
    zpError error(0);
    zccFormValue* value = form->GetValue(error, field, row, false);
    CheckOrThrow(error, line);
    return value;
}
}  // namespace

namespace formml {

// Borrowed pointers. The function that loaded the maps owns them and must outlive each use of this
// struct. Any of them may be null.
struct zfmlFormMLWriter::FormMaps {
    zattFormMLFieldMap* fieldMap = nullptr;
    zAttFormMLHiddenFieldMap* hiddenMap = nullptr;
    zAttExplanationStatementInfoList* explanations = nullptr;
};

void zfmlFormMLWriter::WriteFormContent(zccForm* form, pugi::xml_node element, const zfmlWriteOptions& options)
{
    zctForm* formTemplate = form->GetFormTemplate();
    std::unique_ptr<zattFormMLFieldMap> fieldMap = LoadOptional<zattFormMLFieldMap>(formTemplate);
    std::unique_ptr<zAttFormMLHiddenFieldMap> hiddenMap = LoadOptional<zAttFormMLHiddenFieldMap>(formTemplate);
    std::unique_ptr<zAttExplanationStatementInfoList> explanations =
        LoadOptional<zAttExplanationStatementInfoList>(formTemplate);
    FormMaps maps{fieldMap.get(), hiddenMap.get(), explanations.get()};

    // True when unmapped output was asked for or the form has neither map. Every field then goes
    // out under its own ID and no component handling follows from it.
    const bool allFields = options.IsUnmapped() || (maps.fieldMap == nullptr && maps.hiddenMap == nullptr);
    zfmlFormMLWriterFilterContext* filter = options.GetFilterContext();
    ComponentGroups groups;
    std::string firstComponent;
    // Kept apart from firstComponent because a component ID can itself be empty, so an empty
    // string cannot stand for "none yet".
    bool haveFirst = false;

    const uint16_t count = form->GetValueCount();
    for (uint16_t position = 0; position < count; ++position) {
        zpError error(0);
        zccFormValue* value = form->GetValueAt(error, position);
        CheckOrThrow(error, __LINE__);
        if (value == nullptr)
            continue;
        const zctFieldRecord* field = form->GetFieldTemplate(error, value->GetFieldNumber());
        CheckOrThrow(error, __LINE__);
        // Table fields are left to WriteTable, which places them by row.
        if (field == nullptr || field->IsInTable())
            continue;
        if (filter != nullptr && !filter->IncludeFieldValue(form, value))
            continue;
        MappedField record;
        // With allFields set the lookup is not made at all. The record stays empty, and WriteField
        // then uses the field's own ID and type.
        if (allFields ||
            !LookUpFieldMapping(record, formTemplate, value->GetFieldNumber(), *field, maps.fieldMap, maps.hiddenMap)) {
            WriteField(element, value, form, options, record);
            continue;
        }
        record.fieldIndex = value->GetFieldNumber();
        FillNumberText(record, value, form);
        const std::string component = record.componentId.GetText();
        // The first component met in value order will take over the original element; the others
        // get copies. Say U is unmapped, then come values of components A and B. U is written at
        // once, B gets a copy holding U and B's fields, and the original ends up with U and A's
        // fields.
        if (!haveFirst) {
            firstComponent = component;
            haveFirst = true;
        }
        groups[component].push_back({value, record});
    }

    ComponentTables componentTables;
    // Must run before any copy is made, so that unmapped table content reaches each component's
    // element. It also fills componentTables for the loops below.
    WriteTable(form, options, element, maps, allFields, componentTables);
    if (!mCidMapping)
        return;
    if (!mRowTables.empty())
        WriteRowForms(form, element, maps, options);

    // Every other component gets a copy of the element made so far, just before it.
    pugi::xml_node parent = element.parent();
    // The first component is skipped here and written last. Were it written now, its fields would
    // turn up in each copy taken afterwards.
    for (auto& [component, list] : groups) {
        if (haveFirst && component == firstComponent)
            continue;
        pugi::xml_node copy = parent.insert_copy_before(element, element);
        WriteCidFields(form, options, copy, component, list, maps);
        auto tables = componentTables.find(component);
        if (tables != componentTables.end()) {
            for (uint16_t t : tables->second)
                WriteCidTable(copy, form, options, t, maps);
            // Erasing a finished component leaves the next loop only those that have tables but no
            // plain fields, apart from the first component.
            componentTables.erase(tables);
        }
    }
    // The loop header has no increment because erase already returns the next entry; only the
    // skipped first component is stepped over by hand.
    for (auto it = componentTables.begin(); it != componentTables.end();) {
        if (haveFirst && it->first == firstComponent) {
            ++it;
            continue;
        }
        // If the only entry left has an empty component ID, its tables go into the original
        // element and no copy is made.
        pugi::xml_node target = it->first.empty() && componentTables.size() == 1
                                    ? element
                                    : parent.insert_copy_before(element, element);
        PrependCid(target, it->first.c_str());
        for (uint16_t t : it->second)
            WriteCidTable(target, form, options, t, maps);
        it = componentTables.erase(it);
    }
    // By now all copies exist, so the original element can take its own component's fields and
    // tables without their spreading.
    if (haveFirst) {
        auto group = groups.find(firstComponent);
        if (group != groups.end())
            WriteCidFields(form, options, element, firstComponent, group->second, maps);
        auto tables = componentTables.find(firstComponent);
        if (tables != componentTables.end()) {
            for (uint16_t t : tables->second)
                WriteCidTable(element, form, options, t, maps);
            componentTables.erase(tables);
        }
    }
}

void zfmlFormMLWriter::WriteCidFields(zccForm* form, const zfmlWriteOptions& options, pugi::xml_node element,
                                      const std::string& componentId, const std::vector<ComponentEntry>& list,
                                      FormMaps& maps)
{
    PrependCid(element, componentId.c_str());
    for (const ComponentEntry& entry : list) {
        pugi::xml_node field = WriteField(element, entry.value, form, options, entry.record);
        if (field && maps.explanations != nullptr)
            WriteExplanations(form, options, field, maps, entry.record.fieldIndex);
    }
}

pugi::xml_node zfmlFormMLWriter::WriteField(pugi::xml_node parent, zccFormValue* value, zccForm* form,
                                            const zfmlWriteOptions& options, const MappedField& record,
                                            const zctFieldRecord* field)
{
    // A value decides its own field record and overrides the one passed in. The field argument
    // counts only when value is null, and with neither of them nothing is written.
    if (value != nullptr) {
        zpError error(0);
        field = form->GetFieldTemplate(error, value->GetFieldNumber());
        if (error.IsError() || field == nullptr)
            ThrowWithContext(error, __LINE__, "An error occured when getting the template data for a field.");
    }
    if (field == nullptr)
        return pugi::xml_node();
    uint8_t kind = field->GetKind();
    // Kinds 0 to 2 produce no element. The empty node returned here tests false, which is how
    // callers know not to add explanations to it.
    if (kind <= 2)
        return pugi::xml_node();
    // From here on kind 22 shares the type name and the type check of kind 7.
    if (kind == 22)
        kind = 7;

    const std::string fieldId = IdText(field->GetFieldID());
    pugi::xml_node element = parent.append_child("field");
    // A mapped field appears under its mapped ID, with its own ID kept in vkrid. An unmapped field
    // carries only its own ID.
    if (!record.mappedFieldId.IsEmpty()) {
        element.append_attribute("id") = record.mappedFieldId.GetText();
        element.append_attribute("status") = "mapped";
        element.append_attribute("vkrid") = fieldId.c_str();
    } else {
        element.append_attribute("id") = fieldId.c_str();
    }
    zccFormSet* formSet = form->GetFormSet();
    const char* typeName =
        RequireFieldTypeName(kind, field->GetFormat(), fieldId,
                             formSet != nullptr ? formSet->GetFormSetID().GetText() : "", IdText(form->GetFormID()));
    bool typeMismatch = false;
    bool numberAsBoolean = false;
    if (!record.mappedType.IsEmpty()) {
        element.append_attribute("xsi:type") = record.mappedType.GetText();
        typeMismatch = !zctFieldTypeFitsMappedType(kind, field->GetFormat(), record.mappedType.GetText());
        // A number mapped to Boolean is converted by WriteValue, so it is not treated as a
        // mismatch. Without clearing the flag the result would be written as valueOutOfDomain.
        if (record.mappedType.EqualsNoCase("Boolean") && strcasecmp(typeName, "Number") == 0) {
            numberAsBoolean = true;
            typeMismatch = false;
        }
    } else {
        element.append_attribute("xsi:type") = typeName;
    }
    zctForm* formTemplate = form->GetFormTemplate();
    zctFormSet* formSetTemplate = formTemplate != nullptr ? formTemplate->GetFormSet() : nullptr;
    if (formSetTemplate != nullptr && !formSetTemplate->IsFormMaskIgnoredDuringPrint(form->GetFormID())) {
        zpString mask;
        formSetTemplate->ComputeMaskType(*field, mask);
        if (!mask.IsEmpty())
            element.append_attribute("piiMaskType") = mask.GetText();
    }
    WriteValue(element, value, *field, form, options, record.mappedType, typeMismatch, record.fixedText,
               numberAsBoolean);
    return element;
}

void zfmlFormMLWriter::WriteValue(pugi::xml_node fieldElement, zccFormValue* value, const zctFieldRecord& field,
                                  zccForm* form, const zfmlWriteOptions& options, const zpString& mappedType,
                                  bool typeMismatch, zpString text, bool numberAsBoolean)
{
    // A null value behaves like one with no bits set: the value element is still written, without
    // text taken from a value and without source.
    const uint16_t state = value != nullptr ? value->GetStateFlags() : 0;
    const uint8_t flags = value != nullptr ? value->GetFlags() : 0;
    bool outOfDomain = false;
    bool tokenized = false;
    bool failed = false;
    // A text supplied by the mapping or by FillNumberText is used as it is. FormatTypedValue is
    // then not called, so the three result flags stay false.
    if (text.IsEmpty() && value != nullptr) {
        failed = FormatTypedValue(*value, field, *form, text, outOfDomain, typeMismatch, tokenized, mappedType);
        if (tokenized) {
            // The type set by WriteField has to go first, since append_attribute would otherwise
            // add a second attribute with the same name.
            fieldElement.remove_attribute("xsi:type");
            fieldElement.append_attribute("xsi:type") = "TokenizedCreditCard";
        }
    }
    if (numberAsBoolean) {
        const char first = text.GetAt(0);
        // True needs a leading digit and a nonzero number: "12" gives true, while "0" and "N/A"
        // give false.
        text.Assign(first >= '0' && first <= '9' && text.ToLong() != 0 ? "true" : "false");
    }
    pugi::xml_node element =
        fieldElement.append_child(outOfDomain || typeMismatch || failed ? "valueOutOfDomain" : "value");
    const bool barcode = field.GetKind() == 7 && (field.GetFormat() == 8 || field.GetFormat() == 9);
    if (!text.IsEmpty() && !((field.GetFlags() & kFieldMarkedText) != 0 && options.IsSuppressMarkedTexts())) {
        const std::string filtered = ToFormMLText(text.GetText());
        // pugixml escapes ordinary text when saving but writes CDATA unchanged, so only the
        // barcode text is escaped here by hand.
        if (barcode)
            element.append_child(pugi::node_cdata).set_value(EscapeText(filtered.c_str()).c_str());
        else
            element.append_child(pugi::node_pcdata).set_value(filtered.c_str());
    }

    // Two bit sets feed two attributes: the state gives source, and the flags together with the
    // formatting results give status. An attribute with no words is left out.
    const std::string source = WriteValueStatus(state);
    const std::string status = WriteValueFlags(state, flags, outOfDomain, barcode, failed);
    if (!source.empty())
        element.append_attribute("source") = source.c_str();
    if (!status.empty())
        element.append_attribute("status") = status.c_str();
    // Bits 1 and 2 of the flags exclude each other here; if both are set, "up" is written.
    if ((flags & 1) != 0)
        element.append_attribute("rounded") = "up";
    else if ((flags & 2) != 0)
        element.append_attribute("rounded") = "down";

    // The state is 0 for a null value, so this branch is reached only with a real one. The
    // itemization is looked up by field number and element index. A field missing from the
    // template throws, but a missing itemization is simply not written.
    if ((state & 16) != 0) {
        zpError error(0);
        zctForm* formTemplate = form->GetFormTemplate();
        const uint16_t fieldIndex = formTemplate != nullptr ? formTemplate->FindField(field.GetFieldID()) : 0;
        if (fieldIndex == 0)
            ThrowWithContext(zpError(213), __LINE__);
        zccForm* itemization = form->FindItemization(fieldIndex, value != nullptr ? value->GetElementIndex() : 0, error);
        CheckOrThrow(error, __LINE__);
        if (itemization != nullptr)
            WriteItemization(fieldElement, itemization, field, form);
    }
}

std::string zfmlFormMLWriter::WriteValueStatus(uint16_t state)
{
    static const struct {
        uint16_t bit;
        const char* word;
    } kSources[] = {{2, "computed"},          {4, "converted"},           {8, "override"},
                    {16, "itemized"},         {32, "dropAssign"},         {64, "generalImport"},
                    {128, "computedExternally "}, {256, "convertedFromState"}, {1024, "fixedAssetImport"},
                    {4096, "calcDefault"},    {8192, "spouseAmount"},     {16384, "jountAmount"},
                    {32768, "clientEntered"}};
    // Words are joined by single blanks in table order, whatever the order in which the bits were
    // set. State 10 is 2 + 8 and gives "computed override". Bits 1, 512 and 2048 have no entry and
    // add nothing.
    std::string source;
    for (const auto& s : kSources) {
        if ((state & s.bit) == 0)
            continue;
        if (!source.empty())
            source.push_back(' ');
        source += s.word;
    }
    return source;
}

std::string zfmlFormMLWriter::WriteValueFlags(uint16_t /*state*/, uint8_t flags, bool outOfDomain, bool barcode,
                                              bool failed)
{
    std::string status;
    // Puts a blank in front of each word but the first. Flags 48 are 16 + 32 and give "approx
    // Alias"; with outOfDomain also true, "tainted" follows. Bit 128 and a failed format share one
    // "Error", so it never appears twice.
    auto add = [&status](const char* word) {
        if (!status.empty())
            status.push_back(' ');
        status += word;
    };
    if ((flags & 128) != 0 || failed)
        add("Error");
    if ((flags & 16) != 0)
        add("approx");
    if ((flags & 32) != 0)
        add("Alias");
    if ((flags & 64) != 0)
        add("AliasChgOK");
    if (outOfDomain)
        add("tainted");
    if (barcode)
        add("barcode");
    return status;
}

void zfmlFormMLWriter::WriteItemization(pugi::xml_node fieldElement, zccForm* itemization,
                                        const zctFieldRecord& field, zccForm* form)
{
    pugi::xml_node element = fieldElement.append_child("itemization");
    // The description is the name of the itemized field, so it comes from the template of the form
    // holding that field, not from the itemization's.
    zpString name;
    if (zctForm* formTemplate = form->GetFormTemplate(); formTemplate != nullptr)
        formTemplate->GetFieldNameOfID(field.GetFieldID(), name);
    element.append_attribute("description") = name.GetText();
    zpError error(0);
    const bool por = itemization->HasPORValue(error);
    CheckOrThrow(error, __LINE__);
    if (por)
        element.append_attribute("status") = "por";

    // Held to the end of the function, so it covers the template and each cell read from the
    // itemization.
    zccFormLockGuard guard(*itemization);
    zctForm* itemTemplate = itemization->GetFormTemplate();
    // Only table 1 of the itemization is read. Without it the element stays, but has no items.
    zctTable* table = itemTemplate != nullptr && itemTemplate->GetTableCount() > 0 ? itemTemplate->GetTable(1) : nullptr;
    if (table == nullptr)
        return;
    zccTable* values = nullptr;
    const uint16_t rows = RowCount(itemization, 1, values);
    for (uint16_t r = 1; r <= rows; ++r) {
        pugi::xml_node item = element.append_child("item");
        item.append_attribute("copy") = unsigned(r);
        // Fields are visited from last to first, so within an item a later column is written
        // earlier. The test against 0 stops the unsigned counter from wrapping when the first
        // field is 0.
        for (uint16_t f = table->GetLastField(); f >= table->GetFirstField() && f != 0; --f) {
            zccFormValue* value = CellValue(itemization, f, r, __LINE__);
            if (value == nullptr)
                continue;
            zpError textError(0);
            zpString text;
            value->GetText(textError, itemization, text, 3);
            const zctFieldRecord* record = itemization->GetFieldTemplate(textError, f);
            // A cell whose text or field record cannot be read is passed over, and the rest of the
            // item is still written.
            if (textError.IsError() || record == nullptr)
                continue;
            const std::string id = IdText(record->GetFieldID());
            // Only the columns AMT and DESC reach the output, matched without regard to case.
            // Other columns are dropped.
            if (strcasecmp(id.c_str(), "AMT") == 0)
                item.append_child("value").append_child(pugi::node_pcdata).set_value(text.GetText());
            else if (strcasecmp(id.c_str(), "DESC") == 0)
                item.append_child("description")
                    .append_child(pugi::node_pcdata)
                    .set_value(ToFormMLText(text.GetText()).c_str());
        }
    }
}

void zfmlFormMLWriter::WriteTable(zccForm* form, const zfmlWriteOptions& options, pugi::xml_node element,
                                  FormMaps& maps, bool allFields, ComponentTables& componentTables)
{
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr)
        return;
    zfmlFormMLWriterFilterContext* filter = options.GetFilterContext();
    for (uint16_t t = 1; t <= formTemplate->GetTableCount(); ++t) {
        zctTable* table = formTemplate->GetTable(t);
        if (table == nullptr)
            continue;
        zccTable* values = nullptr;
        const uint16_t rows = RowCount(form, t, values);
        // A table without used rows leaves no trace in the output, not even an empty element.
        if (rows == 0)
            continue;
        if (filter != nullptr && !filter->IncludeTable(values))
            continue;
        if (!allFields && (table->GetRecord().mFlags & kTableRowForms) != 0) {
            // Only noted here. WriteRowForms later combines all noted tables, so it needs the
            // complete list first.
            mRowTables.push_back({t, form});
            continue;
        }
        uint16_t unmapped = 0;
        if (!allFields) {
            // This first pass looks at the columns alone, before any row is written, to learn who
            // needs the table. Suppose table 3 has fields 10 to 12, with 10 and 11 mapped to
            // component A. Then A's list gets 3 once, unmapped becomes 1, and the table element
            // written below holds field 12 only. The test against 0 ends the loop for a table
            // without fields and when the counter wraps.
            for (uint16_t f = table->GetFirstField(); f <= table->GetLastField() && f != 0; ++f) {
                const zctFieldRecord* field = formTemplate->GetField(f);
                if (field == nullptr)
                    continue;
                MappedField record;
                if (LookUpFieldMapping(record, formTemplate, f, *field, maps.fieldMap, maps.hiddenMap)) {
                    auto& list = componentTables[record.componentId.GetText()];
                    if (std::find(list.begin(), list.end(), t) == list.end())
                        list.push_back(t);
                } else {
                    ++unmapped;
                }
            }
        }
        // Stays an empty node when all columns are mapped. The row nodes are then empty too, and
        // the tests on row below keep WriteField from being called.
        pugi::xml_node tableElement;
        if (allFields || unmapped != 0) {
            tableElement = element.append_child("table");
            tableElement.append_attribute("id") = IdText(table->GetTableID()).c_str();
        }
        for (uint16_t r = 1; r <= rows; ++r) {
            pugi::xml_node row;
            if (tableElement) {
                row = tableElement.append_child("row");
                row.append_attribute("copy") = unsigned(r);
            }
            for (uint16_t f = table->GetFirstField(); f <= table->GetLastField() && f != 0; ++f) {
                zccFormValue* value = CellValue(form, f, r, __LINE__);
                if (value == nullptr)
                    continue;
                MappedField record;
                if (allFields) {
                    if (row)
                        WriteField(row, value, form, options, record);
                    continue;
                }
                const zctFieldRecord* field = formTemplate->GetField(f);
                // Mapped columns are skipped because WriteCidTable writes them into their
                // component's element.
                if (field == nullptr ||
                    LookUpFieldMapping(record, formTemplate, f, *field, maps.fieldMap, maps.hiddenMap))
                    continue;
                if (row)
                    WriteField(row, value, form, options, record);
            }
        }
    }
}

bool zfmlFormMLWriter::WriteCidTable(pugi::xml_node element, zccForm* form, const zfmlWriteOptions& options,
                                     uint16_t tableIndex, FormMaps& maps)
{
    zctForm* formTemplate = form->GetFormTemplate();
    zctTable* table = formTemplate != nullptr ? formTemplate->GetTable(tableIndex) : nullptr;
    if (table == nullptr)
        return false;
    // The element is created before its ID is known. The mapped table ID comes from the fields, so
    // the attributes are added only after the rows have been read.
    pugi::xml_node tableElement = element.append_child("table");
    zccTable* values = nullptr;
    const uint16_t rows = RowCount(form, tableIndex, values);
    std::string mappedTableId;
    std::string tableComponent;
    bool taken = false;
    for (uint16_t r = 1; r <= rows; ++r) {
        pugi::xml_node row = tableElement.append_child("row");
        row.append_attribute("copy") = unsigned(r);
        for (uint16_t f = table->GetFirstField(); f <= table->GetLastField() && f != 0; ++f) {
            zccFormValue* value = CellValue(form, f, r, __LINE__);
            if (value == nullptr)
                continue;
            const zctFieldRecord* field = formTemplate->GetField(f);
            if (field == nullptr)
                continue;
            // When the lookup finds nothing, the field is still written, under its own ID. The
            // table therefore keeps its unmapped columns next to the mapped ones.
            MappedField record;
            if (LookUpFieldMapping(record, formTemplate, f, *field, maps.fieldMap, maps.hiddenMap)) {
                record.fieldIndex = f;
                FillNumberText(record, value, form);
                // The first field with a mapped table ID settles both the table's ID and the
                // component; later ones are ignored. The return value tells whether such a field
                // was found.
                if (!taken && !record.mappedTableId.IsEmpty()) {
                    mappedTableId = record.mappedTableId.GetText();
                    tableComponent = record.componentId.GetText();
                    taken = true;
                }
            }
            pugi::xml_node fieldElement = WriteField(row, value, form, options, record);
            if (fieldElement && maps.explanations != nullptr)
                WriteExplanations(form, options, fieldElement, maps, f);
        }
    }
    tableElement.append_attribute("id") = mappedTableId.c_str();
    tableElement.append_attribute("status") = "mapped";
    tableElement.append_attribute("vkrid") = IdText(table->GetTableID()).c_str();
    // An element that already went through PrependCid keeps its component ID. The table's
    // component is used only where none is set.
    if (!element.attribute("cid"))
        PrependCid(element, tableComponent.c_str());
    return taken;
}

void zfmlFormMLWriter::WriteRowForms(zccForm* form, pugi::xml_node element, FormMaps& maps,
                                     const zfmlWriteOptions& options)
{
    if (mRowTables.empty())
        return;
    zctForm* formTemplate = form->GetFormTemplate();
    // One column of one noted table. The mapping does not depend on the row, so it is looked up
    // once here and reused for each row.
    struct Entry {
        zctTable* table;
        zccForm* form;
        bool mapped;
        MappedField record;
        uint16_t fieldIndex;
    };
    std::vector<Entry> entries;
    uint16_t rows = 1;
    for (const RowTable& rowTable : mRowTables) {
        zctForm* owner = rowTable.form->GetFormTemplate();
        zctTable* table = owner != nullptr ? owner->GetTable(rowTable.tableIndex) : nullptr;
        if (table == nullptr)
            continue;
        zccTable* values = nullptr;
        // The longest table decides how many forms are made: tables with 2 and 5 rows give 5
        // forms, and row r of each table goes into form r.
        rows = std::max(rows, RowCount(rowTable.form, rowTable.tableIndex, values));
        for (uint16_t f = table->GetFirstField(); f <= table->GetLastField() && f != 0; ++f) {
            const zctFieldRecord* field = owner->GetField(f);
            MappedField record;
            const bool mapped =
                field != nullptr && LookUpFieldMapping(record, owner, f, *field, maps.fieldMap, maps.hiddenMap);
            entries.push_back({table, rowTable.form, mapped, mapped ? record : MappedField(), f});
        }
    }
    pugi::xml_node parent = element.parent();
    for (uint16_t r = 1; r <= rows; ++r) {
        // The counter is a member kept per template, so a further form of the same template
        // continues the numbering instead of starting again at 1.
        const uint16_t copy = ++mRowFormCopies[formTemplate];
        pugi::xml_node rowForm = WriteFormElement(form, parent, options, copy);
        for (Entry& entry : entries) {
            zccFormValue* value = CellValue(entry.form, entry.fieldIndex, r, __LINE__);
            if (value == nullptr)
                continue;
            if (!entry.mapped) {
                WriteField(rowForm, value, entry.form, options, MappedField());
                continue;
            }
            // Needs to be a copy. FillNumberText leaves an existing text alone, so filling the
            // shared record would repeat the first row's number in each later form.
            MappedField record = entry.record;
            if (!record.mappedTableId.IsEmpty()) {
                // Each value with a mapped table ID gets a table element of its own with a single
                // row. That row is always copy 1, since the form itself already stands for the
                // table row.
                pugi::xml_node table = rowForm.append_child("table");
                table.append_attribute("id") = record.mappedTableId.GetText();
                table.append_attribute("status") = "mapped";
                table.append_attribute("vkrid") = IdText(entry.table->GetTableID()).c_str();
                pugi::xml_node row = table.append_child("row");
                row.append_attribute("copy") = "1";
                FillNumberText(record, value, entry.form);
                WriteField(row, value, entry.form, options, record);
            } else {
                WriteField(rowForm, value, entry.form, options, record);
            }
            // The first mapped value with a component ID names the whole row form; later values do
            // not change it.
            if (!rowForm.attribute("cid") && !record.componentId.IsEmpty())
                PrependCid(rowForm, record.componentId.GetText());
        }
    }
    // The list is a member, so without this the next form would write these tables again.
    mRowTables.clear();
}

void zfmlFormMLWriter::WriteExplanations(zccForm* form, const zfmlWriteOptions& options, pugi::xml_node fieldElement,
                                         FormMaps& maps, uint16_t fieldIndex)
{
    ExplanationInfo info;
    if (maps.explanations == nullptr || !FindExplanationInfo(*maps.explanations, fieldIndex, info))
        return;
    // Without a form ID the explanation is taken from the form being written. With one, it comes
    // from that form in the same form set, and a form that is not found means no statement.
    zccForm* source = form;
    if (!info.formId.IsBlank()) {
        zccFormSet* formSet = form->GetFormSet();
        source = formSet != nullptr ? dynamic_cast<zccForm*>(formSet->FindForm(info.formId.GetChars(), 0)) : nullptr;
    }
    if (source == nullptr)
        return;
    zpError error(0);
    const bool por = source->HasPORValue(error);
    CheckOrThrow(error, __LINE__);
    // A source form without a POR value adds nothing, and its explanation info is not checked any
    // further.
    if (!por)
        return;
    mExplainedFormId = source->GetFormID();
    // Exactly one of field ID and table ID must be given: both throw 516, neither throws 521. A
    // field gives one explanation text, a table a whole table of rows.
    if (!info.fieldId.IsBlank()) {
        if (!info.tableId.IsBlank())
            ThrowWithContext(zpError(516), __LINE__,
                             "Explanation statement info cannot have both the Table ID and the Field ID attribute "
                             "values.");
        std::string text;
        // The statement element is appended only once there is a text, so a field without one
        // leaves no empty element behind.
        if (GetExplanationText(*source, info.fieldId, text))
            fieldElement.append_child("explanationStatement")
                .append_child("explanation")
                .append_child(pugi::node_pcdata)
                .set_value(ToFormMLText(text.c_str()).c_str());
    } else if (!info.tableId.IsBlank()) {
        WriteExplanationTable(fieldElement.append_child("explanationStatement"), source, options, info.tableId);
    } else {
        ThrowWithContext(zpError(521), __LINE__,
                         "Explanation statement info has to have either the Table ID or the Field ID attribute "
                         "values..");
    }
}

void zfmlFormMLWriter::WriteExplanationTable(pugi::xml_node statement, zccForm* source,
                                             const zfmlWriteOptions& options, const zctFormID& tableId)
{
    zccFormLockGuard guard(*source);
    zctForm* formTemplate = source->GetFormTemplate();
    if (formTemplate == nullptr)
        return;
    // The maps are loaded again from the source form's template, because the source may be a
    // different form from the one whose maps the caller holds.
    std::unique_ptr<zattFormMLFieldMap> fieldMap = LoadOptional<zattFormMLFieldMap>(formTemplate);
    std::unique_ptr<zAttFormMLHiddenFieldMap> hiddenMap = LoadOptional<zAttFormMLHiddenFieldMap>(formTemplate);
    for (uint16_t t = 1; t <= formTemplate->GetTableCount(); ++t) {
        zctTable* table = formTemplate->GetTable(t);
        if (table == nullptr || !(table->GetTableID() == tableId))
            continue;
        pugi::xml_node tableElement = statement.append_child("table");
        zccTable* values = nullptr;
        const uint16_t rows = RowCount(source, t, values);
        for (uint16_t r = 1; r <= rows; ++r) {
            pugi::xml_node row = tableElement.append_child("row");
            row.append_attribute("copy") = unsigned(r);
            for (uint16_t f = table->GetFirstField(); f <= table->GetLastField() && f != 0; ++f) {
                zccFormValue* value = CellValue(source, f, r, __LINE__);
                const zctFieldRecord* field = formTemplate->GetField(f);
                if (field == nullptr)
                    continue;
                MappedField record;
                // The lookup is made for empty cells too, so the table can still get its mapped ID
                // from a column without a value. The first ID found is kept.
                if (LookUpFieldMapping(record, formTemplate, f, *field, fieldMap.get(), hiddenMap.get())) {
                    FillNumberText(record, value, source);
                    if (!tableElement.attribute("id") && !record.mappedTableId.IsEmpty())
                        tableElement.append_attribute("id") = record.mappedTableId.GetText();
                }
                if (value != nullptr)
                    WriteField(row, value, source, options, record);
            }
        }
        tableElement.append_attribute("status") = "mapped";
        tableElement.append_attribute("vkrid") = IdText(table->GetTableID()).c_str();
    }
    // Unload has to come before the function returns, because the owning pointers destroy the maps
    // there.
    if (fieldMap)
        fieldMap->Unload();
    if (hiddenMap)
        hiddenMap->Unload();
}

}  // namespace formml
