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
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/P/Primary/pString.h"

class zccValue;
class zcpLocalValue;

class zcpAttCodeSection : public zctAttBase {
public:
    static constexpr uint8_t kEndOfSection = 57;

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
    // the code reaches past the block.
    zpError Load() override;
    zpError Unload() override;
    virtual uint16_t GetParameterCount() const;
    virtual uint8_t GetParameterKind(uint16_t i) const;
    virtual uint8_t HasReturnValue() const { return mReturnsValue; }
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
    // The return value, handed over to the caller (null when none was stored).
    zccValue* TakeReturnValue();

    // Position = start word (0 without data).
    void Rewind();
    // The inline operands of the instruction at the position (null when it has
    // none), moving past it; at or past the end opcode 57 and no move. Without
    // data opcode 0. An instruction whose operands would reach past the end
    // also reads as 57: the code is cut short, which ReadError reports once.
    const uint8_t* ReadOpcode(uint8_t& opcode);
    // 120 (once) after a read met operands cut off by the end of the code; then success.
    zpError ReadError();
    bool WasCutShort() const { return mCutShort != 0; }
    void SetPosition(uint16_t position) { mPosition = position; }
    uint16_t GetPosition() const { return mPosition; }
    uint16_t GetEnd() const { return mEnd; }
    // 11 + L + 6A + P; 0 without data.
    uint32_t GetHeaderSize() const;
    uint16_t GetLocalCount() const { return Word(4); }
    uint16_t GetArrayCount() const { return Word(6); }
    uint8_t GetLocalKind(uint16_t i) const;
    // Entry i of the array table; all zeros without data or past the table.
    void GetArrayEntry(uint16_t i, uint16_t& local, uint16_t& size, uint16_t* resizable = nullptr) const;
    const uint8_t* GetCode() const { return mData; }
    uint16_t GetSwapFlag() const { return mSwapped; }

protected:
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
    uint16_t mSwapped;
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
