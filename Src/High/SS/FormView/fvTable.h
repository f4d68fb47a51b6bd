// zfvTable: the editing layer's table model bound to the form image.
//
// Taking a table over makes it the table the image shows expanded (its
// scrolling table); giving it back leaves the image as it was before. Its
// moves between cells answer as fvCaret.h sets out.
#pragma once

#include <cstdint>

#include "Platform/Win32/Win32Types.h"
#include "Src/High/SS/Edit/edTable.h"
#include "Src/High/SS/FormView/fvCaret.h"

class zFormImage;

class zfvTable : public zedTable {
public:
    zfvTable() = default;
    zfvTable(zpError& rError, zedForm* formModel, uint16_t table);
    ~zfvTable() override;

    uint16_t GetClassID() const override { return 500; }

    void Init(zpError& rError, zedForm* formModel, uint16_t table);
    void Activate(bool on);
    bool IsActivated() const noexcept { return mActivated != 0; }
    // 10250 without an image.
    bool IsScrollable(zpError& rError);
    // 1-based.
    zpError GetFirstShownRow(zpError& rError, uint16_t& row);
    zpError ScrollToRow(zpError& rError, uint16_t row);
    zpError HasMoreRows(zpError& rError, bool& more);

    // The cell under a device point.
    zpError NavigateInTable(zpError& rError, const POINT& point, bool& moved, zfvCaretTarget& target);
    // The table's first (end 0) or last (end 1) cell.
    zpError NavigateInTable(zpError& rError, uint16_t end, bool& moved, zfvCaretTarget& target);
    // A key's move from the caret's position into or inside this table; First and Last take its ends.
    zpError NavigateInTable(zpError& rError, const zfvCaretPosition& position, uint16_t key, bool& moved,
                            zfvCaretTarget& target);
    // The caret target of one of this table's cells.
    void SetCaretTarget(zfvCaretTarget& target, uint16_t field, uint16_t row) const;

    zFormImage* GetImage() const;

private:
    uint16_t mPreviousActive = 0;
    uint16_t mActivated = 0;
};
