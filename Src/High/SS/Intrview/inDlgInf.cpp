// zinDialogInfo: loading a dialog statement into its evaluated description.
#include "Src/High/SS/Intrview/inDlgInf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inCBCtrl.h"
#include "Src/High/SS/Intrview/inChtCtrl.h"
#include "Src/High/SS/Intrview/inCntCtrl.h"
#include "Src/High/SS/Intrview/inCtrlBs.h"
#include "Src/High/SS/Intrview/inExCtrl.h"
#include "Src/High/SS/Intrview/inGenBCtrl.h"
#include "Src/High/SS/Hlx_Help/hbFAQs.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Intrview/inLsCtBs.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inMCLsCt.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inTbCtrl.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/High/SS/Outline/ouOutItm.h"
#include "Src/High/SS/Outline/ouOutlin.h"
#include "Src/Low/AT/Help/hhAtFAQs.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns a compiled dialog statement into ready values and a tree of runtime controls. Load clears
// the earlier content, evaluates start field, titles, flags and help questions, then sends each
// control description through AddControl. That method makes one control by its kind number, from
// builders filed in the constructor, or expands an if, a for-each, a composite call or a topic
// group into the surrounding collection. Collections call back into AddChildControls, so building
// runs depth first. Set the owner before Load, since topic context, copy binding and collection
// children depend on it.
static const char kThisFile[] = "inDlgInf";

namespace {

// Element 1 as a truth value; a value without content is false.
bool IsTrue(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttValue& value)
{
    // A failed evaluation also answers false, so a caller must look at rError before it treats
    // false as a condition that does not hold.
    zpcGenericValue result;
    evaluator.Evaluate(rError, value, result);
    return rError.IsOK() && result.HasValue(1) && result.IsTrue(1);
}

// Takes element 1 of the result as text. When the evaluation fails, out keeps what it had.
void EvaluateText(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttValue& value, zpString& out)
{
    zpcGenericValue result;
    evaluator.Evaluate(rError, value, result);
    if (rError.IsOK())
        result.GetText(rError, out, 1);
}

// The description class of a kind: containers read their children, an if its else-branch as well.
template <class Element>
class DescriptionBuilder : public zinAttDialogControlBuilder {
public:
    using zinAttDialogControlBuilder::zinAttDialogControlBuilder;
    // Failure to allocate shows as null, not as an exception; CreateDescription turns that null
    // into an error.
    zinAttDialogControlBase* Create() override { return new (std::nothrow) Element; }
};

// The runtime counterpart of DescriptionBuilder: the description made for a kind supplies the
// data, and the control made for the same kind reads it. Both sides must therefore use the same
// number, as 1 stands for the grid in both.
template <class Control>
class ControlBuilder : public zinDialogControlBuilder {
public:
    using zinDialogControlBuilder::zinDialogControlBuilder;
    zinControlBase* Create() override { return new (std::nothrow) Control; }
};

// One builder per kind.
class gridAttControlBuilder : public DescriptionBuilder<zinAttDlgGridControl> {
public:
    gridAttControlBuilder() : DescriptionBuilder(1) {}
};
class tableAttControlBuilder : public DescriptionBuilder<zinAttDlgTableControl> {
public:
    tableAttControlBuilder() : DescriptionBuilder(2) {}
};
class staticTextAttControlBuilder : public DescriptionBuilder<zinAttDlgTextControl> {
public:
    staticTextAttControlBuilder() : DescriptionBuilder(3) {}
};
class movieAttControlBuilder : public DescriptionBuilder<zinAttDlgMovieControl> {
public:
    movieAttControlBuilder() : DescriptionBuilder(4) {}
};
class helpAttControlBuilder : public DescriptionBuilder<zinAttDlgHelpControl> {
public:
    helpAttControlBuilder() : DescriptionBuilder(5) {}
};
class graphicAttControlBuilder : public DescriptionBuilder<zinAttDlgGraphicControl> {
public:
    graphicAttControlBuilder() : DescriptionBuilder(7) {}
};
class spacerAttControlBuilder : public DescriptionBuilder<zinAttDlgSpacerControl> {
public:
    spacerAttControlBuilder() : DescriptionBuilder(8) {}
};
class buttonAttControlBuilder : public DescriptionBuilder<zinAttDlgButtonControl> {
public:
    buttonAttControlBuilder() : DescriptionBuilder(9) {}
};
class printButtonAttControlBuilder : public DescriptionBuilder<zinAttDlgPrintButtonControl> {
public:
    printButtonAttControlBuilder() : DescriptionBuilder(10) {}
};
class productDownloadAttControlBuilder : public DescriptionBuilder<zinAttDlgProductDownloadControl> {
public:
    productDownloadAttControlBuilder() : DescriptionBuilder(11) {}
};
class graphicButtonAttControlBuilder : public DescriptionBuilder<zinAttDlgGraphicButtonControl> {
public:
    graphicButtonAttControlBuilder() : DescriptionBuilder(12) {}
};
class editTextAttControlBuilder : public DescriptionBuilder<zinAttDlgEditTextControl> {
public:
    editTextAttControlBuilder() : DescriptionBuilder(13) {}
};
class checkBoxAttControlBuilder : public DescriptionBuilder<zinAttDlgCheckBoxControl> {
public:
    checkBoxAttControlBuilder() : DescriptionBuilder(14) {}
};
class listBoxAttControlBuilder : public DescriptionBuilder<zinAttDlgListControl> {
public:
    listBoxAttControlBuilder() : DescriptionBuilder(15) {}
};
class popupMenuAttControlBuilder : public DescriptionBuilder<zinAttDlgPopupControl> {
public:
    popupMenuAttControlBuilder() : DescriptionBuilder(16) {}
};
class radioButtonsAttControlBuilder : public DescriptionBuilder<zinAttDlgRadioButtonControl> {
public:
    radioButtonsAttControlBuilder() : DescriptionBuilder(17) {}
};
// Kinds 18 and 19 have a description builder but no control builder: AddControl hands them to
// ExpandGroup, which makes a grid of ordinary controls out of them.
class checkBoxGroupAttControlBuilder : public DescriptionBuilder<zinAttDlgCheckBoxGroupControl> {
public:
    checkBoxGroupAttControlBuilder() : DescriptionBuilder(18) {}
};
class surveyGroupAttControlBuilder : public DescriptionBuilder<zinAttDlgSurveyGroupControl> {
public:
    surveyGroupAttControlBuilder() : DescriptionBuilder(19) {}
};
class MCListBoxAttControlBuilder : public DescriptionBuilder<zinAttDlgMCListBoxControl> {
public:
    MCListBoxAttControlBuilder() : DescriptionBuilder(20) {}
};
class offerGroupAttControlBuilder : public DescriptionBuilder<zinAttDlgOfferGroupControl> {
public:
    offerGroupAttControlBuilder() : DescriptionBuilder(21) {}
};
class FIListBoxAttControlBuilder : public DescriptionBuilder<zinAttDlgFIListControl> {
public:
    FIListBoxAttControlBuilder() : DescriptionBuilder(22) {}
};
class genericButtonAttControlBuilder : public DescriptionBuilder<zinAttDlgGenericButtonControl> {
public:
    genericButtonAttControlBuilder() : DescriptionBuilder(25) {}
};
class externalContentAttControlBuilder : public DescriptionBuilder<zinAttDlgExternalContentControl> {
public:
    externalContentAttControlBuilder() : DescriptionBuilder(26) {}
};
class helpSummaryAttControlBuilder : public DescriptionBuilder<zinAttDlgHelpSummaryControl> {
public:
    helpSummaryAttControlBuilder() : DescriptionBuilder(27) {}
};
class singleRadioButtonAttControlBuilder : public DescriptionBuilder<zinAttDlgSingleRadioButtonControl> {
public:
    singleRadioButtonAttControlBuilder() : DescriptionBuilder(28) {}
};
class togglePanelAttControlBuilder : public DescriptionBuilder<zinAttDlgTogglePanelControl> {
public:
    togglePanelAttControlBuilder() : DescriptionBuilder(29) {}
};
class toggleButtonAttControlBuilder : public DescriptionBuilder<zinAttDlgToggleButtonControl> {
public:
    toggleButtonAttControlBuilder() : DescriptionBuilder(30) {}
};
class ccEditAttControlBuilder : public DescriptionBuilder<zinAttDlgCCEditControl> {
public:
    ccEditAttControlBuilder() : DescriptionBuilder(31) {}
};
class separatorAttControlBuilder : public DescriptionBuilder<zinAttDlgSeparatorControl> {
public:
    separatorAttControlBuilder() : DescriptionBuilder(32) {}
};
class chartAttControlBuilder : public DescriptionBuilder<zinAttDlgChartControl> {
public:
    chartAttControlBuilder() : DescriptionBuilder(33) {}
};
class legendAttControlBuilder : public DescriptionBuilder<zinAttDlgLegendControl> {
public:
    legendAttControlBuilder() : DescriptionBuilder(34) {}
};
class ifAttControlBuilder : public DescriptionBuilder<zinAttDlgIfControl> {
public:
    ifAttControlBuilder() : DescriptionBuilder(35) {}
};
class forEachAttControlBuilder : public DescriptionBuilder<zinAttDlgForEachControl> {
public:
    forEachAttControlBuilder() : DescriptionBuilder(36) {}
};
// A composite's description is a function call, not a list of children; running the call is what
// produces the controls.
class controlCompositeAttControlBuilder : public DescriptionBuilder<zinAttDlgControlCompositeFunctionCall> {
public:
    controlCompositeAttControlBuilder() : DescriptionBuilder(37) {}
};
class callTopicButtonAttControlBuilder : public DescriptionBuilder<zinAttDlgCallTopicButtonControl> {
public:
    callTopicButtonAttControlBuilder() : DescriptionBuilder(38) {}
};
class gridControlBuilder : public ControlBuilder<zinGridControl> {
public:
    gridControlBuilder() : ControlBuilder(1) {}
};
class tableControlBuilder : public ControlBuilder<zinTableControl> {
public:
    tableControlBuilder() : ControlBuilder(2) {}
};
class staticTextControlBuilder : public ControlBuilder<zinTextControl> {
public:
    staticTextControlBuilder() : ControlBuilder(3) {}
};
class movieControlBuilder : public ControlBuilder<zinMovieControl> {
public:
    movieControlBuilder() : ControlBuilder(4) {}
};
class helpControlBuilder : public ControlBuilder<zinHelpControl> {
public:
    helpControlBuilder() : ControlBuilder(5) {}
};
class graphicControlBuilder : public ControlBuilder<zinGraphicControl> {
public:
    graphicControlBuilder() : ControlBuilder(7) {}
};
class spacerControlBuilder : public ControlBuilder<zinSpacerControl> {
public:
    spacerControlBuilder() : ControlBuilder(8) {}
};
class buttonControlBuilder : public ControlBuilder<zinButtonControl> {
public:
    buttonControlBuilder() : ControlBuilder(9) {}
};
class printButtonControlBuilder : public ControlBuilder<zinPrintButtonControl> {
public:
    printButtonControlBuilder() : ControlBuilder(10) {}
};
class productDownloadControlBuilder : public ControlBuilder<zinProductDownloadControl> {
public:
    productDownloadControlBuilder() : ControlBuilder(11) {}
};
class graphicButtonControlBuilder : public ControlBuilder<zinGraphicButtonControl> {
public:
    graphicButtonControlBuilder() : ControlBuilder(12) {}
};
class editTextControlBuilder : public ControlBuilder<zinEditTextControl> {
public:
    editTextControlBuilder() : ControlBuilder(13) {}
};
class checkBoxControlBuilder : public ControlBuilder<zinCheckBoxControl> {
public:
    checkBoxControlBuilder() : ControlBuilder(14) {}
};
class listBoxControlBuilder : public ControlBuilder<zinListControl> {
public:
    listBoxControlBuilder() : ControlBuilder(15) {}
};
class popupMenuControlBuilder : public ControlBuilder<zinPopupControl> {
public:
    popupMenuControlBuilder() : ControlBuilder(16) {}
};
class radioButtonsControlBuilder : public ControlBuilder<zinRadioButtonControl> {
public:
    radioButtonsControlBuilder() : ControlBuilder(17) {}
};
class MCListBoxControlBuilder : public ControlBuilder<zinMCListBoxControl> {
public:
    MCListBoxControlBuilder() : ControlBuilder(20) {}
};
class offerGroupControlBuilder : public ControlBuilder<zinOfferGroupControl> {
public:
    offerGroupControlBuilder() : ControlBuilder(21) {}
};
class FIListBoxControlBuilder : public ControlBuilder<zinFIListControl> {
public:
    FIListBoxControlBuilder() : ControlBuilder(22) {}
};
class genericButtonControlBuilder : public ControlBuilder<zinGenericButtonControl> {
public:
    genericButtonControlBuilder() : ControlBuilder(25) {}
};
class externalContentControlBuilder : public ControlBuilder<zinExternalContentControl> {
public:
    externalContentControlBuilder() : ControlBuilder(26) {}
};
class helpSummaryControlBuilder : public ControlBuilder<zinHelpSummaryControl> {
public:
    helpSummaryControlBuilder() : ControlBuilder(27) {}
};
class singleRadioButtonControlBuilder : public ControlBuilder<zinSingleRadioButtonControl> {
public:
    singleRadioButtonControlBuilder() : ControlBuilder(28) {}
};
class togglePanelControlBuilder : public ControlBuilder<zinTogglePanelControl> {
public:
    togglePanelControlBuilder() : ControlBuilder(29) {}
};
class toggleButtonControlBuilder : public ControlBuilder<zinToggleButtonControl> {
public:
    toggleButtonControlBuilder() : ControlBuilder(30) {}
};
class ccEditControlBuilder : public ControlBuilder<zinCCEditControl> {
public:
    ccEditControlBuilder() : ControlBuilder(31) {}
};
class separatorControlBuilder : public ControlBuilder<zinSeparatorControl> {
public:
    separatorControlBuilder() : ControlBuilder(32) {}
};
class chartControlBuilder : public ControlBuilder<zinChartControl> {
public:
    chartControlBuilder() : ControlBuilder(33) {}
};
class legendControlBuilder : public ControlBuilder<zinLegendControl> {
public:
    legendControlBuilder() : ControlBuilder(34) {}
};
class ifControlBuilder : public ControlBuilder<zinIfControl> {
public:
    ifControlBuilder() : ControlBuilder(35) {}
};
class forEachControlBuilder : public ControlBuilder<zinForEachControl> {
public:
    forEachControlBuilder() : ControlBuilder(36) {}
};
class controlCompositeControlBuilder : public ControlBuilder<zinControlComposite> {
public:
    controlCompositeControlBuilder() : ControlBuilder(37) {}
};
class callTopicButtonControlBuilder : public ControlBuilder<zinCallTopicButtonControl> {
public:
    callTopicButtonControlBuilder() : ControlBuilder(38) {}
};

// AddControl tests for these five kinds before it asks CreateControl, because each may yield no
// control, one or several instead of exactly one of its own kind.
constexpr uint8_t kIfKind = 35, kForEachKind = 36, kCompositeKind = 37;
constexpr uint8_t kCheckGroupKind = 18, kSurveyGroupKind = 19;
// Parts after the header: the for-each's table address and the composite's call.
constexpr uint8_t kForEachTablePart = 12, kCompositeCallPart = 12;

}  // namespace

// Reset comes first so that the plain members have values before anything else runs. It leaves the
// two builder tables alone, so registering once here serves every later Load.
zinDialogInfo::zinDialogInfo()
{
    Reset();
    RegisterDescriptionBuilders();
    RegisterControlBuilders();
}

zinDialogInfo::~zinDialogInfo() { Reset(); }

// The order of the calls is free, since each kind number occurs once. A builder that could not be
// allocated arrives as null and is skipped, and its kind then counts as unknown. Kinds 6, 23 and
// 24 have no builder. A new kind needs an entry here and, unless it is expanded, one in
// RegisterControlBuilders too.
void zinDialogInfo::RegisterDescriptionBuilders()
{
    RegisterDescriptionBuilder(new (std::nothrow) gridAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) tableAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) staticTextAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) movieAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) helpAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) graphicAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) spacerAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) buttonAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) printButtonAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) productDownloadAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) graphicButtonAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) editTextAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) checkBoxAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) listBoxAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) popupMenuAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) radioButtonsAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) checkBoxGroupAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) surveyGroupAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) MCListBoxAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) offerGroupAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) FIListBoxAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) genericButtonAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) externalContentAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) helpSummaryAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) singleRadioButtonAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) togglePanelAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) toggleButtonAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) ccEditAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) separatorAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) chartAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) legendAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) ifAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) forEachAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) controlCompositeAttControlBuilder);
    RegisterDescriptionBuilder(new (std::nothrow) callTopicButtonAttControlBuilder);
}

// Covers the kinds of the description table except the groups 18 and 19. If a kind is registered
// there but not here, its description is read and AddControl then drops it without an error.
void zinDialogInfo::RegisterControlBuilders()
{
    RegisterControlBuilder(new (std::nothrow) gridControlBuilder);
    RegisterControlBuilder(new (std::nothrow) tableControlBuilder);
    RegisterControlBuilder(new (std::nothrow) staticTextControlBuilder);
    RegisterControlBuilder(new (std::nothrow) movieControlBuilder);
    RegisterControlBuilder(new (std::nothrow) helpControlBuilder);
    RegisterControlBuilder(new (std::nothrow) graphicControlBuilder);
    RegisterControlBuilder(new (std::nothrow) spacerControlBuilder);
    RegisterControlBuilder(new (std::nothrow) buttonControlBuilder);
    RegisterControlBuilder(new (std::nothrow) printButtonControlBuilder);
    RegisterControlBuilder(new (std::nothrow) productDownloadControlBuilder);
    RegisterControlBuilder(new (std::nothrow) graphicButtonControlBuilder);
    RegisterControlBuilder(new (std::nothrow) editTextControlBuilder);
    RegisterControlBuilder(new (std::nothrow) checkBoxControlBuilder);
    RegisterControlBuilder(new (std::nothrow) listBoxControlBuilder);
    RegisterControlBuilder(new (std::nothrow) popupMenuControlBuilder);
    RegisterControlBuilder(new (std::nothrow) radioButtonsControlBuilder);
    RegisterControlBuilder(new (std::nothrow) MCListBoxControlBuilder);
    RegisterControlBuilder(new (std::nothrow) offerGroupControlBuilder);
    RegisterControlBuilder(new (std::nothrow) FIListBoxControlBuilder);
    RegisterControlBuilder(new (std::nothrow) genericButtonControlBuilder);
    RegisterControlBuilder(new (std::nothrow) externalContentControlBuilder);
    RegisterControlBuilder(new (std::nothrow) helpSummaryControlBuilder);
    RegisterControlBuilder(new (std::nothrow) singleRadioButtonControlBuilder);
    RegisterControlBuilder(new (std::nothrow) togglePanelControlBuilder);
    RegisterControlBuilder(new (std::nothrow) toggleButtonControlBuilder);
    RegisterControlBuilder(new (std::nothrow) ccEditControlBuilder);
    RegisterControlBuilder(new (std::nothrow) separatorControlBuilder);
    RegisterControlBuilder(new (std::nothrow) chartControlBuilder);
    RegisterControlBuilder(new (std::nothrow) legendControlBuilder);
    RegisterControlBuilder(new (std::nothrow) ifControlBuilder);
    RegisterControlBuilder(new (std::nothrow) forEachControlBuilder);
    RegisterControlBuilder(new (std::nothrow) controlCompositeControlBuilder);
    RegisterControlBuilder(new (std::nothrow) callTopicButtonControlBuilder);
}

// Takes the builder over. A second builder for a kind replaces and frees the first, so the last
// registration counts.
void zinDialogInfo::RegisterDescriptionBuilder(zinAttDialogControlBuilder* builder)
{
    if (builder)
        mDescriptionBuilders[builder->GetKind()].reset(builder);
}

void zinDialogInfo::RegisterControlBuilder(zinDialogControlBuilder* builder)
{
    if (builder)
        mControlBuilders[builder->GetKind()].reset(builder);
}

// Null has two meanings: with rError still good the kind is unknown, and callers pass over the
// element; with an error set the memory ran out or an earlier step failed. The caller owns the
// result.
zinAttDialogControlBase* zinDialogInfo::CreateDescription(zpError& rError, uint32_t kind) const
{
    if (rError.IsError())
        return nullptr;
    auto it = mDescriptionBuilders.find(kind);
    if (it == mDescriptionBuilders.end())
        return nullptr;
    zinAttDialogControlBase* made = it->second->Create();
    if (!made)
        rError = zpCodedError(3, kThisFile, 2015, "no memory for a control description");
    return made;
}

// Works like CreateDescription: an unknown kind gives null without an error. The control comes
// back bare, without process control or data, and AddControl supplies both.
zinControlBase* zinDialogInfo::CreateControl(zpError& rError, uint32_t kind) const
{
    if (rError.IsError())
        return nullptr;
    auto it = mControlBuilders.find(kind);
    if (it == mControlBuilders.end())
        return nullptr;
    zinControlBase* made = it->second->Create();
    if (!made)
        rError = zpCodedError(3, kThisFile, 2044, "no memory for a control");
    return made;
}

// Hands the owner to the top-level controls that exist already; controls made later receive it
// while they are being added.
void zinDialogInfo::SetOwner(zinPCM* pcm)
{
    mPCM = pcm;
    for (auto& control : mControls)
        control->SetProcessControl(pcm);
}

// The control is owned from the first line, so an earlier error frees it. With a parent it goes
// into that collection, without one into the dialog's own list. A dialog without an owner leaves
// the control's process control as it was.
void zinDialogInfo::AddToParent(zpError& rError, zinControlBase* control, zinControlCollectionBase* parent)
{
    std::unique_ptr<zinControlBase> owned(control);
    if (rError.IsError() || !control)
        return;
    if (mPCM)
        control->SetProcessControl(mPCM);
    if (parent) {
        parent->AddControl(rError, owned.release());
        return;
    }
    try {
        mControls.push_back(std::move(owned));
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, 2098, "no memory for a control");
    }
}

// The single entry for described controls, used for the dialog's top level and for children alike.
// A null parent means the top level. Expanded kinds pass parent on unchanged, so their controls
// land beside their neighbours and not inside a container of their own.
void zinDialogInfo::AddControl(zpError& rError, const zinAttDialogControlBase& description,
                               zpcExpnEvaluator& evaluator, zinControlCollectionBase* parent)
{
    if (rError.IsError())
        return;
    const uint8_t kind = description.GetKind();
    switch (kind) {
    case kIfKind: ExpandIf(rError, description, evaluator, parent); return;
    case kForEachKind: ExpandForEach(rError, description, evaluator, parent); return;
    case kCompositeKind: EvaluateControlCompositeFunctionCall(rError, description, evaluator, parent); return;
    case kCheckGroupKind:
    case kSurveyGroupKind: {
        // Null without an error means that no topic qualified, and the dialog then simply has
        // nothing at this place.
        zinGridControl* grid = ExpandGroup(rError, description, evaluator, mPCM);
        if (grid)
            AddToParent(rError, grid, parent);
        return;
    }
    default: break;
    }
    std::unique_ptr<zinControlBase> control(CreateControl(rError, kind));
    if (!control || rError.IsError())
        return;
    // This must come before the initialisation: a collection reaches the dialog that builds its
    // children through the process control, and a field address is bound to the topic's copy
    // through it.
    control->SetProcessControl(mPCM);
    // Only grids and tables are initialised with the dialog's tag.
    const uint16_t classID = control->GetClassID();
    // The test is on the exact class id, so a toggle panel, though a collection too, goes through
    // InitFromDescription and gets no tag.
    auto* collection = classID == zinGridControl::kClassID || classID == zinTableControl::kClassID
                           ? dynamic_cast<zinControlCollectionBase*>(control.get())
                           : nullptr;
    // Without a tag a grid takes the other path, where InitFromDescription calls the same
    // InitChildren with a null tag.
    if (collection && !mTag.IsEmpty())
        collection->InitChildren(rError, description, evaluator, &mTag);
    else
        control->InitFromDescription(rError, description, evaluator);
    // The control joins its parent after it is complete, children included. If its initialisation
    // failed, it is freed here with all it had built, while controls added before it stay.
    if (rError.IsOK())
        AddToParent(rError, control.release(), parent);
}

// Makes an empty description of the given kind, binds it to the element at index in the container
// and builds from it. The description lives for this call alone, so a control has to take over
// what it needs while it is initialised.
void zinDialogInfo::AddDescribed(zpError& rError, uint8_t kind, const zinAttDlgControlCollectionBase& container,
                                 uint16_t index, bool elseBranch, zpcExpnEvaluator& evaluator,
                                 zinControlCollectionBase* parent)
{
    std::unique_ptr<zinAttDialogControlBase> child(CreateDescription(rError, kind));
    if (!child)
        return;
    bool bound = false;
    // The cast is unchecked: pass true only with an if description, as ExpandIf does.
    if (elseBranch)
        bound = static_cast<const zinAttDlgIfControl&>(container).GetElseAt(*child, index);
    else
        bound = container.GetChildAt(*child, index);
    // An element that cannot be bound is passed over without an error, like one of unknown kind.
    if (bound)
        AddControl(rError, *child, evaluator, parent);
}

// Elements are built in stored order, and the first error ends the loop with the earlier ones
// already in place. The parent need not match the container: the expansions pass their own
// description as container and the surrounding collection as parent.
void zinDialogInfo::AddChildControls(zpError& rError, const zinAttDlgControlCollectionBase& container,
                                     zpcExpnEvaluator& evaluator, zinControlCollectionBase* parent)
{
    for (uint16_t i = 0; rError.IsOK() && i < container.GetChildCount(); ++i)
        AddDescribed(rError, container.GetChildKindAt(i), container, i, false, evaluator, parent);
}

// The choice is made once, while the dialog is built, and only the chosen branch is turned into
// controls. A later change of the condition has no effect until the dialog is loaded again.
void zinDialogInfo::ExpandIf(zpError& rError, const zinAttDialogControlBase& description, zpcExpnEvaluator& evaluator,
                             zinControlCollectionBase* parent)
{
    const auto* when = dynamic_cast<const zinAttDlgIfControl*>(&description);
    if (rError.IsError() || !when)
        return;
    zpcAttValue condition;
    // A missing condition counts as false and selects the else-branch. A condition that fails to
    // evaluate selects neither, which is why the error is tested before holds.
    const bool holds = when->GetCondition(condition) && IsTrue(rError, evaluator, condition);
    if (rError.IsError())
        return;
    if (holds) {
        AddChildControls(rError, *when, evaluator, parent);
        return;
    }
    for (uint16_t i = 0; rError.IsOK() && i < when->GetElseCount(); ++i)
        AddDescribed(rError, when->GetElseKindAt(i), *when, i, true, evaluator, parent);
}

// Builds the children once for each table row holding data or, when the address names no table,
// once for each existing copy of a form. The current copy or row is passed to the children's
// expressions through the evaluator's copy path, so every entry pushed here has to come off again
// before the method returns.
void zinDialogInfo::ExpandForEach(zpError& rError, const zinAttDialogControlBase& description,
                                  zpcExpnEvaluator& evaluator, zinControlCollectionBase* parent)
{
    const auto* each = dynamic_cast<const zinAttDlgControlCollectionBase*>(&description);
    if (rError.IsError() || !each)
        return;
    zpcAttTableAddress table;
    zpcAttFormAddress formElement;
    // A missing table part, form address or form set gives no controls and no error.
    if (!each->BindAt(kForEachTablePart, table) || !table.GetFormAddress(formElement))
        return;
    zccFormSet* formSet = evaluator.GetFormSet();
    zccCopyPath* path = evaluator.GetCopyPath();
    if (!formSet)
        return;
    // The form address resolves with a first copy on the path, which goes again at once.
    bool appended = false;
    // The path is optional throughout: without one the children are still built for each pass, but
    // nothing tells them which copy or row they stand for.
    if (path) {
        rError = path->Append(1);
        if (rError.IsError())
            return;
        appended = true;
    }
    // A form template that names its own number in string 10 gives the path's first level.
    zpcAttFormSpec first;
    formElement.RewindSpecs();
    // Reading the first spec moves the position inside formElement, hence the rewinds before and
    // after this block; the address made below must start from the first spec again.
    if (path && path->GetCount() > 0 && formElement.GetNextSpec(first)) {
        zctFormID firstID;
        zpcResolveFormID(rError, evaluator, first, firstID);
        zctFormSet* setTemplate = rError.IsOK() ? formSet->GetFormSetTemplate() : nullptr;
        zctForm* formTemplate = setTemplate ? setTemplate->FindForm(firstID) : nullptr;
        zpString text;
        if (formTemplate && formTemplate->GetTemplateString(10, text).IsOK()) {
            const unsigned long number = std::strtoul(text.GetText(), nullptr, 10);
            // Text that is no number converts to 0 and is ignored, as is anything that does not
            // fit 16 bits: "3" sets the first level to 3, while "70000" leaves it alone.
            if (number > 0 && number < 65536)
                path->SetAt(0, uint16_t(number));
        }
        if (rError.IsError()) {
            if (appended)
                path->RemoveLast();
            return;
        }
    }
    formElement.RewindSpecs();
    zccFormAddress address;
    zpcMakeFormAddress(rError, evaluator, formElement, address, false);
    // The temporary level goes before the error test, so that a failed address leaves no extra
    // entry on the path.
    if (appended)
        path->RemoveLast();
    if (rError.IsError())
        return;
    // The id is blank-filled to its eight characters before the read. The answer of GetTableID
    // selects the mode: false means that the address ends at a form, so its copies are walked.
    char id[8];
    std::memset(id, ' ', sizeof id);
    if (!table.GetTableID(id)) {
        // Form-copy mode: every existing copy of the form in turn as the path's last number.
        zctFormID formID;
        uint32_t number = 0;
        address.GetFormID(formID, number);
        uint16_t remembered = 0;
        bool added = false;
        if (path) {
            // A path with entries lends its last slot, and the old number is remembered for the
            // end. An empty path gets a slot of its own, which is removed at the end.
            if (path->GetCount()) {
                remembered = path->GetAt(uint16_t(path->GetCount() - 1));
            } else {
                rError = path->Append(1);
                if (rError.IsError())
                    return;
                added = true;
            }
        }
        // The limit is taken once, so a copy with a higher number that appears while children are
        // built gets no pass.
        const uint16_t highest = formSet->GetHighestCopyNumber(formID);
        // The test against 0 ends the loop after copy 65535, where the 16-bit counter wraps and
        // would otherwise stay below the limit for good.
        for (uint16_t copy = 1; rError.IsOK() && copy <= highest && copy != 0; ++copy) {
            bool exists = false;
            // Numbers may have gaps, so each is checked against the forms present. With copies 1
            // and 3 the highest is 3, and the children are built for 1 and 3, in that order.
            for (zccFormBase* form : formSet->GetFormsByFormID(formID))
                exists = exists || form->GetCopyNumber() == copy;
            if (!exists)
                continue;
            if (path)
                path->SetAt(uint16_t(path->GetCount() - 1), copy);
            AddChildControls(rError, *each, evaluator, parent);
        }
        // Runs after a failed pass too, because the loop ends through its condition and not by a
        // return.
        if (path) {
            if (added)
                path->RemoveLast();
            else
                path->SetAt(uint16_t(path->GetCount() - 1), remembered);
        }
        return;
    }
    // Table mode: one pass per row holding data, the row number last on the path.
    zccForm* form = address.FindForm(rError);
    if (!form || rError.IsError())
        return;
    zctFormID arrayID;
    arrayID.SetRaw(id);
    uint16_t array = 0;
    form->FindFieldArrayNumber(rError, arrayID, array);
    // A form without the named table is an error, unlike a missing form. A failure of the lookup
    // itself is replaced by this same error.
    if (rError.IsError() || array == 0) {
        rError = zpCodedError(15, kThisFile, 2371, "the for-each's table is not on its form");
        return;
    }
    uint16_t pushed = 0;
    // Copy number 0 is not pushed, and pushed counts what really went on the path, so the loop at
    // the end takes off exactly that many.
    auto push = [&](uint16_t number) {
        if (path && number && rError.IsOK()) {
            rError = path->Append(number);
            if (rError.IsOK())
                ++pushed;
        }
    };
    // The order is outermost first: parent copy, form copy, row. With parent copy 2, form copy 1
    // and row 4 the path ends in 2, 1, 4 while the children of that row are built.
    if (zccForm* parentForm = form->GetParentForm())
        push(parentForm->GetCopyNumber());
    push(form->GetCopyNumber());
    const uint16_t last = rError.IsOK() ? form->GetLastUsedRowOfArray(rError, array) : 0;
    // The test against 0 stops the counter from wrapping after row 65535.
    for (uint16_t row = 1; rError.IsOK() && row <= last && row != 0; ++row) {
        // Rows without data are skipped. If the check itself fails, continue leads back to the
        // loop condition, which then ends the loop.
        if (!form->IsRowUsed(rError, array, row) || rError.IsError())
            continue;
        if (path) {
            rError = path->Append(row);
            if (rError.IsError())
                break;
        }
        AddChildControls(rError, *each, evaluator, parent);
        // The row comes off after each pass, even a failed one, so the next row takes the same
        // place on the path and does not pile up behind it.
        if (path)
            path->RemoveLast();
    }
    // This also runs after an error. With two numbers pushed, the test sees 2, 1 and 0, so two
    // entries are removed.
    while (path && pushed--)
        path->RemoveLast();
}

// Without a composite runner the element yields no controls and no error. The runner receives this
// dialog and the parent, so whatever it builds can be added where the call stands.
void zinDialogInfo::EvaluateControlCompositeFunctionCall(zpError& rError, const zinAttDialogControlBase& description,
                                                         zpcExpnEvaluator& evaluator, zinControlCollectionBase* parent)
{
    (void)evaluator;
    if (rError.IsError() || !mComposite)
        return;
    // The engine is the topic stage's runner; the call's own failures pass through unchanged.
    zpcAttCallStatement call;
    if (description.BindAt(kCompositeCallPart, call))
        mComposite->RunControlComposite(rError, call, *this, parent);
}

namespace {

// The group's list part: source 5, then the depth minimum, the depth range and the filter mode.
constexpr uint8_t kGroupExtraPart = 15, kGroupSourcePart = 16, kTopicsSource = 5;

// Name + suffix when the description is named.
void NameGenerated(zpError& rError, zinControlBase& control, const zpString& name, const std::string& suffix)
{
    // Without a name in the description the generated control stays unnamed; it does not get the
    // bare suffix as its name.
    if (rError.IsError() || name.IsEmpty())
        return;
    zpString text;
    rError = text.Assign(std::string(name.GetText()) + suffix);
    if (rError.IsOK())
        control.SetName(text);
}

// Copies by length and gives an empty string for a missing name, which NameGenerated takes as
// unnamed.
std::string DescriptionName(const zinAttDialogControlBase& description)
{
    zctAttString text;
    return description.GetName(text) ? std::string(text.GetText(), text.GetLength()) : std::string();
}

}  // namespace

// Walks the topics below the current one and makes a row in a new grid for each that passes the
// depth range and the filter. The caller owns the grid. Null without an error means there is no
// stage context or no matching topic.
zinGridControl* zinDialogInfo::ExpandGroup(zpError& rError, const zinAttDialogControlBase& description,
                                           zpcExpnEvaluator& evaluator, zinPCM* pcm)
{
    (void)evaluator;
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zinGridControl> grid(new (std::nothrow) zinGridControl(
        description.GetPlacement(), description.GetVAlign(), description.GetHAlign(), 0, description.GetColSpan(), 0));
    if (!grid) {
        rError = zpCodedError(3, kThisFile, 2099, "no memory for a group grid");
        return nullptr;
    }
    grid->SetProcessControl(pcm);
    const uint8_t* at = nullptr;
    uint32_t avail = 0;
    uint8_t minimum = 0, range = 0, filter = 0;
    // The four bytes are used only when all are there and the first names the topic source.
    // Otherwise minimum and range stay 0, the depth test below can hold for no item, and the group
    // comes out empty.
    if (description.GetPartData(kGroupSourcePart, at, avail) && avail >= 4 && at[0] == kTopicsSource) {
        minimum = at[1];
        range = at[2];
        filter = at[3];
    }
    zouOutlineItem* root = pcm ? pcm->GetStageContext() : nullptr;
    if (!root)
        return nullptr;
    // Levels are measured from the current topic, so the same description works wherever that
    // topic stands in the outline.
    const int32_t base = uint16_t(root->GetLevel());
    const uint8_t kind = description.GetKind();
    zouOutlineIterator walk(root);
    uint16_t row = 0;
    for (zouOutlineItem* item = walk.First(); item && rError.IsOK(); item = walk.Next()) {
        const int32_t depth = int32_t(item->GetLevel()) - base;
        // The lower bound is exclusive and the upper one inclusive: minimum 1 and range 2 accept
        // depths 2 and 3. The current topic has depth 0 and is left out whatever the values are.
        if (!(minimum < depth && depth <= int32_t(minimum) + range))
            continue;
        // Filter 1 drops the topics for which IsComplete(false) is false; any other value lets
        // every topic in the depth range through.
        if (filter == 1 && !item->IsComplete(false))
            continue;
        std::unique_ptr<zhbTextBlock> title(new (std::nothrow) zhbTextBlock);
        if (!title) {
            rError = zpCodedError(3, kThisFile, 2140, "no memory for a topic title");
            break;
        }
        title->SetFormSet(evaluator.GetFormSet());
        title->AddTextLines(rError, item->GetTitle(), 0, 0);
        if (rError.IsError())
            break;
        // Both methods take the title block over at once and free it if they return early, so
        // release is right here even though either may fail.
        if (kind == kSurveyGroupKind)
            AddSurveyRow(rError, grid.get(), title.release(), description, item, row, pcm);
        else
            AddGroupCheckBox(rError, grid.get(), title.release(), description, item, row, pcm);
        // Only accepted topics are counted. Row 0 is therefore the first visible one, whose layout
        // differs, and the numbers in the generated names have no gaps.
        ++row;
    }
    // After an error the grid goes with all the rows it already holds, so no half-built group
    // reaches the dialog.
    if (rError.IsError() || grid->GetControlCount() == 0)
        return nullptr;
    return grid.release();
}

// Makes the single control of a check-box row. Title and item go into the constructor, which
// reports its own failures through rError, so both the pointer and the error are tested
// afterwards.
void zinDialogInfo::AddGroupCheckBox(zpError& rError, zinGridControl* grid, zhbTextBlock* title,
                                     const zinAttDialogControlBase& description, zouOutlineItem* item, uint16_t row,
                                     zinPCM* pcm)
{
    std::unique_ptr<zhbTextBlock> block(title);
    if (rError.IsError() || !grid)
        return;
    std::unique_ptr<zinCheckBoxControl> box(new (std::nothrow) zinCheckBoxControl(rError, item, block.release()));
    if (!box) {
        rError = zpCodedError(3, kThisFile, 1674, "no memory for a group check box");
        return;
    }
    if (rError.IsError())
        return;
    // The first box gets placement 1 and the later ones 3, and only the first can carry the
    // description's leading flag. The width comes from the description because the group's grid
    // was made with width 0.
    box->SetLayout(row == 0 ? 1 : 3, 3, 0, description.GetWidth(), 1,
                   row == 0 && description.GetLeadingFlag() ? 1 : 0);
    box->SetExtraByte(uint16_t(description.GetNumber(kGroupExtraPart)));
    zpString name;
    rError = name.Assign(DescriptionName(description));
    // The row number is the suffix: a group named Topic gives Topic0, Topic1 and so on.
    NameGenerated(rError, *box, name, std::to_string(row));
    if (rError.IsError())
        return;
    box->SetProcessControl(pcm);
    grid->AddControl(rError, box.release());
}

// A survey row is two entries in the group's grid: the topic's title as text, then an inner grid
// with a spacer, the radio buttons and a second spacer. The grid's control count is thus twice the
// number of topics.
void zinDialogInfo::AddSurveyRow(zpError& rError, zinGridControl* grid, zhbTextBlock* title,
                                 const zinAttDialogControlBase& description, zouOutlineItem* item, uint16_t row,
                                 zinPCM* pcm)
{
    std::unique_ptr<zhbTextBlock> block(title);
    if (rError.IsError() || !grid)
        return;
    zpString name;
    rError = name.Assign(DescriptionName(description));
    if (rError.IsError())
        return;
    const std::string number = std::to_string(row);
    std::unique_ptr<zinTextControl> text(new (std::nothrow) zinTextControl);
    if (!text) {
        rError = zpCodedError(3, kThisFile, 1727, "no memory for a survey text");
        return;
    }
    text->SetPlacement(3);
    text->SetWidth(description.GetWidth());
    text->SetTextBlock(block.release());
    NameGenerated(rError, *text, name, number);
    text->SetProcessControl(pcm);
    // The text is in the grid before the other parts exist. Should one of them fail, it stays
    // there alone, but ExpandGroup then discards the whole grid.
    if (rError.IsOK())
        grid->AddControl(rError, text.release());
    std::unique_ptr<zinSpacerControl> before(new (std::nothrow) zinSpacerControl);
    // Yes and No about the topic's item: No marks it.
    std::unique_ptr<zinRadioButtonControl> choice(new (std::nothrow) zinRadioButtonControl(rError, item));
    std::unique_ptr<zinGridControl> inner(new (std::nothrow) zinGridControl(3, 3, 0, 0, 1, 0));
    std::unique_ptr<zinSpacerControl> after(new (std::nothrow) zinSpacerControl);
    // The four allocations are tested together, and the number given to the error tells which was
    // the first to be missing.
    if (rError.IsOK() && (!before || !choice || !inner || !after)) {
        rError = zpCodedError(3, kThisFile, !before ? 1754 : !choice ? 1781 : !inner ? 1802 : 1811,
                              "no memory for a survey row");
        return;
    }
    if (rError.IsError())
        return;
    before->SetPlacement(1);
    before->SetWidth(30);
    // Each part adds a digit to the row number. For a group named Topic, row 2 has the text
    // Topic2, the first spacer Topic20, the choice Topic21 and the last spacer Topic22.
    NameGenerated(rError, *before, name, number + "0");
    choice->SetLayout(4, 3, 0, 0, 1, row == 0 && description.GetLeadingFlag() ? 1 : 0);
    choice->SetExtraByte(uint16_t(description.GetNumber(kGroupExtraPart)));
    NameGenerated(rError, *choice, name, number + "1");
    choice->SetProcessControl(pcm);
    inner->SetProcessControl(pcm);
    after->SetPlacement(3);
    NameGenerated(rError, *after, name, number + "2");
    // Each part is released only while there is no error; what is not handed over is freed by its
    // own pointer. The inner grid goes into the outer one last, when it is complete.
    if (rError.IsOK())
        inner->AddControl(rError, before.release());
    if (rError.IsOK())
        inner->AddControl(rError, choice.release());
    if (rError.IsOK())
        inner->AddControl(rError, after.release());
    if (rError.IsOK())
        grid->AddControl(rError, inner.release());
}

// Puts back the values of a dialog with no content and frees its controls. The owner, the
// composite runner and the builder tables are kept, because the Load that follows needs them.
void zinDialogInfo::Reset()
{
    mStartField.reset();
    mTitle.Clear();
    mSubTitle.Clear();
    mTag.Clear();
    mGraphic.Clear();
    mFAQ.reset();
    mContinue = mBack = mSkipReview = mPrint = mPCMFlag = mHasGraphic = mDownload = mSeventh = 0;
    mMode = 0;
    mPlacement = 1;
    mStartSetting = 0;
    mRoutine.reset();
    mControls.clear();
}

bool zinDialogInfo::GetRoutineName(zpString& out) const
{
    if (!mRoutine)
        return false;
    out.Assign(*mRoutine);
    return true;
}

// A null address clears the start field and still records the setting. The address is copied, so
// the caller keeps its own.
void zinDialogInfo::SetStartField(zpError& rError, const zccFormFieldAddress* address, uint32_t setting)
{
    if (rError.IsError())
        return;
    mStartField.reset();
    if (address) {
        mStartField.reset(new (std::nothrow) zccFormFieldAddress(*address));
        if (!mStartField) {
            rError = zpCodedError(3, kThisFile, 3062, "no memory for the start field");
            return;
        }
    }
    mStartSetting = setting;
}

void zinDialogInfo::ResolveStartField(zpError& rError, const zpcAttFormFieldAddress& element,
                                      zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    auto address = std::unique_ptr<zccFormFieldAddress>(new (std::nothrow) zccFormFieldAddress(evaluator.GetFormSet()));
    if (!address) {
        rError = zpCodedError(3, kThisFile, 3082, "no memory for the start field");
        return;
    }
    // The address is made and bound in a local object and moved into the member at the end. After
    // a failure the member is unchanged, and Load sees the error.
    zpcMakeFieldAddress(rError, evaluator, element, *address);
    zinBindToTopicCopy(rError, mPCM, *address);
    if (rError.IsOK())
        mStartField = std::move(address);
}

// The order of the steps counts: the tag must be known before the controls, since AddControl
// passes it to grids and tables. An error returns at once and leaves what was read so far, so
// after a failure the dialog is incomplete until the next Load or Reset.
void zinDialogInfo::Load(zpError& rError, const zinAttDialogStatement& statement, zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    // Clearing first lets the same object be loaded again, and the loop below relies on an empty
    // start field.
    Reset();
    // The first pair whose condition holds gives the field the dialog is about.
    for (uint16_t i = 0; i < statement.GetStartFieldCount() && !mStartField; ++i) {
        zpcAttValue condition;
        // A pair whose condition is missing or false is passed over; a condition that fails to
        // evaluate ends the load. The two cases are told apart by rError alone.
        if (!statement.GetStartFieldConditionAt(rError, i, condition) || !IsTrue(rError, evaluator, condition)) {
            if (rError.IsError())
                return;
            continue;
        }
        zpcAttFormFieldAddress element;
        if (!statement.GetStartFieldAddressAt(rError, i, element)) {
            if (rError.IsError())
                return;
            continue;
        }
        ResolveStartField(rError, element, evaluator);
        if (rError.IsError())
            return;
    }
    // No pair chose: the dialog is about the form the current item handles, no field in particular.
    if (!mStartField && mPCM) {
        zinInterviewItem* item = mPCM->GetStageContext();
        // An owner without a current item, or an item without an address, leaves the start field
        // empty, which the later methods accept.
        if (const zccFormAddress* handled = item ? item->GetContextAddress() : nullptr) {
            zccFormFieldAddress blank(*handled);
            SetStartField(rError, &blank, 0);
            if (rError.IsError())
                return;
        }
    }
    // One value object serves all the optional parts below. It may hold the previous part when a
    // getter answers false, so it is read only after a getter answered true.
    zpcAttValue value;
    if (statement.GetTitle(value))
        EvaluateText(rError, evaluator, value, mTitle);
    if (rError.IsOK() && statement.GetSubTitle(value))
        EvaluateText(rError, evaluator, value, mSubTitle);
    if (rError.IsError())
        return;
    statement.GetTag(rError, mTag);
    if (rError.IsOK() && statement.GetTitleGraphic(value)) {
        EvaluateText(rError, evaluator, value, mGraphic);
        // The flag follows the evaluated text: a graphic expression that gives empty text counts
        // as no graphic.
        mHasGraphic = mGraphic.IsEmpty() ? 0 : 1;
    }
    if (rError.IsError())
        return;
    // The stored numbers are not the ones used at run time: 0, 1 and 2 become 2, 0 and 1, and an
    // unknown value is treated like 1.
    switch (statement.GetMode()) {
    case 0: mMode = 2; break;
    case 1: mMode = 0; break;
    case 2: mMode = 1; break;
    default: mMode = 0; break;
    }
    // The help questions, with what their texts show taken from the frame and the form set.
    zhhAttFAQList stored;
    zccFormSet* formSet = evaluator.GetFormSet();
    // The list gets its form set template before it is read from the statement; without a form set
    // it gets null.
    stored.SetFormSet(formSet ? formSet->GetFormSetTemplate() : nullptr);
    if (statement.GetFAQList(stored)) {
        zpcFAQListContent content(stored);
        mFAQ.reset(evaluator.ResolveFAQList(rError, content, nullptr));
        if (rError.IsError())
            return;
    }
    mPlacement = statement.GetButtonPlacement();
    mStartSetting = statement.GetStartFieldSetting();
    // The statement says when to hide the button, the member says whether to show it, hence the
    // inversion: a true condition gives 0, a false or missing one gives 1.
    mContinue = statement.GetHideContinue(value) ? (IsTrue(rError, evaluator, value) ? 0 : 1) : 1;
    if (rError.IsOK())
        mBack = statement.GetHideBack(value) ? (IsTrue(rError, evaluator, value) ? 0 : 1) : 1;
    if (rError.IsError())
        return;
    mPCMFlag = statement.GetProcessControlFlag();
    mRoutine.reset(statement.NewRoutineName(rError));
    mVersion = statement.GetVersion();
    // The controls come last and use what was set above. Their descriptions are temporary;
    // elements of unknown kind are skipped, and the null parent puts the results into the dialog's
    // own list.
    for (uint16_t i = 0; rError.IsOK() && i < statement.GetControlCount(); ++i) {
        std::unique_ptr<zinAttDialogControlBase> description(CreateDescription(rError, statement.GetControlKindAt(i)));
        if (description && statement.GetControlAt(*description, i))
            AddControl(rError, *description, evaluator, nullptr);
    }
}

// ---- button titles, the start field and help questions ----

namespace {

// The caller owns the new string. The line argument goes into the error, so each title has its own
// number there.
zpString* NewTitle(zpError& rError, const char* text, int line)
{
    if (rError.IsError())
        return nullptr;
    auto* title = new (std::nothrow) zpString(text);
    if (!title)
        rError = zpCodedError(3, kThisFile, line, "no memory for a button title");
    return title;
}

// CollectFieldIds casts to zinControlCollectionBase without a check on the strength of this test,
// so a class added here must derive from it.
bool IsFieldCollection(const zinControlBase& control)
{
    return control.GetClassID() == zinGridControl::kClassID || control.GetClassID() == zinTableControl::kClassID;
}

} // namespace

zpString* zinDialogInfo::MakeBackTitle(zpError& rError) const { return NewTitle(rError, "Back", 2608); }
zpString* zinDialogInfo::MakeSkipReviewTitle(zpError& rError) const
{
    return NewTitle(rError, "Skip the rest of this review", 2624);
}
zpString* zinDialogInfo::MakePrintTitle(zpError& rError) const { return NewTitle(rError, "Print", 2818); }
zpString* zinDialogInfo::MakeDownloadStateTitle(zpError& rError) const
{
    return NewTitle(rError, "Download State", 2834);
}

bool zinDialogInfo::GetStartFieldId(zctFormID& fieldID, uint16_t& index) const
{
    if (!mStartField)
        return false;
    // The outputs are written before the blank test, so they can be changed although the answer is
    // false. That happens when the start field names a form without a field.
    fieldID = mStartField->GetFieldID();
    index = mStartField->GetIndex();
    return !fieldID.IsBlank();
}

zccForm* zinDialogInfo::GetStartFieldForm(zpError& rError, uint16_t* created)
{
    if (created)
        *created = 0;
    if (rError.IsError() || !mStartField)
        return nullptr;
    zccForm* form = mStartField->FindForm(rError);
    if (rError.IsError())
        return nullptr;
    // Unlike zinControlBase::GetForm, a missing form is created only when the process control
    // allows it. Otherwise the result is null without an error, and callers have to expect that.
    if (!form && mPCM && mPCM->GetFormCreationFlag()) {
        form = mStartField->FindOrCreateForm(rError, true);
        if (rError.IsOK() && form) {
            mPCM->AddAutoCreatedForm(rError, *mStartField);
            if (created)
                *created = 1;
        }
    }
    return rError.IsError() ? nullptr : form;
}

// Goes from the current item up through its parents and answers the first dialog number found, so
// a topic without one takes its nearest ancestor's. No current item gives 0; an item with no
// number anywhere above it gives kNone.
uint16_t zinDialogInfo::GetCurrentItemNumber() const
{
    zinInterviewItem* item = mPCM ? mPCM->GetStageContext() : nullptr;
    if (!item)
        return 0;
    for (zouOutlineItem* at = item; at; at = at->GetParentItem()) {
        auto* interview = dynamic_cast<zinInterviewItem*>(at);
        if (interview && interview->GetDialogNumber() != zinInterviewItem::kNone)
            return static_cast<uint16_t>(interview->GetDialogNumber());
    }
    return zinInterviewItem::kNone;
}

// Appends to two parallel lists: entry i of formIDs belongs to entry i of fieldIDs, so both must
// grow together. The order is that of the controls, with a grid's children in the grid's place,
// and a field bound twice is listed twice.
void zinDialogInfo::CollectFieldIds(zpError& rError, const std::vector<zinControlBase*>& controls,
                                    std::vector<zctFormID>& formIDs, std::vector<zctFormID>& fieldIDs) const
{
    if (rError.IsError())
        return;
    try {
        // The room is reserved before anything is added, so a shortage normally shows up while the
        // lists still match in length.
        formIDs.reserve(formIDs.size() + controls.size());
        fieldIDs.reserve(fieldIDs.size() + controls.size());
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, 2673, "no memory for the field ids");
        return;
    }
    for (zinControlBase* control : controls) {
        if (!control)
            continue;
        if (IsFieldCollection(*control)) {
            auto* collection = static_cast<zinControlCollectionBase*>(control);
            std::vector<zinControlBase*> children;
            for (uint16_t i = 0; i < collection->GetControlCount(); ++i)
                children.push_back(collection->GetControlAt(i));
            CollectFieldIds(rError, children, formIDs, fieldIDs);
            if (rError.IsError())
                return;
            continue;
        }
        const zccFormFieldAddress* field = control->GetFieldAddress();
        // Controls without a field, such as plain text, and addresses that name just a form add
        // nothing.
        if (!field || field->GetFieldID().IsBlank())
            continue;
        zctFormID form;
        uint32_t copy = 0;
        // Only the innermost form is kept and its copy number is dropped: a field on A copy 2, B
        // copy 3 is listed under B.
        field->GetLastLevel(form, copy);
        try {
            formIDs.push_back(form);
            fieldIDs.push_back(field->GetFieldID());
        } catch (const std::bad_alloc&) {
            rError = zpCodedError(3, kThisFile, 2673, "no memory for the field ids");
            return;
        }
    }
}

// Joins the dialog's own questions with those for its fields. The caller owns the list; null
// without an error means there are no questions.
zhbFAQList* zinDialogInfo::CollectHelpQuestions(zpError& rError, bool ownOnly) const
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zhbFAQList> questions;
    if (auto* own = dynamic_cast<const zhbFAQList*>(mFAQ.get())) {
        // A clone is made because the list is given away and may grow below, while the dialog's
        // own list has to stay as loaded.
        questions.reset(own->Clone(rError));
        if (rError.IsError())
            return nullptr;
    }
    zinFieldHelpSource* source = mPCM ? mPCM->GetFieldHelpSource() : nullptr;
    // Both cases end with the own questions alone, so a dialog without a help source still shows
    // what its statement lists.
    if (ownOnly || !source)
        return questions.release();

    std::vector<zinControlBase*> controls;
    for (const auto& control : mControls)
        controls.push_back(control.get());
    std::vector<zctFormID> boundForms, boundFields;
    CollectFieldIds(rError, controls, boundForms, boundFields);
    if (rError.IsError())
        return nullptr;
    std::vector<zctFormID> formIDs, fieldIDs;
    try {
        if (mStartField) {
            zctFormID form;
            uint32_t copy = 0;
            mStartField->GetLastLevel(form, copy);
            const zctFormID& field = mStartField->GetFieldID();
            bool bound = false;
            // Form and field must both match. If a control already shows the start field, it is
            // not added a second time; otherwise it goes first in the lists, ahead of the
            // controls' fields.
            for (size_t i = 0; i < boundForms.size() && !bound; ++i)
                bound = boundForms[i] == form && boundFields[i] == field;
            if (!form.IsBlank() && !bound) {
                formIDs.push_back(form);
                fieldIDs.push_back(field);
            }
        }
        formIDs.insert(formIDs.end(), boundForms.begin(), boundForms.end());
        fieldIDs.insert(fieldIDs.end(), boundFields.begin(), boundFields.end());
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, 2543, "no memory for the field ids");
        return nullptr;
    }

    // The two lists go in with equal length, entry by entry, and the method takes ownership of
    // what comes back.
    std::unique_ptr<zhbFAQList> found(source->GetFieldQuestions(rError, formIDs, fieldIDs));
    if (rError.IsError())
        return nullptr;
    if (!found)
        return questions.release();
    if (!questions)
        return found.release();
    // Both lists exist here, so the found questions are added to the clone. If that fails, the
    // clone is freed and null returned, not a partly joined list.
    questions->AddFAQs(rError, *found, 1);
    return rError.IsOK() ? questions.release() : nullptr;
}
