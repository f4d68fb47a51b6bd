// The whole of zAutoTableFieldCheckBoxChecker: a table cell's text set for a scope.

#include "Src/High/SS/EFiling/zAutoTableFieldCheckBoxChecker.h"

#include <exception>
#include <string>

#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Writes a text into one table cell on construction and empties that cell on destruction, so the
// mark lasts just as long as the object. The row, column and accessor are kept because the
// destructor needs them to find the same cell again.
static const char kThisFile[] = "zAutoTableFieldCheckBoxChecker";

namespace {

std::string ColumnText(const zctFormID& id)
{
    char buffer[16] = {};
    id.GetText(buffer);
    return buffer;
}

} // namespace

zAutoTableFieldCheckBoxChecker::zAutoTableFieldCheckBoxChecker(zccForm* form, const zctFormID& tableID, uint16_t row,
                                                               const zctFormID& columnID, const zpString& text)
    : mRow(row), mColumnID(columnID), mAccessor(form, tableID)
{
    // Rows count from 1: with three rows in the table, 0 and 4 both throw here, before the cell is
    // touched.
    if (row == 0 || row > mAccessor.GetRowCount())
        zpCodedError(5, kThisFile, __LINE__, ("no such row for column " + ColumnText(columnID)).c_str()).Throw();
    zpError e(0);
    mAccessor.SetCellInRow(e, row, columnID, text);
    if (e.IsError()) {
        e.AddContext(zpCStringContext(kThisFile, __LINE__, ("writing column " + ColumnText(columnID)).c_str()));
        e.Throw();
    }
    mWritten = true;
}

zAutoTableFieldCheckBoxChecker::~zAutoTableFieldCheckBoxChecker() noexcept(false)
{
    if (!mWritten)
        return;
    zpError e(0);
    mAccessor.ClearCellInRow(e, mRow, mColumnID);
    // Throwing while another exception unwinds the stack would end the program, so in that case
    // the clearing error is dropped.
    if (e.IsError() && std::uncaught_exceptions() == 0) {
        e.AddContext(zpCStringContext(kThisFile, __LINE__, ("clearing column " + ColumnText(mColumnID)).c_str()));
        e.Throw();
    }
}
