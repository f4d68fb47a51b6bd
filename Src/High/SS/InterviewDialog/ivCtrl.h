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
class zinGraphicControlFacade;
class zinHelpSummaryControlFacade;
class zinListControlFacade;
class zinPopupControlFacade;
class zinRadioButtonControlFacade;
class zinSeparatorControlFacade;
class zinSingleRadioButtonControlFacade;
class zinSpacerControlFacade;
class zinTextControlFacade;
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
class zinGraphicControl;
class zinHelpSummaryControl;
class zinListControl;
class zinPopupControl;
class zinRadioButtonControl;
class zinSeparatorControl;
class zinSingleRadioButtonControl;
class zinSpacerControl;
class zinTextControl;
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

// The kinds' interfaces. A formatted text is appended to the caller's runs, which the caller owns.

// A text entry bound to a field or a local.
class EditTextControl : public Control, public TextValue, public EditAttributes {
public:
    ~EditTextControl() override;
    virtual std::string GetReaderText() const = 0;
    virtual bool IsTiedToField() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual std::string GetStyle() const = 0;
};

// A card-number entry: an edit text without a style.
class CreditCardEditTextControl : public Control, public TextValue, public EditAttributes {
public:
    ~CreditCardEditTextControl() override;
    virtual std::string GetReaderText() const = 0;
    virtual bool IsTiedToField() const = 0;
    virtual bool IsReadOnly() const = 0;
};

class CheckBoxControl : public Control {
public:
    ~CheckBoxControl() override;
    virtual std::string GetReaderText() const = 0;
    virtual bool IsTiedToField() const = 0;
    virtual void GetTitle(std::vector<TextRun*>& runs) const = 0;
    virtual bool GetInitialValue() const = 0;
    virtual std::string GetBoundControlId() const = 0;
};

// One radio button of a group named by its group id.
class SingleRadioButtonControl : public Control {
public:
    ~SingleRadioButtonControl() override;
    virtual void GetTitle(std::vector<TextRun*>& runs) const = 0;
    virtual std::string GetGroupId() const = 0;
    virtual bool GetInitialValue() const = 0;
};

// A whole group of radio buttons over one runtime list: one selected index.
class RadioButtonsControl : public Control {
public:
    ~RadioButtonsControl() override;
    // One new formatted text per button, appended; the caller owns the texts and their runs.
    virtual void GetButtonTitles(std::vector<std::vector<TextRun*>*>& titles) const = 0;
    // A group with nothing selected selects its first button when asked.
    virtual int32_t GetSelectedItem() = 0;
    virtual void SetSelectedItem(int32_t index) = 0;
    virtual bool IsVertical() const = 0;
};

class PopupControl : public Control {
public:
    ~PopupControl() override;
    virtual std::string GetReaderText() const = 0;
    virtual bool IsTiedToField() const = 0;
    // Appended after what the vector holds.
    virtual void GetItems(std::vector<std::string>& items) const = 0;
    // 0 without a selection.
    virtual int32_t GetValue() const = 0;
    virtual std::string GetBoundControlId() const = 0;
};

class ListControl : public Control {
public:
    ~ListControl() override;
    virtual std::string GetReaderText() const = 0;
    virtual bool IsTiedToField() const = 0;
    // Appended after what the vector holds.
    virtual void GetItems(std::vector<std::string>& items) const = 0;
    // 0 without a selection.
    virtual int32_t GetValue() const = 0;
    virtual void SetValue(int32_t index) = 0;
    virtual int32_t GetHeight() const = 0;
    // 65535 without a selection.
    virtual int32_t GetInitialValue() const = 0;
    virtual std::string GetBoundControlId() const = 0;
};

// A formatted text; not a text value.
class TextControl : public Control {
public:
    ~TextControl() override;
    virtual void GetTextValue(std::vector<TextRun*>& runs) const = 0;
};

class GraphicControl : public Control {
public:
    ~GraphicControl() override;
    virtual std::string GetGraphicName() const = 0;
};

class SeparatorControl : public Control {
public:
    ~SeparatorControl() override;
    virtual std::string GetStyle() const = 0;
};

// Takes room and nothing else.
class SpacerControl : public Control {
public:
    ~SpacerControl() override;
};

class HelpSummaryControl : public Control {
public:
    ~HelpSummaryControl() override;
    virtual void GetHelpText(std::vector<TextRun*>& runs) const = 0;
    virtual std::string GetTitle() const = 0;
    virtual std::string GetStyle() const = 0;
};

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

class EditTextControlImpl : public ForwardingControlOf<EditTextControl> {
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

    std::string GetReaderText() const override;
    bool IsTiedToField() const override;
    bool IsReadOnly() const override;
    // Only a read-only edit text has a style.
    std::string GetStyle() const override;

private:
    Facade::zinEditTextControlFacade* mEdit;
    TextValue* mValue;
};

EditTextControlImpl* CreateEditTextControl(zinEditTextControl* edit, const std::string& computedId);

class CheckBoxControlImpl : public ForwardingControlOf<CheckBoxControl> {
public:
    // Takes the facade over; the form set stays the dialog's.
    CheckBoxControlImpl(ControlImpl* common, Facade::zinCheckBoxControlFacade* box,
                        Facade::zccFormSetFacade* formSet) noexcept
        : ForwardingControlOf(common), mBox(box), mFormSet(formSet)
    {
    }
    Facade::zccFormSetFacade* GetFormSet() const noexcept { return mFormSet; }
    ~CheckBoxControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitCheckBoxControl(*this); }
    std::string GetReaderText() const override;
    bool IsTiedToField() const override;
    // The title's text block formatted over the held form set.
    void GetTitle(std::vector<TextRun*>& runs) const override;
    // The checked state the field or local holds; false when it can't be read.
    bool GetInitialValue() const override;
    // The control the box is bound to, named by its title.
    std::string GetBoundControlId() const override;
    // The title's text block; may be null.
    zhbTextBlock* GetTitleTextBlock() const;

private:
    Facade::zinCheckBoxControlFacade* mBox;
    Facade::zccFormSetFacade* mFormSet;
};

CheckBoxControlImpl* CreateCheckBoxControl(zinCheckBoxControl* box, const std::string& computedId,
                                           Facade::zccFormSetFacade* formSet);

// Popups, lists and radio-button groups hold no form of their own: their form-field context
// stays as the caller had it.

// What a popup and a list answer alike from their runtime list; takes the facade over.
// Instantiated for those two kinds only.
template <class Kind, class KindFacade>
class ListItemsControlOf : public ForwardingControlOf<Kind> {
public:
    ListItemsControlOf(ControlImpl* common, KindFacade* items) noexcept
        : ForwardingControlOf<Kind>(common), mItems(items)
    {
    }
    ~ListItemsControlOf() override;

    std::string GetReaderText() const override;
    bool IsTiedToField() const override;
    void GetItems(std::vector<std::string>& items) const override;
    int32_t GetValue() const override;
    std::string GetBoundControlId() const override;

protected:
    KindFacade* mItems;
};

class PopupControlImpl : public ListItemsControlOf<PopupControl, Facade::zinPopupControlFacade> {
public:
    using ListItemsControlOf::ListItemsControlOf;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitPopupControl(*this); }
};

PopupControlImpl* CreatePopupControl(zinPopupControl* popup, const std::string& computedId);

class ListControlImpl : public ListItemsControlOf<ListControl, Facade::zinListControlFacade> {
public:
    using ListItemsControlOf::ListItemsControlOf;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitListControl(*this); }
    // An index past the items selects nothing; errors are dropped.
    void SetValue(int32_t index) override;
    int32_t GetHeight() const override;
    int32_t GetInitialValue() const override;
};

ListControlImpl* CreateListControl(zinListControl* list, const std::string& computedId);

class RadioButtonsControlImpl : public ForwardingControlOf<RadioButtonsControl> {
public:
    // Takes the facade over; the form set stays the dialog's.
    RadioButtonsControlImpl(ControlImpl* common, Facade::zinRadioButtonControlFacade* radio,
                            Facade::zccFormSetFacade* formSet) noexcept
        : ForwardingControlOf(common), mRadio(radio), mFormSet(formSet)
    {
    }
    Facade::zccFormSetFacade* GetFormSet() const noexcept { return mFormSet; }
    ~RadioButtonsControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitRadioButtonsControl(*this); }
    // Formatted items keep their formatting, other items are one plain run each.
    void GetButtonTitles(std::vector<std::vector<TextRun*>*>& titles) const override;
    int32_t GetSelectedItem() override;
    // Stores what the button stands for; errors are dropped.
    void SetSelectedItem(int32_t index) override;
    bool IsVertical() const override;
    // As it stands, without selecting: 65535 for none.
    uint16_t GetCurrentSelection() const;

private:
    Facade::zinRadioButtonControlFacade* mRadio;
    Facade::zccFormSetFacade* mFormSet;
};

RadioButtonsControlImpl* CreateRadioButtonsControl(zinRadioButtonControl* radio, const std::string& computedId,
                                                   Facade::zccFormSetFacade* formSet);

// The display kinds read their runtime control when asked; without one they answer empty.

class TextControlImpl : public ForwardingControlOf<TextControl> {
public:
    // Takes the facade over; the form set stays the dialog's.
    TextControlImpl(ControlImpl* common, Facade::zinTextControlFacade* text, Facade::zccFormSetFacade* formSet) noexcept
        : ForwardingControlOf(common), mText(text), mFormSet(formSet)
    {
    }
    Facade::zccFormSetFacade* GetFormSet() const noexcept { return mFormSet; }
    ~TextControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitTextControl(*this); }
    void GetTextValue(std::vector<TextRun*>& runs) const override;
    // May be null.
    zhbTextBlock* GetTextBlock() const;

private:
    Facade::zinTextControlFacade* mText;
    Facade::zccFormSetFacade* mFormSet;
};

TextControlImpl* CreateTextControl(zinTextControl* text, const std::string& computedId,
                                   Facade::zccFormSetFacade* formSet);

class GraphicControlImpl : public ForwardingControlOf<GraphicControl> {
public:
    // Takes the facade over.
    GraphicControlImpl(ControlImpl* common, Facade::zinGraphicControlFacade* graphic) noexcept
        : ForwardingControlOf(common), mGraphic(graphic)
    {
    }
    ~GraphicControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitGraphicControl(*this); }
    // A graphic by number as "12.png", by name with ".png" unless it has an extension.
    std::string GetGraphicName() const override;

private:
    Facade::zinGraphicControlFacade* mGraphic;
};

GraphicControlImpl* CreateGraphicControl(zinGraphicControl* graphic, const std::string& computedId);

class SeparatorControlImpl : public ForwardingControlOf<SeparatorControl> {
public:
    // Takes the facade over.
    SeparatorControlImpl(ControlImpl* common, Facade::zinSeparatorControlFacade* separator) noexcept
        : ForwardingControlOf(common), mSeparator(separator)
    {
    }
    ~SeparatorControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitSeparatorControl(*this); }
    std::string GetStyle() const override;

private:
    Facade::zinSeparatorControlFacade* mSeparator;
};

SeparatorControlImpl* CreateSeparatorControl(zinSeparatorControl* separator, const std::string& computedId);

class SpacerControlImpl : public ForwardingControlOf<SpacerControl> {
public:
    // Takes the facade over.
    SpacerControlImpl(ControlImpl* common, Facade::zinSpacerControlFacade* spacer) noexcept
        : ForwardingControlOf(common), mSpacer(spacer)
    {
    }
    ~SpacerControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitSpacerControl(*this); }

private:
    Facade::zinSpacerControlFacade* mSpacer;
};

SpacerControlImpl* CreateSpacerControl(zinSpacerControl* spacer, const std::string& computedId);

// Stands on the form of its field, as the field-bound kinds do.
class HelpSummaryControlImpl : public ForwardingControlOf<HelpSummaryControl> {
public:
    // Takes the facade over; the form set stays the dialog's.
    HelpSummaryControlImpl(ControlImpl* common, Facade::zinHelpSummaryControlFacade* summary,
                           Facade::zccFormSetFacade* formSet) noexcept
        : ForwardingControlOf(common), mSummary(summary), mFormSet(formSet)
    {
    }
    Facade::zccFormSetFacade* GetFormSet() const noexcept { return mFormSet; }
    ~HelpSummaryControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitHelpSummaryControl(*this); }
    void GetHelpText(std::vector<TextRun*>& runs) const override;
    std::string GetTitle() const override;
    std::string GetStyle() const override;
    // May be null.
    zhbTextBlock* GetHelpTextBlock() const;

private:
    Facade::zinHelpSummaryControlFacade* mSummary;
    Facade::zccFormSetFacade* mFormSet;
};

HelpSummaryControlImpl* CreateHelpSummaryControl(zinHelpSummaryControl* summary, const std::string& computedId,
                                                 Facade::zccFormSetFacade* formSet);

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

// The card-number edit. Its value leaves only masked: the whole number stays in the form field,
// out of the dialog texts hosts write and show (issue #233).
class CreditCardEditTextControlImpl : public ForwardingControlOf<CreditCardEditTextControl> {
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

    std::string GetReaderText() const override;
    bool IsTiedToField() const override;
    // A card edit is never read-only.
    bool IsReadOnly() const override { return false; }

private:
    Facade::zinCCEditControlFacade* mEdit;
    TextValue* mValue;
};

CreditCardEditTextControlImpl* CreateCreditCardEditTextControl(zinCCEditControl* edit, const std::string& computedId);

// One radio button of a named group.
class SingleRadioButtonControlImpl : public ForwardingControlOf<SingleRadioButtonControl> {
public:
    // Takes the facade over; the form set stays the dialog's.
    SingleRadioButtonControlImpl(ControlImpl* common, Facade::zinSingleRadioButtonControlFacade* radio,
                                 Facade::zccFormSetFacade* formSet) noexcept
        : ForwardingControlOf(common), mRadio(radio), mFormSet(formSet)
    {
    }
    Facade::zccFormSetFacade* GetFormSet() const noexcept { return mFormSet; }
    ~SingleRadioButtonControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitSingleRadioButtonControl(*this); }
    // The label's text block formatted over the held form set.
    void GetTitle(std::vector<TextRun*>& runs) const override;
    std::string GetGroupId() const override;
    // Whether the group's value is this button's; false when it can't be read or without a runtime button.
    bool GetInitialValue() const override;
    // May be null.
    zhbTextBlock* GetTitleTextBlock() const;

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
