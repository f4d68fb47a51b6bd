// The runtime controls of an interview dialog: the common base, the
// collection that builds its children through the dialog description, and the
// grid.
//
// A control is the model of one dialog element: it reads its compiled
// description once, keeps the placement the layout needs and, when it edits a
// field, a copy of that field's address. No window is made here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormFieldAddress;
class zinAttDialogControlBase;
class zinControlBase;
class zinButtonControl;
class zinCallTopicButtonControl;
class zinCCEditControl;
class zinChartControl;
class zinLegendControl;
class zinControlComposite;
class zinForEachControl;
class zinGenericButtonControl;
class zinIfControl;
class zinTogglePanelControl;
class zinCheckBoxControl;
class zinEditTextControl;
class zinExternalContentControl;
class zinFIListControl;
class zinGraphicControl;
class zinGridControl;
class zinHelpControl;
class zinHelpSummaryControl;
class zinListControl;
class zinMCListBoxControl;
class zinMovieControl;
class zinOfferGroupControl;
class zinPCM;
class zinPopupControl;
class zinRadioButtonControl;
class zinSeparatorControl;
class zinSingleRadioButtonControl;
class zinSpacerControl;
class zinTableControl;
class zinToggleButtonControl;
class zinGraphicButtonControl;
class zinTextControl;
class zpcExpnEvaluator;

// What a front end does with each kind; every call answers the visitor's result.
class zinControlBaseVisitor {
public:
    virtual ~zinControlBaseVisitor() = default;
    virtual int VisitGridControl(zinGridControl& control) = 0;
    virtual int VisitGraphicControl(zinGraphicControl& control);
    // Plain, print and graphic buttons alike.
    virtual int VisitButtonControl(zinButtonControl& control);
    virtual int VisitMovieControl(zinMovieControl& control);
    virtual int VisitHelpControl(zinHelpControl& control);
    virtual int VisitSpacerControl(zinSpacerControl& control);
    virtual int VisitTextControl(zinTextControl& control);
    virtual int VisitEditTextControl(zinEditTextControl& control);
    virtual int VisitCheckBoxControl(zinCheckBoxControl& control);
    virtual int VisitFIListControl(zinFIListControl& control);
    virtual int VisitPopupControl(zinPopupControl& control);
    virtual int VisitListControl(zinListControl& control);
    virtual int VisitRadioButtonControl(zinRadioButtonControl& control);
    virtual int VisitExternalContentControl(zinExternalContentControl& control);
    virtual int VisitHelpSummaryControl(zinHelpSummaryControl& control);
    virtual int VisitOfferGroupControl(zinOfferGroupControl& control);
    virtual int VisitSeparatorControl(zinSeparatorControl& control);
    virtual int VisitTogglePanelControl(zinTogglePanelControl& control);
    virtual int VisitIfControl(zinIfControl& control);
    virtual int VisitForEachControl(zinForEachControl& control);
    virtual int VisitControlComposite(zinControlComposite& control);
    // Generic and product-download buttons alike.
    virtual int VisitGenericButtonControl(zinGenericButtonControl& control);
    virtual int VisitCallTopicButtonControl(zinCallTopicButtonControl& control);
    virtual int VisitCCEditControl(zinCCEditControl& control);
    virtual int VisitMCListBoxControl(zinMCListBoxControl& control);
    virtual int VisitTableControl(zinTableControl& control);
    virtual int VisitChartControl(zinChartControl& control);
    virtual int VisitLegendControl(zinLegendControl& control);
    virtual int VisitSingleRadioButtonControl(zinSingleRadioButtonControl& control);
    // No runtime control visits these two: toggle buttons visit as check boxes and graphic
    // buttons as buttons. A visitor may still be handed one directly.
    virtual int VisitToggleButtonControl(zinToggleButtonControl& control);
    virtual int VisitGraphicButtonControl(zinGraphicButtonControl& control);
    // Kinds a visitor does not know come here.
    virtual int VisitOtherControl(zinControlBase& control)
    {
        (void)control;
        return 0;
    }
};

// The kinds of runtime controls and their class ids (0 for a kind without a runtime class).
struct zinControlKindInfo {
    uint32_t kind;
    const char* className;
    uint16_t classID;
};
const zinControlKindInfo* zinFindControlKind(uint32_t kind);

// A record topic's dialog names its multiple-copy form without a copy number
// and means the copy the topic is about: the levels of field that name a form
// of the process control's stage context without a copy take the context's
// copy. True when one did; nothing without a stage context.
bool zinBindToTopicCopy(zpError& rError, zinPCM* pcm, zccFormFieldAddress& field);

// A plain-text part of a description into out (emptied when absent); whether it was there.
bool zinReadDescriptionText(zpError& rError, const zinAttDialogControlBase& description, uint8_t part,
                            zpString& out);

class zinControlBase : public zpBase {
public:
    static constexpr uint16_t kClassID = 1410;

    zinControlBase();
    zinControlBase(uint32_t placement, uint32_t vAlign, uint32_t hAlign, uint16_t width, uint16_t span,
                   uint16_t leading);
    ~zinControlBase() override;
    zinControlBase(const zinControlBase&) = delete;
    zinControlBase& operator=(const zinControlBase&) = delete;

    uint16_t GetClassID() const override { return kClassID; }
    virtual int Accept(zinControlBaseVisitor& visitor) = 0;
    virtual uint32_t GetControlKind() const = 0;
    // False without a field address or when it names field 0.
    virtual bool GetFieldNumberAndIndex(zpError& rError, uint16_t& fieldNumber, uint16_t& index) const;
    virtual uint16_t GetButtonType() const { return 0; }
    virtual bool HasTitle() const { return false; }
    virtual void GetTitle(zpError& rError, zpString& out) const;
    // The common fields; every kind reads its own fields first and calls this last.
    virtual void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                                     zpcExpnEvaluator& evaluator);

    // The layout values of a control made without a description.
    void SetLayout(uint32_t placement, uint32_t vAlign, uint32_t hAlign, uint16_t width, uint16_t span,
                   uint16_t leading)
    {
        mPlacement = placement, mVAlign = vAlign, mHAlign = hAlign, mWidth = width, mSpan = span, mLeading = leading;
    }
    uint32_t GetPlacement() const { return mPlacement; }
    void SetPlacement(uint32_t placement) { mPlacement = placement; }
    uint32_t GetVAlign() const { return mVAlign; }
    uint32_t GetHAlign() const { return mHAlign; }
    uint16_t GetLeadingFlag() const { return mLeading; }
    uint16_t GetWidth() const { return mWidth; }
    void SetWidth(uint16_t width) { mWidth = width; }
    uint16_t GetColumnSpan() const { return mSpan; }
    zinPCM* GetProcessControl() const { return mPCM; }
    void SetProcessControl(zinPCM* pcm) { mPCM = pcm; }
    const zccFormFieldAddress* GetFieldAddress() const { return mField.get(); }
    // A copy of address.
    void SetFieldAddress(zpError& rError, const zccFormFieldAddress& address);
    // The bound field's form; a missing one is created and handed to the process control, and created is set.
    zccForm* GetForm(zpError& rError, bool* created);
    // False and out untouched when there is no label.
    bool GetLabel(zpString& out) const;
    void GetName(zpString& out) const { out.Assign(mName); }
    void SetName(const zpString& name) { mName.Assign(name); }

private:
    uint32_t mPlacement = 0;
    uint32_t mVAlign = 3;
    uint32_t mHAlign = 0;
    uint16_t mLeading = 0;
    uint16_t mWidth = 0;
    uint16_t mSpan = 1;
    zinPCM* mPCM = nullptr;
    std::unique_ptr<zccFormFieldAddress> mField;
    zpString mLabel;
    zpString mName;
};

class zinControlCollectionBase : public zinControlBase {
public:
    static constexpr uint16_t kClassID = 1424;

    using zinControlBase::zinControlBase;
    uint16_t GetClassID() const override { return kClassID; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;
    // Builds the children through the process control's dialog description; a failing child keeps the ones before.
    virtual void InitChildren(zpError& rError, const zinAttDialogControlBase& description, zpcExpnEvaluator& evaluator,
                              const zpString* dialogTag);
    virtual uint16_t GetControlCount() const { return uint16_t(mChildren.size()); }
    // Null at or past the count.
    virtual zinControlBase* GetControlAt(uint16_t index) const
    {
        return index < mChildren.size() ? mChildren[index].get() : nullptr;
    }
    // Takes ownership.
    void AddControl(zpError& rError, zinControlBase* control);

private:
    std::vector<std::unique_ptr<zinControlBase>> mChildren;
};

class zinGridControl : public zinControlCollectionBase {
public:
    static constexpr uint16_t kClassID = 1425;
    static constexpr uint32_t kKind = 1;

    using zinControlCollectionBase::zinControlCollectionBase;
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitGridControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    // Reached from the collection's initialisation as well.
    void InitChildren(zpError& rError, const zinAttDialogControlBase& description, zpcExpnEvaluator& evaluator,
                      const zpString* dialogTag) override;
    // False and out untouched when the grid has no name.
    bool GetGridName(zpString& out) const;

private:
    void ReadGridName(zpError& rError, const zinAttDialogControlBase& description);
    zpString mGridName;
};
