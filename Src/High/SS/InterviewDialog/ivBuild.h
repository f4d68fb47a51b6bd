// The Interview dialog of a runtime dialog: its controls laid out in grids and
// the button bar of the engine-placed buttons.
#pragma once

#include <vector>

#include "Src/High/SS/InterviewDialog/ivDialog.h"
#include "Src/High/SS/Intrview/inCtrlBs.h"

class zccFormSet;
class zinDialogInfo;

namespace Facade {
class zccFormSetFacade;
class zinDialogInfoFacade;
class zinDialogLayoutHelperFacade;
}  // namespace Facade

namespace Interview {

class ButtonControlImpl;
class GridFactory;

// Makes the button bar of the engine-placed buttons.
class DialogInfoToButtonBarVisitor : public zinControlBaseVisitor {
public:
    // The vector given at construction, filled with new buttons; the caller owns them.
    virtual std::vector<Control*>* Build() = 0;
};

// Back, then the helper's sorted entries from the last; each runtime button visits to place
// itself under the entry's kind. Only buttons have a place in the bar.
class DialogInfoToButtonBarVisitorImpl : public DialogInfoToButtonBarVisitor {
public:
    // Takes the helper's facade over; the dialog, the vector and the registry stay the caller's.
    DialogInfoToButtonBarVisitorImpl(Facade::zinDialogLayoutHelperFacade* helper, const Facade::zinDialogInfoFacade& info,
                                     std::vector<Control*>& buttons, ControlRegistry& registry) noexcept
        : mHelper(helper), mInfo(info), mButtons(buttons), mRegistry(registry)
    {
    }
    ~DialogInfoToButtonBarVisitorImpl() override;
    DialogInfoToButtonBarVisitorImpl(const DialogInfoToButtonBarVisitorImpl&) = delete;
    DialogInfoToButtonBarVisitorImpl& operator=(const DialogInfoToButtonBarVisitorImpl&) = delete;

    // The ids are made here; the dialog visitor registers the buttons.
    std::vector<Control*>* Build() override;

    int VisitGridControl(zinGridControl&) override { return 0; }
    int VisitButtonControl(zinButtonControl& control) override;
    int VisitGenericButtonControl(zinGenericButtonControl& control) override;
    int VisitGraphicButtonControl(zinGraphicButtonControl& control) override;

private:
    ButtonControlImpl* MakeButton(zinButtonControl* button);

    Facade::zinDialogLayoutHelperFacade* mHelper;
    const Facade::zinDialogInfoFacade& mInfo;
    std::vector<Control*>& mButtons;
    ControlRegistry& mRegistry;
    int32_t mKind = 0;
};

// Turns the runtime controls of a dialog, of one of its grids or of one toggle panel into
// Interview controls there. The top visitor holds the dialog and the button bar and builds
// the whole dialog; a child visitor fills one grid or panel.
class DialogInfoToDialogVisitor : public zinControlBaseVisitor {
public:
    // Takes the dialog's facade over (null in a child visitor); the rest stay the caller's.
    DialogInfoToDialogVisitor(Facade::zinDialogInfoFacade* info, Facade::zccFormSetFacade* formSet,
                              ControlRegistry& registry, DialogInfoToButtonBarVisitor* buttonBar, GridImpl& grid,
                              GridFactory& grids) noexcept
        : mInfo(info), mFormSet(formSet), mRegistry(registry), mButtonBar(buttonBar), mGrid(&grid), mGrids(grids)
    {
    }
    // New controls go into the panel.
    DialogInfoToDialogVisitor(Facade::zinDialogInfoFacade* info, Facade::zccFormSetFacade* formSet,
                              ControlRegistry& registry, DialogInfoToButtonBarVisitor* buttonBar,
                              TogglePanelControl& panel, GridFactory& grids) noexcept
        : mInfo(info), mFormSet(formSet), mRegistry(registry), mButtonBar(buttonBar), mGrids(grids), mPanel(&panel)
    {
    }
    ~DialogInfoToDialogVisitor() override;
    DialogInfoToDialogVisitor(const DialogInfoToDialogVisitor&) = delete;
    DialogInfoToDialogVisitor& operator=(const DialogInfoToDialogVisitor&) = delete;

    // The top level's controls into the current grid, laid out; then the button bar. A new
    // dialog the caller owns, which takes over the registry, the current grid, the buttons
    // and the form set's facade. Null from a child visitor, which has no dialog to build.
    Dialog* Build();

    int VisitGridControl(zinGridControl& control) override;
    int VisitButtonControl(zinButtonControl& control) override;
    int VisitGenericButtonControl(zinGenericButtonControl& control) override;
    int VisitCallTopicButtonControl(zinCallTopicButtonControl& control) override;
    int VisitGraphicButtonControl(zinGraphicButtonControl& control) override;
    int VisitToggleButtonControl(zinToggleButtonControl& control) override;
    int VisitCCEditControl(zinCCEditControl& control) override;
    int VisitSingleRadioButtonControl(zinSingleRadioButtonControl& control) override;
    int VisitTogglePanelControl(zinTogglePanelControl& control) override;
    int VisitEditTextControl(zinEditTextControl& control) override;
    int VisitCheckBoxControl(zinCheckBoxControl& control) override;
    int VisitPopupControl(zinPopupControl& control) override;
    int VisitListControl(zinListControl& control) override;
    int VisitRadioButtonControl(zinRadioButtonControl& control) override;
    int VisitTextControl(zinTextControl& control) override;
    int VisitGraphicControl(zinGraphicControl& control) override;
    int VisitSpacerControl(zinSpacerControl& control) override;
    int VisitSeparatorControl(zinSeparatorControl& control) override;
    int VisitHelpSummaryControl(zinHelpSummaryControl& control) override;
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
    // An engine-placed button is the bar's, or nobody's when nested.
    template <class Wrap>
    int BodyButton(zinButtonControl& control, Wrap wrap);
    template <class C, class Make>
    int Leaf(C& control, ControlRegistry::Prefix prefix, Make make);
    void Add(const std::string& id, Control* control);

    Facade::zinDialogInfoFacade* mInfo;
    Facade::zccFormSetFacade* mFormSet;
    ControlRegistry& mRegistry;
    DialogInfoToButtonBarVisitor* mButtonBar;
    GridImpl* mGrid = nullptr;
    GridFactory& mGrids;
    TogglePanelControl* mPanel = nullptr;
};

// A new dialog the caller owns; DialogInfoNullException without a dialog.
Dialog* BuildInterviewDialog(zinDialogInfo* info, zccFormSet* formSet);

}  // namespace Interview
