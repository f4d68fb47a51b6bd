// The payment method of each return, kept on the federal form set.
#include "Src/High/SS/EFiling/zefReturnPaidWith.h"

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/High/SS/EFConv/efStaTbl.h"
#include "Src/High/SS/Misc/zssPaymentID.h"
#include "Src/Low/AT/EFConv/efAtAddr.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// Reads and writes the number that tells how a return is paid, as text in one of two places on the
// federal form set. GetPaymentMethod and SetPaymentMethod ask IsFederalID which place applies: a
// misc address entry, through ReadMiscEntryText and WriteMiscEntryText, or a state's table cell,
// through StateCell. Both also consult the entity's zssPaymentID record, which can replace the
// stored number on reading. The helpers throw on failure, so a caller gets either a number or an
// exception.
const char kThisFile[] = "zefReturnPaidWith";

[[noreturn]] void Fail(Error_t_t code, int line, const char* context)
{
    zpCodedError(code, kThisFile, line, context).Throw();
}

void ThrowIf(const zpError& error)
{
    if (error.IsError())
        error.Throw();
}

// The failure is passed on with the place that met it.
void ThrowIf(const zpError& error, int line, const char* what)
{
    if (error.IsOK())
        return;
    zpError passed(error);
    passed.AddContext(zpCStringContext(kThisFile, uint32_t(line), what));
    passed.Throw();
}

zccEntity* EntityOf(zccFormSet* formSet) { return formSet->GetEntity(); }

} // namespace

zefReturnPaidWith::zefReturnPaidWith(zccFormSet* federal) : mFederal(federal)
{
    // The other methods use mFederal and its template without testing for null; they rely on this
    // check having passed.
    if (!IsFederalFormSet(federal))
        Fail(kErrNotFederal, __LINE__, "the payment method is kept on a federal form set");
}

bool zefReturnPaidWith::IsFederalFormSet(zccFormSet* formSet)
{
    // A null form set, a missing template and an error while reading the flag all answer false
    // here, whereas IsFederalID throws for them.
    if (formSet == nullptr || formSet->GetFormSetTemplate() == nullptr)
        return false;
    zpError error(0);
    zefFormSetInfo info(formSet->GetFormSetTemplate());
    return info.IsFederal(error) != 0 && error.IsOK();
}

bool zefReturnPaidWith::IsFederalID(const zpString& formSetID) const
{
    zctFormSetList* list = mFederal->GetFormSetTemplate()->GetFormSetList();
    zctFormSet* found = list != nullptr ? list->FindFormSet(formSetID.GetText()) : nullptr;
    if (found == nullptr)
        Fail(kErrNoTemplate, __LINE__, formSetID.GetText());
    zpError error(0);
    zefFormSetInfo info(found);
    const bool federal = info.IsFederal(error) != 0;
    ThrowIf(error, __LINE__, "reading the federal flag");
    return federal;
}

// The caller gives exactly one of read and write. A non-null read decides for reading; otherwise
// write is dereferenced and must not be null.
void zefReturnPaidWith::StateCell(const zpString& formSetID, bool column25, zpString* read, const zpString* write)
{
    zefStateAssignmentTableAccessor table(mFederal);
    if (!table.SelectFormSetRow(formSetID.GetText()))
        Fail(kErrNoRow, __LINE__, formSetID.GetText());
    zpError error(0);
    const uint16_t column = column25 ? kColumn25 : kColumn24;
    if (read != nullptr)
        table.GetText(error, column, *read);
    else
        table.SetText(error, column, *write);
    ThrowIf(error, __LINE__, read != nullptr ? "reading the state's payment method" : "writing the state's payment method");
}

void zefReturnPaidWith::ReadMiscEntryText(uint16_t index, zpString& out)
{
    zefAttMiscFieldAddressList list(mFederal);
    zctFormID form(""), field("");
    ThrowIf(list.GetAt(index, form, field));
    out.Clear();
    zpError error(0);
    zccValueLoader loader(mFederal);
    loader.GetFieldText(error, form, field, 0, out);
    ThrowIf(error);
}

void zefReturnPaidWith::WriteMiscEntryText(uint16_t index, const zpString& text)
{
    zefAttMiscFieldAddressList list(mFederal);
    zctFormID form(""), field("");
    ThrowIf(list.GetAt(index, form, field));
    zpError error(0);
    zccValueLoader loader(mFederal);
    loader.SetFieldText(error, form, field, text, 0, 1, 0);
    ThrowIf(error);
}

uint32_t zefReturnPaidWith::GetPaymentMethod(const zpString& formSetID, bool column25, bool skipPaymentID)
{
    zpString text;
    if (IsFederalID(formSetID))
        ReadMiscEntryText(kFederalEntry, text);
    else
        StateCell(formSetID, column25, &text, nullptr);
    const int32_t stored = int32_t(text.ToLong());
    if (stored == 0)
        return 0;
    // Only 1 to 4 pass through unchanged: a stored 3 gives 3, while 7 and -2 both give 5. Zero has
    // already returned as no method.
    uint32_t method = stored > 0 && stored < int32_t(kOtherMethod) ? uint32_t(stored) : kOtherMethod;
    if (skipPaymentID)
        return method;

    zccEntity* entity = EntityOf(mFederal);
    zssPaymentID* record = zssPaymentID::Find(entity);
    // On the first reading there is nothing to compare with: a new record is captured if it is
    // complete and dropped if not, and the stored method stands.
    if (record == nullptr) {
        record = zssPaymentID::FindOrCreate(entity);
        if (record->IsComplete())
            record->Capture();
        else
            delete record;
        return method;
    }
    const bool empty = record->IsEmpty();
    // An empty record, or a complete one that has not changed since its capture, turns any stored
    // method into 4. A stored 2 is then returned as 4, but the stored text is left alone. The
    // empty record is deleted, the unchanged one kept.
    if (empty || (record->IsComplete() && !record->HasChanged())) {
        method = kForcedMethod;
        if (empty)
            delete record;
    }
    return method;
}

void zefReturnPaidWith::SetPaymentMethod(const zpString& formSetID, const uint32_t& method, bool column25)
{
    zssPaymentID* record = zssPaymentID::FindOrCreate(EntityOf(mFederal));
    if (method == 0)
        delete record;
    else if (record->IsComplete())
        record->Capture();
    else
        delete record;

    const bool federal = IsFederalID(formSetID);
    zpError error(0);
    // The number is written as given, without clamping; limiting it to 5 happens on reading.
    const zpString text(error, unsigned(method));
    ThrowIf(error, __LINE__, "formatting the payment method");
    if (federal)
        WriteMiscEntryText(kFederalEntry, text);
    else
        StateCell(formSetID, column25, nullptr, &text);
}
