// The containers of an interview dialog: the toggle panel, whose children
// another control's value shows or enables, and the if, for-each and composite
// kinds. What makes the last three conditional, repeated or computed happens
// while a collection builds its children: their controls go straight into that
// collection, so these classes add nothing at run time.
#pragma once

#include <cstdint>

#include "Src/High/SS/Intrview/inCtrlBs.h"

class zinTogglePanelControl : public zinControlCollectionBase {
public:
    static constexpr uint16_t kClassID = 1445;
    static constexpr uint32_t kKind = 29;

    using zinControlCollectionBase::zinControlCollectionBase;
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitTogglePanelControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    // The bound control's id.
    void GetTitle(zpError& rError, zpString& out) const override;
    // Reads the panel's terms, then builds the children; reached from the collection's initialisation too.
    void InitChildren(zpError& rError, const zinAttDialogControlBase& description, zpcExpnEvaluator& evaluator,
                      const zpString* dialogTag) override;

    uint16_t GetShowHideFlag() const { return mShowHide; }
    uint16_t GetCompareValue() const { return mCompareValue; }
    uint32_t GetCompareOperator() const { return mOperator; }
    const zpString& GetBoundControlID() const { return mBound; }
    // Kept for the front end that evaluates the terms; nothing here sets it.
    uint16_t GetDisplayState() const { return mDisplayState; }
    void SetDisplayState(uint16_t state) { mDisplayState = state; }

private:
    uint16_t mShowHide = 0;
    uint16_t mCompareValue = 0;
    zpString mBound;
    uint16_t mDisplayState = 0;
    uint32_t mOperator = 0;
};

class zinIfControl : public zinControlCollectionBase {
public:
    static constexpr uint16_t kClassID = 1453;
    static constexpr uint32_t kKind = 35;

    using zinControlCollectionBase::zinControlCollectionBase;
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitIfControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
};

class zinForEachControl : public zinControlCollectionBase {
public:
    static constexpr uint16_t kClassID = 1454;
    static constexpr uint32_t kKind = 36;

    using zinControlCollectionBase::zinControlCollectionBase;
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitForEachControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
};

class zinControlComposite : public zinControlCollectionBase {
public:
    static constexpr uint16_t kClassID = 1455;
    static constexpr uint32_t kKind = 37;

    using zinControlCollectionBase::zinControlCollectionBase;
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitControlComposite(*this); }
    uint32_t GetControlKind() const override { return kKind; }
};
