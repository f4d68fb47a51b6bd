// zweDLTHandler: the base of a form view's handler of dynamic line tables.
//
// It keeps the table the caret is in (a table model of its own over a form
// model of its own), tells the derived handler when the caret enters or
// leaves a table, and answers whether another line fits and whether the
// table is the one its linked form points back to.
#pragma once

#include <cstdint>

#include "Src/High/SS/FormView/fvForm.h"
#include "Src/High/SS/FormView/fvTable.h"
#include "Src/Win/Af/AppFrame/afCmdTgt.h"

class zweDLTHandler : public zafCommandTarget {
public:
    zweDLTHandler() : zafCommandTarget("zweDLTHandler") {}
    ~zweDLTHandler() override;

    // Told when the current table is left (0, 0) or entered (1, whether it is another table).
    virtual zpError OnTableChange(zpError& rError, uint16_t entering, uint16_t changed) = 0;

    // The current table, or null.
    zfvTable* GetActiveTable() { return mPresent ? &mTable : nullptr; }
    // Whether another line fits: the line limit (0: none) above the lines the image holds.
    bool CanInsertLine(zedTable* table);
    // Whether the table's linked form names this table and form in its strings 14 and 15.
    bool IsBackLinkedTable(zedTable* table);
    bool IsBackLinked() const noexcept { return mBackLinked != 0; }
    // Switches to the editor's table (null: none) at the two positions.
    zpError SetCurrentTable(zpError& rError, zedTable* table, uint16_t first, uint16_t second);

    zfvForm& GetFormModel() noexcept { return mForm; }
    void GetPositions(uint16_t& first, uint16_t& second) const noexcept { first = mFirst, second = mSecond; }

private:
    zfvForm mForm;
    zfvTable mTable;
    uint16_t mFirst = 0;
    uint16_t mSecond = 0;
    uint16_t mPresent = 0;
    uint16_t mBackLinked = 0;
};
