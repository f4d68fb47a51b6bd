// The PDF form print images.
#include "Src/High/SS/PDF/zpdfCLibFormPrintImage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <queue>

#include <zlib.h>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/SS/PDF/zpdfCLibCache.h"
#include "Src/High/SS/PDF/zpdfCLibPainter.h"
#include "Src/High/SS/PDF/zpdfCLibSharedMemory.h"
#include "Src/Low/AT/Image/iImgMisc.h"
#include "Src/Low/AT/Image/iImgPrim.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
const char kThisFile[] = "zpdfCLibFormPrintImage";
// The longest name that MakeImageName can build while its fourth part is one digit: 8 + 1 + 8 + 1
// + 5 + 1 + 1 + 1 + 5 = 31 characters, with both page and bitmap at 65535.
constexpr size_t kLongestName = 31;

// An id up to its first blank.
std::string IdText(const char* id, size_t most)
{
    std::string text = id != nullptr ? id : "";
    const size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.erase(nul);
    const size_t blank = text.find(' ');
    if (blank != std::string::npos)
        text.erase(blank);
    if (text.size() > most)
        text.erase(most);
    return text;
}
// The form set of the bound form, or of the template printed blank.
zctFormSet* FormSetOf(const zImageFormRef& ref)
{
    // The set bound to the reference wins over the set of the template. The result is null when
    // neither is there, and callers answer that with error 6.
    if (zctFormSet* set = ref.GetFormSetTemplate())
        return set;
    return ref.GetFormTemplate() != nullptr ? ref.GetFormTemplate()->GetFormSet() : nullptr;
}

std::string FormIdText(const zctFormID& id)
{
    // Eight characters and the closing null.
    char text[9];
    id.GetText(text);
    return IdText(text, 8);
}
}  // namespace

// The shared memory stays null here, so mode 4 passed to this constructor is refused by
// DrawBitmaps with error 11.
zpdfCLibFormPrintImage::zpdfCLibFormPrintImage(zpError& rError, zpdfCLibPainter* painter, zpdfCLibCache* cache,
                                               uint32_t mode)
    : zFormPrintImage(rError, painter), mPdfPainter(painter), mCache(cache), mMode(mode)
{
}

zpdfCLibFormPrintImage::zpdfCLibFormPrintImage(zpError& rError, zpdfCLibPainter* painter,
                                               zpdfCLibSharedMemory* memory)
    : zFormPrintImage(rError, painter), mPdfPainter(painter), mMode(kFromMemory), mSharedMemory(memory)
{
}

zpdfCLibFormPrintImage::~zpdfCLibFormPrintImage() = default;

std::string zpdfCLibFormPrintImage::ImageNamePrefix(zctFormSet* formSet)
{
    // The id is cut at its first blank before its tail is taken, so trailing blanks don't use up
    // the 8 characters: "ABCDEFGHIJ  " gives "CDEFGHIJ_". A null set gives just "_".
    std::string set = formSet != nullptr ? IdText(formSet->GetIDText(), 255) : std::string();
    if (set.size() > 8)
        set.erase(0, set.size() - 8);
    return set + "_";
}

zpError zpdfCLibFormPrintImage::MakeImageName(zpError& rError, std::string& name, zctFormSet* formSet, zctForm* form,
                                              uint16_t page, uint16_t zero, uint16_t bitmap)
{
    if (rError.IsError())
        return rError;
    if (formSet == nullptr || form == nullptr)
        return rError = zpCodedError(6, kThisFile, __LINE__, nullptr);
    const std::string prefix = ImageNamePrefix(formSet);
    // The prefix ends in "_" even for an empty id, so size() - 1 cannot wrap. The bare id is
    // needed because the name check below covers the id alone.
    const std::string set = prefix.substr(0, prefix.size() - 1);
    const std::string formID = FormIdText(form->GetFormID());
    // The name becomes a file name: ids of other characters are refused.
    if (!zpdfCLibCache::IsSafeName(set.c_str()) || !zpdfCLibCache::IsSafeName(formID.c_str()))
        return rError = zpCodedError(6, kThisFile, __LINE__, "a form-set or form id a file name cannot hold");
    // For example, set "CDEFGHIJ", form "F12", page 2 and bitmap 7 give "CDEFGHIJ_F12_2_0_7".
    // Writing, capturing and drawing all find an image by this text, so a change of format orphans
    // the files and blocks made before.
    name = set + "_" + formID + "_" + std::to_string(page) + "_" + std::to_string(zero) + "_" +
           std::to_string(bitmap);
    if (name.size() > kLongestName)
        name.erase(kLongestName);
    return rError;
}

zpError zpdfCLibFormPrintImage::DrawBitmaps(zpError& rError, const zImageSubPage& subPage, int32_t offset,
                                            zPainterBase*)
{
    // An error left by earlier work is cleared, so it doesn't keep the bitmaps from being drawn.
    rError = 0;
    // Relies on the enum's order: modes 0 to 3 work through the cache, and only mode 4 reads the
    // shared memory.
    const bool needsCache = mMode <= kCapture;
    if ((needsCache && mCache == nullptr) || (mMode == kFromMemory && mSharedMemory == nullptr) ||
        mMode > kFromMemory || mPdfPainter == nullptr)
        return rError = zpCodedError(11, kThisFile, __LINE__, nullptr);
    return ForEachShownBitmap(rError, subPage, offset,
                              [this](zpError& error, const zBitmapImage& placed, const zBitmapImageData& bitmap,
                                     int32_t y) { PlaceBitmap(error, placed, bitmap, y); });
}

void zpdfCLibFormPrintImage::PlaceBitmap(zpError& rError, const zBitmapImage& placed, const zBitmapImageData& bitmap,
                                         int32_t y)
{
    // The data list's number names the bitmap: the same number is the same image.
    std::string name;
    if (MakeImageName(rError, name, FormSetOf(mRef), mRef.GetFormTemplate(), GetPageNumber(), 0,
                      placed.GetBitmapNumber())
            .IsError())
        return;
    const int16_t x16 = int16_t(placed.GetX());
    const int16_t y16 = int16_t(y);
    const uint16_t dpi = bitmap.GetResolution();
    // The width is that of the whole stored row, padding bits included: a row of 13 bytes counts
    // as 104 bits. The product must fit 16 bits, so a row may have at most 8191 bytes.
    const uint16_t widthBits = uint16_t(bitmap.GetRowSize() * 8);
    const uint16_t rows = bitmap.GetHeight();
    // The three file modes are the lowest enum values. Mode 1 writes nothing and depends on an
    // earlier print having left a file under the same name.
    if (mMode <= kWriteThenDraw) {
        zpString path;
        if (mCache->MakeFilePath(rError, path, name.c_str(), ".pim").IsError())
            return;
        if (mMode != kDrawFromFile &&
            (mPdfPainter->SaveImageFile(rError, path.GetText(), x16, y16, dpi, widthBits, rows, bitmap.GetBits())
                     .IsError() ||
             mPdfPainter->DrawImageFile(rError, path.GetText(), x16, y16, dpi, widthBits, rows).IsError()))
            return;
        if (mMode != kWriteAndDraw)
            mPdfPainter->DrawImageFile(rError, path.GetText(), x16, y16, dpi, widthBits, rows);
        return;
    }
    if (mMode == kCapture) {
        zifBuffer block;
        if (mPdfPainter->MakeImageRecord(rError, block, dpi, widthBits, rows, bitmap.GetBits()).IsError())
            return;
        auto* resource = new (std::nothrow) zpdfCLibResource;
        // Allocated only when the resource itself was, so the one test below covers both failures.
        // Deleting a null resource there does nothing.
        std::unique_ptr<uint8_t[]> data(resource ? new (std::nothrow) uint8_t[block.GetSize()] : nullptr);
        if (resource == nullptr || !data) {
            delete resource;
            rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
            return;
        }
        // The block is a local buffer that ends with this function, so the cache gets a copy of
        // its own.
        std::memcpy(data.get(), block.GetData(), block.GetSize());
        resource->data = std::move(data);
        resource->length = block.GetSize();
        mCache->AddResource(rError, name.c_str(), resource);
        delete resource;  // null when the cache took it
        return;
    }
    // The record is drawn only if the lookup set no error. Resolution, width and rows come from
    // the bitmap again, so they must be computed the same way as when the record was captured.
    const uint8_t* record = mSharedMemory->GetResource(rError, name.c_str());
    if (rError.IsOK())
        mPdfPainter->DrawImageRecord(rError, x16, y16, dpi, widthBits, rows, record);
}

// --- the printed-values image ---

namespace {

// A run: each line as its length (7 bits a byte, low first) and its bytes, deflated.
bool DeflateRun(const std::vector<std::string>& lines, std::string& run)
{
    // Zeroed because deflateInit reads the allocator fields, where null selects zlib's own.
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK)
        return false;
    std::string plain;
    unsigned char chunk[65536];
    bool ok = true;
    auto pump = [&](int flush) {
        z.next_in = reinterpret_cast<Bytef*>(plain.data());
        z.avail_in = uInt(plain.size());
        int status = Z_OK;
        // A full chunk may mean that more output is waiting, so deflate is called until it leaves
        // room. By then it has consumed all of the input, and plain can be cleared. The last call
        // must also go on until the end of the stream is written.
        do {
            z.next_out = chunk;
            z.avail_out = sizeof chunk;
            status = deflate(&z, flush);
            // Only this status is fatal. Z_BUF_ERROR just means there was nothing left to do after
            // a chunk that was filled exactly; it leaves the chunk empty and the loop ends.
            if (status == Z_STREAM_ERROR) {
                ok = false;
                return;
            }
            run.append(reinterpret_cast<const char*>(chunk), sizeof chunk - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        plain.clear();
    };
    for (const std::string& line : lines) {
        // The high bit says another length byte follows: 300 is written as 0xAC 0x02, an empty
        // line as a single 0. With a length in front, a value may itself contain line breaks.
        for (size_t n = line.size(); ; n >>= 7) {
            plain.push_back(char((n & 0x7F) | (n >= 0x80 ? 0x80 : 0)));
            if (n < 0x80)
                break;
        }
        plain += line;
        // Lines gather to 64 KiB before each deflate call, so the uncompressed copy stays small
        // however long the run is.
        if (plain.size() >= sizeof chunk && ok)
            pump(Z_NO_FLUSH);
    }
    if (ok)
        pump(Z_FINISH);
    deflateEnd(&z);
    return ok;
}

}  // namespace

// Reads a run's lines back in order, a window at a time.
class zpdfCLibFormPrintAsciiImage::RunReader {
public:
    // The reader keeps a pointer into the run and copies nothing, so the run must outlive it and
    // stay unchanged.
    explicit RunReader(const std::string& run)
    {
        mOpen = inflateInit(&mZ) == Z_OK;
        mZ.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(run.data()));
        mZ.avail_in = uInt(run.size());
    }
    ~RunReader()
    {
        if (mOpen)
            inflateEnd(&mZ);
    }
    // zlib's internal state points back to its z_stream, so a copied reader would be unusable and
    // would release the same state twice.
    RunReader(const RunReader&) = delete;
    RunReader& operator=(const RunReader&) = delete;

    // The next line into Line(); false at the end (or on a damaged run: Failed()).
    bool Next()
    {
        size_t length = 0;
        // Reverses the length coding of DeflateRun: 0xAC 0x02 gives 44 + (2 << 7) = 300. At most
        // nine bytes are accepted, which keeps the shift within a 64-bit size.
        for (int shift = 0;; shift += 7) {
            if (!Have(1) || shift > 56)
                return false;
            const auto byte = static_cast<unsigned char>(mWindow[mAt++]);
            length |= size_t(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                break;
        }
        // A run that ends between lines is finished; one that ends inside a line's text is
        // damaged.
        if (!Have(length)) {
            mFailed = true;
            return false;
        }
        mLine.assign(mWindow, mAt, length);
        mAt += length;
        return true;
    }
    const std::string& Line() const { return mLine; }
    bool Failed() const { return mFailed || !mOpen; }

private:
    // At least count bytes unread in the window, inflating more as needed.
    bool Have(size_t count)
    {
        // Loops because one line can be longer than a 64 KiB step. Bytes already read are dropped
        // first, which moves the unread ones to the front and resets mAt, so positions in the
        // window don't survive a call.
        while (mWindow.size() - mAt < count) {
            if (!mOpen || mEnded)
                return false;
            mWindow.erase(0, mAt);
            mAt = 0;
            const size_t had = mWindow.size();
            mWindow.resize(had + 65536);
            mZ.next_out = reinterpret_cast<Bytef*>(mWindow.data() + had);
            mZ.avail_out = 65536;
            const int status = inflate(&mZ, Z_NO_FLUSH);
            // Trims the window to what inflate really produced, so that its size again counts only
            // valid bytes.
            mWindow.resize(had + (65536 - mZ.avail_out));
            // The final call may still have delivered bytes, so the loop tests the count again
            // before giving up.
            if (status == Z_STREAM_END) {
                mEnded = true;
            } else if (status != Z_OK) {
                // This includes Z_BUF_ERROR, which inflate returns when the input stops before the
                // end of the stream, as in a truncated run.
                mFailed = true;
                mEnded = true;
            }
        }
        return true;
    }

    z_stream mZ{};
    bool mOpen = false;
    bool mEnded = false;
    bool mFailed = false;
    std::string mWindow;
    size_t mAt = 0;
    std::string mLine;
};

zpdfCLibFormPrintAsciiImage::zpdfCLibFormPrintAsciiImage(zpError& rError, zpdfCLibPainter* painter,
                                                         zpdfCLibSharedMemory* memory)
    : zpdfCLibFormPrintImage(rError, painter, memory)
{
}

zpdfCLibFormPrintAsciiImage::~zpdfCLibFormPrintAsciiImage() = default;

zpError zpdfCLibFormPrintAsciiImage::DrawField(zpError& rError, zPainterBase*, zTextImageRecord& record)
{
    // The overflow line of a table names no field.
    if (rError.IsError() || record.fieldNumber == 0)
        return rError;
    zctFormSet* formSet = FormSetOf(mRef);
    zctForm* formTemplate = mRef.GetFormTemplate();
    zccValueForm* form = mRef.GetForm();
    const zctFieldRecord* field = formTemplate != nullptr ? formTemplate->GetField(record.fieldNumber) : nullptr;
    if (formSet == nullptr || field == nullptr)
        return rError = zpCodedError(6, kThisFile, __LINE__, nullptr);
    std::string line = formSet->GetIDText();
    line += "$";
    if (form != nullptr) {
        zccFormAddress address(rError, form);
        if (rError.IsError())
            return rError;
        // A bound form is named by its address, which tells copies of a form apart; a blank
        // template has only its form id.
        line += address.GetText().GetText();
    } else {
        line += FormIdText(formTemplate->GetFormID());
    }
    line += ".";
    line += FormIdText(field->GetFieldID());
    if (record.arrayNumber != 0)
        line += "[" + std::to_string(record.row) + "]";
    line += "=";
    // Empty text leaves nothing after the "=", so it stays distinct from a missing value.
    line += record.text != nullptr ? record.text : "<NULL VALUE>";
    try {
        // Counted before the move, after which the line's size is no longer defined.
        mPendingBytes += line.size();
        mPending.push_back(std::move(line));
        if (mPendingBytes >= mRunBytes)
            CloseRun(rError);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    }
    return rError;
}

void zpdfCLibFormPrintAsciiImage::CloseRun(zpError& rError)
{
    if (mPending.empty() || rError.IsError())
        return;
    // The merge in WriteSortedLines needs each run sorted by the same string comparison it uses
    // itself.
    std::sort(mPending.begin(), mPending.end());
    std::string run;
    if (!DeflateRun(mPending, run))
        rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    else
        mRuns.push_back(std::move(run));
    mPending.clear();
    mPendingBytes = 0;
}

std::vector<std::string> zpdfCLibFormPrintAsciiImage::GetLines() const
{
    std::vector<std::string> lines;
    for (const std::string& run : mRuns) {
        RunReader reader(run);
        while (reader.Next())
            lines.push_back(reader.Line());
    }
    lines.insert(lines.end(), mPending.begin(), mPending.end());
    // Runs are sorted only within themselves and their ranges overlap, so the joined list is
    // sorted as a whole.
    std::sort(lines.begin(), lines.end());
    return lines;
}

void zpdfCLibFormPrintAsciiImage::WriteSortedLines(zpError& rError, zosStream& out)
{
    if (rError.IsError())
        return;
    try {
        // Turns the lines still pending into a last run, so the merge has a single kind of source.
        CloseRun(rError);
        if (rError.IsError())
            return;
        // A merge of the sorted runs: the smallest current line goes out next.
        std::vector<std::unique_ptr<RunReader>> readers;
        for (const std::string& run : mRuns)
            readers.push_back(std::make_unique<RunReader>(run));
        // A priority queue keeps its largest element on top; the swapped comparison brings up the
        // smallest line instead. Runs {A, D} and {B, C} come out as A, B, C, D.
        auto later = [](const RunReader* a, const RunReader* b) { return b->Line() < a->Line(); };
        std::priority_queue<RunReader*, std::vector<RunReader*>, decltype(later)> next(later);
        for (const auto& reader : readers)
            if (reader->Next())
                next.push(reader.get());
        while (!next.empty()) {
            RunReader* reader = next.top();
            // The reader leaves the queue before it advances, because Next() changes the line it
            // is ordered by. It returns only if it has another line.
            next.pop();
            out << reader->Line().c_str() << "\n";
            if (reader->Next())
                next.push(reader);
        }
        // Next() also returns false on damage, so a broken run looks finished during the merge and
        // is reported here, after the readable lines have gone out.
        for (const auto& reader : readers)
            if (reader->Failed())
                rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    }
    // The readers pointing into the runs are gone by now. The runs are released even if the merge
    // failed, so a second call cannot write them again.
    mRuns.clear();
    mRuns.shrink_to_fit();
}
