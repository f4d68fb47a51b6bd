// The whole of zinInterviewItemEventHandler: one item's registrations and the changes it hears.

#include "Src/High/SS/Intrview/inIIEvH.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "Src/High/CC/CCEns/ccEvDisp.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcFRCont.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps one interview item in step with the forms it depends on. Attach registers for events on
// the item's forms and form set through Register, which lists each success in mRegistrations;
// Unregister and Detach work from that list. HandleEvent filters with Passes and picks one
// handler, which updates the item's forms, counts, title or address and adjusts the registrations
// to match. FollowNewForms decides whether the form set must be listened to for new forms. Form
// pointers here are borrowed, so a deleted form has to be dropped from the list and from mForm and
// mOwn.
static const char kThisFile[] = "inIIEvH";

namespace {

// Passes drops an event whose form set reports this class id.
constexpr uint16_t kFormSetAliasClass = 318;

zctFormID ArrayIDOf(const zpcFormRecordContext::FieldArrayID& words)
{
    // The words must hold at least eight bytes. memcpy moves them without reading the array
    // through a pointer of another type.
    char chars[8];
    std::memcpy(chars, words.data(), sizeof chars);
    zctFormID id;
    id.SetRaw(chars);
    return id;
}

// The form a title dependency names, when it is there.
zccForm* FindTitleForm(const zpcFormAndFields& dependency, zccFormSet* formSet)
{
    // A local address, so filling in the form set below does not touch the dependency itself.
    zccFormAddress address(dependency.GetFormAddress());
    if (!address.GetFormSet())
        address.SetFormSet(formSet);
    // The error is dropped, because callers look only at the pointer and take null for a missing
    // form.
    zpError ignored(0);
    return address.FindForm(ignored);
}

// The first count levels of a and b name the same forms and copies.
bool SamePrefix(zpError& rError, const zccFormAddress& a, const zccFormAddress& b, uint16_t count)
{
    if (a.GetLevelCount() < count || b.GetLevelCount() < count)
        return false;
    for (uint16_t i = 0; i < count && rError.IsOK(); ++i) {
        zctFormID idA, idB;
        uint32_t numberA = 0, numberB = 0;
        a.GetLevel(rError, i, idA, numberA);
        b.GetLevel(rError, i, idB, numberB);
        if (!(idA == idB) || numberA != numberB)
            return false;
    }
    // An error also gives false, so a caller that acts on a mismatch must check rError as well.
    return rError.IsOK();
}

// Gives item and the items below it that stood at old's first levels fresh's levels instead.
void Renumber(zpError& rError, zinInterviewItem* item, const zccFormAddress& old, const zccFormAddress& fresh)
{
    const zccFormAddress* address = item->GetContextAddress();
    const uint16_t depth = fresh.GetLevelCount();
    // A mismatch ends the walk for this branch: the children of an item outside old's levels are
    // not visited.
    if (!address || !SamePrefix(rError, *address, old, depth))
        return;
    auto renumbered = std::unique_ptr<zccFormAddress>(new (std::nothrow) zccFormAddress(fresh));
    if (!renumbered) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a form address");
        return;
    }
    // Levels below the changed ones are kept. With fresh at copies 1, 3 and an item at 1, 2, 4,
    // the result is 1, 3, 4.
    for (uint16_t i = depth; i < address->GetLevelCount() && rError.IsOK(); ++i) {
        zctFormID id;
        uint32_t number = 0;
        address->GetLevel(rError, i, id, number);
        renumbered->AppendLevel(rError, id, number, 0);
    }
    // The item's own address was read through a pointer up to here; it must not be used after this
    // call replaces it. release hands the new one over.
    item->SetContextAddress(rError, renumbered.release());
    for (zinInterviewItem* child : item->SnapshotChildren())
        if (rError.IsOK())
            Renumber(rError, child, old, fresh);
}

}  // namespace

// Detaching here keeps the forms and the form set from calling a handler that no longer exists.
zinInterviewItemEventHandler::~zinInterviewItemEventHandler()
{
    zpError ignored(0);
    Detach(ignored);
}

// Does nothing for a form and type already listed, so the other methods may call it again freely.
// A form takes precedence over the form set, and with neither nothing is registered.
void zinInterviewItemEventHandler::Register(zpError& rError, zccForm* form, zccFormSet* formSet, uint16_t type)
{
    if (rError.IsError() || IsRegistered(form, type))
        return;
    if (form)
        form->AddEventReceiver(rError, type, this);
    else if (formSet)
        formSet->AddEventReceiver(rError, this, type);
    else
        return;
    // Listed only after the receiver was added, so the list matches what must be removed later.
    // The form's id is copied so that IsFormLive can compare it afterwards.
    if (rError.IsOK())
        mRegistrations.push_back({form, form ? nullptr : formSet, type, form ? form->GetFormID() : zctFormID(), form});
}

// A form that went while its set closed (no event) is no longer listed: it is not talked to.
// The set answers from its own index of listed forms; only a listed form is looked at.
bool zinInterviewItemEventHandler::IsFormLive(const Registration& registration) const
{
    zccFormSet* formSet = mItem ? mItem->GetFormSet() : nullptr;
    // Form set registrations, and forms with no set to ask, count as live.
    if (!registration.form || !formSet)
        return true;
    // The id is compared too, because a new form may occupy the address of a deleted one.
    return formSet->IsFormListed(registration.listed) && registration.form->GetFormID() == registration.formID;
}

// Removes the first match and does nothing when there is none. An entry whose form is no longer
// live is erased without calling the form.
void zinInterviewItemEventHandler::Unregister(const zccForm* form, const zccFormSet* formSet, uint16_t type)
{
    for (auto it = mRegistrations.begin(); it != mRegistrations.end(); ++it) {
        if (it->type != type || it->form != form || (!form && it->formSet != formSet))
            continue;
        zpError ignored(0);
        if (it->form) {
            if (IsFormLive(*it))
                it->form->RemoveEventReceiver(ignored, type, this);
        } else {
            it->formSet->RemoveEventReceiver(ignored, this, type);
        }
        // Erasing invalidates the iterator, so the method must return at once.
        mRegistrations.erase(it);
        return;
    }
}

// A form going away takes every registration on it along.
void zinInterviewItemEventHandler::UnregisterForm(const zccForm* form)
{
    // The types are collected first because Unregister erases from mRegistrations, which would
    // break a loop running over it.
    std::vector<uint16_t> types;
    for (const Registration& registration : mRegistrations)
        if (registration.form == form)
            types.push_back(registration.type);
    for (uint16_t type : types)
        Unregister(form, nullptr, type);
}

bool zinInterviewItemEventHandler::IsRegistered(const zccForm* form, uint16_t type) const
{
    return std::any_of(mRegistrations.begin(), mRegistrations.end(), [&](const Registration& registration) {
        // With a null form this matches a form set registration whichever set it names, so there
        // is one per event type.
        return registration.type == type && registration.form == form;
    });
}

bool zinInterviewItemEventHandler::IsWaitingForNewForms() const { return IsRegistered(nullptr, kccEventNewForm); }

bool zinInterviewItemEventHandler::LacksTitleForm(zpError& rError, const zccForm* going) const
{
    if (rError.IsError())
        return false;
    for (uint16_t i = 0; i < mItem->TitleDependencyCount(); ++i) {
        const zccForm* form = FindTitleForm(*mItem->GetTitleDependencyAt(i), mItem->GetFormSet());
        // The form being deleted can still be found by its address, so it is counted as missing
        // explicitly.
        if (!form || form == going)
            return true;
    }
    return false;
}

// Run again after a retitle, this adds only forms not yet listened to, since Register skips known
// ones. The form being deleted is left out, or the list would keep a pointer to it.
void zinInterviewItemEventHandler::RegisterTitleForms(zpError& rError, const zccForm* going)
{
    for (uint16_t i = 0; i < mItem->TitleDependencyCount() && rError.IsOK(); ++i)
        if (zccForm* form = FindTitleForm(*mItem->GetTitleDependencyAt(i), mItem->GetFormSet()); form && form != going)
            Register(rError, form, nullptr, kccEventFormValueChange);
}

// The title comes first; its forms are then looked up afresh, and the need for new-form events is
// judged last. A non-null going marks a deletion.
void zinInterviewItemEventHandler::Retitle(zpError& rError, const zccForm* going)
{
    mItem->Retitle(rError);
    RegisterTitleForms(rError, going);
    FollowNewForms(rError, going, going != nullptr);
}

void zinInterviewItemEventHandler::FollowNewForms(zpError& rError, const zccForm* going, bool deleting)
{
    if (rError.IsError())
        return;
    zccFormSet* formSet = mItem->GetFormSet();
    // An item that follows new forms, or whose title reads a missing form, always listens; one that
    // misses a form it handles listens until the form comes, but a deletion does not start it listening.
    if (mItem->FollowsNewForms() || LacksTitleForm(rError, going))
        Register(rError, nullptr, formSet, kccEventNewForm);
    else if (mItem->UnmatchedFormIdCount() > 0) {
        // During a deletion an existing registration is neither added nor dropped. Only the last
        // branch, with nothing missing, ends the listening.
        if (!deleting)
            Register(rError, nullptr, formSet, kccEventNewForm);
    } else
        Unregister(nullptr, formSet, kccEventNewForm);
}

// Leaves any earlier item first, so one handler can be moved between items, and a null item simply
// detaches. After an error the registrations made so far stay listed for Detach to remove.
void zinInterviewItemEventHandler::Attach(zpError& rError, zinInterviewItem* item)
{
    Detach(rError);
    if (rError.IsError() || !item)
        return;
    mItem = item;
    // One block for what an item usually registers: its forms, its title's forms, the form set
    // while one is missing and its own form's two or three events.
    try {
        mRegistrations.reserve(size_t(item->HandledFormCount()) + item->TitleDependencyCount() + 3);
    } catch (const std::bad_alloc&) {
        // Only a hint: the registrations below grow the list themselves.
    }
    zccForm* own = item->GetForm(rError);
    // An item about one record of a form's table follows that record.
    if (own && rError.IsOK() && item->GetRecordNumber() != 0 && item->GetContextLevelCount() > 0) {
        uint16_t number = 0;
        own->FindFieldArrayNumber(rError, ArrayIDOf(*item->GetContextLevelAt(0)), number);
        // mTable stays 0 when the table is not found, and Passes then does not filter by row.
        if (rError.IsOK() && number != 0) {
            mForm = own;
            mTable = number;
        }
    }
    // A form that is both handled and read by the title is registered once for value changes, as
    // Register ignores the second request.
    for (uint16_t i = 0; i < item->HandledFormCount() && rError.IsOK(); ++i)
        Register(rError, item->GetHandledFormAt(i), nullptr, kccEventFormValueChange);
    RegisterTitleForms(rError);
    FollowNewForms(rError);
    if (own && rError.IsOK()) {
        mOwn = own;
        const bool titled = item->GetHasFieldTitle() != 0;
        // Title events are wanted only by items titled from a field. Record items listen for moves
        // of their record, the others for a new copy number of their form.
        if (item->GetRecordNumber() != 0) {
            if (titled)
                Register(rError, own, nullptr, kccEventRecordTitleChange);
            Register(rError, own, nullptr, kccEventMoveRecordBegin);
        } else {
            if (titled)
                Register(rError, own, nullptr, kccEventFormTitleChange);
            Register(rError, own, nullptr, kccEventFormCopyNumChange);
        }
    }
}

// Loads into the cache what Detach will touch, in steps to be called in order: the list, then the
// ids and dispatchers, then the places of the receiver groups, then the groups. Each step reads
// what the one before fetched.
void zinInterviewItemEventHandler::WarmForDetach(int step) const
{
    if (step == 0) {
        zinPrefetchBlock(mRegistrations.data(), mRegistrations.size() * sizeof(Registration));
        return;
    }
    for (const Registration& registration : mRegistrations) {
        if (!registration.form)
            continue;
        if (step == 1) {
            if (const zccFormSet* formSet = mItem ? mItem->GetFormSet() : nullptr)
                formSet->PrefetchListed(registration.listed);
            zinPrefetchBlock(&registration.form->GetFormID(), sizeof(zctFormID));
            zinPrefetchBlock(&registration.form->GetDispatcher(), sizeof(zccEventDispatcher));
        } else if (step == 2) {
            registration.form->GetDispatcher().PrefetchGroupPlace(registration.type);
        } else if (const zccEventReceiverGroup* group = registration.form->GetDispatcher().GetGroup(registration.type)) {
            zinPrefetchBlock(group, sizeof(zccEventReceiverGroup));
        }
    }
}

void zinInterviewItemEventHandler::Detach(zpError& rError)
{
    (void)rError;
    // Last first, as one Unregister each would; an item registers two or three events of its own
    // form, and the form set is asked once a form whether it still lists it.
    const Registration* asked = nullptr;
    bool live = false;
    for (auto it = mRegistrations.rbegin(); it != mRegistrations.rend(); ++it) {
        // An error at one registration is dropped so that the remaining ones are still removed.
        zpError ignored(0);
        if (!it->form) {
            it->formSet->RemoveEventReceiver(ignored, this, it->type);
            continue;
        }
        // Neighbouring entries of the same form reuse the last answer: an own form listed for
        // title and copy number changes is checked once, not twice.
        if (!asked || asked->form != it->form || asked->listed != it->listed || !(asked->formID == it->formID)) {
            live = IsFormLive(*it);
            asked = &*it;
        }
        if (live)
            it->form->RemoveEventReceiver(ignored, it->type, this);
    }
    mRegistrations.clear();
    // Cleared after the loop, because IsFormLive reaches the form set through mItem.
    mItem = nullptr;
    mForm = nullptr;
    mTable = 0;
    mOwn = nullptr;
}

bool zinInterviewItemEventHandler::Passes(const zccEvent& event) const
{
    const zccEventContext& context = event.GetContext();
    if (context.GetFormSet() && context.GetFormSet()->GetClassID() == kFormSetAliasClass)
        return false;
    const uint16_t type = event.GetType();
    // Relies on the event numbers running without a break from the new form event to the value
    // change event.
    if (type < kccEventNewForm || type > kccEventFormValueChange)
        return false;
    // Applies only to an item that follows a record and an event that names a table. With mTable 3
    // and record 2, a value change of mForm in table 3, row 5 is dropped, while row 2 or row 0
    // passes.
    if (mTable != 0 && context.GetTableNumber() != 0) {
        const bool sameTable = context.GetTableNumber() == mTable;
        const bool move = type == kccEventMoveRecordBegin || type == kccEventMoveRecordEnd;
        const uint16_t row = mItem ? mItem->GetRecordNumber() : 0;
        // Moves pass whatever their row, because OnMoveRecord tests the whole moved range itself.
        if (sameTable && (move || row == 0 || context.GetRowNumber() == 0 || context.GetRowNumber() == row))
            return true;
        // Rows and tables of other forms, such as those the title reads, are not held against the
        // item's record.
        if (context.GetForm() == mForm)
            return false;
    }
    return true;
}

zpError zinInterviewItemEventHandler::HandleEvent(zccEvent& event)
{
    zpError error(0);
    if (!mItem || !Passes(event))
        return error;
    // Counts events that pass the filter, including types the switch then ignores.
    ++mTaken;
    zccForm* form = event.GetContext().GetForm();
    switch (event.GetType()) {
    case kccEventNewForm: OnNewForm(error, form); break;
    case kccEventDeleteForm: OnDeleteForm(error, form); break;
    case kccEventFormCopyNumChange: OnCopyNumberChange(error, form); break;
    case kccEventFormTitleChange:
    case kccEventRecordTitleChange: Retitle(error); break;
    case kccEventMoveRecordBegin: OnMoveRecord(error, event); break;
    case kccEventFormValueChange: OnValueChange(error, event); break;
    default: break; // new and deleted records and the end of a move change nothing here
    }
    return error;
}

void zinInterviewItemEventHandler::OnNewForm(zpError& rError, zccForm* form)
{
    if (!form)
        return;
    uint16_t index = 0;
    // index means something only when missing is true.
    const bool missing = mItem->FindUnmatchedFormId(form->GetFormID(), index);
    // A followed id takes every further form the item's context reaches, once. Having the id is not
    // enough (issue #235): a copy's item would take every new copy of its own form and count, and
    // listen to, another copy's answers.
    const bool followed = mItem->FollowsFormId(form->GetFormID());
    // The handled check keeps a form from being counted twice. A missing id that is not followed
    // is taken without the reach test.
    const bool takes = (missing || followed) && mItem->FindHandledForm(form) == zinInterviewItem::kNone &&
                       (!followed || mItem->ReachesForm(rError, form));
    if (rError.IsError())
        return;
    if (takes) {
        mItem->AddHandledForm(rError, form, 0);
        Register(rError, form, nullptr, kccEventFormValueChange);
        if (rError.IsError())
            return;
        // Removed only once the form is taken and listened to, so an earlier error leaves the id
        // waiting.
        if (missing)
            mItem->RemoveUnmatchedFormIdAt(index);
        mItem->UpdateCompletion(rError, 1, 0);
    }
    if (rError.IsOK() && mItem->TitleDependsOn(rError, form, nullptr, nullptr))
        Retitle(rError);
    // Evaluated again here because taking the form may have filled the last gap, in which case the
    // listening ends.
    FollowNewForms(rError);
}

void zinInterviewItemEventHandler::OnDeleteForm(zpError& rError, zccForm* form)
{
    if (!form)
        return;
    // Asked before the form is unregistered and taken off the item, together with its index.
    const bool titled = mItem->TitleDependsOn(rError, form, nullptr, nullptr);
    const uint16_t index = mItem->FindHandledForm(form);
    UnregisterForm(form);
    // The raw pointers are cleared, so a later form at the same address cannot be mistaken for
    // this one.
    if (form == mForm) {
        mForm = nullptr;
        mTable = 0;
    }
    if (form == mOwn)
        mOwn = nullptr;
    if (index != zinInterviewItem::kNone) {
        mItem->RemoveHandledFormAt(index);
        // Without another form of that id the item waits for a new one.
        bool another = false;
        for (uint16_t i = 0; i < mItem->HandledFormCount() && !another; ++i)
            if (zccForm* other = mItem->GetHandledFormAt(i))
                another = other->GetFormID() == form->GetFormID();
        uint16_t missing = 0;
        // With two forms of one id, deleting the first adds nothing; deleting the second adds the
        // id, and the search keeps it from being listed twice.
        if (!another && !mItem->FindUnmatchedFormId(form->GetFormID(), missing))
            mItem->AddUnmatchedFormId(rError, form->GetFormID());
        mItem->UpdateCompletion(rError, 1, 0);
    }
    if (titled && rError.IsOK())
        Retitle(rError, form);
    FollowNewForms(rError, form, true);
}

void zinInterviewItemEventHandler::OnCopyNumberChange(zpError& rError, zccForm* form)
{
    const zccFormAddress* address = mItem->GetContextAddress();
    if (!form || form != mOwn || !address)
        return;
    // A copy is needed: Renumber replaces the item's address first and then compares the children
    // with the old levels.
    const zccFormAddress old(*address);
    const zccFormAddress fresh(rError, form);
    // The item must stand at the form or below it, so its address needs at least as many levels as
    // the form's.
    if (rError.IsError() || fresh.GetLevelCount() == 0 || old.GetLevelCount() < fresh.GetLevelCount())
        return;
    // Nothing to do when the levels already name the form's copies.
    if (SamePrefix(rError, old, fresh, fresh.GetLevelCount()) || rError.IsError())
        return;
    Renumber(rError, mItem, old, fresh);
}

void zinInterviewItemEventHandler::OnMoveRecord(zpError& rError, const zccEvent& event)
{
    // The cast relies on HandleEvent calling this only for the move begin event.
    const auto& move = static_cast<const zccMoveRecordBeginEvent&>(event);
    const uint16_t row = mItem->GetRecordNumber();
    zinInterviewItemManager* manager = mItem->GetManager();
    zinItemManagerListener* pcm = manager ? manager->GetPCM() : nullptr;
    // Row 0 means the item is not about a record. A move from row 5 with a count of 3 concerns
    // rows 5 to 7.
    if (row == 0 || !pcm || row < move.GetFromRow() || row >= uint32_t(move.GetFromRow()) + move.GetRowCount())
        return;
    // Only the topic the interview stands in follows its record to where it goes.
    if (pcm->GetCurrentTopicItem() != mItem)
        return;
    std::unique_ptr<zinTopicAddress> address(manager->MakeAddress(rError, mItem));
    if (!address) {
        if (rError.IsOK())
            rError = zpCodedError(3, kThisFile, 777, "no memory for a topic address");
        return;
    }
    // The record keeps its place within the moved block: row 7 in a move from 5 to 2 becomes 7 + 2
    // - 5 = 4. Signed 32-bit arithmetic lets the next test catch results outside 1 to 65535 before
    // the cast.
    const int32_t moved = int32_t(row) + int32_t(move.GetToRow()) - int32_t(move.GetFromRow());
    if (address->GetPathCount() == 0 || moved < 1 || moved > 65535)
        return;
    // The last path number is the one replaced, so the address names the record's place after the
    // move.
    address->SetPathNumber(rError, uint16_t(address->GetPathCount() - 1), uint16_t(moved));
    // Ownership passes on only when the number was set; otherwise the unique_ptr frees the
    // address.
    if (rError.IsOK())
        pcm->SetTopicToLoadAfterMovingRecords(rError, address.release());
}

void zinInterviewItemEventHandler::OnValueChange(zpError& rError, const zccEvent& event)
{
    const auto& change = static_cast<const zccFormValueChangeEvent&>(event);
    zccForm* form = event.GetContext().GetForm();
    if (!form)
        return;
    const uint16_t field = event.GetContext().GetFieldNumber();
    const uint16_t row = event.GetContext().GetRowNumber();
    uint16_t all = 0;
    if (change.GetChangedFlag() && mItem->FindHandledForm(form) != zinInterviewItem::kNone &&
        mItem->HandlesForm(rError, form, field, row, all)) {
        const zccFormValue* value = change.GetValue();
        // A change without a value object counts as having no value, the same as one whose flag is
        // not set.
        const bool has = value && value->HasStateFlags(zccFormValue::kStateHasValue);
        const uint16_t before = mItem->SumHandledFormCounts();
        mItem->AdjustHandledFormCount(form, has ? 1 : 0);
        // Completion is worked out again only when the sum of the counts has changed.
        if (mItem->SumHandledFormCounts() != before)
            mItem->UpdateCompletion(rError, 1, 0);
    }
    // Checked even for a form the item does not handle, since forms read only by the title are
    // registered for the same event. Field and row narrow the question to what changed.
    if (rError.IsOK() && mItem->TitleDependsOn(rError, form, &field, &row))
        Retitle(rError);
}
