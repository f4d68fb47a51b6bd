// The whole of zefEntityStatus: history, archive and form-set status, stored and registered.

#include "Src/High/SS/EFiling/efStaEnt.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/EFiling/efStaMgr.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/OSFS/osStrmP.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pFmtPat.h"

// Keeps one entity's filing record in three lists of pointers: current replies, archived replies
// and form-set statuses. AddReply is the way in for a reply: it finds or makes a status, updates
// it from a status reply, then files the reply in the history, and ArchiveReplies later moves it
// on. The Copy methods hand out duplicates, while the Find methods return pointers into the status
// list, which dangle once Load or the destructor empties it. Store and Load walk the same fields
// in the same order, so a change to one needs its match in the other.
static const char kThisFile[] = "efStaEnt";

namespace {

// Has static lifetime because its address is both given to the registry and returned by
// GetClassRecord; the two maker functions must keep matching signatures.
zccPersistentClassRecord gRecord = {"zefEntityStatus",
                                    zefEntityStatus::kClassID,
                                    zccPersistentClassRecord::kEntity,
                                    &zefEntityStatus::CreateEmpty,
                                    &zefEntityStatus::CreateForEntity,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr};

zpError NoStatus(uint32_t line) { return zpCodedError(zefEntityStatus::kErrNoStatus, kThisFile, line, "no such form-set status"); }

// The form set's own class id, read from its class-id field; 0 when empty.
uint16_t OwnClassID(zpError& rError, zccEntity* entity, const zpString& name)
{
    // Zeroed before the call, so a lookup that leaves id alone reads as "no class", the value
    // callers test for.
    uint16_t id = 0;
    zefStatusMgr::GetOVTClassID(rError, entity, name, id);
    return id;
}

}  // namespace

void zefRegisterEntityStatusClass()
{
    // Remembers the first call, so later calls return before the same record is registered twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    zccPersistentBase::RegisterClassRecord(gRecord);
}

zefEntityStatus::zefEntityStatus() = default;

zefEntityStatus::zefEntityStatus(zpError& rError, zccEntity* entity) : zccPersistentBase(rError, entity) {}

// There is no error parameter here, so running out of memory shows only as a null result.
zccPersistentBase* zefEntityStatus::CreateEmpty() { return new (std::nothrow) zefEntityStatus(); }

zccPersistentBase* zefEntityStatus::CreateForEntity(zpError& rError, zccEntity* entity)
{
    auto* made = new (std::nothrow) zefEntityStatus(rError, entity);
    // An error already in rError is kept in preference to the memory error. An object can also
    // come back together with an error set during construction, so the caller has to look at both.
    if (made == nullptr && rError.IsOK())
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a filing status");
    return made;
}

zefEntityStatus::~zefEntityStatus()
{
    // The lists hold raw pointers, and these calls free the objects behind them. Pointers from the
    // Find methods or from GetHistory are dead afterwards.
    mHistory.DeleteAll();
    mArchive.DeleteAll();
    mStatuses.DeleteAll();
}

const zccPersistentClassRecord* zefEntityStatus::GetClassRecord() const { return &gRecord; }

// Neither alternate form adds anything of its own: the history, the archive and the statuses are
// not written or read by this override or by LoadAlt below.
zpError zefEntityStatus::StoreAlt(zosStream& out) { return zccPersistentBase::StoreAlt(out); }

zpError zefEntityStatus::LoadAlt(zosStream& in) { return zccPersistentBase::LoadAlt(in); }

// ---- replies ----

bool zefEntityStatus::HasFormSetStatus(zpError& rError, const zefOVTReply& reply) const
{
    rError = zpError(0);
    // A reply that names no form set counts as covered, so AddReply makes no nameless status for
    // it.
    if (reply.GetFormSet().IsEmpty())
        return true;
    for (uint16_t i = 0; i < mStatuses.GetCount(); ++i) {
        const zefFSTStatus* status = mStatuses.GetAt(i);
        // An unreadable entry stops the search with an error, because "not found" would lead
        // AddReply to add a second status.
        if (status == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "a form-set status cannot be read");
            return false;
        }
        // Class 0 in the reply matches a status of any class. For a stored class of 621, replies
        // of class 621 or 0 match and one of class 700 does not.
        if (status->mName == reply.GetFormSet() && (status->mClassID == reply.mClassID || reply.mClassID == 0))
            return true;
    }
    return false;
}

// Picks the lookup by the group classID belongs to, not by the exact id, so the status returned
// may carry another id of the same group. Ids in none of the three tested groups go to the last
// lookup.
zefFSTStatus* zefEntityStatus::FindFormSetStatusOfClass(const zpString& name, uint16_t classID) const
{
    if (zefStatusMgr::IsPaymentClass(classID))
        return FindFormSetStatus821(name);
    if (zefStatusMgr::IsExtensionClass(classID))
        return FindFormSetStatusListed(name);
    if (zefStatusMgr::IsAmendedClass(classID))
        return FindFormSetStatus621(name);
    return FindFormSetStatusOther(name);
}

// Updates the form-set status first and files the reply last. Until the insertion into the history
// the caller still owns the reply; from there on TookLastReply gives true, whether or not the
// insertion worked.
zpError zefEntityStatus::AddReply(zpError& rError, zefOVTReply* reply, uint16_t front)
{
    rError = zpError(0);
    mTookReply = false;
    // Returns without an error yet without taking the reply, so a caller that relies on the result
    // alone would leak it; TookLastReply gives false here.
    if (reply == nullptr || zefStatusMgr::IsPaymentClass(reply->mClassID))
        return rError;
    // A separate error variable tells "no such status" from "the list could not be read", since
    // both come back as false.
    zpError asked(0);
    if (!HasFormSetStatus(asked, *reply)) {
        if (asked.IsError())
            return rError = asked;
        auto* made = new (std::nothrow) zefFSTStatus();
        if (made == nullptr)
            return rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a form-set status");
        made->mName = reply->GetFormSet();
        made->mClassID = reply->mClassID;
        zpError added = mStatuses.Add(made);
        if (added.IsError()) {
            delete made;
            return rError = added;
        }
    }
    // Null for a reply without a form set, as the group lookups refuse an empty name; such a reply
    // goes to the history and touches no status.
    if (zefFSTStatus* status = FindFormSetStatusOfClass(reply->GetFormSet(), reply->mClassID)) {
        status->mClassID = reply->mClassID;
        // Replies of another kind, such as CSM replies, leave the filing status, DCN and accepted
        // date as they were.
        if (reply->mReplyKind == zefOVTReply::kStatus) {
            // The starting value stands when the reply is no acceptance and lists no rejects.
            // Acceptance is tested first, so an accepted reply that also has rejects counts as
            // accepted.
            uint32_t code = zefFSTStatus::kNoAcknowledgement;
            if (reply->IsAcceptance()) {
                code = zefFSTStatus::kAccepted;
                // An acceptance without a DCN, or below with a Julian day of 0, keeps the value
                // from an earlier reply instead of blanking it.
                if (!reply->GetDCN().IsEmpty())
                    status->mDCN = reply->GetDCN();
                if (reply->GetAuthorityDate().GetJulianDay() != 0)
                    status->mAcceptedDate = reply->GetAuthorityDate();
                // Keeps the low 16 bits and reads them as signed: 70000 (0x11170) becomes 4464
                // (0x1170), and 0xFFFF becomes -1.
                status->mBalanceDueVendor = static_cast<int16_t>(reply->GetBalanceDueVendor() & 0xFFFF);
                status->mConvenienceFee = static_cast<int32_t>(reply->GetConvenienceFee());
            } else if (reply->GetRejects() != nullptr && !reply->GetRejects()->IsEmpty()) {
                code = zefFSTStatus::kRejected;
            }
            status->mStatus = code;
            // The outcome of passing the status on is kept apart from rError, so a failure there
            // does not stop the reply from being filed.
            zpError told(0);
            zefStatusMgr::SetFilingStatus(told, GetEntity(), reply->GetFormSet(), code, reply->mClassID);
        }
    }
    // A nonzero front puts the reply at the head of the history; 0 appends it. The Copy methods
    // preserve this order.
    rError = front != 0 ? mHistory.InsertFirst(reply) : mHistory.Add(reply);
    if (rError.IsError()) {
        // The caller must not use or delete the reply after this, even though an error is
        // returned.
        delete reply;
        mTookReply = true;  // gone either way
        return rError;
    }
    mTookReply = true;
    return rError;
}

// Moves replies from the head of the history to the end of the archive, keeping their order. If
// one move fails, those already moved stay archived and the rest remain in the history, so a later
// call can carry on.
zpError zefEntityStatus::ArchiveReplies()
{
    while (!mHistory.IsEmpty()) {
        zefOVTReply* reply = mHistory.GetAt(0);
        zpError moved = mArchive.Add(reply);
        if (moved.IsError())
            return moved;  // still owned by the history only
        // Follows the append so that a failed append loses nothing. It relies on RemoveAt dropping
        // the pointer without deleting the reply, which the archive now holds.
        mHistory.RemoveAt(0);
    }
    return zpError(0);
}

namespace {

// Shared body of the list-copying methods: choose selects the replies, and none is the error given
// when nothing was selected, with 0 meaning that an empty result is no error. When memory runs
// out, out keeps the copies made so far.
template <class Choose>
zpError CopyChosen(zpError& rError, const zefEntityStatus::ReplyList& from, zefEntityStatus::ReplyList& out,
                   Choose choose, Error_t_t none)
{
    // Runs before from is read, so out must not be the same list as from.
    out.DeleteAll();
    rError = zpError(0);
    for (uint16_t i = 0; i < from.GetCount(); ++i) {
        const zefOVTReply* reply = from.GetAt(i);
        if (reply == nullptr || !choose(*reply))
            continue;
        auto* copy = new (std::nothrow) zefOVTReply(*reply);
        if (copy == nullptr)
            return rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a reply copy");
        zpError added = out.Add(copy);
        if (added.IsError()) {
            // The list did not take the copy, so it is freed here.
            delete copy;
            return rError = added;
        }
    }
    if (out.IsEmpty() && none != 0)
        rError = zpCodedError(none, kThisFile, __LINE__, "no reply qualifies");
    return rError;
}

}  // namespace

zpError zefEntityStatus::CopyArchivedReplies(zpError& rError, ReplyList& out) const
{
    return CopyChosen(rError, mArchive, out, [](const zefOVTReply&) { return true; }, kErrNoArchive);
}

zpError zefEntityStatus::CopyCSMReplies(zpError& rError, ReplyList& out) const
{
    return CopyChosen(rError, mHistory, out, [](const zefOVTReply& r) { return r.mReplyKind == zefOVTReply::kCSM; },
                      kErrNoStatus);
}

zpError zefEntityStatus::CopyStatusReplies(zpError& rError, ReplyList& out) const
{
    // Selects by "not CSM", so a reply of any further kind would be listed with the status
    // replies.
    return CopyChosen(rError, mHistory, out, [](const zefOVTReply& r) { return r.mReplyKind != zefOVTReply::kCSM; },
                      kErrNoStatus);
}

zpError zefEntityStatus::CopyStatusRepliesForFormSet(zpError& rError, const zpString& name, ReplyList& out) const
{
    return CopyChosen(
        rError, mHistory, out,
        [&name](const zefOVTReply& r) { return r.mReplyKind != zefOVTReply::kCSM && r.GetFormSet() == name; },
        kErrNoStatus);
}

zpError zefEntityStatus::CopyCSMRepliesForFormSet(zpError& rError, const zpString& name,
                                                  std::vector<zefOVTReply>& out) const
{
    out.clear();
    rError = zpError(0);
    // The vector throws when it cannot grow, unlike the nothrow allocations elsewhere; the catch
    // turns that into the usual error code.
    try {
        for (uint16_t i = 0; i < mHistory.GetCount(); ++i) {
            const zefOVTReply* reply = mHistory.GetAt(i);
            if (reply != nullptr && reply->mReplyKind == zefOVTReply::kCSM && reply->GetFormSet() == name)
                out.push_back(*reply);
        }
    } catch (const std::bad_alloc&) {
        // The copies made so far stay with the caller.
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a reply copy");
    }
    return rError;
}

// ---- form-set statuses ----

namespace {

// Returns the first entry with this name whose class id passes inGroup. The pointer refers to the
// list's own object, so changes made through it change the stored status.
template <class InGroup>
zefFSTStatus* FindInGroup(const zefEntityStatus::StatusList& list, const zpString& name, InGroup inGroup)
{
    if (name.IsEmpty())
        return nullptr;
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        zefFSTStatus* status = list.GetAt(i);
        if (status != nullptr && status->mName == name && inGroup(status->mClassID))
            return status;
    }
    return nullptr;
}

}  // namespace

zefFSTStatus* zefEntityStatus::FindFormSetStatus821(const zpString& name) const
{
    return FindInGroup(mStatuses, name, [](uint16_t id) { return zefStatusMgr::IsPaymentClass(id); });
}

zefFSTStatus* zefEntityStatus::FindFormSetStatusListed(const zpString& name) const
{
    return FindInGroup(mStatuses, name, [](uint16_t id) { return zefStatusMgr::IsExtensionClass(id); });
}

zefFSTStatus* zefEntityStatus::FindFormSetStatus621(const zpString& name) const
{
    return FindInGroup(mStatuses, name, [](uint16_t id) { return zefStatusMgr::IsAmendedClass(id); });
}

zefFSTStatus* zefEntityStatus::FindFormSetStatusOther(const zpString& name) const
{
    return FindInGroup(mStatuses, name, [](uint16_t id) {
        // Defined as the complement of the three other groups, so a new group must be excluded
        // here and also tested in FindFormSetStatusOfClass.
        return !zefStatusMgr::IsPaymentClass(id) && !zefStatusMgr::IsExtensionClass(id) &&
               !zefStatusMgr::IsAmendedClass(id);
    });
}

// Unlike the group lookups, an empty name is a name like any other here.
zefFSTStatus* zefEntityStatus::FindFirstNamed(const zpString& name) const
{
    // The filing class plays no part. When a name has entries under several classes, the DCN, date
    // and class-id accessors all work on the earliest one in the list.
    for (uint16_t i = 0; i < mStatuses.GetCount(); ++i)
        if (zefFSTStatus* status = mStatuses.GetAt(i); status != nullptr && status->mName == name)
            return status;
    return nullptr;
}

uint32_t zefEntityStatus::GetFormSetStatus(zpError& rError, const zpString& name) const
{
    rError = zpError(0);
    bool named = false;
    for (uint16_t i = 0; i < mStatuses.GetCount(); ++i) {
        const zefFSTStatus* status = mStatuses.GetAt(i);
        if (status == nullptr || status->mName != name)
            continue;
        named = true;
        // Entries at 0 are passed over in favour of a later one of the same name: stored values 0
        // and then 3 give 3. If all are 0 the result is 0 without an error, and an unknown name
        // gives 0 with one.
        if (status->mStatus != 0)
            return status->mStatus;
    }
    if (!named)
        rError = NoStatus(__LINE__);
    return 0;
}

// On an unknown name out keeps its previous value; the accepted-date and class-id getters do the
// same.
zpError zefEntityStatus::GetFormSetDCN(zpError& rError, const zpString& name, zpString& out) const
{
    const zefFSTStatus* status = FindFirstNamed(name);
    if (status == nullptr)
        return rError = NoStatus(__LINE__);
    out = status->mDCN;
    return rError = zpError(0);
}

zpError zefEntityStatus::GetFormSetAcceptedDate(zpError& rError, const zpString& name, zpDate& out) const
{
    const zefFSTStatus* status = FindFirstNamed(name);
    if (status == nullptr)
        return rError = NoStatus(__LINE__);
    out = status->mAcceptedDate;
    return rError = zpError(0);
}

zpError zefEntityStatus::GetFormSetClassID(zpError& rError, const zpString& name, uint16_t& out) const
{
    rError = zpError(0);
    const zefFSTStatus* status = FindFirstNamed(name);
    if (status == nullptr)
        return rError = NoStatus(__LINE__);
    uint16_t id = status->mClassID;
    // A stored id other than 0 is used as it is. Otherwise the id is looked up through the entity
    // but not saved in the status, so the next call looks it up again.
    if (id == 0 && GetEntity() != nullptr) {
        // The form set's own class, else the federal form set's.
        zccFormSetInfoList directory;
        GetEntity()->BuildFormSetInfoList(rError, directory);
        if (rError.IsError())
            return rError;
        // Reads the class field only for a name the entity's form-set list contains; other names
        // go straight to the federal form set.
        if (directory.FindByName(name) != nullptr) {
            id = OwnClassID(rError, GetEntity(), name);
            if (rError.IsError())
                return rError;
        }
        if (id == 0)
            if (zccFormSetInfo* federal = directory.GetNthKindBit0(0)) {
                id = OwnClassID(rError, GetEntity(), federal->GetName());
                if (rError.IsError())
                    return rError;
            }
    }
    // May still be 0 without an error, when no entity is attached or neither form set gives an id.
    out = id;
    return rError;
}

zpError zefEntityStatus::SetFormSetClassID(zpError& rError, const zpString& name, uint16_t classID)
{
    zefFSTStatus* status = FindFirstNamed(name);
    if (status == nullptr)
        return rError = NoStatus(__LINE__);
    status->mClassID = classID;
    return rError = zpError(0);
}

zpError zefEntityStatus::SetFormSetDCN(zpError& rError, const zpString& name, const zpString& dcn)
{
    zefFSTStatus* status = FindFirstNamed(name);
    if (status == nullptr)
        return rError = NoStatus(__LINE__);
    status->mDCN = dcn;
    return rError = zpError(0);
}

zpError zefEntityStatus::SetFormSetAcceptedDate(zpError& rError, const zpString& name, const zpDate& date)
{
    zefFSTStatus* status = FindFirstNamed(name);
    if (status == nullptr)
        return rError = NoStatus(__LINE__);
    status->mAcceptedDate = date;
    return rError = zpError(0);
}

zpError zefEntityStatus::SetFormSetStatus(zpError& rError, const zpString& name, const uint32_t& status)
{
    rError = zpError(0);
    // An object without an entity uses class 0, so its statuses are matched and created under that
    // id.
    const uint16_t classID = GetEntity() != nullptr ? OwnClassID(rError, GetEntity(), name) : 0;
    for (uint16_t i = 0; i < mStatuses.GetCount(); ++i) {
        zefFSTStatus* found = mStatuses.GetAt(i);
        // Name and class must both match, unlike in the DCN and date setters, so one form set can
        // hold separate statuses for separate classes.
        if (found != nullptr && found->mName == name && found->mClassID == classID) {
            found->mStatus = status;
            // Carries the result of the class-id read, so an error can come back although the
            // status was set.
            return rError;
        }
    }
    auto* made = new (std::nothrow) zefFSTStatus();
    if (made == nullptr)
        return rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a form-set status");
    // The append's result replaces a failed read of the class id.
    rError = mStatuses.Add(made);
    if (rError.IsError()) {
        delete made;
        return rError;
    }
    // Filled in after the append, which works because the list holds the pointer and not a copy.
    made->mName = name;
    made->mStatus = status;
    made->mClassID = classID;
    return rError;
}

// ---- time and flag ----

bool zefEntityStatus::IsUpdateDue(uint32_t now) const noexcept
{
    // The comparison is strict: with a last update at 1000, 44200 is not yet due and 44201 is. If
    // the clock was set back a little, the unsigned difference wraps, turns negative in the cast
    // and means not due.
    return static_cast<int32_t>(now - mLastUpdateTime) > kUpdateInterval;
}

zpError zefEntityStatus::GetLastUpdateText(zpError& rError, zpString& out) const
{
    rError = zpError(0);
    // A time of 0 stands for no update yet and gives an empty text without an error, not a date in
    // 1970.
    if (mLastUpdateTime == 0) {
        out.Clear();
        return rError;
    }
    const std::time_t when = static_cast<std::time_t>(mLastUpdateTime);
    // Uses the machine's local time zone, so the same stored time can read differently elsewhere.
    std::tm local {};
    if (::localtime_r(&when, &local) == nullptr) {
        out.Clear();
        return rError;
    }
    char buffer[256] = {};
    if (zccFormatNumberPattern(buffer, sizeof buffer, "%B %d, %Y %I:%M%p", local) == 0) {
        out.Clear();
        return rError;
    }
    // The pattern has one colon, between a two-digit hour and the minutes, so the hour starts two
    // characters before it: "03:07PM" becomes "at 03:07PM". A pattern with a one-digit hour or an
    // earlier colon would put "at " in the wrong place.
    std::string text = buffer;
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2)
        return rError = zpCodedError(5, kThisFile, __LINE__, "the update time has no hour");
    text.insert(colon - 2, "at ");
    out.Assign(text.c_str());
    return rError;
}

bool zefEntityStatus::TestAndSetOnceFlag() noexcept
{
    // Gives true on the first call and false from then on. The flag is stored with the record, so
    // the answer also holds after saving and loading.
    if (mOnceFlag != 0)
        return false;
    mOnceFlag = 1;
    return true;
}

// ---- the stored record ----

zpError zefEntityStatus::Store(zosStream& out)
{
    zpError error = zccPersistentBase::Store(out);
    if (error.IsError())
        return error;
    // Writes the current version even when the record was loaded as the old one, so saving
    // upgrades it.
    out << kVersion << mLastUpdateTime;
    if (out.GetStatus().IsError())
        return out.GetStatus();
    // The history comes before the archive, and nothing in the stream marks which is which; Load
    // depends on the same order.
    for (const ReplyList* list : {&mHistory, &mArchive}) {
        out << list->GetCount();
        if (out.GetStatus().IsError())
            return out.GetStatus();
        for (uint16_t i = 0; i < list->GetCount(); ++i)
            if (const zefOVTReply* reply = list->GetAt(i))
                if (reply->Write(error, out).IsError())
                    return error;
    }
    out << mStatuses.GetCount();
    if (out.GetStatus().IsError())
        return out.GetStatus();
    for (uint16_t i = 0; i < mStatuses.GetCount(); ++i)
        if (const zefFSTStatus* status = mStatuses.GetAt(i))
            if (status->Write(error, out).IsError())
                return error;
    out << mOnceFlag;
    return out.GetStatus();
}

zpError zefEntityStatus::Load(zosStream& in, uint16_t& keep)
{
    keep = 1;
    zpError error = zccPersistentBase::Load(in, keep);
    if (error.IsError())
        return error;
    // Emptied before reading, so loading into a used object replaces its contents instead of
    // adding to them. A load that fails later leaves the part read so far.
    mHistory.DeleteAll();
    mArchive.DeleteAll();
    mStatuses.DeleteAll();
    zosStreamByteSwapper reader(error, in, false);
    if (error.IsError())
        return error;
    auto status = [&reader]() {
        zpError s(0);
        reader.GetStatus(s);
        return s;
    };
    uint16_t version = 0;
    reader >> version;
    if ((error = status()).IsError())
        return error;
    // Checked before anything else is read, since the layout that follows depends on the version.
    if (version != kVersion && version != kOldVersion)
        return zpCodedError(kErrWrongVersion, kThisFile, __LINE__, "a filing status of an unknown version");
    reader >> mLastUpdateTime;
    if ((error = status()).IsError())
        return error;
    for (ReplyList* list : {&mHistory, &mArchive}) {
        uint16_t count = 0;
        reader >> count;
        if ((error = status()).IsError())
            return error;
        for (uint16_t i = 0; i < count; ++i) {
            auto reply = std::unique_ptr<zefOVTReply>(new (std::nothrow) zefOVTReply());
            if (!reply)
                return zpCodedError(3, kThisFile, __LINE__, "no memory for a reply");
            // Gets the stored version because the two accepted versions share this path; the
            // form-set statuses below are read without it.
            if (reply->Read(error, reader, version).IsError())
                return error;
            if ((error = list->Add(reply.get())).IsError())
                return error;
            // Released only after the list has accepted the pointer. On the earlier error returns
            // the unique_ptr still owns the reply and frees it.
            reply.release();
        }
    }
    uint16_t count = 0;
    reader >> count;
    if ((error = status()).IsError())
        return error;
    for (uint16_t i = 0; i < count; ++i) {
        auto made = std::unique_ptr<zefFSTStatus>(new (std::nothrow) zefFSTStatus());
        if (!made)
            return zpCodedError(3, kThisFile, __LINE__, "no memory for a form-set status");
        if (made->Read(error, reader).IsError())
            return error;
        if ((error = mStatuses.Add(made.get())).IsError())
            return error;
        made.release();
    }
    uint16_t once = 0;
    reader >> once;
    if ((error = status()).IsError())
        return error;
    // Reduces any nonzero stored value to 1, the one set value TestAndSetOnceFlag writes.
    mOnceFlag = once != 0 ? 1 : 0;
    return error;
}
