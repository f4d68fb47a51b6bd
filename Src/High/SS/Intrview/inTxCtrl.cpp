// The display controls: graphic, movie, help and spacer.
#include "Src/High/SS/Intrview/inTxCtrl.h"

#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inCBCtrl.h"
#include "Src/High/SS/Intrview/inExCtrl.h"
#include "Src/High/SS/Intrview/inLsCtBs.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"

#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/P/Primary/pErrMake.h"

#include <new>

// Fills the display controls from their compiled descriptions and supplies the visitor's default
// handlers. Each InitFromDescription reads the control's own part first and leaves the rest to
// zinControlBase at the end. Text goes through zinEvaluateTextBlock, which turns an evaluated
// value into a text block, and then through MakeBulletText when the bullet flag is set. Blocks are
// passed between these functions as raw pointers that carry ownership.
static const char kThisFile[] = "inTxCtrl";

namespace {

// The first part after the header: the graphic's value, the movie's or help topic's text.
constexpr uint8_t kContentPart = 11;
// The text control's bullet flag and text value.
constexpr uint8_t kBulletPart = 11, kTextPart = 12;

}  // namespace

// Each default hands the control to VisitOtherControl and returns its result, so a visitor can
// treat the types it does not single out in one place.
int zinControlBaseVisitor::VisitGraphicControl(zinGraphicControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitButtonControl(zinButtonControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitMovieControl(zinMovieControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitHelpControl(zinHelpControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitSpacerControl(zinSpacerControl& control) { return VisitOtherControl(control); }

void zinGraphicControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                            zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    zpcAttValue value;
    // mName keeps its earlier text when the description has no content part or the evaluated
    // result has no value.
    if (description.BindAt(kContentPart, value)) {
        zpcGenericValue result;
        evaluator.Evaluate(rError, value, result);
        if (rError.IsOK() && result.HasValue(1))
            result.GetText(rError, mName, 1);
    }
    zinControlBase::InitFromDescription(rError, description, evaluator);
}

// Number and name exclude each other: choosing a number drops the name and makes GetGraphicName
// give an empty one.
void zinGraphicControl::SetGraphicId(uint16_t number)
{
    mNumber = number;
    mByName = 0;
    mName.Clear();
}

void zinGraphicControl::GetGraphicName(zpString& out) const
{
    // out is written in both cases, so no text from an earlier use remains in it.
    if (mByName != 1)
        out.Clear();
    else
        out.Assign(mName);
}

void zinNamedContentControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                                 zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    // The content is taken as literal text with its stated length and is not evaluated; the
    // evaluator is only passed on to the base.
    zctAttString text;
    if (description.BindAt(kContentPart, text))
        rError = mContent.Assign(text.GetText(), text.GetLength());
    zinControlBase::InitFromDescription(rError, description, evaluator);
}

int zinControlBaseVisitor::VisitTextControl(zinTextControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitEditTextControl(zinEditTextControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitCheckBoxControl(zinCheckBoxControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitFIListControl(zinFIListControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitPopupControl(zinPopupControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitListControl(zinListControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitRadioButtonControl(zinRadioButtonControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitExternalContentControl(zinExternalContentControl& control)
{
    return VisitOtherControl(control);
}
int zinControlBaseVisitor::VisitHelpSummaryControl(zinHelpSummaryControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitOfferGroupControl(zinOfferGroupControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitSeparatorControl(zinSeparatorControl& control) { return VisitOtherControl(control); }

// ---- zinTextControl ----

zinTextControl::zinTextControl() = default;
zinTextControl::~zinTextControl() = default;

// The caller owns the block returned. Null comes back only with an error set; a successful call
// gives a block even when the value has no text.
zhbTextBlock* zinEvaluateTextBlock(zpError& rError, const zpcAttValue& value, zpcExpnEvaluator& evaluator,
                                   bool plainToBlock, const char* source, uint32_t line)
{
    // Without a source the line passed in is replaced too, so the two always belong together in an
    // error.
    if (source == nullptr) {
        source = kThisFile;
        line = 116;
    }
    zpcGenericValue result;
    evaluator.Evaluate(rError, value, result);
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zhbTextBlock> block;
    if (result.IsHelpText()) {
        // The block is taken out of the result, so from here on it must be freed by this function
        // or its caller.
        block.reset(result.TakeHelpTextBlock(1));
    } else if (plainToBlock) {
        zpString text;
        if (result.HasValue(1))
            result.GetText(rError, text, 1);
        if (rError.IsOK())
            block.reset(zpcGenericValue::MakeHelpTextBlock(rError, text.GetText()));
        // The block the control asked for is the control's: its source names the control.
        if (rError.GetCode() == 3)
            rError = zpCodedError(3, source, line, "no memory for a text block");
    }
    // Reached, for example, by a plain value when plainToBlock is false: the control then gets an
    // empty block instead of none.
    if (rError.IsOK() && !block) {
        block.reset(new (std::nothrow) zhbTextBlock);
        if (!block)
            rError = zpCodedError(3, source, line, "no memory for a text block");
    }
    if (rError.IsError())
        return nullptr;
    // Done for every block, whether taken, converted or empty, so that each one knows the
    // evaluator's form set.
    block->SetFormSet(evaluator.GetFormSet());
    return block.release();
}

void zinTextControl::InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                         zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    zpcAttValue value;
    if (description.BindAt(kTextPart, value)) {
        // On failure the null result still replaces the old block, leaving the control without
        // text.
        mBlock.reset(zinEvaluateTextBlock(rError, value, evaluator, true));
        if (rError.IsError())
            return;
    }
    // Must follow the text part, since it rewrites the block made there. release() gives the old
    // block away, and MakeBulletText frees it even when it fails.
    if (description.GetNumber(kBulletPart) != 0) {
        mBlock.reset(MakeBulletText(rError, mBlock.release()));
        if (rError.IsError())
            return;
    }
    zinControlBase::InitFromDescription(rError, description, evaluator);
}

// Builds a new block from restyled clones of the units and takes ownership of the one passed in,
// so the caller must not use that again. A null block gives an empty new one.
zhbTextBlock* zinTextControl::MakeBulletText(zpError& rError, zhbTextBlock* block)
{
    std::unique_ptr<zhbTextBlock> old(block);
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zhbTextBlock> made(new (std::nothrow) zhbTextBlock);
    if (!made) {
        rError = zpCodedError(3, kThisFile, 150, "no memory for a text block");
        return nullptr;
    }
    if (!old)
        return made.release();
    made->SetFormSet(old->GetFormSet());
    for (uint16_t i = 0; rError.IsOK() && i < old->GetContentUnitCount(); ++i) {
        const zhbContentUnit* unit = old->GetContentUnit(i);
        zhbContentUnit* copy = unit ? unit->Clone() : nullptr;
        // A missing unit and a failed clone are both reported as error 3.
        if (!copy) {
            rError = zpCodedError(3, kThisFile, 163, "no memory for a text unit");
            break;
        }
        uint32_t style = copy->GetStyle();
        // Only these styles have a bullet counterpart; others pass unchanged. Units with styles 0,
        // 1 and 7 come out as 11, 12 and 7, while 11 stays 11.
        switch (style) {
        case 1: style = 12; break;
        case 19: style = 13; break;
        case 3: style = 14; break;
        case 0:
        case 11: style = 11; break;
        default: break;
        }
        copy->SetStyle(rError, style);
        // A copy passed to AddContentUnit is no longer freed here; one whose style could not be
        // set was never handed over and is deleted.
        if (rError.IsOK())
            made->AddContentUnit(rError, copy);
        else
            delete copy;
    }
    // After an error the partly filled block is freed on return, so the caller never gets half a
    // text.
    return rError.IsError() ? nullptr : made.release();
}
