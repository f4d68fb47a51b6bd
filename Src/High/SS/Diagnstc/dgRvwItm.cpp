// The diagnostics outline items: findings, categories, reviews and the review iterator.

#include "Src/High/SS/Diagnstc/dgRvwItm.h"

#include <chrono>
#include <new>

#include "Src/High/SS/Diagnstc/dgEngine.h"
#include "Src/Low/P/Primary/pErrMake.h"

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"

// Holds the outline of a diagnostics run and drives it. A review item owns an engine, and Run
// alternates between fetching actions from servers and running statements until the engine stops,
// yields or fails. Reset clears the outline for another run but keeps clones of the marked
// actions, which IsRemembered later matches through Compare. The iterator flattens the outline for
// Reset and the counting methods, and the multi-action server base queues findings that are handed
// out one at a time.
static const char kReviewFile[] = "Src/High/SS/Diagnstc/dgRvwItm";

zdgDiagnosticItem::zdgDiagnosticItem(zpError& rError, uint16_t reviewIndex, uint32_t reviewKind)
    : mReviewIndex(reviewIndex), mReviewKind(reviewKind)
{
    if (rError.IsOK())
        SetComplete(rError, true);
}

// Equality only: 0 when title, review index and review kind agree, otherwise -1, so the result
// cannot serve for sorting.
int zdgDiagnosticItem::Compare(const zpBase& other) const
{
    const auto* item = dynamic_cast<const zdgDiagnosticItem*>(&other);
    if (!item || !(GetTitle() == item->GetTitle()))
        return -1;
    return mReviewIndex == item->mReviewIndex && mReviewKind == item->mReviewKind ? 0 : -1;
}

zdgActionBase::zdgActionBase(zpError& rError, uint16_t reviewIndex, uint32_t reviewKind, uint32_t severity,
                             zccFormSet* formSet, uint32_t formNumber, uint16_t fieldNumber, uint16_t fieldIndex,
                             uint16_t hasField, uint16_t promotion, uint16_t codeWord, uint16_t secondFlag,
                             zhbTextBlock* helpText, zdgHelpReference* helpReference)
    : zdgDiagnosticItem(rError, reviewIndex, reviewKind), mFormSet(formSet), mSeverity(severity),
      mFormNumber(formNumber), mFieldNumber(fieldNumber), mFieldIndex(fieldIndex), mHasField(hasField),
      mPromotion(promotion), mCodeWord(codeWord), mSecondFlag(secondFlag), mHelpText(helpText),
      mHelpReference(helpReference)
{
}

zdgActionBase::~zdgActionBase() = default;

void zdgActionBase::SetFAQList(zhbFAQList* list) { mFAQList.reset(list); }

// The action's own list goes first; otherwise the help reference is used if it is a FAQ list. The
// pointer stays owned by the action and may be null.
zhbFAQList* zdgActionBase::GetFAQList() const
{
    return mFAQList ? mFAQList.get() : dynamic_cast<zhbFAQList*>(mHelpReference.get());
}

// Null without an error means there is no reference, or one of neither kind below. Callers must
// look at rError to tell this from a failed copy.
zdgHelpReference* zdgActionBase::CloneHelpReference(zpError& rError) const
{
    if (rError.IsError() || !mHelpReference)
        return nullptr;
    if (const auto* field = dynamic_cast<const zhbFormFieldFAQList*>(mHelpReference.get()))
        return field->Clone(rError);
    if (const auto* list = dynamic_cast<const zhbFAQList*>(mHelpReference.get()))
        return list->Clone(rError);
    return nullptr;
}

// Copies what the constructors do not take. A failed list copy shows in rError, and the caller has
// to delete the copy then.
void zdgActionBase::CopyShownPartsTo(zpError& rError, zdgActionBase& copy) const
{
    if (rError.IsError())
        return;
    copy.SetPicture(mPictureID, mPicturePlacement);
    if (mFAQList)
        copy.SetFAQList(mFAQList->Clone(rError));
}

int zdgActionBase::Compare(const zpBase& other) const
{
    // The review flag counts here, so a clone has to carry it to match its source. The mark and
    // the help objects do not count.
    const auto* a = dynamic_cast<const zdgActionBase*>(&other);
    if (!a || mSeverity != a->mSeverity || mFormNumber != a->mFormNumber || mFieldNumber != a->mFieldNumber ||
        mFieldIndex != a->mFieldIndex || mHasField != a->mHasField || mPromotion != a->mPromotion ||
        mReviewFlag != a->mReviewFlag)
        return -1;
    return zdgDiagnosticItem::Compare(other);
}

void zdgActionBase::SetSeverity(zpError& rError, uint32_t severity)
{
    if (rError.IsOK())
        mSeverity = severity;
}

zccForm* zdgActionBase::GetForm() const
{
    if (!HasForm() || !mFormSet)
        return nullptr;
    // The cast gives null both for a form number that is not found and for a form of another type.
    return dynamic_cast<zccForm*>(mFormSet->FindFormByNumber(mFormNumber));
}

zdgCategory::zdgCategory(zpError& rError, uint16_t reviewIndex, uint32_t reviewKind, const zpString& title,
                         uint16_t number)
    : zdgDiagnosticItem(rError, reviewIndex, reviewKind), mNumber(number)
{
    if (rError.IsOK())
        SetTitle(rError, title);
}

int zdgCategory::Compare(const zpBase& other) const
{
    const auto* c = dynamic_cast<const zdgCategory*>(&other);
    return c && c->mNumber == mNumber ? zdgDiagnosticItem::Compare(other) : -1;
}

// Makes an item without an engine: it can hold a title and children, but Run answers 6.
zdgReviewItem::zdgReviewItem(zpError& rError, zccFormSet* formSet, uint16_t reviewIndex, const zpString& title,
                             uint32_t filingCheckLevel, uint32_t reviewKind, uint16_t reviewFlag)
    : zdgDiagnosticItem(rError, reviewIndex, reviewKind), mFormSet(formSet), mLevel(filingCheckLevel),
      mReviewFlag(reviewFlag)
{
    if (rError.IsOK())
        SetTitle(rError, title);
}

zdgReviewItem::zdgReviewItem(zpError& rError, zccFormSet* formSet, zdgDiagnosticCacheManager* cache,
                             uint16_t numberWord, uint16_t reviewIndex, const zpString& title,
                             const zpString& description, uint16_t word1, uint16_t word2, uint32_t filingCheckLevel,
                             uint32_t optionFlag, uint32_t reviewKind, uint16_t reviewFlag, zCalcErrorList* errors,
                             zhhInformation* help)
    : zdgDiagnosticItem(rError, reviewIndex, reviewKind), mFormSet(formSet), mCache(cache), mNumberWord(numberWord),
      mWord1(word1), mWord2(word2), mOption(optionFlag), mLevel(filingCheckLevel), mReviewFlag(reviewFlag),
      mErrors(errors), mHelp(help)
{
    if (rError.IsError())
        return;
    rError = mDescription.Assign(description);
    if (rError.IsOK())
        mEngine.reset(new (std::nothrow) zdgEngine(rError, formSet, errors, cache, help, 0));
    // Tested only while rError is clear, so an error set by the engine's own constructor is not
    // replaced by code 3.
    if (rError.IsOK() && !mEngine)
        rError = zpCodedError(3, kReviewFile, __LINE__, "no memory for a review's engine");
    if (rError.IsOK())
        SetTitle(rError, title);
}

zdgReviewItem::~zdgReviewItem()
{
    // The engine lets go of the outline before the outline goes.
    mEngine.reset();
}

// Does not call the base Compare, so title, review index and review kind play no part in whether
// two reviews are equal.
int zdgReviewItem::Compare(const zpBase& other) const
{
    const auto* r = dynamic_cast<const zdgReviewItem*>(&other);
    return r && r->mNumberWord == mNumberWord && r->mDescription == mDescription && r->mWord1 == mWord1 &&
                   r->mWord2 == mWord2 && r->mLevel == mLevel && r->mOption == mOption && r->mReviewFlag == mReviewFlag
               ? 0
               : -1;
}

// With runAll 0 it returns 1 at the first server action or yield, and the next call resumes from
// there; 0 means finished or failed, which rError tells apart. With runAll set it goes on to the
// end and returns 1 if anything came up on the way.
uint16_t zdgReviewItem::Run(zpError& rError, uint16_t runAll)
{
    if (rError.IsError())
        return 0;
    if (!mEngine) {
        rError = zpCodedError(6, kReviewFile, __LINE__, "the review has no engine of its own");
        return 0;
    }
    if (!mStarted) {
        mEngine->StartReview(rError, this);
        if (rError.IsError())
            return 0;
        // Set after a successful start, so a failed start is tried again by the next call.
        mStarted = 1;
    }
    const auto start = std::chrono::steady_clock::now();
    uint16_t result = 0;
    for (;;) {
        // Servers are asked before IsRunning is tested, so actions they still hold are fetched
        // even when the engine has no more statements.
        if (mEngine->NextServerAction(rError)) {
            result = 1;
            if (!runAll)
                return rError.IsOK() ? 1 : 0;
            while (mEngine->NextServerAction(rError)) {
            }
        }
        if (rError.IsError())
            return 0;
        if (!mEngine->IsRunning())
            break;
        const int status = mEngine->RunStatements(rError);
        // Called before the error test, so it also happens when the statements failed.
        mEngine->TakePendingAction();
        if (rError.IsError())
            return 0;
        if (status != kdgYield)
            break;
        result = 1;
        if (!runAll)
            break;
        // Measured from the start of this call and looked at after a yield, so it does not
        // interrupt a single RunStatements call. A limit of 0 means none. The steady clock keeps
        // changes of the system time out of it.
        if (mTimeLimit != 0 && std::chrono::steady_clock::now() - start > std::chrono::seconds(mTimeLimit)) {
            rError = zpCodedError(kdgErrTimeLimit, kReviewFile, __LINE__, "the review ran past its time limit");
            return 0;
        }
    }
    return result;
}

void zdgReviewItem::Reset(zpError& rError)
{
    if (rError.IsError())
        return;
    mFailed = 0;
    mStarted = 0;
    if (mEngine)
        mEngine->Stop(rError);
    mRemembered.clear();
    zdgReviewIterator actions(this, 1);
    for (zouOutlineItem* item = actions.First(); item && rError.IsOK(); item = actions.Next()) {
        auto* action = static_cast<zdgActionBase*>(item);
        // The clones must be made before the children go. The casts to zdgActionBase hold because
        // the iterator was told to accept actions alone.
        if (action->IsMarked())
            Remember(action->Clone(rError));
    }
    while (zouOutlineItem* child = GetLastChild()) {
        // Taken off the outline first and then deleted; if the removal fails, the child may still
        // be attached and is left alone.
        RemoveChild(rError, child);
        if (rError.IsError())
            break;
        delete child;
    }
}

// The copy shares the form set, cache, error list and help pointers but gets its own engine. It
// starts with no children, no remembered actions and nothing run.
zdgReviewItem* zdgReviewItem::Duplicate(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    auto* copy = new (std::nothrow)
        zdgReviewItem(rError, mFormSet, mCache, mNumberWord, GetReviewIndex(), GetTitle(), mDescription, mWord1, mWord2,
                      mLevel, mOption, GetReviewKind(), mReviewFlag, mErrors, mHelp);
    if (!copy)
        rError = zpCodedError(3, kReviewFile, __LINE__, "no memory for a copy of a review");
    else if (rError.IsError()) {
        delete copy;
        copy = nullptr;
    }
    if (copy)
        copy->SetTimeLimit(mTimeLimit);
    return copy;
}

// Kept in both places: Run checks its own value between yields, and the engine is given the same
// number.
void zdgReviewItem::SetTimeLimit(uint32_t seconds)
{
    mTimeLimit = seconds;
    if (mEngine)
        mEngine->SetTimeLimit(seconds);
}

uint16_t zdgReviewItem::IsFailed(uint16_t onlyFlag) const
{
    // With onlyFlag 0, changed data in the form set counts as failed even if mFailed is 0.
    if (!onlyFlag && mFormSet && mFormSet->GetDataChangedFlag())
        return 1;
    return mFailed;
}

uint16_t zdgReviewItem::CountActionsOfSeverity(uint32_t severity) const
{
    uint16_t n = 0;
    // The iterator wants a non-const root; the walk changes nothing, so the cast does not break
    // the const promise.
    zdgReviewIterator actions(const_cast<zdgReviewItem*>(this), 1);
    for (zouOutlineItem* item = actions.First(); item; item = actions.Next())
        if (static_cast<zdgActionBase*>(item)->GetSeverity() == severity)
            ++n;
    return n;
}

uint16_t zdgReviewItem::CountActions() const
{
    uint16_t n = 0;
    zdgReviewIterator actions(const_cast<zdgReviewItem*>(this), 1);
    for (zouOutlineItem* item = actions.First(); item; item = actions.Next())
        ++n;
    return n;
}

void zdgReviewItem::GetErrorContextText(zpError& rError, zpString& out) const
{
    out.Clear();
    if (mEngine)
        mEngine->GetErrorContextText(rError, out);
}

bool zdgReviewItem::IsRemembered(const zdgActionBase& action) const
{
    for (const auto& r : mRemembered)
        if (r->Compare(action) == 0)
            return true;
    return false;
}

// Takes ownership. Null is ignored, so the result of a failed Clone can be passed straight in.
void zdgReviewItem::Remember(zdgActionBase* clone)
{
    if (clone)
        mRemembered.emplace_back(clone);
}

// ---- the walk ----

zdgReviewIterator::zdgReviewIterator(zouOutlineItem* root, uint16_t actionsOnly) : mRoot(root), mActionsOnly(actionsOnly) {}

// Takes a snapshot in outline order, parents before children and the root left out. Deleting an
// item during a walk leaves its pointer in the list, and items added later appear after the next
// First or Last.
void zdgReviewIterator::Collect()
{
    mItems.clear();
    std::vector<zouOutlineItem*> stack;
    // Children are pushed last to first so that the first is popped first: a root with A (a1, a2)
    // and B gives A, a1, a2, B.
    if (mRoot)
        for (uint16_t i = mRoot->CountChildren(); i-- > 0;)
            stack.push_back(mRoot->GetChildAt(i));
    while (!stack.empty()) {
        zouOutlineItem* item = stack.back();
        stack.pop_back();
        const bool accepted = mActionsOnly ? item->IsKindOf(zdgActionBase::kClassID)
                                           : item->IsKindOf(zdgDiagnosticItem::kClassID);
        if (accepted)
            mItems.push_back(item);
        // Children are visited even when the item itself was not accepted, so actions below a
        // category are found.
        for (uint16_t i = item->CountChildren(); i-- > 0;)
            stack.push_back(item->GetChildAt(i));
    }
}

zouOutlineItem* zdgReviewIterator::First()
{
    Collect();
    mAt = 0;
    return mItems.empty() ? nullptr : mItems[0];
}

zouOutlineItem* zdgReviewIterator::Next()
{
    if (mAt + 1 >= mItems.size()) {
        // Parks the position one past the end, so Previous then returns the last item: with three
        // items mAt becomes 3 and Previous gives index 2.
        mAt = mItems.size();
        return nullptr;
    }
    return mItems[++mAt];
}

zouOutlineItem* zdgReviewIterator::Last()
{
    Collect();
    mAt = mItems.empty() ? 0 : mItems.size() - 1;
    return mItems.empty() ? nullptr : mItems.back();
}

zouOutlineItem* zdgReviewIterator::Previous()
{
    // At the first item the position stays at 0, so a following Next gives the second item.
    if (mAt == 0 || mAt > mItems.size())
        return nullptr;
    return mItems[--mAt];
}

zdgMultiActionServerBase::~zdgMultiActionServerBase() = default;

void zdgMultiActionServerBase::Run(zpError& rError, zccFormSet* formSet, uint16_t reviewIndex, uint32_t reviewKind,
                                   uint32_t level, std::vector<std::unique_ptr<zccFormAddress>> forms)
{
    if (rError.IsError() || !formSet)
        return;
    // Stored before the first ProcessForm call, so that a derived server can read them there.
    mReviewIndex = reviewIndex;
    mReviewKind = reviewKind;
    mLevel = level;
    // An empty list means every form of the set, not none.
    if (forms.empty()) {
        for (uint16_t i = 0; i < formSet->GetFormCount() && rError.IsOK(); ++i)
            if (auto* form = dynamic_cast<zccForm*>(formSet->GetFormAt(i)))
                ProcessForm(rError, form);
        return;
    }
    for (auto& address : forms) {
        if (rError.IsError())
            break;
        // A separate error per address, so one whose form cannot be found is skipped and the
        // others still run.
        zpError find(0);
        zccForm* form = address->FindForm(find);
        if (form && find.IsOK())
            ProcessForm(rError, form);
    }
}

zdgActionBase* zdgMultiActionServerBase::GetNextAction(zpError& rError)
{
    if (rError.IsError() || mNext >= mQueue.size())
        return nullptr;
    // Ownership passes to the caller and the slot stays behind empty. Actions not fetched are
    // freed with the queue.
    return mQueue[mNext++].release();
}

void zdgMultiActionServerBase::Queue(zdgActionBase* action)
{
    if (action)
        mQueue.emplace_back(action);
}
