// The Interview controls over the runtime controls: buttons with their push,
// edit texts with their text value and edit attributes, check boxes and the
// choice controls. Each control owns its kind facade and its common part and
// reads the runtime control through them only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/InterviewDialog/ivDialog.h"
#include "Src/High/SS/InterviewDialog/ivForm.h"
#include "Src/Low/P/Primary/pString.h"

namespace Facade {
class zedFieldEditControlFacade;
class zinButtonControlFacade;
class zinCCEditControlFacade;
class zinCheckBoxControlFacade;
class zinEditTextControlFacade;
class zinGenericButtonControlFacade;
class zinGraphicButtonControlFacade;
class zinListItemsFacade;
class zinSingleRadioButtonControlFacade;
class zinToggleButtonControlFacade;
class zinTogglePanelControlFacade;
}  // namespace Facade

class zhbTextBlock;
class zinButtonControl;
class zinCCEditControl;
class zinCheckBoxControl;
class zinControlBase;
class zinEditTextControl;
class zinGenericButtonControl;
class zinGraphicButtonControl;
class zinListControlBase;
class zinSingleRadioButtonControl;
class zinToggleButtonControl;
class zinTogglePanelControl;

namespace Interview {

class TextRun;

// Forwards the common properties of a control of the kind interface Kind (a Control) to the
// held common part: a control's own, or the button a generic or graphic button wraps. Takes
// it over.
template <class Kind>
class ForwardingControlOf : public Kind {
public:
    explicit ForwardingControlOf(Control* common) noexcept : mCommon(common) {}
    ~ForwardingControlOf() override { delete mCommon; }
    ForwardingControlOf(const ForwardingControlOf&) = delete;
    ForwardingControlOf& operator=(const ForwardingControlOf&) = delete;

    std::string GetComputedId() const override { return mCommon->GetComputedId(); }
    int32_t GetPlacement() const override { return mCommon->GetPlacement(); }
    int32_t GetColSpan() const override { return mCommon->GetColSpan(); }
    int32_t GetWidth() const override { return mCommon->GetWidth(); }
    int32_t GetHAlign() const override { return mCommon->GetHAlign(); }
    int32_t GetVAlign() const override { return mCommon->GetVAlign(); }
    std::string GetControlId() const override { return mCommon->GetControlId(); }
    void GetFormFieldContext(FormFieldContext& rContext) const override { mCommon->GetFormFieldContext(rContext); }

protected:
    Control* mCommon;
};

// The kinds without an interface of their own.
using ForwardingControl = ForwardingControlOf<Control>;

// The kinds of a button: 0 in the dialog body, 1 Back, 2 skip the review, 3 Print,
// 4 the dialog's own button in the button bar, 5 Continue, 6 download, 7 the seventh.
class ButtonControlImpl : public ForwardingControlOf<ButtonControl> {
public:
    // Takes both facades over; null without a runtime button.
    ButtonControlImpl(ControlImpl* common, Facade::zinButtonControlFacade* button, int32_t kind);
    ~ButtonControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitButtonControl(*this); }
    int32_t GetKind() const override { return mKind; }
    // Asks the kind through the virtual call, as a wrapper or test double may answer for it.
    bool IsBack() const override { return GetKind() == 1; }
    bool IsEnginePlaced() const override { return mKind != 0; }
    // False without a runtime button, or when its push reports an error (which is dropped).
    bool Push() override;
    // The index of the title's key among the style names; 0 without one.
    int32_t GetType() const override;
    std::string GetTitle() const override;
    int32_t GetStyle() const override;

    static const std::vector<zpString>& StyleNames();

private:
    Facade::zinButtonControlFacade* mButton;
    int32_t mKind;
};

ButtonControlImpl* CreateButtonControl(zinButtonControl* button, const std::string& computedId, int32_t kind);

class EditTextControlImpl : public ForwardingControl, public TextValue, public EditAttributes {
public:
    // Takes both over.
    EditTextControlImpl(ControlImpl* common, Facade::zinEditTextControlFacade* edit, TextValue* value);
    ~EditTextControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitEditTextControl(*this); }
    std::string GetTextValue() override { return mValue->GetTextValue(); }
    std::string SetTextValue(const std::string& text) override { return mValue->SetTextValue(text); }
    std::string GetMaxValue() const override;
    std::string GetMinValue() const override;
    uint16_t GetMaxLength() const override;
    uint8_t GetType() const override;
    uint8_t GetSubType() const override;
    bool IsTaintable() const override;

    std::string GetReaderText() const;
    bool IsTiedToField() const;
    bool IsReadOnly() const;
    // Only a read-only edit text has a style.
    std::string GetStyle() const;

private:
    Facade::zinEditTextControlFacade* mEdit;
    TextValue* mValue;
};

EditTextControlImpl* CreateEditTextControl(zinEditTextControl* edit, const std::string& computedId);

class CheckBoxControlImpl : public ForwardingControl {
public:
    // The form set stays the dialog's.
    CheckBoxControlImpl(ControlImpl* common, Facade::zinCheckBoxControlFacade* box,
                        Facade::zccFormSetFacade* formSet) noexcept
        : ForwardingControl(common), mBox(box), mFormSet(formSet)
    {
    }
    Facade::zccFormSetFacade* GetFormSet() const noexcept { return mFormSet; }
    ~CheckBoxControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitCheckBoxControl(*this); }
    std::string GetReaderText() const;
    bool IsTiedToField() const;
    // The checked state the field or local holds; false when it can't be read.
    bool GetInitialValue() const;
    // The title's text block, for formatting; may be null.
    zhbTextBlock* GetTitleTextBlock() const;
    // The control the box is bound to, named by its title.
    std::string GetBoundControlId() const;

private:
    Facade::zinCheckBoxControlFacade* mBox;
    Facade::zccFormSetFacade* mFormSet;
};

CheckBoxControlImpl* CreateCheckBoxControl(zinCheckBoxControl* box, const std::string& computedId,
                                           Facade::zccFormSetFacade* formSet);

// Popups, lists and radio-button groups: items and one selected index.
class ChoiceControlImpl : public ForwardingControl {
public:
    enum Kind { kPopup, kList, kRadio };
    // The form set stays the dialog's; null for kinds without formatted titles.
    ChoiceControlImpl(ControlImpl* common, Facade::zinListItemsFacade* items, Kind kind,
                      Facade::zccFormSetFacade* formSet) noexcept
        : ForwardingControl(common), mItems(items), mKind(kind), mFormSet(formSet)
    {
    }
    Facade::zccFormSetFacade* GetFormSet() const noexcept { return mFormSet; }
    ~ChoiceControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override;
    Kind GetKind() const noexcept { return mKind; }
    std::vector<std::string> GetItems() const;
    // 0 without a selection.
    uint16_t GetValue() const;
    // 65535 without a selection.
    uint16_t GetInitialValue() const;
    bool SetValue(uint16_t index);
    // A radio group with nothing selected selects its first button when asked.
    uint16_t GetSelectedItem();
    std::string GetBoundControlId() const;
    // Lists only; 0 otherwise.
    uint16_t GetHeight() const;
    // Radio groups only.
    bool IsVertical() const;
    // Radio groups: one new formatted text per button, appended (the caller owns the texts and
    // their runs); formatted items keep their formatting, other items are one plain run each.
    void GetButtonTitles(std::vector<std::vector<TextRun*>*>& out) const;
    // Radio groups: selects the button, storing what it stands for; errors are dropped.
    void SetSelectedItem(int32_t index);
    // Popups and lists: the runtime control's reader text (empty without one) and binding.
    std::string GetReaderText() const;
    bool IsTiedToField() const;

private:
    Facade::zinListItemsFacade* mItems;
    Kind mKind;
    Facade::zccFormSetFacade* mFormSet;
};

ChoiceControlImpl* CreateChoiceControl(zinListControlBase* list, const std::string& computedId,
                                       ChoiceControlImpl::Kind kind, Facade::zccFormSetFacade* formSet);

// A kind shown as it is: its texts read from the runtime control when asked.
class DisplayControlImpl : public ForwardingControl {
public:
    enum Kind { kText, kGraphic, kSeparator, kSpacer, kHelpSummary };
    // The form set stays the dialog's; null for kinds without formatted text.
    DisplayControlImpl(ControlImpl* common, zinControlBase* control, Kind kind,
                       Facade::zccFormSetFacade* formSet) noexcept
        : ForwardingControl(common), mControl(control), mKind(kind), mFormSet(formSet)
    {
    }
    Facade::zccFormSetFacade* GetFormSet() const noexcept { return mFormSet; }
    void Accept(DialogControlVisitor& visitor) override;
    Kind GetKind() const noexcept { return mKind; }
    // The text's or help summary's formatted block; null for the other kinds.
    zhbTextBlock* GetTextBlock() const;
    // That block as formatted text over the held form set, appended to runs (the caller owns them):
    // the text's value, the help summary's help text.
    void GetTextValue(std::vector<TextRun*>& runs) const;
    void GetHelpText(std::vector<TextRun*>& runs) const;
    // A graphic by number as "12.png", by name with ".png" unless it has an extension.
    std::string GetGraphicName() const;
    // Separators and help summaries.
    std::string GetStyle() const;
    // Help summaries.
    std::string GetTitle() const;

private:
    zinControlBase* mControl;
    Kind mKind;
    Facade::zccFormSetFacade* mFormSet;
};

DisplayControlImpl* CreateDisplayControl(zinControlBase* control, const std::string& computedId,
                                         DisplayControlImpl::Kind kind, Facade::zccFormSetFacade* formSet);

// A button that also carries a text: the parameter text's unnamed entry. Everything else is the
// wrapped button's.
class GenericButtonControl : public ButtonControl, public TextValue {};

// A button shown as a picture.
class GraphicButtonControl : public ButtonControl {
public:
    virtual std::string GetGraphicName() const = 0;
};

// Forwards the control properties, the button operations and the push to the wrapped button,
// which it takes over.
template <class Kind>
class WrappingButtonControlOf : public ForwardingControlOf<Kind> {
public:
    explicit WrappingButtonControlOf(ButtonControl* button) noexcept : ForwardingControlOf<Kind>(button) {}

    int32_t GetType() const override { return GetButton().GetType(); }
    std::string GetTitle() const override { return GetButton().GetTitle(); }
    int32_t GetStyle() const override { return GetButton().GetStyle(); }
    bool IsBack() const override { return GetButton().IsBack(); }
    int32_t GetKind() const override { return GetButton().GetKind(); }
    bool IsEnginePlaced() const override { return GetButton().IsEnginePlaced(); }
    bool Push() override { return GetButton().Push(); }
    ButtonControl& GetButton() const { return static_cast<ButtonControl&>(*this->mCommon); }
};

class GenericButtonControlImpl : public WrappingButtonControlOf<GenericButtonControl> {
public:
    // Takes both over; the facade may be null.
    GenericButtonControlImpl(Facade::zinGenericButtonControlFacade* generic, ButtonControl* button) noexcept;
    ~GenericButtonControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitGenericButtonControl(*this); }
    std::string GetTextValue() override;
    // Changes nothing.
    std::string SetTextValue(const std::string&) override { return {}; }

private:
    Facade::zinGenericButtonControlFacade* mGeneric;
};

GenericButtonControlImpl* CreateGenericButtonControl(zinGenericButtonControl* button, const std::string& computedId,
                                                     ButtonControl* wrapped);

// The runtime graphic button visits as a plain button, so only a caller that asks for this
// kind gets one.
class GraphicButtonControlImpl : public WrappingButtonControlOf<GraphicButtonControl> {
public:
    GraphicButtonControlImpl(Facade::zinGraphicButtonControlFacade* graphic, ButtonControl* button) noexcept;
    ~GraphicButtonControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitGraphicButtonControl(*this); }
    // Lower case, without an extension added; empty without a runtime control.
    std::string GetGraphicName() const override;

private:
    Facade::zinGraphicButtonControlFacade* mGraphic;
};

GraphicButtonControlImpl* CreateGraphicButtonControl(zinGraphicButtonControl* button, const std::string& computedId,
                                                     ButtonControl* wrapped);

// The digits of a card number, all but the last four as "*" (all of them when four or fewer);
// separators are left out, so every layout of one number masks alike.
std::string MaskCardNumber(const std::string& number);

// The card-number edit. Its value leaves only masked: the whole number stays in the form field.
class CreditCardEditTextControlImpl : public ForwardingControl, public TextValue, public EditAttributes {
public:
    // Takes both over.
    CreditCardEditTextControlImpl(ControlImpl* common, Facade::zinCCEditControlFacade* edit, TextValue* value);
    ~CreditCardEditTextControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitCreditCardEditTextControl(*this); }
    // Masked.
    std::string GetTextValue() override { return MaskCardNumber(mValue->GetTextValue()); }
    // Takes the whole number; the masked form of the number held stores nothing, so a value
    // shown can be given back unchanged. Answers the text given when it was taken, else the
    // masked value held.
    std::string SetTextValue(const std::string& text) override;
    std::string GetMaxValue() const override;
    std::string GetMinValue() const override;
    uint16_t GetMaxLength() const override;
    uint8_t GetType() const override;
    uint8_t GetSubType() const override;
    bool IsTaintable() const override;

    std::string GetReaderText() const;
    bool IsTiedToField() const;
    // A card edit is never read-only.
    bool IsReadOnly() const { return false; }

private:
    Facade::zinCCEditControlFacade* mEdit;
    TextValue* mValue;
};

CreditCardEditTextControlImpl* CreateCreditCardEditTextControl(zinCCEditControl* edit, const std::string& computedId);

// One radio button of a named group.
class SingleRadioButtonControlImpl : public ForwardingControl {
public:
    // The form set stays the dialog's.
    SingleRadioButtonControlImpl(ControlImpl* common, Facade::zinSingleRadioButtonControlFacade* radio,
                                 Facade::zccFormSetFacade* formSet) noexcept
        : ForwardingControl(common), mRadio(radio), mFormSet(formSet)
    {
    }
    Facade::zccFormSetFacade* GetFormSet() const noexcept { return mFormSet; }
    ~SingleRadioButtonControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitSingleRadioButtonControl(*this); }
    // May be null.
    zhbTextBlock* GetTitleTextBlock() const;
    std::string GetGroupId() const;
    // Whether the group's value is this button's; false when it can't be read.
    bool GetInitialValue() const;

private:
    Facade::zinSingleRadioButtonControlFacade* mRadio;
    Facade::zccFormSetFacade* mFormSet;
};

SingleRadioButtonControlImpl* CreateSingleRadioButtonControl(zinSingleRadioButtonControl* radio,
                                                             const std::string& computedId,
                                                             Facade::zccFormSetFacade* formSet);

// A panel whose contents another control's value shows or enables; it only reports the terms.
class TogglePanelControlImpl : public ForwardingControlOf<TogglePanelControl> {
public:
    // Takes all over.
    TogglePanelControlImpl(ControlImpl* common, Facade::zinTogglePanelControlFacade* panel, GridImpl* grid) noexcept
        : ForwardingControlOf(common), mPanel(panel), mGrid(grid)
    {
    }
    ~TogglePanelControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitTogglePanelControl(*this); }
    // Passed through as the description holds it (0 and 1 are the operators defined).
    int32_t GetCompareOperator() const override;
    std::string GetBoundControlId() const override;
    int32_t GetCompareValue() const override;
    bool IsShowHide() const override;
    // Takes the control over into the panel's grid.
    void AddControl(Control* control) override { mGrid->AddControl(control); }
    // Still the panel's.
    GridImpl* GetGrid() const noexcept override { return mGrid; }

private:
    Facade::zinTogglePanelControlFacade* mPanel;
    GridImpl* mGrid;
};

TogglePanelControlImpl* CreateTogglePanelControl(zinTogglePanelControl* panel, const std::string& computedId,
                                                 const std::string& gridId);

// A button with one title collapsed and another expanded; the runtime toggle button visits as
// a check box, so only a caller that asks for this kind gets one.
class ToggleButtonControlImpl : public ForwardingControlOf<ToggleButtonControl> {
public:
    // Takes the facade over; the form set stays the dialog's.
    ToggleButtonControlImpl(ControlImpl* common, Facade::zinToggleButtonControlFacade* toggle,
                            Facade::zccFormSetFacade* formSet) noexcept
        : ForwardingControlOf(common), mToggle(toggle), mFormSet(formSet)
    {
    }
    ~ToggleButtonControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitToggleButtonControl(*this); }
    // Either may be null.
    zhbTextBlock* GetCollapsedTitleTextBlock() const;
    zhbTextBlock* GetExpandedTitleTextBlock() const;
    // The titles as formatted text over the held form set, appended to runs (the caller owns them).
    void GetCollapsedTitle(std::vector<TextRun*>& runs) const override;
    void GetExpandedTitle(std::vector<TextRun*>& runs) const override;
    Facade::zccFormSetFacade* GetFormSet() const noexcept { return mFormSet; }

private:
    Facade::zinToggleButtonControlFacade* mToggle;
    Facade::zccFormSetFacade* mFormSet;
};

ToggleButtonControlImpl* CreateToggleButtonControl(zinToggleButtonControl* toggle, const std::string& computedId,
                                                   Facade::zccFormSetFacade* formSet);

}  // namespace Interview
