// The table control.
#include "Src/High/SS/Intrview/inTbCtrl.h"

#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/SS/Intrview/inCBCtrl.h"
#include "Src/High/SS/Intrview/inLsCtBs.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "inTbCtrl";

namespace {

// The parts after the children: three settings and the table address.
constexpr uint8_t kSetting1Part = 12, kSetting2Part = 13, kSetting3Part = 14, kTablePart = 15;
// A template's row count that stands for no limit.
constexpr uint16_t kNoRowLimit = 65520;

}  // namespace

int zinControlBaseVisitor::VisitTableControl(zinTableControl& control) { return VisitOtherControl(control); }

zinTableControl::zinTableControl() = default;
zinTableControl::~zinTableControl() = default;

// Sets up the columns once, then works out what a row is. With a table ID bound, rows are the rows
// of that table within one form; without one, mRecordMode is 1 and rows are copies of the form.
void zinTableControl::InitChildren(zpError& rError, const zinAttDialogControlBase& description,
                                   zpcExpnEvaluator& evaluator, const zpString* dialogTag)
{
    if (rError.IsError())
        return;
    // The columns are evaluated as for the first row.
    zccCopyPath* path = evaluator.GetCopyPath();
    bool appended = false;
    if (path) {
        rError = path->Append(1);
        if (rError.IsError())
            return;
        appended = true;
    }
    zinControlCollectionBase::InitChildren(rError, description, evaluator, dialogTag);
    mSetting1 = uint16_t(description.GetNumber(kSetting1Part));
    mSetting2 = uint8_t(description.GetNumber(kSetting2Part));
    mSetting3 = uint16_t(description.GetNumber(kSetting3Part));
    mFormSet = evaluator.GetFormSet();
    zpcAttTableAddress table;
    zpcAttFormAddress formElement;
    char id[8];
    // The ID is a fixed eight bytes filled with blanks and has no terminating zero, so it must not
    // be handled as a C string.
    std::memset(id, ' ', sizeof id);
    bool hasTable = false;
    if (rError.IsOK()) {
        mAddress.reset(new (std::nothrow) zccFormAddress);
        if (!mAddress)
            rError = zpCodedError(3, kThisFile, 596, "no memory for the table's form address");
        else
            mAddress->SetFormSet(mFormSet);
    }
    // The table address is made while the first-row entry is still on the copy path, like the
    // columns. Without a bound address mAddress exists but has no levels, and no template is
    // looked up further down.
    if (rError.IsOK() && description.BindAt(kTablePart, table) && table.GetFormAddress(formElement)) {
        zpcMakeFormAddress(rError, evaluator, formElement, *mAddress, false);
        hasTable = table.GetTableID(id);
    }
    // The path belongs to the evaluator, so the entry added above has to come off before the error
    // check below; otherwise a failed setup would leave it there.
    if (appended)
        path->RemoveLast();
    if (rError.IsError())
        return;
    zctForm* tmpl = mAddress->GetLevelCount() ? mAddress->FindFormTemplate(rError) : nullptr;
    if (rError.IsError())
        return;
    if (hasTable) {
        mTableID.SetRaw(id);
        const uint16_t index = tmpl ? tmpl->FindTable(mTableID) : 0;
        const zctTable* found = tmpl && index ? tmpl->GetTable(index) : nullptr;
        // In mMaxRows 0 means no limit: a template count of 20 stays 20, while kNoRowLimit or a
        // table that was not found gives 0.
        mMaxRows = found && found->GetRowCount() != kNoRowLimit ? found->GetRowCount() : 0;
        mRecordMode = 0;
    } else {
        mMaxRows = tmpl && tmpl->GetMaxCopies() > 0 ? uint16_t(tmpl->GetMaxCopies()) : 0;
        mRecordMode = 1;
    }
    // Columns without a label add nothing, so mHeadings can be shorter than the column count and
    // its positions need not match column indexes.
    for (uint16_t i = 0; rError.IsOK() && i < GetControlCount(); ++i) {
        zpString label;
        if (GetControlAt(i)->GetLabel(label) && !label.IsEmpty())
            mHeadings.push_back(label);
    }
}

// Copies the column's address level by level and puts the wanted copy number into the last level.
// Levels (A, 1), (B, 1) with copy 3 become (A, 1), (B, 3). The caller owns the result, which is
// null after an error.
zccFormFieldAddress* zinTableControl::MakeRecordFieldAddress(zpError& rError, const zccFormFieldAddress& column,
                                                            uint16_t copy)
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zccFormFieldAddress> out(new (std::nothrow) zccFormFieldAddress(mFormSet));
    if (!out) {
        rError = zpCodedError(3, kThisFile, 687, "no memory for a record field address");
        return nullptr;
    }
    const uint16_t levels = column.GetLevelCount();
    for (uint16_t level = 0; rError.IsOK() && level < levels; ++level) {
        zctFormID formID;
        uint32_t number = 0;
        column.GetLevel(rError, level, formID, number);
        if (rError.IsOK())
            out->AppendLevel(rError, formID, level + 1 == levels ? copy : number, 1);
    }
    if (rError.IsOK())
        out->Set(rError, column.GetFieldID(), column.GetIndex(), true);
    return rError.IsOK() ? out.release() : nullptr;
}

// Builds the control for one cell, using the column's control as the pattern. Rows count from 0.
// Null without an error means there is no cell to make: the row or column is out of range, the
// column has no bound field, or it is not an edit text, check box or popup. The caller owns the
// control.
zinControlBase* zinTableControl::CreateCellControl(zpError& rError, uint16_t row, uint16_t column)
{
    if (rError.IsError() || (mMaxRows && row >= mMaxRows) || column >= GetControlCount())
        return nullptr;
    auto* tmpl = dynamic_cast<zinEditControlBase*>(GetControlAt(column));
    const zccFormFieldAddress* bound = tmpl ? tmpl->GetBoundFieldAddress() : nullptr;
    const uint32_t kind = GetControlAt(column)->GetControlKind();
    if (!bound || (kind != zinEditTextControl::kKind && kind != zinCheckBoxControl::kKind &&
                   kind != zinPopupControl::kKind))
        return nullptr;
    std::unique_ptr<zccFormFieldAddress> address;
    if (mRecordMode) {
        // Form copies count from 1, so row 0 stands for copy 1.
        address.reset(MakeRecordFieldAddress(rError, *bound, uint16_t(row + 1)));
    } else {
        address.reset(new (std::nothrow) zccFormFieldAddress(*bound));
        if (!address) {
            rError = zpCodedError(3, kThisFile, 177, "no memory for a cell address");
            return nullptr;
        }
        // In table mode the form levels stay as bound and the row goes into the field's index,
        // again counted from 1.
        address->Set(rError, bound->GetFieldID(), uint16_t(row + 1), true);
    }
    if (!address || rError.IsError())
        return nullptr;
    zpString reader;
    const bool hasReader = tmpl->GetReaderText(rError, reader);
    std::unique_ptr<zinEditControlBase> cell;
    int line = 215;
    if (kind == zinEditTextControl::kKind) {
        cell.reset(new (std::nothrow) zinEditTextControl);
    } else if (kind == zinCheckBoxControl::kKind) {
        cell.reset(new (std::nothrow) zinCheckBoxControl);
        line = 244;
    } else {
        cell.reset(new (std::nothrow) zinPopupControl);
        line = 273;
    }
    if (!cell) {
        rError = zpCodedError(3, kThisFile, line, "no memory for a cell");
        return nullptr;
    }
    cell->SetLayout(tmpl->GetPlacement(), tmpl->GetVAlign(), tmpl->GetHAlign(), tmpl->GetWidth(),
                    tmpl->GetColumnSpan(), tmpl->GetLeadingFlag());
    cell->SetProcessControl(GetProcessControl());
    cell->TieToField(rError, *address, tmpl->GetExtraByte(), hasReader ? &reader : nullptr);
    if (auto* text = dynamic_cast<zinEditTextControl*>(cell.get())) {
        // Within this condition column names the pattern control and hides the parameter holding
        // the column index.
        if (const auto* column = dynamic_cast<const zinEditTextControl*>(tmpl))
            text->CopyShowingOf(*column);
        text->CreateControl(rError, false);
    }
    // A popup lists what its column lists; items of expressions are copied, the other kinds
    // are read again for the cell's own field.
    if (auto* popup = dynamic_cast<zinPopupControl*>(cell.get())) {
        // The kind test above made cell and pattern both popups, which is what this unchecked cast
        // relies on.
        auto* source = static_cast<zinListControlBase*>(tmpl);
        popup->SetListKind(source->GetListKind());
        if (rError.IsOK() && source->GetListKind() == zinListControlBase::kExpressionItems) {
            std::vector<zpString> items;
            source->GetItems(rError, items);
            if (rError.IsOK())
                popup->SetItems(rError, items, source->GetValueList());
        } else if (rError.IsOK() && source->GetListKind() == zinListControlBase::kPickList) {
            popup->LoadPickList(rError);
        }
    }
    if (rError.IsError())
        return nullptr;
    // Raised after the cell is complete, so failed attempts do not count. It grows with the
    // furthest row built and is not lowered here.
    if (row > mHighestRow)
        mHighestRow = row;
    return cell.release();
}

// The result serves GetNextCell as the last row index, counted from 0, rather than as a plain
// count. With 5 rows in use it is 5, which lets the user reach one further row after the used
// ones.
uint16_t zinTableControl::GetRowCount(zpError& rError)
{
    if (rError.IsError() || !mAddress || !mFormSet)
        return 0;
    uint16_t count = 0;
    if (!mRecordMode) {
        zccForm* form = mAddress->FindForm(rError);
        if (!form || rError.IsError())
            return 0;
        count = form->GetLastUsedRow(rError, mTableID);
    } else {
        zctFormID formID;
        uint32_t number = 0;
        mAddress->GetLastLevel(formID, number);
        count = mFormSet->GetHighestCopyNumber(formID);
        // A highest copy without data is not counted.
        if (count) {
            for (zccFormBase* base : mFormSet->GetFormsByFormID(formID)) {
                auto* form = dynamic_cast<zccForm*>(base);
                if (form && form->GetCopyNumber() == count && !form->HasData(rError, true)) {
                    --count;
                    // Leaving the loop here matters: count has just dropped, and a later form in
                    // the list could match the new value and lower it again. So if copies 3 and 4
                    // are both empty, the count goes from 4 to 3 and stays there.
                    break;
                }
            }
        }
    }
    if (rError.IsError())
        return 0;
    // A full table has no further row to offer. With a limit of 20, a count of 19 or 20 both give
    // 19, the index of the last allowed row.
    return mMaxRows == 0 || count < mMaxRows ? count : uint16_t(mMaxRows - 1);
}

// Direction 0 goes forward and 1 goes back, row by row; other values give false. With three
// columns, forward from row 2, column 2 leads to row 3, column 0, and back again the other way.
// When false is returned, outRow and outColumn are not written.
bool zinTableControl::GetNextCell(zpError& rError, uint16_t row, uint16_t column, uint16_t direction,
                                  uint16_t& outRow, uint16_t& outColumn)
{
    const uint16_t last = GetRowCount(rError);
    const uint16_t n = GetControlCount();
    if (rError.IsError() || row > last || n == 0)
        return false;
    if (direction == 0) {
        // n is at least 1 here, so n - 1 cannot go negative. A column beyond the last one is
        // treated like the last.
        if (column >= n - 1) {
            if (row >= last)
                return false;
            outRow = uint16_t(row + 1), outColumn = 0;
            return true;
        }
        outRow = row, outColumn = uint16_t(column + 1);
        return true;
    }
    if (direction == 1) {
        if (column == 0) {
            if (row == 0)
                return false;
            outRow = uint16_t(row - 1), outColumn = uint16_t(n - 1);
            return true;
        }
        outRow = row, outColumn = uint16_t(column - 1);
        return true;
    }
    return false;
}

// The outcome is both stored in rError and returned. If no form is found and no error was set,
// nothing is deleted and the result is without error.
zpError zinTableControl::DeleteRow(zpError& rError, uint16_t row)
{
    if (rError.IsError())
        return rError;
    if (mRecordMode)
        return rError = zpCodedError(542, kThisFile, 333, "rows of a record table are not deleted here");
    zccForm* form = mAddress ? mAddress->FindForm(rError) : nullptr;
    if (form && rError.IsOK())
        form->DeleteRowByArrayID(rError, mTableID, uint16_t(row + 1));
    return rError;
}

void zinTableControl::GetRowText(zpError& rError, uint16_t row, zpString& out)
{
    // Cleared first, so a row without a form or table gives an empty text instead of what the
    // caller passed in.
    out.Clear();
    if (rError.IsError() || !mAddress)
        return;
    if (mRecordMode) {
        // MakeRecordFieldAddress takes a field address, so the table's form address is wrapped in
        // one. What matters here is its levels, which lead to the form copy for the row and its
        // title.
        zccFormFieldAddress probe(*mAddress);
        std::unique_ptr<zccFormFieldAddress> address(MakeRecordFieldAddress(rError, probe, uint16_t(row + 1)));
        zccForm* form = address ? address->FindForm(rError) : nullptr;
        if (form && rError.IsOK())
            form->GetTitle(rError, out);
        return;
    }
    zccForm* form = mAddress->FindForm(rError);
    zccTable* table = form && rError.IsOK() ? form->GetTableOfArrayByID(rError, mTableID) : nullptr;
    if (table && rError.IsOK())
        table->GetRecordTitle(rError, out, uint16_t(row + 1));
}

// Finds the first column bound to the table's link field. Lookup errors go to a local status and
// end as kNoKeyColumn, so rError is not changed by them.
uint16_t zinTableControl::GetKeyColumn(zpError& rError)
{
    if (rError.IsError() || mRecordMode || !mAddress || !mAddress->GetLevelCount())
        return kNoKeyColumn;
    zpError status(0);
    zctForm* tmpl = mAddress->FindFormTemplate(status);
    if (!tmpl || status.IsError())
        return kNoKeyColumn;
    uint16_t link = 0;
    if (tmpl->LockFields(status).IsError())
        return kNoKeyColumn;
    const uint16_t table = tmpl->FindTable(mTableID);
    if (table)
        tmpl->GetTableLinkFieldIndex(status, table, link);
    // Has to run once LockFields succeeded, whatever the lookup gave. That is why table, link and
    // status are tested after unlocking and not before.
    tmpl->UnlockFields();
    if (!table || !link || status.IsError())
        return kNoKeyColumn;
    for (uint16_t i = 0; i < GetControlCount(); ++i) {
        auto* column = dynamic_cast<zinEditControlBase*>(GetControlAt(i));
        const zccFormFieldAddress* bound = column ? column->GetBoundFieldAddress() : nullptr;
        zpError ignored(0);
        // A column whose field number cannot be determined is passed over, and the search goes on
        // with the next.
        if (bound && bound->GetFieldNumber(ignored) == link && ignored.IsOK())
            return i;
    }
    return kNoKeyColumn;
}
