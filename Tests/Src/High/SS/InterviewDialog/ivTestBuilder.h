// A small builder of Interview dialogs over a runtime dialog, for the tests:
// plain controls over their base facades, buttons that push, edit texts with
// their form, text value and edit attributes, nested grids, and a button bar
// of Back and Continue without runtime controls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFacade.h"
#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/High/SS/Edit/edFECFac.h"
#include "Src/High/SS/InterviewDialog/ivCtrl.h"
#include "Src/High/SS/InterviewDialog/ivDialog.h"
#include "Src/High/SS/InterviewDialog/ivFacade.h"
#include "Src/High/SS/InterviewDialog/ivForm.h"
#include "Src/High/SS/InterviewDialog/ivLayout.h"
#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inCBCtrl.h"
#include "Src/High/SS/Intrview/inCtrlBs.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inExCtrl.h"
#include "Src/High/SS/Intrview/inLsCtBs.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"

namespace ivtest {

// A button: kind 1 Back, 5 Continue, from its key; without a runtime control it counts its pushes.
class TestButton : public Interview::ForwardingControlOf<Interview::ButtonControl> {
public:
    // The kind argument counts only when button is null. Over a runtime button the body replaces
    // it by the kind found from the key, which is why Add can pass 0. The two facades are separate
    // objects over the same runtime button: one goes to ControlImpl, the other stays here for the
    // key and the push.
    TestButton(const std::string& id, zinButtonControl* button, int32_t kind)
        : ForwardingControlOf(
              new Interview::ControlImpl(id, button ? new Facade::zinControlBaseFacadeImpl(button) : nullptr)),
          mButton(button ? new Facade::zinButtonControlFacadeImpl(button) : nullptr), mKind(kind)
    {
        if (mButton) {
            mButton->SetKeyTables(&Names(), nullptr);
            mKind = int32_t(mButton->LookUpKey());
        }
    }
    // A visitor gets no callback from this button, so a test sees nothing of it through a visit.
    void Accept(Interview::DialogControlVisitor&) override {}
    int32_t GetKind() const override { return mKind; }
    bool IsBack() const override { return mKind == 1; }
    // Kind 0 is the empty name at the front of Names, so a button with that kind does not count as
    // placed by the engine, while 1 to 5 do.
    bool IsEnginePlaced() const override { return mKind != 0; }
    int32_t GetType() const override { return 0; }
    std::string GetTitle() const override { return {}; }
    int32_t GetStyle() const override { return 0; }
    bool Push() override
    {
        // The count goes up before the runtime push, so a push that reports an error is counted as
        // well. Without a runtime control the push reports success.
        ++pushes;
        return mButton ? mButton->Pushed().IsOK() : true;
    }
    static const std::vector<zpString>& Names()
    {
        // The position in the table is the kind: "back" stands at 1 and "continue" at 5, the
        // numbers that IsBack tests and AddButton passes. Moving an entry changes both. The table
        // is static because SetKeyTables receives its address, which has to stay valid after the
        // constructor returns.
        static const std::vector<zpString> names = {zpString(""), zpString("back"), zpString("help"),
                                                    zpString("print"), zpString("done"), zpString("continue")};
        return names;
    }

    int pushes = 0;

private:
    std::unique_ptr<Facade::zinButtonControlFacade> mButton;
    int32_t mKind;
};

// An edit control that is its own text value. The text calls pass through to mValue, made from the
// same runtime control that the base facade wraps, so reading and writing reach the runtime edit
// and no text is kept here.
class TestEdit : public Interview::ControlImpl, public Interview::TextValue {
public:
    TestEdit(const std::string& id, zinEditTextControl* edit, Interview::Form* form)
        : ControlImpl(id, new Facade::zinControlBaseFacadeImpl(edit), form),
          mEdit(new Facade::zinEditTextControlFacadeImpl(edit)), mValue(Interview::CreateTextValue(edit))
    {
        zpError e(0);
        // An edit that is not tied to a field, or whose field model comes back null, leaves mField
        // empty. The attributes are then built with a null field facade.
        if (mEdit->IsTiedToField())
            if (zedFieldEditControl* model = mEdit->GetFieldEditControl(e))
                mField = std::make_unique<Facade::zedFieldEditControlFacadeImpl>(
                    model);
        // This comes last because it takes the raw pointer out of mField, which must have its
        // final value by then.
        mAttributes = std::make_unique<Interview::EditAttributesImpl>(mField.get(), true);
    }
    std::string GetTextValue() override { return mValue->GetTextValue(); }
    std::string SetTextValue(const std::string& text) override { return mValue->SetTextValue(text); }
    const Interview::EditAttributes& Attributes() const { return *mAttributes; }

private:
    std::unique_ptr<Facade::zinEditTextControlFacade> mEdit;
    std::unique_ptr<Interview::TextValue> mValue;
    std::unique_ptr<Facade::zedFieldEditControlFacade> mField;
    // Declared after mField on purpose of order: members are destroyed in reverse, so the
    // attributes go before the facade whose pointer they were given.
    std::unique_ptr<Interview::EditAttributes> mAttributes;
};

// Build sets up the registry that the private helpers draw their ids from, so none of them can run
// before it. Controls go from the runtime dialog through Add into grids, and the finished tree,
// the buttons and the registry end up in one DialogImpl.
class Builder {
public:
    // The dialog of info over set; the caller owns it.
    Interview::DialogImpl* Build(zinDialogInfo& info, zccFormSet* set, bool buttonBar = true)
    {
        // Each call starts with a new registry, so the ids of one dialog do not mix with those of
        // the dialog built before it.
        mRegistry = new Interview::ControlRegistry;
        Facade::zinDialogInfoFacadeImpl dialog(&info);
        // The root asks for its grid id before any control is added, so nested grids get later
        // ones.
        const std::string rootId = mRegistry->MakeComputedId(Interview::ControlRegistry::kGrid);
        auto* root = static_cast<Interview::GridImpl*>(mGrids.CreateGrid(rootId));
        mRegistry->Register(rootId, root);
        for (int i = 0; i < dialog.GetControlCount(); ++i)
            Add(dialog.GetControlAt(i), *root);
        // Layout distributes the controls a grid already holds, so it has to follow the loop.
        // Nested grids were laid out inside Add by this time.
        mLayout.Layout(*root);
        // The vector is made even when buttonBar is false; the dialog then gets an empty list and
        // not a null pointer.
        auto* buttons = new std::vector<Interview::Control*>;
        if (buttonBar) {
            // Back goes in before Continue. With a back button the list holds kinds 1 and 5,
            // without one just 5.
            if (dialog.HasBackButton())
                AddButton(*buttons, 1);
            AddButton(*buttons, 5);
        }
        zpString title, subTitle, graphic;
        dialog.GetTitle(title);
        dialog.GetSubTitle(subTitle);
        if (dialog.HasTitleGraphic())
            dialog.GetTitleGraphic(graphic);
        return new Interview::DialogImpl(title.GetText(), subTitle.GetText(), graphic.GetText(), mRegistry, root,
                                         buttons, new Facade::zccFormSetFacadeImpl(set), dialog.GetVersion());
    }

private:
    using P = Interview::ControlRegistry;

    // The button gets no runtime control, so it keeps the kind given here and its pushes are
    // merely counted. It is registered and listed but put into no grid, so the layout does not see
    // it.
    void AddButton(std::vector<Interview::Control*>& buttons, int32_t kind)
    {
        const std::string id = mRegistry->MakeComputedId(P::kButton);
        auto* button = new TestButton(id, nullptr, kind);
        mRegistry->Register(id, button);
        buttons.push_back(button);
    }

    Interview::Control* Plain(zinControlBase* control, P::Prefix prefix)
    {
        const std::string id = mRegistry->MakeComputedId(prefix);
        // This facade serves the form lookup and ends with the call; the control gets another one
        // of its own from the heap.
        Facade::zinControlBaseFacadeImpl base(control);
        return new Interview::ControlImpl(id, new Facade::zinControlBaseFacadeImpl(control),
                                          Interview::CreateFormForControl(&base));
    }

    // Wraps one runtime control and appends it to grid, calling itself for nested grids. The first
    // matching cast decides, so the order of the branches matters wherever one runtime class
    // derives from another.
    void Add(zinControlBase* control, Interview::GridImpl& grid)
    {
        if (control == nullptr)
            return;
        Interview::Control* made = nullptr;
        if (auto* inner = dynamic_cast<zinGridControl*>(control)) {
            const std::string id = mRegistry->MakeComputedId(P::kGrid);
            auto* child = static_cast<Interview::GridImpl*>(mGrids.CreateControlGrid(id, inner));
            Facade::zinGridControlFacadeImpl facade(inner);
            for (int i = 0; i < facade.GetControlCount(); ++i)
                Add(facade.GetControlAt(i), *child);
            // The child is laid out as soon as its own controls are in, so the innermost grid
            // comes first and the root last.
            mLayout.Layout(*child);
            made = child;
        } else if (auto* button = dynamic_cast<zinButtonControl*>(control)) {
            made = new TestButton(mRegistry->MakeComputedId(P::kButton), button, 0);
        } else if (auto* edit = dynamic_cast<zinEditTextControl*>(control)) {
            Facade::zinControlBaseFacadeImpl base(control);
            made = new TestEdit(mRegistry->MakeComputedId(P::kEdit), edit, Interview::CreateFormForControl(&base));
        } else if (dynamic_cast<zinCheckBoxControl*>(control)) {
            made = Plain(control, P::kCheckBox);
        } else if (dynamic_cast<zinTextControl*>(control)) {
            made = Plain(control, P::kText);
        } else if (dynamic_cast<zinSpacerControl*>(control)) {
            made = Plain(control, P::kSpacer);
        } else if (dynamic_cast<zinGraphicControl*>(control)) {
            made = Plain(control, P::kImage);
        } else if (dynamic_cast<zinPopupControl*>(control)) {
            made = Plain(control, P::kCombo);
        } else if (dynamic_cast<zinListControl*>(control)) {
            made = Plain(control, P::kList);
        } else if (dynamic_cast<zinRadioButtonControl*>(control)) {
            made = Plain(control, P::kRadio);
        } else if (dynamic_cast<zinSeparatorControl*>(control)) {
            made = Plain(control, P::kSeparator);
        } else if (dynamic_cast<zinHelpSummaryControl*>(control)) {
            made = Plain(control, P::kHelpSummary);
        }
        // A runtime type that no branch knows is left out without a message. No id is used up for
        // it, since ids are made inside the branches.
        if (made == nullptr)
            return;
        // Registering here covers nested grids too; the root does not pass through Add and is
        // registered in Build.
        mRegistry->Register(made->GetComputedId(), made);
        grid.AddControl(made);
    }

    Interview::ControlRegistry* mRegistry = nullptr;
    Interview::GridFactoryImpl mGrids;
    Interview::DialogLayoutAlgorithmImpl mLayout;
};

}  // namespace ivtest
