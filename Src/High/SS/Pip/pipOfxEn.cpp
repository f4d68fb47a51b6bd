// The OFX mapping engine.
#include "Src/High/SS/Pip/pipOfxEn.h"

#include <memory>
#include <new>
#include <string>

#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imUTag.h"
#include "Src/High/SS/Pip/pipEval.h"
#include "Src/High/SS/Pip/pipOfxIx.h"
#include "Src/High/SS/Pip/pipXMLPar.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Runs the mappings held for one OFX element over that element and appends the filled instances to
// the caller's list, reporting progress on the way. For each mapping MapAggregate creates an
// instance under a numbered tag, points the inherited runner at it and the evaluator at the
// parser, and lets RunList work. SetProgressTotals belongs before a file's first MapAggregate,
// because GetPercent answers 100 while the total is 0. The tick and position counters are shared:
// MapAggregate resets them for each element, Report advances the ticks and GetPercent realigns
// them.
static const char kThisFile[] = "Src/High/SS/Pip/pipOfxEn";

namespace {

// Importables kept only when they hold data: their aggregates often arrive empty.
bool KeptOnlyWithData(const zpString& importable)
{
    return importable == "INTERESTINCOME" || importable == "TAX1099INT_V100" || importable == "EXEMPTDIVIDEND";
}

}  // namespace

zpipOfxMappingEngine::zpipOfxMappingEngine(zpipOfxMappingIndex* index, zimImportableFactory* factory,
                                           zpipExpressionEvaluator* evaluator)
    : zpipMappingStatementRunner(evaluator), mIndex(index), mFactory(factory)
{
}

void zpipOfxMappingEngine::SetProgressTotals(uint32_t done, uint32_t total)
{
    mDone = done;
    mTotal = total;
    mTimer.Restart();
}

zimUniqueInstanceTag* zpipOfxMappingEngine::MakeNumberedTag(zpError& rError, const zpString& importable,
                                                            const std::vector<zimImportableInstance*>& list)
{
    // Counting over the caller's whole list lets numbers run on across elements: with two
    // INTERESTINCOME instances kept, the next is INTERESTINCOME3. A dropped instance never enters
    // the list, so its number is given out again.
    uint32_t number = 1;
    for (const zimImportableInstance* made : list)
        if (made != nullptr && made->GetName() == importable)
            ++number;
    return MakeTag(rError, std::string(importable.GetText(), importable.GetLength()) + std::to_string(number));
}

uint32_t zpipOfxMappingEngine::GetPercent()
{
    if (mTotal == 0)
        return 100;
    const int32_t within = mEvaluator != nullptr ? mEvaluator->GetProgressPercent() : -1;
    const uint64_t base = uint64_t(mDone) * 100 / mTotal;
    // A reading above 100 cannot serve as a share of a statement, so the ticks stand in: with
    // total 4 and step 25, tick 10 adds 10 * 100 / (25 * 4) = 10 points.
    if (within > 100)
        return uint32_t(base + uint64_t(mTicks) * 100 / (uint64_t(mStep) * mTotal));
    const uint64_t p = within > 0 ? uint64_t(within) : 0;
    // Example: total 4, one element done, second of 2 mappings, 2 of 5 statements done, p 50.
    // Share is 2 * 5 * 4 = 40, f is ((5 + 2) * 100 + 50) / 40 = 18, and the answer is 25 + 18 =
    // 43.
    const uint64_t share = uint64_t(mMappingCount) * mStatementCount * mTotal;
    // No statements to share the aggregate among: its progress is where the mappings stand.
    const uint64_t f = share != 0 ? ((uint64_t(mMappingNumber) * mStatementCount + mStatementsDone) * 100 + p) / share
                                  : (mMappingCount != 0 ? uint64_t(mMappingNumber) * 100 / (mMappingCount * uint64_t(mTotal)) : 0);
    // Ticks are moved to the computed position, so a later report that must fall back on them
    // continues from here instead of jumping.
    mTicks = uint32_t(uint64_t(mStep) * mTotal * f / 100);
    return uint32_t(base + f);
}

void zpipOfxMappingEngine::Report(bool timed)
{
    if (mCallback == nullptr)
        return;
    if (timed && zosUTimer::ToSeconds(mTimer.ElapsedSinceStart()) < kPaceSeconds)
        return;
    // Ticks stop at the element's own share, which keeps tick-based progress from running into the
    // next element's range.
    if (mTicks < mStep) {
        ++mTicks;
        const uint32_t percent = GetPercent();
        mCallback->ReportParseProgress(uint16_t(percent > 100 ? 100 : percent));
    }
    if (timed)
        mTimer.Restart();
}

void zpipOfxMappingEngine::Pace() { Report(true); }

void zpipOfxMappingEngine::MapAggregate(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* element,
                                        const std::vector<zpString>* accepted,
                                        std::vector<zimImportableInstance*>& out, zimParseStatusCallback* callback)
{
    if (rError.IsError() || mIndex == nullptr || mFactory == nullptr || mEvaluator == nullptr || element == nullptr)
        return;
    mCallback = callback;
    const zpString name = parser.GetNodeName(rError, element);
    if (rError.IsError())
        return;
    if (accepted != nullptr) {
        bool listed = false;
        for (const zpString& one : *accepted)
            listed = listed || one == name;
        if (!listed)
            return;
    }
    const uint16_t count = mIndex->CountMappings(rError, name.GetText());
    if (rError.IsError())
        return;
    mTicks = 0;
    // Each element gets its part of 100 ticks, 25 for a total of 4. Above 100 elements the
    // division gives 0, which would block every report and make GetPercent divide by zero, hence
    // the minimum of 1.
    mStep = mTotal != 0 ? 100 / mTotal : 1;
    if (mStep == 0)
        mStep = 1;
    mMappingCount = count;
    mStatementCount = 0;
    mStatementsDone = 0;
    for (uint16_t m = 0; m < count; ++m) {
        mMappingNumber = m;
        zimAttOFXMapping mapping;
        mIndex->GetMapping(rError, m, name.GetText(), mapping);
        if (rError.IsError())
            return;
        zpString importable, tagName;
        mapping.GetImportableName(importable);
        mapping.GetTagName(tagName);
        if (mapping.IsBound() && name == tagName && importable.GetLength() > 0) {
            zimUniqueInstanceTag* tag = MakeNumberedTag(rError, importable, out);
            if (tag == nullptr)
                return;
            std::unique_ptr<zimImportableInstance> instance(mFactory->CreateInstance(rError, importable.GetText(), tag));
            if (rError.IsError())
                return;
            if (instance != nullptr) {
                mInstance = instance.get();
                mMapping = &mapping;
                parser.SetCurrentRecord(element);
                mEvaluator->SetXMLParser(&parser);
                RunList(rError, mapping.GetStatements());
                // Retained even when its statements failed: the error then ends the aggregate after it.
                if (!KeptOnlyWithData(importable) || instance->HasValue(true)) {
                    try {
                        // The pointer is released after push_back has succeeded; if the list
                        // cannot grow, the instance still has its owner and is freed below.
                        out.push_back(instance.get());
                        instance.release();
                    } catch (const std::bad_alloc&) {
                        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the parsed instances");
                    }
                }
                // Frees a dropped instance and does nothing for a kept one. The runner's pointers
                // refer to this iteration's locals, so they are cleared before the error check can
                // leave the loop.
                instance.reset();
                mInstance = nullptr;
                mMapping = nullptr;
                parser.SetCurrentRecord(nullptr);
                mEvaluator->SetXMLParser(nullptr);
                if (rError.IsError())
                    return;
                Report(false);
            }
        }
    }
    // An element without mappings also counts as done, while one refused by the accepted list or
    // ended by an error does not.
    ++mDone;
}
