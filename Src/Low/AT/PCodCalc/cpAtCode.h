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
// Only what the template-layer users need is here; the interpreter's state
// (caller section, parameters, return value) comes with the interpreter.
#pragma once

#include <cstdint>

#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/P/Primary/pString.h"

class zcpAttCodeSection : public zctAttBase {
public:
    static constexpr uint8_t kEndOfSection = 57;

    zcpAttCodeSection(zctForm* form, uint16_t type, uint16_t swapped);
    zcpAttCodeSection(zctFormSet* formSet, uint16_t type, uint16_t swapped);
    // A section whose code is already in memory (not owned; it must outlive the
    // section): Load reads it instead of the template.
    zcpAttCodeSection(zctFormSet* formSet, const uint8_t* code, uint32_t size, uint16_t type, uint16_t swapped);
    ~zcpAttCodeSection() override;

    // --- virtual operations, in slot order ---
    // The base load, then the header: 203 without data, 120 when the header or
    // the code reaches past the block.
    zpError Load() override;
    zpError Unload() override;
    virtual uint16_t GetParameterCount() const;
    virtual uint8_t GetParameterKind(uint16_t i) const;
    virtual uint8_t HasReturnValue() const { return mReturnsValue; }
    // Applied to the block at load; the block unchanged here.
    virtual const uint8_t* TranslateData(const uint8_t* block) { return block; }
    virtual void SetName(const char* name);
    virtual const zpString& GetName() const { return mName; }
    // Inline operand bytes of opcode, read at the current position (just behind the opcode).
    virtual uint32_t GetOperandLength(uint8_t opcode);

    // --- reading the code ---
    // Position = start word (0 without data).
    void Rewind();
    // The inline operands of the instruction at the position (null when it has
    // none), moving past it; at or past the end opcode 57 and no move. Without
    // data opcode 0.
    const uint8_t* ReadOpcode(uint8_t& opcode);
    void SetPosition(uint16_t position) { mPosition = position; }
    uint16_t GetPosition() const { return mPosition; }
    uint16_t GetEnd() const { return mEnd; }
    // 11 + L + 6A + P; 0 without data.
    uint32_t GetHeaderSize() const;
    uint16_t GetLocalCount() const { return Word(4); }
    uint16_t GetArrayCount() const { return Word(6); }
    uint8_t GetLocalKind(uint16_t i) const;
    const uint8_t* GetCode() const { return mData; }
    uint16_t GetSwapFlag() const { return mSwapped; }

protected:
    // Word at offset of the block (0 past the block or without data).
    uint16_t Word(uint32_t offset) const;

private:
    uint16_t mSwapped;
    uint16_t mPosition = 0;
    uint8_t mReturnsValue = 0;
    const uint8_t* mData = nullptr;
    uint32_t mSize = 0;
    uint16_t mEnd = 0;
    const uint8_t* mMemoryCode = nullptr;
    uint32_t mMemorySize = 0;
    zpString mName;
};
