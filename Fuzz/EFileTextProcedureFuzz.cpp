// Runs e-file programs of field procedures that only build and write one text
// (and near-misses of them) with the text procedures taken whole and through
// the operators, and aborts where the two differ: the bytes written, the error,
// what is left on the stack, the budget spent, the cancel checks asked.
//
// The input chooses everything: the form's field values (a text of its own
// bytes, an SSN, an amount, a whole number, an empty text), up to four
// procedures (their parameters, their first text, their joins, strips,
// substrings and pads, now and then an opcode that makes them something
// else), the calls of the main section with their arguments and a stack
// filled near its end, the step budget and when a cancel comes. Each program
// is written as source through the template builder into a private folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Fuzz/FuzzTemplateWorld.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFConv/efCdSctn.h"
#include "Src/High/SS/EFConv/efIntrp.h"
#include "Src/High/SS/EFConv/efStream.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"

namespace {

// The input read a byte at a time; past its end every byte is 0.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    uint8_t Next() { return mAt < mSize ? mData[mAt++] : 0; }
    size_t Pick(size_t n) { return Next() % n; }
    bool Left() const { return mAt < mSize; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

const char* const kTexts[] = {"", " ", "0", "*.", "-x-", "x", ".,$- ", "&#13;\n", "abc", "&#233;", "12-34",
                              "                                                                   "};
const char* const kWholes[] = {"0", "1", "3", "12", "255", "256", "-1", "2147483647", "9", "128"};
const char* const kSsns[] = {"123-45-6789", "12345", "", "123456789", "987-65-4321"};
const char* const kAmounts[] = {"1234.56", "-0.01", "0", "99999999.99", "7"};
const char* const kNumbers[] = {"42", "0", "-3", "300", "255", "11"};
const char* const kFields[] = {"T", "S", "M", "I", "E"};

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"' || static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            out += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
        else
            out += c;
    }
    return out;
}

std::string TextLiteral(Bytes& in)
{
    const uint8_t b = in.Next();
    if (b == 255)
        return "OpTypeStringLiteral \"" + std::string(300, 'y') + "\"\n";
    return std::string("OpTypeStringLiteral \"") + kTexts[b % (sizeof kTexts / sizeof kTexts[0])] + "\"\n";
}

std::string WholeLiteral(Bytes& in)
{
    return std::string("OpTypeIntegerLiteral ") + kWholes[in.Pick(sizeof kWholes / sizeof kWholes[0])] + "\n";
}

// A procedure's parameters (bit i of kinds: p<i> is an integer) and its code.
std::string Procedure(Bytes& in, int number, uint8_t& kinds, int& count)
{
    count = int(in.Pick(4));
    kinds = in.Next();
    std::string code;
    for (int i = 0; i < count; ++i)
        code += ".param p" + std::to_string(i) + ((kinds >> i) & 1 ? " Integer\n" : " Text\n");
    // A parameter of the kind asked for, else a literal of it.
    auto parameter = [&](bool whole) {
        for (int i = 0; i < count; ++i) {
            const int k = (i + in.Next()) % count;
            if (bool((kinds >> k) & 1) == whole)
                return "OpTypeUserProcParam p" + std::to_string(k) + "\n";
        }
        return whole ? WholeLiteral(in) : TextLiteral(in);
    };
    auto whole = [&]() { return in.Next() & 1 ? parameter(true) : WholeLiteral(in); };
    code += in.Next() & 1 ? parameter(false) : TextLiteral(in);
    const int steps = int(in.Pick(6));
    for (int s = 0; s < steps; ++s) {
        switch (in.Pick(8)) {
        case 0:
        case 1:
            code += TextLiteral(in) + "OpCodeConcat 2\n";
            break;
        case 2:
            code += TextLiteral(in) + "OpCodeStripChars\n";
            break;
        case 3:
            code += whole() + whole() + "OpCodeSubString\n";
            break;
        case 4:
            code += whole() + TextLiteral(in) + "OpCodePadLeft\n";
            break;
        case 5:
            code += whole() + TextLiteral(in) + "OpCodePadRight\n";
            break;
        case 6: {
            // Something else: such a procedure is run by the operators.
            const char* const other[] = {"OpTypeUserProcParam p0\nOpCodeConcat 2\n", "OpTypeIntegerLiteral 2\nOpCodeConcat 3\n",
                                         "OpCodeUpperCase\n", "EfWriteValue\nOpTypeStringLiteral \"z\"\n",
                                         "OpTypeStringLiteral \"w\"\nOpCodeConcat 2\nOpTypeStringLiteral \"\"\nOpCodeStripChars\n"};
            const size_t k = in.Pick(sizeof other / sizeof other[0]);
            if (k != 0 || count > 0)
                code += other[k];
            break;
        }
        default:
            code += TextLiteral(in) + whole() + "OpCodePadRight\n";
            break;
        }
    }
    if (in.Next() % 16 != 0)
        code += "EfWriteValue\n";
    return "<procedure name=\"P" + std::to_string(number) + "\" number=\"" + std::to_string(number) + "\">\n" + code +
           "</procedure>\n";
}

struct Program {
    std::string templateXml;
    std::string text;  // field T's value
    const char* ssn = "";
    const char* amount = "";
    const char* number = "";
    uint64_t budget = 0;
    int cancelAt = -1;  // -1: no cancel callback; 0: one that never cancels
};

Program Make(Bytes& in)
{
    Program p;
    const size_t textLength = in.Pick(24);
    for (size_t i = 0; i < textLength; ++i) {
        const uint8_t c = in.Next();
        // Mostly printable characters, now and then any byte but the end of the text.
        p.text += char(c >= 224 ? (c & 31) | 1 : 32 + c % 95);
    }
    p.ssn = kSsns[in.Pick(sizeof kSsns / sizeof kSsns[0])];
    p.amount = kAmounts[in.Pick(sizeof kAmounts / sizeof kAmounts[0])];
    p.number = kNumbers[in.Pick(sizeof kNumbers / sizeof kNumbers[0])];
    const uint8_t budget = in.Next();
    p.budget = budget < 128 ? 0 : uint64_t(budget - 127) * 3;
    const uint8_t cancel = in.Next();
    p.cancelAt = cancel < 160 ? -1 : cancel < 200 ? 0 : cancel - 199;

    const int procedures = 1 + int(in.Pick(4));
    std::string code;
    uint8_t kinds[4] = {};
    int counts[4] = {};
    for (int i = 0; i < procedures; ++i)
        code += Procedure(in, 10 + i, kinds[i], counts[i]);
    std::string main = "EfFormStep 0, 0\nEfFormAddress 0, 1\nEfSetCurrentForm\n";
    for (int call = 0; call < 12 && in.Left(); ++call) {
        const uint8_t what = in.Next();
        if (what >= 240) {
            // The stack filled near its end.
            for (int i = 0; i < 186 + (what - 240); ++i)
                main += "OpTypeIntegerLiteral 0\n";
            continue;
        }
        const int k = what % procedures;
        // The arguments as the parameters want them, now and then one of another kind or one short.
        int arguments = counts[k];
        if (what >= 224 && arguments > 0)
            --arguments;
        for (int a = 0; a < arguments; ++a) {
            const bool whole = (kinds[k] >> a) & 1;
            const uint8_t b = in.Next();
            if (b < 16)
                main += whole ? TextLiteral(in) : WholeLiteral(in);
            else if (b < 24)
                main += "OpTypeIntegerLiteral 1\nOpTypeIntegerLiteral 0\nOpCodeGreaterThan\n";
            else if (whole)
                main += b < 64 ? "EfField 0, I\n" : WholeLiteral(in);
            else
                main += b < 48 ? TextLiteral(in) : std::string("EfField 0, ") + kFields[b % 5] + "\n";
        }
        main += "EfCallProcedure " + std::to_string(10 + k) + "\n";
    }
    p.templateXml = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="FZT" number="1" flags="65536"/><strings id="7000"><s></s></strings>
    <efCode><section>)" + Escaped(main) + "</section>\n" + code + R"(</efCode>
    <efFormSets id="3501"><set name="FZT"><form id="F"/></set></efFormSets>
  </home>
  <home group="2">
    <form id="18000" form="F" set="FZT" number="1" setNumber="1" copyType="1"/>
    <fields id="1900"><field id="T" kind="7"/><field id="S" kind="8"/><field id="M" kind="11"/>)"
                                                  R"(<field id="I" kind="10"/><field id="E" kind="7"/></fields>
  </home>
</template>)";
    return p;
}

int gAsks = 0;
int gCancelAt = 0;
uint16_t CountAsks() { return ++gAsks == gCancelAt ? 1 : 0; }

struct Outcome {
    std::string text;
    Error_t_t code = 0;
    int16_t depth = 0;
    uint64_t stepsLeft = 0;
    int asks = 0;
    bool operator==(const Outcome& o) const
    {
        return text == o.text && code == o.code && depth == o.depth && stepsLeft == o.stepsLeft && asks == o.asks;
    }
};

Outcome Convert(zccValueFormSet* set, const Program& p, bool whole)
{
    gAsks = 0;
    gCancelAt = p.cancelAt;
    zpError error(0);
    zefOFStream stream(error);
    zefCodeSection section(error, 0, zpString("fuzz"), p.cancelAt >= 0 ? CountAsks : nullptr);
    section.GetInterpreter().TakeTextProceduresWhole(whole);
    section.GetInterpreter().SetStepLimit(p.budget ? p.budget : 20000);
    zpError result(0);
    section.Convert(result, set, 65535, &stream, nullptr, 0);
    Outcome out;
    stream.Flush();
    std::unique_ptr<zosExpandableBuffer> buffer(stream.DetachMemoryBuffer());
    if (buffer && buffer->GetData())
        out.text.assign(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
    out.code = result.GetCode();
    out.depth = section.GetInterpreter().GetStackDepth();
    out.stepsLeft = section.GetInterpreter().GetStepsLeft();
    out.asks = gAsks;
    section.GetInterpreter().ResetStack();
    return out;
}

void Show(const char* road, const Outcome& o)
{
    std::fprintf(stderr, "%s: code %d depth %d steps left %llu asks %d text \"%s\"\n", road, int(o.code), int(o.depth),
                 static_cast<unsigned long long>(o.stepsLeft), o.asks, o.text.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 2048)
        return 0;
    Bytes in(data, size);
    const Program p = Make(in);
    const std::string folder = fvfuzz::WriteTemplates("EFileTextFuzz", {{"fz.tpl", p.templateXml}});
    if (folder.empty())
        return 0;
    {
        std::unique_ptr<zccEntityList> list(fvfuzz::MakeEntityList(folder));
        if (!list)
            std::abort();
        zpError error(0);
        zccValue::RegisterDefaultTable(error);
        zccEntity entity(error, list.get(), nullptr);
        zctFormSet* templates = list->GetFormSetTemplateList()->FindFormSet("FZT");
        if (error.IsError() || templates == nullptr)
            std::abort();
        // The entity holds the set: it is taken out and deleted at the end.
        std::unique_ptr<zccValueFormSet> set(new zccValueFormSet(error, &entity, templates));
        if (error.IsError() || set->CreateForm(error, zctFormID("F"), 0, 0, templates->FindForm(zctFormID("F"))) == nullptr)
            std::abort();
        {
            zccValueLoader loader(set.get());
            for (auto [field, value] : {std::pair{"T", p.text.c_str()}, {"S", p.ssn}, {"M", p.amount}, {"I", p.number}}) {
                zpError ignored(0);
                loader.SetFieldText(ignored, zctFormID("F"), zctFormID(field), zpString(value), 0, 1, 0);
            }
        }
        const Outcome slow = Convert(set.get(), p, false);
        const Outcome fast = Convert(set.get(), p, true);
        if (!(slow == fast)) {
            Show("operators", slow);
            Show("whole", fast);
            std::abort();
        }
        entity.RemoveFormSet(set.get());
        set.reset();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    fvfuzz::ScratchFolders().pop_back();
    return 0;
}
