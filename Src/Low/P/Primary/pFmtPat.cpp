// zccFormatNumberPattern's directives expanded with fixed widths.

#include "Src/Low/P/Primary/pFmtPat.h"

#include <cstdio>
#include <cstring>
#include <string>

// Walks the pattern once, collecting the result in a growing string, and copies it to the caller's
// buffer only when the whole text fits. Fixed-width fields are printed straight from the record,
// and other directives are passed on one at a time. A text that is too long therefore leaves an
// empty string, never a cut one.
size_t zccFormatNumberPattern(char* buffer, size_t capacity, const char* pattern, const std::tm& record)
{
    if (buffer != nullptr && capacity != 0)
        buffer[0] = '\0';
    if (buffer == nullptr || capacity == 0 || pattern == nullptr || *pattern == '\0')
        return 0;
    std::string text;
    char piece[128];
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (*p != '%') {
            text += *p;
            continue;
        }
        char directive = p[1];
        if (directive == '\0')
            break; // a % at the end ends the text
        ++p;
        int year = record.tm_year + 1900;
        switch (directive) {
        // Skips the append after the switch, as piece holds no text for this case.
        case '%': text += '%'; continue;
        case 'H': std::snprintf(piece, sizeof piece, "%02d", record.tm_hour); break;
        case 'M': std::snprintf(piece, sizeof piece, "%02d", record.tm_min); break;
        case 'S': std::snprintf(piece, sizeof piece, "%02d", record.tm_sec); break;
        case 'I': {
            // Hours 0 and 12 both give 12, and 13 gives 01.
            int hour = record.tm_hour % 12;
            std::snprintf(piece, sizeof piece, "%02d", hour == 0 ? 12 : hour);
            break;
        }
        case 'd': std::snprintf(piece, sizeof piece, "%02d", record.tm_mday); break;
        case 'e': std::snprintf(piece, sizeof piece, "%2d", record.tm_mday); break;
        case 'j': std::snprintf(piece, sizeof piece, "%03d", record.tm_yday + 1); break;
        case 'm': std::snprintf(piece, sizeof piece, "%02d", record.tm_mon + 1); break;
        case 'w': std::snprintf(piece, sizeof piece, "%d", record.tm_wday); break;
        // Keeps the two digits non-negative for years before 0: -1 gives -1, then 99.
        case 'y': std::snprintf(piece, sizeof piece, "%02d", ((year % 100) + 100) % 100); break;
        case 'Y': std::snprintf(piece, sizeof piece, "%d", year); break;
        default: {
            const char one[3] = {'%', directive, '\0'};
            std::tm copy = record;
            size_t n = std::strftime(piece, sizeof piece, one, &copy);
            // strftime returns 0 for an empty or oversized result and may leave piece undefined,
            // so the end is set here.
            piece[n] = '\0';
            break;
        }
        }
        text += piece;
    }
    // Capacity is at least 1 here, so the subtraction cannot wrap; one byte stays reserved for the
    // NUL.
    if (text.empty() || text.size() > capacity - 1)
        return 0;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return text.size();
}
