// The table control: a grid of cells, one row per row of a form's table
// (table mode) or per copy of a form (record mode), one column per child of
// its description. The children are the column templates, bound to the first
// row; every cell gets a fresh control of its column's kind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Intrview/inCtrlBs.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zccFormAddress;
class zccFormFieldAddress;
class zccFormSet;

class zinTableControl : public zinControlCollectionBase {
public:
    static constexpr uint16_t kClassID = 1426;
    static constexpr uint32_t kKind = 2;

    zinTableControl();
    ~zinTableControl() override;
    uint16_t GetClassID() const override { return kClassID; }
    int Accept(zinControlBaseVisitor& visitor) override { return visitor.VisitTableControl(*this); }
    uint32_t GetControlKind() const override { return kKind; }
    void InitChildren(zpError& rError, const zinAttDialogControlBase& description, zpcExpnEvaluator& evaluator,
                      const zpString* dialogTag) override;

    // The caller owns it: an edit text, check box or popup like its column's; null outside the
    // limits, for a column of another kind or on error.
    zinControlBase* CreateCellControl(zpError& rError, uint16_t row, uint16_t column);
    // The index of the last row shown: the used rows and one empty row, within the limit.
    uint16_t GetRowCount(zpError& rError);
    uint16_t GetMaxRows(zpError& rError) const { return rError.IsOK() ? mMaxRows : 0; }
    // direction 0 forward, 1 backward; false past either end.
    bool GetNextCell(zpError& rError, uint16_t row, uint16_t column, uint16_t direction, uint16_t& outRow,
                     uint16_t& outColumn);
    // Table mode only; 542 in record mode.
    zpError DeleteRow(zpError& rError, uint16_t row);
    void GetRowText(zpError& rError, uint16_t row, zpString& out);
    static constexpr uint16_t kNoKeyColumn = 65535;
    // Table mode: the first column bound to the field through which the table links to its rows'
    // form; kNoKeyColumn without one, in record mode or on any error.
    uint16_t GetKeyColumn(zpError& rError);
    // The caller owns it: the column's address with its last level at copy.
    zccFormFieldAddress* MakeRecordFieldAddress(zpError& rError, const zccFormFieldAddress& column, uint16_t copy);

    uint16_t GetHeadingCount() const { return uint16_t(mHeadings.size()); }
    // Empty past the count.
    zpString GetHeading(uint16_t index) const { return index < mHeadings.size() ? mHeadings[index] : zpString(); }
    zccFormSet* GetFormSet() const { return mFormSet; }
    uint16_t GetSetting1() const { return mSetting1; }
    uint8_t GetSetting2() const { return mSetting2; }
    uint16_t GetSetting3() const { return mSetting3; }
    uint16_t GetRecordMode() const { return mRecordMode; }
    uint16_t GetHighestRow() const { return mHighestRow; }

private:
    std::unique_ptr<zccFormAddress> mAddress;
    zccFormSet* mFormSet = nullptr;
    uint16_t mSetting1 = 0;
    uint8_t mSetting2 = 0;
    uint16_t mSetting3 = 0;
    uint16_t mMaxRows = 0;
    uint16_t mHighestRow = 0;
    uint16_t mRecordMode = 0;
    std::vector<zpString> mHeadings;
    zctFormID mTableID;
};
