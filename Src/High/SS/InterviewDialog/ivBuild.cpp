// Building the Interview dialog of a runtime dialog: controls in grids and the button bar.

#include "Src/High/SS/InterviewDialog/ivBuild.h"

#include <memory>

#include "Src/High/CC/CoreCopy/ccFacade.h"
#include "Src/High/SS/InterviewDialog/ivCtrl.h"
#include "Src/High/SS/InterviewDialog/ivFacade.h"
#include "Src/High/SS/InterviewDialog/ivLayout.h"
#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inCBCtrl.h"
#include "Src/High/SS/Intrview/inCntCtrl.h"
#include "Src/High/SS/Intrview/inCtrlBs.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inDlgLyH.h"
#include "Src/High/SS/Intrview/inExCtrl.h"
#include "Src/High/SS/Intrview/inGenBCtrl.h"
#include "Src/High/SS/Intrview/inLsCtBs.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"

namespace Interview {

using P = ControlRegistry;

// Child visitors hold a null facade, which delete accepts, so this destructor serves both the top
// visitor and the nested ones.
DialogInfoToDialogVisitor::~DialogInfoToDialogVisitor() { delete mInfo; }

// Runs in a fixed order: controls, layout, registration, button bar, dialog. Each runtime control
// answers Accept by calling the Visit method of its kind, and that method makes the Interview
// control and passes it to Add. The first test turns child visitors away: one over a grid has no
// dialog facade or bar, and one over a panel has no grid either.
Dialog* DialogInfoToDialogVisitor::Build()
{
    if (mInfo == nullptr || mButtonBar == nullptr || mGrid == nullptr)
        return nullptr;
    for (uint16_t i = 0; i < mInfo->GetControlCount(); ++i)
        if (zinControlBase* control = mInfo->GetControlAt(i))
            control->Accept(*this);
    // Layout works on the finished set of controls, so it follows the last Accept. Nested grids
    // and panels have been laid out by then, inside their own Visit methods.
    DialogLayoutAlgorithmImpl().Layout(*mGrid);
    // The root grid has no parent and so never passes through Add; without this call its id would
    // not be registered.
    mRegistry.Register(mGrid->GetComputedId(), mGrid);
    // This is the caller's own vector, not a copy, and the same pointer goes on into the dialog.
    // Bar buttons are registered like other controls but are not added to the grid.
    std::vector<Control*>* buttons = mButtonBar->Build();
    for (Control* button : *buttons)
        mRegistry.Register(button->GetComputedId(), button);

    zpString title, subTitle, graphic;
    mInfo->GetTitle(title);
    mInfo->GetSubTitle(subTitle);
    // Without a title graphic the string stays as constructed, and the dialog gets that text.
    if (mInfo->HasTitleGraphic())
        mInfo->GetTitleGraphic(graphic);
    // The dialog receives the address of the registry and the pointers to grid, buttons and
    // form-set facade, so none of them may be freed by the caller once this has succeeded.
    return new DialogImpl(title.GetText(), subTitle.GetText(), graphic.GetText(), &mRegistry, mGrid, buttons, mFormSet,
                          mInfo->GetVersion());
}

// Each constructor sets exactly one of mGrid and mPanel, so a control gets one parent. The id
// passed in must be the one the control was made with, or a lookup would find it under a different
// id than it reports.
void DialogInfoToDialogVisitor::Add(const std::string& id, Control* control)
{
    mRegistry.Register(id, control);
    if (mGrid != nullptr)
        mGrid->AddControl(control);
    else if (mPanel != nullptr)
        mPanel->AddControl(control);
}

// The common path for kinds that need no filtering: one id is made, given to the maker and used
// again for registration, so both agree. The maker is a plain Create function, or a lambda where
// the control also needs the form set.
template <class C, class Make>
int DialogInfoToDialogVisitor::Leaf(C& control, P::Prefix prefix, Make make)
{
    const std::string id = mRegistry.MakeComputedId(prefix);
    Add(id, make(&control, id));
    return 0;
}

// The grid joins its parent before its children are visited, so its id is made ahead of theirs. A
// grid inside this grid repeats the same steps through the child visitor.
int DialogInfoToDialogVisitor::VisitGridControl(zinGridControl& control)
{
    const std::string id = mRegistry.MakeComputedId(P::kGrid);
    auto* grid = static_cast<GridImpl*>(mGrids.CreateControlGrid(id, &control));
    Add(id, grid);
    // The child shares the registry and the form set but has no dialog and no bar. Its current
    // grid is the new one, so whatever it visits lands there and not in the parent.
    DialogInfoToDialogVisitor child(nullptr, mFormSet, mRegistry, nullptr, *grid, mGrids);
    std::unique_ptr<Facade::zinGridControlFacade> facade(mGrids.CreateGridControlFacade(&control));
    for (int i = 0; i < facade->GetControlCount(); ++i)
        if (zinControlBase* inner = facade->GetControlAt(i))
            inner->Accept(child);
    facade.reset();
    // Each level lays out its own grid, after the inner controls are in place.
    DialogLayoutAlgorithmImpl().Layout(*grid);
    return 0;
}

// The type is tested before an id is made, so a skipped button uses up no id and leaves no entry
// in the registry. The wrap step may put another control around the plain button; only the
// outermost one is added.
template <class Wrap>
int DialogInfoToDialogVisitor::BodyButton(zinButtonControl& control, Wrap wrap)
{
    if (control.GetButtonType() != 0)
        return 0;
    const std::string id = mRegistry.MakeComputedId(P::kButton);
    Add(id, wrap(CreateButtonControl(&control, id, 0)));
    return 0;
}

int DialogInfoToDialogVisitor::VisitButtonControl(zinButtonControl& control)
{
    return BodyButton(control, [](ButtonControlImpl* button) { return button; });
}

// Product downloads too.
int DialogInfoToDialogVisitor::VisitGenericButtonControl(zinGenericButtonControl& control)
{
    // The wrapper is given the id of the button it wraps, so the pair counts as one control, and
    // the registry knows the wrapper under that id.
    return BodyButton(control, [&](ButtonControlImpl* button) {
        return CreateGenericButtonControl(&control, button->GetComputedId(), button);
    });
}

int DialogInfoToDialogVisitor::VisitCallTopicButtonControl(zinCallTopicButtonControl& control)
{
    return VisitButtonControl(control);
}

int DialogInfoToDialogVisitor::VisitGraphicButtonControl(zinGraphicButtonControl& control)
{
    return BodyButton(control, [&](ButtonControlImpl* button) {
        return CreateGraphicButtonControl(&control, button->GetComputedId(), button);
    });
}

int DialogInfoToDialogVisitor::VisitToggleButtonControl(zinToggleButtonControl& control)
{
    // Toggle buttons share the button prefix but go through Leaf, so their button type is not
    // asked.
    return Leaf(control, P::kButton, [this](zinToggleButtonControl* runtime, const std::string& id) {
        return CreateToggleButtonControl(runtime, id, mFormSet);
    });
}

int DialogInfoToDialogVisitor::VisitCCEditControl(zinCCEditControl& control)
{
    return Leaf(control, P::kEdit, CreateCreditCardEditTextControl);
}

int DialogInfoToDialogVisitor::VisitSingleRadioButtonControl(zinSingleRadioButtonControl& control)
{
    return Leaf(control, P::kRadio, [this](zinSingleRadioButtonControl* runtime, const std::string& id) {
        return CreateSingleRadioButtonControl(runtime, id, mFormSet);
    });
}

// Its grid takes an id but is found through the panel only.
int DialogInfoToDialogVisitor::VisitTogglePanelControl(zinTogglePanelControl& control)
{
    // Two ids are taken, the panel's first and then its grid's. Only the panel is passed to Add.
    const std::string id = mRegistry.MakeComputedId(P::kToggle);
    const std::string gridId = mRegistry.MakeComputedId(P::kGrid);
    TogglePanelControlImpl* panel = CreateTogglePanelControl(&control, id, gridId);
    Add(id, panel);
    // This picks the constructor that takes a panel, so the child's Add calls AddControl on the
    // panel instead of on a grid.
    DialogInfoToDialogVisitor child(nullptr, mFormSet, mRegistry, nullptr, *panel, mGrids);
    for (uint16_t i = 0; i < control.GetControlCount(); ++i)
        if (zinControlBase* inner = control.GetControlAt(i))
            inner->Accept(child);
    // The panel's grid is laid out here because the parent's layout is run on the parent's grid,
    // not on this one.
    DialogLayoutAlgorithmImpl().Layout(*panel->GetGrid());
    return 0;
}

int DialogInfoToDialogVisitor::VisitEditTextControl(zinEditTextControl& control)
{
    return Leaf(control, P::kEdit, CreateEditTextControl);
}

int DialogInfoToDialogVisitor::VisitCheckBoxControl(zinCheckBoxControl& control)
{
    return Leaf(control, P::kCheckBox, [this](zinCheckBoxControl* runtime, const std::string& id) {
        return CreateCheckBoxControl(runtime, id, mFormSet);
    });
}

int DialogInfoToDialogVisitor::VisitPopupControl(zinPopupControl& control)
{
    return Leaf(control, P::kCombo, CreatePopupControl);
}

int DialogInfoToDialogVisitor::VisitListControl(zinListControl& control)
{
    return Leaf(control, P::kList, CreateListControl);
}

int DialogInfoToDialogVisitor::VisitRadioButtonControl(zinRadioButtonControl& control)
{
    return Leaf(control, P::kRadio, [this](zinRadioButtonControl* runtime, const std::string& id) {
        return CreateRadioButtonsControl(runtime, id, mFormSet);
    });
}

int DialogInfoToDialogVisitor::VisitTextControl(zinTextControl& control)
{
    return Leaf(control, P::kText, [this](zinTextControl* runtime, const std::string& id) {
        return CreateTextControl(runtime, id, mFormSet);
    });
}

int DialogInfoToDialogVisitor::VisitGraphicControl(zinGraphicControl& control)
{
    return Leaf(control, P::kImage, CreateGraphicControl);
}

int DialogInfoToDialogVisitor::VisitSpacerControl(zinSpacerControl& control)
{
    return Leaf(control, P::kSpacer, CreateSpacerControl);
}

int DialogInfoToDialogVisitor::VisitSeparatorControl(zinSeparatorControl& control)
{
    return Leaf(control, P::kSeparator, CreateSeparatorControl);
}

int DialogInfoToDialogVisitor::VisitHelpSummaryControl(zinHelpSummaryControl& control)
{
    return Leaf(control, P::kHelpSummary, [this](zinHelpSummaryControl* runtime, const std::string& id) {
        return CreateHelpSummaryControl(runtime, id, mFormSet);
    });
}

// --- the button bar ---

DialogInfoToButtonBarVisitorImpl::~DialogInfoToButtonBarVisitorImpl() { delete mHelper; }

// mKind is the channel between this loop and the Visit methods, which have no parameter for it: it
// must be set before each Accept or MakeButton.
std::vector<Control*>* DialogInfoToButtonBarVisitorImpl::Build()
{
    mKind = kinButtonBack;
    // The Back button is decided by the dialog alone and made without a runtime button. Entries of
    // that kind are skipped below, so it can't appear twice.
    if (mInfo.HasBackButton() != 0)
        mButtons.push_back(MakeButton(nullptr));
    // Counts down without going below zero in the body: with 3 entries the indexes are 2, 1, 0,
    // and with none the test fails at once.
    for (uint16_t i = mHelper->GetEnginePlacedButtonCount(); i-- > 0;) {
        mKind = mHelper->GetEnginePlacedButtonKind(i);
        if (mKind == kinButtonBack)
            continue;
        // An entry with no runtime control still gets a button, which then takes its title from
        // its kind.
        if (zinControlBase* control = mHelper->GetEnginePlacedButtonControl(i))
            control->Accept(*this);
        else
            mButtons.push_back(MakeButton(nullptr));
    }
    return &mButtons;
}

// The button may be null. The id is made here, so ids follow the order of the buttons in the bar.
ButtonControlImpl* DialogInfoToButtonBarVisitorImpl::MakeButton(zinButtonControl* button)
{
    return CreateButtonControl(button, mRegistry.MakeComputedId(P::kButton), mKind);
}

int DialogInfoToButtonBarVisitorImpl::VisitButtonControl(zinButtonControl& control)
{
    mButtons.push_back(MakeButton(&control));
    return 0;
}

int DialogInfoToButtonBarVisitorImpl::VisitGenericButtonControl(zinGenericButtonControl& control)
{
    ButtonControlImpl* button = MakeButton(&control);
    mButtons.push_back(CreateGenericButtonControl(&control, button->GetComputedId(), button));
    return 0;
}

int DialogInfoToButtonBarVisitorImpl::VisitGraphicButtonControl(zinGraphicButtonControl& control)
{
    ButtonControlImpl* button = MakeButton(&control);
    mButtons.push_back(CreateGraphicButtonControl(&control, button->GetComputedId(), button));
    return 0;
}

// --- the dialog ---

Dialog* BuildInterviewDialog(zinDialogInfo* info, zccFormSet* formSet)
{
    // Checked before anything is allocated or collected.
    if (info == nullptr)
        throw DialogInfoNullException();
    // Its status is not looked at: the bar takes whatever list there is.
    zinDialogLayoutHelper helper;
    {
        zpError status(0);
        // The entries must be collected before they are sorted, and both must be done before the
        // bar reads them by index.
        helper.CollectEnginePlacedButtons(status, info);
        helper.SortEnginePlacedButtons();
    }
    // Until Build returns, the smart pointers still own the registry, the root grid, the vector
    // and the form-set facade, so an exception during the walk frees these four.
    auto registry = std::make_unique<ControlRegistry>();
    GridFactoryImpl grids;
    std::unique_ptr<GridImpl> root(static_cast<GridImpl*>(grids.CreateGrid(registry->MakeComputedId(P::kGrid))));

    auto infoFacade = std::make_unique<Facade::zinDialogInfoFacadeImpl>(info);
    const Facade::zinDialogInfoFacade& dialog = *infoFacade;
    auto buttons = std::make_unique<std::vector<Control*>>();
    auto helperFacade = std::make_unique<Facade::zinDialogLayoutHelperFacadeImpl>(&helper);
    // The bar keeps references to the dialog facade, the vector and the registry, and its helper
    // facade points at the local helper. All of them therefore have to exist until the bar has
    // been built.
    DialogInfoToButtonBarVisitorImpl buttonBar(helperFacade.release(), dialog, *buttons, *registry);
    auto formSetFacade = std::make_unique<Facade::zccFormSetFacadeImpl>(formSet);

    // The dialog facade now belongs to the visitor and is deleted with it at the end of this
    // function; the bar's reference to it is used only during Build.
    DialogInfoToDialogVisitor top(infoFacade.release(), formSetFacade.get(), *registry, &buttonBar, *root, grids);
    Dialog* built = top.Build();
    // The dialog has taken them over.
    registry.release();
    root.release();
    buttons.release();
    formSetFacade.release();
    return built;
}

}  // namespace Interview
