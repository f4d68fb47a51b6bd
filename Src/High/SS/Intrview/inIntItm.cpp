// zinInterviewItem: the item tree's nodes, their event handlers, children and stored form.

#include "Src/High/SS/Intrview/inIntItm.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <span>

#include "Src/High/CC/CCEns/ccEvDisp.h"
#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFIter.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccFormHT.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/High/SS/Intrview/inActFrm.h"
#include "Src/High/SS/Intrview/inExpnEv.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inItmPool.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/Intrview/inTpcIdx.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/High/SS/Hlx_Help/hbContnt.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Outline/ouOutlin.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/AT/Intrview/inAtTpc.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pProdType.h"

namespace {

// Goes into the coded errors made here, beside a line argument. Many of those arguments are fixed
// literals that do not follow the lines of this file, so moving code leaves the reported numbers
// as they are.
const char kThisFile[] = "Src/High/SS/Intrview/inIntItm";

// Serves both ways in which memory runs out here: a nothrow new that answers null and a caught
// std::bad_alloc. Callers store the result in rError and stop their work.
zpError NoMemory(uint32_t line) { return zpCodedError(3, kThisFile, line, "out of memory"); }

// Releases a header through the manager's index; its error only when none is set.
void Release(zpError& rError, zinInterviewItemManager* manager, const zinAttTopicHeader& header)
{
    // Without a manager or an index there is nothing to give back to, so callers need not test for
    // either before the call.
    if (!manager || !manager->GetTopicIndex())
        return;
    // The release works on an error of its own. The header is therefore given back even when
    // rError already holds a failure, and that first failure is not overwritten by a later one.
    zpError released(0);
    manager->GetTopicIndex()->ReleaseTopicHeader(released, header);
    if (rError.IsOK() && released.IsError())
        rError = released;
}

}  // namespace

// Reads the text that stands for one row of a table: the table's link field is used, or its first
// field when the link index is 0. When tableID names no template table, out is left as it was and
// no error is set.
void zinRecordRowText(zpError& rError, zccForm* form, const zctFormID& tableID, uint16_t row, zpString& out)
{
    zctTable* table = form->FindTemplateTableByID(tableID);
    if (!table)
        return;
    uint16_t field = table->GetLinkFieldIndex(rError);
    if (field == 0)
        field = table->GetFirstField();
    // The value is a copy owned by this function and goes away on return. Its text is taken only
    // if the copy was made without an error.
    std::unique_ptr<zccValue> value(form->CreateValueCopy(rError, field, row, false));
    if (value && rError.IsOK())
        value->GetText(rError, out, 3);
}

namespace {

std::string IdText(const zctFormID& id)
{
    // Room for the eight characters of an id and the terminating zero.
    char text[9];
    id.GetText(text);
    return text;
}

// The walks after the build (relocation, product filter, completion) come back to every
// item of a large tree once more, when the build has pushed it out of the caches: the item a few
// places ahead is asked for while this one is worked on. Reads only.
constexpr size_t kWalkAhead = 4;

// With ten items, working on item 5 asks for item 9, while item 6 asks for nothing because 6 + 4
// is past the end. The first four items of a list are not asked for here.
void AskAhead(const std::vector<zinInterviewItem*>& items, size_t at)
{
    if (at + kWalkAhead < items.size())
        zinPrefetchBlock(items[at + kWalkAhead], sizeof(zinInterviewItem));
}

}  // namespace

// ---------------------------------------------------------------- construction

static_assert(alignof(zinInterviewItem) <= zinItemPool::kHeader, "a pool slot keeps 16-byte alignment only");

// Being noexcept, a null answer makes the new-expression skip the constructor and yield null. That
// is why CreateChildren tests the pointer as well as rError.
void* zinInterviewItem::operator new(size_t size, zinItemPool* pool, const std::nothrow_t&) noexcept
{
    return zinItemPool::Allocate(pool, size);
}

void* zinInterviewItem::operator new(size_t size, const std::nothrow_t&) noexcept
{
    return zinItemPool::Allocate(nullptr, size);
}

// A plain new must not answer null, since the language goes on to construct in whatever it gets,
// so failure has to become an exception here.
void* zinInterviewItem::operator new(size_t size)
{
    if (void* block = zinItemPool::Allocate(nullptr, size))
        return block;
    throw std::bad_alloc();
}

// Free is handed the block alone, so items that came from a pool and items that did not are
// deleted in the same way.
void zinInterviewItem::operator delete(void* block) noexcept { zinItemPool::Free(block); }

// Matches the pool form of operator new. The language calls it by itself when a constructor throws
// during such a new; ordinary deletes go through the one-argument form.
void zinInterviewItem::operator delete(void* block, zinItemPool*, const std::nothrow_t&) noexcept
{
    zinItemPool::Free(block);
}

void zinInterviewItem::operator delete(void* block, const std::nothrow_t&) noexcept { zinItemPool::Free(block); }

// Sets the manager and nothing else: no parent, topic or context is given. The children of such an
// item come from a later call of Populate.
zinInterviewItem::zinInterviewItem(zinInterviewItemManager* manager) : mManager(manager) {}

// Builds one item and, through CreateChildren, the whole subtree below it. Failures are reported
// in rError, so the object exists even if the work stopped half way. Whoever called new must then
// find out whether the item was already placed in the tree before deleting it.
zinInterviewItem::zinInterviewItem(zpError& rError, zinInterviewItem* parent, const zinAttTopicHeader& header,
                                   zpcFormRecordContext* context, uint16_t index, uint16_t update,
                                   uint16_t inheritedStepping)
    : mManager(parent ? parent->mManager : nullptr), mStepping(inheritedStepping), mDialogNumber(kNone)
{
    // The context is taken over before the error test, so the item holds it even when construction
    // ends right away. From here on the item works with its own context and not with the caller's.
    if (context) {
        mOwnContext.TakeFrom(*context);
        mContext = &mOwnContext;
    }
    if (rError.IsError())
        return;
    // A null parent also ends here, because the manager is read from the parent. The later uses of
    // parent rely on this return.
    if (!mManager) {
        rError = zpCodedError(15, kThisFile, 115, "an interview item without a manager");
        return;
    }
    const uint32_t kindCode = mManager->GetKindCode();
    // The signature is made of the topic name and the copy path, so the topic and the context must
    // both be in place before UpdateSignature runs.
    rError = mManager->ShareTopicName(header.GetNameText(), mTopic);
    UpdateSignature(rError);
    if (rError.IsError())
        return;
    mOrderByCompletion = header.GetChildOrder();
    SetChildCompareFunction(&zinInterviewItem::CompareItems);
    mCompletionRule = header.GetKind();
    mChildStateFlag = header.GetValue3();
    mBaseValue = header.GetValue4();
    // The parent's child flag decides the state of this item, while the value just stored in
    // mChildStateFlag is for the items below this one.
    SetStateFlagQuiet(parent->mChildStateFlag != 0);
    // The modes do not map one to one: 0, 1 and 2 become the levels 0, 2 and 3. Another mode
    // leaves the level untouched.
    switch (header.GetItemMode()) {
    case 0:
        SetMarkLevelQuiet(0);
        break;
    case 1:
        SetMarkLevelQuiet(2);
        break;
    case 2:
        SetMarkLevelQuiet(3);
        break;
    default:
        break;
    }
    if (rError.IsOK())
        rError = mManager->ShareItemText(header.FindLinkText(), mLinkText);
    if (rError.IsOK())
        rError = mManager->ShareItemText(header.FindText4(), mText4);
    if (rError.IsOK())
        rError = mManager->ShareItemText(header.FindRoutineName(), mRoutineName);
    if (rError.IsError())
        return;
    zpcAttValue description;
    // The description is evaluated once, now. The frame and the evaluator end with this block;
    // GetDescription later hands out clones of the stored result.
    if (header.GetDescription(description)) {
        zinActivationFrame frame(mManager);
        zinExpnEvaluator evaluator;
        evaluator.Bind(mManager, &frame);
        mDescription.reset(zinEvaluateTextBlock(rError, description, evaluator, true));
        if (rError.IsError())
            return;
        mDescription->SetFormSet(mManager->GetFormSet());
    }
    zpString keyword;
    for (uint16_t i = 0; i < header.GetTextBCount() && rError.IsOK(); ++i) {
        rError = header.GetTextB(i, keyword);
        AddKeyword(rError, keyword);
    }
    zinAttHandlesList handles;
    if (rError.IsOK() && header.GetHandlesList(handles))
        InitHandledForms(rError, handles);
    if (rError.IsError())
        return;
    mDialogNumber = header.GetValue22();
    // CreateChildren passes the place of the topic in its parent's list, so items of the third
    // child topic get order 2. Several items made from one topic share that order, and
    // CompareItems then separates them by address and record. An index of kNone takes the topic's
    // default position.
    mOrder = index != kNone ? index : header.GetDefaultPosition();
    if (kindCode == zinInterviewItemManager::kReviewKindCode && mManager->GetTopicIndex())
        mTreeNumber = mManager->GetTopicIndex()->GetCurrentTreeNumber();
    // The item must be in the tree before its title is built, because ContextAtLevel climbs the
    // parent links. From here on the tree owns the item, so the early returns below leave a placed
    // item behind and the code that called new must not delete it.
    parent->AddChildItem(rError, this);
    if (rError.IsError())
        return;
    zpString title;
    // Collecting is switched on, so the fields that the title conditions read are kept for
    // TitleDependsOn.
    mTitleDeps.reset(BuildTitle(rError, header, title, 1));
    ComputeHasFieldTitle(rError, header);
    SetTitleQuiet(title);
    if (rError.IsError())
        return;
    // A zero that comes from above is passed on unchanged through the whole subtree. With a
    // nonzero value the topic's own setting takes over: if 1 comes in and the topic says 0,
    // everything below gets 0.
    if (inheritedStepping != 0)
        mStepping = header.GetValue21();
    // The children are complete, with their own subtrees, before this item's handler is attached.
    // If building them failed, AttachEventHandler sees the error and does nothing.
    CreateChildren(rError, header, update, mStepping);
    AttachEventHandler(rError);
}

// Undoes what construction registered elsewhere: first the event handler, then the entries in the
// manager's index of handled forms, which would otherwise keep pointing at a deleted item. Errors
// are dropped, since a destructor has no one to report them to.
zinInterviewItem::~zinInterviewItem()
{
    // The batch way is kept for the manager's teardown; at other times the children are left to
    // the outline base class.
    if (mManager && mManager->IsTearingDown())
        DeleteChildrenInBatches();
    zpError ignored(0);
    mEventHandler.Detach(ignored);
    if (mManager)
        for (uint16_t i = 0; i < HandledFormCount(); ++i)
            mManager->UnregisterHandledForm(mHandled[i].mForm, this);
    // Top-level items held for the outline are owned here only once out of it.
    DeleteTopItems();
}

// TakeChildren hands over the list, so from then on this function alone is responsible for
// deleting what is in it. It works like a conveyor: several batches are under way at once, each at
// a different warming step, and only the front one is deleted.
void zinInterviewItem::DeleteChildrenInBatches()
{
    // The items go in the order the outline would delete them; no event is raised meanwhile.
    std::vector<zouOutlineItem*> children = TakeChildren();
    constexpr ptrdiff_t kBatch = 16;
    constexpr ptrdiff_t kSteps = zinInterviewItemEventHandler::kDetachWarmSteps;
    // Rounds up, so a short last batch counts too: 40 children give (40 + 15) / 16 = 3 batches,
    // the last one holding the items 32 to 39.
    const auto batches = static_cast<ptrdiff_t>((children.size() + kBatch - 1) / kBatch);
    // Each warm step runs a batch after the one before on the same items, so that what a step
    // reads has come in while a batch was deleted: the items are asked for kSteps batches ahead,
    // step s runs kSteps - 1 - s batches ahead, the last step on the batch about to go. Reads
    // only; no item of a later batch goes with an earlier one (siblings own none of each other).
    auto items = [&](ptrdiff_t batch, auto&& each) {
        // Batch numbers before the start or past the end are passed over. This lets the rounds run
        // the same way at both ends of the list without special cases.
        if (batch < 0 || batch >= batches)
            return;
        const auto from = static_cast<size_t>(batch * kBatch);
        for (size_t i = from, end = std::min(children.size(), from + size_t(kBatch)); i < end; ++i)
            each(children[i]);
    };
    auto round = [&](ptrdiff_t at) {
        items(at + kSteps, [](zouOutlineItem* child) { zinPrefetchBlock(child, sizeof(zinInterviewItem)); });
        for (ptrdiff_t step = 0; step < kSteps; ++step)
            items(at + kSteps - 1 - step, [step](zouOutlineItem* child) {
                if (const zinInterviewItem* item = Cast(child))
                    item->WarmForDelete(uint16_t(step));
            });
    };
    // The run-up rounds have negative numbers and delete nothing. The first one, at -kSteps, asks
    // for the items of batch 0, and the following ones take that batch through its steps, so it is
    // fully warmed when the deleting loop reaches it.
    for (ptrdiff_t at = -kSteps; at < 0; ++at)
        round(at);
    for (ptrdiff_t at = 0; at < batches; ++at) {
        round(at);
        items(at, [](zouOutlineItem* child) { delete child; });
    }
}

// Asks for the separate blocks that deleting the item will read, spread over the steps that
// DeleteChildrenInBatches counts. Step 0 takes the further handled forms and the signature bytes,
// step 1 the form address; in later steps only the event handler has work to do.
void zinInterviewItem::WarmForDelete(uint16_t step) const
{
    mEventHandler.WarmForDetach(step);
    if (step == 0) {
        zinPrefetchBlock(mHandled.MoreData(), mHandled.MoreSize() * sizeof(zinHandlesForm));
        if (const zouItemSignature* signature = GetSignature())
            zinPrefetchBlock(signature->GetBytes(), signature->GetLength());
    } else if (step == 1 && mContext && mContext->GetFormAddress()) {
        zinPrefetchBlock(mContext->GetFormAddress(), sizeof(zccFormAddress));
    }
}

// An item without a context gets no handler, and that is not an error.
void zinInterviewItem::AttachEventHandler(zpError& rError)
{
    if (rError.IsOK() && mContext)
        mEventHandler.Attach(rError, this);
}

// Children come before the item itself. The walk does not test rError, so an error on one item
// does not stop the others from being detached.
void zinInterviewItem::DetachEventHandlers(zpError& rError, uint16_t recurse)
{
    if (recurse)
        ForEachChild([&](zinInterviewItem* child) { child->DetachEventHandlers(rError, 1); });
    mEventHandler.Detach(rError);
}

// Works from the bottom up like the detaching. Once rError is set the walk still visits the
// remaining items, but AttachEventHandler leaves them unattached.
void zinInterviewItem::AttachEventHandlers(zpError& rError)
{
    for (zinInterviewItem* child : SnapshotChildren())
        child->AttachEventHandlers(rError);
    AttachEventHandler(rError);
}

// Chooses where a child hangs. Normally it goes under this item. With mTopInOutline set it goes
// under the manager's outline root instead, and mTop remembers it, because the parent link then no
// longer leads back to this item.
void zinInterviewItem::AddChildItem(zpError& rError, zinInterviewItem* child)
{
    if (rError.IsError())
        return;
    if (mTopInOutline) {
        zouOutlineItem* root = mManager ? mManager->GetOutlineRoot() : nullptr;
        if (!root) {
            rError = zpCodedError(15, kThisFile, __LINE__, "no outline root for a top-level item");
            return;
        }
        // The list is extended first, since that can fail for lack of memory while nothing has
        // been linked yet. If the insertion then fails, the entry is taken off again, so a failed
        // call leaves mTop as it was.
        try {
            mTop.push_back(child);
        } catch (const std::bad_alloc&) {
            rError = NoMemory(__LINE__);
            return;
        }
        root->InsertChild(rError, child, kouNoPosition);
        if (rError.IsError())
            mTop.pop_back();
        return;
    }
    InsertChild(rError, child, kouNoPosition);
}

// Takes the item off the list and does nothing else: it is neither deleted nor unlinked from the
// outline. The answer tells whether it was listed, which CreateChildren uses to recognise an item
// that was never placed.
bool zinInterviewItem::RemoveTopItem(const zinInterviewItem* item)
{
    auto found = std::find(mTop.begin(), mTop.end(), item);
    if (found == mTop.end())
        return false;
    mTop.erase(found);
    return true;
}

// The list is swapped out first, so mTop is already empty while the items are going. Each item is
// unlinked from its outline parent before the delete, so that the outline keeps no pointer to it.
void zinInterviewItem::DeleteTopItems()
{
    std::vector<zinInterviewItem*> top;
    top.swap(mTop);
    for (zinInterviewItem* item : top) {
        if (zouOutlineItem* parent = item->GetParentLink()) {
            zpError ignored(0);
            parent->RemoveChild(ignored, item);
        }
        delete item;
    }
}

namespace {

// Depth-first search by pointer. The starting item itself is not compared, only what lies below
// it; a null child ends each level.
bool HoldsBelow(const zouOutlineItem* at, const zouOutlineItem* item)
{
    for (uint16_t i = 0; const zouOutlineItem* child = at->GetChildAt(i); ++i)
        if (child == item || HoldsBelow(child, item))
            return true;
    return false;
}

}  // namespace

// The item itself does not count as part of its own tree, but top-level items listed in mTop do. A
// null item is answered with false.
bool zinInterviewItem::HoldsInTree(const zouOutlineItem* item) const
{
    if (!item)
        return false;
    if (!mTopInOutline)
        return HoldsBelow(this, item);
    for (const zinInterviewItem* top : mTop)
        if (top == item || HoldsBelow(top, item))
            return true;
    return false;
}

// With the top-level items under the outline root, a search from this item would not meet them. So
// each one is compared itself first, and then its subtree is searched.
zouOutlineItem* zinInterviewItem::FindInTreeBySignature(const zouItemSignature& signature) const
{
    if (!mTopInOutline)
        return FindBySignature(signature, true);
    for (zinInterviewItem* top : mTop) {
        if (top->GetSignature() && top->GetSignature()->Equals(signature))
            return top;
        if (zouOutlineItem* found = top->FindBySignature(signature, true))
            return found;
    }
    return nullptr;
}

// Answers a copy of the list, so a caller may move or delete children during its walk, as
// RelocateChildren and FilterChildrenByProduct do. Children of other outline classes are left out.
// The pointers own nothing and hold only as long as the items live.
std::vector<zinInterviewItem*> zinInterviewItem::SnapshotChildren() const
{
    if (mTopInOutline)
        return mTop;
    std::vector<zinInterviewItem*> out;
    constexpr uint32_t kAhead = 16;  // Cast reads each child's class: a long list's children are cold
    for (uint16_t i = 0; zouOutlineItem* child = GetChildAt(i); ++i) {
        // The sum is made in 32 bits and tested before it is cut to 16. At child 65530 it is
        // 65546, so nothing is asked for; cut down directly it would wrap round to child 10.
        if (uint32_t(i) + kAhead <= 0xFFFF)
            if (const zouOutlineItem* ahead = GetChildAt(uint16_t(i + kAhead)))
                __builtin_prefetch(ahead);
        if (zinInterviewItem* item = Cast(child))
            out.push_back(item);
    }
    return out;
}

// ---------------------------------------------------------------- building the tree

void zinInterviewItem::Populate(zpError& rError)
{
    if (rError.IsError() || !mManager || !mManager->GetTopicIndex())
        return;
    zinTopicIndex& index = *mManager->GetTopicIndex();
    SetChildCompareFunction(&zinInterviewItem::CompareItems);
    // For this kind the tree is made from a series of root headers, taken by number from 0. The
    // other kinds have a single root, which is selected with kNone.
    if (mManager->GetKindCode() == zinInterviewItemManager::kReviewKindCode) {
        for (uint16_t n = 0; rError.IsOK(); ++n) {
            zinAttTopicHeader header;
            // Code 202 is how the end of the series shows itself, so it is turned back into
            // success. Another error stays in rError for the caller.
            if (!index.SelectRootHeader(rError, header, n)) {
                if (rError.GetCode() == 202)
                    rError = 0;
                break;
            }
            CreateChildren(rError, header, 0, 1);
            // Moving has to wait until the items of this root are built, because the target may be
            // in a later branch. It also has to come before the filter: deleting an excluded
            // parent takes its subtree along, including children that should have moved elsewhere.
            RelocateChildren(rError, this);
            FilterChildrenByProduct(rError, this);
            Sort(rError, true);
            Release(rError, mManager, header);
        }
    } else {
        zinAttTopicHeader header;
        if (!index.SelectRootHeader(rError, header, kNone))
            return;
        mOrderByCompletion = header.GetChildOrder();
        CreateChildren(rError, header, 0, 1);
        RelocateChildren(rError, this);
        FilterChildrenByProduct(rError, this);
        // Completion comes last because it can depend on data held by the items below, and these
        // are settled only after moving and filtering.
        UpdateCompletion(rError, 0, 0);
        Release(rError, mManager, header);
    }
    // kNone is the mark the constructor gives before the header's value is read. Direct children
    // that still carry it get 0.
    for (zinInterviewItem* child : SnapshotChildren())
        if (child->mDialogNumber == kNone)
            child->mDialogNumber = 0;
}

namespace {

// Contexts handled together in one step. The building loop calls the warmer once per this many
// items.
constexpr size_t kWarmBatch = 16;

// Asks the processor for what building the items of a batch of contexts reads of their forms
// (each form, its values, the receiver groups its item registers with and its slot in the
// manager's handled-form index), so that the cache misses of a batch overlap: an employer of
// 20,000 copies no longer fits the caches. The asking goes in steps a batch apart (the contexts'
// addresses, their texts, the forms, then the blocks they point at, then the groups), each
// reading only what the step before asked for, so that none waits on a chain of misses. Reads
// only; building items makes and deletes no form, so the forms found stay while their batches
// are built.
class FormWarmer {
public:
    // Keeps references only, so the manager and the list of contexts must outlive the warmer.
    // Items take their contexts over as they are built, but the warmer reads the contexts of
    // batches that have not started yet.
    FormWarmer(const zinInterviewItemManager& manager,
               const std::vector<zpcFormRecordContext>& contexts) noexcept
        : mManager(manager), mContexts(contexts)
    {
    }

    // The build is at the first context of batch.
    void AtBatch(size_t batch)
    {
        // The first call has to catch up. It puts the leading batches through their early steps,
        // so that the regular calls below fit from the start. Later calls add one batch to each
        // step: at batch 5 these are addresses of 10, texts of 9, forms of 8, blocks of 7 and
        // groups of 6.
        if (batch == 0) {
            for (size_t b = 0; b < 5; ++b)
                Addresses(b);
            for (size_t b = 0; b < 4; ++b)
                Texts(b);
            Find(0);
            Find(1);
            Find(2);
            Point(0);
            Point(1);
            Groups(0);
        }
        // The addresses were made by the collection before the first item: cold by now.
        Addresses(batch + 5);
        Texts(batch + 4);
        Find(batch + 3);
        Point(batch + 2);
        Groups(batch + 1);
    }

private:
    static constexpr size_t kSteps = 4;
    static constexpr uint16_t kTypes[] = {kccEventFormValueChange, kccEventFormTitleChange,
                                          kccEventFormCopyNumChange};

    // The rows are used in a ring. At batch 5 the steps work on the batches 8, 7 and 6, which are
    // rows 0, 3 and 2, so no step overwrites forms that another still needs. Starting a step
    // further ahead needs a larger kSteps.
    zccValueForm** FormsOf(size_t batch) noexcept { return mForms[batch % kSteps]; }

    // Positions past the end answer null like contexts without an address, so the steps may run
    // beyond the last batch.
    const zccFormAddress* AddressAt(size_t n) const noexcept
    {
        return n < mContexts.size() ? mContexts[n].GetFormAddress() : nullptr;
    }

    void Addresses(size_t batch)
    {
        for (size_t n = batch * kWarmBatch, end = n + kWarmBatch; n < end; ++n)
            if (const zccFormAddress* address = AddressAt(n))
                zinPrefetchBlock(address, sizeof(zccFormAddress));
    }

    void Texts(size_t batch)
    {
        for (size_t n = batch * kWarmBatch, end = n + kWarmBatch; n < end; ++n)
            if (const zccFormAddress* address = AddressAt(n))
                zinPrefetchBlock(address->GetText().GetText(), address->GetText().GetLength() + 1);
    }

    void Find(size_t batch)
    {
        zccValueForm** forms = FormsOf(batch);
        const size_t from = batch * kWarmBatch;
        const zccFormSetBase* lastSet = nullptr;
        for (size_t k = 0; k < kWarmBatch; ++k) {
            // The row still holds the forms of an older batch. Clearing the place first makes the
            // later steps skip contexts for which no form is looked up.
            forms[k] = nullptr;
            const size_t n = from + k;
            const zccFormAddress* address = AddressAt(n);
            // Just addresses with a form set and exactly one level are looked up here. Deeper ones
            // are built without this warming, which costs time but changes no result.
            if (!address || !address->GetFormSet() || address->GetLevelCount() != 1)
                continue;
            zctFormID id;
            uint32_t copy = 0;
            address->GetFormID(id, copy);
            lastSet = address->GetFormSet();
            forms[k] = zccValueForm::DynamicCast(lastSet->FindForm(id.GetChars(), uint16_t(copy)));
            if (zccValueForm* form = forms[k]) {
                zinPrefetchBlock(&form->GetDispatcher(), sizeof(zccEventDispatcher));
                zpError ignored(0);
                zinPrefetchBlock(form->GetHashTable(ignored), sizeof(zccFormHashTable));
            }
        }
        // Copies are mostly asked for in the set's own order: the next batch's forms are likely
        // the ones listed after the last found, and are cold at large sizes.
        if (lastSet)
            lastSet->PrefetchFormsAfterLastFound(uint16_t(kWarmBatch));
    }

    void Point(size_t batch)
    {
        for (zccValueForm** forms = FormsOf(batch); zccValueForm* form : std::span(forms, kWarmBatch)) {
            if (!form)
                continue;
            mManager.PrefetchHandledSlot(form);
            zpError ignored(0);
            uint16_t used = 0;
            // The form is not locked yet: its slots are asked for where its buffer keeps them.
            if (zccFormHashTable* table = form->GetHashTable(ignored))
                if (const void* slots = table->PeekFirstSlots(used))
                    zinPrefetchBlock(slots, used * sizeof(zccFormHashTable::Slot));
            // Asks for the places where the dispatcher keeps its groups. Groups reads those places
            // one batch later, to ask for the groups themselves.
            for (uint16_t type : kTypes)
                form->GetDispatcher().PrefetchGroupPlace(type);
        }
    }

    void Groups(size_t batch)
    {
        for (zccValueForm** forms = FormsOf(batch); zccValueForm* form : std::span(forms, kWarmBatch)) {
            if (!form)
                continue;
            for (uint16_t type : kTypes)
                if (const zccEventReceiverGroup* group = form->GetDispatcher().GetGroup(type))
                    zinPrefetchBlock(group, sizeof(zccEventReceiverGroup));
        }
    }

    const zinInterviewItemManager& mManager;
    const std::vector<zpcFormRecordContext>& mContexts;
    zccValueForm* mForms[kSteps][kWarmBatch] = {};
};

}  // namespace

// Makes the items for the child topics of a header. Each topic gives one item per record context,
// so three contexts make three siblings with the same order. The recursion runs through the
// constructor: when new returns, the subtree of that item is built as well.
void zinInterviewItem::CreateChildren(zpError& rError, const zinAttTopicHeader& header, uint16_t update,
                                      uint16_t inheritedStepping)
{
    if (rError.IsError())
        return;
    if (!mManager) {
        rError = zpCodedError(15, kThisFile, 2420, "an interview item without a manager");
        return;
    }
    zinTopicIndex* index = mManager->GetTopicIndex();
    zpString name;
    for (uint16_t i = 0; i < header.GetChildCount() && rError.IsOK(); ++i) {
        rError = header.GetChild(i, name);
        zinAttTopicHeader child;
        // A name the index does not know is passed over without an error. When there is an error,
        // the loop condition ends the loop.
        if (rError.IsError() || !index || !index->FindTopicHeader(rError, name.GetText(), child))
            continue;
        std::vector<zpcFormRecordContext> contexts;
        BuildRecordContexts(rError, child, contexts, nullptr, 0, 0);
        FormWarmer warmer(*mManager, contexts);
        for (size_t n = 0; n < contexts.size(); ++n) {
            // Batches ahead, so that a batch's values have come in by the time its items read them.
            if (n % kWarmBatch == 0 && contexts.size() > 1)
                warmer.AtBatch(n / kWarmBatch);
            auto& context = contexts[n];
            if (rError.IsError())
                break;
            // The item appends itself to this item's children, which own it.
            auto* item = new (mManager->GetItemPool(), std::nothrow)
                zinInterviewItem(rError, this, child, &context, i, update, inheritedStepping);
            // Null means just that there was no memory. Failures inside the constructor come back
            // through rError with a valid pointer.
            if (!item) {
                rError = NoMemory(2486);
                break;
            }
            // The constructor can stop before or after the item was placed. One without a parent
            // link that is not in the top-level list either belongs to nobody, and this is the
            // last place that knows its address.
            if (!item->GetParentLink() && !RemoveTopItem(item))
                delete item;  // never placed
        }
        Release(rError, mManager, child);
    }
    // Completion is worked out once, after all child topics are done. Populate passes 0, because
    // it first moves and filters items and then does this itself.
    if (update != 0)
        UpdateCompletion(rError, 0, 0);
}

// Answers the contexts for which a topic gets items. A topic with a table address gets those the
// evaluator collects, possibly none. A topic without one gets a single context that repeats this
// item's own address, tables and record. A null address stands for the item's own.
void zinInterviewItem::BuildRecordContexts(zpError& rError, const zinAttTopicHeader& header,
                                           std::vector<zpcFormRecordContext>& out, const zccFormAddress* address,
                                           uint16_t record, uint16_t noFilter)
{
    if (rError.IsError())
        return;
    if (!address)
        address = GetContextAddress();
    zpcAttTableAddress table;
    if (header.GetTableAddress(table)) {
        std::vector<zctFormID> ids;
        for (uint16_t i = 0; i < header.GetContextFormCount() && rError.IsOK(); ++i) {
            zctFormID form;
            rError = header.GetContextForm(i, form);
            try {
                ids.push_back(form);
            } catch (const std::bad_alloc&) {
                rError = NoMemory(2000);
            }
        }
        if (rError.IsError())
            return;
        zinExpnEvaluator evaluator;
        evaluator.Bind(mManager, nullptr);
        // An empty list of forms is passed as null and not as an empty vector.
        evaluator.CollectRecordContexts(rError, address, table, out, GetRecordNumber(), record,
                                        ids.empty() ? nullptr : &ids, noFilter != 0, false);
        // A nonzero noFilter asks for the full list, including contexts that hang on rows without
        // data.
        if (noFilter == 0)
            DropContextsWithoutData(rError, out);
        return;
    }
    zpcFormRecordContext context;
    if (address) {
        auto* copy = new (std::nothrow) zccFormAddress(*address);
        if (!copy) {
            rError = NoMemory(2062);
            return;
        }
        // The context takes the copy over, so it must be a separate object and not the address
        // this item goes on using.
        context.SetFormAddress(copy);
    }
    for (uint16_t i = 0; i < GetContextLevelCount() && rError.IsOK(); ++i) {
        const auto* level = GetContextLevelAt(i);
        char id[8];
        std::memcpy(id, level->data(), 8);
        context.AddFieldArrayID(rError, id);
    }
    context.SetRecordNumber(GetRecordNumber());
    if (rError.IsError())
        return;
    try {
        out.push_back(std::move(context));
    } catch (const std::bad_alloc&) {
        rError = NoMemory(2052);
    }
}

// Removes contexts that hang on a table in which this item's row is empty. It applies only to
// items that stand for rows of two or more tables at once. For record 3 of the tables A and B with
// data in A alone, contexts tied to B go and those tied to A stay.
void zinInterviewItem::DropContextsWithoutData(zpError& rError, std::vector<zpcFormRecordContext>& out)
{
    if (rError.IsError() || GetContextLevelCount() < 2)
        return;
    zccForm* form = GetForm(rError);
    if (rError.IsError() || !form)
        return;
    std::vector<zctFormID> own;
    for (uint16_t i = 0; i < GetContextLevelCount(); ++i) {
        zctFormID id;
        id.SetRaw(reinterpret_cast<const char*>(GetContextLevelAt(i)->data()));
        own.push_back(id);
    }
    auto isOwn = [&](const zctFormID& id) { return std::find(own.begin(), own.end(), id) != own.end(); };
    const uint16_t record = GetRecordNumber();
    auto noData = [&](const zctFormID& id) {
        zpError unknown(0);  // an id that names no table of the form keeps the context
        const bool used = form->IsRowUsedByArrayID(unknown, id, record);
        return unknown.IsOK() && !used;
    };
    zctFormID formID;
    uint32_t copy = 0;
    GetContextAddress()->GetFormID(formID, copy);
    zctFormSet* templates = GetFormSet() ? GetFormSet()->GetFormSetTemplate() : nullptr;
    // Goes from the back to the front, so erasing an entry does not shift the ones still to be
    // looked at.
    for (size_t n = out.size(); n-- > 0 && rError.IsOK();) {
        const zpcFormRecordContext& context = out[n];
        bool drop = false;
        // First case: the context is itself a row of a single table on this item's form.
        if (context.GetCount() == 1 && context.FindForm(rError) == form) {
            zctFormID id;
            id.SetRaw(reinterpret_cast<const char*>(context.GetAt(0)->data()));
            drop = isOwn(id) && noData(id);
        }
        // A level whose form belongs to one of this record's rows.
        const zccFormAddress* address = context.GetFormAddress();
        // Second case: a level of the address is a form whose template names this form and one of
        // these tables as its owner. One such level is enough to drop the context.
        for (uint16_t level = 0; !drop && templates && address && level < address->GetLevelCount(); ++level) {
            zctFormID levelID;
            uint32_t number = 0;
            address->GetLevel(rError, level, levelID, number);
            zctForm* linked = rError.IsOK() ? templates->FindForm(levelID) : nullptr;
            if (!linked)
                continue;
            zctFormID owner, table;
            linked->GetStrings14And15(owner, table);
            drop = owner == formID && isOwn(table) && noData(table);
        }
        if (drop)
            out.erase(out.begin() + long(n));
    }
}

// Moves items to another topic when their header asks for it for the current product. The walk
// covers the subtree of item, but targets are searched from this item downwards, so Populate calls
// it on the root to reach the whole tree.
void zinInterviewItem::RelocateChildren(zpError& rError, zinInterviewItem* item)
{
    if (rError.IsError() || !item)
        return;
    const std::vector<zinInterviewItem*> children = item->SnapshotChildren();
    for (size_t at = 0; at < children.size(); ++at) {
        zinInterviewItem* child = children[at];
        AskAhead(children, at);
        if (rError.IsError())
            return;
        zinAttTopicHeader header;
        if (!child->FindHeader(rError, header))
            continue;
        // Two lists can cause the move: the product is named in the move list, or a keep list
        // exists and does not name it.
        if (ProductListedForMove(rError, header) || ProductUnlistedForMove(rError, header)) {
            zpString target;
            header.GetRelocationAddress(target);
            std::vector<zinInterviewItem*> found;
            CollectItemsByTopicAddress(rError, target.GetText(), found);
            if (!found.empty() && rError.IsOK()) {
                zccForm* form = child->GetForm(rError);
                // The target topic may have several items, one per form copy. The one on the same
                // form as the child is preferred; if none matches, the last one found is taken.
                // With targets on copies 1, 2 and 3, a child on copy 2 goes under the second and a
                // child on an unrelated form under the third.
                zinInterviewItem* to = found.back();
                for (zinInterviewItem* candidate : found)
                    if (candidate->GetForm(rError) == form) {
                        to = candidate;
                        break;
                    }
                zouOutlineItem* parent = child->GetParentLink();
                zinInterviewItem* root = mManager ? mManager->GetRootItem() : nullptr;
                if (!parent) {
                    rError = zpCodedError(15, kThisFile, 3533, "a moved interview item has no parent");
                } else if (to != child && !to->IsAncestor(child, true)) {  // never into its own subtree
                    // RemoveTopItem is called for its effect: a top-level item that moves down
                    // must leave the root's list, or the root would delete it in addition to its
                    // new parent.
                    if (root && root->RemoveTopItem(child))
                        parent->RemoveChild(rError, child);
                    else
                        parent->RemoveChild(rError, child);
                    to->InsertChild(rError, child, kouNoPosition);
                }
            }
        }
        // The child's own subtree is walked after the move, so its children are judged at their
        // new place.
        RelocateChildren(rError, child);
        Release(rError, mManager, header);
    }
}

// Deletes items that are not meant for the current product. A deleted child takes its subtree
// along, so only the children that stay are walked further.
void zinInterviewItem::FilterChildrenByProduct(zpError& rError, zinInterviewItem* item)
{
    if (rError.IsError() || !item)
        return;
    const std::vector<zinInterviewItem*> children = item->SnapshotChildren();
    for (size_t at = 0; at < children.size(); ++at) {
        zinInterviewItem* child = children[at];
        AskAhead(children, at);
        if (rError.IsError())
            return;
        zinAttTopicHeader header;
        if (!child->FindHeader(rError, header))
            continue;
        // A false answer can also come from a failed evaluation. Deletion therefore asks for
        // rError to be clear, so that an error never removes an item.
        if (ProductIncluded(rError, header) && ProductNotExcluded(rError, header))
            FilterChildrenByProduct(rError, child);
        else if (rError.IsOK() && mManager)
            mManager->DeleteItem(rError, child, 1, 0);
        Release(rError, mManager, header);
    }
}

// which: 0 inclusion, 1 exclusion, 2 move, 3 keep. Answers whether some value equals the product type;
// no list: -1 through the caller's table.
bool zinInterviewItem::ProductTest(zpError& rError, const zinAttTopicHeader& header, int which)
{
    zctAttVarListPartBase list(0, 0, 0);
    const bool has = which == 0   ? header.GetInclusionList(list)
                     : which == 1 ? header.GetExclusionList(list)
                     : which == 2 ? header.GetMoveList(list)
                                  : header.GetKeepList(list);
    // A missing list gives the same answer as a list without a match. Callers for which the two
    // differ must ask HasList first.
    if (!has)
        return false;
    const uint16_t product = zptProductTypeAccess::Instance().GetProductType();
    zinActivationFrame frame(mManager);
    zinExpnEvaluator evaluator;
    evaluator.Bind(mManager, &frame);
    // The entries are expressions, evaluated one after another, and the first one that equals the
    // product ends the search. Entries after it are not evaluated.
    for (uint16_t i = 0; i < list.GetCount() && rError.IsOK(); ++i) {
        zpcAttValue value;
        rError = list.GetAt(i, value);
        zpcGenericValue result;
        evaluator.Evaluate(rError, value, result);
        if (rError.IsOK() && result.GetShort(1) == product)
            return true;
    }
    return false;
}

namespace {
// Tells whether the list exists at all, which ProductTest cannot show. The values of which are the
// same as there and must stay in step.
bool HasList(const zinAttTopicHeader& header, int which)
{
    zctAttVarListPartBase list(0, 0, 0);
    return which == 0   ? header.GetInclusionList(list)
           : which == 1 ? header.GetExclusionList(list)
           : which == 2 ? header.GetMoveList(list)
                        : header.GetKeepList(list);
}
}  // namespace

// Without an inclusion list each product is let in. With a list that evaluates to 2 and 5, product
// 5 is included and product 7 is not.
bool zinInterviewItem::ProductIncluded(zpError& rError, const zinAttTopicHeader& header)
{
    return rError.IsOK() && (!HasList(header, 0) || ProductTest(rError, header, 0));
}

// The opposite default: without an exclusion list nothing is shut out, and a match in the list
// shuts the product out.
bool zinInterviewItem::ProductNotExcluded(zpError& rError, const zinAttTopicHeader& header)
{
    return rError.IsOK() && (!HasList(header, 1) || !ProductTest(rError, header, 1));
}

bool zinInterviewItem::ProductListedForMove(zpError& rError, const zinAttTopicHeader& header)
{
    return rError.IsOK() && HasList(header, 2) && ProductTest(rError, header, 2);
}

// The closing test of rError matters. ProductTest answers false when an evaluation fails, the
// negation turns that into true, and without the test a failure would move the item.
bool zinInterviewItem::ProductUnlistedForMove(zpError& rError, const zinAttTopicHeader& header)
{
    return rError.IsOK() && HasList(header, 3) && !ProductTest(rError, header, 3) && rError.IsOK();
}

// ---------------------------------------------------------------- titles and identity

zpcFormAndFieldsList* zinInterviewItem::BuildTitle(zpError& rError, const zinAttTopicHeader& header, zpString& title,
                                                   uint16_t collect)
{
    title.Assign("");
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zinActivationFrame> frame;
    std::unique_ptr<zinExpnEvaluator> evaluator;
    std::unique_ptr<zpcFormAndFieldsList> deps;
    zinAttTopicTitleClause clause;
    bool chosen = false;
    // The first clause whose condition holds gives the title, and a clause without a condition
    // holds by itself. With a false condition, a true one and then a clause without any, the
    // second is used and the third is the fallback. If none holds, the title stays empty.
    for (uint16_t i = 0; i < header.GetTitleClauseCount() && rError.IsOK() && !chosen; ++i) {
        rError = header.GetTitleClause(i, clause);
        if (rError.IsError())
            break;
        zpcAttValue condition;
        if (!clause.GetCondition(condition)) {
            chosen = true;
            break;
        }
        // The frame and evaluator are made when the first condition turns up, so titles without
        // conditions do not pay for them. One evaluator serves all the clauses tried, so the
        // collected fields include those of conditions that were false; a change there can select
        // another clause.
        if (!evaluator) {
            frame.reset(new (std::nothrow) zinActivationFrame(mManager));
            if (!frame) {
                rError = NoMemory(1482);
                break;
            }
            frame->SetCopyPath(BuildCopyPath(rError));
            evaluator.reset(new (std::nothrow) zinExpnEvaluator);
            if (!evaluator) {
                rError = NoMemory(1495);
                break;
            }
            evaluator->Bind(mManager, frame.get());
            if (collect) {
                deps.reset(new (std::nothrow) zpcFormAndFieldsList);
                if (!deps) {
                    rError = NoMemory(1507);
                    break;
                }
                evaluator->SetReferencedFields(deps.get());
            }
        }
        zpcGenericValue value;
        evaluator->Evaluate(rError, condition, value);
        chosen = rError.IsOK() && value.IsTrue(1);
    }
    if (chosen && rError.IsOK()) {
        const uint16_t pathLength = CopyPathLength(rError);
        std::string text;
        zinAttTopicNamePart part;
        for (uint16_t p = 0; p < clause.GetNamePartCount() && rError.IsOK(); ++p) {
            rError = clause.GetNamePart(p, part);
            if (rError.IsError())
                break;
            zpString piece;
            const int16_t level = int16_t(part.GetLevel());
            // A level of kNone marks literal text. Other levels count from the inner end of the
            // copy path: with a path of length 3, level 0 asks ContextAtLevel for place 2 and
            // level 2 for place 0. Level 3 is outside the path and gives "Untitled".
            if (part.GetLevel() == kNone) {
                rError = part.GetText(piece);
            } else if (level < int16_t(pathLength)) {
                std::unique_ptr<zpcFormRecordContext> context(
                    ContextAtLevel(rError, uint16_t(pathLength - level - 1)));
                zccForm* form = context && rError.IsOK() ? context->FindForm(rError) : nullptr;
                // A context that stands for a table row is named by the text of that row.
                // Otherwise the form's own title is used.
                if (form && context->GetRecordNumber() != 0 && context->GetCount() > 0) {
                    zctFormID table;
                    table.SetRaw(reinterpret_cast<const char*>(context->GetAt(0)->data()));
                    zinRecordRowText(rError, form, table, context->GetRecordNumber(), piece);
                } else if (form) {
                    form->GetFullTitle(rError, piece, true, false);
                }
            } else {
                piece.Assign("Untitled");
            }
            text += piece.GetText();
        }
        if (rError.IsOK())
            rError = title.Assign(text.c_str());
    }
    if (rError.IsError())
        return nullptr;
    // The caller owns the list. It is null when nothing was collected, when no condition was
    // evaluated, or after an error.
    return deps.release();
}

// Builds the title again from the topic's header. On failure the old title and the old list of
// fields both stay.
void zinInterviewItem::Retitle(zpError& rError)
{
    if (rError.IsError() || !mManager || !mManager->GetTopicIndex())
        return;
    zinAttTopicHeader header;
    if (!FindHeader(rError, header))
        return;
    zpString title;
    std::unique_ptr<zpcFormAndFieldsList> deps(BuildTitle(rError, header, title, 1));
    Release(rError, mManager, header);
    if (rError.IsError())
        return;
    // The list is replaced even when the text comes out the same, because this time the conditions
    // may have read other fields. SetTitle is called only for a text that really differs.
    mTitleDeps = std::move(deps);
    if (std::strcmp(title.GetText(), GetTitle().GetText()) != 0)
        SetTitle(rError, title);
}

// Looks for a name part that is not literal text. It goes through all the clauses and not just the
// one in use, since another clause can be chosen when the conditions change.
void zinInterviewItem::ComputeHasFieldTitle(zpError& rError, const zinAttTopicHeader& header)
{
    mHasFieldTitle = 0;
    zinAttTopicTitleClause clause;
    zinAttTopicNamePart part;
    for (uint16_t i = 0; i < header.GetTitleClauseCount() && rError.IsOK() && !mHasFieldTitle; ++i) {
        rError = header.GetTitleClause(i, clause);
        for (uint16_t p = 0; p < clause.GetNamePartCount() && rError.IsOK(); ++p) {
            rError = clause.GetNamePart(p, part);
            if (rError.IsOK() && part.GetLevel() < kNone) {
                mHasFieldTitle = 1;
                break;
            }
        }
    }
}

// Cuts the item's address down to one place of its copy path, where k counts from 0 the levels
// with a nonzero copy number. With the numbers 0, 2, 0, 5, k = 0 keeps two levels and k = 1 keeps
// four. For k = 2 no level is left, and the result is the full address with the item's own tables
// and record. The caller owns the context.
zpcFormRecordContext* zinInterviewItem::ContextAtLevel(zpError& rError, uint16_t k)
{
    if (rError.IsError())
        return nullptr;
    // The nearest record item above (or this one): the tables that link to child forms.
    struct Link {
        zctFormID form;
        char arrayID[8];
    };
    std::vector<Link> links;
    uint16_t ancestorRecord = 0;
    // Stops at the first item with a record, this one included. Its tables that link to child
    // forms are gathered; if no item up the chain has a record, the list stays empty.
    for (const zinInterviewItem* a = this; a; a = Cast(a->GetParentLink())) {
        if (a->GetRecordNumber() == 0)
            continue;
        ancestorRecord = a->GetRecordNumber();
        zccForm* form = a->GetForm(rError);
        zctForm* formTemplate = form ? form->GetFormTemplate() : nullptr;
        for (uint16_t i = 0; formTemplate && i < a->GetContextLevelCount(); ++i) {
            Link link;
            std::memcpy(link.arrayID, a->GetContextLevelAt(i)->data(), 8);
            zctFormID arrayID;
            arrayID.SetRaw(link.arrayID);
            if (formTemplate->GetTableLinkFormIDByID(rError, arrayID, link.form))
                links.push_back(link);
        }
        break;
    }
    auto context = std::unique_ptr<zpcFormRecordContext>(new (std::nothrow) zpcFormRecordContext);
    auto address = std::unique_ptr<zccFormAddress>(new (std::nothrow) zccFormAddress);
    if (!context || !address) {
        rError = NoMemory(!address ? 1225 : 1238);
        return nullptr;
    }
    address->SetFormSet(GetFormSet());
    const zccFormAddress* own = GetContextAddress();
    bool reached = false;
    uint16_t counted = 0;
    for (uint16_t level = 0; own && level < own->GetLevelCount() && rError.IsOK(); ++level) {
        zctFormID id;
        uint32_t number = 0;
        own->GetLevel(rError, level, id, number);
        if (number != 0)
            ++counted;
        // When the form at the wanted place is one that a table of the record links to, the
        // context also gets that table and record. BuildTitle then shows the text of the row
        // instead of the title of the form.
        if (number != 0 && counted == k + 1) {
            for (const Link& link : links)
                if (link.form == id) {
                    context->AddFieldArrayID(rError, link.arrayID);
                    context->SetRecordNumber(ancestorRecord);
                    break;
                }
        }
        address->AppendLevel(rError, id, number, 1);
        if (number != 0 && counted == k + 1) {
            reached = true;
            break;
        }
    }
    if (rError.IsError())
        return nullptr;
    // The wanted place lies behind the form copies, where BuildCopyPath appends the record number,
    // so the item's own tables and record are used.
    if (!reached) {
        for (uint16_t i = 0; i < GetContextLevelCount() && rError.IsOK(); ++i) {
            char id[8];
            std::memcpy(id, GetContextLevelAt(i)->data(), 8);
            context->AddFieldArrayID(rError, id);
        }
        context->SetRecordNumber(GetRecordNumber());
    }
    context->SetFormAddress(address.release());
    return rError.IsOK() ? context.release() : nullptr;
}

// Puts together the bytes that identify an item: low byte of the class id, form set id, low byte
// of the kind code, topic name, then the low byte of each copy path number. The path {2, 7} ends
// the signature with the bytes 2 and 7. There is no terminating zero, so length must be used, and
// the caller frees the array with delete[].
uint8_t* zinInterviewItem::BuildSignatureBytes(zpError& rError, uint16_t& length, zccFormSet* formSet,
                                               uint32_t kindCode, const zpString& topic, const zccCopyPath* path)
{
    length = 0;
    if (rError.IsError())
        return nullptr;
    std::string bytes(1, char(kClassID & 0xFF));
    if (formSet)
        bytes += formSet->GetFormSetID().GetText();
    bytes += char(kindCode & 0xFF);
    bytes += topic.GetText();
    for (uint16_t i = 0; path && i < path->GetCount(); ++i)
        bytes += char(path->GetAt(i) & 0xFF);
    auto* out = new (std::nothrow) uint8_t[bytes.size()];
    if (!out) {
        rError = NoMemory(765);
        return nullptr;
    }
    std::memcpy(out, bytes.data(), bytes.size());
    length = uint16_t(bytes.size());
    return out;
}

// Must run again whenever the topic or the context changes, as SetContextAddress does. If building
// the path fails, the error makes BuildSignatureBytes answer null and the earlier signature stays.
void zinInterviewItem::UpdateSignature(zpError& rError)
{
    std::unique_ptr<zccCopyPath> path(BuildCopyPath(rError));
    uint16_t length = 0;
    std::unique_ptr<uint8_t[]> bytes(BuildSignatureBytes(rError, length, GetFormSet(), GetKindCode(), mTopic,
                                                         path.get()));
    if (bytes)
        CreateSignature(rError, length, bytes.get());
}

// ---------------------------------------------------------------- handled forms

void zinInterviewItem::InitHandledForms(zpError& rError, const zinAttHandlesList& list)
{
    if (rError.IsError() || list.GetCount() == 0 || !mManager)
        return;
    const zccFormAddress* address = GetContextAddress();
    zccFormSet* formSet = GetFormSet();
    zctFormSet* formSetTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
    zccForm* current = nullptr;
    if (address) {
        zccFormAddress copy(*address);
        current = copy.FindForm(rError);
    }
    for (uint16_t i = 0; i < list.GetCount() && rError.IsOK(); ++i) {
        zinAttHandlesForm element;
        rError = list.GetAt(i, element);
        if (rError.IsError())
            break;
        zctFormID id;
        element.GetFormID(id);
        zinExpnEvaluator evaluator;
        evaluator.Bind(mManager, nullptr);
        std::vector<zccForm*> forms;
        // Taken from the address directly, without asking for related forms, which could bring in
        // the sibling copies as well.
        if (current && current->GetFormID() == id && current->IsMultiCopy() && current->GetCopyNumber() != 0) {
            // Every other copy of a multi-copy form stands apart: the item's own form is the one.
            forms.push_back(current);
        } else {
            zpcFormAddressList found;
            evaluator.CollectRelatedForms(rError, current, id, found);
            // A form that does not exist yet is no error; its id is remembered in the list of
            // unmatched ids.
            if (found.empty() && rError.IsOK())
                AddUnmatchedFormId(rError, id);
            for (auto& a : found) {
                zccForm* form = rError.IsOK() ? a->FindForm(rError) : nullptr;
                if (form)
                    forms.push_back(form);
            }
        }
        if (rError.IsError())
            break;
        // A multi-copy level the address leaves open can bring further instances: wait for them.
        if (zpcAddressLacksMultiCopyLevel(formSetTemplate, id, address)) {
            try {
                if (!mFollowed)
                    mFollowed = std::make_unique<std::vector<zctFormID>>();
                mFollowed->push_back(id);
            } catch (const std::bad_alloc&) {
                rError = NoMemory(1857);
                break;
            }
            if (!forms.empty())
                AddUnmatchedFormId(rError, id);
        }
        for (zccForm* form : forms) {
            uint16_t count = 0;
            // The values are locked while they are counted. The iterator sits in a block of its
            // own so that it is gone before the unlocking.
            form->LockValues(rError);
            if (rError.IsError())
                break;
            {
                zccFormValueIterator values(form, 0, 0, 0, false);
                for (zccFormValue* v = values.First(); v; v = values.Next()) {
                    const uint16_t row = v->GetElementIndex();
                    // Counts the values in fields the topic names. For an item with a record, only
                    // values without a row or in that very row count: for record 2, values in the
                    // rows 0, 1 and 2 of a named field give a count of 2.
                    if (element.FindField(v->GetFieldNumber()) != 0 &&
                        (row == 0 || GetRecordNumber() == 0 || row == GetRecordNumber()))
                        ++count;
                }
            }
            form->UnlockValues();
            // Forms with a count of 0 are kept too, so that AdjustHandledFormCount finds an entry
            // when a value is added later.
            AddHandledForm(rError, form, count);
        }
    }
}

// The first entry is stored inside the object and a vector is made from the second one on, so an
// item with one form needs no extra block. Making or growing the vector may throw, and
// AddHandledForm catches that.
void zinHandledForms::emplace_back(zccForm* form, uint16_t count)
{
    if (!mHasFirst) {
        mFirst = zinHandlesForm(form, count);
        mHasFirst = true;
        return;
    }
    if (!mMore)
        mMore = std::make_unique<std::vector<zinHandlesForm>>();
    mMore->emplace_back(form, count);
}

// Entry 0 is mFirst and entry i is place i - 1 of the vector. Erasing entry 0 of A, B, C moves B
// up to the front and leaves C in the vector, so the order is kept. An index out of range is
// ignored, and an emptied vector is given back.
void zinHandledForms::erase(size_t index)
{
    if (index >= size())
        return;
    if (index > 0) {
        mMore->erase(mMore->begin() + long(index - 1));
    } else if (mMore && !mMore->empty()) {
        mFirst = mMore->front();
        mMore->erase(mMore->begin());
    } else {
        mFirst = zinHandlesForm(nullptr, 0);
        mHasFirst = false;
    }
    if (mMore && mMore->empty())
        mMore.reset();
}

void zinInterviewItem::AddHandledForm(zpError& rError, zccForm* form, uint16_t count)
{
    if (rError.IsError())
        return;
    try {
        mHandled.emplace_back(form, count);
    } catch (const std::bad_alloc&) {
        rError = NoMemory(mHandled.empty() ? 1752 : 1761);
        return;
    }
    // Registered only after the entry is stored. The destructor and RemoveHandledFormAt unregister
    // by going through the entries, so a registration without an entry would never be taken back.
    if (mManager)
        mManager->RegisterHandledForm(form, this);
}

void zinInterviewItem::AddUnmatchedFormId(zpError& rError, const zctFormID& id)
{
    if (rError.IsError())
        return;
    try {
        if (!mUnmatched)
            mUnmatched = std::make_unique<std::vector<zctFormID>>();
        mUnmatched->push_back(id);
    } catch (const std::bad_alloc&) {
        rError = NoMemory(mUnmatched ? 1866 : 1857);
    }
}

bool zinInterviewItem::FollowsFormId(const zctFormID& id) const
{
    return mFollowed && std::find(mFollowed->begin(), mFollowed->end(), id) != mFollowed->end();
}

// Asks the same question as InitHandledForms, from the item's own form to the forms of the given
// id, and tests whether this very form is among the answers. The comparison is by pointer, so
// another copy of the same form does not count.
bool zinInterviewItem::ReachesForm(zpError& rError, zccForm* form)
{
    if (rError.IsError() || !form || !mManager)
        return false;
    zccForm* current = nullptr;
    if (const zccFormAddress* address = GetContextAddress()) {
        zccFormAddress copy(*address);
        current = copy.FindForm(rError);
    }
    zinExpnEvaluator evaluator;
    evaluator.Bind(mManager, nullptr);
    zpcFormAddressList found;
    evaluator.CollectRelatedForms(rError, current, form->GetFormID(), found);
    for (auto& a : found)
        if (rError.IsOK() && a->FindForm(rError) == form)
            return true;
    return false;
}

// The manager is told first, since after the erase the same index belongs to the next entry.
void zinInterviewItem::RemoveHandledFormAt(uint16_t index)
{
    if (index >= mHandled.size())
        return;
    if (mManager)
        mManager->UnregisterHandledForm(mHandled[index].mForm, this);
    mHandled.erase(index);
}

void zinInterviewItem::RemoveUnmatchedFormIdAt(uint16_t index)
{
    if (mUnmatched && index < mUnmatched->size())
        mUnmatched->erase(mUnmatched->begin() + index);
}

uint16_t zinInterviewItem::FindHandledForm(const zccForm* form) const
{
    for (uint16_t i = 0; i < HandledFormCount(); ++i)
        if (mHandled[i].mForm == form)
            return i;
    return kNone;
}

// index is written only when the id is found; otherwise the caller's value stays.
bool zinInterviewItem::FindUnmatchedFormId(const zctFormID& id, uint16_t& index) const
{
    for (uint16_t i = 0; i < UnmatchedFormIdCount(); ++i)
        if ((*mUnmatched)[i] == id) {
            index = i;
            return true;
        }
    return false;
}

zccForm* zinInterviewItem::GetHandledFormAt(uint16_t index) const
{
    return index < HandledFormCount() ? mHandled[index].mForm : nullptr;
}

uint16_t zinInterviewItem::GetHandledFormCountAt(uint16_t index) const
{
    return index < HandledFormCount() ? mHandled[index].mCount : 0;
}

void zinInterviewItem::SetHandledFormCountAt(uint16_t index, uint16_t count)
{
    if (index < HandledFormCount())
        mHandled[index].mCount = count;
}

// Keeps the count in step with single values added or removed. A form the item does not handle is
// ignored, and the count stops at 0 instead of wrapping to 65535.
void zinInterviewItem::AdjustHandledFormCount(const zccForm* form, uint16_t up)
{
    const uint16_t index = FindHandledForm(form);
    if (index == kNone)
        return;
    uint16_t& count = mHandled[index].mCount;
    if (up)
        count = uint16_t(count + 1);
    else if (count > 0)
        --count;
}

const zpcFormAndFields* zinInterviewItem::GetTitleDependencyAt(uint16_t index) const
{
    return index < TitleDependencyCount() ? (*mTitleDeps)[index].get() : nullptr;
}

uint16_t zinInterviewItem::SumHandledFormCounts() const
{
    uint16_t sum = 0;
    for (uint16_t i = 0; i < HandledFormCount(); ++i)
        sum = uint16_t(sum + mHandled[i].mCount);
    return sum;
}

// The first item with a count ends the search, so a filled branch is answered quickly; an empty
// one is walked to its end.
bool zinInterviewItem::HasHandledData(uint16_t recurse) const
{
    if (SumHandledFormCounts() > 0)
        return true;
    if (!recurse)
        return false;
    const std::vector<zinInterviewItem*> children = SnapshotChildren();
    for (size_t at = 0; at < children.size(); ++at) {
        AskAhead(children, at);
        if (children[at]->HasHandledData(1))
            return true;
    }
    return false;
}

// Asks the index which topic handles the field and then whether this item belongs to that topic. A
// topic for all fields answers yes without the form being among the item's handled forms, and
// reports this through allFields.
bool zinInterviewItem::HandlesForm(zpError& rError, zccForm* form, uint16_t field, uint16_t copy,
                                   uint16_t& allFields)
{
    allFields = 0;
    if (rError.IsError() || !form || !mManager || !mManager->GetTopicIndex())
        return false;
    const std::string formID = IdText(form->GetFormID());
    zinAttTopicHeader header;
    if (!mManager->GetTopicIndex()->FindHandlingTopic(rError, formID.c_str(), field, header, 1))
        return false;
    bool answer = false;
    zpString name;
    header.GetName(name);
    if (std::strcmp(name.GetText(), mTopic.GetText()) == 0) {
        if (header.HandlesAllFields()) {
            answer = true;
            allFields = 1;
        } else if (FindHandledForm(form) != kNone) {
            zinAttHandlesList list;
            // The copy is compared with the item's record only when both are nonzero. For record
            // 2, copy 3 is refused, while copy 2 and copy 0 are accepted.
            if (header.GetHandlesList(list) && zinAttHandlesForm::FindFieldInList(list, formID.c_str(), field) != 0)
                answer = copy != 0 && GetRecordNumber() != 0 ? copy == GetRecordNumber() : true;
        }
    }
    Release(rError, mManager, header);
    return answer && rError.IsOK();
}

// Tells whether a change to a form, or to one field and row of it, can change which title clause
// is chosen. Addresses are compared by their text. Without a field or a row the form alone
// decides; otherwise the first entry for the form gives the answer.
bool zinInterviewItem::TitleDependsOn(zpError& rError, zccForm* form, const uint16_t* field, const uint16_t* row)
{
    if (rError.IsError() || !form || TitleDependencyCount() == 0)
        return false;
    if (form->GetFormType() == zccForm::kTypeItemization)
        return false;
    zccFormAddress address(rError, form);
    if (rError.IsError())
        return false;
    for (const auto& entry : *mTitleDeps) {
        if (std::strcmp(entry->GetFormAddress().GetText().GetText(), address.GetText().GetText()) != 0)
            continue;
        if (!field || !row)
            return true;
        uint16_t position = 0;
        return entry->Find(*field, *row, position);
    }
    return false;
}

// ---------------------------------------------------------------- completion and order

void zinInterviewItem::UpdateOwnCompletion(zpError& rError)
{
    if (rError.IsError())
        return;
    bool done = false;
    // Rule 0 is complete by itself, rule 1 copies the parent, and rule 2 needs data in the item or
    // below it. An item with another rule is not complete.
    switch (mCompletionRule) {
    case 0:
        done = true;
        break;
    case 1: {
        const zouOutlineItem* parent = GetParentLink();
        done = parent != nullptr && (parent->GetFlags() & kComplete) != 0;
        break;
    }
    case 2:
        done = HasHandledData(1);
        break;
    default:
        break;
    }
    // SetComplete is called only for a real change, so a repeated pass over a settled tree sets
    // nothing.
    if (((GetFlags() & kComplete) != 0) != done)
        SetComplete(rError, done);
    // The children follow after the item's own flag is set, because those with rule 1 read it. The
    // other order would give them the previous state.
    const std::vector<zinInterviewItem*> children = SnapshotChildren();
    for (size_t at = 0; at < children.size(); ++at) {
        AskAhead(children, at);
        children[at]->UpdateOwnCompletion(rError);
    }
}

// Brings completion up to date and then sorts. Downward it covers this item and its subtree.
// Upward is for a change of data here, which can alter ancestors that depend on what is below
// them. A nonzero noSort leaves the order alone.
void zinInterviewItem::UpdateCompletion(zpError& rError, uint16_t upward, uint16_t noSort)
{
    if (rError.IsError())
        return;
    zouOutlineItem* toSort = nullptr;
    if (upward) {
        // Finds the topmost item on the way up whose rule is 2, as nothing above it depends on
        // this item's data. An item between with another rule does not stop the search. Without
        // such an ancestor it remains this item.
        zinInterviewItem* highest = this;
        for (zinInterviewItem* a = this; a; a = Cast(a->GetParentLink()))
            if (a->mCompletionRule == 2)
                highest = a;
        UpdateCompletion(rError, 0, 1);
        // Every parent up to the highest is updated in turn, from below. Each of these calls
        // covers its whole subtree, so items with rule 1 get their parent's final state in the
        // last one.
        for (zinInterviewItem* a = highest != this ? Cast(GetParentLink()) : nullptr; a && rError.IsOK();
             a = Cast(a->GetParentLink())) {
            a->UpdateCompletion(rError, 0, 1);
            if (a == highest)
                break;
        }
        toSort = highest;
    } else {
        UpdateOwnCompletion(rError);
        toSort = GetParentLink();
    }
    if (noSort || rError.IsError())
        return;
    // A top-level item has no interview item as its parent. In that case both the manager's root
    // item and the outline root are sorted.
    if (zinInterviewItem* item = Cast(toSort)) {
        item->Sort(rError, true);
    } else if (mManager) {
        if (mManager->GetRootItem())
            mManager->GetRootItem()->Sort(rError, false);
        if (mManager->GetOutlineRoot())
            mManager->GetOutlineRoot()->Sort(rError, true);
    }
}

// Gives siblings their order; a negative answer puts a first. For items of one manager the keys
// are completion where the parent asks for it, tree number, topic order, address text and record,
// and the first difference decides. Items with equal keys or without an address to compare answer
// 0.
int zinInterviewItem::CompareItems(const zouOutlineItem* a, const zouOutlineItem* b)
{
    const zinInterviewItem* ia = Cast(a);
    const zinInterviewItem* ib = Cast(b);
    if (ia && ib) {
        if (ia->mManager != ib->mManager) {
            const uint16_t pa = ia->mManager ? ia->mManager->GetPosition() : 0;
            const uint16_t pb = ib->mManager ? ib->mManager->GetPosition() : 0;
            return pa < pb ? -1 : 1;
        }
        const zinInterviewItem* parent = Cast(ia->GetParentLink());
        // The parent link of a top-level item does not lead to an interview item, so the manager's
        // root item stands in to say how its children are ordered.
        if (!parent && ia->mManager)
            parent = ia->mManager->GetRootItem();
        if (parent && parent->mOrderByCompletion == 1) {
            // Complete items come before incomplete ones.
            const bool ca = (ia->GetFlags() & kComplete) != 0;
            const bool cb = (ib->GetFlags() & kComplete) != 0;
            if (ca != cb)
                return ca ? -1 : 1;
        }
        if (ia->mTreeNumber != ib->mTreeNumber)
            return ia->mTreeNumber < ib->mTreeNumber ? -1 : 1;
        if (ia->mOrder != ib->mOrder)
            return ia->mOrder < ib->mOrder ? -1 : 1;
        const zccFormAddress* aa = ia->GetContextAddress();
        const zccFormAddress* ab = ib->GetContextAddress();
        if (!aa || !ab)
            return 0;
        const int text = std::strcmp(aa->GetText().GetText(), ab->GetText().GetText());
        if (text != 0)
            return text < 0 ? -1 : 1;
        const uint16_t ra = ia->GetRecordNumber(), rb = ib->GetRecordNumber();
        return ra == rb ? 0 : (ra < rb ? -1 : 1);
    }
    // An interview item beside another kind of outline item is placed by its manager's position.
    // At position 3, other items with index 0 to 2 come before it and those from index 3 on come
    // after it.
    if (ia)
        return ia->mManager && b->GetIndex() < ia->mManager->GetPosition() ? 1 : -1;
    if (ib)
        return ib->mManager && a->GetIndex() < ib->mManager->GetPosition() ? -1 : 1;
    return a->GetIndex() == b->GetIndex() ? 0 : (a->GetIndex() < b->GetIndex() ? -1 : 1);
}

// ---------------------------------------------------------------- look-ups

zinInterviewItem* zinInterviewItem::FindItemByTopicAddress(zpError& rError, const zinTopicAddress& address)
{
    if (rError.IsError())
        return nullptr;
    // The root item without a context is not a candidate itself; only what is below it can match.
    if (mContext || this != (mManager ? mManager->GetRootItem() : nullptr)) {
        if (std::strcmp(mTopic.GetText(), address.GetName().GetText()) == 0) {
            std::unique_ptr<zccCopyPath> path(BuildCopyPath(rError));
            if (rError.IsError())
                return nullptr;
            const uint16_t count = path ? path->GetCount() : 0;
            // The topic name alone may fit several copies, so the path must agree in length and in
            // each number. The first match in depth-first order is returned.
            bool same = count == address.GetPathCount();
            for (uint16_t i = 0; same && i < count; ++i)
                same = path->GetAt(i) == address.GetPathNumber(i);
            if (same)
                return this;
        }
    }
    for (zinInterviewItem* child : SnapshotChildren())
        if (zinInterviewItem* found = child->FindItemByTopicAddress(rError, address))
            return found;
    return nullptr;
}

// Gathers all the items of a topic, whatever their copy, with parents before their children. The
// order matters to RelocateChildren, which falls back on the last one.
void zinInterviewItem::CollectItemsByTopicAddress(zpError& rError, const char* text,
                                                  std::vector<zinInterviewItem*>& out)
{
    if (rError.IsError() || !text)
        return;
    if (std::strcmp(mTopic.GetText(), text) == 0)
        out.push_back(this);
    for (zinInterviewItem* child : SnapshotChildren())
        child->CollectItemsByTopicAddress(rError, text, out);
}

// The copy numbers come from the address, and a nonzero record number is added at the end, so the
// path of a record item is one longer than that of its address. The caller owns the result; null
// comes only with an error.
zccCopyPath* zinInterviewItem::BuildCopyPath(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    auto* path = new (std::nothrow) zccCopyPath;
    if (!path) {
        rError = NoMemory(1060);
        return nullptr;
    }
    if (const zccFormAddress* address = GetContextAddress())
        address->GetCopyPath(rError, *path);
    if (rError.IsOK() && GetRecordNumber() != 0)
        rError = path->Append(GetRecordNumber());
    if (rError.IsError()) {
        delete path;
        return nullptr;
    }
    return path;
}

uint16_t zinInterviewItem::CopyPathLength(zpError& rError) const
{
    std::unique_ptr<zccCopyPath> path(BuildCopyPath(rError));
    return path ? path->GetCount() : 0;
}

// An item without a context or address has no form, which is answered with null and no error.
// Callers must test the pointer as well as rError.
zccForm* zinInterviewItem::GetForm(zpError& rError) const
{
    if (rError.IsError() || !mContext || !mContext->GetFormAddress())
        return nullptr;
    return mContext->FindForm(rError);
}

// Takes over the address in every case, deleting it when an error is already set, so the caller
// must not use it as its own afterwards. The copy path changes with the address, which is why the
// signature is made anew.
void zinInterviewItem::SetContextAddress(zpError& rError, zccFormAddress* address)
{
    if (rError.IsError()) {
        delete address;
        return;
    }
    mContext = &mOwnContext;
    mContext->SetFormAddress(address);
    UpdateSignature(rError);
}

// Tells whether this item brings in a form copy or record that its parent does not already stand
// for. A record under a parent without one is enough by itself.
bool zinInterviewItem::OwnsNewFormCopy(zpError& rError) const
{
    const zccFormAddress* own = GetContextAddress();
    if (rError.IsError() || !own)
        return false;
    const zinInterviewItem* parent = Cast(GetParentLink());
    const zccFormAddress* theirs = parent ? parent->GetContextAddress() : nullptr;
    const uint16_t parentRecord = parent ? parent->GetRecordNumber() : 0;
    if (GetRecordNumber() != 0 && parentRecord == 0)
        return true;
    bool passed = false;
    for (uint16_t level = 0; level < own->GetLevelCount() && rError.IsOK(); ++level) {
        zctFormID id;
        uint32_t number = 0;
        own->GetLevel(rError, level, id, number);
        // Only copy numbers for forms without one in the parent's address count as new. Under a
        // parent without a record the first such level gives true; under a record item the first
        // is passed over and a second is needed.
        if (number == 0 || (theirs && theirs->GetCopyNumberOf(id) != 0))
            continue;
        if (parentRecord == 0 || passed)
            return true;
        passed = true;
    }
    return false;
}

// A true answer leaves the header selected in the index, and callers give it back with Release
// when they are done. An item without a topic name answers false.
bool zinInterviewItem::FindHeader(zpError& rError, zinAttTopicHeader& header) const
{
    if (rError.IsError() || !mManager || !mManager->GetTopicIndex() || mTopic.GetLength() == 0)
        return false;
    return mManager->GetTopicIndex()->FindTopicHeader(rError, mTopic.GetText(), header);
}

// ---------------------------------------------------------------- accessors

uint32_t zinInterviewItem::GetKindCode() const
{
    return mManager ? mManager->GetKindCode() : zinInterviewItemManager::kReviewKindCode;
}

uint32_t zinInterviewItem::GetKind() const { return mManager ? mManager->GetKind() : 0; }

zccFormSet* zinInterviewItem::GetFormSet() const { return mManager ? mManager->GetFormSet() : nullptr; }

// Clears out first, so the caller gets an empty text when there is no link. GetRoutineName behaves
// differently and leaves out untouched in that case.
bool zinInterviewItem::GetLinkText(zpString& out) const
{
    out.Assign("");
    if (!mLinkText)
        return false;
    out = *mLinkText;
    return true;
}

bool zinInterviewItem::GetRoutineName(zpString& out) const
{
    if (!mRoutineName)
        return false;
    out = *mRoutineName;
    return true;
}

// Hands out a block of its own on each call, to be deleted by the caller. Without a stored
// description it makes one from the title, as a link when the item has a link text and as plain
// text otherwise.
zhbTextBlock* zinInterviewItem::GetDescription(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    if (mDescription) {
        zhbTextBlock* copy = mDescription->Clone();
        if (!copy)
            rError = NoMemory(665);
        return copy;
    }
    auto block = std::unique_ptr<zhbTextBlock>(new (std::nothrow) zhbTextBlock);
    if (!block) {
        rError = NoMemory(678);
        return nullptr;
    }
    block->SetFormSet(GetFormSet());
    std::unique_ptr<zhbStringContent> unit;
    if (mLinkText) {
        auto* link = new (std::nothrow) zhbHyperTo;
        if (!link) {
            rError = NoMemory(697);
            return nullptr;
        }
        unit.reset(link);
        link->SetTargetName(rError, *mLinkText);
    } else {
        unit.reset(new (std::nothrow) zhbTextRun);
        if (!unit) {
            rError = NoMemory(708);
            return nullptr;
        }
    }
    unit->SetText(rError, GetTitle());
    // The unit is given up to the block only while there is no error; otherwise both are freed
    // here on return.
    if (rError.IsOK())
        block->AddContentUnit(rError, unit.release());
    return rError.IsOK() ? block.release() : nullptr;
}

// ---------------------------------------------------------------- search and streams

void zinInterviewItem::Search(zpError& rError, const std::vector<zpString>& words, zpArrayList& results,
                              bool recursive)
{
    if (rError.IsError())
        return;
    // The base class searches the items that exist. The part below searches topic headers instead,
    // and so also finds topics for which no item was made.
    zouOutlineItem::Search(rError, words, results, recursive);
    zinAttTopicHeader header;
    if (!FindHeader(rError, header))
        return;
    // The item's own topic is searched too, and from it the topics below.
    if (header.GetChildCount() > 0)
        SearchFrom(rError, header, words, results);
    Release(rError, mManager, header);
}

void zinInterviewItem::SearchFrom(zpError& rError, const zinAttTopicHeader& header, const std::vector<zpString>& words,
                                  zpArrayList& results)
{
    if (rError.IsError())
        return;
    zpString title;
    // With collecting off BuildTitle answers null, so there is no list to keep or free here.
    BuildTitle(rError, header, title, 0);
    std::string lower = title.GetText();
    // The title is put in lower case while the words are used as they come, so they have to be in
    // lower case already to match it. Keywords are compared as they are stored.
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // All words must be found, but not in the same place: one may be in the title and another in a
    // keyword. An empty list of words matches every topic.
    bool all = true;
    for (const zpString& word : words) {
        bool found = lower.find(word.GetText()) != std::string::npos;
        zpString keyword;
        for (uint16_t i = 0; !found && i < header.GetTextBCount(); ++i)
            found = header.GetTextB(i, keyword).IsOK() && std::strstr(keyword.GetText(), word.GetText()) != nullptr;
        if (!found) {
            all = false;
            break;
        }
    }
    zinTopicIndex* index = mManager->GetTopicIndex();
    if (all && rError.IsOK()) {
        // Searchable when the topic, or its nearest ancestor saying either way, says so.
        bool searchable = header.GetValue7() != 0;
        zpString parentName;
        // The ancestors' headers are held until the walk is over, because each step reads the
        // parent name from the one before. They are then released together, however the walk
        // ended.
        std::vector<zinAttTopicHeader> held;
        zinAttTopicHeader walk = header;
        while (!searchable && rError.IsOK() && walk.GetParentName(parentName)) {
            zinAttTopicHeader up;
            if (!index->FindTopicHeader(rError, parentName.GetText(), up))
                break;
            held.push_back(up);
            searchable = up.GetValue7() != 0;
            walk = up;
        }
        for (const auto& h : held)
            Release(rError, mManager, h);
        if (searchable) {
            zpString parentTitle;
            zinAttTopicHeader parent;
            if (header.GetParentName(parentName) && index->FindTopicHeader(rError, parentName.GetText(), parent)) {
                BuildTitle(rError, parent, parentTitle, 0);
                Release(rError, mManager, parent);
            }
            auto* result = new (std::nothrow) zouOutlineSearchResult(title, parentTitle, this, nullptr);
            if (!result)
                rError = NoMemory(__LINE__);
            else if (zpError added = results.InsertAt(results.GetCount(), result); added.IsError()) {
                delete result;
                rError = added;
            }
        }
    }
    zpString name;
    // The topics below are searched whether or not this one matched, and their results refer to
    // this same item.
    for (uint16_t i = 0; i < header.GetChildCount() && rError.IsOK(); ++i) {
        rError = header.GetChild(i, name);
        zinAttTopicHeader child;
        if (rError.IsOK() && index->FindTopicHeader(rError, name.GetText(), child)) {
            SearchFrom(rError, child, words, results);
            Release(rError, mManager, child);
        }
    }
}

// The title is emptied while the base class writes, so the stored form carries no title; it is
// built from the topic anyway. It is put back afterwards even when writing failed.
void zinInterviewItem::WriteToStream(zpError& rError, zosStream& stream)
{
    const zpString title = GetTitle();
    SetTitleQuiet(zpString());
    zouOutlineItem::WriteToStream(rError, stream);
    SetTitleQuiet(title);
}

// Lets the base class read its stored state but keeps the title and the completion the item has
// now, as both are worked out from current data and the stored ones may be out of date.
void zinInterviewItem::ReadFromStream(zpError& rError, zosStream& stream)
{
    const zpString title = GetTitle();
    const bool done = (GetFlags() & kComplete) != 0;
    const bool open = IsStateFlagOpen();
    zouOutlineItem::ReadFromStream(rError, stream);
    SetTitleQuiet(title);
    if (((GetFlags() & kComplete) != 0) != done) {
        // Putting the flag back uses an error of its own, so a failure here does not make the
        // reading itself count as failed.
        zpError ignored(0);
        SetComplete(ignored, done);
    }
    // The open state is the one taken from the stream. A notice goes out only if it really changed
    // and the item is able to notify.
    if (IsStateFlagOpen() != open && CanNotify())
        Notify(rError, 3, this);
}
