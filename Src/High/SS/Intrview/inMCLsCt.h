// The multi-copy list box: the records one interview topic handles (the
// copies of a form, or the used rows of one or more tables), each a line of
// its title and one value per column, with column totals. Adding answers the
// interview, editing jumps down into the record's topic, deleting goes through
// the engine or, with custom delete, runs the record's topic with a marker.
// Records are not cached: every query walks the forms or rows again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Intrview/inCtrlBs.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"

class zccFormSet;
class zpcFormRecordContext;
class zinInterviewItem;

class zinColumnSpecification : public zpBase {
public:
    zinColumnSpecification(const char fieldID[8], const zpString& heading, uint16_t index, uint16_t width,
                           uint16_t total);
    const zctFormID& GetFieldID() const { return mField; }
    const zpString& GetHeading() const { return mHeading; }
    uint16_t GetFieldIndex() const { return mIndex; }
    uint16_t GetWidth() const { return mWidth; }
    uint16_t GetTotalFlag() const { return mTotal; }

private:
    zctFormID mField;
    zpString mHeading;
    uint16_t mIndex = 0, mWidth = 0, mTotal = 0;
};

class zinMCListBoxRecordValues : public zpBase {
public:
    // 0 for a table row; a form copy 1 without estimated or overridden values, else 2.
    uint32_t GetStatus() const { return mStatus; }
    const zpString& GetTitle() const { return mTitle; }
    const std::vector<zpString>& GetValues() const { return mValues; }

private:
    friend class zinMCListBoxControl;
    uint32_t mStatus = 0;
    zpString mTitle;
    std::vector<zpString> mValues;
};

class zinMCListBoxControl : public zinControlBase {
public:
    static constexpr uint16_t kClassID = 1430;
    static constexpr uint32_t kKind = 20;

    zinMCListBoxControl();
    ~zinMCListBoxControl() override;
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitMCListBoxControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitFromDescription(zpError& rError, const zinAttDialogControlBase& description,
                             zpcExpnEvaluator& evaluator) override;

    uint16_t GetRecordCount(zpError& rError);
    // A new context the caller owns; 5 when record is not below the count.
    zpcFormRecordContext* GetRecordContext(zpError& rError, uint16_t record);
    // Replaces out's contents with records first to last; 6 for a bad range.
    void GetRecordValues(zpError& rError, uint16_t first, uint16_t last,
                         std::vector<std::unique_ptr<zinMCListBoxRecordValues>>& out);
    // One text per column, empty without the total flag.
    void GetColumnTotals(zpError& rError, std::vector<zpString>& out);
    // Empty without the total flag or on any failure of the sum; 5 for a bad column.
    void GetColumnTotal(zpError& rError, uint16_t column, zpString& out);
    // The field's type in record 0's template; 12 without records.
    void GetColumnInfo(zpError& rError, uint16_t column, uint8_t& type, uint16_t& width, uint16_t& total);
    // The record's form with its table and row: is-row 1 for a record of one table; with no table
    // a blank id and row 0; with several tables also no form.
    zccForm* GetRecordTable(zpError& rError, uint16_t record, zctFormID& tableID, uint16_t& row, uint16_t& isRow);
    uint16_t GetRemainingWidth() const;

    // Clears the error first, then answers the add answer.
    void AddCopy(zpError& rError);
    // What an Add button does: for form copies a new copy after the highest, whose topic the
    // interview calls at once (coming back to this list when it is done), then the add answer.
    // Table rows give the add answer alone; off a topic stage the copy is made and answered, not entered.
    void AddNewCopy(zpError& rError);
    void DeleteCopy(zpError& rError, uint16_t record);
    void EditCopy(zpError& rError, uint16_t record) { EditOrCustomDeleteCopy(rError, record, 0); }
    void CustomDeleteCopy(zpError& rError, uint16_t record) { EditOrCustomDeleteCopy(rError, record, 1); }
    // mode 0 edits, 1 runs the record's topic with local "MCUICustomDelete" = 1.
    void EditOrCustomDeleteCopy(zpError& rError, uint16_t record, uint16_t mode);

    uint16_t GetColumnCount() const { return uint16_t(mColumns.size()); }
    // Null past the count.
    const zinColumnSpecification* GetColumnAt(uint16_t i) const
    {
        return i < mColumns.size() ? mColumns[i].get() : nullptr;
    }
    const zpString& GetTopicName() const { return mTopic; }
    const zpString& GetAddAnswer() const { return mAdd; }
    bool HasAddAnswer() const { return !mAdd.IsEmpty(); }
    // Values 1 to 7 of the description as text (4 is the add answer).
    const zpString& GetValueText(uint16_t n) const;
    const zpString& GetExtraText1() const { return mExtra1; }
    const zpString& GetExtraText2() const { return mExtra2; }
    uint16_t GetExtraTextFlag() const { return mExtraFlag; }
    uint32_t GetDescriptionNumber() const { return mNumber; }
    uint16_t GetTableMode() const { return mTableMode; }
    uint16_t GetFlag1() const { return mFlag1; }
    uint16_t GetFlag2() const { return mFlag2; }
    uint16_t GetCustomDelete() const { return mCustomDelete; }
    const zctFormID& GetRecordFormID() const { return mRecordForm; }

private:
    struct Record {
        zccForm* form;
        uint16_t row;  // 0 for a form copy
    };
    // Every record in order, walked once per query.
    std::vector<Record> CollectRecords(zpError& rError);
    void BuildRecordContext(zpError& rError, zpcExpnEvaluator& evaluator);
    // The record's form and, in table mode, its row; the context is the caller's.
    zccForm* RecordForm(zpError& rError, uint16_t record, std::unique_ptr<zpcFormRecordContext>& context);
    uint16_t ValueIndex(const zinColumnSpecification& column, uint16_t row) const;
    void RowTitle(zpError& rError, zccForm* form, uint16_t row, zpString& out) const;
    // The item of the record numbered number (copy or row) below the current item; null without one.
    zinInterviewItem* RecordItem(zpError& rError, uint16_t number);

    uint32_t mNumber = 0;
    zpString mTopic;
    std::vector<std::unique_ptr<zinColumnSpecification>> mColumns;
    std::unique_ptr<zpcFormRecordContext> mContext;
    zctFormID mRecordForm;
    zpString mAdd, mText3;
    uint16_t mExtraFlag = 0;
    zpString mExtra1, mExtra2;
    zpString mText5, mText6, mText1, mText2, mText7;
    uint16_t mTableMode = 0;
    uint16_t mFlag1 = 1, mFlag2 = 1;
    uint16_t mCustomDelete = 0;
    zccFormSet* mFormSet = nullptr;
};
