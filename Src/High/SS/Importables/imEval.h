// Import expression evaluators.
//
// zimExpressionEvaluatorBase turns an import expression into a field value
// and holds the rules every evaluator shares (literals, unary and binary
// nodes); zimExpressionEvaluator evaluates over importable instances: value
// references along importable paths, instance counts, date ranges, the
// product type and the accrual basis. Nodes and values it returns belong to
// the caller. Nesting deeper than kMaxDepth is refused (code 3), so a
// template cannot exhaust the stack.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/Importables/imGenVal.h"
#include "Src/High/SS/Importables/imMapTgt.h"
#include "Src/Low/AT/Import/imAtMap.h"
#include "Src/Low/AT/Import/imExpr.h"
#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccForm;
class zccFormBase;
class zccFormAddress;
class zccFormSet;
class zccValue;
class zimErrorLog;
class zimImportableFactory;
class zimImportableInstance;

class zimExpressionEvaluatorBase : public zpBase {
public:
    static constexpr uint16_t kMaxDepth = 64;

    explicit zimExpressionEvaluatorBase(zimImportableFactory* factory) : mFactory(factory) {}
    ~zimExpressionEvaluatorBase() override = default;

    // A new node bound to the wrapper's body: kinds 1-3 here; any other is code 3.
    virtual std::unique_ptr<zimAttExpression> CreateExpression(zpError& rError,
                                                               const zimAttExpressionWrapper& wrapper);
    // A new value, or null for no value (kinds other than 1-3 give none here).
    virtual zccValue* Evaluate(zpError& rError, const zimAttExpression& node);
    // Whether the node's value holds exactly 1.
    uint16_t EvaluateCondition(zpError& rError, const zimAttExpression& node);
    // Creates, evaluates and drops the node of a wrapper.
    zccValue* EvaluateWrapper(zpError& rError, const zimAttExpressionWrapper& wrapper);

    zimErrorLog* GetErrorLog() const;
    zimImportableFactory* GetFactory() const { return mFactory; }

protected:
    // A node of the wrapper's kind bound to its body; code 3 at file and line, with
    // text, when none can be had.
    static std::unique_ptr<zimAttExpression> NewBoundNode(zpError& rError, const zimAttExpressionWrapper& wrapper,
                                                         const char* file, uint32_t line, const char* text);
    zccValue* EvaluateLiteral(zpError& rError, const zimAttLiteralExpression& node);
    zccValue* EvaluateUnary(zpError& rError, const zimAttUnaryExpression& node);
    zccValue* EvaluateBinary(zpError& rError, const zimAttBinaryExpression& node);

    zimImportableFactory* mFactory;
    uint16_t mDepth = 0;
};

class zimExpressionEvaluator : public zimExpressionEvaluatorBase {
public:
    using ResolvedList = std::vector<std::unique_ptr<zimGenericMappingValue>>;
    using TargetList = std::vector<std::unique_ptr<zimImportableMappingTarget>>;
    using AddressList = std::vector<std::unique_ptr<zccFormAddress>>;

    explicit zimExpressionEvaluator(zimImportableFactory* factory) : zimExpressionEvaluatorBase(factory) {}

    std::unique_ptr<zimAttExpression> CreateExpression(zpError& rError,
                                                       const zimAttExpressionWrapper& wrapper) override;
    zccValue* Evaluate(zpError& rError, const zimAttExpression& node) override;

    void SetFormSet(zccFormSet* formSet) { mFormSet = formSet; }
    zccFormSet* GetFormSet() const { return mFormSet; }
    void SetInstance(zimImportableInstance* instance) { mInstance = instance; }
    zimImportableInstance* GetInstance() const { return mInstance; }
    void SetUsesAccrualBasis(uint16_t uses) { mUsesAccrualBasis = uses; }
    // Only occurrence (1-based) of nodes called name is seen by value references.
    void SetRestriction(const zpString& name, uint16_t occurrence);
    void ClearRestriction();
    uint16_t IsRestricted() const { return mRestricted; }
    // A value reference's part named by one child alone is found through the instance's name
    // index; with walkEveryChild set every part walks all the children (what that is checked
    // against).
    void SetWalkEveryChild(bool on) { mWalkEveryChild = on; }

    // The values a reference reaches from the current instance, appended to out.
    void ResolveValueReference(zpError& rError, const zimAttImportableValueRef& reference, ResolvedList& out);

    // Mapping targets in the evaluator's form set.
    // The places that already exist, by the attribute's kind (1 forms, 2 used rows, 3 used rows of a list).
    // lastOnly: only the last place of the full list (the last used row of a form is found from the end).
    void GetExistingTargets(zpError& rError, const zimAttImportableMappingTarget& target, TargetList& out,
                            bool lastOnly = false);
    // Only the places below this form of the first level (null: every form): an index keeps
    // the places of one form up to date without a walk over the whole form set.
    void SetAnchor(const zccFormBase* anchor) { mAnchor = anchor; mAnchored = true; }
    // The form id of the target's first level; false when it has none.
    bool GetFirstFormID(zpError& rError, const zimAttImportableMappingTarget& target, zctFormID& out);
    // The address of every form matching the levels from level down, below parent (null: the form set).
    void FindMatchingForms(zpError& rError, const zctAttVarListPartBase& levels, zccForm* parent, uint16_t level,
                           AddressList& out);
    // Copy 1 for a repeating level, else 0: where a new copy would go.
    std::unique_ptr<zccFormAddress> BuildFormAddress(zpError& rError, const zimAttFormAddress& address);
    std::unique_ptr<zimImportableMappingTarget> NewFormTarget(zpError& rError, const zimAttFormAddress& address);
    std::unique_ptr<zimImportableMappingTarget> NewFieldTarget(zpError& rError, const zimAttFieldAddress& address);
    std::unique_ptr<zimImportableMappingTarget> NewFieldListTarget(zpError& rError, const zimAttFieldAddress& address,
                                                                   const zctAttVarListPartBase& fields);

private:
    zccValue* EvaluateValueRef(zpError& rError, const zimAttValueRefExpression& node);
    zccValue* EvaluateDateInRange(zpError& rError, const zimAttDateInRangeFunctionExpression& node);
    zccValue* EvaluateNumCopies(zpError& rError, const zimAttNumCopiesFunctionExpression& node);
    void Resolve(zpError& rError, const zimAttImportableValueRef& reference, zimImportableInstance* node,
                 uint16_t level, const std::vector<uint16_t>& path, ResolvedList& out);
    uint32_t CountCopies(zpError& rError, const zimAttImportableRef& reference, zimImportableInstance* node,
                         uint16_t level);

    zccFormSet* mFormSet = nullptr;
    const zccFormBase* mAnchor = nullptr;
    bool mAnchored = false;
    zimImportableInstance* mInstance = nullptr;
    uint16_t mUsesAccrualBasis = 0;
    uint16_t mRestricted = 0;
    bool mWalkEveryChild = false;
    zpString mRestrictionName;
    uint16_t mRestrictionOccurrence = 0;
};
