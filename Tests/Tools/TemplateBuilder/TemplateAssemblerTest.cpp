/*
 * Assembles calculation, e-file and XML conversion source embedded in XML descriptions and checks
 * the result from several sides: the raw block bytes, the attribute classes that read such blocks,
 * and the listing that turns a program back into source. LoadXml fills the builder with resources,
 * found here by id and group, and with programs, which tbAssembler::List prints. One test also
 * writes a template file and reopens its forms and form set to read the tables derived from the
 * code. Others compare the assembler's operand lengths with the readers' own and check that failed
 * loads name the mistake.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Src/Low/AT/PCodCalc/caAtCode.h"
#include "Src/Low/AT/PCodCalc/caDepLst.h"
#include "Src/Low/AT/PCodCalc/caFldLst.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"
#include "Src/Low/AT/EFConv/efAtRec.h"
#include "Tools/TemplateBuilder/TemplateAssembler.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An id alone is not enough, since homes of different groups may hold the same id. The result
// points into the builder's resource list, so it must not be used once the builder is gone or the
// list has changed. Null means that no block matches.
const TemplateResource* Find(const TemplateBuilder& b, uint16_t id, uint16_t group)
{
    for (const TemplateResource& r : b.GetResources())
        if (r.id == id && r.group == group)
            return &r;
    return nullptr;
}

// Wraps the varying parts in the smallest description these tests need: a form set in group 1 and
// form W3 in group 2. The code blocks therefore turn up under group 2. Fields are numbered from 1
// in the order given, which the field number test relies on.
std::string Description(const std::string& fields, const std::string& calc)
{
    return "<template><home group=\"1\"><formSet id=\"18500\" set=\"S\" number=\"1\"/></home>"
           "<home group=\"2\"><form id=\"18000\" form=\"W3\" set=\"S\" number=\"1\" setNumber=\"1\"/>"
           "<fields id=\"1900\">" + fields + "</fields>" + calc + "</home></template>";
}

// Source lines with the listing's spacing and positions taken away.
std::vector<std::string> Normalized(const std::string& text, bool listing)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string w, joined;
        bool first = true;
        // Splitting on white space and joining with one blank makes column alignment irrelevant.
        // Runs of blanks inside quoted literals shrink as well, but both sides of the comparison
        // are treated alike.
        while (words >> w) {
            // Only the first word of a listing line can be a position, and it has exactly four
            // digits. An operand such as 1234 later in the line stays, and so does a label or
            // mnemonic at the start.
            if (listing && first && w.size() == 4 && w.find_first_not_of("0123456789") == std::string::npos) {
                first = false;
                continue;
            }
            first = false;
            joined += (joined.empty() ? "" : " ") + w;
        }
        if (!joined.empty())
            out.push_back(joined);
    }
    return out;
}

// The text doubles as the expected listing, so it must be spelled the way the listing prints it.
// Adding, removing or resizing an instruction also moves the positions in the step table and the
// jump targets checked below.
const char kEveryShape[] = R"(
.local i Integer
.local name AlphanumericText
.array amounts Dollar 5 resizable
.param p Cent
top:
OpTypeLocalVarAddress i
OpTypeIntegerLiteral -70000
OpCodeAssign
OpCodeJump forward
back:
OpTypeStringLiteral ""
OpTypeStringLiteral "a \"full\" text"
OpCodeConcat 2
OpTypeDecimalLiteral 12.50
OpTypeDecimalLiteral -0.05
OpTypeBooleanLiteral '1'
OpTypeCharLiteral 'x'
OpTypeLocalElemValue amounts
OpTypeUserProcParam p
OpTypeUserProcParamAddress p
OpCodeIn 0 1
OpCodeIn
OpCodeCase top back
OpCodeCase
OpCodeCaseWithOtherwise done top
OpCodeSumLocalVarRange amounts
OpCodeIndexIncrement i
OpCodeJumpIfFalse done
forward:
OpTypeLocalVarValue name
OpCodeJumpIfTrue back
op 77
done:
)";

// Checks one block twice: the section reader steps through its bytes, then the listing has to
// reproduce the source text.
TEST(TemplateAssembler, RoundTripOfEveryBaseShape)
{
    TemplateBuilder builder;
    std::string message;
    std::string calc = std::string("<calc form=\"W3\"><section name=\"ALL\">") + kEveryShape + "</section></calc>";
    ASSERT_TRUE(builder.LoadXml(Description("<field id=\"A\" kind=\"7\"/>", calc), message)) << message;
    const TemplateResource* block = Find(builder, 13000, 2);
    ASSERT_NE(block, nullptr);

    // Header: 11 + 3 locals + one array entry + one parameter.
    ASSERT_GE(block->data.size(), 21u);
    EXPECT_EQ(block->data[0] | (block->data[1] << 8), 21);
    // The cast gives the null form pointer its type, which a bare nullptr would not have. No form
    // is needed to step through the bytes.
    zcaAttCodeSection section(static_cast<zctForm*>(nullptr), block->data.data(), uint32_t(block->data.size()), 1, 0);
    ASSERT_TRUE(section.Load().IsOK());
    // An array takes a slot among the locals as well as its own array entry. So amounts is local
    // 2, after i and name, and the array entry refers back to that index.
    EXPECT_EQ(section.GetLocalCount(), 3);
    EXPECT_EQ(section.GetLocalKind(2), 12);
    uint16_t local = 0, size = 0, resizable = 0;
    section.GetArrayEntry(0, local, size, &resizable);
    EXPECT_EQ(local, 2);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(resizable, 1);
    EXPECT_EQ(section.GetParameterKind(0), 11);

    // Positions count from the start of the block, so the first instruction sits at 21, right
    // after the header. The gaps give the encoded sizes: the 13-character string at 35 takes an
    // opcode, a length byte and its text, 15 bytes in all, so the next step is at 50. An empty
    // OpCodeIn or OpCodeCase still takes 3 bytes; each flag adds one byte and each label two.
    struct Step {
        uint16_t position;
        uint8_t opcode;
    } expected[] = {
        {21, 86}, {24, 82}, {29, 7}, {30, 1}, {33, 81}, {35, 81}, {50, 22}, {53, 83}, {60, 83}, {67, 84},
        {69, 85}, {71, 89}, {74, 94}, {77, 95}, {80, 6},  {85, 6},  {88, 34}, {95, 34}, {98, 35}, {105, 58},
        {108, 32}, {111, 3}, {114, 88}, {117, 2}, {120, 77},
    };
    // The loop depends on starting at the first instruction, because every ReadOpcode moves the
    // position to the next one.
    section.Rewind();
    for (const Step& s : expected) {
        EXPECT_EQ(section.GetPosition(), s.position);
        uint8_t opcode = 0;
        const uint8_t* operands = section.ReadOpcode(opcode);
        EXPECT_EQ(opcode, s.opcode) << s.position;
        if (opcode == 1) {  // the forward jump lands on "forward"
            EXPECT_EQ(operands[0] | (operands[1] << 8), 114);
        }
        if (opcode == 2) {  // and the backward one on "back"
            EXPECT_EQ(operands[0] | (operands[1] << 8), 33);
        }
        if (s.position == 53) {  // 12.50: 1250 with 2 places
            EXPECT_EQ(Bytes(operands, operands + 6), (Bytes{0xe2, 0x04, 0, 0, 2, 0}));
        }
    }
    // The source does not write opcode 57; the assembler puts it after the last instruction. The
    // listing leaves it out, or the comparison with the source below would fail.
    uint8_t opcode = 0;
    section.ReadOpcode(opcode);
    EXPECT_EQ(opcode, 57);
    EXPECT_EQ(section.GetPosition(), section.GetEnd());
    EXPECT_TRUE(section.ReadError().IsOK());

    // The listing walks the same block back to the source.
    ASSERT_EQ(builder.GetPrograms().size(), 1u);
    std::string listing = tbAssembler::List(*builder.GetPrograms()[0]);
    // The body starts on the line after the section heading and stops before the version line, so
    // headings and attribute lines don't enter the comparison.
    std::string body = listing.substr(listing.find('\n', listing.find("section 1 ALL")) + 1);
    body = body.substr(0, body.find("2401 version"));
    std::vector<std::string> source = Normalized(kEveryShape, false);
    // The listing prints trailing flags and counts the source left out; here there are none.
    EXPECT_EQ(Normalized(body, true), source) << listing;
}

// Uses the sample description file instead of inline source, so a change to its W3 calculation may
// need new counts and names here.
TEST(TemplateAssembler, SampleW3Calculation)
{
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXmlFile(FV_SAMPLE_TEMPLATE_XML, message)) << message;
    // The builder owns the programs; this is a borrowed pointer that is valid while the builder
    // lives.
    const tbAssembler::Program* w3 = nullptr;
    for (const auto& p : builder.GetPrograms())
        if (p->form == "W3")
            w3 = p.get();
    ASSERT_NE(w3, nullptr);
    ASSERT_EQ(w3->sections.size(), 1u);
    // Form and field ids in the form table and the external set are padded with blanks to 8
    // characters, so the expected values must carry the blanks too. The program's own field list,
    // used below, holds plain names.
    EXPECT_EQ(w3->formTable, std::vector<std::string>{"W2      "});
    const tbAssembler::Section& totals = w3->sections[0];
    EXPECT_EQ(totals.name, "TOTALS");
    EXPECT_TRUE(totals.external.count({"W2      ", "WAGES   "}));
    EXPECT_TRUE(totals.external.count({"W2      ", "B12CODE "}));
    EXPECT_EQ(totals.external.size(), 14u);
    std::vector<std::string> assigned;
    // The write set holds field numbers that start at 1, while the field list is indexed from 0.
    for (uint16_t f : totals.writes)
        assigned.push_back(w3->fields[f - 1]);
    for (const char* box : {"TOTFORMS", "WAGES", "FEDWH", "SSWAGES", "SSTAX", "MEDWAGES", "MEDTAX", "SSTIPS",
                            "ALLOCTIP", "DEPCARE", "NQPLANS", "STWAGES", "STTAX", "DEFCOMP"})
        EXPECT_NE(std::find(assigned.begin(), assigned.end(), box), assigned.end()) << box;
    // All 14 distinct names were looked up above, so a size of 14 also rules out any further
    // assigned field.
    EXPECT_EQ(assigned.size(), 14u);
    std::string listing = tbAssembler::List(*w3);
    EXPECT_NE(listing.find("ExternalField WAGES 0"), std::string::npos);
    EXPECT_NE(listing.find("OpCodeIn 0 0 0 0 0 0 0 0 0 0"), std::string::npos);
    EXPECT_NE(listing.find("3100 forms: W2"), std::string::npos);
    // Both addresses have the same operand and differ only in the levels comment: one path names a
    // copy of W2, the other stops at the form. The line break in the second search keeps it from
    // matching the longer path.
    EXPECT_NE(listing.find("FormAddress 1   ; levels W2[copy]"), std::string::npos);
    EXPECT_NE(listing.find("FormAddress 1   ; levels W2\n"), std::string::npos);  // the count's path names none
}

// Gives these tests a suite name of their own; writing the file and opening forms from it come
// from the base fixture.
class AssembledTemplates : public fvtest::TemplateFiles {};

// The source states no dependencies, only instructions. The assembler has to derive the section
// pairs, names, form table and field lists from them, and the reader classes must find those under
// the expected ids.
TEST_F(AssembledTemplates, DerivedAttributesReadBack)
{
    std::string file = Write("t.tpl", R"(<template>
      <home group="1"><formSet id="18500" set="S" number="1"/><strings id="7000"><s></s></strings></home>
      <home group="2"><form id="18000" form="W2" set="S" number="1" setNumber="1"/>
        <fields id="1900"><field id="WAGES" kind="11"/><field id="HALF" kind="11"/></fields>
        <calc form="W2">
          <section name="BASE">
            LocalFieldAddress HALF
            LocalField WAGES
            CodeAssignField
          </section>
          <section name="NEXT">
            LocalFieldAddress WAGES
            LocalField HALF
            CodeUserFnCall DOUBLE
            CodeAssignField
          </section>
          <function name="DOUBLE" returns="1">
            .param x Cent
            OpTypeUserProcParam x
            OpTypeIntegerLiteral 2
            OpCodeMultiply
            OpTypeUserProcReturnVal
          </function>
        </calc>
      </home>
      <home group="3"><form id="18000" form="W3" set="S" number="1" setNumber="1"/>
        <fields id="1900"><field id="TOTAL" kind="11"/></fields>
        <calc form="W3" version="18">
          <section name="SUM">
            LocalFieldAddress TOTAL
            FormID W2
            FormAddress 1
            ExternalField HALF
            CodeAssignField
          </section>
        </calc>
      </home>
    </template>)");
    // The number in braces is the home group, so it has to match the group under which the
    // description places this form.
    auto w2 = Form(file, {2}, "W2");
    zpError error(0);
    {
        // BASE assigns HALF from WAGES and NEXT assigns WAGES from HALF, so each section depends
        // on the other. The reader must report both directions, not just the one that follows the
        // source order.
        zcaSectionPairList pairs(error, w2.get());
        ASSERT_TRUE(error.IsOK());
        EXPECT_EQ(pairs.GetCount(), 2);
        EXPECT_TRUE(pairs.Contains(2, 1));  // NEXT reads HALF, which BASE assigns
        EXPECT_TRUE(pairs.Contains(1, 2));
    }
    zcaCodeSectionInfoList names(error, w2.get(), 0);
    ASSERT_TRUE(error.IsOK());
    // Sections are counted from 1, so 2 is NEXT, the second one in the source.
    EXPECT_EQ(std::string(names.GetCodeSectionID(2).GetText()), "NEXT");
    zcaAttFunctionNameMap functions(w2.get());
    // The source spells the name DOUBLE, so this also shows that the lookup ignores case.
    EXPECT_EQ(functions.GetNumber(error, "double"), 13300);
    // Function number 1 is the first one in the calculation. Its return value comes from
    // returns="1" and its parameter count from the single .param line.
    zcaAttUserFunction fn(w2.get(), nullptr, nullptr, 1, nullptr, nullptr, 0);
    ASSERT_TRUE(fn.Load().IsOK());
    EXPECT_TRUE(fn.HasReturnValue());
    EXPECT_EQ(fn.GetParameterCount(), 1);

    auto w3 = Form(file, {3}, "W3");
    zcaAttFormDependencyList table(w3.get(), 0);
    ASSERT_TRUE(table.Load().IsOK());
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_TRUE(table.Find(zctFormID("W2")));
    zcaAttFieldListList external(w3.get(), 2900, 0);
    ASSERT_TRUE(external.Load().IsOK());
    zcaAttExternalFieldList reads;
    // Entry 1 belongs to section 1. HALF is credited to W2 because the FormID and FormAddress
    // before ExternalField set the form it is read from.
    ASSERT_TRUE(external.GetAt(reads, 1).IsOK());
    EXPECT_TRUE(reads.Contains(zctFormID("W2"), zctFormID("HALF")));
    zcaAttFieldListList writes(w3.get(), 2800, 0);
    ASSERT_TRUE(writes.Load().IsOK());
    zcaAttLocalFieldList assigned;
    ASSERT_TRUE(writes.GetAt(assigned, 1).IsOK());
    // TOTAL is the first and sole field of W3, hence number 1.
    EXPECT_TRUE(assigned.Contains(1));
    zcaAttVersion version(w3.get());
    // The version comes from the version attribute on the calc element.
    EXPECT_EQ(version.GetVersion(error), 18u);

    // The form set's tree: W3 section 1 reads HALF, which W2 section 1 assigns.
    auto set = FormSet(file, {1});
    zctAttBase tree(set.get(), 3110);
    ASSERT_TRUE(tree.Load().IsOK());
    const uint8_t* d = tree.GetData();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d[0], 2);  // format 2
}

TEST(TemplateAssembler, AFieldNumberLiteralIsTheFieldsNumberOnItsForm)
{
    // The lambda returns a value, so it has to use EXPECT: a fatal ASSERT compiles only in a
    // function that returns void. The bytes are copied out because the builder is destroyed on
    // return.
    auto code = [](const char* source) {
        TemplateBuilder builder;
        std::string message;
        std::string calc = std::string("<calc form=\"W3\"><section name=\"N\">") + source + "</section></calc>";
        EXPECT_TRUE(builder.LoadXml(Description("<field id=\"A\" kind=\"7\"/><field id=\"B\" kind=\"11\"/>", calc),
                                    message))
            << message;
        const TemplateResource* block = Find(builder, 13000, 2);
        return block ? block->data : Bytes();
    };
    // B is the second field in the description, so #B must give the same bytes as the literal 2.
    Bytes named = code("OpTypeIntegerLiteral #B\nOpTypeIntegerLiteral 0\nOpTypeStringLiteral \"x\"\n"
                       "OpTypeIntegerLiteral 0\nCodeError\n");
    // Without this check two failed loads would both give empty bytes and compare as equal.
    EXPECT_FALSE(named.empty());
    EXPECT_EQ(named, code("OpTypeIntegerLiteral 2\nOpTypeIntegerLiteral 0\nOpTypeStringLiteral \"x\"\n"
                          "OpTypeIntegerLiteral 0\nCodeError\n"));
}

TEST(TemplateAssembler, MistakesNameElementAndLine)
{
    struct {
        const char* source;
        const char* says;
    } cases[] = {
        {"\nOpCodeJump nowhere\n", "line 2: undefined label nowhere"},
        {"\n\nLocalField NOSUCH\n", "line 3: unknown field NOSUCH"},
        {"\nOpTypeDecimalLiteral 1.0123456789\n", "line 2: decimal 1.0123456789 has more than 9 places"},
        {"\nOpCodeFly\n", "line 2: unknown mnemonic OpCodeFly"},
        {"\nOpTypeLocalVarValue missing\n", "undefined local missing"},
        {"\nOpTypeIntegerLiteral 99999999999\n", "out of range"},
        {"\nop 131 01\n", "takes 3 operand bytes"},
        {"\nExternalField WAGES\n", "needs a FormAddress before it"},
        {"\nOpTypeIntegerLiteral #NOSUCH\n", "unknown field NOSUCH of form"},
    };
    for (const auto& c : cases) {
        TemplateBuilder builder;
        std::string message;
        std::string calc = std::string("<calc form=\"W3\"><section name=\"BAD\">") + c.source + "</section></calc>";
        EXPECT_FALSE(builder.LoadXml(Description("<field id=\"A\" kind=\"7\"/>", calc), message)) << c.source;
        EXPECT_NE(message.find("<section name=\"BAD\">"), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        // A failed load must leave no partly built resources behind.
        EXPECT_TRUE(builder.GetResources().empty());
    }
}

TEST(TemplateAssembler, TablesAgreeWithTheReaders)
{
    // Every fixed-length form calculation opcode has the length the section attribute reads.
    for (int opcode = 101; opcode <= 160; ++opcode) {
        int length = tbAssembler::OperandLength(tbAssembler::SetKind::FormCalc, uint8_t(opcode));
        EXPECT_EQ(length, zcaAttCodeSection::FormCalcOperandLength(uint8_t(opcode))) << opcode;
    }
    // The same opcode number can have different operands in different sets, so lengths are always
    // asked for together with a set. For example, 131 takes 3 operand bytes in a form calculation,
    // as the error case above shows, but 16 in e-file code.
    EXPECT_EQ(tbAssembler::OperandLength(tbAssembler::SetKind::Conversion, 146), 3);
    EXPECT_EQ(tbAssembler::OperandLength(tbAssembler::SetKind::EFile, 131), 16);
    // The e-file opcodes: the assembler and the e-file section read one table.
    for (int opcode = 101; opcode <= 170; ++opcode) {
        // The e-file reader answers 0xFFFF for an opcode that it has no length for, while the
        // assembler answers 0. The comparison maps one to the other.
        const uint16_t own = zefGetEFileOperandLength(uint8_t(opcode));
        EXPECT_EQ(tbAssembler::OperandLength(tbAssembler::SetKind::EFile, uint8_t(opcode)), own == 0xFFFF ? 0 : int(own))
            << opcode;
    }
    EXPECT_EQ(tbAssembler::OperandLength(tbAssembler::SetKind::XmlConversion, 127), 16);
    // Mnemonics are found whatever their case, and a type may be given as a spaced name or as its
    // number in text.
    EXPECT_NE(tbAssembler::FindMnemonic(tbAssembler::SetKind::FormCalc, "localfieldaddress"), nullptr);
    EXPECT_EQ(tbAssembler::TypeCode("Four Digit Decimal"), 16);
    EXPECT_EQ(tbAssembler::TypeCode("12"), 12);
}

// The section calls BODY before the procedure is defined, so names must be resolved across the
// whole element and not just backwards.
TEST(TemplateAssembler, XmlConversionCode)
{
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXml(R"(<template><home group="1">
      <xmlconvCode bank="0">
        <section>
          OpTypeStringLiteral "Return"
          XmlStartElement
          XmlCallProcedure BODY
          XmlEndElement
        </section>
        <procedure name="BODY" number="3">
          XmlField 0 WAGES
          XmlWriteText
        </procedure>
      </xmlconvCode>
    </home></template>)", message)) << message;
    // The section gets id 20000 and the procedure 20000 plus its number, here 3.
    EXPECT_NE(Find(builder, 20000, 1), nullptr);
    EXPECT_NE(Find(builder, 20003, 1), nullptr);
    const TemplateResource* version = Find(builder, 7500, 1);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->data, (Bytes{5, 0, 0, 0}));
    const TemplateResource* procs = Find(builder, 7600, 1);
    ASSERT_NE(procs, nullptr);
    // One entry: a 16-bit count of 1, the 16-bit number 3, then the name behind a length byte of
    // 4.
    EXPECT_EQ(procs->data, (Bytes{1, 0, 3, 0, 4, 'B', 'O', 'D', 'Y'}));
    std::string listing = tbAssembler::List(*builder.GetPrograms()[0]);
    EXPECT_NE(listing.find("XmlCallProcedure BODY"), std::string::npos) << listing;
    EXPECT_NE(listing.find("XmlField 0 WAGES"), std::string::npos) << listing;
}

}  // namespace

namespace {

// Source operands for a shape: a flag byte, a number, an id.
std::string SampleOperands(const char* shape)
{
    std::string out;
    for (const char* c = shape; *c; ++c)
        out += std::string(out.empty() ? " " : ", ") + (*c == 'b' ? "1" : *c == 'w' ? "258" : "wages");
    return out;
}

// Generates one instruction for each e-file opcode from the assembler's own table, assembles them
// all in one section, and looks for them again in the listing.
TEST(TemplateAssembler, EveryEFileOpcodeHasAMnemonicTheReaderSteps)
{
    std::vector<int> opcodes;
    for (int op = 101; op <= 141; ++op)
        opcodes.push_back(op);
    for (int op = 161; op <= 168; ++op)
        opcodes.push_back(op);
    std::string source = "\n";
    for (int op : opcodes) {
        const tbAssembler::OpInfo* info = tbAssembler::FindOpcode(tbAssembler::SetKind::EFile, uint8_t(op));
        ASSERT_TRUE(info && info->name) << op << " has no mnemonic, or its operands are not the reader's length";
        // Looking the name up must lead back to the same entry, so no two opcodes in the set can
        // share a mnemonic.
        EXPECT_EQ(tbAssembler::FindMnemonic(tbAssembler::SetKind::EFile, info->name), info);
        source += std::string(info->name) + SampleOperands(info->shape) + "\n";
    }
    EXPECT_EQ(tbAssembler::FindOpcode(tbAssembler::SetKind::EFile, 150), nullptr) << "the common set's";
    TemplateBuilder builder;
    std::string message;
    const std::string code = "<efCode><section>" + source + "</section>"
                             "<procedure name=\"RECORD\" number=\"3\" record=\"1\">\nEfEndRecordBuffer\n</procedure>"
                             "</efCode>";
    ASSERT_TRUE(builder.LoadXml(Description("<field id=\"A\" kind=\"7\"/>", code), message)) << message;
    ASSERT_EQ(builder.GetPrograms().size(), 1u);
    const tbAssembler::Program& program = *builder.GetPrograms()[0];
    ASSERT_EQ(program.blocks.size(), 2u);
    // The section takes 17000 and procedure number 3 takes 17003.
    EXPECT_EQ(program.blocks[0].first, 17000);
    EXPECT_EQ(program.blocks[1].first, 17003);
    EXPECT_EQ(program.blocks[1].second.at(0), 1) << "the record-procedure byte leads the procedure";
    // Read back with the e-file reader's operand lengths: every mnemonic in order, the ids upper-cased.
    const std::string listing = tbAssembler::List(program);
    // The search resumes from the last match, so the mnemonics must appear in the order in which
    // they were assembled.
    size_t at = 0;
    for (int op : opcodes) {
        const std::string name = tbAssembler::FindOpcode(tbAssembler::SetKind::EFile, uint8_t(op))->name;
        // The character after the name keeps a mnemonic from matching a longer one that begins
        // with it: a blank follows if there are operands, a line break if there are none.
        at = listing.find("  " + name + (tbAssembler::OperandLength(tbAssembler::SetKind::EFile, uint8_t(op)) ? " " : "\n"), at);
        ASSERT_NE(at, std::string::npos) << name << "\n" << listing;
    }
    EXPECT_NE(listing.find("EfPickListText WAGES WAGES"), std::string::npos) << listing;
    // The listing writes an opcode without a mnemonic as "op" and its number, so finding none
    // shows that all were named.
    EXPECT_EQ(listing.find("op "), std::string::npos) << listing;
    EXPECT_NE(listing.find("procedure 3 RECORD (attribute 17003)"), std::string::npos) << listing;
}

}  // namespace
