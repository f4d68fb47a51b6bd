// The whole of the document options: information texts, do-not-file record, fonts and limits.

#include "Src/High/SS/PDF/zpdfCLibDocumentOptions.h"

#include <algorithm>

#include "Src/Low/P/OSFS/osPath.h"

// Holds the settings a document reads once in its constructor: information texts, font folder,
// writer limits and the watermark record. Setters bring values into range as they store them, by
// cutting texts, masking colours or raising limits, so the getters return them ready for use.
zpdfDocumentInfo::~zpdfDocumentInfo() = default;

zpError zpdfDocumentInfo::SetLimited(zpError& rError, uint16_t& truncated, zpString& field, const zpString& value,
                                     uint32_t max)
{
    if (rError.IsError())
        return rError;
    truncated = 0;
    // With a maximum of 60, a title of 75 characters keeps its first 60 and sets truncated to 1,
    // while one of exactly 60 is stored whole. If rError held an error, truncated is not touched.
    if (value.GetLength() > max) {
        truncated = 1;
        rError = field.Assign(value.GetText(), max);
    } else {
        rError = field.Assign(value);
    }
    return rError;
}

zpError zpdfDocumentInfo::SetTitle(zpError& rError, uint16_t& truncated, const zpString& value)
{
    return SetLimited(rError, truncated, mTitle, value, kTitleMax);
}

zpError zpdfDocumentInfo::SetSubject(zpError& rError, uint16_t& truncated, const zpString& value)
{
    return SetLimited(rError, truncated, mSubject, value, kSubjectMax);
}

zpError zpdfDocumentInfo::SetKeywords(zpError& rError, uint16_t& truncated, const zpString& value)
{
    return SetLimited(rError, truncated, mKeywords, value, kKeywordsMax);
}

zpError zpdfDocumentInfo::SetCreator(zpError& rError, uint16_t& truncated, const zpString& value)
{
    return SetLimited(rError, truncated, mCreator, value, kCreatorMax);
}

// The flag, not the length, decides, so a text set to empty stays empty instead of falling back to
// the default.
zpString zpdfDoNotFileRecord::GetText() const { return mTextSet ? mText : zpString("Do Not File"); }

void zpdfDoNotFileRecord::SetText(const zpString& text)
{
    mText = text;
    mTextSet = 1;
}

void zpdfDoNotFileRecord::SetColor(int32_t red, int32_t green, int32_t blue)
{
    // Only the low byte counts: 255 gives 1.0, 256 gives 0.0 and -1 gives 1.0.
    mRed = float(red & 0xFF) / 255.0f;
    mGreen = float(green & 0xFF) / 255.0f;
    mBlue = float(blue & 0xFF) / 255.0f;
}

zpdfCLibDocumentOptions::~zpdfCLibDocumentOptions() = default;

zpError zpdfCLibDocumentOptions::SetFontFolder(zpError& rError, const zosPath& path)
{
    if (rError.IsError())
        return rError;
    return rError = path.GetFullPath(mFontFolder);
}

void zpdfCLibDocumentOptions::SetLimits(int32_t pages, int32_t fonts, int32_t images, int32_t annotations,
                                        int32_t objects)
{
    // Zero and negative limits are raised as well: 3 pages become 10, and 50 objects become 100.
    mLimits[0] = std::max(pages, 10);
    mLimits[1] = std::max(fonts, 10);
    mLimits[2] = std::max(images, 10);
    mLimits[3] = std::max(annotations, 10);
    mLimits[4] = std::max(objects, 100);
}

void zpdfCLibDocumentOptions::GetLimits(int32_t& pages, int32_t& fonts, int32_t& images, int32_t& annotations,
                                        int32_t& objects) const
{
    pages = mLimits[0];
    fonts = mLimits[1];
    images = mLimits[2];
    annotations = mLimits[3];
    objects = mLimits[4];
}

void zpdfCLibDocumentOptions::SetDoNotFile(const zpdfDoNotFileRecord& record)
{
    mDoNotFile = record;
    // A caller who wants the record stored but no watermark has to call SetDoNotFileOn(0) after
    // this, not before.
    SetDoNotFileOn(1);
}
