// The whole of zefPaymentTable: the state estimated payments read, picked and marked.

#include "Src/High/SS/EFiling/zefPaymentTable.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

// Decides which form sets and classes belong in a stored copy, and reads and marks the state
// estimated payments. LoadRows turns the payment rows of the entity's form sets into records, and
// Pick copies out those marked for e-filing, split by whether they have a transmit date. Status
// and date calls go through AtRow, which finds one row by class and period and reads or writes a
// single cell. Library exceptions inside these paths are caught and handed back as error values.
constexpr uint32_t kFederalTemplateFlag = 0x10000;

} // namespace

zefOVTStoreContext::~zefOVTStoreContext() = default;

// Without a list every form set is included, and so is a loaded one whose template has the federal
// flag. Otherwise the id must equal a listed name exactly, including case.
bool zefOVTStoreContext::IncludeFormSet(const zpString& formSetID) const
{
    try {
        if (mList == nullptr)
            return true;
        zccEntity* entity = mList->GetEntity();
        // A form set the entity does not have is no failure; the decision then rests on the list
        // of names.
        auto* formSet = entity != nullptr ? dynamic_cast<zccFormSet*>(entity->FindFormSetByID(formSetID)) : nullptr;
        if (formSet != nullptr && formSet->GetFormSetTemplate() != nullptr &&
            (formSet->GetFormSetTemplate()->GetFlags() & kFederalTemplateFlag) != 0)
            return true;
        const std::vector<std::string>& names = mList->GetList();
        const std::string id(formSetID.GetText(), formSetID.GetLength());
        return std::find(names.begin(), names.end(), id) != names.end();
    } catch (...) {
        // Better one form set too many in the copy than a filing without it.
        return true;
    }
}

bool zefOVTStoreContext::IncludePersistentClass(uint16_t classId) const
{
    return classId == zefEntityConversionList::kClassID;
}

// ---- the payment table ----

namespace {

const char kThisFile[] = "zefPaymentTable";
const char kPaymentForm[] = "SEFPAYMT";
const char kPaymentTable[] = "STATEEF";

std::string Std(const zpString& text) { return std::string(text.GetText(), text.GetLength()); }

// Reads a cell of the accessor's current row, so SetCurrentRow must have succeeded first. A
// failure is thrown, which lets the loops give up a whole row at one place.
void Cell(zccTableRowAccessor& row, const char* cellID, zpString& out)
{
    zpError e(0);
    out.Clear();
    row.GetCellText(e, zctFormID(cellID), out);
    if (e.IsError())
        e.Throw();
}

// Copy 0 of the payment form; a form set without it has no payments.
zccForm* PaymentForm(zccFormSet* formSet)
{
    if (formSet == nullptr)
        return nullptr;
    return dynamic_cast<zccForm*>(formSet->FindForm(zctFormID(kPaymentForm).GetChars(), 0));
}

} // namespace

// Needs both the payment form and its field SEFPAY in copy 0. A library exception answers false,
// so LoadRows passes over that form set instead of failing.
bool zefPaymentTable::HasPaymentTable(zccFormSet* formSet)
{
    try {
        if (PaymentForm(formSet) == nullptr)
            return false;
        zpError e(0);
        bool has = false;
        zccValueLoader loader(formSet);
        loader.HasField(e, zctFormID(kPaymentForm), zctFormID("SEFPAY"), 0, has);
        return e.IsOK() && has;
    } catch (const zpExceptionBase&) {
        return false;
    }
}

// Goes through the cell's text and throws as Cell does when it cannot be read.
int16_t zefPaymentTable::GetCellNumber(zccTableRowAccessor& row, const char* cellID)
{
    zpString text;
    Cell(row, cellID, text);
    return text.ToShort();
}

// Adds a record for each readable payment row of each form set and skips what cannot be read. On
// an error return the rows added before it remain in the list.
zpError zefPaymentTable::LoadRows(zpError& rError, RowList& rows)
{
    rError = zpError(0);
    if (mEntity == nullptr)
        return rError = zpCodedError(kErrNoFormSet, kThisFile, __LINE__, "no entity");
    try {
        const zpMoveableArrayList& formSets = mEntity->GetFormSetList();
        for (uint16_t i = 0; i < formSets.GetCount(); ++i) {
            auto* formSet = dynamic_cast<zccFormSet*>(formSets.GetAt(i));
            if (formSet == nullptr || !HasPaymentTable(formSet))
                continue;
            zccForm* form = PaymentForm(formSet);
            if (form == nullptr)
                continue;
            std::unique_ptr<zccTableRowAccessor> table;
            zpString jurisdiction, shortName;
            // Failing to open the table skips this form set alone. A jurisdiction or short name
            // that comes back as an error is merely left blank, since the rows are still usable
            // without it.
            try {
                table = std::make_unique<zccTableRowAccessor>(form, zctFormID(kPaymentTable));
                if (zctFormSet* formSetTemplate = formSet->GetFormSetTemplate()) {
                    zpError e(0);
                    zefFormSetInfo info(formSetTemplate);
                    info.GetFormSetString7(e, jurisdiction);
                    if (e.IsError())
                        jurisdiction.Clear();
                    if (formSetTemplate->GetShortName(shortName).IsError())
                        shortName.Clear();
                }
            } catch (const zpExceptionBase&) {
                continue;
            }
            // Rows are numbered from 1, and the number is kept in the record.
            for (uint16_t row = 1; row <= table->GetRowCount(); ++row) {
                try {
                    if (!table->SetCurrentRow(row))
                        continue;
                    auto record = std::make_unique<zefPaymentTableRow>();
                    record->mFormSetID = formSet->GetFormSetID();
                    record->mFormSetName = formSet->GetTemplateString18();
                    zpString text;
                    Cell(*table, "SEF", text);
                    // Any text in the cell counts as marked; its content is not examined.
                    record->mEFile = text.IsEmpty() ? 0 : 1;
                    Cell(*table, "STTRDATE", record->mTransmitDate);
                    Cell(*table, "EFEPERD", record->mPeriodText);
                    Cell(*table, "EFELINK", record->mLink);
                    Cell(*table, "STACCDT", record->mAcceptDate);
                    record->mClass = GetCellNumber(*table, "EFECLASS");
                    record->mPeriod = GetCellNumber(*table, "PMTPER");
                    record->mStatus = GetCellNumber(*table, "PAYSTAT");
                    record->mRow = row;
                    record->mJurisdiction = jurisdiction;
                    // Only quarterly payments get a description, and only with a short name to
                    // start it. Short name "Ohio" and period 2 give "Ohio Q2 Estimated Payment".
                    if (record->mClass == kQuarterlyClass && !shortName.IsEmpty()) {
                        const std::string description =
                            Std(shortName) + " Q" + std::to_string(record->mPeriod) + " Estimated Payment";
                        record->mDescription = zpString(description.c_str());
                    }
                    // The record stays with the unique_ptr until the list has accepted it. A
                    // failed Add therefore frees it on return, and release() afterwards prevents a
                    // second delete.
                    zpError added = rows.Add(record.get());
                    if (added.IsError())
                        return rError = added;
                    record.release();
                } catch (const zpExceptionBase&) {
                    // An unreadable row is left out; the others still count.
                }
            }
        }
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    } catch (const std::bad_alloc&) {
        // The handler around each row takes library exceptions only, so running out of memory
        // there ends the whole load with error 3.
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the payment rows");
    }
    return rError;
}

// Loads every row into a temporary list and adds copies of the fitting ones to the caller's list.
// Copies are needed because the temporary rows are deleted at the end. After an error the copies
// already added stay in rows.
void zefPaymentTable::Pick(zpError& rError, RowList& rows, bool transmitted)
{
    RowList loaded(true);
    LoadRows(rError, loaded);
    if (rError.IsOK()) {
        for (uint16_t i = 0; i < loaded.GetCount(); ++i) {
            zefPaymentTableRow* row = loaded.GetAt(i);
            // Keeps e-file rows whose transmit date fits the request. With transmitted false, a
            // blank date gives true != true, so the row is kept, and a filled one gives false !=
            // true, so it is skipped; with transmitted true it is the reverse.
            if (row == nullptr || row->mEFile == 0 || row->mTransmitDate.IsEmpty() != !transmitted)
                continue;
            auto* copy = new (std::nothrow) zefPaymentTableRow(*row);
            if (copy == nullptr) {
                rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a payment row");
                break;
            }
            rError = rows.Add(copy);
            if (rError.IsError()) {
                // The list did not take the copy, so it is still owned here.
                delete copy;
                break;
            }
        }
    }
    // The breaks above and a failed load both arrive here, so the temporary rows are freed in each
    // case.
    loaded.DeleteAll();
}

zpError zefPaymentTable::GetPendingPayments(zpError& rError, RowList& rows)
{
    rError = zpError(0);
    Pick(rError, rows, false);
    return rError;
}

zpError zefPaymentTable::GetTransmittedPayments(zpError& rError, RowList& rows)
{
    rError = zpError(0);
    Pick(rError, rows, true);
    return rError;
}

// Null when there is no entity, no form set of that id, or no payment form in it; PaymentForm
// accepts the null form set.
zccForm* zefPaymentTable::GetPaymentForm(const zpString& formSetID) const
{
    auto* formSet = mEntity != nullptr ? dynamic_cast<zccFormSet*>(mEntity->FindFormSetByID(formSetID)) : nullptr;
    return PaymentForm(formSet);
}

namespace {

// An empty result is made an error, so that a date without text cannot blank the cell.
zpError DateText(const zpDate& date, zpString& out)
{
    zpError e = date.Format(out, "%m/%d/%Y");
    if (e.IsOK() && out.IsEmpty())
        e = zpCodedError(1, kThisFile, __LINE__, "the date has no text");
    return e;
}

} // namespace

// Finds the first row whose class and period both match, then reads the cell into read, or writes
// the text of write or date. The callers each pass just one of the three. When no row matches, the
// result is OK, nothing is written and read keeps its old content.
void zefPaymentTable::AtRow(zpError& rError, const zpString& formSetID, uint16_t efileClass, const zpString& period,
                            const char* cellID, const zpString* write, zpString* read, const zpDate* date)
{
    rError = zpError(0);
    // Form set and form, such as "ABC.SEFPAYMT" for the id "ABC", attached as context to any error
    // at the end.
    const std::string path = Std(formSetID) + "." + kPaymentForm;
    try {
        if (mEntity == nullptr || mEntity->FindFormSetByID(formSetID) == nullptr) {
            rError = zpCodedError(kErrNoFormSet, kThisFile, __LINE__, "no such form set");
        } else if (zccForm* form = GetPaymentForm(formSetID); form == nullptr) {
            rError = zpCodedError(kErrNoForm, kThisFile, __LINE__, "no payment form");
        } else {
            zccTableRowAccessor table(form, zctFormID(kPaymentTable));
            for (uint16_t row = 1; row <= table.GetRowCount(); ++row) {
                if (!table.SetCurrentRow(row))
                    continue;
                zpString text;
                Cell(table, "EFEPERD", text);
                // The cell is read as a signed number, so it is cast before the comparison: a cell
                // of -1 becomes 65535 and matches that class. The period is compared as text.
                if (uint16_t(GetCellNumber(table, "EFECLASS")) != efileClass || !(text == period))
                    continue;
                if (read != nullptr)
                    Cell(table, cellID, *read);
                // A date is formatted only once its row is found: no row means nothing to write.
                zpString formatted;
                if (date != nullptr) {
                    rError = DateText(*date, formatted);
                    // Points at a local of this pass of the loop, which is valid because the write
                    // and the break follow before it goes out of scope.
                    write = &formatted;
                }
                // A date that could not be formatted leaves rError set, and the cell is then not
                // touched.
                if (write != nullptr && rError.IsOK())
                    table.SetCellInRow(rError, row, zctFormID(cellID), *write);
                break;
            }
        }
    } catch (const zpExceptionBase& raised) {
        rError = raised;
    }
    if (rError.IsError())
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, path.c_str()));
}

// A missing row is not an error and leaves out unchanged, so a caller that must notice it should
// clear out beforehand.
zpError zefPaymentTable::GetPaymentStatus(zpError& rError, const zpString& formSetID, uint16_t efileClass,
                                          const zpString& period, zpString& out)
{
    AtRow(rError, formSetID, efileClass, period, "PAYSTAT", nullptr, &out);
    return rError;
}

// The number is stored as decimal text: status 3 is written as "3". With no matching row nothing
// is stored and the result is OK.
zpError zefPaymentTable::SetPaymentStatus(zpError& rError, const zpString& formSetID, uint16_t efileClass,
                                          const zpString& period, int32_t status)
{
    const zpString text(std::to_string(status).c_str());
    AtRow(rError, formSetID, efileClass, period, "PAYSTAT", &text, nullptr);
    return rError;
}


// Passes the date unformatted, so AtRow turns it into text only when the row exists.
zpError zefPaymentTable::SetAcceptDate(zpError& rError, const zpString& formSetID, uint16_t efileClass,
                                       const zpString& period, const zpDate& date)
{
    AtRow(rError, formSetID, efileClass, period, "STACCDT", nullptr, nullptr, &date);
    return rError;
}

// Filling this cell moves an e-file row from the pending payments to the transmitted ones, since
// Pick separates them by this date.
zpError zefPaymentTable::SetTransmitDate(zpError& rError, const zpString& formSetID, uint16_t efileClass,
                                         const zpString& period, const zpDate& date)
{
    AtRow(rError, formSetID, efileClass, period, "STTRDATE", nullptr, nullptr, &date);
    return rError;
}
