#include "Src/High/SS/Diagnstc/dgRvwItm.h"

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"

zdgDiagnosticItem::zdgDiagnosticItem(zpError& rError, uint16_t reviewIndex, uint32_t reviewKind)
    : mReviewIndex(reviewIndex), mReviewKind(reviewKind)
{
    if (rError.IsOK())
        SetComplete(rError, true);
}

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

int zdgActionBase::Compare(const zpBase& other) const
{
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

zdgReviewItem::zdgReviewItem(zpError& rError, zccFormSet* formSet, uint16_t reviewIndex, const zpString& title,
                             uint32_t filingCheckLevel, uint32_t reviewKind, uint16_t reviewFlag)
    : zdgDiagnosticItem(rError, reviewIndex, reviewKind), mFormSet(formSet), mLevel(filingCheckLevel),
      mReviewFlag(reviewFlag)
{
    if (rError.IsOK())
        SetTitle(rError, title);
}

zdgReviewItem::~zdgReviewItem() = default;

bool zdgReviewItem::IsRemembered(const zdgActionBase& action) const
{
    for (const auto& r : mRemembered)
        if (r->Compare(action) == 0)
            return true;
    return false;
}

void zdgReviewItem::Remember(zdgActionBase* clone)
{
    if (clone)
        mRemembered.emplace_back(clone);
}

zdgMultiActionServerBase::~zdgMultiActionServerBase() = default;

void zdgMultiActionServerBase::Run(zpError& rError, zccFormSet* formSet, uint16_t reviewIndex, uint32_t reviewKind,
                                   uint32_t level, std::vector<std::unique_ptr<zccFormAddress>> forms)
{
    if (rError.IsError() || !formSet)
        return;
    mReviewIndex = reviewIndex;
    mReviewKind = reviewKind;
    mLevel = level;
    if (forms.empty()) {
        for (uint16_t i = 0; i < formSet->GetFormCount() && rError.IsOK(); ++i)
            if (auto* form = dynamic_cast<zccForm*>(formSet->GetFormAt(i)))
                ProcessForm(rError, form);
        return;
    }
    for (auto& address : forms) {
        if (rError.IsError())
            break;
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
    return mQueue[mNext++].release();
}

void zdgMultiActionServerBase::Queue(zdgActionBase* action)
{
    if (action)
        mQueue.emplace_back(action);
}
