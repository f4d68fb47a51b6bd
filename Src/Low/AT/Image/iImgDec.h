// zDecodedImage: the records of one image set of a form, decoded once.
//
// Reading an image in place redoes, on every walk, the attribute loads, the
// walk over a sub-page's earlier parts for each part, every bounds check and
// the separator search of every text run. A decoded image does that work
// once with the in-place readers and keeps plain copies of what they handed
// out; a walk over it is a loop over vectors. What the readers met on the way
// stays at the same place: a sub-page that could not be read keeps its error
// and no parts, a part past its sub-page keeps the 120 of its binding and no
// records, a list cut short ends where the reader stopped.
//
// zDecodedImageCache keeps one with its caller and decodes again when the
// form, the image set or the form's purge generation (its blocks reloaded)
// has changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/Low/AT/Image/iImgPrim.h"
#include "Src/Low/AT/Image/iTxtImg.h"
#include "Src/Low/AT/Image/iTxtStyl.h"
#include "Src/Low/P/Primary/pError.h"

class zctForm;

class zDecodedImage {
public:
    // One run of a text: its bytes in the image's text pool and its style.
    struct Run {
        uint32_t text = 0;
        uint16_t length = 0;
        zTextStyleIndex style;
    };
    // A text rectangle with its element's attributes and runs (firstRun.. in GetRuns()).
    struct Text {
        zTextImage rect{1};
        uint8_t alignment = 0, decoration = 0, colour = 0;
        uint16_t length = 0;
        uint32_t firstRun = 0;
        uint16_t runCount = 0;
    };
    // Records as the list's GetNext hands them out; error is the binding's.
    template <class Record>
    struct List {
        std::vector<Record> items;
        zpError error{kNoError};
    };
    struct SubPage {
        // GetSubPage's error; the parts are empty when it is set.
        zpError error{kNoError};
        // Vertical and horizontal G lines, then vertical and horizontal C lines.
        List<zLineImage> lines[4];
        List<zIntersectionImage> intersections;
        List<zFillImage> fills;
        List<zBitmapImage> bitmaps;
        // error: StartTextGroups'; the pairs up to where the handler stopped.
        List<Text> texts;
        List<zFieldIndex> fieldIndexes;
        List<zFieldArrayIndex> fieldArrays;
    };

    // Decodes image set imageSet of form (no form: an empty image with error 202).
    zDecodedImage(zctForm* form, uint16_t imageSet);

    uint16_t GetValueWidth() const { return mValueWidth; }
    // The sub-page list's load; there are no sub-pages when it failed.
    const zpError& GetLoadError() const { return mLoadError; }
    const std::vector<SubPage>& GetSubPages() const { return mSubPages; }
    const std::vector<Run>& GetRuns() const { return mRuns; }
    const char* GetRunText(const Run& run) const { return mText.data() + run.text; }

    // Whether the field rectangles loaded, and field n's (1-based) as
    // zFieldImageDataList::GetField gives it: 5 for 0 or past the count, 120
    // for a record cut short.
    bool HasFieldImages() const { return mFieldsLoaded; }
    zpError GetField(zpError& rError, uint16_t field, zFieldImageData& record) const;
    // The same without a copy: null wherever GetField gives an error.
    const zFieldImageData* FindField(uint16_t field) const
    {
        return field != 0 && field <= mFields.size() ? &mFields[field - 1u] : nullptr;
    }

private:
    void DecodeSubPage(zctForm* form, uint16_t imageSet, const zImageSubPage& page, SubPage& out);

    uint16_t mValueWidth = 0;
    zpError mLoadError{kNoError};
    std::vector<SubPage> mSubPages;
    std::vector<Run> mRuns;
    std::string mText;
    bool mFieldsLoaded = false;
    std::vector<zFieldImageData> mFields;
    uint32_t mFieldCount = 0;      // the list's count
    zpError mFieldCutError{kNoError};   // for the records from mFields.size() to the count
    zpError mFieldPastError{kNoError};  // past the count
};

class zDecodedImageCache {
public:
    // The decoded image set of form; decoded on the first call and again after a
    // purge of the form's blocks or for another form or set. Null without a form.
    const zDecodedImage* Get(zctForm* form, uint16_t imageSet);
    // Drops what is kept (the image has changed in a way no generation shows).
    void Reset() { mImage.reset(); }

private:
    std::unique_ptr<zDecodedImage> mImage;
    zctForm* mForm = nullptr;
    uint16_t mImageSet = 0;
    uint32_t mGeneration = 0;
};
