// zefTextProcedure: a procedure that only writes one text made from its
// parameters, run in one pass over a character buffer.
//
// E-file programs write each field through a small procedure ("cut to the
// width and pad with blanks", "strip the punctuation and zero-fill"): a
// parameter or a literal, then joins with literals, strips, substrings and
// pads, then one EfWriteValue. Through the operators every step makes a text
// value in a string table and frees the one before. Read here once from the
// procedure's code, the same steps run on the characters themselves.
//
// Run answers false, before anything is written or taken off the stack,
// whenever the operators might do anything else than the plain steps: an
// argument of another type or without value, a text that is not plain
// printable ASCII, a width past 255, a text of 256 characters or more. The
// interpreter then runs the procedure through its operators as before.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class zcpAttCodeSection;
class zcpOperand;

class zefTextProcedure {
public:
    // The procedure's code read as such a procedure; null when it is none (or stored swapped).
    static std::unique_ptr<zefTextProcedure> Read(zcpAttCodeSection& section);

    // Opcodes a run through the operators takes (the budget it spends).
    uint16_t GetOpcodeCount() const { return mOpcodes; }
    uint16_t GetParameterCount() const { return uint16_t(mKinds.size()); }
    // Entries the procedure's own steps hold on the stack at most.
    uint16_t GetDepth() const { return mDepth; }

    // The text the procedure writes for the arguments (the first pushed first); written false
    // when it writes nothing (its text has no value). False: take the operators' road.
    bool Run(const zcpOperand* const* arguments, char (&out)[256], uint16_t& length, bool& written) const;

private:
    // An integer argument: a literal or a whole-number parameter.
    struct Whole {
        int16_t parameter = -1;
        int32_t literal = 0;
    };
    struct Step {
        enum Kind : uint8_t { kJoin, kStrip, kPart, kPadLeft, kPadRight } kind;
        std::string text;  // the literal joined, the characters stripped, the pad's
        // A strip's characters as a set: a look-up a character instead of a search of the text.
        std::array<uint64_t, 4> stripped{};
        bool plain = true;  // the text is plain printable ASCII
        Whole first, second;  // substring start and count; the pad's width in first
    };

    zefTextProcedure() = default;

    std::vector<uint8_t> mKinds;  // parameter types
    int16_t mSource = -1;        // the text parameter the text starts from, else the literal
    std::string mLiteral;
    std::vector<Step> mSteps;
    uint16_t mOpcodes = 0;
    uint16_t mDepth = 1;
};
