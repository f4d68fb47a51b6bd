// The toggle panel and the three expansion kinds.
#include "Src/High/SS/Intrview/inCntCtrl.h"

#include "Src/Low/AT/Intrview/inAtDlog.h"

namespace {

// The panel's parts after its children.
constexpr uint8_t kComparePart = 12, kShowPart = 13, kBoundPart = 14, kValuePart = 15;

}  // namespace

// These four defaults end in VisitOtherControl, so a visitor that overrides that one method
// catches all four container kinds, and one that overrides nothing answers 0 for them.
int zinControlBaseVisitor::VisitTogglePanelControl(zinTogglePanelControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitIfControl(zinIfControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitForEachControl(zinForEachControl& control) { return VisitOtherControl(control); }
int zinControlBaseVisitor::VisitControlComposite(zinControlComposite& control) { return VisitOtherControl(control); }

void zinTogglePanelControl::GetTitle(zpError& rError, zpString& out) const
{
    if (rError.IsOK())
        rError = out.Assign(mBound);
}

// The order matters: the panel's own terms are in place before the base builds the children and
// then reads the common layout fields. When the bound id cannot be stored, the method returns
// before any child is made.
void zinTogglePanelControl::InitChildren(zpError& rError, const zinAttDialogControlBase& description,
                                         zpcExpnEvaluator& evaluator, const zpString* dialogTag)
{
    if (rError.IsError())
        return;
    mCompareValue = uint16_t(description.GetNumber(kValuePart));
    zinReadDescriptionText(rError, description, kBoundPart, mBound);
    if (rError.IsError())
        return;
    // The operator keeps its full 32 bits, while the compare value and the show flag are cut to
    // 16.
    mOperator = description.GetNumber(kComparePart);
    mShowHide = uint16_t(description.GetNumber(kShowPart));
    zinControlCollectionBase::InitChildren(rError, description, evaluator, dialogTag);
}
