// Where the caret is and where a move sends it, for the form model's and the
// table model's navigation over a form image.
//
// The image navigator answers every move with a kind: 0 no move (an edge, or
// a point off the page's rows), 1 nothing found, 2 a table (with the table's
// field, and the column a crossing chose), 3 a cell of a table (field and
// row), 4 a plain field. The entry points turn those answers into a move:
//
//   entry point                          asks the navigator         stays (moved = false)   moves (moved = true)
//   zfvForm::NavigateByKey (position)    Step, FirstOrLast          kind 0                  2: the table, 4: the field
//   zfvForm::NavigateFromField (field)   Step from that field       kind 1                  2: the table, 4: the field
//   zfvTable::NavigateInTable (point)    TableCellAtPoint           kind 0                  3: the cell
//   zfvTable::NavigateInTable (end)      TableEnd                   kind 1                  3: the cell
//   zfvTable::NavigateInTable (key)      MoveInTable                kinds 0 and 1           3: the cell
//
// Any other kind leaves moved and the target as the caller had them: from
// the caret's position a field without a place on the image is no answer,
// from a named field an edge is none either (the caller decides whether to
// wrap). A table answer names the table and, when known, the column; the
// table model's key move from the same position then finds the row.
#pragma once

#include <cstdint>

#include "Src/High/SS/Edit/edForm.h"

// The moves of the navigation keys.
enum : uint16_t {
    kfvKeyUp = 0,
    kfvKeyDown = 1,
    kfvKeyPrevious = 2,
    kfvKeyNext = 3,
    kfvKeyFirst = 4,
    kfvKeyLast = 5,
};

// The caret's place: a field of the form (element 0), or a cell of a table.
struct zfvCaretPosition {
    uint16_t field = 0;
    // The cell's row, from 1; 0 for a field of the form.
    uint16_t element = 0;
    // The 1-based index of the cell's table; 0 outside tables.
    uint16_t table = 0;
};

// Where a move sends the caret. A field of the form: its editing context. A
// table: a table context, and in the location the column (and the row of a
// cell) when the move knows them.
struct zfvCaretTarget {
    zedFormEditorContext context;
    zedTableLocation location;
};
