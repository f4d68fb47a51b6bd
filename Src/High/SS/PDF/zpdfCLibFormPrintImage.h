// zpdfCLibFormPrintImage: the print image of a form in a PDF, whose bitmaps
// are turned into the writer's image data once and then reused, from ".pim"
// files in the cache folder or from named blocks of the shared resource
// memory. zpdfCLibFormPrintAsciiImage records each field's value as a line of
// text instead of drawing it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Src/High/SS/Image/ifPrtImg.h"

class zosStream;

class zctForm;
class zctFormSet;
class zpdfCLibCache;
class zpdfCLibPainter;
class zpdfCLibSharedMemory;

class zpdfCLibFormPrintImage : public zFormPrintImage {
public:
    // What becomes of the bitmaps.
    enum Mode : uint32_t {
        kWriteAndDraw = 0,  // written as image files and drawn
        kDrawFromFile = 1,  // drawn from the files written before
        kWriteThenDraw = 2, // both
        kCapture = 3,       // image blocks handed to the cache; nothing drawn
        kFromMemory = 4,    // drawn from the shared resource memory's blocks
    };

    zpdfCLibFormPrintImage(zpError& rError, zpdfCLibPainter* painter, zpdfCLibCache* cache, uint32_t mode);
    // Mode 4.
    zpdfCLibFormPrintImage(zpError& rError, zpdfCLibPainter* painter, zpdfCLibSharedMemory* memory);
    ~zpdfCLibFormPrintImage() override;

    zpError DrawBitmaps(zpError& rError, const zImageSubPage& subPage, int32_t offset,
                        zPainterBase* painter) override;
    // Form-set id (its last 8 characters), form id, page, 0, bitmap index, joined
    // by "_"; 6 without form set or form, or for ids a file name cannot hold.
    virtual zpError MakeImageName(zpError& rError, std::string& name, zctFormSet* formSet, zctForm* form,
                                  uint16_t page, uint16_t zero, uint16_t bitmap);

    uint32_t GetMode() const { return mMode; }
    // What every image name of the form set starts with: its id's last 8 characters and "_".
    static std::string ImageNamePrefix(zctFormSet* formSet);

protected:
    void PlaceBitmap(zpError& rError, const zBitmapImage& placed, const zBitmapImageData& bitmap, int32_t y);

    zpdfCLibPainter* mPdfPainter = nullptr;      // not owned
    zpdfCLibCache* mCache = nullptr;             // not owned
    uint32_t mMode = kWriteAndDraw;
    zpdfCLibSharedMemory* mSharedMemory = nullptr;  // not owned
};

class zpdfCLibFormPrintAsciiImage : public zpdfCLibFormPrintImage {
public:
    zpdfCLibFormPrintAsciiImage(zpError& rError, zpdfCLibPainter* painter, zpdfCLibSharedMemory* memory);
    ~zpdfCLibFormPrintAsciiImage() override;

    // "set$address.field[row]=value", "<NULL VALUE>" without a value; nothing drawn.
    zpError DrawField(zpError& rError, zPainterBase* painter, zTextImageRecord& record) override;

    // How much text waits before it is sorted into a run (8 MiB; small runs for a check).
    void SetRunBytes(size_t bytes) { mRunBytes = bytes; }
    // Every line so far, sorted (a copy: for a check of a few forms).
    std::vector<std::string> GetLines() const;
    // Every line, sorted, each ended by "\n", into out; the image holds none afterwards.
    void WriteSortedLines(zpError& rError, zosStream& out);

private:
    class RunReader;

    // Sorts the pending lines into a new compressed run.
    void CloseRun(zpError& rError);

    // A large print's values are far more than its forms: they wait as sorted runs,
    // deflated, and are merged when written.
    std::vector<std::string> mPending;
    size_t mPendingBytes = 0;
    size_t mRunBytes = size_t(8) << 20;
    std::vector<std::string> mRuns;
};
