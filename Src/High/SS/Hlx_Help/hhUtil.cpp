// The help subsystem's errors, style names and the items of its stored records.

#include "Src/High/SS/Hlx_Help/hhUtil.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Src/Low/AT/Help/hhAtTagS.h"
#include "Src/Low/P/OSFS/osStream.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// Reads and writes the single items that make up the help records, in two forms. Numbers, markers,
// ids and texts are items closed by a line end, report through rError and do nothing once it holds
// an error; zhhWriteString and zhhReadString use a 16-bit length with raw blocks and return their
// error. Readers and writers come in pairs that must change together. Beside them stand the style
// names, two comparisons reduced to -1, 0 or 1, and the formatting of dollar amounts.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hhUtil";

// The position is the style number, so the order must not change. Fewer names than khhStyleCount
// would leave null pointers at the end.
constexpr const char* kStyleNames[khhStyleCount] = {
    "None",      "Bold",      "Caution",     "Bold Italic",    "Question1", "Survey1",
    "Survey2",   "Subtitle",  "User Name",   "Good Thing",     "Important", "Main",
    "Main Bold", "Main Italic", "Main Bold Italic", "Example", "Note",
    "Title Tag (for search display)", "Anchor Tag (for search display)", "Italic"};

// Takes the stream's status into rError when it failed.
bool Failed(zpError& rError, zosStream& stream)
{
    // An error already in rError is kept, so the first failure is the one reported. The result is
    // true for either source of error.
    if (rError.IsOK() && stream.GetStatus().IsError())
        rError = stream.GetStatus();
    return rError.IsError();
}

// Through the end of the line: a line feed or carriage return must follow,
// a stream that ends first is cut short.
void EndItem(zpError& rError, zosStream& in)
{
    if (Failed(rError, in))
        return;
    // Characters between the value and the line end are read and dropped.
    for (;;) {
        char c = 0;
        in >> c;
        if (Failed(rError, in))
            return;
        if (c == '\n' || c == '\r')
            return;
    }
}

void EndLine(zpError& rError, zosStream& out)
{
    if (rError.IsOK())
        out << '\n';
    Failed(rError, out);
}

} // namespace

const char* zhhStyleName(uint32_t style) noexcept
{
    return style < khhStyleCount ? kStyleNames[style] : "";
}

const char* zhhStyleKeyword(uint32_t style) noexcept
{
    return zhhAttStyleKeyword(style);
}

zpError zhhError(Error_t_t code, const char* sourceFile, uint32_t line)
{
    return zpRaisedError(code, sourceFile, line, false);
}

void zhhWriteNumber(zpError& rError, zosStream& out, uint16_t value)
{
    if (rError.IsError())
        return;
    out << static_cast<unsigned short>(value);
    EndLine(rError, out);
}

void zhhReadNumber(zpError& rError, zosStream& in, uint16_t& value)
{
    if (rError.IsError())
        return;
    unsigned short read = 0;
    in >> read;
    if (Failed(rError, in))
        return;
    // The value is handed over before the line end is checked, so it may have changed even when
    // rError comes back with an error.
    value = read;
    EndItem(rError, in);
}

void zhhWriteMarker(zpError& rError, zosStream& out, int16_t value)
{
    if (rError.IsError())
        return;
    out << static_cast<short>(value);
    EndLine(rError, out);
}

void zhhReadMarker(zpError& rError, zosStream& in, int16_t& value)
{
    if (rError.IsError())
        return;
    short read = 0;
    in >> read;
    if (Failed(rError, in))
        return;
    value = read;
    EndItem(rError, in);
}

void zhhWriteId(zpError& rError, zosStream& out, const char* chars8)
{
    if (rError.IsError())
        return;
    // Exactly eight characters go out, whatever they are; chars8 needs no terminator but must have
    // eight readable bytes.
    for (int i = 0; i < 8; ++i)
        out << chars8[i];
    EndLine(rError, out);
}

void zhhReadId(zpError& rError, zosStream& in, char* chars8)
{
    if (rError.IsError())
        return;
    // The characters are collected locally, so a stream that ends within the id leaves the
    // caller's buffer as it was.
    char read[8];
    for (char& c : read)
        in >> c;
    if (Failed(rError, in))
        return;
    std::memcpy(chars8, read, 8);
    EndItem(rError, in);
}

void zhhWriteText(zpError& rError, zosStream& out, const zpStringBase& text)
{
    if (rError.IsError())
        return;
    // The count is written as a 16-bit number; a longer text would be stored with a wrong count,
    // and its reader would lose its place.
    if (text.GetLength() > 0xFFFF) {
        rError = zhhError(khhErrTextTooLong, kThisFile, __LINE__);
        return;
    }
    zhhWriteNumber(rError, out, static_cast<uint16_t>(text.GetLength()));
    if (rError.IsError())
        return;
    // Byte by byte: raw blocks are for binary streams only.
    const char* chars = text.GetText();
    for (uint32_t i = 0; i < text.GetLength(); ++i)
        out << chars[i];
    EndLine(rError, out);
}

// Takes as many characters as the count says, so line ends inside the text do not end it. Only the
// line end after the last character closes the item. The caller's text is replaced only after that
// has been read too.
void zhhReadText(zpError& rError, zosStream& in, zpString& text)
{
    uint16_t count = 0;
    zhhReadNumber(rError, in, count);
    if (rError.IsError())
        return;
    // In steps, so that a damaged count costs no more than the bytes present.
    zpString read;
    char chunk[256];
    uint32_t left = count;
    while (left != 0) {
        // A count of 600, for example, is read in steps of 256, 256 and 88.
        const uint32_t step = left < sizeof chunk ? left : static_cast<uint32_t>(sizeof chunk);
        uint32_t got = 0;
        for (; got < step; ++got) {
            in >> chunk[got];
            if (in.GetStatus().IsError())
                break;
        }
        if (Failed(rError, in))
            return;
        rError = read.AppendBuffer(chunk, got);
        if (rError.IsError())
            return;
        left -= got;
    }
    EndItem(rError, in);
    if (rError.IsOK())
        text = read;
}

zpError zhhWriteString(zosStream& out, const zpStringBase& text)
{
    if (text.GetLength() > 0xFFFF)
        return zhhError(khhErrTextTooLong, kThisFile, __LINE__);
    out << static_cast<unsigned short>(text.GetLength());
    // An empty text is its length alone. The reader asks for no block at length 0 either, so the
    // two stay in step.
    if (text.GetLength() != 0) {
        zosRawBlock block;
        block.length = text.GetLength();
        block.data = const_cast<char*>(text.GetText());
        out << block;
    }
    return out.GetStatus();
}

zpError zhhReadString(zosStream& in, zpString& text)
{
    unsigned short length = 0;
    in >> length;
    if (in.GetStatus().IsError())
        return in.GetStatus();
    zpString read;
    char chunk[256];
    uint32_t left = length;
    while (left != 0) {
        zosRawBlock block;
        block.length = left < sizeof chunk ? left : static_cast<uint32_t>(sizeof chunk);
        block.data = chunk;
        // Reading may change block.length to what was delivered, so the size asked for is kept for
        // the comparison below.
        const uint32_t wanted = block.length;
        in >> block;
        if (in.GetStatus().IsError())
            return in.GetStatus();
        if (block.length != wanted)
            return zhhError(zosStream::kTruncatedValue, kThisFile, __LINE__);
        zpError appended = read.AppendBuffer(chunk, block.length);
        if (appended.IsError())
            return appended;
        left -= block.length;
    }
    text = read;
    return zpError(0);
}

// Both pointers must give eight readable bytes; the ids need no terminator, and case counts.
int zhhCompareFormIDs(const char* a8, const char* b8) noexcept
{
    // Two big-endian words, as the template's own id comparison.
    const int c = std::memcmp(a8, b8, 8);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int zhhCompareNameNoCase(const zpStringBase& a, const zpStringBase& b) noexcept
{
    const int c = a.CompareNoCase(b.GetText());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Rewrites text as a dollar amount. Mode 0 leaves it alone, modes 1 and 3 show whole dollars, 2
// and 4 add cents, and 3 and 4 give the word zero for a zero amount. For example, -1234.5 becomes
// -$1,234 in mode 1 and -$1,234.50 in mode 2. Text that does not look like an amount comes back
// unchanged and without an error.
zpError zhhFormatAmount(zpString& text, uint32_t mode)
{
    if (mode == 0)
        return zpError(0);
    std::string t = text.IsEmpty() ? std::string("0") : std::string(text.GetText(), text.GetLength());
    const size_t dot = t.find('.');
    const size_t dollar = t.find('$');
    const size_t minus = t.find('-');
    const size_t comma = t.find(',');
    auto count = [&](char c) { return static_cast<size_t>(std::count(t.begin(), t.end(), c)); };
    const size_t dots = count('.');
    const size_t dollars = count('$');
    const size_t minuses = count('-');
    const size_t commas = count(',');
    const size_t npos = std::string::npos;
    // A dollar sign may stand only in front, a comma neither in front nor before the dollar sign,
    // and the dot not before the first comma. The minus may be at index 0 or 1, so -5 and $-5
    // pass. The form -$5, which this function itself produces, does not, and is thus left as it
    // stands.
    const bool shape = dots <= 1 && dollars <= 1 && minuses <= 1 && (dollar == npos || dollar == 0) &&
                       (comma == npos || (comma != 0 && (dollar == npos || comma > dollar))) &&
                       (dot == npos || comma == npos || dot >= comma) && (minus == npos || minus <= 1);
    if (!shape) {
        text = zpString(t);
        return zpError(0);
    }
    std::string whole;
    for (size_t i = 0; i < (dot == npos ? t.size() : dot); ++i)
        if (t[i] >= '0' && t[i] <= '9')
            whole += t[i];
    const std::string after = dot == npos ? std::string() : t.substr(dot + 1);
    // Cents are cut, not rounded: 567 after the dot gives 56, while 5 is filled up to 50 and
    // nothing becomes 00.
    std::string cents = after.substr(0, 2);
    while (cents.size() < 2)
        cents += '0';
    // The parts must add up to the full length, which finds stray characters before the dot. In
    // 12a there are two digits but three characters, so the text is returned as it is.
    if (whole.size() + after.size() + minuses + commas + dollars + dots != t.size()) {
        text = zpString(t);
        return zpError(0);
    }
    // The mode is checked only now, so an unknown mode gives an error just for text that passed as
    // an amount.
    if (mode > 4)
        return zhhError(khhErrAmountMode, kThisFile, __LINE__);
    std::string grouped;
    // A comma goes in wherever the number of digits still to come is a multiple of three: for
    // 1234567 that is before index 1 and index 4, giving 1,234,567.
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i != 0 && (whole.size() - i) % 3 == 0)
            grouped += ',';
        grouped += whole[i];
    }
    // An amount such as .50 has no digits before the dot and is shown with a 0 there.
    if (grouped.empty())
        grouped.push_back('0');
    auto reads = [](const std::string& part) {
        long value = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                break;
            value = value * 10 + (c - '0');
            if (value > 1000000000L)
                break;
        }
        return value;
    };
    // Mode 3 looks at the whole dollars only, so 0.75 gives zero; mode 4 also looks at the two
    // cents digits and gives $0.75. As the cents are already cut, 0.004 is zero in mode 4 as well.
    if ((mode == 3 && reads(whole) == 0) || (mode == 4 && reads(whole) == 0 && reads(cents) == 0)) {
        return text.Assign("zero");
    }
    // The result is put together apart from text, so a failing append leaves the caller's amount
    // untouched.
    zpString result;
    zpError error = result.Assign(minuses != 0 ? "-$" : "$");
    if (error.IsOK())
        error = result.Append(grouped);
    if (error.IsOK() && (mode == 2 || mode == 4)) {
        error = result.AppendChar('.');
        if (error.IsOK())
            error = result.Append(cents);
    }
    if (error.IsOK())
        text = result;
    return error;
}
