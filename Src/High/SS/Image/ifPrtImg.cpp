// The form print image: pages, bands, the watermark, prepared rows and the data tests.
#include "Src/High/SS/Image/ifPrtImg.h"

#include <cmath>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/Image/iFrmUtil.h"
#include "Src/High/SS/Image/ipCatch.h"
#include "Src/High/SS/Image/ipMisc.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/AT/MisAttrb/zAttDoNotFileWatermarkData.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/High/SS/Image/ifPrtImg";

namespace {
constexpr uint8_t kKindText = 7;
constexpr uint8_t kFormat2D = 8;
constexpr uint8_t kFormat1D = 9;
constexpr uint32_t kFlagCountsAsData = 0x10000;
constexpr uint32_t kWatermarkFieldFlags = 0x400000;
constexpr uint16_t kWatermarkStyle = 35;
constexpr uint16_t kWatermarkString = 17;
constexpr int32_t kCollectionLineStep = 12;

// Turns an error value into an exception. The drawing helpers below report by throwing, and
// zipRunCaught is the boundary where their callers get back to rError.
void ThrowIfError(const zpError& e)
{
    if (e.IsError())
        e.Throw();
}

// The form's value lock and then its template lock, released in the other order.
class DataLocks {
public:
    // Takes both locks or neither. If the template lock fails, the value lock is given back here
    // and mForm is cleared, so the destructor does not release it a second time.
    zpError Take(zpError& rError, zccValueForm* form)
    {
        form->LockValues(rError);
        if (rError.IsError())
            return rError;
        mForm = form;
        form->LockTemplate(rError);
        if (rError.IsError()) {
            form->UnlockValues();
            mForm = nullptr;
            return rError;
        }
        return rError;
    }
    ~DataLocks()
    {
        if (mForm) {
            mForm->UnlockTemplate();
            mForm->UnlockValues();
        }
    }

private:
    zccValueForm* mForm = nullptr;
};
}  // namespace

// Leaves the image without a painter. The page and data tests can still be used, but PrintPage and
// PrintSubPage answer 10250 until a painter is attached.
zFormPrintImage::zFormPrintImage(zpError& rError) : zFormImage(rError) {}

zFormPrintImage::zFormPrintImage(zpError& rError, zPainterBase* painter) : zFormImage(rError)
{
    if (!painter) {
        rError = zpRaisedError(103, kThisFile, 152);
        return;
    }
    AttachPainter(rError, painter);
}

zFormPrintImage::~zFormPrintImage() = default;

bool zFormPrintImage::IsPrintImage() const { return true; }

zpError zFormPrintImage::AttachForm(zpError& rError, zccValueForm* form)
{
    SetForm(rError, form, 1, 0);
    return rError;
}

zpError zFormPrintImage::AttachForm(zpError& rError, const zImageFormRef& reference)
{
    return BindImage(rError, reference, 1, 0);
}

zpError zFormPrintImage::AttachFormVariant1(zpError& rError, zccValueForm* form)
{
    SetForm(rError, form, 0, 1);
    return rError;
}

zpError zFormPrintImage::AttachFormVariant1(zpError& rError, const zImageFormRef& reference)
{
    return BindImage(rError, reference, 0, 1);
}

// An error already in rError is handed back untouched, and count is written only on success, so
// the caller must not read it after a failure.
zpError zFormPrintImage::GetPageCount(zpError& rError, uint16_t& count) const
{
    if (rError.IsError())
        return rError;
    zIPMisc pages(rError, *this);
    if (rError.IsOK())
        count = pages.GetPrintedPageCount();
    return rError;
}

zpError zFormPrintImage::GetSubPageCount(zpError& rError, uint16_t& count) const
{
    if (rError.IsError())
        return rError;
    zIPMisc pages(rError, *this);
    if (rError.IsOK())
        count = pages.GetSubPageCount();
    return rError;
}

zpError zFormPrintImage::GetSubPageInfo(zpError& rError, uint16_t index, uint16_t& height, bool& isKind1) const
{
    if (rError.IsError())
        return rError;
    zIPMisc pages(rError, *this);
    zSubPageInfo info;
    // Height and kind are written together or not at all; on failure both keep the caller's
    // values.
    if (pages.GetSubPageInfo(rError, index, info).IsOK()) {
        height = info.GetHeight();
        isKind1 = info.GetKind() == 1;
    }
    return rError;
}

zpError zFormPrintImage::IsPagePortrait(zpError& rError, uint16_t page, bool& portrait) const
{
    if (rError.IsError())
        return rError;
    zIPMisc pages(rError, *this);
    return pages.IsPagePortrait(rError, page, portrait);
}

// Sets found to true when the field counts and otherwise leaves it alone, so the caller must start
// it at false. rError is cleared on entry, so a pending error has to be checked before the call.
zpError zFormPrintImage::FieldHasData(zpError& rError, zccValueForm* form, uint16_t field, uint16_t index,
                                      uint16_t skarvel, uint16_t allFields, bool& found) const
{
    rError = kNoError;
    // Lookup errors stay in local variables: a value or a template record that cannot be read
    // counts as no data and does not end the caller's search.
    zpError lookup(kNoError);
    const zccFormValue* value = form->GetValue(lookup, field, index, true);
    if (!value || lookup.IsError() || !value->HasStateFlags(zccFormValue::kStateHasValue))
        return rError;
    zpError fetch(kNoError);
    const zctFieldRecord* record = form->GetFieldTemplate(fetch, field);
    if (!record || fetch.IsError())
        return rError;
    if (allFields == 0 && (record->GetFlags() & kFlagCountsAsData) == 0)
        return rError;
    // Plain fields come in with index 0 and table cells with their row number, so index != 0 tells
    // the kind test which of the two it is judging.
    if (FieldKindCounts(index != 0, skarvel, record->GetKind()))
        found = true;
    return rError;
}

zpError zFormPrintImage::SubPageFieldsHaveData(zpError& rError, const zImageSubPage& subPage, uint16_t skarvel,
                                               uint16_t allFields, bool& found) const
{
    rError = kNoError;
    zccValueForm* form = mRef.GetForm();
    if (!form)
        return rError = zpRaisedError(103, kThisFile, 1213);
    // Declared before the lists so that it is destroyed after them: whatever they hold is released
    // while the form is still locked.
    DataLocks locks;
    if (locks.Take(rError, form).IsError())
        return rError;
    zFieldImageDataList images(mRef.GetFormTemplate(), uint16_t(mImageSet));
    zifLoaded loaded(images);
    if ((rError = loaded.GetStatus()).IsError())
        return rError;
    zFieldIndexList indexes(mValueWidth);
    if ((rError = subPage.BindFieldIndexes(indexes)).IsError())
        return rError;
    zFieldIndex index;
    // Stops at the first field with data, since one is enough to answer the question.
    for (uint16_t i = 0; i < indexes.GetCount() && rError.IsOK() && !found; ++i) {
        if ((rError = indexes.GetAt(i, index)).IsError())
            break;
        FieldHasData(rError, form, index.GetFieldNumber(), 0, skarvel, allFields, found);
    }
    return rError;
}

// The table counterpart of SubPageFieldsHaveData: goes through the table blocks of the sub-page,
// then the columns of each table, then the rows, and stops at the first cell that counts.
zpError zFormPrintImage::SubPageArraysHaveData(zpError& rError, const zImageSubPage& subPage, uint16_t skarvel,
                                               uint16_t allFields, bool& found) const
{
    rError = kNoError;
    zccValueForm* form = mRef.GetForm();
    if (!form)
        return rError = zpRaisedError(103, kThisFile, 1336);
    zctForm* formTemplate = form->GetFormTemplate();
    if (!formTemplate)
        return rError = zpRaisedError(103, kThisFile, 1330);
    DataLocks locks;
    if (locks.Take(rError, form).IsError())
        return rError;
    zifArrayPassLists lists(formTemplate, uint16_t(mImageSet), mValueWidth);
    if (!lists.Open(rError, subPage))
        return rError;
    const zFieldArrayImageDataList& blocks = lists.blocks;
    const zFieldArrayIndexList& entries = lists.entries;
    const zFieldImageDataList& images = lists.images;
    zFieldArrayIndex entry;
    zFieldArrayImageData block(mValueWidth);
    zFieldImageData image(mValueWidth);
    for (uint16_t e = 0; e < entries.GetCount() && rError.IsOK() && !found; ++e) {
        if ((rError = entries.GetAt(e, entry)).IsError() ||
            (rError = blocks.GetAt(entry.GetFieldArrayNumber(), block)).IsError())
            break;
        const uint16_t number = block.GetFieldArrayNumber();
        zctTable* table = formTemplate->GetTable(number);
        if (!table) {
            rError = zpRaisedError(10256, kThisFile, 1311);
            break;
        }
        uint32_t first = block.GetFirstRow(), last = block.GetLastRow();
        // A dynamic block has no fixed end, so its last row is the last one the form has used.
        // With first row 1 and no used row, last is 0 and the block is skipped below.
        if (block.IsDynamic()) {
            last = form->GetLastUsedRowOfArray(rError, number);
            if (rError.IsError())
                break;
        }
        if (last < first)
            continue;
        // Field number 0 stands for a table without fields and ends the loop at once. The field
        // and row counters are 32 bits wide because a 16-bit one would wrap at a last value of
        // 65535 and the loop would not end.
        for (uint32_t f = table->GetFirstField(); f != 0 && f <= table->GetLastField() && rError.IsOK() && !found;
             ++f) {
            if (images.GetField(rError, uint16_t(f), image).IsError())
                break;
            for (uint32_t r = first; r <= last && rError.IsOK() && !found; ++r)
                if (int16_t(image.GetWidth()) > 0)
                    FieldHasData(rError, form, uint16_t(f), uint16_t(r), skarvel, allFields, found);
        }
    }
    return rError;
}

// Tests the page sub-page by sub-page, the plain fields of each before its tables. The search ends
// at the first hit, at an error or when NextSubPage reports no more.
zpError zFormPrintImage::PageHasData(zpError& rError, uint16_t page, bool& found) const
{
    if (rError.IsError())
        return rError;
    found = false;
    zIPPage walker(rError, *this);
    zImageSubPage subPage(mValueWidth);
    uint16_t height = 0, more = 0;
    if (walker.FirstSubPage(rError, page, subPage, height).IsError())
        return rError;
    SubPageFieldsHaveData(rError, subPage, 0, 0, found);
    while (!found && rError.IsOK()) {
        if (SubPageArraysHaveData(rError, subPage, 0, 0, found).IsError() || found)
            break;
        if (walker.NextSubPage(rError, subPage, height, more).IsError() || !more)
            break;
        SubPageFieldsHaveData(rError, subPage, 0, 0, found);
    }
    return rError;
}

zpError zFormPrintImage::SubPageHasData(zpError& rError, uint16_t index, bool& found) const
{
    if (rError.IsError())
        return rError;
    found = false;
    zIPPage walker(rError, *this);
    zImageSubPage subPage(mValueWidth);
    if (walker.GetSubPage(rError, index, subPage).IsError())
        return rError;
    // The tables are searched only if the plain fields gave neither data nor an error; a later
    // call would clear that error.
    if (SubPageFieldsHaveData(rError, subPage, 0, 1, found).IsOK() && !found)
        SubPageArraysHaveData(rError, subPage, 0, 1, found);
    return rError;
}

// Needs a painter, which both callers check first. Corners that convert to 0, 0, 100 and 50 give a
// clip of -1, -1, 101 and 51.
void zFormPrintImage::SetBandClip(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    int16_t l = 0, t = 0, r = 0, b = 0;
    mPainter->DeviceToImage(left, top, l, t);
    mPainter->DeviceToImage(right, bottom, r, b);
    mClip = zImageClip{1, int16_t(l - 1), int16_t(t - 1), int16_t(r + 1), int16_t(b + 1)};
}

// Prints one band of a page. The page's sub-pages are walked from the first for each band, and the
// clip limits what is drawn, so a caller repeats the call with the same page and new corners.
zpError zFormPrintImage::PrintPage(zpError& rError, uint16_t page, int16_t left, int16_t top, int16_t right,
                                   int16_t bottom, uint16_t firstBand, uint16_t fieldsOnly, uint16_t forceWatermark,
                                   zifgPrintCollections* collections)
{
    if (rError.IsError())
        return rError;
    if (!mPainter)
        return rError = zpRaisedError(10250, kThisFile, 435);
    mPageNumber = page;
    zImageSubPage subPage(mValueWidth);
    zIPPage walker(rError, *this);
    if (rError.IsError())
        return rError;
    // The painter is fitted to the page on the first band only; later bands rely on that setup. It
    // has to precede SetBandClip, which asks the painter to convert the corners.
    if (firstBand && walker.SetUpPainterForPage(rError, mResX, mResY, page, mPainter).IsError())
        return rError;
    SetBandClip(left, top, right, bottom);
    // A copy, because mClip is a member that SetClip can change while the sub-pages are being
    // drawn.
    const zImageClip clip = mClip;
    // Makes the prepared rows available to DrawTable for the length of this call.
    mCollections = collections;
    zipRunCaught(rError, kThisFile, 513, 518, [&] {
        std::vector<zWatermarkText> placements;
        BuildWatermarkTexts(placements, walker, forceWatermark, page);
        uint16_t height = 0, more = 0;
        ThrowIfError(walker.FirstSubPage(rError, page, subPage, height));
        const uint16_t lineMode = walker.HasFixedPlacement(page) ? 0 : 1;
        int32_t offset = 0;
        for (;;) {
            // Drawn ahead of the fields, so that the fields of this sub-page are painted over the
            // watermark and not under it.
            DrawWatermarkTexts(mPainter, placements);
            if (fieldsOnly)
                DrawSubPageFields(rError, clip, subPage, offset, mPainter, lineMode, 1);
            else
                DrawSubPage(rError, clip, subPage, offset, mPainter, lineMode);
            // DrawSubPage reports through rError, while this block is left by throwing, so the
            // error is converted here.
            ThrowIfError(rError);
            if (collections && collections->HasMorePages())
                DrawCollectionPage(mPainter, collections->GetCurrentPage());
            // Must come before NextSubPage, which overwrites height with that of the next
            // sub-page. Heights of 300 and 200 put the first three sub-pages at 0, 300 and 500.
            offset += height;
            ThrowIfError(walker.NextSubPage(rError, subPage, height, more));
            if (!more)
                break;
        }
    });
    // Reached after a failed run as well as a good one. The collections belong to the caller, so
    // the pointer must not outlive the call.
    mCollections = nullptr;
    return rError;
}

// Prints one sub-page at an offset the caller chooses. Unlike PrintPage it draws no watermark,
// sets no collections and leaves the current page number as it was.
zpError zFormPrintImage::PrintSubPage(zpError& rError, uint16_t index, int32_t offset, int16_t left, int16_t top,
                                      int16_t right, int16_t bottom, uint16_t statementSetup,
                                      uint16_t statementHeight)
{
    if (rError.IsError())
        return rError;
    if (!mPainter)
        return rError = zpRaisedError(10250, kThisFile, 546);
    zImageSubPage subPage(mValueWidth);
    zIPPage walker(rError, *this);
    if (rError.IsError())
        return rError;
    if (statementSetup && walker.SetUpPainterForStatement(rError, mPainter, statementHeight).IsError())
        return rError;
    SetBandClip(left, top, right, bottom);
    const zImageClip clip = mClip;
    if (walker.GetSubPage(rError, index, subPage).IsError())
        return rError;
    return DrawSubPage(rError, clip, subPage, offset, mPainter, 1);
}

// Works out text, style and positions once per page. If the watermark attribute cannot be loaded,
// nothing is added unless force is set; a forced watermark then goes on with the default style and
// an empty text, which the string list below may fill.
void zFormPrintImage::BuildWatermarkTexts(std::vector<zWatermarkText>& placements, const zIPPage& walker,
                                          uint16_t force, uint16_t page) const
{
    zctForm* formTemplate = mRef.GetFormTemplate();
    zpString text;
    uint16_t style = kWatermarkStyle;
    {
        zAttDoNotFileWatermarkData attribute(formTemplate);
        zpError load = attribute.Load();
        // On code 202 from the form, the attribute is tried once more on the form set; other
        // errors are not retried.
        if (load.GetCode() == 202 && formTemplate && formTemplate->GetFormSet()) {
            attribute.SetFormSet(formTemplate->GetFormSet());
            load = attribute.Load();
        }
        if (load.IsError()) {
            if (!force)
                return;
        } else {
            attribute.GetText(text);
            style = attribute.GetFlag();
            ThrowIfError(attribute.Unload());
        }
    }
    // Reached with an attribute that has no text and with a forced watermark. If the string list
    // gives nothing either, the placements are still added, with an empty text.
    if (text.IsEmpty()) {
        zctFormSet* setTemplate = mRef.GetFormSetTemplate();
        if (!setTemplate && formTemplate)
            setTemplate = formTemplate->GetFormSet();
        if (setTemplate) {
            zctAttStringList strings(setTemplate, 7000);
            if (strings.Load().IsOK()) {
                if (strings.GetString(kWatermarkString, text).IsError())
                    text.Clear();
                strings.Unload();
            }
        }
    }
    uint16_t width = 0, height = 0, left = 0, top = 0;
    zpError geometry(kNoError);
    ThrowIfError(walker.GetPageGeometry(geometry, width, height, left, top, page));
    const double X = mResX;
    // The text box is seven times mResX wide, centred and cut to the page. With mResX 200, a width
    // of 2000 gives 300 to 1700, while a width of 1000 gives -200 to 1200, cut to 0 to 1000.
    int16_t l = int16_t(std::trunc(width * 0.5 - X * 3.5));
    int16_t r = int16_t(std::trunc(width * 0.5 + X * 3.5));
    if (l < 0)
        l = 0;
    if (int16_t(width) < r)
        r = int16_t(width);
    // One mark near the top, one near the bottom and, if they are more than five times mResY
    // apart, one midway. With mResY 200, top 50 and height 2200 the marks are at 350 and 2000; the
    // span of 1650 exceeds 1000, so a third goes to 1175.
    const int16_t y1 = int16_t(2 * mResY - top);
    const int16_t y2 = int16_t(height - mResY);
    const int16_t span = int16_t(y2 - y1);
    auto add = [&](int16_t y) {
        zWatermarkText mark;
        mark.left = uint16_t(l);
        mark.right = uint16_t(r);
        mark.y = uint16_t(y);
        mark.text = text;
        mark.style = style;
        placements.push_back(mark);
    };
    add(y1);
    add(y2);
    if (span > int16_t(5 * mResY))
        add(int16_t(y1 + span / 2));
}

// Calls the painter directly and not through DrawField, so the barcode tests there do not apply.
// The first mark that fails throws, and the rest are not drawn.
void zFormPrintImage::DrawWatermarkTexts(zPainterBase* painter, const std::vector<zWatermarkText>& placements) const
{
    for (const zWatermarkText& mark : placements) {
        zTextImageRecord record;
        record.style.SetStyle(mark.style, 1);
        record.kind = kKindText;
        record.fieldFlags = kWatermarkFieldFlags;
        record.text = mark.text.GetText();
        record.x = mark.left;
        record.y = mark.y;
        record.width = int32_t(mark.right) - int32_t(mark.left);
        record.height = 2;
        zpError drawn(kNoError);
        ThrowIfError(painter->DrawTextImage(drawn, record, nullptr));
    }
}

void zFormPrintImage::DrawCollectionPage(zPainterBase* painter, const zifgPrintCollections::Page& page) const
{
    for (const zifGrid::FormattedRow& row : page) {
        const uint16_t lines = uint16_t(row.GetLineCount());
        for (const zifGrid::FormattedCell& cell : row.cells) {
            // A new error value for each cell, so that a code tolerated below does not carry over
            // into the next draw call.
            zpError drawn(kNoError);
            painter->DrawTextLines(drawn, cell, lines, row.position, nullptr, kCollectionLineStep);
            // Codes 10253 and 10254 concern the one cell and are passed over, so the remaining
            // cells still print; other errors end the page.
            if (drawn.GetCode() != 10253 && drawn.GetCode() != 10254)
                ThrowIfError(drawn);
        }
    }
}

// Draws the table's first prepared page, whereas PrintPage draws the current one. Outside
// PrintPage mCollections is null, and the call succeeds without drawing.
zpError zFormPrintImage::DrawTable(zpError& rError, zPainterBase* painter, uint16_t number)
{
    if (rError.IsError())
        return rError;
    return zipRunCaught(rError, kThisFile, 1444, 1449, [&] {
        if (mCollections && mCollections->HasPages(number))
            DrawCollectionPage(painter, mCollections->GetFirstPage(number));
    });
}

// Sorts a record by kind and format into a 2-D barcode, a 1-D barcode or ordinary text. A barcode
// record with field number 0 draws nothing and is not an error.
zpError zFormPrintImage::DrawField(zpError& rError, zPainterBase* painter, zTextImageRecord& record)
{
    if (rError.IsError())
        return rError;
    if (record.kind == kKindText && record.format == kFormat2D) {
        if (record.fieldNumber != 0) {
            Print2DBarcode(rError, painter, record);
            // Called even when Print2DBarcode failed. The EndBarcode of this class clears rError,
            // so a failed 2-D symbol does not stop the page; a 1-D barcode has no such step and
            // its error goes back to the caller.
            EndBarcode(rError);
        }
        return rError;
    }
    if (record.kind == kKindText && record.format == kFormat1D) {
        if (record.fieldNumber != 0)
            Print1DBarcode(rError, painter, record);
        return rError;
    }
    return painter->DrawTextImage(rError, record, nullptr);
}

// The record supplies only the position; size and resolution come from the bitmap. The last
// argument is 1 when mImageSet is above 0 and 2 otherwise.
zpError zFormPrintImage::DrawBarcodeBitmap(zpError& rError, zPainterBase* painter, const zifBarcodeBitmap& bitmap,
                                           const zTextImageRecord& record)
{
    if (rError.IsError())
        return rError;
    return painter->DrawBitmapImage(rError, record.x, record.y, bitmap.resolution, bitmap.width, bitmap.height,
                                    bitmap.bits, mImageSet > 0 ? 1 : 2);
}

// Discards the error of the symbol just printed. An override that returns an error instead makes
// DrawField fail for that field.
zpError zFormPrintImage::EndBarcode(zpError& rError) { return rError = kNoError; }

// An empty hook: a derived class that has to react to an overflowing table overrides it.
void zFormPrintImage::OnTableOverflow(zccValueForm*, uint16_t, const zFieldArrayImageData&) {}
