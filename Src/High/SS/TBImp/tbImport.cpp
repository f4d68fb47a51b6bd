// ztbImport: one trial-balance import on one form set.
#include "Src/High/SS/TBImp/tbImport.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFIter.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccPRemov.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/TBImp/tbDecml.h"
#include "Src/High/SS/TBImp/tbStream.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pString.h"

// Links the accounts of a trial balance to tax lines on the forms of one form set and writes their
// balances there. Reading a file fills a chart of accounts held by the persistent data; a tax line
// then becomes the current link, accounts are added or unlinked, and ApplyModifiedLinks writes the
// changed links through mImport. Account moves are noted in mPending until they are applied or
// cancelled. Links find their place again through tags on forms and table rows. The saved state
// steers the work: an applied chart is not read again, while updating, forgetting, reapplying and
// clearing a line require that state. The current link and mPending point into the chart, so they
// go before it does.
static const char kThisFile[] = "tbImport";

namespace {

// The line is the caller's, so each use of __LINE__ tells which allocation failed.
zpError NoMemory(uint32_t line) { return zpCodedError(ktbErrNoMemory, kThisFile, line, "out of memory"); }

// Returns 0 when an error is already set or the form is null, so calls can be chained and the
// error tested once afterwards.
uint16_t FieldNumberOf(zpError& rError, zccForm* form, const zctFormID& fieldID)
{
    if (rError.IsError() || form == nullptr)
        return 0;
    return form->GetFieldNumber(rError, fieldID);
}

// Every form of the set, in list order.
std::vector<zccForm*> FormsOf(zpError& rError, zccFormSet* formSet)
{
    // The list is a snapshot: callers can walk it, backwards too, without an iterator that depends
    // on the form set. An error from the iterator gives an empty list.
    std::vector<zccForm*> forms;
    if (rError.IsError() || formSet == nullptr)
        return forms;
    zccFormIterator it(rError, formSet, 1, 0, 0, 0, zctFormID(), 0, 0, 0, 0, zctFormID(), 0);
    if (rError.IsError())
        return forms;
    for (zpBase* e = it.FirstMatch(); e != nullptr; e = it.NextMatch())
        if (auto* form = dynamic_cast<zccForm*>(e))
            forms.push_back(form);
    return forms;
}

bool IsItemizationForm(const zccForm* form) { return (form->GetFormType() & zccForm::kTypeItemization) != 0; }

// Builds a value from text. The result can be non-null while rError is set, because the
// constructor reports its own failure there; callers therefore delete the value on error, which is
// harmless when it is null.
zccValue* MakeValue(zpError& rError, uint8_t kind, const std::string& text)
{
    try {
        return new zccValue(rError, kind, text.c_str(), 0);
    } catch (const std::bad_alloc&) {
        // Turns the exception into an error code, so that callers have one way of failing to
        // handle.
        rError = NoMemory(__LINE__);
        return nullptr;
    }
}

}  // namespace

// ---------------------------------------------------------------- form functions

uint16_t ztbGetTableRowCount(zpError& rError, zccForm* form, const zctFormID& fieldID)
{
    // Gives 0 for an unknown field, an error or a missing template, which is why ztbIsTableField
    // can treat "more than 0 rows" as its whole test.
    if (rError.IsError() || form == nullptr || form->GetFormTemplate() == nullptr)
        return 0;
    zctForm* tmpl = form->GetFormTemplate();
    // Field lookups run between LockFields and UnlockFields; the count is copied out so that
    // nothing is read from the template after the unlock.
    tmpl->LockFields();
    const uint16_t field = tmpl->FindField(fieldID);
    const uint16_t rows = field != 0 ? tmpl->GetTableRowCount(field) : 0;
    tmpl->UnlockFields();
    return rows;
}

bool ztbIsTableField(zpError& rError, zccForm* form, const zctFormID& fieldID)
{
    return ztbGetTableRowCount(rError, form, fieldID) > 0;
}

// Goes from field ID to field number to table index, and then asks the form, since used rows
// belong to the form and not to its template. A field outside a table gives 0.
uint16_t ztbGetLastUsedRow(zpError& rError, zccForm* form, const zctFormID& fieldID)
{
    if (rError.IsError() || form == nullptr || form->GetFormTemplate() == nullptr)
        return 0;
    zctForm* tmpl = form->GetFormTemplate();
    tmpl->LockFields();
    const uint16_t field = tmpl->FindField(fieldID);
    const uint16_t table = field != 0 ? tmpl->GetTableIndexOfField(field) : 0;
    tmpl->UnlockFields();
    return table != 0 ? form->GetLastUsedRowOfArray(rError, table) : 0;
}

// Empty means that there is no value object or that its state flags are all zero. An error gives
// false, so a failed query is not taken for an empty cell.
bool ztbIsEmptyValue(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row)
{
    if (rError.IsError() || form == nullptr)
        return false;
    const uint16_t field = FieldNumberOf(rError, form, fieldID);
    if (rError.IsError())
        return false;
    form->LockValues(rError);
    if (rError.IsError())
        return false;
    zccFormValue* value = form->GetValue(rError, field, row, true);
    const bool empty = value == nullptr || value->GetStateFlags() == 0;
    // The unlock comes before the error test, so that a failed GetValue does not leave the values
    // locked.
    form->UnlockValues();
    return rError.IsOK() && empty;
}

// Compares the displayed text without regard to case. Without a value object, shown keeps its
// default state and is what gets compared.
bool ztbValueEquals(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row, const std::string& text)
{
    if (rError.IsError() || form == nullptr)
        return false;
    const uint16_t field = FieldNumberOf(rError, form, fieldID);
    if (rError.IsError())
        return false;
    form->LockValues(rError);
    if (rError.IsError())
        return false;
    zpString shown;
    if (zccFormValue* value = form->GetValue(rError, field, row, false))
        static_cast<const zccValue*>(value)->GetText(rError, shown, 1);
    form->UnlockValues();
    return rError.IsOK() && ztbEqualNoCase(shown.GetText(), text);
}

// Takes the lowest row whose field is empty and which the form does not count as used; failing
// that, the highest used row. With five rows, 1 to 3 used and 4 empty, the result is 4; with all
// five used it is 5. A true result therefore does not prove that the row is free, and row is 0
// whenever the result is false.
bool ztbFindFreeRow(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t& row)
{
    row = 0;
    const uint16_t rows = ztbGetTableRowCount(rError, form, fieldID);
    if (rError.IsError() || rows == 0)
        return false;
    zctForm* tmpl = form->GetFormTemplate();
    tmpl->LockFields();
    // The field is known to exist here, because a row count above 0 was just obtained for it.
    const uint16_t table = tmpl->GetTableIndexOfField(tmpl->FindField(fieldID));
    tmpl->UnlockFields();
    for (uint16_t r = 1; r <= rows && rError.IsOK(); ++r)
        if (ztbIsEmptyValue(rError, form, fieldID, r) && !form->IsRowUsed(rError, table, r)) {
            row = r;
            return rError.IsOK();
        }
    for (uint16_t r = rows; r >= 1 && rError.IsOK(); --r)
        if (form->IsRowUsed(rError, table, r)) {
            row = r;
            return rError.IsOK();
        }
    return false;
}

// Flag 2 is enough alone; flag 4 counts only if the maximum number of copies is not 1. Flags 4
// with a maximum of 1 give false, flags 6 with the same maximum give true.
bool ztbIsRepeatingForm(zccForm* form)
{
    const zctForm* tmpl = form != nullptr ? form->GetFormTemplate() : nullptr;
    if (tmpl == nullptr)
        return false;
    const uint32_t flags = tmpl->GetFlags();
    return (flags & 2) != 0 || ((flags & 4) != 0 && tmpl->GetMaxCopies() != 1);
}

// A form qualifies only if every test passes: not the lead form, no child forms, persistent
// objects that permit removal, a repeating or itemization form, and no data. An error during the
// data check counts as not removable.
bool ztbIsRemovableForm(zpError& rError, zccForm* form)
{
    if (rError.IsError() || form == nullptr || form->GetFormTemplate() == nullptr)
        return false;
    // The lead form (state flag 8) stays, and so does one with child forms.
    if ((form->GetStateFlags() & zccFormBase::kLeadFormFlag) != 0 || form->HasChildForms())
        return false;
    if (!zccCanRemovePersistentObjects(*form))
        return false;
    if (!ztbIsRepeatingForm(form) && !IsItemizationForm(form))
        return false;
    const bool data = form->HasData(rError, true);
    return rError.IsOK() && !data;
}

// ---------------------------------------------------------------- ztbImport

zgiSourceTag* ztbImport::CreateSourceTag(zpError& rError)
{
    auto* bytes = new (std::nothrow) uint8_t[4]{'T', 'B', 'I', 0};
    auto* tag = bytes != nullptr ? new (std::nothrow) zgiSourceTag(4, bytes) : nullptr;
    if (tag == nullptr) {
        // The bytes go with the tag once it exists; they are freed here only if the tag could not
        // be made. If the byte allocation itself failed, this deletes a null pointer, which does
        // nothing.
        delete[] bytes;
        rError = NoMemory(__LINE__);
    }
    return tag;
}

// Picks up persistent data that the form set already holds, so an earlier import continues. When
// there is none, mData stays null until SetFileInfo creates it, and the methods that need a chart
// return without doing anything. A null form set ends the setup early.
ztbImport::ztbImport(zpError& rError, zccFormSet* formSet) : mImport(formSet), mFormSet(formSet), mTags(formSet)
{
    rError = 0;
    if (formSet == nullptr)
        return;
    mData = dynamic_cast<ztbPersistentData*>(formSet->FindPersistentObject(ztbPersistentData::kClassID));
    mSourceTag = CreateSourceTag(rError);
    if (mSourceTag != nullptr)
        mImport.SetSourceTag(mSourceTag);
}

ztbImport::~ztbImport() = default;

// Tests in two stages: the status flag tells whether some general import wrote the value, the
// source tag whether it was this one. It works with its own import object and tag, using neither
// mImport nor mData.
bool ztbImport::IsImportedValue(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row)
{
    try {
        if (rError.IsError() || form == nullptr || form->GetFormSet() == nullptr)
            return false;
        const uint16_t field = FieldNumberOf(rError, form, fieldID);
        if (rError.IsError() || field == 0)
            return false;
        form->LockValues(rError);
        if (rError.IsError())
            return false;
        zccFormValue* value = form->GetValue(rError, field, row, false);
        // Copied to a bool under the lock, since the value object is not touched after
        // UnlockValues.
        const bool general = value != nullptr && (value->GetStateFlags() & zgiGeneralImport::kImportedStatus) != 0;
        form->UnlockValues();
        if (rError.IsError() || !general)
            return false;
        // A fresh tag with the same bytes is enough, because the comparison goes by content and
        // not by pointer. It lives only as long as this call.
        std::unique_ptr<zgiSourceTag> tag(CreateSourceTag(rError));
        if (!tag)
            return false;
        zgiGeneralImport import(form->GetFormSet());
        const bool tagged = import.IsFieldTaggedWith(rError, tag.get(), form, field, row);
        return rError.IsOK() && tagged;
    } catch (...) {
        // Exceptions become "not imported" and do not reach the caller.
        return false;
    }
}

// The entry point of an import: it creates the persistent data when there is none, and reading a
// chart does nothing before that.
void ztbImport::SetFileInfo(zpError& rError, const ztbFileInfo& info, uint32_t state)
{
    rError = 0;
    if (mData == nullptr) {
        if (mFormSet == nullptr)
            return;
        auto* data = new (std::nothrow) ztbPersistentData(rError, mFormSet);
        if (data == nullptr) {
            rError = NoMemory(__LINE__);
            return;
        }
        if (rError.IsError()) {
            // The constructor can fail through rError and still leave an object. mData is set only
            // after this test, so it does not refer to half-built data.
            delete data;
            return;
        }
        mData = data;
    }
    mData->SetFileInfo(info);
    mData->SetState(state);
}

// Without data the result is 0 and info keeps what the caller had in it.
uint32_t ztbImport::GetFileInfo(ztbFileInfo& info) const
{
    if (mData == nullptr)
        return 0;
    info = mData->GetFileInfo();
    return mData->GetState();
}

// A non-null result also proves that mData is not null. Several methods rely on this and use mData
// after testing only the chart.
ztbChartOfAccounts* ztbImport::GetChartOfAccounts() const { return mData != nullptr ? mData->GetChart() : nullptr; }

// Has to run before a chart is deleted, because mCurrent and the accounts in mPending are raw
// pointers into it.
void ztbImport::DropEditing()
{
    mCurrent = nullptr;
    mItemize = false;
    mPending.clear();
}

// Reads the file into a new chart and swaps it in only when the reading succeeded, so a bad file
// leaves the old chart in place. With keepLinks the old links are rebuilt on the new accounts. An
// applied import is not read again; its existing links are just bound to the form set.
void ztbImport::ReadChartOfAccounts(zpError& rError, const zosPath& path, uint32_t kind, bool keepLinks)
{
    rError = 0;
    if (mData == nullptr)
        return;
    if (mData->GetState() != ztbPersistentData::kStateApplied) {
        auto chart = std::unique_ptr<ztbChartOfAccounts>(new (std::nothrow) ztbChartOfAccounts());
        if (!chart) {
            rError = NoMemory(__LINE__);
            return;
        }
        {
            // The inner block ends the stream's life before the chart is sorted and installed.
            std::unique_ptr<ztbIStream> stream;
            if (kind == kFileDbase)
                stream.reset(new (std::nothrow) ztbIDbaseStream(rError, path));
            else
                stream.reset(new (std::nothrow) ztbIAsciiStream(rError, path, kind));
            // A null stream always ends with rError set, so the OK test below also guards the
            // pointer.
            if (!stream && rError.IsOK())
                rError = NoMemory(__LINE__);
            if (rError.IsOK())
                stream->ReadChart(rError, *chart);
        }
        if (rError.IsError())
            return;
        chart->SortAccounts();
        ztbChartOfAccounts* old = mData->GetChart();
        // The new chart goes in before the links are carried over, because CarryOverLinks and
        // LinkAccount reach it through GetChartOfAccounts. The old one stays alive in old until
        // the outcome is known.
        mData->SetChart(chart.release());
        if (old != nullptr) {
            if (keepLinks)
                CarryOverLinks(rError, *old);
            DropEditing();
            if (rError.IsOK()) {
                delete old;
            } else {
                // Carrying over failed: the new chart is dropped and the old one put back. The
                // editing state is already gone in this case too.
                delete mData->GetChart();
                mData->SetChart(old);
            }
        }
    }
    if (rError.IsOK() && mData->GetChart() != nullptr)
        mData->GetChart()->BindLinks(mFormSet);
}

// Rebuilds links by what they stand for, not by ID: each linked account of the old chart is looked
// up in the new one and linked to the same form detail, field and row label. Accounts that are no
// longer in the file drop out, as do old links left without an account.
void ztbImport::CarryOverLinks(zpError& rError, ztbChartOfAccounts& oldChart)
{
    ztbChartOfAccounts* chart = GetChartOfAccounts();
    if (rError.IsError() || chart == nullptr)
        return;
    for (size_t i = 0; i < oldChart.GetAccountCount() && rError.IsOK(); ++i) {
        const ztbAccount* old = oldChart.GetAccount(i);
        if (!old->IsLinked())
            continue;
        size_t index = 0;
        ztbAccount* account = nullptr;
        ztbLinkTaxLine* link = nullptr;
        // The ID of a linked account can be a reference number from the file with no link behind
        // it; such an account is skipped.
        if (!chart->FindAccount(index, account, *old) || !oldChart.FindLinkByID(old->GetLinkID(), index, link))
            continue;
        // LinkAccount looks for an equal link before it makes one, so accounts that shared a link
        // can meet in one again. It also marks the link as modified, which is what makes the next
        // ApplyModifiedLinks write it.
        LinkAccount(rError, account, link->GetFormDetail(), link->GetFieldID(), link->GetRowLabel(),
                    link->GetParents());
    }
    if (rError.IsOK())
        chart->SetTagCounters(oldChart.GetFormTagCounter(), oldChart.GetValueTagCounter());
}

// Replaces the file behind an import that is already applied: rebind, read, carry the links over,
// clear the forms, write again. Nothing happens in any other state.
void ztbImport::UpdateFromFile(zpError& rError, const zosPath& path, uint32_t kind)
{
    rError = 0;
    if (mData == nullptr || mData->GetState() != ztbPersistentData::kStateApplied || mData->GetChart() == nullptr)
        return;
    bool changed = false;
    // Runs first so that links whose tax line is gone or no longer takes an amount lose their
    // accounts, and are not carried into the new chart.
    RebindLinks(rError, changed);
    if (rError.IsError())
        return;
    // Ownership moves to old and the data's pointer is cleared, so ReadChartOfAccounts sees no
    // previous chart: it neither deletes this one nor drops the editing state.
    std::unique_ptr<ztbChartOfAccounts> old(mData->GetChart());
    mData->SetChart(nullptr);
    // ReadChartOfAccounts skips the file while the state is "applied", so the state has to change
    // before the call.
    mData->SetState(ztbPersistentData::kStateChanging);
    ReadChartOfAccounts(rError, path, kind, false);
    if (rError.IsOK())
        CarryOverLinks(rError, *old);
    if (rError.IsError()) {
        // The chart held before stays; the state stays "changing".
        delete mData->GetChart();
        // Whatever chart the failed attempt left is deleted before release() hands the earlier one
        // back, so exactly one chart remains.
        mData->SetChart(old.release());
        return;
    }
    // The current link and the pending changes point into the chart that goes now; a failed
    // read, which puts that chart back, leaves them as they were.
    DropEditing();
    old.reset();
    ClearAllImportedValues(rError);
    // The carried links are all marked modified by LinkAccount, so they are written to the cleared
    // forms; success sets the state back to "applied".
    ApplyModifiedLinks(rError);
}

// The pointers belong to the chart and become invalid when it is replaced. An unknown selection
// gives an empty list, as does the current-link selection when no link is chosen.
void ztbImport::GetAccounts(zpError& rError, uint32_t selection, std::vector<ztbAccount*>& accounts) const
{
    rError = 0;
    accounts.clear();
    const ztbChartOfAccounts* chart = GetChartOfAccounts();
    if (chart == nullptr)
        return;
    if (selection == kCurrentLinkAccounts) {
        if (mCurrent != nullptr)
            accounts = mCurrent->GetAccounts();
        return;
    }
    if (selection > kUnlinkedAccounts)
        return;
    for (size_t i = 0; i < chart->GetAccountCount(); ++i) {
        ztbAccount* a = chart->GetAccount(i);
        // One comparison serves both remaining selections: for linked accounts the left side is
        // true and IsLinked must be true, for unlinked accounts it is false and IsLinked must be
        // false.
        if (selection == kAllAccounts || (selection == kLinkedAccounts) == a->IsLinked())
            accounts.push_back(a);
    }
}

// Income accounts are read from their own column and the other types from the balance column, both
// as set in the file info. Display, sum and single entries all ask here, so they show and write
// the same amount.
uint32_t ztbImport::ColumnOf(const ztbAccount& account) const
{
    if (mData == nullptr)
        return 0;
    const ztbFileInfo& info = mData->GetFileInfo();
    return account.GetType() == ztbAccount::kIncome ? info.incomeColumn : info.balanceColumn;
}

void ztbImport::GetAccountDisplay(const ztbAccount& account, std::string& display, std::string& description,
                                  std::string& amount) const
{
    display = account.GetDisplayAccount();
    description = account.GetDescription();
    amount.clear();
    account.GetBalance(ColumnOf(account), amount);
}

// The result tells whether the account is linked, not whether texts were found. An ID that names
// no link gives true with both texts empty.
bool ztbImport::GetAccountLinkText(const ztbAccount& account, std::string& title, std::string& text,
                                   zpError& rError)
{
    rError = 0;
    title.clear();
    text.clear();
    ztbChartOfAccounts* chart = GetChartOfAccounts();
    if (!account.IsLinked() || chart == nullptr)
        return account.IsLinked();
    size_t index = 0;
    ztbLinkTaxLine* link = nullptr;
    if (chart->FindLinkByID(account.GetLinkID(), index, link))
        link->GetTexts(rError, title, text);
    return true;
}

// A form is identified by its form ID plus its tag, since copies of a form share the ID.
ztbFormDetail ztbImport::DetailOf(zpError& rError, zccForm* form)
{
    std::string tag;
    mTags.GetFormTag(rError, form, tag);
    return ztbFormDetail(form->GetFormID(), tag);
}

// Translates a place on a form into the key that links are stored under: form ID and tag, field ID
// and, for table fields, the row's label. On success it also overwrites the link's tax line with
// the given one, so the link then points at the caller's form and row.
bool ztbImport::FindLink(const ztbTaxLine& taxLine, size_t& index, ztbLinkTaxLine*& link)
{
    link = nullptr;
    index = 0;
    ztbChartOfAccounts* chart = GetChartOfAccounts();
    zccForm* form = taxLine.GetForm();
    if (chart == nullptr || form == nullptr)
        return false;
    zpError error(0);
    std::string tag;
    // Links are matched by tag, so a form without one cannot lead to a link.
    if (!mTags.GetFormTag(error, form, tag))
        return false;
    zctFormID fieldID;
    form->GetFieldIDByNumber(error, taxLine.GetField(), fieldID);
    // Outside a table, or in a row without a value tag, the label stays empty and takes part in
    // the search that way.
    std::string label;
    if (ztbIsTableField(error, form, fieldID))
        mTags.GetValueTag(error, form, fieldID, taxLine.GetRow(), label);
    if (error.IsError() || !chart->FindLink(ztbFormDetail(form->GetFormID(), tag), fieldID, label, index, link))
        return false;
    link->GetTaxLine() = taxLine;
    return true;
}

// Makes the link of a tax line current, creating it if needed. The previous choice is dropped
// first, so an error or a line that takes no amount leaves no current link. A new link has no
// accounts yet and disappears at the next PruneLinks if it gets none.
void ztbImport::ChooseTaxLine(zpError& rError, const ztbTaxLine& taxLine)
{
    rError = 0;
    mCurrent = nullptr;
    bool accepts = false;
    taxLine.AcceptsAmount(rError, accepts);
    ztbChartOfAccounts* chart = GetChartOfAccounts();
    if (rError.IsError() || chart == nullptr || !accepts)
        return;
    size_t index = 0;
    ztbLinkTaxLine* link = nullptr;
    if (!FindLink(taxLine, index, link)) {
        auto made = std::unique_ptr<ztbLinkTaxLine>(new (std::nothrow)
                                                        ztbLinkTaxLine(rError, chart->NextLinkID(), taxLine));
        if (!made) {
            rError = NoMemory(__LINE__);
            return;
        }
        if (rError.IsError())
            return;
        // The raw pointer is taken before the move empties made; the chart owns the link from then
        // on.
        link = made.get();
        chart->AddLink(std::move(made));
    }
    mCurrent = link;
}

// Switching on is only a request: if the form cannot itemize this field and row, or asking fails,
// the flag ends up false. The link is marked modified either way, so it is written again.
void ztbImport::SetItemize(bool flag)
{
    if (mCurrent == nullptr || flag == mItemize)
        return;
    if (flag) {
        zpError error(0);
        const ztbTaxLine& line = mCurrent->GetTaxLine();
        const bool can =
            line.GetForm() != nullptr && line.GetForm()->CanItemizeField(line.GetField(), line.GetRow(), error);
        flag = can && error.IsOK();
    }
    mItemize = flag;
    mCurrent->SetModified(true);
}

// An account of the current link counts as free. If link 5 is current, accounts with IDs 0 and 5
// pass and one with ID 3 makes the result false.
bool ztbImport::AccountsFreeForCurrentLink(const std::vector<ztbAccount*>& accounts) const
{
    if (mCurrent == nullptr)
        return true;
    return std::none_of(accounts.begin(), accounts.end(), [&](const ztbAccount* a) {
        return a->IsLinked() && a->GetLinkID() != mCurrent->GetLinkID();
    });
}

// Moves an account to the current link and notes it for CancelPendingLinks. Moving from link 3 to
// link 5 leaves two records in mPending: first previous ID 3, written by UnlinkAccount, then
// previous ID 0, written here.
void ztbImport::AddAccountToCurrentLink(zpError& rError, ztbAccount* account)
{
    rError = 0;
    if (mData == nullptr || GetChartOfAccounts() == nullptr || mCurrent == nullptr || account == nullptr)
        return;
    if (account->IsLinked()) {
        // Both tests are needed, because a matching ID may come from the file while the link does
        // not hold the account.
        if (account->GetLinkID() == mCurrent->GetLinkID() && mCurrent->ContainsAccount(account))
            return;
        UnlinkAccount(rError, account);
        if (rError.IsError())
            return;
    }
    // The account gets its ID only after the link has accepted it, so a failed add leaves it
    // unlinked.
    rError = mCurrent->AddAccount(account);
    if (rError.IsError())
        return;
    account->SetLinkID(mCurrent->GetLinkID());
    mCurrent->SetModified(true);
    mPending.push_back(ztbPendingAccountLink(account, 0));
}

// Takes the account out of its link and notes the old ID, so that the change can be undone. The
// link stays in the chart even if it is now empty, and is marked modified so that its value on the
// form gets rewritten.
void ztbImport::UnlinkAccount(zpError& rError, ztbAccount* account)
{
    rError = 0;
    ztbChartOfAccounts* chart = GetChartOfAccounts();
    if (chart == nullptr || account == nullptr || !account->IsLinked())
        return;
    size_t index = 0;
    ztbLinkTaxLine* link = nullptr;
    const uint32_t previous = account->GetLinkID();
    if (!chart->FindLinkByID(previous, index, link)) {
        // A reference number from the file that names no link.
        account->SetLinkID(0);
        return;
    }
    account->SetLinkID(0);
    link->RemoveAccount(account);
    link->SetModified(true);
    mPending.push_back(ztbPendingAccountLink(account, previous));
}

// Links by description instead of by the current link, for links rebuilt from an older chart.
// Unlike AddAccountToCurrentLink it writes nothing to mPending, so CancelPendingLinks does not
// undo it.
void ztbImport::LinkAccount(zpError& rError, ztbAccount* account, const ztbFormDetail& detail,
                            const zctFormID& fieldID, const std::string& rowLabel,
                            const std::vector<ztbFormDetail>& parents)
{
    rError = 0;
    ztbChartOfAccounts* chart = GetChartOfAccounts();
    if (chart == nullptr || account == nullptr)
        return;
    size_t index = 0;
    ztbLinkTaxLine* link = nullptr;
    if (!chart->FindLink(detail, fieldID, rowLabel, index, link)) {
        auto made = std::unique_ptr<ztbLinkTaxLine>(new (std::nothrow) ztbLinkTaxLine(
            rError, chart->NextLinkID(), detail, fieldID, rowLabel, parents, mFormSet));
        if (!made) {
            rError = NoMemory(__LINE__);
            return;
        }
        if (rError.IsError())
            return;
        link = made.get();
        chart->AddLink(std::move(made));
    }
    rError = link->AddAccount(account);
    if (rError.IsError())
        return;
    account->SetLinkID(link->GetLinkID());
    link->SetModified(true);
}

void ztbImport::CancelPendingLinks(zpError& rError)
{
    rError = 0;
    ztbChartOfAccounts* chart = GetChartOfAccounts();
    if (mData == nullptr || chart == nullptr || mCurrent == nullptr)
        return;
    // Newest first, since an account can have several records. For a move from link 3 to link 5,
    // the record with 0 takes it out of the current link, and then the record with 3 puts it back
    // into link 3. The other order would leave it unlinked.
    for (auto it = mPending.rbegin(); it != mPending.rend(); ++it) {
        if (it->GetPreviousLinkID() != 0) {
            size_t index = 0;
            ztbLinkTaxLine* link = nullptr;
            if (chart->FindLinkByID(it->GetPreviousLinkID(), index, link)) {
                // The account may sit in another link by now; it is taken out there first, so that
                // it does not belong to two links.
                if (ztbLinkTaxLine* now = nullptr; it->GetAccount()->IsLinked() &&
                                                   chart->FindLinkByID(it->GetAccount()->GetLinkID(), index, now))
                    now->RemoveAccount(it->GetAccount());
                if (!link->ContainsAccount(it->GetAccount()))
                    rError = link->AddAccount(it->GetAccount());
                it->GetAccount()->SetLinkID(it->GetPreviousLinkID());
                link->SetModified(false);
            }
        } else {
            it->GetAccount()->SetLinkID(0);
            mCurrent->RemoveAccount(it->GetAccount());
            mCurrent->SetModified(false);
        }
    }
    mPending.clear();
    // Removes links that the undone changes left without accounts, which can include the current
    // one.
    PruneLinks();
}

void ztbImport::PruneLinks()
{
    ztbChartOfAccounts* chart = GetChartOfAccounts();
    if (chart == nullptr)
        return;
    // Counts down, so deleting entry i does not shift the entries still to be visited. With three
    // links the order is 2, 1, 0; with none the loop does not start.
    for (size_t i = chart->GetLinkCount(); i-- > 0;) {
        ztbLinkTaxLine* link = chart->GetLink(i);
        if (link->HasAccounts())
            continue;
        // Cleared before the delete, or mCurrent would point to a freed link.
        if (link == mCurrent)
            mCurrent = nullptr;
        chart->DeleteLinkAt(i);
    }
}

// Writes the modified links to the forms. The "applied" state is set only if all went well, and
// with it the methods that require that state begin to act.
void ztbImport::ApplyModifiedLinks(zpError& rError)
{
    rError = 0;
    ztbChartOfAccounts* chart = GetChartOfAccounts();
    if (mData == nullptr || chart == nullptr)
        return;
    // From here on the changes are final; CancelPendingLinks finds nothing to undo.
    mPending.clear();
    for (size_t i = 0; i < chart->GetLinkCount() && rError.IsOK(); ++i) {
        ztbLinkTaxLine* link = chart->GetLink(i);
        if (!link->IsModified())
            continue;
        // The itemize choice belongs to the current link alone; the others are written as one sum
        // unless their field already has an itemization. ApplyLink may empty a link but does not
        // delete it, so the index stays valid.
        ApplyLink(rError, link, link == mCurrent && mItemize);
        link->SetModified(false);
    }
    if (rError.IsOK()) {
        PruneLinks();
        mData->SetState(ztbPersistentData::kStateApplied);
    }
}

// Brings the form in line with one link: settles tags, field and row, clears the earlier import
// there, then writes either the sum or one entry per account. A link without accounts stops after
// the clearing, and DetachLink uses that to wipe its value.
void ztbImport::ApplyLink(zpError& rError, ztbLinkTaxLine* link, bool byAccount)
{
    rError = 0;
    ztbChartOfAccounts* chart = GetChartOfAccounts();
    if (link == nullptr || chart == nullptr)
        return;
    ztbTaxLine& line = link->GetTaxLine();
    // 1. Form tags.
    if (line.GetForm() == nullptr) {
        // The form is not bound, so the tags are completed first and FindForm then works from the
        // completed details. Since line is a reference, a form stored in the link's tax line is
        // visible in step 2.
        if (link->GetFormDetail().GetTag().empty())
            link->GetFormDetail().SetTag(std::to_string(chart->NextFormTagNumber()));
        for (ztbFormDetail& parent : link->GetParents())
            if (parent.GetTag().empty())
                parent.SetTag(std::to_string(chart->NextFormTagNumber()));
        link->FindForm(rError);
    } else {
        if (link->GetFormDetail().GetTag().empty()) {
            link->GetFormDetail().SetTag(std::to_string(chart->NextFormTagNumber()));
            mTags.TagForm(rError, line.GetForm(), link->GetFormDetail().GetTag());
        }
        zccForm* parentForm = line.GetForm()->GetParentForm();
        // Details and real parents are walked in step: the first detail describes the direct
        // parent, the second the parent of that one. parentForm moves up for parents that already
        // have a tag as well, or the following tags would land one level too low.
        for (ztbFormDetail& parent : link->GetParents()) {
            if (parentForm == nullptr || rError.IsError())
                break;
            if (parent.GetTag().empty()) {
                parent.SetTag(std::to_string(chart->NextFormTagNumber()));
                mTags.TagForm(rError, parentForm, parent.GetTag());
            }
            parentForm = parentForm->GetParentForm();
        }
    }
    if (rError.IsError())
        return;
    // 2.
    zccForm* form = line.GetForm();
    if (form == nullptr) {
        rError = zpCodedError(ktbErrFormNotFound, kThisFile, __LINE__, "the form of a link cannot be found");
        return;
    }
    if (line.GetField() == 0)
        line.SetField(FieldNumberOf(rError, form, link->GetFieldID()));
    // 3. Row labels.
    const zctFormID fieldID = link->GetFieldID();
    if (ztbIsTableField(rError, form, fieldID)) {
        std::string label = link->GetRowLabel();
        bool made = false;
        if (!label.empty()) {
            // The label outlives row numbers. A link labelled 12 with row 0 gets row 4 if the
            // value tag 12 sits there; if no row carries it, the row stays 0.
            if (line.GetRow() == 0) {
                zctFormID found;
                uint16_t row = 0;
                if (mTags.FindRowByValueTag(rError, form, label, found, row))
                    line.SetRow(row);
            }
        } else if (line.GetRow() != 0) {
            // A known row without a label gets the next number. made records that the number is
            // new and still has to be written to the form.
            label = std::to_string(chart->NextValueTagNumber());
            made = true;
        } else {
            line.SetRow(1);
            // A row 1 that carries a value tag already leaves the label empty.
            std::string existing;
            if (!mTags.GetValueTag(rError, form, fieldID, 1, existing)) {
                label = std::to_string(chart->NextValueTagNumber());
                made = true;
            }
        }
        link->SetRowLabel(label);
        if (made)
            mTags.TagValue(rError, form, fieldID, line.GetRow(), label);
    }
    if (rError.IsError())
        return;
    // 4.
    bool accepts = false;
    line.AcceptsAmount(rError, accepts);
    if (rError.IsError())
        return;
    if (!accepts) {
        // Called without rewrite, because DetachLink would otherwise call ApplyLink again, which
        // would come back to this point.
        DetachLink(rError, link, false);
        return;
    }
    // 5. Clear what was there.
    SetImportContext(rError, form);
    // Clears before writing, so a value from an earlier run does not remain when the link has lost
    // its accounts or now uses another form of entry.
    ClearImportedValue(rError, form, fieldID, line.GetRow());
    zctFormID descID;
    link->GetDescriptionFieldID(rError, descID);
    // A description field outside a table is addressed with row 0, even if the amount sits in a
    // table row.
    const uint16_t descRow = !descID.IsBlank() && ztbIsTableField(rError, form, descID) ? line.GetRow() : 0;
    if (!descID.IsBlank())
        ClearImportedValue(rError, form, descID, descRow);
    // 6.
    if (rError.IsError() || !link->HasAccounts())
        return;
    // 7. The sign.
    bool reversed = false;
    link->GetSignReversalDefault(rError, reversed);
    // Two reversals cancel each other: a default of reversed combined with a reversed line writes
    // the amount with its own sign.
    if (line.IsSignReversed())
        reversed = !reversed;
    // 8.
    bool itemized = false;
    line.HasItemization(rError, itemized);
    if (rError.IsError())
        return;
    // An itemization already on the form leads to single entries even if the caller did not ask
    // for them.
    if (!itemized && !byAccount) {
        // 9. One sum, added exactly from the texts.
        ztbDecimal sum;
        for (const ztbAccount* account : link->GetAccounts()) {
            std::string text;
            account->GetBalance(ColumnOf(*account), text);
            sum.Add(ztbDecimal::FromText(text));
        }
        if (reversed)
            sum.Negate();
        const std::string description =
            descID.IsBlank() ? std::string() : link->GetAccounts().front()->GetDescription();
        // The sum is rounded once, at the end: 10.10 and 0.205 add up to 10.305 and are written as
        // 10.31, or as -10.31 when reversed. The description is that of the first account, which
        // exists because of the HasAccounts test above.
        WriteAmount(rError, sum.Format(2), form, fieldID, line.GetRow(), description, descID, false);
        return;
    }
    // 10. One entry per account.
    const std::vector<ztbAccount*> accounts = link->GetAccounts();
    for (const ztbAccount* account : accounts) {
        if (rError.IsError())
            return;
        std::string text;
        account->GetBalance(ColumnOf(*account), text);
        if (reversed) {
            // Works on the text, so the digits stay as they are in the account and are not rounded
            // as the sum is: 125.50 becomes -125.50 and -125.50 becomes 125.50.
            const size_t minus = text.find('-');
            if (minus != std::string::npos)
                text.erase(minus, 1);
            else
                text.insert(text.begin(), '-');
        }
        WriteAmount(rError, text, form, fieldID, line.GetRow(), account->GetDescription(), descID, true);
    }
}

// Writes one amount and, if there is a description field, its text. An amount goes into an
// itemization if one exists or byAccount asks for it, otherwise straight into the field.
void ztbImport::WriteAmount(zpError& rError, const std::string& amount, zccForm* form, const zctFormID& fieldID,
                            uint16_t row, const std::string& description, const zctFormID& descriptionFieldID,
                            bool byAccount)
{
    SetImportContext(rError, form);
    const uint16_t field = FieldNumberOf(rError, form, fieldID);
    if (rError.IsError())
        return;
    // Asked anew for every amount, because an entry written just before can have changed the
    // answer. The negated result goes to ImportItemizedAmount as its last argument.
    const bool itemized = form->FindItemization(field, row, rError) != nullptr;
    if (rError.IsError())
        return;
    if (itemized || byAccount) {
        uint8_t kind = 0;
        zctFormID itemsID;
        zctForm* tmpl = form->GetFormTemplate();
        if (tmpl != nullptr) {
            // A separate error object: if the itemization template or its AMT field cannot be
            // found, kind stays 0 and the import goes on.
            zpError local(0);
            tmpl->GetFieldItemizationFormID(local, itemsID, field);
            zctFormSet* setTemplate = mFormSet != nullptr ? mFormSet->GetFormSetTemplate() : nullptr;
            if (zctForm* items = local.IsOK() && setTemplate != nullptr ? setTemplate->FindForm(itemsID) : nullptr) {
                items->LockFields();
                if (const zctFieldRecord* amt = items->GetField(items->FindField(zctFormID("AMT"))))
                    kind = amt->GetKind();
                items->UnlockFields();
            }
        }
        zccValue* value = MakeValue(rError, kind, amount);
        // The second value is tried only if the first succeeded, and on an error both are deleted
        // here. After a call to mImport this method no longer deletes them.
        zccValue* text = rError.IsOK() ? MakeValue(rError, 7, description) : nullptr;
        if (rError.IsError()) {
            delete value;
            delete text;
            return;
        }
        mImport.ImportItemizedAmount(rError, value, text, form, fieldID, row, !itemized);
    } else {
        const uint8_t kind = form->GetFieldType(rError, field);
        zccValue* value = rError.IsOK() ? MakeValue(rError, kind, amount) : nullptr;
        if (rError.IsError()) {
            delete value;
            return;
        }
        mImport.ImportValue(rError, value, form, fieldID, row);
    }
    if (rError.IsError() || descriptionFieldID.IsBlank())
        return;
    const uint16_t descField = FieldNumberOf(rError, form, descriptionFieldID);
    const uint16_t descRow = ztbIsTableField(rError, form, descriptionFieldID) ? row : 0;
    if (rError.IsError())
        return;
    form->LockValues(rError);
    if (rError.IsError())
        return;
    bool write = true;
    if (zccFormValue* value = form->GetValue(rError, descField, descRow, false)) {
        const uint16_t s = value->GetStateFlags();
        // Leave what the user typed (or chose) there.
        if ((s & zgiGeneralImport::kImportedStatus) == 0 &&
            ((s & (1 | 4 | 8)) == 0 || ((s & 8) != 0 && (s & 4) != 0 && (s & 1) == 0)))
            write = false;
    }
    // Unlocked before the decision is used, so ImportValue runs without this lock.
    form->UnlockValues();
    if (!write || rError.IsError())
        return;
    zccValue* text = MakeValue(rError, 7, description);
    if (rError.IsError()) {
        delete text;
        return;
    }
    mImport.ImportValue(rError, text, form, descriptionFieldID, descRow);
}

void ztbImport::ImportText(zpError& rError, const std::string& text, zccForm* form, const zctFormID& fieldID,
                           uint16_t row)
{
    rError = 0;
    const uint16_t field = FieldNumberOf(rError, form, fieldID);
    // The value is built in the field's own type, asked from the form, so the same call serves
    // text and other fields.
    const uint8_t kind = rError.IsOK() ? form->GetFieldType(rError, field) : 0;
    if (rError.IsError())
        return;
    zccValue* value = MakeValue(rError, kind, text);
    if (rError.IsError()) {
        delete value;
        return;
    }
    mImport.ImportValue(rError, value, form, fieldID, row);
}

// Tells mImport which form the next operations concern. Methods that walk several forms have to
// call it again for each one.
void ztbImport::SetImportContext(zpError& rError, zccForm* form)
{
    if (rError.IsError() || form == nullptr)
        return;
    auto* address = new (std::nothrow) zccFormAddress(rError, form);
    if (address == nullptr) {
        rError = NoMemory(__LINE__);
        return;
    }
    mImport.SetFormContext(rError, address);
}

void ztbImport::ClearImportedValue(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t row)
{
    const uint16_t field = FieldNumberOf(rError, form, fieldID);
    if (rError.IsOK())
        mImport.ClearImportedValue(rError, form, field, row, false);
}

// Unlinks the accounts but leaves the empty link in the chart, so callers can go through links by
// index and call PruneLinks afterwards. With rewrite the link is applied once more, which clears
// its value from the form.
void ztbImport::DetachLink(zpError& rError, ztbLinkTaxLine* link, bool rewrite)
{
    if (rError.IsError() || link == nullptr)
        return;
    // The IDs are reset while the list still exists; after RemoveAllAccounts the link no longer
    // leads to its accounts.
    for (ztbAccount* account : link->GetAccounts())
        account->SetLinkID(0);
    link->RemoveAllAccounts();
    if (rewrite)
        ApplyLink(rError, link, false);
}

// Brings the links up to date with the forms: valid tax lines get their row refreshed, the others
// are bound again. Links that stay invalid or no longer take an amount lose their accounts. Empty
// links remain until PruneLinks.
void ztbImport::RebindLinks(zpError& rError, bool& changed)
{
    changed = false;
    ztbChartOfAccounts* chart = GetChartOfAccounts();
    if (chart == nullptr)
        return;
    for (size_t i = chart->GetLinkCount(); i-- > 0;) {
        ztbLinkTaxLine* link = chart->GetLink(i);
        // Each link has its own error object, so one failure does not keep the rest from being
        // handled; the first error is the one reported.
        zpError error(0);
        if (link->GetTaxLine().IsValid())
            link->RefreshRow(error);
        else
            link->Bind(error, mFormSet);
        const ztbTaxLine& line = link->GetTaxLine();
        const bool valid = line.IsValid();
        bool accepts = true;
        if (valid) {
            zpError asked(0);
            line.AcceptsAmount(asked, accepts);
            if (asked.IsError())
                accepts = true;
            if (!accepts) {
                zctFormID id;
                line.GetForm()->GetFieldIDByNumber(error, line.GetField(), id);
                // The line is still there but unsuitable, so the imported value is removed now;
                // after the detaching nothing would lead to it.
                SetImportContext(error, line.GetForm());
                ClearImportedValue(error, line.GetForm(), id, line.GetRow());
            }
        }
        if (!valid || !accepts) {
            DetachLink(error, link, false);
            changed = true;
        }
        if (error.IsError() && rError.IsOK())
            rError = error;
    }
}

// True if at least one value on the form carries this import's tag. The returned list is owned
// here and freed on leaving.
bool ztbImport::IsTrialBalanceForm(zpError& rError, zccForm* form)
{
    if (rError.IsError() || mSourceTag == nullptr)
        return false;
    std::unique_ptr<zgiSourceTagList> tags(mImport.GetFormValueTags(rError, form));
    if (!tags)
        return false;
    for (uint16_t i = 0; i < tags->GetCount(); ++i)
        if (tags->GetAt(i) != nullptr && tags->GetAt(i)->IsEqual(*mSourceTag))
            return true;
    return false;
}

void ztbImport::ForgetForm(zpError& rError, zccForm* form)
{
    rError = 0;
    ztbChartOfAccounts* chart = GetChartOfAccounts();
    // The order matters: the chart test comes before mData is used, and the cheap tests come
    // before the tag search over the form's values.
    if (form == nullptr || IsItemizationForm(form) || chart == nullptr ||
        mData->GetState() != ztbPersistentData::kStateApplied || !IsTrialBalanceForm(rError, form))
        return;
    bool changed = false;
    RebindLinks(rError, changed);
    if (rError.IsError())
        return;
    const ztbFormDetail detail = DetailOf(rError, form);
    // An empty tag could not tell this form from other copies, so nothing is detached then. No
    // rewrite: the links are emptied without writing to the form.
    if (rError.IsOK() && !detail.GetTag().empty())
        for (size_t i = 0; i < chart->GetLinkCount() && rError.IsOK(); ++i)
            if (chart->GetLink(i)->BelongsToForm(detail, true))
                DetachLink(rError, chart->GetLink(i), false);
    PruneLinks();
}

// Drops the links that fed one table row. In an ordinary table the link is found by the row's own
// label; in an itemization form it belongs to the field of the parent form that is itemized.
void ztbImport::ForgetTableRow(zpError& rError, zccForm* form, uint16_t table, uint16_t row)
{
    rError = 0;
    ztbChartOfAccounts* chart = GetChartOfAccounts();
    if (form == nullptr || table == 0 || row == 0 || chart == nullptr ||
        mData->GetState() != ztbPersistentData::kStateApplied || form->GetFormTemplate() == nullptr)
        return;
    zctForm* tmpl = form->GetFormTemplate();
    tmpl->LockFields();
    bool detached = false;
    for (uint16_t field = 1; field <= tmpl->GetFieldCount() && rError.IsOK(); ++field) {
        if (tmpl->GetTableIndexOfField(field) != table)
            continue;
        const ztbTaxLine line(mFormSet, form, field, row);
        bool imported = false;
        line.IsImportedValue(rError, imported);
        if (rError.IsError() || !imported)
            continue;
        // The columns of an itemization row lead to the same owner line, so one look is enough.
        // The rewrite clears the owner's imported value, since its entries no longer match the
        // accounts. Leaving by break keeps UnlockFields on the path.
        if (IsItemizationForm(form)) {
            zccForm* owner = form->GetParentForm();
            const ztbTaxLine ownerLine(mFormSet, owner, form->GetParentFieldNumber(), form->GetParentFieldIndex());
            size_t index = 0;
            ztbLinkTaxLine* link = nullptr;
            if (owner != nullptr && FindLink(ownerLine, index, link)) {
                DetachLink(rError, link, true);
                detached = true;
            }
            break;
        }
        zctFormID fieldID;
        form->GetFieldIDByNumber(rError, field, fieldID);
        std::string label;
        if (mTags.GetValueTag(rError, form, fieldID, row, label)) {
            size_t index = 0;
            ztbLinkTaxLine* link = nullptr;
            if (chart->FindLink(DetailOf(rError, form), fieldID, label, index, link)) {
                DetachLink(rError, link, false);
                detached = true;
            }
        }
    }
    tmpl->UnlockFields();
    if (detached)
        PruneLinks();
}

// Writes a line again from its accounts, even if its link is not marked modified. An existing
// itemization still gets one entry per account, because ApplyLink checks for that itself.
void ztbImport::ReapplyTaxLine(zpError& rError, const ztbTaxLine& taxLine)
{
    rError = 0;
    if (mData == nullptr || mData->GetState() != ztbPersistentData::kStateApplied || GetChartOfAccounts() == nullptr)
        return;
    bool changed = false;
    RebindLinks(rError, changed);
    size_t index = 0;
    ztbLinkTaxLine* link = nullptr;
    if (rError.IsOK() && FindLink(taxLine, index, link))
        ApplyLink(rError, link, false);
}

// Frees the accounts of a line and clears its value through the rewrite; the emptied link is then
// deleted.
void ztbImport::ClearTaxLine(zpError& rError, const ztbTaxLine& taxLine)
{
    rError = 0;
    if (mData == nullptr || mData->GetState() != ztbPersistentData::kStateApplied || GetChartOfAccounts() == nullptr)
        return;
    bool changed = false;
    RebindLinks(rError, changed);
    size_t index = 0;
    ztbLinkTaxLine* link = nullptr;
    if (rError.IsOK() && FindLink(taxLine, index, link)) {
        DetachLink(rError, link, true);
        PruneLinks();
    }
}

// Itemization forms are passed over and the rest are handled last to first. RemoveImport is given
// no form, so the context has to be set before each call.
void ztbImport::ClearAllImportedValues(zpError& rError)
{
    const std::vector<zccForm*> forms = FormsOf(rError, mFormSet);
    for (auto it = forms.rbegin(); it != forms.rend() && rError.IsOK(); ++it) {
        if (IsItemizationForm(*it))
            continue;
        SetImportContext(rError, *it);
        mImport.RemoveImport(rError, false, 1);
    }
}

// Clears the imported values. Without remove, the chart and its links are kept, so the import can
// be applied again; with remove, the tags and the persistent data go as well.
void ztbImport::EndImport(zpError& rError, bool remove)
{
    rError = 0;
    if (mData == nullptr)
        return;
    // Set before the clearing, so methods that require the "applied" state, such as ForgetForm, do
    // nothing if they are called meanwhile.
    mData->SetState(ztbPersistentData::kStateChanging);
    ClearAllImportedValues(rError);
    if (!remove || rError.IsError())
        return;
    mTags.RemoveAllTags(rError);
    if (rError.IsError())
        return;
    // Tags go first and data last, so an error on the way leaves the chart intact. The editing
    // pointers are dropped before the delete because they refer to that chart.
    DropEditing();
    delete mData;
    mData = nullptr;
}

void ztbImport::RemoveEmptyForms(zpError& rError)
{
    rError = 0;
    const std::vector<zccForm*> forms = FormsOf(rError, mFormSet);
    // Walks a snapshot of the forms from the last to the first, and the first error ends the walk.
    for (auto it = forms.rbegin(); it != forms.rend() && rError.IsOK(); ++it)
        if (ztbIsRemovableForm(rError, *it))
            RemoveForm(rError, *it);
}

void ztbImport::RemoveForm(zpError&, zccForm*) {}
