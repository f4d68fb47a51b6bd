// The template date layouts: parsing and showing dates by field kind and format.
#include "Src/Low/CT/CoreTmpl/ctDate.h"

#include "Src/Low/P/Primary/pExcept.h"

static const char kThisFile[] = "Src/Low/CT/CoreTmpl/ctDate";

namespace {

struct DateRow {
    InputFormat_t layout;
    const char* pattern;
};

const DateRow kDateRows[18] = {
    {kPunctMDY, "%m/%d/%y"}, {kPunctMDY, "%m/%d/%Y"}, {kMMDDYY, "%m%d%y"},     {kPunctMDY, "%m/%d/%y"},
    {kPunctMDY, "%m-%d-%y"}, {kPunctDMY, "%d.%m.%y"}, {kPunctDMY, "%d.%m.%Y"}, {kDDMMYY, "%d%m%y"},
    {kPunctMDY, "%m/%d/%y"}, {kPunctDMY, "%d/%m/%y"}, {kPunctDMY, "%d-%m-%y"}, {kPunctDMY, "%d.%m.%y"},
    {kPunctDMY, "%d.%m.%Y"}, {kMMDDYYYY, "%m%d%Y"},   {kPunctMDY, "%m/%d/%Y"}, {kPunctMDY, "%m-%d-%Y"},
    {kPunctMDY, "%m-%d-%y"}, {kPunctMDY, "%m-%d-%Y"},
};

const DateRow kDayRows[7] = {
    {kPunctMD, "%m/%d"}, {kPunctMD, "%m/%d"}, {kPunctMD, "%m/%d"}, {kPunctDM, "%d.%m"},
    {kPunctDM, "%d.%m"}, {kPunctMD, "%m-%d"}, {kPunctMD, "%m-%d"},
};

const DateRow kMonthRows[13] = {
    {kPunctMY, "%m/%y"}, {kMMYY, "%m%y"},     {kPunctMY, "%m/%y"}, {kPunctMY, "%m/%y"}, {kPunctMY, "%m.%y"},
    {kPunctMY, "%m.%y"}, {kMMYYYY, "%m%Y"},   {kPunctMY, "%m/%Y"}, {kPunctMY, "%m/%Y"}, {kPunctMY, "%m.%Y"},
    {kPunctMY, "%m.%Y"}, {kPunctMY, "%m-%Y"}, {kPunctMY, "%m-%Y"},
};

// The row of (kind, format), or the error-6 line of the caller's table.
const DateRow* FindRow(uint8_t kind, int8_t format, bool parse, uint32_t& line)
{
    switch (kind) {
    case kDateFieldKind:
        if (format >= 0 && format < 18)
            return &kDateRows[format];
        line = parse ? 71 : 203;
        return nullptr;
    case kDayFieldKind:
        if (format >= 0 && format < 7)
            return &kDayRows[format];
        line = parse ? 94 : 228;
        return nullptr;
    case kMonthFieldKind:
        if (format >= 0 && format < 13)
            return &kMonthRows[format];
        line = parse ? 125 : 267;
        return nullptr;
    default:
        line = parse ? 129 : 271;
        return nullptr;
    }
}

}  // namespace

zpError ParseTemplateDate(zpDate& date, const char* text, uint8_t fieldKind, int8_t format, const char** end)
{
    uint32_t line = 0;
    const DateRow* row = FindRow(fieldKind, format, true, line);
    if (!row)
        return zpError(zpExceptionBase(6, kThisFile, line, true));
    if (fieldKind == kDayFieldKind)
        zpDefaultDateYear = 1984;
    return date.Parse(text, row->layout, end);
}

zpError FormatTemplateDate(const zpDate& date, zpString& out, uint8_t fieldKind, int8_t format)
{
    uint32_t line = 0;
    const DateRow* row = FindRow(fieldKind, format, false, line);
    if (!row)
        return zpError(zpExceptionBase(6, kThisFile, line, true));
    return date.Format(out, row->pattern);
}
