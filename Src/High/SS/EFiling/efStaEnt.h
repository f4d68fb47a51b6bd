// zefEntityStatus: the e-file status an entity keeps in its data file (class
// 2300): the acknowledgements received (history), older ones (archive), one
// filing status per form set and filing class, and the last update time.
//
// Stored after the base record, in the entity stream's byte order: version
// (u16, 6; 5 and 6 are read), last update time (u32), the history, the
// archive (a u16 count and that many acknowledgement records each), the
// form-set statuses (a u16 count and their records), the once flag (u16).
#pragma once

#include <cstdint>
#include <vector>

#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/SS/EFiling/efOVTRec.h"
#include "Src/High/SS/EFiling/efStaFS.h"

class zccEntity;

// A reply list that deletes its replies with itself.
class zefOwnedReplyList : public zpTArrayList<zefOVTReply> {
public:
    zefOwnedReplyList() : zpTArrayList<zefOVTReply>(true) {}
    ~zefOwnedReplyList() override { DeleteAll(); }
    zefOwnedReplyList(const zefOwnedReplyList&) = delete;
    zefOwnedReplyList& operator=(const zefOwnedReplyList&) = delete;
};

class zefEntityStatus : public zccPersistentBase {
public:
    using ReplyList = zpTArrayList<zefOVTReply>;
    using StatusList = zpTArrayList<zefFSTStatus>;

    static constexpr uint16_t kClassID = 2300;
    static constexpr uint16_t kVersion = 6;
    static constexpr uint16_t kOldVersion = 5;
    static constexpr Error_t_t kErrWrongVersion = 523;
    static constexpr Error_t_t kErrNoStatus = 11673;
    static constexpr Error_t_t kErrNoArchive = 11675;
    // Seconds after the last update before another one is due.
    static constexpr int32_t kUpdateInterval = 43200;

    zefEntityStatus();
    // Attached to the entity, empty.
    zefEntityStatus(zpError& rError, zccEntity* entity);
    ~zefEntityStatus() override;
    // The makers of the class's registry record: unattached, or attached to entity.
    static zccPersistentBase* CreateEmpty();
    static zccPersistentBase* CreateForEntity(zpError& rError, zccEntity* entity);
    zefEntityStatus(const zefEntityStatus&) = delete;
    zefEntityStatus& operator=(const zefEntityStatus&) = delete;

    uint16_t GetClassID() const override { return kClassID; }
    zpError StoreAlt(zosStream& out) override;
    zpError LoadAlt(zosStream& in) override;
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;
    const zccPersistentClassRecord* GetClassRecord() const override;

    // Takes the reply over when it returns no error and the reply is not of
    // class 821; otherwise the caller keeps it (IsKept tells which).
    zpError AddReply(zpError& rError, zefOVTReply* reply, uint16_t front);
    // Whether AddReply took the last reply handed to it.
    bool TookLastReply() const noexcept { return mTookReply; }
    bool HasFormSetStatus(zpError& rError, const zefOVTReply& reply) const;
    zpError ArchiveReplies();

    // Copies for display; out is emptied first.
    zpError CopyArchivedReplies(zpError& rError, ReplyList& out) const;
    zpError CopyCSMReplies(zpError& rError, ReplyList& out) const;
    zpError CopyStatusReplies(zpError& rError, ReplyList& out) const;
    zpError CopyStatusRepliesForFormSet(zpError& rError, const zpString& name, ReplyList& out) const;
    // The form set's CSM replies as values, in history order; none is no error.
    zpError CopyCSMRepliesForFormSet(zpError& rError, const zpString& name, std::vector<zefOVTReply>& out) const;

    zefFSTStatus* FindFormSetStatus821(const zpString& name) const;
    zefFSTStatus* FindFormSetStatusListed(const zpString& name) const;
    zefFSTStatus* FindFormSetStatus621(const zpString& name) const;
    zefFSTStatus* FindFormSetStatusOther(const zpString& name) const;
    // The lookup of the class group of classID.
    zefFSTStatus* FindFormSetStatusOfClass(const zpString& name, uint16_t classID) const;

    uint32_t GetFormSetStatus(zpError& rError, const zpString& name) const;
    zpError GetFormSetDCN(zpError& rError, const zpString& name, zpString& out) const;
    zpError GetFormSetAcceptedDate(zpError& rError, const zpString& name, zpDate& out) const;
    zpError GetFormSetClassID(zpError& rError, const zpString& name, uint16_t& out) const;
    zpError SetFormSetClassID(zpError& rError, const zpString& name, uint16_t classID);
    zpError SetFormSetDCN(zpError& rError, const zpString& name, const zpString& dcn);
    zpError SetFormSetAcceptedDate(zpError& rError, const zpString& name, const zpDate& date);
    // The status of name under the form set's own class id, made when absent.
    zpError SetFormSetStatus(zpError& rError, const zpString& name, const uint32_t& status);

    void SetLastUpdateTime(const uint32_t& time) noexcept { mLastUpdateTime = time; }
    const uint32_t& GetLastUpdateTime() const noexcept { return mLastUpdateTime; }
    // now is a 32-bit Unix time.
    bool IsUpdateDue(uint32_t now) const noexcept;
    zpError GetLastUpdateText(zpError& rError, zpString& out) const;
    bool TestAndSetOnceFlag() noexcept;

    const ReplyList& GetHistory() const noexcept { return mHistory; }
    const ReplyList& GetArchive() const noexcept { return mArchive; }
    StatusList& GetStatuses() noexcept { return mStatuses; }
    const StatusList& GetStatuses() const noexcept { return mStatuses; }
    uint16_t GetOnceFlag() const noexcept { return mOnceFlag; }

private:
    zefFSTStatus* FindFirstNamed(const zpString& name) const;

    uint32_t mLastUpdateTime = 0;
    ReplyList mHistory{true};
    ReplyList mArchive{true};
    StatusList mStatuses{true};
    uint16_t mOnceFlag = 0;
    bool mTookReply = false;
};

// Links the class into the persistent-class registry (again is harmless).
void zefRegisterEntityStatusClass();
