// zpipPayrollMappingEngine: one record of the host's payroll XML turned into
// importable instances.
//
// Every mapping of the selected list whose tag names the record's element
// creates one instance (tagged with its importable's name and running
// number: W21, W22, ...) and runs its statements: assignments read values
// out of the XML through the evaluator and store them along a path of child
// instances, repeating over repeated elements (at most 16384 passes); an
// if-statement repeats the same way over its condition. An instance that
// stored nothing is dropped. Progress is reported once per mapping and,
// inside long statements, at most once every 3 seconds.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Src/High/SS/Pip/pipMapRn.h"
#include "Src/High/SS/Pip/pipTimer.h"
#include "Src/Low/AT/Import/imAtOFX.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zimImportableFactory;
class zimImportableInstance;
class zimParseStatusCallback;
class zpipExpressionEvaluator;
class zpipPayrollMappingIndex;
class zpipXMLParser;

class zpipPayrollMappingEngine : public zpipMappingStatementRunner {
public:
    static constexpr uint32_t kPaceSeconds = 3;

    zpipPayrollMappingEngine(zpipPayrollMappingIndex* index, zimImportableFactory* factory,
                             zpipExpressionEvaluator* evaluator);
    ~zpipPayrollMappingEngine() override = default;
    zpipPayrollMappingEngine(const zpipPayrollMappingEngine&) = delete;
    zpipPayrollMappingEngine& operator=(const zpipPayrollMappingEngine&) = delete;

    // Record index of count; restarts the timer.
    void SetPosition(uint32_t index, uint32_t count);
    // Maps the parser's current record; accepted instances are appended to out (the caller owns them).
    void Run(zpError& rError, zpipXMLParser& parser, std::vector<zimImportableInstance*>& out,
             zimParseStatusCallback* callback);

    // Instances in out by name, kept by the caller across records so that numbering a new
    // instance does not walk out (null: out is counted each time).
    void SetInstanceCounts(std::unordered_map<std::string, uint32_t>* counts) { mCounts = counts; }

    uint32_t GetTicksPerRecord() const { return mTicksPerRecord; }
    uint32_t GetRecordIndex() const { return mRecordIndex; }

private:
    // A report, then the timer restarted, when 3 seconds have passed.
    void Pace() override;
    void Report();

    zpipPayrollMappingIndex* mIndex;
    zimImportableFactory* mFactory;
    zimParseStatusCallback* mCallback = nullptr;
    uint32_t mRecordCount = 0;
    uint32_t mRecordIndex = 0;
    uint32_t mTicksPerRecord = 0;
    uint32_t mTicksReported = 0;
    zosUTimer mTimer;
    std::unordered_map<std::string, uint32_t>* mCounts = nullptr;
};
