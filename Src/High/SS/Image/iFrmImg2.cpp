// The form image: drawing a sub-page, field values and field arrays.
#include <memory>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/FormCalc/fcSumRng.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/High/SS/Image/iFrmUtil.h"
#include "Src/Low/AT/Image/iTxtImg.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/CT/BaseAttr/ctAtStLs.h"
#include "Src/Low/CT/CoreAttr/ctFldLim.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Passed with __LINE__ to the error makers below, so an error raised here carries its place in the
// source.
static const char kThisFile[] = "Src/High/SS/Image/iFrmImg";

namespace {
// GetFieldText tests this and the next five flags, except kFlagTotals, against record.fieldFlags.
// DrawFieldArrays tests kFlagTotals when it reaches the overflow row of a table.
constexpr uint32_t kFlagBlankZero = 0x2;
constexpr uint32_t kFlagPickList = 0x100;
constexpr uint32_t kFlagTotals = 0x200;
constexpr uint32_t kFlagPrintZero = 0x8000;
constexpr uint32_t kFlagHideable = 0x100000;
constexpr uint32_t kFlagIfZero = 0x200000;
// A bit of record.valueState that this image sets itself through SetNoteMarker. GetFieldText
// therefore keeps the record's own copy of the bit when it takes over the other state bits from
// the stored value.
constexpr uint16_t kNoteMarker = 0x800;
constexpr uint16_t kNoteClassId = 2200;
// Tested against the form set's flags, not a field's, so it must not be mixed with the field flags
// above.
constexpr uint32_t kFormSetChildBlank = 0x1000;
constexpr uint8_t kKindText = 7;
// Fields of this kind are drawn only when the caller passes a nonzero skarvel argument.
// DrawSubPage passes 1.
constexpr uint8_t kKindSkarvel = 23;

// These two codes are remarks from drawing rather than failures. ClearNotice turns them into bits
// of mNotices so that a pass can go on.
bool IsNotice(const zpError& e) { return e.GetCode() == 10253 || e.GetCode() == 10254; }

// Resets the one record that a pass reuses for all its cells, so that nothing of the previous cell
// shows in the next. lineMode is left alone because it is set once per pass, and the position,
// size and style are filled in later by the caller.
void ClearRecord(zTextImageRecord& record, zpString& text, uint16_t field, uint16_t row, uint16_t array)
{
    text.Clear();
    record.text = nullptr;
    record.valueState = 0;
    record.valueFlags = 0;
    record.kind = 0;
    record.format = 0;
    record.fieldFlags = 0;
    record.fieldNumber = field;
    record.row = row;
    record.arrayNumber = array;
}

// Keeps a form's values and its template's fields loaded for one pass. Each
// lock is tried through its status-returning form first, so that a failed
// lock becomes the pass's status instead of an exception.
struct PassLocks {
    // Declared before fields so that, by the language's reverse order of destruction too, the
    // values outlive the template's fields.
    std::shared_ptr<zccObjectLockGuard> values;
    std::shared_ptr<zctFormLockGuard> fields;

    // With a value form, both the values and the template are locked through that form; without
    // one, only the template's fields are locked and values stays empty. If the second lock fails,
    // the values guard already taken stays in this object and is let go by the destructor.
    zpError Take(zpError& rError, zccValueForm* form, zctForm* formTemplate)
    {
        // The tried lock is held until the guard holds its own, so that the
        // last release does not let the values or fields go in between.
        if (form) {
            form->LockValues(rError);
            // Stopping here keeps the template from being locked when the values could not be.
            if (rError.IsError() || !Guard(rError, values, *form, [&] { form->UnlockValues(); }))
                return rError;
            form->LockTemplate(rError);
            // The tried lock was taken through the form, so it is released through the form as
            // well, although the guard itself is built on the template.
            if (rError.IsOK())
                Guard(rError, fields, *formTemplate, [&] { form->UnlockTemplate(); });
            return rError;
        }
        if (formTemplate->LockFields(rError).IsOK())
            Guard(rError, fields, *formTemplate, [&] { formTemplate->UnlockFields(); });
        return rError;
    }
    // Builds the lasting guard, then gives back the tried lock exactly once, whether or not the
    // guard could be made. On failure out stays empty and rError holds the reason.
    template <class G, class Object, class Release>
    static bool Guard(zpError& rError, std::shared_ptr<G>& out, Object& object, Release release)
    {
        // Guard construction can throw; the exception is turned into a status here so that callers
        // need to check only rError.
        try {
            out = std::make_shared<G>(object);
        } catch (const zpExceptionBase& e) {
            rError = e;
        } catch (const std::bad_alloc&) {
            rError = zpRaisedError(3, kThisFile, __LINE__);
        }
        // Runs after both success and failure. Leaving it out on the failure path would keep the
        // tried lock held for good.
        release();
        return rError.IsOK();
    }
    ~PassLocks()
    {
        fields.reset();  // template first, then values
        values.reset();
    }
};
}  // namespace

// Records a notice and resets the status to OK; any other status passes through unchanged. Code
// 10253 sets bit 1 and 10254 sets bit 2, and the bits add up, so after one of each mNotices has
// gained 3. The drawing loops run only while rError is OK, so they call this after drawing an item
// to keep a notice from ending the pass.
zpError& zFormImage::ClearNotice(zpError& rError)
{
    if (IsNotice(rError)) {
        mNotices = uint16_t(mNotices | (rError.GetCode() == 10253 ? 1 : 2));
        rError = kNoError;
    }
    return rError;
}

// Tests for overlap with touching edges counted as a meeting: with clip.left at 100, a box at x 60
// and width 40 ends at 100 and is still drawn. The comparison is made in 16 bits, so the position
// and the far edge must both fit in an int16_t.
bool zFormImage::BoxMeetsClip(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    int16_t x0 = int16_t(x), y0 = int16_t(y);
    return mClip.right >= x0 && int16_t(x + width) >= mClip.left && mClip.bottom >= y0 &&
           int16_t(y + height) >= mClip.top;
}

// A line has no height of its own, so the clip's allowance stands in for it. A line at y 98 with
// an allowance of 2 still meets a clip whose top is 100.
bool zFormImage::HLineMeetsClip(int32_t x, int32_t y, int32_t length) const
{
    int16_t x0 = int16_t(x), y0 = int16_t(y);
    return mClip.right >= x0 && int16_t(x + length) >= mClip.left && mClip.bottom >= y0 &&
           int16_t(y + mClip.allowance) >= mClip.top;
}

// The same test turned on its side: the length runs down the page and the allowance widens the
// line to the right.
bool zFormImage::VLineMeetsClip(int32_t x, int32_t y, int32_t length) const
{
    int16_t x0 = int16_t(x), y0 = int16_t(y);
    return mClip.right >= x0 && int16_t(x + mClip.allowance) >= mClip.left && mClip.bottom >= y0 &&
           int16_t(y + length) >= mClip.top;
}

// Kinds 1 and 2 count only for index zero, the skarvel kind only when asked for, and other kinds
// without condition.
bool zFormImage::FieldKindCounts(uint16_t indexNotZero, uint16_t skarvel, uint8_t kind)
{
    if (kind == 1 || kind == 2)
        return indexNotZero == 0;
    if (kind == kKindSkarvel)
        return skarvel != 0;
    return true;
}

// True for text made of zeros, commas and at most one point, with at least one zero. "0.00" and
// "0,000" pass; ".", "0.0.0", "-0" and an empty or null text do not. A sign or a blank is enough
// to make the answer false.
bool zFormImage::IsZeroText(const char* text)
{
    if (!text || !*text)
        return false;
    int zeros = 0, points = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '0')
            ++zeros;
        else if (*p == '.')
            ++points;
        else if (*p != ',')
            return false;
    }
    return zeros > 0 && points <= 1;
}

// Draws the layers in a fixed order, fills first, so that later layers land on top of earlier
// ones. Each layer has its own status, so a failure in one does not keep the others from being
// drawn.
zpError zFormImage::DrawSubPage(zpError& rError, const zImageClip& clip, const zImageSubPage& subPage, int32_t offset,
                                zPainterBase* painter, uint16_t lineMode)
{
    // The clip tests read mClip, so it must be set before any layer is drawn. The separate layer
    // methods do not set it themselves.
    mClip = clip;
    zpError fills(kNoError), bitmaps(kNoError), texts(kNoError), fields(kNoError), vg(kNoError), hg(kNoError),
        vc(kNoError), hc(kNoError), inter(kNoError);
    DrawFills(fills, subPage, offset, painter);
    DrawBitmaps(bitmaps, subPage, offset, painter);
    DrawTexts(texts, subPage, offset, painter);
    DrawSubPageFields(fields, clip, subPage, offset, painter, lineMode, 1);
    DrawVerticalGLines(vg, subPage, offset, painter);
    DrawHorizontalGLines(hg, subPage, offset, painter);
    DrawVerticalCLines(vc, subPage, offset, painter);
    DrawHorizontalCLines(hc, subPage, offset, painter);
    DrawIntersections(inter, subPage, offset, painter);
    rError = kNoError;
    // Only one status can be returned, and this list decides which. Its order differs from the
    // drawing order: if both a bitmap and a line layer failed, the line's error is the one
    // reported.
    for (const zpError* e : {&fills, &vg, &hg, &vc, &hc, &inter, &texts, &fields, &bitmaps})
        if (e->IsError())
            return rError = *e;
    return rError;
}

// Draws the single fields and then the field arrays, for a caller that wants only the values. Both
// run even if the first fails, and the error of the single fields takes precedence.
zpError zFormImage::DrawSubPageFields(zpError& rError, const zImageClip& clip, const zImageSubPage& subPage,
                                      int32_t offset, zPainterBase* painter, uint16_t lineMode, uint16_t skarvel)
{
    mClip = clip;
    zpError fields(kNoError), arrays(kNoError);
    DrawFields(fields, subPage, offset, painter, lineMode, skarvel);
    DrawFieldArrays(arrays, subPage, offset, painter, lineMode, skarvel);
    return rError = fields.IsError() ? fields : arrays;
}

zpError zFormImage::DrawFills(zpError& rError, const zImageSubPage& subPage, int32_t offset, zPainterBase* painter)
{
    rError = kNoError;
    zFillImageList list(mValueWidth);
    if ((rError = subPage.BindFills(list)).IsError())
        return rError;
    zFillImage fill(mValueWidth);
    for (uint16_t i = 0; i < list.GetCount() && rError.IsOK(); ++i) {
        if ((rError = list.GetAt(i, fill)).IsError())
            break;
        int32_t y = fill.GetY() + offset;
        // Fills marked as tenths skip the clip test and go to the painter unconditionally, with
        // the mark passed along; the others are tested as plain boxes.
        if (!fill.IsTenths() && !BoxMeetsClip(fill.GetX(), y, fill.GetWidth(), fill.GetHeight()))
            continue;
        painter->DrawFillImage(rError, fill.GetX(), y, fill.GetWidth(), fill.GetHeight(), fill.GetColour(),
                               fill.GetEdges(), fill.IsTenths());
    }
    return rError;
}

// Walks the bitmaps placed on the sub-page and calls visit for each one that meets the clip, with
// y already moved by the offset. An error that visit leaves in rError ends the walk.
zpError zFormImage::ForEachShownBitmap(zpError& rError, const zImageSubPage& subPage, int32_t offset,
                                       const std::function<void(zpError&, const zBitmapImage&,
                                                                const zBitmapImageData&, int32_t)>& visit)
{
    rError = kNoError;
    zBitmapImageList list(mValueWidth);
    // A sub-page without bitmaps returns here, before the bitmap data of the form is loaded.
    if ((rError = subPage.BindBitmaps(list)).IsError() || list.GetCount() == 0)
        return rError;
    zBitmapImageDataList bitmaps(mRef.GetFormTemplate(), uint16_t(mImageSet));
    // Declared after the list it refers to, so it is destroyed first. The same order is kept
    // wherever zifLoaded is used below.
    zifLoaded loaded(bitmaps);
    if ((rError = loaded.GetStatus()).IsError())
        return rError;
    zBitmapImage placed(mValueWidth);
    zBitmapImageData bitmap;
    for (uint16_t i = 0; i < list.GetCount() && rError.IsOK(); ++i) {
        if ((rError = list.GetAt(i, placed)).IsError() ||
            (rError = bitmaps.GetAt(placed.GetBitmapNumber(), bitmap)).IsError())
            break;
        int32_t y = placed.GetY() + offset;
        // The size comes from the bitmap data and the position from the placed entry, so both must
        // be read before this test.
        if (!BoxMeetsClip(placed.GetX(), y, bitmap.GetWidth(), bitmap.GetHeight()))
            continue;
        // Checked only after the clip test, so a bitmap without bits is an error only if it would
        // have been shown.
        if (!bitmap.GetBits()) {
            rError = zpCodedError(120, kThisFile, __LINE__, "bitmap rows reach past their block");
            break;
        }
        visit(rError, placed, bitmap, y);
    }
    return rError;
}

zpError zFormImage::DrawBitmaps(zpError& rError, const zImageSubPage& subPage, int32_t offset, zPainterBase* painter)
{
    return ForEachShownBitmap(rError, subPage, offset,
                              [painter](zpError& error, const zBitmapImage& placed, const zBitmapImageData& bitmap,
                                        int32_t y) {
                                  painter->DrawBitmapImage(error, placed.GetX(), y, bitmap.GetResolution(),
                                                           bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetBits(),
                                                           0);
                              });
}

zpError zFormImage::DrawTexts(zpError& rError, const zImageSubPage& subPage, int32_t offset, zPainterBase* painter)
{
    rError = kNoError;
    zImageTextHandler handler(mRef.GetFormTemplate(), mValueWidth, uint16_t(mImageSet));
    if (subPage.StartTextGroups(rError, handler).IsError())
        return rError;
    // One set of arrays serves all texts of the pass and is overwritten for each text. The runs
    // structure only points into them.
    zTextStyleIndex styles[255];
    const char* texts[255];
    uint16_t lengths[255];
    zTextImage rect(mValueWidth);
    zTextImageData text;
    while (rError.IsOK() && handler.GetNext(rect, text)) {
        int32_t y = rect.GetY() + offset;
        if (!BoxMeetsClip(rect.GetX(), y, rect.GetWidth(), rect.GetHeight()))
            continue;
        // Refuses a text before any run is copied, which keeps count within the arrays. The
        // largest accepted number of runs is 254.
        if (text.GetRunCount() >= 255)
            return rError = zpRaisedError(10257, kThisFile, __LINE__);
        uint16_t count = 0;
        // Stops early if the handler yields fewer runs than it announced, so runCount covers only
        // entries that were filled in.
        while (count < text.GetRunCount() && text.GetNextRun(texts[count], lengths[count], styles[count]))
            ++count;
        zFieldTextRuns runs;
        runs.runCount = count;
        runs.runStyles = styles;
        runs.alignment = text.GetAlignment();
        runs.decoration = text.GetDecoration();
        runs.runLengths = lengths;
        runs.runTexts = texts;
        runs.noInset = mTextFlag;
        runs.fit = 1;
        runs.colour = text.GetColour();
        painter->DrawFieldTextImage(rError, rect.GetX(), y, rect.GetWidth(), rect.GetHeight(), runs);
        ClearNotice(rError);
    }
    return rError;
}

// Shared body of the four line methods. The kind picks three things: which list is bound, which
// clip test applies and which painter call is made. A new kind must be added to both switches and
// to the two flags below.
zpError zFormImage::DrawLines(zpError& rError, const zImageSubPage& subPage, int32_t offset, zPainterBase* painter,
                              LineKind kind)
{
    rError = kNoError;
    bool vertical = kind == LineKind::kVerticalG || kind == LineKind::kVerticalC;
    bool grid = kind == LineKind::kVerticalG || kind == LineKind::kHorizontalG;
    zGLineImageList gList(mValueWidth);
    zCLineImageList cList(mValueWidth);
    // Binding needs the concrete list type, while the loop needs only the common base. This
    // reference lets one loop walk whichever list was bound; the other stays unused.
    zImageListPart& list = grid ? static_cast<zImageListPart&>(gList) : cList;
    switch (kind) {
    case LineKind::kVerticalG: rError = subPage.BindVerticalGLines(gList); break;
    case LineKind::kHorizontalG: rError = subPage.BindHorizontalGLines(gList); break;
    case LineKind::kVerticalC: rError = subPage.BindVerticalCLines(cList); break;
    case LineKind::kHorizontalC: rError = subPage.BindHorizontalCLines(cList); break;
    }
    zLineImage line(mValueWidth);
    for (uint16_t i = 0; i < list.GetCount() && rError.IsOK(); ++i) {
        if ((rError = list.GetAt(i, line)).IsError())
            break;
        int32_t y = line.GetY() + offset;
        if (vertical ? !VLineMeetsClip(line.GetX(), y, line.GetLength()) : !HLineMeetsClip(line.GetX(), y, line.GetLength()))
            continue;
        switch (kind) {
        case LineKind::kVerticalG:
            painter->DrawVerticalGLine(rError, line.GetX(), y, line.GetLength(), line.GetWeight(), line.GetPattern(),
                                       line.HasStartJoin(), line.HasEndJoin(), line.GetColour());
            break;
        case LineKind::kHorizontalG:
            painter->DrawHorizontalGLine(rError, line.GetX(), y, line.GetLength(), line.GetWeight(),
                                         line.GetPattern(), line.HasStartJoin(), line.HasEndJoin(), line.GetColour());
            break;
        case LineKind::kVerticalC:
            painter->DrawVerticalCLine(rError, line.GetX(), y, line.GetLength(), line.GetWeight(), line.GetPattern(),
                                       line.HasStartJoin(), line.HasEndJoin(), line.GetColour());
            break;
        case LineKind::kHorizontalC:
            painter->DrawHorizontalCLine(rError, line.GetX(), y, line.GetLength(), line.GetWeight(),
                                         line.GetPattern(), line.HasStartJoin(), line.HasEndJoin(), line.GetColour());
            break;
        }
    }
    return rError;
}

zpError zFormImage::DrawVerticalGLines(zpError& rError, const zImageSubPage& subPage, int32_t offset,
                                       zPainterBase* painter)
{
    return DrawLines(rError, subPage, offset, painter, LineKind::kVerticalG);
}

zpError zFormImage::DrawHorizontalGLines(zpError& rError, const zImageSubPage& subPage, int32_t offset,
                                         zPainterBase* painter)
{
    return DrawLines(rError, subPage, offset, painter, LineKind::kHorizontalG);
}

zpError zFormImage::DrawVerticalCLines(zpError& rError, const zImageSubPage& subPage, int32_t offset,
                                       zPainterBase* painter)
{
    return DrawLines(rError, subPage, offset, painter, LineKind::kVerticalC);
}

zpError zFormImage::DrawHorizontalCLines(zpError& rError, const zImageSubPage& subPage, int32_t offset,
                                         zPainterBase* painter)
{
    return DrawLines(rError, subPage, offset, painter, LineKind::kHorizontalC);
}

zpError zFormImage::DrawIntersections(zpError& rError, const zImageSubPage&, int32_t, zPainterBase*)
{
    return rError = kNoError;
}

// Sets or clears the note bit by looking for a note object at this field and row. Call it after
// ClearRecord, which zeroes valueState, and before GetFieldText, which carries the bit over.
// Without a form, with the switch off or on a print image the bit is left as it was.
void zFormImage::SetNoteMarker(zTextImageRecord& record, uint16_t field, uint16_t row) const
{
    zccValueForm* form = mRef.GetForm();
    if (!form || GetNoteMarkerSwitch() == 0 || IsPrintImage())
        return;
    if (form->FindFieldObject(kNoteClassId, field, row) != nullptr)
        record.valueState = uint16_t(record.valueState | kNoteMarker);
    else
        record.valueState = uint16_t(record.valueState & ~kNoteMarker);
}

// An error already in rError is kept and nothing is drawn, so a failed step before the call is not
// overwritten by a successful drawing.
zpError zFormImage::DrawField(zpError& rError, zPainterBase* painter, zTextImageRecord& record)
{
    if (rError.IsError())
        return rError;
    return painter->DrawTextImage(rError, record, nullptr);
}

// Unlike DrawField, this resets rError first, so callers must have dealt with an earlier error.
// The field and row numbers are accepted but not used here.
zpError zFormImage::DrawText(zpError& rError, zPainterBase* painter, uint16_t, uint16_t, int32_t x, int32_t y,
                             int32_t width, int32_t height, const zFieldTextRuns& runs)
{
    rError = kNoError;
    return painter->DrawFieldTextImage(rError, x, y, width, height, runs);
}

// Draws the fields that stand alone on the sub-page. For each one it finds the image, tests the
// clip, resets the shared record, fills in the attributes, asks GetFieldText for the text and
// draws.
zpError zFormImage::DrawFields(zpError& rError, const zImageSubPage& subPage, int32_t offset, zPainterBase* painter,
                               uint16_t lineMode, uint16_t skarvel)
{
    rError = kNoError;
    zctForm* formTemplate = mRef.GetFormTemplate();
    if (!formTemplate)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    zccValueForm* form = mRef.GetForm();
    // Declared before the image lists so that it is destroyed after them; values and template
    // fields stay locked until the pass has finished.
    PassLocks locks;
    if (locks.Take(rError, form, formTemplate).IsError())
        return rError;
    zFieldImageDataList images(formTemplate, uint16_t(mImageSet));
    zifLoaded loaded(images);
    if ((rError = loaded.GetStatus()).IsError())
        return rError;
    zFieldIndexList indexes(mValueWidth);
    if ((rError = subPage.BindFieldIndexes(indexes)).IsError())
        return rError;
    zTextImageRecord record;
    record.lineMode = lineMode;
    zpString text;
    zFieldIndex index;
    zFieldImageData image(mValueWidth);
    for (uint16_t i = 0; i < indexes.GetCount() && rError.IsOK(); ++i) {
        if ((rError = indexes.GetAt(i, index)).IsError())
            break;
        uint16_t f = index.GetFieldNumber();
        if (images.GetField(rError, f, image).IsError())
            break;
        int32_t y = image.GetY() + offset;
        // While the painter's adjustment is on, fields outside the clip are processed as well.
        if (!painter->IsAdjustmentOn() && !BoxMeetsClip(image.GetX(), y, image.GetWidth(), image.GetHeight()))
            continue;
        ClearRecord(record, text, f, 0, 0);
        const zctFieldRecord* field = formTemplate->GetField(f);
        if (!field)
            continue;
        record.kind = field->GetKind();
        record.format = field->GetFormat();
        record.fieldFlags = field->GetFlags();
        // Must follow ClearRecord and precede GetFieldText, which merges this bit with the state
        // of the value.
        SetNoteMarker(record, f, 0);
        if (record.kind == kKindSkarvel && skarvel == 0)
            continue;
        // The text returned through record.text is taken from the local string text, so that
        // string must stay unchanged until DrawField is done.
        if (GetFieldText(rError, text, record, formTemplate, form).IsError())
            break;
        record.frameFlag = image.GetFlag0();
        record.secondFlag = image.GetFlag1();
        record.style = image.GetStyle();
        record.alignment = image.GetAlignment(record.kind);
        record.x = image.GetX();
        record.y = y;
        record.width = image.GetWidth();
        record.height = image.GetHeight();
        DrawField(rError, painter, record);
        ClearNotice(rError);
    }
    return rError;
}

// Turns the stored value into the text to draw. The steps build on one another: value text,
// print-only zero and blank rules, masking, the if-zero string, the pick-list description, hiding
// and finally the length cut. Each step that changes text also sets record.text again, because a
// pointer taken earlier may no longer match the string. A null record.text means that no step has
// supplied a text.
zpError zFormImage::GetFieldText(zpError& rError, zpString& text, zTextImageRecord& record, zctForm* formTemplate,
                                 zccValueForm* form)
{
    rError = kNoError;
    const uint16_t f = record.fieldNumber;
    const uint16_t r = record.row;
    const zccFormValue* value = nullptr;
    if (form) {
        value = form->GetValue(rError, f, r, true);
        if (rError.IsError())
            return rError;
        if (value) {
            // Takes the state bits from the value but the note bit from the record. If the value's
            // state is 0x801 and SetNoteMarker left the bit clear, the result is 0x001.
            record.valueState = uint16_t((value->GetStateFlags() & ~kNoteMarker) | (record.valueState & kNoteMarker));
            record.valueFlags = int8_t(value->GetFlags());
            // Without this state the value's attributes are still recorded, but record.text stays
            // null, which the print-zero step below relies on.
            if (value->HasStateFlags(zccFormValue::kStateHasValue)) {
                value->GetText(rError, form, text, 1);
                if (rError.IsError())
                    return rError;
                record.text = text.GetText();
            }
        }
    }
    if (IsPrintImage()) {
        if (value && value->GetData() == 0) {
            zctFormSet* setTemplate = mRef.GetFormSetTemplate();
            if (!setTemplate)
                return rError = zpRaisedError(103, kThisFile, __LINE__);
            zpError look(kNoError);
            // form cannot be null here, since value is non-null only when it was read from the
            // form.
            if ((setTemplate->GetFlags() & kFormSetChildBlank) != 0 && form->FindItemization(f, 0, look) != nullptr) {
                text.Clear();
                record.text = text.GetText();
            }
        }
        // Fills in a formatted zero where there is no text at all. Problems stay in the local
        // status made, so a zero that cannot be built leaves the field without text rather than
        // failing the pass.
        if ((record.fieldFlags & kFlagPrintZero) != 0 && record.text == nullptr) {
            zpError made(kNoError);
            zccValue zero(made, record.kind, "0", uint8_t(record.valueFlags));
            // Code 1 from building the zero does not prevent its use, so it is reset before the
            // check below.
            if (made.GetCode() == 1)
                made = kNoError;
            if (made.IsOK()) {
                zero.Format(made, text, 1, record.format);
                if (made.IsOK())
                    record.text = text.GetText();
            }
        }
        // Comes after the zero fill on purpose of order: a field with both flags and no value
        // first gets its zero and then loses it again, so blanking wins.
        if ((record.fieldFlags & kFlagBlankZero) != 0 && IsZeroText(record.text)) {
            text.Clear();
            record.text = text.GetText();
        }
        // Every print road shows a personal value as the form set's masking asks, as the
        // forms-print service does; forms the masking leaves alone (the W-3) print it whole.
        if (record.text != nullptr && *record.text != '\0')
            MaskPrintedText(text, record, formTemplate);
    }
    // Replaces a zero with the string the template keeps for this field. If the list cannot be
    // loaded or has no string for the field, the zero stays and no error is passed on.
    if ((record.fieldFlags & kFlagIfZero) != 0 && record.text && IsZeroText(record.text)) {
        zAttIfZeroStringList list(formTemplate);
        zifLoaded loaded(list);
        zctAttString element;
        zpError read(kNoError);
        if (loaded.GetStatus().IsOK() && list.GetFieldString(read, f, element).IsOK()) {
            // The element gives a pointer and a length, so exactly that many characters are copied
            // into a terminated string first.
            text.Assign(std::string(element.GetText() ? element.GetText() : "", element.GetLength()).c_str());
            record.text = text.GetText();
        }
    }
    if ((record.fieldFlags & kFlagPickList) != 0 && record.text) {
        zPickListDescriptionFetcher fetcher(formTemplate);
        // The code is copied because text is about to be overwritten with the description. A
        // failed fetch leaves the code itself as the text to draw.
        zpString code(text);
        zpString description;
        if (fetcher.Fetch(f, code, &description)) {
            text = description;
            record.text = text.GetText();
        }
    }
    // Runs after the replacements above, so a hidden field shows neither its value nor an if-zero
    // string or description.
    if ((record.fieldFlags & kFlagHideable) != 0 && record.text && mHideFlagged != 0) {
        text.Clear();
        record.text = nullptr;
    }
    // Cuts text to the field's maximum length, only for the text kind and line mode 0. With a
    // limit of 10, a text of 14 characters keeps its first 10. If the limits cannot be loaded or
    // the field has none, the text stays whole.
    if (record.text && record.lineMode == 0 && record.kind == kKindText) {
        zctAttFieldLimitsList limits(formTemplate);
        if (limits.Load().IsOK()) {
            zctAttFieldLimits limit;
            uint16_t n = 0;
            if (limits.GetFieldLimits(f, limit).IsOK() && limit.GetMaxLength(n) && text.GetLength() > n) {
                std::string cut(text.GetText(), n);
                text.Assign(cut.c_str());
                record.text = text.GetText();
            }
            // Earlier failures have returned by now, so rError was still OK and this assignment
            // hides no other error.
            rError = limits.Unload();
        }
    }
    return rError;
}

// Replaces the text with its masked form if the form set gives a mask type for the field. It reads
// the field from the template, so the pass's lock must be held. If the field or form set is
// absent, the form is exempt or the type is empty, the text stays as it is.
void zFormImage::MaskPrintedText(zpString& text, zTextImageRecord& record, zctForm* formTemplate) const
{
    zctFormSet* setTemplate = formTemplate->GetFormSet();
    const zctFieldRecord* field = formTemplate->GetField(record.fieldNumber);
    if (setTemplate == nullptr || field == nullptr || setTemplate->IsFormMaskIgnoredDuringPrint(formTemplate->GetFormID()))
        return;
    zpString type;
    setTemplate->ComputeMaskType(*field, type);
    if (type.IsEmpty())
        return;
    // record.text may point into text, so the masked copy is finished as a separate string before
    // text is overwritten.
    text.Assign(zctMaskValueText(type.GetText(), record.text).c_str());
    record.text = text.GetText();
}

// Looks up two things for a field array: the field that should receive the overflow text, and
// whether the array is to print as one row. Both results are reset first, so 0 and false mean that
// nothing was found. Lookup errors stay local, and rError is returned as it came in.
zpError zFormImage::ReadStatementLink(zpError& rError, uint16_t number, uint16_t& targetField, bool& oneRow) const
{
    targetField = 0;
    oneRow = false;
    zctForm* formTemplate = mRef.GetFormTemplate();
    zdltMiscAttr attr(formTemplate);
    zifLoaded loaded(attr);
    // Array numbers start at 1 and the attribute entries at 0, so array 3 reads entry 2. Number 0
    // must leave here, because subtracting 1 would turn it into 65535.
    if (loaded.GetStatus().IsError() || number == 0)
        return rError;  // a form without statement tables has no link and no mark
    zpError read(kNoError);
    oneRow = attr.IsFlagSet(read, uint16_t(number - 1));
    zpString id;
    zpError link(kNoError);
    if (attr.GetString1(link, uint16_t(number - 1), id).IsOK()) {
        std::string chars(id.GetText());
        // An identifier of blanks only counts as no link and is not looked up.
        if (chars.find_first_not_of(' ') != std::string::npos)
            targetField = formTemplate->FindField(zctFormID(id.GetText()));
    }
    return rError;
}

// The caller owns the returned value; DrawFieldArrays puts it in a unique_ptr. It must also allow
// for a null result.
zccValue* zFormImage::ColumnTotal(zpError& rError, zccValueForm* form, uint16_t field, uint16_t firstRow,
                                  uint16_t lastRow) const
{
    return CodeSumLocalRange::SumFieldRange(rError, form, field, firstRow, lastRow);
}

// Draws the tables of the sub-page cell by cell, column after column. If a dynamic table has more
// used rows than its block shows, the last shown row becomes the overflow row: it carries column
// totals for the rest and, where allowed, a text that points to the full list. Geometry for that
// text is gathered while the cells are walked and used after the loop.
zpError zFormImage::DrawFieldArrays(zpError& rError, const zImageSubPage& subPage, int32_t offset,
                                    zPainterBase* painter, uint16_t lineMode, uint16_t skarvel)
{
    rError = kNoError;
    zctForm* formTemplate = mRef.GetFormTemplate();
    if (!formTemplate)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    zccValueForm* form = mRef.GetForm();
    PassLocks locks;
    if (locks.Take(rError, form, formTemplate).IsError())
        return rError;
    zifArrayPassLists lists(formTemplate, uint16_t(mImageSet), mValueWidth);
    if (!lists.Open(rError, subPage))
        return rError;
    const zFieldArrayImageDataList& blocks = lists.blocks;
    const zFieldArrayIndexList& entries = lists.entries;
    const zFieldImageDataList& images = lists.images;
    zTextImageRecord record;
    record.lineMode = lineMode;
    zpString text;
    zFieldArrayIndex entry;
    zFieldArrayImageData block(mValueWidth);
    zFieldImageData image(mValueWidth);
    for (uint16_t e = 0; e < entries.GetCount() && rError.IsOK(); ++e) {
        if ((rError = entries.GetAt(e, entry)).IsError() ||
            (rError = blocks.GetAt(entry.GetFieldArrayNumber(), block)).IsError())
            break;
        const int32_t bx = block.GetX(), by = block.GetY() + offset;
        if (!painter->IsAdjustmentOn() && !BoxMeetsClip(bx, by, block.GetWidth(), block.GetHeight()))
            continue;
        const uint16_t number = block.GetFieldArrayNumber();
        // Such arrays are drawn whole by DrawTable, so the cell loop and the overflow handling
        // below do not apply to them.
        if (IsGridDrawn(number)) {
            DrawTable(rError, painter, number);
            continue;
        }
        zctTable* table = formTemplate->GetTable(number);
        if (!table) {
            rError = zpRaisedError(10256, kThisFile, __LINE__);
            break;
        }
        // Row numbers are held in 32 bits so that adding the scroll row cannot wrap at 16 bits and
        // the loop up to last ends even at 65535. lastUsed matters only once overflows is true.
        uint32_t first = block.GetFirstRow(), last = block.GetLastRow(), lastUsed = last, overflowRow = 0;
        bool overflows = false;
        uint16_t target = 0;
        int32_t lineLeft = bx, lineRight = bx + block.GetWidth(), lineTop = 0, lineHeight = 0;
        bool lineTopSet = false;
        if (block.IsDynamic() && form) {
            first += GetScrollRow(number);
            last += GetScrollRow(number);
            // A scrolled table gets no overflow row, since its rows are reached by scrolling.
            if (!IsScrolledTable(number)) {
                lastUsed = form->GetLastUsedRowOfArray(rError, number);
                if (rError.IsError())
                    break;
                bool oneRow = false;
                ReadStatementLink(rError, number, target, oneRow);
                bool marked = IsPrintImage() && lastUsed != 0 && oneRow;
                // A print image of a marked array shows a single row. With rows 1 to 10 in the
                // block and 3 in use, only row 1 is drawn, and it totals rows 1 to 3.
                if (marked)
                    last = first;
                // Compares the last used row with the number of rows in the block. With rows 1 to
                // 10 shown, 10 used rows fit; with 14, row 10 becomes the overflow row and stands
                // for rows 10 to 14.
                if (marked || lastUsed > last - first + 1) {
                    overflows = true;
                    overflowRow = last;
                } else {
                    target = 0;
                }
            }
        }
        int32_t targetX = 0, targetY = 0, targetW = 0, targetH = 0;
        uint32_t targetAlign = 0;
        uint16_t lastField = 0, lastRow = 0;
        // The test for 0 covers a table without fields and also ends the loop if the 16-bit
        // counter wraps past 65535.
        for (uint16_t f = table->GetFirstField(); f != 0 && f <= table->GetLastField() && rError.IsOK(); ++f) {
            // A column without an image is skipped. Its error is kept in a local status so that it
            // does not end the pass.
            zpError fetch(kNoError);
            if (images.GetField(fetch, f, image).IsError())
                continue;
            const zctFieldRecord* field = formTemplate->GetField(f);
            for (uint32_t r = first; r <= last && rError.IsOK(); ++r) {
                // The width belongs to the column, not the row, so a width of zero or less when
                // read as signed skips the whole column.
                if (int16_t(image.GetWidth()) <= 0)
                    break;
                const int32_t k = int32_t(r - first);
                int32_t cx = bx + image.GetX(), cy = by + image.GetY();
                // Stacked rows run downwards and others to the right. With a cell height of 12 and
                // a gap of 2, the third stacked row, k = 2, lies 28 below the first.
                if (block.IsStacked())
                    cy += k * (image.GetHeight() + block.GetGap());
                else
                    cx += k * (image.GetWidth() + block.GetGap());
                const bool visible = painter->IsAdjustmentOn() || BoxMeetsClip(cx, cy, image.GetWidth(), image.GetHeight());
                const bool isOverflow = overflows && r == overflowRow;
                // The overflow row is processed even outside the clip, because its cells give the
                // place and width of the overflow text, part of which may be visible.
                if (!visible && !isOverflow)
                    continue;
                // Field number 0 marks a cell that stands for no single stored value. It also
                // keeps the note marker off this row.
                if (isOverflow)
                    ClearRecord(record, text, 0, 0, 0);
                else
                    ClearRecord(record, text, f, uint16_t(r), number);
                if (field) {
                    record.kind = field->GetKind();
                    record.format = field->GetFormat();
                    record.fieldFlags = field->GetFlags();
                }
                if (record.fieldNumber != 0)
                    SetNoteMarker(record, f, uint16_t(r));
                // These cells are left out before any geometry is noted, so they do not influence
                // the overflow line either.
                if (record.kind == 1 || record.kind == 2 || (record.kind == kKindSkarvel && skarvel == 0))
                    continue;
                record.frameFlag = image.GetFlag0();
                record.secondFlag = image.GetFlag1();
                record.style = image.GetStyle();
                record.alignment = image.GetAlignment(record.kind);
                record.x = cx;
                record.y = cy;
                record.width = image.GetWidth();
                record.height = image.GetHeight();
                if (!isOverflow) {
                    if (GetFieldText(rError, text, record, formTemplate, form).IsOK())
                        DrawField(rError, painter, record);
                    // GetFieldText or DrawField may have left a notice; clearing it lets the row
                    // loop continue.
                    ClearNotice(rError);
                    continue;
                }
                lastField = f;
                lastRow = uint16_t(r);
                // The overflow line takes its top from the highest cell of the row and its height
                // from that same cell.
                if (!lineTopSet || cy < lineTop) {
                    lineTop = cy;
                    lineHeight = image.GetHeight();
                    lineTopSet = true;
                }
                // Remembers the cell of the linked field. If that field is not met in this table,
                // targetW stays 0 and the text falls back to the line.
                if (f == target) {
                    targetX = cx;
                    targetY = cy;
                    targetW = image.GetWidth();
                    targetH = image.GetHeight();
                    targetAlign = record.alignment;
                }
                if ((record.fieldFlags & kFlagTotals) != 0) {
                    // The line must end before the leftmost totals column. With the block at x 10
                    // and the first totals cell at 150, it is 140 wide. This is noted for hidden
                    // cells too, while the sum is worked out only for visible ones.
                    if (cx < lineRight)
                        lineRight = cx;
                    if (visible) {
                        // Sums from the overflow row itself to the last used row, since the row's
                        // own value is not shown separately.
                        std::unique_ptr<zccValue> total(ColumnTotal(rError, form, f, uint16_t(r), uint16_t(lastUsed)));
                        if (total && rError.IsOK()) {
                            total->Format(rError, text, 1, record.format);
                            record.valueState = uint16_t(record.valueState | 0x2);
                            record.text = text.GetText();
                        }
                    }
                }
                // Drawn without a total as well, so that a cell of another column still gets its
                // frame, with no text.
                if (visible && rError.IsOK())
                    DrawField(rError, painter, record);
                ClearNotice(rError);
            }
        }
        // A print image hears of the overflow first (a text-mode image may stop the job there).
        if (rError.IsOK() && overflows && IsPrintImage())
            if (auto* printImage = dynamic_cast<zFormPrintImage*>(this))
                printImage->OnTableOverflow(form, uint16_t(subPage.GetSubPageNumber()), block);
        // A print image always goes on to fetch the text; other images do so only if
        // ShowOverflowText agrees.
        if (rError.IsOK() && overflows && (IsPrintImage() || ShowOverflowText())) {
            zpString overflow;
            uint32_t style = 0;
            zpError got(kNoError);
            GetOverflowText(got, number, 0, overflow, style);
            if (got.IsError()) {
                rError = got;
                break;
            }
            if (!overflow.IsEmpty()) {
                zTextStyleIndex styleIndex;
                styleIndex.SetStyle(style, 1);
                const char* chars = overflow.GetText();
                uint16_t length = uint16_t(overflow.GetLength());
                zFieldTextRuns runs;
                runs.runCount = 1;
                // runs only points at styleIndex, length and chars, so these locals must live
                // until DrawText returns.
                runs.runStyles = &styleIndex;
                runs.runLengths = &length;
                runs.runTexts = &chars;
                runs.fit = lineMode;
                // The linked field's cell is preferred, with that cell's alignment. Otherwise the
                // text runs from the block's left edge to the first totals column, and it is
                // dropped if fewer than 4 units are left there.
                if (target != 0 && targetW != 0) {
                    runs.alignment = uint8_t(targetAlign);
                    DrawText(rError, painter, lastField, lastRow, targetX, targetY, targetW, targetH, runs);
                } else if (lineRight - lineLeft >= 4) {
                    DrawText(rError, painter, lastField, lastRow, lineLeft, lineTop, lineRight - lineLeft, lineHeight,
                             runs);
                }
                ClearNotice(rError);
            }
        }
    }
    return rError;
}

// Picks the overflow text and its style for a field array. A list that cannot be loaded or read
// gives an empty text with an OK status, and DrawFieldArrays then draws nothing.
zpError zFormImage::GetOverflowText(zpError& rError, uint16_t number, uint16_t statement, zpString& text,
                                    uint32_t& style) const
{
    rError = kNoError;
    zctFormSet* setTemplate = mRef.GetFormSetTemplate();
    // Falls back on the form template's own form set when the reference supplies none.
    if (!setTemplate && mRef.GetFormTemplate())
        setTemplate = mRef.GetFormTemplate()->GetFormSet();
    if (!setTemplate)
        return rError = zpRaisedError(103, kThisFile, __LINE__);
    zctAttStringList strings(setTemplate, 7000);
    zpError load = strings.Load();
    zpString entry;
    const bool print = IsPrintImage();
    if (load.IsOK()) {
        // A print image uses entry 5, or entry 8 when statement is nonzero; other images use entry
        // 4.
        zpError read = strings.GetString(uint16_t(print ? (statement ? 8 : 5) : 4), entry);
        if (read.IsError())
            entry.Clear();
    }
    if (print) {
        style = mImageSet == 0 ? 1 : 51;
        std::string chars(entry.GetText());
        // The array's name is looked up only if the text has a place for it. The text is never
        // used as a format string, so other percent signs are harmless to the replacement.
        if (chars.find("%s") != std::string::npos) {
            zpString name;
            zpError named(kNoError);
            GetFieldArrayName(named, number, name);
            chars = zifReplaceAll(chars, "%s", name.GetText());
        }
        text.Assign(chars.c_str());
    } else {
        style = 53;
        text = entry;
    }
    // Unloads only what was loaded; after a failed load rError keeps its OK.
    if (load.IsOK())
        rError = strings.Unload();
    return rError;
}

// Draws one line of text through mPainter, outside the sub-page passes and without a clip test.
// With no text or no painter it does nothing and reports OK.
zpError zFormImage::DrawLabel(zpError& rError, const zpString& text, int32_t x, int32_t y, uint32_t style,
                              uint16_t mode, int32_t width, uint16_t last)
{
    rError = kNoError;
    if (text.IsEmpty() || !mPainter)
        return rError;
    int32_t left = x;
    if (width == 0) {
        // With no width given, mode 1 treats x as the right edge: x 200 gives a box from 0 to 200.
        // Other modes run from x to a fixed right edge, so x 100 gives a width of 200 when
        // mValueWidth is above 1.
        if (mode == 1) {
            left = 0;
            width = x;
        } else {
            width = (mValueWidth > 1 ? 300 : 72) - x;
        }
    }
    int32_t height = mValueWidth > 1 ? 10 : 1;
    zTextStyleIndex styleIndex;
    // Style numbers above 254 are brought down to 254.
    styleIndex.SetStyle(style < 254 ? style : 254, 1);
    const char* chars = text.GetText();
    uint16_t length = uint16_t(text.GetLength());
    zFieldTextRuns runs;
    runs.runCount = 1;
    runs.runStyles = &styleIndex;
    runs.alignment = uint8_t(mode);
    runs.runLengths = &length;
    runs.runTexts = &chars;
    runs.noInset = mTextFlag;
    runs.fit = last;
    mPainter->DrawFieldTextImage(rError, left, y, width, height, runs);
    return ClearNotice(rError);
}

// Draws a horizontal line through mPainter with no joins and colour 0. Like DrawLabel it tests no
// clip, but it hands back the painter's status as it is, notices included.
zpError zFormImage::DrawRule(zpError& rError, int32_t x, int32_t y, int32_t length, uint16_t weight, uint16_t pattern)
{
    rError = kNoError;
    if (!mPainter)
        return rError;
    return mPainter->DrawHorizontalCLine(rError, x, y, length, weight, pattern, false, false, 0);
}
