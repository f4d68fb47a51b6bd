// zefStatementList: the statements of one conversion run, numbered, held to the form set's limits and
// written after the records.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/EFConv/efRecCtr.h"
#include "Src/High/SS/EFConv/efStmtRc.h"
#include "Src/Low/AT/EFConv/efAtInfo.h"
#include "Src/Low/P/Primary/pBase.h"

class zccFormSetBase;

class zefStatementList : private zpBase {
public:
    // Reads the return's identifying number: nine letters and digits from the field info names
    // (11654 without the form or field, 11655 for another length).
    zefStatementList(zpError& rError, zccFormSetBase* formSet, const zefStatementInfo& info,
                     const zefOutputOption& option);
    ~zefStatementList() override;
    zefStatementList(const zefStatementList&) = delete;
    zefStatementList& operator=(const zefStatementList&) = delete;

    uint16_t NextNumber();
    void SetNumber(uint16_t number);
    uint16_t GetNumber() const { return mNumber; }

    void AddExplanation(zpError& rError, zefOFStream& stream, const zccValue* label, zefValueArray values,
                        const zccValue* title, uint16_t record);
    void AddOverflowColumns(zpError& rError, std::vector<zefValueArray> columns);
    void AddOverflow(zpError& rError, uint16_t force, zefOFStream& stream, const zefValueArray& labels,
                     zefValueArray widths, std::vector<zefValueArray> columns, const zccValue* title,
                     const zccValue* headings, uint16_t record);
    // filter: the record procedures whose statements are written (empty: all).
    void Write(zpError& rError, uint32_t& written, zefOFStream& stream, const std::vector<uint16_t>& filter);

    // Not owned; null: "****" and "#".
    void SetNameValue(const zccValue* value) { mNameValue = value; }
    void SetTerminatorValue(const zccValue* value) { mTerminatorValue = value; }
    const zccValue* GetNameValue() const { return mNameValue; }
    const zccValue* GetTerminatorValue() const { return mTerminatorValue; }
    const char* GetIdNumber() const { return mIdNumber; }
    size_t GetStatementCount() const { return mStatements.size(); }
    uint16_t GetTotalLines() const { return mTotalLines; }
    uint16_t GetLineWidth() const { return mInfo.GetLineWidth(); }
    uint16_t GetLinesPerPage() const { return mInfo.GetLinesPerPage(); }
    uint16_t GetMaxStatementLines() const { return mInfo.GetMaxStatementLines(); }
    uint16_t GetFirstNumber() const { return mInfo.GetFirstNumber(); }
    uint16_t GetLongHeader() const { return mInfo.GetLongHeader(); }
    uint16_t GetReferenceStyle() const { return mReferenceStyle; }
    bool WantsRecords() const { return mOption.WantsRecords(); }
    bool WantsStatements() const { return mOption.WantsStatements(); }
    bool IsAll() const { return mOption.IsAll(); }

private:
    struct Entry {
        std::unique_ptr<zefStatementRecord> statement;
        uint16_t record = 0;
    };
    // On an error the caller still owns the statement.
    void Add(zpError& rError, std::unique_ptr<zefStatementRecord>& statement, uint16_t record);

    std::vector<Entry> mStatements;
    zefStatementInfo mInfo;
    std::unique_ptr<zefOverflowStatement> mPendingOverflow;
    char mIdNumber[10] = {};
    uint16_t mTotalLines = 0;
    const zccValue* mNameValue = nullptr;
    const zccValue* mTerminatorValue = nullptr;
    uint16_t mNumber = 1;
    uint16_t mReferenceStyle = 0;
    uint16_t mNumberFresh = 1;
    zefOutputOption mOption;
};
