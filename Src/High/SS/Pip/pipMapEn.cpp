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

static const char kThisFile[] = "Src/High/SS/Pip/pipMapEn";

namespace {

// A tag holding text's bytes; null (and 3) without memory.
zimUniqueInstanceTag* NewTag(zpError& rError, const std::string& text)
{
    auto* tag = new (std::nothrow) zimUniqueInstanceTag;
    if (tag == nullptr || tag->CopyBytes(uint16_t(text.size()), reinterpret_cast<const uint8_t*>(text.data())).IsError()) {
        delete tag;
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a unique-instance tag");
        return nullptr;
    }
    return tag;
}

std::string Name(const zimAttRefPart& part) { return std::string(part.GetName().GetText(), part.GetName().GetLength()); }

}  // namespace

zpipPayrollMappingEngine::zpipPayrollMappingEngine(zpipPayrollMappingIndex* index, zimImportableFactory* factory,
                                                   zpipExpressionEvaluator* evaluator)
    : mIndex(index), mFactory(factory), mEvaluator(evaluator)
{
}

void zpipPayrollMappingEngine::SetPosition(uint32_t index, uint32_t count)
{
    mRecordIndex = index;
    mRecordCount = count;
    mTimer.Restart();
}

void zpipPayrollMappingEngine::Report()
{
    if (mCallback == nullptr || mTicksReported >= mTicksPerRecord)
        return;
    ++mTicksReported;
    uint32_t percent = 100;
    if (mRecordCount != 0)
        percent = mTicksReported * 100 / (mRecordCount * mTicksPerRecord) + mRecordIndex * 100 / mRecordCount;
    mCallback->ReportParseProgress(uint16_t(percent));
}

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
    mTicksPerRecord = mRecordCount != 0 ? 100 / mRecordCount : 1;
    if (mTicksPerRecord == 0)
        mTicksPerRecord = 1;
    mTicksReported = 0;
    const zpString record = parser.GetNodeName(rError, parser.GetCurrentRecord());
    for (uint16_t m = 0; rError.IsOK() && m < mIndex->GetMappingCount(); ++m) {
        zimAttOFXMapping mapping;
        mIndex->GetMapping(rError, m, mapping);
        if (rError.IsError())
            return;
        zpString importable, tagName;
        mapping.GetImportableName(importable);
        mapping.GetTagName(tagName);
        if (record == tagName && importable.GetLength() > 0) {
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
            zimUniqueInstanceTag* tag = NewTag(rError, text);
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
                        if (mCounts != nullptr)
                            ++(*mCounts)[instance->GetName().GetText()];
                        instance.release();
                    } catch (const std::bad_alloc&) {
                        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the parsed instances");
                    }
                }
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

void zpipPayrollMappingEngine::RunStatement(zpError& rError, const zimAttOFXMappingStatementWrapper& wrapper)
{
    if (rError.IsError())
        return;
    std::unique_ptr<zimAttOFXMappingStatement> statement = wrapper.NewStatement(rError);
    if (rError.IsError())
        return;
    if (statement == nullptr || !statement->IsBound()) {
        rError = zpCodedError(3, kThisFile, __LINE__, "a mapping statement of an unknown kind");
        return;
    }
    mEvaluator->ResetLookupState();
    switch (statement->GetKind()) {
    case zimAttOFXMappingStatement::kAssign:
        RunAssignment(rError, static_cast<const zimAttOFXMappingAssignmentStatement&>(*statement));
        break;
    case zimAttOFXMappingStatement::kIf: RunIf(rError, static_cast<const zimAttOFXMappingIfStatement&>(*statement)); break;
    case zimAttOFXMappingStatement::kList:
        RunList(rError, static_cast<const zimAttOFXMappingStatementList&>(*statement));
        break;
    default: rError = zpCodedError(3, kThisFile, __LINE__, "a mapping statement of an unknown kind");
    }
}

void zpipPayrollMappingEngine::RunList(zpError& rError, const zimAttOFXMappingStatementList& list)
{
    const zctAttVarListPartBase& statements = list.GetStatements();
    zimAttOFXMappingStatementWrapper wrapper;
    for (uint16_t i = 0; rError.IsOK() && i < statements.GetCount(); ++i) {
        rError = statements.GetAt(i, wrapper);
        RunStatement(rError, wrapper);
        if (rError.IsOK())
            Pace();
    }
}

void zpipPayrollMappingEngine::RunAssignment(zpError& rError, const zimAttOFXMappingAssignmentStatement& statement)
{
    std::unique_ptr<zimAttExpression> expression = mEvaluator->CreateExpression(rError, statement.GetExpression());
    if (rError.IsError() || expression == nullptr)
        return;
    const bool given = mEvaluator->GetOccurrence() != 0;
    for (uint32_t pass = 1; pass <= kMaxPasses; ++pass) {
        if (!given)
            mEvaluator->SetOccurrence(uint16_t(pass));
        std::unique_ptr<zccValue> value(mEvaluator->Evaluate(rError, *expression));
        if (rError.IsError())
            break;
        const int32_t state = mEvaluator->GetLookupState();
        if (state == zpipXMLDataExtractor::kNotFound)
            break;
        if (zpipExpressionEvaluator::HasValue(rError, value.get())) {
            zpString text;
            value->GetText(rError, text, 3);
            if (rError.IsOK())
                Store(rError, statement, text.GetText());
        }
        if (rError.IsError() || given || state != zpipXMLDataExtractor::kFound)
            break;
        Pace();
    }
    if (!given && rError.IsOK())
        mEvaluator->SetOccurrence(0);
}

void zpipPayrollMappingEngine::RunIf(zpError& rError, const zimAttOFXMappingIfStatement& statement)
{
    std::unique_ptr<zimAttExpression> condition = mEvaluator->CreateExpression(rError, statement.GetCondition());
    if (rError.IsError() || condition == nullptr)
        return;
    const bool given = mEvaluator->GetOccurrence() != 0;
    for (uint32_t pass = 1; pass <= kMaxPasses; ++pass) {
        if (!given)
            mEvaluator->SetOccurrence(uint16_t(pass));
        const uint16_t holds = mEvaluator->EvaluateCondition(rError, *condition);
        if (rError.IsError())
            break;
        // The condition's lookup decides the repetition, whatever its branch reads.
        const int32_t state = mEvaluator->GetLookupState();
        if (state == zpipXMLDataExtractor::kNotFound)
            break;
        if (holds && statement.HasThen())
            RunStatement(rError, statement.GetThen());
        else if (!holds && statement.HasElse())
            RunStatement(rError, statement.GetElse());
        if (rError.IsError() || given || state != zpipXMLDataExtractor::kFound)
            break;
        Pace();
    }
    if (!given && rError.IsOK())
        mEvaluator->SetOccurrence(0);
}

void zpipPayrollMappingEngine::Store(zpError& rError, const zimAttOFXMappingAssignmentStatement& statement,
                                     const char* text)
{
    const zimAttImportableValueRef& target = statement.GetTarget();
    const uint16_t copy = statement.GetFirstOccurrence() ? 1 : mEvaluator->GetOccurrence();
    zimImportableInstance* node = mInstance;
    const zctAttVarListPartBase& path = target.GetPath();
    zimAttRefPart part;
    for (uint16_t i = 0; i < path.GetCount(); ++i) {
        rError = path.GetAt(i, part);
        if (rError.IsError())
            return;
        const std::string name = Name(part);
        zimUniqueInstanceTag* tag = nullptr;
        if (part.IsRepeating()) {
            uint16_t limit = 0;
            if (mMapping->FindLimit(rError, name.c_str(), limit) && copy > limit)
                return;  // past the mapping's limit: nothing stored, by design
            if (rError.IsError())
                return;
            tag = NewTag(rError, std::to_string(copy));
            if (tag == nullptr)
                return;
        }
        node = node->GetOrAddInstance(rError, name.c_str(), tag);
        if (rError.IsError() || node == nullptr)
            return;
        Pace();
    }
    if (!target.BindValuePart(part))
        return;
    zimUniqueInstanceTag* tag = nullptr;
    if (part.IsRepeating()) {
        tag = NewTag(rError, std::to_string(copy));
        if (tag == nullptr)
            return;
    }
    zimImportableValue* value = node->GetOrAddValue(rError, Name(part).c_str(), tag);
    if (rError.IsError() || value == nullptr)
        return;
    value->SetText(rError, text, 0);
    // Both are in the error log already; the value stays unset.
    if (rError.GetCode() == kimErrValueText || rError.GetCode() == 9)
        rError = 0;
}
