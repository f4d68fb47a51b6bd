// The dialog statement (kind 52) and the control descriptions it holds.
//
// Every description is a header (kind, placement, alignments, width, column
// span, leading flag, optional label and name) followed by the parts of its
// kind. The parts of each kind are one table (zinDialogKindParts), read here
// and written by the template builder, so that both agree on every layout.
// Binding walks the parts and records where each one starts; a part that
// would pass the bytes left makes the description unreadable. Containers hold
// their children as a region: a 32-bit length and a 32-bit-indexed list.
#pragma once

#include <cstdint>

#include "Src/Low/AT/Intrview/inAtTpc.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"

class zhhAttFAQList;

// What a part of a description is.
enum class zinDlgPart : uint8_t {
    kU8, kU16, kText, kZText, kValue,
    kValueList,      // a kind-0 list of values
    kFormAddrList,   // a kind-0 list of form addresses
    kFieldAddrList,  // a kind-0 list of field addresses
    kTextList,       // a kind-0 list of texts
    kFormAddr, kTableAddr, kCall,
    kRegion,         // 32-bit length, indexed control list
    kListSource,     // the list part's source byte and its data
    kColumns,        // field addresses, then a 16-bit width and an 8-bit total flag per address
    kTopicAddr,      // an interview topic address
    kSeriesSpecifiers, // a kind-0 list of series specifiers; present when the flagged byte is 0
    kTableSeries,    // the table a series comes from; present when the flagged byte is 1
};

struct zinDlgPartInfo {
    zinDlgPart part;
    int8_t flag;  // the part (by number) whose non-zero byte says this one is present; -1 always
    const char* name;
};

struct zinDlgKindInfo {
    uint8_t kind;
    const char* name;  // the builder's keyword
    const zinDlgPartInfo* parts;
    uint8_t count;
};

// The parts of the header (numbers 0-10) and of each kind (numbers from 11), or null for a kind without a class.
const zinDlgKindInfo* zinDialogKindParts(uint8_t kind);
const zinDlgKindInfo* zinDialogKindByName(const char* name);
const zinDlgPartInfo* zinDialogHeaderParts(uint8_t& count);
// Statement size hooks of the interview's statement kinds.
void zinRegisterInterviewStatements();

inline constexpr uint8_t kinDlgMaxParts = 48;

class zinAttDialogControlBase : public zpcAttElem {
public:
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    uint8_t GetKind() const { return Byte(0); }
    uint8_t GetPlacement() const { return Byte(1); }
    uint8_t GetVAlign() const { return mData ? Byte(2) : 3; }
    uint8_t GetHAlign() const { return Byte(3); }
    uint16_t GetWidth() const { return Word(4); }
    uint16_t GetColSpan() const { return mData ? Word(6) : 1; }
    uint8_t GetLeadingFlag() const { return Byte(8); }
    bool GetLabel(zctAttString& text) const { return BindAt(9, text); }
    bool GetName(zctAttString& text) const { return BindAt(10, text); }
    // Part n of the kind's table: present, and bound into element.
    bool BindAt(uint8_t part, zctAttVarElemBase& element) const;
    bool HasPart(uint8_t part) const { return part < mCount && mAt[part] != 0; }
    // Where part n starts and the bytes left from there (for lists and the list part).
    bool GetPartData(uint8_t part, const uint8_t*& at, uint32_t& avail) const;
    uint32_t GetNumber(uint8_t part) const;
    uint8_t GetPartCount() const { return mCount; }
    // The list part's source (0 without one).
    uint8_t GetListSource() const;

protected:
    uint32_t mAt[kinDlgMaxParts] = {};  // offsets; 0 = absent
    uint8_t mCount = 0;
    uint32_t mEnd = 0;  // 0 = unreadable
    uint32_t mListAt = 0;
};

// Every container: the first region is its children.
class zinAttDlgControlCollectionBase : public zinAttDialogControlBase {
public:
    uint16_t GetChildCount() const { return RegionCount(0); }
    uint8_t GetChildKindAt(uint16_t index) const { return RegionKindAt(0, index); }
    bool GetChildAt(zinAttDialogControlBase& child, uint16_t index) const { return RegionAt(0, child, index); }

protected:
    uint16_t RegionCount(int which) const;
    uint8_t RegionKindAt(int which, uint16_t index) const;
    bool RegionAt(int which, zinAttDialogControlBase& child, uint16_t index) const;
    bool Region(int which, zctAttVarListPartBase& list) const;
};

// A control composite: its controls (one container description), then an ordinary routine;
// the routine part is what the base sees.
class zinAttControlCompositeRoutine : public zpcAttRoutine {
public:
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    const zinAttDlgControlCollectionBase& GetControls() const { return mControls; }

private:
    zinAttDlgControlCollectionBase mControls;
    uint32_t mLead = 0;
};

// What a dialog definition compiles to: an ordinary routine with nothing of its own.
class zinAttDialogDefinitionRoutine : public zpcAttRoutine {};

class zinAttDlgIfControl : public zinAttDlgControlCollectionBase {
public:
    bool GetCondition(zpcAttValue& value) const;
    uint16_t GetElseCount() const { return RegionCount(1); }
    uint8_t GetElseKindAt(uint16_t index) const { return RegionKindAt(1, index); }
    bool GetElseAt(zinAttDialogControlBase& child, uint16_t index) const { return RegionAt(1, child, index); }
};

// One series of a chart: a name value and a list of point values.
class zinAttChartSeriesSpecifier : public zpcAttElem {
public:
    uint32_t GetSize() const override;
    bool GetName(zpcAttValue& value) const;
    bool GetPoints(zctAttVarListPartBase& list) const;
};

// The chart's series given one by one: a kind-0 list of specifiers.
class zinAttChartSeriesSpecification : public zpcAttElem {
public:
    uint32_t GetSize() const override;
    uint16_t GetCount() const;
    zpError GetAt(uint16_t index, zinAttChartSeriesSpecifier& specifier) const;
};

// The chart's series from a table: presence byte of the field list, table address, field addresses.
class zinAttChartTableSeriesSpecification : public zpcAttElem {
public:
    uint32_t GetSize() const override;
    bool GetTableAddress(zpcAttTableAddress& table) const;
    // False when no fields are named.
    bool GetFields(zctAttVarListPartBase& list) const;
};

class zinAttDialogStatement : public zpcAttStatementBase {
public:
    zinAttDialogStatement();
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint32_t GetSize() const override;
    uint16_t GetControlCount() const;
    // 0 when index is out of range.
    uint8_t GetControlKindAt(uint16_t index) const;
    bool GetControlAt(zinAttDialogControlBase& control, uint16_t index) const;
    bool GetTitle(zpcAttValue& v) const { return Bind(kTitle, v); }
    bool GetSubTitle(zpcAttValue& v) const { return Bind(kSubTitle, v); }
    bool GetTitleGraphic(zpcAttValue& v) const { return Bind(kGraphic, v); }
    bool GetHideContinue(zpcAttValue& v) const { return Bind(kHideContinue, v); }
    bool GetHideBack(zpcAttValue& v) const { return Bind(kHideBack, v); }
    zpError GetTag(zpString& out) const;
    // Owned by the caller; null when absent.
    zpString* NewRoutineName(zpError& rError) const;
    uint16_t GetStartFieldCount() const;
    bool GetStartFieldAddressAt(zpError& rError, uint16_t index, zpcAttFormFieldAddress& address) const;
    bool GetStartFieldConditionAt(zpError& rError, uint16_t index, zpcAttValue& value) const;
    uint8_t GetMode() const { return Byte(7); }
    uint8_t GetButtonPlacement() const { return mData ? Byte(8) : 1; }
    uint8_t GetStartFieldSetting() const { return Byte(9); }
    uint8_t GetProcessControlFlag() const { return Byte(12); }
    uint16_t GetVersion() const { return Word(16); }
    bool HasFAQList() const { return mPart[kFAQ] != 0; }
    // Binds list to the dialog's help questions; false when it has none.
    bool GetFAQList(zhhAttFAQList& list) const;

private:
    enum : uint8_t { kTitle, kSubTitle, kGraphic, kTag, kFAQ, kRoutine, kHideContinue, kHideBack, kRegion, kFields,
                     kConditions, kParts };
    bool Bind(uint8_t part, zctAttVarElemBase& element) const;
    bool List(uint8_t part, zctAttVarListPartBase& list) const;
    uint32_t mPart[kParts] = {};
    uint32_t mEnd = 0;
};
