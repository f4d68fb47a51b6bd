// zcpAttCodeSection: one compiled code section stored as a template attribute.
//
// Form calculation, conversion, e-file conversion and XML conversion all run
// compiled code kept in the templates, one block per section: an 11-byte
// header (start, code length, local count, array count, returns-value byte,
// parameter count), the local kinds, the array table, the parameter kinds,
// then the code stream of opcodes and their inline operands. This class loads
// one block and reads its header and code; each conversion derives from it,
// fixes its attribute-id range and adds the operand lengths of its own
// opcodes (above 100). Words are little-endian unless the byte-order flag says
// the section was stored swapped.
//
// A user procedure's section also records the section that called it and
// that section's parameter values, and keeps the value the procedure returns
// until the interpreter takes it.
//
// Pin keeps a section loaded across its loads and unloads (one lock on the
// block instead of one per load) until the last Unpin: the interpreter pins
// a procedure for its call, and the e-file interpreter for its whole run.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/P/Primary/pString.h"

class zccValue;
class zcpLocalValue;

class zcpAttCodeSection : public zctAttBase {
public:
    static constexpr uint8_t kEndOfSection = 57;
    // In an operand-length table: the count is read from the code, or the kind's
    // GetOperandLength decides.
    static constexpr uint8_t kAskLength = 0xFF;
    // In a kind's own table: a text literal (81), its bytes up to and with the 0.
    static constexpr uint8_t kTextLength = 0xFE;

    zcpAttCodeSection(zctForm* form, uint16_t type, uint16_t swapped);
    zcpAttCodeSection(zctFormSet* formSet, uint16_t type, uint16_t swapped);
    // A user procedure or function: records the running section and its parameter values.
    zcpAttCodeSection(zctForm* form, zcpAttCodeSection* caller, zcpLocalValue* callerParameters, uint16_t type,
                      uint16_t swapped);
    zcpAttCodeSection(zctFormSet* formSet, zcpAttCodeSection* caller, zcpLocalValue* callerParameters,
                      uint16_t type, uint16_t swapped);
    // A section whose code is already in memory (not owned; it must outlive the
    // section): Load reads it instead of the template.
    zcpAttCodeSection(zctFormSet* formSet, const uint8_t* code, uint32_t size, uint16_t type, uint16_t swapped);
    zcpAttCodeSection(zctForm* form, const uint8_t* code, uint32_t size, uint16_t type, uint16_t swapped);
    ~zcpAttCodeSection() override;

    // --- virtual operations, in slot order ---
    // The base load, then the header: 203 without data, 120 when the header or
    // the code reaches past the block. Pinned, a load only starts over and an
    // unload only rewinds: inline, as every procedure call does both.
    zpError Load() final
    {
        if (mPins != 0 && mData) {
            mPosition = 0;
            mCutShort = 0;
            return 0;
        }
        return LoadBlock();
    }
    zpError Unload() final
    {
        if (mPins != 0 && mData) {
            mPosition = 0;
            return 0;
        }
        return UnloadBlock();
    }
    virtual uint16_t GetParameterCount() const final { return Word(9); }
    virtual uint8_t GetParameterKind(uint16_t i) const;
    virtual uint8_t HasReturnValue() const final { return mReturnsValue; }
    virtual zcpAttCodeSection* GetCallerSection() const { return mCaller; }
    virtual zcpLocalValue* GetCallerParameters() const { return mCallerParameters; }
    // The section owns the value until it is taken; a second one replaces (and frees) the first.
    virtual void SetReturnValue(zccValue* value);
    virtual zccValue* GetReturnValue() const { return mReturnValue; }
    // Applied to the block at load; the block unchanged here.
    virtual const uint8_t* TranslateData(const uint8_t* block) { return block; }
    virtual void SetName(const char* name);
    virtual const zpString& GetName() const { return mName; }
    // Inline operand bytes of opcode, read at the current position (just behind the opcode).
    virtual uint32_t GetOperandLength(uint8_t opcode);

    // --- reading the code ---
    // Loads the section (when not pinned yet) and keeps it loaded: Load then
    // only rewinds, Unload does nothing, until as many Unpin calls.
    // Inline when the section is pinned already: a kept procedure is pinned again on every call.
    zpError Pin()
    {
        if (mPins == 0)
            return PinFirst();
        ++mPins;
        return 0;
    }
    zpError Unpin()
    {
        if (mPins > 1) {
            --mPins;
            return 0;
        }
        return UnpinLast();
    }
    bool IsPinned() const { return mPins != 0; }
    void SetCaller(zcpAttCodeSection* caller, zcpLocalValue* callerParameters)
    {
        mCaller = caller;
        mCallerParameters = callerParameters;
    }

    // The base opcodes' operand bytes: kAskLength for 6, 34, 35, 81 and above 100.
    static const uint8_t* GetBaseOperandLengths();
    // A kind's table: own(opcode) where it is not negative, else the base's
    // (0 above 100, where the base knows no opcode; kTextLength for 81).
    static void MergeOperandLengths(uint8_t (&out)[256], int (*own)(uint8_t opcode));

    // The return value, handed over to the caller (null when none was stored).
    zccValue* TakeReturnValue()
    {
        zccValue* value = mReturnValue;
        mReturnValue = nullptr;
        return value;
    }

    // Position = start word (0 without data).
    void Rewind() { mPosition = Word(0); }
    // The inline operands of the instruction at the position (null when it has
    // none), moving past it; at or past the end opcode 57 and no move. Without
    // data opcode 0. An instruction whose operands would reach past the end
    // also reads as 57: the code is cut short, which ReadError reports once.
    const uint8_t* ReadOpcode(uint8_t& opcode)
    {
        const uint8_t* operands = nullptr;
        opcode = ReadNext(operands);
        return operands;
    }
    // ReadOpcode with the opcode as the result: the interpreter's loop keeps it in a register.
    uint8_t ReadNext(const uint8_t*& operands)
    {
        // Fixed-length instructions wholly inside the code: no call. Without
        // data the end is 0, so the position is never before it.
        if (mPosition < mEnd) {
            const uint8_t op = mData[mPosition];
            const uint32_t n = mLengths[op];
            const uint32_t next = uint32_t(mPosition) + 1 + n;
            if (n < kTextLength && next <= mEnd) {
                operands = n ? mData + mPosition + 1 : nullptr;
                mPosition = uint16_t(next);
                return op;
            }
            // A short text literal whose 0 lies inside the code: most are a few characters.
            if (n == kTextLength) {
                const uint8_t* const text = mData + mPosition + 1;
                const uint32_t rest = uint32_t(mEnd) - mPosition - 1;
                const uint32_t walk = rest < 16 ? rest : 16;
                for (uint32_t k = 0; k < walk; ++k) {
                    if (text[k] == 0) {
                        operands = text;
                        mPosition = uint16_t(mPosition + 2 + k);
                        return op;
                    }
                }
            }
        } else if (mData) {
            operands = nullptr;
            return kEndOfSection;
        }
        uint8_t opcode = 0;
        operands = ReadOpcodeSlow(opcode);
        return opcode;
    }
    // 120 (once) after a read met operands cut off by the end of the code; then success.
    zpError ReadError();
    bool WasCutShort() const { return mCutShort != 0; }
    void SetPosition(uint16_t position) { mPosition = position; }
    uint16_t GetPosition() const { return mPosition; }
    uint16_t GetEnd() const { return mEnd; }
    // Operand bytes by opcode, as the reader takes them.
    const uint8_t* GetOperandLengthTable() const { return mLengths; }
    // 11 + L + 6A + P; 0 without data.
    uint32_t GetHeaderSize() const { return mData ? mHeaderSize : 0; }
    uint16_t GetLocalCount() const { return Word(4); }
    uint16_t GetArrayCount() const { return Word(6); }
    uint8_t GetLocalKind(uint16_t i) const;
    // Entry i of the array table; all zeros without data or past the table.
    void GetArrayEntry(uint16_t i, uint16_t& local, uint16_t& size, uint16_t* resizable = nullptr) const;
    const uint8_t* GetCode() const { return mData; }
    uint16_t GetSwapFlag() const { return mSwapped; }

protected:
    // Operand bytes by opcode (kAskLength: GetOperandLength answers); a kind
    // whose override changes fixed lengths sets its own table in its constructor.
    void SetOperandLengths(const uint8_t* table) { mLengths = table; }

    // Word at offset of the block (0 past the block or without data); inline:
    // the interpreter reads operands through it on every instruction.
    uint16_t Word(uint32_t offset) const
    {
        if (!mData || uint64_t(offset) + 2 > mSize)
            return 0;
        const uint16_t low = mData[offset], high = mData[offset + 1];
        return mSwapped ? uint16_t((low << 8) | high) : uint16_t(low | (high << 8));
    }

private:
    const uint8_t* ReadOpcodeSlow(uint8_t& opcode);
    zpError LoadBlock();
    zpError UnloadBlock();
    zpError PinFirst();
    // The last Unpin (or one too many).
    zpError UnpinLast();

    const uint8_t* mLengths = GetBaseOperandLengths();
    uint16_t mSwapped;
    uint16_t mPins = 0;
    bool mPinLoaded = false;
    uint16_t mPosition = 0;
    uint8_t mReturnsValue = 0;
    const uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    // 11 + L + 6A + P of the loaded data, kept from the load.
    uint32_t mHeaderSize = 0;
    uint16_t mEnd = 0;
    uint8_t mCutShort = 0;  // 1 cut short and not yet reported, 2 reported
    zcpAttCodeSection* mCaller = nullptr;
    zcpLocalValue* mCallerParameters = nullptr;
    zccValue* mReturnValue = nullptr;
    const uint8_t* mMemoryCode = nullptr;
    uint32_t mMemorySize = 0;
    zpString mName;
};
