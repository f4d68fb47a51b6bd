// The display controls: graphic, movie, help and spacer.
#include "Src/High/SS/Intrview/inTxCtrl.h"

#include "Src/High/SS/Intrview/inBtCtrl.h"

#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"

namespace {

// The first part after the header: the graphic's value, the movie's or help topic's text.
constexpr uint8_t kContentPart = 11;

}  // namespace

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
    if (description.BindAt(kContentPart, value)) {
        zpcGenericValue result;
        evaluator.Evaluate(rError, value, result);
        if (rError.IsOK() && result.HasValue(1))
            result.GetText(rError, mName, 1);
    }
    zinControlBase::InitFromDescription(rError, description, evaluator);
}

void zinGraphicControl::SetGraphicId(uint16_t number)
{
    mNumber = number;
    mByName = 0;
    mName.Clear();
}

void zinGraphicControl::GetGraphicName(zpString& out) const
{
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
    zctAttString text;
    if (description.BindAt(kContentPart, text))
        rError = mContent.Assign(text.GetText(), text.GetLength());
    zinControlBase::InitFromDescription(rError, description, evaluator);
}
