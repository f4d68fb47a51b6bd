// zpipMappingStatementRunner: the statements of one XML or OFX mapping run
// against the evaluator's current element, filling the current instance.
//
// Assignments read values through the evaluator and store them along a path
// of child instances; over a repeated element a statement repeats itself
// (at most 16384 passes) unless an outer one already repeats. A repeating
// part past the mapping's limit for it drops the value silently. The
// engines that derive from it choose the mappings and instances and report
// progress through Pace.
#pragma once

#include <cstdint>
#include <string>

#include "Src/Low/AT/Import/imAtOFX.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"

class zimImportableInstance;
class zimUniqueInstanceTag;
class zpipExpressionEvaluator;

class zpipMappingStatementRunner : public zpBase {
public:
    static constexpr uint32_t kMaxPasses = 16384;

    explicit zpipMappingStatementRunner(zpipExpressionEvaluator* evaluator) : mEvaluator(evaluator) {}
    ~zpipMappingStatementRunner() override = default;

    // A tag holding text's bytes; null (and 3) without memory.
    static zimUniqueInstanceTag* MakeTag(zpError& rError, const std::string& text);

protected:
    // Called after each statement and each further pass; a progress report when due.
    virtual void Pace() = 0;

    void RunStatement(zpError& rError, const zimAttOFXMappingStatementWrapper& wrapper);
    void RunList(zpError& rError, const zimAttOFXMappingStatementList& list);
    void RunAssignment(zpError& rError, const zimAttOFXMappingAssignmentStatement& statement);
    void RunIf(zpError& rError, const zimAttOFXMappingIfStatement& statement);
    void Store(zpError& rError, const zimAttOFXMappingAssignmentStatement& statement, const char* text);

    zpipExpressionEvaluator* mEvaluator;
    zimImportableInstance* mInstance = nullptr;
    const zimAttOFXMapping* mMapping = nullptr;
    // The top-level list's statements: how many, and how many have run.
    uint32_t mStatementCount = 0;
    uint32_t mStatementsDone = 0;

private:
    uint32_t mListDepth = 0;
};
