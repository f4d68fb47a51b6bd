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

#include "Src/Low/AT/Intrview/inAtTpAd.h"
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
    // Binds list to the kind-0 list at part n; false (list unbound) when absent.
    bool BindList(uint8_t part, zctAttVarListPartBase& list) const;
    uint8_t Number8(uint8_t part) const { return uint8_t(GetNumber(part)); }
    uint16_t Number16(uint8_t part) const { return uint16_t(GetNumber(part)); }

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

// ---- the description of each kind; part numbers follow the kind's layout table ----

class zinAttDlgGridControl : public zinAttDlgControlCollectionBase {
public:
    bool GetGridName(zctAttString& name) const { return BindAt(13, name); }
};

// The grid's layout; no kind byte names it.
class zinAttDlgBulletedListControl : public zinAttDlgGridControl {};

class zinAttDlgTableControl : public zinAttDlgControlCollectionBase {
public:
    uint16_t GetFirstSetting() const { return Number8(12); }
    uint16_t GetSecondSetting() const { return Number8(13); }
    uint16_t GetThirdSetting() const { return Number8(14); }
    bool GetTableAddress(zpcAttTableAddress& table) const { return BindAt(15, table); }
};

class zinAttDlgTogglePanelControl : public zinAttDlgControlCollectionBase {
public:
    uint16_t GetCompareOperator() const { return Number8(12); }
    uint16_t GetShowHideFlag() const { return Number8(13); }
    bool GetBoundControlName(zctAttString& name) const { return BindAt(14, name); }
    uint16_t GetCompareValue() const { return Number16(15); }
};

class zinAttDlgForEachControl : public zinAttDlgControlCollectionBase {
public:
    bool GetTableAddress(zpcAttTableAddress& table) const { return BindAt(12, table); }
};

class zinAttDlgControlCompositeFunctionCall : public zinAttDlgControlCollectionBase {
public:
    bool GetCallStatement(zpcAttCallStatement& call) const { return BindAt(12, call); }
};

// The button part: type, title, and an answer when present.
class zinAttDlgButtonControl : public zinAttDialogControlBase {
public:
    uint16_t GetButtonType() const { return Number8(11); }
    bool GetTitle(zpcAttValue& value) const { return BindAt(13, value); }
    bool GetAnswer(zpcAttValue& value) const { return BindAt(14, value); }
};

class zinAttDlgPrintButtonControl : public zinAttDlgButtonControl {
public:
    // The forms to print: a list of form addresses.
    bool GetForms(zctAttVarListPartBase& list) const { return BindList(15, list); }
};

class zinAttDlgCallTopicButtonControl : public zinAttDlgButtonControl {
public:
    bool GetTopicAddress(zinAttTopicAddress& topic) const { return BindAt(15, topic); }
};

class zinAttDlgGraphicButtonControl : public zinAttDlgButtonControl {
public:
    bool GetFirstGraphic(zpcAttValue& value) const { return BindAt(15, value); }
    bool GetGraphicName(zpcAttValue& value) const { return BindAt(16, value); }
};

class zinAttDlgGenericButtonControl : public zinAttDlgButtonControl {
public:
    // Evaluates to key=value pairs separated by semicolons.
    bool GetParameters(zpcAttValue& value) const { return BindAt(15, value); }
};

class zinAttDlgProductDownloadControl : public zinAttDlgGenericButtonControl {};

// The edit part: what the control edits, a reader text, an extra byte.
class zinAttDlgEditControlBase : public zinAttDialogControlBase {
public:
    bool GetTarget(zpcAttValue& value) const { return BindAt(12, value); }
    bool GetReaderText(zpcAttValue& value) const { return BindAt(14, value); }
    uint16_t GetExtraByte() const { return Number8(15); }
};

class zinAttDlgEditTextControl : public zinAttDlgEditControlBase {
public:
    bool GetSecondText(zctAttString& text) const { return BindAt(17, text); }
    uint16_t GetReadOnlyFlag() const { return Number8(18); }
};

class zinAttDlgCheckBoxControl : public zinAttDlgEditControlBase {
public:
    bool GetText(zpcAttValue& value) const { return BindAt(17, value); }
    bool GetTitle(zctAttString& title) const { return BindAt(18, title); }
};

class zinAttDlgToggleButtonControl : public zinAttDlgCheckBoxControl {
public:
    bool GetState(zpcAttValue& value) const { return BindAt(17, value); }
    bool GetCollapsedText(zpcAttValue& value) const { return BindAt(18, value); }
    bool GetExpandedText(zpcAttValue& value) const { return BindAt(19, value); }
    bool GetTitle(zctAttString& title) const { return BindAt(20, title); }
};

class zinAttDlgFIListControl : public zinAttDlgEditControlBase {
public:
    uint16_t GetListNumber() const { return Number16(16); }
    bool GetFirstList(zctAttVarListPartBase& list) const { return BindList(18, list); }
    bool GetSecondList(zctAttVarListPartBase& list) const { return BindList(20, list); }
    uint16_t GetSetting() const { return Number8(21); }
};

class zinAttDlgSingleRadioButtonControl : public zinAttDlgEditControlBase {
public:
    bool GetLabelValue(zpcAttValue& value) const { return BindAt(17, value); }
    bool GetGroupId(zctAttString& text) const { return BindAt(18, text); }
    bool GetTitle(zctAttString& title) const { return BindAt(19, title); }
};

class zinAttDlgCCEditControl : public zinAttDlgEditControlBase {};

// The list part: the source byte and, per source, where the items come from.
class zinAttDlgListControlBase : public zinAttDlgEditControlBase {
public:
    // Sources 1 and 6: the item texts, and the stored values when present.
    bool GetItemTexts(zctAttVarListPartBase& list) const;
    bool GetItemValues(zctAttVarListPartBase& list) const;
    // Source 2: the absolute flag and the form address.
    uint16_t GetAbsoluteFlag() const;
    bool GetFormAddress(zpcAttFormAddress& address) const;
    // Source 3.
    bool GetTableAddress(zpcAttTableAddress& table) const;
    // Source 5: the three bytes together.
    bool GetTopicRange(uint8_t& minimum, uint8_t& range, uint8_t& filter) const;

private:
    // The source's data when the source is one of the two given.
    const uint8_t* SourceData(uint8_t source, uint8_t other, uint32_t& avail) const;
};

class zinAttDlgListControl : public zinAttDlgListControlBase {
public:
    uint16_t GetHeight() const { return Number16(17); }
    bool GetTitle(zctAttString& title) const { return BindAt(19, title); }
};

class zinAttDlgPopupControl : public zinAttDlgListControlBase {
public:
    bool GetTitle(zctAttString& title) const { return BindAt(18, title); }
};

class zinAttDlgRadioButtonControl : public zinAttDlgListControlBase {
public:
    uint16_t GetVerticalFlag() const { return Number8(17); }
    bool GetTitle(zctAttString& title) const { return BindAt(19, title); }
};

// Expanded over the outline's topics (list source 5).
class zinAttDlgGroupControlBase : public zinAttDlgListControlBase {};
class zinAttDlgCheckBoxGroupControl : public zinAttDlgGroupControlBase {};
class zinAttDlgSurveyGroupControl : public zinAttDlgGroupControlBase {};

class zinAttDlgTextControl : public zinAttDialogControlBase {
public:
    uint16_t GetTextBlockFlag() const { return Number8(11); }
    bool GetText(zpcAttValue& value) const { return BindAt(12, value); }
};

class zinAttDlgMovieControl : public zinAttDialogControlBase {
public:
    bool GetMovieName(zctAttString& name) const { return BindAt(11, name); }
};

class zinAttDlgHelpControl : public zinAttDialogControlBase {
public:
    bool GetHelpTopic(zctAttString& topic) const { return BindAt(11, topic); }
};

class zinAttDlgGraphicControl : public zinAttDialogControlBase {
public:
    bool GetGraphicName(zpcAttValue& value) const { return BindAt(11, value); }
};

class zinAttDlgSpacerControl : public zinAttDialogControlBase {};

class zinAttDlgMCListBoxControl : public zinAttDialogControlBase {
public:
    uint16_t GetDescriptionNumber() const { return Number16(11); }
    bool GetTopicName(zctAttString& name) const { return BindAt(12, name); }
    // 0 without columns.
    uint16_t GetColumnCount() const;
    // Column i's field address, width, heading (unbound without headings) and total flag; error 5 past
    // the count.
    zpError GetColumnAt(uint16_t index, zpcAttFieldAddress& field, uint16_t& width, zpcAttValue& heading,
                        uint16_t& total) const;
    // Values 1 to 7; the fourth is the answer given when a record is added.
    bool GetValue(uint16_t n, zpcAttValue& value) const;
    uint16_t GetFlag1() const { return mData ? Number8(24) : 1; }
    uint16_t GetFlag2() const { return mData ? Number8(25) : 1; }
    uint16_t GetCustomDelete() const { return Number8(26); }
    // False when the two extra texts are absent.
    bool GetExtraTexts(zctAttString& first, zctAttString& second) const;
};

class zinAttDlgOfferGroupControl : public zinAttDialogControlBase {
public:
    uint16_t GetOfferNumber() const { return Number16(11); }
};

class zinAttDlgExternalContentControl : public zinAttDialogControlBase {
public:
    bool GetFirstText(zctAttString& text) const { return BindAt(11, text); }
    bool GetSecondText(zctAttString& text) const { return BindAt(12, text); }
    bool GetThirdText(zctAttString& text) const { return BindAt(14, text); }
    // Parameter names (texts) and values; false without parameters.
    bool GetParameterNames(zctAttVarListPartBase& list) const { return BindList(16, list); }
    bool GetParameterValues(zctAttVarListPartBase& list) const { return BindList(17, list); }
};

class zinAttDlgHelpSummaryControl : public zinAttDialogControlBase {
public:
    bool GetStyleName(zctAttString& name) const { return BindAt(11, name); }
    bool GetTitle(zpcAttValue& value) const { return BindAt(12, value); }
    bool GetHelpText(zpcAttValue& value) const { return BindAt(13, value); }
};

class zinAttDlgSeparatorControl : public zinAttDialogControlBase {
public:
    uint16_t GetSeparatorNumber() const { return Number8(11); }
    bool GetStyleName(zctAttString& name) const { return BindAt(12, name); }
};

class zinAttChartSeriesSpecification;
class zinAttChartTableSeriesSpecification;

class zinAttDlgChartControl : public zinAttDialogControlBase {
public:
    // The header, the four bytes and the chart name; the series data is not counted.
    uint32_t GetSize() const override;
    uint16_t GetChartSetting() const { return Number8(11); }
    uint16_t GetSeriesSource() const { return Number8(12); }
    uint16_t GetChartNumber() const { return Number16(13); }
    bool GetChartName(zctAttString& name) const { return BindAt(14, name); }
    // Source 0 and source 1; false for the other source.
    bool GetSeriesSpecification(zinAttChartSeriesSpecification& series) const;
    bool GetTableSeriesSpecification(zinAttChartTableSeriesSpecification& series) const;
};

class zinAttDlgLegendControl : public zinAttDialogControlBase {
public:
    bool GetLegendName(zctAttString& name) const { return BindAt(11, name); }
    // The entries: values, each evaluating to a text.
    bool GetEntries(zctAttVarListPartBase& list) const { return BindList(12, list); }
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

// What follows a chart's name; unbound it has no size.
class zinAttChartSeriesSpecificationBase : public zpcAttElem {
public:
    void SetData(const uint8_t*, uint32_t) override {}
    uint32_t GetSize() const override { return 0; }

protected:
    void Bind(const uint8_t* data, uint32_t avail) { zpcAttElem::SetData(data, avail); }
};

// One series of a chart: a name value and a list of point values.
class zinAttChartSeriesSpecifier : public zpcAttElem {
public:
    uint32_t GetSize() const override;
    bool GetName(zpcAttValue& value) const;
    bool GetPoints(zctAttVarListPartBase& list) const;
};

// The chart's series given one by one: a kind-0 list of specifiers.
class zinAttChartSeriesSpecification : public zinAttChartSeriesSpecificationBase {
public:
    void SetData(const uint8_t* data, uint32_t avail) override { Bind(data, avail); }
    uint32_t GetSize() const override;
    uint16_t GetCount() const;
    zpError GetAt(uint16_t index, zinAttChartSeriesSpecifier& specifier) const;
};

// The chart's series from a table: presence byte of the field list, table address, field addresses.
class zinAttChartTableSeriesSpecification : public zinAttChartSeriesSpecificationBase {
public:
    void SetData(const uint8_t* data, uint32_t avail) override { Bind(data, avail); }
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
    // Copies the tag into out; nothing while rError holds an error.
    void GetTag(zpError& rError, zpString& out) const;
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
