// The printed grid's image data server, completion visitor and index questions.
#include "Src/High/SS/Image/zifgPrintGrid.h"

#include <algorithm>
#include <exception>

#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/High/SS/Image/iFrmUtil.h"
#include "Src/High/SS/Image/ipMisc.h"
#include "Src/Low/AT/Image/iImgPrim.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/AT/Image/zifGridAttributes.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

// Lays a grid table out for printing and finds what a print image shows. LayOutPrintedTable drives
// one table: the data server maps its columns to form and statement fields and pushes the two
// regions, the engine places the rows, and the completion action gathers them into pages and
// closes each page with totals rows. The per-column vectors share one index, and a 0 in them means
// that the column has no field there. The index questions at the end walk the printed sub-pages;
// BuildPrintRegions relies on them to drop statement fields that are not printed.
static const char kServerFile[] = "Src/High/SS/Image/zifgFPImageDataServer";
static const char kIndicesFile[] = "Src/High/SS/Image/zifgGetIndices";

namespace {
constexpr uint16_t kPitch = 12;

[[noreturn]] void Raise(Error_t_t code, const char* file, uint32_t line)
{
    throw zpExceptionBase(code, file, line, true);
}

void Check(const zpError& status)
{
    if (status.IsError())
        status.Throw();
}

// A template's fields locked for a block.
class FieldsHeld {
public:
    // A failed lock throws out of the constructor, so the destructor does not run and nothing is
    // unlocked that was never locked.
    explicit FieldsHeld(zctForm* formTemplate) : mTemplate(formTemplate) { Check(mTemplate->LockFields()); }
    ~FieldsHeld() { mTemplate->UnlockFields(); }
    FieldsHeld(const FieldsHeld&) = delete;
    FieldsHeld& operator=(const FieldsHeld&) = delete;

private:
    zctForm* mTemplate;
};

// An attribute list loaded for a block; a failed load is thrown.
template <class List>
class ListHeld {
public:
    // Only a reference is kept, so the list has to be declared before its holder and outlive it.
    explicit ListHeld(List& list) : mList(list) { Check(mList.Load()); }
    ~ListHeld() { mList.Unload(); }
    ListHeld(const ListHeld&) = delete;
    ListHeld& operator=(const ListHeld&) = delete;

private:
    List& mList;
};
}  // namespace

namespace zifGrid {

FormPrintImageDataServer::FormPrintImageDataServer(zFormPrintImage& image, uint16_t table)
    : FormImageDataServer(image, table, kPitch), mPrintImage(image)
{
    mForm = image.GetFormTemplate();
    if (!mForm)
        Raise(10250, kServerFile, __LINE__);
    mFormSet = mForm->GetFormSet();
    if (!mFormSet)
        Raise(10250, kServerFile, __LINE__);
    if (image.GetImageSet() != 0)
        Raise(10273, kServerFile, __LINE__);
    zifGridTableDataList tables(mForm);
    zifGridTableData data;
    {
        ListHeld held(tables);
        Check(tables.GetFieldData(table, data));
    }
    zctFormID id;
    data.GetFormID(id);
    mStatement = mFormSet->FindForm(id);
    if (!mStatement)
        Raise(10274, kServerFile, __LINE__);
}

FormPrintImageDataServer::~FormPrintImageDataServer() = default;

void FormPrintImageDataServer::BuildPrintRegions()
{
    zpError status(kNoError);
    mStatementRef.Set(mStatement);
    if (zPainterBase* painter = mPrintImage.GetPainter())
        mStatementImage = std::make_unique<zFormPrintImage>(status, painter);
    else
        mStatementImage = std::make_unique<zFormPrintImage>(status);
    Check(status);
    Check(mStatementImage->AttachForm(status, mStatementRef));
    if (mStatementImage->GetImageSet() != 0)
        Raise(10273, kServerFile, __LINE__);

    const uint32_t columns = GetColumnCount();
    // All four vectors get one slot per column before MapColumns writes into them by index.
    mFormColumn.assign(columns, 0);
    mFormTotal.assign(columns, 0);
    mStatementColumn.assign(columns, 0);
    mStatementTotal.assign(columns, 0);
    std::vector<uint8_t> wraps(columns, 0);

    std::set<uint16_t> printed;
    zifgGetIndices(*mStatementImage).GetPrintedFieldIndices(printed);
    MapColumns(printed, wraps);

    std::vector<ColumnFormat> statementFormats(columns);
    // A column that is missing on either side keeps its default format here, and
    // MeasureOverflowBand skips it when its statement field is 0.
    for (uint32_t i = 0; i < columns; ++i)
        if (mStatementColumn[i] != 0 && mFormColumn[i] != 0)
            mStatementImage->BuildColumnFormatFor(statementFormats[i], wraps[i], 1, mStatementColumn[i]);
    uint32_t lines = 0;
    uint16_t top = 0;
    MeasureOverflowBand(mStatement, mStatementColumn, statementFormats, lines, top);
    // The statement's region is pushed first and the form's last, so the form's band lies on top
    // and is filled first. The last argument is true for the band that restarts on every statement
    // page and false for the one used once.
    PushRegion(lines, top, statementFormats, true);

    std::vector<ColumnFormat> formFormats(columns);
    FillValueFormats(formFormats);
    zImageRect rect;
    Check(mPrintImage.GetFieldArrayRect(status, mTable, rect));
    // The form's column lefts are moved by the left edge of the table's rectangle: a left of 30 in
    // a table that starts at 100 becomes 130. The statement's formats get no such shift.
    for (ColumnFormat& format : formFormats)
        format.left = int16_t(format.left + rect.left);
    // This overwrites lines and top, so the statement's region must have been pushed by now.
    MeasureOverflowBand(mForm, mFormColumn, formFormats, lines, top);
    PushRegion(lines, top, formFormats, false);
}

void FormPrintImageDataServer::MapColumns(const std::set<uint16_t>& printed, std::vector<uint8_t>& wraps)
{
    FieldsHeld formFields(mForm);
    FieldsHeld statementFields(mStatement);
    zifGridColumnDataList list(mForm);
    ListHeld held(list);
    for (uint32_t i = 0; i < GetColumnCount(); ++i) {
        // The table's columns are consecutive field numbers: with mFirst 12, column 3 is field 15.
        const uint16_t f = uint16_t(mFirst + i);
        zifGridColumnData entry;
        Check(list.GetFieldData(f, entry));
        wraps[i] = entry.GetWrap();
        mFormColumn[i] = f;
        mFormTotal[i] = entry.GetTotalFieldIndex(mForm);
        const uint16_t column = entry.GetStatementColumnFieldIndex(mStatement);
        // A statement field outside the printed set is stored as 0, so it later takes no part in
        // the band. The same rule for the total field below means no totals row for that column.
        mStatementColumn[i] = printed.count(column) ? column : 0;
        const uint16_t total = entry.GetStatementTotalFieldIndex(mStatement);
        mStatementTotal[i] = printed.count(total) ? total : 0;
    }
}

// Intersects the vertical bands of the nonzero fields by keeping the largest top and the smallest
// bottom, and notes each field's placement in its format on the way. Bands 100 to 220 and 112 to
// 200 give 112 to 200, and 88 / 12 leaves 7 whole lines. If all fields are 0, or the bands do not
// overlap, the count is not positive and 10274 is thrown.
void FormPrintImageDataServer::MeasureOverflowBand(zctForm* formTemplate, const std::vector<uint16_t>& fields,
                                                   std::vector<ColumnFormat>& formats, uint32_t& lines,
                                                   uint16_t& top)
{
    zifGridColumnOverflowDataList list(formTemplate);
    ListHeld held(list);
    bool any = false;
    int16_t bandTop = 0, bandBottom = 0;
    for (size_t i = 0; i < fields.size() && i < formats.size(); ++i) {
        if (fields[i] == 0)
            continue;
        zifGridColumnOverflowData band;
        Check(list.GetFieldData(fields[i], band));
        formats[i].verticalPlacement = band.GetPlacement();
        const int16_t t = int16_t(band.GetTop()), b = int16_t(band.GetBottom());
        if (!any) {
            bandTop = t;
            bandBottom = b;
            any = true;
        } else {
            bandTop = std::max(bandTop, t);
            bandBottom = std::min(bandBottom, b);
        }
    }
    const int32_t count = (int32_t(bandBottom) - int32_t(bandTop)) / kPitch;
    if (count <= 0)
        Raise(10274, kServerFile, __LINE__);
    lines = uint32_t(count);
    top = uint16_t(bandTop);
}

FormPrintCompletionAction::FormPrintCompletionAction(FormPrintImageDataServer& server,
                                                     CoreCopyContentServer& content)
    : mServer(server), mContent(content)
{
    mEntry.SetStatementTemplate(server.GetStatementTemplate());
}

void FormPrintCompletionAction::VisitRow(FormattedRow& row)
{
    // The page is made with its first row, so a null mCurrent tells PageComplete that the page
    // took no rows.
    if (!mCurrent)
        mCurrent = std::make_unique<zifgPrintCollections::Page>();
    mCurrent->push_back(row);
}

void FormPrintCompletionAction::PageComplete()
{
    // Counted before the test for an empty page, so number 1 belongs to the form's band even if no
    // row was placed there, and later pages get statement totals.
    ++mPage;
    if (!mCurrent)
        return;
    if (mPage == 1)
        AddFormTotalsRows();
    else
        AddStatementTotalsRows();
    mEntry.GetPages().push_back(std::move(*mCurrent));
    // Clearing the pointer makes the next VisitRow start a new page instead of adding to the one
    // just moved away.
    mCurrent.reset();
}

// The collected entry is moved out, so this is to be called once, after the engine has run. If the
// last page is already closed, PageComplete adds nothing.
zifgPrintCollections::Entry FormPrintCompletionAction::FinishPages()
{
    PageComplete();
    return std::move(mEntry);
}

void FormPrintCompletionAction::AddTotalRow(const zFormImage& image, uint16_t field, const Cell& cell)
{
    FormattedRow row;
    FormattedCell formatted;
    image.BuildColumnFormatFor(formatted.format, 0, 0, field);
    zFieldImageData record(image.GetValueWidth());
    image.GetFieldImageData(record, field);
    formatted.content = cell;
    // A totals row has one cell and takes its place from the total field itself, 4 units above the
    // field's Y: a Y of 500 gives position 496.
    row.position = uint16_t(int32_t(record.GetY()) - 4);
    row.cells.push_back(formatted);
    mCurrent->push_back(row);
}

void FormPrintCompletionAction::AddFormTotalsRows()
{
    const std::vector<uint16_t>& totals = mServer.GetFormTotalFields();
    for (uint32_t i = 0; i < totals.size(); ++i) {
        if (totals[i] == 0)
            continue;
        Cell total;
        mContent.GetColumnTotal(total, i);
        AddTotalRow(mServer.GetFormImage(), totals[i], total);
    }
}

void FormPrintCompletionAction::AddStatementTotalsRows()
{
    const std::vector<uint16_t>& totals = mServer.GetStatementTotalFields();
    // Taken before any totals row is appended to the same page, so the range below covers laid-out
    // rows only.
    const size_t onPage = mCurrent->size();
    for (uint32_t i = 0; i < totals.size(); ++i) {
        if (totals[i] == 0)
            continue;
        const zFormPrintImage* statement = mServer.GetStatementImage();
        if (!statement)
            Raise(6, kServerFile, __LINE__);
        RangeTotal range;
        // Rows may have fewer cells than there are columns; a row that does not reach column i
        // adds nothing to that column's range.
        for (size_t r = 0; r < onPage; ++r)
            if (i < (*mCurrent)[r].cells.size())
                range.Include((*mCurrent)[r].cells[i].content.GetRowNumber());
        Cell total;
        mContent.SetColumnTotal(total, range, i);
        AddTotalRow(*statement, totals[i], total);
    }
}

// The regions must be built before the engine runs, since the engine takes them from the server.
// The action refers to server and content, so both are declared ahead of it. The server owns the
// statement image, which is gone on return; the entry keeps only the rows and the borrowed
// statement template.
zifgPrintCollections::Entry LayOutPrintedTable(zFormPrintImage& image, uint16_t table, zPainterBase* painter)
{
    FormPrintImageDataServer server(image, table);
    server.BuildPrintRegions();
    AutoTotalingCoreCopyContentServer content(image, table);
    PageFormatter pages;
    RecordFormatter records;
    CellFormatter cells(painter);
    FormPrintCompletionAction action(server, content);
    GridEngine(server, content, pages, records, cells, action).Run();
    return action.FinishPages();
}

}  // namespace zifGrid

namespace {
// The printed pages of an image and their sub-pages, each with the offset of the sub-pages before it.
template <class Visit>
void WalkPrintedSubPages(const zFormImage& image, bool onePageOnly, Visit visit)
{
    zctForm* formTemplate = image.GetFormTemplate();
    if (!formTemplate)
        Raise(10250, kIndicesFile, __LINE__);
    zpError status(kNoError);
    zIPPage walker(status, image);
    Check(status);
    const uint16_t pages = walker.GetPrintedPageCount();
    // Tested before the first visit, so an image with no page or with several is refused before
    // the visitor has collected anything.
    if (onePageOnly && pages != 1)
        Raise(10274, kIndicesFile, __LINE__);
    // Runs on across pages as well as sub-pages: heights of 600 and 400 give the offsets 0, 600
    // and 1000.
    int32_t offset = 0;
    for (uint16_t page = 1; page <= pages; ++page) {
        zImageSubPage subPage(image.GetValueWidth());
        uint16_t height = 0, more = 1;
        Check(walker.FirstSubPage(status, page, subPage, height));
        while (more) {
            visit(subPage, offset);
            // The height has to be added before NextSubPage replaces it with that of the following
            // sub-page.
            offset += height;
            Check(walker.NextSubPage(status, subPage, height, more));
        }
    }
}
}  // namespace

void zifgGetIndices::GetPrintedFieldIndices(std::set<uint16_t>& fields) const
{
    zctForm* formTemplate = mImage.GetFormTemplate();
    if (!formTemplate)
        Raise(10250, kIndicesFile, __LINE__);
    zFieldImageDataList images(formTemplate, mImage.GetImageSet());
    ListHeld held(images);
    WalkPrintedSubPages(mImage, true, [&](const zImageSubPage& subPage, int32_t) {
        zFieldIndexList indexes(mImage.GetValueWidth());
        Check(subPage.BindFieldIndexes(indexes));
        zFieldIndex index;
        zFieldImageData record(mImage.GetValueWidth());
        for (uint16_t i = 0; i < indexes.GetCount(); ++i) {
            Check(indexes.GetAt(i, index));
            zpError status(kNoError);
            Check(images.GetField(status, index.GetFieldNumber(), record));
            // The index list names the fields on the sub-page, but only those whose image record
            // has this flag set are taken.
            if (record.GetFlag0())
                fields.insert(index.GetFieldNumber());
        }
    });
}

void zifgGetIndices::GetPrintedTableIndices(std::list<uint16_t>& tables) const
{
    zctForm* formTemplate = mImage.GetFormTemplate();
    if (!formTemplate)
        Raise(10250, kIndicesFile, __LINE__);
    zFieldArrayImageDataList blocks(formTemplate, mImage.GetImageSet());
    ListHeld held(blocks);
    std::vector<zifgPrintedFieldPosition> found;
    WalkPrintedSubPages(mImage, false, [&](const zImageSubPage& subPage, int32_t offset) {
        zFieldArrayIndexList entries(mImage.GetValueWidth());
        Check(subPage.BindFieldArrayIndexes(entries));
        zFieldArrayIndex entry;
        zFieldArrayImageData block(mImage.GetValueWidth());
        for (uint16_t i = 0; i < entries.GetCount(); ++i) {
            Check(entries.GetAt(i, entry));
            Check(blocks.GetAt(entry.GetFieldArrayNumber(), block));
            // The offset puts tops from different sub-pages on one scale: a table at Y 50 after a
            // sub-page 600 high gets 650 and sorts after one at 580 on the first.
            if (block.IsGrid())
                found.push_back({int16_t(block.GetFieldArrayNumber()), int16_t(block.GetX()),
                                 int16_t(int32_t(block.GetY()) + offset)});
        }
    });
    std::stable_sort(found.begin(), found.end(),
                     [](const zifgPrintedFieldPosition& a, const zifgPrintedFieldPosition& b) {
                         if (a.top != b.top)
                             return a.top < b.top;
                         if (a.left != b.left)
                             return a.left < b.left;
                         return a.number < b.number;
                     });
    // Appends to the caller's list; what it already held stays in front.
    for (const zifgPrintedFieldPosition& p : found)
        tables.push_back(uint16_t(p.number));
}
