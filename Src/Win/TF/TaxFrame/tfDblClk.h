// ztfFieldDblClkRules and ztfAllocation: what a double-click on a field of a
// classic form view means.
//
// The rules follow the field's link to the form it leads to (a child form such
// as an itemization, a linked copy, or the template link's form) and show it,
// unless the document carries an allocation target that takes the
// double-click. The allocation target (taxpayer, spouse or joint amounts) is
// abstract: a product registers a concrete one under "ztfAllocationCmdTarget".
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

class zccForm;
class zccValueFormSet;
class zctForm;
class ztfClassicFormView;
class ztfDocument;

// The alert for a link target the form set does not carry.
inline constexpr uint16_t ktfNotInThisVersionText = 10600;
inline constexpr uint16_t ktfAllocationTipText = 10654;
inline constexpr uint16_t ktfAllocationTipDefault = 10656;
inline constexpr uint16_t ktfAllocationTipTitle = 10657;
// Posted to the main window once while the indicators are off.
inline constexpr UINT ktfAllocationHintCommand = 10044;
inline constexpr UINT ktfFormDataChanged = 2125;
// The value states the rules read.
inline constexpr uint16_t ktfValueComputed = 0x0002;
inline constexpr uint16_t ktfValueConverted = 0x0004;
inline constexpr uint16_t ktfValueOverride = 0x0008;
inline constexpr uint16_t ktfValueFromStateReturn = 0x0100;
inline constexpr uint16_t ktfValueCalcDefault = 0x1000;
inline constexpr uint16_t ktfValueSpouse = 0x2000;
inline constexpr uint16_t ktfValueJoint = 0x4000;

class ztfFieldDblClkRules {
public:
    // Remembers the form the view shows now; the rules act only while it still does.
    explicit ztfFieldDblClkRules(ztfClassicFormView* view);
    virtual ~ztfFieldDblClkRules();

    // 0, 1 when an allocation target took the click, or an error code.
    virtual uint16_t OnDoubleClick();
    virtual bool AllowTarget(zctForm* formTemplate);
    virtual void OnDynamicLinkTarget(zccForm* target);

    // False only for a converted value that is neither overridden nor from a state return.
    bool ValueAllowsLink(zpError& rError, uint16_t field, uint16_t index);

    ztfClassicFormView* GetView() const noexcept { return mView; }
    zccForm* GetForm() const noexcept { return mForm; }

private:
    ztfClassicFormView* mView;
    zccForm* mForm;
};

class ztfAllocationCmdTarget : public zafCommandTarget {
public:
    explicit ztfAllocationCmdTarget(const char* name = "ztfAllocationCmdTarget") : zafCommandTarget(name) {}
    // The enabled query: whether allocation applies; a target that cannot tell answers no.
    virtual uint16_t IsAllocationOn() { return 0; }
};

class ztfAllocation : public ztfAllocationCmdTarget {
public:
    explicit ztfAllocation(ztfDocument* document);
    ~ztfAllocation() override;

    // Whether allocation applies to the document's active form set.
    uint16_t IsAllocationOn() override;
    // Non-zero when the target handled the field double-click.
    virtual uint16_t HandleDoubleClick() = 0;

    // Called on each click of an allocation button; every third click on a
    // field that takes supporting details shows the tip until it is turned off.
    void ShowTipIfDue();
    // 1 taxpayer ("T"), 2 spouse ("S"), 3 joint ("J"), else 0.
    static uint16_t LetterToAllocation(char letter);
    static void SetShowIndicators(uint16_t value);
    static uint16_t GetShowIndicators();
    // Forgets the class-wide answer (a new run, or a test).
    static void ResetCache();

    ztfDocument* GetDocument() const noexcept { return mDocument; }
    uint16_t IsHintPending() const noexcept { return mHintPending; }
    int16_t GetTipCounter() const noexcept { return mTipCounter; }
    uint16_t IsTipSuppressed() const noexcept { return mTipSuppressed; }

private:
    ztfDocument* mDocument;
    uint16_t mHintPending = 0;
    int16_t mTipCounter = 0;
    uint16_t mTipSuppressed = 0;
};
