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
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Src/High/SS/Importables/imMapIdx.h"
#include "Src/Low/AT/Import/imAtOFX.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zimImportableInstance;
class zimUniqueInstanceTag;
class zpipExpressionEvaluator;

// The statements of one mapping list decoded once for a whole parse, each with the
// expression it runs, and the names of each tag path read, found by where their bytes
// lie in the list's data. Every record runs the same few statements: decoding them per
// record was most of what the statements cost. Invalidation: the cache belongs to one
// parse, and during it the list it points into stays loaded and unchanged; an entry is
// used only for bytes of the same place and size. A decoding that fails is never kept,
// so it fails again where the plain road fails.
class zpipDecodedStatements {
public:
    struct Statement {
        std::unique_ptr<zimAttOFXMappingStatement> statement;
        // The assignment's value or the if-statement's condition, once made.
        std::unique_ptr<zimAttExpression> expression;
        uint32_t size = 0;
        uint8_t kind = 0;
        // An assignment's target, read whole: the instances along its path (each with its
        // copy limit in the mapping, when it repeats and has one), then the value.
        struct Part {
            std::string name;
            bool repeating = false;
            bool limited = false;
            uint16_t limit = 0;
        };
        bool targetRead = false;
        std::vector<Part> path;
        Part value;
    };
    // The wrapper's statement decoded before; null when it was not.
    Statement* Find(const zimAttOFXMappingStatementWrapper& wrapper);
    // Keeps the wrapper's bound statement (moved from only when kept); null when it is not kept.
    Statement* Keep(const zimAttOFXMappingStatementWrapper& wrapper, std::unique_ptr<zimAttOFXMappingStatement>& statement);
    // The list's statement wrappers in order, read whole the first time, each with its entry
    // here once it has one; null when they cannot be read.
    using Lists = zimKeptStatementLists<zimAttOFXMappingStatementWrapper, Statement*>;
    Lists::List* ListOf(const zimAttOFXMappingStatementList& list);
    // The names of the reference's path then of its tag, read before; null when they were not.
    const std::vector<zpString>* FindPath(const zimAttOFXTagRef& reference) const;
    void KeepPath(const zimAttOFXTagRef& reference, const std::vector<zpString>& names);

private:
    // A tag path's names, and the sizes of the bytes they were read from.
    struct Path {
        std::vector<zpString> names;
        uint32_t size = 0;
        uint32_t refSize = 0;
    };
    std::unordered_map<const uint8_t*, Statement> mStatements;
    std::unordered_map<const uint8_t*, Path> mPaths;
    Lists mLists;
};

class zpipMappingStatementRunner : public zpBase {
public:
    static constexpr uint32_t kMaxPasses = 16384;

    explicit zpipMappingStatementRunner(zpipExpressionEvaluator* evaluator) : mEvaluator(evaluator) {}
    ~zpipMappingStatementRunner() override = default;

    // Statements decoded once for the parse (null: each decoded where it runs).
    void SetDecodedStatements(zpipDecodedStatements* decoded) { mDecoded = decoded; }

    // A tag holding text's bytes; null (and 3) without memory.
    static zimUniqueInstanceTag* MakeTag(zpError& rError, const std::string& text);

protected:
    // Called after each statement and each further pass; a progress report when due.
    virtual void Pace() = 0;

    // slot: the statement's entry among a kept list's (filled when empty).
    void RunStatement(zpError& rError, const zimAttOFXMappingStatementWrapper& wrapper,
                      zpipDecodedStatements::Statement** slot = nullptr);
    void RunList(zpError& rError, const zimAttOFXMappingStatementList& list);
    // kept: the statement's entry among the decoded ones, when it has one.
    void RunAssignment(zpError& rError, const zimAttOFXMappingAssignmentStatement& statement,
                       zpipDecodedStatements::Statement* kept = nullptr);
    void RunIf(zpError& rError, const zimAttOFXMappingIfStatement& statement,
               zpipDecodedStatements::Statement* kept = nullptr);
    void Store(zpError& rError, const zimAttOFXMappingAssignmentStatement& statement, const char* text,
               zpipDecodedStatements::Statement* kept = nullptr);

    zpipExpressionEvaluator* mEvaluator;
    zimImportableInstance* mInstance = nullptr;
    const zimAttOFXMapping* mMapping = nullptr;
    // The top-level list's statements: how many, and how many have run.
    uint32_t mStatementCount = 0;
    uint32_t mStatementsDone = 0;

private:
    // Reads the statement's whole target into kept; false (nothing kept) when any of it cannot be read.
    bool ReadTarget(const zimAttOFXMappingAssignmentStatement& statement, zpipDecodedStatements::Statement& kept);
    // The child instance name (its copy-th when it repeats) of node, made when missing.
    zimImportableInstance* StepInto(zpError& rError, zimImportableInstance& node, const std::string& name,
                                    bool repeating, uint16_t copy);
    // The value name (a copy of it when it repeats) below node set to text.
    void StoreValue(zpError& rError, zimImportableInstance& node, const std::string& name, bool repeating,
                    uint16_t copy, const char* text);
    // Store with the target read before.
    void StoreKept(zpError& rError, const zimAttOFXMappingAssignmentStatement& statement, const char* text,
                   const zpipDecodedStatements::Statement& kept);
    // The expression of wrapper, the kept one when there is one (else made, and kept when it can be).
    const zimAttExpression* ExpressionOf(zpError& rError, const zimAttExpressionWrapper& wrapper,
                                         zpipDecodedStatements::Statement* kept, std::unique_ptr<zimAttExpression>& own);

    zpipDecodedStatements* mDecoded = nullptr;
    uint32_t mListDepth = 0;
};
