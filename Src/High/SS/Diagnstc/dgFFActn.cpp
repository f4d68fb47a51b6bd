// The whole of zdgFormFieldAction: a server's finding about one field value.

#include "Src/High/SS/Diagnstc/dgFFActn.h"

#include <new>

#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Builds a finding whose title comes from its own help text, and compares and deep-copies such
// findings. The constructor passes nearly everything to zdgActionBase and adds the no-edit flag.
// Clone feeds the same constructor with copied help parts, then carries over the mark, the review
// flag and the shown parts, for which the constructor has no parameter.
static const char kThisFile[] = "Src/High/SS/Diagnstc/dgFFActn";

zdgFormFieldAction::zdgFormFieldAction(zpError& rError, uint16_t reviewIndex, uint32_t reviewKind, uint32_t severity,
                                       zccFormSet* formSet, uint32_t formNumber, uint16_t fieldNumber,
                                       uint16_t fieldIndex, uint16_t promotion, zhbTextBlock* helpText,
                                       zdgHelpReference* helpReference, uint8_t noEdit)
    : zdgActionBase(rError, reviewIndex, reviewKind, severity, formSet, formNumber, fieldNumber, fieldIndex, 0,
                    promotion, 0, 0, helpText, helpReference),
      mNoEdit(noEdit)
{
    if (rError.IsOK() && helpText) {
        zpString title;
        helpText->GetPlainText(rError, title);
        if (rError.IsOK())
            SetTitle(rError, title);
    }
}

// Answers 0 for equal and -1 for different, with no ordering. The class ids must match as well,
// because the cast alone would also accept a derived class.
int zdgFormFieldAction::Compare(const zpBase& other) const
{
    const auto* a = dynamic_cast<const zdgFormFieldAction*>(&other);
    if (!a || a->GetClassID() != GetClassID() || a->mNoEdit != mNoEdit)
        return -1;
    return zdgActionBase::Compare(other);
}

zdgActionBase* zdgFormFieldAction::Clone(zpError& rError) const
{
    if (rError.IsError())
        return nullptr;
    zhbTextBlock* help = GetHelpText() ? GetHelpText()->Clone() : nullptr;
    // This Clone has no error argument, so a null copy of a text that exists is taken as lack of
    // memory.
    if (GetHelpText() && !help) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a copy of a help text");
        return nullptr;
    }
    zdgHelpReference* reference = CloneHelpReference(rError);
    // A null reference is normal for an action without one, so rError decides. The help copy still
    // belongs to this method here and must be freed.
    if (rError.IsError()) {
        delete help;
        return nullptr;
    }
    auto* copy = new (std::nothrow) zdgFormFieldAction(rError, GetReviewIndex(), GetReviewKind(), GetSeverity(),
                                                       GetFormSet(), GetFormNumber(), GetFieldNumber(), GetFieldIndex(),
                                                       IsPromoted(), help, reference, mNoEdit);
    // Up to here both copies are freed by hand; once the object exists it owns them, and deleting
    // it is enough.
    if (!copy) {
        delete help;
        delete reference;
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a copy of an action");
        return nullptr;
    }
    copy->SetMarked(IsMarked());
    copy->SetReviewFlag(GetReviewFlag());
    CopyShownPartsTo(rError, *copy);
    if (rError.IsError()) {
        delete copy;
        return nullptr;
    }
    return copy;
}
