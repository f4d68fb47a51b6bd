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

namespace {

using P = ControlRegistry;

// Turns the runtime controls of one grid level, or of one toggle panel, into Interview controls there.
class DialogInfoToDialogVisitor : public zinControlBaseVisitor {
public:
    // The form set stays the dialog's.
    DialogInfoToDialogVisitor(ControlRegistry& registry, GridImpl& grid, GridFactory& grids,
                              Facade::zccFormSetFacade* formSet)
        : mRegistry(registry), mGrid(&grid), mGrids(grids), mFormSet(formSet)
    {
    }
    DialogInfoToDialogVisitor(ControlRegistry& registry, TogglePanelControlImpl& panel, GridFactory& grids,
                              Facade::zccFormSetFacade* formSet)
        : mRegistry(registry), mPanel(&panel), mGrids(grids), mFormSet(formSet)
    {
    }

    int VisitGridControl(zinGridControl& control) override
    {
        const std::string id = mRegistry.MakeComputedId(P::kGrid);
        auto* grid = static_cast<GridImpl*>(mGrids.CreateControlGrid(id, &control));
        Add(id, grid);
        DialogInfoToDialogVisitor child(mRegistry, *grid, mGrids, mFormSet);
        std::unique_ptr<Facade::zinGridControlFacade> facade(mGrids.CreateGridControlFacade(&control));
        for (int i = 0; i < facade->GetControlCount(); ++i)
            if (zinControlBase* inner = facade->GetControlAt(i))
                inner->Accept(child);
        DialogLayoutAlgorithmImpl().Layout(*grid);
        return 0;
    }
    int VisitButtonControl(zinButtonControl& control) override
    {
        // Engine-placed: the button bar's, or nobody's when nested.
        if (control.GetButtonType() != 0)
            return 0;
        const std::string id = mRegistry.MakeComputedId(P::kButton);
        Add(id, CreateButtonControl(&control, id, 0));
        return 0;
    }
    // Product downloads too.
    int VisitGenericButtonControl(zinGenericButtonControl& control) override
    {
        if (control.GetButtonType() != 0)
            return 0;
        const std::string id = mRegistry.MakeComputedId(P::kButton);
        Add(id, CreateGenericButtonControl(&control, id, CreateButtonControl(&control, id, 0)));
        return 0;
    }
    int VisitCallTopicButtonControl(zinCallTopicButtonControl& control) override
    {
        return VisitButtonControl(control);
    }
    int VisitGraphicButtonControl(zinGraphicButtonControl& control) override
    {
        if (control.GetButtonType() != 0)
            return 0;
        const std::string id = mRegistry.MakeComputedId(P::kButton);
        Add(id, CreateGraphicButtonControl(&control, id, CreateButtonControl(&control, id, 0)));
        return 0;
    }
    int VisitToggleButtonControl(zinToggleButtonControl& control) override
    {
        const std::string id = mRegistry.MakeComputedId(P::kButton);
        Add(id, CreateToggleButtonControl(&control, id, mFormSet));
        return 0;
    }
    int VisitCCEditControl(zinCCEditControl& control) override
    {
        const std::string id = mRegistry.MakeComputedId(P::kEdit);
        Add(id, CreateCreditCardEditTextControl(&control, id));
        return 0;
    }
    int VisitSingleRadioButtonControl(zinSingleRadioButtonControl& control) override
    {
        const std::string id = mRegistry.MakeComputedId(P::kRadio);
        Add(id, CreateSingleRadioButtonControl(&control, id, mFormSet));
        return 0;
    }
    // Its grid takes an id but is found through the panel only.
    int VisitTogglePanelControl(zinTogglePanelControl& control) override
    {
        const std::string id = mRegistry.MakeComputedId(P::kToggle);
        const std::string gridId = mRegistry.MakeComputedId(P::kGrid);
        TogglePanelControlImpl* panel = CreateTogglePanelControl(&control, id, gridId);
        Add(id, panel);
        DialogInfoToDialogVisitor child(mRegistry, *panel, mGrids, mFormSet);
        for (uint16_t i = 0; i < control.GetControlCount(); ++i)
            if (zinControlBase* inner = control.GetControlAt(i))
                inner->Accept(child);
        DialogLayoutAlgorithmImpl().Layout(*panel->GetGrid());
        return 0;
    }
    int VisitEditTextControl(zinEditTextControl& control) override
    {
        const std::string id = mRegistry.MakeComputedId(P::kEdit);
        Add(id, CreateEditTextControl(&control, id));
        return 0;
    }
    int VisitCheckBoxControl(zinCheckBoxControl& control) override
    {
        const std::string id = mRegistry.MakeComputedId(P::kCheckBox);
        Add(id, CreateCheckBoxControl(&control, id, mFormSet));
        return 0;
    }
    int VisitPopupControl(zinPopupControl& control) override
    {
        return Choice(control, P::kCombo, ChoiceControlImpl::kPopup);
    }
    int VisitListControl(zinListControl& control) override
    {
        return Choice(control, P::kList, ChoiceControlImpl::kList);
    }
    int VisitRadioButtonControl(zinRadioButtonControl& control) override
    {
        return Choice(control, P::kRadio, ChoiceControlImpl::kRadio);
    }
    int VisitTextControl(zinTextControl& control) override
    {
        return Display(control, P::kText, DisplayControlImpl::kText);
    }
    int VisitGraphicControl(zinGraphicControl& control) override
    {
        return Display(control, P::kImage, DisplayControlImpl::kGraphic);
    }
    int VisitSpacerControl(zinSpacerControl& control) override
    {
        return Display(control, P::kSpacer, DisplayControlImpl::kSpacer);
    }
    int VisitSeparatorControl(zinSeparatorControl& control) override
    {
        return Display(control, P::kSeparator, DisplayControlImpl::kSeparator);
    }
    int VisitHelpSummaryControl(zinHelpSummaryControl& control) override
    {
        return Display(control, P::kHelpSummary, DisplayControlImpl::kHelpSummary);
    }
    // Movies, help, lists of forms, external content, offers, tables, charts, legends, multi-copy
    // lists, composites and unknown kinds have no Interview control: they are left out with all
    // they hold. (An if or for-each inside a collection has already put its children there.)
    int VisitMovieControl(zinMovieControl&) override { return 0; }
    int VisitHelpControl(zinHelpControl&) override { return 0; }
    int VisitFIListControl(zinFIListControl&) override { return 0; }
    int VisitExternalContentControl(zinExternalContentControl&) override { return 0; }
    int VisitOfferGroupControl(zinOfferGroupControl&) override { return 0; }
    int VisitOtherControl(zinControlBase&) override { return 0; }

private:
    template <class C>
    int Choice(C& control, P::Prefix prefix, ChoiceControlImpl::Kind kind)
    {
        const std::string id = mRegistry.MakeComputedId(prefix);
        Add(id, CreateChoiceControl(&control, id, kind, mFormSet));
        return 0;
    }
    int Display(zinControlBase& control, P::Prefix prefix, DisplayControlImpl::Kind kind)
    {
        const std::string id = mRegistry.MakeComputedId(prefix);
        Add(id, CreateDisplayControl(&control, id, kind, mFormSet));
        return 0;
    }
    void Add(const std::string& id, Control* control)
    {
        mRegistry.Register(id, control);
        if (mGrid != nullptr)
            mGrid->AddControl(control);
        else if (mPanel != nullptr)
            mPanel->AddControl(control);
    }

    ControlRegistry& mRegistry;
    GridImpl* mGrid = nullptr;
    TogglePanelControlImpl* mPanel = nullptr;
    GridFactory& mGrids;
    Facade::zccFormSetFacade* mFormSet;
};

}  // namespace

std::vector<Control*>* DialogInfoToButtonBarVisitorImpl::Build()
{
    mButtons = new std::vector<Control*>;
    mKind = kinButtonBack;
    if (mInfo.GetBackFlag() != 0)
        AppendButton(nullptr);
    for (uint16_t i = mHelper.GetEnginePlacedButtonCount(); i-- > 0;) {
        mKind = mHelper.GetEnginePlacedButtonKind(i);
        if (mKind == kinButtonBack)
            continue;
        if (zinControlBase* control = mHelper.GetEnginePlacedButtonControl(i))
            control->Accept(*this);
        else
            AppendButton(nullptr);
    }
    std::vector<Control*>* made = mButtons;
    mButtons = nullptr;
    return made;
}

int DialogInfoToButtonBarVisitorImpl::VisitButtonControl(zinButtonControl& control)
{
    AppendButton(&control);
    return 0;
}

void DialogInfoToButtonBarVisitorImpl::AppendButton(zinButtonControl* button)
{
    const std::string id = mRegistry.MakeComputedId(P::kButton);
    Append(id, CreateButtonControl(button, id, mKind));
}

int DialogInfoToButtonBarVisitorImpl::VisitGenericButtonControl(zinGenericButtonControl& control)
{
    const std::string id = mRegistry.MakeComputedId(P::kButton);
    Append(id, CreateGenericButtonControl(&control, id, CreateButtonControl(&control, id, mKind)));
    return 0;
}

int DialogInfoToButtonBarVisitorImpl::VisitGraphicButtonControl(zinGraphicButtonControl& control)
{
    const std::string id = mRegistry.MakeComputedId(P::kButton);
    Append(id, CreateGraphicButtonControl(&control, id, CreateButtonControl(&control, id, mKind)));
    return 0;
}

void DialogInfoToButtonBarVisitorImpl::Append(const std::string& id, Control* button)
{
    mRegistry.Register(id, button);
    mButtons->push_back(button);
}

Dialog* BuildInterviewDialog(zinDialogInfo* info, zccFormSet* formSet)
{
    if (info == nullptr)
        throw DialogInfoNullException();
    auto registry = std::make_unique<ControlRegistry>();
    GridFactoryImpl grids;
    const std::string rootId = registry->MakeComputedId(P::kGrid);
    std::unique_ptr<GridImpl> root(static_cast<GridImpl*>(grids.CreateGrid(rootId)));
    // Its status is not looked at: the bar takes whatever list there is.
    zinDialogLayoutHelper helper;
    Facade::zinDialogLayoutHelperFacadeImpl helperFacade(&helper);
    zpError status(0);
    helperFacade.CollectEnginePlacedButtons(status, info);
    helperFacade.SortEnginePlacedButtons();
    auto formSetFacade = std::make_unique<Facade::zccFormSetFacadeImpl>(formSet);
    {
        DialogInfoToDialogVisitor visitor(*registry, *root, grids, formSetFacade.get());
        for (uint16_t i = 0; i < info->GetControlCount(); ++i)
            if (zinControlBase* control = info->GetControlAt(i))
                control->Accept(visitor);
    }
    DialogLayoutAlgorithmImpl().Layout(*root);
    registry->Register(rootId, root.get());
    std::vector<Control*>* buttons = DialogInfoToButtonBarVisitorImpl(*info, helperFacade, *registry).Build();

    Facade::zinDialogInfoFacadeImpl dialog(info);
    zpString title, subTitle, graphic;
    dialog.GetTitle(title);
    dialog.GetSubTitle(subTitle);
    if (dialog.HasTitleGraphic())
        dialog.GetTitleGraphic(graphic);
    return new DialogImpl(title.GetText(), subTitle.GetText(), graphic.GetText(), registry.release(),
                          root.release(), buttons, formSetFacade.release(), dialog.GetVersion());
}

}  // namespace Interview
