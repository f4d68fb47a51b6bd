// The importable mapping engine.
#include "Src/High/SS/Importables/imMapEng.h"

#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFAddrX.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccLockGd.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/Import/giGenImp.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imInst.h"
#include "Src/High/SS/Importables/imMapIdx.h"
#include "Src/High/SS/Importables/imMapTgt.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctTableList.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pExcept.h"

// Runs the mapping statements of an importable against one instance and puts the resulting values
// into the fields of a target form. A run enters through MapInstance (Run wraps it for a plain
// form address), which loads the mapping, lets Prepare undo or clear earlier data, and then
// executes the statement list. Statements resolve expressions into values, AssignValues groups
// these by field address, and WriteField settles collisions before AssignToField hands the
// converted value to mImport. Errors travel in rError; Check turns them into exceptions that
// MapInstance catches and stores back in rError. The instance, target, callbacks and mapping are
// members set for one run at a time and reset at its end, so the helper methods work only inside a
// run.
static const char kThisFile[] = "Src/High/SS/Importables/zimImportableMappingEngine";

namespace {

// This code does not end the run: TargetRowExists reads it as "no such row", and WriteField passes
// it to Absorb532, which clears it and at most writes a log line.
constexpr Error_t_t kAddressLevel = 532;

// Throws a held error, so that the run ends at its first failure.
void Check(const zpError& rError)
{
    // Callers go on after Check as if no error were possible, so the throw must leave them.
    // MapInstance catches it.
    if (rError.IsError())
        rError.Throw();
}

// The error is thrown through Check, so callers use their pointer right after this call without a
// second test.
void NoMemory(zpError& rError, uint32_t line)
{
    rError = zpCodedError(3, kThisFile, line, "out of memory while mapping an instance");
    Check(rError);
}

// The child form attached to the field's element (an itemization), or null.
zccForm* AttachedChild(zccForm* form, uint16_t fieldNumber, uint16_t index)
{
    // Children that are not zccForm objects are passed over, and with several matches the first in
    // child order wins.
    for (uint16_t i = 0; i < form->GetChildCount(); ++i) {
        auto* child = dynamic_cast<zccForm*>(form->GetChildAt(i));
        if (child != nullptr && child->GetParentFieldNumber() == fieldNumber && child->GetParentFieldIndex() == index)
            return child;
    }
    return nullptr;
}

// The table (1-based) that holds the field, 0 for none.
uint16_t TableOf(zpError& rError, zccForm* form, uint16_t fieldNumber)
{
    // 0 also comes back when the fields cannot be locked, with rError set. Callers have to look at
    // rError to tell a field outside any table from a failure.
    zctForm* formTemplate = form->GetFormTemplate();
    if (rError.IsError() || formTemplate == nullptr || fieldNumber == 0)
        return 0;
    rError = formTemplate->LockFields();
    if (rError.IsError())
        return 0;
    const uint16_t table = formTemplate->GetTableIndexOfField(fieldNumber);
    formTemplate->UnlockFields();
    return table;
}

// An amount text in its usual form ("$1234.5" gives "1,234.50"); other texts stay.
void NormaliseAmount(zpString& text)
{
    if (text.IsEmpty())
        return;
    // The "$" is taken out of a copy, so a text that does not parse keeps its sign.
    std::string copy = text.GetText();
    if (const size_t dollar = copy.find('$'); dollar != std::string::npos)
        copy.erase(dollar, 1);
    // The parse has an error of its own, because a text that is no amount is normal here and must
    // not fail the run.
    zpError parse(0);
    zccValue value(parse, 11, copy.c_str(), 0);
    zpString normal;
    if (parse.IsOK())
        value.GetText(parse, normal, 1);
    if (parse.IsOK())
        text = normal;
}

// Digits behind the decimal point of a number text.
uint16_t DecimalsOf(const char* text)
{
    // Trailing zeros count and the first character that is no digit ends the count: "12.50" gives
    // 2, "12." gives 0 and "1.2a3" gives 1.
    const char* point = std::strchr(text, '.');
    if (point == nullptr)
        return 0;
    uint16_t count = 0;
    for (const char* at = point + 1; *at >= '0' && *at <= '9'; ++at)
        ++count;
    return count;
}

// A new value of type from text (null: a raw 0), no flags; null without memory.
zccValue* NewValue(zpError& rError, uint8_t type, const char* text)
{
    // Only a lack of memory gives null. A text that does not parse gives a value object together
    // with an error in rError, so callers test both.
    try {
        return text != nullptr ? new zccValue(rError, type, text, 0) : new zccValue(rError, type, 0u, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

// With checkOnly set, WriteField still asks its collision questions but returns before it creates
// a form or stores a value.
zimImportableMappingEngine::zimImportableMappingEngine(zimImportableMappingIndex* index, uint8_t checkOnly)
    : mIndex(index), mCheckOnly(checkOnly)
{
}

zimImportableMappingEngine::~zimImportableMappingEngine() = default;

// ---------------------------------------------------------------- the runs

void zimImportableMappingEngine::MapInstance(zpError& rError, zimImportableInstance* instance,
                                             zimImportableMappingTarget* target, zimErrorLog* log,
                                             zimImportCollisionCallback* collision, zimImportStatusCallback* status,
                                             uint16_t usesAccrualBasis)
{
    if (rError.IsError())
        return;
    if (instance == nullptr || target == nullptr || mIndex == nullptr) {
        rError = zpCodedError(5, kThisFile, __LINE__, "an instance, a target and a mapping index are needed");
        return;
    }
    // Each run gets a new evaluator. It outlives the run, but the next run replaces it, so nothing
    // set on it carries over.
    mEvaluator.reset(new (std::nothrow) zimExpressionEvaluator(instance->GetFactory()));
    if (mEvaluator == nullptr) {
        rError = 3;
        return;
    }
    mEvaluator->SetUsesAccrualBasis(usesAccrualBasis);
    // The run that keeps its mappings finds value references through the name index too.
    mEvaluator->SetWalkEveryChild(!mIndex->KeepsMappings());
    mEvaluator->SetFormSet(instance->GetFormSet());
    // These pointers are borrowed from the caller for the length of the run and are set to null
    // again below.
    mInstance = instance;
    mTarget = target;
    mLog = log;
    mCollision = collision;
    mStatus = status;
    try {
        // A kept mapping belongs to the index, and its decoded statements, expressions and
        // addresses are used again in later runs. Otherwise the mapping is loaded into mOwnMapping
        // for this run alone. mMapping points at whichever of the two applies.
        if (mIndex->KeepsMappings()) {
            mKept = mIndex->GetKeptMapping(rError, instance->GetName());
            mMapping = mKept != nullptr ? mKept->mapping.get() : nullptr;
        } else {
            mOwnMapping = mIndex->GetMapping(rError, instance->GetName());
            mMapping = mOwnMapping.get();
        }
        // Load failures are thrown inside the try block too, so that they pass through the same
        // cleanup as a failure in a statement.
        Check(rError);
        if (mMapping == nullptr)
            Check(rError = zpCodedError(kimErrNoMapping, kThisFile, __LINE__, "the importable has no mapping"));
        mWrittenCount = 0;
        mLastNotification = 0;
        Prepare(rError);
        ExecuteStatementList(rError, mMapping->GetStatements());
    } catch (const zpExceptionBase& exception) {
        rError = exception;
    }
    // From here on the code runs after success and failure alike. The import is dropped while the
    // mapping, the instance and the target are still set.
    mImport.reset();
    mWrittenCount = 0;
    mLastNotification = 0;
    if (mOwnMapping != nullptr) {
        // An unload error is reported only when the run itself went well, so that it does not
        // cover the first failure.
        const zpError unloaded = mOwnMapping->Unload();
        if (rError.IsOK() && unloaded.IsError())
            rError = unloaded;
        mOwnMapping.reset();
    }
    mMapping = nullptr;
    mKept = nullptr;
    mEvaluator->SetUsesAccrualBasis(0);
    mInstance = nullptr;
    mTarget = nullptr;
    mLog = nullptr;
    mCollision = nullptr;
    mStatus = nullptr;
}

// Wraps a copy of base in a target of kind kForm and takes the error log and the collision
// callback from the factory of the source. The two unnamed numbers have no effect.
void zimImportableMappingEngine::Run(zpError& rError, zimImportableInstance* source, const zccFormAddress& base,
                                     uint32_t /*first*/, uint32_t /*second*/, zimImportStatusCallback* progress,
                                     uint16_t option)
{
    if (rError.IsError())
        return;
    if (source == nullptr) {
        rError = zpCodedError(5, kThisFile, __LINE__, "no source to map");
        return;
    }
    auto* address = new (std::nothrow) zccFormAddress(base);
    auto target = std::unique_ptr<zimImportableMappingTarget>(
        address != nullptr ? new (std::nothrow) zimImportableMappingTarget(zimImportableMappingTarget::kForm, address,
                                                                           nullptr, 0, nullptr)
                           : nullptr);
    // Without a target nobody has taken over the address, so it is deleted here. If the address
    // itself could not be allocated, it is null and the delete does nothing.
    if (target == nullptr) {
        delete address;
        rError = 3;
        return;
    }
    zimImportableFactory* factory = source->GetFactory();
    MapInstance(rError, source, target.get(), &factory->GetErrorLog(), factory->GetCollisionCallback(), progress,
                option);
}

// The order matters: old data is undone first, then the import object is made, then mapped fields
// are cleared through it, and the collision contexts come last because they are built from the
// data still on the form.
void zimImportableMappingEngine::Prepare(zpError& rError)
{
    // State 1 passes null, so that the targets to undo are looked up from the instance, and does
    // so only below an ancestor in state 2. In the other states just the given target is undone,
    // and not in a check-only run.
    if (mInstance->GetImportState() == 1) {
        const zimImportableInstance* ancestor = mInstance->FindStateAncestor();
        if (ancestor != nullptr && ancestor->GetImportState() == 2)
            UndoPreviousImport(rError, nullptr);
    } else if (!mCheckOnly) {
        UndoPreviousImport(rError, mTarget);
    }
    // UndoPreviousImport leaves mImport empty, so the import used for the writing is made here. It
    // has to exist before ClearMappedFields, which clears through it.
    if (mImport == nullptr) {
        mImport = mInstance->NewGeneralImport(rError, *mTarget);
        Check(rError);
    }
    if (mInstance->GetReplaceFlag() == 1)
        ClearMappedFields(rError);
    BuildCollisionContexts(rError);
    // In counting mode 0 progress goes by the clock. Starting from now makes the first report wait
    // a full interval.
    if (mStatus != nullptr && mStatus->GetCountingMode() == 0)
        mLastNotification = uint32_t(std::time(nullptr));
}

// ---------------------------------------------------------------- statements

void zimImportableMappingEngine::ExecuteStatementList(zpError& rError,
                                                      const zimAttImportableMappingStatementList& list)
{
    Check(rError);
    // A kept list holds wrappers and slots side by side, where slot i belongs to wrapper i.
    // Passing the slot's address lets ExecuteStatement store the decoded statement there, so that
    // the next pass needs no lookup.
    if (auto* kept = mKept != nullptr ? mKept->ListOf(list) : nullptr) {
        for (size_t i = 0; i < kept->wrappers.size(); ++i)
            ExecuteStatement(rError, kept->wrappers[i], &kept->slots[i]);
        return;
    }
    // Without a kept list the statements are read one after the other into a single wrapper. place
    // is carried from call to call as the reading position, so it starts at 0 and the indexes must
    // rise by one.
    const zctAttVarListPartBase& statements = list.GetStatements();
    zimAttImportableMappingStatementWrapper wrapper;
    uint32_t place = 0;
    for (uint16_t i = 0; i < statements.GetCount(); ++i) {
        rError = statements.GetInOrder(i, wrapper, place);
        Check(rError);
        ExecuteStatement(rError, wrapper);
    }
}

// Looks for the decoded statement in three steps, cheapest first: the slot, then the kept mapping,
// then decoding the wrapper.
void zimImportableMappingEngine::ExecuteStatement(zpError& rError,
                                                  const zimAttImportableMappingStatementWrapper& wrapper,
                                                  const zimAttImportableMappingStatement** slot)
{
    Check(rError);
    const zimAttImportableMappingStatement* statement = slot != nullptr ? *slot : nullptr;
    if (statement == nullptr && mKept != nullptr)
        statement = mKept->FindStatement(wrapper);
    std::unique_ptr<zimAttImportableMappingStatement> own;
    if (statement == nullptr) {
        own = wrapper.NewStatement(rError);
        Check(rError);
        if (own == nullptr)
            Check(rError = zpCodedError(3, kThisFile, __LINE__, "a mapping statement of an unknown kind"));
        // If the statement is kept, own comes back empty and the kept mapping holds it. If not, it
        // stays in own, which lives until RunStatement returns and so covers nested statements as
        // well.
        statement = mKept != nullptr ? mKept->KeepStatement(wrapper, own) : nullptr;
        if (statement == nullptr)
            statement = own.get();
    }
    // The slot takes only a kept statement: one decoded for this run alone goes with it.
    if (slot != nullptr && own == nullptr)
        *slot = statement;
    RunStatement(rError, *statement);
}

// The result may point into own, so the caller must hold own for as long as it uses the
// expression. Null without an error means that the wrapper gave no expression.
const zimAttExpression* zimImportableMappingEngine::ExpressionOf(zpError& rError, const zimAttExpressionWrapper& wrapper,
                                                                std::unique_ptr<zimAttExpression>& own)
{
    if (const zimAttExpression* kept = mKept != nullptr ? mKept->FindExpression(wrapper) : nullptr)
        return kept;
    own = mEvaluator->CreateExpression(rError, wrapper);
    Check(rError);
    if (own == nullptr)
        return nullptr;
    const zimAttExpression* kept = mKept != nullptr ? mKept->KeepExpression(wrapper, own) : nullptr;
    return kept != nullptr ? kept : own.get();
}

// The casts rely on GetKind matching the class of the statement. A nested list goes back to
// ExecuteStatementList, so lists and conditions can nest to any depth.
void zimImportableMappingEngine::RunStatement(zpError& rError, const zimAttImportableMappingStatement& statement)
{
    switch (statement.GetKind()) {
    case zimAttImportableMappingStatement::kAssign:
        ExecuteAssignment(rError, static_cast<const zimAttImportableMappingAssignmentStatement&>(statement));
        break;
    case zimAttImportableMappingStatement::kItemize:
        ExecuteItemize(rError, static_cast<const zimAttImportableMappingItemizeStatement&>(statement));
        break;
    case zimAttImportableMappingStatement::kIf:
        ExecuteIf(rError, static_cast<const zimAttImportableMappingIfStatement&>(statement));
        break;
    case zimAttImportableMappingStatement::kList:
        ExecuteStatementList(rError, static_cast<const zimAttImportableMappingStatementList&>(statement));
        break;
    default: Check(rError = zpCodedError(3, kThisFile, __LINE__, "a mapping statement of an unknown kind"));
    }
}

// A value reference can add none, one or several values to out; any other expression adds exactly
// one, 1 for true and 0 for false. A wrapper without an expression adds nothing, and the
// assignment then writes nothing.
void zimImportableMappingEngine::ResolveExpression(zpError& rError, const zimAttExpressionWrapper& wrapper,
                                                   ValueList& out)
{
    std::unique_ptr<zimAttExpression> own;
    const zimAttExpression* node = ExpressionOf(rError, wrapper, own);
    if (node == nullptr)
        return;
    if (node->GetKind() == kimExprValueRef) {
        mEvaluator->ResolveValueReference(rError, static_cast<const zimAttValueRefExpression&>(*node).GetValueRef(),
                                          out);
        Check(rError);
        return;
    }
    // Anything else is a yes/no constant: a literal by its text, another node by its value.
    uint16_t constant = 0;
    if (node->GetKind() == kimExprLiteral)
        constant = static_cast<const zimAttLiteralExpression&>(*node).IsTrue() ? 1 : 0;
    else
        constant = mEvaluator->EvaluateCondition(rError, *node);
    Check(rError);
    auto value = std::unique_ptr<zimGenericMappingValue>(new (std::nothrow) zimGenericMappingValue(rError, constant));
    if (value == nullptr)
        NoMemory(rError, __LINE__);
    Check(rError);
    out.push_back(std::move(value));
}

// No descriptions are passed, so values that fall on the same field are merged into one by
// WriteField instead of becoming separate lines.
void zimImportableMappingEngine::ExecuteAssignment(zpError& rError,
                                                   const zimAttImportableMappingAssignmentStatement& statement)
{
    Check(rError);
    mEvaluator->SetInstance(mInstance);
    ValueList values;
    ResolveExpression(rError, statement.GetValue(), values);
    AssignValues(rError, values, statement.GetAddress(), nullptr);
}

// Amounts and descriptions are resolved apart and paired by position. With three amounts and two
// descriptions the third amount goes without one; descriptions beyond the last amount are dropped.
void zimImportableMappingEngine::ExecuteItemize(zpError& rError,
                                                const zimAttImportableMappingItemizeStatement& statement)
{
    Check(rError);
    mEvaluator->SetInstance(mInstance);
    ValueList amounts, descriptions;
    ResolveExpression(rError, statement.GetAmounts(), amounts);
    ResolveExpression(rError, statement.GetDescriptions(), descriptions);
    AssignValues(rError, amounts, statement.GetAddress(), &descriptions);
}

void zimImportableMappingEngine::ExecuteIf(zpError& rError, const zimAttImportableMappingIfStatement& statement)
{
    Check(rError);
    mEvaluator->SetInstance(mInstance);
    // Evaluates the condition and runs one side. A missing condition counts as false and so takes
    // the else side. The expression is held in own while the chosen statement runs.
    auto branch = [&] {
        std::unique_ptr<zimAttExpression> own;
        const zimAttExpression* condition = ExpressionOf(rError, statement.GetCondition(), own);
        const uint16_t holds = condition != nullptr ? mEvaluator->EvaluateCondition(rError, *condition) : 0;
        Check(rError);
        if (holds && statement.HasThen())
            ExecuteStatement(rError, statement.GetThen());
        else if (!holds && statement.HasElse())
            ExecuteStatement(rError, statement.GetElse());
    };
    // Inside an outer restriction the evaluator already looks at one occurrence, so a nested
    // condition is evaluated once and leaves that restriction in place.
    if (!statement.HasValueRef() || mEvaluator->IsRestricted()) {
        branch();
        return;
    }
    ValueList values;
    mEvaluator->ResolveValueReference(rError, statement.GetValueRef(), values);
    Check(rError);
    bool unrestrictedDone = false;
    for (const auto& value : values) {
        // The deepest repeating level names the occurrence to restrict to. If levels 0 and 2
        // repeat, deepest ends as 2, the name is asked for with 3 and the occurrence is read at
        // level 2.
        int deepest = -1;
        for (uint16_t level = 0; level < value->GetDepth(); ++level)
            if (value->IsRepeatingAt(level))
                deepest = level;
        if (deepest < 0 || value->GetImportableValue() == nullptr) {
            // A value that repeats at no level gives no restriction: the condition is evaluated once.
            if (!unrestrictedDone)
                branch();
            unrestrictedDone = true;
            continue;
        }
        zpString name;
        value->GetImportableValue()->GetAncestorName(uint16_t(deepest + 1), name);
        // While this is set, the condition and the statements below it resolve against this one
        // occurrence. With values in occurrences 1, 2 and 3 the branch runs three times.
        mEvaluator->SetRestriction(name, value->GetOccurrence(uint16_t(deepest)));
        try {
            branch();
        } catch (...) {
            // The restriction has to go on the error path too, since IsRestricted decides how
            // later conditions run.
            mEvaluator->ClearRestriction();
            throw;
        }
        mEvaluator->ClearRestriction();
    }
}

// ---------------------------------------------------------------- values into fields

void zimImportableMappingEngine::AssignValues(zpError& rError, ValueList& values,
                                              const zimAttFieldAddress& attribute, ValueList* descriptions)
{
    // Neighbouring values with the same address gather in pending and are written together once
    // the address changes. Values for rows 1, 1, 2 give two writes, the first with two values;
    // rows 1, 2, 1 give three writes, because only neighbours are joined.
    std::unique_ptr<zimFieldAddress> previous;
    std::unique_ptr<zimWrappedValues> pending;
    auto flush = [&] {
        if (pending != nullptr && previous != nullptr)
            WriteField(rError, *previous, *pending);
        pending.reset();
    };
    const uint32_t kind = mTarget->GetKind();
    const zimFieldAddress* prototype = nullptr;  // the kept address, once found: the same for every value
    for (size_t i = 0; i < values.size(); ++i) {
        // The value is moved out, so the caller's list holds nulls afterwards.
        std::unique_ptr<zimGenericMappingValue> value = std::move(values[i]);
        std::unique_ptr<zimGenericMappingValue> description;
        if (descriptions != nullptr && i < descriptions->size())
            description = std::move((*descriptions)[i]);
        std::unique_ptr<zimFieldAddress> address = NewFieldAddress(rError, attribute, prototype);
        if (address == nullptr)
            NoMemory(rError, __LINE__);
        Check(rError);
        // For a row or list target the first open level belongs to the target's own index. It must
        // be filled before the occurrences of the value, which would otherwise take that level.
        if (kind == zimImportableMappingTarget::kFieldRow || kind == zimImportableMappingTarget::kFieldList)
            address->SetIndex(address->GetFirstRepeatingLevel(), mTarget->GetIndex());
        // Each repeating level of the value, outermost first, fills the next open level of the
        // address. A value at occurrences 2 and 3 turns two open levels into 2 and 3. Once no
        // level is open, further occurrences are ignored.
        for (uint16_t level = 0; !address->IsSingle() && level < value->GetDepth(); ++level)
            if (value->IsRepeatingAt(level))
                address->SetIndex(address->GetFirstRepeatingLevel(), value->GetOccurrence(level));
        if (address->IsSingle()) {
            // Substitution comes before the comparison, so two addresses that become equal through
            // it share one group.
            address->ApplySubstitution(rError, mMapping->GetSubstitutions());
            Check(rError);
            if (pending != nullptr && previous != nullptr && !previous->IsNotEqual(*address)) {
                pending->Add(rError, value.release(), description.release());
            } else {
                // The older group is written before the new one starts, which keeps the writes in
                // the order of the values.
                flush();
                pending.reset(new (std::nothrow) zimWrappedValues(rError, value.release(), description.release()));
                if (pending == nullptr)
                    NoMemory(rError, __LINE__);
            }
            Check(rError);
            previous = std::move(address);
            continue;
        }
        // An address that is still open goes to each row that exists on the target. The pending
        // group is written first to keep the order; if no row exists, the value is written
        // nowhere.
        flush();
        std::vector<std::unique_ptr<zimFieldAddress>> completions;
        ExpandFieldAddress(rError, *address, completions);
        zimWrappedValues group(rError, value.release(), description.release());
        Check(rError);
        for (const auto& completion : completions)
            WriteField(rError, *completion, group);
    }
    flush();
}

// prototype is handed back to the caller and passed in again for the next value, so the kept
// address is looked up once per assignment and then only copied.
std::unique_ptr<zimFieldAddress> zimImportableMappingEngine::NewFieldAddress(zpError& rError,
                                                                             const zimAttFieldAddress& attribute,
                                                                             const zimFieldAddress*& prototype)
{
    if (prototype == nullptr && mKept != nullptr)
        prototype = mKept->FindAddress(attribute);
    if (prototype != nullptr) {
        // Besides the object itself, which gives null when it cannot be allocated, copying the
        // contents can throw, so both ways of running out of memory are handled. The caller treats
        // null as a lack of memory.
        try {
            return std::unique_ptr<zimFieldAddress>(new (std::nothrow) zimFieldAddress(*prototype));
        } catch (const std::bad_alloc&) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a field address");
            return nullptr;
        }
    }
    auto address = std::unique_ptr<zimFieldAddress>(new (std::nothrow) zimFieldAddress(rError, attribute));
    if (address != nullptr && rError.IsOK() && mKept != nullptr) {
        try {
            // A second copy is kept because the caller goes on to fill in indexes on the returned
            // one. The kept address must stay with its levels open for the values to come.
            auto copy = std::unique_ptr<zimFieldAddress>(new (std::nothrow) zimFieldAddress(*address));
            prototype = mKept->KeepAddress(attribute, copy);
        } catch (const std::bad_alloc&) {
            // Not kept: the next value reads it again.
        }
    }
    return address;
}

// Counts through the open positions like an odometer, the last one fastest, and collects the
// combinations that exist. If row 1 has two inner rows and row 2 has one, it tries (1,1), (1,2),
// (1,3), (2,1), (2,2), (3,1) and returns (1,1), (1,2), (2,1). Existing rows are expected to run on
// from 1, as the first gap ends a counter.
void zimImportableMappingEngine::ExpandFieldAddress(zpError& rError, const zimFieldAddress& address,
                                                    std::vector<std::unique_ptr<zimFieldAddress>>& out)
{
    std::vector<uint16_t> positions;
    for (uint16_t p = 0; p < address.GetLevelCount(); ++p) {
        zimFieldAddress probe(address);
        // A level repeats when it still counts among the open positions.
        const uint16_t before = probe.CountRepeating();
        // Setting a level to the index it already has closes it. If the count of open levels
        // drops, the level was open. The probe is a new copy for each level, so the address itself
        // stays unchanged.
        probe.SetIndex(p, probe.GetIndex(p));
        if (probe.CountRepeating() < before)
            positions.push_back(p);
    }
    // The element of the field itself is the position after the last level, which makes it the
    // fastest counter.
    if (address.GetFieldRepeating())
        positions.push_back(address.GetLevelCount());
    const uint16_t n = uint16_t(positions.size());
    if (n == 0)
        return;
    std::vector<uint16_t> counters(n, 1);
    for (;;) {
        auto copy = std::unique_ptr<zimFieldAddress>(new (std::nothrow) zimFieldAddress(address));
        if (copy == nullptr)
            NoMemory(rError, __LINE__);
        for (uint16_t j = 0; j < n; ++j)
            copy->SetIndex(positions[j], counters[j]);
        copy->ApplySubstitution(rError, mMapping->GetSubstitutions());
        Check(rError);
        // A counter at 65535 is treated like a missing row, because one more step would wrap it to
        // 0.
        if (TargetRowExists(rError, *copy) && counters[n - 1] < 0xFFFF) {
            out.push_back(std::move(copy));
            ++counters[n - 1];
            continue;
        }
        // TargetRowExists also returns false on an error, so this check keeps a failure from
        // passing as the end of the rows.
        Check(rError);
        if (!NextCombination(n, counters.data()))
            return;
    }
}

// Called after a miss. It finds the last counter above 1, sets it back to 1 and raises the one
// before it: (1,2,1) becomes (2,1,1). If every counter behind the first is 1, the miss came on a
// fresh start, as with (3,1,1), and the search is over.
bool zimImportableMappingEngine::NextCombination(uint16_t count, uint16_t* counters)
{
    for (uint16_t p = count; p-- > 1;) {
        if (counters[p] != 1) {
            counters[p] = 1;
            ++counters[p - 1];
            return true;
        }
    }
    return false;
}

// Starts from a copy of the target's form address, appends the levels of the mapped address and
// sets the field last. Errors are returned and not thrown, since callers have to look for
// kAddressLevel before they use Check.
std::unique_ptr<zccFormFieldAddress> zimImportableMappingEngine::BuildFieldAddress(zpError& rError,
                                                                                   const zimFieldAddress& address)
{
    if (rError.IsError())
        return nullptr;
    auto out = std::unique_ptr<zccFormFieldAddress>(new (std::nothrow) zccFormFieldAddress(*mTarget->GetFormAddress()));
    if (out == nullptr) {
        rError = 3;
        return nullptr;
    }
    out->SetFormSet(mTarget->GetFormAddress()->GetFormSet());
    zctFormID id;
    uint16_t index = 0;
    for (uint16_t p = 0; p < address.GetLevelCount() && rError.IsOK(); ++p) {
        address.GetLevel(p, id, index);
        out->AppendLevel(rError, id, index, 1);
    }
    address.GetField(id, index);
    out->Set(rError, id, index, true);
    if (rError.IsError())
        return nullptr;
    return out;
}

// A row exists if its field has a value, if the table reports the row as used, or if a child form
// is attached to the element. False with an error in rError means that the question could not be
// answered.
bool zimImportableMappingEngine::TargetRowExists(zpError& rError, const zimFieldAddress& address)
{
    std::unique_ptr<zccFormFieldAddress> built = BuildFieldAddress(rError, address);
    if (rError.GetCode() == kAddressLevel) {
        rError = 0;
        return false;
    }
    if (rError.IsError() || built == nullptr)
        return false;
    zccForm* form = built->FindForm(rError);
    if (rError.IsError() || form == nullptr)
        return false;
    // With element index 0 there is no row to test, so finding the form is enough.
    if (built->GetIndex() == 0)
        return true;
    const uint16_t fieldNumber = form->GetFieldNumber(rError, built->GetFieldID());
    if (rError.IsError() || fieldNumber == 0)
        return false;
    zccValueLockScope lock(rError, *form);
    if (!lock.IsLocked())
        return false;
    if (form->GetValue(rError, fieldNumber, built->GetIndex(), false) != nullptr)
        return true;
    const uint16_t table = TableOf(rError, form, fieldNumber);
    if (table != 0 && form->IsRowUsed(rError, table, built->GetIndex()))
        return true;
    return rError.IsOK() && AttachedChild(form, fieldNumber, built->GetIndex()) != nullptr;
}

// Does nothing for other error codes. The skipped write is logged only if the exception gives
// reason 5 and carries a text among its contexts; the first such text is used. Logging can set a
// new error, so callers use Check afterwards.
void zimImportableMappingEngine::Absorb532(zpError& rError, zimWrappedValues& group)
{
    if (rError.GetCode() != kAddressLevel)
        return;
    const char* reason = nullptr;
    if (const auto* exception = dynamic_cast<const zccFormAddressException*>(rError.GetException());
        exception != nullptr && exception->GetReason() == 5)
        for (const zpErrorContextBase* at = exception->GetContexts(); at != nullptr && reason == nullptr;
             at = at->GetNext())
            if (const auto* text = dynamic_cast<const zpCStringContext*>(at))
                reason = text->GetText();
    rError = 0;
    if (reason != nullptr && mLog != nullptr) {
        // The entry is named after the description of the first value in the group; with an empty
        // group the name stays empty.
        zpString name;
        if (group.GetCount() > 0)
            group.GetDescriptionText(rError, 0, name);
        mLog->AddInstanceError(rError, 2, name.GetText(), reason);
    }
}

void zimImportableMappingEngine::WriteField(zpError& rError, const zimFieldAddress& address,
                                            zimWrappedValues& group)
{
    Check(rError);
    std::unique_ptr<zccFormFieldAddress> built = BuildFieldAddress(rError, address);
    if (rError.GetCode() == kAddressLevel) {
        Absorb532(rError, group);
        Check(rError);
        return;
    }
    Check(rError);
    // This can move the address past existing copies or rows, so it has to come before the field
    // collision test and the form lookup, which both use the final address.
    ResolveContextCollision(rError, *built);
    if (rError.GetCode() == kAddressLevel) {
        Absorb532(rError, group);
        Check(rError);
        return;
    }
    Check(rError);
    const uint16_t choice = CheckFieldCollision(rError, *built, group);
    Check(rError);
    // Check-only runs stop after the questions have been asked and before the form could be
    // created.
    if (mCheckOnly)
        return;
    zccForm* form = built->FindOrCreateForm(rError, false);
    Check(rError);
    if (form == nullptr || group.IsEmpty() || choice == kKeep)
        return;
    const zctFormID fieldID = built->GetFieldID();
    const uint16_t index = built->GetIndex();
    zpString text;
    if (group.HasDescriptions()) {
        bool first = true;
        // Each amount and description pair becomes a line of its own. Pairs without either are
        // skipped, and a description without an amount gets an amount of 0.
        for (uint16_t j = 0; j < group.GetCount(); ++j) {
            const zccValue* amount = group.GetAt(j) != nullptr ? group.GetAt(j)->GetValue() : nullptr;
            const zccValue* description = group.GetDescriptionAt(j) != nullptr ? group.GetDescriptionAt(j)->GetValue()
                                                                                : nullptr;
            if (amount == nullptr && description == nullptr)
                continue;
            // The values are copied because the group keeps its own: AssignValues may write the
            // same group to several rows.
            std::unique_ptr<zccValue> ownAmount(amount != nullptr ? zimCopyValue(*amount)
                                                                  : NewValue(rError, 11, nullptr));
            std::unique_ptr<zccValue> ownDescription(description != nullptr ? zimCopyValue(*description) : nullptr);
            if (ownAmount == nullptr || (description != nullptr && ownDescription == nullptr))
                NoMemory(rError, __LINE__);
            group.GetDescriptionText(rError, j, text);
            Check(rError);
            // Only the first line written may replace. With kReplace and three lines the flags are
            // true, false, false; otherwise each line would remove the one before it.
            const bool replace = first && choice == kReplace;
            first = false;
            // A single pair is passed as a plain value, and AssignToField decides whether it has
            // to become a line. Its description then serves as text for the log.
            if (group.GetCount() == 1)
                AssignToField(rError, ownAmount.release(), nullptr, text, form, fieldID, index, replace, false);
            else
                AssignToField(rError, ownAmount.release(), ownDescription.release(), text, form, fieldID, index,
                              replace, true);
            // Absorbing the error inside the loop drops one line and lets the remaining ones go
            // on.
            Absorb532(rError, group);
            Check(rError);
        }
        return;
    }
    // Combine makes one new value of the whole group, which AssignToField takes over.
    zccValue* combined = group.Combine(rError);
    Check(rError);
    if (combined == nullptr)
        return;
    group.GetDescriptionText(rError, 0, text);
    AssignToField(rError, combined, nullptr, text, form, fieldID, index, choice == kReplace, false);
    Absorb532(rError, group);
    Check(rError);
}

// The first write into a context decides for the whole context. Replacing deletes the existing
// entries and closes the context; adding stores their count as an offset, and later addresses in
// that context are shifted by it without a new question.
void zimImportableMappingEngine::ResolveContextCollision(zpError& rError, zccFormFieldAddress& address)
{
    zimCollisionContext* context = nullptr;
    for (const auto& candidate : mContexts) {
        if (candidate->IsOpen() && candidate->ContainsAddress(rError, address)) {
            context = candidate.get();
            break;
        }
        if (rError.IsError())
            return;
    }
    if (context == nullptr)
        return;
    if (!context->IsOffsetSet()) {
        // Without a callback, or when it replaces without asking, the answer is to replace. If
        // asking is wanted but ListExisting finds nothing, no question is put and the data is
        // added.
        bool replace = true;
        if (mCollision != nullptr && mCollision->ReplaceWithoutAsking() == 0) {
            std::vector<zpString> existing;
            context->ListExisting(rError, existing);
            if (rError.IsError())
                return;
            replace = false;
            if (!existing.empty()) {
                zpString first, second;
                mInstance->GetDescription(rError, first, second);
                const uint16_t answer = rError.IsOK() ? mCollision->AskCopyCollision(rError, first, second, existing)
                                                      : 0;
                if (rError.IsError())
                    return;
                replace = answer == kReplace;
            }
        }
        // A check-only run never deletes: every context is decided as add.
        if (replace && !mCheckOnly) {
            context->DeleteExisting(rError);
            // Closing the context keeps later writes from matching it, which would delete what
            // this run has just written.
            context->ClearOpen();
        } else {
            context->SetOffset(context->CountExisting(rError));
        }
        if (rError.IsError())
            return;
    }
    if (context->GetOffset() != 0)
        context->ShiftAddress(rError, address);
}

// kReplace is the result wherever no question is needed, and on errors too, so callers must check
// rError before they use it. The question is put only if the field already holds data and can be
// itemized.
uint16_t zimImportableMappingEngine::CheckFieldCollision(zpError& rError, zccFormFieldAddress& address,
                                                         zimWrappedValues& group)
{
    if (rError.IsError() || mInstance->GetReplaceFlag() != 0 || mCollision == nullptr ||
        mCollision->ReplaceWithoutAsking() != 0 || group.IsEmpty())
        return kReplace;
    zccForm* form = address.FindForm(rError);
    if (rError.IsError() || form == nullptr)
        return kReplace;
    const uint16_t fieldNumber = form->GetFieldNumber(rError, address.GetFieldID());
    if (rError.IsError() || fieldNumber == 0)
        return kReplace;
    zpString current;
    if (!GetExistingValueText(rError, form, fieldNumber, address.GetIndex(), current) ||
        !form->CanItemizeField(fieldNumber, address.GetIndex(), rError))
        return kReplace;
    zpString first, second, label, newText;
    mInstance->GetDescription(rError, first, second);
    if (zimImportableValue* value = group.GetAt(0)->GetImportableValue(); value != nullptr && rError.IsOK())
        value->GetDisplayText(rError, label);
    std::unique_ptr<zccValue> combined(group.Combine(rError));
    if (combined != nullptr && rError.IsOK())
        combined->GetText(rError, newText, 1);
    if (rError.IsError())
        return kReplace;
    // All three texts get the same amount form, so that equal amounts look equal in the question.
    // A text that is no amount stays as it is.
    NormaliseAmount(second);
    NormaliseAmount(newText);
    NormaliseAmount(current);
    return mCollision->AskFieldCollision(rError, first, second, label, newText, current);
}

// Takes over value and description at once, so each early return frees them. The value is
// converted to the field's type first and then goes to the import as a plain value or as an
// itemization line.
void zimImportableMappingEngine::AssignToField(zpError& rError, zccValue* value, zccValue* description,
                                               const zpString& text, zccForm* form, const zctFormID& fieldID,
                                               uint16_t index, bool replace, bool itemize)
{
    std::unique_ptr<zccValue> owned(value);
    std::unique_ptr<zccValue> ownedDescription(description);
    if (rError.IsError())
        return;
    const uint16_t fieldNumber = form->GetFieldNumber(rError, fieldID);
    if (rError.IsOK() && fieldNumber == 0)
        rError = zpCodedError(213, kThisFile, __LINE__, "the mapped field is not on its form");
    if (rError.IsError())
        return;
    if (!itemize && !replace) {
        // Added to a field that already holds data, a value becomes an itemization line.
        zccValueLockScope lock(rError, *form);
        // The lock covers just this look at the field and ends with the block, before the import
        // writes to the form.
        if (!lock.IsLocked())
            return;
        itemize = form->GetValue(rError, fieldNumber, index, false) != nullptr ||
                  AttachedChild(form, fieldNumber, index) != nullptr;
    }
    zccValue* converted = ConvertValueForField(rError, owned.release(), text, form, fieldNumber, itemize);
    // Null without an error means that the text did not fit the field. The problem has been logged
    // if there is a log, and the field is left alone.
    if (rError.IsError() || converted == nullptr)
        return;
    if (itemize)
        mImport->ImportItemizedAmount(rError, converted, ownedDescription.release(), form, fieldID, index, replace);
    else
        mImport->ImportValue(rError, converted, form, fieldID, index);
    // Only successful writes count as progress.
    if (rError.IsOK())
        ReportProgress();
}

// Takes over value and returns either that object or a new one of the type the field needs; the
// caller owns the result. For itemized data the wanted type is that of the AMT field on the
// itemization form, not that of the mapped field.
zccValue* zimImportableMappingEngine::ConvertValueForField(zpError& rError, zccValue* value, const zpString& text,
                                                           zccForm* form, uint16_t fieldNumber, bool itemize)
{
    std::unique_ptr<zccValue> owned(value);
    uint8_t type = form->GetFieldType(rError, fieldNumber);
    if (rError.IsError())
        return nullptr;
    if (itemize) {
        zctFormID itemsID;
        zctForm* formTemplate = form->GetFormTemplate();
        if (formTemplate != nullptr)
            formTemplate->GetFieldItemizationFormID(rError, itemsID, fieldNumber);
        if (rError.IsError())
            return nullptr;
        zctFormSet* setTemplate = form->GetFormSet() != nullptr ? form->GetFormSet()->GetFormSetTemplate() : nullptr;
        zctForm* itemsTemplate = setTemplate != nullptr ? setTemplate->FindForm(itemsID) : nullptr;
        // Without an itemization template there is no type to convert to, so the value goes on as
        // it is.
        if (itemsTemplate == nullptr)
            return owned.release();
        rError = itemsTemplate->LockFields();
        if (rError.IsError())
            return nullptr;
        const zctFieldRecord* amount = itemsTemplate->GetField(itemsTemplate->FindField(zctFormID("AMT")));
        // A missing AMT field gives type 0, which the test below takes as "no conversion".
        type = amount != nullptr ? amount->GetKind() : 0;
        itemsTemplate->UnlockFields();
    }
    if (type == 0 || type == owned->GetType())
        return owned.release();
    zpString valueText;
    owned->GetText(rError, valueText, 1);
    if (rError.IsError())
        return nullptr;
    const uint16_t places = zccValue::GetDecimalPlaces(type);
    const uint16_t given = DecimalsOf(valueText.GetText());
    // The error is separate so that a text which does not fit can be told from a failed run. Code
    // 3, used in these methods for a lack of memory, is the one passed on.
    zpError parse(0);
    auto converted = std::unique_ptr<zccValue>(NewValue(parse, type, valueText.GetText()));
    if (converted == nullptr) {
        rError = 3;
        return nullptr;
    }
    if (parse.IsError() && parse.GetCode() != 3) {
        if (mLog != nullptr)
            mLog->AddValueError(rError, valueText.GetText(), text.GetText());
        // Nothing that fits the field came of the text: the field is left alone.
        return nullptr;
    }
    if (parse.IsError()) {
        rError = parse;
        return nullptr;
    }
    // A number that loses places is reported, whole-number types (no places) included.
    const bool number = type >= 10 && type <= 20;
    // The value is still used after the log entry. "12.345" for a type with 2 places has 3 given,
    // so it is logged and written in its converted form.
    if (number && given > places && mLog != nullptr)
        mLog->AddValueError(rError, valueText.GetText(), text.GetText());
    return converted.release();
}

void zimImportableMappingEngine::ReportProgress()
{
    if (mStatus == nullptr)
        return;
    // Mode 0 goes by seconds and reports once more than the interval has passed: with 5, at a
    // write in the sixth second or later. No timer runs, so without writes there are no reports.
    if (mStatus->GetCountingMode() == 0) {
        const auto now = uint32_t(std::time(nullptr));
        if (now - mLastNotification > mStatus->GetInterval()) {
            mStatus->ReportProgress();
            mLastNotification = now;
        }
        return;
    }
    // The other mode counts writes: an interval of 10 reports at each tenth write and starts again
    // from 0.
    if (++mWrittenCount >= mStatus->GetInterval()) {
        mStatus->ReportProgress();
        mWrittenCount = 0;
    }
}

// ---------------------------------------------------------------- clearing and undoing

void zimImportableMappingEngine::ClearMappedFields(zpError& rError)
{
    zccFormAddress address(*mTarget->GetFormAddress());
    zccForm* target = address.FindForm(rError);
    Check(rError);
    // If the target form does not exist yet, there is nothing to clear.
    if (target == nullptr)
        return;
    const zctAttVarListPartBase& entries = mMapping->GetFieldEntries();
    zimAttImportableMappingFieldEntry entry;
    uint32_t place = 0;
    for (uint16_t i = 0; i < entries.GetCount(); ++i) {
        rError = entries.GetInOrder(i, entry, place);
        Check(rError);
        // An entry without a path names a field on the target form itself. Index 0 for a form
        // target makes ClearField clear all rows of a table field; other targets clear just their
        // own row.
        if (entry.GetPathCount() == 0) {
            ClearField(rError, target, entry.GetFieldID(),
                       mTarget->GetKind() == zimImportableMappingTarget::kForm ? 0 : mTarget->GetIndex());
            continue;
        }
        std::vector<zccForm*> forms;
        CollectForms(target, entry, forms, 0);
        for (zccForm* form : forms) {
            if (mTarget->GetKind() == zimImportableMappingTarget::kFieldRow) {
                // For a row target only the forms that belong to that row are cleared. The climb
                // goes up to the nearest form with the target's template and compares its copy
                // number with the target's index.
                const zccForm* nearest = form;
                while (nearest != nullptr && nearest->GetFormTemplate() != target->GetFormTemplate())
                    nearest = nearest->GetParentForm();
                if (nearest == nullptr || nearest->GetCopyNumber() != mTarget->GetIndex())
                    continue;
            }
            ClearField(rError, form, entry.GetFieldID(), 0);
        }
    }
}

// Goes down one path ID per level and follows each child with that ID. A path of two IDs, with two
// copies of the first holding two of the second each, gives four forms.
void zimImportableMappingEngine::CollectForms(zccForm* form, const zimAttImportableMappingFieldEntry& entry,
                                              std::vector<zccForm*>& out, uint16_t depth)
{
    if (depth >= entry.GetPathCount())
        return;
    const zctFormID id = entry.GetPathID(depth);
    for (uint16_t c = 0; c < form->GetChildCount(); ++c) {
        auto* child = dynamic_cast<zccForm*>(form->GetChildAt(c));
        if (child == nullptr || !(child->GetFormID() == id))
            continue;
        if (depth + 1 == entry.GetPathCount())
            out.push_back(child);
        else
            CollectForms(child, entry, out, uint16_t(depth + 1));
    }
}

// A nonzero index clears that one element. With index 0 a field outside any table is cleared once,
// and a table field is cleared row by row from 1. A field that is not on the form is skipped.
void zimImportableMappingEngine::ClearField(zpError& rError, zccForm* form, const zctFormID& fieldID, uint16_t index)
{
    const uint16_t fieldNumber = form->GetFieldNumber(rError, fieldID);
    Check(rError);
    if (fieldNumber == 0)
        return;
    if (index != 0) {
        mImport->ClearValue(rError, form, fieldID, index);
        Check(rError);
        return;
    }
    const uint16_t table = TableOf(rError, form, fieldNumber);
    Check(rError);
    if (table == 0) {
        mImport->ClearValue(rError, form, fieldID, 0);
        Check(rError);
        return;
    }
    zctForm* formTemplate = form->GetFormTemplate();
    rError = formTemplate->LockFields();
    Check(rError);
    uint16_t count = formTemplate->GetTableRowCount(fieldNumber);
    formTemplate->UnlockFields();
    // A row count of 65520 is not taken as a number of rows; the last used row ends the loop
    // instead.
    if (count == 65520)
        count = form->GetLastUsedRowOfArray(rError, table);
    for (uint16_t row = 1; row <= count && rError.IsOK(); ++row)
        mImport->ClearValue(rError, form, fieldID, row);
    Check(rError);
}

// Removes what an earlier import left on the given target, or on all targets the instance finds if
// target is null. found owns the looked-up targets and targets only points to them, so both must
// live to the end.
void zimImportableMappingEngine::UndoPreviousImport(zpError& rError, zimImportableMappingTarget* target)
{
    std::vector<std::unique_ptr<zimImportableMappingTarget>> found;
    std::vector<zimImportableMappingTarget*> targets;
    if (target != nullptr) {
        targets.push_back(target);
    } else {
        mInstance->FindExistingTargets(rError, found);
        Check(rError);
        for (const auto& t : found)
            targets.push_back(t.get());
    }
    if (targets.empty() || targets[0]->GetFormAddress() == nullptr)
        return;
    zccFormAddress firstAddress(*targets[0]->GetFormAddress());
    zccForm* first = firstAddress.FindForm(rError);
    Check(rError);
    bool removed = false;
    for (zimImportableMappingTarget* t : targets) {
        // Each target needs an import object of its own. It is dropped again before the next
        // check, so mImport is empty when Prepare goes on.
        mImport = mInstance->NewGeneralImport(rError, *t);
        Check(rError);
        // Data is removed only where the target's source data matches this instance; other data
        // stays.
        if (mInstance->IsSameSourceData(rError, *t)) {
            mImport->RemoveImport(rError, false, 0);
            removed = true;
        }
        mImport.reset();
        Check(rError);
    }
    zCalcQueue* queue = mInstance->GetFactory()->GetCalcQueue();
    // Removed values can change results, so the first target's form is queued. The calculation
    // runs now, unless the factory defers it and just notes that it is due.
    if (first != nullptr && removed && queue != nullptr) {
        queue->EnqueueForm(rError, first);
        zimImportableFactory* factory = mInstance->GetFactory();
        zccForm* completed = nullptr;
        if (rError.IsOK() && factory->DefersCalculations())
            factory->NoteDeferredCalculations();
        else if (rError.IsOK())
            queue->CalculateAll(rError, completed, 1, 0);
        Check(rError);
    }
}

// ---------------------------------------------------------------- collision contexts and data tests

void zimImportableMappingEngine::BuildCollisionContexts(zpError& rError)
{
    // Collects the places where new data could meet existing data: child forms that can have
    // several copies, and tables with an ID. Contexts of an earlier run are dropped first. List
    // targets get none.
    mContexts.clear();
    if (mTarget->GetKind() == zimImportableMappingTarget::kFieldList)
        return;
    zccFormAddress address(*mTarget->GetFormAddress());
    zccForm* form = address.FindForm(rError);
    Check(rError);
    if (form != nullptr && mTarget->GetKind() == zimImportableMappingTarget::kFieldRow) {
        // The record of the target row, when the row holds one.
        zpError lookup(0);
        form = form->GetArrayElementByID(lookup, mTarget->GetID(), mTarget->GetIndex());
        if (lookup.IsError())
            form = nullptr;
    }
    if (form == nullptr)
        return;
    for (uint16_t c = 0; c < form->GetChildCount(); ++c) {
        auto* child = dynamic_cast<zccForm*>(form->GetChildAt(c));
        if (child == nullptr || !zpcIsMultiCopyForm(child->GetFormTemplate()))
            continue;
        auto context = std::unique_ptr<zimCollisionContext>(
            new (std::nothrow) zimCollisionContext(form, child->GetFormID(), zctFormID()));
        if (context == nullptr)
            NoMemory(rError, __LINE__);
        // Copies of the same form share one context. It is added at the first copy that holds
        // data, so an empty copy 1 does not hide a filled copy 2.
        bool listed = false;
        for (const auto& other : mContexts)
            listed = listed || zimCollisionContext::CompareContexts(*other, *context) == 0;
        if (!listed && FormHasData(rError, child, 0, 0))
            mContexts.push_back(std::move(context));
        Check(rError);
    }
    zctForm* formTemplate = form->GetFormTemplate();
    if (formTemplate == nullptr)
        return;
    rError = formTemplate->LockFields();
    Check(rError);
    // IDs and first fields are gathered under the lock and used after it is released, since
    // FormHasData takes the field lock itself.
    std::vector<std::pair<zctFormID, uint16_t>> tables;
    for (uint16_t t = 1; t <= formTemplate->GetTableCount(); ++t)
        if (zctTable* table = formTemplate->GetTable(t); table != nullptr && !table->GetTableID().IsBlank())
            tables.emplace_back(table->GetTableID(), table->GetFirstField());
    formTemplate->UnlockFields();
    for (const auto& [id, firstField] : tables) {
        // Unused rows are deleted from the last to the first, so that a deletion leaves the
        // numbers of the rows still to be visited unchanged. The loop ends when row reaches 0.
        for (uint16_t row = form->GetLastUsedRow(rError, id); row >= 1 && rError.IsOK(); --row)
            if (!form->IsRowUsedByArrayID(rError, id, row) && rError.IsOK())
                form->DeleteRowByArrayID(rError, id, row);
        Check(rError);
        // Read again because the deletions can have changed the last used row.
        const uint16_t last = form->GetLastUsedRow(rError, id);
        for (uint16_t row = 1; row <= last && rError.IsOK(); ++row) {
            if (!FormHasData(rError, form, firstField, row))
                continue;
            auto context =
                std::unique_ptr<zimCollisionContext>(new (std::nothrow) zimCollisionContext(form, zctFormID(), id));
            if (context == nullptr)
                NoMemory(rError, __LINE__);
            mContexts.push_back(std::move(context));
            // One row with data is enough for a context of the whole table.
            break;
        }
        Check(rError);
    }
}

// Flag 1 must be set and none of 2, 4 and 256. Flags 9 (1 and 8) count as data, flags 5 (1 and 4)
// do not.
bool zimImportableMappingEngine::ValueHasData(const zccFormValue* value)
{
    return value != nullptr && value->HasStateFlags(1) && (value->GetStateFlags() & (2 | 4 | 256)) == 0;
}

// With fieldNumber 0 the whole form is searched. Otherwise the search covers the row given by
// index in the table that holds the field. False may also mean an error, which is left in rError.
bool zimImportableMappingEngine::FormHasData(zpError& rError, zccForm* form, uint16_t fieldNumber, uint16_t index)
{
    if (rError.IsError() || form == nullptr)
        return false;
    uint16_t low = 0, high = 0xFFFF;
    bool restricted = false;
    if (fieldNumber != 0) {
        const uint16_t table = TableOf(rError, form, fieldNumber);
        zctForm* formTemplate = form->GetFormTemplate();
        if (table != 0 && formTemplate != nullptr) {
            rError = formTemplate->LockFields();
            if (rError.IsError())
                return false;
            if (const zctTable* record = formTemplate->GetTable(table)) {
                low = record->GetFirstField();
                high = record->GetLastField();
                restricted = true;
            }
            formTemplate->UnlockFields();
        }
    }
    zccValueLockScope lock(rError, *form);
    if (!lock.IsLocked())
        return false;
    // For a table with fields 10 to 14 and index 3, field 12 in element 3 counts, while field 12
    // in element 2 and field 15 in element 3 do not.
    auto counts = [&](uint16_t number, uint16_t element) {
        return !restricted || (number >= low && number <= high && element == index);
    };
    for (uint16_t position = 0; position < form->GetValueCount(); ++position) {
        const zccFormValue* value = form->GetValueAt(rError, position);
        if (rError.IsError())
            return false;
        if (value != nullptr && counts(value->GetFieldNumber(), value->GetElementIndex()) && ValueHasData(value))
            return true;
    }
    // A field can hold its data in an attached form, so children of the counted elements are
    // searched as well, each one as a whole.
    for (uint16_t c = 0; c < form->GetChildCount(); ++c) {
        auto* child = dynamic_cast<zccForm*>(form->GetChildAt(c));
        if (child != nullptr && counts(child->GetParentFieldNumber(), child->GetParentFieldIndex()) &&
            FormHasData(rError, child, 0, 0))
            return true;
    }
    return false;
}

// Returns 1 if the field holds data and 0 if not or on an error. text can be filled even when the
// result is 0, because it is read before the state flags are tested.
uint16_t zimImportableMappingEngine::GetExistingValueText(zpError& rError, zccForm* form, uint16_t fieldNumber,
                                                          uint16_t index, zpString& text)
{
    text.Clear();
    if (rError.IsError() || form == nullptr)
        return 0;
    zccValueLockScope lock(rError, *form);
    if (!lock.IsLocked())
        return 0;
    const zccFormValue* value = form->GetValue(rError, fieldNumber, index, false);
    if (rError.IsError())
        return 0;
    if (value != nullptr) {
        value->GetText(rError, form, text, 1);
        if (ValueHasData(value))
            return 1;
    }
    // An itemized field can have its data in the attached form alone. The result is then 1, and
    // text is the field's own text or empty.
    zccForm* child = AttachedChild(form, fieldNumber, index);
    return child != nullptr && FormHasData(rError, child, 0, 0) ? 1 : 0;
}
