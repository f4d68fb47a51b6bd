// Image data servers and content servers over a form image.
#include "Src/Low/AT/Image/zifgServers.h"

#include <exception>
#include <memory>
#include <string>

#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/FormCalc/fcSumRng.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/High/SS/Image/iFrmUtil.h"
#include "Src/Low/AT/Image/iImgMisc.h"
#include "Src/Low/AT/Image/zifGridAttributes.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Feeds the grid engine from a form image. The image data servers work out a table's field range,
// take column formats from the image and the template, and push the regions where rows may go. The
// content servers walk the records with the cursor mNextRow up to mRowCount, while rows pushed
// back are delivered ahead of them; title and total rows enter the grid that way. Totals are
// computed over a RangeTotal gathered from row numbers. Template fields are locked while their
// records are in use, and loaded attribute lists must be unloaded again.
static const char kServerFile[] = "Src/Low/AT/Image/zifgFormImageDataServer";
static const char kContentFile[] = "Src/Low/AT/Image/zifgCoreCopyContentServer";
static const char kTemplateFile[] = "Src/Low/AT/Image/zifgTemplateContentServer";

namespace zifGrid {

namespace {
[[noreturn]] void Raise(Error_t_t code, const char* file, uint32_t line)
{
    throw zpExceptionBase(code, file, line, true);
}

void Check(const zpError& status)
{
    if (status.IsError())
        status.Throw();
}

// The first and last field of a table (5 without a record, 4 when they are reversed).
void TableFields(zctForm* formTemplate, uint16_t table, uint16_t& first, uint16_t& last, const char* file)
{
    zctTable* record = formTemplate->GetTable(table);
    if (!record)
        Raise(5, file, __LINE__);
    first = record->GetFirstField();
    last = record->GetLastField();
    if (last < first)
        Raise(4, file, __LINE__);
}

// Holds a template's fields locked for a block; a failed lock or release is thrown.
class FieldsLocked {
public:
    // When the lock fails, the constructor throws and the destructor does not run, so nothing is
    // unlocked that was not locked.
    explicit FieldsLocked(zctForm* formTemplate) : mTemplate(formTemplate) { Check(mTemplate->LockFields()); }
    // Destructors are noexcept by default, and a throw from one would end the program;
    // noexcept(false) lets a failed release reach the caller.
    ~FieldsLocked() noexcept(false)
    {
        zpError released = mTemplate->UnlockFields();
        // While another exception is unwinding, a second one leaving the destructor would
        // terminate the program, so the release error is dropped and the first one survives.
        if (!std::uncaught_exceptions())
            Check(released);
    }
    FieldsLocked(const FieldsLocked&) = delete;
    FieldsLocked& operator=(const FieldsLocked&) = delete;

private:
    zctForm* mTemplate;
};
}  // namespace

// ------------------------------------------------------------ image data servers

FormImageDataServer::FormImageDataServer(zFormImage& image, uint16_t table, uint16_t pitch)
    : ImageDataServer(pitch), mImage(image), mTable(table)
{
    if (!image.IsGridDrawn(table))
        Raise(6, kServerFile, __LINE__);
    zctForm* formTemplate = image.GetFormTemplate();
    if (!formTemplate)
        Raise(10250, kServerFile, __LINE__);
    // Must come before any use of GetColumnCount, which is computed from mFirst and mLast.
    TableFields(formTemplate, table, mFirst, mLast, kServerFile);
    std::vector<ColumnFormat> values(GetColumnCount());
    FillValueFormats(values);
    mFieldFormats.assign(GetColumnCount(), ColumnFormat());
    FieldsLocked locked(formTemplate);
    // The 32-bit counter lets the loop end even when mLast is 65535, where a 16-bit one would wrap
    // to 0. Slots count from the first field: with mFirst 12, field 14 goes to slot 2.
    for (uint32_t f = mFirst; f <= mLast; ++f) {
        const zctFieldRecord* record = formTemplate->GetField(uint16_t(f));
        // A field without a record keeps a default format, its image flag included.
        if (!record)
            continue;
        ColumnFormat& own = mFieldFormats[f - mFirst];
        own.imageFlag = values[f - mFirst].imageFlag;
        own.fieldKind = record->GetKind();
        own.fieldFormat = record->GetFormat();
        own.fieldFlags = record->GetFlags();
    }
}

void FormImageDataServer::FillValueFormats(std::vector<ColumnFormat>& formats) const
{
    if (formats.size() != GetColumnCount())
        Raise(5, kServerFile, __LINE__);
    mImage.BuildColumnFormats(formats, mTable, false);
}

void FormImageDataServer::CompleteFieldFormats(std::vector<ColumnFormat>& formats) const
{
    if (formats.empty())
        formats.resize(GetColumnCount());
    else if (formats.size() != GetColumnCount())
        Raise(4, kServerFile, __LINE__);
    // Only these four members are overwritten, so whatever else the image put into the formats
    // stays.
    for (size_t i = 0; i < formats.size(); ++i) {
        formats[i].imageFlag = mFieldFormats[i].imageFlag;
        formats[i].fieldKind = mFieldFormats[i].fieldKind;
        formats[i].fieldFormat = mFieldFormats[i].fieldFormat;
        formats[i].fieldFlags = mFieldFormats[i].fieldFlags;
    }
}

FormWindowImageDataServer::FormWindowImageDataServer(zFormImage& image, uint16_t table)
    : FormImageDataServer(image, table, 1)
{
    zpError status(kNoError);
    zDeviceRect device;
    Check(image.GetFieldArrayDeviceRect(status, table, device));
    mDeviceLeft = device.left;
    mDeviceTop = device.top;
    mDeviceWidth = device.width;
    mDeviceHeight = device.height;
    zImageRect rect;
    Check(image.GetFieldArrayRect(status, table, rect));
    std::vector<ColumnFormat> values(GetColumnCount());
    FillValueFormats(values);
    CompleteFieldFormats(values);
    // Widened to signed arithmetic so that a reversed rectangle gives a negative count, which is
    // pushed as 0 lines. Top 5 and bottom 25 give 20 lines at position 5.
    const int32_t lines = int32_t(rect.bottom) - rect.top;
    PushRegion(lines > 0 ? uint32_t(lines) : 0, uint16_t(rect.top), values, false);
    std::vector<ColumnFormat> titles(GetColumnCount());
    FillTitleFormats(titles);
    // Pushed after the value region because it takes its position and lines from the region below,
    // and no region may be pushed over a single-row one.
    PushSingleRowRegion(titles);
}

void FormWindowImageDataServer::FillTitleFormats(std::vector<ColumnFormat>& formats) const
{
    if (formats.size() != GetColumnCount())
        Raise(5, kServerFile, __LINE__);
    mImage.BuildColumnFormats(formats, mTable, true);
}

// ------------------------------------------------------------ title rows and totals

void RangeTotal::Include(uint16_t row)
{
    // Row 0 means no row, and firstRow 0 marks the range as still empty. Including 7, 0, 3 and 9
    // in turn gives 3 to 9; the rows between count as part of the range.
    if (row == 0)
        return;
    if (firstRow == 0) {
        firstRow = lastRow = row;
        return;
    }
    if (row < firstRow)
        firstRow = row;
    if (row > lastRow)
        lastRow = row;
}

void BuildTitleRow(Row& row, zctForm* formTemplate, uint16_t table)
{
    if (!formTemplate)
        Raise(6, kTemplateFile, __LINE__);
    uint16_t first = 0, last = 0;
    zctTable* record = formTemplate->GetTable(table);
    if (!record)
        Raise(5, kTemplateFile, __LINE__);
    first = record->GetFirstField();
    last = record->GetLastField();
    // A table whose last field is below its first gives an empty row here instead of an error, and
    // the loop below does not run.
    row.resize(last >= first ? size_t(last - first + 1) : 0);
    zifGridColumnDataList list(formTemplate);
    Check(list.Load());
    try {
        for (uint32_t f = first; f <= last; ++f) {
            zifGridColumnData entry;
            zpError found = list.GetFieldData(uint16_t(f), entry);
            // Code 200 skips the column and leaves its cell untouched; any other error is thrown
            // and unloads the list on its way out.
            if (found.GetCode() == 200)
                continue;
            Check(found);
            zpString title;
            entry.GetTitle(title);
            row[f - first].SetText(title);
        }
    } catch (...) {
        list.Unload();
        throw;
    }
    Check(list.Unload());
}

CoreCopyContentServer::CoreCopyContentServer(zFormImage& image, uint16_t table) : mImage(image), mTable(table)
{
    zctForm* formTemplate = image.GetFormTemplate();
    if (!formTemplate)
        Raise(6, kContentFile, __LINE__);
    zccValueForm* form = image.GetForm();
    if (!form)
        Raise(6, kContentFile, __LINE__);
    zpError status(kNoError);
    mRowCount = form->GetLastUsedRowOfArray(status, table);
    Check(status);
    TableFields(formTemplate, table, mFirst, mLast, kContentFile);
}

// Records count from 1, so a row count of 0 means there are none to produce.
bool CoreCopyContentServer::HasMoreOwnRows() { return mNextRow <= mRowCount; }

void CoreCopyContentServer::ProduceRow(Row& row)
{
    // The cursor moves before the cells are fetched, so it names the record after the row just
    // produced. A derived server that always reports more rows lets it run past mRowCount.
    const uint16_t r = mNextRow++;
    mImage.GetRowCells(row, mFirst, mLast, r, mTable);
}

void CoreCopyContentServer::GetTableInfo(zpString& label, std::vector<ColumnSource>& sources)
{
    zctForm* formTemplate = mImage.GetFormTemplate();
    if (!formTemplate)
        Raise(6, kContentFile, __LINE__);
    uint16_t labelField = 0;
    {
        zdltMiscAttr misc(formTemplate);
        Check(misc.Load());
        zpError status(kNoError);
        zpString id;
        // Tables count from 1 and the attribute's entries from 0. This string holds the id of the
        // label field, and the one read below holds the label itself.
        misc.GetString1(status, uint16_t(mTable - 1), id);
        if (status.IsOK()) {
            FieldsLocked locked(formTemplate);
            labelField = formTemplate->FindField(zctFormID(id.GetText()));
        }
        if (status.IsOK())
            misc.GetString0(status, uint16_t(mTable - 1), label);
        // Errors from the two reads stay in status until the attribute is unloaded, and only then
        // are thrown.
        misc.Unload();
        Check(status);
    }
    // The image's overflow text stands in when the attribute gives no label.
    if (label.IsEmpty()) {
        zpError status(kNoError);
        uint32_t style = 0;
        Check(mImage.GetOverflowText(status, mTable, 0, label, style));
    }
    // A label shorter than two characters cannot contain "%t", so the form title is not fetched
    // for it.
    if (zccValueForm* form = mImage.GetForm(); form && label.GetLength() >= 2) {
        zpError status(kNoError);
        zpString title;
        form->GetTitle(status, title);
        Check(status);
        label.Assign(zifReplaceAll(label.GetText(), "%t", title.GetText()).c_str());
    }
    sources.assign(size_t(mLast - mFirst + 1), ColumnSource());
    FieldsLocked locked(formTemplate);
    zifGridColumnDataList list(formTemplate);
    Check(list.Load());
    try {
        for (uint32_t f = mFirst; f <= mLast; ++f) {
            ColumnSource& source = sources[f - mFirst];
            // The label column is settled before any column data is read, so it never becomes a
            // total column.
            if (f == labelField) {
                source.isLabel = true;
                continue;
            }
            zifGridColumnData entry;
            Check(list.GetFieldData(uint16_t(f), entry));
            // FindFieldIndex locks and unlocks the fields itself, so its lock nests inside the one
            // held by this block.
            source.field = entry.GetTotalFieldIndex(formTemplate);
        }
    } catch (...) {
        list.Unload();
        throw;
    }
    Check(list.Unload());
}

void CoreCopyContentServer::MakeAutoTotalRow(bool& hasLabelColumn, uint32_t& labelColumn)
{
    hasLabelColumn = false;
    labelColumn = 0;
    Row row(size_t(mLast - mFirst + 1));
    // Takes the next row out, returned or own, and moves the cursor when it is an own one. With 10
    // records and row 7 taken, the cursor stands at 8, and including 7, 8 and 10 gives the range 7
    // to 10.
    GetNextRow(row);
    zpString label;
    std::vector<ColumnSource> sources;
    GetTableInfo(label, sources);
    for (size_t i = 0; i < row.size() && i < sources.size(); ++i) {
        if (sources[i].field != 0) {
            RangeTotal range;
            range.form = mImage.GetForm();
            range.field = sources[i].field;
            range.Include(row[i].GetRowNumber());
            range.Include(mNextRow);
            range.Include(mRowCount);
            zpString text;
            ComputeRangeTotal(range, text);
            row[i].SetTotal(text);
        } else if (sources[i].isLabel) {
            row[i].SetText(label);
            hasLabelColumn = true;
            // Column 0 is a valid label column too, so the caller must test hasLabelColumn before
            // using the index.
            labelColumn = uint32_t(i);
        } else {
            row[i].SetText(zpString());
        }
    }
    // The rewritten row goes back as the newest returned row, so the next GetNextRow delivers it.
    PushBackRow(row);
}

void CoreCopyContentServer::GetColumnTotal(Cell& out, uint32_t column)
{
    RangeTotal range;
    // Gathers the rows not yet delivered: the records from the cursor on, then the newest returned
    // row. With the cursor at 8 of 10 and row 7 given back, the range is 7 to 10. When nothing is
    // left the range stays empty and the total text is blank.
    if (mNextRow <= mRowCount) {
        range.Include(mNextRow);
        range.Include(mRowCount);
    }
    if (HasReturnedRows()) {
        const Row& last = GetLastReturnedRow();
        if (column >= last.size())
            Raise(5, kContentFile, __LINE__);
        range.Include(last[column].GetRowNumber());
    }
    SetColumnTotal(out, range, column);
}

void CoreCopyContentServer::SetColumnTotal(Cell& out, RangeTotal& range, uint32_t column)
{
    zccValueForm* form = mImage.GetForm();
    // The caller supplies only the rows of the range; form and field are overwritten here. The sum
    // is made in 32 bits, so a column past the table is caught before the cast to 16 bits.
    if (!form || uint32_t(mFirst) + column > mLast)
        Raise(5, kContentFile, __LINE__);
    range.form = form;
    range.field = uint16_t(mFirst + column);
    zpString text;
    ComputeRangeTotal(range, text);
    out.SetTotal(text);
}

void CoreCopyContentServer::ComputeRangeTotal(RangeTotal& range, zpString& text)
{
    // Cleared first, so a range without a field, form or rows gives an empty text and not an old
    // one.
    text.Clear();
    if (range.field == 0 || !range.form || range.firstRow == 0)
        return;
    zctForm* formTemplate = range.form->GetFormTemplate();
    if (!formTemplate)
        Raise(4, kContentFile, __LINE__);
    // Held to the end of the function because the record's format is still read after the sum.
    FieldsLocked locked(formTemplate);
    const zctFieldRecord* record = formTemplate->GetField(range.field);
    if (!record)
        Raise(213, kContentFile, __LINE__);
    zpError status(kNoError);
    // The sum is owned here, so it is freed even when a check below throws. A null sum without an
    // error leaves the text empty.
    std::unique_ptr<zccValue> total(
        CodeSumLocalRange::SumFieldRange(status, range.form, range.field, range.firstRow, range.lastRow));
    Check(status);
    if (total) {
        total->Format(status, text, 1, record->GetFormat());
        Check(status);
    }
}

OneRowCoreCopyContentServer::OneRowCoreCopyContentServer(zFormImage& image, uint16_t table, uint16_t row)
    : CoreCopyContentServer(image, table)
{
    if (row < 1 || row > mRowCount || mNextRow != 1)
        Raise(6, kContentFile, __LINE__);
    // Closing the range on one record makes the base class produce just that row: for row 4 of 9
    // both become 4, and after it the cursor is 5 and no rows are left. GetRowCount then returns 4
    // as well.
    mNextRow = mRowCount = row;
}

FormWindowWithHeadersContentServer::FormWindowWithHeadersContentServer(zFormImage& image, uint16_t table)
    : CoreCopyContentServer(image, table)
{
    Row title;
    BuildTitleRow(title, image.GetFormTemplate(), table);
    // Returned rows are delivered first, so the title comes out ahead of record 1 without moving
    // the record cursor.
    PushBackRow(title);
}

}  // namespace zifGrid
