// zcpNewValue, zcpCompressSeparators and the literal runs the interpreters keep per thread.

#include "Src/High/SS/PCodCalc/pcUtil.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/PCodCalc/zcpCalcCodeOperator.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pString.h"

static const char kThisFile[] = "Src/High/SS/PCodCalc/pcUtil";

zccValue* zcpNewValue(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    try {
        return new zccValue();
    } catch (const std::bad_alloc&) {
        rError = zpError(Error_t_t(3));
        rError.AddContext(zpCStringContext(kThisFile, __LINE__, "no memory for a value"));
        return nullptr;
    }
}

void zcpCompressSeparators(zpError& rError, const char* separators, zpString& text)
{
    if (rError.IsError())
        return;
    const char* set = separators != nullptr ? separators : "";
    auto isSeparator = [set](char c) { return c != '\0' && std::strchr(set, c) != nullptr; };
    const char* in = text.GetText();
    const size_t length = text.GetLength();
    std::string out;
    out.reserve(length);
    bool pending = false;
    char pendingChar = 0;
    for (size_t i = 0; i < length; ++i) {
        const char c = in[i];
        if (isSeparator(c)) {
            if (!pending && !out.empty()) {
                pending = true;
                pendingChar = c;
            }
            continue;
        }
        if (pending) {
            out.push_back(pendingChar);
            pending = false;
        }
        out.push_back(c);
    }
    rError = text.Assign(out);
}

namespace {

// One kept literal: the code place, the kind (text or integer), the text or data the code
// held, and the value lent out.
struct Kept {
    const uint8_t* code = nullptr;
    bool isText = false;
    uint32_t data = 0;
    std::string text;
    zccValue value;
};

// A stack that holds kept values, and the run level that first pushed one onto it: its
// interpreter lives at least until that level ends.
struct Holder {
    zcpOperandStack* stack;
    uint32_t level;
};

// The directory never gives out 0 (it counts from 1), so no caller's table asks for it.
constexpr uint16_t kTableNumber = 0;

struct Literals {
    static constexpr size_t kMaxKept = 1024;
    static constexpr size_t kSlots = 2048;  // a power of two, twice the most kept

    uint32_t level = 0;
    size_t count = 0;
    std::unique_ptr<Kept[]> kept;
    std::unique_ptr<uint16_t[]> slots;  // index + 1 into kept; 0 free
    std::vector<Holder> holders;
    zcpOperandStack* lastHeld = nullptr;  // one of the holders (null: look)
    zccValueStringTable table{512, 512, 64, 64};
    bool placeholder = false;  // slot 0 of the table is taken

    Literals() = default;
    Literals(const Literals&) = delete;
    Literals& operator=(const Literals&) = delete;
    // A thread ending: the values give nothing back one by one (the number may be another
    // thread's table by now); the table goes whole.
    ~Literals()
    {
        if (zccValueStringTable::FindBuffer(kTableNumber) == &table)
            zccValueStringTable::RemoveBuffer(kTableNumber);
        Drop();
    }

    // Whether v is one of the kept values (lent ones lie inside the kept array).
    bool Owns(const zccValue* v) const
    {
        const auto at = reinterpret_cast<uintptr_t>(v);
        const auto first = reinterpret_cast<uintptr_t>(kept.get());
        return kept && at >= first && at < first + count * sizeof(Kept);
    }
    // Whether the table is the one registered under its number (texts can be read and made).
    bool TableUsable() const noexcept { return zccValueStringTable::FindBuffer(kTableNumber) == &table; }
    // At the start of the outermost run.
    void Register() noexcept
    {
        zpError e(0);
        if (zccValueStringTable::FindBuffer(kTableNumber) == nullptr)
            zccValueStringTable::RegisterBuffer(e, &table, kTableNumber);
        // A text's handle must never be the number 0 (that is how a value says false):
        // slot 0 holds no literal.
        if (e.IsOK() && TableUsable() && !placeholder) {
            table.AddString(e, "-");
            placeholder = e.IsOK();
        }
    }
    // Every kept value goes, without a look-up of its table.
    void Drop() noexcept
    {
        for (size_t i = 0; i < count; ++i) {
            Kept& k = kept[i];
            k.value.SetType(0);
            k.value.SetRawData(0);
            k.code = nullptr;
        }
        if (count != 0 && slots)
            std::fill(slots.get(), slots.get() + kSlots, uint16_t(0));
        count = 0;
        table.Clear();
        placeholder = false;
    }
};

struct ThreadRuns final : zcpThreadRuns {
    Literals literals;
};

// Set on a thread's first use: reading it needs no guard of a dynamic initialisation.
thread_local ThreadRuns* tRuns = nullptr;

[[gnu::noinline]] ThreadRuns& MakeThreadRuns()
{
    static thread_local ThreadRuns runs;
    tRuns = &runs;
    return runs;
}

inline ThreadRuns& TheThreadRuns()
{
    ThreadRuns* runs = tRuns;
    return runs ? *runs : MakeThreadRuns();
}

Literals& LiteralsOf(zcpThreadRuns& runs) { return static_cast<ThreadRuns&>(runs).literals; }

size_t SlotOf(const uint8_t* code)
{
    const auto bits = reinterpret_cast<uintptr_t>(code);
    return size_t((bits * 0x9E3779B97F4A7C15ull) >> 40) & (Literals::kSlots - 1);
}

// Notes that stack holds kept values from the current level on.
[[gnu::noinline]] void HoldNew(Literals& l, zcpOperandStack& stack)
{
    for (const Holder& h : l.holders)
        if (h.stack == &stack) {
            l.lastHeld = &stack;
            return;
        }
    l.holders.push_back(Holder{&stack, l.level});
    l.lastHeld = &stack;
}

// Most pushes go to the stack the last one went to.
inline void Hold(Literals& l, zcpOperandStack& stack)
{
    if (l.lastHeld != &stack)
        HoldNew(l, stack);
}

// Every operand of stack that holds a kept value gets a copy of its own, made as the push
// would have made it.
void Unlend(Literals& l, zcpOperandStack& stack)
{
    for (int16_t i = 0; i <= stack.GetTop(); ++i) {
        zcpOperand& x = *stack.GetEntry(i);
        zccValue* v = x.GetValue();
        if (!v || x.mOwns || !l.Owns(v))
            continue;
        const auto at = reinterpret_cast<uintptr_t>(v) - reinterpret_cast<uintptr_t>(&l.kept[0].value);
        const Kept& k = l.kept[at / sizeof(Kept)];
        zpError e(0);
        zccValue* copy = zcpNewValue(e);
        if (copy && k.isText)
            copy->Set(e, zccValue::kText, k.text.c_str(), 0, zccValue::GetDefaultTableNumber());
        else if (copy)
            copy->Assign(e, v, zccValue::GetDefaultTableNumber());
        x.mPayload.value = copy;
        x.mOwns = copy ? 1 : 0;
    }
}

// Whether the kept text is the NUL-terminated text at code (read no further than its end).
bool SameText(const std::string& kept, const uint8_t* code)
{
    const char* a = kept.c_str();
    const char* b = reinterpret_cast<const char*>(code);
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Texts live in the table only while it is registered; a directory cleared under a run
// takes it out, and it goes back in while its number is free.
[[gnu::noinline]] bool RegisterAgain(Literals& l)
{
    l.Register();
    return l.TableUsable();
}

const Kept* Make(Literals& l, zcpOperandStack& stack, const uint8_t* code, bool isText, uint32_t data, size_t at);

inline const Kept* Find(Literals& l, zcpOperandStack& stack, const uint8_t* code, bool isText, uint32_t data)
{
    if (l.level == 0 || !code)
        return nullptr;
    if (isText && !l.TableUsable() && !RegisterAgain(l))
        return nullptr;
    size_t at = SlotOf(code);
    if (l.slots) {
        for (; l.slots[at] != 0; at = (at + 1) & (Literals::kSlots - 1)) {
            Kept& k = l.kept[l.slots[at] - 1u];
            if (k.code != code || k.isText != isText)
                continue;
            if (isText ? !SameText(k.text, code) : k.data != data)
                continue;
            Hold(l, stack);
            return &k;
        }
    }
    return Make(l, stack, code, isText, data, at);
}

// A literal seen for the first time (at: the free slot its place leads to).
[[gnu::noinline]] const Kept* Make(Literals& l, zcpOperandStack& stack, const uint8_t* code, bool isText,
                                   uint32_t data, size_t at)
{
    if (l.count >= Literals::kMaxKept)
        return nullptr;
    try {
        if (!l.kept) {
            l.kept.reset(new Kept[Literals::kMaxKept]);
            l.slots.reset(new uint16_t[Literals::kSlots]());
            at = SlotOf(code);
        }
        Kept& k = l.kept[l.count];
        k.code = code;
        k.isText = isText;
        k.data = data;
        if (isText) {
            const char* text = reinterpret_cast<const char*>(code);
            if (!l.placeholder)
                return nullptr;
            // What a setting makes of a character past ASCII may change from run to run; the
            // control characters are stripped the same way each time.
            for (const char* p = text; *p; ++p)
                if (static_cast<unsigned char>(*p) > 126)
                    return nullptr;
            k.text.assign(text);
            zpError e(0);
            k.value.Set(e, zccValue::kText, k.text.c_str(), 0, kTableNumber);
            if (e.IsError()) {
                k.value.SetType(0);
                k.value.SetRawData(0);
                return nullptr;
            }
        } else {
            k.text.clear();
            k.value.SetType(zccValue::kNumber);
            k.value.SetRawData(data);
        }
        Hold(l, stack);
        l.slots[at] = uint16_t(++l.count);
        return &k;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

zcpThreadRuns& zcpThreadRuns::Get() { return TheThreadRuns(); }

const zccValue* zcpRunLiterals::Text(zcpThreadRuns* runs, zcpOperandStack& stack, const uint8_t* code)
{
    const Kept* k = runs ? Find(LiteralsOf(*runs), stack, code, true, 0) : nullptr;
    return k ? &k->value : nullptr;
}

const zccValue* zcpRunLiterals::Integer(zcpThreadRuns* runs, zcpOperandStack& stack, const uint8_t* code,
                                        uint32_t data)
{
    const Kept* k = runs ? Find(LiteralsOf(*runs), stack, code, false, data) : nullptr;
    return k ? &k->value : nullptr;
}

zcpThreadRuns& zcpRunLiterals::Enter() noexcept
{
    ThreadRuns& runs = TheThreadRuns();
    if (runs.literals.level++ == 0)
        runs.literals.Register();
    return runs;
}

void zcpRunLiterals::Leave(zcpThreadRuns& runs) noexcept
{
    Literals& l = LiteralsOf(runs);
    if (l.level == 0)
        return;
    // The stacks first written at this level belong to interpreters that may go with it. The
    // holders are in the order of their levels: each level's end takes those of the levels
    // after it, so a new one's level is never below one before it.
    while (!l.holders.empty() && l.holders.back().level >= l.level) {
        Unlend(l, *l.holders.back().stack);
        l.holders.pop_back();
        l.lastHeld = nullptr;
    }
    if (--l.level != 0)
        return;
    l.holders.clear();
    l.lastHeld = nullptr;
    // Code that comes and goes would fill the array with places no run uses again.
    if (l.count >= Literals::kMaxKept)
        l.Drop();
    if (l.TableUsable())
        zccValueStringTable::RemoveBuffer(kTableNumber);
}

size_t zcpRunLiterals::GetKeptCount() noexcept { return TheThreadRuns().literals.count; }

size_t zcpRunLiterals::GetMaxKept() noexcept { return Literals::kMaxKept; }

uint16_t zcpRunLiterals::GetTableNumber() noexcept { return kTableNumber; }
