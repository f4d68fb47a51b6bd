// zcvAssignTable: carries one table of a source form into a table of a
// destination form column by column, and keeps the carried rows lined up
// with their source rows from one run to the next.
//
// Carried values go to their source rows. The bookkeeping is two kinds of
// record objects: on each source row a record order (1901) tells the row's
// number at the last run, on each destination row an element (1903) tells
// which of those numbers it mirrored. Rows moved on either side carry their
// objects along (they hang on the table's number, as the row moves of the
// forms expect), so the destination's saved values, records and linked forms
// follow their source rows; a value whose source row is gone takes a free row.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Src/High/SS/ConvCalc/cvTblMap.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccForm;
class zccFormBase;
class zccValue;
class zcvConversionCodeSection;
class zcvPersistentElement;
class zcvPersistentRecordOrder;

// A destination value saved before the run, with its place and state.
class zcvFullValue : public zpBase {
public:
    zcvFullValue(zccValue* value, uint16_t field, uint16_t oldRow, uint16_t state, uint8_t flags)
        : mValue(value), mField(field), mOldRow(oldRow), mState(state), mFlags(flags)
    {
    }
    ~zcvFullValue() override;
    zcvFullValue(const zcvFullValue&) = delete;
    zcvFullValue& operator=(const zcvFullValue&) = delete;

    const zccValue* GetValue() const { return mValue; }
    uint16_t GetFieldNumber() const { return mField; }
    uint16_t GetOldRow() const { return mOldRow; }
    uint16_t GetStateFlags() const { return mState; }
    uint8_t GetValueFlags() const { return mFlags; }
    uint16_t GetNewRow() const { return mNewRow; }
    void SetNewRow(uint16_t row) { mNewRow = row; }

private:
    zccValue* mValue;
    uint16_t mField;
    uint16_t mOldRow;
    uint16_t mState;
    uint8_t mFlags;
    uint16_t mNewRow = 0;
};

// The itemization of a carried source cell, carried once the cell is written.
class zcvFieldItemMap : public zpBase {
public:
    zcvFieldItemMap(zcvConversionCodeSection* section, zccFormBase* sourceForm, uint16_t sourceField,
                    uint16_t sourceRow, uint16_t field, uint16_t row)
        : mSection(section), mSourceForm(sourceForm), mSourceField(sourceField), mSourceRow(sourceRow), mField(field),
          mRow(row)
    {
    }
    // Carries it unless the destination cell lacks a bit of mask.
    void Apply(zpError& rError, zccForm* destination, uint16_t mask);

private:
    zcvConversionCodeSection* mSection;
    zccFormBase* mSourceForm;
    uint16_t mSourceField;
    uint16_t mSourceRow;
    uint16_t mField;
    uint16_t mRow;
};

class zcvAssignTable : public zpBase {
public:
    zcvAssignTable(zpError& rError, zcvConversionCodeSection* section, zccFormBase* destination,
                   zccFormBase* source, const zctFormID& destinationArray, const zctFormID& sourceArray);
    ~zcvAssignTable() override;
    zcvAssignTable(const zcvAssignTable&) = delete;
    zcvAssignTable& operator=(const zcvAssignTable&) = delete;

    // Saves and clears the destination table's values.
    void Prepare(zpError& rError);
    // Carries one source column into one destination column.
    void AssignColumn(zpError& rError, const zctFormID& destinationColumn, const zctFormID& sourceColumn,
                      uint32_t mode);
    // Puts the saved values back and writes the row records.
    void Apply(zpError& rError);

    uint32_t GetCarriedCount() const { return mCarried; }
    uint16_t GetHighestRow() const { return mHighestRow; }
    uint16_t GetSavedCount() const { return uint16_t(mSaved.size()); }
    const zcvMappingList& GetMappings() const { return mMoves; }

private:
    zcvPersistentRecordOrder* OrderNumbered(uint16_t order) const;
    zcvPersistentElement* ElementOnRow(uint16_t row) const;
    // Puts a copy of a saved value at the row unless the value there may not be replaced; true when put.
    bool PutSaved(zpError& rError, const zcvFullValue& saved, uint16_t row);
    void WriteRecordOrders(zpError& rError);
    void MoveRows(zpError& rError);
    void WriteElements(zpError& rError);

    zcvConversionCodeSection* mSection;
    zccForm* mDestination;
    zccFormBase* mSource;
    zccForm* mSourceValueForm;  // the source when it keeps records (a value form), else null
    uint16_t mSourceTable = 0;
    uint16_t mSourceFirst = 0;
    uint16_t mSourceLast = 0;
    zctFormID mSourceFirstID;
    uint16_t mDestinationTable = 0;
    uint16_t mDestinationFirst = 0;
    uint16_t mDestinationLast = 0;
    uint16_t mDestinationRows = 0;
    zctFormID mDestinationFirstID;
    uint16_t mHighestRow = 0;
    uint16_t mAssignFlags = 0;
    uint32_t mCarried = 0;
    std::vector<std::unique_ptr<zcvFullValue>> mSaved;
    std::vector<zcvPersistentRecordOrder*> mOrders;
    std::vector<zcvPersistentElement*> mElements;
    zcvMappingList mMoves;
    std::vector<std::unique_ptr<zcvFieldItemMap>> mPending;
};
