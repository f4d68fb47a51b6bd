// What a caller fills before a PDF document is made: the information texts
// of the PDF's information dictionary, the font folder, compression,
// bookmarks, the writer's document limits and the do-not-file watermark.
//
// The information texts have fixed maximum lengths; a longer text is cut and
// the setter says so, so that a caller can tell the user.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zosPath;

class zpdfDocumentInfo {
public:
    static constexpr uint32_t kTitleMax = 60;
    static constexpr uint32_t kSubjectMax = 60;
    static constexpr uint32_t kKeywordsMax = 120;
    static constexpr uint32_t kCreatorMax = 60;

    zpdfDocumentInfo() = default;
    virtual ~zpdfDocumentInfo();

    // Each does nothing when rError holds an error; truncated is 1 when the
    // value was cut to its maximum.
    virtual zpError SetTitle(zpError& rError, uint16_t& truncated, const zpString& value);
    virtual zpString GetTitle() const { return mTitle; }
    virtual zpError SetSubject(zpError& rError, uint16_t& truncated, const zpString& value);
    virtual zpString GetSubject() const { return mSubject; }
    virtual zpError SetKeywords(zpError& rError, uint16_t& truncated, const zpString& value);
    virtual zpString GetKeywords() const { return mKeywords; }
    virtual zpError SetCreator(zpError& rError, uint16_t& truncated, const zpString& value);
    virtual zpString GetCreator() const { return mCreator; }

private:
    static zpError SetLimited(zpError& rError, uint16_t& truncated, zpString& field, const zpString& value,
                              uint32_t max);

    zpString mTitle, mSubject, mKeywords, mCreator;
};

// The watermark that marks every page as not for filing.
class zpdfDoNotFileRecord {
public:
    zpString GetText() const;  // "Do Not File" until a text was set
    void SetText(const zpString& text);
    // The low byte of each component, over 255.
    void SetColor(int32_t red, int32_t green, int32_t blue);
    void SetStyle(uint8_t style) { mStyle = style; }
    void SetAngle(float degrees) { mAngle = degrees; }
    void SetSize(float points) { mSize = points; }
    // Inches, stored in points.
    void SetX(float inches) { mX = inches * 72.0f; }
    void SetY(float inches) { mY = inches * 72.0f; }

    bool IsTextSet() const { return mTextSet != 0; }
    uint8_t GetStyle() const { return mStyle; }
    float GetRed() const { return mRed; }
    float GetGreen() const { return mGreen; }
    float GetBlue() const { return mBlue; }
    float GetAngle() const { return mAngle; }
    float GetSize() const { return mSize; }
    float GetX() const { return mX; }
    float GetY() const { return mY; }

private:
    zpString mText;
    uint8_t mTextSet = 0;
    uint8_t mStyle = 52;
    float mRed = 1.0f, mGreen = 0.8f, mBlue = 0.4f;
    float mAngle = 57.0f;
    float mSize = 16.5f;
    float mX = 117.0f, mY = 18.0f;
};

class zpdfCLibSharedMemory;

class zpdfCLibDocumentOptions : public zpdfDocumentInfo {
public:
    zpdfCLibDocumentOptions() = default;
    ~zpdfCLibDocumentOptions() override;

    // Stores the full path of the path object.
    virtual zpError SetFontFolder(zpError& rError, const zosPath& path);
    virtual zpString GetFontFolder() const { return mFontFolder; }
    virtual void SetCompress(uint16_t compress) { mCompress = compress; }
    virtual uint16_t GetCompress() const { return mCompress; }
    virtual void SetOutlines(uint16_t outlines) { mOutlines = outlines; }
    virtual uint16_t GetOutlines() const { return mOutlines; }
    // Pages, fonts, images and annotations are raised to 10, objects to 100.
    virtual void SetLimits(int32_t pages, int32_t fonts, int32_t images, int32_t annotations, int32_t objects);
    virtual void GetLimits(int32_t& pages, int32_t& fonts, int32_t& images, int32_t& annotations,
                           int32_t& objects) const;
    virtual void SetFontManagerOption(uint32_t option) { mFontManagerOption = option; }
    // The shared resource memory the document's fonts come from (not owned; null: the font files).
    void SetSharedMemory(zpdfCLibSharedMemory* memory) { mSharedMemory = memory; }
    zpdfCLibSharedMemory* GetSharedMemory() const { return mSharedMemory; }
    virtual uint32_t GetFontManagerOption() const { return mFontManagerOption; }
    virtual void SetDoNotFileOn(uint8_t on) { mDoNotFileOn = on; }
    virtual uint8_t GetDoNotFileOn() const { return mDoNotFileOn; }
    // Copies the record and switches the watermark on.
    virtual void SetDoNotFile(const zpdfDoNotFileRecord& record);
    virtual zpdfDoNotFileRecord* GetDoNotFile() { return &mDoNotFile; }

private:
    uint16_t mCompress = 1;
    zpString mFontFolder;
    uint16_t mOutlines = 1;
    int32_t mLimits[5] = {500, 200, 200, 100, 7000};
    uint32_t mFontManagerOption = 0;
    zpdfCLibSharedMemory* mSharedMemory = nullptr;
    zpdfDoNotFileRecord mDoNotFile;
    uint8_t mDoNotFileOn = 0;
};
