// Statements: groups of fixed-width lines written after the records, for text and tables that do not
// fit a record's fields. The record gets a reference (the field's label in tags and the statement
// number) where the field would be; each statement line is a record of its own: a header with the
// return's identifying number, page and line, the line's text and a terminator.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zefOFStream;
class zefStatementList;

// Values the e-file code hands around as one operand; an entry may be null.
using zefValueArray = std::vector<std::unique_ptr<zccValue>>;

class zefStatementRecord : public zpBase {
public:
    explicit zefStatementRecord(zefStatementList* list) : mList(list) {}
    ~zefStatementRecord() override = default;
    virtual void Write(zpError& rError, zefOFStream& stream) = 0;

    uint16_t GetNumber() const { return mNumber; }
    uint16_t GetLines() const { return mLines; }
    const zpString& GetTitle() const { return mTitle; }

protected:
    // The value's text (upper-cased for text values) blank-filled to the line width; a text still
    // wider without its trailing blanks is 11658.
    void FormatLine(zpError& rError, zpString& out, const zccValue* value) const;
    // Takes the next number; writes the reference when the output wants records.
    void WriteReference(zpError& rError, zefOFStream& stream, const zccValue* label);
    void WriteLineHeader(zefOFStream& stream, uint16_t page, uint16_t line) const;
    void WriteTerminator(zefOFStream& stream) const;
    void WriteTitleLine(zpError& rError, zefOFStream& stream) const;
    // The page and line of a statement's line k (from 0).
    void PageAndLine(uint32_t k, uint16_t& page, uint16_t& line) const;

    zefStatementList* mList;
    zpString mTitle;
    uint16_t mNumber = 0;
    uint16_t mLines = 0;
};

class zefExplanationStatement : public zefStatementRecord {
public:
    explicit zefExplanationStatement(zefStatementList* list) : zefStatementRecord(list) {}
    // made 1: the statement keeps the values and the reference is written; else the values are freed.
    void Build(zpError& rError, uint16_t& made, zefOFStream& stream, const zccValue* label, zefValueArray values,
               const zccValue* title);
    void Write(zpError& rError, zefOFStream& stream) override;

private:
    zefValueArray mValues;
};

class zefOverflowStatement : public zefStatementRecord {
public:
    explicit zefOverflowStatement(zefStatementList* list) : zefStatementRecord(list) {}
    // Each column a value array by row; trailing rows with nothing to show are dropped first.
    void AddColumns(zpError& rError, std::vector<zefValueArray> columns);
    // labels: one per cell the record has room for, row by row; widths: one per column.
    void Build(zpError& rError, uint16_t& made, uint16_t force, zefOFStream& stream, const zefValueArray& labels,
               zefValueArray widths, std::vector<zefValueArray> columns, const zccValue* title,
               const zccValue* headings);
    void Write(zpError& rError, zefOFStream& stream) override;
    size_t GetRowCount() const { return mColumns.empty() ? 0 : mColumns.front().size(); }

private:
    zefValueArray mWidths;
    std::vector<zefValueArray> mColumns;
    zpString mHeadings;
};

