#include "Src/High/SS/PCodCalc/pcUtil.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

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
    zccValueStringTable* table = nullptr;  // the table of the value's text (null: no text)
    zccValue value;
};

// A stack that holds kept values, and the run level that first pushed one onto it: its
// interpreter lives at least until that level ends.
struct Holder {
    zcpOperandStack* stack;
    uint32_t level;
};

struct Literals {
    static constexpr size_t kMaxKept = 1024;
    static constexpr size_t kSlots = 2048;  // a power of two, twice the most kept

    uint32_t level = 0;
    size_t count = 0;
    std::unique_ptr<Kept[]> kept;
    std::unique_ptr<uint16_t[]> slots;  // index + 1 into kept; 0 free
    std::vector<Holder> holders;

    // Whether v is one of the kept values (lent ones lie inside the kept array).
    bool Owns(const zccValue* v) const
    {
        const auto at = reinterpret_cast<uintptr_t>(v);
        const auto first = reinterpret_cast<uintptr_t>(kept.get());
        return kept && at >= first && at < first + count * sizeof(Kept);
    }
};

[[gnu::noinline]] Literals& TheLiterals()
{
    static thread_local Literals literals;
    return literals;
}

size_t SlotOf(const uint8_t* code)
{
    const auto bits = reinterpret_cast<uintptr_t>(code);
    return size_t((bits * 0x9E3779B97F4A7C15ull) >> 40) & (Literals::kSlots - 1);
}

bool StillValid(const Kept& k)
{
    return !k.table || zccValue::FindStringTable(k.value.GetTableNumber()) == k.table;
}

// Notes that stack holds kept values from the current level on.
void Hold(Literals& l, zcpOperandStack& stack)
{
    if (!l.holders.empty() && l.holders.back().stack == &stack)
        return;
    for (const Holder& h : l.holders)
        if (h.stack == &stack)
            return;
    l.holders.push_back(Holder{&stack, l.level});
}

// Every operand of stack that holds a kept value gets a copy of its own.
void Unlend(Literals& l, zcpOperandStack& stack)
{
    for (int16_t i = 0; i <= stack.GetTop(); ++i) {
        zcpOperand& x = *stack.GetEntry(i);
        zccValue* v = x.GetValue();
        if (!v || x.mOwns || !l.Owns(v))
            continue;
        zpError e(0);
        zccValue* copy = zcpNewValue(e);
        if (copy)
            copy->Assign(e, v, zccValue::GetDefaultTableNumber());
        x.mPayload.value = copy;
        x.mOwns = copy ? 1 : 0;
    }
}

const Kept* Find(Literals& l, zcpOperandStack& stack, const uint8_t* code, bool isText, uint32_t data)
{
    if (l.level == 0 || !code)
        return nullptr;
    size_t at = SlotOf(code);
    if (l.slots) {
        for (; l.slots[at] != 0; at = (at + 1) & (Literals::kSlots - 1)) {
            Kept& k = l.kept[l.slots[at] - 1u];
            if (k.code != code || k.isText != isText || !StillValid(k))
                continue;
            if (isText ? std::strcmp(k.text.c_str(), reinterpret_cast<const char*>(code)) != 0 : k.data != data)
                continue;
            Hold(l, stack);
            return &k;
        }
    }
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
        k.table = nullptr;
        if (isText) {
            const char* text = reinterpret_cast<const char*>(code);
            // Only texts that setting stores as they are: no option, no strip, no refusal. The
            // empty one is no text, which a copy would not keep as it is.
            if (!*text)
                return nullptr;
            for (const char* p = text; *p; ++p)
                if (static_cast<unsigned char>(*p) < 32 || static_cast<unsigned char>(*p) > 126)
                    return nullptr;
            k.text.assign(text);
            zpError e(0);
            k.value.SetType(zccValue::kText);
            k.value.SetRawData(zccValue::kNoText);
            k.value.SetString(e, k.text.data(), uint32_t(k.text.size()), zccValue::GetDefaultTableNumber());
            if (e.IsError()) {
                k.value.SetRawData(zccValue::kNoText);
                return nullptr;
            }
            k.table = zccValue::FindStringTable(k.value.GetTableNumber());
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

const zccValue* zcpRunLiterals::Text(zcpOperandStack& stack, const uint8_t* code)
{
    const Kept* k = Find(TheLiterals(), stack, code, true, 0);
    return k ? &k->value : nullptr;
}

const zccValue* zcpRunLiterals::Integer(zcpOperandStack& stack, const uint8_t* code, uint32_t data)
{
    const Kept* k = Find(TheLiterals(), stack, code, false, data);
    return k ? &k->value : nullptr;
}

void zcpRunLiterals::Enter() noexcept { ++TheLiterals().level; }

void zcpRunLiterals::Leave() noexcept
{
    Literals& l = TheLiterals();
    if (l.level == 0)
        return;
    // The stacks first written at this level belong to interpreters that may go with it.
    for (size_t i = l.holders.size(); i-- > 0;) {
        if (l.holders[i].level < l.level)
            continue;
        Unlend(l, *l.holders[i].stack);
        l.holders.erase(l.holders.begin() + std::ptrdiff_t(i));
    }
    if (--l.level != 0)
        return;
    for (size_t i = 0; i < l.count; ++i) {
        Kept& k = l.kept[i];
        // A table gone from under its texts (the directory cleared) has nothing to free.
        if (StillValid(k))
            k.value.Release();
        k.value.SetType(0);
        k.value.SetRawData(0);
        k.code = nullptr;
    }
    if (l.count != 0 && l.slots)
        std::fill(l.slots.get(), l.slots.get() + Literals::kSlots, uint16_t(0));
    l.count = 0;
    l.holders.clear();
}

size_t zcpRunLiterals::GetKeptCount() noexcept { return TheLiterals().count; }
