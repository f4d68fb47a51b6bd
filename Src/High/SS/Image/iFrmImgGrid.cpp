// The form image's part in the grid tables: the cells of a row and the column formats.
#include <exception>
#include <string>

#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/High/SS/Image/iFrmUtil.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/AT/Image/zifGridAttributes.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Supplies grid tables with the texts of a row's cells and with the format of each column, both
// read from the form or template behind mRef. GetRowCells reads field values under the form's
// locks, while the format builders read the field image through GetFieldImageData, which takes the
// template's field lock itself. BuildColumnFormats runs the title or value builder over a table's
// fields and then sets the columns side by side. DrawFieldAsCell sends a single field through the
// same steps as a row of one cell. Errors leave these methods as exceptions.
static const char kThisFile[] = "Src/High/SS/Image/iFrmImg";

namespace {
[[noreturn]] void Raise(Error_t_t code, uint32_t line, bool record = true)
{
    throw zpExceptionBase(code, kThisFile, line, record);
}

// Runs body with the form's values and template locked (or the template's fields without a form);
// the locks go in reverse order and a failed release becomes the status when there was none.
template <class Body>
void WithRowLocks(zpError& rError, zccValueForm* form, zctForm* formTemplate, Body body)
{
    if (form) {
        form->LockValues(rError);
        if (rError.IsError())
            return;
        form->LockTemplate(rError);
        if (rError.IsOK()) {
            // The locks are released also when the body throws (the caller turns that into the status).
            try {
                body();
            } catch (...) {
                form->UnlockTemplate();
                form->UnlockValues();
                throw;
            }
            // The template's release always runs; its failure is the status when there was none.
            zpError released(0);
            form->UnlockTemplate(released);
            if (rError.IsOK())
                rError = released;
        }
        // Reached also when the template lock failed, because the values lock is already held by
        // then.
        form->UnlockValues();
        return;
    }
    if (formTemplate->LockFields(rError).IsError())
        return;
    try {
        body();
    } catch (...) {
        (void)formTemplate->UnlockFields();
        throw;
    }
    zpError released = formTemplate->UnlockFields();
    if (rError.IsOK())
        rError = released;
}
}  // namespace

// Stores field first in cells[0], field first + 1 in cells[1] and so on. The caller sizes cells:
// fields beyond its end are read but not stored, and surplus cells stay as they were. After an
// error the cells before the failing field already hold their new contents.
void zFormImage::GetRowCells(zifGrid::Row& cells, uint16_t first, uint16_t last, uint16_t row, uint16_t number)
{
    zpError status(kNoError);
    try {
        zctForm* formTemplate = mRef.GetFormTemplate();
        if (!formTemplate)
            Raise(103, __LINE__);
        zccValueForm* form = mRef.GetForm();
        zTextImageRecord record;
        record.lineMode = 0;
        zpString text;
        WithRowLocks(status, form, formTemplate, [&] {
            // The counter is wider than last, so a last of 65535 still ends the loop; a 16-bit
            // counter would wrap to 0 and never pass it. The status test ends the loop after an
            // error.
            for (uint32_t f = first; f <= last && status.IsOK(); ++f) {
                text.Clear();
                // One record serves the whole row, so each round starts from zeros. Without this,
                // a field the template does not know would keep the kind, format and flags of the
                // field before it.
                record.text = nullptr;
                record.lineMode = 0;
                record.valueState = 0;
                record.valueFlags = 0;
                record.kind = 0;
                record.format = 0;
                record.fieldFlags = 0;
                record.fieldNumber = uint16_t(f);
                record.row = row;
                record.arrayNumber = number;
                if (const zctFieldRecord* field = formTemplate->GetField(uint16_t(f))) {
                    record.kind = field->GetKind();
                    record.format = field->GetFormat();
                    record.fieldFlags = field->GetFlags();
                }
                SetNoteMarker(record, uint16_t(f), row);
                if (GetFieldText(status, text, record, formTemplate, form).IsError())
                    break;
                const size_t i = f - first;
                // A null text becomes an empty cell. Only the low eight bits of the value flags
                // reach the cell: 0x0102 arrives as 0x02.
                if (i < cells.size())
                    cells[i].SetAll(uint16_t(f), row, record.text ? zpString(record.text) : zpString(), record.valueState,
                                    uint8_t(record.valueFlags));
            }
        });
    } catch (const zpExceptionBase& e) {
        // Covers Raise above as well, so a missing template keeps its code 103. Other standard
        // exceptions are wrapped with their own details, and anything else becomes code 22.
        status = e;
    } catch (const std::exception& e) {
        status = zpError(zpStdException(e, kThisFile, 3822));
    } catch (...) {
        status = zpRaisedError(22, kThisFile, 3827);
    }
    if (status.IsError())
        status.Throw();
}

// Fills record from the image set mImageSet. The template's fields stay locked while the image
// list is loaded and read, so callers need not lock them first.
void zFormImage::GetFieldImageData(zFieldImageData& record, uint16_t field) const
{
    zctForm* formTemplate = mRef.GetFormTemplate();
    if (!formTemplate)
        Raise(103, __LINE__);
    zpError status = formTemplate->LockFields();
    if (status.IsError())
        status.Throw();
    zFieldImageDataList images(formTemplate, uint16_t(mImageSet));
    status = images.Load();
    // A failed Load skips both the look-up and Unload, since there is nothing loaded to give back.
    if (status.IsOK()) {
        images.GetField(status, field, record);
        images.Unload();
    }
    // Unlocked before the status is thrown, so a failed Load or GetField does not leave the fields
    // locked.
    formTemplate->UnlockFields();
    if (status.IsError())
        status.Throw();
}

namespace {
// The members a value row takes from the field image; wrap and placement are the caller's.
void SetValueLook(zifGrid::ColumnFormat& format, const zFieldImageData& record, uint16_t wrap, uint16_t placement)
{
    format.wrap = wrap;
    format.textStyle = record.GetStyle().GetStyle();
    format.alignment = record.GetAlignmentCode();
    format.verticalPlacement = placement;
    format.left = int16_t(record.GetX());
    format.width = int16_t(record.GetWidth());
    // Only the exact value 1 sets the flag; a 2 gives 0 like every other value.
    format.imageFlag = record.GetFlag0() == 1 ? 1 : 0;
}
}  // namespace

void zFormImage::BuildValueFormat(zifGrid::ColumnFormat& format, uint16_t field) const
{
    zFieldImageData record(mValueWidth);
    GetFieldImageData(record, field);
    zifGridColumnData data;
    // A field of zero width skips the look-up, and its wrap and placement are those of a newly
    // made zifGridColumnData.
    if (record.GetWidth() != 0)
        zifGridColumnData::LoadColumnData(data, mRef.GetFormTemplate(), field);
    SetValueLook(format, record, data.GetWrap(), data.GetValuePlacement());
}

// Only the position and width come from the field image here; style, alignment and placement come
// from the column data. Title cells have wrap fixed at 1 and the image flag at 0.
void zFormImage::BuildTitleFormat(zifGrid::ColumnFormat& format, uint16_t field) const
{
    zFieldImageData record(mValueWidth);
    GetFieldImageData(record, field);
    zifGridColumnData data;
    if (record.GetWidth() != 0)
        zifGridColumnData::LoadColumnData(data, mRef.GetFormTemplate(), field);
    format.wrap = 1;
    format.textStyle = data.GetTitleStyle();
    format.alignment = data.GetTitleAlignment();
    format.verticalPlacement = data.GetTitlePlacement();
    format.left = int16_t(record.GetX());
    format.width = int16_t(record.GetWidth());
    format.imageFlag = 0;
}

// Like BuildValueFormat, but the caller gives wrap and placement, so no column data is loaded.
void zFormImage::BuildColumnFormatFor(zifGrid::ColumnFormat& format, uint16_t wrap, uint16_t placement,
                                      uint16_t field) const
{
    zFieldImageData record(mValueWidth);
    GetFieldImageData(record, field);
    SetValueLook(format, record, wrap, placement);
}

void zFormImage::BuildColumnFormats(std::vector<zifGrid::ColumnFormat>& formats, uint16_t number,
                                    bool titleRow) const
{
    zctForm* formTemplate = mRef.GetFormTemplate();
    if (!formTemplate)
        Raise(6, 3655);
    zctTable* table = formTemplate->GetTable(number);
    if (!table)
        Raise(5, 3660, false);
    const uint16_t first = table->GetFirstField(), last = table->GetLastField();
    int32_t left = 0;
    for (uint32_t f = first; f <= last; ++f) {
        const size_t i = f - first;
        // A list shorter than the table cuts off the last columns; in a longer one the extra
        // entries stay unchanged.
        if (i >= formats.size())
            break;
        if (titleRow)
            BuildTitleFormat(formats[i], uint16_t(f));
        else
            BuildValueFormat(formats[i], uint16_t(f));
        // Replaces the field's own x position set by the builder. Widths of 40, 25 and 60 give
        // left edges of 0, 40 and 65.
        formats[i].left = int16_t(left);
        left += formats[i].width;
    }
}

void zFormImage::DrawFieldAsCell(uint16_t field, uint16_t row, uint16_t number, const zDeviceRect& rect,
                                 uint16_t lineValue)
{
    if (!mPainter)
        Raise(10250, 4013);
    zifGrid::Row cells(1);
    // The same field is passed as first and last, so its text lands in cells[0].
    GetRowCells(cells, field, field, row, number);
    std::vector<zifGrid::ColumnFormat> formats(1);
    BuildValueFormat(formats[0], field);
    zifGrid::CellFormatter cellFormatter(mPainter);
    zifGrid::RecordFormatter recordFormatter;
    zifGrid::FormattedRow formatted;
    formatted.cells.resize(1);
    recordFormatter.FormatRecord(formatted, cells, formats, cellFormatter);
    zpError status(kNoError);
    // Only the top left corner of rect is handed on; its right and bottom edges are not used.
    mPainter->DrawTextLinesAt(status, formatted.cells[0], lineValue, rect.top, rect.left);
    // Codes 10253 and 10254 do not count as failures here and the method returns normally.
    if (status.IsError() && status.GetCode() != 10253 && status.GetCode() != 10254)
        status.Throw();
}
