// Interleaved 2 of 5 and Code 39 patterns, their drawing and their text form.
#include "Src/Low/AT/Image/iBar1D.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "Src/Low/AT/Image/iPntBase.h"
#include "Src/Low/P/Primary/pExcept.h"

// Turns bar code data into a string of element letters, N and W for narrow and wide bars, n and w
// for narrow and wide spaces, and draws that string as filled rectangles. Encode picks the
// symbology, and SetData runs the same encoding as its check, so data is stored only if it
// encodes. Draw picks the starting corner by orientation, and DrawPattern walks the letters and
// hands the bars to the virtual DrawRect. The settings and data can also be written as text lines
// and read back.
static const char kThisFile[] = "zif1DBarcodeBase";

namespace {
// Wide elements of each digit's five bars or spaces.
const char* const kI25Digits[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                    "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};

// A character's position here is its row in kCode39Wide, so the two must change together. '*' at
// index 0 is the start and stop character; '0' is 1 and 'A' is 11.
const char kCode39Alphabet[] = "*0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $%/+";
// Wide elements (1) of the nine, bar first, in alphabet order.
const char* const kCode39Wide[44] = {
    "010010100", "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000",
    "000100101", "100100100", "001100100", "100001001", "001001001", "101001000", "000011001", "100011000",
    "001011000", "000001101", "100001100", "001001100", "000011100", "100000011", "001000011", "101000010",
    "000010011", "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001",
    "011000001", "111000000", "010010001", "110010000", "011010000", "010000101", "110000100", "011000100",
    "010101000", "000101010", "010100010", "010001010"};

// Digit a goes into the five bars and digit b into the five spaces between them. For 1 and 2,
// WNNNW and NWNNW interleave to "WnNwNnNnWw".
std::string I25Group(int a, int b)
{
    std::string group;
    for (int k = 0; k < 5; ++k) {
        group += kI25Digits[a][k] == 'W' ? 'W' : 'N';
        group += kI25Digits[b][k] == 'W' ? 'w' : 'n';
    }
    return group;
}

// The index must be 0 to 43. Each character starts and ends with a bar; the gap to the next
// character is not in the pattern but added by DrawPattern.
void AppendCode39(std::string& pattern, int index)
{
    const char* wide = kCode39Wide[index];
    for (int k = 0; k < 9; ++k) {
        const bool bar = k % 2 == 0;
        pattern += wide[k] == '1' ? (bar ? 'W' : 'w') : (bar ? 'N' : 'n');
    }
}

std::string PlaceText(const char* message, const char* place, uint32_t line)
{
    // The blank after the message stays even when a place follows, so "Bad" at f, 3 gives "Bad  @
    // f, 3" with two blanks.
    std::string text = message && *message ? std::string(message) + " " : std::string("Unknown Error");
    if (place && *place)
        text += std::string(" @ ") + place + ", " + std::to_string(line);
    return text;
}
}  // namespace

void ReplaceAllText(std::string& text, const std::string& find, const std::string& replacement)
{
    // An empty search text matches at every position, so the loop below would never end.
    if (find.empty())
        return;
    size_t at = 0;
    while ((at = text.find(find, at)) != std::string::npos) {
        text.replace(at, find.size(), replacement);
        // Going on behind the replacement keeps it from being searched again; otherwise replacing
        // "a" by "aa" would not finish.
        at += replacement.size();
    }
}

void ThrowLogicError(const char* message, const char* place, uint32_t line)
{
    throw std::logic_error(PlaceText(message, place, line));
}

void ThrowInvalidArgument(const char* message, const char* place, uint32_t line)
{
    throw std::invalid_argument(PlaceText(message, place, line));
}

void ThrowRuntimeError(const char* message, const char* place, uint32_t line)
{
    throw std::runtime_error(PlaceText(message, place, line));
}

void ThrowRuntimeErrorWithCode(const char* message, int32_t code, const char* place, uint32_t line)
{
    // Unlike PlaceText, a missing message adds nothing here, because the code still says
    // something: "Error 5, @ f, 3".
    std::string text = message && *message ? std::string(message) + " " : std::string();
    text += "Error " + std::to_string(code);
    if (place && *place)
        text += std::string(", @ ") + place + ", " + std::to_string(line);
    throw std::runtime_error(text);
}

void zif1DBarcodeBase::SetModuleWidth(double width)
{
    // A width out of range is ignored without a report and the former width stays in force.
    if (IsValidModuleWidth(width))
        mModuleWidth = width;
}

void zif1DBarcodeBase::EncodeInterleaved2of5(std::string& pattern, const std::string& data)
{
    // The whole string is checked before the pattern is written, so a throw here leaves the
    // pattern as it was passed in.
    for (char c : data)
        if (c < '0' || c > '9') {
            const std::string text = std::string("The char '") + c + "' in the string \"" + data +
                                     "\" is not valid for a 2 of 5 barcode.";
            throw zpCStringException(10277, kThisFile, 109, text.c_str());
        }
    // Digits are encoded in pairs, so an odd count gets a leading zero: "123" is encoded as
    // "0123".
    const std::string digits = data.size() % 2 ? "0" + data : data;
    pattern = "NnNn";
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        pattern += I25Group(digits[i] - '0', digits[i + 1] - '0');
    // The last letter is a space, which moves the drawing position but draws nothing. Empty data
    // gives just the start and stop groups.
    pattern += "WnNn";
}

int zif1DBarcodeBase::Code39Index(char c, const std::string&)
{
    // The cast matters because toupper is undefined for a negative char.
    const char upper = char(std::toupper(static_cast<unsigned char>(c)));
    const bool known = (upper >= '0' && upper <= '9') || (upper >= 'A' && upper <= 'Z') ||
                       std::strchr("-. $%/+", upper) != nullptr;
    // strchr also finds the terminating zero, so a zero character would pass as known without its
    // own test. '*' is not known either, since inside the data it would read as a stop.
    if (c == 0 || !known) {
        const std::string text = std::string("The char '") + c + "' is not valid for a 3 of 9 barcode";
        throw zpCStringException(10277, kThisFile, 187, text.c_str());
    }
    return int(std::strchr(kCode39Alphabet, upper) - kCode39Alphabet);
}

void zif1DBarcodeBase::EncodeCode39(std::string& pattern, const std::string& data)
{
    // Start, data and stop characters take nine letters each, so "A" gives 27. A throw in the loop
    // leaves a partly built pattern.
    pattern.clear();
    AppendCode39(pattern, 0);
    for (char c : data)
        AppendCode39(pattern, Code39Index(c, data));
    AppendCode39(pattern, 0);
}

void zif1DBarcodeBase::Encode(std::string& pattern, const std::string& data) const
{
    // Any other symbology leaves the pattern empty, and DrawPattern then draws nothing.
    pattern.clear();
    if (mSymbology == 0)
        EncodeInterleaved2of5(pattern, data);
    else if (mSymbology == 1)
        EncodeCode39(pattern, data);
}

bool zif1DBarcodeBase::ValidateData(std::string& message, const std::string& data) const
{
    try {
        std::string pattern;
        // A trial encoding is the whole check. The message is written only on failure, and an
        // exception of unknown type leaves it alone.
        Encode(pattern, data);
        return true;
    } catch (const zpCStringException& exception) {
        message = exception.GetText() ? exception.GetText() : "";
    } catch (const std::exception& exception) {
        message = exception.what();
    } catch (...) {
    }
    return false;
}

void zif1DBarcodeBase::SetData(bool& ok, const std::string& data)
{
    std::string message;
    // The check uses the current symbology, so that must be set first: "AB12" fails under 0 and
    // passes under 1.
    ok = ValidateData(message, data);
    if (ok)
        mData = data;
}

void zif1DBarcodeBase::Draw(double x1, double y1, double x2, double y2, double resolution, const std::string& data)
{
    // Orientation 0 runs to the right from x1, 1 runs downwards from y1 and 2 upwards from y2. The
    // extent is the bar length, measured across that direction; other values draw nothing.
    switch (mOrientation) {
    case 0:
        DrawPattern(x1, y1, y2 - y1, resolution, data);
        break;
    case 1:
        DrawPattern(x1, y1, x2 - x1, resolution, data);
        break;
    case 2:
        DrawPattern(x1, y2, x2 - x1, resolution, data);
        break;
    default:
        break;
    }
}

void zif1DBarcodeBase::DrawPattern(double a, double b, double extent, double resolution, const std::string& data)
{
    std::string pattern;
    Encode(pattern, data);
    // Inches times dots per inch: 1/72 inch at 720 dpi makes a module of 10 units, so N is 10, W
    // 25, n 12 and w 32, or 37 in orientation 1.
    const double module = mModuleWidth * resolution;
    const double wideSpace = mOrientation == 1 ? 3.7 : 3.2;
    double x = a, y = b;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char element = pattern[i];
        const double w = module * (element == 'N' ? 1.0 : element == 'W' ? 2.5 : element == 'n' ? 1.2 : wideSpace);
        const bool bar = element == 'N' || element == 'W';
        double step = w;
        if (mOrientation == 0) {
            if (bar)
                DrawRect(x, b, x + w, b + extent);
        } else if (mOrientation == 1) {
            if (bar)
                DrawRect(a, y, a + extent, y + w);
        } else {
            // Upwards the position is the lower edge of the bar, so the rectangle reaches back by
            // its width and the step is negative.
            if (bar)
                DrawRect(a, y - w, a + extent, y);
            step = -w;
        }
        // Each Code 39 character ends with a bar and the next begins with one, so without this gap
        // of 1.2 modules they would merge. The gap takes the sign of the step.
        if (mSymbology == 1 && (i + 1) % 9 == 0)
            step += step < 0 ? -1.2 * module : 1.2 * module;
        if (mOrientation == 0)
            x += step;
        else
            y += step;
    }
}

void zif1DBarcodeBase::ToString(std::string& text) const
{
    std::ostringstream out;
    std::string data = mData;
    // FromString reads the data with >>, which stops at a blank. '~' is in neither encoder's
    // character set, so it can stand for one.
    ReplaceAllText(data, " ", "~");
    out << 1 << '\n' << mSymbology << '\n' << mOrientation << '\n' << mModuleWidth << '\n' << data;
    text = out.str();
}

void zif1DBarcodeBase::FromString(const std::string& text)
{
    std::istringstream in(text);
    int version = -1;
    if (!(in >> version))
        version = -1;
    // The throw comes before any member is assigned, so text of another version leaves the object
    // unchanged.
    if (version != 1)
        ThrowRuntimeError("Error Unknown data version for barcode", kThisFile, 630);
    int32_t symbology = 0, orientation = 0;
    double width = 0;
    std::string data;
    in >> symbology >> orientation >> width >> data;
    ReplaceAllText(data, "~", " ");
    mSymbology = symbology;
    mOrientation = orientation;
    mModuleWidth = width;
    mData = data;
}

void zif1DBarcodePDF::DrawAt(double x, double y, double barLength, const std::string& data)
{
    zpError error(kNoError);
    uint16_t dpiX = 0, dpiY = 0;
    mPainter->GetResolution(error, dpiX, dpiY);
    // The length is added on both axes because Draw uses only the one across its direction. At 600
    // dpi a length of 0.5 inch gives 300 units.
    Draw(x, y, x + std::trunc(dpiX * barLength), y + std::trunc(dpiY * barLength), double(dpiX), data);
}

void zif1DBarcodePDF::DrawRect(double x1, double y1, double x2, double y2)
{
    zpError error(kNoError);
    mPainter->DrawRectangle(error, x1, y1, x2, y2, 0);
}
