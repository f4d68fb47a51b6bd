// Import expression evaluators.
#include "Src/High/SS/Importables/imEval.h"

#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imStrTbl.h"
#include "Src/High/SS/PCodCalc/cpEval.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Src/Low/P/Primary/pErrMake.h"

// Evaluates import expression trees to values and turns mapping targets into form addresses.
// EvaluateWrapper makes a node from its stored wrapper, evaluates it and frees it, and operators
// come back to it for their operands; zimExpressionEvaluator handles the import kinds itself and
// hands the others to the base class. References to importable values are resolved by walking the
// tree of instances, targets by walking the forms of the form set. A returned value belongs to the
// caller, and null without an error is a legal result, so rError has to be checked to tell it from
// a failure.
static const char kThisFile[] = "imEval.cpp";

namespace {

constexpr uint8_t kBooleanType = 3;
constexpr uint8_t kIntegerType = 10;
constexpr uint8_t kTextType = 7;
constexpr uint8_t kDayType = 5;

// The caller passes its own line number, so that an allocation error names the place that wanted
// the value. Data goes in as it stands, without parsing; a value that cannot be filled is deleted
// here, so the caller gets either a complete value or null with rError set.
zccValue* NewRaw(zpError& rError, uint8_t type, uint32_t data, uint32_t line)
{
    if (rError.IsError())
        return nullptr;
    auto* value = zimNewValue();
    if (value == nullptr) {
        rError = zpCodedError(3, kThisFile, line, "no memory for an evaluated value");
        return nullptr;
    }
    value->SetData(rError, type, data, 0, 65535);
    if (rError.IsError()) {
        delete value;
        return nullptr;
    }
    return value;
}

zccValue* NewBoolean(zpError& rError, bool on, uint32_t line) { return NewRaw(rError, kBooleanType, on ? 1 : 0, line); }

// A value of type parsed from text, in the import's string table.
zccValue* NewParsed(zpError& rError, uint8_t type, const char* text, uint32_t line)
{
    if (rError.IsError())
        return nullptr;
    // The table id is fetched before anything is allocated, so a failure here leaves nothing to
    // free.
    const uint16_t table = zimStringTableUtil::GetInstance().GetCurrentBufferId(rError);
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zccValue> value(zimNewValue());
    if (value == nullptr) {
        rError = zpCodedError(3, kThisFile, line, "no memory for an evaluated value");
        return nullptr;
    }
    value->Set(rError, type, text, 0, table);
    // On a failed parse the unique_ptr frees the value; null therefore comes back only together
    // with an error.
    return rError.IsOK() ? value.release() : nullptr;
}

// Truth means exactly 1. A missing value counts as false, and so does any other number, such as 2.
bool IsOne(const zccValue* value) { return value != nullptr && value->GetData() == 1; }

// Built from pointer and length, so it does not depend on a closing zero behind the part's name.
std::string PartName(const zimAttRefPart& part) { return std::string(part.GetName().GetText(), part.GetName().GetLength()); }

// Counts nesting for as long as it lives.
class DepthGuard {
public:
    // Holds a reference to the evaluator's counter, so each way out of the scope, early returns
    // included, takes the count back. Copying is barred because a copy would count down a second
    // time without having counted up.
    explicit DepthGuard(uint16_t& depth) : mDepth(depth) { ++mDepth; }
    ~DepthGuard() { --mDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    uint16_t& mDepth;
};

}  // namespace

// ------------------------------------------------------------ base

zimErrorLog* zimExpressionEvaluatorBase::GetErrorLog() const
{
    // Null when the evaluator has no factory, so callers have to test the result.
    return mFactory != nullptr ? &mFactory->GetErrorLog() : nullptr;
}

std::unique_ptr<zimAttExpression> zimExpressionEvaluatorBase::CreateExpression(zpError& rError,
                                                                               const zimAttExpressionWrapper& wrapper)
{
    if (rError.IsError())
        return nullptr;
    const uint8_t kind = wrapper.GetKind();
    // Accepts only kinds from literal to binary, and only with a body. Other kinds must have been
    // taken by the derived evaluator before this point; here they are an error, whereas Evaluate
    // answers an unknown kind with null and no error.
    if (kind < kimExprLiteral || kind > kimExprBinary || !wrapper.HasBody()) {
        rError = zpCodedError(3, kThisFile, __LINE__, "an expression kind this evaluator cannot make");
        return nullptr;
    }
    return NewBoundNode(rError, wrapper, kThisFile, __LINE__, "no memory for an expression node");
}

std::unique_ptr<zimAttExpression> zimExpressionEvaluatorBase::NewBoundNode(zpError& rError,
                                                                           const zimAttExpressionWrapper& wrapper,
                                                                           const char* file, uint32_t line,
                                                                           const char* text)
{
    std::unique_ptr<zimAttExpression> node = zimNewExpression(wrapper.GetKind());
    // A failed allocation and a failed Bind are reported alike, with the file, line and text of
    // the caller. A node that could not be bound is freed and never handed out.
    if (node == nullptr || !wrapper.Bind(*node)) {
        rError = zpCodedError(3, file, line, text);
        return nullptr;
    }
    return node;
}

zccValue* zimExpressionEvaluatorBase::EvaluateWrapper(zpError& rError, const zimAttExpressionWrapper& wrapper)
{
    if (rError.IsError())
        return nullptr;
    // The guard counts this call before the test, so kMaxDepth nested calls are let through and
    // the next one fails. This bounds the recursion through operands, which would otherwise follow
    // the expression's nesting down without limit.
    DepthGuard guard(mDepth);
    if (mDepth > kMaxDepth) {
        rError = zpCodedError(3, kThisFile, __LINE__, "an import expression nests too deeply");
        return nullptr;
    }
    // The node lives only for this evaluation. A result must not point into it, as it is gone when
    // the function returns.
    std::unique_ptr<zimAttExpression> node = CreateExpression(rError, wrapper);
    if (node == nullptr)
        return nullptr;
    return Evaluate(rError, *node);
}

zccValue* zimExpressionEvaluatorBase::Evaluate(zpError& rError, const zimAttExpression& node)
{
    if (rError.IsError())
        return nullptr;
    // The casts rely on the kind matching the node's class, which holds for nodes made by
    // zimNewExpression from the same kind.
    switch (node.GetKind()) {
    case kimExprLiteral: return EvaluateLiteral(rError, static_cast<const zimAttLiteralExpression&>(node));
    case kimExprUnary: return EvaluateUnary(rError, static_cast<const zimAttUnaryExpression&>(node));
    case kimExprBinary: return EvaluateBinary(rError, static_cast<const zimAttBinaryExpression&>(node));
    default: return nullptr;
    }
}

uint16_t zimExpressionEvaluatorBase::EvaluateCondition(zpError& rError, const zimAttExpression& node)
{
    if (rError.IsError())
        return 0;
    std::unique_ptr<zccValue> value(Evaluate(rError, node));
    // An error, a missing value and a false condition all give 0, so the caller has to look at
    // rError to tell them apart.
    return rError.IsOK() && IsOne(value.get()) ? 1 : 0;
}

zccValue* zimExpressionEvaluatorBase::EvaluateLiteral(zpError& rError, const zimAttLiteralExpression& node)
{
    zpString text;
    node.GetText(text);
    return NewParsed(rError, uint8_t(node.GetValueType()), text.GetText(), __LINE__);
}

zccValue* zimExpressionEvaluatorBase::EvaluateUnary(zpError& rError, const zimAttUnaryExpression& node)
{
    std::unique_ptr<zccValue> value(EvaluateWrapper(rError, node.GetOperand()));
    if (rError.IsError())
        return nullptr;
    switch (node.GetOperator()) {
    case kimOpNegate:
        // Negating a missing value stays missing and is no error. Otherwise the operand is freed
        // on return, so the result has to be a value of its own.
        if (value == nullptr)
            return nullptr;
        return zcpEvaluator::OperatorMath(rError, 6, value.get(), nullptr);
    case kimOpNot: {
        // A missing operand reads as not 1.
        const bool on = !IsOne(value.get());
        // A missing operand has no value to reuse, so a new one is made; otherwise the operand
        // itself is turned into the boolean. The answer was worked out above because SetData
        // overwrites the data it depends on. An operand of 5 is not 1, so its negation is true.
        if (value == nullptr)
            return NewBoolean(rError, on, __LINE__);
        value->SetData(rError, kBooleanType, on ? 1 : 0, 0, 65535);
        return rError.IsOK() ? value.release() : nullptr;
    }
    // An operator not handled here passes the operand through unchanged.
    default: return value.release();
    }
}

zccValue* zimExpressionEvaluatorBase::EvaluateBinary(zpError& rError, const zimAttBinaryExpression& node)
{
    // Both sides are evaluated before the operator is looked at, so "and" and "or" do not stop
    // early: an error on the right fails the expression even if the left side alone would decide
    // it.
    std::unique_ptr<zccValue> left(EvaluateWrapper(rError, node.GetLeft()));
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zccValue> right(EvaluateWrapper(rError, node.GetRight()));
    if (rError.IsError())
        return nullptr;
    const uint8_t op = node.GetOperator();
    switch (op) {
    case kimOpAdd:
    case kimOpSubtract:
    case kimOpMultiply:
    case kimOpDivide:
    // The operator code is passed on as it is, so the codes of these five operators have to agree
    // with those OperatorMath takes. Either operand may be null here.
    case kimOpRemainder: return zcpEvaluator::OperatorMath(rError, op, left.get(), right.get());
    case kimOpLess:
    case kimOpGreater:
    case kimOpEqual:
    case kimOpNotEqual:
    case kimOpGreaterOrEqual:
    case kimOpLessOrEqual: {
        // Translates the operator to the code OperatorCompare takes, indexed by the distance from
        // kimOpLess. The six comparison operators must therefore have consecutive codes starting
        // there: kimOpLess has index 0 and passes 2, the next code has index 1 and passes 1.
        // Renumbering or inserting an operator means changing this table too.
        static const uint16_t kCompare[] = {2, 1, 5, 6, 3, 4};
        const bool holds = zcpEvaluator::OperatorCompare(rError, kCompare[op - kimOpLess], left.get(), right.get());
        if (rError.IsError())
            return nullptr;
        return NewBoolean(rError, holds, __LINE__);
    }
    case kimOpAnd: return NewBoolean(rError, IsOne(left.get()) && IsOne(right.get()), __LINE__);
    case kimOpOr: return NewBoolean(rError, IsOne(left.get()) || IsOne(right.get()), __LINE__);
    default: return nullptr;
    }
}

// ------------------------------------------------------------ importable evaluator

void zimExpressionEvaluator::SetRestriction(const zpString& name, uint16_t occurrence)
{
    // From now on Resolve follows only this occurrence wherever a part has this name, at any level
    // of the path; parts with other names are not affected. The restriction holds until
    // ClearRestriction.
    mRestrictionName = name;
    mRestrictionOccurrence = occurrence;
    mRestricted = 1;
}

void zimExpressionEvaluator::ClearRestriction()
{
    mRestricted = 0;
    mRestrictionName.Clear();
    mRestrictionOccurrence = 0;
}

std::unique_ptr<zimAttExpression> zimExpressionEvaluator::CreateExpression(zpError& rError,
                                                                           const zimAttExpressionWrapper& wrapper)
{
    if (rError.IsError())
        return nullptr;
    switch (wrapper.GetKind()) {
    // These kinds are bound here because the base class accepts only literal, unary and binary
    // nodes. A new import kind needs an entry both here and in Evaluate.
    case kimExprValueRef:
    case kimExprDateInRange:
    case kimExprNumCopies:
    case kimExprProductTypeIs:
    case kimExprUsesAccrualBasis:
        return NewBoundNode(rError, wrapper, kThisFile, __LINE__, "no memory for an import expression node");
    default: return zimExpressionEvaluatorBase::CreateExpression(rError, wrapper);
    }
}

zccValue* zimExpressionEvaluator::Evaluate(zpError& rError, const zimAttExpression& node)
{
    if (rError.IsError())
        return nullptr;
    switch (node.GetKind()) {
    case kimExprValueRef: return EvaluateValueRef(rError, static_cast<const zimAttValueRefExpression&>(node));
    case kimExprDateInRange:
        return EvaluateDateInRange(rError, static_cast<const zimAttDateInRangeFunctionExpression&>(node));
    case kimExprNumCopies:
        return EvaluateNumCopies(rError, static_cast<const zimAttNumCopiesFunctionExpression&>(node));
    case kimExprProductTypeIs: {
        // The instance's factory goes before the evaluator's own. With neither, the type is 0 and
        // matches only an expression that asks for 0.
        const zimImportableFactory* factory = mInstance != nullptr ? mInstance->GetFactory() : mFactory;
        const uint32_t type = factory != nullptr ? factory->GetProductType() : 0;
        return NewBoolean(
            rError, type == static_cast<const zimAttProductTypeIsFunctionExpression&>(node).GetProductType(),
            __LINE__);
    }
    case kimExprUsesAccrualBasis: return NewBoolean(rError, mUsesAccrualBasis != 0, __LINE__);
    default: return zimExpressionEvaluatorBase::Evaluate(rError, node);
    }
}

void zimExpressionEvaluator::ResolveValueReference(zpError& rError, const zimAttImportableValueRef& reference,
                                                   ResolvedList& out)
{
    // Without an instance nothing is resolved and no error is raised; callers see an empty list.
    if (rError.IsError() || mInstance == nullptr)
        return;
    Resolve(rError, reference, mInstance, 0, {}, out);
}

// Each call handles one part of the reference and calls itself for the matching instances below.
// With a path of two parts, level 0 finds the first, level 1 the second, and level 2, past the
// path's end, looks for the value part. The path argument gathers the occurrence numbers of the
// repeating children passed on the way, so that a result knows which copies it came from.
void zimExpressionEvaluator::Resolve(zpError& rError, const zimAttImportableValueRef& reference,
                                     zimImportableInstance* node, uint16_t level, const std::vector<uint16_t>& path,
                                     ResolvedList& out)
{
    if (rError.IsError())
        return;
    const zctAttVarListPartBase& parts = reference.GetPath();
    zimAttRefPart part;
    if (level < parts.GetCount()) {
        rError = parts.GetAt(level, part);
    } else if (!reference.BindValuePart(part)) {
        return;
    }
    if (rError.IsError())
        return;
    const std::string name = PartName(part);
    // The child of that name, its occurrence among them in the children's order counted.
    auto take = [&](zimImportableOrValueBase* child, uint16_t occurrence) {
        if (mRestricted && mRestrictionName == name.c_str() && occurrence != mRestrictionOccurrence)
            return;
        try {
            // Each child gets its own copy of the path, so siblings do not see each other's
            // numbers. Only repeating children add one: the second copy of a repeating instance
            // holding a plain value gives a path of just 2.
            std::vector<uint16_t> own = path;
            if (child->GetRepeating())
                own.push_back(occurrence);
            // A value ends the walk at whatever level it is found, since it has no children to go
            // into.
            if (child->IsValue()) {
                out.push_back(std::make_unique<zimGenericMappingValue>(static_cast<zimImportableValue*>(child),
                                                                       std::move(own)));
            } else {
                auto* instance = static_cast<zimImportableInstance*>(child);
                // A marked instance is left out with everything below it, but its occurrence has
                // been counted already, so later copies keep their numbers.
                if (instance->GetSkipMark())
                    return;
                Resolve(rError, reference, instance, uint16_t(level + 1), own, out);
            }
        } catch (const std::bad_alloc&) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a resolved value");
        }
    };
    if (!mWalkEveryChild) {
        // Most parts name one child of dozens: the name index finds it, the first of its name.
        bool several = false;
        // A single match is occurrence 1, so a restriction of this name to occurrence 2 yields
        // nothing. No match returns without an error. Only when several children share the name
        // does the full walk below run, as it has to number them.
        zimImportableOrValueBase* only = node->FindOnlyChildNamed(name.c_str(), several);
        if (!several) {
            if (only != nullptr)
                take(only, 1);
            return;
        }
    }
    uint16_t occurrence = 0;
    for (uint16_t i = 0; rError.IsOK() && i < node->GetChildCount(); ++i) {
        zimImportableOrValueBase* child = node->GetChild(i);
        // Most children differ in their first letter: those cost no string compare.
        const char* own = child->GetName().GetText();
        if (own[0] != name[0] || child->GetName() != name.c_str())
            continue;
        // Counted before take decides, so copies that are restricted away or marked to skip still
        // use up a number.
        take(child, ++occurrence);
    }
}

zccValue* zimExpressionEvaluator::EvaluateValueRef(zpError& rError, const zimAttValueRefExpression& node)
{
    const zimAttImportableValueRef& reference = node.GetValueRef();
    ResolvedList resolved;
    ResolveValueReference(rError, reference, resolved);
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zccValue> result;
    for (auto& entry : resolved) {
        // All values found are added into one result; entries without a value are passed over.
        // Three copies holding 10, 20 and 5 give 35.
        if (const zccValue* value = entry->GetValue())
            zimFoldValue(rError, result, *value, zimFold::kAdd);
        if (rError.IsError())
            return nullptr;
        // Frees each mapping value as soon as it is folded in, rather than holding all of them
        // until the end.
        entry.reset();
    }
    const int16_t maxLength = reference.GetMaxLength();
    // A limit of zero or less means no limit. A longer text is cut and the result becomes a text
    // value: with a limit of 5, ABCDEFG gives ABCDE. A result that fits keeps its original type.
    if (result != nullptr && maxLength > 0) {
        zpString text;
        result->GetText(rError, text, 1);
        if (rError.IsError())
            return nullptr;
        if (text.GetLength() > uint32_t(maxLength)) {
            const std::string cut(text.GetText(), size_t(maxLength));
            return NewParsed(rError, kTextType, cut.c_str(), __LINE__);
        }
    }
    // When no value was found, the answer is still a value, of the type the expression declares,
    // and not null.
    if (result == nullptr)
        return NewParsed(rError, uint8_t(node.GetValueType()), "", __LINE__);
    return result.release();
}

zccValue* zimExpressionEvaluator::EvaluateDateInRange(zpError& rError,
                                                      const zimAttDateInRangeFunctionExpression& node)
{
    ResolvedList resolved;
    ResolveValueReference(rError, node.GetValueRef(), resolved);
    if (rError.IsError())
        return nullptr;
    // Only the first resolved value is tested, even when the reference matches several. No match
    // or no value gives false, not an error.
    const zccValue* found = resolved.empty() ? nullptr : resolved.front()->GetValue();
    if (found == nullptr)
        return NewBoolean(rError, false, __LINE__);
    zpString startText, endText;
    node.GetStart().GetText(startText);
    node.GetEnd().GetText(endText);
    // The bounds are month-and-day values: only the found date's month and day are compared.
    std::unique_ptr<zccValue> start(NewParsed(rError, kDayType, startText.GetText(), __LINE__));
    std::unique_ptr<zccValue> end(NewParsed(rError, kDayType, endText.GetText(), __LINE__));
    // NewParsed gives null only with an error set, so this one test covers both pointers used
    // below.
    if (rError.IsError())
        return nullptr;
    zpDate first, last, date;
    start->GetDate(rError, first);
    if (rError.IsOK())
        end->GetDate(rError, last);
    if (rError.IsOK())
        found->GetDate(rError, date);
    if (rError.IsError())
        return nullptr;
    uint16_t month = 0, day = 0, year = 0;
    date.GetMonthDayYear(month, day, year);
    const uint16_t startYear = first.GetYear();
    // A 29 February moved into a year without one counts as its 28 February.
    if (month == 2 && day == 29 && !zpDate::IsLeapYear(startYear))
        day = 28;
    // The found date is moved into the start bound's year before comparing: a date of 15 April
    // 2020 is compared as 15 April of that year, so its own year does not matter. Both bounds
    // count as inside.
    const uint32_t moved = zpDate::ToJulianDay(month, day, startYear);
    return NewBoolean(rError, first.GetJulianDay() <= moved && moved <= last.GetJulianDay(), __LINE__);
}

// Counts the instances that match the last part, summed over all matching parents: if one parent
// has three and another has one, the result is 4. Skip marks and the restriction are not
// consulted, unlike in Resolve. The level must lie below the reference's part count.
uint32_t zimExpressionEvaluator::CountCopies(zpError& rError, const zimAttImportableRef& reference,
                                             zimImportableInstance* node, uint16_t level)
{
    zimAttRefPart part;
    rError = reference.GetAt(level, part);
    if (rError.IsError())
        return 0;
    const std::string name = PartName(part);
    const bool last = level + 1u >= reference.GetCount();
    uint32_t count = 0;
    for (uint16_t i = 0; rError.IsOK() && i < node->GetChildCount(); ++i) {
        zimImportableOrValueBase* child = node->GetChild(i);
        if (child->IsValue() || child->GetName() != name.c_str())
            continue;
        count += last ? 1 : CountCopies(rError, reference, static_cast<zimImportableInstance*>(child),
                                        uint16_t(level + 1));
    }
    return count;
}

zccValue* zimExpressionEvaluator::EvaluateNumCopies(zpError& rError, const zimAttNumCopiesFunctionExpression& node)
{
    const zimAttImportableRef& reference = node.GetImportableRef();
    uint32_t count = 0;
    // CountCopies reads the part at its level before testing for the end, so an empty reference
    // must not reach it. Without an instance the count is 0.
    if (mInstance != nullptr && reference.GetCount() > 0)
        count = CountCopies(rError, reference, mInstance, 0);
    if (rError.IsError())
        return nullptr;
    return NewRaw(rError, kIntegerType, count, __LINE__);
}

// ------------------------------------------------------------ mapping targets

namespace {

zctFormID PartID(zpError& rError, const zctAttVarListPartBase& parts, uint16_t index)
{
    zimAttRefPart part;
    // Overwrites rError, so call this only while no error is pending. The id is meaningful only if
    // rError is still OK afterwards.
    rError = parts.GetAt(index, part);
    zpString name;
    part.GetName(name);
    return zctFormID(name);
}

zctFormID FieldID(const zimAttFieldAddress& address)
{
    zpString name;
    address.GetFieldPart().GetName(name);
    return zctFormID(name);
}

// The field id, then every id of the list.
std::unique_ptr<std::vector<zctFormID>> ListIDs(zpError& rError, const zimAttFieldAddress& address,
                                                const zctAttVarListPartBase& fields)
{
    auto ids = std::make_unique<std::vector<zctFormID>>();
    // The address's own field has to come first: GetExistingTargets takes the row count from the
    // front id.
    ids->push_back(FieldID(address));
    for (uint16_t i = 0; rError.IsOK() && i < fields.GetCount(); ++i)
        ids->push_back(PartID(rError, fields, i));
    return ids;
}

// A target over a built address; a failed allocation is code 3 and frees the address.
std::unique_ptr<zimImportableMappingTarget> NewTarget(zpError& rError, uint16_t kind,
                                                      std::unique_ptr<zccFormAddress> address, const zctFormID* field,
                                                      uint16_t row, uint32_t line)
{
    auto* target = new (std::nothrow) zimImportableMappingTarget(kind, address.get(), field, row, nullptr);
    if (target == nullptr) {
        rError = zpCodedError(3, kThisFile, line, "no memory for a mapping target");
        return nullptr;
    }
    // The target now holds the raw pointer, so the unique_ptr has to let go. Releasing it any
    // earlier would lose the address if the allocation failed.
    address.release();
    return std::unique_ptr<zimImportableMappingTarget>(target);
}

}  // namespace

// Matches one level of form ids per call and goes down to the next with each match as parent; only
// forms matching the last level give an address. With two forms on the first level that hold two
// matching children each, four addresses result. They come in depth-first order, which
// GetExistingTargets relies on when it wants the last form.
void zimExpressionEvaluator::FindMatchingForms(zpError& rError, const zctAttVarListPartBase& levels, zccForm* parent,
                                               uint16_t level, AddressList& out)
{
    if (rError.IsError() || mFormSet == nullptr || level >= levels.GetCount())
        return;
    const zctFormID id = PartID(rError, levels, level);
    if (rError.IsError())
        return;
    std::vector<zccForm*> matches;
    if (parent != nullptr) {
        // Below the first level only the direct children of the matched parent are candidates, so
        // each level of the address must correspond to one step down.
        for (uint16_t i = 0; i < parent->GetChildCount(); ++i) {
            auto* form = dynamic_cast<zccForm*>(parent->GetChildAt(i));
            if (form != nullptr && form->GetFormID() == id)
                matches.push_back(form);
        }
    } else {
        // The form set finds the forms of one id without walking every form: an import into a
        // form set of many copies stays linear.
        std::vector<zccFormBase*> forms;
        // An anchored evaluator starts from its anchor alone and does not search the form set; if
        // the anchor is null, nothing matches.
        if (!mAnchored)
            forms = mFormSet->GetFormsByFormID(id);
        else if (mAnchor != nullptr)
            forms.push_back(const_cast<zccFormBase*>(mAnchor));
        for (zccFormBase* each : forms) {
            auto* form = dynamic_cast<zccForm*>(each);
            // Every form of the list with that id, child forms included.
            if (form != nullptr && form->GetFormID() == id)
                matches.push_back(form);
        }
    }
    const bool last = level + 1u >= levels.GetCount();
    for (zccForm* form : matches) {
        if (rError.IsError())
            return;
        if (!last) {
            FindMatchingForms(rError, levels, form, uint16_t(level + 1), out);
            continue;
        }
        try {
            auto address = std::make_unique<zccFormAddress>(rError, form);
            if (rError.IsOK())
                out.push_back(std::move(address));
        } catch (const std::bad_alloc&) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a form address");
        }
    }
}

// Lists the places that exist already, one target for each form, used row, or row holding a value
// in one of the listed fields. Targets are appended to out. The lastOnly flag affects only the
// kFieldRows case; the other kinds list everything they find.
void zimExpressionEvaluator::GetExistingTargets(zpError& rError, const zimAttImportableMappingTarget& target,
                                                TargetList& out, bool lastOnly)
{
    if (rError.IsError())
        return;
    try {
        AddressList forms;
        zimAttFormAddress formAddress;
        zimAttFieldAddress fieldAddress;
        switch (target.GetTargetKind()) {
        case zimAttImportableMappingTarget::kForms:
            if (!target.BindFormAddress(formAddress))
                return;
            FindMatchingForms(rError, formAddress.GetLevels(), nullptr, 0, forms);
            for (auto& address : forms)
                out.push_back(std::make_unique<zimImportableMappingTarget>(zimImportableMappingTarget::kForm,
                                                                           address.release(), nullptr, 0, nullptr));
            return;
        case zimAttImportableMappingTarget::kFieldRows: {
            if (!target.BindFieldAddress(fieldAddress))
                return;
            const zctFormID field = FieldID(fieldAddress);
            // Remembers how many entries the caller had in out, so that lastOnly replaces only
            // what this call has added.
            const size_t mark = out.size();
            FindMatchingForms(rError, fieldAddress.GetLevels(), nullptr, 0, forms);
            for (auto& address : forms) {
                // The addresses are turned back into forms here. A form that cannot be found ends
                // the enumeration, with or without an error, and targets added so far remain.
                zccForm* form = address->FindForm(rError);
                if (form == nullptr || rError.IsError())
                    break;
                const uint16_t last = form->GetLastUsedRow(rError, field);
                if (lastOnly) {
                    // The list's last entry is the last form's highest used row: looked for from the top.
                    for (uint16_t row = last; rError.IsOK() && row >= 1; --row)
                        if (form->IsRowUsedByArrayID(rError, field, row) && rError.IsOK()) {
                            // A later form with a used row replaces the entry of an earlier one; a
                            // form without any leaves it alone. If the first form's highest used
                            // row is 4 and the second's is 2, the result is row 2 of the second
                            // form.
                            out.resize(mark);
                            out.push_back(std::make_unique<zimImportableMappingTarget>(
                                zimImportableMappingTarget::kFieldRow, new zccFormAddress(*address), &field, row,
                                nullptr));
                            break;
                        }
                    continue;
                }
                for (uint16_t row = 1; rError.IsOK() && row <= last; ++row)
                    if (form->IsRowUsedByArrayID(rError, field, row) && rError.IsOK())
                        out.push_back(std::make_unique<zimImportableMappingTarget>(
                            zimImportableMappingTarget::kFieldRow, new zccFormAddress(*address), &field, row, nullptr));
            }
            return;
        }
        case zimAttImportableMappingTarget::kFieldList: {
            if (!target.BindFieldAddress(fieldAddress))
                return;
            std::unique_ptr<std::vector<zctFormID>> ids = ListIDs(rError, fieldAddress, target.GetFieldList());
            // If building the id list failed, this returns at once and forms stays empty, so the
            // loop below does nothing.
            FindMatchingForms(rError, fieldAddress.GetLevels(), nullptr, 0, forms);
            for (auto& address : forms) {
                zccForm* form = address->FindForm(rError);
                if (form == nullptr || rError.IsError())
                    break;
                // The values stay locked for the whole walk over this form. A failed lock leaves
                // without unlocking; after a successful one, each way out below has to unlock
                // exactly once.
                form->LockValues(rError);
                if (rError.IsError())
                    break;
                // A failure inside the walk unlocks the form in hand before it ends the enumeration.
                try {
                    // The first id alone sets how many rows are walked; the other fields are
                    // checked at the same row numbers.
                    const uint16_t rows = form->GetTableRowCountOfFieldByID(rError, ids->front());
                    for (uint16_t row = 1; rError.IsOK() && row <= rows; ++row) {
                        bool used = false;
                        // One field with a value is enough to make the row count, and once one is
                        // found the remaining fields are not looked up. For example, a row with
                        // only its third field filled gives one target.
                        for (const zctFormID& id : *ids)
                            used = used || form->GetFieldValue(rError, id, row, false) != nullptr;
                        if (used && rError.IsOK())
                            out.push_back(std::make_unique<zimImportableMappingTarget>(
                                zimImportableMappingTarget::kFieldList, new zccFormAddress(*address), nullptr, row,
                                new std::vector<zctFormID>(*ids)));
                    }
                } catch (const std::bad_alloc&) {
                    // The handler at the end of the function cannot reach this form, so the lock
                    // has to be given back here.
                    form->UnlockValues();
                    rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a mapping target");
                    return;
                } catch (const zpExceptionBase& raised) {
                    form->UnlockValues();
                    rError = zpError(raised);
                    return;
                }
                // Also reached when rError was set without an exception; the next form's FindForm
                // test then ends the loop.
                form->UnlockValues();
            }
            return;
        }
        default: return;
        }
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a mapping target");
    }
}

// Gives the form id at the top level of the target's address. False without an error means the
// target is of another kind or has no levels; false with an error means the part could not be
// read, and out is then not to be used.
bool zimExpressionEvaluator::GetFirstFormID(zpError& rError, const zimAttImportableMappingTarget& target,
                                            zctFormID& out)
{
    if (rError.IsError())
        return false;
    zimAttFormAddress formAddress;
    zimAttFieldAddress fieldAddress;
    // Points into one of the two address objects above, so these must stay declared at function
    // scope and outlive its last use.
    const zctAttVarListPartBase* levels = nullptr;
    if (target.GetTargetKind() == zimAttImportableMappingTarget::kForms && target.BindFormAddress(formAddress))
        levels = &formAddress.GetLevels();
    else if ((target.GetTargetKind() == zimAttImportableMappingTarget::kFieldRows ||
              target.GetTargetKind() == zimAttImportableMappingTarget::kFieldList) &&
             target.BindFieldAddress(fieldAddress))
        levels = &fieldAddress.GetLevels();
    if (levels == nullptr || levels->GetCount() == 0)
        return false;
    out = PartID(rError, *levels, 0);
    return rError.IsOK();
}

// Builds the address from the levels the target names, without looking for matching forms as
// FindMatchingForms does. A null result comes with rError set.
std::unique_ptr<zccFormAddress> zimExpressionEvaluator::BuildFormAddress(zpError& rError,
                                                                         const zimAttFormAddress& address)
{
    if (rError.IsError())
        return nullptr;
    try {
        auto built = std::make_unique<zccFormAddress>(rError, mFormSet, "", 1, 1);
        const zctAttVarListPartBase& levels = address.GetLevels();
        zimAttRefPart part;
        zpString name;
        // Carried from one GetInOrder call to the next, so it is set up outside the loop, and the
        // levels are to be read one after another from the first.
        uint32_t place = 0;
        for (uint16_t i = 0; rError.IsOK() && i < levels.GetCount(); ++i) {
            rError = levels.GetInOrder(i, part, place);
            if (rError.IsError())
                break;
            part.GetName(name);
            // A repeating level starts at copy 1, any other gets 0: a repeating form with a single
            // form below it gives the copies 1 and 0.
            built->AppendLevel(rError, zctFormID(name), part.IsRepeating() ? 1 : 0, 1);
        }
        return rError.IsOK() ? std::move(built) : nullptr;
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a form address");
        return nullptr;
    }
}

std::unique_ptr<zimImportableMappingTarget> zimExpressionEvaluator::NewFormTarget(zpError& rError,
                                                                                  const zimAttFormAddress& address)
{
    std::unique_ptr<zccFormAddress> built = BuildFormAddress(rError, address);
    if (!built)
        return nullptr;
    // A form target names no field and uses row 0; the field targets below start at row 1.
    return NewTarget(rError, zimImportableMappingTarget::kForm, std::move(built), nullptr, 0, __LINE__);
}

std::unique_ptr<zimImportableMappingTarget> zimExpressionEvaluator::NewFieldTarget(zpError& rError,
                                                                                   const zimAttFieldAddress& address)
{
    std::unique_ptr<zccFormAddress> built = BuildFormAddress(rError, address);
    if (!built)
        return nullptr;
    const zctFormID field = FieldID(address);
    // The row is fixed at 1 and does not depend on which rows are in use; GetExistingTargets is
    // the one that reports those.
    return NewTarget(rError, zimImportableMappingTarget::kFieldRow, std::move(built), &field, 1, __LINE__);
}

std::unique_ptr<zimImportableMappingTarget> zimExpressionEvaluator::NewFieldListTarget(
    zpError& rError, const zimAttFieldAddress& address, const zctAttVarListPartBase& fields)
{
    std::unique_ptr<zccFormAddress> built = BuildFormAddress(rError, address);
    if (!built)
        return nullptr;
    try {
        // The list may fail by rError or by an exception; in both cases built still owns the
        // address and frees it. Both pointers are released only when the target is made.
        std::unique_ptr<std::vector<zctFormID>> ids = ListIDs(rError, address, fields);
        if (rError.IsError())
            return nullptr;
        return std::make_unique<zimImportableMappingTarget>(zimImportableMappingTarget::kFieldList, built.release(),
                                                            nullptr, 1, ids.release());
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a mapping target");
        return nullptr;
    }
}
