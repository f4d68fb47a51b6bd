// The payroll mapping engine.
#include "Src/High/SS/Pip/pipMapEn.h"

#include <memory>
#include <new>
#include <string>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imUTag.h"
#include "Src/High/SS/Pip/pipEval.h"
#include "Src/High/SS/Pip/pipMapIx.h"
#include "Src/High/SS/Pip/pipXMLPar.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Turns one record into instances by trying each mapping of the selected list against the record's
// element name. Run prepares mInstance, mMapping and the evaluator's parser, lets the inherited
// RunList execute the statements, and clears all three again. Report and Pace share a budget of
// ticks per record, so the progress of one record stays within its own part of the 100 percent.
static const char kThisFile[] = "Src/High/SS/Pip/pipMapEn";

zpipPayrollMappingEngine::zpipPayrollMappingEngine(zpipPayrollMappingIndex* index, zimImportableFactory* factory,
                                                   zpipExpressionEvaluator* evaluator)
    : zpipMappingStatementRunner(evaluator), mIndex(index), mFactory(factory)
{
}

// Run advances the index itself after a successful record but never changes the count, so the
// count has to be set before the first Run.
void zpipPayrollMappingEngine::SetPosition(uint32_t index, uint32_t count)
{
    mRecordIndex = index;
    mRecordCount = count;
    mTimer.Restart();
}

void zpipPayrollMappingEngine::Report()
{
    // Once the record's ticks are used up nothing more is reported, or the percentage would run
    // into the next record's part.
    if (mCallback == nullptr || mTicksReported >= mTicksPerRecord)
        return;
    ++mTicksReported;
    uint32_t percent = 100;
    // With 4 records and 25 ticks each, the fifth tick of the record at index 2 gives 500 / 100 +
    // 200 / 4 = 55.
    if (mRecordCount != 0)
        percent = mTicksReported * 100 / (mRecordCount * mTicksPerRecord) + mRecordIndex * 100 / mRecordCount;
    mCallback->ReportParseProgress(uint16_t(percent));
}

// Called by the statement runner between statements, passes and path steps. The timer restarts
// even when Report stays silent because the ticks are spent.
void zpipPayrollMappingEngine::Pace()
{
    if (mCallback != nullptr && zosUTimer::ToSeconds(mTimer.ElapsedSinceStart()) >= kPaceSeconds) {
        Report();
        mTimer.Restart();
    }
}

void zpipPayrollMappingEngine::Run(zpError& rError, zpipXMLParser& parser, std::vector<zimImportableInstance*>& out,
                                   zimParseStatusCallback* callback)
{
    if (rError.IsError() || mIndex == nullptr || mFactory == nullptr || mEvaluator == nullptr)
        return;
    mCallback = callback;
    // 4 records give 25 ticks each; 300 records give 0, which is raised to 1 because Report
    // divides by this number.
    mTicksPerRecord = mRecordCount != 0 ? 100 / mRecordCount : 1;
    if (mTicksPerRecord == 0)
        mTicksPerRecord = 1;
    mTicksReported = 0;
    const zpString record = parser.GetNodeName(rError, parser.GetCurrentRecord());
    for (uint16_t m = 0; rError.IsOK() && m < mIndex->GetMappingCount(); ++m) {
        const zpipPayrollMappingIndex::MappingNames* names = mIndex->GetMappingNames(rError, m);
        if (rError.IsError() || names == nullptr)
            return;
        const zpString& importable = names->importable;
        if (record == names->tag && importable.GetLength() > 0) {
            zimAttOFXMapping mapping;
            mIndex->GetMapping(rError, m, mapping);
            if (rError.IsError())
                return;
            // The number is one more than the instances of that name already accepted: with two W2
            // in out the next tag is W23. A dropped instance is not counted, so its number is used
            // again.
            uint32_t number = 1;
            if (mCounts != nullptr) {
                const auto counted = mCounts->find(importable.GetText());
                number += counted != mCounts->end() ? counted->second : 0;
            } else {
                for (const zimImportableInstance* made : out)
                    if (made != nullptr && made->GetName() == importable)
                        ++number;
            }
            const std::string text = std::string(importable.GetText()) + std::to_string(number);
            zimUniqueInstanceTag* tag = MakeTag(rError, text);
            if (tag == nullptr)
                return;
            std::unique_ptr<zimImportableInstance> instance(mFactory->CreateInstance(rError, importable.GetText(), tag));
            if (rError.IsError())
                return;
            if (instance != nullptr) {
                mInstance = instance.get();
                mMapping = &mapping;
                mEvaluator->SetXMLParser(&parser);
                RunList(rError, mapping.GetStatements());
                if (rError.IsOK() && instance->HasValue(true)) {
                    try {
                        out.push_back(instance.get());
                        // Counted under the instance's own name, which has to equal the importable
                        // name looked up above for the numbering to go on.
                        if (mCounts != nullptr)
                            ++(*mCounts)[instance->GetName().GetText()];
                        instance.release();
                    } catch (const std::bad_alloc&) {
                        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the parsed instances");
                    }
                }
                // Done before the error test, so a failed run does not leave pointers to the freed
                // instance, to the local mapping or to the parser.
                instance.reset();
                mInstance = nullptr;
                mMapping = nullptr;
                mEvaluator->SetXMLParser(nullptr);
                if (rError.IsError())
                    return;
            }
        }
        Report();
    }
    ++mRecordIndex;
}

