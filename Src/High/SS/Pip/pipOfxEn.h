// zpipOfxMappingEngine: one OFX aggregate turned into importable instances.
//
// Every mapping of the aggregate's name in the selected list creates one
// instance, tagged with its importable's name and running number within
// the result (INTERESTINCOME1, INTERESTINCOME2, ...), and runs its
// statements over the aggregate. Interest and exempt-dividend instances
// that stored no value are dropped; every other instance is kept even when
// empty. Progress runs across all aggregates of a file: once per mapping,
// and inside long statements at most once every 3 seconds.
#pragma once

#include <cstdint>
#include <vector>

#include <xercesc/dom/DOMNode.hpp>

#include "Src/High/SS/Pip/pipMapRn.h"
#include "Src/High/SS/Pip/pipTimer.h"
#include "Src/Low/P/Primary/pString.h"

class zimImportableFactory;
class zimImportableInstance;
class zimParseStatusCallback;
class zimUniqueInstanceTag;
class zpipOfxMappingIndex;
class zpipXMLParser;

class zpipOfxMappingEngine : public zpipMappingStatementRunner {
public:
    static constexpr uint32_t kPaceSeconds = 3;

    zpipOfxMappingEngine(zpipOfxMappingIndex* index, zimImportableFactory* factory,
                         zpipExpressionEvaluator* evaluator);
    ~zpipOfxMappingEngine() override = default;
    zpipOfxMappingEngine(const zpipOfxMappingEngine&) = delete;
    zpipOfxMappingEngine& operator=(const zpipOfxMappingEngine&) = delete;

    // Aggregates done of total; restarts the timer.
    void SetProgressTotals(uint32_t done, uint32_t total);
    // Maps element (an aggregate of parser's document) when accepted is null
    // or holds its name; kept instances are appended to out (the caller owns them).
    void MapAggregate(zpError& rError, zpipXMLParser& parser, xercesc::DOMNode* element,
                      const std::vector<zpString>* accepted, std::vector<zimImportableInstance*>& out,
                      zimParseStatusCallback* callback);

    // The name followed by 1 + the instances of that importable in list.
    static zimUniqueInstanceTag* MakeNumberedTag(zpError& rError, const zpString& importable,
                                                 const std::vector<zimImportableInstance*>& list);
    // The percentage a report would give now.
    uint32_t GetPercent();
    uint32_t GetAggregatesDone() const { return mDone; }

private:
    void Pace() override;
    void Report(bool timed);

    zpipOfxMappingIndex* mIndex;
    zimImportableFactory* mFactory;
    zimParseStatusCallback* mCallback = nullptr;
    uint32_t mTotal = 0;
    uint32_t mDone = 0;
    uint32_t mStep = 1;
    uint32_t mTicks = 0;
    uint32_t mMappingNumber = 0;
    uint32_t mMappingCount = 0;
    zosUTimer mTimer;
};
