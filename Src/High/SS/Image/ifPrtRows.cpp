// The print image's rows of one table drawn into a continuation statement's
// block: the values of a range of rows, then a totals row with its label.
#include <algorithm>
#include <memory>
#include <string>

#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Image/iFrmUtil.h"
#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/Low/AT/Image/iImgMisc.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Draws a range of rows of one table and, on the label row, column totals and a label.
// PrintTableRows locks the form's values and template, goes through the field arrays of the
// sub-page and hands the blocks of the requested table to PrintBlockRows. That method works column
// by column and notes on the way where the label row lies and where its first totalled column
// begins. The label is drawn last because its place depends on both.
static const char kThisFile[] = "Src/High/SS/Image/ifPrtImg";

namespace {
// Marks a field that gets a column total on the label row.
constexpr uint32_t kFlagTotalled = 0x800;
// Keeps the label readable when a totalled column starts near the left edge: a right limit of 20
// still gives a width of 32.
constexpr uint32_t kMinimumLabelWidth = 32;
constexpr uint32_t kLabelStyle = 51;

// The table's label text and link field from the table-link attribute; a
// failed load or read (an absent entry too) is the answer.
zpError ReadTableLink(zctForm* formTemplate, uint16_t table, zpString& label, zpString& link)
{
    zdltMiscAttr misc(formTemplate);
    zpError status = misc.Load();
    if (status.IsError())
        return status;
    // Tables count from 1 and the attribute's entries from 0, so table 3 reads entry 2. The label
    // is read only when the link could be read.
    if (misc.GetString1(status, uint16_t(table - 1), link).IsOK())
        misc.GetString0(status, uint16_t(table - 1), label);
    // Reached after a failed read too, so a successful Load is always paired with Unload.
    misc.Unload();
    return status;
}

bool AllBlanks(const zpString& text)
{
    // A null or empty text also counts as blank.
    for (const char* p = text.GetText(); p && *p; ++p)
        if (*p != ' ')
            return false;
    return true;
}
}  // namespace

zpError zFormPrintImage::PrintTableRows(zpError& rError, const zImageSubPage& subPage, int32_t yOffset,
                                        zPainterBase* painter, uint16_t labelArgument, uint16_t labelKind,
                                        uint16_t table, uint16_t firstRow, uint16_t rowCount,
                                        uint16_t totalsStart, uint16_t labelRow)
{
    // An error left over from earlier work is cleared here, so it does not keep the rows from
    // being printed.
    rError = kNoError;
    zccValueForm* form = mRef.GetForm();
    if (!form)
        return rError = zpRaisedError(103, kThisFile, 1095);
    zctForm* formTemplate = mRef.GetFormTemplate();
    if (!formTemplate)
        return rError = zpRaisedError(103, kThisFile, 1089);
    form->LockValues(rError);
    if (rError.IsError())
        return rError;
    form->LockTemplate(rError);
    // The values are already locked at this point and must be released before leaving; the normal
    // way out releases both locks in reverse order.
    if (rError.IsError()) {
        form->UnlockValues();
        return rError;
    }
    {
        zifArrayPassLists lists(formTemplate, uint16_t(mImageSet), mValueWidth);
        if (lists.Open(rError, subPage)) {
            zFieldArrayIndex entry;
            zFieldArrayImageData block(mValueWidth);
            zFieldImageData image(mValueWidth);
            for (uint16_t e = 0; e < lists.entries.GetCount() && rError.IsOK(); ++e) {
                // The sub-page's entry only says which block to fetch; the table number is then
                // taken from the block itself.
                if ((rError = lists.entries.GetAt(e, entry)).IsError() ||
                    (rError = lists.blocks.GetAt(entry.GetFieldArrayNumber(), block)).IsError())
                    break;
                // Every block must name a table of the template; only the table asked for is printed.
                zctTable* record = formTemplate->GetTable(block.GetFieldArrayNumber());
                if (!record) {
                    rError = zpRaisedError(10256, kThisFile, 1067);
                    break;
                }
                if (block.GetFieldArrayNumber() != table)
                    continue;
                PrintBlockRows(rError, block, *record, lists.images, subPage, yOffset, painter, labelArgument, labelKind, firstRow,
                               rowCount, totalsStart, labelRow);
            }
        }
    }
    form->UnlockTemplate();
    form->UnlockValues();
    return rError;
}

// Columns are the outer loop and rows the inner one, and the item is built afresh for each cell so
// that nothing carries over from the one before. The caller must hold the locks on values and
// template and has checked that both form and template exist.
zpError zFormPrintImage::PrintBlockRows(zpError& rError, const zFieldArrayImageData& block, zctTable& record,
                                        const zFieldImageDataList& images, const zImageSubPage& subPage, int32_t yOffset, zPainterBase* painter,
                                        uint16_t labelArgument, uint16_t labelKind, uint16_t firstRow,
                                        uint16_t rowCount, uint16_t totalsStart, uint16_t labelRow)
{
    zccValueForm* form = mRef.GetForm();
    zctForm* formTemplate = mRef.GetFormTemplate();
    const uint16_t table = block.GetFieldArrayNumber();
    uint16_t first = firstRow;
    // The last row is inclusive: firstRow 5 with rowCount 3 ends at row 7.
    uint16_t last = uint16_t(firstRow + rowCount - 1);
    uint16_t totalsEnd = last;
    int32_t labelLeft = 0, labelTop = 0, labelHeight = 0, labelRight = block.GetWidth();
    zpString label, linkId;
    bool linked = false;
    uint16_t linkField = 0;
    int32_t linkX = 0, linkY = 0, linkW = 0, linkH = 0;
    uint16_t linkWord = 0;
    bool linkFound = false;
    if (block.IsDynamic()) {
        // In a dynamic block the scroll row moves the row numbers but not the places. With
        // firstRow 1, rowCount 5 and scroll row 10, rows 11 to 15 are read and drawn from the
        // block's first position on.
        first = uint16_t(first + GetScrollRow(table));
        last = uint16_t(last + GetScrollRow(table));
        if (!IsScrolledTable(table)) {
            // The totals of an unscrolled dynamic block run to the array's last used row, not to
            // the last row printed: with 5 rows printed and 20 in use, they end at row 20.
            totalsEnd = form->GetLastUsedRowOfArray(rError, table);
            if (rError.IsError())
                return rError;
            OnTableOverflow(form, uint16_t(subPage.GetSubPageNumber()), block);
            if ((rError = ReadTableLink(formTemplate, table, label, linkId)).IsError())
                return rError;
            // A link made of blanks counts as no link.
            linked = !linkId.IsEmpty() && !AllBlanks(linkId);
            if (linked)
                linkField = formTemplate->FindField(zctFormID(linkId.GetText()));
        }
    }
    zFieldImageData image(mValueWidth);
    zTextImageRecord item;
    zpString text;
    // A first field of 0 means a table without fields. The counter is wider than a 16-bit field
    // number, so it can pass 65535 and end the loop.
    for (uint32_t f = record.GetFirstField(); f != 0 && f <= record.GetLastField() && rError.IsOK(); ++f) {
        if (images.GetField(rError, uint16_t(f), image).IsError())
            break;
        const zctFieldRecord* field = formTemplate->GetField(uint16_t(f));
        // Counted by the rows asked for, so that a range at the end of the row numbers cannot wrap.
        for (int32_t i = 0; i < int32_t(rowCount) && rError.IsOK(); ++i) {
            const uint16_t r = uint16_t(first + i);
            int32_t dx = 0, dy = 0;
            // The step is cell size plus gap, counted from the start of the range: at height 10
            // and gap 2, the cell with i = 3 lies 36 lower.
            if (block.IsStacked())
                dy = (int32_t(image.GetHeight()) + block.GetGap()) * i;
            else
                dx = (int32_t(image.GetWidth()) + block.GetGap()) * i;
            const int32_t cx = image.GetX() + dx, cy = image.GetY() + dy + yOffset;
            const bool visible = BoxMeetsClip(cx, cy, image.GetWidth(), image.GetHeight());
            const bool onLabelRow = r == labelRow;
            // Cells of the label row go on even outside the clip, because their boxes decide where
            // the label is placed.
            if (!visible && !onLabelRow)
                continue;
            item = zTextImageRecord();
            text.Clear();
            // On the label row the item's own field, row and array numbers are zero, since it
            // shows a total and not a stored value; the second set still names the cell.
            item.fieldNumber = onLabelRow ? 0 : uint16_t(f);
            item.row = onLabelRow ? 0 : uint16_t(r);
            item.arrayNumber = onLabelRow ? 0 : table;
            item.secondFieldNumber = uint16_t(f);
            item.secondRow = r;
            item.secondArrayNumber = table;
            if (field) {
                item.kind = field->GetKind();
                item.format = field->GetFormat();
                item.fieldFlags = field->GetFlags();
            }
            // Fields of these kinds are left out before the label is measured, so they do not
            // influence its position.
            if (item.kind == 1 || item.kind == 2)
                continue;
            item.frameFlag = image.GetFlag0();
            item.secondFlag = image.GetFlag1();
            item.style = image.GetStyle();
            item.alignment = image.GetAlignment(item.kind);
            if (onLabelRow) {
                // Keeps the topmost cell of the label row and its height; 0 stands for none noted
                // yet.
                if (labelTop == 0 || labelTop > cy) {
                    labelTop = cy;
                    labelHeight = image.GetHeight();
                }
                if (linked && f == linkField) {
                    linkX = cx;
                    linkY = cy;
                    linkW = image.GetWidth();
                    linkH = image.GetHeight();
                    linkWord = image.GetAlignmentCode();
                    linkFound = true;
                }
                if ((item.fieldFlags & kFlagTotalled) != 0) {
                    // The label may reach up to the leftmost totalled column: columns at 200 and
                    // 150 in a block 400 wide leave it 150.
                    labelRight = std::min(labelRight, cx);
                    if (visible) {
                        // The total is owned here and freed at the end of this block, after its
                        // text has been copied out. A null total leaves item.text unset, so
                        // nothing is drawn for that column.
                        std::unique_ptr<zccValue> total(
                            ColumnTotal(rError, form, uint16_t(f), totalsStart, totalsEnd));
                        if (rError.IsError())
                            break;
                        if (total) {
                            total->Format(rError, text, 1, item.format);
                            if (rError.IsError())
                                break;
                            item.text = text.GetText();
                            item.valueState = uint16_t(item.valueState | 0x2);
                        }
                    }
                }
            } else if (visible && GetFieldText(rError, text, item, formTemplate, form).IsError()) {
                break;
            }
            // On the label row only cells that received a total have text; the others are passed
            // over and leave room for the label.
            if (visible && (!onLabelRow || item.text)) {
                item.x = cx;
                item.y = cy + (onLabelRow ? 1 : 0);
                item.width = image.GetWidth();
                item.height = image.GetHeight();
                DrawField(rError, painter, item);
                ClearNotice(rError);
                if (rError.IsOK() && onLabelRow && (item.fieldFlags & kFlagTotalled) != 0 && item.text)
                    painter->DrawDoubleRule(rError, cx, cy + 2, image.GetWidth());
            }
        }
    }
    // The label appears only when the label row closes the range: for rows 11 to 15, labelRow must
    // be 15.
    if (rError.IsError() || labelRow != last)
        return rError;
    uint32_t style = kLabelStyle;
    // A label from the table link comes first; the overflow text is asked for only when that label
    // is empty.
    if (label.IsEmpty() && GetOverflowText(rError, table, labelKind, label, style).IsError())
        return rError;
    int32_t width = std::max<int32_t>(labelRight - labelLeft, kMinimumLabelWidth);
    // A text shorter than two characters cannot contain "%t". The title has its own status, so
    // when it cannot be read the label is still drawn, with "%t" left in it.
    if (label.GetLength() >= 2) {
        zpError titled(kNoError);
        zpString title;
        form->GetTitle(titled, title);
        if (titled.IsOK())
            label.Assign(zifReplaceAll(label.GetText(), "%t", title.GetText()).c_str());
    }
    uint8_t alignment = 0;
    // A link field met on the label row overrides the measured place: the label takes over its box
    // and alignment.
    if (linkFound) {
        labelLeft = linkX;
        labelTop = linkY;
        width = linkW;
        labelHeight = linkH;
        alignment = uint8_t(linkWord);
    }
    zTextStyleIndex styleIndex;
    // Styles above 254 are cut to 254: 51 passes unchanged and 300 becomes 254.
    styleIndex.SetStyle(style < 254 ? style : 254, 1);
    const char* chars = label.GetText();
    uint16_t length = uint16_t(label.GetLength());
    zFieldTextRuns runs;
    runs.runCount = 1;
    // The runs hold pointers to local variables and to the label's text, so neither may change or
    // go away before DrawFieldTextImage returns.
    runs.runStyles = &styleIndex;
    runs.alignment = alignment;
    runs.runLengths = &length;
    runs.runTexts = &chars;
    // Only a label with a real height wraps; that choice goes where other texts pass the image's text flag.
    runs.noInset = labelHeight > 2 ? 1 : 0;
    runs.fit = labelArgument;
    painter->DrawFieldTextImage(rError, labelLeft, labelTop + 1, width, labelHeight, runs);
    return ClearNotice(rError);
}
