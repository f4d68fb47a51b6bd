// zccFormSetBase: the template-independent part of every form set.
//
// A form set is one filled-in copy of a form-set template inside an entity.
// The base owns its form instances and finds them through two sorted lists
// (by form id and copy number, and by form number), counts changes in three
// kinds (0 the set's own data, 1 and 2 data kept in the shared-data file),
// keeps the status flags, and reads and writes the form-set section of an
// entity stream and of the shared-data stream: the form-set record, then a
// section table (marker 200) with one section per form of the pass's kind.
#pragma once

#include <cstdint>
#include <string>
#include <atomic>
#include <unordered_map>
#include <unordered_set>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pMovALst.h"
#include "Src/Low/P/Primary/pPtrTab.h"
#include "Src/Low/P/Primary/pString.h"

class zosStream;
class zccProcessStream;
class zccLoadContext;
class zccStoreContext;
class zccEntity;
class zccFormBase;
class zccFormSetInfo;
class zctFormID;

// Error codes of the form-set record.
inline constexpr Error_t_t kccErrBadFormSetRecord = 512;
inline constexpr Error_t_t kccErrFormGone = 501;

class zccFormSetBase : public zpBase {
public:
    static constexpr uint8_t kRecordMarker = 220;
    static constexpr uint8_t kOldRecordMarker = 218;
    static constexpr uint8_t kFormMapMarker = 200;
    static const char kSharedName[];  // "SHAREDFORALL"

    // The header data a caller may apply as a read would.
    struct HeaderData {
        uint32_t templateChecksum;
        uint32_t kind0Counter;
        uint16_t state;
        uint32_t kind2Counter;
        uint32_t kind1Counter;
        uint16_t flags;
    };

    zccFormSetBase(zpError& rError, zccEntity* entity);
    // Leaves the entity, then deletes the remaining forms last to first.
    ~zccFormSetBase() override;
    zccFormSetBase(const zccFormSetBase&) = delete;
    zccFormSetBase& operator=(const zccFormSetBase&) = delete;

    // --- virtual operations ---
    // Orders form sets by id text.
    int Compare(const zpBase& other) const override;
    virtual void SetFormSetInfo(const HeaderData& data);
    virtual uint16_t GetStatus() const { return 0; }
    virtual bool IsPriorityFormSet() const { return false; }
    virtual zccFormBase* NewForm(zpError& rError) = 0;
    virtual void Read(zpError& rError, zccProcessStream& in, uint32_t mode, zccLoadContext& lc);
    virtual void Write(zpError& rError, zosStream& out, uint16_t commit, uint32_t mode, zccStoreContext* context);
    // Carries a section over from an old stream with only its record rewritten.
    virtual void CopyToStream(zpError& rError, zccProcessStream& source, zosStream& target, uint32_t mode,
                              uint32_t endPosition, zccLoadContext& lc);
    virtual void RaiseLoadEvent(zpError& rError);
    virtual void BindTemplate(zpError& rError, zccLoadContext& lc);

    // --- queries ---
    zccEntity* GetEntity() const noexcept { return mEntity; }
    const zpString& GetFormSetID() const noexcept { return mID; }
    const zpMoveableArrayList& GetFormList() const noexcept { return mForms; }
    // The same forms by form number.
    const zpMoveableArrayList& GetFormsByNumber() const noexcept { return mFormsByNumber; }
    uint16_t GetFormCount() const noexcept { return mForms.GetCount(); }
    zccFormBase* GetFormAt(uint16_t index) const;
    uint16_t GetState() const noexcept { return mState; }
    uint32_t GetStoredChecksum() const noexcept { return mTemplateChecksum; }
    uint16_t GetFlags() const noexcept { return mFlags; }
    bool IsVersionMismatch() const noexcept { return mVersionMismatch != 0; }
    uint32_t GetChangeCount(uint16_t kind) const;
    bool IsChanged(uint16_t kind) const;
    bool GetDataChangedFlag() const noexcept { return mChanged0 != 0; }
    uint32_t GetLastFormNumber() const noexcept { return mLastFormNumber; }
    bool IsClosing() const;
    // Virtual: an alias answers its target's count.
    virtual uint32_t GetMarkedValueCount() const { return mMarkedValueCount; }
    void SetMarkedValueCount(uint32_t count) noexcept { mMarkedValueCount = count; }
    const std::string& GetUUIDText() const noexcept { return mUUIDText; }

    // --- changes ---
    void SetModified();
    void IncrementChangeCount(uint16_t kind);
    void SetState(uint16_t state);
    void SetFlags(uint16_t bits) noexcept { mFlags = static_cast<uint16_t>(mFlags | bits); }
    void ClearFlags(uint16_t bits) noexcept { mFlags = static_cast<uint16_t>(mFlags & ~bits); }
    void SetFormSetID(const zpString& id) { mID.Assign(id); }
    uint32_t NewFormNumber() noexcept { return ++mLastFormNumber; }
    void SetLastFormNumber(uint32_t n) noexcept { mLastFormNumber = n; }
    void RaiseLastFormNumber(uint32_t n) noexcept
    {
        if (n > mLastFormNumber)
            mLastFormNumber = n;
    }

    // --- form lists ---
    // Both lists stay sorted, so that adding, finding and removing a form
    // costs a search, not a walk over every form of the set.
    void AddForm(zpError& rError, zccFormBase* form);
    void RemoveForm(zpError& rError, zccFormBase* form);
    zccFormBase* FindForm(const char formID[8], uint16_t copyNumber) const;
    // Asks the processor for the lines FindForm reads of the next count forms after the one it
    // found last, for callers about to ask for the next copies in turn. Reads the list only.
    void PrefetchFormsAfterLastFound(uint16_t count) const noexcept;
    // Whether the form is in the lists now: a pointer kept from earlier may name a form that went.
    bool IsFormListed(const zccFormBase* form) const { return mListed.Contains(form); }
    // Asks the processor for what IsFormListed(form) reads first, for callers that ask about many.
    void PrefetchListed(const zccFormBase* form) const noexcept { mListed.Prefetch(form); }
    // The run of forms with the id in the id-and-copy list (by copy number):
    // first inclusive, last exclusive. False (and an empty run) while the
    // list is not sorted: the caller walks it then.
    bool GetFormRange(const zctFormID& formID, uint16_t& first, uint16_t& last) const;
    // Gives a form a new copy number and moves it to its place in the id-and-copy list.
    void RenumberForm(zpError& rError, zccFormBase* form, uint16_t copyNumber);
    // The listed forms that have owned a link: only they can point at a form that goes.
    // False once a note could not be kept: every form must be looked at then.
    void NoteLinkOwner(zccFormBase* form);
    bool AreLinkOwnersKnown() const noexcept { return mLinkOwnersKnown; }
    const std::unordered_set<zccFormBase*>& GetLinkOwners() const noexcept { return mLinkOwners; }
    zccFormBase* FindFormByNumber(uint32_t number) const;
    zccFormBase* FindFormByUUIDText(const zctFormID& formID, const std::string& uuidText) const;
    zpError ResortFormLists();
    void MarkFormListsUnsorted(bool first, bool second);

    // --- the record and its steps ---
    void WriteHeader(zpError& rError, zosStream& out, uint32_t mode);
    void WriteHeaderForMode(zpError& rError, zosStream& out, uint32_t mode);
    void WriteForms(zpError& rError, zosStream& out, uint32_t mode, zccStoreContext* context);
    void ReadHeader(zpError& rError, zccProcessStream& in, uint32_t mode, zccLoadContext& lc);
    void ReadForms(zpError& rError, zccProcessStream& in, uint32_t mode, zccLoadContext& lc);

    // One directory record from the head of a form-set section.
    static void ReadInfo(zpError& rResult, zccEntity* entity, zccProcessStream& in, zccFormSetInfo& info);

protected:
    void SetClosing() noexcept { mClosing = 1; }
    void SetUUIDText(const std::string& text) { mUUIDText = text; }

private:
    std::string mUUIDText;
    uint32_t mMarkedValueCount = 0;
    uint16_t mClosing = 0;
    uint16_t mVersionMismatch = 0;
    zpString mID;
    uint16_t mState = 1;
    uint32_t mCounter0 = 1;
    uint32_t mCounter2 = 0;
    uint32_t mCounter1 = 0;
    uint32_t mSwapped = 0;
    uint32_t mTemplateChecksum = 0;
    uint16_t mFlags = 0;
    zpMoveableArrayList mForms;
    zccEntity* mEntity;
    uint16_t mChanged0 = 1;
    uint16_t mChanged2 = 0;
    uint16_t mChanged1 = 0;
    uint32_t mLastFormNumber = 0;
    zpMoveableArrayList mFormsByNumber;
    // Set once a null form was offered to the lists (only an unsorted list takes one): from then
    // on every insertion searches.
    bool mNullListed = false;
    // The forms in the lists: a form that is not in them is passed over at once. Flat, one
    // probe a question: item trees ask it about tens of thousands of forms that may have gone.
    zpPointerTable<char> mListed;
    bool UnlistForm(const zccFormBase* form) noexcept
    {
        return mListed.Erase(form, [](char) { return true; });
    }
    std::unordered_set<zccFormBase*> mLinkOwners;
    // Form id and UUID text to the first such form, made on a miss and checked on each hit.
    mutable std::unordered_map<std::string, zccFormBase*> mByUUIDText;
    // Where FindForm last found a form in the id-and-copy list; only a first place to look.
    mutable std::atomic<uint32_t> mLastFoundPlace{0};
    bool mLinkOwnersKnown = true;
};
