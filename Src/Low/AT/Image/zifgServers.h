// The grid collaborators that read a form image: the image data servers of a
// table (its regions and column formats) and the content servers (its rows,
// title row and totals from the form's data).
#pragma once

#include <cstdint>
#include <vector>

#include "Src/Low/AT/Image/zifGrid.h"
#include "Src/Low/P/Primary/pString.h"

class zFormImage;
class zctForm;
class zccValueForm;

namespace zifGrid {

// The column formats of one table of a form image.
class FormImageDataServer : public ImageDataServer {
public:
    // 6 when the image does not draw the table as a grid, 10250 without a template,
    // 5 for a table without a record, 4 when its last field is below its first.
    FormImageDataServer(zFormImage& image, uint16_t table, uint16_t pitch);
    // formats holds one per column (else 5); the image fills the value-row formats.
    void FillValueFormats(std::vector<ColumnFormat>& formats) const;
    // Copies image flag, kind, format and flags of each column (an empty vector is sized first; 4 otherwise).
    void CompleteFieldFormats(std::vector<ColumnFormat>& formats) const;
    uint32_t GetColumnCount() const { return uint32_t(mLast - mFirst + 1); }
    uint16_t GetFirstField() const { return mFirst; }

protected:
    zFormImage& mImage;
    uint16_t mTable;
    uint16_t mFirst = 0, mLast = 0;
    std::vector<ColumnFormat> mFieldFormats;
};

// A window grid: a title row over the table's lines, pitch 1.
class FormWindowImageDataServer : public FormImageDataServer {
public:
    FormWindowImageDataServer(zFormImage& image, uint16_t table);
    void FillTitleFormats(std::vector<ColumnFormat>& formats) const;
    int16_t GetDeviceLeft() const { return mDeviceLeft; }
    int16_t GetDeviceTop() const { return mDeviceTop; }
    int16_t GetDeviceWidth() const { return mDeviceWidth; }
    int16_t GetDeviceHeight() const { return mDeviceHeight; }

private:
    int16_t mDeviceLeft = 0, mDeviceTop = 0, mDeviceWidth = 0, mDeviceHeight = 0;
};

// The rows of a range of one field, totalled.
struct RangeTotal {
    zccValueForm* form = nullptr;
    uint16_t field = 0;
    uint16_t firstRow = 0;
    uint16_t lastRow = 0;
    void Include(uint16_t row);
};

struct ColumnSource {
    uint16_t field = 0;
    bool isLabel = false;
};

// The title row of a table from its column data.
void BuildTitleRow(Row& row, zctForm* formTemplate, uint16_t table);

// The records of a table, one row each.
class CoreCopyContentServer : public ContentServer {
public:
    CoreCopyContentServer(zFormImage& image, uint16_t table);
    bool HasMoreOwnRows() override;
    void ProduceRow(Row& row) override;

    void GetTableInfo(zpString& label, std::vector<ColumnSource>& sources);
    // Turns the row that would come next into the totals of it and every later record.
    void MakeAutoTotalRow(bool& hasLabelColumn, uint32_t& labelColumn);
    void GetColumnTotal(Cell& out, uint32_t column);
    void SetColumnTotal(Cell& out, RangeTotal& range, uint32_t column);
    static void ComputeRangeTotal(RangeTotal& range, zpString& text);

    uint16_t GetNextRecord() const { return mNextRow; }
    uint16_t GetRowCount() const { return mRowCount; }
    bool HasRecordsLeft() const { return mNextRow <= mRowCount; }

protected:
    zFormImage& mImage;
    uint16_t mTable;
    uint16_t mNextRow = 1;
    uint16_t mRowCount = 0;
    uint16_t mFirst = 0, mLast = 0;
};

class OneRowCoreCopyContentServer : public CoreCopyContentServer {
public:
    // 6 unless 1 <= row <= the row count.
    OneRowCoreCopyContentServer(zFormImage& image, uint16_t table, uint16_t row);
};

// The title row, the records, then blank rows without end.
class FormWindowWithHeadersContentServer : public CoreCopyContentServer {
public:
    FormWindowWithHeadersContentServer(zFormImage& image, uint16_t table);
    bool HasMoreOwnRows() override { return true; }
};

class FormWindowWithHeadersAndAutoTotalsContentServer : public FormWindowWithHeadersContentServer {
public:
    using FormWindowWithHeadersContentServer::FormWindowWithHeadersContentServer;
};

class AutoTotalingCoreCopyContentServer : public CoreCopyContentServer {
public:
    using CoreCopyContentServer::CoreCopyContentServer;
};

// One row as handed in, after a title row when one is pushed.
class TemplateContentServer : public ContentServer {
public:
    TemplateContentServer(zctForm* formTemplate, uint16_t table) : mTemplate(formTemplate), mTable(table) {}
    bool HasMoreOwnRows() override { return mProduced == 0; }
    void ProduceRow(Row&) override { ++mProduced; }
    zctForm* GetTemplate() const { return mTemplate; }
    uint16_t GetTable() const { return mTable; }

private:
    zctForm* mTemplate;
    uint16_t mTable;
    uint32_t mProduced = 0;
};

}  // namespace zifGrid
