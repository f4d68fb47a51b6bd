// The decoded image: one pass of the in-place readers, kept.
#include "Src/Low/AT/Image/iImgDec.h"

#include "Src/Low/AT/Image/iImgInfo.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns the image records of one form and image set into vectors in a single pass, then answers
// from those copies. The constructor reads the value width first, because the record readers are
// built with it, then collects the field rectangles and decodes each readable sub-page. Text runs
// of all sub-pages share one run vector and one byte pool, which texts and runs address by index
// and offset. The cache rebuilds the whole image when its key no longer matches.
static const char kThisFile[] = "Src/Low/AT/Image/iImgDec";

namespace {

// Every record the list hands out after binding, and the binding's error.
template <class Record, class ListPart>
void Collect(zpError bound, ListPart& list, const Record& work, zDecodedImage::List<Record>& out)
{
    // Binding runs while the call's arguments are evaluated, so the list already points at the
    // wanted records here. The count only sizes the reservation; GetNext decides where the items
    // end, and there may be fewer.
    out.error = bound;
    if (bound.IsError())
        return;
    Record record(work);
    list.Rewind();
    out.items.reserve(list.GetCount());
    while (list.GetNext(record))
        out.items.push_back(record);
}

}  // namespace

zDecodedImage::zDecodedImage(zctForm* form, uint16_t imageSet)
{
    if (!form) {
        mLoadError = zpCodedError(202, kThisFile, __LINE__, nullptr);
        return;
    }
    zMiscImageInfo info(form, imageSet);
    mValueWidth = info.GetValueWidth();
    zImageSubPageList subPages(form, imageSet);
    zFieldImageDataList fieldImages(form, imageSet);
    mLoadError = subPages.Load();
    if (mLoadError.IsError())
        return;
    mFieldsLoaded = fieldImages.Load().IsOK();
    zFieldImageData field(mValueWidth);
    mFieldCount = fieldImages.GetCount();
    for (uint32_t i = 0; i < mFieldCount; ++i) {
        zpError e = fieldImages.GetAt(uint16_t(i), field);
        // The first unreadable record ends the copying, and its error stands for the rest of the
        // count. With 5 fields and the third unreadable, mFields holds 2, fields 3 to 5 give
        // mFieldCutError and field 6 gives mFieldPastError.
        if (e.IsError()) {
            mFieldCutError = e;
            break;
        }
        mFields.push_back(field);
    }
    // Asking for the index just past the count captures the reader's own error for GetField to
    // repeat later.
    mFieldPastError = fieldImages.GetAt(uint16_t(mFieldCount), field);

    const uint16_t count = subPages.GetCount();
    mSubPages.resize(count);
    for (uint16_t n = 0; n < count; ++n) {
        SubPage& out = mSubPages[n];
        zpError e(kNoError);
        zImageSubPage page(mValueWidth);
        // A failed sub-page keeps its slot, so indexes into mSubPages still match the sub-page
        // numbers.
        if ((out.error = subPages.GetSubPage(e, n, page)).IsError())
            continue;
        DecodeSubPage(form, imageSet, page, out);
    }
}

void zDecodedImage::DecodeSubPage(zctForm* form, uint16_t imageSet, const zImageSubPage& page, SubPage& out)
{
    const uint16_t width = mValueWidth;
    const zLineImage line(width);
    // The G list, like the C list below, is bound twice, so the vertical lines must be copied out
    // before the horizontal binding replaces them.
    zGLineImageList g(width);
    zCLineImageList c(width);
    Collect(page.BindVerticalGLines(g), g, line, out.lines[0]);
    Collect(page.BindHorizontalGLines(g), g, line, out.lines[1]);
    Collect(page.BindVerticalCLines(c), c, line, out.lines[2]);
    Collect(page.BindHorizontalCLines(c), c, line, out.lines[3]);
    zIntersectionImageList intersections(width);
    Collect(page.BindIntersections(intersections), intersections, zIntersectionImage(width), out.intersections);
    zFillImageList fills(width);
    Collect(page.BindFills(fills), fills, zFillImage(width), out.fills);
    zBitmapImageList bitmaps(width);
    Collect(page.BindBitmaps(bitmaps), bitmaps, zBitmapImage(width), out.bitmaps);
    zFieldIndexList fields(width);
    Collect(page.BindFieldIndexes(fields), fields, zFieldIndex(), out.fieldIndexes);
    zFieldArrayIndexList arrays(width);
    Collect(page.BindFieldArrayIndexes(arrays), arrays, zFieldArrayIndex(), out.fieldArrays);

    zpError e(kNoError);
    zImageTextHandler texts(form, width, imageSet);
    out.texts.error = page.StartTextGroups(e, texts);
    if (out.texts.error.IsError())
        return;
    // The rectangle carries over when a record cannot be read, as the handler leaves it.
    zTextImage rect(width);
    zTextImageData text;
    while (texts.GetNext(rect, text)) {
        Text t;
        t.rect = rect;
        t.alignment = text.GetAlignment();
        t.decoration = text.GetDecoration();
        t.colour = text.GetColour();
        t.length = text.GetLength();
        // The index is taken before this text's runs are appended, so they occupy firstRun up to
        // firstRun + runCount. Runs from earlier texts and sub-pages come before it.
        t.firstRun = uint32_t(mRuns.size());
        const char* bytes;
        uint16_t length;
        zTextStyleIndex style;
        while (text.GetNextRun(bytes, length, style)) {
            Run run;
            // An offset survives the pool's reallocation as it grows, where a pointer would not.
            // If the pool holds 10 bytes, a run of 4 gets offset 10 and the next one 14.
            run.text = uint32_t(mText.size());
            run.length = length;
            run.style = style;
            mText.append(bytes, length);
            mRuns.push_back(run);
            ++t.runCount;
        }
        out.texts.items.push_back(t);
    }
}

zpError zDecodedImage::GetField(zpError& rError, uint16_t field, zFieldImageData& record) const
{
    if (rError.IsError())
        return rError;
    if (field == 0)
        return rError = zpCodedError(5, kThisFile, __LINE__, nullptr);
    const uint32_t i = uint32_t(field) - 1;
    if (i < mFields.size()) {
        record = mFields[i];
        return rError = kNoError;
    }
    return rError = i < mFieldCount ? mFieldCutError : mFieldPastError;
}

const zDecodedImage* zDecodedImageCache::Get(zctForm* form, uint16_t imageSet)
{
    if (!form)
        return nullptr;
    const uint32_t generation = form->GetPurgeGeneration();
    // An image that ended in a load error is kept like any other and not retried until the key
    // changes. Rebuilding destroys the previous image, so pointers from earlier calls last only
    // until then or until Reset.
    if (!mImage || mForm != form || mImageSet != imageSet || mGeneration != generation) {
        mImage = std::make_unique<zDecodedImage>(form, imageSet);
        mForm = form;
        mImageSet = imageSet;
        // Decoding may itself purge; the image is as current as the generation it ends at.
        mGeneration = form->GetPurgeGeneration();
    }
    return mImage.get();
}
