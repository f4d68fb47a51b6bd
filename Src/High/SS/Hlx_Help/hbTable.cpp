// The whole of zhbTableReference: the used rows of a form's table quoted in help.

#include "Src/High/SS/Hlx_Help/hbTable.h"

#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Hlx_Help/hbDSrc.h"
#include "Src/Low/AT/Help/hhAtConU.h"

namespace {

// Quotes a table of a form as rows of cell texts, along with one plain text made from them. The
// column specs say which fields to read; Evaluate finds the used rows of the table, reads one cell
// per spec and replaces the rows held. The row count and the plain text are derived from the rows,
// so code that changes the rows must bring both up to date, as SetRows, Load and Evaluate do.
// Store and Load keep the specs and the rows in the record, so a loaded table can show its text
// before it is evaluated.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hbTable";

} // namespace

// The specs are read into a list of their own and then handed to SetColumnSpecs. If the unit's
// address already failed, or the list cannot be made, the reference stays without specs and Clone
// returns null for it.
zhbTableReference::zhbTableReference(zpError& rError, const zhhAttTableReference& element)
    : zhbAddressContent(rError, element), mExternalAddressId(element.GetExternalAddressId())
{
    if (rError.IsError())
        return;
    std::unique_ptr<zhhColSpecList> specs(new (std::nothrow) zhhColSpecList);
    if (!specs) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return;
    }
    element.ReadColumnSpecs(rError, *specs);
    SetColumnSpecs(std::move(specs));
}

// Copies neither the column specs, the rows nor the row count: both lists start null and the count
// 0. Clone adds them afterwards, so a full copy has to come from Clone.
zhbTableReference::zhbTableReference(const zhbTableReference& other)
    : zhbAddressContent(other), mExternalAddressId(other.mExternalAddressId), mPlainText(other.mPlainText)
{
}

void zhbTableReference::Accept(zhbContentUnitVisitor& visitor)
{
    visitor.Visit(*this);
}

zhbContentUnit* zhbTableReference::Clone() const
{
    if (!mColumnSpecs)
        return nullptr;
    try {
        // The copy is held by a unique_ptr until release, so each early return and a failed
        // allocation further down free the half-made copy.
        auto copy = std::make_unique<zhbTableReference>(*this);
        if (!copy->CopyAddressOf(*this))
            return nullptr;
        copy->mColumnSpecs = std::make_unique<zhhColSpecList>(*mColumnSpecs);
        if (mRows) {
            copy->mRows = std::make_unique<zhbTableRows>(*mRows);
            copy->mRowCount = mRowCount;
        }
        return copy.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Writes the format marker, the external address id, then the specs and the rows, each list led by
// a marker of 1 or 0 and, when present, its count. Load depends on exactly this sequence.
zpError zhbTableReference::Store(zpError& rError, zosStream& out) const
{
    zhbAddressContent::Store(rError, out);
    zhhWriteMarker(rError, out, kFormatMarker);
    zhhWriteNumber(rError, out, mExternalAddressId);
    zhhWriteMarker(rError, out, mColumnSpecs ? 1 : 0);
    if (mColumnSpecs) {
        // Tested before the cast below, since a size of 65536 would be cut to a count of 0. An
        // earlier error is kept.
        if (mColumnSpecs->size() > 0xFFFF && rError.IsOK())
            rError = zhhError(khhErrTextTooLong, kThisFile, __LINE__);
        zhhWriteNumber(rError, out, static_cast<uint16_t>(mColumnSpecs->size()));
        for (const zhhAttColSpec_t& spec : *mColumnSpecs) {
            zhhWriteId(rError, out, spec.fieldId);
            zhhWriteNumber(rError, out, spec.width);
            zhhWriteNumber(rError, out, spec.format);
            zhhWriteNumber(rError, out, spec.alignment);
            zhhWriteNumber(rError, out, spec.style);
        }
    }
    zhhWriteMarker(rError, out, mRows ? 1 : 0);
    if (mRows) {
        if (mRows->size() > 0xFFFF && rError.IsOK())
            rError = zhhError(khhErrTextTooLong, kThisFile, __LINE__);
        zhhWriteNumber(rError, out, static_cast<uint16_t>(mRows->size()));
        for (const zhbTableRow& row : *mRows) {
            // A row carries its own cell count, so rows may differ in length.
            if (row.size() > 0xFFFF && rError.IsOK())
                rError = zhhError(khhErrTextTooLong, kThisFile, __LINE__);
            zhhWriteNumber(rError, out, static_cast<uint16_t>(row.size()));
            for (const zpString& cell : row)
                zhhWriteText(rError, out, cell);
        }
    }
    return rError;
}

// Accepts two kinds of record: one with the marker -1 goes on with specs and rows, while one with
// another negative marker, such as -2, ends after the external address id.
zpError zhbTableReference::Load(zpError& rError, zosStream& in)
{
    zhbAddressContent::Load(rError, in);
    int16_t marker = 0;
    zhhReadMarker(rError, in, marker);
    if (rError.IsOK() && marker >= 0)
        rError = zhhError(khhErrMalformedRecord, kThisFile, __LINE__);
    if (rError.IsError())
        return rError;
    // Both lists are made before the rest is read, so even a record without specs leaves an empty
    // list and not null, and Clone works on the result.
    mColumnSpecs.reset(new (std::nothrow) zhhColSpecList());
    mRows.reset(new (std::nothrow) zhbTableRows());
    mRowCount = 0;
    if (!mColumnSpecs || !mRows) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
        return rError;
    }
    zhhReadNumber(rError, in, mExternalAddressId);
    if (rError.IsError() || marker != kFormatMarker)
        return rError;
    try {
        int16_t has = 0;
        zhhReadMarker(rError, in, has);
        if (rError.IsOK() && has != 0) {
            uint16_t count = 0;
            zhhReadNumber(rError, in, count);
            // Element by element: a damaged count ends at the end of the stream.
            for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
                zhhAttColSpec_t spec;
                zhhReadId(rError, in, spec.fieldId);
                zhhReadNumber(rError, in, spec.width);
                zhhReadNumber(rError, in, spec.format);
                zhhReadNumber(rError, in, spec.alignment);
                zhhReadNumber(rError, in, spec.style);
                // An item is kept after all its parts were read, so a record that breaks off
                // leaves no half-filled spec in the list.
                if (rError.IsOK())
                    mColumnSpecs->push_back(spec);
            }
        }
        zhhReadMarker(rError, in, has);
        if (rError.IsOK() && has != 0) {
            uint16_t count = 0;
            zhhReadNumber(rError, in, count);
            for (uint16_t r = 0; r < count && rError.IsOK(); ++r) {
                uint16_t cells = 0;
                zhhReadNumber(rError, in, cells);
                zhbTableRow row;
                for (uint16_t c = 0; c < cells && rError.IsOK(); ++c) {
                    zpString cell;
                    zhhReadText(rError, in, cell);
                    if (rError.IsOK())
                        row.push_back(cell);
                }
                if (rError.IsOK())
                    mRows->push_back(std::move(row));
            }
        }
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
    // Set on the error path too, so that the count agrees with the rows that were read before the
    // failure.
    mRowCount = static_cast<uint16_t>(mRows->size());
    if (rError.IsOK())
        RebuildPlainText(rError);
    return rError;
}

const zhbTableRow* zhbTableReference::GetRow(uint16_t index) const noexcept
{
    // The index starts at 0, unlike the rows of a form. The pointer leads into the list held here
    // and is no longer valid once SetRows, Load or Evaluate replaces the rows.
    return mRows && index < mRows->size() ? &(*mRows)[index] : nullptr;
}

// Changes the plain text alone; the rows stay, and the next rebuild from them overwrites the text
// set here.
void zhbTableReference::SetText(zpError& rError, zpString text)
{
    if (rError.IsOK())
        mPlainText = text;
}

void zhbTableReference::SetSourceFromFlags(zpError& rError, uint16_t stateFlags)
{
    if (rError.IsOK())
        rError = mPlainText.Assign(zhbDataSourceRef::SourceTextOf(stateFlags));
}

// The rows held are not rebuilt: they keep the columns of the old specs until the next Evaluate.
void zhbTableReference::SetColumnSpecs(std::unique_ptr<zhhColSpecList> specs)
{
    mColumnSpecs = std::move(specs);
}

void zhbTableReference::SetRows(std::unique_ptr<zhbTableRows> rows)
{
    // The count is taken from mRows after the move, because the parameter is null by then.
    mRows = std::move(rows);
    mRowCount = mRows ? static_cast<uint16_t>(mRows->size()) : 0;
    zpError ignored(0);
    RebuildPlainText(ignored);
}

void zhbTableReference::CollectColumnWidths(std::vector<uint16_t>& out) const
{
    if (mColumnSpecs)
        for (const zhhAttColSpec_t& spec : *mColumnSpecs)
            out.push_back(spec.width);
}

void zhbTableReference::CollectColumnAlignments(std::vector<uint16_t>& out) const
{
    if (mColumnSpecs)
        for (const zhhAttColSpec_t& spec : *mColumnSpecs)
            out.push_back(spec.alignment);
}

void zhbTableReference::CollectColumnStyles(std::vector<uint16_t>& out) const
{
    if (mColumnSpecs)
        for (const zhhAttColSpec_t& spec : *mColumnSpecs)
            out.push_back(spec.style);
}

// Ends each cell with a tab, the last of a row included: the rows (a, b) and (c) give a, tab, b,
// tab, line feed, c, tab, line feed. Null rows give an empty text.
void zhbTableReference::RebuildPlainText(zpError& rError)
{
    mPlainText.Clear();
    if (!mRows)
        return;
    for (const zhbTableRow& row : *mRows) {
        for (const zpString& cell : row) {
            mPlainText.Append(rError, cell.GetText());
            mPlainText.AppendChar(rError, '\t');
        }
        mPlainText.AppendChar(rError, '\n');
        if (rError.IsError())
            return;
    }
}

// Works in two passes: the first lists the used row numbers under one lock of the table's form,
// the second reads the cells, finding and locking the form again for each one.
void zhbTableReference::Evaluate(zpError& rError, zccFormSet* formSet)
{
    // A reference with an external address id is not evaluated; it keeps the rows and text it has.
    if (rError.IsError() || mExternalAddressId != 0)
        return;
    zccFormAddress address;
    BuildFormAddress(rError, formSet, address);
    if (rError.IsError())
        return;
    mPlainText.Clear();
    zctFormID tableId;
    tableId.SetRaw(mField.fieldId);
    zccForm* form = address.FindForm(rError);
    if (rError.IsError())
        return;
    // The used rows of the table, in order (a row may stay empty between used ones).
    std::vector<uint16_t> used;
    if (form != nullptr) {
        form->LockValues(rError);
        if (rError.IsError())
            return;
        const uint16_t last = form->GetLastUsedRow(rError, tableId);
        // Form rows count from 1. If rows 1 and 3 of 3 are used, used holds 1 and 3, and they
        // become the rows with index 0 and 1 here.
        for (uint16_t r = 1; r <= last && rError.IsOK(); ++r)
            if (form->IsRowUsedByArrayID(rError, tableId, r))
                used.push_back(r);
        // Unlocked before the error test, so that an error in the loop does not leave the form
        // locked.
        form->UnlockValues();
        if (rError.IsError())
            return;
    }
    // Without column specs there are no cells to read, but the number of used rows is still
    // reported.
    mRowCount = static_cast<uint16_t>(used.size());
    if (!mColumnSpecs)
        return;
    if (!mRows) {
        mRows.reset(new (std::nothrow) zhbTableRows());
        if (!mRows) {
            rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
            return;
        }
    }
    mRows->clear();
    try {
        for (uint16_t r : used) {
            zhbTableRow row;
            for (const zhhAttColSpec_t& spec : *mColumnSpecs) {
                // Each cell starts from a fresh copy of the table's address, so the field and row
                // set for one column do not carry over to the next.
                zccFormFieldAddress cellAddress(address);
                zctFormID fieldId;
                fieldId.SetRaw(spec.fieldId);
                // Kept apart from rError because one code is no failure here: an address check
                // error gives an empty cell, which keeps the later columns in place, while other
                // errors end the evaluation.
                zpError set(0);
                cellAddress.Set(set, fieldId, r, false);
                if (set.GetCode() == kccErrAddressCheck) {
                    row.emplace_back();
                    continue;
                }
                if (set.IsError()) {
                    rError = set;
                    break;
                }
                zccForm* cellForm = cellAddress.FindForm(rError);
                if (rError.IsError())
                    break;
                if (cellForm == nullptr)
                    continue;
                const uint16_t fieldNumber = cellAddress.GetFieldNumber(rError);
                cellForm->LockValues(rError);
                if (rError.IsError())
                    break;
                zpString cell;
                // A missing value is no error: cell stays empty and is added below like any other.
                if (zccFormValue* value = cellForm->GetValue(rError, fieldNumber, r, false); value && rError.IsOK()) {
                    value->GetText(rError, cellForm, cell, 1);
                    if (rError.IsOK() && !cell.IsEmpty())
                        zhhFormatAmount(cell, spec.format);  // a text that is no amount stays
                }
                // Comes before the error test, as the break would otherwise skip it.
                cellForm->UnlockValues();
                if (rError.IsError())
                    break;
                row.push_back(cell);
            }
            // The inner break leaves this loop only here, before the row is added, so a partly
            // read row is dropped while the finished ones stay.
            if (rError.IsError())
                break;
            mRows->push_back(std::move(row));
        }
    } catch (const std::bad_alloc&) {
        rError = zhhError(khhErrNoMemory, kThisFile, __LINE__);
    }
    mRowCount = static_cast<uint16_t>(mRows->size());
    // The text is rebuilt with an error of its own, so that it matches the finished rows even when
    // rError is already set. A failure of the rebuild is passed on if nothing failed earlier.
    zpError built(0);
    RebuildPlainText(built);
    if (rError.IsOK())
        rError = built;
}
