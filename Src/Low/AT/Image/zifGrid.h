// The grid engine: tables laid out as rows of cells through six collaborators.
//
// A content server delivers rows of text cells, a record formatter (with a
// cell formatter that wraps through the painter) turns each into a formatted
// row, an image data server says where rows may go, a page formatter places
// (and splits) each row and a completion visitor sees every placed row. The
// same loop draws window grids, finds grid cells for navigation and lays out
// printed tables; only the collaborators differ. Every collaborator reports
// failure by throwing the framework exception.
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/AT/Image/iGridCel.h"

class zPainterBase;

namespace zifGrid {

using Row = std::vector<Cell>;

class CompletionVisitor;
class ImageDataServer;

class ContentServer {
public:
    virtual ~ContentServer();
    virtual bool HasMoreRows();
    // Rows given back come first, newest first; row arrives sized to the columns.
    virtual void GetNextRow(Row& row);
    virtual void PushBackRow(const Row& row);
    virtual bool HasMoreOwnRows();
    virtual void ProduceRow(Row& row);

    bool HasReturnedRows() const { return !mReturned.empty(); }
    const Row& GetLastReturnedRow() const { return mReturned.back(); }

private:
    std::vector<Row> mReturned;
};

class CellFormatter {
public:
    // A null painter throws 6.
    explicit CellFormatter(zPainterBase* painter);
    virtual ~CellFormatter();
    virtual void FinishCell(FormattedCell& cell);
    virtual void FormatCell(FormattedCell& out, const ColumnFormat& format, const Cell& cell);
    virtual void WrapCell(FormattedCell& cell);
    virtual bool NeedsWrap(const FormattedCell& cell);

private:
    zPainterBase* mPainter;
};

class RecordFormatter {
public:
    virtual ~RecordFormatter();
    virtual void FormatRecord(FormattedRow& out, const Row& cells, const std::vector<ColumnFormat>& formats,
                              CellFormatter& cellFormatter);
};

class CompletionVisitor {
public:
    virtual ~CompletionVisitor();
    virtual void VisitRow(FormattedRow& row);
    virtual void PageComplete();
    virtual bool ShouldContinue();
};

class PageFormatter {
public:
    virtual ~PageFormatter();
    virtual void PlaceRow(CompletionVisitor& visitor, FormattedRow& row, ImageDataServer& server,
                          ContentServer& content);
    virtual void EmitRow(CompletionVisitor& visitor, FormattedRow& row, uint16_t position);
    virtual void EmitLastRow(CompletionVisitor& visitor, FormattedRow& row, uint16_t position);
    // Keeps the row's first lines and gives the rest back to the content server.
    virtual void SplitRow(ContentServer& content, FormattedRow& row, uint32_t lines);
};

// Places a row that does not fit whole, as the page's last row.
class NonSplittingPageFormatter : public PageFormatter {
public:
    void SplitRow(ContentServer& content, FormattedRow& row, uint32_t lines) override;
};

struct Region {
    std::vector<ColumnFormat> formats;
    uint32_t lineCount = 0;
    uint16_t startPosition = 0;
    uint8_t repeat = 0;
    uint8_t singleRow = 0;
};

// A stack of regions: runs of lines at a position, each with its column formats.
class ImageDataServer {
public:
    explicit ImageDataServer(uint16_t pitch) : mPitch(pitch) {}

    // Throws 6 for formats of another column count, a region over a single-row one,
    // or a repeating region on a non-empty stack.
    void PushRegion(uint32_t lineCount, uint16_t startPosition, const std::vector<ColumnFormat>& formats,
                    bool repeat);
    // One row at the position of the region below, using its lines.
    void PushSingleRowRegion(const std::vector<ColumnFormat>& formats);
    // 11 (thrown) on an empty stack.
    std::vector<ColumnFormat> GetColumnFormats() const;
    void GetPosition(uint16_t& position, uint32_t& remaining) const
    {
        position = mPosition;
        remaining = mRemaining;
    }
    bool HasRegions() const { return !mRegions.empty(); }
    void Advance(uint32_t lines);
    void NextRegion();
    uint16_t GetPitch() const { return mPitch; }

private:
    std::vector<Region> mRegions;
    uint32_t mRemaining = 0;
    uint16_t mPosition = 0;
    uint16_t mPitch;
};

class GridEngine {
public:
    GridEngine(ImageDataServer& server, ContentServer& content, PageFormatter& page, RecordFormatter& record,
               CellFormatter& cell, CompletionVisitor& visitor)
        : mServer(server), mContent(content), mPage(page), mRecord(record), mCell(cell), mVisitor(visitor)
    {
    }
    bool CanContinue();
    void Run();

private:
    ImageDataServer& mServer;
    ContentServer& mContent;
    PageFormatter& mPage;
    RecordFormatter& mRecord;
    CellFormatter& mCell;
    CompletionVisitor& mVisitor;
};

}  // namespace zifGrid
