// zefStatusMgr: replies archived and applied to the forms, filing status and its dates kept in step.

#include "Src/High/SS/EFiling/efStaMgr.h"

#include <strings.h>

#include <cctype>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Interface/ILogger.h"
#include "Platform/Win32/Win32Clock.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/High/SS/EFConv/efStaTbl.h"
#include "Src/High/SS/EFiling/efOVTPar.h"
#include "Src/High/SS/EFiling/efRepCvt.h"
#include "Src/High/SS/EFiling/zOVTStatusParser.h"
#include "Src/High/SS/EFiling/zefCoreCopyFormSetHandleManager.h"
#include "Src/High/SS/EFiling/zefOVTBuf.h"
#include "Src/High/SS/EFiling/zefWrapperRequestListFactory.h"
#include "Src/High/SS/EFiling/zovtReply.h"
#include "Src/High/SS/EFiling/zovtReplyFactory.h"
#include "Src/Low/AT/EFConv/efAtAddr.h"
#include "Src/Low/AT/EFiling/zefAttFilingRejectStatus.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Src/Low/CT/CoreAttr/ctFsLbls.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "System/src/ApiBus.h"

// Turns the e-file server's answers into filing statuses, dates, postmarks and reject rows in an
// entity's form sets. Replies are parsed, checked against the return's taxpayer and form sets, and
// handed as copies to the entity's zefEntityStatus object, the state that the methods share.
// RefreshFormSet then writes from that object into the forms: a federal form set holds its values
// in its own fields, a state one mainly in its row of a table in the federal form set.
// UpdateStatus runs the whole path in order: archive, parse, apply, refresh. Helpers raise errors
// as exceptions, which many public methods turn back into rError.
static const char kThisFile[] = "efStaMgr";
// What a template reports for an attribute it does not have.

namespace {

// SetClock and Now share this one function object. It is built on first use, so it exists
// whichever of them runs first, and it stays empty until a clock is set.
std::function<uint32_t()>& Clock()
{
    static std::function<uint32_t()> clock;
    return clock;
}

zpError Coded(Error_t_t code, uint32_t line, const char* text) { return zpCodedError(code, kThisFile, line, text); }

// Lets a failed step leave a whole try block at once; the catch at the end of the method turns the
// exception back into an error. An OK value passes straight through, so a call can be wrapped
// without a test.
void Raise(const zpError& error)
{
    if (error.IsError())
        zpError(error).Throw();
}

// Keeps the raised error and its code, and adds the form set's id and the line of the catch as
// context, since the exception alone need not tell which form set was being handled.
zpError FromException(const zpExceptionBase& raised, const zpString& formSetId, uint32_t line)
{
    zpError error(raised);
    const std::string text = "form set " + std::string(formSetId.GetText());
    error.AddContext(zpCStringContext(kThisFile, line, text.c_str()));
    return error;
}

std::string IdText(const zctFormID& id)
{
    // Room for eight characters, as in SEFPAYMT, and the closing zero.
    char text[9] = {};
    id.GetText(text);
    return text;
}

// A write the manager does not report: logged without the value.
void Warn(const zpError& error, const zpString& formSetId, const zctFormID& field)
{
    if (error.IsOK())
        return;
    namespace Vmo = Velanor::Osk::Vmo;
    // Without a registered logger the failure goes unrecorded; the write still counts as done for
    // the caller.
    if (auto* logger = Vmo::ApiBus::TryResolve<Vmo::Logging::ILogger>(std::string()))
        logger->Warn("e-file status: a field of form set " + std::string(formSetId.GetText()) +
                         " could not be written (field " + IdText(field) + ", code " +
                         std::to_string(error.GetCode()) + ")",
                     "EFile.Diagnostics");
}

// A status write the manager does not report (the form set's own fields or its state row).
void WarnStatus(const zpError& error, const zpString& formSetId, const char* what)
{
    if (error.IsOK())
        return;
    namespace Vmo = Velanor::Osk::Vmo;
    if (auto* logger = Vmo::ApiBus::TryResolve<Vmo::Logging::ILogger>(std::string()))
        logger->Warn("e-file status: the " + std::string(what) + " of form set " + formSetId.GetText() +
                         " could not be written (code " + std::to_string(error.GetCode()) + ")",
                     "EFile.Diagnostics");
}

// Gives null for a null entity, an unknown id, an object of another type, or a form set without a
// template. Callers rely on the last case: they use GetFormSetTemplate() on the result without a
// test of their own.
zccFormSet* FindFormSet(zccEntity* entity, const zpString& id)
{
    auto* formSet = entity != nullptr ? dynamic_cast<zccFormSet*>(entity->FindFormSetByID(id)) : nullptr;
    return formSet != nullptr && formSet->GetFormSetTemplate() != nullptr ? formSet : nullptr;
}

// The federal form set: the first directory entry of kind bit 0.
zccFormSet* FederalFormSet(zpError& rError, zccEntity* entity)
{
    zccFormSetInfoList list;
    entity->BuildFormSetInfoList(rError, list);
    if (rError.IsError())
        return nullptr;
    // An entity without a federal form set gives null with rError still OK, so callers must test
    // the pointer as well as the error.
    zccFormSetInfo* info = list.GetNthKindBit0(0);
    return info != nullptr ? FindFormSet(entity, info->GetName()) : nullptr;
}

// Raises when the template cannot answer, so a call outside a try block passes the exception on to
// that method's caller.
bool IsFederal(zccFormSet* formSet)
{
    zefFormSetInfo info(formSet->GetFormSetTemplate());
    zpError error(0);
    const bool federal = info.IsFederal(error) != 0;
    Raise(error);
    return federal;
}

// Julian day 0 stands for no date and gives an empty text. What empty means is up to the user of
// the text: SetTransmitDate then writes nothing, while a refresh passes it on to replace an old
// date.
zpString DateText(const zpDate& date)
{
    zpString text;
    if (date.GetJulianDay() != 0)
        Raise(date.Format(text, "%m/%d/%Y"));
    return text;
}

zpString Decimal(long value) { return zpString(std::to_string(value).c_str()); }

void StoreText(zpError& rError, zccFormSet* formSet, const zctFormID& form, const zctFormID& field,
               const zpString& text, uint16_t row = 0)
{
    zccValueLoader loader(formSet);
    // An empty text means clear the field. The field is asked for first, and with an error object
    // of its own, so a template that lacks the field leaves rError untouched.
    if (text.IsEmpty()) {
        bool has = false;
        zpError asked(0);
        loader.HasField(asked, form, field, row, has);
        if (asked.IsOK() && has)
            loader.ClearFieldValue(rError, form, field, row);
        return;
    }
    loader.SetFieldText(rError, form, field, text, row, 0, 0);
}

// A store whose result the manager does not report.
void StoreQuietly(zccFormSet* formSet, const zctFormID& form, const zctFormID& field, const zpString& text,
                  uint16_t row = 0)
{
    // A blank address means that the template names no such field, which is not worth a log entry.
    // ExtensionAddress relies on this when it blanks an address it could not read.
    if (form.IsBlank() || field.IsBlank())
        return;
    // The store has its own error object; a failure is logged by form set and field and does not
    // reach the caller's rError.
    zpError stored(0);
    StoreText(stored, formSet, form, field, text, row);
    zpString id(formSet->GetFormSetTemplate()->GetIDText());
    Warn(stored, id, field);
}

// Address n of the extension information; blank when it cannot be read.
void ExtensionAddress(zefFormSetInfo& info, uint16_t n, zctFormID& form, zctFormID& field)
{
    // Both parts are blanked on failure, even if the lookup had already filled one, so no caller
    // can pair a new form with an old field. RequiredExtensionAddress is the strict counterpart,
    // which raises instead.
    zpError loaded(0);
    info.HasExtensionInfo(loaded);
    if (loaded.IsError() || info.GetExtensionFieldAddress(n, form, field).IsError()) {
        form = zctFormID("");
        field = zctFormID("");
    }
}

template <uint16_t kId>
void SingleAddress(zccFormSet* formSet, zctFormID& form, zctFormID& field)
{
    zAttFieldAddressT<kId> address(formSet->GetFormSetTemplate());
    // The guard keeps the attribute locked while the address is read and lets go when the function
    // returns.
    zctAttLockGuard lock(address);
    address.GetAddress(form, field);
}

// The state row of a state form set in the federal form set's table.
struct StateRow {
    // Owned by the row and null when there is no federal form set. Test found before using it,
    // because found is only set after the table was opened.
    std::unique_ptr<zefStateTableRowAccessor> table;
    bool found = false;
};

// A missing federal form set or a state without a row is an ordinary answer, with found false and
// no error. Only a failure to build the form set directory is reported in rError.
StateRow OpenStateRow(zpError& rError, zccEntity* entity, const zpString& id)
{
    StateRow row;
    zccFormSet* federal = FederalFormSet(rError, entity);
    if (rError.IsError() || federal == nullptr)
        return row;
    row.table = std::make_unique<zefStateTableRowAccessor>(federal);
    row.found = row.table->FindState(id.GetText());
    return row;
}

// A cell that cannot be read counts as empty. The two amended-date tests below choose columns by
// this answer, so an unreadable date selects the earlier slot.
bool CellSet(zefStateTableRowAccessor& table, uint16_t column)
{
    zpError read(0);
    zpString text;
    table.GetText(read, column, text);
    return read.IsOK() && !text.IsEmpty();
}


// On failure the result is 0 and rError holds the reason, so callers test rError before they
// choose a field by class.
uint16_t ClassOf(zpError& rError, zccEntity* entity, const zpString& id)
{
    uint16_t classID = 0;
    zefStatusMgr::GetOVTClassID(rError, entity, id, classID);
    return classID;
}

}  // namespace

// Replaces the source of every later Now() call, and with it the update times that are stored and
// compared. An empty function brings the system clock back.
void zefStatusMgr::SetClock(std::function<uint32_t()> clock) { Clock() = std::move(clock); }

uint32_t zefStatusMgr::Now()
{
    if (Clock())
        return Clock()();
    SYSTEMTIME local {};
    ::GetLocalTime(&local);
    std::tm broken {};
    // The C calendar counts years from 1900 and months from 0, so July 2024 becomes 124 and 6.
    broken.tm_year = local.wYear - 1900;
    broken.tm_mon = local.wMonth - 1;
    broken.tm_mday = local.wDay;
    broken.tm_hour = local.wHour;
    broken.tm_min = local.wMinute;
    broken.tm_sec = local.wSecond;
    // Minus one lets mktime work out whether daylight saving time applies to this local time.
    broken.tm_isdst = -1;
    const std::time_t when = std::mktime(&broken);
    // mktime answers -1 for a time it cannot represent. Without the test the cast would turn that
    // into 4294967295, a moment far in the future.
    return when < 0 ? 0 : static_cast<uint32_t>(when);
}

// ---- the filing-status object ----

zefEntityStatus* zefStatusMgr::FindEntityStatus(zccEntity* entity)
{
    // The cast gives null when the entity has no such object or holds one of another type under
    // the id. The entity's object itself is returned, not a copy, so changes through the pointer
    // are changes to the stored status.
    return entity != nullptr ? dynamic_cast<zefEntityStatus*>(entity->FindPersistentObject(zefEntityStatus::kClassID))
                             : nullptr;
}

// An existing object is reused. On every failing path out stays null, since the pointer is only
// set after construction has succeeded; callers may therefore test either the pointer or the
// error.
zpError zefStatusMgr::GetOrCreateEntityStatus(zpError& rError, zccEntity* entity, zefEntityStatus*& out)
{
    rError = zpError(0);
    out = FindEntityStatus(entity);
    if (out != nullptr)
        return rError;
    if (entity == nullptr)
        return rError = Coded(kErrNoEntityStatus, __LINE__, "no entity");
    // A constructor has no return value, so it reports through this variable, and a half-made
    // object is deleted before the error is handed on.
    zpError made(0);
    auto* status = new (std::nothrow) zefEntityStatus(made, entity);
    if (status == nullptr)
        return rError = Coded(3, __LINE__, "no memory for the filing status");
    if (made.IsError()) {
        delete status;
        return rError = made;
    }
    out = status;
    return rError;
}

zpError zefStatusMgr::ArchiveReplies(zpError& rError, zccEntity* entity)
{
    zefEntityStatus* status = nullptr;
    GetOrCreateEntityStatus(rError, entity, status);
    // Whatever went wrong before, a missing status object is reported under the one code
    // kErrNoEntityStatus.
    if (status == nullptr)
        return rError = Coded(kErrNoEntityStatus, __LINE__, "no filing status");
    return rError = status->ArchiveReplies();
}

zpError zefStatusMgr::GetFormSetReplies(zpError& rError, zccEntity* entity, const zpString& id, ReplyList& out)
{
    zefEntityStatus* status = FindEntityStatus(entity);
    if (status == nullptr)
        return rError = Coded(kErrNoEntityStatus, __LINE__, "no filing status");
    // The status object fills the list with copies, which the caller has to release, as
    // RefreshFormSet does with DeleteAll.
    return status->CopyStatusRepliesForFormSet(rError, id, out);
}

zpError zefStatusMgr::GetArchivedReplies(zpError& rError, zccEntity* entity, ReplyList& out)
{
    zefEntityStatus* status = FindEntityStatus(entity);
    if (status == nullptr)
        return rError = Coded(kErrNoEntityStatus, __LINE__, "no filing status");
    return status->CopyArchivedReplies(rError, out);
}

// Gathers the archived CSM replies first, if asked for, and then the current ones. The entries of
// out are new copies owned by the caller. Finding none is reported as kErrNoCSMReply, so a caller
// that only wants a count has to ignore that error.
zpError zefStatusMgr::GetCSMReplies(zpError& rError, zccEntity* entity, ReplyList& out, uint16_t includeArchived)
{
    rError = zpError(0);
    zefEntityStatus* status = FindEntityStatus(entity);
    if (status == nullptr)
        return rError = Coded(kErrNoEntityStatus, __LINE__, "no filing status");
    // Whatever the list held is deleted before the copies go in, so results do not add up over
    // repeated calls.
    out.DeleteAll();
    // Copies replies one by one into out. The archive holds replies of several kinds and needs the
    // CSM test; the current list was already picked by CopyCSMReplies and is taken whole.
    auto take = [&out](const ReplyList& from, bool csmOnly) -> zpError {
        for (uint16_t i = 0; i < from.GetCount(); ++i) {
            const zefOVTReply* reply = from.GetAt(i);
            if (reply == nullptr || (csmOnly && reply->mReplyKind != zefOVTReply::kCSM))
                continue;
            auto* copy = new (std::nothrow) zefOVTReply(*reply);
            if (copy == nullptr)
                return Coded(3, __LINE__, "no memory for a reply copy");
            // A copy that the list refused has no other owner and must be deleted here.
            zpError added = out.Add(copy);
            if (added.IsError()) {
                delete copy;
                return added;
            }
        }
        return zpError(0);
    };
    if (includeArchived != 0) {
        zefOwnedReplyList archived;
        // A failure to copy the archive is not reported; the replies that did arrive are still
        // used.
        zpError ignored(0);
        status->CopyArchivedReplies(ignored, archived);
        zpError taken = take(archived, true);
        // The temporary list is emptied before the result is looked at, so its copies are freed on
        // the failing path too.
        archived.DeleteAll();
        if (taken.IsError())
            return rError = taken;
    }
    zefOwnedReplyList current;
    zpError ignored(0);
    status->CopyCSMReplies(ignored, current);
    zpError taken = take(current, false);
    current.DeleteAll();
    if (taken.IsError())
        return rError = taken;
    if (out.IsEmpty())
        rError = Coded(kErrNoCSMReply, __LINE__, "no CSM reply");
    return rError;
}

uint16_t zefStatusMgr::HasArchivedCSMReply(zpError& rError, zccEntity* entity)
{
    zefOwnedReplyList archived;
    // The answer 0 also covers a failed read; rError tells it apart from an archive without CSM
    // replies.
    if (GetArchivedReplies(rError, entity, archived).IsError())
        return 0;
    uint16_t found = 0;
    // The loop ends at the first hit, and the copied list is released afterwards in either case.
    for (uint16_t i = 0; i < archived.GetCount() && found == 0; ++i)
        if (const zefOVTReply* reply = archived.GetAt(i); reply != nullptr && reply->mReplyKind == zefOVTReply::kCSM)
            found = 1;
    archived.DeleteAll();
    return found;
}

zpError zefStatusMgr::GetLastUpdateText(zpError& rError, zccEntity* entity, zpString& out)
{
    // Cleared before the status object is looked up, so no earlier text survives a failure.
    out.Clear();
    zefEntityStatus* status = FindEntityStatus(entity);
    if (status == nullptr)
        return rError = Coded(kErrNoEntityStatus, __LINE__, "no filing status");
    return status->GetLastUpdateText(rError, out);
}

zpError zefStatusMgr::IsUpdateDue(zpError& rError, zccEntity* entity, uint32_t& due)
{
    rError = zpError(0);
    due = 0;
    zefEntityStatus* status = FindEntityStatus(entity);
    if (status == nullptr)
        return rError = Coded(kErrNoEntityStatus, __LINE__, "no filing status");
    // Compared with Now(), the same clock that stamps the last update, so a clock set by SetClock
    // governs both sides.
    due = status->IsUpdateDue(Now()) ? 1 : 0;
    return rError;
}

// ---- questions ----

uint32_t zefStatusMgr::GetFormSetStatusCode(zpError& rError, zccEntity* entity, const zpString& id)
{
    // The result 0 means either no status or a failed lookup, and only rError tells which.
    rError = zpError(0);
    zefEntityStatus* status = FindEntityStatus(entity);
    if (status == nullptr) {
        rError = Coded(kErrNoEntityStatus, __LINE__, "no filing status");
        return 0;
    }
    return status->GetFormSetStatus(rError, id);
}

uint32_t zefStatusMgr::GetFilingStatusCode(zpError& rError, zccEntity* entity, const zpString& id, uint16_t extension)
{
    rError = zpError(0);
    zefEntityStatus* status = FindEntityStatus(entity);
    if (status == nullptr) {
        rError = Coded(kErrNoEntityStatus, __LINE__, "no filing status");
        return 0;
    }
    // A form set can have one record for its return and another for an extension; the flag picks
    // the lookup. A record that does not exist gives 0 without an error.
    const zefFSTStatus* found = extension != 0 ? status->FindFormSetStatusListed(id) : status->FindFormSetStatusOther(id);
    return found != nullptr ? found->mStatus : 0;
}

namespace {

// The federal form set, then each state one, until test holds for a status code.
template <class Test>
uint16_t AnyFiling(zpError& rError, zccEntity* entity, Test test)
{
    rError = zpError(0);
    if (entity == nullptr)
        return 0;
    zccFormSetInfoList list;
    entity->BuildFormSetInfoList(rError, list);
    if (rError.IsError())
        return 0;
    std::vector<zpString> ids;
    // The names are collected first, the federal one at the front, so its status is tested before
    // any state's.
    if (zccFormSetInfo* federal = list.GetNthKindBit0(0))
        ids.push_back(federal->GetName());
    for (uint16_t i = 0; i < list.CountKindBit1(); ++i)
        if (zccFormSetInfo* state = list.GetNthKindBit1(i))
            ids.push_back(state->GetName());
    for (const zpString& id : ids) {
        zpError asked(0);
        const uint32_t code = zefStatusMgr::GetFormSetStatusCode(asked, entity, id);
        // The error of one form set does not stop the search. When nothing matches, rError is that
        // of the form set asked last, as each round replaces the one before.
        rError = asked;
        if (asked.IsOK() && test(code))
            return 1;
    }
    return 0;
}

}  // namespace

// Answers 0 for a null entity, for an entity without a federal form set and for a failed lookup;
// in the last case rError is set as well.
uint16_t zefStatusMgr::HasFederalStatus(zpError& rError, zccEntity* entity)
{
    rError = zpError(0);
    if (entity == nullptr)
        return 0;
    zccFormSetInfoList list;
    entity->BuildFormSetInfoList(rError, list);
    zccFormSetInfo* federal = rError.IsOK() ? list.GetNthKindBit0(0) : nullptr;
    if (federal == nullptr)
        return 0;
    const uint32_t code = GetFormSetStatusCode(rError, entity, federal->GetName());
    return rError.IsOK() && code != 0 ? 1 : 0;
}

// Finds the first state form set, in directory order, whose status is not 0. The name goes to out
// only on a hit, and out may be null when the yes or no is enough.
uint16_t zefStatusMgr::FindStateWithStatus(zpError& rError, zccEntity* entity, zpString* out)
{
    rError = zpError(0);
    if (entity == nullptr)
        return 0;
    zccFormSetInfoList list;
    entity->BuildFormSetInfoList(rError, list);
    if (rError.IsError())
        return 0;
    for (uint16_t i = 0; i < list.CountKindBit1(); ++i) {
        zccFormSetInfo* state = list.GetNthKindBit1(i);
        if (state == nullptr)
            continue;
        // The lookup resets rError, so a state that fails is passed over and a following state
        // starts clean.
        const uint32_t code = GetFormSetStatusCode(rError, entity, state->GetName());
        if (rError.IsOK() && code != 0) {
            if (out != nullptr)
                *out = state->GetName();
            return 1;
        }
    }
    return 0;
}

uint16_t zefStatusMgr::HasFilingStatus(zpError& rError, zccEntity* entity, uint16_t ignoreTransmitted)
{
    // With ignoreTransmitted set, a status of 4 does not count while 1, 2 and 3 still do; without
    // it any code but 0 counts.
    return AnyFiling(rError, entity, [ignoreTransmitted](uint32_t code) {
        return code != 0 && (ignoreTransmitted == 0 || code != zefFSTStatus::kTransmitted);
    });
}

uint16_t zefStatusMgr::HasTransmittedFiling(zpError& rError, zccEntity* entity)
{
    return AnyFiling(rError, entity, [](uint32_t code) { return code == zefFSTStatus::kTransmitted; });
}

zpError zefStatusMgr::GetOVTClassID(zpError& rError, zccEntity* entity, const zpString& id, uint16_t& out)
{
    zpString text;
    // A class-id form that was never made is the reader's failure (501), handed on.
    zefWrapperRequestListFactory::GetOVTClassIDText(rError, entity, id, text);
    // A failed read gives 0, so an old value of out never passes for the class of this form set.
    out = rError.IsOK() ? text.ToUShort() : 0;
    return rError;
}

// Below the limit the answer is 1 at once. At the limit, an entity whose federal form set already
// has a status still gets 1, and HasFederalStatus then replaces the limit error with its own
// result. An entity without a status object gets 0 and keeps the limit error.
uint16_t zefStatusMgr::IsBelowUsageLimit(zpError& rError, zccEntity* entity, uint16_t counter)
{
    rError = zpError(0);
    if (counter < kUsageLimit)
        return 1;
    rError = Coded(kErrUsageLimit, __LINE__, "the usage counter is at its limit");
    if (FindEntityStatus(entity) == nullptr)
        return 0;
    return HasFederalStatus(rError, entity);
}

zpError zefStatusMgr::AdjustUsageCount(zpError& rError, uint16_t increment, uint16_t& counter)
{
    rError = zpError(0);
    if (increment != 0) {
        // The counter stops at both ends. At the limit it stays as it is and an error is reported;
        // at 0 a decrement does nothing, where a plain subtraction would wrap a uint16_t to 65535.
        if (counter < kUsageLimit)
            ++counter;
        else
            rError = Coded(kErrUsageLimit, __LINE__, "the usage counter is at its limit");
    } else if (counter > 0) {
        --counter;
    }
    return rError;
}

// ---- statuses and dates in the forms ----

bool zefStatusMgr::HasAmend1AcceptDate(zefStateTableRowAccessor& table) { return CellSet(table, 33); }

// Column 33 holds the accepted date of the first amended return and 36 the transmission date of
// the second. Both must be filled before a second amended return is taken to be under way.
bool zefStatusMgr::HasAmend2TransmitDate(zefStateTableRowAccessor& table)
{
    return HasAmend1AcceptDate(table) && CellSet(table, 36);
}

// Records the status in the entity's status object first and then shows it in the forms. The class
// decides the place: a return, either extension and an amended return each have their own field or
// column. The form writes are secondary, so a form set that is not there, or has no state row, is
// not an error.
zpError zefStatusMgr::SetFilingStatus(zpError& rError, zccEntity* entity, const zpString& id, uint32_t status,
                                      uint16_t classID)
{
    rError = zpError(0);
    try {
        zefEntityStatus* entityStatus = nullptr;
        Raise(GetOrCreateEntityStatus(rError, entity, entityStatus));
        const zpString text = Decimal(static_cast<long>(status));
        // A record of exactly this class is changed in place. Only without one does the status
        // object get to set the status by name.
        if (zefFSTStatus* found = entityStatus->FindFormSetStatusOfClass(id, classID))
            found->mStatus = status;
        else
            Raise(entityStatus->SetFormSetStatus(rError, id, status));
        zccFormSet* formSet = FindFormSet(entity, id);
        // The status has been recorded by now; without the form set there is simply nowhere to
        // show it.
        if (formSet == nullptr)
            return rError = zpError(0);
        zefFormSetInfo info(formSet->GetFormSetTemplate());
        if (IsFederal(formSet)) {
            zctFormID form(""), field("");
            // Entries 15 and 16 of the extension information hold the status of the first and
            // second extension. Any other class uses the form set's own status field.
            if (IsFirstExtensionClass(classID) || IsSecondExtensionClass(classID)) {
                ExtensionAddress(info, IsFirstExtensionClass(classID) ? 15 : 16, form, field);
            } else {
                zpError loaded(0);
                info.GetStatusFieldAddress(loaded, form, field);
                // An unreadable status address is raised and reported, whereas the store that
                // follows only logs its failure.
                Raise(loaded);
            }
            StoreQuietly(formSet, form, field, text);
            return rError = zpError(0);
        }
        // A payment has no status column; going on would write its status over the return's in
        // column 10.
        if (IsPaymentClass(classID))
            return rError = zpError(0);
        StateRow row = OpenStateRow(rError, entity, id);
        Raise(rError);
        if (!row.found)
            return rError;
        uint16_t column = 10;
        // Column 31 belongs to the first amended return and 35 to the second. If the first was
        // accepted (33 filled) and status 4 arrives, a second one is being sent, so 35 is used
        // although 36 is still empty. Status 2 in that same state goes to 31, and once 36 is
        // filled every status goes to 35.
        if (IsAmendedClass(classID))
            column = HasAmend2TransmitDate(*row.table) ||
                             (status == zefFSTStatus::kTransmitted && HasAmend1AcceptDate(*row.table))
                         ? 35
                         : 31;
        else if (IsFirstExtensionClass(classID))
            column = 11;
        else if (IsSecondExtensionClass(classID))
            column = 12;
        row.table->SetText(rError, column, text);
    } catch (const zpExceptionBase& raised) {
        rError = FromException(raised, id, __LINE__);
    }
    return rError;
}

// Writes the transmission date into the forms and finds the class of the form set by itself. The
// status object is created if the entity has none, although the date is not stored in it.
zpError zefStatusMgr::SetTransmitDate(zpError& rError, zccEntity* entity, const zpString& id, const zpDate& date)
{
    rError = zpError(0);
    try {
        zefEntityStatus* entityStatus = nullptr;
        Raise(GetOrCreateEntityStatus(rError, entity, entityStatus));
        zccFormSet* formSet = FindFormSet(entity, id);
        if (formSet == nullptr)
            return rError;
        const uint16_t classID = ClassOf(rError, entity, id);
        Raise(rError);
        const zpString text = DateText(date);
        // Without a date nothing is written, so a date already in the form stays.
        if (text.IsEmpty())
            return rError;
        zefFormSetInfo info(formSet->GetFormSetTemplate());
        if (IsFederal(formSet)) {
            zctFormID form(""), field("");
            // Entries 3 and 11 are the transmission dates of the first and second extension.
            if (IsFirstExtensionClass(classID) || IsSecondExtensionClass(classID)) {
                ExtensionAddress(info, IsFirstExtensionClass(classID) ? 3 : 11, form, field);
            } else {
                zpError loaded(0);
                info.GetFedEFTransmitDateFieldAddress(loaded, form, field);
                Raise(loaded);
            }
            StoreQuietly(formSet, form, field, text);
            return rError;
        }
        StateRow row = OpenStateRow(rError, entity, id);
        Raise(rError);
        if (!row.found)
            return rError;
        uint16_t column = 13;
        // A filled column 33 means that the first amended return was accepted, so this date
        // belongs to the second and goes to 36. Filling 36 makes HasAmend2TransmitDate true from
        // then on, which moves later statuses to column 35 and accepted dates to 37.
        if (IsAmendedClass(classID))
            column = HasAmend1AcceptDate(*row.table) ? 36 : 32;
        else if (IsFirstExtensionClass(classID))
            column = 14;
        else if (IsSecondExtensionClass(classID))
            column = 15;
        row.table->SetText(rError, column, text);
    } catch (const zpExceptionBase& raised) {
        rError = FromException(raised, id, __LINE__);
    }
    return rError;
}

// The three flags name the filing that the date belongs to, and the first one set wins; with none
// set it is the return itself. The state row is written first if there is one, then the form set's
// own field, so both places show the same date.
zpError zefStatusMgr::SetAcceptDate(zpError& rError, zccEntity* entity, const zpString& id, const zpDate& date,
                                    uint16_t firstExtension, uint16_t secondExtension, uint16_t amended)
{
    rError = zpError(0);
    try {
        const zpString text = DateText(date);
        StateRow row = OpenStateRow(rError, entity, id);
        Raise(rError);
        if (row.found) {
            // Columns 3, 5 and 8 take the return, the first and the second extension. An amended
            // date goes to 33, or to 37 once the second amended return has a transmission date.
            uint16_t column = 3;
            if (firstExtension != 0)
                column = 5;
            else if (secondExtension != 0)
                column = 8;
            else if (amended != 0)
                column = HasAmend2TransmitDate(*row.table) ? 37 : 33;
            row.table->SetText(rError, column, text);
            Raise(rError);
        }
        zccFormSet* formSet = FindFormSet(entity, id);
        if (formSet == nullptr)
            return rError;
        zefFormSetInfo info(formSet->GetFormSetTemplate());
        zctFormID form(""), field("");
        if (firstExtension == 0 && secondExtension == 0 && amended == 0) {
            zpError loaded(0);
            info.GetDateAcceptedFieldAddress(loaded, form, field);
            Raise(loaded);
        } else if (firstExtension != 0 || secondExtension != 0) {
            zpError has(0);
            // Without extension information there is no field for the date, and the cell written
            // above is all there is to do.
            if (!info.HasExtensionInfo(has))
                return rError;
            // Entries 4 and 12 are the accepted dates of the first and second extension.
            Raise(info.GetExtensionFieldAddress(firstExtension != 0 ? 4 : 12, form, field));
        } else {
            // An amended return has no accepted-date field of its own in the form set; its date
            // lives in the state table only.
            return rError;
        }
        SetFieldDate(rError, formSet, date, form, field);
    } catch (const zpExceptionBase& raised) {
        rError = FromException(raised, id, __LINE__);
    }
    return rError;
}

// Writes a ready-made text into the status column that the flags select, with the same order of
// precedence as SetAcceptDate. It touches neither the status object nor the form set's own fields.
// Form sets without a state row are left alone without an error.
zpError zefStatusMgr::SetStateTableStatus(zpError& rError, zccEntity* entity, const zpString& id, const zpString& text,
                                          uint16_t firstExtension, uint16_t secondExtension, uint16_t amended)
{
    rError = zpError(0);
    try {
        StateRow row = OpenStateRow(rError, entity, id);
        Raise(rError);
        if (!row.found)
            return rError;
        uint16_t column = 10;
        if (firstExtension != 0)
            column = 11;
        else if (secondExtension != 0)
            column = 12;
        else if (amended != 0)
            column = HasAmend2TransmitDate(*row.table) ? 35 : 31;
        row.table->SetText(rError, column, text);
    } catch (const zpExceptionBase& raised) {
        rError = FromException(raised, id, __LINE__);
    }
    return rError;
}

// Stores the postmark in the field for the form set's class. Empty postmarks and payments change
// nothing, so an earlier postmark stays.
zpError zefStatusMgr::SetPostmark(zpError& rError, zccEntity* entity, const zpString& id, const zpString& postmark)
{
    rError = zpError(0);
    uint16_t created = 0;
    zccFormSet* formSet = nullptr;
    try {
        formSet = zefCoreCopyFormSetHandleManager::GetFormSetHandle(rError, entity, id, created);
        // A form set that cannot be had is passed over, and the error of the lookup is dropped
        // with it.
        if (formSet == nullptr || formSet->GetFormSetTemplate() == nullptr) {
            rError = zpError(0);
        } else {
            const uint16_t classID = ClassOf(rError, entity, id);
            if (rError.IsOK() && !postmark.IsEmpty() && !IsPaymentClass(classID)) {
                zctFormID form(""), field("");
                // Entries 18 and 19 are the postmarks of the first and second extension. They are
                // stored quietly, while the postmark field used for other classes reports a failed
                // store in rError.
                if (IsExtensionClass(classID)) {
                    zefFormSetInfo info(formSet->GetFormSetTemplate());
                    ExtensionAddress(info, IsFirstExtensionClass(classID) ? 18 : 19, form, field);
                    StoreQuietly(formSet, form, field, postmark);
                } else {
                    SingleAddress<4248>(formSet, form, field);
                    StoreText(rError, formSet, form, field, postmark);
                }
            }
        }
    } catch (const zpExceptionBase& raised) {
        rError = FromException(raised, id, __LINE__);
    }
    // The handle manager reports whether it made the form set for this call; if so it is deleted
    // here. This stands after the catch so that a raised error does not leak it.
    if (created != 0)
        delete formSet;
    return rError;
}

zpError zefStatusMgr::MarkTransmitted(zpError& rError, zccEntity* entity, const zpString& id, uint32_t status)
{
    rError = zpError(0);
    // Any status but kTransmitted is accepted and ignored, so callers can pass on whatever status
    // they have.
    if (status != zefFSTStatus::kTransmitted)
        return rError;
    zefEntityStatus* entityStatus = nullptr;
    if (GetOrCreateEntityStatus(rError, entity, entityStatus).IsError())
        return rError;
    // A form set that the entity does not hold is left out before its class is asked for, which
    // would otherwise fail.
    if (FindFormSet(entity, id) == nullptr)
        return rError;
    const uint16_t classID = ClassOf(rError, entity, id);
    if (rError.IsError())
        return rError;
    return SetFilingStatus(rError, entity, id, status, classID);
}

// Marks each form set now chosen for e-filing. An unreadable class id ends the run, with the form
// sets before it already marked, while a failed status write is ignored and the next one is tried.
zpError zefStatusMgr::MarkAllTransmitted(zpError& rError, zccEntity* entity)
{
    rError = zpError(0);
    zefEntityConversionList* list = nullptr;
    try {
        // The form sets whose EF box is checked now, not a list left by an earlier run.
        list = entity != nullptr ? zefWrapperRequestListFactory::BuildEFileConversionList(entity, false) : nullptr;
    } catch (const zpExceptionBase& raised) {
        return rError = zpError(raised);
    }
    // Both a missing and an empty list give kErrNothingToMark, so the caller can tell that no form
    // set was chosen.
    if (list == nullptr || list->GetList().empty())
        return rError = Coded(kErrNothingToMark, __LINE__, "nothing to mark as transmitted");
    for (const std::string& name : list->GetList()) {
        const zpString id(name.c_str());
        const uint16_t classID = ClassOf(rError, entity, id);
        if (rError.IsError())
            return rError;
        zpError ignored(0);
        SetFilingStatus(ignored, entity, id, zefFSTStatus::kTransmitted, classID);
    }
    return rError;
}

// Finds the first payment row that still lacks a transmission date and fills in the date of the
// reply. One call fills at most one row, so two payments need two replies.
zpError zefStatusMgr::SetPaymentTransmitDate(zpError& rError, zccEntity* entity, const zefOVTReply& reply)
{
    rError = zpError(0);
    zccFormSet* formSet = FindFormSet(entity, reply.GetFormSet());
    if (formSet == nullptr)
        return rError;
    zccValueLoader finder(formSet);
    // A form set without the payment form has no payment to date, which is not an error.
    if (finder.FindForm(zctFormID("SEFPAYMT"), 0, false) == nullptr)
        return rError;
    try {
        zccTableRowAccessor rows(formSet, zctFormID("SEFPAYMT"), zctFormID("STATEEF"));
        // Table rows count from 1 and the last one is included.
        for (uint16_t row = 1; row <= rows.GetRowCount(); ++row) {
            zpString sef, date, kind;
            rows.GetCellTextInRow(rError, row, zctFormID("SEF"), sef);
            if (rError.IsOK())
                rows.GetCellTextInRow(rError, row, zctFormID("STTRDATE"), date);
            Raise(rError);
            // The class cell is read with an error of its own, so a row where it cannot be read
            // does not end the search.
            zpError ignored(0);
            rows.GetCellTextInRow(ignored, row, zctFormID("EFECLASS"), kind);
            // A row is passed over when it has no SEF entry, when it already has a date, or when
            // its class is not 821. Skipping dated rows is what makes the next reply move on to
            // the next payment.
            if (sef.IsEmpty() || !date.IsEmpty() || static_cast<int16_t>(kind.ToUShort()) != 821)
                continue;
            const zpString text = DateText(reply.GetAuthorityDate());
            // An open row but no date in the reply is an error; an empty cell would look as if the
            // payment had never been sent.
            if (text.IsEmpty())
                return rError = Coded(1, __LINE__, "the payment's transmission date is empty");
            rows.SetCellInRow(rError, row, zctFormID("STTRDATE"), text);
            return rError;
        }
    } catch (const zpExceptionBase& raised) {
        rError = FromException(raised, reply.GetFormSet(), __LINE__);
    }
    return rError;
}

zpError zefStatusMgr::SetFieldText(zpError& rError, zccFormSet* formSet, const zpString& text, const zctFormID& form,
                                   const zctFormID& field)
{
    rError = zpError(0);
    // A blank address is accepted and nothing is written, as templates need not name every field.
    if (formSet == nullptr || form.IsBlank() || field.IsBlank())
        return rError;
    // The form of copy 0, made when it is missing; the text goes in as a text value.
    auto* target = dynamic_cast<zccForm*>(formSet->FindForm(form.GetChars(), 0));
    if (target == nullptr) {
        target = formSet->CreateForm(rError, form, 0, 0, nullptr);
        if (rError.IsError())
            return rError;
        if (target == nullptr)
            return rError = Coded(3, __LINE__, "no memory for the text value");
    }
    // The template is locked before the values and both are released in reverse order. From here
    // on each way out has to undo the locks taken so far.
    target->LockTemplate(rError);
    if (rError.IsError())
        return rError;
    target->LockValues(rError);
    if (rError.IsError()) {
        target->UnlockTemplate();
        return rError;
    }
    zccValue* value = nullptr;
    try {
        // The allocation can throw, while the value's own problems arrive in rError; both end in
        // the cleanup below instead of leaving the form locked.
        value = new zccValue(rError, 7, text.GetText(), 0);
    } catch (const std::bad_alloc&) {
        rError = Coded(3, __LINE__, "no memory for the text value");
    }
    if (rError.IsOK()) {
        const uint16_t number = target->GetFieldNumber(rError, field);
        if (rError.IsOK()) {
            // The form takes the value over, stored or not.
            target->SetValue(rError, number, 0, value, 0, nullptr, 0, 0xFFFF, 0xFF);
            // The form owns the value now. Setting the pointer to null keeps the delete below from
            // freeing it a second time.
            value = nullptr;
        }
    }
    // Only frees a value that was never handed over, for instance because the field number was not
    // found; for null it does nothing.
    delete value;
    target->UnlockValues();
    target->UnlockTemplate();
    return rError;
}

zpError zefStatusMgr::SetFieldDate(zpError& rError, zccFormSet* formSet, const zpDate& date, const zctFormID& form,
                                   const zctFormID& field)
{
    rError = zpError(0);
    if (formSet == nullptr || form.IsBlank() || field.IsBlank())
        return rError;
    zpString text;
    // Day 0 leaves the text empty, and StoreText then clears the field. This is how a refresh
    // removes a date that no longer holds.
    if (date.GetJulianDay() != 0 && (rError = date.Format(text, "%m/%d/%Y")).IsError())
        return rError;
    StoreText(rError, formSet, form, field, text);
    return rError;
}

// ---- refreshing the forms ----

namespace {

// Address n of the extension information; a failed load or lookup is raised.
void RequiredExtensionAddress(zefFormSetInfo& info, uint16_t n, zctFormID& form, zctFormID& field)
{
    // Raises both a failed load and a failed lookup, for callers that must not silently leave an
    // extension value out.
    zpError loaded(0);
    info.HasExtensionInfo(loaded);
    Raise(loaded);
    Raise(info.GetExtensionFieldAddress(n, form, field));
}

// Entry n of the miscellaneous address list; a missing entry is raised.
void StoreMiscEntry(zccFormSet* formSet, const zefAttMiscFieldAddressList& list, uint16_t n, const zpString& text)
{
    zctFormID form(""), field("");
    Raise(list.GetAt(n, form, field));
    // An entry may exist and still be blank, which means the template has no field for it. A
    // missing entry has already been raised by GetAt.
    if (form.IsBlank() || field.IsBlank())
        return;
    zpError stored(0);
    StoreText(stored, formSet, form, field, text);
    Raise(stored);
}

}  // namespace

// Writes the recorded filing status of one form set into its forms: the DCNs, vendor and fee,
// accepted dates, statuses, the CSM count and last the reject table. The first raised failure ends
// it, and what was written before stays. Running it again is harmless to the table, which is
// rebuilt from the start each time.
zpError zefStatusMgr::RefreshFormSet(zpError& rError, zccEntity* entity, zccFormSet* formSet)
{
    rError = zpError(0);
    zefEntityStatus* status = FindEntityStatus(entity);
    if (status == nullptr)
        return rError = Coded(kErrNoEntityStatus, __LINE__, "no filing status");
    // RefreshAllFormSets can meet form sets without a template; they are skipped as a success.
    if (formSet == nullptr || formSet->GetFormSetTemplate() == nullptr)
        return rError;
    const zpString id(formSet->GetFormSetTemplate()->GetIDText());
    // Holds a failed DCN address until the end, so that the other values are still refreshed. For
    // a federal form set, a successful load of the accepted-date address resets it.
    zpError pending(0);
    try {
        zefFormSetInfo info(formSet->GetFormSetTemplate());
        zpError asked(0);
        // A form set without e-file ids has no filing to show.
        if (!info.HasElfIDs(asked))
            return rError;
        const bool federal = IsFederal(formSet);
        const zefFSTStatus* ret = status->FindFormSetStatusOther(id);
        // An amended return is looked up only when there is a record for the return itself, and an
        // extension only when the template has extension information. Any of the three pointers
        // can be null from here on.
        const zefFSTStatus* amended = ret != nullptr ? status->FindFormSetStatus621(id) : nullptr;
        zpError hasExtension(0);
        const bool extensionInfo = info.HasExtensionInfo(hasExtension) != 0 && hasExtension.IsOK();
        const zefFSTStatus* extension = extensionInfo ? status->FindFormSetStatusListed(id) : nullptr;
        // Class 322 belongs to neither group and has no extension fields.
        const uint16_t first = extension != nullptr && IsFirstExtensionClass(extension->mClassID) ? 1 : 0;
        const uint16_t second = extension != nullptr && IsSecondExtensionClass(extension->mClassID) ? 1 : 0;
        zctFormID form(""), field("");
        if (ret != nullptr) {
            zpError loaded(0);
            if (info.GetDCNFieldAddress(loaded, form, field) && loaded.IsOK())
                Raise(SetFieldText(rError, formSet, ret->mDCN, form, field));
            else
                pending = loaded;
        }
        if (first != 0 || second != 0) {
            // Entries 1 and 9 are the DCNs of the first and second extension; below, 4 and 12 are
            // their accepted dates and 15 and 16 their statuses. The extension pointer is not null
            // here, since first and second are only set from it.
            RequiredExtensionAddress(info, first != 0 ? 1 : 9, form, field);
            Raise(SetFieldText(rError, formSet, extension->mDCN, form, field));
        }
        if (ret != nullptr) {
            // A template without the list fails the refresh: its vendor and fee would go unshown.
            zefAttMiscFieldAddressList misc(formSet->GetFormSetTemplate());
            Raise(misc.Load());
            StoreMiscEntry(formSet, misc, 45, Decimal(ret->mBalanceDueVendor));
            StoreMiscEntry(formSet, misc, 46, Decimal(ret->mConvenienceFee));
        }
        // Without a record a default date is passed on, so that the date field is still written
        // and not left as it was.
        const zpDate accepted = ret != nullptr ? ret->mAcceptedDate : zpDate();
        if (federal) {
            zpError loaded(0);
            info.GetDateAcceptedFieldAddress(loaded, form, field);
            Raise(loaded);
            pending = zpError(0);
            Raise(SetFieldDate(rError, formSet, accepted, form, field));
        } else {
            Raise(SetAcceptDate(rError, entity, id, accepted, 0, 0, 0));
        }
        if (first != 0 || second != 0) {
            if (federal) {
                RequiredExtensionAddress(info, first != 0 ? 4 : 12, form, field);
                Raise(SetFieldDate(rError, formSet, extension->mAcceptedDate, form, field));
            } else {
                Raise(SetAcceptDate(rError, entity, id, extension->mAcceptedDate, first, second, 0));
            }
        }
        // The date is written only for an accepted amended return. Column 33 doubles as the sign
        // that the first amended return is finished, and a date put there too early would send the
        // next transmission to the columns of the second.
        if (amended != nullptr && amended->mStatus == zefFSTStatus::kAccepted && !federal)
            Raise(SetAcceptDate(rError, entity, id, amended->mAcceptedDate, 0, 0, 1));
        // No record gives an empty text, not 0, so the form can tell a missing record from one
        // whose status was reset.
        const zpString statusText = ret != nullptr ? Decimal(static_cast<long>(ret->mStatus)) : zpString();
        if (federal) {
            zpError loaded(0);
            info.GetStatusFieldAddress(loaded, form, field);
            Raise(loaded);
            Raise(SetFieldText(rError, formSet, statusText, form, field));
        } else {
            Raise(SetStateTableStatus(rError, entity, id, statusText, 0, 0, 0));
        }
        if (first != 0 || second != 0) {
            const zpString extensionText = Decimal(static_cast<long>(extension->mStatus));
            if (federal) {
                RequiredExtensionAddress(info, first != 0 ? 15 : 16, form, field);
                Raise(SetFieldText(rError, formSet, extensionText, form, field));
            } else {
                Raise(SetStateTableStatus(rError, entity, id, extensionText, first, second, 0));
            }
        }
        if (amended != nullptr && !federal)
            Raise(SetStateTableStatus(rError, entity, id, Decimal(static_cast<long>(amended->mStatus)), 0, 0, 1));
        if (federal) {
            zefOwnedReplyList csm;
            zpError ignored(0);
            // With no CSM reply GetCSMReplies reports an error and leaves the list empty. The
            // error is ignored on purpose here, and the count written is 0. Archived replies are
            // counted too.
            GetCSMReplies(ignored, entity, csm, 1);
            const zpString count = Decimal(csm.GetCount());
            csm.DeleteAll();
            zAttFieldAddressT<4242> address(formSet->GetFormSetTemplate());
            // The attribute has to be loaded before its address can be read, and it is unloaded
            // again before the store.
            Raise(address.Load());
            address.GetAddress(form, field);
            address.Unload();
            Raise(SetFieldText(rError, formSet, count, form, field));
        }
        zefOwnedReplyList replies;
        zpError ignored(0);
        GetFormSetReplies(ignored, entity, id, replies);
        // A template without the reject table fails the refresh: its rejects would go unshown.
        zefAttFilingRejectStatus rejects(formSet->GetFormSetTemplate());
        Raise(rejects.Load());
        // Unloads the reject attribute however the block is left, including by one of the Raise
        // calls below. It is created after the load has succeeded, so a failed load is not undone.
        struct Unloader {
            zefAttFilingRejectStatus& attribute;
            ~Unloader() { attribute.Unload(); }
        } unloader{rejects};
        zctFormID tableForm(""), tableField("");
        rejects.GetColumnAddress(rError, zefAttFilingRejectStatus::kFormText, tableForm, tableField);
        Raise(rError);
        zccValueLoader finder(formSet);
        finder.FindForm(tableForm, 0, true);
        auto table = std::make_unique<zccTableRowAccessor>(formSet, tableForm, zccTableRowAccessor::FieldID{tableField});
        // The rows of an earlier refresh go first; otherwise rejects that were since resolved
        // would stay below the new ones.
        table->DeleteAllRows(rError);
        Raise(rError);
        const uint16_t limit = table->GetRowLimit();
        // Counts on across all replies, so the rejects of the second reply follow those of the
        // first instead of overwriting them.
        uint16_t row = 1;
        for (uint16_t r = 0; r < replies.GetCount(); ++r) {
            const zefOVTReply* reply = replies.GetAt(r);
            if (reply == nullptr)
                continue;
            // Only a status reply for this very form set carries its postmark over, and only while
            // the return has a status; a record reset to 0 gets none. Letter case in the id does
            // not matter.
            if (reply->mReplyKind == zefOVTReply::kStatus && ret != nullptr && ret->mStatus != 0 &&
                ::strcasecmp(reply->GetFormSet().GetText(), id.GetText()) == 0) {
                // A postmark that cannot be stored is logged and does not stop the reject table
                // from being filled.
                zpError quiet(0);
                SetPostmark(quiet, entity, id, reply->GetPostmark());
                WarnStatus(quiet, id, "postmark");
                if (federal && reply->IsAcceptance()) {
                    // The acknowledgement time is kept only where the template names a field for it.
                    try {
                        formSet->SetNamedFieldValue(1, "OVTACKTime", reply->mStatusTime.GetText(), true, 0, 0);
                    } catch (const zpExceptionBase&) {
                    } catch (const std::exception&) {
                    }
                }
            }
            const auto* list = reply->GetRejects();
            for (uint16_t j = 0; list != nullptr && table && j < list->GetCount(); ++j) {
                const zefOVTReject* reject = list->GetAt(j);
                if (reject == nullptr)
                    continue;
                // With a limit of 20, the 21st reject raises the error after 20 rows have been
                // written. The caller is told that the table is incomplete instead of seeing a cut
                // list.
                if (row > limit)
                    Raise(Coded(5, __LINE__, "more rejects than the reject table has rows"));
                // The order is that of the attribute's columns: text c goes to the address of
                // column c. A field added or moved here must match the column numbers of
                // zefAttFilingRejectStatus.
                const zpString texts[10] = {reject->mFormText,       reject->mProgramFormID,
                                            reject->mCopyNumber,     reject->mFieldText,
                                            reject->mProgramFieldID, reject->mProgramFieldOccurrence,
                                            reject->mErrorID,        reject->mTaxDevType,
                                            reject->mErrorDescription, reject->mSolution};
                for (uint16_t c = 0; c < 10; ++c) {
                    zctFormID cellForm(""), cellField("");
                    rejects.GetColumnAddress(rError, c, cellForm, cellField);
                    Raise(rError);
                    zccValueLoader loader(formSet);
                    loader.SetFieldText(rError, cellForm, cellField, texts[c], row, 0, 0);
                    Raise(rError);
                }
                ++row;
            }
        }
        replies.DeleteAll();
    } catch (const zpExceptionBase& raised) {
        return rError = FromException(raised, id, __LINE__);
    }
    return rError = pending;
}

// Stops at the first form set that fails; those before it stay refreshed and those after it are
// not reached. A null entity is a success without work.
zpError zefStatusMgr::RefreshAllFormSets(zpError& rError, zccEntity* entity)
{
    rError = zpError(0);
    for (uint16_t i = 0; entity != nullptr && i < entity->GetFormSetCount(); ++i)
        if (auto* formSet = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(i)))
            if (RefreshFormSet(rError, entity, formSet).IsError())
                return rError;
    return rError;
}

// ---- acknowledgements ----

zpError zefStatusMgr::AddReplyToEntity(zpError& rError, zccEntity* entity, zefOVTReply* reply)
{
    rError = zpError(0);
    // The method owns the reply from its first line, whatever happens. Payments, dropped replies
    // and raised errors all free it here, so a caller must not touch the pointer after the call.
    std::unique_ptr<zefOVTReply> owned(reply);
    // Payment replies are not kept in the status object, and they do not move the last update time
    // either.
    if (owned && IsPaymentClass(owned->mClassID))
        return rError;
    zefEntityStatus* status = nullptr;
    GetOrCreateEntityStatus(rError, entity, status);
    if (status == nullptr)
        return rError = Coded(kErrNoEntityStatus, __LINE__, "no filing status");
    if (owned) {
        // Class 0 means that the reply did not bring its class, so it is taken from the form set.
        // The raise below is not caught in this method; callers need a try block, as
        // ApplyResponseTo has.
        if (owned->mClassID == 0) {
            // Every failure of the read is raised, a missing class-id form (501) too.
            zpError read(0);
            zpString text;
            zefWrapperRequestListFactory::GetOVTClassIDText(read, entity, owned->GetFormSet(), text);
            Raise(read);
            owned->mClassID = text.ToUShort();
        }
        zccFormSet* formSet = FindFormSet(entity, owned->GetFormSet());
        // A federal form set not marked for e-filing gets no reply recorded, though the update
        // time below still moves.
        if (formSet != nullptr && IsFederal(formSet) &&
            zefWrapperRequestListFactory::IsFormSetMarkedForEFile(entity, owned->GetFormSet(), false) == 0) {
            owned.reset();
        } else {
            status->AddReply(rError, owned.get(), 1);
            // The status object says whether it kept the pointer. Only then is ownership given up;
            // releasing without it would leak, and keeping it after would free the reply twice.
            if (status->TookLastReply())
                owned.release();
        }
    }
    // Also reached with a null reply, in which case the call only stamps the time of the update.
    if (rError.IsOK())
        status->SetLastUpdateTime(Now());
    return rError;
}

namespace {

// An answer counts as incomplete when a reply carries the contingency flag or a code of type 7.
// ApplyStatusReplies then clears nothing, because a form set missing from such an answer may still
// have a status.
bool IsIncomplete(const zefStatusMgr::ReplyList& replies)
{
    for (uint16_t i = 0; i < replies.GetCount(); ++i) {
        const zefOVTReply* reply = replies.GetAt(i);
        if (reply == nullptr)
            continue;
        if (reply->mContingencyFlag != 0)
            return true;
        const auto* codes = reply->GetCodeDescriptions();
        for (uint16_t j = 0; codes != nullptr && j < codes->GetCount(); ++j)
            if (const zefOVTReplyCodeDesc* code = codes->GetAt(j); code != nullptr && code->mReplyCodeType == 7)
                return true;
    }
    return false;
}

}  // namespace

namespace {

// A name as the replies write it: fixed-width fields end in blanks.
std::string Bare(const zpString& text)
{
    std::string out = text.GetText();
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// A reply names the filing it answers: its sender (the taxpayer's id) and its
// form set. One naming another taxpayer, or a form set that was not sent (or,
// with no list of what was sent, one the entity does not hold), answers
// someone else's filing: then nothing of the answer is applied.
zpError CheckRepliesNameThisFiling(zpError& rError, zccEntity* entity, const std::vector<zefOVTReply*>& replies,
                                   const std::vector<zpString>* sent)
{
    rError = zpError(0);
    zpString taxpayer;
    // An entity without a federal form set gives an empty id and no error, and the sender test
    // below is then skipped.
    if (zefStatusMgr::GetFederalTaxID(rError, entity, taxpayer).IsError())
        return rError;
    std::vector<std::string> names;
    // With a list of what was sent only those names count, even if the entity holds more form
    // sets. Without one every form set in the directory counts.
    if (sent != nullptr) {
        for (const zpString& id : *sent)
            names.push_back(Bare(id));
    } else if (entity != nullptr) {
        zccFormSetInfoList held;
        entity->BuildFormSetInfoList(rError, held);
        if (rError.IsError())
            return rError;
        for (uint16_t i = 0; i < held.GetCount(); ++i)
            if (const zccFormSetInfo* info = held.GetAt(i))
                names.push_back(Bare(info->GetName()));
    }
    for (const zefOVTReply* reply : replies) {
        if (reply == nullptr)
            continue;
        // Both ids must be present to be compared; a reply without a sender is judged by its form
        // set alone.
        if (!taxpayer.IsEmpty() && !reply->GetSSN().IsEmpty() && !(reply->GetSSN() == taxpayer))
            return rError = zpCodedError(zefStatusMgr::kErrReplyForAnotherFiling, kThisFile, __LINE__,
                                         "a reply names another sender than this return's taxpayer");
        const std::string formSet = Bare(reply->GetFormSet());
        // A reply without a form set name cannot contradict the list and is let through.
        if (formSet.empty())
            continue;
        bool known = false;
        // Form-set ids are one whatever the case of their letters.
        for (const std::string& name : names)
            known = known || ::strcasecmp(name.c_str(), formSet.c_str()) == 0;
        if (!known) {
            rError = zpCodedError(zefStatusMgr::kErrReplyForAnotherFiling, kThisFile, __LINE__,
                                  "a reply names a form set this return did not send");
            // The name from the reply is added as context, since the error text alone does not say
            // which one was unknown.
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, "the reply's form set: %s", formSet.c_str()));
            return rError;
        }
    }
    return rError;
}

}  // namespace

// Applies the replies of one taxpayer in three steps: check them all, record copies, then reset
// the form sets that a complete answer no longer mentions. The check comes first so that a foreign
// reply is found before anything is changed. An error while recording ends the work, with the
// earlier replies kept.
zpError zefStatusMgr::ApplyStatusReplies(zpError& rError, zccEntity* entity, const ReplyList& replies,
                                         const zpString& taxpayer)
{
    rError = zpError(0);
    if (replies.IsEmpty())
        return rError = Coded(kErrNoTaxpayerReply, __LINE__, "the status data holds no reply");
    try {
        // A reply for this taxpayer that names a form set the return does not
        // hold answers another filing: nothing is applied then.
        std::vector<zefOVTReply*> ours;
        for (uint16_t i = 0; i < replies.GetCount(); ++i)
            if (zefOVTReply* reply = replies.GetAt(i); reply != nullptr && reply->MatchesSSN(taxpayer))
                ours.push_back(reply);
        // The null list makes the check use the form sets that the entity holds, as nothing here
        // says what was sent.
        if (CheckRepliesNameThisFiling(rError, entity, ours, nullptr).IsError())
            return rError;
        zefEntityStatus* status = nullptr;
        if (GetOrCreateEntityStatus(rError, entity, status).IsError())
            return rError;
        uint32_t matches = 0;
        for (uint16_t i = 0; i < replies.GetCount(); ++i) {
            const zefOVTReply* reply = replies.GetAt(i);
            if (reply == nullptr || !reply->MatchesSSN(taxpayer))
                continue;
            // The list belongs to the caller, who will delete its replies, so the status object is
            // given copies.
            auto* copy = new (std::nothrow) zefOVTReply(*reply);
            if (copy == nullptr)
                return rError = Coded(3, __LINE__, "no memory for a reply copy");
            status->AddReply(rError, copy, 0);
            // A copy that the status object did not keep is freed here, before the error is looked
            // at, so that the early return does not leak it.
            if (!status->TookLastReply())
                delete copy;
            if (rError.IsError())
                return rError;
            ++matches;
        }
        // Stamped even when no reply matched; the server was asked and did answer, and only the
        // return value reports the missing match.
        status->SetLastUpdateTime(Now());
        // With no record for this taxpayer nothing is cleared: a status file
        // for another taxpayer must not wipe this return's filing record.
        if (matches > 0 && !IsIncomplete(replies)) {
            const uint16_t count = status->GetStatuses().GetCount();
            for (uint16_t i = 0; i < count; ++i) {
                zefFSTStatus* s = status->GetStatuses().GetAt(i);
                if (s == nullptr)
                    continue;
                bool named = false;
                // A record is named when a reply for this taxpayer carries the same form set name.
                // Replies for other taxpayers in the list do not protect it.
                for (uint16_t j = 0; j < replies.GetCount() && !named; ++j) {
                    const zefOVTReply* reply = replies.GetAt(j);
                    named = reply != nullptr && reply->MatchesSSN(taxpayer) && reply->GetFormSet() == s->mName;
                }
                zpError written(0);
                if (!named) {
                    // The record is reset directly, since SetFilingStatus changes a status but
                    // neither DCN nor accepted date. It is then called with the record's class, so
                    // the matching field in the forms shows 0 as well.
                    s->mStatus = 0;
                    s->mDCN.Clear();
                    s->mAcceptedDate = zpDate(0);
                    if (!s->mName.IsEmpty())
                        SetFilingStatus(written, entity, s->mName, 0, s->mClassID);
                } else if (s->mStatus == zefFSTStatus::kTransmitted) {
                    SetFilingStatus(written, entity, s->mName, 0, s->mClassID);
                }
                // A failed reset is logged, and the loop goes on to the remaining records.
                WarnStatus(written, s->mName, "cleared status");
            }
        }
        if (matches == 0)
            rError = Coded(kErrNoTaxpayerReply, __LINE__, "no reply for this taxpayer");
    } catch (const zpExceptionBase& raised) {
        rError = zpError(raised);
    }
    return rError;
}

// Folds federal replies of class 22 or 322 into the other replies for the same form set: their
// rejects are added there and the federal reply itself is removed and deleted. The list changes in
// place, so pointers to its entries taken earlier may no longer be valid.
zpError zefStatusMgr::MergeFederalReplies(zpError& rError, ReplyList& replies)
{
    rError = zpError(0);
    try {
        // Runs from the end because RemoveAt shifts only the entries behind i, which have been
        // visited. The index is signed so that the loop can end at -1; for an empty list it starts
        // there.
        for (int32_t i = int32_t(replies.GetCount()) - 1; i >= 0; --i) {
            zefOVTReply* federal = replies.GetAt(uint16_t(i));
            if (federal == nullptr || (federal->mClassID != 22 && federal->mClassID != 322))
                continue;
            // Works on a copy of the state name, so the reply keeps its own spelling while Federal
            // and FEDERAL are both found.
            zpString lower = federal->GetStateName();
            if ((rError = lower.MakeLower()).IsError())
                return rError;
            if (std::string(lower.GetText()).find("federal") == std::string::npos)
                continue;
            replies.RemoveAt(uint16_t(i));
            // The list no longer holds the reply, so this pointer frees it at the end of the
            // round. Until then its rejects can still be read, and as it is out of the list it
            // cannot be matched with itself below.
            std::unique_ptr<zefOVTReply> gone(federal);
            const auto* rejects = federal->GetRejects();
            for (uint16_t j = 0; rejects != nullptr && j < replies.GetCount(); ++j) {
                zefOVTReply* other = replies.GetAt(j);
                if (other == nullptr || other->GetFormSet() != federal->GetFormSet())
                    continue;
                for (uint16_t k = 0; k < rejects->GetCount(); ++k) {
                    const zefOVTReject* r = rejects->GetAt(k);
                    if (r == nullptr)
                        continue;
                    // A reject that cannot be added is left out, and the rest are still tried.
                    zpError ignored(0);
                    other->AddReject(ignored, r->mErrorID, r->mFormID, r->mCopyNumber, r->mFieldID, r->mFormText,
                                     r->mFieldText, r->mErrorDescription, r->mSolution, r->mProgramFieldID,
                                     r->mProgramFormID, r->mProgramFieldOccurrence, r->mTaxDevType);
                }
            }
        }
    } catch (const zpExceptionBase& raised) {
        rError = zpError(raised);
    }
    return rError;
}

// ---- server answers ----

namespace {

// Called once for each failing code. The messages add up, one per line, while lastCode keeps only
// the latest, so after codes 3 and 9 it holds 9.
void Report(const zefOVTReplyCodeDesc& code, uint16_t& accepted, zpString& message, uint16_t* lastCode)
{
    if (lastCode != nullptr)
        *lastCode = code.mReplyCode;
    accepted = 0;
    message.Append(code.mReplyString.GetText());
    message.Append("\n");
}

// The top-level replies, then the nested ones of each, one level deep.
std::vector<zefOVTReply*> WorkingList(const zefOVTResponseParser::ReplyList& top, bool nested)
{
    // The pointers still belong to the parser's lists, so the result may be used only while the
    // parser exists.
    std::vector<zefOVTReply*> out;
    for (uint16_t i = 0; i < top.GetCount(); ++i)
        if (zefOVTReply* reply = top.GetAt(i))
            out.push_back(reply);
    if (!nested)
        return out;
    // The count is taken before nested replies are appended, which keeps the walk to one level.
    // Two top-level replies with one and three nested ones give six entries, and the last four are
    // not opened in turn. Access by index also survives the vector moving its storage as it grows.
    const size_t count = out.size();
    for (size_t i = 0; i < count; ++i)
        if (const auto* inner = out[i]->GetNestedReplies())
            for (uint16_t j = 0; j < inner->GetCount(); ++j)
                if (zefOVTReply* reply = inner->GetAt(j))
                    out.push_back(reply);
    return out;
}

template <class Fails>
bool ReportCodes(const std::vector<zefOVTReply*>& replies, Fails fails, uint16_t& accepted, zpString& message,
                 uint16_t* lastCode)
{
    // All replies are gone through even after a hit, so the message holds every failing code and
    // not just the first.
    bool reported = false;
    for (const zefOVTReply* reply : replies) {
        const auto* codes = reply->GetCodeDescriptions();
        for (uint16_t j = 0; codes != nullptr && j < codes->GetCount(); ++j)
            if (const zefOVTReplyCodeDesc* code = codes->GetAt(j); code != nullptr && fails(code->mReplyCode)) {
                Report(*code, accepted, message, lastCode);
                reported = true;
            }
    }
    return reported;
}

void StartReport(zpError& rError, uint16_t& accepted, zpString& message, uint16_t* lastCode)
{
    rError = zpError(0);
    // Accepted starts at 1 and is only lowered by a failure, so an answer without any codes counts
    // as accepted.
    accepted = 1;
    message.Clear();
    if (lastCode != nullptr)
        *lastCode = 0;
}

// Looks for the text anywhere in a code's message, with letter case counting.
bool HasCodeText(const zefOVTReply& reply, const char* text)
{
    const auto* codes = reply.GetCodeDescriptions();
    for (uint16_t j = 0; codes != nullptr && j < codes->GetCount(); ++j)
        if (const zefOVTReplyCodeDesc* code = codes->GetAt(j);
            code != nullptr && std::string(code->mReplyString.GetText()).find(text) != std::string::npos)
            return true;
    return false;
}

template <class Fails>
zpError CheckTopLevel(zpError& rError, const zpString& response, uint16_t& accepted, zpString& message,
                      uint16_t* lastCode, Fails fails)
{
    StartReport(rError, accepted, message, lastCode);
    zefOVTResponseParser parser(rError, response);
    if (rError.IsError())
        return rError;
    // Nested replies are not looked at here, unlike in CheckResponse.
    if (parser.GetReplies() != nullptr)
        ReportCodes(WorkingList(*parser.GetReplies(), false), fails, accepted, message, lastCode);
    // Failing codes are not an error of the call: rError says whether the answer could be read,
    // while accepted and message say what it contained.
    return rError = zpError(0);
}

}  // namespace

zpError zefStatusMgr::ApplyResponse(zpError& rError, zccEntity* entity, const zpString& response, uint16_t& accepted,
                                    zpString& message, uint16_t* lastCode)
{
    // With no list of sent form sets, replies are checked against those that the entity holds.
    return ApplyResponseTo(rError, entity, response, nullptr, accepted, message, lastCode);
}

// Applies the server's answer to a transmission: postmark, transmission date, filing status and
// the recorded reply for each form set it names. Two gates come first, that the replies belong to
// this filing and that no code in any of them fails; if either does not hold, nothing is written.
// After that, replies are applied one at a time without a way back.
zpError zefStatusMgr::ApplyResponseTo(zpError& rError, zccEntity* entity, const zpString& response,
                                      const std::vector<zpString>* sent, uint16_t& accepted, zpString& message,
                                      uint16_t* lastCode)
{
    StartReport(rError, accepted, message, lastCode);
    zefOVTResponseParser parser(rError, response);
    if (rError.IsError()) {
        accepted = 0;
        return rError;
    }
    if (parser.GetReplies() == nullptr)
        return rError;
    const std::vector<zefOVTReply*> replies = WorkingList(*parser.GetReplies(), true);
    // Nested replies are part of the list, so a foreign name one level down stops the whole answer
    // too.
    if (CheckRepliesNameThisFiling(rError, entity, replies, sent).IsError()) {
        accepted = 0;
        return rError;
    }
    // A refusal is a proper answer, so rError stays OK and the caller reads accepted, message and
    // lastCode.
    if (ReportCodes(replies, [](uint16_t code) { return !CodePasses(code); }, accepted, message, lastCode))
        return rError = zpError(0);
    std::vector<std::string> seen;
    for (zefOVTReply* reply : replies) {
        const zpString& id = reply->GetFormSet();
        const std::string key = id.GetText();
        bool payment = false;
        // The first reply for a form set answers the return, and a further one with the same name
        // is taken as its payment. Two replies named A thus set the transmission date of the
        // return and then that of a payment row.
        for (const std::string& s : seen)
            payment = payment || s == key;
        seen.push_back(key);
        uint16_t classID = 0;
        zpError step(0);
        if (payment)
            SetPaymentTransmitDate(step, entity, *reply);
        else
            GetOVTClassID(step, entity, id, classID);
        // A state-only filing without a class id has nothing to date or to mark. The class id also
        // stays 0 for a payment, so the same text skips it as well.
        if (step.IsOK() && classID == 0 && HasCodeText(*reply, "State-Only filing"))
            continue;
        if (step.IsOK()) {
            // The server's date serves as the postmark. It is set in the reply too, so the copy
            // recorded below carries it to a later refresh.
            reply->SetPostmark(reply->GetServerDate());
            SetPostmark(step, entity, id, reply->GetPostmark());
        }
        if (step.IsOK())
            SetTransmitDate(step, entity, id, reply->GetAuthorityDate());
        // Ends the work at the first failed step; form sets handled in earlier rounds keep what
        // they were given.
        if (step.IsError()) {
            accepted = 0;
            return rError = step;
        }
        uint32_t status = zefFSTStatus::kNoAcknowledgement;
        // Acceptance is asked first, so rejects in an accepted reply do not make it rejected. A
        // reply that is no acceptance gives 3 with rejects and 1 without.
        if (reply->IsAcceptance())
            status = zefFSTStatus::kAccepted;
        else if (reply->GetRejectCount() != 0)
            status = zefFSTStatus::kRejected;
        // Trouble with the status or with recording the reply does not change the result once the
        // dates are in; only a raised exception does.
        zpError ignored(0);
        if (reply->mReplyKind == zefOVTReply::kSubmitTax || reply->mReplyKind == zefOVTReply::kStatus)
            SetFilingStatus(ignored, entity, id, status, classID);
        // The parser owns the reply, while AddReplyToEntity takes over and may delete what it
        // gets, so it must be given a copy.
        auto* copy = new (std::nothrow) zefOVTReply(*reply);
        // A failure to record one reply is reported, not thrown at the caller.
        try {
            if (copy != nullptr)
                AddReplyToEntity(ignored, entity, copy);
        } catch (const zpExceptionBase& raised) {
            accepted = 0;
            return rError = FromException(raised, id, __LINE__);
        }
    }
    return rError = zpError(0);
}

// Reads and reports an answer just as ApplyResponse does, nested replies included, but takes no
// entity and so changes nothing.
zpError zefStatusMgr::CheckResponse(zpError& rError, const zpString& response, uint16_t& accepted, zpString& message,
                                    uint16_t* lastCode)
{
    StartReport(rError, accepted, message, lastCode);
    zefOVTResponseParser parser(rError, response);
    if (rError.IsError()) {
        accepted = 0;
        return rError;
    }
    if (parser.GetReplies() != nullptr)
        ReportCodes(WorkingList(*parser.GetReplies(), true), [](uint16_t code) { return !CodePasses(code); },
                    accepted, message, lastCode);
    return rError = zpError(0);
}

zpError zefStatusMgr::CheckResponseForCode7(zpError& rError, const zpString& response, uint16_t& accepted,
                                            zpString& message, uint16_t* lastCode)
{
    // Here a single code counts as success: 7 passes, and every other code in a top-level reply is
    // reported as a failure. The next method does the same with 6.
    return CheckTopLevel(rError, response, accepted, message, lastCode, [](uint16_t code) { return code != 7; });
}

zpError zefStatusMgr::CheckResponseForCode6(zpError& rError, const zpString& response, uint16_t& accepted,
                                            zpString& message, uint16_t* lastCode)
{
    return CheckTopLevel(rError, response, accepted, message, lastCode, [](uint16_t code) { return code != 6; });
}

// Parses the text into a chain of raw replies, converts each into a record appended to out, and
// folds the federal ones in. It neither empties out nor catches a raised merge error, so callers
// need a try block and delete the list themselves.
zpError zefStatusMgr::ReadStatusText(zpError& rError, const zpString& text, ReplyList& out)
{
    rError = zpError(0);
    zovtReplyFactory factory;
    zefOVTBuf buffer(&text);
    uint16_t state = 0;
    zovtReply* reply = factory.ReadReplySet(&buffer, &state);
    // A chain read in part before the failure is freed as a whole. State 4 gives the code for
    // unreadable text, any other state that for unreadable replies.
    if (state != 0) {
        zovtReplyFactory::DeleteReplies(reply);
        return rError = state == 4 ? Coded(kErrUnreadableStatusText, __LINE__, "the status text cannot be read")
                                   : Coded(4, __LINE__, "the status text's replies cannot be read");
    }
    if (reply == nullptr)
        return rError = Coded(kErrNoTaxpayerReply, __LINE__, "the status text holds no reply");
    const zefReplyConverter converter;
    while (reply != nullptr) {
        // Taken before the reply is deleted, as the link is part of it. After a failed conversion
        // the loop goes on without converting, only to free the rest of the chain.
        zovtReply* next = reply->GetNext();
        if (rError.IsOK()) {
            zefOVTReply* record = converter.Convert(rError, reply);
            if (rError.IsOK() && record != nullptr) {
                // The mode belongs to the whole text but is noted in each record, where
                // IsIncomplete later finds it.
                record->mContingencyFlag = factory.GetFileBasedContingencyMode();
                if (out.Add(record).IsError())
                    delete record;
            } else {
                delete record;
            }
        }
        delete reply;
        reply = next;
    }
    // A failed merge is raised, whatever the conversions reported.
    zpError merged(0);
    Raise(MergeFederalReplies(merged, out));
    return rError;
}

namespace {

zpError ReadFile(zpError& rError, const zosPath& path, zefStatusMgr::ReplyList& out, bool filtered, uint32_t kind,
                 const zpString& taxpayer)
{
    rError = zpError(0);
    try {
        zOVTStatusParser parser(rError, path);
        // A filtered read replaces the contents of out, an unfiltered one adds to them.
        if (filtered)
            out.DeleteAll();
        if (rError.IsError())
            return rError;
        zpArrayList& records = parser.Parse(rError);
        if (rError.IsError())
            return rError;
        // An empty file is an error only for an unfiltered read. A filtered one may well find
        // nothing, and leaves the list empty.
        if (records.IsEmpty() && !filtered)
            return rError = Coded(zefStatusMgr::kErrNoTaxpayerReply, __LINE__, "the status file holds no reply");
        for (uint16_t i = 0; i < records.GetCount(); ++i) {
            // Entries of another type give null in the cast and are passed over.
            const auto* record = dynamic_cast<const zefOVTReply*>(static_cast<zpBase*>(records.GetAt(i)));
            if (record == nullptr)
                continue;
            if (filtered && (record->mReplyKind != kind || !record->MatchesSSN(taxpayer)))
                continue;
            // The records belong to the parser, which ends with this block, so the list gets
            // copies.
            auto* copy = new (std::nothrow) zefOVTReply(*record);
            if (copy == nullptr)
                return rError = Coded(3, __LINE__, "no memory for a reply copy");
            if ((rError = out.Add(copy)).IsError()) {
                delete copy;
                return rError;
            }
        }
        zefStatusMgr::MergeFederalReplies(rError, out);
    } catch (const zpExceptionBase& raised) {
        rError = zpError(raised);
    }
    return rError;
}

}  // namespace

zpError zefStatusMgr::ReadStatusFile(zpError& rError, const zosPath& path, ReplyList& out)
{
    // Kind and taxpayer are placeholders here; ReadFile looks at them only when it filters.
    return ReadFile(rError, path, out, false, 0, zpString());
}

zpError zefStatusMgr::ReadStatusFileFiltered(zpError& rError, const zosPath& path, ReplyList& out, uint32_t kind,
                                             const zpString& taxpayer)
{
    return ReadFile(rError, path, out, true, kind, taxpayer);
}

// Archives the present replies, reads the new status text, applies it and refreshes the forms.
// Each stage runs only if the one before succeeded, and archiving is not undone when a later one
// fails. A busy server is no error: it is reported through errorFlag, message and code, with
// rError OK.
zpError zefStatusMgr::UpdateStatus(zpError& rError, zccEntity* entity, const zpString& text, uint16_t& errorFlag,
                                   zpString& message, uint16_t* code)
{
    rError = zpError(0);
    errorFlag = 0;
    message.Clear();
    if (code != nullptr)
        *code = 0;
    if (ArchiveReplies(rError, entity).IsError())
        return rError;
    zefOwnedReplyList replies;
    try {
        if (ReadStatusText(rError, text, replies).IsOK()) {
            for (uint16_t i = 0; i < replies.GetCount(); ++i) {
                const zefOVTReply* reply = replies.GetAt(i);
                const auto* codes = reply != nullptr ? reply->GetCodeDescriptions() : nullptr;
                // All codes of all replies are searched before anything is applied, and the text
                // of each busy code is collected on a line of its own.
                for (uint16_t j = 0; codes != nullptr && j < codes->GetCount(); ++j)
                    if (const zefOVTReplyCodeDesc* c = codes->GetAt(j); c != nullptr && c->mReplyCode == kServerBusyCode) {
                        if (code != nullptr)
                            *code = kServerBusyCode;
                        errorFlag = 1;
                        message.Append(c->mReplyString.GetText());
                        message.Append("\n");
                    }
            }
            // A busy answer says nothing about the filings, so no status is touched.
            if (errorFlag == 0) {
                zpString key;
                if (GetFederalTaxID(rError, entity, key).IsOK() &&
                    ApplyStatusReplies(rError, entity, replies, key).IsOK())
                    RefreshAllFormSets(rError, entity);
            }
        }
    } catch (const zpExceptionBase& raised) {
        rError = zpError(raised);
    }
    // Placed after the catch, so the converted replies are freed whichever way the block ended.
    replies.DeleteAll();
    return rError;
}

zpError zefStatusMgr::ApplyStatusText(zpError& rError, zccEntity* entity, const zpString& text,
                                      const zpString& taxpayer)
{
    // Does less than UpdateStatus: nothing is archived, busy codes are not looked for and the
    // forms are not refreshed. The caller names the taxpayer.
    zefOwnedReplyList replies;
    try {
        if (ReadStatusText(rError, text, replies).IsOK())
            ApplyStatusReplies(rError, entity, replies, taxpayer);
    } catch (const zpExceptionBase& raised) {
        rError = zpError(raised);
    }
    replies.DeleteAll();
    return rError;
}

zpError zefStatusMgr::ApplyStatusFile(zpError& rError, zccEntity* entity, const zosPath& path,
                                      const zpString& taxpayer)
{
    zefOwnedReplyList replies;
    // No try block is needed for errors raised in these two calls, as ReadFile and
    // ApplyStatusReplies each turn them into rError.
    if (ReadStatusFile(rError, path, replies).IsOK())
        ApplyStatusReplies(rError, entity, replies, taxpayer);
    replies.DeleteAll();
    return rError;
}

// Reads the taxpayer's id from the core copy of the federal form set. A null entity, no federal
// form set or no such field leaves out empty with rError OK, so callers must be ready for an empty
// id.
zpError zefStatusMgr::GetFederalTaxID(zpError& rError, zccEntity* entity, zpString& out)
{
    rError = zpError(0);
    out.Clear();
    if (entity == nullptr)
        return rError;
    zccFormSetInfoList list;
    entity->BuildFormSetInfoList(rError, list);
    zccFormSetInfo* federal = rError.IsOK() ? list.GetNthKindBit0(0) : nullptr;
    if (federal == nullptr)
        return rError;
    // Tells whether the form set was made for this call; if so, both the early return and the
    // normal end have to delete it.
    bool owned = false;
    zccFormSet* copy = zefCoreCopyFormSetHandleManager::GetCoreCopyFormSet(rError, entity, federal->GetName(), owned);
    if (copy == nullptr || rError.IsError()) {
        if (owned)
            delete copy;
        return rError;
    }
    try {
        zctAttFsLabelList labels(copy->GetFormSetTemplate());
        zctAttLockGuard lock(labels);
        zctFormID form("        "), field("        ");
        // The label list gives both halves of the address: entry 9 is the field and entry 0 the
        // form that holds it. The guard above keeps the list locked while they are read.
        labels.GetFormIDAt(9, field);
        Raise(labels.GetFormIDAt(0, form));
        zccValueLoader loader(copy);
        bool has = false;
        // Asked with its own error, so a template without the field gives an empty id and not a
        // failure.
        zpError asked(0);
        loader.HasField(asked, form, field, 0, has);
        if (asked.IsOK() && has) {
            zpError read(0);
            loader.GetFieldText(read, form, field, 0, out);
            Raise(read);
            // CheckRepliesNameThisFiling compares this text with a reply's sender by plain
            // equality, so separators typed into the form must not remain in it.
            out.StripNonAlnum(false);
        }
    } catch (const zpExceptionBase& raised) {
        rError = zpError(raised);
        rError.AddContext(zpCStringContext(kThisFile, __LINE__,
                                           "problem getting tax id (SSN) form Fed CC formset for UpdateStatus"));
    }
    if (owned)
        delete copy;
    return rError;
}
