// zinTextEditBase: an edit control that shows its value as text and takes
// text back through the same edit models the form view uses: the field's own
// edit model (format, mask, limits, pick list) for a field, a plain edit model
// of the local's type for a local. zinEditTextControl is the plain edit text.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/Intrview/inEdCtBs.h"

class zedEditControl;
class zedFieldEditControl;
class zedForm;

class zinTextEditBase : public zinEditControlBase {
public:
    zinTextEditBase();
    // The edit control base's value constructor, then the edit model of the binding.
    zinTextEditBase(zpError& rError, uint16_t tied, uint16_t localNumber, zccFormFieldAddress* field,
                    uint32_t placement, uint32_t vAlign, uint32_t hAlign, uint16_t width, uint16_t span,
                    uint16_t leading, uint16_t extra, const zpString& reader);
    ~zinTextEditBase() override;

    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;
    // Builds the edit model of the binding; fromValue reads the local's value for its type.
    void CreateControl(zpError& rError, bool fromValue);
    // The stored value as the edit model shows it; never creates a form.
    void LoadValue(zpError& rError, zpString& out);
    // What the user typed, validated and stored by ValidateAndStoreValue.
    zpError SetEnteredText(const zpString& text) { return mText.Assign(text); }
    const zpString& GetEnteredText() const { return mText; }
    // The edit model's answer (0 accepted, 5 incomplete: both stored; any other refused, nothing
    // stored); 1 on any error.
    uint16_t ValidateAndStoreValue(zpError& rError, uint16_t flag);

    zedEditControl* GetLocalEditModel() const { return mLocalModel.get(); }
    zedFieldEditControl* GetFieldEditModel() const { return mFieldModel.get(); }

private:
    void BuildFieldModel(zpError& rError, zpString& text);

    std::unique_ptr<zedEditControl> mLocalModel;
    std::unique_ptr<zedFieldEditControl> mFieldModel;
    std::unique_ptr<zedForm> mFormModel;
    std::unique_ptr<zccFormFieldAddress> mModelAddress;
    zpString mText;
};

class zinEditTextControl : public zinTextEditBase {
public:
    static constexpr uint16_t kClassID = 1415;
    static constexpr uint32_t kKind = 13;

    zinEditTextControl() = default;
    // A control made in code; styleText, when given, is its second text.
    zinEditTextControl(zpError& rError, uint16_t tied, uint16_t localNumber, zccFormFieldAddress* field,
                       uint32_t placement, uint32_t vAlign, uint32_t hAlign, uint16_t width, uint16_t span,
                       uint16_t leading, uint16_t readOnly, const zpString* styleText, uint16_t extra,
                       const zpString& reader)
        : zinTextEditBase(rError, tied, localNumber, field, placement, vAlign, hAlign, width, span, leading, extra,
                          reader),
          mHasStyle(styleText ? 1 : 0), mReadOnly(readOnly)
    {
        if (styleText)
            mStyle.Assign(*styleText);
    }
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitEditTextControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;
    // The style text when the description gave one.
    bool GetText(zpString& out) const;
    uint16_t GetReadOnly() const { return mReadOnly; }
    // A table cell shows its column's setting and style.
    void CopyShowingOf(const zinEditTextControl& other)
    {
        mStyle.Assign(other.mStyle);
        mHasStyle = other.mHasStyle;
        mReadOnly = other.mReadOnly;
    }

private:
    zpString mStyle;
    uint16_t mHasStyle = 0;
    uint16_t mReadOnly = 0;
};

// The card-number edit: a text edit of its own kind, so that the dialog layer gives it a card editor.
// A card field's own type picks the card-number string editor.
class zinCCEditControl : public zinTextEditBase {
public:
    static constexpr uint16_t kClassID = 1446;
    static constexpr uint32_t kKind = 31;

    zinCCEditControl() = default;
    // A card edit made in code takes the text edit's values as they are.
    using zinTextEditBase::zinTextEditBase;
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitCCEditControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
};
