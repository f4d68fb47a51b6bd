// The chart and legend controls.
#include "Src/High/SS/Intrview/inChtCtrl.h"

#include <cstring>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtLsBs.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// The chart's parts after the header, and the legend's.
constexpr uint8_t kSettingPart = 11, kSourcePart = 12, kNumberPart = 13, kChartNamePart = 14;
constexpr uint8_t kSpecifiersPart = 15, kTableSeriesPart = 16;
// The legend numbers its parts on its own: 11 is the chart's setting but the legend's name, and 12
// is the chart's source but the legend's entries. A constant holds only for the description it was
// defined for.
constexpr uint8_t kLegendNamePart = 11, kEntriesPart = 12;
// A data item that names a field.
constexpr uint8_t kFieldValue = 7;

// When evaluation fails or yields no first value, out is left as the caller passed it, so callers
// hand in a fresh, empty string.
void EvaluateText(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttValue& value, zpString& out)
{
    zpcGenericValue result;
    evaluator.Evaluate(rError, value, result);
    if (rError.IsOK() && result.HasValue(1))
        result.GetText(rError, out, 1);
}

// A field reference resolves to its address; another item to the field its value refers to, if any.
std::unique_ptr<zccFormFieldAddress> PointOf(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttValue& item)
{
    // A direct field reference is turned into an address without being evaluated, so the point
    // follows the field rather than its present value.
    if (item.GetKind() == kFieldValue) {
        zpcAttFormFieldAddress element;
        rError = item.GetElement(element);
        std::unique_ptr<zccFormFieldAddress> address(new (std::nothrow) zccFormFieldAddress(evaluator.GetFormSet()));
        if (!address) {
            rError = zpCodedError(3, "zinChartCtrl", 112, "no memory for a chart point");
            return nullptr;
        }
        if (rError.IsOK())
            zpcMakeFieldAddress(rError, evaluator, element, *address);
        return rError.IsOK() ? std::move(address) : nullptr;
    }
    // An item that evaluates to something other than a field address gives null with no error; the
    // caller tells "no point" from a failure by looking at rError.
    zpcGenericValue result;
    evaluator.Evaluate(rError, item, result);
    if (rError.IsError() || !result.IsFormFieldAddress())
        return nullptr;
    return std::unique_ptr<zccFormFieldAddress>(result.GetFormFieldAddressCopy(1));
}

// A field's value in row as the form shows it (a link by the linked form's title); empty when it holds none.
void RowText(zpError& rError, zccForm& form, const zctFormID& field, uint16_t row, zpString& out)
{
    // Cleared before the lock, so a failed lock or a missing value leaves an empty text and not
    // the name of an earlier row.
    out.Clear();
    form.LockValues(rError);
    if (rError.IsError())
        return;
    // The value pointer belongs to the form and is used only between the lock and the unlock; the
    // text is copied to out before the lock is released.
    if (zccFormValue* value = form.GetFieldValue(rError, field, row, false); value && rError.IsOK())
        value->GetText(rError, &form, out, 1);
    form.UnlockValues();
}

}  // namespace

// A visitor that does not override the chart or legend visit handles these controls through its
// general VisitOtherControl.
int zinControlBaseVisitor::VisitChartControl(zinChartControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitLegendControl(zinLegendControl& control) { return VisitOtherControl(control); }

zinChartSeries::zinChartSeries() = default;
zinChartSeries::~zinChartSeries() = default;

// Moves the points over and leaves list empty. On an error, old or new, nothing is moved and list
// still owns its points.
void zinChartSeries::AddPoints(zpError& rError, std::vector<std::unique_ptr<zccFormFieldAddress>>& list)
{
    if (rError.IsError())
        return;
    try {
        // All room is taken before the first move, so the push_back calls below cannot run out of
        // memory halfway and split the points between the two lists.
        mPoints.reserve(mPoints.size() + list.size());
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, "zinChartCtrl", 41, "no memory for the chart's points");
        return;
    }
    for (auto& point : list)
        mPoints.push_back(std::move(point));
    list.clear();
}

zinChartControl::zinChartControl() = default;
zinChartControl::~zinChartControl() = default;

// Reads the plain parts, then lets the source choose the builder: 0 takes the series written out
// in the description, 1 derives them from a table's rows. Any other source leaves the chart
// without series and without an error.
void zinChartControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                          zpcExpnEvaluator& evaluator)
{
    zinControlBase::InitFromDescription(rError, description, evaluator);
    if (rError.IsError())
        return;
    zinReadDescriptionText(rError, description, kChartNamePart, mTitle);
    mSetting = description.GetNumber(kSettingPart);
    mSource = description.GetNumber(kSourcePart);
    mNumber = uint16_t(description.GetNumber(kNumberPart));
    if (rError.IsOK() && mSource == 0)
        BuildSpecifiedSeries(rError, description, evaluator);
    else if (rError.IsOK() && mSource == 1)
        BuildTableSeries(rError, description, evaluator);
    // The builders add series one at a time, so a failure midway would leave the first few; a
    // chart has all its series or none.
    if (rError.IsError())
        mSeries.clear();
}

// Gives one series per specifier, in their order, even when a specifier has no name or no points.
// A description without the part is no error and adds nothing.
void zinChartControl::BuildSpecifiedSeries(zpError& rError, const zinAttDialogControlBase& description,
                                           zpcExpnEvaluator& evaluator)
{
    zinAttChartSeriesSpecification specifiers;
    if (!description.BindAt(kSpecifiersPart, specifiers))
        return;
    for (uint16_t i = 0; rError.IsOK() && i < specifiers.GetCount(); ++i) {
        zinAttChartSeriesSpecifier specifier;
        rError = specifiers.GetAt(i, specifier);
        zpcAttValue nameValue;
        zpString name;
        if (rError.IsOK() && specifier.GetName(nameValue))
            EvaluateText(rError, evaluator, nameValue, name);
        zctAttVarListPartBase points(0, 0, 0);
        const bool hasPoints = rError.IsOK() && specifier.GetPoints(points);
        std::vector<std::unique_ptr<zccFormFieldAddress>> found;
        for (uint16_t j = 0; rError.IsOK() && hasPoints && j < points.GetCount(); ++j) {
            zpcAttValue item;
            rError = points.GetAt(j, item);
            std::unique_ptr<zccFormFieldAddress> point;
            if (rError.IsOK())
                point = PointOf(rError, evaluator, item);
            // Items that name no field are dropped and later points close up: a field, a plain
            // number and a field give two points. A point's index is therefore not its item's
            // index.
            if (point && rError.IsOK())
                found.push_back(std::move(point));
        }
        if (rError.IsError())
            return;
        auto* series = new (std::nothrow) zinChartSeries;
        if (!series) {
            rError = zpCodedError(3, "zinChartCtrl", 160, "no memory for a chart series");
            return;
        }
        series->SetName(name);
        series->AddPoints(rError, found);
        // Called even if AddPoints failed: AddSeries takes ownership first and deletes the series
        // when rError is set, so the raw pointer does not leak.
        AddSeries(rError, series);
    }
}

// Gives one series per used row of the table, with one point per field other than the one naming
// the series. A missing address, form or table leaves the chart empty without an error.
void zinChartControl::BuildTableSeries(zpError& rError, const zinAttDialogControlBase& description,
                                       zpcExpnEvaluator& evaluator)
{
    zinAttChartTableSeriesSpecification fromTable;
    zpcAttTableAddress table;
    zpcAttFormAddress formElement;
    if (!description.BindAt(kTableSeriesPart, fromTable) || !fromTable.GetTableAddress(table) ||
        !table.GetFormAddress(formElement))
        return;
    char id[8];
    // IDs here are eight raw bytes without a terminator, blank before they are read; they must not
    // be treated as C strings.
    std::memset(id, ' ', sizeof id);
    if (!table.GetTableID(id))
        return;
    zccFormAddress address;
    address.SetFormSet(evaluator.GetFormSet());
    zpcMakeFormAddress(rError, evaluator, formElement, address, false);
    zccForm* found = rError.IsOK() ? address.FindForm(rError) : nullptr;
    // Only a value form has rows to chart; any other form charts nothing.
    auto* form = dynamic_cast<zccValueForm*>(found);
    if (!form || rError.IsError())
        return;
    zctFormID tableID;
    tableID.SetRaw(id);
    uint16_t array = 0;
    form->FindFieldArrayNumber(rError, tableID, array);
    if (rError.IsError() || array == 0)
        return;
    // The template stays locked until the end of the method. From here on, errors must leave the
    // loops by break or by their conditions, since a return would skip the unlock.
    form->LockTemplate(rError);
    if (rError.IsError())
        return;
    const uint16_t last = form->GetLastUsedRowOfArray(rError, array);
    const uint16_t used = rError.IsOK() ? form->GetUsedRowCountOfArray(rError, array) : 0;
    // The used rows are taken as the block ending at the last used one: last 7 with 3 used starts
    // at row 5. If the count exceeds last, the start is row 1.
    const uint16_t first = uint16_t(last >= used ? last - used + 1 : 1);
    std::vector<zctFormID> fields;
    // Position in fields of the one that names the series; at -1 the names stay empty and every
    // field becomes a point.
    int key = -1;
    zctAttVarListPartBase columns(0, 0, 0);
    // A non-empty column list takes precedence; the table's own fields are used only without one.
    if (fromTable.GetFields(columns) && columns.GetCount() > 0) {
        // By columns: the first names the series.
        for (uint16_t c = 0; rError.IsOK() && c < columns.GetCount(); ++c) {
            zpcAttFieldAddress column;
            rError = columns.GetAt(c, column);
            char raw[8];
            std::memset(raw, ' ', sizeof raw);
            if (rError.IsOK())
                column.GetFieldID(raw);
            zctFormID fieldID;
            fieldID.SetRaw(raw);
            if (rError.IsOK())
                fields.push_back(fieldID);
        }
        key = 0;
    } else if (zctForm* tmpl = form->GetFormTemplate()) {
        // By fields: the table's key field names the series, every other field is a point.
        const uint16_t index = tmpl->FindTable(tableID);
        zctTable* record = index ? tmpl->GetTable(index) : nullptr;
        uint16_t keyField = 0;
        if (record)
            tmpl->GetTableLinkFieldIndex(rError, index, keyField);
        for (uint16_t n = record ? record->GetFirstField() : 1; rError.IsOK() && record && n <= record->GetLastField();
             ++n) {
            zctFormID fieldID;
            form->GetFieldIDByNumber(rError, n, fieldID);
            // Taken before the push, so it is the position the field is about to get: with fields
            // 4 to 7 and key field 6, key becomes 2.
            if (n == keyField)
                key = int(fields.size());
            fields.push_back(fieldID);
        }
    }
    for (uint16_t row = first; rError.IsOK() && last != 0 && row <= last; ++row) {
        zpString name;
        if (key >= 0)
            RowText(rError, *form, fields[size_t(key)], row, name);
        std::vector<std::unique_ptr<zccFormFieldAddress>> points;
        for (size_t c = 0; rError.IsOK() && c < fields.size(); ++c) {
            // The naming field is not charted: three fields with key 0 give two points, from the
            // second and third.
            if (int(c) == key)
                continue;
            // Each point starts as a copy of the form's address and is then set to its own field
            // and row.
            std::unique_ptr<zccFormFieldAddress> point(new (std::nothrow) zccFormFieldAddress(address));
            if (!point) {
                rError = zpCodedError(3, "zinChartCtrl", 236, "no memory for a chart point");
                break;
            }
            point->Set(rError, fields[c], row, true);
            if (rError.IsOK())
                points.push_back(std::move(point));
        }
        if (rError.IsError())
            break;
        auto* series = new (std::nothrow) zinChartSeries;
        if (!series) {
            rError = zpCodedError(3, "zinChartCtrl", 249, "no memory for a chart series");
            break;
        }
        series->SetName(name);
        series->AddPoints(rError, points);
        AddSeries(rError, series);
    }
    form->UnlockTemplate();
}

// Owns series from the call on, whatever the outcome: on an earlier error or when the list cannot
// grow, it is deleted here. A null series is ignored.
void zinChartControl::AddSeries(zpError& rError, zinChartSeries* series)
{
    std::unique_ptr<zinChartSeries> owned(series);
    if (rError.IsError() || !series)
        return;
    try {
        mSeries.push_back(std::move(owned));
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, "zinChartCtrl", 73, "no memory for a chart series");
    }
}

// The pointers are borrowed: the control keeps the series, and they must not be deleted or used
// after it is gone. On an error out comes back empty.
void zinChartControl::GetSeriesList(zpError& rError, std::vector<zinChartSeries*>& out) const
{
    out.clear();
    if (rError.IsError())
        return;
    for (const auto& series : mSeries)
        out.push_back(series.get());
}

void zinLegendControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                           zpcExpnEvaluator& evaluator)
{
    zinControlBase::InitFromDescription(rError, description, evaluator);
    if (rError.IsError())
        return;
    zinReadDescriptionText(rError, description, kLegendNamePart, mTitle);
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    // A legend without an entries part is valid and simply has no entries.
    if (rError.IsError() || !description.GetPartData(kEntriesPart, at, avail))
        return;
    zctAttVarListPartBase list(0, 0, 0);
    list.SetData(at, avail);
    for (uint16_t i = 0; rError.IsOK() && i < list.GetCount(); ++i) {
        zpcAttValue value;
        rError = list.GetAt(i, value);
        zpcGenericValue result;
        zpString text;
        if (rError.IsOK())
            evaluator.Evaluate(rError, value, result);
        if (rError.IsOK() && result.HasValue(1))
            result.GetText(rError, text, 1);
        // An item without a value still adds an empty text, so entry positions match the
        // description's items, unlike the chart's points.
        if (rError.IsOK())
            mEntries.push_back(text);
    }
}

// Gives pointers to the control's own texts, not copies, so they hold only while the control and
// its entries stay unchanged.
void zinLegendControl::GetEntries(zpError& rError, std::vector<const zpString*>& out) const
{
    out.clear();
    if (rError.IsError())
        return;
    for (const auto& entry : mEntries)
        out.push_back(&entry);
}
