// The whole of zinInterviewItemManager: kinds and names, the item tree and its saved state.

#include "Src/High/SS/Intrview/inIntMan.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <string_view>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/SS/Intrview/inActFrm.h"
#include "Src/High/SS/Intrview/inExpnEv.h"
#include "Src/High/SS/Intrview/inIIMEvH.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/Intrview/inTpcIdx.h"
#include "Src/High/SS/Intrview/inVisSt.h"
#include "Src/High/SS/Outline/ouOutlin.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/AT/Intrview/inAtTpc.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// One row holds one kind of interview. A lookup by index follows the attach order of the table,
// while a lookup by code or name scans the rows, so the position of a row matters only to
// GetKindNameAt and GetKindCodeAt.
struct KindRow {
    const char* name;
    // The codes run from 1 to 18 without a gap, which leaves 0 free to mean "no such kind" in
    // GetKindCodeAt, GetKindCodeForName and KindToCode.
    uint32_t code;
    // Only REVIEW has 0 here, and GetKindFlag gives the same 0 for a code that has no row.
    uint8_t flag;
};

// In attach order.
const KindRow kKinds[zinInterviewItemManager::kKindCount] = {
    {"INTERVIEW", 1, 1},    {"PLANNER", 2, 1},     {"1040EZ", 3, 1},      {"REVIEW", 4, 0},
    {"OTHER", 5, 1},        {"EFINTERVIEW", 6, 1}, {"PROINTERVIEW", 7, 1}, {"INTERVIEW2", 8, 1},
    {"INTERVIEW3", 9, 1},   {"INTERVIEW4", 10, 1}, {"EFPOSTACK", 11, 1},  {"WRAPUP", 12, 1},
    {"FINALREVIEW", 13, 1}, {"AUDIT", 14, 1},      {"INTERVIEW5", 15, 1}, {"INTERVIEW6", 16, 1},
    {"GORVANTRY", 17, 1},   {"SUMMARY", 18, 1},
};

// Kinds are numbered from 0 with REVIEW moved to the front: code 4 becomes 0, codes 1 to 3 stay,
// and the later ones close the gap, so 5 becomes 4 and 18 becomes 17. KindToCode is the inverse,
// and the two must change together. The code must be at least 1, because 0 would wrap round in the
// subtraction.
uint32_t CodeToKind(uint32_t code)
{
    if (code == 4)
        return 0;
    if (code >= 1 && code <= 3)
        return code;
    return code - 1;
}

// Built on the first call and kept for the life of the program. The map is ordered by name, and
// NameFromKind depends on that order.
const std::map<std::string, uint32_t>& NameMap()
{
    static const std::map<std::string, uint32_t> map = [] {
        std::map<std::string, uint32_t> m;
        for (const KindRow& row : kKinds)
            m.emplace(row.name, CodeToKind(row.code));
        // A second name for kind 1. NameFromKind(1) still answers INTERVIEW, since that sorts
        // before NORMAL and is met first. GetKindCodeForName reads the table and so does not know
        // this name.
        m.emplace("NORMAL", 1);
        return m;
    }();
    return map;
}

// A linear scan that gives null for a code without a row, which the callers turn into flag 0 or an
// empty name.
const KindRow* RowForCode(uint32_t code)
{
    for (const KindRow& row : kKinds)
        if (row.code == code)
            return &row;
    return nullptr;
}

} // namespace

// The index is a position in the table, not a code or a kind: index 3 is REVIEW, whose code is 4
// and whose kind is 0. Past the last row the result is null.
const char* zinInterviewItemManager::GetKindNameAt(uint8_t index) noexcept
{
    return index < kKindCount ? kKinds[index].name : nullptr;
}

uint32_t zinInterviewItemManager::GetKindCodeAt(uint8_t index) noexcept
{
    return index < kKindCount ? kKinds[index].code : 0;
}

uint8_t zinInterviewItemManager::GetKindFlag(uint32_t kindCode) noexcept
{
    const KindRow* row = RowForCode(kindCode);
    return row != nullptr ? row->flag : 0;
}

// An unknown code is not an error: the name is emptied first and stays empty.
void zinInterviewItemManager::GetKindNameForCode(zpError& rError, zpString& name, uint32_t kindCode)
{
    if (rError.IsError())
        return;
    name.Assign("");
    if (const KindRow* row = RowForCode(kindCode))
        rError = name.Assign(row->name);
}

// Compares without regard to case, unlike KindFromName, and returns a code rather than a kind.
uint32_t zinInterviewItemManager::GetKindCodeForName(const zpString& name) noexcept
{
    for (const KindRow& row : kKinds)
        if (name.EqualsNoCase(row.name))
            return row.code;
    return 0;
}

// The match is exact, including case. An unknown name gives 0, which is also the kind of REVIEW.
uint32_t zinInterviewItemManager::KindFromName(const std::string& name)
{
    const auto& map = NameMap();
    auto it = map.find(name);
    return it != map.end() ? it->second : 0;
}

// The string is newly allocated and belongs to the caller. A kind that no name maps to gives null.
zpString* zinInterviewItemManager::NameFromKind(uint32_t kind)
{
    for (const auto& [name, value] : NameMap()) {
        if (value != kind)
            continue;
        auto* text = new zpString();
        text->Assign(name.c_str());
        return text;
    }
    return nullptr;
}

// Undoes CodeToKind: 0 becomes 4, 1 to 3 stay, and 4 to 17 go up by one, so 17 becomes 18.
// Anything above 17 gives 0, which no row has as its code.
uint32_t zinInterviewItemManager::KindToCode(uint32_t kind) noexcept
{
    if (kind == 0)
        return 4;
    if (kind <= 3)
        return kind;
    if (kind <= 17)
        return kind + 1;
    return 0;
}

// Keeps the last eight characters of the id and adds one letter for the kind, so "ABCDEFGHIJ" with
// kind 2 gives "CDEFGHIJc". A shorter id is kept whole. Managers of different kinds on one form
// set thus get different names.
std::string zinInterviewItemManager::MakeManagerName(const std::string& formSetId, uint32_t kind)
{
    std::string name = formSetId.size() > 8 ? formSetId.substr(formSetId.size() - 8) : formSetId;
    name.push_back(static_cast<char>('a' + kind));
    return name;
}

// ---------------------------------------------------------------- the manager of one kind

namespace {

const char kThisFile[] = "Src/High/SS/Intrview/inIntMan";
constexpr uint8_t kDynamicLinkType = 22;  // the field type of a dynamic link

// Releases the header even when rError already holds an error, which is why the call gets an error
// object of its own. A failed release is reported only if nothing failed before it, so the first
// error is the one the caller sees.
void ReleaseHeader(zpError& rError, zinTopicIndex* index, const zinAttTopicHeader& header)
{
    if (!index)
        return;
    zpError released(0);
    index->ReleaseTopicHeader(released, header);
    if (rError.IsOK() && released.IsError())
        rError = released;
}

std::string IdText(const zctFormID& id)
{
    char text[9];
    id.GetText(text);
    return text;
}

// The walk starts at the form itself, so a form counts as its own ancestor here. A null form gives
// false.
bool IsFormOrAncestor(const zccForm* candidate, const zccForm* form)
{
    for (const zccForm* f = form; f; f = f->GetParentForm())
        if (f == candidate)
            return true;
    return false;
}

// The levels a table address's records add to a copy path: its form levels, and one for a named table.
uint16_t TableAddressDepth(const zpcAttTableAddress& table)
{
    // Two form levels and a named table give 3; the same address with a blank table id gives 2.
    uint16_t count = 0;
    zpcAttFormAddress form;
    if (table.GetFormAddress(form))
        count = form.GetSpecCount();
    char id[8];
    if (table.GetTableID(id) != 0) {
        zctFormID tableID;
        tableID.SetRaw(id);
        if (!tableID.IsBlank())
            ++count;
    }
    return count;
}

}  // namespace

// The address is handed over with the call, so it is freed here even though nothing is done with
// it.
void zinItemManagerListener::SetTopicToLoadAfterMovingRecords(zpError& rError, zinTopicAddress* address)
{
    (void)rError;
    delete address;
}

// Builds in a fixed order: topic index, outline set-up, item tree, name, event handler. A failure
// stops the later steps and leaves their members empty, which is why the other methods test mRoot
// and mIndex before using them.
zinInterviewItemManager::zinInterviewItemManager(zpError& rError, zccFormSet* formSet, uint32_t kind,
                                                 uint32_t contextValue, zouOutline* outline,
                                                 zouOutlineItem* outlineRoot, uint16_t position)
    : mFormSet(formSet), mContextValue(contextValue), mOutline(outline), mPosition(position), mKind(kind),
      mStateKey(kind)
{
    if (rError.IsError())
        return;
    zctFormSet* setTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
    mIndex.reset(new (std::nothrow) zinTopicIndex(rError, setTemplate, GetKindCode()));
    if (!mIndex) {
        rError = zpCodedError(3, kThisFile, 144, "no memory for a topic index");
        return;
    }
    if (rError.IsError()) {
        // An index that failed to build is dropped, so that look-ups find no index instead of a
        // half-made one.
        mIndex.reset();
        return;
    }
    // Set only if this constructor turned the notifications off, so an outline that was already
    // silent stays silent.
    bool suspended = false;
    // The review kind keeps its items out of the outline, so mOutlineRoot is not set for it even
    // when an outline is passed in.
    if (mKind != kReviewKind && (outline || outlineRoot)) {
        mOutlineRoot = outlineRoot ? outlineRoot : outline->GetRoot();
        if (mOutlineRoot) {
            // Without a given position the items go behind what the outline root already holds:
            // with three children there, the position becomes 3.
            if (mPosition == kouNoPosition)
                mPosition = mOutlineRoot->CountChildren();
            if (outline && outline->IsNotifying()) {
                outline->DisableNotifications();
                suspended = true;
            }
            // The present order is written into the children before the sort below can move them.
            // The loop ends at the first index that has no child.
            for (uint16_t i = 0; zouOutlineItem* child = mOutlineRoot->GetChildAt(i); ++i)
                child->SetIndex(i);
            mOutlineRoot->SetChildCompareFunction(&zinInterviewItem::CompareItems);
            mOutlineRoot->Sort(rError, false);
        }
    }
    if (rError.IsOK()) {
        // Without memory for a pool the items come from the heap.
        mItemPool.reset(zinItemPool::Create(sizeof(zinInterviewItem)));
        mRoot.reset(new (std::nothrow) zinInterviewItem(this));
        if (!mRoot)
            rError = zpCodedError(3, kThisFile, 195, "no memory for the root item");
    }
    if (mRoot && rError.IsOK()) {
        // The root has to know whether its top items belong in the outline before Populate runs.
        mRoot->SetTopItemsInOutline(mOutlineRoot != nullptr);
        mRoot->Populate(rError);
    }
    // Done before the error check below, so that a failed Populate does not leave the outline
    // silent. The one message stands in for all those held back, and its own failure is ignored.
    if (suspended) {
        outline->EnableNotifications();
        zpError sent(0);
        outline->Send(sent, 4, outlineRoot, 0, nullptr, -1);
    }
    if (rError.IsError())
        return;
    if (setTemplate) {
        zpString id;
        setTemplate->GetIDString(id);
        mName = MakeManagerName(id.GetText(), mKind);
    }
    // A failed registration leaves rError set; the manager keeps the handler.
    if (formSet) {
        mEventHandler.reset(new (std::nothrow) zinInterviewItemManagerEventHandler(rError, this));
        if (!mEventHandler && rError.IsOK())
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the item manager's event handler");
    }
}

// The order matters: the saved state and the listener let go while the tree still exists, then the
// event handler goes, then the items, and the topic index after them.
zinInterviewItemManager::~zinInterviewItemManager()
{
    // ReleaseStateEntry does nothing when handed an error, so it gets a fresh one; a destructor
    // has nobody to report to.
    zpError ignored(0);
    ReleaseStateEntry(ignored);
    if (mPCM) {
        mPCM->SetActive(0);
        mPCM->ResetInterview(ignored);
        mPCM->OnManagerDestroyed(this);
        mPCM = nullptr;
    }
    mEventHandler.reset();
    // Each item detaches its own handler as it goes; no event is raised while the tree is
    // deleted, so a separate walk detaching them all first would only read the tree twice.
    mTearingDown = true;
    // Emptied in one go, since UnregisterHandledForm returns at once from here on and would not
    // take the entries out one by one.
    mHandledIndex.Clear();
    TakeTopItemsOutOfOutline();
    mRoot.reset();
    mIndex.reset();
    // The outline root is not owned and lives on, so it must not keep a compare function meant for
    // this manager's items.
    if (mOutlineRoot) {
        mOutlineRoot->MarkUnsorted(false);
        mOutlineRoot->SetChildCompareFunction(nullptr);
    }
}

void zinInterviewItemManager::TakeTopItemsOutOfOutline()
{
    if (mRoot)
        mRoot->DeleteTopItems();
}

// Tells the former listener that the manager is gone from it, but not when the same one is set
// again. Null detaches the listener.
void zinInterviewItemManager::SetPCM(zinItemManagerListener* pcm)
{
    if (mPCM && mPCM != pcm)
        mPCM->OnManagerGone(this);
    mPCM = pcm;
}

// Gives 0 when construction failed before there was a root.
uint16_t zinInterviewItemManager::CountTopItems() const
{
    return mRoot ? uint16_t(mRoot->SnapshotChildren().size()) : 0;
}

// ---- look-ups

namespace {

// The field record is read only between lock and unlock, and the answer is copied out before the
// unlock. A failed lock or unlock gives false with rError set.
bool FieldInTable(zpError& rError, zctForm* formTemplate, uint16_t field)
{
    bool inTable = false;
    if (formTemplate && formTemplate->LockFields(rError).IsOK()) {
        const zctFieldRecord* record = formTemplate->GetField(field);
        inTable = record && record->IsInTable();
        formTemplate->UnlockFields(rError);
    }
    return inTable && rError.IsOK();
}

}  // namespace

// One attempt to find the item for a field. The topic index names the handling topic, then the
// handled-form index or a walk of the tree finds that topic's item, and failing both the parent
// topics are tried from the nearest upwards. flag becomes 1 only when a parent topic's item is
// returned.
zinInterviewItem* zinInterviewItemManager::FindStep(zpError& rError, zccForm* form, uint16_t field, uint16_t copy,
                                                    uint16_t fallBack, uint16_t& flag)
{
    flag = 0;
    if (rError.IsError() || !mIndex || !mRoot || !form)
        return nullptr;
    const std::string formID = IdText(form->GetFormID());
    zinAttTopicHeader header;
    if (!mIndex->FindHandlingTopic(rError, formID.c_str(), field, header, fallBack))
        return nullptr;
    zinInterviewItem* result = nullptr;
    zpString name;
    header.GetName(name);
    std::vector<zinInterviewItem*> items;
    uint16_t all = 0;
    bool walked = false;
    // The short way needs a complete index and a topic that names its fields; otherwise an item
    // could be missed and only the walk is sure.
    if (!header.HandlesAllFields() && mHandledIndexComplete) {
        // Only an item counting data of the form can handle one of its fields.
        std::vector<zinInterviewItem*> found;
        for (zinInterviewItem* item : ItemsHandling(form))
            if (std::strcmp(item->GetTopicAddress().GetText(), name.GetText()) == 0 &&
                item->HandlesForm(rError, form, field, copy, all))
                found.push_back(item);
        if (found.size() == 1)
            result = found.front();
        // With no match the complete index has settled that there is none, so the walk is skipped.
        // With two or more the walk decides, because the first item in tree order has to win and
        // the index does not promise that order.
        walked = found.size() <= 1;
    }
    if (!walked) {
        mRoot->CollectItemsByTopicAddress(rError, name.GetText(), items);
        for (zinInterviewItem* item : items)
            if (item->HandlesForm(rError, form, field, copy, all)) {
                result = item;
                break;
            }
    }
    zpString parentName;
    // The parent's name is copied out before the header is released, since the climb below needs
    // it afterwards.
    bool hasParent = header.GetParentName(parentName);
    ReleaseHeader(rError, mIndex.get(), header);
    while (!result && hasParent && rError.IsOK()) {
        zinAttTopicHeader parent;
        if (!mIndex->FindTopicHeader(rError, parentName.GetText(), parent))
            break;
        items.clear();
        mRoot->CollectItemsByTopicAddress(rError, parentName.GetText(), items);
        // A parent topic whose first item stands for a record is passed over, and the climb goes
        // on to the next parent.
        if (!items.empty() && items.front()->GetRecordNumber() != 0)
            items.clear();
        // Narrows several candidates to those whose form is the given one or above it; items
        // without a form stay. It runs from the back so that erasing does not shift the entries
        // still to be looked at, and it stops at one left, so the list never becomes empty here.
        for (size_t i = items.size(); items.size() > 1 && i-- > 0;) {
            zccForm* theirs = items[i]->GetForm(rError);
            if (theirs && !IsFormOrAncestor(theirs, form))
                items.erase(items.begin() + std::ptrdiff_t(i));
        }
        if (!items.empty()) {
            result = items.front();
            flag = 1;
        }
        // Moves parentName one level up while the parent's header is still held; a topic without a
        // parent ends the climb.
        hasParent = parent.GetParentName(parentName);
        ReleaseHeader(rError, mIndex.get(), parent);
    }
    return rError.IsOK() ? result : nullptr;
}

// Makes up to three attempts: the field itself, the anchor of a table field, and the field again
// with the index allowed to fall back. An item found through a parent topic is not good enough to
// skip the anchor attempt.
zinInterviewItem* zinInterviewItemManager::FindItemForForm(zpError& rError, zccForm* form, uint16_t field,
                                                           uint16_t copy, uint16_t& ancestorFlag)
{
    ancestorFlag = 0;
    if (rError.IsError() || !form)
        return nullptr;
    uint16_t flag = 0;
    zinInterviewItem* item = FindStep(rError, form, field, copy, 0, flag);
    // Only a table field is handled where the choice box that anchors it is.
    if ((!item || flag == 1) && rError.IsOK() && FieldInTable(rError, form->GetFormTemplate(), field)) {
        uint8_t kind = 0;
        uint16_t anchor = 0, element = 0;
        form->FindAnchorField(rError, field, copy, kind, anchor, element);
        if (rError.IsError())
            return nullptr;
        // An anchor of 0 or the field itself would only repeat the first attempt. Otherwise this
        // result replaces a parent topic's item found before, even when it is null.
        if (anchor != 0 && anchor != field)
            item = FindStep(rError, form, anchor, copy, 0, flag);
    }
    if (!item && rError.IsOK())
        item = FindStep(rError, form, field, copy, 1, flag);
    // FindStep resets the flag at each call, so this describes the last attempt, the one that the
    // returned item came from.
    ancestorFlag = flag;
    return rError.IsOK() ? item : nullptr;
}

// Turns a header and a copy path into a topic address and looks that up. With parentMode set it
// looks for the item of the parent topic, which may lie on fewer levels than the path has.
zinInterviewItem* zinInterviewItemManager::FindItemForHeader(zpError& rError, const zinAttTopicHeader& header,
                                                             const zccCopyPath& path, uint16_t parentMode)
{
    if (rError.IsError() || !mRoot)
        return nullptr;
    zpString name;
    if (parentMode) {
        if (!header.GetParentName(name))
            return nullptr;
    } else {
        rError = header.GetName(name);
    }
    uint16_t count = path.GetCount();
    if (parentMode) {
        // The depth comes from the nearest repeating topic, starting with the parent itself and
        // going up. If the path is 2, 1, 3 and that topic's table address has a depth of 2, the
        // address gets 2, 1. With no repeating topic it gets no numbers at all.
        count = 0;
        // The climb overwrites its name at each step, so it works on a copy; the address below
        // still needs the parent's own name.
        zpString walk = name;
        while (rError.IsOK()) {
            zinAttTopicHeader up;
            if (!mIndex->FindTopicHeader(rError, walk.GetText(), up))
                break;
            zpcAttTableAddress table;
            const bool repeats = up.GetTableAddress(table);
            if (repeats)
                count = TableAddressDepth(table);
            const bool more = !repeats && up.GetParentName(walk);
            ReleaseHeader(rError, mIndex.get(), up);
            if (!more)
                break;
        }
    }
    zinTopicAddress address;
    rError = address.SetName(name.GetText());
    for (uint16_t i = 0; i < count && i < path.GetCount() && rError.IsOK(); ++i)
        address.SetPathNumber(rError, i, path.GetAt(i));
    return FindItemByTopicAddress(rError, address);
}

zinInterviewItem* zinInterviewItemManager::FindItemByTopicAddress(zpError& rError, const zinTopicAddress& address) const
{
    return mRoot ? mRoot->FindItemByTopicAddress(rError, address) : nullptr;
}

void zinInterviewItemManager::CollectItemsByTopicAddress(zpError& rError, const char* text,
                                                         std::vector<zinInterviewItem*>& out) const
{
    if (mRoot)
        mRoot->CollectItemsByTopicAddress(rError, text, out);
}

// Answers from the templates alone, with a topic index made for this call, so neither an item tree
// nor a form is needed. It follows the same idea as FindItemForForm: first the field, then its
// anchor.
bool zinInterviewItemManager::FormHasTopic(zpError& rError, uint32_t kind, zctFormSet* setTemplate,
                                           zctForm* formTemplate, uint16_t field)
{
    if (rError.IsError() || !formTemplate)
        return false;
    zinTopicIndex index(rError, setTemplate, KindToCode(kind));
    if (rError.IsError())
        return false;
    const std::string formID = IdText(formTemplate->GetFormID());
    auto handled = [&](uint16_t number) {
        zinAttTopicHeader header;
        if (!index.FindHandlingTopic(rError, formID.c_str(), number, header, 1))
            return false;
        ReleaseHeader(rError, &index, header);
        return rError.IsOK();
    };
    // Either the field is handled, which gives true, or something failed, which gives false.
    if (handled(field) || rError.IsError())
        return rError.IsOK();
    // A table field is handled where the choice box that anchors it is.
    if (!FieldInTable(rError, formTemplate, field) || rError.IsError())
        return false;
    uint16_t anchor = 0;
    uint8_t anchorKind = 0;
    formTemplate->FindAnchorField(rError, field, anchor, anchorKind);
    return rError.IsOK() && anchor != 0 && anchor != field && handled(anchor);
}

// ---- deleting and clearing

void zinInterviewItemManager::RemoveVisitedRecords(zpError& rError, zinInterviewItem* item)
{
    if (rError.IsError() || !item)
        return;
    for (zinInterviewItem* child : item->SnapshotChildren()) {
        RemoveVisitedRecords(rError, child);
        if (rError.IsError())
            return;
    }
    zccEntity* entity = mFormSet ? mFormSet->GetEntity() : nullptr;
    zinVisitedStateManager* visited = entity ? zinVisitedStateManager::Find(entity) : nullptr;
    if (!mPCM || !visited)
        return;
    // The key is the topic address text followed by the number of the last form level: text "X"
    // with number 2 gives "X2". It must match the key under which the visit was recorded.
    std::string key = item->GetTopicAddress().GetText();
    if (const zccFormAddress* address = item->GetContextAddress()) {
        zctFormID id;
        uint32_t number = 0;
        address->GetLastLevel(id, number);
        key += std::to_string(number);
    }
    visited->Forget(rError, key);
}

// Takes an item out of the tree, tells the listener and frees it, so the caller's pointer is dead
// afterwards. The root is refused. An error before the removal leaves the item in place and alive.
void zinInterviewItemManager::DeleteItem(zpError& rError, zinInterviewItem* item, uint16_t notify, uint32_t passOn)
{
    if (rError.IsError() || !item || item == mRoot.get())
        return;
    zouOutlineItem* parentLink = item->GetParentLink();
    zinInterviewItem* parent = zinInterviewItem::Cast(parentLink);
    // The listener is not shown the root of a review tree; it gets null as the parent instead.
    zinInterviewItem* reported = parent;
    if (mKind == kReviewKind && parent == mRoot.get())
        reported = nullptr;
    item->DetachEventHandlers(rError, 1);
    // Has to come before the removal, while the item still has its children and its context
    // address to build the keys from.
    if (item->OwnsNewFormCopy(rError))
        RemoveVisitedRecords(rError, item);
    if (rError.IsError())
        return;
    const bool wasTop = mRoot && mRoot->RemoveTopItem(item);
    if (parentLink)
        parentLink->RemoveChild(rError, item);
    else if (mOutline && mKind != kReviewKind)
        mOutline->RemoveItem(rError, item);
    (void)wasTop;
    if (parent && rError.IsOK())
        parent->UpdateCompletion(rError, 1, 0);
    // The item is out of the tree but still alive during this call; it is freed right after, so
    // the listener must not keep the pointer.
    if (mPCM && notify && rError.IsOK())
        mPCM->OnItemDeleted(rError, item, reported, passOn);
    delete item;
}

namespace {
// Declared ahead because ClearItemData calls it before its definition.
void DeleteEmptiedForms(zpError& rError, const std::vector<zccForm*>& cleared);
}  // namespace

// Works in two passes: all values are cleared first, then the forms left empty are deleted. The
// listener is inactive meanwhile and is switched on again even after an error.
void zinInterviewItemManager::ClearItemData(zpError& rError, zinInterviewItem* item)
{
    if (rError.IsError() || !item)
        return;
    if (mPCM)
        mPCM->SetActive(0);
    std::vector<zccForm*> cleared;
    ClearItemDataOf(rError, item, cleared);
    DeleteEmptiedForms(rError, cleared);
    if (mPCM)
        mPCM->SetActive(1);
}

namespace {

// An itemized value takes its itemization form with it; a dynamic link is cut, not blanked.
void ClearFieldValue(zpError& rError, zccForm& form, uint16_t field, uint16_t row)
{
    if (rError.IsError())
        return;
    bool itemized = false;
    {
        // The inner block limits the lock to reading the value, so it is given up before a form is
        // deleted or a value is set.
        zccValueLockScope lock(rError, form);
        const zccFormValue* value = lock.IsLocked() ? form.GetValue(rError, field, row, false) : nullptr;
        itemized = value && value->HasStateFlags(zccFormValue::kStateItemized);
    }
    if (itemized && rError.IsOK())
        if (zccForm* itemization = form.FindItemization(field, row, rError); itemization && rError.IsOK())
            itemization->Delete(rError);
    const uint8_t type = rError.IsOK() ? form.GetFieldType(rError, field) : 0;
    if (rError.IsError())
        return;
    if (type == kDynamicLinkType)
        form.SetLink(rError, field, row, nullptr);
    else
        form.SetValue(rError, field, row, nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
}

// The cleared forms that the interview may make on its own and that hold nothing now go.
// Only after all clearing, so that no item is cleared after its form (and with it the item)
// went; a form below one already deleted went with it and is not touched.
void DeleteEmptiedForms(zpError& rError, const std::vector<zccForm*>& cleared)
{
    // The ancestors of each form are noted before the first deletion, because a form that has gone
    // can no longer be asked for its parents.
    std::vector<std::vector<const zccForm*>> ancestors;
    for (const zccForm* form : cleared) {
        ancestors.emplace_back();
        for (const zccForm* up = form->GetParentForm(); up; up = up->GetParentForm())
            ancestors.back().push_back(up);
    }
    std::vector<const zccForm*> deleted;
    // Goes through the list backwards. With a parent listed before its child, the child is tried
    // first, and the parent may then be empty in its turn.
    for (size_t i = cleared.size(); i-- > 0 && rError.IsOK();) {
        const bool gone = std::any_of(ancestors[i].begin(), ancestors[i].end(), [&](const zccForm* up) {
            return std::find(deleted.begin(), deleted.end(), up) != deleted.end();
        });
        zccForm* form = cleared[i];
        // The test for a deleted ancestor must stay first: it only compares pointers, while the
        // second test reads the form itself.
        if (gone || !zpcIsMultiCopyForm(form->GetFormTemplate()))
            continue;
        if (zpcIsFormTreeEmpty(rError, form, 1) && rError.IsOK()) {
            deleted.push_back(form);
            form->Delete(rError);
        }
    }
}

}  // namespace

// Children are cleared before their item. The forms touched are collected in cleared for
// DeleteEmptiedForms, and nothing but itemizations is deleted here.
void zinInterviewItemManager::ClearItemDataOf(zpError& rError, zinInterviewItem* item, std::vector<zccForm*>& cleared)
{
    // Only what the outline still shows is cleared: an item taken out of it is on its way out.
    for (zinInterviewItem* child : item->SnapshotChildren()) {
        if (mOutline && !mOutline->Contains(child))
            continue;
        ClearItemDataOf(rError, child, cleared);
        if (rError.IsError())
            return;
    }
    if (mOutline && !mOutline->Contains(item))
        return;
    zinAttTopicHeader header;
    if (!item->FindHeader(rError, header))
        return;
    zinAttHandlesList handles;
    zccForm* own = item->GetForm(rError);
    const uint16_t record = item->GetRecordNumber();
    // The copy the item stands for; a record item's row is not a copy number.
    std::unique_ptr<zccCopyPath> path(item->BuildCopyPath(rError));
    // A record item's path ends in its row: with path 2, 5 the row is 5 and the form copy is 2.
    if (path && record != 0)
        path->RemoveLast();
    if (path && header.GetHandlesList(handles) && rError.IsOK()) {
        for (uint16_t i = 0; i < handles.GetCount() && rError.IsOK(); ++i) {
            zinAttHandlesForm element;
            rError = handles.GetAt(i, element);
            zctFormID id;
            element.GetFormID(id);
            // Only the instance with that id on the item's copy path: other copies are other items'.
            zccForm* form = rError.IsOK() ? zpcFindFormByCopyPath(mFormSet, id, *path) : nullptr;
            if (!form)
                continue;
            // Each form may be listed once only. DeleteEmptiedForms checks whether an ancestor has
            // gone, not the form itself, so a second entry would make it read a deleted form.
            if (std::find(cleared.begin(), cleared.end(), form) == cleared.end())
                cleared.push_back(form);
            for (uint16_t f = 0; f < element.GetFieldCount() && rError.IsOK(); ++f) {
                uint16_t field = 0;
                element.GetField(f, field);
                const uint16_t rows = form->GetTableRowCountOfField(rError, field);
                // No rows means the field is outside a table, and its value is kept under row 0.
                if (rows == 0) {
                    ClearFieldValue(rError, *form, field, 0);
                    continue;
                }
                // Rows count from 1. A record item clears only its own row in its own form: with
                // three rows and record 2, only row 2. In any other form it handles, all rows are
                // cleared.
                for (uint16_t r = 1; r <= rows && rError.IsOK(); ++r)
                    if (record == 0 || form != own || r == record)
                        ClearFieldValue(rError, *form, field, r);
            }
        }
    }
    // There is no return between finding the header and this line, so it is released after an
    // error in the loops as well.
    ReleaseHeader(rError, mIndex.get(), header);
}

// Starts at the top items; the root's own flags are left alone.
void zinInterviewItemManager::ResetItemFlags(zpError& rError)
{
    if (rError.IsError() || !mRoot)
        return;
    for (zinInterviewItem* top : mRoot->SnapshotChildren()) {
        top->ClearTitles(rError, true);
        top->ClearMarkLevels(rError, true);
        top->ClearMarks(rError, true);
        top->ClearHighlights(rError, true);
        top->ClearComplete(rError, true);
    }
}

// ---- saved state

zinInterviewItemManagerState* zinInterviewItemManager::GetStateEntry(zpError& rError)
{
    if (rError.IsError() || mKind == kReviewKind || !mFormSet || !mFormSet->GetEntity())
        return nullptr;
    zinInterviewItemManagerStateList* list =
        zinInterviewItemManagerStateList::FindOrAttach(rError, mFormSet->GetEntity());
    zinInterviewItemManagerState* entry = list ? list->GetOrCreate(rError, GetStateKey()) : nullptr;
    if (entry)
        entry->SetItemManager(this);
    return rError.IsOK() ? entry : nullptr;
}

void zinInterviewItemManager::SaveState(zpError& rError)
{
    zinInterviewItemManagerState* entry = GetStateEntry(rError);
    if (!entry)
        return;
    entry->SaveFromManager(rError);
    // A save that broke off halfway is emptied, so that RestoreState cannot bring back half a
    // state.
    if (rError.IsError())
        entry->Clear();
}

void zinInterviewItemManager::RestoreState(zpError& rError)
{
    zinInterviewItemManagerState* entry = GetStateEntry(rError);
    if (!entry)
        return;
    const bool suspended = mOutline && mOutline->IsNotifying();
    if (suspended)
        mOutline->DisableNotifications();
    // The old flags go first, as otherwise those the saved state does not mention would survive
    // the restore.
    ResetItemFlags(rError);
    entry->RestoreToManager(rError);
    if (suspended) {
        mOutline->EnableNotifications();
        zpError sent(0);
        mOutline->Send(sent, 4, nullptr, 0, nullptr, -1);
    }
}

void zinInterviewItemManager::ResetState(zpError& rError)
{
    if (zinInterviewItemManagerState* entry = GetStateEntry(rError))
        entry->Clear();
}

// Uses Find, which does not attach a list, so that a manager on its way out creates no state.
void zinInterviewItemManager::ReleaseStateEntry(zpError& rError)
{
    if (rError.IsError() || mKind == kReviewKind || !mFormSet || !mFormSet->GetEntity())
        return;
    zinInterviewItemManagerStateList* list = zinInterviewItemManagerStateList::Find(mFormSet->GetEntity());
    zinInterviewItemManagerState* entry = list ? list->FindState(GetStateKey()) : nullptr;
    // Another manager with the same key may have bound the entry since; then it is not this one's
    // to detach.
    if (entry && entry->GetItemManager() == this)
        entry->DetachItemManager();
}

// Only looks: unlike GetStateEntry it neither creates an entry nor binds one.
bool zinInterviewItemManager::HasSavedState() const
{
    if (mKind == kReviewKind || !mFormSet || !mFormSet->GetEntity())
        return false;
    zinInterviewItemManagerStateList* list = zinInterviewItemManagerStateList::Find(mFormSet->GetEntity());
    return list && list->Has(GetStateKey());
}

// Writes a flag and a line feed, then each top item followed by its subtree. No count is written
// here, so ReadState has to meet a tree with the same top items in the same order.
void zinInterviewItemManager::WriteState(zpError& rError, zosStream& out)
{
    if (rError.IsError())
        return;
    out << static_cast<unsigned char>(mRoot ? 1 : 0) << static_cast<unsigned char>(10);
    if (out.GetStatus().IsError()) {
        rError = out.GetStatus();
        return;
    }
    if (!mRoot)
        return;
    // The tree as the outline shows it: the top-level items and below.
    for (zinInterviewItem* top : mRoot->SnapshotChildren()) {
        top->WriteToStream(rError, out);
        top->WriteTreeState(rError, out);
        if (rError.IsError())
            return;
    }
}

void zinInterviewItemManager::ReadState(zpError& rError, zosStream& in)
{
    if (rError.IsError())
        return;
    unsigned char flag = 0;
    in >> flag;
    if (in.GetStatus().IsError()) {
        rError = in.GetStatus();
        return;
    }
    // Skips the line feed that WriteState put after the flag, so the first item starts at its own
    // data.
    in.SkipLine();
    if (flag == 0 || !mRoot)
        return;
    // The two calls per item mirror those of WriteState; a change of order on one side has to be
    // made on the other.
    for (zinInterviewItem* top : mRoot->SnapshotChildren()) {
        top->ReadFromStream(rError, in);
        top->ReadTreeState(rError, in);
        if (rError.IsError())
            return;
    }
}

// ---- the handled-form index

void zinInterviewItemManager::RegisterHandledForm(const zccForm* form, zinInterviewItem* item)
{
    // The index only speeds look-ups up; a missing entry falls back to the walk.
    if (!mHandledIndex.Insert(form, item))
        mHandledIndexComplete = false;
}

// Removes only the entry for this item; others that handle the same form keep theirs.
void zinInterviewItemManager::UnregisterHandledForm(const zccForm* form, const zinInterviewItem* item)
{
    if (mTearingDown)
        return;
    mHandledIndex.Erase(form, [item](const zinInterviewItem* held) { return held == item; });
}

// Returns a copy, so a caller can go through it while items register or unregister.
std::vector<zinInterviewItem*> zinInterviewItemManager::ItemsHandling(const zccForm* form) const
{
    std::vector<zinInterviewItem*> out;
    mHandledIndex.ForEach(form, [&out](zinInterviewItem* item) { out.push_back(item); });
    return out;
}

// Equal names are handed out from one stored string. The text must not be null, since a
// string_view is made from it, whereas ShareItemText accepts null.
zpError zinInterviewItemManager::ShareTopicName(const char* text, zpString& out)
{
    auto at = mTopicNames.find(std::string_view(text));
    if (at == mTopicNames.end()) {
        zpString fresh;
        if (zpError assigned = fresh.Assign(text); assigned.IsError())
            return assigned;
        try {
            at = mTopicNames.emplace(text, std::move(fresh)).first;
        } catch (const std::bad_alloc&) {
            // This assigns from text, not from fresh, which may already have been moved from.
            return out.Assign(text);  // a private copy does as well
        }
    }
    out = at->second;
    return zpError(0);
}

// Items with equal text share one constant string, which lives as long as the manager or any
// holder needs it. A null text gives an empty pointer and no error; running out of memory is an
// error here, with no private copy to fall back on.
zpError zinInterviewItemManager::ShareItemText(const char* text, std::shared_ptr<const zpString>& out)
{
    out.reset();
    if (!text)
        return zpError(0);
    try {
        auto at = mItemTexts.find(std::string_view(text));
        if (at == mItemTexts.end()) {
            auto fresh = std::make_shared<zpString>();
            if (zpError assigned = fresh->Assign(text); assigned.IsError())
                return assigned;
            at = mItemTexts.emplace(text, std::move(fresh)).first;
        }
        out = at->second;
    } catch (const std::bad_alloc&) {
        return zpCodedError(3, kThisFile, __LINE__, "no memory for an item's text");
    }
    return zpError(0);
}

// ---- what frames need of the tree

void zinInterviewItemManager::GetItemName(const zouOutlineItem* item, zpString& out) const
{
    const zinInterviewItem* ii = zinInterviewItem::Cast(item);
    out = ii ? ii->GetTopicAddress() : zpString();
}

// Finds the routine that ip points into, takes its field address by number and resolves it against
// the running frame. The caller owns the result. If no routine is found the result is null without
// an error.
zccFormFieldAddress* zinInterviewItemManager::MakeFieldAddress(zpError& rError, const zinRoutineIP& ip,
                                                              zpcActivationFrame& frame, uint16_t number) const
{
    if (rError.IsError() || !mIndex)
        return nullptr;
    zpcAttRoutine routine;
    zinAttTopicBody body;
    bool found = false;
    bool locked = false;
    if (ip.IsDialogDefinition()) {
        found = mIndex->FindDialogDefinition(rError, ip.GetDialogDefinitionName().GetText(), routine);
    } else if (ip.IsFlow()) {
        found = mIndex->FindFlow(rError, ip.GetFlowName().GetText(), routine);
    } else if (ip.IsFunction()) {
        found = mIndex->FindFunction(rError, ip.GetFunctionName().GetText(), routine);
    } else if (const zinInterviewItem* item = zinInterviewItem::Cast(ip.GetTopicItem())) {
        // Only a topic body is held and must be given back, so locked is set on this path alone.
        found = locked = mIndex->FindTopicBody(rError, item->GetTopicAddress().GetText(), body);
        if (found)
            rError = body.GetRoutine(routine);
    }
    // A routine block stays loaded: the running frame reads its statements from it.
    std::unique_ptr<zccFormFieldAddress> address;
    zpcAttFormFieldAddress element;
    if (found && rError.IsOK())
        rError = routine.GetFieldAddress(number, element);
    if (found && rError.IsOK()) {
        address.reset(new (std::nothrow) zccFormFieldAddress(mFormSet));
        if (!address)
            rError = zpCodedError(3, "inActFrm", 224, "no memory for a field address");
    }
    if (address && rError.IsOK()) {
        zinExpnEvaluator evaluator;
        // Bind wants a manager it may change, hence the cast in a const method.
        evaluator.Bind(const_cast<zinInterviewItemManager*>(this), &frame);
        address->SetFormSet(mFormSet);
        zpcMakeFieldAddress(rError, evaluator, element, *address);
    }
    // The body is released only now, because the routine and the element resolved above came from
    // it. If the release fails, the finished address is dropped and null returned.
    if (locked) {
        zpError released(0);
        mIndex->ReleaseTopicBody(released, body);
        if (rError.IsOK() && released.IsError())
            rError = released;
    }
    return rError.IsOK() ? address.release() : nullptr;
}

// The address belongs to the caller. An item of another type gives null and no error.
zinTopicAddress* zinInterviewItemManager::MakeAddress(zpError& rError, const zouOutlineItem* item) const
{
    if (rError.IsError() || !zinInterviewItem::Cast(item))
        return nullptr;
    auto address = std::unique_ptr<zinTopicAddress>(new (std::nothrow) zinTopicAddress(rError, item));
    if (!address) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a topic address");
        return nullptr;
    }
    return rError.IsOK() ? address.release() : nullptr;
}

zouOutlineItem* zinInterviewItemManager::FindItem(zpError& rError, const zinTopicAddress& address) const
{
    return FindItemByTopicAddress(rError, address);
}

// The copy numbers from the outermost level inwards, as BuildCopyPath gives them. A failure stays
// in the local error, and the caller just sees an empty list if no path was made.
std::vector<uint16_t> zinInterviewItemManager::GetItemPath(const zouOutlineItem* item) const
{
    std::vector<uint16_t> out;
    const zinInterviewItem* ii = zinInterviewItem::Cast(item);
    if (!ii)
        return out;
    zpError e(0);
    std::unique_ptr<zccCopyPath> path(ii->BuildCopyPath(e));
    for (uint16_t i = 0; path && i < path->GetCount(); ++i)
        out.push_back(path->GetAt(i));
    return out;
}
