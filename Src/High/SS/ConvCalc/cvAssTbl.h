// zcvAssignTable: carries one field array of a source form into one of a
// target form column by column. The column work comes with the table
// assignment; until then a table carries nothing.
#pragma once

#include <cstdint>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zccFormBase;
class zcvConversionCodeSection;

class zcvAssignTable : public zpBase {
public:
    zcvAssignTable(zpError& rError, zcvConversionCodeSection* section, zccFormBase* destination,
                   zccFormBase* source, const zctFormID& destinationArray, const zctFormID& sourceArray);
    ~zcvAssignTable() override;

    void Prepare(zpError& rError);
    void AssignColumn(zpError& rError, const zctFormID& destinationColumn, const zctFormID& sourceColumn,
                      uint32_t mode);
    void Apply(zpError& rError);
    // Values the table carries.
    uint32_t GetCarriedCount() const { return mCarried; }

private:
    zcvConversionCodeSection* mSection;
    zccFormBase* mDestination;
    zccFormBase* mSource;
    zctFormID mDestinationArray;
    zctFormID mSourceArray;
    uint32_t mCarried = 0;
};
