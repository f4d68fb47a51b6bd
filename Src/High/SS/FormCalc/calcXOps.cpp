// The FormCalc operators that hand fields to the tax-knowledge engine (157-160):
// they only declare keys to the running queue's bridge; the engine runs when
// the copy's transaction ends.
#include <cctype>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSPrio.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/SS/FormCalc/calcBridge.h"
#include "Src/High/SS/FormCalc/calcCSC2.h"
#include "Src/High/SS/FormCalc/calcFSDep.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/AT/MisAttrb/AttributeUtilities.h"
#include "Src/Low/AT/PCodCalc/caAtCode.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctField.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

const char kThisFile[] = "calcXOps";

// Null when no queue is running or the queue has no bridge. The operators still pop their operands
// in that case and just declare nothing, so the stack stays in step.
CalcBridge* RunningBridge()
{
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    return queue ? queue->GetCalcBridge() : nullptr;
}

zccForm* RunningForm()
{
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    return queue ? queue->GetRunningForm() : nullptr;
}

std::string Trimmed(const char* chars, size_t size)
{
    // Form ids come as fixed fields of 8 characters that may lack a terminator, so strnlen bounds
    // the read. Padding blanks are then cut: "AB" followed by six blanks gives "AB".
    std::string s(chars, strnlen(chars, size));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// A value operand's text (display mode 1); anything else is freed and gives "".
std::string PopText(zpError& rError, zcpOperandStack& stack)
{
    zcpOperand o;
    // A failed pop also gives "", so callers have to look at rError to tell it from an empty text.
    if (!stack.Pop(rError, o))
        return {};
    std::string text;
    // Kinds above kReference are not values and may own memory, as a path does, so they go through
    // zCalcFreeOperand and are not read.
    if (o.mKind > zcpOperand::kReference) {
        zCalcFreeOperand(o);
        return text;
    }
    if (zccValue* value = o.GetValue()) {
        // A failure to read the text stays in this local error. The operator carries on with ""
        // instead of failing.
        zpError read(0);
        zpString out;
        value->GetText(read, out, 1);
        if (read.IsOK() && out.GetText())
            text = out.GetText();
    }
    o.Clear();
    return text;
}

uint16_t PopNumber(zpError& rError, zcpOperandStack& stack)
{
    zcpOperand o;
    if (!stack.Pop(rError, o))
        return 0;
    // An operand that is no value counts as 0 without an error, the same number a failed pop
    // returns; rError tells the two apart.
    if (o.mKind > zcpOperand::kReference) {
        zCalcFreeOperand(o);
        return 0;
    }
    return zcpCalcCodeOperator::TakeIndex(rError, o);
}

// The form ids a declaration names: its path's levels, a single form id, or none (the running form's chain).
std::vector<std::string> PopFormLevels(zpError& rError, zcpOperandStack& stack, zcaAttCodeSection* section)
{
    // An empty result is meaningful: ReadKey then uses the chain of the running form. It also
    // results from a null path, an entry outside the form table and an ordinary value operand.
    std::vector<std::string> levels;
    zcpOperand o;
    if (!stack.Pop(rError, o))
        return levels;
    if (o.mKind == kCalcOperandPath) {
        // For a path operand the payload number is the address of a zCalcFormAddress. Its ids are
        // copied into levels before zCalcFreeOperand releases the operand.
        auto* path = reinterpret_cast<zCalcFormAddress*>(o.mPayload.number);
        if (path != nullptr)
            for (const zCalcAddressElement& e : path->levels)
                levels.push_back(Trimmed(e.id, 8));
        zCalcFreeOperand(o);
    } else if (o.mKind == kCalcOperandFormID) {
        // The low 16 bits are an index into the section's form table, so a payload of 0x10002
        // means entry 2. The index is checked against the table's count before the id is fetched.
        const uint16_t entry = uint16_t(o.mPayload.number & 0xFFFF);
        zcaAttFormDependencyList* table = section ? section->GetFormTable() : nullptr;
        if (table != nullptr && entry < table->GetCount())
            levels.push_back(Trimmed(section->GetFormID(entry).GetChars(), 8));
    } else if (o.mKind > zcpOperand::kReference) {
        zCalcFreeOperand(o);
    } else {
        o.Clear();
    }
    return levels;
}

// The key of a read or error declaration: path levels (or the running form's chain) and the field.
std::string ReadKey(const std::vector<std::string>& levels, uint16_t field)
{
    zccForm* form = RunningForm();
    zccFormSet* formSet = form ? form->GetFormSet() : nullptr;
    const std::string name = zCalcQknName(formSet);
    // Without named levels the key comes from the running form and its chain, and the field id
    // from the template of the chain's last form.
    if (levels.empty()) {
        const std::vector<zccForm*> chain = zCalcFormChain(form);
        zctForm* last = chain.empty() ? nullptr : chain.back()->GetFormTemplate();
        return zCalcFormatFieldKey(name, chain, zCalcFieldID(last, field));
    }
    zctFormSet* setTemplate = formSet ? formSet->GetFormSetTemplate() : nullptr;
    // The field number belongs to the innermost form, so its id is looked up in the template of
    // the last level.
    zctForm* last = setTemplate ? setTemplate->FindForm(zctFormID(levels.back().c_str())) : nullptr;
    // Name N, levels A and B and field id F give "N$A:B.F".
    std::string key = name + "$";
    for (size_t i = 0; i < levels.size(); ++i)
        key += (i > 0 ? ":" : "") + levels[i];
    return key + "." + zCalcFieldID(last, field);
}

void PopRead(zpError& rError, zcpOperandStack& stack, zcaAttCodeSection* section, CalcBridge* bridge)
{
    (void)PopNumber(rError, stack);  // the index is not part of the key
    // Operands come off in reverse of the order they were pushed: index, field, form. All three
    // pops are made before the bridge is tested, so a missing bridge leaves no operands behind.
    const uint16_t field = PopNumber(rError, stack);
    const std::vector<std::string> levels = PopFormLevels(rError, stack, section);
    if (rError.IsOK() && bridge != nullptr)
        bridge->AddExternalCodeRead(ReadKey(levels, field));
}

[[noreturn]] void Rethrow(const char* where, const std::exception& e)
{
    // The new exception keeps the text of the old one but not its type, so callers further up can
    // tell the operator by name but cannot catch by the original class.
    throw std::runtime_error(std::string("exception in ") + where + "::Execute with error: " + e.what());
}

// The inline number is stored low byte first, whatever the machine's byte order: bytes 0x02 0x01
// give 258.
uint16_t InlineCount(const uint8_t* operands) { return uint16_t(operands[0] | (operands[1] << 8)); }

// A form-set id the entity does not hold is taken as a QKN name and turned into the id of its template.
std::string FormSetIDOf(zccEntity* entity, const std::string& name)
{
    if (entity == nullptr)
        return name;
    zpString id;
    id.Assign(name.c_str());
    // An id the entity holds takes precedence over a QKN name spelled the same way.
    if (entity->FindFormSetByID(id) != nullptr)
        return name;
    zpString found;
    // A look-up that fails or finds an empty id falls through, and the caller gets the name as it
    // was passed in.
    if (AttributeUtilities::FindFormSetByQknName(entity->GetFormSetTemplateList(), name.c_str(), found).IsOK() &&
        found.GetText() != nullptr && found.GetText()[0] != '\0')
        return found.GetText();
    return name;
}

// Expects the kind below the argument on the stack. The kind is compared without regard to case,
// and anything but "CALC" does nothing and raises no error.
class CodeRunExternalCode : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        try {
            const std::string argument = PopText(rError, stack);
            std::string kind = PopText(rError, stack);
            for (char& c : kind)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            if (rError.IsError() || kind != "CALC")
                return;
            // An exception from the bridge becomes error 21 in rError, so the calculation gets an
            // ordinary error. The outer handler deals with exceptions from popping the operands
            // and rethrows them under the operator's name.
            try {
                if (CalcBridge* bridge = RunningBridge())
                    bridge->RequestExternalCode(argument);
            } catch (const std::exception& e) {
                rError = zpError(zpExceptionBase(21, kThisFile, __LINE__, true));
                rError.AddContext(zpCStringContext(kThisFile, __LINE__,
                                                   (std::string("Exception calling QKN calcs: ") + e.what()).c_str()));
            }
        } catch (const std::exception& e) {
            Rethrow("CodeRunExternalCode", e);
        }
    }
};

// The inline number counts the declarations, each of them three operands. A count of 2 takes six
// operands off the stack and declares two keys.
class CodeExternalCodeReads : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection* section,
                 uint16_t, uint16_t*) override
    {
        try {
            CalcBridge* bridge = RunningBridge();
            // The first error ends the loop, and the operands of the remaining declarations stay
            // on the stack.
            for (uint16_t n = InlineCount(operands); n > 0 && rError.IsOK(); --n)
                PopRead(rError, stack, section, bridge);
        } catch (const std::exception& e) {
            Rethrow("ExternalCodeReads", e);
        }
    }
};

class CodeExternalCodeErrors : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection* section, uint16_t,
                 uint16_t*) override
    {
        try {
            CalcBridge* bridge = RunningBridge();
            // The error text lies on top, above the three operands that PopRead takes.
            const std::string text = PopText(rError, stack);
            PopRead(rError, stack, section, bridge);
            // The bridge is handed the text alone; the field it concerns was declared as a read
            // just before, so the two calls must keep this order.
            if (rError.IsOK() && bridge != nullptr)
                bridge->AddExternalCodeError(text);
        } catch (const std::exception& e) {
            Rethrow("ExternalCodeErrors", e);
        }
    }
};

// The mappings of the VKR-backed data model of the form's entity and QKN form set; null when it has none.
const qkn::MappingMgr* MappingsOf(zccForm* form)
{
    zccFormSet* formSet = form->GetFormSet();
    const std::string name = zCalcQknName(formSet);
    // Without a form set or a QKN name there is no model to ask for, so the look-up is skipped.
    if (formSet == nullptr || name.empty())
        return nullptr;
    qkn::data::VkrBackedDataModel* model = qkn::data::VkrBackedDataModel::GetDataModel(formSet->GetEntity(), name);
    return model != nullptr ? model->GetMappingMgr() : nullptr;
}

// Declares fields of the running form the engine writes. A row number names
// table rows the engine refills: their records are emptied before it runs.
class CodeExternalCodeWrites : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t* operands, zcaAttCodeSection* section,
                 uint16_t, uint16_t*) override
    {
        try {
            CalcBridge* bridge = RunningBridge();
            for (uint16_t n = InlineCount(operands); n > 0 && rError.IsOK(); --n) {
                // The row is on top, then the field, then the form operand, which has to be popped
                // although its levels are not used.
                const uint16_t row = PopNumber(rError, stack);
                const uint16_t field = PopNumber(rError, stack);
                (void)PopFormLevels(rError, stack, section);  // always a field of the running form
                zccForm* form = RunningForm();
                // Row 0 means no table row, and nothing is emptied. The mappings are passed as a
                // function, so GetDataModel is called only if zCalcClearRowForEngine asks for
                // them.
                if (rError.IsOK() && form != nullptr && row != 0)
                    zCalcClearRowForEngine(form, field, row, [form] { return MappingsOf(form); });
                // The row is not part of the key: fields written in row 1 and row 2 are declared
                // under the same key. An error from emptying the row keeps the field from being
                // declared.
                if (rError.IsOK() && bridge != nullptr && form != nullptr)
                    bridge->AddExternalCodeWrite(zCalcFormatFieldKey(zCalcQknName(form->GetFormSet()),
                                                                     zCalcFormChain(form),
                                                                     zCalcFieldID(form->GetFormTemplate(), field)));
            }
        } catch (const std::exception& e) {
            Rethrow("ExternalCodeWrites", e);
        }
    }
};

// Calls a user function of the running section's form on the same interpreter and stack.
class CodeUserFnCall : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack&, const uint8_t* operands, zcaAttCodeSection* section, uint16_t,
                 uint16_t*) override
    {
        rError = 0;
        zCalcCodeInterpreter& interpreter = zCalcCodeInterpreter::Shared();
        zctForm* form = section ? section->GetForm() : nullptr;
        // The inline number goes to the function object as it is, not as a loop count as in the
        // read and write operators. Form and origin tables come from the calling section, or are
        // null without one.
        auto* function = new (std::nothrow)
            zcaAttUserFunction(form, section, interpreter.GetExecutionContext(), InlineCount(operands),
                               section ? section->GetFormTable() : nullptr,
                               section ? section->GetOriginTable() : nullptr, 0);
        if (function == nullptr) {
            // The non-throwing new gives null when memory runs out, which is reported as error 3.
            rError = zpError(zpExceptionBase(3, kThisFile, __LINE__, true));
            return;
        }
        rError = interpreter.ExecuteUserFunction(function);
    }
};

// A value another form set published: form-set name, form id and field id (top) on the stack.
class CodeGetExternalValue : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        // Popped in reverse of the pushing order, so the field id comes first and the form set
        // name last.
        const std::string fieldID = PopText(rError, stack);
        const std::string formID = PopText(rError, stack);
        std::string source = PopText(rError, stack);
        if (rError.IsError())
            return;
        zccForm* form = RunningForm();
        zccFormSet* formSet = form ? form->GetFormSet() : nullptr;
        zccValue* value = nullptr;
        if (formSet != nullptr) {
            // GetExternalValue is asked by form set id, so a QKN name from the stack is translated
            // first.
            source = FormSetIDOf(formSet->GetEntity(), source);
            zCalcFormSetDependencies* dependencies = zCalcFormSetDependencies::Find(formSet);
            // The dependencies are built on first need and then looked up again, since
            // BuildFormSetDependencies returns its outcome in rError and not the object.
            if (dependencies == nullptr) {
                zCalcQueue::BuildFormSetDependencies(rError, formSet);
                dependencies = rError.IsOK() ? zCalcFormSetDependencies::Find(formSet) : nullptr;
            }
            if (dependencies != nullptr)
                value = dependencies->GetExternalValue(rError, source, zctFormID(formID.c_str()),
                                                       zctFormID(fieldID.c_str()), 0);
        }
        if (rError.IsError()) {
            // Until the push succeeds the value belongs to this method, so each failing way out
            // has to delete it; deleting null does nothing.
            delete value;
            return;
        }
        zcpOperand o;
        // A result is pushed even when nothing was found, as a null value with 0 as second
        // argument, because the code that follows expects an operand.
        o.SetValue(value, value != nullptr ? 1 : 0);
        if (!stack.Push(rError, o))
            delete value;
    }
};

// Queues every code section that reads a field of a form (the path's, else the running one).
class CodeRunSectionsThatRead : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        (void)PopText(rError, stack);
        // The text on top has already been popped and discarded; below it lie the field and then
        // the form operand.
        const uint16_t field = PopNumber(rError, stack);
        zcpOperand o;
        if (rError.IsError() || !stack.Pop(rError, o))
            return;
        zccForm* form = RunningForm();
        if (o.mKind == kCalcOperandPath) {
            // A path replaces the running form, even when the search yields null, and then nothing
            // is queued. A null path pointer leaves the running form in place.
            if (auto* path = reinterpret_cast<zCalcFormAddress*>(o.mPayload.number))
                form = zCalcFindFormByAddress(false, *path);
            // The address is freed only after the search, which reads it.
            zCalcFreeOperand(o);
        } else if (o.mKind > zcpOperand::kReference) {
            zCalcFreeOperand(o);
        } else {
            o.Clear();
        }
        zCalcQueue* queue = zCalcQueue::GetCurrent();
        // Either pointer may be null, since the operator can run without a queue and the form may
        // not be found. It then ends without queueing and without an error.
        if (queue != nullptr && form != nullptr)
            queue->EnqueueFormSetFieldReaders(rError, form->GetFormSet(), form, field);
    }
};

// The form set the value names is calculated last in its entity.
class CodeSetCalcPriorityLast : public zCalcCodeOperator {
public:
    void Execute(zpError& rError, zcpOperandStack& stack, const uint8_t*, zcaAttCodeSection*, uint16_t,
                 uint16_t*) override
    {
        std::string name = PopText(rError, stack);
        zccForm* form = RunningForm();
        zccFormSet* formSet = form ? form->GetFormSet() : nullptr;
        // The operand has been popped by now, so leaving here without a running form set keeps the
        // stack in step.
        if (rError.IsError() || formSet == nullptr)
            return;
        name = FormSetIDOf(formSet->GetEntity(), name);
        // The priority object belongs to the entity, not the form set, and holds one name, which
        // SetName sets to the form set id where FormSetIDOf found one.
        zccFormSetPriorityPO* priority = zccFormSetPriorityPO::GetOrCreate(rError, formSet->GetEntity());
        if (priority != nullptr && rError.IsOK()) {
            zpString text;
            text.Assign(name.c_str());
            priority->SetName(rError, text);
        }
    }
};

} // namespace

// The caller receives a new operator to own. Null means either an opcode not handled here or no
// memory, and the two cannot be told apart from the result.
zCalcCodeOperator* zCalcMakeExternalOperator(uint8_t opcode)
{
    switch (opcode) {
    case 118: return new (std::nothrow) CodeUserFnCall;
    case 142: return new (std::nothrow) CodeGetExternalValue;
    case 146: return new (std::nothrow) CodeRunSectionsThatRead;
    case 155: return new (std::nothrow) CodeSetCalcPriorityLast;
    case 157: return new (std::nothrow) CodeRunExternalCode;
    case 158: return new (std::nothrow) CodeExternalCodeReads;
    case 159: return new (std::nothrow) CodeExternalCodeWrites;
    case 160: return new (std::nothrow) CodeExternalCodeErrors;
    default: return nullptr;
    }
}
