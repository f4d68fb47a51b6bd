// The expression evaluator over XML and OFX data.
#include "Src/High/SS/Pip/pipEval.h"

#include <string>
#include <utility>
#include <vector>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Importables/imFact.h"
#include "Src/High/SS/Importables/imGenVal.h"
#include "Src/High/SS/Importables/imStrTbl.h"
#include "Src/High/SS/Pip/pipMapRn.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "Src/High/SS/Pip/pipEval";

namespace {

constexpr uint8_t kBooleanType = 3;
constexpr uint8_t kTextType = 7;
constexpr uint16_t kNoBound = 65535;

zccValue* NewText(zpError& rError, const char* text, uint32_t line)
{
    if (rError.IsError())
        return nullptr;
    const uint16_t table = zimStringTableUtil::GetInstance().GetCurrentBufferId(rError);
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zccValue> value(zimNewValue());
    if (value == nullptr) {
        rError = zpCodedError(3, kThisFile, line, "no memory for an evaluated value");
        return nullptr;
    }
    value->Set(rError, kTextType, text, 0, table);
    return rError.IsOK() ? value.release() : nullptr;
}

}  // namespace

zpipExpressionEvaluator::zpipExpressionEvaluator(uint32_t mode, zimImportableFactory* factory, uint8_t strict)
    : zimExpressionEvaluatorBase(factory), mMode(mode), mStrict(strict)
{
    if (mode == kModeOFX) {
        mExtractor.SetOFXMode();
        mExtractor.SetOneNamePathRule();
    }
}

std::unique_ptr<zimAttExpression> zpipExpressionEvaluator::CreateExpression(zpError& rError,
                                                                            const zimAttExpressionWrapper& wrapper)
{
    if (rError.IsError())
        return nullptr;
    switch (wrapper.GetKind()) {
    case kimExprOFXTagRef:
    case kimExprConcat:
    case kimExprHasValue:
        return NewBoundNode(rError, wrapper, kThisFile, __LINE__, "no memory for an import expression node");
    default: return zimExpressionEvaluatorBase::CreateExpression(rError, wrapper);
    }
}

zccValue* zpipExpressionEvaluator::Evaluate(zpError& rError, const zimAttExpression& node)
{
    if (rError.IsError())
        return nullptr;
    switch (node.GetKind()) {
    case kimExprOFXTagRef: {
        zccValue* value = EvaluateTagRef(rError, static_cast<const zimAttOFXTagRefExpression&>(node));
        if (value == nullptr && rError.IsOK())
            return NewText(rError, "", __LINE__);
        return value;
    }
    case kimExprConcat: return EvaluateConcat(rError, static_cast<const zimAttConcatFunctionExpression&>(node));
    case kimExprHasValue: {
        const auto& hasValue = static_cast<const zimAttHasValueFunctionExpression&>(node);
        std::unique_ptr<zccValue> value(EvaluateTagRef(rError, hasValue.GetTagExpression()));
        const bool has = rError.IsOK() && value != nullptr && HasValue(rError, value.get());
        if (rError.IsError())
            return nullptr;
        std::unique_ptr<zccValue> result(zimNewValue());
        if (result == nullptr) {
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for an evaluated value");
            return nullptr;
        }
        result->SetData(rError, kBooleanType, has ? 1 : 0, 0, 65535);
        return rError.IsOK() ? result.release() : nullptr;
    }
    default: return zimExpressionEvaluatorBase::Evaluate(rError, node);
    }
}

bool zpipExpressionEvaluator::HasValue(zpError& rError, const zccValue* value)
{
    if (rError.IsError() || value == nullptr)
        return false;
    if (value->GetType() == kBooleanType)
        return true;
    zpString text;
    value->GetText(rError, text, 1);
    return rError.IsOK() && text.GetLength() > 0;
}

void zpipExpressionEvaluator::Log(zpError& rError, uint16_t reason, const char* name, const char* text)
{
    if (zimErrorLog* log = GetErrorLog())
        log->AddInstanceError(rError, reason, name, text);
}

zccValue* zpipExpressionEvaluator::EvaluateTagRef(zpError& rError, const zimAttOFXTagRefExpression& node)
{
    if (rError.IsError())
        return nullptr;
    const zimAttOFXTagRef& reference = node.GetTagRef();
    const std::vector<zpString>* kept = mDecoded != nullptr ? mDecoded->FindPath(reference) : nullptr;
    if (kept == nullptr) {
        // The path's names are written into the texts of the last path: every value read names a
        // path, and most are as long as the one before.
        std::vector<zpString>& names = mPath;
        try {
            zimAttRefPart part;
            const zctAttVarListPartBase& parts = reference.GetPath();
            uint32_t place = 0;
            names.resize(size_t(parts.GetCount()) + 1);
            for (uint16_t i = 0; i < parts.GetCount(); ++i) {
                rError = parts.GetInOrder(i, part, place);
                if (rError.IsError()) {
                    names.clear();
                    return nullptr;
                }
                part.GetName(names[i]);
            }
            reference.GetTagPart().GetName(names.back());
        } catch (const std::bad_alloc&) {
            names.clear();
            rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a tag path");
            return nullptr;
        }
        if (mDecoded != nullptr)
            mDecoded->KeepPath(reference, names);
        kept = &names;
    }
    const std::vector<zpString>& path = *kept;
    const zpString& tagName = path.back();
    std::unique_ptr<zccValue> value(
        mExtractor.GetValue(rError, std::as_const(path), reference.GetNumber(), reference.GetFirstFlag()));
    if (rError.GetCode() == 9) {
        // The value layer refused an amount as too large: a message, and no value. The error is
        // cleared, so an OFX tag is still held to its required flag below.
        rError = 0;
        Log(rError, 2, tagName.GetText(), kAmountTooLarge);
        if (rError.IsError())
            return nullptr;
        value.reset();
    } else if (rError.IsOK() && mExtractor.TakeUnreadable()) {
        // A value that could not be read: one message naming it; the other values go on. For OFX
        // it is a value problem like any other, so a strict parse fails on it.
        if (mMode == kModeOFX)
            mProblem = 1;
        Log(rError, 2, tagName.GetText(), kValueUnreadable);
        return nullptr;
    }
    if (rError.IsError()) {
        // Every other error of the reading is the caller's: the import fails with it, naming the tag.
        if (rError.GetCode() != 3) {
            const std::string what = std::string("reading the import value of \"") + tagName.GetText() + "\"";
            rError.AddContext(zpCStringContext(kThisFile, __LINE__, what.c_str()));
        }
        return nullptr;
    }
    if (mMode != kModeOFX || mExtractor.GetLookupState() == zpipXMLDataExtractor::kNotFound)
        return rError.IsOK() ? value.release() : nullptr;

    zimOFXTagLimits limits;
    reference.GetLimits(limits);
    if (value == nullptr) {
        if (limits.secondFlag != 0) {
            mProblem = 1;
            const std::string name = std::string("OFX Tag=") + tagName.GetText();
            Log(rError, 0, name.c_str(), "");
        }
        return nullptr;
    }
    const uint32_t type = reference.GetNumber();
    bool outOfRange = false;
    zpString text;
    if (type == 16 || ((type == 8 || type == 4) && limits.maxChars != kNoBound)) {
        value->GetText(rError, text, 3);
        if (rError.IsError())
            return nullptr;
        const uint32_t length = text.GetLength();
        outOfRange = (limits.minChars != kNoBound && length < limits.minChars) ||
                     (limits.maxChars != kNoBound && length > limits.maxChars);
    }
    if (outOfRange) {
        mProblem = 1;
        const std::string reason = std::string("the number of characters is out of range in the value:") + text.GetText();
        Log(rError, 2, tagName.GetText(), reason.c_str());
    }
    return rError.IsOK() ? value.release() : nullptr;
}

zccValue* zpipExpressionEvaluator::EvaluateConcat(zpError& rError, const zimAttConcatFunctionExpression& node)
{
    std::string joined;
    zimAttExpressionWrapper argument;
    const zctAttVarListPartBase& list = node.GetList();
    uint32_t place = 0;
    for (uint16_t i = 0; rError.IsOK() && i < list.GetCount(); ++i) {
        rError = list.GetInOrder(i, argument, place);
        if (rError.IsError())
            return nullptr;
        std::unique_ptr<zccValue> value(EvaluateWrapper(rError, argument));
        if (rError.IsError())
            return nullptr;
        if (value == nullptr)
            continue;
        zpString text;
        value->GetText(rError, text, 1);
        joined.append(text.GetText(), text.GetLength());
    }
    return rError.IsOK() ? NewText(rError, joined.c_str(), __LINE__) : nullptr;
}
