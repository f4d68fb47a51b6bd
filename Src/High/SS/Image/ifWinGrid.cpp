// Grid-drawn tables of a window image: the title row, the records, blank rows
// to the last line and, when the records do not fit, a totals row.
#include "Src/High/SS/Image/ifWinGrid.h"

#include "Src/High/SS/Image/ifWinImg.h"
#include "Src/Low/P/Primary/pExcept.h"

// Lays out a table through the grid engine and draws it inside the table's rectangle.
// DrawTableThroughGrid builds the servers, formatters and visitor as locals, and clips the painter
// while the engine runs. The page formatter decides how much of a row still fits and holds back
// the last line for totals when the records run over. The visitor draws the rows it is given, and
// the grid lines along with the first one.
static const char kThisFile[] = "Src/High/SS/Image/ifWinImg";

namespace {
constexpr uint32_t kOverflowStyle = 53;
}

void zifWinImgPageFormatter::PlaceRow(zifGrid::CompletionVisitor& visitor, zifGrid::FormattedRow& row,
                                      zifGrid::ImageDataServer& server, zifGrid::ContentServer& content)
{
    const uint32_t lines = row.GetLineCount();
    if (lines == 0)
        throw zpExceptionBase(6, kThisFile, 1258, true);
    uint16_t position = 0;
    uint32_t remaining = 0;
    server.GetPosition(position, remaining);
    // After an overflow the next row to arrive is the totals row, so it is emitted as the last one
    // whatever space remains.
    if (mOverflow) {
        if (mHasLabelColumn && mLabelColumn < row.cells.size())
            row.cells[mLabelColumn].format.textStyle = kOverflowStyle;
        EmitLastRow(visitor, row, position);
        server.Advance(lines);
        return;
    }
    // The comparison is strict so that at least one line stays free: a row of 4 lines goes in when
    // 5 remain. With exactly 4 remaining it goes in only if no record follows.
    if (remaining > lines) {
        EmitRow(visitor, row, position);
        server.Advance(lines);
        return;
    }
    if (remaining == lines && !mContent.HasRecordsLeft()) {
        EmitLastRow(visitor, row, position);
        server.Advance(lines);
        return;
    }
    // The last line stays for the totals of this row and every later one.
    const uint32_t keep = remaining == 0 ? 0 : remaining - 1;
    mOverflow = 1;
    // With 3 lines remaining and a row of 5, keep is 2: two lines are drawn and the third is left
    // for the totals. With 1 remaining, keep is 0 and nothing of this row is drawn.
    SplitRow(content, row, keep);
    if (keep > 0)
        EmitRow(visitor, row, position);
    bool hasLabel = false;
    mContent.MakeAutoTotalRow(hasLabel, mLabelColumn);
    mHasLabelColumn = hasLabel ? 1 : 0;
    server.Advance(keep);
}

void zifWinImgDrawVisitor::VisitRow(zifGrid::FormattedRow& row)
{
    const int32_t top = row.position;
    const int32_t bottom = top + int32_t(row.GetLineCount());
    const int32_t left = mTable->left, right = mTable->right;
    zpError status(kNoError);
    // The rule under the title row and the column lines over the full table height are drawn once,
    // with the first row.
    if (mFirstRow)
        mPainter->DrawHorizontalGLine(status, left, bottom, right - left, 1, 0, false, false, 0);
    for (size_t i = 0; i < row.cells.size(); ++i) {
        const zifGrid::FormattedCell& cell = row.cells[i];
        const int32_t cellLeft = left + cell.format.left;
        const int32_t cellRight = cellLeft + cell.format.width;
        if (mFirstRow && i > 0) {
            // Reset before each call, so that one failed drawing does not hold up the next.
            status = kNoError;
            mPainter->DrawVerticalGLine(status, cellLeft, mTable->top, mTable->bottom - mTable->top, 1, 0, false,
                                        false, 0);
        }
        zImageRect box;
        box.top = int16_t(top);
        box.bottom = int16_t(bottom);
        box.left = int16_t(cellLeft);
        box.right = int16_t(cellRight);
        zDeviceRect device;
        status = kNoError;
        mImage->ImageRectToDevice(status, device, box);
        status = kNoError;
        mPainter->DrawTextLinesAt(status, cell, uint16_t(row.GetLineCount()), device.top, device.left);
    }
    mFirstRow = 0;
}

zpError zFormWindowImage::DrawTableThroughGrid(zpError& rError, zPainterBase* painter, uint16_t number)
{
    if (rError.IsError())
        return rError;
    zImageRect table;
    // A separate status keeps a missing rectangle from reaching the caller as an error.
    zpError located(kNoError);
    // A block on a hidden sub-page has no rectangle: nothing to draw.
    if (GetFieldArrayRect(located, number, table).IsError())
        return rError;
    zifGrid::FormWindowImageDataServer server(*this, number);
    zifGrid::FormWindowWithHeadersAndAutoTotalsContentServer content(*this, number);
    zifWinImgPageFormatter page(content);
    zifGrid::RecordFormatter record;
    zifGrid::CellFormatter cells(painter);
    zifWinImgDrawVisitor visitor(painter, &table, this);
    zifGrid::GridEngine engine(server, content, page, record, cells, visitor);
    zDeviceRect device;
    zpError converted(kNoError);
    ImageRectToDevice(converted, device, table);
    painter->SetClipRect(device.top, device.left, int16_t(device.top + device.height),
                         int16_t(device.left + device.width));
    try {
        engine.Run();
    } catch (...) {
        // The clip must not outlive the table, so it is lifted before the exception goes on to
        // DrawTable, which turns it into a status.
        painter->ResetClip();
        throw;
    }
    painter->ResetClip();
    return rError;
}
