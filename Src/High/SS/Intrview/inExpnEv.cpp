// The whole of zinExpnEvaluator: the interview built-ins and their topic and field functions.

#include "Src/High/SS/Intrview/inExpnEv.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Importables/imSrcInst.h"
#include "Src/High/SS/Intrview/inActFrm.h"
#include "Src/High/SS/Intrview/inImpUt.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inTpAddr.h"
#include "Src/High/SS/Intrview/inTpTrk.h"
#include "Src/High/SS/PsudCalc/pcActFrm.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/High/SS/PsudCalc/pcNames.h"
#include "Src/Low/AT/Intrview/inAtTpAd.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/Low/P/Primary/pProdType.h"

namespace {

const char kThisFile[] = "Src/High/SS/Intrview/inExpnEv";

// Texts of a value, empty on a read error (the error stays).
std::string TextOf(zpError& rError, const zpcGenericValue& value)
{
    zpString text;
    value.GetText(rError, text, 1);
    return text.GetText();
}

// Yes and no are given as the shorts 1 and 0, so expressions can treat them as ordinary numbers.
void SetYesNo(zpError& rError, zpcGenericValue& result, bool yes) { result.SetShort(rError, yes ? 1 : 0, 1); }

// The detail is joined directly to the function name, which is why callers start it with a space.
// A null detail adds nothing.
void AddFunctionContext(zpError& rError, uint16_t function, uint32_t line, const char* detail)
{
    const std::string name = zpcBuiltInFunctionName(function);
    const std::string text = "When evaluating the interview built-in function: " + name + (detail ? detail : "");
    rError.AddContext(zpCStringContext(kThisFile, line, text.c_str()));
}

}  // namespace

// Moves the low four bits to other places and keeps 16, 32 and 64 where they are: 1 becomes 8, 2
// becomes 1, 4 becomes 2 and 8 becomes 4. Byte 19 (16 + 2 + 1) thus gives 16 + 1 + 8 = 25. Bit 128
// is dropped.
uint16_t zimSourceTypeFromByte(uint8_t byte)
{
    uint16_t code = 0;
    if (byte & 1)
        code |= 8;
    if (byte & 2)
        code |= 1;
    if (byte & 4)
        code |= 2;
    if (byte & 8)
        code |= 4;
    code |= byte & (16 | 32 | 64);
    return code;
}

zinExpnEvaluator::zinExpnEvaluator() { zinRegisterTopicAddressValueKind(); }

// Has to run before evaluation, as it supplies the frame and the form set that the functions below
// rely on. A null manager is accepted and gives context value 0 and no form set. The interview
// functions take their item manager from the frame's routine position, not from the one kept here.
void zinExpnEvaluator::Bind(zinInterviewItemManager* manager, zpcActivationFrame* frame)
{
    mManager = manager;
    mContextValue = manager ? manager->GetContextValue() : 0;
    SetFrame(manager ? manager->GetFormSet() : nullptr, nullptr, frame, nullptr);
}

// Builds the error and returns it; the caller must assign it to its own rError. The line is passed
// in so that the report points to the failing check and not to this helper.
zpError zinExpnEvaluator::ContextError(Error_t_t code, uint16_t function, uint32_t line, const char* detail) const
{
    // Raised here with its place; an index out of range is an ordinary answer and records no "ErrorCode".
    zpError error = zpRaisedError(code, kThisFile, line, code != 510);
    AddFunctionContext(error, function, line, detail);
    return error;
}

// A zinActivationFrame describes itself, and if its description is empty the output stays empty.
// Errors while describing are dropped, so asking for this text never disturbs an error already
// being reported.
void zinExpnEvaluator::GetErrorContextText(zpString& out) const
{
    out.Clear();
    zpcActivationFrame* frame = GetFrame();
    if (frame && frame->GetClassID() == zinActivationFrame::kClassID) {
        zpError ignored(0);
        zpString text;
        frame->GetDescription(ignored, text);
        if (!text.IsEmpty())
            out.Assign((std::string("ErrorContext: ") + text.GetText()).c_str());
        return;
    }
    std::string text = "ErrorContext: The current activation frame is NULL. The only info we have is the FormSetID: ";
    if (GetFormSet())
        text += GetFormSet()->GetFormSetID().GetText();
    out.Assign(text.c_str());
}

// Only number 12 of the general built-ins is answered here; the rest go to the base class. The
// interview functions have a numbering of their own, so this 12 is unrelated to case 12 in
// EvaluateInterviewBuiltIn.
void zinExpnEvaluator::EvaluateBuiltIn(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                                       zpcGenericValue& result)
{
    if (number != 12) {
        zpcExpnEvaluator::EvaluateBuiltIn(rError, number, count, operands, result);
        return;
    }
    if (rError.IsOK())
        result.SetShort(rError, mInterviewFlag != 0 ? 1 : 0, 1);
}

// ---------------------------------------------------------------- the interview functions

void zinExpnEvaluator::EvaluateInterviewBuiltIn(zpError& rError, uint16_t number, uint16_t count,
                                                const zpcAttValue* operands, zpcGenericValue& result)
{
    if (rError.IsError())
        return;
    // Blank is the answer for every path that returns or breaks without setting one, such as a
    // missing operand or an argument out of range.
    result.SetBlank(1);
    zpcActivationFrame* frame = GetFrame();
    if (!frame) {
        rError = ContextError(15, number, __LINE__, " the activation frame is NULL.");
        return;
    }
    // The static_cast below relies on this check: a frame of another class has no routine position
    // to read.
    if (frame->GetClassID() != zinActivationFrame::kClassID) {
        rError = ContextError(1114, number, __LINE__, " the activation frame is not a zinActivationFrame.");
        return;
    }
    const zinRoutineIP ip = static_cast<zinActivationFrame*>(frame)->GetRoutineIP();
    // The position hands out a const resolver interface. The dynamic_cast gives null both for a
    // missing resolver and for one that is not an interview item manager, and both end in the same
    // error.
    auto* manager = dynamic_cast<zinInterviewItemManager*>(const_cast<zinTopicItemResolver*>(ip.GetItemManager()));
    if (!manager) {
        rError = ContextError(15, number, __LINE__, " the interview item manager is NULL.");
        return;
    }
    if (!manager->GetPCM()) {
        rError = ContextError(15, number, __LINE__, " the PCM is NULL.");
        return;
    }
    zinInterviewItem* current = zinInterviewItem::Cast(ip.GetTopicItem());
    if (!current) {
        rError = ContextError(15, number, __LINE__, " the current topic is NULL.");
        return;
    }
    // These functions get their operands unevaluated, because they need the address written in the
    // operand (topic, field or table) and not the value found there. They must therefore branch
    // off before EvaluateOperands.
    switch (number) {
    case 4:
    case 23:
        TopicFunction(rError, number, count, operands, result, *manager, *current);
        return;
    case 6:
        IsPureTransferred(rError, count, operands, result);
        return;
    case 8:
        IsFieldsImportSourceType(rError, count, operands, result);
        return;
    case 11:
    case 12:
    case 21:
    case 22:
        // These read their first argument as an attribute.
        if (count < 1)
            return;
        if (number == 21 || number == 22)
            FieldFunction(rError, number, operands, result);
        else
            ImportSourceFunction(rError, number, operands, {}, result);
        return;
    default:
        break;
    }
    // Numbers outside 1 to 26 belong to the base class and are passed on with their operands still
    // unevaluated, so that no operand is evaluated twice.
    if (number < 1 || number > 26) {
        zpcExpnEvaluator::EvaluateInterviewBuiltIn(rError, number, count, operands, result);
        return;
    }
    std::vector<zpcGenericValue> values;
    try {
        // One slot for each operand. The allocation failure is caught so that it leaves as an
        // error code.
        values.resize(count);
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the arguments");
        return;
    }
    if (count > 0)
        EvaluateOperands(rError, count, operands, values.data());
    if (rError.IsError())
        return;
    // An operand that was not given reads as 0 here and as empty text in argText, so the cases
    // below need no count checks of their own.
    auto argNumber = [&](size_t i) { return i < values.size() ? values[i].GetShort(1) : uint16_t(0); };
    auto argText = [&](size_t i) { return i < values.size() ? TextOf(rError, values[i]) : std::string(); };
    switch (number) {
    case 1: {
        uint16_t mode = 0;
        // In a review the operand is ignored and mode 0 is used. Elsewhere modes 0, 1 and 2 pass
        // through and a larger one falls back to 0, so an operand of 5 acts like 0.
        if (manager->GetKindCode() != zinInterviewItemManager::kReviewKindCode) {
            mode = argNumber(0);
            if (mode > 2)
                mode = 0;
        }
        SetYesNo(rError, result, current->GetNextSibling(mode) != nullptr);
        break;
    }
    case 2: {
        const uint16_t n = argNumber(0);
        // The operand counts from 0 and the entry direction from 1: operand 0 asks for direction 1
        // and operand 2 for direction 3. An operand above 2 leaves the answer blank instead of
        // saying no.
        if (n <= 2)
            SetYesNo(rError, result, ip.GetEntryDirection() == n + 1);
        break;
    }
    case 3: {
        // The path is built for this call and freed with the unique_ptr on each way out of the
        // case.
        std::unique_ptr<zccCopyPath> path(current->BuildCopyPath(rError));
        if (rError.IsError())
            break;
        if (!path) {
            rError = ContextError(15, number, __LINE__, " the CopyNumberContext is NULL.");
            break;
        }
        const uint16_t n = argNumber(0);
        // The index starts at 0, so a path of two copy numbers accepts 0 and 1, while 2 ends in
        // error 510.
        if (n >= path->GetCount()) {
            rError = ContextError(510, number, __LINE__,
                                  " the incoming CopyNumber array index is greater than the length of the "
                                  "CopyNumberContext array.");
            break;
        }
        result.SetShort(rError, path->GetAt(n), 1);
        break;
    }
    case 5: {
        if (!mHasImportSource) {
            result.SetShort(rError, 0, 1);
            break;
        }
        if (values.empty())
            break;
        std::vector<std::string> texts;
        // The last operand is the flag and those before it are texts: four operands give three
        // texts and one flag. The sum i + 1 avoids subtracting from an unsigned size.
        for (size_t i = 0; i + 1 < values.size() && rError.IsOK(); ++i)
            texts.push_back(argText(i));
        const uint8_t flag = values.back().GetByte(rError, 1);
        // Without a form set the hook is not called and the answer stays blank, unlike the 0 given
        // when there is no hook.
        if (rError.IsOK() && GetFormSet()) {
            const uint16_t answer = mHasImportSource(rError, texts, flag, GetFormSet());
            if (rError.IsOK())
                SetYesNo(rError, result, answer != 0);
        }
        break;
    }
    case 7:
        if (!mHasOffers) {
            result.SetShort(rError, 0, 1);
        } else {
            const uint16_t answer = mHasOffers(rError, argNumber(0));
            if (rError.IsOK())
                SetYesNo(rError, result, answer != 0);
        }
        break;
    case 9:
        // No is set first and stands when there is no callback. With a process control its
        // callback is used and the evaluator's own hook is not consulted, even if that callback is
        // empty.
        result.SetShort(rError, 0, 1);
        if (const PrepareForIDEHook& prepare = mProcessControl ? mProcessControl->GetPrepareForIDECallback()
                                                               : mPrepareForIDE)
            SetYesNo(rError, result, prepare() != 0);
        break;
    case 10:
    case 26:
        ImportSourceFunction(rError, number, operands, values, result);
        break;
    case 13: {
        const std::string name = argText(0);
        // A failed read of the name skips the lookup, so no attribute is searched for under an
        // empty name.
        result.SetShort(rError, rError.IsOK() ? LookupProductAttribute(name.c_str()) : 0, 1);
        break;
    }
    case 14: {
        const std::string name = argText(0);
        if (rError.IsError())
            break;
        result.SetShort(rError, 0, 1);
        // Chosen like the callback in case 9: the process control's comes first, and the
        // evaluator's own hook counts only when there is no process control.
        if (const FeatureAllowedHook& allowed = mProcessControl ? mProcessControl->GetFeatureAllowedCallback()
                                                                : mFeatureAllowed)
            SetYesNo(rError, result, allowed(name) != 0);
        break;
    }
    case 15: {
        // The topic the user came from: the one entered before the running one.
        const zpString* previous = GetFormSet() ? zinTopicTracker::GetPreviousTopicName(GetFormSet()) : nullptr;
        const char* name = previous ? previous->GetText() : "";
        // The result takes the value over only at SetValue, so a value whose construction reported
        // an error must be deleted here.
        auto* value = new zccValue(rError, 7, name, 0);
        if (rError.IsError()) {
            delete value;
            break;
        }
        result.SetValue(value, 1);
        break;
    }
    case 16:
    case 17:
    case 18:
    case 19: {
        // The empty text stands when the operand leads to no form template or no date hook is set,
        // so both cases look alike to the expression.
        result.SetText(rError, "", 1);
        zctForm* formTemplate = values.empty() ? nullptr : values[0].FindFormTemplate(rError, 1);
        const DateTextHook& dateText = mProcessControl ? mProcessControl->GetDateTextCallback() : mDateText;
        if (rError.IsError() || !formTemplate || !dateText)
            break;
        // Indexed by the function number less 16: 16 uses mode 1, 17 mode 0, 18 mode 3 and 19 mode
        // 2. A change in the order of the case numbers needs the same change here.
        static const uint32_t kModes[] = {1, 0, 3, 2};
        zpString text;
        dateText(GetFormSet(), formTemplate, kModes[number - 16], text);
        result.SetText(rError, text.GetText(), 1);
        break;
    }
    case 20: {
        zpcGenericValue local;
        uint16_t type = 0;
        // Takes no operand: the text comes from local 11 of the running frame and must match the
        // constant exactly, including case.
        frame->GetLocalValue(11, local, type, 0);
        const std::string text = TextOf(rError, local);
        SetYesNo(rError, result, rError.IsOK() && text == "MCUICustomDelete");
        break;
    }
    case 24:
        // Without this hook the answer stays blank, where cases 5 and 7 answer 0.
        if (mGetAggregatorId) {
            const std::string text = argText(0);
            if (rError.IsOK()) {
                const std::string answer = mGetAggregatorId(rError, text);
                if (rError.IsOK())
                    result.SetText(rError, answer.c_str(), 1);
            }
        }
        break;
    case 25:
        if (mOpIsQuorrelin) {
            const std::string text = argText(0);
            if (rError.IsOK()) {
                // The hook's number is passed on as it is, not reduced to 1 or 0 as in the yes or
                // no functions.
                const uint16_t answer = mOpIsQuorrelin(rError, text);
                if (rError.IsOK())
                    result.SetShort(rError, answer, 1);
            }
        }
        break;
    default:
        break;
    }
}

void zinExpnEvaluator::TopicFunction(zpError& rError, uint16_t number, uint16_t count, const zpcAttValue* operands,
                                     zpcGenericValue& result, zinInterviewItemManager& manager,
                                     zinInterviewItem& current)
{
    // These functions take exactly one operand; with any other count the answer stays blank.
    if (count != 1)
        return;
    zinAttTopicAddress attribute;
    rError = operands[0].GetElement(attribute);
    if (rError.IsError())
        return;
    // EvaluateTopicAddress can return null without an error, hence the two separate checks that
    // follow.
    std::unique_ptr<zinTopicAddress> address(EvaluateTopicAddress(rError, attribute));
    if (rError.IsError())
        return;
    if (!address) {
        rError = ContextError(15, number, __LINE__, " EvaluateTopicAddress() returned a NULL zinTopicAddress.");
        return;
    }
    // A valid address that leads to no item is not an error and leaves the answer blank.
    zinInterviewItem* item = manager.FindItemByTopicAddress(rError, *address);
    if (!item || rError.IsError())
        return;
    if (number == 4) {
        // The state flag is read only for an item that IsAncestor accepts for the current topic.
        // For other items the answer stays blank, which is different from 0.
        if (item->IsAncestor(&current, true))
            SetYesNo(rError, result, (item->GetFlags() & zouOutlineItem::kStateFlag) != 0);
        return;
    }
    // Visited: the item's own mark, which the engine sets as it runs the topic.
    SetYesNo(rError, result, item->IsMarked(false));
}

void zinExpnEvaluator::FieldFunction(zpError& rError, uint16_t number, const zpcAttValue* operands,
                                     zpcGenericValue& result)
{
    // Defaults for the early returns: 0 for function 22, replaced by an empty text for 21. A field
    // whose form cannot be found gives that default.
    result.SetShort(rError, 0, 1);
    if (number == 21)
        result.SetText(rError, "", 1);
    zpcAttFormFieldAddress element;
    rError = operands[0].GetElement(element);
    if (rError.IsError())
        return;
    zccFormFieldAddress address(GetFormSet());
    zpcMakeFieldAddress(rError, *this, element, address);
    zccForm* form = rError.IsOK() ? address.FindForm(rError) : nullptr;
    if (!form)
        return;
    // From here until UnlockValues there must be no early return, or the form's values would stay
    // locked. That is why the steps between test rError and do not leave.
    form->LockValues(rError);
    if (rError.IsError())
        return;
    zccFormValue* value = address.GetFieldValue(rError, false);
    if (rError.IsOK() && number == 21) {
        zpString text;
        if (value)
            value->GetText(rError, form, text, 4);
        if (rError.IsOK())
            result.SetText(rError, text.GetText(), 1);
    } else if (rError.IsOK()) {
        // A field without a value counts as no.
        SetYesNo(rError, result, value && value->HasStateFlags(2));
    }
    form->UnlockValues();
}

// Works in two steps: collect the source keys of a form, a table record or a field, then look up
// the first key in the source database. Functions 10 and 26 use the evaluated values, while 11 and
// 12 read the raw operand and get an empty values list. When there is no key, database or matching
// instance the answer is an empty text.
void zinExpnEvaluator::ImportSourceFunction(zpError& rError, uint16_t number, const zpcAttValue* operands,
                                            const std::vector<zpcGenericValue>& values, zpcGenericValue& result)
{
    result.SetText(rError, "", 1);
    std::vector<std::string> keys;
    if (number == 10 || number == 26) {
        zccForm* form = values.empty() ? nullptr : values[0].FindForm(rError, 1);
        if (!form || rError.IsError())
            return;
        if (number == 10) {
            zimCollectFormSourceKeys(rError, keys, form);
        } else if (const zimSourceInstanceDatabase* database = GetSourceInstanceDatabase()) {
            zimCollectFormAlternateKeys(rError, keys, form, *database);
        }
    } else if (number == 11) {
        zpcAttTableAddress table;
        zccForm* form = nullptr;
        zctFormID tableID;
        // ReadTableOperand can return true with a null form, so the form needs its own test.
        if (!ReadTableOperand(rError, operands[0], table, form, tableID) || !form)
            return;
        zpcAttValue row;
        if (!table.GetRowValue(row))
            return;
        zpcGenericValue number11;
        Evaluate(rError, row, number11);
        if (rError.IsError())
            return;
        uint16_t record = number11.GetShort(1);
        // A row of kind 2 with 65535 means the innermost record of the current context: for a copy
        // path of 1 and 4 the record becomes 4. Any other row number is used as given.
        if (row.GetKind() == 2 && record == 65535) {
            const zccCopyPath* path = GetCopyPath();
            if (!path) {
                rError = ContextError(15, number, __LINE__, " the CopyNumberContext is NULL.");
                return;
            }
            if (path->GetCount() == 0) {
                rError = ContextError(510, number, __LINE__, " the CopyNumberContext length is 0.");
                return;
            }
            record = path->GetAt(uint16_t(path->GetCount() - 1));
            // Record numbers taken from the path start at 1, so a 0 there is reported instead of
            // being used for the lookup.
            if (record == 0) {
                rError = ContextError(510, number, __LINE__,
                                      " the record index is 0, which is an illegal value for a record index.");
                return;
            }
        }
        zimCollectRecordSourceKeys(rError, keys, form, tableID, record);
    } else {
        zpcAttFormFieldAddress element;
        rError = operands[0].GetElement(element);
        if (rError.IsError())
            return;
        zccFormFieldAddress address(GetFormSet());
        zpcMakeFieldAddress(rError, *this, element, address);
        zccForm* form = rError.IsOK() ? address.FindForm(rError) : nullptr;
        if (!form)
            return;
        zimCollectFieldSourceKeys(rError, keys, form, address.GetFieldID(), address.GetIndex());
    }
    zimSourceInstanceDatabase* database = GetSourceInstanceDatabase();
    if (rError.IsError() || keys.empty() || !database)
        return;
    // The keys of function 26 are alternate keys and must be looked up as such; those of 10, 11
    // and 12 are ordinary keys. Only the first key counts, even if several were collected.
    if (number == 26) {
        if (const zimSourceInstance* instance = database->FindByAlternateKey(keys.front().c_str()))
            result.SetText(rError, instance->GetAlternateKey().GetText(), 1);
    } else if (const zimSourceInstance* instance = database->FindByKey(keys.front().c_str())) {
        result.SetText(rError, instance->GetSourceText().GetText(), 1);
    }
}

// Answers 1 when at least one import source of the field has the requested kind. The kind arrives
// as a byte whose bits zimSourceTypeFromByte rearranges before the comparison.
void zinExpnEvaluator::IsFieldsImportSourceType(zpError& rError, uint16_t count, const zpcAttValue* operands,
                                                zpcGenericValue& result)
{
    result.SetBlank(1);
    // From here the answer is 0, so missing operands, a missing form or a missing database read as
    // no and not as blank.
    result.SetShort(rError, 0, 1);
    if (count < 2 || rError.IsError())
        return;
    zpcAttFormFieldAddress element;
    rError = operands[0].GetElement(element);
    if (rError.IsError())
        return;
    zccFormFieldAddress address(GetFormSet());
    zpcMakeFieldAddress(rError, *this, element, address);
    zccForm* form = rError.IsOK() ? address.FindForm(rError) : nullptr;
    if (!form || rError.IsError())
        return;
    zpcGenericValue type;
    Evaluate(rError, operands[1], type);
    const std::string text = TextOf(rError, type);
    if (rError.IsError())
        return;
    // Reads the leading decimal digits: "12a" gives 12, and a text without digits gives 0, which
    // passes the range check below.
    const long number = std::strtol(text.c_str(), nullptr, 10);
    if (number < 0 || number > 255) {
        rError = ContextError(538, 8, __LINE__, " the source type is above 255.");
        return;
    }
    std::vector<std::string> keys;
    zimCollectFieldSourceKeys(rError, keys, form, address.GetFieldID(), address.GetIndex());
    // GetKind holds the rearranged code, not the operand's byte: operand 2 looks for kind 1 and
    // operand 1 for kind 8.
    const uint16_t code = zimSourceTypeFromByte(uint8_t(number));
    const zimSourceInstanceDatabase* database = GetSourceInstanceDatabase();
    if (rError.IsError() || !database)
        return;
    for (const std::string& key : keys) {
        const zimSourceInstance* instance = database->FindByKey(key.c_str());
        // A key without an instance in the database is skipped, and the first match ends the
        // search. The whole code must be equal, so sharing a single bit is not enough.
        if (instance && instance->GetKind() == code) {
            result.SetShort(rError, 1, 1);
            return;
        }
    }
}

// Asks about a whole form or, for a table operand, about one table and optionally one record. An
// operand of kind 6 is evaluated to a form; other kinds are read as a table address.
void zinExpnEvaluator::IsPureTransferred(zpError& rError, uint16_t count, const zpcAttValue* operands,
                                         zpcGenericValue& result)
{
    result.SetBlank(1);
    if (rError.IsError() || count < 1)
        return;
    zccForm* form = nullptr;
    zctFormID tableID;
    bool hasTable = false;
    // Stays 0 when the address names no row, and that 0 is passed on with the table ID.
    uint16_t record = 0;
    if (operands[0].GetKind() != 6) {
        zpcAttTableAddress table;
        if (!ReadTableOperand(rError, operands[0], table, form, tableID))
            return;
        hasTable = true;
        zpcAttValue row;
        if (rError.IsOK() && table.GetRowValue(row)) {
            zpcGenericValue number;
            Evaluate(rError, row, number);
            record = number.GetShort(1);
        }
    } else {
        zpcGenericValue value;
        EvaluateOperands(rError, 1, operands, &value);
        form = rError.IsOK() ? value.FindForm(rError, 1) : nullptr;
    }
    if (rError.IsError())
        return;
    // A form that cannot be found counts as not pure and gives 0. The table ID is passed only when
    // the operand named a table.
    const bool pure = form && zpcFormHasOnlyFlaggedData(rError, form, hasTable ? &tableID : nullptr, record, nullptr);
    if (rError.IsOK())
        result.SetShort(rError, pure ? 1 : 0, 1);
}

// False means the table address could not be read or names no form. True does not promise a form:
// the pointer may be null and rError may be set, so callers check both.
bool zinExpnEvaluator::ReadTableOperand(zpError& rError, const zpcAttValue& operand, zpcAttTableAddress& table,
                                        zccForm*& form, zctFormID& tableID)
{
    rError = operand.GetElement(table);
    zpcAttFormAddress formElement;
    if (rError.IsError() || !table.GetFormAddress(formElement))
        return false;
    zccFormAddress address;
    address.SetFormSet(GetFormSet());
    zpcMakeFormAddress(rError, *this, formElement, address, false);
    form = rError.IsOK() ? address.FindForm(rError) : nullptr;
    char id[8];
    // The ID is eight raw characters without a terminating zero. Filling with spaces first means
    // that any character GetTableID leaves unwritten is a space.
    std::memset(id, ' ', sizeof id);
    table.GetTableID(id);
    tableID.SetRaw(id);
    return true;
}

// Null is an ordinary answer here: there may be no form set, no entity behind it, or no source
// database stored in that entity. Callers must test for it.
zimSourceInstanceDatabase* zinExpnEvaluator::GetSourceInstanceDatabase() const
{
    zccEntity* entity = GetFormSet() ? GetFormSet()->GetEntity() : nullptr;
    return entity ? dynamic_cast<zimSourceInstanceDatabase*>(
                        entity->FindPersistentObject(zimSourceInstanceDatabase::kClassID))
                  : nullptr;
}

// ---------------------------------------------------------------- topic addresses

zinTopicAddress* zinExpnEvaluator::AddressOfItem(zpError& rError, const zouOutlineItem* item) const
{
    const zinInterviewItem* ii = zinInterviewItem::Cast(item);
    if (!ii || !ii->GetManager())
        return nullptr;
    // The new address belongs to the caller. An item that is no interview item, or that has no
    // manager, gives null without an error.
    return ii->GetManager()->MakeAddress(rError, ii);
}

// Finds which local, and which element of it, a topic reference means. Attributes of other kinds
// return false with rError still clear, so false alone does not mean failure.
bool zinExpnEvaluator::GetTopicRefLocal(zpError& rError, const zinAttTopicAddress& attribute, zpcAttLocal& local,
                                        uint16_t& element)
{
    element = 0;
    if (rError.IsError())
        return false;
    // This kind carries the element number inside the local itself; the other kind computes it
    // from an expression.
    if (attribute.GetKind() == zinAttTopicAddress::kRefVar) {
        rError = attribute.GetLocal(local);
        if (rError.IsOK())
            element = local.GetCountOrIndex();
        return rError.IsOK();
    }
    if (attribute.GetKind() != zinAttTopicAddress::kRefVarAt)
        return false;
    zpcAttExpression expression;
    rError = attribute.GetExpression(expression);
    zpcAttValue first, second;
    // Reading must begin at the first operand, because the order gives the meaning: first the
    // local, then the element number, which is evaluated and can therefore change between calls.
    expression.RewindOperands();
    if (rError.IsOK() && expression.GetNextOperand(first) && expression.GetNextOperand(second)) {
        rError = first.GetElement(local);
        zpcGenericValue computed;
        Evaluate(rError, second, computed);
        if (rError.IsOK())
            element = computed.GetShort(1);
    } else if (rError.IsOK()) {
        rError = zpCodedError(4, kThisFile, __LINE__, "a topic reference lacks its operands");
    }
    return rError.IsOK();
}

// Returns a new address that the caller must free. Null can come without an error, for example
// with no frame or an unknown kind; TopicFunction turns that case into an error of its own.
zinTopicAddress* zinExpnEvaluator::EvaluateTopicAddress(zpError& rError, const zinAttTopicAddress& attribute)
{
    zpcActivationFrame* frame = GetFrame();
    if (rError.IsError() || !frame)
        return nullptr;
    auto* interviewFrame = frame->GetClassID() == zinActivationFrame::kClassID
                               ? static_cast<zinActivationFrame*>(frame)
                               : nullptr;
    // Stays null when the frame is of another class. The current kind then gives null, the
    // ancestor kind ends in error 1114, and the absolute kinds still work.
    zouOutlineItem* current = interviewFrame ? interviewFrame->GetRoutineIP().GetTopicItem() : nullptr;
    std::unique_ptr<zinTopicAddress> out;
    zpString name;
    switch (attribute.GetKind()) {
    case zinAttTopicAddress::kRefVar:
    case zinAttTopicAddress::kRefVarAt: {
        zpcAttLocal local;
        uint16_t element = 0;
        if (!GetTopicRefLocal(rError, attribute, local, element) || !interviewFrame)
            return nullptr;
        zinTopicAddress* held = interviewFrame->GetTopicRefOfLocal(rError, local.GetNumber(), element);
        if (rError.IsError())
            return nullptr;
        if (!held) {
            rError = zpCodedError(1124, kThisFile, __LINE__, "a local holds no topic reference");
            return nullptr;
        }
        // The frame keeps its own address, so the caller gets a copy. Handing out the held one
        // would let the caller free it while the local still refers to it.
        return held->Clone(rError);
    }
    case zinAttTopicAddress::kCurrent:
        rError = attribute.GetName(name);
        if (rError.IsError())
            return nullptr;
        return AddressOfItem(rError, current);
    case zinAttTopicAddress::kAncestor: {
        rError = attribute.GetName(name);
        if (rError.IsError())
            return nullptr;
        // Starts at the parent, so the current topic never matches itself, and the nearest
        // ancestor with the name wins. The comparison is case-sensitive.
        for (zouOutlineItem* up = current ? current->GetParentItem() : nullptr; up; up = up->GetParentItem()) {
            const zinInterviewItem* item = zinInterviewItem::Cast(up);
            if (item && std::strcmp(item->GetTopicAddress().GetText(), name.GetText()) == 0)
                return AddressOfItem(rError, item);
        }
        rError = zpRaisedError(1114, kThisFile, __LINE__);
        return nullptr;
    }
    case zinAttTopicAddress::kBelow:
    case zinAttTopicAddress::kAbsolute:
    case zinAttTopicAddress::kAbsolute2: {
        rError = attribute.GetName(name);
        if (rError.IsError())
            return nullptr;
        // The relative kind extends the address of the current topic, whereas the absolute kinds
        // start from an empty one. If the current topic has no address, the relative kind also
        // starts empty.
        if (attribute.GetKind() == zinAttTopicAddress::kBelow) {
            out.reset(AddressOfItem(rError, current));
            if (!out && rError.IsOK())
                out.reset(new (std::nothrow) zinTopicAddress);
        } else {
            out.reset(new (std::nothrow) zinTopicAddress);
        }
        if (!out) {
            if (rError.IsOK())
                rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a topic address");
            return nullptr;
        }
        rError = out->SetName(name.GetText());
        // Indexes already in the address are kept and the new ones follow: with two present and
        // one in the attribute the path grows to three, and the new number goes into slot 2.
        const uint16_t k = out->GetPathCount();
        const uint16_t m = attribute.GetIndexCount();
        out->SetPathCount(rError, uint16_t(k + m));
        for (uint16_t i = 0; i < m && rError.IsOK(); ++i) {
            zpcAttValue index;
            // An index that cannot be read leaves its slot as SetPathCount made it; the later ones
            // keep their positions.
            if (!attribute.GetIndex(i, index))
                continue;
            zpcGenericValue number;
            Evaluate(rError, index, number);
            out->SetPathNumber(rError, uint16_t(k + i), number.GetShort(1));
        }
        // Ownership leaves the unique_ptr only on success; after an error the half-built address
        // is freed here.
        return rError.IsOK() ? out.release() : nullptr;
    }
    default:
        return nullptr;
    }
}
