// The grid engine's loop, the row stack of the content servers and the formatters.
#include "Src/Low/AT/Image/zifGrid.h"

#include "Src/Low/AT/Image/iPntBase.h"
#include "Src/Low/P/Primary/pExcept.h"

// Drives rows from a content server onto pages. GridEngine::Run takes the column formats of the
// top region, fetches a row, has its cells formatted and, where asked, wrapped by the painter, and
// lets the page formatter place it. A row too tall for the space left is split, and its rest goes
// back to the content server. The image data server tracks the lines left and the position through
// a stack of regions; the visitor receives the placed rows and can stop the loop.
static const char kCellFile[] = "Src/Low/AT/Image/zifgCellFormatter";
static const char kPageFile[] = "Src/Low/AT/Image/zifgPageFormatter";
static const char kServerFile[] = "Src/Low/AT/Image/zifgImageDataServer";

namespace zifGrid {

// ------------------------------------------------------------ content server

ContentServer::~ContentServer() = default;

bool ContentServer::HasMoreRows() { return !mReturned.empty() || HasMoreOwnRows(); }

void ContentServer::GetNextRow(Row& row)
{
    // Returned rows come out last in, first out and ahead of the server's own, so the rest of a
    // split row follows directly.
    if (!mReturned.empty()) {
        row = mReturned.back();
        mReturned.pop_back();
        return;
    }
    ProduceRow(row);
}

void ContentServer::PushBackRow(const Row& row) { mReturned.push_back(row); }

bool ContentServer::HasMoreOwnRows() { return false; }

void ContentServer::ProduceRow(Row&) {}

// ------------------------------------------------------------ formatters

CellFormatter::CellFormatter(zPainterBase* painter) : mPainter(painter)
{
    if (!painter)
        throw zpExceptionBase(6, kCellFile, __LINE__, true);
}

CellFormatter::~CellFormatter() = default;

void CellFormatter::FormatCell(FormattedCell& out, const ColumnFormat& format, const Cell& cell)
{
    // A column of width 0 leaves the output cell as it was, with neither format nor content set.
    if (format.width == 0)
        return;
    out.format = format;
    out.content = cell;
    out.lineBreaks.clear();
    // Comes last because it reads the format and content just stored.
    FinishCell(out);
}

void CellFormatter::FinishCell(FormattedCell& cell)
{
    if (cell.format.wrap && NeedsWrap(cell))
        WrapCell(cell);
}

bool CellFormatter::NeedsWrap(const FormattedCell& cell)
{
    // Empty text is held back here, since WrapText would produce one empty line entry for it.
    return cell.format.wrap != 0 && cell.content.GetText().GetLength() != 0;
}

void CellFormatter::WrapCell(FormattedCell& cell)
{
    zPainterBase::LineList lines;
    mPainter->WrapText(lines, cell.content.GetText(), cell.format.textStyle, cell.format.width);
    cell.lineBreaks.clear();
    cell.lineBreaks.reserve(lines.size());
    for (const zPainterBase::LineEntry& line : lines)
        cell.lineBreaks.push_back(LineBreak{line.offset, line.count});
}

RecordFormatter::~RecordFormatter() = default;

void RecordFormatter::FormatRecord(FormattedRow& out, const Row& cells, const std::vector<ColumnFormat>& formats,
                                   CellFormatter& cellFormatter)
{
    for (size_t i = 0; i < formats.size() && i < out.cells.size() && i < cells.size(); ++i)
        cellFormatter.FormatCell(out.cells[i], formats[i], cells[i]);
}

CompletionVisitor::~CompletionVisitor() = default;
void CompletionVisitor::VisitRow(FormattedRow&) {}
void CompletionVisitor::PageComplete() {}
bool CompletionVisitor::ShouldContinue() { return true; }

PageFormatter::~PageFormatter() = default;

void PageFormatter::PlaceRow(CompletionVisitor& visitor, FormattedRow& row, ImageDataServer& server,
                             ContentServer& content)
{
    // Taken before a split, so Advance gets the full height: with 3 lines left and a row of 5, the
    // subtraction is clamped to 0 and the region ends.
    const uint32_t rowLines = row.GetLineCount();
    if (rowLines == 0)
        throw zpExceptionBase(6, kPageFile, __LINE__, true);
    uint16_t position = 0;
    uint32_t remaining = 0;
    server.GetPosition(position, remaining);
    if (remaining > rowLines) {
        EmitRow(visitor, row, position);
    } else if (remaining == rowLines) {
        EmitLastRow(visitor, row, position);
    } else {
        SplitRow(content, row, remaining);
        EmitLastRow(visitor, row, position);
    }
    server.Advance(rowLines);
}

void PageFormatter::EmitRow(CompletionVisitor& visitor, FormattedRow& row, uint16_t position)
{
    row.position = position;
    visitor.VisitRow(row);
}

void PageFormatter::EmitLastRow(CompletionVisitor& visitor, FormattedRow& row, uint16_t position)
{
    EmitRow(visitor, row, position);
    visitor.PageComplete();
}

void PageFormatter::SplitRow(ContentServer& content, FormattedRow& row, uint32_t lines)
{
    const uint32_t rowLines = row.GetLineCount();
    Row rest(row.cells.size());
    for (size_t i = 0; i < row.cells.size(); ++i) {
        zpError status(kNoError);
        if (row.cells[i].SplitAt(status, rest[i], lines, rowLines).IsError())
            status.Throw();
    }
    // Handed back after the loop, so a cell that fails to split throws before a partial rest
    // reaches the content server.
    content.PushBackRow(rest);
}

// With nothing split off or handed back, PlaceRow passes the whole row to the visitor as the last
// one of its page.
void NonSplittingPageFormatter::SplitRow(ContentServer&, FormattedRow&, uint32_t) {}

// ------------------------------------------------------------ image data server

void ImageDataServer::PushRegion(uint32_t lineCount, uint16_t startPosition, const std::vector<ColumnFormat>& formats,
                                 bool repeat)
{
    if (!mRegions.empty()) {
        const Region& top = mRegions.back();
        // A repeating region can only be the bottom one. Regions above it need the same column
        // count, and a region with lines cannot go on top of a single-row one.
        if (top.formats.size() != formats.size() || top.singleRow || repeat)
            throw zpExceptionBase(6, kServerFile, __LINE__, true);
    }
    // Replaces the counters of the region beneath, which starts over with its full line count once
    // this one ends.
    mRemaining = lineCount;
    mPosition = startPosition;
    Region region;
    region.formats = formats;
    region.lineCount = lineCount;
    region.startPosition = startPosition;
    region.repeat = repeat ? 1 : 0;
    mRegions.push_back(std::move(region));
}

void ImageDataServer::PushSingleRowRegion(const std::vector<ColumnFormat>& formats)
{
    if (!mRegions.empty() && mRegions.back().formats.size() != formats.size())
        throw zpExceptionBase(6, kServerFile, __LINE__, true);
    Region region;
    region.formats = formats;
    // Sets no line count or position: the row it formats uses up the space of the region beneath.
    region.singleRow = 1;
    mRegions.push_back(std::move(region));
}

std::vector<ColumnFormat> ImageDataServer::GetColumnFormats() const
{
    if (mRegions.empty())
        throw zpExceptionBase(11, kServerFile, __LINE__, true);
    return mRegions.back().formats;
}

void ImageDataServer::Advance(uint32_t lines)
{
    mRemaining = lines > mRemaining ? 0 : mRemaining - lines;
    // With a pitch of 12, 2 lines move position 100 to 124.
    mPosition = uint16_t(mPosition + uint32_t(mPitch) * lines);
    // The single-row region is dropped first, so that NextRegion acts on the region whose lines
    // ran out.
    if (!mRegions.empty() && mRegions.back().singleRow)
        mRegions.pop_back();
    if (mRemaining == 0)
        NextRegion();
}

void ImageDataServer::NextRegion()
{
    if (mRegions.empty())
        return;
    // A repeating region stays on the stack and is refilled below from its own line count and
    // start position, ready for the next page.
    if (!mRegions.back().repeat)
        mRegions.pop_back();
    if (!mRegions.empty()) {
        mPosition = mRegions.back().startPosition;
        mRemaining = mRegions.back().lineCount;
    }
}

// ------------------------------------------------------------ engine

bool GridEngine::CanContinue()
{
    return mServer.HasRegions() && mContent.HasMoreRows() && mVisitor.ShouldContinue();
}

void GridEngine::Run()
{
    while (CanContinue()) {
        // Asked again for each row, since placing a row can change the top region; as a copy it
        // stays valid when that region is popped.
        std::vector<ColumnFormat> formats = mServer.GetColumnFormats();
        Row row(formats.size());
        mContent.GetNextRow(row);
        FormattedRow formatted;
        formatted.cells.resize(formats.size());
        mRecord.FormatRecord(formatted, row, formats, mCell);
        mPage.PlaceRow(mVisitor, formatted, mServer, mContent);
    }
}

}  // namespace zifGrid
