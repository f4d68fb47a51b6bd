// zinInterviewItemEventHandler: the data-change receiver of one interview item.
// It registers with exactly the forms and form set its item needs (the forms it
// handles, the forms its title reads, the form set while it follows new forms
// or one of those is missing, its own form's or record's title, copy and move
// events), filters what arrives and keeps the item's handled forms, missing
// forms, completion, title and address in step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccFormBase;
class zccFormSet;
class zinInterviewItem;

// Asks the processor for the cache lines of a block; reads nothing, so a block that went is harmless.
inline void zinPrefetchBlock(const void* block, size_t size)
{
    if (block == nullptr || size == 0)
        return;
    // The allocator's header before a block is read when the block is freed. The addresses are
    // counted as numbers: the header lies outside the object. Every line from the header's to the
    // block's last byte's, whatever the block's place in its first line.
    const uintptr_t end = reinterpret_cast<uintptr_t>(block) + size;
    for (uintptr_t at = (reinterpret_cast<uintptr_t>(block) - 16) & ~uintptr_t(63); at < end; at += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(at));
}

class zinInterviewItemEventHandler : public zccEventTargetBase {
public:
    zinInterviewItemEventHandler() = default;
    ~zinInterviewItemEventHandler();
    zinInterviewItemEventHandler(const zinInterviewItemEventHandler&) = delete;
    zinInterviewItemEventHandler& operator=(const zinInterviewItemEventHandler&) = delete;

    // Detaches first; the first failed registration stops and stays in rError.
    void Attach(zpError& rError, zinInterviewItem* item);
    // Removes exactly what the registration added.
    void Detach(zpError& rError);
    zpError HandleEvent(zccEvent& event) override;

    zinInterviewItem* GetItem() const { return mItem; }
    bool IsAttached() const { return mItem != nullptr; }
    // The form and table number of the one record the item handles (null and 0 otherwise).
    zccForm* GetHandledForm() const { return mForm; }
    uint16_t GetHandledTable() const { return mTable; }
    // The form whose title, copy-number or record-move events the item follows.
    zccForm* GetOwnForm() const { return mOwn; }
    // How many events passed the filter.
    uint32_t GetEventsTaken() const { return mTaken; }
    bool IsRegistered(const zccForm* form, uint16_t type) const;
    bool IsWaitingForNewForms() const;
    size_t GetRegistrationCount() const { return mRegistrations.size(); }
    // Asks the processor for what Detach reads, one step of a batch at a time: 0 the registrations,
    // 1 their forms, 2 the places of their groups in the forms' tables, 3 the receiver groups (each
    // step reads what the one before brought in).
    static constexpr int kDetachWarmSteps = 4;
    void WarmForDetach(int step) const;

private:
    struct Registration {
        zccForm* form;
        zccFormSet* formSet;
        uint16_t type;
        zctFormID formID;  // to find the form still there before talking to it
        const zccFormBase* listed;  // the form as its set lists it, taken while it was there
    };
    bool Passes(const zccEvent& event) const;
    void Register(zpError& rError, zccForm* form, zccFormSet* formSet, uint16_t type);
    void Unregister(const zccForm* form, const zccFormSet* formSet, uint16_t type);
    void UnregisterForm(const zccForm* form);
    bool IsFormLive(const Registration& registration) const;
    // The form set's new-form registration while the item follows new forms or a title form is
    // missing, and while a handled form is missing unless a deletion made it so (going: a form being
    // deleted, still there while its deletion is announced).
    void FollowNewForms(zpError& rError, const zccForm* going = nullptr, bool deleting = false);
    bool LacksTitleForm(zpError& rError, const zccForm* going) const;
    void RegisterTitleForms(zpError& rError, const zccForm* going = nullptr);
    // The item's title again, and the forms the new title reads followed.
    void Retitle(zpError& rError, const zccForm* going = nullptr);
    void OnNewForm(zpError& rError, zccForm* form);
    void OnDeleteForm(zpError& rError, zccForm* form);
    void OnCopyNumberChange(zpError& rError, zccForm* form);
    void OnMoveRecord(zpError& rError, const zccEvent& event);
    void OnValueChange(zpError& rError, const zccEvent& event);

    zinInterviewItem* mItem = nullptr;
    zccForm* mForm = nullptr;
    uint16_t mTable = 0;
    zccForm* mOwn = nullptr;
    uint32_t mTaken = 0;
    std::vector<Registration> mRegistrations;
};
