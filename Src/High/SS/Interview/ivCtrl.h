// The Interview controls over the runtime controls: buttons with their push,
// edit texts with their text value and edit attributes, check boxes and the
// choice controls. Each control owns its kind facade and its common part and
// reads the runtime control through them only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/Interview/ivDialog.h"
#include "Src/High/SS/Interview/ivForm.h"
#include "Src/Low/P/Primary/pString.h"

namespace Facade {
class zedFieldEditControlFacade;
class zinButtonControlFacade;
class zinCheckBoxControlFacade;
class zinEditTextControlFacade;
class zinListItemsFacade;
}  // namespace Facade

class zhbTextBlock;
class zinButtonControl;
class zinCheckBoxControl;
class zinControlBase;
class zinEditTextControl;
class zinListControlBase;

namespace Interview {

// Forwards the common properties to the held common part.
class ForwardingControl : public Control {
public:
    explicit ForwardingControl(ControlImpl* common) noexcept : mCommon(common) {}
    ~ForwardingControl() override;
    ForwardingControl(const ForwardingControl&) = delete;
    ForwardingControl& operator=(const ForwardingControl&) = delete;

    std::string GetComputedId() const override { return mCommon->GetComputedId(); }
    int32_t GetPlacement() const override { return mCommon->GetPlacement(); }
    int32_t GetColSpan() const override { return mCommon->GetColSpan(); }
    int32_t GetWidth() const override { return mCommon->GetWidth(); }
    int32_t GetHAlign() const override { return mCommon->GetHAlign(); }
    int32_t GetVAlign() const override { return mCommon->GetVAlign(); }
    std::string GetControlId() const override { return mCommon->GetControlId(); }
    void GetFormFieldContext(FormFieldContext& rContext) const override { mCommon->GetFormFieldContext(rContext); }

protected:
    ControlImpl* mCommon;
};

// The kinds of a button: 0 in the dialog body, 1 Back, 2 skip the review, 3 Print,
// 4 the dialog's own button in the button bar, 5 Continue, 6 download, 7 the seventh.
class ButtonControlImpl : public ForwardingControl, public ButtonControl, public PushValue {
public:
    // Takes both facades over; null without a runtime button.
    ButtonControlImpl(ControlImpl* common, Facade::zinButtonControlFacade* button, int32_t kind);
    ~ButtonControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitButtonControl(*this); }
    int32_t GetKind() const override { return mKind; }
    bool Push() override;
    // The index of the title's key among the style names; 0 without one.
    int32_t GetType() const;
    std::string GetTitle() const;
    int32_t GetStyle() const;
    bool IsBack() const { return GetKind() == 1; }
    bool IsEnginePlaced() const { return mKind != 0; }

    static const std::vector<zpString>& StyleNames();

private:
    Facade::zinButtonControlFacade* mButton;
    int32_t mKind;
};

ButtonControlImpl* CreateButtonControl(zinButtonControl* button, const std::string& computedId, int32_t kind);

class EditTextControlImpl : public ForwardingControl, public TextValue, public EditAttributes {
public:
    // Takes all over.
    EditTextControlImpl(ControlImpl* common, Facade::zinEditTextControlFacade* edit,
                        Facade::zedFieldEditControlFacade* field, TextValue* value);
    ~EditTextControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitEditTextControl(*this); }
    std::string GetTextValue() override { return mValue->GetTextValue(); }
    std::string SetTextValue(const std::string& text) override { return mValue->SetTextValue(text); }
    std::string GetMaxValue() const override { return mAttributes.GetMaxValue(); }
    std::string GetMinValue() const override { return mAttributes.GetMinValue(); }
    uint16_t GetMaxLength() const override { return mAttributes.GetMaxLength(); }
    uint8_t GetType() const override { return mAttributes.GetType(); }
    uint8_t GetSubType() const override { return mAttributes.GetSubType(); }
    bool IsTaintable() const override { return mAttributes.IsTaintable(); }

    std::string GetReaderText() const;
    bool IsTiedToField() const;
    bool IsReadOnly() const;
    // Only a read-only edit text has a style.
    std::string GetStyle() const;

private:
    Facade::zinEditTextControlFacade* mEdit;
    Facade::zedFieldEditControlFacade* mField;
    EditAttributesImpl mAttributes;
    TextValue* mValue;
};

EditTextControlImpl* CreateEditTextControl(zinEditTextControl* edit, const std::string& computedId);

class CheckBoxControlImpl : public ForwardingControl {
public:
    CheckBoxControlImpl(ControlImpl* common, Facade::zinCheckBoxControlFacade* box) noexcept
        : ForwardingControl(common), mBox(box)
    {
    }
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
};

CheckBoxControlImpl* CreateCheckBoxControl(zinCheckBoxControl* box, const std::string& computedId);

// Popups, lists and radio-button groups: items and one selected index.
class ChoiceControlImpl : public ForwardingControl {
public:
    enum Kind { kPopup, kList, kRadio };
    ChoiceControlImpl(ControlImpl* common, Facade::zinListItemsFacade* items, Kind kind) noexcept
        : ForwardingControl(common), mItems(items), mKind(kind)
    {
    }
    ~ChoiceControlImpl() override;

    void Accept(DialogControlVisitor& visitor) override { visitor.VisitChoiceControl(*this); }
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

private:
    Facade::zinListItemsFacade* mItems;
    Kind mKind;
};

ChoiceControlImpl* CreateChoiceControl(zinListControlBase* list, const std::string& computedId,
                                       ChoiceControlImpl::Kind kind);

// A kind shown as it is: its texts read from the runtime control when asked.
class DisplayControlImpl : public ForwardingControl {
public:
    enum Kind { kText, kGraphic, kSeparator, kSpacer, kHelpSummary };
    DisplayControlImpl(ControlImpl* common, zinControlBase* control, Kind kind) noexcept
        : ForwardingControl(common), mControl(control), mKind(kind)
    {
    }
    void Accept(DialogControlVisitor& visitor) override { visitor.VisitDisplayControl(*this); }
    Kind GetKind() const noexcept { return mKind; }
    // The text's or help summary's formatted block; null for the other kinds.
    zhbTextBlock* GetTextBlock() const;
    // A graphic by number as "12.png", by name with ".png" unless it has an extension.
    std::string GetGraphicName() const;
    // Separators and help summaries.
    std::string GetStyle() const;
    // Help summaries.
    std::string GetTitle() const;

private:
    zinControlBase* mControl;
    Kind mKind;
};

DisplayControlImpl* CreateDisplayControl(zinControlBase* control, const std::string& computedId,
                                         DisplayControlImpl::Kind kind);

}  // namespace Interview
