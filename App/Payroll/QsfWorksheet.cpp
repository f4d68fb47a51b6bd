// The application's operations on the payroll summary worksheet "SUMWKSER":
// the line totals handed over with a submission, the summary check boxes
// and the employees' last-name range.
#include <string>

#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

constexpr const char* kSummary = "SUMWKSER";
constexpr Error_t_t kFieldNotFound = 213;

}  // namespace

// Each table row becomes key~amount~name, and rows are joined with '|', so two rows might give
// "10~1500.00~WAGES|20~90.00~TAX". The result is built in a local string and assigned only after
// the last row has been read. A missing document, an empty table or a failed read therefore
// returns false with totals empty, never with part of the rows.
bool zQsfApp::BuildLineTotals(zpString& totals)
{
    totals.Assign("");
    zQsfTaxDoc* document = GetPayrollDocument();
    if (document == nullptr)
        return false;
    try {
        zpError error(0);
        const int32_t rows = document->GetTableRowCount(error, kSummary, "TABLAMT");
        if (error.IsError() || rows < 1)
            return false;
        std::string text;
        for (int32_t row = 1; row <= rows; ++row) {
            zpString key, original, amount, name;
            document->GetFieldValue(error, key, kSummary, "KEYLID", row);
            document->GetFieldValue(error, original, kSummary, "ORIGLID", row);
            document->GetFieldValue(error, amount, kSummary, "TABLAMT", row);
            document->GetFieldValue(error, name, kSummary, "DATANAM", row);
            if (error.IsError())
                return false;
            if (row > 1)
                text += '|';
            // A row with a blank KEYLID is identified by its ORIGLID instead.
            text += *key.GetText() != '\0' ? key.GetText() : original.GetText();
            text += '~';
            // Thousands separators are dropped, so "1,234.50" goes out as "1234.50".
            for (const char* c = amount.GetText(); *c != '\0'; ++c)
                if (*c != ',')
                    text += *c;
            text += '~';
            text += name.GetText();
        }
        totals.Assign(text.c_str());
        return true;
    } catch (const zpExceptionBase&) {
        totals.Assign("");
        return false;
    }
}

// Ticks ("X") or clears ("0") the summary check boxes in row 0. EFYES is written only while
// IsEFileEnabled returns 0; otherwise it keeps its value.
bool zQsfApp::SetSummaryFlags(bool on)
{
    zQsfTaxDoc* document = GetPayrollDocument();
    if (document == nullptr)
        return false;
    const char* value = on ? "X" : "0";
    try {
        zpError error(0);
        document->SetFieldValue(error, value, kSummary, "W2TOTT", 0);
        if (IsEFileEnabled() == 0)
            document->SetFieldValue(error, value, kSummary, "EFYES", 0);
    } catch (const zpExceptionBase& e) {
        // A worksheet without one of these fields is an expected case and gives false. Other
        // exceptions go on to the caller.
        if (e.GetErrorCode() == kFieldNotFound)
            return false;
        throw;
    }
    return true;
}

// Searches from the last row upwards for TITTID "9999". The first match ends the search, so with
// several such rows the lowest one in the table decides, even if its range is unusable.
void zQsfApp::LoadEmployeeRange()
{
    zQsfTaxDoc* document = GetPayrollDocument();
    if (document == nullptr)
        return;
    try {
        zpError error(0);
        const int32_t rows = document->GetTableRowCount(error, kSummary, "TITTID");
        if (error.IsError() || rows < 1)
            return;
        // These defaults are set only once the table is known to have rows; the earlier returns
        // leave the previous range in place.
        mLastNameRangeFrom = "A";
        mLastNameRangeTo = "Z";
        mHasLastNameRange = 0;
        for (int32_t row = rows; row >= 1; --row) {
            zpString kind;
            document->GetFieldValue(error, kind, kSummary, "TITTID", row);
            if (error.IsError())
                return;
            if (std::string(kind.GetText()) != "9999")
                continue;
            zpString letters;
            document->GetFieldValue(error, letters, kSummary, "ACCTNO", row);
            const std::string range = letters.GetText();
            // Exactly two characters make a range: "AM" gives from "A" to "M". Any other length
            // keeps A to Z with the flag at 0.
            if (error.IsOK() && range.size() == 2) {
                mLastNameRangeFrom = range.substr(0, 1).c_str();
                mLastNameRangeTo = range.substr(1, 1).c_str();
                mHasLastNameRange = 1;
            }
            return;
        }
    } catch (const zpExceptionBase&) {
    }
}
