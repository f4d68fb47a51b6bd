// PDF417 fields of the form print image: parameters, encoding, the pattern and the bitmap.
#include <cstring>
#include <string>
#include <memory>
#include <new>

#include "Platform/Pdf417/Pdf417Kit.h"
#include "Src/High/SS/2DTaxDataFormat/z2DTaxDataObject.h"
#include "Src/High/SS/Image/ifPrtImg.h"
#include "Src/Low/AT/Image/iBarAtt.h"
#include "Src/Low/AT/Image/iBarBmp.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Interface/ILogger.h"
#include "System/src/ApiBus.h"

// Prints a field as a PDF417 symbol and records when that fails or loses data. Print2DBarcode
// loads the field's parameters and text; EncodePDF417Symbol then sets up a fresh kit, encodes the
// data and has the kit's text pattern turned into a bitmap. Data too long for the symbol loses its
// last record and is encoded again, with the parameters applied anew on each pass. A failure or a
// dropped record leaves a notice in the log and in mBarcodeNotices, and a finished bitmap goes to
// DrawBarcodeBitmap.
static const char kThisFile[] = "Src/High/SS/Image/ifPrtImg2D";

namespace {
constexpr Error_t_t kBadParameter = 10266;
// This code is also the signal to retry: Print2DBarcode answers it by shortening the data, while
// other errors end its loop.
constexpr Error_t_t kTooLong = 10272;
constexpr uint32_t kSpareBytes = 32;

// The refusals share one code, so the line argument is what tells one rejected parameter from
// another.
zpError Refused(zpError& rError, uint32_t line) { return rError = zpRaisedError(kBadParameter, kThisFile, line); }

uint16_t NumberOf(const char* text) { return zpString(text).ToUShort(); }

// One WARN line per notice; the data itself never goes to the log.
void LogNotice(const zifBarcodeNotice& notice)
{
    using Velanor::Osk::Vmo::Logging::ILogger;
    // Logging is optional: without a logger the notice is still kept by Print2DBarcode in
    // mBarcodeNotices.
    ILogger* logger = Velanor::Osk::Vmo::ApiBus::TryResolve<ILogger>(std::string());
    if (logger == nullptr)
        return;
    std::string text = "2-D barcode of form " + std::string(notice.formId.GetText()) + " field " +
                       std::to_string(notice.fieldNumber);
    // An error outranks the dropped count. When records were dropped and the symbol failed all the
    // same, the text gives the error alone.
    if (notice.error != 0)
        text += " not printed: error " + std::to_string(notice.error);
    else
        text += " printed without its last " + std::to_string(notice.droppedRecords) + " record(s)";
    logger->Warn(text, "Formovar.Print");
}
}  // namespace

zpError zFormPrintImage::LoadTaxDataFromItem(zpError& rError, z2DTaxDataObject& data, const zTextImageRecord& record)
{
    if (rError.IsError())
        return rError;
    // A record without text is loaded as an empty string, not refused.
    return data.SetText(rError, record.text ? record.text : "");
}

// The position in texts selects the setting, and an absent or empty text leaves that setting as
// Reset left it. A texts array that is not null must hold kCount entries. The order counts:
// position 0 resets the kit, so it has to come before the settings.
zpError zFormPrintImage::ApplyPDF417Parameters(zpError& rError, zPdf417Kit& kit, uint16_t& resolution,
                                               const char* const* texts)
{
    resolution = 100;
    // The kit takes rows and columns in one call, so the columns text from position 4 is held
    // until the rows text arrives at position 5.
    const char* columns = "";
    bool levelGiven = false;
    for (int i = 0; i < zif2DPDF417Parameters::kCount; ++i) {
        const char* text = texts && texts[i] ? texts[i] : "";
        const bool given = text[0] != 0;
        switch (i) {
        case 0:
            kit.Reset();
            break;
        case 1:
            if (given && !kit.SetSymbolType(NumberOf(text)))
                return Refused(rError, 538);
            break;
        case 2:
            if (given && !kit.SetSizeMode(NumberOf(text)))
                return Refused(rError, 553);
            break;
        case 3:
            if (given && !kit.SetAspectRatio(text))
                return Refused(rError, 567);
            break;
        case 4:
            columns = text;
            break;
        case 5:
            // Rows and columns are given together or not at all: rows "20" with empty columns is
            // refused, and two empty texts leave the kit's own choice.
            if (given != (columns[0] != 0))
                return Refused(rError, 591);
            if (given && !kit.SetRowsColumns(NumberOf(text), NumberOf(columns)))
                return Refused(rError, 599);
            break;
        case 6:
            if (given) {
                levelGiven = true;
                if (!kit.SetErrorLevel(NumberOf(text)))
                    return Refused(rError, 615);
            }
            break;
        case 7:
            if (given) {
                // An error level and an error percentage exclude each other. The level sits at the
                // earlier position, so the clash shows up here.
                if (levelGiven)
                    return Refused(rError, 629);
                if (!kit.SetErrorPercent(NumberOf(text)))
                    return Refused(rError, 636);
            }
            break;
        case 8:
            if (given) {
                const int32_t value = zpString(text).ToLong();
                // Accepts 1 to 599, so "600" is refused; without a text the resolution stays at
                // 100.
                if (value < 1 || value > 599)
                    return Refused(rError, 654);
                resolution = uint16_t(value);
            }
            break;
        case 9:
            if (given && !kit.SetModuleRatio(text))
                return Refused(rError, 668);
            break;
        case 10:
            // The text "1" turns the switch on and other non-empty text turns it off, while an
            // empty text does not touch it.
            if (given && !kit.SetSwitch(std::strcmp(text, "1") == 0))
                return Refused(rError, 683);
            break;
        default:
            break;  // the record terminator belongs to the tax data
        }
    }
    if (!kit.SelectPatternOutput())
        return Refused(rError, 714);
    return rError;
}

// The pattern has one line of text per symbol row, ended by a newline, and its characters are run
// lengths. A line fills one bitmap row, which is then copied down until the symbol row has its
// share of the height.
zpError zFormPrintImage::RenderPatternToBitmap(zpError& rError, zifDynamicBitmap& bitmap, uint16_t resolution,
                                               const zPdf417SymbolInfo& info, const char* pattern)
{
    if (rError.IsError())
        return rError;
    if (pattern == nullptr)
        return rError = zpRaisedError(6, kThisFile, 300);
    if (bitmap.Create(rError, resolution, info.width, info.height, kSpareBytes).IsError())
        return rError;
    const uint32_t lines = info.rows;
    const uint32_t height = info.height;
    const char* p = pattern;
    zif2DPatternToBitmap writer;
    // Once Create has succeeded, every way out calls Finish on the bitmap, the malformed patterns
    // included.
    auto malformed = [&](uint32_t line) {
        rError = zpRaisedError(10269, kThisFile, line);
        bitmap.Finish();
        return rError;
    };
    uint32_t row = 0;
    for (uint32_t line = 0; line < lines && row < height; ++line, ++row) {
        if (*p == 0)
            return malformed(340);
        uint8_t* bits = nullptr;
        if (bitmap.GetRow(rError, bits, row).IsError() || writer.StartRow(rError, bits, info.width).IsError()) {
            bitmap.Finish();
            return rError;
        }
        // Runs alternate and start with black in each line, so "312" means three black, one white
        // and two black.
        bool black = true;
        for (; *p != '\n'; ++p) {
            const char c = *p;
            if (c == 0)
                return malformed(357);
            if (c < '0')
                return malformed(363);
            // Digits count as themselves and letters go on from 10: 'A' is 65 - 55 = 10 and 'F' is
            // 15, while 'G' gives 16 and is malformed.
            const uint32_t value = uint32_t(c - 48) <= 9 ? uint32_t(c - 48) : uint32_t(c - 55);
            if (value > 15)
                return malformed(374);
            if ((black ? writer.Fill(rError, value) : writer.Skip(rError, value)).IsError()) {
                bitmap.Finish();
                return rError;
            }
            black = !black;
        }
        ++p;
        // Symbol rows are stretched over the bitmap's rows by copying them down.
        while (lines < height && row < height - 1) {
            if (uint64_t(row + 1) * lines / height != line && line != lines - 1)
                break;
            if (bitmap.CopyRowDown(rError, row).IsError()) {
                bitmap.Finish();
                return rError;
            }
            ++row;
        }
    }
    bitmap.Finish();
    return rError;
}

zpError zFormPrintImage::EncodePDF417Symbol(zpError& rError, zifDynamicBitmap& bitmap, const uint8_t* data,
                                            uint32_t length, const char* const* texts)
{
    if (rError.IsError())
        return rError;
    if (data == nullptr)
        return rError = zpRaisedError(10270, kThisFile, 737);
    zPdf417Kit kit;
    uint16_t resolution = 100;
    if (ApplyPDF417Parameters(rError, kit, resolution, texts).IsError())
        return rError;
    if (!kit.SetData(data))
        return Refused(rError, 770);
    const int encoded = kit.Encode(length);
    if (encoded == zPdf417Kit::kTooLong)
        return rError = zpError(kTooLong);
    if (encoded != zPdf417Kit::kEncoded)
        return rError = zpRaisedError(10267, kThisFile, 785);
    zPdf417SymbolInfo info;
    if (!kit.GetSymbolInfo(info))
        return rError = zpRaisedError(10267, kThisFile, 795);
    // The stretching in RenderPatternToBitmap needs at least one symbol row and no more symbol
    // rows than bitmap rows. The upper limits matter because Print2DBarcode later narrows the
    // sizes to 16 bits.
    if (info.rows < 1 || info.rows > info.height || info.columns < 1 || info.columns > info.width || info.height < 1 ||
        info.width > 0xFFF0 || info.height > 0xFFFF)
        return rError = zpRaisedError(10267, kThisFile, 822);
    // The buffer starts out as zeros, so a pattern that ends early meets a 0 character, which
    // RenderPatternToBitmap reports as malformed.
    std::unique_ptr<char[]> pattern(new (std::nothrow) char[size_t(info.patternSize) + 64]());
    if (!pattern)
        return rError = zpRaisedError(3, kThisFile, 835);
    if (!kit.SelectPatternOutput())
        return Refused(rError, 842);
    if (kit.RenderPattern(pattern.get(), info.patternSize + 64) != 0)
        return rError = zpRaisedError(10268, kThisFile, 851);
    return RenderPatternToBitmap(rError, bitmap, resolution, info, pattern.get());
}

zpError zFormPrintImage::Print2DBarcode(zpError& rError, zPainterBase* painter, zTextImageRecord& record)
{
    if (rError.IsError())
        return rError;
    // Declared outside the inner block because image.bits points into it until DrawBarcodeBitmap
    // returns.
    zifDynamicBitmap bitmap;
    uint32_t dropped = 0;
    {
        zif2DPDF417Parameters parameters;
        if (parameters.Load(rError, GetFormTemplate(), record.fieldNumber).IsOK()) {
            z2DTaxDataObject data;
            const char* terminator = parameters.GetTexts()[11];
            // The terminator stays on unless the text at position 11 begins with '0'; an absent or
            // empty text keeps it on.
            data.SetRecordTerminator(!(terminator && terminator[0] == '0'));
            LoadTaxDataFromItem(rError, data, record);
            // Each pass encodes the whole remaining data. If five records are too long, four are
            // too and three fit, the symbol is encoded three times and dropped ends at 2. Success
            // leaves through the same break as a real error, since its code is not kTooLong
            // either.
            while (rError.IsOK()) {
                EncodePDF417Symbol(rError, bitmap, data.GetData(), data.GetLength(), parameters.GetTexts());
                if (rError.GetCode() != kTooLong)
                    break;
                // The error has to be cleared first, because the loop and the checks below go on
                // only while rError is OK.
                rError = zpError(kNoError);
                if (data.DropLastRecord(rError).IsOK())
                    ++dropped;
                // No record left: an empty symbol would pass for a filled one.
                if (rError.IsOK() && data.GetLength() == 0)
                    rError = zpError(kTooLong);
            }
        }
    }
    // The page goes on whatever happened, but a filing symbol short of its data must be known.
    if (rError.IsError() || dropped > 0) {
        zifBarcodeNotice notice;
        // The painter may still be null here: the symbol is encoded and its notice recorded even
        // when there is nothing to draw on.
        notice.formId = painter ? painter->GetCurrentFormId() : "";
        notice.fieldNumber = record.fieldNumber;
        notice.error = rError.GetCode();
        notice.droppedRecords = dropped;
        LogNotice(notice);
        mBarcodeNotices.push_back(notice);
    }
    if (rError.IsError() || painter == nullptr)
        return rError;
    zifBarcodeBitmap image;
    image.resolution = bitmap.GetResolution();
    image.width = uint16_t(bitmap.GetRowWidth());
    image.height = uint16_t(bitmap.GetRowCount());
    image.bits = bitmap.GetBits();
    return DrawBarcodeBitmap(rError, painter, image, record);
}
