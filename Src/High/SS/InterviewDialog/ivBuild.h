// The Interview dialog of a runtime dialog: its controls laid out in grids and
// the button bar of the engine-placed buttons.
#pragma once

#include <vector>

#include "Src/High/SS/InterviewDialog/ivDialog.h"
#include "Src/High/SS/Intrview/inCtrlBs.h"

class zccFormSet;
class zinDialogInfo;

namespace Facade {
class zinDialogLayoutHelperFacade;
}

namespace Interview {

// Makes the button bar of the engine-placed buttons.
class DialogInfoToButtonBarVisitor : public zinControlBaseVisitor {
public:
    // A new vector of new buttons; the caller owns both.
    virtual std::vector<Control*>* Build() = 0;
};

// Back, then the helper's sorted entries from the last; each runtime button visits to place
// itself under the entry's kind. Only buttons have a place in the bar.
class DialogInfoToButtonBarVisitorImpl : public DialogInfoToButtonBarVisitor {
public:
    // None taken over.
    DialogInfoToButtonBarVisitorImpl(const zinDialogInfo& info, const Facade::zinDialogLayoutHelperFacade& helper,
                                     ControlRegistry& registry)
        : mInfo(info), mHelper(helper), mRegistry(registry)
    {
    }
    std::vector<Control*>* Build() override;

    int VisitGridControl(zinGridControl&) override { return 0; }
    int VisitButtonControl(zinButtonControl& control) override;
    int VisitGenericButtonControl(zinGenericButtonControl& control) override;
    int VisitGraphicButtonControl(zinGraphicButtonControl& control) override;

private:
    // A plain button of the current kind; null without a runtime button.
    void AppendButton(zinButtonControl* button);
    void Append(const std::string& id, Control* button);

    const zinDialogInfo& mInfo;
    const Facade::zinDialogLayoutHelperFacade& mHelper;
    ControlRegistry& mRegistry;
    std::vector<Control*>* mButtons = nullptr;
    int32_t mKind = 0;
};

// A new dialog the caller owns; DialogInfoNullException without a dialog. Tables, charts,
// composites and the other kinds without an Interview control are left out with their contents.
Dialog* BuildInterviewDialog(zinDialogInfo* info, zccFormSet* formSet);

}  // namespace Interview
