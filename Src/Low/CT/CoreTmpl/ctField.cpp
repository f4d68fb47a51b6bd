// Field records and the field-level utilities.
#include "Src/Low/CT/CoreTmpl/ctField.h"

#include <cstring>

#include "Src/Low/CT/CoreTmpl/ctDate.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pExcept.h"

// Decodes stored field records, asks their form set for masks, turns field ids into display names
// and checks entered date texts. A record keeps no mask of its own, so each query goes back to the
// set's rules. The date check first separates plain text from date-like text, then tries the
// template's date parse, and for kinds 4 and 6 one further layout.
static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctField";

namespace {
zpError Raise(Error_t_t code, uint32_t line) { return zpError(zpExceptionBase(code, kThisFile, line, true)); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDateLead(char c) { return (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '-'; }

zpError ParseWithLayout(const char* text, InputFormat_t layout, uint32_t line)
{
    zpDate date;
    const char* end = nullptr;
    zpError error = date.Parse(text, layout, &end);
    if (error.IsError())
        return error;
    // The layout must use up the whole text; anything left after the date is error 1.
    if (end && *end)
        return Raise(1, line);
    return 0;
}
}  // namespace

void zctFieldRecord::Read(const uint8_t* record, bool swap)
{
    mFieldID.SetRaw(reinterpret_cast<const char*>(record));
    mKind = record[8];
    mFormat = record[9];
    // Bytes 10 to 13 are joined lowest first: 40 01 00 00 gives 0x140, a field in a table with a
    // pick list.
    uint32_t v = uint32_t(record[10]) | uint32_t(record[11]) << 8 | uint32_t(record[12]) << 16 |
                 uint32_t(record[13]) << 24;
    mFlags = swap ? zctSwap32(v) : v;
}

void zctFieldRecord::GetMaskType(zpString& out) const
{
    out.Clear();
    // A record without an owner set has no mask.
    if (mFormSet)
        mFormSet->ComputeMaskType(*this, out);
}

bool zctFieldRecord::HasMask() const
{
    zpString type;
    GetMaskType(type);
    return !type.IsEmpty();
}

zpError zctFieldIDToName(const zctFormID& id, zpString& out, bool capitals)
{
    const char* c = id.GetChars();
    zpError error = out.Assign("");
    size_t i = 0;
    if (c[0] == 'L') {
        error = out.Assign("Line ");
        i = 1;
    }
    // Blanks are dropped wherever they stand. After the Line prefix i starts at 1, so without
    // capitals all letters of the rest become lower case.
    for (; i < 8 && error.IsOK(); ++i) {
        if (c[i] == ' ')
            continue;
        char ch = (capitals || i == 0) ? zpString::ToUpperChar(c[i]) : zpString::ToLowerChar(c[i]);
        error = out.AppendChar(ch);
    }
    return error;
}

bool zctIsValidFieldFormat(uint8_t kind, uint8_t format)
{
    switch (kind) {
    case 4: {
        static const uint8_t allowed[] = {0, 1, 2, 4, 5, 6, 7, 8, 10, 13, 15};
        return std::memchr(allowed, format, sizeof allowed) != nullptr;
    }
    case 5: return format == 1 || format == 3 || format == 5;
    case 6: return format == 2 || format == 5 || format == 7 || format == 10 || format == 11;
    // Kinds 8 and 9 list what they refuse, so other format values pass, unlike the kinds above.
    case 8: return format != 3 && format != 4 && format != 5;
    case 9: return format != 3;
    default: return false;
    }
}

zpError zctValidateFieldText(const char* text, uint8_t kind, uint8_t format, uint16_t& isText)
{
    isText = 0;
    // Empty text and kinds outside 4 to 6 pass unchecked, with isText 0.
    if (!text || !*text || kind < 4 || kind > 6)
        return 0;
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    // Leading space is allowed before plain text only: a date after a space is error 1, and so is
    // text of nothing but spaces.
    if (!IsDateLead(*p)) {
        if (*p && zctIsValidFieldFormat(kind, format)) {
            isText = 1;
            return 0;
        }
        return Raise(1, 285);
    }
    if (p != text)
        return Raise(1, 250);
    zpDate date;
    const char* end = nullptr;
    zpError error = ParseTemplateDate(date, text, kind, int8_t(format), &end);
    if (error.IsOK())
        return (end && *end) ? Raise(1, 257) : zpError(0);
    // Only error 1 leads to a second try with another layout; other errors go straight back, and
    // kind 5 has no second layout.
    if (error.GetCode() != 1)
        return error;
    if (kind == 4)
        return ParseWithLayout(text, InputFormat_t(173), 269);
    if (kind == 6)
        return ParseWithLayout(text, InputFormat_t(164), 276);
    return error;
}
