// The whole of zdgDiagnosticAction: one action statement's finding, compared and cloned.

#include "Src/High/SS/Diagnstc/dgDgActn.h"

#include <new>

#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Builds, compares and copies the finding of an action statement together with its call of an
// interview topic. The constructor takes over the help text, help reference and call text it is
// given, and the base class holds the rest of the finding. Clone therefore makes its own copy of
// each owned part first and frees these itself until a new action has taken them.
static const char kThisFile[] = "Src/High/SS/Diagnstc/dgDgActn";

zdgDiagnosticAction::zdgDiagnosticAction(zpError& rError, uint16_t reviewIndex, uint32_t reviewKind,
                                         uint32_t severity, zccFormSet* formSet, uint32_t formNumber,
                                         uint16_t fieldNumber, uint16_t fieldIndex, uint16_t hasField,
                                         uint16_t promotion, const zpString& title, uint16_t codeWord,
                                         uint16_t secondFlag, zhbTextBlock* helpText, zdgHelpReference* helpReference,
                                         zpString* callText, std::vector<uint16_t> callValues, uint32_t callWord1,
                                         uint32_t callWord2)
    : zdgActionBase(rError, reviewIndex, reviewKind, severity, formSet, formNumber, fieldNumber, fieldIndex,
                    hasField, promotion, codeWord, secondFlag, helpText, helpReference),
      mCallText(callText), mCallValues(std::move(callValues)), mCallWord1(callWord1), mCallWord2(callWord2)
{
    if (rError.IsOK())
        SetTitle(rError, title);
}

zdgDiagnosticAction::~zdgDiagnosticAction() = default;

// A result of -1 from here means different, not smaller, and can come out in both directions. Call
// values and call words count just when both sides have a call text; without one on either side
// the base decides alone.
int zdgDiagnosticAction::Compare(const zpBase& other) const
{
    const auto* a = dynamic_cast<const zdgDiagnosticAction*>(&other);
    if (!a || a->GetClassID() != GetClassID())
        return -1;
    if (a->mCallText) {
        if (!mCallText || !(*mCallText == *a->mCallText) || mCallValues != a->mCallValues ||
            mCallWord1 != a->mCallWord1 || mCallWord2 != a->mCallWord2)
            return -1;
    } else if (mCallText) {
        return -1;
    }
    return zdgActionBase::Compare(other);
}

zdgActionBase* zdgDiagnosticAction::Clone(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    zhbTextBlock* help = nullptr;
    if (GetHelpText()) {
        help = GetHelpText()->Clone();
        if (!help) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a copy of a help text");
            return nullptr;
        }
    }
    zpString* call = nullptr;
    if (mCallText) {
        call = new (std::nothrow) zpString;
        // Deleting a null call is harmless, so one branch serves both a failed allocation and a
        // failed assignment.
        if (!call || call->Assign(*mCallText).IsError()) {
            delete call;
            delete help;
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a copy of a call text");
            return nullptr;
        }
    }
    zdgHelpReference* reference = CloneHelpReference(rError);
    if (rError.IsError()) {
        delete help;
        delete call;
        return nullptr;
    }
    uint16_t second = 0;
    // Fetched in a statement of its own because the call also fills second; inside the argument
    // list the order of evaluation would not be fixed.
    const uint16_t code = GetCodeWords(second);
    auto* copy = new (std::nothrow)
        zdgDiagnosticAction(rError, GetReviewIndex(), GetReviewKind(), GetSeverity(), GetFormSet(), GetFormNumber(),
                            GetFieldNumber(), GetFieldIndex(), HasField(), IsPromoted(), GetTitle(), code, second,
                            help, reference, call, mCallValues, mCallWord1, mCallWord2);
    // No constructor ran, so the three copies still belong to this method. Once copy exists it
    // owns them, and the later error path deletes copy alone.
    if (!copy) {
        delete help;
        delete reference;
        delete call;
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a copy of an action");
        return nullptr;
    }
    // The mark, the review flag and the shown parts are not constructor arguments and would be
    // lost without these calls.
    copy->SetMarked(IsMarked());
    copy->SetReviewFlag(GetReviewFlag());
    CopyShownPartsTo(rError, *copy);
    if (rError.IsError()) {
        delete copy;
        return nullptr;
    }
    return copy;
}
