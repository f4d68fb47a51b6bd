// zAutoTableFieldCheckBoxChecker: puts a text into one cell of a form's
// table for the length of a scope (a payment row marked while its payload is
// built) and empties the cell again when the scope ends, by an exception too.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

class zccForm;

class zAutoTableFieldCheckBoxChecker {
public:
    // Throws 5 for a row outside 1 to the table's row count (nothing
    // written), and the error of a failed write.
    zAutoTableFieldCheckBoxChecker(zccForm* form, const zctFormID& tableID, uint16_t row, const zctFormID& columnID,
                                   const zpString& text);
    // Empties the cell it wrote. A failure is thrown unless an exception is
    // already on its way out.
    ~zAutoTableFieldCheckBoxChecker() noexcept(false);
    zAutoTableFieldCheckBoxChecker(const zAutoTableFieldCheckBoxChecker&) = delete;
    zAutoTableFieldCheckBoxChecker& operator=(const zAutoTableFieldCheckBoxChecker&) = delete;

private:
    uint16_t mRow;
    zctFormID mColumnID;
    zccTableRowAccessor mAccessor;
    bool mWritten = false;
};
