// zccFormLink: a link from a form (the owner) to a link field of another form (the target).
//
// The target's link field holds a value naming the owner's copy; the link
// object lives in the owner's link list, is stored with the owner's record and
// goes away with the owner, emptying the target's field as it goes. A loaded
// link may be read before its target form exists, so it keeps the stored
// description of its target and resolves it on first use.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/CC/CoreIO/ccFBase.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;

// Error codes of links (those of their record are the link base's).
inline constexpr Error_t_t kccErrLinkNoTarget = 118;
inline constexpr Error_t_t kccErrLinkTargetNotFound = 501;
inline constexpr Error_t_t kccErrLinkOwnerNoFormSet = 530;

class zccFormLink : public zccFormLinkBase {
public:
    // The type of a link value; its data is the owner's copy number.
    static constexpr uint8_t kLinkValueType = 22;

    // A new link, in the owner's list; the numbers are taken only when rError
    // is clear. The caller then runs SetLinkValue.
    zccFormLink(zpError& rError, zccFormBase* owner, zccForm* target, uint16_t fieldNumber, uint16_t index);
    // A link about to be loaded, in the owner's list; the form's reader deletes
    // it again when its record fails.
    zccFormLink(zpError& rError, zccFormBase* owner);
    // Empties the target's link field unless the target's form set is closing;
    // the base then takes it out of the owner's list.
    ~zccFormLink() override;
    zccFormLink(const zccFormLink&) = delete;
    zccFormLink& operator=(const zccFormLink&) = delete;

    // Links are told apart by identity only.
    int Compare(const zpBase& other) const override;

    // --- the record ---
    void GetLinkData(zpError& rError, zctFormID& formID, uint32_t& formNumber, zctFormID& fieldID,
                     uint16_t& index) override;
    // Keeps the description and tries to resolve it; a failed resolution is no error.
    void SetLinkData(zpError& rError, const zctFormID& formID, uint32_t formNumber, const zctFormID& fieldID,
                     uint16_t index) override;

    // --- the place it points from (each resolves a pending link first) ---
    bool IsFieldLink() const override { return true; }
    int16_t GetFieldNumber() const override;
    uint16_t GetIndex() const override;
    zccFormBase* GetTarget() const override;
    zccForm* GetTargetForm() const;
    // The target as it stands, without resolving.
    zccForm* PeekTarget() const noexcept { return mTarget; }
    zpError SetIndex(uint16_t index) override;
    bool IsPending() const noexcept { return mPending != nullptr; }

    // Writes the owner's copy number into the target's field.
    void SetLinkValue(zpError& rError);

protected:
    bool GetUnresolvedLinkData(zctFormID& formID, uint32_t& formNumber, zctFormID& fieldID,
                               uint16_t& index) const override;

private:
    struct Pending {
        zctFormID formID;
        uint32_t formNumber = 0;
        zctFormID fieldID;
        uint16_t index = 0;
    };

    // Runs only while a pending record exists.
    void Resolve(zpError& rError);
    void ResolveQuietly() const;

    zccForm* mTarget = nullptr;
    uint16_t mFieldNumber = 0;
    uint16_t mIndex = 0;
    std::unique_ptr<Pending> mPending;
};
