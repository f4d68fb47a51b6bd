// The assembler's instruction tables, the source reader, the derived
// calculation attributes and the listing.
#include "Tools/TemplateBuilder/TemplateAssembler.h"
#include "Tools/TemplateBuilder/TemplateScript.h"

#include <pugixml.hpp>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "Src/Low/AT/PCodCalc/caAtCode.h"
#include "Src/Low/AT/EFConv/efAtRec.h"
#include "Src/Low/AT/PCodCalc/caDepLst.h"
#include "Src/Low/AT/XMLConv/zxmlAttBank.h"
#include "Src/Low/AT/XMLConv/zxmlAttCodeSection.h"
#include "Tools/TemplateBuilder/TemplateAttributeBlocks.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"
#include "Tools/TemplateBuilder/TemplateConvBlocks.h"
#include "System/XML/src/XmlDepth.h"

namespace tbAssembler {

namespace {

// Operand shapes, one letter each:
//   b u8   w u16   i i32   n a u16 count   L label   s text (NUL added)   c 'c'   d decimal (i32 + u16 places)
//   v local   a array local   p parameter   F local field number   I field id of the path's form (8)
//   T id kept as given (8)   X form-table index   f function number   h field-number hint (derived)
//   x a zero byte (not written in the source)
const OpInfo kBase[] = {
    {"OpCodeJump", 1, "L", -1}, {"OpCodeJumpIfTrue", 2, "L", -1}, {"OpCodeJumpIfFalse", 3, "L", -1},
    {"OpCodePushAndJumpIfTrue", 4, "L", -1}, {"OpCodePushAndJumpIfFalse", 5, "L", -1},
    {"OpCodeIn", 6, "in", -1}, {"OpCodeAssign", 7, "", -1}, {"OpCodeBlank", 8, "", -1},
    {"OpCodeAdd", 9, "", -1}, {"OpCodeSubtract", 10, "", -1}, {"OpCodeMultiply", 11, "", -1},
    {"OpCodeDivide", 12, "", -1}, {"OpCodeMod", 13, "", -1}, {"OpCodeLessThan", 14, "", -1},
    {"OpCodeGreaterThan", 15, "", -1}, {"OpCodeEqual", 16, "", -1}, {"OpCodeNotEqual", 17, "", -1},
    {"OpCodeGreaterOrEqual", 18, "", -1}, {"OpCodeLessOrEqual", 19, "", -1}, {"OpCodeNot", 20, "", -1},
    {"OpCodeNeg", 21, "", -1}, {"OpCodeConcat", 22, "n", -1}, {"OpCodeLength", 23, "", -1},
    {"OpCodeSubString", 24, "", -1}, {"OpCodeUpperCase", 25, "", -1}, {"OpCodeAbs", 26, "", -1},
    {"OpCodeGetDigit", 27, "", -1}, {"OpCodeMax", 28, "", -1}, {"OpCodeMin", 29, "", -1},
    {"OpCodeDate", 30, "", -1}, {"OpCodeHasValue", 31, "", -1}, {"OpCodeIndexIncrement", 32, "v", -1},
    {"OpCodeIndexDecrement", 33, "v", -1}, {"OpCodeCase", 34, "case", -1},
    {"OpCodeCaseWithOtherwise", 35, "case+", -1}, {"OpCodePos", 36, "", -1}, {"OpCodeLowerCase", 37, "", -1},
    {"OpCodeMidPoint", 38, "", -1}, {"OpCodePct", 39, "", -1}, {"OpCodeRound", 40, "", -1},
    {"OpCodeRoundDown", 41, "", -1}, {"OpCodeRoundUp", 42, "", -1}, {"OpCodeAddMonths", 43, "", -1},
    {"OpCodeAddYears", 44, "", -1}, {"OpCodeCurrentDate", 45, "", -1}, {"OpCodeCurrentTime", 46, "", -1},
    {"OpCodeDaysInMonth", 47, "", -1}, {"OpCodeDaysInYear", 48, "", -1}, {"OpCodeFirstNonHoliday", 49, "", -1},
    {"OpCodeGetAge", 50, "", -1}, {"OpCodeGetDay", 51, "", -1}, {"OpCodeGetDayOfWeek", 52, "", -1},
    {"OpCodeGetMonth", 53, "", -1}, {"OpCodeGetYear", 54, "", -1}, {"OpCodeYearsBetween", 56, "", -1},
    {"OpCodeEndOfSection", 57, "", -1}, {"OpCodeSumLocalVarRange", 58, "a", -1}, {"OpCodePadLeft", 59, "", -1},
    {"OpCodePadRight", 60, "", -1}, {"OpCodeLeftJustify", 61, "", -1}, {"OpCodeRightJustify", 62, "", -1},
    {"OpCodeStrip", 63, "", -1}, {"OpCodeReplace", 64, "", -1}, {"OpCodeStripFromLeft", 65, "", -1},
    {"OpCodeStripFromRight", 66, "", -1}, {"OpCodePare", 67, "", -1}, {"OpCodeMMDDYY", 68, "", -1},
    {"OpCodeJulianDate", 69, "", -1}, {"OpCodeUserProcParamAssign", 70, "", -1},
    {"OpCodeUserProcParamBlank", 71, "", -1}, {"OpCodeMMDDYYYY", 72, "", -1}, {"OpCodeMonthsBetween", 73, "", -1},
    {"OpCodeYYYYMMDD", 74, "", -1}, {"OpCodeHHMMSS", 75, "", -1}, {"OpCodeStripChars", 76, "", -1},
    {"OpTypeStringLiteral", 81, "s", -1}, {"OpTypeIntegerLiteral", 82, "i", -1},
    {"OpTypeDecimalLiteral", 83, "d", -1}, {"OpTypeBooleanLiteral", 84, "c", -1},
    {"OpTypeCharLiteral", 85, "c", -1}, {"OpTypeLocalVarAddress", 86, "v", -1},
    {"OpTypeLocalElemAddress", 87, "a", -1}, {"OpTypeLocalVarValue", 88, "v", -1},
    {"OpTypeLocalElemValue", 89, "a", -1}, {"OpTypeLocalArray", 90, "a", -1}, {"OpTypeNoValue", 91, "", -1},
    {"OpTypeList", 92, "n", -1}, {"OpTypeUserProcReturnVal", 93, "", -1}, {"OpTypeUserProcParam", 94, "p", -1},
    {"OpTypeUserProcParamAddress", 95, "p", -1},
};

// Opcodes above 100 belong to one set, so a number means something else in another: 131 is
// LocalField here and EfBeginRecordBuffer among the e-file rows. A shape fixes both the bytes
// written and the operands a source line takes. ExternalField, "Ibh", fills 8 + 1 + 2 = 11 operand
// bytes, but its line gives one or two operands, because the trailing flag may be left out and
// Encode works out the h number itself. The -1 marks a row whose length comes from its shape.
const OpInfo kFormCalc[] = {
    {"OpenForm", 101, "", -1}, {"CodeNumCopies", 102, "", -1}, {"CodeGetTableValue", 103, "b", -1},
    {"CodeTest", 104, "bb", -1}, {"CodeTestResult", 105, "bb", -1}, {"CodeError", 106, "", -1},
    {"CodeGetCopyNum", 107, "", -1}, {"CodeFirstAvailIndex", 108, "bT", -1}, {"CodeLastIndex", 109, "bT", -1},
    {"CodeNumberOfRecords", 110, "bT", -1}, {"CodeOutput", 111, "", -1}, {"CodeDebugMsg", 112, "", -1},
    {"CodeBlank", 113, "", -1}, {"CodeAssignField", 114, "", -1}, {"CodeDropAssignField", 115, "", -1},
    {"CodeSumLocalRange", 116, "F", -1}, {"CodeSumExternalRange", 117, "I", -1},
    {"CodeUserFnCall", 118, "f", -1}, {"CodeFormHasUserData", 119, "w", -1},
    {"CodeBillingClockHours", 120, "", -1}, {"CodeCalcDebugger", 121, "", -1},
    {"CodeIsUserEntered", 122, "", -1}, {"CodeNonInteractiveErr", 123, "", -1},
    {"CodeSetDefaultValue", 124, "", -1}, {"CodeIsOverridden", 125, "", -1},
    {"CodeGetTaxpayerAmount", 126, "", -1}, {"CodeGetSpouseAmount", 127, "", -1},
    {"CodeGetJointAmount", 128, "", -1}, {"CodeGetTSJTag", 129, "", -1}, {"CodeSpell", 130, "", -1},
    {"LocalField", 131, "Fb", -1}, {"LocalFieldAddress", 132, "Fb", -1}, {"LocalFieldEnterable", 133, "Fb", -1},
    {"ExternalField", 134, "Ibh", -1}, {"LinkedField", 135, "Ib", -1}, {"FormID", 136, "X", -1},
    {"FormAddress", 137, "n", -1}, {"CodeAppendCarriageReturn", 138, "", -1}, {"CodeIsConverted", 139, "", -1},
    {"CodeIsTSJFeatureOn", 140, "", -1}, {"CodeGetFormsetVersion", 141, "", -1},
    {"CodeGetExternalValue", 142, "", -1}, {"CodeGetProductType", 143, "", -1}, {"CodeGetSBIN", 144, "", -1},
    {"CodeGetProductAttribute", 145, "", -1}, {"CodeRunSectionsThatRead", 146, "", -1},
    {"CodeGetCCType", 147, "", -1}, {"CodeIsCCTokenized", 148, "", -1}, {"CodeIsCCComplete", 149, "", -1},
    {"CodeGetPLDescription", 150, "", -1}, {"CodeExtendedError", 151, "n", -1},
    {"CodeExtendedMCError", 152, "", -1}, {"CodeFormFieldAddress", 153, "Ib", -1},
    {"LocalArrayOps", 154, "xF", -1}, {"CodeSetCalcPriorityLast", 155, "", -1},
    {"CodeIsPureTransferred", 156, "", -1}, {"CodeRunExternalCode", 157, "", -1},
    {"CodeExternalCodeReads", 158, "n", -1}, {"CodeExternalCodeWrites", 159, "n", -1},
    {"CodeExternalCodeErrors", 160, "", -1},
};

// The rows 110 to 113 have no name: their opcodes take no operand bytes, and no mnemonic stands
// for them. FindMnemonic must skip such rows, a source line reaches them only as "op 110", and
// ListSection prints them back the same way. With no shape to add up, their last column is the
// length that OperandLength returns.
const OpInfo kXmlConversion[] = {
    {"XmlCopyCount", 101, "", -1}, {"XmlLastRow", 102, "bT", -1}, {"XmlUsedRows", 103, "bT", -1},
    {"XmlDrop", 104, "", -1}, {"XmlSumField", 105, "T", -1}, {"XmlSumFieldAt", 106, "T", -1},
    {"XmlCallProcedure", 107, "f", -1}, {"XmlNop", 108, "w", -1}, {"XmlSetCurrentForm", 109, "", -1},
    {nullptr, 110, nullptr, 0}, {nullptr, 111, nullptr, 0}, {nullptr, 112, nullptr, 0}, {nullptr, 113, nullptr, 0},
    {"XmlNameControl", 114, "", -1}, {"XmlNameLine", 115, "", -1}, {"XmlWriteText", 116, "", -1},
    {"XmlStop", 117, "", -1}, {"XmlHasStateFlag", 118, "", -1}, {"XmlWriteElement", 119, "", -1},
    {"XmlStartElement", 120, "", -1}, {"XmlEndElement", 121, "", -1}, {"XmlWriteAttribute", 122, "", -1},
    {"XmlWriteComment", 123, "", -1}, {"XmlWriteRaw", 124, "", -1}, {"XmlCount", 125, "", -1},
    {"XmlWriteEmpty", 126, "", -1}, {"XmlPickListText", 127, "TT", -1}, {"XmlField", 161, "bT", -1},
    {"XmlFieldAt", 162, "bT", -1}, {"XmlFieldArray", 163, "T", -1}, {"XmlFieldArrayAt", 164, "T", -1},
    {"XmlFormSet", 165, "w", -1}, {"XmlFormStep", 166, "bw", -1}, {"XmlFormAddress", 167, "bw", -1},
    {"XmlFieldRef", 168, "bbT", -1}, {"XmlGlobalElem", 169, "w", -1}, {"XmlGlobal", 170, "w", -1},
    {"XmlGlobalElemFixed", 171, "w", -1}, {"XmlGlobalFirst", 172, "w", -1}, {"XmlGlobalArray", 173, "w", -1},
};

// The converters' code: form paths, field addresses, field reads and writes.
const OpInfo kConversion[] = {
    {"CvHighestCopy", 101, "", -1}, {"CvCheckValue", 102, "", -1}, {"CvClearField", 103, "", -1},
    {"CvTransfer", 104, "", -1}, {"CvTransferKeepMark", 105, "", -1}, {"CvSetField", 106, "", -1},
    {"CvSetFieldKeepMark", 107, "", -1}, {"CvSelectForms", 108, "", -1}, {"CvNop", 109, "", -1},
    {"CvFormExists", 110, "", -1}, {"CvGetMark", 111, "", -1}, {"CvSetEnabled", 112, "", -1},
    {"CvSumField", 113, "w", -1}, {"CvSumFieldOf", 114, "w", -1}, {"CvCallProcedure", 115, "f", -1},
    {"CvSetMark", 116, "", -1}, {"CvFirstFreeRow", 117, "T", -1}, {"CvLastUsedRow", 118, "T", -1},
    {"CvUsedRowCount", 119, "T", -1}, {"CvCreateAssignTable", 120, "", -1}, {"CvApplyAssignTable", 121, "", -1},
    {"CvAssignColumn", 122, "", -1}, {"CvIsOverridden", 123, "", -1}, {"CvFilingStatusOn", 124, "", -1},
    {"CvFilingStatusOff", 125, "", -1}, {"CvBlockWithWrites", 126, "", -1}, {"CvBlockWithoutWrites", 127, "", -1},
    {"CvTaxpayerAmount", 128, "", -1}, {"CvSpouseAmount", 129, "", -1}, {"CvFilerAmount", 130, "", -1},
    {"CvFilerTag", 131, "", -1}, {"CvFilingStatusLetter", 132, "", -1}, {"CvTransferAllFields", 133, "", -1},
    {"CvReleaseForms", 137, "", -1}, {"CvField", 141, "wb", -1}, {"CvFieldOf", 142, "wb", -1},
    {"CvFieldAddress", 143, "wb", -1}, {"CvFieldAddressOf", 144, "wb", -1}, {"CvFormNumber", 145, "w", -1},
    {"CvPath", 146, "wb", -1}, {"CvColumn", 147, "T", -1}, {"CvColumnOf", 148, "T", -1},
    {"CvArray", 149, "T", -1}, {"CvArrayOf", 150, "T", -1}, {"CvProductType", 191, "", -1},
};

// The e-file opcodes, named by the operation each runs. Operand shapes whose
// length is not the reader's table's are dropped for that length (a test
// keeps the two in step).
const OpInfo kEFileNames[] = {
    {"EfCountForms", 101, "", -1}, {"EfLastUsedRow", 102, "bT", -1}, {"EfUsedRowCount", 103, "bT", -1},
    {"EfDrop", 104, "", -1}, {"EfSumColumn", 105, "T", -1}, {"EfSumColumnOf", 106, "T", -1},
    {"EfCallProcedure", 107, "w", -1}, {"EfWriteStatements", 108, "w", -1}, {"EfSetCurrentForm", 109, "", -1},
    {"EfCallMainFormSet", 110, "bwwbwbb", -1}, {"EfStatementRecords", 111, "", -1},
    {"EfStatementCount", 112, "", -1}, {"EfCountRecordProcedure", 113, "", -1}, {"EfRecordCount", 114, "", -1},
    {"EfIsStandalone", 115, "", -1}, {"EfCallerText", 116, "", -1}, {"EfNameControl", 117, "", -1},
    {"EfNameLine", 118, "", -1}, {"EfWriteValue", 119, "", -1}, {"EfWriteTaggedField", 120, "bb", -1},
    {"EfAddOverflowColumns", 121, "w", -1}, {"EfAddOverflow", 122, "bw", -1},
    {"EfPlaceLengthField", 123, "", -1}, {"EfAddExplanation", 124, "", -1}, {"EfWriteOverride1", 125, "", -1},
    {"EfWriteOverride2", 126, "", -1}, {"EfWriteRecordId", 127, "", -1},
    {"EfPlaceNumberedLengthField", 128, "", -1}, {"EfOpenChunk", 129, "", -1}, {"EfCloseChunk", 130, "", -1},
    {"EfBeginRecordBuffer", 131, "wwwwwwww", -1}, {"EfEndRecordBuffer", 132, "", -1},
    {"EfPageCount", 133, "", -1}, {"EfFail", 134, "", -1}, {"EfFieldHasStateFlag8", 135, "", -1},
    {"EfStatementNumber", 136, "", -1}, {"EfSetStatementNumber", 137, "", -1},
    {"EfConversionFlag", 138, "", -1}, {"EfSetConversionFlag", 139, "", -1},
    {"EfConversionOption", 140, "", -1}, {"EfPickListText", 141, "TT", -1}, {"EfField", 161, "bT", -1},
    {"EfFieldOf", 162, "bT", -1}, {"EfFieldArray", 163, "T", -1}, {"EfFieldArrayOf", 164, "T", -1},
    {"EfFormSetIndex", 165, "w", -1}, {"EfFormStep", 166, "bw", -1}, {"EfFormAddress", 167, "bw", -1},
    {"EfIdText", 168, "bbT", -1},
};

// Declared early because EFileOps adds up shape lengths ahead of the definition.
int ShapeLength(char c);

// The e-file rows after they have been held against the e-file reader's own lengths. The list is
// built on the first call and stays until the program ends, so OwnTable can hand out a pointer
// into it. Adding rows after that first call could move them and leave such a pointer dangling.
const std::vector<OpInfo>& EFileOps()
{
    static const std::vector<OpInfo> ops = [] {
        std::vector<OpInfo> out;
        for (const OpInfo& op : kEFileNames) {
            int n = 0;
            for (const char* c = op.shape; *c; ++c)
                n += ShapeLength(*c);
            // The reader's table answers 0xFFFF for an opcode it has no length for; such an opcode
            // counts as having no operand bytes here.
            const uint16_t own = zefGetEFileOperandLength(op.opcode);
            const int reader = own == 0xFFFF ? 0 : int(own);
            // A row keeps its name only when both lengths agree. EfCallMainFormSet, "bwwbwbb",
            // adds up to 1 + 2 + 2 + 1 + 2 + 1 + 1 = 10 bytes. If the reader said 12, the row
            // would lose its name and shape, the source would have to write "op 110" with 12 bytes
            // in hex, and the listing would show it that way. Otherwise the assembler could lay
            // down code that the reader steps through out of line.
            out.push_back(n == reader ? op : OpInfo{nullptr, op.opcode, nullptr, reader});
        }
        return out;
    }();
    return ops;
}

// A view of one set's rows. The rows are static data, so nothing is owned or freed here.
struct Table {
    const OpInfo* ops;
    size_t count;
};

// Gives the rows for the opcodes above 100; the shared rows up to 100 are in kBase and are
// searched by FindOpcode and FindMnemonic themselves. A script has no rows here, and the zero
// count ends their loops at once.
Table OwnTable(SetKind set)
{
    switch (set) {
    case SetKind::FormCalc:
        return {kFormCalc, std::size(kFormCalc)};
    case SetKind::XmlConversion:
        return {kXmlConversion, std::size(kXmlConversion)};
    case SetKind::Conversion:
        return {kConversion, std::size(kConversion)};
    case SetKind::EFile:
        return {EFileOps().data(), EFileOps().size()};
    case SetKind::Script:
        break;
    }
    return {nullptr, 0};
}

// Bytes that one shape letter fills in the code. The default of 2 covers the 16-bit letters w, n,
// L, v, a, p, F, X, f and h. It also catches s, whose length is not fixed, so Size and Operands
// treat s apart and OperandLength answers -1 for the string literal before it gets here. The word
// shapes "in", "case" and "case+" are not made of these letters and must not be added up.
int ShapeLength(char c)
{
    switch (c) {
    case 'b': case 'c': case 'x':
        return 1;
    case 'i':
        return 4;
    case 'd':
        return 6;
    case 'I': case 'T':
        return 8;
    default:
        return 2;
    }
}

struct TypeName_ {
    const char* name;
    uint8_t code;
};

// Order matters where two names share a code. TypeName takes the first match, so code 7 is always
// listed as AlphanumericText, while TypeCode accepts "Text" as well. Code 23 has no name: it is
// written and listed as the plain number.
const TypeName_ kTypes[] = {
    {"None", 0}, {"Box", 3}, {"Date", 4}, {"Day", 5}, {"Month", 6}, {"AlphanumericText", 7}, {"SSN", 8},
    {"EIN", 9}, {"Integer", 10}, {"Cent", 11}, {"Dollar", 12}, {"OneDigitDecimal", 13},
    {"TwoDigitDecimal", 14}, {"ThreeDigitDecimal", 15}, {"FourDigitDecimal", 16}, {"FiveDigitDecimal", 17},
    {"SixDigitDecimal", 18}, {"SevenDigitDecimal", 19}, {"EightDigitDecimal", 20}, {"MaskedNumber", 21},
    {"DynamicLink", 22}, {"CreditCard", 24}, {"Text", 7},
};

// Accepts a whole text as a number from min to max. On failure out keeps its old value, so a
// caller may hold a default in it.
bool ParseNumber(const std::string& text, int64_t min, int64_t max, int64_t& out)
{
    // strtoll stops at once on an empty text with *end already 0, which would pass below as the
    // number 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno only when it fails, so an old error left there would refuse a good
    // number.
    errno = 0;
    // Base 0 lets the prefix choose: "16" and "0x10" are both 16, and "010" is octal and gives 8.
    long long v = std::strtoll(text.c_str(), &end, 0);
    if (*end != 0 || errno != 0 || v < min || v > max)
        return false;
    out = v;
    return true;
}

std::string Upper(std::string s)
{
    // The cast matters: toupper is undefined for a negative char, which a byte above 127 is where
    // char is signed.
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The 8-character blank-padded upper-case form of an id.
std::string Pad8(const std::string& id)
{
    // A longer id is cut without a word, so "ABCDEFGHIJ" becomes "ABCDEFGH". Encode therefore
    // checks the length of an id operand before it pads it. Two ids are the same when their padded
    // forms are equal, which makes "w2" and "W2" one form.
    std::string s = Upper(id).substr(0, 8);
    s.resize(8, ' ');
    return s;
}

// Takes the padding off again, NULs as well as blanks. It changes neither case nor length
// otherwise, so the key of the form map is Trim8(Pad8(form)), which also raises the letters.
std::string Trim8(const std::string& id)
{
    std::string s = id;
    while (!s.empty() && (s.back() == ' ' || s.back() == 0))
        s.pop_back();
    return s;
}

// Keeps the low 16 bits only; a count or position has to be within range before it gets here.
// Assemble guards its positions by refusing a block longer than 65535 bytes.
void Put16(Bytes& out, uint32_t v) { tbEncode::Put16(out, uint16_t(v)); }
// Low byte first, and p must have two bytes to read: 0x34 0x12 gives 0x1234.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// ------------------------------------------------------------------ the source

struct Instr {
    // Null for an "op" instruction, which has its bytes in raw and no named operands.
    const OpInfo* info = nullptr;
    uint8_t opcode = 0;
    // The operands as written, with the quotes still on texts and characters; names are looked up
    // only when Encode runs.
    std::vector<std::string> operands;
    Bytes raw;  // "op" instructions
    int line = 0;
    // The place of the opcode byte. Jump targets in the block count from the block's start, so
    // Target adds the header length to this.
    uint32_t offset = 0;  // from the start of the code
    // The opcode byte and its operands. It is worked out before any byte is written and must equal
    // what Encode then writes: label positions rest on these sizes, and one byte of difference
    // would shift the jumps to labels further down.
    uint32_t size = 0;
};

// One section on its way through the two passes. Parse fills the instructions, labels and declared
// fields from the source; Assemble then turns them into section.block and the read and write sets.
// After that the section is moved into the program and the rest is dropped.
struct Parsed {
    Section section;
    std::vector<Instr> code;
    // Label names keep their case here, unlike the names of locals, parameters, mnemonics and
    // functions: "Loop" and "loop" are two labels.
    std::map<std::string, uint32_t> labels;  // name -> code offset
    std::vector<std::pair<std::string, int>> labelLines;
    // Fields of which the code itself gives no sign, kept as written until Assemble can look them
    // up.
    std::vector<std::pair<std::string, std::string>> reads;  // .reads form, field
    std::vector<std::string> writes;
    pugi::xml_node node;
    int firstLine = 0;
};

// A two-pass assembler that one program's sections share. Parse sizes each instruction, which
// fixes every label, and Encode then writes the bytes, so a jump may go forward. The function
// names must be registered before the first Assemble, or a call to a function further down would
// be unknown. It keeps references to the XML text, the form fields, the program and the message,
// and those must outlive it.
class Assembler {
public:
    Assembler(const std::string& xml, const FormFields& forms, Program& program, std::string& message)
        : mXml(xml), mForms(forms), mProgram(program), mMessage(message)
    {
    }

    bool Fail(const Parsed& p, int line, const std::string& what)
    {
        std::string name = p.node.attribute("name").value();
        mMessage = std::string("<") + p.node.name() + (name.empty() ? "" : " name=\"" + name + "\"") + "> line " +
                   std::to_string(line) + ": " + what;
        return false;
    }

    // Turns a byte offset in the XML text into a line number by counting the line ends before it:
    // with two before the offset the answer is 3. A negative offset, pugixml's sign for an unknown
    // place, gives 0. mXml must be the very text the nodes were parsed from, or the lines in the
    // messages would be off.
    int LineOf(ptrdiff_t offset) const
    {
        if (offset < 0)
            return 0;
        size_t end = std::min(size_t(offset), mXml.size());
        return 1 + int(std::count(mXml.begin(), mXml.begin() + ptrdiff_t(end), '\n'));
    }

    // Splits a line at blanks and commas, so "OpCodeIn 1, 2" and "OpCodeIn 1 2" give the same
    // three tokens. A quoted text is one token whatever it holds, and it keeps both quote marks:
    // that is how the later checks tell a text from a character and either from a name.
    static std::vector<std::string> Tokens(const std::string& text, bool& ok)
    {
        std::vector<std::string> out;
        ok = true;
        size_t i = 0;
        while (i < text.size()) {
            char c = text[i];
            if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
                ++i;
                continue;
            }
            if (c == '"' || c == '\'') {
                std::string token(1, c);
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    char d = text[i++];
                    // An escape is resolved here: \n and \t become the control characters, and any
                    // other character after a backslash stands for itself, so \" puts a quote into
                    // the text without closing it. The token then holds the final characters,
                    // which is why Size can count them for the length in bytes.
                    if (d == '\\' && i < text.size()) {
                        char e = text[i++];
                        token.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
                        continue;
                    }
                    if (d == c) {
                        closed = true;
                        break;
                    }
                    token.push_back(d);
                }
                if (!closed)
                    ok = false;
                // The closing mark is added even to an unclosed text, so the token always has two;
                // ok tells the caller that the line is bad.
                token.push_back(c);
                out.push_back(token);
                continue;
            }
            size_t start = i;
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != ',')
                ++i;
            out.push_back(text.substr(start, i - start));
        }
        return out;
    }

    // Cuts a line at the first semicolon outside quotes, so that a text such as "a;b" stays whole.
    // This runs before Tokens, so both have to agree on where a quoted text ends.
    static std::string StripComment(const std::string& line)
    {
        char quote = 0;
        for (size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            if (quote) {
                // Steps over the escaped character: without this, the \" in a text would seem to
                // close it and a later semicolon would cut the line short.
                if (c == '\\')
                    ++i;
                else if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == ';') {
                return line.substr(0, i);
            }
        }
        return line;
    }

    // Handles a line that starts with a dot. Such a line adds no code; it declares names and types
    // for the header of the block, or fields for the read and write sets.
    bool Directive(Parsed& p, int line, const std::vector<std::string>& t)
    {
        const std::string& d = t[0];
        Symbols& s = p.section.symbols;
        auto typeOf = [&](const std::string& name, uint8_t& code) {
            int c = TypeCode(name);
            if (c < 0)
                return Fail(p, line, "unknown value type " + name);
            code = uint8_t(c);
            return true;
        };
        // Locals and parameters share one set of names, compared without regard to case, so a
        // .param may not repeat the name of a .local.
        auto known = [&](const std::string& name) {
            for (auto& l : s.locals)
                if (Upper(l.first) == Upper(name))
                    return true;
            for (auto& l : s.params)
                if (Upper(l.first) == Upper(name))
                    return true;
            return false;
        };
        if (d == ".local" || d == ".param" || d == ".array") {
            // Counts the directive word too: ".local n Integer" has 3 tokens, and ".array a
            // Integer 12" has 4, with RESIZABLE as a possible fifth.
            size_t want = d == ".array" ? 4 : 3;
            if (t.size() < want || t.size() > want + (d == ".array" ? 1 : 0))
                return Fail(p, line, d + " needs a name and a type" + (d == ".array" ? " and a size" : ""));
            if (known(t[1]))
                return Fail(p, line, t[1] + " is declared twice");
            uint8_t code = 0;
            if (!typeOf(t[2], code))
                return false;
            if (d == ".param") {
                s.params.push_back({t[1], code});
                return true;
            }
            // An array takes a place among the locals like a plain variable, since both are
            // addressed by one index. That place is the operand the code will hold, so the order
            // of the declarations decides the bytes.
            s.locals.push_back({t[1], code});
            if (d == ".array") {
                int64_t size = 0;
                if (!ParseNumber(t[3], 1, 0xFFFF, size))
                    return Fail(p, line, "bad array size " + t[3]);
                uint16_t resizable = 0;
                if (t.size() == 5) {
                    if (Upper(t[4]) != "RESIZABLE")
                        return Fail(p, line, "unexpected " + t[4]);
                    resizable = 1;
                }
                // The key is the index of the local just added. After ".local x Integer" and
                // ".array a Integer 12" the array is entry 1, with the size 12 and the flag 0.
                s.arrays[uint16_t(s.locals.size() - 1)] = {uint16_t(size), resizable};
            }
            return true;
        }
        if (d == ".reads" || d == ".writes") {
            if (t.size() < 2)
                return Fail(p, line, d + " needs a field");
            for (size_t i = 1; i < t.size(); ++i) {
                // Only noted here; Assemble looks the field up and reports an unknown one.
                if (d == ".writes") {
                    p.writes.push_back(t[i]);
                    continue;
                }
                // Split at the first colon: "W2:ITEM" gives the form W2 and the field ITEM. The
                // form has to be given even for the section's own form.
                size_t colon = t[i].find(':');
                if (colon == std::string::npos)
                    return Fail(p, line, ".reads takes FORM:FIELD");
                p.reads.push_back({t[i].substr(0, colon), t[i].substr(colon + 1)});
            }
            return true;
        }
        return Fail(p, line, "unknown directive " + d);
    }

    // The first pass over a section's source: it strips comments, binds labels, carries out
    // directives and gives each instruction its size and offset. No operand names are looked up
    // here except through the count and length checks of Size, so it can run before the form table
    // is complete.
    bool Parse(const pugi::xml_node& node, Parsed& p)
    {
        p.node = node;
        // The source is the element's first child when that is plain text or CDATA. An element
        // without text passes as a section with no instructions.
        pugi::xml_node text = node.first_child();
        std::string source;
        int line = LineOf(node.offset_debug());
        if (text && (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata)) {
            source = text.value();
            // Starts at the line where the text begins, so that a message names the line of the
            // whole document and not the line within the section.
            line = LineOf(text.offset_debug());
        }
        std::istringstream in(source);
        std::string raw;
        for (; std::getline(in, raw); ++line) {
            std::string body = StripComment(raw);
            bool ok = true;
            std::vector<std::string> t = Tokens(body, ok);
            if (!ok)
                return Fail(p, line, "unclosed quote");
            // A line may carry several labels and then an instruction: "a: b: OpCodeAdd" binds
            // both labels to the same place. Each is taken off the front until a token that does
            // not end in a colon is reached.
            while (!t.empty() && t[0].size() > 1 && t[0].back() == ':' && t[0][0] != '"' && t[0][0] != '\'') {
                std::string label = t[0].substr(0, t[0].size() - 1);
                if (p.labels.count(label))
                    return Fail(p, line, "label " + label + " is defined twice");
                // The end of the last instruction, or 0 before the first. Nothing has been placed
                // for this line yet, so the label lands on whatever comes next, be it on this line
                // or a later one.
                uint32_t at = p.code.empty() ? 0 : p.code.back().offset + p.code.back().size;
                p.labels[label] = at;
                p.labelLines.push_back({label, line});
                t.erase(t.begin());
            }
            if (t.empty())
                continue;
            if (t[0][0] == '.') {
                if (!Directive(p, line, t))
                    return false;
                continue;
            }
            Instr instr;
            instr.line = line;
            // The raw form "op 120 0a ff" writes an opcode by number with its operand bytes in
            // hex. It serves opcodes without a mnemonic, and Encode copies the bytes as they are,
            // with no names looked up and no reads or writes noted. Fields such code touches have
            // to be declared with .reads and .writes.
            if (Upper(t[0]) == "OP") {
                int64_t opcode = 0;
                if (t.size() < 2 || !ParseNumber(t[1], 0, 255, opcode))
                    return Fail(p, line, "op needs an opcode from 0 to 255");
                std::string hex;
                // The tokens are joined first, so the bytes may stand apart or together.
                for (size_t i = 2; i < t.size(); ++i)
                    hex += t[i];
                bool hexOK = false;
                instr.raw = tbEncode::FromHex(hex, hexOK);
                if (!hexOK)
                    return Fail(p, line, "bad hex bytes");
                instr.opcode = uint8_t(opcode);
                // A length of -1 means that the opcode's operands vary, and then the byte count is
                // taken as given. An opcode the set does not know has length 0 and so may carry no
                // bytes.
                int length = OperandLength(mProgram.set, instr.opcode);
                if (length >= 0 && size_t(length) != instr.raw.size())
                    return Fail(p, line, "opcode " + std::to_string(opcode) + " takes " + std::to_string(length) +
                                             " operand bytes, not " + std::to_string(instr.raw.size()));
                instr.size = 1 + uint32_t(instr.raw.size());
            } else {
                instr.info = FindMnemonic(mProgram.set, t[0]);
                if (!instr.info)
                    return Fail(p, line, "unknown mnemonic " + t[0]);
                instr.opcode = instr.info->opcode;
                instr.operands.assign(t.begin() + 1, t.end());
                // Must come before the offset of the next instruction is worked out, since that is
                // this offset plus this size.
                if (!Size(p, instr))
                    return false;
            }
            instr.offset = p.code.empty() ? 0 : p.code.back().offset + p.code.back().size;
            p.code.push_back(std::move(instr));
        }
        // Labels bound to the end of code are fine: they read as end of section.
        return true;
    }

    // Checks the operand count and works out the instruction's size.
    bool Size(const Parsed& p, Instr& instr)
    {
        // Works out the bytes from the shape and the number of operands alone, without looking up
        // any name, which is what lets a label be used before it is bound.
        std::string shape = instr.info->shape;
        size_t n = instr.operands.size();
        if (shape == "in") {
            // The opcode byte, a 16-bit count and one byte for each value: three values make 6
            // bytes.
            instr.size = 3 + uint32_t(n);
            return true;
        }
        if (shape == "case") {
            // The opcode byte, a 16-bit count and a 16-bit position for each label: three labels
            // make 3 + 6 = 9 bytes.
            instr.size = 3 + 2 * uint32_t(n);
            return true;
        }
        if (shape == "case+") {
            // The last label is the otherwise target. It takes two bytes like the rest, but Encode
            // leaves it out of the count, so at least one label has to be there.
            if (n < 1)
                return Fail(p, instr.line, "OpCodeCaseWithOtherwise needs the otherwise target");
            instr.size = 3 + 2 * uint32_t(n);
            return true;
        }
        size_t written = 0, optional = 0;
        for (char c : shape) {
            if (c == 'x' || c == 'h')
                continue;
            ++written;
            if (c == 'b')
                ++optional;
        }
        // Trailing flag bytes may be left out (they are 0).
        size_t required = written;
        // Only flags at the end may be left out, so this walks back from the end and stops at the
        // first letter that is neither b nor h. "bb" needs no operand at all, "Ibh" needs one, and
        // "bT" needs both, because a left-out flag before the id could not be told from a missing
        // id.
        for (size_t i = shape.size(); i-- > 0 && (shape[i] == 'b' || shape[i] == 'h');)
            if (shape[i] == 'b')
                --required;
        if (n < required || n > written)
            return Fail(p, instr.line, std::string(instr.info->name) + " takes " + std::to_string(required) +
                                           (required == written ? "" : " to " + std::to_string(written)) +
                                           " operands");
        // One byte for the opcode, then the bytes of each letter; h and x count too, although no
        // operand is written for them.
        instr.size = 1;
        for (char c : shape)
            instr.size += uint32_t(c == 's' ? 0 : ShapeLength(c));
        if (shape == "s") {
            if (n != 1 || instr.operands[0].size() < 2 || instr.operands[0][0] != '"')
                return Fail(p, instr.line, "OpTypeStringLiteral takes a \"text\"");
            // The token has two quote marks that are not stored and the stored text has a NUL that
            // is not written: "AB" is 4 characters here and 3 bytes in the code, so the
            // instruction takes 4.
            instr.size += uint32_t(instr.operands[0].size() - 2 + 1);
        }
        (void)optional;
        return true;
    }

    // The place of a local in the order of its declaration, which is the operand itself, or -1.
    // Case is ignored, as in the check against double declarations, so there can be one match at
    // most.
    int LocalIndex(const Symbols& s, const std::string& name) const
    {
        for (size_t i = 0; i < s.locals.size(); ++i)
            if (Upper(s.locals[i].first) == Upper(name))
                return int(i);
        return -1;
    }

    int ParamIndex(const Symbols& s, const std::string& name) const
    {
        for (size_t i = 0; i < s.params.size(); ++i)
            if (Upper(s.params[i].first) == Upper(name))
                return int(i);
        return -1;
    }

    // A field's number is its place in the form's field list counted from 1, or -1 when it is not
    // there. When the form has no description the list is empty, and then any field named in the
    // code is unknown.
    int LocalField(const std::string& id) const
    {
        std::string want = Pad8(id);
        for (size_t i = 0; i < mProgram.fields.size(); ++i)
            if (Pad8(mProgram.fields[i]) == want)
                return int(i + 1);
        return -1;
    }

    // The field's number in form (0 when the form is not described); -1 unknown.
    int FieldOf(const std::string& form, const std::string& id) const
    {
        // Brings the form name to the map's own spelling, upper case and without padding. A form
        // that is not described gives 0, not -1, so that a reference to it passes unchecked; a
        // described form that lacks the field gives -1 and the callers refuse it.
        auto it = mForms.find(Trim8(Pad8(form)));
        if (it == mForms.end())
            return 0;
        std::string want = Pad8(id);
        for (size_t i = 0; i < it->second.size(); ++i)
            if (Pad8(it->second[i]) == want)
                return int(i + 1);
        return -1;
    }

    // A declared name is tried first, and only then a plain number from 1 to 200. The names of all
    // functions are registered before any code is encoded, so a function may call itself or one
    // further down.
    int FunctionNumber(const std::string& name) const
    {
        for (const auto& f : mFunctionNames)
            if (Upper(f.first) == Upper(name))
                return f.second;
        int64_t n = 0;
        if (ParseNumber(name, 1, 200, n))
            return int(n);
        return -1;
    }

    // The index into the form table, counted from 0. CompileCalc completes and sorts that table
    // before it assembles anything; a form added later would shift the indices already written
    // into the code.
    int FormIndex(const std::string& form) const
    {
        std::string want = Pad8(form);
        for (size_t i = 0; i < mProgram.formTable.size(); ++i)
            if (Pad8(mProgram.formTable[i]) == want)
                return int(i);
        return -1;
    }

    bool Number(const Parsed& p, const Instr& instr, const std::string& text, int64_t min, int64_t max, int64_t& v)
    {
        if (!ParseNumber(text, min, max, v))
            return Fail(p, instr.line, "operand " + text + " out of range (" + std::to_string(min) + " to " +
                                           std::to_string(max) + ")");
        return true;
    }

    // Writes a label's position as the reader counts it, from the start of the block: with a
    // header of 13 bytes, a label at code offset 20 becomes 33.
    bool Target(const Parsed& p, const Instr& instr, const std::string& label, uint32_t header, Bytes& out)
    {
        auto it = p.labels.find(label);
        if (it == p.labels.end())
            return Fail(p, instr.line, "undefined label " + label);
        Put16(out, header + it->second);
        return true;
    }

    // Encodes one instruction, tracking what the derived lists need.
    bool Encode(Parsed& p, const Instr& instr, uint32_t header, Bytes& out)
    {
        // The opcode's place in out, kept so that the tracking at the end can read back the
        // operand just written.
        size_t start = out.size();
        out.push_back(instr.opcode);
        if (!instr.info) {
            out.insert(out.end(), instr.raw.begin(), instr.raw.end());
            return true;
        }
        std::string shape = instr.info->shape;
        const std::vector<std::string>& ops = instr.operands;
        Section& s = p.section;
        if (shape == "in") {
            Put16(out, uint32_t(ops.size()));
            for (const std::string& o : ops) {
                int64_t v = 0;
                if (!Number(p, instr, o, 0, 255, v))
                    return false;
                out.push_back(uint8_t(v));
            }
            return true;
        }
        if (shape == "case" || shape == "case+") {
            // The count leaves out the otherwise target, whose position follows the counted ones:
            // two cases and an otherwise store the count 2 and three positions.
            Put16(out, uint32_t(ops.size() - (shape == "case+" ? 1 : 0)));
            for (const std::string& o : ops)
                if (!Target(p, instr, o, header, out))
                    return false;
            return true;
        }
        // Steps through the written operands only. The letters x and h have none, so they must not
        // move it, or the letters after them would take the wrong operand.
        size_t k = 0;
        std::string lastID;
        for (char c : shape) {
            std::string o = k < ops.size() && c != 'x' && c != 'h' ? ops[k] : std::string();
            if (c != 'x' && c != 'h')
                ++k;
            int64_t v = 0;
            switch (c) {
            case 'x':
                out.push_back(0);
                break;
            case 'b':
                // A trailing flag that the line leaves out; Size has already made sure that
                // nothing but such flags can be missing.
                if (o.empty())
                    o = "0";
                if (!Number(p, instr, o, 0, 255, v))
                    return false;
                out.push_back(uint8_t(v));
                break;
            case 'w': case 'n':
                if (!Number(p, instr, o, 0, 0xFFFF, v))
                    return false;
                Put16(out, uint32_t(v));
                break;
            case 'i':
                // "#ID": the number of a field of the form, where the code hands field numbers over
                // (tests and errors): the section reads the field.
                if (o.size() > 1 && o[0] == '#' && mProgram.set == SetKind::FormCalc) {
                    // Noted as a read because the section depends on the field even though it only
                    // hands its number on. Without the note, the lists of what each section reads
                    // would miss it.
                    v = LocalField(o.substr(1));
                    if (v < 0)
                        return Fail(p, instr.line, "unknown field " + o.substr(1) + " of form " + mProgram.form);
                    s.reads.insert(uint16_t(v));
                } else if (!Number(p, instr, o, INT32_MIN, INT32_MAX, v)) {
                    return false;
                }
                tbEncode::Put32(out, uint32_t(int32_t(v)));
                break;
            case 'L':
                if (!Target(p, instr, o, header, out))
                    return false;
                break;
            case 's':
                // Drops the two quote marks; the NUL follows after the check.
                out.insert(out.end(), o.begin() + 1, o.end() - 1);
                if (std::find(o.begin() + 1, o.end() - 1, '\0') != o.end() - 1)
                    return Fail(p, instr.line, "a text may not hold a NUL");
                out.push_back(0);
                break;
            case 'c':
                // Three characters are two quote marks and one character. Escapes are resolved by
                // then, so '\n' fits as well.
                if (o.size() != 3 || o[0] != '\'' || o[2] != '\'')
                    return Fail(p, instr.line, "expected one character in quotes, not " + o);
                out.push_back(uint8_t(o[1]));
                break;
            case 'd': {
                if (!Decimal(p, instr, o, out))
                    return false;
                break;
            }
            case 'v': case 'a': {
                int index = LocalIndex(s.symbols, o);
                if (index < 0)
                    return Fail(p, instr.line, "undefined local " + o);
                // The array operands need a declared size; a plain local of that name would have
                // no entry in the array list of the header.
                if (c == 'a' && !s.symbols.arrays.count(uint16_t(index)))
                    return Fail(p, instr.line, o + " is not an array");
                Put16(out, uint32_t(index));
                break;
            }
            case 'p': {
                int index = ParamIndex(s.symbols, o);
                if (index < 0)
                    return Fail(p, instr.line, "undefined parameter " + o);
                Put16(out, uint32_t(index));
                break;
            }
            case 'F': {
                int field = LocalField(o);
                if (field < 0)
                    return Fail(p, instr.line, "unknown field " + o + " of form " + mProgram.form);
                Put16(out, uint32_t(field));
                // The field is counted as read only for the opcodes Track knows; an address of a
                // field is handled at the end of Encode.
                Track(s, instr.opcode, uint16_t(field));
                break;
            }
            case 'I': {
                lastID = o;
                if (o.size() > 8)
                    return Fail(p, instr.line, "field id " + o + " is longer than 8 characters");
                // Opcode 135, LinkedField, always reads from the parent form and needs no path.
                // The others read from the form that the last FormAddress named.
                std::string form = instr.opcode == 135 ? kcaParentFormID : mPathForm;
                if (instr.opcode != 153 && form.empty())
                    return Fail(p, instr.line, std::string(instr.info->name) + " needs a FormAddress before it");
                // Refuses a field only when the form is described and lacks it; FieldOf gives 0
                // for a form without a description, and the id is then written as it stands.
                if (!form.empty() && FieldOf(form, o) < 0)
                    return Fail(p, instr.line, "unknown field " + o + " of form " + Trim8(Pad8(form)));
                std::string id = Pad8(o);
                out.insert(out.end(), id.begin(), id.end());
                // Opcode 153 only forms an address, so it adds nothing to the external reads. The
                // pairs are kept padded to 8 characters, because ExternalLists writes them out as
                // they are.
                if (instr.opcode != 153)
                    s.external.insert({Pad8(form), id});
                break;
            }
            // The id is padded and raised to upper case but not looked up, so a wrong one is not
            // noticed here.
            case 'T': {
                if (o.size() > 8)
                    return Fail(p, instr.line, "id " + o + " is longer than 8 characters");
                std::string id = Pad8(o);
                out.insert(out.end(), id.begin(), id.end());
                break;
            }
            case 'h': {
                int field = FieldOf(mPathForm, lastID);
                Put16(out, uint32_t(field > 0 ? field : 0));
                break;
            }
            case 'X': {
                int index = FormIndex(o);
                if (index < 0)
                    return Fail(p, instr.line, "unknown form " + o);
                Put16(out, uint32_t(index));
                // Remembered until a FormAddress turns it into the path's form.
                mLastFormID = mProgram.formTable[size_t(index)];
                break;
            }
            case 'f': {
                int number = FunctionNumber(o);
                if (number < 0)
                    return Fail(p, instr.line, "unknown function " + o);
                // The number goes into calls as well, from which MergeCalls later adds the
                // function's reads and writes to the calling section.
                Put16(out, uint32_t(number));
                s.calls.insert(uint16_t(number));
                break;
            }
            default:
                return Fail(p, instr.line, "bad shape");
            }
        }
        // The path the code built names the form the next external reads use.
        if (mProgram.set == SetKind::FormCalc) {
            // A path is built from one or more FormIDs closed by a FormAddress, and the last
            // FormID is the one whose fields are read: after FormID W2, FormID ITEM and
            // FormAddress 2, an ExternalField is looked up in ITEM. It stays in force until the
            // next FormAddress.
            if (instr.opcode == 137)
                mPathForm = mLastFormID;
            // A field's address is no write yet; it waits in a queue for the opcode that stores
            // into it. The field number is read back from the two bytes after the opcode.
            if (instr.opcode == 132 || instr.opcode == 133)
                mPendingWrites.push_back(Get16(out.data() + start + 1));
            // CodeBlank, CodeAssignField, CodeDropAssignField and CodeSetDefaultValue store into a
            // field. Each takes the oldest waiting address and makes it a write of the section.
            // With no address waiting nothing is noted, and a .writes line can name the field
            // instead.
            if (instr.opcode == 113 || instr.opcode == 114 || instr.opcode == 115 || instr.opcode == 124) {
                if (!mPendingWrites.empty()) {
                    s.writes.insert(mPendingWrites.front());
                    mPendingWrites.erase(mPendingWrites.begin());
                }
            }
        }
        return true;
    }

    // The opcodes that read a field by its number: LocalField, CodeSumLocalRange and
    // LocalArrayOps. LocalFieldAddress and LocalFieldEnterable carry a field number too, but they
    // lead to writes and must not be counted here.
    static void Track(Section& s, uint8_t opcode, uint16_t field)
    {
        if (opcode == 131 || opcode == 116 || opcode == 154)
            s.reads.insert(field);
    }

    // Stores a decimal as a whole number and the count of its places: "12.50" becomes 1250 with 2
    // places, and "-0.05" becomes -5 with 2. The places are kept as written, so "12.5" gives 125
    // with 1 place. A leading plus is allowed and dropped.
    bool Decimal(const Parsed& p, const Instr& instr, const std::string& o, Bytes& out)
    {
        std::string text = o;
        bool negative = !text.empty() && (text[0] == '-' || text[0] == '+');
        bool minus = !text.empty() && text[0] == '-';
        if (negative)
            text.erase(0, 1);
        size_t dot = text.find('.');
        std::string whole = text.substr(0, dot), fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
        // Checked as one string, so ".5" and "5." are both good, while a lone point or a second
        // point is refused.
        std::string digits = whole + fraction;
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
            return Fail(p, instr.line, "bad decimal " + o);
        if (fraction.size() > 9)
            return Fail(p, instr.line, "decimal " + o + " has more than 9 places");
        int64_t scaled = 0;
        for (char c : digits) {
            scaled = scaled * 10 + (c - '0');
            // Checked after each digit, so that the 64-bit sum cannot overflow however long the
            // text is. The limit applies before the sign, which makes the lowest value
            // -2147483647.
            if (scaled > INT32_MAX)
                return Fail(p, instr.line, "decimal " + o + " out of range");
        }
        tbEncode::Put32(out, uint32_t(int32_t(minus ? -scaled : scaled)));
        Put16(out, uint32_t(fraction.size()));
        return true;
    }

    // The second pass: encodes the code, resolves the declared reads and writes, and lays down the
    // block. Parse must have run first, and the program's form table must be complete. The header
    // length has to be known before the first instruction, because every jump target includes it.
    bool Assemble(Parsed& p)
    {
        const Symbols& s = p.section.symbols;
        // The 11 fixed bytes are the five 16-bit numbers and the returns byte written below. Each
        // local and each parameter adds a type byte and each array 6 bytes more. Two locals, one
        // of them an array, and one parameter make 11 + 2 + 6 + 1 = 20. A change to the header
        // below has to be matched here, or the jumps would miss.
        uint32_t header = 11 + uint32_t(s.locals.size()) + 6 * uint32_t(s.arrays.size()) + uint32_t(s.params.size());
        Bytes code;
        // The path and the waiting addresses belong to one section; left over, they would let the
        // next section read through a path it never built.
        mPathForm.clear();
        mLastFormID.clear();
        mPendingWrites.clear();
        for (const Instr& instr : p.code) {
            if (!Encode(p, instr, header, code))
                return false;
        }
        // Positions are 16-bit, so a longer block could not be addressed to its end.
        if (header + code.size() > 0xFFFF)
            return Fail(p, p.firstLine, "code section longer than 65535 bytes");
        // The declared fields join those that Encode found; the sets drop what is named twice.
        for (const auto& w : p.writes) {
            int field = LocalField(w);
            if (field < 0)
                return Fail(p, p.firstLine, "unknown field " + w + " of form " + mProgram.form);
            p.section.writes.insert(uint16_t(field));
        }
        for (const auto& r : p.reads) {
            // A field of the section's own form is kept as a number among the reads, and one of
            // another form as a pair of ids among the external reads. The two kinds end up in
            // different lists.
            if (Pad8(r.first) == Pad8(mProgram.form)) {
                int field = LocalField(r.second);
                if (field < 0)
                    return Fail(p, p.firstLine, "unknown field " + r.second + " of form " + mProgram.form);
                p.section.reads.insert(uint16_t(field));
            } else {
                if (FieldOf(r.first, r.second) < 0)
                    return Fail(p, p.firstLine, "unknown field " + r.second + " of form " + r.first);
                p.section.external.insert({Pad8(r.first), Pad8(r.second)});
            }
        }
        // Turned round, from position to name, for the listing, with the header included just as
        // the reader counts. When two labels share a position, the one later in the alphabet is
        // kept, because the names are walked in order and the last one overwrites.
        for (auto& l : p.labels)
            p.section.symbols.labels[uint16_t(header + l.second)] = l.first;
        Bytes& b = p.section.block;
        // The order of the fields is the block's format: header length, code length, the counts of
        // locals and arrays, the returns byte, the count of parameters, then the types, and last
        // the code. The arrays give the index of their local, the size and the resizable flag.
        Put16(b, header);
        Put16(b, uint32_t(code.size()));
        Put16(b, uint32_t(s.locals.size()));
        Put16(b, uint32_t(s.arrays.size()));
        b.push_back(p.section.returns);
        Put16(b, uint32_t(s.params.size()));
        for (auto& l : s.locals)
            b.push_back(l.second);
        for (auto& a : s.arrays) {
            Put16(b, a.first);
            Put16(b, a.second.first);
            Put16(b, a.second.second);
        }
        for (auto& pr : s.params)
            b.push_back(pr.second);
        b.insert(b.end(), code.begin(), code.end());
        return true;
    }

    bool ReturnsFlag(const pugi::xml_node& node, uint8_t& out)
    {
        uint32_t returns = 0;
        if (!tbAttributeBlocks::ReadNumber(node, "returns", 1, returns, false, mMessage))
            return false;
        out = uint8_t(returns);
        return true;
    }

    // Filled by CompileCalc and CodeChild while they walk the elements, before any section is
    // assembled; FunctionNumber searches it.
    std::vector<std::pair<std::string, int>> mFunctionNames;

    const std::string& mXml;
    const FormFields& mForms;
    Program& mProgram;
    std::string& mMessage;
    // The form of the path in force, and the form of the last FormID seen, which becomes the
    // path's at the next FormAddress.
    std::string mPathForm, mLastFormID;
    // Field numbers whose address has been pushed and not yet stored into, oldest first.
    std::vector<uint16_t> mPendingWrites;
};

// ------------------------------------------------------------- derived blocks

Bytes LocalLists(const std::vector<Section>& sections, bool writes)
{
    // One list for each section, in the order of the sections. A section without fields still gets
    // its count of 0, so that the place in the list goes on matching the section. The set gives
    // the field numbers in ascending order and without repeats.
    std::vector<Bytes> lists;
    for (const Section& s : sections) {
        const std::set<uint16_t>& fields = writes ? s.writes : s.reads;
        Bytes l;
        Put16(l, uint32_t(fields.size()));
        for (uint16_t f : fields)
            Put16(l, f);
        lists.push_back(l);
    }
    return tbEncode::VarList(lists, 3);
}

Bytes ExternalLists(const std::vector<Section>& sections)
{
    // Each pair takes 16 bytes, the form id and the field id, both blank-padded to 8 characters
    // when they went into the set. As in LocalLists, an empty section keeps its place.
    std::vector<Bytes> lists;
    for (const Section& s : sections) {
        Bytes l;
        Put16(l, uint32_t(s.external.size()));
        for (const auto& e : s.external) {
            l.insert(l.end(), e.first.begin(), e.first.end());
            l.insert(l.end(), e.second.begin(), e.second.end());
        }
        lists.push_back(l);
    }
    return tbEncode::VarList(lists, 3);
}

Bytes InfoList(const std::vector<Section>& sections)
{
    Bytes out;
    Put16(out, uint32_t(sections.size()));
    // The first name starts after the 16-bit count and 4 bytes for each section. Two sections
    // named A and BC give the offsets 2 + 8 = 10 and 10 + 2 = 12, each name taking its length and
    // a NUL.
    uint32_t offset = 2 + 4 * uint32_t(sections.size());
    for (const Section& s : sections) {
        Put16(out, s.number);
        Put16(out, offset);
        offset += uint32_t(s.name.size()) + 1;
    }
    for (const Section& s : sections) {
        out.insert(out.end(), s.name.begin(), s.name.end());
        out.push_back(0);
    }
    return out;
}

// A section's reads and writes include those of the functions it calls.
void MergeCalls(Program& program)
{
    // Function numbers count from 1 and the vector from 0. The range check is needed because a
    // call may name a function by a plain number that no declared function has.
    for (Section& s : program.sections)
        for (uint16_t f : s.calls)
            if (f >= 1 && f <= program.functions.size()) {
                const Section& fn = program.functions[f - 1];
                s.reads.insert(fn.reads.begin(), fn.reads.end());
                s.writes.insert(fn.writes.begin(), fn.writes.end());
                s.external.insert(fn.external.begin(), fn.external.end());
            }
}

// Notes (a, b) when section a reads a field of the form that section b writes: if section 2 reads
// field 5 and section 1 writes it, the pair is (2, 1). It must run after MergeCalls, or what the
// called functions read and write would be missed.
void DerivePairs(Program& program)
{
    program.pairs.clear();
    for (const Section& a : program.sections)
        for (const Section& b : program.sections) {
            // A section that reads what it writes itself makes no pair.
            if (a.number == b.number)
                continue;
            for (uint16_t f : a.reads)
                if (b.writes.count(f)) {
                    program.pairs.push_back({a.number, b.number});
                    // One shared field is enough; going on would add the same pair again.
                    break;
                }
        }
    std::sort(program.pairs.begin(), program.pairs.end());
}

// Builds a form's calculation in four steps: number and register the sections and functions, parse
// them all, collect the form table, then assemble. The steps cannot be merged, because the code
// holds indices into the sorted form table and may call functions further down. The reads, writes
// and pairs are derived last, from the finished sections.
bool CompileCalc(const pugi::xml_node& node, const pugi::xml_node& home, const FormFields& forms,
                 const std::string& xml, Program& program, std::string& message)
{
    // Set before anything is parsed: the assembler looks mnemonics and operand lengths up by it.
    program.set = SetKind::FormCalc;
    program.form = node.attribute("form").value();
    if (program.form.empty() || program.form.size() > 8)
        return tbAttributeBlocks::FailAt(node, "needs a form id of at most 8 characters", message);
    if (!tbAttributeBlocks::ReadNumber(node, "version", 0xFFFFFFFFu, program.version, false, message))
        return false;
    // A form without a description leaves the field list empty, and then code that names one of
    // its own fields is refused.
    auto it = forms.find(Upper(program.form));
    if (it != forms.end())
        program.fields = it->second;
    (void)home;
    Assembler a(xml, forms, program, message);
    std::vector<Parsed> parsed;
    uint16_t sections = 0, functions = 0;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        std::string name = child.name();
        // Other elements are not code; they are handed on through explicitBlocks and not encoded
        // here.
        if (name != "section" && name != "function") {
            program.explicitBlocks.push_back(child);
            continue;
        }
        Parsed p;
        p.node = child;
        p.section.name = child.attribute("name").value();
        p.section.function = name == "function";
        p.firstLine = a.LineOf(child.offset_debug());
        if (p.section.name.empty())
            return tbAttributeBlocks::FailAt(child, "needs a name", message);
        if (!a.ReturnsFlag(child, p.section.returns))
            return false;
        // Functions and sections are numbered apart, each from 1 in document order. The number
        // decides the attribute a block is filed under, so moving an element changes its
        // attribute.
        if (p.section.function) {
            if (++functions > 200)
                return tbAttributeBlocks::FailAt(child, "more than 200 functions", message);
            p.section.number = functions;
            p.section.attribute = uint16_t(zcaAttCodeSection::kFunctionBase + functions);
            // Registered before any code is read, which is what makes calls to later functions
            // work.
            a.mFunctionNames.push_back({p.section.name, functions});
        } else {
            if (++sections > zcaAttCodeSection::kMaxSections)
                return tbAttributeBlocks::FailAt(child, "more than 300 sections", message);
            p.section.number = sections;
            p.section.attribute = uint16_t(zcaAttCodeSection::kSectionBase + sections);
        }
        parsed.push_back(std::move(p));
    }
    // Gathers the forms the code names, in all sections and functions, before a single index is
    // written.
    std::set<std::string> formIDs;
    for (Parsed& p : parsed) {
        if (!a.Parse(p.node, p))
            return false;
        for (const Instr& instr : p.code) {
            // Only a written FormID counts; a raw "op 136" has no operand name to look at.
            if (instr.opcode == 136 && instr.info && !instr.operands.empty())
                formIDs.insert(Pad8(instr.operands[0]));
            // LinkedField names no form in the source, yet it reads the parent form, so that form
            // goes into the table too.
            if (instr.opcode == 135 && instr.info)
                formIDs.insert(kcaParentFormID);
        }
        for (const auto& r : p.reads)
            if (Pad8(r.first) != Pad8(program.form))
                formIDs.insert(Pad8(r.first));
    }
    for (const std::string& f : formIDs)
        program.formTable.push_back(f);
    // FormIndex hands out places in this order, so the order must not change once Assemble runs.
    std::sort(program.formTable.begin(), program.formTable.end());
    for (Parsed& p : parsed) {
        if (!a.Assemble(p))
            return false;
        (p.section.function ? program.functions : program.sections).push_back(std::move(p.section));
    }
    // Calls first, pairs second: the pairs compare the reads and writes that the calls have just
    // completed.
    MergeCalls(program);
    DerivePairs(program);

    auto add = [&](uint16_t id, Bytes data) { program.blocks.push_back({id, std::move(data)}); };
    // Files each block under its attribute, sections before functions.
    for (const Section& s : program.sections)
        add(s.attribute, s.block);
    for (const Section& s : program.functions)
        add(s.attribute, s.block);
    Bytes version;
    tbEncode::Put32(version, program.version);
    add(2401, version);
    add(2600, InfoList(program.sections));
    // The names of the functions are filed only when there are functions; the other derived blocks
    // below are written even when they are empty.
    if (!program.functions.empty()) {
        std::vector<Bytes> names;
        for (const Section& s : program.functions) {
            Bytes e;
            Put16(e, s.attribute);
            Bytes n = tbEncode::String(s.name);
            e.insert(e.end(), n.begin(), n.end());
            names.push_back(e);
        }
        add(3130, tbEncode::VarList(names, 0));
    }
    std::vector<Bytes> records;
    for (const std::string& f : program.formTable)
        records.push_back(Bytes(f.begin(), f.end()));
    add(3100, tbEncode::FixList(records));
    // These lists cover the sections alone. What a function reads and writes reaches them through
    // MergeCalls.
    add(2700, LocalLists(program.sections, false));
    add(2800, LocalLists(program.sections, true));
    add(2900, ExternalLists(program.sections));
    Bytes pairs;
    Put16(pairs, uint32_t(program.pairs.size()));
    for (const auto& pr : program.pairs) {
        Put16(pairs, pr.first);
        Put16(pairs, pr.second);
    }
    add(3000, pairs);
    return true;
}

// A <section> (the main one) or <procedure name= [number=]> of a code element, into parsed.
bool CodeChild(Assembler& a, const pugi::xml_node& child, uint32_t maxNumber, uint32_t firstID,
               uint16_t& nextProcedure, bool& haveSection, std::vector<Parsed>& parsed, std::string& message)
{
    // Reads the frame of one code element and leaves its source for AssembleAndFile. All elements
    // of a program have to pass through here first, so that every procedure name is known when the
    // code is encoded.
    Parsed p;
    p.node = child;
    p.firstLine = a.LineOf(child.offset_debug());
    p.section.name = child.attribute("name").value();
    p.section.function = std::string(child.name()) == "procedure";
    if (!a.ReturnsFlag(child, p.section.returns))
        return false;
    if (p.section.function) {
        // A procedure without number= takes the next one in line, and a given number moves the
        // line on: after number="5" the next procedure is 6. The default therefore depends on the
        // elements before it.
        uint32_t number = nextProcedure;
        if (!tbAttributeBlocks::ReadNumber(child, "number", maxNumber, number, false, message))
            return false;
        if (number == 0 || p.section.name.empty())
            return tbAttributeBlocks::FailAt(child, "a procedure needs a name and a number from 1", message);
        p.section.number = uint16_t(number);
        nextProcedure = uint16_t(number + 1);
        a.mFunctionNames.push_back({p.section.name, int(number)});
    } else {
        // There can be one main section. It keeps the number 0 and so is filed under firstID
        // itself, while procedure 3 goes to firstID + 3.
        if (haveSection)
            return tbAttributeBlocks::FailAt(child, "only one main section", message);
        haveSection = true;
        if (p.section.name.empty())
            p.section.name = "MAIN";
    }
    p.section.attribute = uint16_t(firstID + p.section.number);
    parsed.push_back(std::move(p));
    return true;
}

// Parses and assembles every section, then files each one's block in the
// program; with recordLead a procedure's block is led by its record= byte.
bool AssembleAndFile(Assembler& a, std::vector<Parsed>& parsed, Program& program, bool recordLead)
{
    // Each section is parsed and assembled in one go here: the procedure names are known already,
    // and there is no form table to wait for.
    for (Parsed& p : parsed)
        if (!a.Parse(p.node, p) || !a.Assemble(p))
            return false;
    // A second loop, so that nothing is filed when any section fails.
    for (Parsed& p : parsed) {
        // A copy, because the record byte may go in front of it. The section keeps its own block
        // without that byte, and that is the one the listing reads.
        Bytes block = p.section.block;
        if (recordLead && p.section.function)
            block.insert(block.begin(), uint8_t(p.node.attribute("record").as_uint(0)));
        program.blocks.push_back({p.section.attribute, std::move(block)});
        (p.section.function ? program.functions : program.sections).push_back(std::move(p.section));
    }
    return true;
}

// Compiles an XML conversion: its code, then its version, the map of procedure names, the form
// sets and the global variables. The ids these are filed under depend on the bank that the element
// names.
bool CompileXml(const pugi::xml_node& node, const FormFields& forms, const std::string& xml, Program& program,
                std::string& message)
{
    program.set = SetKind::XmlConversion;
    uint32_t bank = 0;
    if (!tbAttributeBlocks::ReadNumber(node, "bank", 5, bank, false, message))
        return false;
    // The bank is a setting shared by the whole program, so the ids are read while it is selected
    // and it is put back to 0 right after. An early return between the two calls would leave the
    // wrong bank for whoever asks next.
    SelectXmlConversionBank(uint16_t(bank));
    uint16_t versionID = zxmlGetVersionAttributeID(), procMapID = zxmlGetProcMapAttributeID();
    uint16_t firstID = zxmlGetFirstCodeSectionID();
    uint16_t formSetListID = zxmlGetFormSetListAttributeID(), globalsID = zxmlGetGlobalVariablesAttributeID();
    SelectXmlConversionBank(0);
    std::vector<Bytes> formSets, globals;
    Assembler a(xml, forms, program, message);
    std::vector<Parsed> parsed;
    uint16_t nextProcedure = 1;
    bool haveSection = false;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        std::string name = child.name();
        // A form set becomes its id as a string followed by a list of its forms, each padded to 8
        // characters.
        if (name == "formSet") {
            std::string id = child.attribute("id").value();
            if (id.empty())
                return tbAttributeBlocks::FailAt(child, "a form set needs an id", message);
            Bytes e = tbEncode::String(id);
            std::vector<Bytes> ids;
            for (pugi::xml_node f : child.children("form")) {
                std::string formID = Pad8(f.attribute("id").value());
                ids.push_back(Bytes(formID.begin(), formID.end()));
            }
            Bytes list = tbEncode::FixList(ids);
            e.insert(e.end(), list.begin(), list.end());
            formSets.push_back(e);
            continue;
        }
        if (name == "global") {
            int type = TypeCode(child.attribute("type").value());
            // A global is a single value unless count= says more.
            uint32_t count = 1, growable = 0;
            if (type < 0)
                return tbAttributeBlocks::FailAt(child, "a global needs a known type", message);
            if (!tbAttributeBlocks::ReadNumber(child, "count", 0xFFFF, count, false, message) ||
                !tbAttributeBlocks::ReadNumber(child, "growable", 1, growable, false, message))
                return false;
            // Three 16-bit numbers: type, count and growable flag. All globals have the same
            // length, which is why they go into a fixed-length list further down.
            Bytes g;
            Put16(g, uint32_t(type));
            Put16(g, count);
            Put16(g, growable);
            globals.push_back(g);
            continue;
        }
        // Unknown elements are handed on, as in CompileCalc, while a converter or an e-file
        // program refuses them.
        if (name != "section" && name != "procedure") {
            program.explicitBlocks.push_back(child);
            continue;
        }
        if (!CodeChild(a, child, 499, firstID, nextProcedure, haveSection, parsed, message))
            return false;
    }
    // Code comes first; the blocks below need the finished list of procedures.
    if (!AssembleAndFile(a, parsed, program, false))
        return false;
    Bytes version;
    tbEncode::Put32(version, 5);
    program.blocks.push_back({versionID, version});
    std::vector<Bytes> procs;
    // Pairs each procedure's number with its name. This map is filed even when it is empty, unlike
    // the form sets and globals.
    for (const Section& s : program.functions) {
        Bytes e;
        Put16(e, s.number);
        Bytes n = tbEncode::String(s.name);
        e.insert(e.end(), n.begin(), n.end());
        procs.push_back(e);
    }
    program.blocks.push_back({procMapID, tbEncode::VarList(procs, 0)});
    if (!formSets.empty())
        program.blocks.push_back({formSetListID, tbEncode::VarList(formSets, 0)});
    if (!globals.empty())
        program.blocks.push_back({globalsID, tbEncode::FixList(globals)});
    return true;
}

// One converter: its information, maps, main code (16000) and procedures (16000 + n).
bool CompileConv(const pugi::xml_node& node, const FormFields& forms, const std::string& xml, Program& program,
                 std::string& message)
{
    // Selects the converter opcodes before any source is read. The information and the maps are
    // encoded at once, and the code waits until all elements have been seen, so its blocks come
    // after theirs.
    program.set = SetKind::Conversion;
    Assembler a(xml, forms, program, message);
    std::vector<Parsed> parsed;
    uint16_t nextProcedure = 1;
    bool haveSection = false;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        std::string name = child.name();
        if (name == "info" || name == "maps") {
            Bytes block;
            // The information is filed under 3200; EncodeMaps is handed id along with the block.
            uint16_t id = 3200;
            if (name == "info" ? !tbConvBlocks::EncodeInfo(child, block, message)
                               : !tbConvBlocks::EncodeMaps(child, block, id, message))
                return false;
            // Only blocks of information and maps are in the program at this point, because the
            // code is filed after the loop. An equal id therefore means that the same element was
            // given again.
            for (const auto& b : program.blocks)
                if (b.first == id)
                    return tbAttributeBlocks::FailAt(child, "given twice", message);
            program.blocks.push_back({id, std::move(block)});
            continue;
        }
        if (name != "section" && name != "procedure")
            return tbAttributeBlocks::FailAt(child, "a converter holds <info>, <maps>, <section> and <procedure>",
                                             message);
        if (!CodeChild(a, child, 999, 16000, nextProcedure, haveSection, parsed, message))
            return false;
    }
    if (!AssembleAndFile(a, parsed, program, false))
        return false;
    return true;
}

// A form set's e-file program: the main section (17000) and procedures
// (17000 + n), a procedure's block led by its record-procedure byte.
bool CompileEFile(const pugi::xml_node& node, const FormFields& forms, const std::string& xml, Program& program,
                  std::string& message)
{
    program.set = SetKind::EFile;
    Assembler a(xml, forms, program, message);
    std::vector<Parsed> parsed;
    uint16_t nextProcedure = 1;
    bool haveSection = false;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string name = child.name();
        if (name != "section" && name != "procedure")
            return tbAttributeBlocks::FailAt(child, "e-file code holds <section> and <procedure>", message);
        // Checked here so that a value above 1 is reported at its element; the byte itself is read
        // again in AssembleAndFile when the block is filed.
        uint32_t record = 0;
        if (!tbAttributeBlocks::ReadNumber(child, "record", 1, record, false, message))
            return false;
        if (!CodeChild(a, child, 999, kefCodeSectionBase, nextProcedure, haveSection, parsed, message))
            return false;
    }
    if (!AssembleAndFile(a, parsed, program, true))
        return false;
    return true;
}

// ------------------------------------------------------------------- listing

// Reads any set's code through the base reader, with the set's own lengths.
class TableSection : public zcpAttCodeSection {
public:
    // Has no form set to hand over, since it is only used for stepping through the code in a
    // listing and runs nothing.
    TableSection(SetKind set, const Bytes& block)
        : zcpAttCodeSection(static_cast<zctFormSet*>(nullptr), block.data(), uint32_t(block.size()), 0, 0), mSet(set)
    {
    }
    uint32_t GetOperandLength(uint8_t opcode) override
    {
        // The e-file set is read with the e-file reader's own table.
        if (mSet == SetKind::EFile) {
            // For an opcode that the e-file table gives no length, the base reader's own answer is
            // used.
            const uint16_t own = zefGetEFileOperandLength(opcode);
            return own != 0xFFFF ? own : zcpAttCodeSection::GetOperandLength(opcode);
        }
        if (opcode > 100) {
            // OperandLength can answer -1 for a varying length, and that must not turn into a huge
            // unsigned number, so anything not above 0 becomes 0. Opcodes up to 100 are left to
            // the base reader.
            int n = OperandLength(mSet, opcode);
            return n > 0 ? uint32_t(n) : 0;
        }
        return zcpAttCodeSection::GetOperandLength(opcode);
    }

private:
    SetKind mSet;
};

// Undoes what Tokens does with escapes, so that a listed text can be assembled again: a"b is
// printed as "a\"b". Only the quote mark in use is escaped, so an apostrophe inside a
// double-quoted text stays as it is.
std::string Quote(const std::string& text, char q)
{
    std::string out(1, q);
    for (char c : text) {
        if (c == q || c == '\\')
            out.push_back('\\');
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '\t') {
            out += "\\t";
            continue;
        }
        out.push_back(c);
    }
    out.push_back(q);
    return out;
}

// Prints the bytes the way the raw "op" form takes them, two digits each with blanks between.
std::string Hex(const uint8_t* p, uint32_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint32_t i = 0; i < n; ++i) {
        if (i)
            out.push_back(' ');
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}

// The name from the source when there is one, else a name made from the position: 33 becomes
// L0033. Jump operands and the positions printed down the left side use the same count, so such a
// target can be found by eye.
std::string LabelAt(const Symbols& s, uint16_t position)
{
    auto it = s.labels.find(position);
    if (it != s.labels.end())
        return it->second;
    char text[16];
    std::snprintf(text, sizeof text, "L%04u", unsigned(position));
    return text;
}

// Reads 8 bytes whatever they hold, so p must have that many left.
std::string Id8(const uint8_t* p) { return Trim8(std::string(reinterpret_cast<const char*>(p), 8)); }

// The operands of one instruction as source text.
std::string Operands(const Program& program, const Section& section, const OpInfo* info, const uint8_t* p,
                     uint32_t n)
{
    // The counterpart of Encode: it walks the same shape letters over the stored bytes and turns
    // numbers back into names. A new shape letter has to be taught to both.
    std::vector<std::string> out;
    const Symbols& s = section.symbols;
    std::string shape = info->shape;
    if (shape == "in" || shape == "case" || shape == "case+") {
        uint16_t count = Get16(p);
        // The otherwise target is not in the count, so "case+" has one more position than the
        // count says.
        uint32_t items = shape == "in" ? count : count + (shape == "case+" ? 1 : 0);
        for (uint32_t i = 0; i < items; ++i) {
            if (shape == "in")
                out.push_back(std::to_string(p[2 + i]));
            else
                out.push_back(LabelAt(s, Get16(p + 2 + 2 * i)));
        }
    } else {
        uint32_t at = 0;
        for (char c : shape) {
            if (at > n)
                break;
            const uint8_t* q = p + at;
            switch (c) {
            // No source line writes these, so nothing is printed; their bytes are still stepped
            // over at the end of the loop.
            case 'x': case 'h':
                break;
            case 'b':
                out.push_back(std::to_string(q[0]));
                break;
            case 'w': case 'n':
                out.push_back(std::to_string(Get16(q)));
                break;
            case 'i':
                out.push_back(std::to_string(int32_t(uint32_t(q[0]) | (uint32_t(q[1]) << 8) |
                                                     (uint32_t(q[2]) << 16) | (uint32_t(q[3]) << 24))));
                break;
            case 'L':
                out.push_back(LabelAt(s, Get16(q)));
                break;
            case 's':
                // The stored length includes the closing NUL, which is left off.
                out.push_back(Quote(std::string(reinterpret_cast<const char*>(q), n ? n - 1 : 0), '"'));
                break;
            case 'c':
                out.push_back(Quote(std::string(1, char(q[0])), '\''));
                break;
            case 'd': {
                // Held in 64 bits so that even the lowest 32-bit value can be negated.
                int64_t v = int32_t(uint32_t(q[0]) | (uint32_t(q[1]) << 8) | (uint32_t(q[2]) << 16) |
                                    (uint32_t(q[3]) << 24));
                uint16_t places = Get16(q + 4);
                std::string digits = std::to_string(v < 0 ? -v : v);
                if (places > 0) {
                    // Zeros are put in front until one digit stands before the point: -5 with 2
                    // places has the digit 5, which becomes 005 and then 0.05, and the sign makes
                    // it -0.05. That is the text Decimal turns back into the same bytes.
                    if (digits.size() <= places)
                        digits.insert(0, places - digits.size() + 1, '0');
                    digits.insert(digits.size() - places, ".");
                }
                out.push_back((v < 0 ? "-" : "") + digits);
                break;
            }
            case 'v': case 'a': {
                uint16_t i = Get16(q);
                // An index without a declaration is shown as a number, as in #7, and the listing
                // goes on.
                out.push_back(i < s.locals.size() ? s.locals[i].first : "#" + std::to_string(i));
                break;
            }
            case 'p': {
                uint16_t i = Get16(q);
                out.push_back(i < s.params.size() ? s.params[i].first : "#" + std::to_string(i));
                break;
            }
            case 'F': {
                uint16_t i = Get16(q);
                out.push_back(i >= 1 && i <= program.fields.size() ? program.fields[i - 1]
                                                                    : "#" + std::to_string(i));
                break;
            }
            case 'I': case 'T':
                out.push_back(Id8(q));
                break;
            case 'X': {
                uint16_t i = Get16(q);
                out.push_back(i < program.formTable.size() ? Trim8(program.formTable[i]) : "#" + std::to_string(i));
                break;
            }
            case 'f': {
                uint16_t i = Get16(q);
                // The function's name if the program declares one with that number, else the bare
                // number, which FunctionNumber accepts as well.
                std::string name = std::to_string(i);
                for (const Section& f : program.functions)
                    if (f.number == i)
                        name = f.name;
                out.push_back(name);
                break;
            }
            }
            // A text takes all the operand bytes there are, since its length is not fixed by the
            // shape.
            at += uint32_t(c == 's' ? n : ShapeLength(c));
        }
    }
    std::string text;
    for (const std::string& o : out)
        text += " " + o;
    return text;
}

// After a FormCalc FormAddress: the levels of the path it builds ("W2[copy]:ITEM").
std::string PathLevels(const Program& program, uint8_t opcode, const uint8_t* operands,
                       std::vector<std::pair<std::string, bool>>& levels)
{
    // Returns the note for one instruction and keeps levels up to date from call to call, so it
    // must see the instructions of a section in order. The note starts with a semicolon and
    // therefore reads as a comment if the listing is used as source.
    if (program.set != SetKind::FormCalc)
        return "";
    if (opcode == 136) {
        uint16_t i = Get16(operands);
        levels.push_back({i < program.formTable.size() ? Trim8(program.formTable[i]) : "#" + std::to_string(i), false});
        return "";
    }
    // Anything between a FormID and the next one is taken as a copy number for that level. FormID
    // W2, a literal, FormID ITEM and FormAddress 2 give the note "levels W2[copy]:ITEM".
    if (opcode != 137) {
        if (!levels.empty())
            levels.back().second = true;
        return "";
    }
    // Takes no more levels than were seen, should the count in the code be higher. The levels used
    // are removed at the end, so that the next path starts afresh.
    size_t count = std::min<size_t>(Get16(operands), levels.size());
    std::string text;
    for (size_t i = levels.size() - count; i < levels.size(); ++i)
        text += (text.empty() ? "" : ":") + levels[i].first + (levels[i].second ? "[copy]" : "");
    levels.resize(levels.size() - count);
    return "   ; levels " + text;
}

// Prints one section: its declarations from the symbols, then its code as the reader steps through
// the finished block. The instructions come from the bytes and not from the source, so the listing
// shows what was really written.
void ListSection(const Program& program, const Section& section, std::ostringstream& out)
{
    out << (section.function ? (program.set != SetKind::FormCalc ? "procedure "
                                    : "function ")
                             : "section ")
        << section.number << " " << section.name << " (attribute " << section.attribute << ")\n";
    for (size_t i = 0; i < section.symbols.locals.size(); ++i) {
        const auto& l = section.symbols.locals[i];
        // Locals and arrays share their indices; a local that also has an entry here is printed as
        // an array, with its size.
        auto a = section.symbols.arrays.find(uint16_t(i));
        if (a != section.symbols.arrays.end())
            out << "  .array " << l.first << " " << TypeName(l.second) << " " << a->second.first
                << (a->second.second ? " resizable" : "") << "\n";
        else
            out << "  .local " << l.first << " " << TypeName(l.second) << "\n";
    }
    for (const auto& pr : section.symbols.params)
        out << "  .param " << pr.first << " " << TypeName(pr.second) << "\n";
    // Each set needs the reader that knows its operand lengths. Calculation and XML conversion
    // have readers of their own, and the converter and e-file code go through TableSection.
    std::unique_ptr<zcpAttCodeSection> reader;
    if (program.set == SetKind::FormCalc)
        reader = std::make_unique<zcaAttCodeSection>(static_cast<zctForm*>(nullptr), section.block.data(),
                                                     uint32_t(section.block.size()), 0, 0);
    else if (program.set == SetKind::XmlConversion)
        reader = std::make_unique<zxmlAttCodeSection>(static_cast<zctFormSet*>(nullptr), section.block.data(),
                                                      uint32_t(section.block.size()), 0, 0);
    else
        reader = std::make_unique<TableSection>(program.set, section.block);
    // A block the reader will not load is named in the listing and the section ends there.
    if (reader->Load().IsError()) {
        out << "  (damaged block)\n";
        return;
    }
    reader->Rewind();
    std::vector<std::pair<std::string, bool>> levels;  // form ids pushed for a path, and whether a copy followed
    // The reader moves on by itself in ReadOpcode, so the position is taken before each call; it
    // is what labels are bound to.
    while (reader->GetPosition() < reader->GetEnd()) {
        uint16_t position = reader->GetPosition();
        auto label = section.symbols.labels.find(position);
        if (label != section.symbols.labels.end())
            out << label->second << ":\n";
        uint8_t opcode = 0;
        const uint8_t* operands = reader->ReadOpcode(opcode);
        // The operands run past the end of the block, so they must not be read; the listing stops
        // here.
        if (reader->WasCutShort()) {
            out << "  (instruction cut off at " << position << ")\n";
            break;
        }
        // The bytes moved over, less the opcode: from position 20 to 23 leaves 2 operand bytes.
        uint32_t n = uint32_t(reader->GetPosition() - position - 1);
        char at[16];
        std::snprintf(at, sizeof at, "  %04u  ", unsigned(position));
        const OpInfo* info = FindOpcode(program.set, opcode);
        if (info && info->name)
            out << at << info->name << Operands(program, section, info, operands, n)
                << PathLevels(program, opcode, operands, levels) << "\n";
        else
            out << at << "op " << unsigned(opcode) << (n ? " " + Hex(operands, n) : "") << "\n";
    }
    // A label bound to the end of the code has no instruction after it, and the loop never comes
    // to its position.
    auto end = section.symbols.labels.find(reader->GetEnd());
    if (end != section.symbols.labels.end())
        out << end->second << ":\n";
    reader->Unload();
}

// The opposite of LocalField: numbers count from 1, and a number outside the list is shown as #n.
std::string FieldName(const Program& program, uint16_t f)
{
    return f >= 1 && f <= program.fields.size() ? program.fields[f - 1] : "#" + std::to_string(f);
}

}  // namespace

// ------------------------------------------------------------------ interface

const OpInfo* FindOpcode(SetKind set, uint8_t opcode)
{
    // The opcodes up to 100 are the same in all sets, so the set matters only above that.
    if (opcode <= 100) {
        for (const OpInfo& op : kBase)
            if (op.opcode == opcode)
                return &op;
        return nullptr;
    }
    Table t = OwnTable(set);
    for (size_t i = 0; i < t.count; ++i)
        if (t.ops[i].opcode == opcode)
            return &t.ops[i];
    return nullptr;
}

// Looks through the shared rows first and then the set's own, without regard to case. A nameless
// row has to be skipped before the comparison, since strcasecmp cannot take a null pointer.
const OpInfo* FindMnemonic(SetKind set, const std::string& mnemonic)
{
    for (const OpInfo& op : kBase)
        if (strcasecmp(op.name, mnemonic.c_str()) == 0)
            return &op;
    Table t = OwnTable(set);
    for (size_t i = 0; i < t.count; ++i)
        if (t.ops[i].name && strcasecmp(t.ops[i].name, mnemonic.c_str()) == 0)
            return &t.ops[i];
    return nullptr;
}

int OperandLength(SetKind set, uint8_t opcode)
{
    // The value list, the two case jumps and the string literal carry their length in their own
    // operands, so there is no fixed answer.
    if (opcode == 6 || opcode == 34 || opcode == 35 || opcode == 81)
        return -1;
    const OpInfo* op = FindOpcode(set, opcode);
    if (!op)
        return 0;
    // A nameless row has no shape; its length is given in the row.
    if (!op->name)
        return op->raw;
    int n = 0;
    for (const char* c = op->shape; *c; ++c)
        n += ShapeLength(*c);
    return n;
}

// Takes a type by name or by number. Case, blanks, underscores and hyphens do not matter:
// "two_digit-decimal" is TwoDigitDecimal, code 14. A number from 0 to 24 is taken as it stands,
// even one without a name, and anything else gives -1.
int TypeCode(const std::string& name)
{
    std::string compact;
    for (char c : name)
        if (c != ' ' && c != '_' && c != '-')
            compact.push_back(c);
    for (const TypeName_& t : kTypes)
        if (strcasecmp(t.name, compact.c_str()) == 0)
            return t.code;
    int64_t v = 0;
    if (ParseNumber(name, 0, 24, v))
        return int(v);
    return -1;
}

// The first name listed for a code; a code without a name comes back as a number, which TypeCode
// reads again.
std::string TypeName(uint8_t code)
{
    for (const TypeName_& t : kTypes)
        if (t.code == code)
            return t.name;
    return std::to_string(code);
}

// Collects the field ids of each described form. A field's place in the list is its number for the
// assembler, so the order of the document is kept and nothing is sorted or dropped.
FormFields CollectFormFields(const pugi::xml_node& root)
{
    FormFields forms;
    for (pugi::xml_node home : root.children("home")) {
        std::string form;
        for (pugi::xml_node f : home.children("form"))
            form = Upper(f.attribute("form").value());
        if (form.empty())
            continue;
        // The list is created if need be and added to if not: several homes of one form continue
        // one numbering.
        std::vector<std::string>& fields = forms[form];
        // Field lists with another id do not count towards the numbering.
        for (pugi::xml_node list : home.children("fields"))
            if (std::string(list.attribute("id").value()) == "1900")
                for (pugi::xml_node field : list.children("field"))
                    fields.push_back(Upper(field.attribute("id").value()));
    }
    return forms;
}

// The element's name chooses the compiler, and any name not listed is compiled as a form's
// calculation. On failure the program may be partly filled and should be dropped.
bool Compile(const pugi::xml_node& node, const pugi::xml_node& home, const FormFields& forms, const std::string& xml,
             Program& out, std::string& message)
{
    if (std::string(node.name()) == "xmlconvCode")
        return CompileXml(node, forms, xml, out, message);
    if (std::string(node.name()) == "convCode")
        return CompileConv(node, forms, xml, out, message);
    if (std::string(node.name()) == "efCode")
        return CompileEFile(node, forms, xml, out, message);
    if (std::string(node.name()) == "script") {
        out.set = SetKind::Script;
        out.script = std::make_shared<tbScript::Script>();
        if (!tbScript::Compile(node, xml, *out.script, message))
            return false;
        // A script belongs to no form, so it gets a name of its own made from its id, such as
        // script:12.
        out.form = "script:" + std::to_string(out.script->id);
        out.blocks.push_back({out.script->id, out.script->block});
        return true;
    }
    return CompileCalc(node, home, forms, xml, out, message);
}

// Finds which sections of one form read fields that sections of another form write, and encodes
// that as one block. All calculations must be compiled before this, as it needs their final read
// and write sets. Each program also keeps its part in tree, for the listing.
Bytes DependencyTree(std::vector<std::shared_ptr<Program>>& programs)
{
    std::map<std::string, Program*> byForm;
    // Only calculations take part. If two are given for one form, the later one stands.
    for (auto& p : programs)
        if (p->set == SetKind::FormCalc)
            byForm[Pad8(p->form)] = p.get();
    bool any = false;
    for (auto& [formA, a] : byForm) {
        a->tree.clear();
        for (const std::string& formB : a->formTable) {
            auto it = byForm.find(formB);
            // A form that the code names but that is not compiled here has no sections to depend
            // on.
            if (it == byForm.end())
                continue;
            const Program& b = *it->second;
            std::vector<std::pair<uint8_t, uint8_t>> records;
            for (const Section& x : a->sections)
                for (const Section& y : b.sections) {
                    bool reads = false;
                    for (const auto& e : x.external) {
                        // The external reads of a section cover all forms, so those of other forms
                        // are passed over. The write is a number in form B and the read an id, so
                        // the number is turned into its padded id before the two are compared.
                        if (e.first != formB)
                            continue;
                        for (uint16_t w : y.writes)
                            if (Pad8(FieldName(b, w)) == e.second)
                                reads = true;
                    }
                    // A record has one byte for each section number, so a pair with a number above
                    // 255 is left out.
                    if (reads && x.number <= 255 && y.number <= 255)
                        records.push_back({uint8_t(x.number), uint8_t(y.number)});
                }
            if (!records.empty()) {
                std::sort(records.begin(), records.end());
                a->tree[formB] = records;
                any = true;
            }
        }
    }
    // No dependencies at all gives an empty result instead of a block with empty lists.
    if (!any)
        return {};
    // Ids are stored here without their padding, behind a length byte: W2 becomes 2, 'W', '2'.
    auto id = [](const std::string& form) {
        std::string t = Trim8(form);
        Bytes out(1, uint8_t(t.size()));
        out.insert(out.end(), t.begin(), t.end());
        return out;
    };
    std::vector<Bytes> entries;
    for (auto& [formA, a] : byForm) {
        // A form that depends on no other has no entry.
        if (a->tree.empty())
            continue;
        std::vector<Bytes> groups;
        for (auto& [formB, records] : a->tree) {
            Bytes g = id(formB);
            std::vector<Bytes> recs;
            for (auto& r : records)
                recs.push_back(Bytes{r.first, r.second});
            Bytes list = tbEncode::FixList(recs);
            g.insert(g.end(), list.begin(), list.end());
            groups.push_back(g);
        }
        Bytes e = id(formA);
        Bytes list = tbEncode::VarList(groups, 2);
        e.insert(e.end(), list.begin(), list.end());
        entries.push_back(e);
    }
    Bytes out;
    Put16(out, 2);
    Bytes list = tbEncode::VarList(entries, 2);
    out.insert(out.end(), list.begin(), list.end());
    return out;
}

// <lookupTable id="14001" input="Integer" output="Integer"><point x="0" y="0"/>...</lookupTable>
bool LookupTable(const pugi::xml_node& node, Bytes& out, std::string& message)
{
    // TypeCode answers -1 for a missing or unknown type, and both types have to be known.
    int input = TypeCode(node.attribute("input").value()), output = TypeCode(node.attribute("output").value());
    if (input < 0 || output < 0)
        return tbAttributeBlocks::FailAt(node, "needs input and output value types", message);
    Bytes points;
    uint32_t count = 0;
    int64_t last = 0;
    for (pugi::xml_node point : node.children("point")) {
        int64_t x = 0, y = 0;
        if (!ParseNumber(point.attribute("x").value(), INT32_MIN, INT32_MAX, x) ||
            !ParseNumber(point.attribute("y").value(), INT32_MIN, INT32_MAX, y))
            return tbAttributeBlocks::FailAt(point, "bad point", message);
        // Points must rise strictly, so an equal x is refused too. The first point is exempt,
        // because last starts at 0 and the first x may be negative.
        if (count > 0 && x <= last)
            return tbAttributeBlocks::FailAt(point, "points must ascend by x", message);
        last = x;
        tbEncode::Put32(points, uint32_t(int32_t(x)));
        tbEncode::Put32(points, uint32_t(int32_t(y)));
        ++count;
    }
    // The count is stored in 16 bits ahead of the points, which is why the points are gathered in
    // a buffer of their own first.
    if (count > 0xFFFF)
        return tbAttributeBlocks::FailAt(node, "too many points", message);
    out.clear();
    Put16(out, count);
    out.push_back(uint8_t(input));
    out.push_back(uint8_t(output));
    out.insert(out.end(), points.begin(), points.end());
    return true;
}

// Encodes the elements it knows and says so through handled. A return of true with handled false
// means that the element is not one of these and out is untouched, so a caller has to look at
// both.
bool EncodeBlock(const pugi::xml_node& node, Bytes& out, std::string& message, bool& handled)
{
    std::string kind = node.name();
    if (kind == "lookupTable") {
        handled = true;
        return LookupTable(node, out, message);
    }
    handled = kind == "nonDependencies" || kind == "formSetDependencies";
    if (!handled)
        return true;
    std::vector<Bytes> elements;
    for (pugi::xml_node entry : node.children()) {
        if (entry.type() != pugi::node_element)
            continue;
        if (std::string(entry.name()) != "entry")
            return tbAttributeBlocks::FailAt(entry, "unexpected element", message);
        // The two kinds store the section in different widths, 16 bits and 8 bits, and the limit
        // follows the width.
        uint32_t section = 0;
        if (!tbAttributeBlocks::ReadNumber(entry, "section", kind == "nonDependencies" ? 0xFFFF : 0xFF, section, true,
                                           message))
            return false;
        Bytes e;
        // A length byte and the id as written, neither padded nor raised to upper case, unlike the
        // form id of a nonDependencies entry.
        auto varID = [&](const char* name) {
            std::string v = entry.attribute(name).value();
            if (v.size() > 8)
                return tbAttributeBlocks::FailAt(entry, std::string(name) + " is longer than 8 characters", message);
            e.push_back(uint8_t(v.size()));
            e.insert(e.end(), v.begin(), v.end());
            return true;
        };
        // The layout is the section in 16 bits, the form in 8 padded characters, and the name
        // behind a length byte, hence the limit of 255.
        if (kind == "nonDependencies") {
            std::string name = entry.attribute("name").value();
            if (name.size() > 255)
                return tbAttributeBlocks::FailAt(entry, "name longer than 255 characters", message);
            Put16(e, section);
            std::string form = Pad8(entry.attribute("form").value());
            e.insert(e.end(), form.begin(), form.end());
            e.push_back(uint8_t(name.size()));
            e.insert(e.end(), name.begin(), name.end());
        } else {
            // Here the set comes first and the section, in one byte, last.
            e = tbEncode::String(entry.attribute("set").value());
            if (!varID("form") || !varID("field") || !varID("target"))
                return false;
            e.push_back(uint8_t(section));
        }
        elements.push_back(e);
    }
    out.clear();
    // Only this kind is led by a 16-bit 1 before its list.
    if (kind == "formSetDependencies")
        Put16(out, 1);
    Bytes list = tbEncode::VarList(elements, 0);
    out.insert(out.end(), list.begin(), list.end());
    return true;
}

// Prints a compiled program as text: the code of each section and function, and for a calculation
// also the derived lists, each under its attribute number. A script has a listing of its own.
std::string List(const Program& program)
{
    if (program.set == SetKind::Script)
        return program.script ? tbScript::List(*program.script) : std::string();
    std::ostringstream out;
    if (program.set == SetKind::FormCalc)
        out << "calc " << program.form << "\n";
    else if (program.set == SetKind::EFile)
        out << "efCode\n";
    else
        out << "xmlconvCode\n";
    for (const Section& s : program.sections)
        ListSection(program, s, out);
    for (const Section& s : program.functions)
        ListSection(program, s, out);
    // The lists below are derived for calculations only.
    if (program.set != SetKind::FormCalc)
        return out.str();
    out << "2401 version " << program.version << "\n";
    out << "2600 sections:";
    for (const Section& s : program.sections)
        out << " " << s.number << " " << s.name;
    out << "\n";
    if (!program.functions.empty()) {
        out << "3130 functions:";
        for (const Section& s : program.functions)
            out << " " << s.attribute << " " << s.name;
        out << "\n";
    }
    out << "3100 forms:";
    for (const std::string& f : program.formTable)
        out << " " << Trim8(f);
    out << "\n";
    // Shows what each section reads, writes and reads from other forms, after the calls have been
    // merged, so a field used only in a called function appears as well.
    for (const Section& s : program.sections) {
        out << "2700 section " << s.number << ":";
        for (uint16_t f : s.reads)
            out << " " << FieldName(program, f);
        out << "\n2800 section " << s.number << ":";
        for (uint16_t f : s.writes)
            out << " " << FieldName(program, f);
        out << "\n2900 section " << s.number << ":";
        for (const auto& e : s.external)
            out << " " << Trim8(e.first) << ":" << Trim8(e.second);
        out << "\n";
    }
    out << "3000 pairs:";
    for (const auto& p : program.pairs)
        out << " (" << p.first << ", " << p.second << ")";
    out << "\n";
    // Empty until DependencyTree has run over all the programs.
    for (const auto& [form, records] : program.tree) {
        out << "3110 " << Trim8(form) << ":";
        for (const auto& r : records)
            out << " (" << unsigned(r.first) << ", " << unsigned(r.second) << ")";
        out << "\n";
    }
    return out.str();
}

}  // namespace tbAssembler

// ------------------------------------------------------------ import blocks

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kImportableListVersion = 0x00010008;
constexpr uint32_t kMappingVersion = 0x00010006;
// The index of all mappings goes under this id, and the mappings themselves go under kFirstMapping
// and the ids that follow it.
constexpr uint16_t kMappingIndexId = 4470;
constexpr uint16_t kFirstMapping = 19800;
constexpr uint32_t kXmlImportMappingVersion = 0x00010004;
constexpr uint32_t kTxfMappingFormat = 0x00010006;
// The reader refuses deeper nesting of wrappers and of importables.
constexpr int kMaxNesting = 64;

// Lays down the numbers, strings and lists of the import blocks, little-endian.
class ImportWriter {
public:
    // Appends to one growing buffer. Where a count or size has to come before its content, the
    // caller builds the content in a writer of its own and adds it afterwards.
    void U8(uint8_t v) { mOut.push_back(v); }
    void U16(uint16_t v) { tbEncode::Put16(mOut, v); }
    void U32(uint32_t v) { tbEncode::Put32(mOut, v); }
    void Raw(const Bytes& b) { mOut.insert(mOut.end(), b.begin(), b.end()); }
    // A length byte below 255, or 255 and a 16-bit length.
    bool String(const std::string& text)
    {
        // The longer form of the length has 16 bits, so a longer text cannot be stored; nothing is
        // written then.
        if (text.size() > 0xFFFF)
            return false;
        Raw(tbEncode::String(text));
        return true;
    }
    // A 16-bit count and the elements.
    bool List(const std::vector<Bytes>& elements)
    {
        if (elements.size() > 0xFFFF)
            return false;
        U16(uint16_t(elements.size()));
        for (const Bytes& e : elements)
            Raw(e);
        return true;
    }
    // A count, an offset per element (16 bits while they fit, else 32) and the elements.
    bool IndexedList(const std::vector<Bytes>& elements)
    {
        if (elements.size() > 0xFFFF)
            return false;
        // The place where the last element starts, with 16-bit offsets: the count, the offsets and
        // all elements but the last. Only starts are stored, so the last element may reach beyond
        // 65535. Three elements of 30000 bytes start the last one at 2 + 6 + 60000 = 60008, and 16
        // bits are enough.
        uint64_t last = 2 + 2 * uint64_t(elements.size());
        for (size_t i = 0; i + 1 < elements.size(); ++i)
            last += elements[i].size();
        Raw(tbEncode::VarList(elements, 4, false, last > 0xFFFF));
        return true;
    }
    const Bytes& Get() const { return mOut; }
    Bytes& Get() { return mOut; }

private:
    Bytes mOut;
};

// Turns the import elements into bytes. A method appends to the writer it is given and returns
// false with the message set when the element is bad. The writer may then hold half an element, so
// the caller has to give up and not go on with it.
struct Reader {
    std::string& message;

    bool Fail(const pugi::xml_node& node, const std::string& what)
    {
        return tbAttributeBlocks::FailAt(node, what, message);
    }
    bool Number(const pugi::xml_node& node, const char* name, uint32_t max, uint32_t& out)
    {
        return tbAttributeBlocks::ReadNumber(node, name, max, out, false, message);
    }
    bool Text(ImportWriter& w, const pugi::xml_node& node, const std::string& text)
    {
        return w.String(text) || Fail(node, "a text longer than 65535 bytes");
    }
    // Writes one byte from an attribute, with fallback as the value to start from.
    bool U8(ImportWriter& w, const pugi::xml_node& node, const char* name, uint32_t fallback = 0)
    {
        uint32_t v = fallback;
        if (!Number(node, name, 0xFF, v))
            return false;
        w.U8(uint8_t(v));
        return true;
    }

    // type=: a value type by name or a flag number.
    bool Flags(const pugi::xml_node& node, const char* name, uint32_t& out)
    {
        static const struct {
            const char* name;
            uint32_t flag;
        } kTypes[] = {{"checkbox", 1}, {"date", 32}, {"amount", 4}, {"integer", 8}, {"text", 16}};
        // An element without the attribute has no flags, and that is no error.
        out = 0;
        const pugi::xml_attribute a = node.attribute(name);
        if (!a)
            return true;
        for (const auto& t : kTypes)
            if (std::strcmp(a.value(), t.name) == 0) {
                out = t.flag;
                return true;
            }
        const char* v = a.value();
        // Only a text that starts with a digit goes on to be read as a flag number, so a misspelt
        // type name is reported as an unknown type.
        if (*v < '0' || *v > '9')
            return Fail(node, std::string("unknown value type ") + v);
        return Number(node, name, 0xFFFFFFFFu, out);
    }

    bool Operator(const pugi::xml_node& node, bool binary, uint8_t& out)
    {
        // The place in the list, counted from 1, is the stored code: add is 1, sub is 2 and or is
        // 13. Unary codes count apart, so neg is 1 as well. New names can only go at the end, or
        // the codes of the others would shift.
        static const char* const kBinary[] = {"add", "sub", "mul", "div", "mod", "lt", "gt",
                                              "eq",  "ne",  "ge",  "le",  "and", "or"};
        static const char* const kUnary[] = {"neg", "nop", "not"};
        const pugi::xml_attribute a = node.attribute("op");
        if (!a)
            return Fail(node, "needs op=");
        const char* const* names = binary ? kBinary : kUnary;
        const size_t count = binary ? std::size(kBinary) : std::size(kUnary);
        for (size_t i = 0; i < count; ++i)
            if (std::strcmp(a.value(), names[i]) == 0) {
                out = uint8_t(i + 1);
                return true;
            }
        const char* v = a.value();
        uint32_t code = 0;
        // A code may also be given as a number; a word that is not in the list is refused here.
        if (*v < '0' || *v > '9')
            return Fail(node, std::string("unknown operator ") + v);
        if (!Number(node, "op", 0xFF, code))
            return false;
        out = uint8_t(code);
        return true;
    }

    // The <part> children as a counted list of reference parts.
    bool Path(ImportWriter& w, const pugi::xml_node& node)
    {
        // The parts are gathered first because their count is written ahead of them.
        std::vector<Bytes> parts;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            if (std::strcmp(child.name(), "part") != 0)
                return Fail(child, "a reference holds only <part> elements");
            ImportWriter p;
            if (!Part(p, child, "name", "repeating"))
                return false;
            parts.push_back(p.Get());
        }
        return w.List(parts) || Fail(node, "more than 65535 parts");
    }

    // u8 repeating flag and the name.
    bool Part(ImportWriter& w, const pugi::xml_node& node, const char* name, const char* repeating)
    {
        // The attribute has to be present but may be empty, so a reference without a name must say
        // so with name="".
        if (!node.attribute(name))
            return Fail(node, std::string("needs ") + name + "=");
        return U8(w, node, repeating) && Text(w, node, node.attribute(name).value());
    }

    // Writes the greatest length in 16 bits, the repeating flag, the name and then the parts. The
    // same layout serves value references in expressions, targets of assignments and the reference
    // at the end of an if.
    bool ValueRef(ImportWriter& w, const pugi::xml_node& node)
    {
        uint32_t maxLength = 0;
        if (!Number(node, "maxLength", 0x7FFF, maxLength))
            return false;
        w.U16(uint16_t(maxLength));
        return Part(w, node, "name", "repeating") && Path(w, node);
    }

    // path: the element holding the <part>s (null: none); node by default.
    bool OFXTagRef(ImportWriter& w, const pugi::xml_node& node, const pugi::xml_node* path = nullptr)
    {
        // A missing min= or max= is stored as 65535, and a missing flag2= as 1. When path is given
        // but null, as for a mapping without <tagPath>, there are no parts and a count of 0 is
        // written.
        uint32_t number = 0, min = 65535, max = 65535;
        if (!Path(w, path ? *path : node) || !Number(node, "number", 0xFFFFFFFFu, number) || !Number(node, "min", 0xFFFF, min) ||
            !Number(node, "max", 0xFFFF, max))
            return false;
        w.U32(number);
        if (!U8(w, node, "flag"))
            return false;
        w.U16(uint16_t(min));
        w.U16(uint16_t(max));
        return U8(w, node, "flag2", 1) && Part(w, node, "tag", "tagRepeating");
    }

    // The type name differs from caller to caller, since one element can hold two literals, as the
    // start and end of a date range do.
    bool LiteralBody(ImportWriter& w, const pugi::xml_node& node, const char* type, const std::string& text)
    {
        uint32_t flags = 0;
        if (!Flags(node, type, flags))
            return false;
        w.U32(flags);
        return Text(w, node, text);
    }

    // The element children of node.
    static std::vector<pugi::xml_node> Elements(const pugi::xml_node& node)
    {
        std::vector<pugi::xml_node> out;
        for (pugi::xml_node child : node.children())
            if (child.type() == pugi::node_element)
                out.push_back(child);
        return out;
    }

    // Each operand is one level deeper than its operator, and the depth is what stops the
    // recursion.
    bool Operands(ImportWriter& w, const pugi::xml_node& node, size_t count, int depth)
    {
        const std::vector<pugi::xml_node> children = Elements(node);
        if (children.size() != count)
            return Fail(node, "needs " + std::to_string(count) + (count == 1 ? " operand" : " operands"));
        for (const pugi::xml_node& child : children)
            if (!Expression(w, child, depth + 1))
                return false;
        return true;
    }

    // One wrapper: the kind byte and the body.
    bool Expression(ImportWriter& w, const pugi::xml_node& node, int depth)
    {
        // Checked on entry, so 64 levels, 0 to 63, are allowed. It also bounds how deep these
        // calls can go.
        if (depth >= kMaxNesting)
            return Fail(node, "expressions nest deeper than 64 levels");
        // The place in this list, counted from 0, is the kind byte: empty is 0, literal 1 and
        // binary 3. The cases below use the same numbers, so the order must not change.
        static const char* const kKinds[] = {"empty",    "literal",     "unary",    "binary",
                                             "valueRef", "ofxTagRef",   "concat",   "dateInRange",
                                             "hasValue", "numCopies",   "productTypeIs", "usesAccrualBasis"};
        const std::string name = node.name();
        int kind = -1;
        for (size_t i = 0; i < std::size(kKinds); ++i)
            if (name == kKinds[i])
                kind = int(i);
        if (kind < 0)
            return Fail(node, "unknown expression <" + name + ">");
        w.U8(uint8_t(kind));
        // An empty expression is its kind byte alone; the flags below are written for all the
        // other kinds.
        if (kind == 0)
            return Elements(node).empty() || Fail(node, "<empty/> holds nothing");
        uint32_t flags = 0;
        if (!Flags(node, "type", flags))
            return false;
        w.U32(flags);
        uint8_t op = 0;
        switch (kind) {
        case 1:
            // The text is stored as it stands in the element, and child elements are refused
            // because they would be lost without notice.
            return (Elements(node).empty() || Fail(node, "a literal holds only its text")) &&
                   Text(w, node, node.text().get());
        case 2:
        case 3:
            if (!Operator(node, kind == 3, op))
                return false;
            w.U8(op);
            return Operands(w, node, kind == 3 ? 2 : 1, depth);
        case 4:
            return ValueRef(w, node);
        case 5:
            return OFXTagRef(w, node);
        case 6: {
            std::vector<Bytes> operands;
            // Any number of operands, even none, which is why a count goes before them; unary and
            // binary have a fixed number and no count.
            for (const pugi::xml_node& child : Elements(node)) {
                ImportWriter e;
                if (!Expression(e, child, depth + 1))
                    return false;
                operands.push_back(e.Get());
            }
            return w.List(operands) || Fail(node, "more than 65535 operands");
        }
        case 7:
            if (!node.attribute("start") || !node.attribute("end"))
                return Fail(node, "needs start= and end=");
            // The value, then the start and the end, each with a type of its own.
            return ValueRef(w, node) && LiteralBody(w, node, "startType", node.attribute("start").value()) &&
                   LiteralBody(w, node, "endType", node.attribute("end").value());
        case 8: {
            uint32_t tagFlags = 0;
            if (!Flags(node, "tagType", tagFlags))
                return false;
            // A second set of flags, for the tag, after the flags of the expression itself.
            w.U32(tagFlags);
            return OFXTagRef(w, node);
        }
        case 9:
            return Path(w, node);
        case 10:
            if (!node.attribute("product"))
                return Fail(node, "needs product=");
            return (Elements(node).empty() || Fail(node, "holds nothing")) && U8(w, node, "product");
        default:
            // Reached by kind 11 alone: the kind byte and the flags are all it has.
            return Elements(node).empty() || Fail(node, "holds nothing");
        }
    }

    // u32 size, u8 has-condition, the condition, the parts.
    bool Description(ImportWriter& w, const pugi::xml_node& node)
    {
        // The condition and the parts go into a buffer first, because their size is written ahead
        // of them.
        ImportWriter body;
        bool condition = false;
        std::vector<Bytes> parts;
        for (const pugi::xml_node& child : Elements(node)) {
            if (std::strcmp(child.name(), "condition") == 0) {
                // The condition is written straight into the body and the parts only after the
                // loop, so a condition that comes after a part is refused; the stored order would
                // differ from the written one.
                if (condition || !parts.empty())
                    return Fail(child, "one condition, before the parts");
                const std::vector<pugi::xml_node> inner = Elements(child);
                if (inner.size() != 1)
                    return Fail(child, "a condition holds one expression");
                if (!Expression(body, inner[0], 0))
                    return false;
                condition = true;
                continue;
            }
            ImportWriter part;
            if (!Expression(part, child, 0))
                return false;
            parts.push_back(part.Get());
        }
        if (!body.List(parts))
            return Fail(node, "more than 65535 parts");
        // The size counts itself and the flag byte, 4 + 1, and then the body. A description with
        // neither condition nor parts has a body of 2 bytes, the count 0, and so the size 7.
        w.U32(uint32_t(5 + body.Get().size()));
        w.U8(condition ? 1 : 0);
        w.Raw(body.Get());
        return true;
    }

    bool Value(ImportWriter& w, const pugi::xml_node& node)
    {
        uint32_t flags = 0;
        if (!node.attribute("name"))
            return Fail(node, "needs name=");
        if (!Flags(node, "type", flags))
            return false;
        w.U32(flags);
        if (!U8(w, node, "repeating") || !U8(w, node, "scope") || !U8(w, node, "required") ||
            !U8(w, node, "identifying") || !Text(w, node, node.attribute("name").value()))
            return false;
        pugi::xml_node description;
        // Anything but a description is refused, and so is a second description.
        for (const pugi::xml_node& child : Elements(node)) {
            if (std::strcmp(child.name(), "description") != 0 || description)
                return Fail(child, "a value holds at most one <description>");
            description = child;
        }
        if (description) {
            if (!Description(w, description))
                return false;
        } else {
            // Stands for a missing description: the size 7, no condition and a count of 0, the
            // same bytes that Description writes for an empty element.
            w.U32(7);
            w.U8(0);
            w.U16(0);
        }
        return Text(w, node, node.attribute("second").value());
    }

    // One line of the name index: an importable at any depth, the top-level importable it is in,
    // and that one's place in the list.
    struct Entry {
        std::string name;
        std::string topLevel;
        uint16_t position;
    };

    // Writes one importable with everything inside it and notes each name on the way down. The
    // parent's name and the top-level name come from the enclosing call, and both are empty at the
    // top.
    bool Importable(ImportWriter& w, const pugi::xml_node& node, const std::string& parent,
                    const std::string& topLevel, uint16_t position, std::vector<Entry>& entries, int depth)
    {
        if (depth >= kMaxNesting)
            return Fail(node, "importables nest deeper than 64 levels");
        if (!node.attribute("name"))
            return Fail(node, "needs name=");
        const std::string name = node.attribute("name").value();
        uint32_t maxLength = 0;
        if (!U8(w, node, "repeating") || !U8(w, node, "second") || !U8(w, node, "scope") ||
            !Number(node, "maxLength", 0xFFFF, maxLength))
            return false;
        w.U16(uint16_t(maxLength));
        const pugi::xml_attribute parentName = node.attribute("parent");
        // A parent= in the element goes before the name of the enclosing importable, even when it
        // is empty.
        if (!Text(w, node, parentName ? std::string(parentName.value()) : parent) || !Text(w, node, name) ||
            !Text(w, node, node.attribute("third").value()))
            return false;
        // At the top level the importable is its own top. A at place 0 holding B gives the entries
        // (A, A, 0) and (B, A, 0).
        const std::string top = topLevel.empty() ? name : topLevel;
        // Noted before the children are read, so a name comes ahead of the names inside it.
        entries.push_back(Entry{name, top, position});
        std::vector<Bytes> descriptions, children;
        for (const pugi::xml_node& child : Elements(node)) {
            const std::string kind = child.name();
            ImportWriter e;
            if (kind == "description") {
                if (!Description(e, child))
                    return false;
                descriptions.push_back(e.Get());
            } else if (kind == "importable") {
                // A byte ahead of each child tells the two kinds apart, 0 for an importable and 1
                // for a value. Descriptions have a list of their own and need none.
                e.U8(0);
                if (!Importable(e, child, name, top, position, entries, depth + 1))
                    return false;
                children.push_back(e.Get());
            } else if (kind == "value") {
                e.U8(1);
                if (!Value(e, child))
                    return false;
                children.push_back(e.Get());
            } else {
                return Fail(child, "an importable holds <description>, <value> and <importable> elements");
            }
        }
        // Descriptions come first in the block, wherever they stand among the children.
        return (w.List(descriptions) && w.List(children)) || Fail(node, "more than 65535 elements in a list");
    }

    // ---------------------------------------------------------- mappings

    // <level form="W2" [repeating="1"]/> children as a counted list of reference parts.
    bool Levels(ImportWriter& w, const pugi::xml_node& node)
    {
        // Other children are passed over, since an address holds its <field> beside the levels.
        std::vector<Bytes> parts;
        for (pugi::xml_node level : node.children("level")) {
            ImportWriter p;
            if (!Part(p, level, "form", "repeating"))
                return false;
            parts.push_back(p.Get());
        }
        return w.List(parts) || Fail(node, "more than 65535 levels");
    }

    // The levels, a flag byte and the one <field id=".." [repeating]/> child.
    bool FieldAddress(ImportWriter& w, const pugi::xml_node& node)
    {
        // Exactly one field: a missing one and a second one are both refused.
        const pugi::xml_node field = node.child("field");
        if (!field || field.next_sibling("field"))
            return Fail(node, "a field address holds one <field>");
        return Levels(w, node) && U8(w, node, "flag") && Part(w, field, "id", "repeating");
    }

    // addressKind (1 with levels only, 2 with a <field>), the target kind and, for kind 3, <listField>s.
    bool Target(ImportWriter& w, const pugi::xml_node& node)
    {
        // The address kind follows from the children, 2 with a <field> and 1 without, unless
        // addressKind= says otherwise. With a kind other than 1 and 2 no address is written, only
        // the byte.
        uint32_t kind = node.child("field") ? 2 : 1, addressKind = 0, targetKind = 0;
        if (!Number(node, "kind", 0xFF, targetKind) || !Number(node, "addressKind", 0xFF, addressKind))
            return false;
        if (!node.attribute("addressKind"))
            addressKind = kind;
        w.U8(uint8_t(addressKind));
        if (addressKind == 1 && !Levels(w, node))
            return false;
        if (addressKind == 2 && !FieldAddress(w, node))
            return false;
        w.U8(uint8_t(targetKind));
        // The list of fields is part of target kind 3 alone; for the others the target ends with
        // its kind byte.
        if (targetKind != 3)
            return true;
        std::vector<Bytes> fields;
        for (pugi::xml_node f : node.children("listField")) {
            ImportWriter p;
            if (!Part(p, f, "id", "repeating"))
                return false;
            fields.push_back(p.Get());
        }
        return w.List(fields) || Fail(node, "more than 65535 fields");
    }

    // One statement wrapper: its size (header included), kind byte and body.
    bool Statement(ImportWriter& w, const pugi::xml_node& node, int depth)
    {
        // Counts statements only. The expressions inside a statement start again at depth 0 and
        // have their own 64 levels.
        if (depth >= kMaxNesting)
            return Fail(node, "statements nest deeper than 64 levels");
        const std::string name = node.name();
        ImportWriter body;
        uint8_t kind = 0;
        if (name == "assign" || name == "itemize") {
            kind = name == "assign" ? 1 : 2;
            const pugi::xml_node address = node.child("address");
            // The address goes first, wherever it stands in the element, and all other children
            // are taken as values in their order.
            if (!address || !FieldAddress(body, address))
                return address ? false : Fail(node, "needs an <address>");
            std::vector<pugi::xml_node> values;
            for (const pugi::xml_node& child : Elements(node))
                if (std::strcmp(child.name(), "address") != 0)
                    values.push_back(child);
            // An assignment has one value; an itemize has two, first the descriptions and then the
            // amounts.
            if (values.size() != (kind == 1 ? 1u : 2u))
                return Fail(node, kind == 1 ? "needs one value" : "needs descriptions and amounts");
            for (const pugi::xml_node& v : values)
                if (!Expression(body, v, 0))
                    return false;
        } else if (name == "if") {
            kind = 3;
            const pugi::xml_node condition = node.child("condition");
            const pugi::xml_node then = node.child("then"), otherwise = node.child("else");
            const pugi::xml_node reference = node.child("valueRef");
            // Three flags ahead of the condition tell which of the optional pieces follow; without
            // them the reader could not tell an else branch from a then branch.
            body.U8(then ? 1 : 0);
            body.U8(otherwise ? 1 : 0);
            body.U8(reference ? 1 : 0);
            if (!condition || Elements(condition).size() != 1)
                return Fail(node, "needs one <condition> expression");
            if (!Expression(body, Elements(condition)[0], 0))
                return false;
            // The order in the block is condition, then, else and last the reference, and it has
            // to match the flags.
            if (!Branches(&Reader::Statement, body, then, otherwise, depth))
                return false;
            if (reference && !ValueRef(body, reference))
                return false;
        } else if (name == "statements") {
            kind = 4;
            // A nested list is one level deeper, which keeps lists within lists under the same
            // limit.
            if (!StatementList(body, node, depth + 1))
                return false;
        } else {
            return Fail(node, "unknown statement <" + name + ">");
        }
        return Wrap(w, node, kind, body);
    }

    // Both mapping kinds write their statements one way and differ only in the statements themselves.
    using StatementWriter = bool (Reader::*)(ImportWriter&, const pugi::xml_node&, int);

    // Its size (the two bytes included), then the counted statements.
    bool StatementListOf(StatementWriter statement, ImportWriter& w, const pugi::xml_node& node, int depth)
    {
        std::vector<Bytes> statements;
        // A missing element gives an empty list: the count 0 and the size 4.
        if (node)
            for (const pugi::xml_node& child : Elements(node)) {
                ImportWriter e;
                if (!(this->*statement)(e, child, depth))
                    return false;
                statements.push_back(e.Get());
            }
        ImportWriter list;
        uint32_t pad = 0;
        if (!Number(node, "pad", 0xFF, pad))
            return false;
        // The size is 16-bit and counts itself, the count, the statements and the padding. Two
        // statements of 10 bytes with pad="3" give 22 + 3 + 2 = 27.
        if (!list.List(statements) || list.Get().size() + pad + 2 > 0xFFFF)
            return Fail(node, "statements longer than 65535 bytes");
        w.U16(uint16_t(list.Get().size() + pad + 2));
        w.Raw(list.Get());
        w.Raw(Bytes(pad, 0));
        return true;
    }

    bool StatementList(ImportWriter& w, const pugi::xml_node& node, int depth)
    {
        return StatementListOf(&Reader::Statement, w, node, depth);
    }

    // An if's then and else branches, each one statement when present.
    bool Branches(StatementWriter statement, ImportWriter& body, const pugi::xml_node& then,
                  const pugi::xml_node& otherwise, int depth)
    {
        // The braces fix the order, then before else, whatever the order in the element. A missing
        // branch writes nothing, as its flag is already 0.
        for (const pugi::xml_node& branch : {then, otherwise}) {
            if (!branch)
                continue;
            if (Elements(branch).size() != 1)
                return Fail(branch, "a branch holds one statement");
            if (!(this->*statement)(body, Elements(branch)[0], depth + 1))
                return false;
        }
        return true;
    }

    // The statement wrapper around a body: its size (header included), kind byte, then the body.
    // pad="n" stores n unused bytes after the body, counted in the size; a nested list pads itself.
    bool Wrap(ImportWriter& w, const pugi::xml_node& node, uint8_t kind, ImportWriter& body)
    {
        uint32_t pad = 0;
        // The pad of a <statements> element was already spent inside its list by StatementListOf;
        // read again here, the same bytes would be added twice.
        if (std::strcmp(node.name(), "statements") != 0 && !Number(node, "pad", 0xFF, pad))
            return false;
        if (body.Get().size() + pad + 3 > 0xFFFF)
            return Fail(node, "a statement longer than 65535 bytes");
        // The 3 is the size itself and the kind byte: a body of 20 bytes without padding gives 23.
        w.U16(uint16_t(body.Get().size() + pad + 3));
        w.U8(kind);
        w.Raw(body.Get());
        w.Raw(Bytes(pad, 0));
        return true;
    }

    // <ordering kind="n"> <importable name="A"> [valueRef for kind 3] </importable>... </ordering>
    bool Ordering(ImportWriter& w, const pugi::xml_node& node)
    {
        uint32_t kind = 0;
        if (!Number(node, "kind", 0xFF, kind))
            return false;
        w.U8(uint8_t(kind));
        std::vector<Bytes> names, expressions;
        for (pugi::xml_node importable : node.children("importable")) {
            ImportWriter n;
            if (!Text(n, importable, importable.attribute("name").value()))
                return false;
            names.push_back(n.Get());
            // Only kind 3 has expressions, one for each name; for the other kinds a <valueRef> is
            // passed over.
            if (kind != 3)
                continue;
            const pugi::xml_node reference = importable.child("valueRef");
            ImportWriter e;
            if (!reference || !Expression(e, reference, 0))
                return reference ? false : Fail(importable, "a kind-3 ordering needs a <valueRef> per name");
            // The body alone: the list holds value references, not wrappers.
            expressions.emplace_back(e.Get().begin() + 1, e.Get().end());
        }
        // The second list is there only for kind 3, so a reader has to look at the kind byte
        // first.
        if (!w.List(names) || (kind == 3 && !w.List(expressions)))
            return Fail(node, "more than 65535 names");
        return true;
    }

    // The id, blank-padded to 8 upper-case characters.
    static void FormID(ImportWriter& w, const std::string& id)
    {
        // The same form as Pad8 gives: cut at 8 characters and filled with blanks.
        for (size_t i = 0; i < 8; ++i)
            w.U8(i < id.size() ? uint8_t(std::toupper(static_cast<unsigned char>(id[i]))) : uint8_t(' '));
    }

    // Encodes one mapping. The bytes of its target are also handed back by themselves, because the
    // index repeats them beside the name.
    bool Mapping(const pugi::xml_node& node, Bytes& target, Bytes& out)
    {
        ImportWriter w;
        w.U32(kMappingVersion);
        if (!U8(w, node, "mode") || !Text(w, node, node.attribute("text").value()))
            return false;
        const pugi::xml_node t = node.child("target");
        if (!t)
            return Fail(node, "a mapping needs a <target>");
        ImportWriter tw;
        if (!Target(tw, t))
            return false;
        // Kept apart before it goes into the block, so both places hold the same bytes.
        target = tw.Get();
        w.Raw(target);
        std::vector<Bytes> substitutions;
        for (pugi::xml_node sub : node.children("substitution")) {
            ImportWriter e;
            if (!Text(e, sub, sub.attribute("name").value()))
                return false;
            std::vector<Bytes> fields;
            for (pugi::xml_node f : sub.children("field")) {
                ImportWriter p;
                if (!Part(p, f, "id", "repeating"))
                    return false;
                fields.push_back(p.Get());
            }
            if (!e.List(fields))
                return Fail(sub, "more than 65535 fields");
            substitutions.push_back(e.Get());
        }
        // Field entries sorted as the reader compares them: path length, path ids, field id.
        std::vector<std::pair<std::pair<size_t, Bytes>, Bytes>> entries;
        for (pugi::xml_node entry : node.children("fieldEntry")) {
            ImportWriter e, key;
            FormID(e, entry.attribute("field").value());
            std::vector<std::string> path;
            for (pugi::xml_node form : entry.children("form"))
                path.push_back(form.attribute("id").value());
            // The number of levels is stored in 16 bits.
            if (path.size() > 0xFFFF)
                return Fail(entry, "more than 65535 path levels");
            e.U16(uint16_t(path.size()));
            for (const std::string& id : path) {
                FormID(e, id);
                FormID(key, id);
            }
            FormID(key, entry.attribute("field").value());
            // The key and the stored entry differ in order: the entry has the field id first and
            // then the path, while the key has the path first and the field last. The sort would
            // come out wrong on the stored bytes.
            entries.push_back({{path.size(), key.Get()}, e.Get()});
        }
        // Shorter paths come first, and paths of one length are compared byte by byte with the
        // field id last. Only the key is looked at.
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Bytes> sorted;
        for (auto& e : entries)
            sorted.push_back(std::move(e.second));
        if (!w.List(substitutions) || !w.List(sorted))
            return Fail(node, "more than 65535 elements in a list");
        // A mapping without <statements> gets an empty list.
        if (!StatementList(w, node.child("statements"), 0))
            return false;
        out = w.Get();
        return true;
    }

    // Writes an index block and one block for each mapping. An importable must have been declared
    // somewhere in the document and may be mapped once.
    bool Mappings(const pugi::xml_node& node, std::vector<std::pair<uint16_t, Bytes>>& blocks)
    {
        // Takes the names from the whole document and at any depth, so the mappings and the
        // importable lists may stand in different homes.
        std::set<std::string> declared;
        for (const pugi::xpath_node& i : node.root().select_nodes("//importables//importable"))
            declared.insert(i.node().attribute("name").value());
        // Sorted by name, and this order gives out the ids and the places in the index: the first
        // name in the alphabet gets 19800, the next 19801. The order in the document does not
        // matter, and a new name shifts the ids of those after it.
        std::map<std::string, pugi::xml_node> byName;
        for (pugi::xml_node m : node.children("mapping")) {
            const std::string name = m.attribute("importable").value();
            if (declared.count(name) == 0)
                return Fail(m, "no importable list declares " + name);
            if (!byName.emplace(name, m).second)
                return Fail(m, "a second mapping of " + name);
        }
        // The ids must stay within 16 bits: 65535 - 19800 = 45735 mappings at most.
        if (byName.size() > 0xFFFF - kFirstMapping)
            return Fail(node, "too many mappings");
        ImportWriter index;
        index.U32(kMappingVersion);
        std::vector<Bytes> orderings, entries;
        for (pugi::xml_node o : node.children("ordering")) {
            ImportWriter e;
            if (!Ordering(e, o))
                return false;
            orderings.push_back(e.Get());
        }
        uint16_t id = kFirstMapping;
        for (const auto& [name, m] : byName) {
            Bytes target, mapping;
            if (!Mapping(m, target, mapping))
                return false;
            // An index entry is the name and the target; it has no id in it, since the place in
            // the index already tells which block is meant.
            ImportWriter e;
            if (!Text(e, m, name))
                return false;
            e.Raw(target);
            entries.push_back(e.Get());
            blocks.push_back({id++, std::move(mapping)});
        }
        if (!index.List(orderings) || !index.List(entries))
            return Fail(node, "more than 65535 elements in a list");
        // Put at the front although it is finished last, because its entries need the targets of
        // all the mappings.
        blocks.insert(blocks.begin(), {kMappingIndexId, index.Get()});
        return true;
    }

    // A block of the APPLICATION form set's homes whose index= counts the blocks of its kind before it.
    bool ApplicationBlock(const pugi::xml_node& node)
    {
        // Refuses the element unless its home belongs to the APPLICATION form set, by either of
        // the two kinds of header that can name it.
        const pugi::xml_node home = node.parent();
        bool application = false;
        for (pugi::xml_node header : home.children("formSet"))
            application = application || std::strcmp(header.attribute("set").value(), "APPLICATION") == 0;
        // A further home of the set: a short header section naming it.
        for (pugi::xml_node header : home.children("formSetSection"))
            application = application || std::strcmp(header.child("s").text().get(), "APPLICATION") == 0;
        const std::string kind = node.name();
        if (!application)
            return Fail(node, kind + " belong to the APPLICATION form set's home");
        // index= may be left out. When it is given, it must equal the number of elements of the
        // same name before this one in the whole document: the third such block has index="2".
        // That catches a block that was added or moved without renumbering.
        if (node.attribute("index")) {
            uint32_t index = 0;
            if (!Number(node, "index", 0xFFFF, index))
                return false;
            // The attribute index is the list's place among the blocks of the description.
            uint32_t counted = 0;
            for (const pugi::xpath_node& b : home.root().select_nodes(("//" + kind).c_str())) {
                if (b.node() == node)
                    break;
                ++counted;
            }
            if (counted != index)
                return Fail(node, "index " + std::to_string(index) + " follows " + std::to_string(counted) + " " +
                                      kind + " blocks");
        }
        return true;
    }

    // One statement of an XML-import mapping: its size (header included), kind byte and body.
    bool XmlStatement(ImportWriter& w, const pugi::xml_node& node, int depth)
    {
        // Close to Statement but a format of its own: the kinds are 1 for assign, 2 for if and 3
        // for a nested list, and an if has two flags and no reference at its end.
        if (depth >= kMaxNesting)
            return Fail(node, "statements nest deeper than 64 levels");
        const std::string name = node.name();
        ImportWriter body;
        uint8_t kind = 0;
        if (name == "assign") {
            kind = 1;
            const pugi::xml_node target = node.child("target");
            std::vector<pugi::xml_node> values;
            for (const pugi::xml_node& child : Elements(node))
                if (std::strcmp(child.name(), "target") != 0)
                    values.push_back(child);
            // Everything that is not the target counts as a value, so a stray element is refused
            // as a second value.
            if (!target || values.size() != 1)
                return Fail(node, "an assignment holds a <target> and one value");
            // The order is a flag byte, the target and the value.
            if (!U8(body, node, "first") || !ValueRef(body, target) || !Expression(body, values[0], 0))
                return false;
        } else if (name == "if") {
            kind = 2;
            const pugi::xml_node condition = node.child("condition");
            const pugi::xml_node then = node.child("then"), otherwise = node.child("else");
            body.U8(then ? 1 : 0);
            body.U8(otherwise ? 1 : 0);
            if (!condition || Elements(condition).size() != 1)
                return Fail(node, "needs one <condition> expression");
            if (!Expression(body, Elements(condition)[0], 0))
                return false;
            if (!Branches(&Reader::XmlStatement, body, then, otherwise, depth))
                return false;
        } else if (name == "statements") {
            kind = 3;
            if (!XmlStatementList(body, node, depth + 1))
                return false;
        } else {
            return Fail(node, "unknown statement <" + name + ">");
        }
        return Wrap(w, node, kind, body);
    }

    bool XmlStatementList(ImportWriter& w, const pugi::xml_node& node, int depth)
    {
        return StatementListOf(&Reader::XmlStatement, w, node, depth);
    }

    // <xmlImportMappings index root lowVersion highVersion> <mapping tag importable>...
    bool XmlImportMappings(const pugi::xml_node& node, Bytes& out)
    {
        // The block's place is checked before anything is encoded.
        if (!ApplicationBlock(node))
            return false;
        ImportWriter w;
        w.U32(kXmlImportMappingVersion);
        if (!Text(w, node, node.attribute("root").value()) || !Text(w, node, node.attribute("lowVersion").value()) ||
            !Text(w, node, node.attribute("highVersion").value()))
            return false;
        // Sorted by tag name; mappings of one name keep their order.
        std::vector<std::pair<std::string, Bytes>> mappings;
        for (const pugi::xml_node& m : Elements(node)) {
            if (std::strcmp(m.name(), "mapping") != 0)
                return Fail(m, "an xmlImportMappings block holds <mapping> elements");
            if (!m.attribute("importable"))
                return Fail(m, "a mapping needs importable=");
            ImportWriter e;
            // A mapping without <tagPath> passes a null node here, which OFXTagRef writes as a
            // path of no parts.
            const pugi::xml_node path = m.child("tagPath");
            if (!OFXTagRef(e, m, &path))
                return false;
            e.U16(1);
            if (!U8(e, m, "importableRepeating") || !Text(e, m, m.attribute("importable").value()))
                return false;
            std::vector<Bytes> limits;
            for (pugi::xml_node limit : m.children("limit")) {
                ImportWriter l;
                uint32_t max = 0;
                if (!Number(limit, "max", 0xFFFF, max))
                    return false;
                l.U16(uint16_t(max));
                if (!Text(l, limit, limit.attribute("importable").value()))
                    return false;
                limits.push_back(l.Get());
            }
            if (!e.List(limits))
                return Fail(m, "more than 65535 limits");
            // The statements close the mapping, and a missing element stands for an empty list.
            if (!XmlStatementList(e, m.child("statements"), 0))
                return false;
            // The tag name goes along as the sort key; it is already in the bytes as well, through
            // OFXTagRef.
            mappings.emplace_back(m.attribute("tag").value(), e.Get());
        }
        std::stable_sort(mappings.begin(), mappings.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Bytes> elements;
        for (auto& m : mappings)
            elements.push_back(std::move(m.second));
        // Both offset widths are possible here, unlike in the TXF mappings, where 16 bits have to
        // do.
        if (!w.IndexedList(elements))
            return Fail(node, "more than 65535 mappings");
        out = w.Get();
        return true;
    }

    // One merge info: <merge codes="7 5"/> and <code n="3" text=".."/> children, sorted by code.
    bool TxfMergeInfo(ImportWriter& w, const pugi::xml_node& node)
    {
        // Each code is kept beside its bytes, because the codes are sorted before they are
        // written.
        std::vector<std::pair<uint8_t, Bytes>> codes;
        std::istringstream listed(node.attribute("codes").value());
        for (std::string word; listed >> word;) {
            char* end = nullptr;
            const unsigned long code = std::strtoul(word.c_str(), &end, 10);
            // Code 3 has a text with it, which a plain list of numbers cannot give. The check on
            // *end refuses words such as "5x".
            if (*end != '\0' || code < 1 || code > 10 || code == 3)
                return Fail(node, "codes= holds numbers 1-10 but 3 (a <code n=\"3\" text=\"..\"/>)");
            codes.push_back({uint8_t(code), Bytes{uint8_t(code)}});
        }
        for (const pugi::xml_node& c : Elements(node)) {
            uint32_t code = 0;
            if (std::strcmp(c.name(), "code") != 0 || !Number(c, "n", 10, code) || code < 1)
                return Fail(c, "a merge info holds <code n=\"1-10\"/> elements");
            ImportWriter e;
            e.U8(uint8_t(code));
            // Code 3 alone is followed by a text; the others are a single byte.
            if (code == 3 && !Text(e, c, c.attribute("text").value()))
                return false;
            codes.push_back({uint8_t(code), e.Get()});
        }
        // codes="7 5" is stored as 5 and then 7. Equal codes keep their order, those from codes=
        // before those from <code>.
        std::stable_sort(codes.begin(), codes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Bytes> elements;
        for (auto& c : codes)
            elements.push_back(std::move(c.second));
        uint64_t size = 2 + 2 * uint64_t(elements.size());
        for (const Bytes& e : elements)
            size += e.size();
        // Checked as a whole, so that every offset fits in 16 bits: two single-byte codes take 2 +
        // 4 + 2 = 8 bytes.
        if (size > 0xFFFF)
            return Fail(node, "a merge info longer than 65535 bytes");
        w.Raw(tbEncode::VarList(elements, 1));
        return true;
    }

    // <assign> <target name [maxLength]> <part/>... </target> <merge/>... (one per part, one for
    // the value) then <source>names</source> or a <literal/> </assign>
    bool TxfStatement(ImportWriter& w, const pugi::xml_node& node)
    {
        if (std::strcmp(node.name(), "assign") != 0)
            return Fail(node, "a TXF mapping holds <assign> statements");
        const pugi::xml_node target = node.child("target");
        if (!target || !ValueRef(w, target))
            return target ? false : Fail(node, "an assignment needs a <target>");
        // Only counted here; ValueRef has already written the parts and refused any other child.
        size_t parts = 0;
        for (const pugi::xml_node& child : Elements(target))
            parts += std::strcmp(child.name(), "part") == 0 ? 1 : 0;
        std::vector<Bytes> infos;
        for (pugi::xml_node merge : node.children("merge")) {
            ImportWriter e;
            if (!TxfMergeInfo(e, merge))
                return false;
            infos.push_back(e.Get());
        }
        // The merge infos are matched to the parts by place, with the last one for the value: a
        // target with two parts needs three.
        if (infos.size() != parts + 1)
            return Fail(node, "an assignment needs one <merge> per <part> and one for the value");
        if (!w.List(infos))
            return Fail(node, "more than 65535 merge infos");
        const pugi::xml_node source = node.child("source");
        const pugi::xml_node literal = node.child("literal");
        // A byte tells which kind of value follows, 0 for a source and 1 for a literal. If both
        // are present the source is taken.
        if (source) {
            w.U8(0);
            std::vector<Bytes> names;
            // The names are split at blanks, so a name cannot have one inside it.
            std::istringstream listed(source.text().get());
            for (std::string name; listed >> name;) {
                ImportWriter n;
                if (!Text(n, source, name))
                    return false;
                names.push_back(n.Get());
            }
            if (!w.List(names))
                return Fail(source, "more than 65535 names");
            return true;
        }
        if (!literal)
            return Fail(node, "an assignment needs a <source> or a <literal>");
        w.U8(1);
        return LiteralBody(w, literal, "type", literal.text().get());
    }

    // <txfMappings index lowVersion highVersion> <mapping ref="N"> <assign/>... </mapping>...
    bool TxfMappings(const pugi::xml_node& node, Bytes& out)
    {
        // As with the other application blocks, the home and the index are checked first.
        if (!ApplicationBlock(node))
            return false;
        uint32_t low = 0, high = 0;
        if (!Number(node, "lowVersion", 0xFFFF, low) || !Number(node, "highVersion", 0xFFFF, high))
            return false;
        ImportWriter w;
        w.U32(kTxfMappingFormat);
        w.U16(uint16_t(low));
        w.U16(uint16_t(high));
        // Keyed by the reference number, so the mappings are written in ascending order whatever
        // the order of the document.
        std::map<uint32_t, Bytes> mappings;
        for (const pugi::xml_node& m : Elements(node)) {
            uint32_t ref = 0;
            if (std::strcmp(m.name(), "mapping") != 0 || !m.attribute("ref"))
                return Fail(m, "a txfMappings block holds <mapping ref=\"N\"> elements");
            if (!Number(m, "ref", 0xFFFF, ref))
                return false;
            ImportWriter e;
            e.U16(uint16_t(ref));
            std::vector<Bytes> statements;
            for (const pugi::xml_node& s : Elements(m)) {
                ImportWriter st;
                if (!TxfStatement(st, s))
                    return false;
                statements.push_back(st.Get());
            }
            if (!e.List(statements))
                return Fail(m, "more than 65535 statements");
            // emplace leaves an existing entry alone and says so, which shows the second mapping
            // of a number.
            if (!mappings.emplace(ref, e.Get()).second)
                return Fail(m, "a second mapping of reference " + std::to_string(ref));
        }
        std::vector<Bytes> elements;
        // Adds up the count, an offset for each mapping and all the mappings.
        uint64_t size = 2 + 2 * uint64_t(mappings.size());
        for (auto& m : mappings) {
            size += m.second.size();
            elements.push_back(std::move(m.second));
        }
        // Only the start of the last mapping has to be within 16 bits, so its own length is
        // allowed on top of the limit. If the total is 70000 and the last mapping has 5000 bytes,
        // it starts at 65000 and passes.
        if (size > 0xFFFF + uint64_t(elements.empty() ? 0 : elements.back().size()))
            return Fail(node, "TXF mappings longer than the 16-bit offsets reach");
        w.Raw(tbEncode::VarList(elements, 1));
        out = w.Get();
        return true;
    }

    bool Importables(const pugi::xml_node& node, Bytes& out)
    {
        if (!ApplicationBlock(node))
            return false;
        ImportWriter w;
        w.U32(kImportableListVersion);
        if (!LiteralBody(w, node, "headerType", node.attribute("header").value()))
            return false;
        // Filled by all the calls below, nested ones too, so the index can have more entries than
        // there are top-level importables.
        std::vector<Entry> entries;
        std::vector<Bytes> importables;
        for (const pugi::xml_node& child : Elements(node)) {
            if (std::strcmp(child.name(), "importable") != 0)
                return Fail(child, "an importables block holds <importable> elements");
            // Checked before the importable is read, as its place is passed on as a 16-bit number.
            if (importables.size() >= 0xFFFF)
                return Fail(child, "more than 65535 importables");
            ImportWriter e;
            // The size of the list before the push is the place of this importable, and it is what
            // the index entries of everything inside it point to.
            if (!Importable(e, child, "", "", uint16_t(importables.size()), entries, 0))
                return false;
            importables.push_back(e.Get());
        }
        std::vector<Bytes> index;
        for (const Entry& entry : entries) {
            ImportWriter e;
            e.U16(entry.position);
            if (!Text(e, node, entry.name) || !Text(e, node, entry.topLevel))
                return false;
            index.push_back(e.Get());
        }
        // The index goes ahead of the importables, though it can only be built after them. Both
        // lists pick their offset width by themselves.
        if (!w.IndexedList(index) || !w.IndexedList(importables))
            return Fail(node, "more than 65535 index entries");
        out = w.Get();
        return true;
    }
};

}  // namespace

bool tbImportBlocks::Encode(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message,
                            bool& handled)
{
    // Holds only a reference to the caller's message, so making one for each call costs nothing.
    Reader reader{message};
    if (std::strcmp(node.name(), "xmlImportMappings") == 0) {
        handled = true;
        return reader.XmlImportMappings(node, out);
    }
    if (std::strcmp(node.name(), "txfMappings") == 0) {
        handled = true;
        return reader.TxfMappings(node, out);
    }
    // An element of another kind is no error: true comes back with handled false, and out is left
    // alone.
    handled = std::strcmp(node.name(), "importables") == 0;
    if (!handled)
        return true;
    return reader.Importables(node, out);
}

bool tbImportBlocks::Expression(const pugi::xml_node& node, std::vector<uint8_t>& out, std::string& message)
{
    Reader reader{message};
    ImportWriter w;
    if (!reader.Expression(w, node, 0))
        return false;
    // Assigned only on success; after a failure out still has what the caller put there.
    out = w.Get();
    return true;
}

bool tbImportBlocks::ExpressionFromText(const std::string& xml, std::vector<uint8_t>& out, std::string& message)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        message = std::string("not well-formed XML: ") + parsed.description();
        return false;
    }
    // Checked before the tree is walked. The limit inside Expression covers nested expressions,
    // and this one covers the document as a whole.
    if (XmlNestsTooDeep(doc)) {
        message = std::string("not well-formed XML: ") + kXmlTooDeepText;
        return false;
    }
    const pugi::xml_node root = doc.document_element();
    // A document without a root element has nothing to encode.
    if (!root) {
        message = "no expression element";
        return false;
    }
    return Expression(root, out, message);
}

bool tbImportBlocks::CompileMappings(const pugi::xml_node& node, std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& blocks,
                                     std::string& message)
{
    // On failure blocks may already hold some mappings without their index, so the caller should
    // drop them.
    Reader reader{message};
    return reader.Mappings(node, blocks);
}
