// The whole of zinInterviewItemManagerEventHandler: items made and deleted as forms and rows come and go.

#include "Src/High/SS/Intrview/inIIMEvH.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inKeyVal.h"
#include "Src/High/SS/Intrview/inTpcIdx.h"
#include "Src/High/SS/Outline/ouOutlin.h"
#include "Src/High/SS/PsudCalc/pcFRCont.h"
#include "Src/Low/AT/Intrview/inAtTpc.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Keeps the interview outline in step with a form set: new forms and records get interview items
// built from the indexed topics, deleted ones lose theirs. Both directions take the same path:
// form, table number and row become a key and a copy path, the key selects topic headers tree by
// tree, and each header leads to a parent or an item. Headers taken from the index are handed back
// with an error object of their own, so an earlier failure stays visible. A pending list holds raw
// record pointers, which must be found in their table again before they are followed. An item the
// running interview stands in is parked with the manager's listener and can be taken back if its
// record returns.
static const char kThisFile[] = "Src/High/SS/Intrview/inIIMEvH";

namespace {

// Events whose form set reports this class id are dropped at the top of HandleEvent, before any
// item or pending entry is touched.
constexpr uint16_t kFormSetAliasClass = 318;
// The constructor and destructor both walk this list, so a type added here is registered and
// removed together; it also needs a case in HandleEvent.
const uint16_t kTypes[] = {kccEventNewForm, kccEventDeleteForm, kccEventNewRecord, kccEventDeleteRecord};
// Eight blanks and the terminator. KeyAndPath copies all nine bytes, while comparisons look at the
// first eight.
const char kBlankKey[] = "        ";

// ---------------------------------------------------------------- trace records
// A record per traced operation, so that the last run's values can be read
// from a memory image after a failure; nothing in the system reads them.
const char* const kTraceNames[] = {"delete_empty_rc", "handle_dlet_o_r", "on_delete_form_"};
// Byte offset of the name inside a record. Each name in kTraceNames is 15 characters plus its
// terminator and fills the 16 copied bytes exactly; a shorter one would make the copy read past
// its literal.
constexpr size_t kTraceNameAt = 16;

// The three records live for the whole program, so a pointer handed out by zinItemEventTrace stays
// valid while later runs overwrite the contents.
zinTraceRecord* Traces()
{
    static zinTraceRecord records[3];
    // The initializer of a local static runs once, on the first call, so the names are in place
    // before any caller sees a record.
    static const bool named = [] {
        // The name field is the records' own static memory, outside what the record writes.
        for (size_t i = 0; i < 3; ++i)
            std::memcpy(const_cast<uint8_t*>(records[i].GetBytes()) + kTraceNameAt, kTraceNames[i], 16);
        return true;
    }();
    (void)named;
    return records;
}

// Holds an operation's record from its entry to its exit.
class Trace {
public:
    explicit Trace(size_t which) : mRecord(Traces()[which])
    {
        // Attach comes before Reset, and the destructor detaches, so an early return from a traced
        // method still lets go of the record. Copying is deleted because a copy would detach a
        // second time.
        mRecord.Attach();
        mRecord.Reset();
    }
    ~Trace() { mRecord.Detach(); }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    void Step(uint32_t step) { mRecord.Checkpoint(step); }
    void Value(size_t slot, uint32_t value) { mRecord.SetValue(slot, value); }
    // Keeps the low 32 bits of the address; on a 64-bit build the value identifies an object
    // within a run but cannot be turned back into a pointer.
    void Pointer(size_t slot, const void* object) { Value(slot, uint32_t(reinterpret_cast<uintptr_t>(object))); }
    void Text(size_t slot, const char* text, size_t length) { mRecord.SetText(slot, text, length); }
    // A form or table id in eight characters; "@" for a missing object.
    void Id(size_t slot, const zctFormID* id)
    {
        // Eight characters and a terminator, zeroed first so that a missing id leaves an empty
        // string behind.
        char text[9] = {0};
        if (id)
            id->GetText(text);
        Text(slot, id ? text : "@", id ? 8 : 1);
    }

private:
    zinTraceRecord& mRecord;
};

// The values index both the records and kTraceNames, so the two orders must stay the same.
enum TraceKind : size_t { kPurgeTrace = 0, kDeleteRecordTrace = 1, kDeleteFormTrace = 2 };

// ---------------------------------------------------------------- keys and paths

bool IsBlank(const char key[9]) { return std::memcmp(key, kBlankKey, 8) == 0; }

// The key id of the form's table arrayNumber (1-based; 0: blank) and the copy
// path of the row; false when a table is named whose id is blank.
bool KeyAndPath(zpError& rError, zccForm* form, uint16_t arrayNumber, uint16_t row, char key[9], zccCopyPath& path)
{
    // Starting from blanks gives table number 0 its key at once: a form's own topics are indexed
    // under the blank key.
    std::memcpy(key, kBlankKey, 9);
    if (arrayNumber != 0) {
        zctForm* formTemplate = form->GetFormTemplate();
        if (!formTemplate)
            return false;
        // The template's tables are read between LockFields and UnlockFields. After the lock
        // succeeds there is no return before the unlock, which is why the missing-table test waits
        // until below it.
        rError = formTemplate->LockFields();
        if (rError.IsError())
            return false;
        zctTable* table = formTemplate->GetTable(arrayNumber);
        if (table)
            table->GetTableID().GetText(key);
        formTemplate->UnlockFields();
        // Pads a short id to the full eight characters, as keys are compared by raw bytes: "AB"
        // becomes "AB" followed by six blanks. When no table was found the key is still all blanks
        // and the loop does nothing.
        for (size_t i = std::strlen(key); i < 8; ++i)
            key[i] = ' ';
        key[8] = '\0';
        if (!table || IsBlank(key))
            return false;
    }
    // Row 0 means the form copy itself, any other row a record within it. With arrayNumber 2 and
    // row 3 the key is the second table's id and the path points at row 3 of this copy.
    rError = row != 0 ? path.Assign(form->GetCopyPath(), row) : path.BuildFromForm(form);
    return rError.IsOK();
}

// The headers of the topics of one tree indexed under the form's id and the key.
std::vector<std::unique_ptr<zinAttTopicHeader>> HeadersFor(zpError& rError, zinTopicIndex& index, zccForm* form,
                                                          const char* key, uint16_t tree)
{
    // The caller owns the result and must release each header through the index, also when rError
    // is set, since some headers may already have been selected.
    std::vector<std::unique_ptr<zinAttTopicHeader>> out;
    char id[9] = {0};
    form->GetFormID().GetText(id);
    index.FindMCTopics(rError, id, key, out, tree);
    return out;
}

bool IsRootTopic(zpError& rError, zinTopicIndex& index, const zpString& name)
{
    // Answers false when there is no root header to compare with. The name is copied out before
    // the header is released, so the comparison no longer needs the header.
    zinAttTopicHeader root;
    if (!index.SelectRootHeader(rError, root, zinInterviewItem::kNone))
        return false;
    zpString rootName;
    root.GetName(rootName);
    zpError released(0);
    index.ReleaseTopicHeader(released, root);
    return rootName == name;
}

void ReleaseAll(zinTopicIndex& index, std::vector<std::unique_ptr<zinAttTopicHeader>>& headers, size_t from)
{
    // The caller passes the position it stopped at: headers before it were released as they were
    // worked through, and releasing them again would unbalance the index. With 5 headers and a
    // failure noticed at 2, headers 2, 3 and 4 are released here.
    for (size_t i = from; i < headers.size(); ++i) {
        zpError released(0);
        index.ReleaseTopicHeader(released, *headers[i]);
    }
    headers.clear();
}

zctFormID ArrayID(const zpcFormRecordContext::FieldArrayID& words)
{
    // The context keeps a table id as packed words; their first eight bytes are the id's raw
    // characters, copied bytewise so that no alignment or aliasing rule is broken.
    char chars[8];
    std::memcpy(chars, words.data(), sizeof chars);
    zctFormID id;
    id.SetRaw(chars);
    return id;
}

bool SameKey(const zpcFormRecordContext::FieldArrayID& words, const char key[9])
{
    // Both sides must be blank-padded to eight characters, which is what KeyAndPath and
    // DeleteItemsForTable see to.
    return std::memcmp(words.data(), key, 8) == 0;
}

} // namespace

// Finds a record by the exact operation name; a null or unknown name gives null. The bytes belong
// to the static record and must not be freed.
const unsigned char* zinItemEventTrace(const char* operation)
{
    for (size_t i = 0; operation && i < 3; ++i)
        if (std::strcmp(operation, kTraceNames[i]) == 0)
            return Traces()[i].GetBytes();
    return nullptr;
}

zinInterviewItemManagerEventHandler::zinInterviewItemManagerEventHandler(zpError& rError,
                                                                         zinInterviewItemManager* manager)
    : mManager(manager)
{
    // Registration stops at the first failure, which stays in rError. Without a manager or form
    // set the handler is left unregistered and no error is raised.
    zccFormSet* formSet = manager ? manager->GetFormSet() : nullptr;
    for (uint16_t type : kTypes) {
        if (rError.IsError() || !formSet)
            break;
        formSet->AddEventReceiver(rError, this, type);
    }
}

zinInterviewItemManagerEventHandler::~zinInterviewItemManagerEventHandler()
{
    // The form set is asked of the manager again, so the manager must still exist when its handler
    // is destroyed. Each removal gets a fresh error, so one failing does not stop the others.
    zccFormSet* formSet = mManager ? mManager->GetFormSet() : nullptr;
    if (!formSet)
        return;
    for (uint16_t type : kTypes) {
        zpError ignored(0);
        formSet->RemoveEventReceiver(ignored, this, type);
    }
}

zpError zinInterviewItemManagerEventHandler::HandleEvent(zccEvent& event)
{
    zpError error(0);
    const zccEventContext& context = event.GetContext();
    if (context.GetFormSet() && context.GetFormSet()->GetClassID() == kFormSetAliasClass)
        return error;
    switch (event.GetType()) {
    case kccEventNewForm:
        CreateItemsForForm(error, context.GetForm());
        break;
    case kccEventDeleteForm:
        error = OnDeleteForm(context);
        break;
    case kccEventNewRecord:
        CreateItemsForForm(error, context.GetForm(), context.GetTableNumber(), context.GetRowNumber(), 0);
        break;
    case kccEventDeleteRecord:
        // The items are looked up by the event's row number. If this fails, the pending list is
        // left as it was and the error goes back to the sender.
        DeleteItemsForFormCopy(error, context.GetForm(), context.GetTableNumber(), context.GetRowNumber());
        if (error.IsOK() && context.GetForm()) {
            // The event comes after the rows below have moved up: the record now at the row is
            // another one. What goes is the entry whose record the table no longer holds.
            zccForm* form = context.GetForm();
            const uint16_t tableNumber = context.GetTableNumber();
            mPending.erase(std::remove_if(mPending.begin(), mPending.end(),
                                          [&](const Pending& pending) {
                                              return pending.form == form && pending.table == tableNumber &&
                                                     !IsLive(pending);
                                          }),
                           mPending.end());
        }
        break;
    default:
        break;
    }
    return error;
}

void zinInterviewItemManagerEventHandler::CreateItemsForForm(zpError& rError, zccForm* form, uint16_t arrayNumber,
                                                             uint16_t row, uint16_t filter)
{
    if (rError.IsError() || !form || !mManager || !mManager->GetTopicIndex())
        return;
    zinTopicIndex& index = *mManager->GetTopicIndex();
    char key[9];
    zccCopyPath path;
    if (!KeyAndPath(rError, form, arrayNumber, row, key, path))
        return;
    // The outline hears of each new item once, not of every step of building it.
    zouOutline* outline = mManager->GetOutline();
    // Read once, before anything is switched off. If a caller has already silenced the outline
    // this is false, and the method neither switches notifications back on behind its back nor
    // sends.
    const bool notifying = outline && outline->IsNotifying();
    for (uint16_t tree = 0; tree < index.GetTreeCount() && rError.IsOK(); ++tree) {
        auto headers = HeadersFor(rError, index, form, key, tree);
        for (size_t h = 0; h < headers.size(); ++h) {
            // An error raised for the previous header is noticed here, so the headers not yet
            // reached are still released before leaving.
            if (rError.IsError()) {
                ReleaseAll(index, headers, h);
                break;
            }
            zinAttTopicHeader& header = *headers[h];
            if (notifying)
                outline->DisableNotifications();
            zinInterviewItem* created = nullptr;
            // With a last argument of 1 the lookup yields the item to hang the topic under; the
            // same call with 0 further down looks for the topic's own item.
            zinInterviewItem* parent = mManager->FindItemForHeader(rError, header, path, 1);
            zpString parentName;
            // A topic below the root topic hangs from the root item; below another topic it waits for its parent.
            const bool skip = !parent && rError.IsOK() && header.GetParentName(parentName) && !parentName.IsEmpty() &&
                              !IsRootTopic(rError, index, parentName);
            if (!parent)
                parent = mManager->GetRootItem();
            // A copy or record whose item is already there gets no second one.
            if (!skip && parent && rError.IsOK()) {
                zccFormAddress address(rError, form);
                std::vector<zpcFormRecordContext> contexts;
                parent->BuildRecordContexts(rError, header, contexts, &address, row, filter);
                // Asked before the lookup for an existing item, because a returning record must
                // first take its item off the deletion mark; merely finding the item there would
                // leave it marked and deaf to its data.
                if (rError.IsOK() && !contexts.empty() && CancelsPendingDeletion(header, contexts.front())) {
                    // The item waiting for deletion is this one again: it stays.
                } else if (rError.IsOK() && !contexts.empty() && !mManager->FindItemForHeader(rError, header, path, 0)) {
                    // Memory comes from the manager's pool. A null result means the pool had none,
                    // whereas a constructor failure is reported in rError; in either case created
                    // stays null and nothing is announced.
                    auto* item = new (mManager->GetItemPool(), std::nothrow)
                        zinInterviewItem(rError, parent, header, &contexts.front(), 65535, 1, 1);
                    if (!item)
                        rError = zpCodedError(3, kThisFile, 834, "no memory for an interview item");
                    else if (rError.IsOK())
                        created = item;
                }
            }
            zpError released(0);
            index.ReleaseTopicHeader(released, header);
            if (notifying) {
                // Notifications come back on before the one insertion message is sent, otherwise
                // the outline would still be silenced for it. Completion is updated after that,
                // when listeners already know the item.
                outline->EnableNotifications();
                if (created)
                    outline->Send(rError, zouOutlineEventInfoBase::kInserted, created, 0, nullptr, -1);
            }
            if (created)
                created->UpdateCompletion(rError, 1, 0);
        }
    }
}

void zinInterviewItemManagerEventHandler::DeleteItemsForFormCopy(zpError& rError, zccForm* form, uint16_t arrayNumber,
                                                                 uint16_t row)
{
    if (rError.IsError() || !form || !mManager || !mManager->GetTopicIndex())
        return;
    zinTopicIndex& index = *mManager->GetTopicIndex();
    char key[9];
    zccCopyPath path;
    if (!KeyAndPath(rError, form, arrayNumber, row, key, path))
        return;
    for (uint16_t tree = 0; tree < index.GetTreeCount() && rError.IsOK(); ++tree) {
        auto headers = HeadersFor(rError, index, form, key, tree);
        for (size_t h = 0; h < headers.size(); ++h) {
            if (rError.IsError()) {
                ReleaseAll(index, headers, h);
                break;
            }
            zinInterviewItem* item = mManager->FindItemForHeader(rError, *headers[h], path, 0);
            zpError released(0);
            // The header has served its purpose once the item is found, and releasing it here
            // covers both the continue below and the deletion.
            index.ReleaseTopicHeader(released, *headers[h]);
            if (!item || rError.IsError())
                continue;
            // A row another table of the item still uses keeps the item.
            bool used = false;
            // An item may stand for the same row in several tables. If its context lists A and B
            // and row 3 of A goes, B is asked about row 3 and the item stays when B still uses it.
            // A form's own item has a blank key and skips this question.
            if (!IsBlank(key))
                if (const zpcFormRecordContext* context = item->GetContext())
                    for (uint16_t i = 0; i < context->GetCount() && !used && rError.IsOK(); ++i)
                        if (!SameKey(*context->GetAt(i), key))
                            used = form->IsRowUsedByArrayID(rError, ArrayID(*context->GetAt(i)), row);
            if (!used && rError.IsOK())
                DeleteItemForEvent(rError, item);
        }
    }
}

bool zinInterviewItemManagerEventHandler::CancelsPendingDeletion(zinAttTopicHeader& header,
                                                                 const zpcFormRecordContext& context)
{
    zinItemManagerListener* pcm = mManager->GetPCM();
    zinInterviewItem* pending = pcm ? pcm->GetItemPendingDeletion() : nullptr;
    // Equal contexts alone are not enough, because different topics can stand for the same record;
    // the topic name below must match too.
    if (!pending || !pending->GetContext() || !pending->GetContext()->IsEqual(context))
        return false;
    zpString name;
    header.GetName(name);
    if (std::strcmp(pending->GetTopicAddress().GetText(), name.GetText()) != 0)
        return false;
    // The mark is cleared before the handlers are attached again, undoing in reverse what
    // DeleteItemForEvent did when it parked the item. Returning true tells CreateItemsForForm to
    // build no second item.
    pcm->SetItemPendingDeletion(nullptr);
    // It follows its data again.
    zpError attached(0);
    pending->AttachEventHandlers(attached);
    return true;
}

void zinInterviewItemManagerEventHandler::DeleteItemForEvent(zpError& rError, zinInterviewItem* item)
{
    if (rError.IsError() || !item)
        return;
    // A record's item the running interview stands in (or inside) waits for the engine to leave it.
    zinItemManagerListener* pcm = mManager->GetPCM();
    // An item with record number 0 leaves current null and so is deleted at once, wherever the
    // interview stands.
    zinInterviewItem* current = item->GetRecordNumber() && pcm ? pcm->GetActiveCurrentItem() : nullptr;
    bool inside = false;
    // Climbs from the interview's current item to the top of the outline; meeting the item on the
    // way means the interview is in it or in one of its descendants.
    for (zouOutlineItem* up = current; up && !inside; up = up->GetParentItem())
        inside = up == item;
    // While it waits, the data it stood for is gone: its handlers hear nothing more.
    if (inside) {
        zinInterviewItem* before = pcm->GetItemPendingDeletion();
        // The listener holds one waiting item. If an outer item waits already and an inner one is
        // to go, marking the inner one would lose the outer, so the inner one merely stops
        // listening.
        if (before && (before == item || before->Contains(item, true))) {
            // It goes with the item already waiting.
            item->DetachEventHandlers(rError, 1);
            return;
        }
        // When the listener refuses the mark, control falls through to the immediate deletion at
        // the end.
        if (pcm->SetItemPendingDeletion(item)) {
            item->DetachEventHandlers(rError, 1);
            // One that waited already goes now rather than being forgotten.
            if (before && before->GetManager() == mManager && !item->Contains(before, true))
                mManager->DeleteItem(rError, before, 1, 1);
            return;
        }
    }
    mManager->DeleteItem(rError, item, 1, 1);
}

void zinInterviewItemManagerEventHandler::DeleteItemsForTable(zpError& rError, zccForm* form, const zctFormID& tableID)
{
    if (rError.IsError() || !form || !mManager || !mManager->GetTopicIndex())
        return;
    zinTopicIndex& index = *mManager->GetTopicIndex();
    zccCopyPath path;
    // Row 1 serves just to find the parent. The children are matched by topic, form and table id,
    // so items of all rows are found whatever their row number.
    rError = path.Assign(form->GetCopyPath(), 1);
    char key[9] = {0};
    tableID.GetText(key);
    for (size_t i = std::strlen(key); i < 8; ++i)
        key[i] = ' ';
    for (uint16_t tree = 0; tree < index.GetTreeCount() && rError.IsOK(); ++tree) {
        auto headers = HeadersFor(rError, index, form, key, tree);
        for (size_t h = 0; h < headers.size(); ++h) {
            if (rError.IsError()) {
                ReleaseAll(index, headers, h);
                break;
            }
            zinAttTopicHeader& header = *headers[h];
            zinInterviewItem* parent = mManager->FindItemForHeader(rError, header, path, 1);
            zpString parentName;
            if (!parent && !(header.GetParentName(parentName) && !parentName.IsEmpty()))
                parent = mManager->GetRootItem();
            zpString name;
            header.GetName(name);
            zpError released(0);
            index.ReleaseTopicHeader(released, header);
            if (!parent || rError.IsError())
                continue;
            // Matches are gathered first and deleted afterwards, because deleting a child during
            // the walk would destroy the sibling link the loop is about to follow.
            std::vector<zinInterviewItem*> doomed;
            for (zouOutlineItem* child = parent->GetFirstChild(); child; child = child->GetNextSiblingLink()) {
                zinInterviewItem* item = zinInterviewItem::Cast(child);
                const zpcFormRecordContext* context = item ? item->GetContext() : nullptr;
                if (!context || !(item->GetTopicAddress() == name))
                    continue;
                zpError ignored(0);
                if (item->GetForm(ignored) != form)
                    continue;
                // A match with any table in the context is enough. The break puts an item on the
                // list once, even if the key occurs twice, so it cannot be deleted twice.
                for (uint16_t i = 0; i < context->GetCount(); ++i)
                    if (SameKey(*context->GetAt(i), key)) {
                        doomed.push_back(item);
                        break;
                    }
            }
            // From the last child to the first.
            for (auto it = doomed.rbegin(); it != doomed.rend() && rError.IsOK(); ++it)
                DeleteItemForEvent(rError, *it);
        }
    }
}

zpError zinInterviewItemManagerEventHandler::OnDeleteForm(const zccEventContext& context)
{
    Trace trace(kDeleteFormTrace);
    zpError error(0);
    zccForm* form = context.GetForm();
    trace.Id(0, form ? &form->GetFormID() : nullptr);
    if (!form)
        return error;
    // Table 0 and row 0 address the form's own item, which goes before the record items of its
    // tables.
    DeleteItemsForFormCopy(error, form, 0, 0);
    zctForm* formTemplate = form->GetFormTemplate();
    if (error.IsOK() && formTemplate) {
        error = formTemplate->LockFields();
        if (error.IsOK()) {
            // Table numbers run from 1 to count inclusive. A failed deletion ends the loop through
            // its condition rather than by a return, so the template is still unlocked.
            const uint16_t count = formTemplate->GetTableCount();
            for (uint16_t number = 1; number <= count && error.IsOK(); ++number)
                if (zctTable* table = formTemplate->GetTable(number))
                    DeleteItemsForTable(error, form, table->GetTableID());
            formTemplate->UnlockFields();
        }
    }
    if (error.IsOK())
        PurgePendingRecords(form);
    // The form's records go with it: none of them may stay listed.
    mPending.erase(std::remove_if(mPending.begin(), mPending.end(),
                                  [form](const Pending& pending) { return pending.form == form; }),
                   mPending.end());
    return error;
}

bool zinInterviewItemManagerEventHandler::IsLive(const Pending& pending)
{
    zpError error(0);
    // The form must still exist, but the record pointer is merely compared and never followed, so
    // this can be asked about a record that is already gone.
    zccTable* table = pending.form ? pending.form->GetTableOfArray(error, pending.table) : nullptr;
    if (!table || error.IsError())
        return false;
    // The cap also keeps the 16-bit counter from wrapping: with a limit of 65535, row <= limit
    // would stay true forever.
    const uint16_t limit = std::min<uint16_t>(table->GetRowLimit(), 4096);
    for (uint16_t row = 1; row <= limit; ++row)
        if (table->GetRecordAt(row) == pending.record)
            return true;
    return false;
}

std::vector<zccRecord*> zinInterviewItemManagerEventHandler::GetPendingRecords() const
{
    // Gives the pointers in the order they were added, without checking that the records are still
    // in their tables.
    std::vector<zccRecord*> out;
    for (const Pending& pending : mPending)
        out.push_back(pending.record);
    return out;
}

void zinInterviewItemManagerEventHandler::PurgePendingRecords(zccForm* form)
{
    Trace trace(kPurgeTrace);
    trace.Pointer(0, form);
    trace.Value(0, uint32_t(mPending.size()));
    trace.Id(0, form ? &form->GetFormID() : nullptr);
    if (!form)
        return;
    trace.Step(159);
    // Runs from the back so that an erase shifts only entries already visited. With 3 entries, i
    // goes 3, 2, 1 and the entry looked at is i - 1.
    for (size_t i = mPending.size(); i > 0; --i) {
        // A copy, not a reference: the entry is erased below while its record pointer is still
        // being traced.
        const Pending pending = mPending[i - 1];
        trace.Value(1, uint32_t(i - 1));
        trace.Pointer(2, pending.record);
        trace.Step(175);
        if (pending.form != form)
            continue;
        const bool live = IsLive(pending);
        // An entry survives when its record is still in the table, is marked used, and the form
        // has data; failing any of these it is dropped. The record is followed inside this branch
        // alone, since a dead one may no longer exist.
        if (live) {
            zccTable* table = pending.record->GetTable();
            trace.Value(3, pending.record->GetRow());
            trace.Pointer(4, table);
            trace.Id(5, &table->GetTableID());
            trace.Id(2, &form->GetFormID());
            trace.Step(193);
            if (pending.record->GetUsed()) {
                zpError ignored(0);
                if (form->HasData(ignored, true))
                    continue;
            }
        }
        trace.Step(195);
        mPending.erase(mPending.begin() + std::ptrdiff_t(i - 1));
        trace.Pointer(5, pending.record);
        trace.Step(231);
    }
}

zpError zinInterviewItemManagerEventHandler::AddPendingRecord(zccRecord* record)
{
    zpError error(0);
    zccTable* table = record ? record->GetTable() : nullptr;
    zccForm* form = table ? table->GetForm() : nullptr;
    if (!form) {
        error = zpCodedError(5, kThisFile, __LINE__, "a pending record needs its table's form");
        return error;
    }
    // Listed before its items are made, and it stays listed if making them fails. The 1 passed on
    // below is the filter handed to BuildRecordContexts, where record events pass 0.
    mPending.push_back({record, form, table->GetTableNumber()});
    CreateItemsForForm(error, form, table->GetTableNumber(), record->GetRow(), 1);
    return error;
}

void zinInterviewItemManagerEventHandler::RemovePendingRecord(const zccRecord* record)
{
    if (!record)
        return;
    // Compares pointers without following them, so the record may already be gone. If it was added
    // twice, one call removes the earlier entry.
    const auto at = std::find_if(mPending.begin(), mPending.end(),
                                 [record](const Pending& pending) { return pending.record == record; });
    if (at != mPending.end())
        mPending.erase(at);
}

void zinInterviewItemManagerEventHandler::RemovePendingRecordOfRow(zpError& rError, zccForm* form,
                                                                   uint16_t tableNumber, uint16_t row)
{
    if (rError.IsError() || !form)
        return;
    // Must be called while the record still sits at the row, as the row is translated to a record
    // here. An empty row gives null, which RemovePendingRecord ignores.
    zccTable* table = form->GetTableOfArray(rError, tableNumber);
    if (table && rError.IsOK())
        RemovePendingRecord(table->GetRecordAt(row));
}

zpError zinInterviewItemManagerEventHandler::HandleDeleteOfRecord(zccTable* table, uint16_t row)
{
    Trace trace(kDeleteRecordTrace);
    zpError error(0);
    trace.Pointer(0, table);
    zccForm* form = table ? table->GetForm() : nullptr;
    trace.Id(0, table ? &table->GetTableID() : nullptr);
    trace.Id(1, form ? &form->GetFormID() : nullptr);
    if (!table || !form)
        return error;
    const uint16_t arrayNumber = table->GetTableNumber();
    trace.Step(329);
    // Stays null for row 0, so no entry is spared and the pending records of the whole table are
    // swept.
    zccRecord* own = nullptr;
    if (row != 0) {
        trace.Text(2, "n", 1);
        own = table->GetRecordAt(row);
        trace.Text(2, "N", 1);
    }
    trace.Value(2, uint32_t(mPending.size()));
    trace.Step(346);
    for (size_t i = mPending.size(); i > 0 && error.IsOK(); --i) {
        const Pending pending = mPending[i - 1];
        trace.Value(3, uint32_t(i - 1));
        trace.Pointer(4, pending.record);
        trace.Step(368);
        // The record being deleted keeps its entry here; HandleEvent drops it once the table no
        // longer holds it. With records of rows 2 and 5 pending and row 5 going, the one at row 2
        // is dealt with and the one at row 5 is passed over.
        if (pending.record == own || pending.form != form || pending.table != arrayNumber)
            continue;
        const bool live = IsLive(pending);
        // Liveness is tested first and the entry is erased either way, before the row itself is
        // deleted, so the list does not name a record that is on its way out.
        mPending.erase(mPending.begin() + std::ptrdiff_t(i - 1));
        if (!live)
            continue;
        zccRecord* record = pending.record;
        trace.Value(5, record->GetRow());
        trace.Step(373);
        trace.Step(378);
        if (!record->IsUsed()) {
            // The row number is saved while the record exists. Its items go first, since they are
            // found by that row, and the row is deleted only if that succeeded. A record already
            // in use loses its pending entry but keeps its row and items.
            const uint16_t recordRow = record->GetRow();
            DeleteItemsForFormCopy(error, form, arrayNumber, recordRow);
            if (error.IsOK())
                table->DeleteRecords(error, recordRow, recordRow);
            trace.Step(384);
        }
    }
    return error;
}
