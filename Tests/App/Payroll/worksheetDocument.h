// Test support: a payroll document whose summary worksheet is a table of
// texts the test fills (no form calculation), recording every write, and an
// error list that reports a chosen number of errors.
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "App/Payroll/QsfTaxDoc.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"

namespace fvtest {

// The error code of a field the worksheet does not have.
inline constexpr Error_t_t kNoSuchField = 213;

// Keeps the worksheet as a map from field name and row to text; rows count from 1. Failures come
// in two styles that callers must both handle: GetFieldValue, ClearColumn and GetTableRowCount
// report through rError, while SetFieldValue throws.
class WorksheetDocument : public zQsfTaxDoc {
public:
    struct Employee {
        std::string last, first, middle, ssn, chosen, reviewed, printed;
    };

    void AddEmployee(const Employee& e)
    {
        // Raised before use, so the first employee lands in row 1. Filling goes through Put and so
        // leaves writes empty for the code under test.
        const int32_t row = static_cast<int32_t>(++rows);
        Put("LASTNAM", row, e.last);
        Put("EENAME", row, e.first);
        Put("MI", row, e.middle);
        Put("EESSN", row, e.ssn);
        Put("CHOSEN", row, e.chosen);
        Put("RD", row, e.reviewed);
        Put("PD", row, e.printed);
    }
    // Skips the checks on missing and writeError and leaves rows alone, so a cell may lie below
    // the last counted row and still be readable.
    void Put(const std::string& field, int32_t row, const std::string& value) { cells[{field, row}] = value; }
    // Gives "" both for an empty cell and for one that was never filled, and reports no error.
    std::string Cell(const std::string& field, int32_t row) const
    {
        auto it = cells.find({field, row});
        return it == cells.end() ? "" : it->second;
    }

    zpError GetFieldValue(zpError& rError, zpString& text, const char* formId, const char* fieldId,
                          int32_t row) override
    {
        // Cleared ahead of the error check, so a failed read does not leave the caller's old text
        // standing.
        text.Assign("");
        if (rError.IsError())
            return rError;
        auto it = cells.find({fieldId, row});
        // An unfilled cell is an error only beyond the table: with rows at 2, an unfilled cell in
        // row 2 reads as "", one in row 3 gives kNoSuchField.
        if (std::string(formId) != "SUMWKSER" || missing.count(fieldId) != 0 ||
            (it == cells.end() && row > rows))
            return rError = zpError(kNoSuchField);
        if (it != cells.end())
            text.Assign(it->second.c_str());
        return rError;
    }
    zpError SetFieldValue(zpError& rError, const char* value, const char* formId, const char* fieldId,
                          int32_t row) override
    {
        if (rError.IsError())
            return rError;
        // The document's writes throw their failures.
        if (std::string(formId) != "SUMWKSER" || missing.count(fieldId) != 0)
            zpError(kNoSuchField).Throw();
        // Comes after the field check, so a missing field fails with kNoSuchField even when
        // writeError is set. Either way nothing is stored or recorded.
        if (writeError != 0)
            zpError(writeError).Throw();
        // A checked box reads back as "X", as the worksheet's check-box columns do.
        const std::string stored = std::string(value) == "1" ? "X" : std::string(value) == "0" ? "" : value;
        cells[{fieldId, row}] = stored;
        // Records the value as passed, not as stored: writing "1" to CHOSEN in row 2 gives
        // "CHOSEN[2]=1" while the cell holds "X".
        writes.push_back(std::string(fieldId) + "[" + std::to_string(row) + "]=" + value);
        return rError;
    }
    zpError ClearColumn(zpError& rError, const char* formId, const char* fieldId) override
    {
        if (rError.IsError())
            return rError;
        if (std::string(formId) != "SUMWKSER" || missing.count(fieldId) != 0)
            return rError = zpError(kNoSuchField);
        // Covers rows 1 to rows; a cell put beyond them keeps its text.
        for (int32_t row = 1; row <= rows; ++row)
            cells[{fieldId, row}] = "";
        writes.push_back(std::string(fieldId) + " cleared");
        return rError;
    }
    int32_t GetTableRowCount(zpError& rError, const char*, const char* fieldId) override
    {
        if (missing.count(fieldId) != 0) {
            rError = zpError(kNoSuchField);
            return 0;
        }
        return rows;
    }
    void GetCurrentFormId(zctFormID& id) override { id.SetRaw(currentFormId.c_str()); }
    bool StoreForSubmission(void*& data, uint32_t& size) override
    {
        ++stores;
        // The block comes from malloc and no pointer to it is kept here, so the receiver has to
        // free it. It holds four bytes without a terminating null.
        data = std::malloc(4);
        std::memcpy(data, "ENTY", 4);
        size = 4;
        return true;
    }

    int32_t rows = 0;
    std::map<std::pair<std::string, int32_t>, std::string> cells;
    // Field names treated as absent by the overridden reads, writes, clears and row counts.
    std::set<std::string> missing;
    // When set, every write fails with it.
    Error_t_t writeError = 0;
    std::vector<std::string> writes;
    std::string currentFormId = "        ";
    int stores = 0;
};

// The count is whatever the test sets and has no tie to entries in the underlying list.
class CountedErrors : public ztfErrorList {
public:
    uint16_t GetCount() override { return count; }
    uint16_t count = 0;
};

} // namespace fvtest
