// Test support: runs assembled code sections on the base interpreter.
//
// Sections and functions are written as assembler source; opcode 118 calls
// function n (as the form calculation does) so that nesting can be shown on
// the base interpreter. A run's results come back through the value the
// section returns (run as a function) or what it leaves on the stack.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Src/High/SS/PCodCalc/cpIntrp.h"
#include "Src/Low/AT/PCodCalc/caAtCode.h"
#include "Tools/TemplateBuilder/TemplateAssembler.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace fvtest {

// The stack entries, made before the interpreter that uses them.
struct PcodeStackStorage {
    explicit PcodeStackStorage(int16_t capacity) : mEntries(size_t(capacity))
    {
        for (auto& e : mEntries)
            mPointers.push_back(&e);
    }
    std::vector<zcpOperand> mEntries;
    std::vector<zcpOperand*> mPointers;
};

class PcodeInterpreter : private PcodeStackStorage, public zcpCodeInterpreter {
public:
    explicit PcodeInterpreter(int16_t capacity = 300)
        : PcodeStackStorage(capacity), zcpCodeInterpreter(mPointers.data(), capacity)
    {
    }

    void ExecuteOpcode(zpError& rError, uint8_t opcode, const uint8_t* operands) override
    {
        if (opcode != 118 || !operands || !mFunctions) {
            zcpCodeInterpreter::ExecuteOpcode(rError, opcode, operands);
            return;
        }
        uint16_t n = uint16_t(operands[0] | (operands[1] << 8));
        if (n == 0 || n > mFunctions->size()) {
            rError = 5;
            return;
        }
        const std::vector<uint8_t>& block = (*mFunctions)[n - 1];
        auto* section = new zcaAttCodeSection(static_cast<zctForm*>(nullptr), block.data(),
                                              uint32_t(block.size()), uint16_t(300 + n), 0);
        rError = ExecuteUserFunction(section);
    }

    std::vector<std::vector<uint8_t>>* mFunctions = nullptr;
};

// Assembles one section (and functions) and runs it.
class PcodeHarness {
public:
    explicit PcodeHarness(int16_t capacity = 300) : mInterpreter(capacity)
    {
        mInterpreter.mFunctions = &mFunctions;
        RegisterValueTable();
    }

    // Text values need the default value string table.
    static void RegisterValueTable()
    {
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    ~PcodeHarness() { Clear(); }

    // Builds section source (and functions, each "returns|source"); false with message on a mistake.
    bool Build(const std::string& source, const std::vector<std::string>& functions = {})
    {
        std::string calc = "<calc form=\"T\"><section name=\"MAIN\">" + source + "</section>";
        for (size_t i = 0; i < functions.size(); ++i) {
            bool returns = functions[i].rfind("returns|", 0) == 0;
            calc += "<function name=\"F" + std::to_string(i + 1) + "\"" + (returns ? " returns=\"1\"" : "") + ">" +
                    (returns ? functions[i].substr(8) : functions[i]) + "</function>";
        }
        calc += "</calc>";
        TemplateBuilder builder;
        std::string xml = "<template><home group=\"1\"><form id=\"18000\" form=\"T\" set=\"S\" number=\"1\" "
                          "setNumber=\"1\"/><fields id=\"1900\"><field id=\"A\" kind=\"7\"/></fields>" +
                          calc + "</home></template>";
        if (!builder.LoadXml(xml, mMessage))
            return false;
        mFunctions.clear();
        for (const TemplateResource& r : builder.GetResources()) {
            if (r.id == 13000)
                mBlock = r.data;
            if (r.id > 13299 && r.id < 13500) {
                if (mFunctions.size() < size_t(r.id - 13299))
                    mFunctions.resize(size_t(r.id - 13299));
                mFunctions[size_t(r.id - 13300)] = r.data;
            }
        }
        return true;
    }

    // Runs the built section at top level.
    zpError Run()
    {
        Clear();
        mSection = std::make_unique<zcaAttCodeSection>(static_cast<zctForm*>(nullptr), mBlock.data(),
                                                       uint32_t(mBlock.size()), 1, 0);
        mInterpreter.SetCodeSection(mSection.get(), nullptr, 0);
        return mInterpreter.Execute();
    }

    int16_t Depth() const { return const_cast<PcodeInterpreter&>(mInterpreter).GetStack().GetTop() + 1; }
    // Entry i from the bottom of the stack.
    zcpOperand& At(int16_t i) { return *mInterpreter.GetStack().GetEntry(i); }
    std::string TextAt(int16_t i)
    {
        zccValue* v = At(i).GetValue();
        if (!v)
            return "<none>";
        zpError e(0);
        zpString text;
        v->GetText(e, text, 3);
        return text.GetText();
    }
    void Clear()
    {
        zcpOperandStack& stack = mInterpreter.GetStack();
        while (stack.GetTop() >= 0) {
            stack.GetEntry(stack.GetTop())->Clear();
            stack.SetTop(int16_t(stack.GetTop() - 1));
        }
    }

    PcodeInterpreter mInterpreter;
    std::vector<uint8_t> mBlock;
    std::vector<std::vector<uint8_t>> mFunctions;
    std::unique_ptr<zcaAttCodeSection> mSection;
    std::string mMessage;
};

}  // namespace fvtest
