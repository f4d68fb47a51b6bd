// External content, help summary, offer group and separator controls.
#include "Src/High/SS/Intrview/inExCtrl.h"

#include <algorithm>
#include <new>

#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// External content: three texts, the names and their value expressions.
constexpr uint8_t kFirstPart = 11, kSecondPart = 12, kThirdPart = 14, kNamesPart = 16, kValuesPart = 17;
// Help summary: style, title value, help value.
constexpr uint8_t kStylePart = 11, kTitlePart = 12, kHelpPart = 13;
// Offer number; separator number and style.
constexpr uint8_t kOfferPart = 11, kNumberPart = 11, kSeparatorStylePart = 12;

// Points the list at the raw bytes of one part of the description. False means the part is absent
// and leaves the list as it was, so a caller can treat an absent part as nothing to read instead
// of an error.
bool ListPart(const zinAttDialogControlBase& description, uint8_t part, zctAttVarListPartBase& list)
{
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    if (!description.GetPartData(part, at, avail))
        return false;
    list.SetData(at, avail);
    return true;
}

}  // namespace

// Reads the three texts first, then pairs the names list with the values list by index. The
// parameters are optional: if either list is absent the map gets no entries and no error is
// raised.
void zinExternalContentControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                                    zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    zinReadDescriptionText(rError, description, kFirstPart, mFirst);
    zinReadDescriptionText(rError, description, kSecondPart, mSecond);
    zinReadDescriptionText(rError, description, kThirdPart, mThird);
    zctAttVarListPartBase names(0, 0, 0), values(0, 0, 0);
    if (rError.IsOK() && ListPart(description, kNamesPart, names) && ListPart(description, kValuesPart, values)) {
        // The shorter list decides, so three names with two values give two parameters and the
        // third name is dropped.
        const uint16_t count = std::min(names.GetCount(), values.GetCount());
        for (uint16_t i = 0; rError.IsOK() && i < count; ++i) {
            zctAttString name;
            zpcAttValue value;
            rError = names.GetAt(i, name);
            if (rError.IsOK())
                rError = values.GetAt(i, value);
            if (rError.IsError())
                break;
            zpcGenericValue result;
            evaluator.Evaluate(rError, value, result);
            zpString text;
            // An expression that yields no value is not an error: the text stays empty and the
            // name is still stored, so a reader can find the name with an empty value.
            if (rError.IsOK() && result.HasValue(1))
                result.GetText(rError, text, 1);
            // The key is built from text and length together, so it does not depend on a
            // terminating zero in the name.
            if (rError.IsOK())
                mParameters.emplace(std::string(name.GetText(), name.GetLength()), text.GetText());
        }
    }
    zinControlBase::InitFromDescription(rError, description, evaluator);
}

zinHelpSummaryControl::zinHelpSummaryControl() = default;
zinHelpSummaryControl::~zinHelpSummaryControl() = default;

// The title and help values are both expressions and both optional. The help block is settled
// before the base class runs, so on success GetHelpText has a block to return.
void zinHelpSummaryControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                                zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    zinReadDescriptionText(rError, description, kStylePart, mStyle);
    zpcAttValue value;
    if (rError.IsOK() && description.BindAt(kTitlePart, value)) {
        zpcGenericValue result;
        evaluator.Evaluate(rError, value, result);
        if (rError.IsOK() && result.HasValue(1))
            result.GetText(rError, mTitle, 1);
    }
    // Dropped before the help part is read, so a second initialisation cannot go on showing the
    // block of the first.
    mHelp.reset();
    if (rError.IsOK() && description.BindAt(kHelpPart, value)) {
        zpcGenericValue result;
        evaluator.Evaluate(rError, value, result);
        // The block is taken out of the result and belongs to this control from here on; the
        // result goes out of scope at the end of this branch.
        if (rError.IsOK() && result.IsHelpText())
            mHelp.reset(result.TakeHelpTextBlock(1));
    }
    if (rError.IsError())
        return;
    // Plain text (or no help value) still gives the dialog layer a block to show.
    if (!mHelp) {
        // The non-throwing form is used so that lack of memory comes back through rError like
        // other failures here, not as an exception.
        mHelp.reset(new (std::nothrow) zhbTextBlock);
        if (!mHelp) {
            rError = zpCodedError(3, "zinHelpSummaryCtrl", __LINE__, "no memory for the help text");
            return;
        }
    }
    // Set before ResolveReferences, so the block already knows its form set when its references
    // are looked up.
    mHelp->SetFormSet(evaluator.GetFormSet());
    // A reference that does not resolve leaves its unit as it is.
    zpError ignored(0);
    mHelp->ResolveReferences(ignored);
    zinControlBase::InitFromDescription(rError, description, evaluator);
}

void zinOfferGroupControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                               zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    // The part's number is narrowed to 16 bits, so 65537 would be kept as 1.
    mOffer = uint16_t(description.GetNumber(kOfferPart));
    zinControlBase::InitFromDescription(rError, description, evaluator);
}

// Takes the number directly from the description, without the evaluator, which is only passed on
// to the base class.
void zinSeparatorControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                              zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    mNumber = uint16_t(description.GetNumber(kNumberPart));
    zinReadDescriptionText(rError, description, kSeparatorStylePart, mStyle);
    zinControlBase::InitFromDescription(rError, description, evaluator);
}
