// The whole of the page's line manager: lines and boxes collected and written sorted.

#include "Src/High/SS/PDF/zpdfCLibLine.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Platform/ClibPdf/cpdfNumber.h"
#include "Src/High/SS/PDF/zpdfWriter.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {
// Keeps a page's strokes and boxes in written order and turns them into PDF operators in one walk.
// AddLine inserts each line at its sorted place, so WriteLines needs no sort and only compares
// each line with the state it last wrote. WriteLines leaves the lines in place, so a second call
// on the same manager would write them again.
const char kThisFile[] = "zpdfCLibLine";

bool Less(const zpdfCLibLine& a, const zpdfCLibLine& b)
{
    if (a.style != b.style)
        return a.style < b.style;
    if (a.widthCode != b.widthCode)
        return a.widthCode < b.widthCode;
    return a.grey < b.grey;
}
}  // namespace

zpdfCLibLine::~zpdfCLibLine() = default;

int zpdfCLibLine::Compare(const zpBase& other) const
{
    const zpdfCLibLine* o = dynamic_cast<const zpdfCLibLine*>(&other);
    // Another kind of object has no style, width or grey to compare, so the base class decides the
    // order.
    if (!o)
        return zpBase::Compare(other);
    return Less(*this, *o) ? -1 : Less(*o, *this) ? 1 : 0;
}

// The result points to a literal for codes 0 and 1 and into the caller's buffer for the rest, so
// it holds only until that buffer is used again.
const char* zpdfWidthText(int32_t widthCode, char (&buffer)[24])
{
    if (widthCode == 0)
        return "0.2 w ";
    if (widthCode == 1)
        return "0.5 w ";
    std::snprintf(buffer, sizeof buffer, "%ld w ", long(widthCode) - 1);
    return buffer;
}

zpdfClibLineManager::zpdfClibLineManager() { mLines.reserve(100); }
zpdfClibLineManager::~zpdfClibLineManager() = default;

zpError zpdfClibLineManager::AddLine(zpError& rError, zpdfCLibLine* line)
{
    // Owned before the first check, so the line is deleted on every return; the list holds a copy.
    std::unique_ptr<zpdfCLibLine> owned(line);
    if (rError.IsError())
        return rError;
    if (!owned)
        return rError = zpCodedError(3, kThisFile, __LINE__, nullptr);
    return AddLine(rError, *owned);
}

zpError zpdfClibLineManager::AddLine(zpError& rError, const zpdfCLibLine& line)
{
    if (rError.IsError())
        return rError;
    if (line.style >= 6 || line.style < 0)
        return rError = zpCodedError(6, kThisFile, __LINE__, nullptr);
    // An arrow without length is kept because WriteLines still draws its head.
    if (line.length < 1 && line.style != zpdfCLibLine::kArrow)
        return rError;
    zpdfCLibLine kept(line);
    // WriteLines writes one grey for every non-zero value, so folding them together avoids
    // needless splits in the sort and repeated colour operators.
    if (kept.grey)
        kept.grey = 5;
    // upper_bound lands behind equal keys, so those lines are painted in the order they came.
    auto at = std::upper_bound(mLines.begin(), mLines.end(), kept,
                               [](const zpdfCLibLine& a, const zpdfCLibLine& b) { return Less(a, b); });
    mLines.insert(at, kept);
    return rError;
}

zpError zpdfClibLineManager::WriteLines(zpError& rError)
{
    if (rError.IsError() || mLines.empty())
        return rError;
    // Butt caps, mitred joins and a black fill, whatever state the earlier content left; boxes and
    // arrow heads are filled with this black.
    std::string s = "0 J 0 j 0 g ";
    s.reserve(mLines.size() * 40);
    // AddLine refuses style 6 and a stored grey is never negative, so neither start value matches
    // a real line.
    int32_t style = 6, width = -1;
    int grey = -1;
    char buf[24];
    for (const zpdfCLibLine* l = mLines.data(), *end = l + mLines.size(); l != end; ++l) {
        if (l->length >= 1) {
            if (l->style != style) {
                if (l->style == 3)
                    s += "[5 3] 0 d ";
                else if (l->style == 4 || l->style == 5)
                    s += "[1 6] 0 d ";
                else if (l->style == 1 || l->style == 2)
                    s += "[] 0 d ";
            }
            if (l->widthCode != width)
                s += zpdfWidthText(l->widthCode, buf);
            if (l->style != 0 && l->grey != grey)
                s += l->grey ? "0.7 G " : "0 G ";
            s += cpdf_Tenths(l->x1) + " " + cpdf_Tenths(l->y1);
            if (l->style == 0 || l->style == 1)
                s += " " + cpdf_Tenths(l->x2) + " " + cpdf_Tenths(l->y2) + (l->style == 0 ? " re f\n" : " re S\n");
            else
                s += " m " + cpdf_Tenths(l->x2) + " " + cpdf_Tenths(l->y2) + " l S\n";
            style = l->style;
            width = l->widthCode;
            if (l->style != 0)
                grey = l->grey;
        }
        // The tip lies 8 points right of the line's end and 2 above it: an end at 1000, 500 gives
        // the tip 108, 52 and back corners 103, 54 and 103, 50.
        if (l->style == 5) {
            long X = long(l->x2) + 80, Y = long(l->y2) + 20;
            s += cpdf_Tenths(X) + " " + cpdf_Tenths(Y) + " m " + cpdf_Tenths(X - 50) + " " + cpdf_Tenths(Y + 20) +
                 " l " + cpdf_Tenths(X - 50) + " " + cpdf_Tenths(Y - 20) + " l h f\n";
        }
    }
    cpdf_writeToContent(s);
    return rError;
}
