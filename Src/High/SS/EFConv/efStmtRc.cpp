// The statement records: references, line headers and titles, explanations and overflow tables.

#include "Src/High/SS/EFConv/efStmtRc.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "Src/High/SS/EFConv/efStmtLs.h"
#include "Src/High/SS/EFConv/efStream.h"
#include "Src/High/SS/EFConv/efUtils.h"
#include "Src/Low/P/Primary/pExcept.h"

// Builds numbered statements in two steps. Build counts the lines, checks them against the list's
// limits, formats the title and only then takes a number and writes the reference into the record;
// Write later puts out the stored values line by line, each as header, text and terminator. Write
// relies on the title, number and values left by a successful Build, so it must not run before
// one. Line width, page size, reference style and the name and terminator values come from the
// list behind mList, which has to outlive its statements.
static const char kThisFile[] = "efStmtRc";

namespace {

// Keeps the first error: once rError holds one, a later failure leaves it alone, so the caller
// sees the cause and not a consequence.
void Fail(zpError& rError, Error_t_t code, uint32_t line)
{
    if (rError.IsOK())
        rError = zpError(zpExceptionBase(code, kThisFile, line, false));
}

std::string TextOf(zpError& rError, const zccValue* value, uint16_t mode)
{
    if (value == nullptr)
        return std::string();
    zpString text;
    value->GetText(rError, text, mode);
    return text.GetText();
}

std::string WithoutTrailingBlanks(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// A line's text: mode 1, upper-cased for text values, trailing white space removed.
std::string LineText(zpError& rError, const zccValue* value)
{
    std::string text = TextOf(rError, value, 1);
    if (value != nullptr && value->GetType() == zccValue::kText)
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return WithoutTrailingBlanks(text);
}

std::string Padded(std::string text, size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

} // namespace


// ------------------------------------------------------------------ records

void zefStatementRecord::FormatLine(zpError& rError, zpString& out, const zccValue* value) const
{
    const size_t width = mList->GetLineWidth();
    std::string text = TextOf(rError, value, 1);
    if (value != nullptr && value->GetType() == zccValue::kText)
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Blanks are removed only when the text is too wide: at width 80, 85 characters ending in 5
    // blanks still fit, while 81 without trailing blanks fail and leave out unchanged.
    if (text.size() > width) {
        text = WithoutTrailingBlanks(text);
        if (text.size() > width) {
            Fail(rError, 11658, 330);
            return;
        }
    }
    out.Assign(Padded(text, width).c_str());
}

void zefStatementRecord::WriteReference(zpError& rError, zefOFStream& stream, const zccValue* label)
{
    // The number is taken before the test for records, because the statement lines carry it in
    // their headers even when no reference is written.
    mNumber = mList->NextNumber();
    if (!mList->WantsRecords())
        return;
    stream.PutOpenTag();
    stream.PutText(TextOf(rError, label, 1).c_str());
    stream.PutCloseTag();
    char reference[16];
    // Number 7 gives S07 in style 1 and STM 07 otherwise; the line headers repeat the same form.
    std::snprintf(reference, sizeof reference, mList->GetReferenceStyle() == 1 ? "S%02hu" : "STM %02hu",
                  static_cast<unsigned short>(mNumber));
    stream.PutText(reference);
}

void zefStatementRecord::WriteLineHeader(zefOFStream& stream, uint16_t page, uint16_t line) const
{
    const bool longHeader = mList->GetLongHeader() == 1;
    // In style 0 the length covers the full line. With a four-character name, two-digit numbers
    // and a one-character terminator, the short header takes 42 characters plus 1, hence 43, and
    // the long one 55 plus 1. A width of 80 gives 0123 or 0136.
    const unsigned short length = static_cast<unsigned short>(mList->GetLineWidth() + (longHeader ? 56 : 43));
    std::string name = "****";
    if (const zccValue* value = mList->GetNameValue()) {
        zpError ignored(0);
        name = TextOf(ignored, value, 3);
    }
    // Short names are filled with zeros on the left, so AB becomes 00AB; a longer name is not cut
    // here.
    if (name.size() < 4)
        name.insert(0, 4 - name.size(), '0');
    char head[128];
    const auto n = static_cast<unsigned short>(mNumber);
    const auto p = static_cast<unsigned short>(page);
    const auto l = static_cast<unsigned short>(line);
    // Style 1 writes the shorter reference; a style the form set does not define writes style 0.
    if (mList->GetReferenceStyle() == 1)
        std::snprintf(head, sizeof head, "%04hu%sS%02hu      PG%02hu %s LN%02hu   ", length, name.c_str(), n, p,
                      mList->GetIdNumber(), l);
    else if (longHeader)
        std::snprintf(head, sizeof head, "%04hu%sSTM %02hu      PG%02hu %s        LN%02hu 0000000 ", length,
                      name.c_str(), n, p, mList->GetIdNumber(), l);
    else
        std::snprintf(head, sizeof head, "%04hu%sSTM %02hu      PG%02hu %s LN%02hu   ", length, name.c_str(), n, p,
                      mList->GetIdNumber(), l);
    stream.PutText(head);
}

void zefStatementRecord::WriteTerminator(zefOFStream& stream) const
{
    std::string end = "#";
    if (const zccValue* value = mList->GetTerminatorValue()) {
        zpError ignored(0);
        end = TextOf(ignored, value, 3);
    }
    stream.PutText(end.c_str());
    // Marks the end of a complete line as a place where the record buffer may be split between
    // pages; a full buffer without such a mark makes the flush fail.
    if (stream.IsBuffering())
        stream.SetBreakPoint();
}

void zefStatementRecord::WriteTitleLine(zpError&, zefOFStream& stream) const
{
    WriteLineHeader(stream, 1, 1);
    stream.PutText(mTitle.GetText());
    WriteTerminator(stream);
}

void zefStatementRecord::PageAndLine(uint32_t k, uint16_t& page, uint16_t& line) const
{
    const uint32_t perPage = mList->GetLinesPerPage() == 0 ? 1 : mList->GetLinesPerPage();
    page = static_cast<uint16_t>(k / perPage + 1);
    line = static_cast<uint16_t>(k % perPage + 1);
}

// ------------------------------------------------------------- explanation

void zefExplanationStatement::Build(zpError& rError, uint16_t& made, zefOFStream& stream, const zccValue* label,
                                    zefValueArray values, const zccValue* title)
{
    made = 0;
    const size_t width = mList->GetLineWidth() == 0 ? 1 : mList->GetLineWidth();
    // Starts with the title and the blank line under it. Each value adds its trimmed length
    // divided by the width, rounded up: 161 characters at width 80 make 3 lines, a blank value
    // none.
    uint32_t lines = 2;
    for (const auto& value : values) {
        if (!value)
            continue;
        const std::string text = WithoutTrailingBlanks(TextOf(rError, value.get(), 1));
        lines += static_cast<uint32_t>((text.size() + width - 1) / width);
        if (lines > mList->GetMaxStatementLines()) {
            Fail(rError, 11651, 406);
            break;
        }
    }
    // Fewer than three lines means that no value has text: made stays 0 without an error, and no
    // number is used up.
    if (rError.IsError() || lines < 3)
        return;
    // The title comes before the reference, so one that is too wide neither takes a number nor
    // leaves the record pointing to a statement that does not exist.
    FormatLine(rError, mTitle, title);
    if (rError.IsOK())
        WriteReference(rError, stream, label);
    if (rError.IsError())
        return;
    mValues = std::move(values);
    mLines = static_cast<uint16_t>(lines);
    made = 1;
}

void zefExplanationStatement::Write(zpError& rError, zefOFStream& stream)
{
    const size_t width = mList->GetLineWidth();
    WriteTitleLine(rError, stream);
    WriteLineHeader(stream, 1, 2);
    stream.PutText(std::string(width, ' ').c_str());
    WriteTerminator(stream);
    uint32_t k = 2;
    for (const auto& value : mValues) {
        if (!value)
            continue;
        const std::string text = LineText(rError, value.get());
        // Text is cut at the line width without regard to words, and each value starts a new line.
        // With a width of zero the step is the whole text, so the loop still ends.
        for (size_t at = 0; at < text.size(); at += width == 0 ? text.size() : width) {
            if (k == mList->GetMaxStatementLines()) {
                Fail(rError, 11651, 513);
                return;
            }
            uint16_t page = 0;
            uint16_t line = 0;
            PageAndLine(k, page, line);
            WriteLineHeader(stream, page, line);
            stream.PutText(Padded(text.substr(at, width), width).c_str());
            WriteTerminator(stream);
            ++k;
        }
    }
}

// ---------------------------------------------------------------- overflow

void zefOverflowStatement::AddColumns(zpError& rError, std::vector<zefValueArray> columns)
{
    size_t rows = 0;
    for (const zefValueArray& column : columns)
        rows = std::max(rows, column.size());
    const auto shows = [&rError](const zccValue* value) {
        if (value == nullptr || efIsZeroAmount(rError, value))
            return false;
        zpString text;
        efFormatValue(rError, text, value, 1);
        return !WithoutTrailingBlanks(text.GetText()).empty();
    };
    // Drops rows from the bottom up until one has a cell that is neither null, zero nor blank. Of
    // five rows with only the third filled, three remain: empty rows above a filled one keep their
    // place.
    while (rows > 0) {
        bool any = false;
        for (const zefValueArray& column : columns)
            any = any || (column.size() >= rows && shows(column[rows - 1].get()));
        if (any)
            break;
        for (zefValueArray& column : columns)
            if (column.size() >= rows)
                column.erase(column.begin() + long(rows - 1));
        --rows;
    }
    if (rows == 0)
        return;
    for (zefValueArray& column : columns)
        column.resize(rows);
    if (mColumns.empty()) {
        mColumns = std::move(columns);
        return;
    }
    // Appends the batch below the rows already there. With 2 columns of 3 rows and a batch of 3
    // columns of 2 rows, the new third column first gets 3 null cells, and the table ends as 3
    // columns of 5 rows.
    const size_t existing = mColumns.front().size();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i >= mColumns.size())
            mColumns.emplace_back(existing);
        for (auto& value : columns[i])
            mColumns[i].push_back(std::move(value));
    }
    // Columns missing from this batch are filled with nulls too. All columns must stay equally
    // long, because GetRowCount looks at the first one only and Build and Write index the others
    // by it.
    for (zefValueArray& column : mColumns)
        column.resize(existing + rows);
}

void zefOverflowStatement::Build(zpError& rError, uint16_t& made, uint16_t force, zefOFStream& stream,
                                 const zefValueArray& labels, zefValueArray widths,
                                 std::vector<zefValueArray> columns, const zccValue* title,
                                 const zccValue* headings)
{
    made = 0;
    AddColumns(rError, std::move(columns));
    if (rError.IsError() || mColumns.empty())
        return;
    // Without widths no row fits the record: the table goes into the statement.
    const size_t fit = widths.empty() ? 0 : labels.size() / widths.size();
    const size_t rows = GetRowCount();
    // With 12 labels and 3 widths the record has room for 4 rows, so a fifth row moves the entire
    // table into a statement; force does so even when it would fit.
    if (force != 0 || rows > fit) {
        const uint32_t lines = static_cast<uint32_t>(rows) + 2;
        if (lines > mList->GetMaxStatementLines()) {
            Fail(rError, 11651, 692);
            return;
        }
        int64_t total = 0;
        for (const auto& width : widths)
            total += efWholeNumber(rError, width.get());
        // The columns have to fit side by side on one line. Like the line count, this is tested
        // before a number is taken, so a rejected table leaves no reference.
        if (total > mList->GetLineWidth()) {
            Fail(rError, 11658, 705);
            return;
        }
        FormatLine(rError, mTitle, title);
        if (rError.IsOK())
            FormatLine(rError, mHeadings, headings);
        if (rError.IsError())
            return;
        mWidths = std::move(widths);
        WriteReference(rError, stream, labels.empty() ? nullptr : labels.front().get());
        if (rError.IsError())
            return;
        mLines = static_cast<uint16_t>(lines);
        made = 1;
        return;
    }
    // From here the table fits the record, and made stays 0. Labels are used up in the order of
    // the cells, row by row, with next running on across rows; a cell past the last label gets a
    // null one.
    if (!mList->WantsRecords())
        return;
    size_t next = 0;
    for (size_t r = 0; r < rows && rError.IsOK(); ++r)
        for (size_t c = 0; c < mColumns.size() && rError.IsOK(); ++c, ++next)
            efWriteTaggedValue(rError, stream, next < labels.size() ? labels[next].get() : nullptr,
                               mColumns[c][r].get(), 0);
}

void zefOverflowStatement::Write(zpError& rError, zefOFStream& stream)
{
    const size_t width = mList->GetLineWidth();
    WriteTitleLine(rError, stream);
    WriteLineHeader(stream, 1, 2);
    stream.PutText(mHeadings.GetText());
    WriteTerminator(stream);
    for (size_t r = 0; r < GetRowCount() && rError.IsOK(); ++r) {
        uint16_t page = 0;
        uint16_t line = 0;
        PageAndLine(static_cast<uint32_t>(r + 2), page, line);
        WriteLineHeader(stream, page, line);
        std::string row;
        for (size_t c = 0; c < mColumns.size(); ++c) {
            const int32_t cw = c < mWidths.size() ? int32_t(efWholeNumber(rError, mWidths[c].get())) : 0;
            if (const zccValue* cell = mColumns[c][r].get()) {
                zpString text;
                efFormatValue(rError, text, cell, static_cast<uint16_t>(cw));
                if (rError.IsError())
                    return;
                if (std::string(text.GetText()).size() > size_t(cw)) {
                    Fail(rError, 11658, 799);
                    return;
                }
                row += text.GetText();
            } else {
                // A null cell still takes up its column's width, otherwise the cells to its right
                // would slide under the wrong heading.
                row.append(size_t(cw), ' ');
            }
        }
        stream.PutText(Padded(row, width).c_str());
        WriteTerminator(stream);
        // The Put calls report nothing themselves; their failures collect in the stream's status,
        // which is read after each row to stop at the first one.
        if (stream.GetStatus().IsError()) {
            rError = stream.GetStatus();
            return;
        }
    }
}
