// Compiled script routines: assembled from readable source, read back in place,
// listed back equal to the source, and damaged blocks answered with error 4.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Src/Low/P/Primary/pString.h"
#include "Tools/TemplateBuilder/TemplateAssembler.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"
#include "Tools/TemplateBuilder/TemplateScript.h"

namespace {

// This is written exactly as the lister prints it, down to the indent and blanks, because the
// listing is compared with it character by character. It has 15 statements, nop to end;
// parameters, locals and labels don't count as statements. Tests below use their places: number 6
// is "branch top" and number 10 is the call.
const char kMainBody[] = R"(  param amount Dollar 1 byref
  param name AlphanumericText 2 form {W2} set "FS"
  local total Dollar 3
  top:
  nop
  assign local total[2] = const 5
  assign field {W2 copy const _INDEX_ inherit, text(lit 0 "W3")} in "FS1".BOX1 table row tmp 1 set(lit 0 "S") = lit 1 "12.50"
  assign element expr 5.8(local total, const 1) = local amount
  assign none = kind 0
  assign none 9 = kind 12
  branch top
  branch if expr 1.5(tmp 0, const 2) top
  branch unless local amount done
  dynlink computed {addr(form {W2})}.text(lit 0 "F1") to {W3 copy const 2}
  call 0 1 "Sub" "" (local amount, spec W2 copy const 1, set "FS2", field {W2}.BOX2)
  builtin expr NextSiblingExists(form {W2}, table name "TBL" row const 3 of {W2})
  temp 1 3 checked
  temp 0 0
  done:
  end
)";

// Builds a script of three routines. The attributes are pasted into Main's opening tag, so they
// must begin with a blank. The routines stand in the order Main, Ma, Mb but sort as Ma, Main, Mb,
// and their names share prefixes, which makes a wrong index order or a prefix match visible.
std::string Description(const std::string& mainAttributes = "")
{
    return std::string("<template><home group=\"1\"><script id=\"3500\">"
                       "<routine name=\"Main\" returns=\"value\" temporaries=\"2\" info=\"7\"") +
           mainAttributes + ">\n" + kMainBody +
           "</routine><routine name=\"Ma\" returns=\"array\">end</routine>"
           "<routine name=\"Mb\">nop\nend</routine></script></home></template>";
}

const tbAssembler::Program& Script(TemplateBuilder& builder, const std::string& xml)
{
    std::string message;
    EXPECT_TRUE(builder.LoadXml(xml, message)) << message;
    static tbAssembler::Program none;
    for (const auto& p : builder.GetPrograms())
        if (p->set == tbAssembler::SetKind::Script)
            return *p;
    return none;
}

// The listed lines of routine Main, without its header and the derived field-table comments.
std::string MainBody(const std::string& listing)
{
    std::istringstream in(listing);
    std::string line, out;
    bool inMain = false;
    while (std::getline(in, line)) {
        if (line.rfind("routine ", 0) == 0) {
            // Each header line switches the copying on or off. The blank after "Main" keeps out
            // routines whose names merely begin with it.
            inMain = line.rfind("routine Main ", 0) == 0;
            continue;
        }
        // Comment lines are dropped because the lister derives them from the block; they have no
        // counterpart in the source.
        if (inMain && line.rfind("  ;", 0) != 0)
            out += line + "\n";
    }
    return out;
}

// Assembles a single value without any template around it. On failure the test is marked failed,
// and whatever bytes were written come back.
tbScript::Bytes Value(const std::string& source)
{
    tbScript::Bytes out;
    std::string message;
    EXPECT_TRUE(tbScript::AssembleValue(source, out, message)) << source << ": " << message;
    return out;
}

TEST(TemplateScript, EveryStatementAndValueKindListsBackAsWritten)
{
    // Runs the short and the long form of the statement list. The listing has to be the same for
    // both, since the form changes the storage and not the statements.
    for (const char* form : {"", " longList=\"true\""}) {
        TemplateBuilder builder;
        const tbAssembler::Program& program = Script(builder, Description(form));
        ASSERT_TRUE(program.script);
        const std::string listing = tbAssembler::List(program);
        EXPECT_EQ(MainBody(listing), kMainBody) << listing;
        EXPECT_NE(listing.find("routine Main returns=value temporaries=2 info=7"), std::string::npos);
        EXPECT_NE(listing.find("; field 0: {W2}.BOX2"), std::string::npos) << "the field table is derived";
        // The index is in name order while each number is the routine's place in the script, so
        // Main is listed second with number 0.
        EXPECT_NE(listing.find("index: Ma=1 Main=0 Mb=2"), std::string::npos) << listing;
    }
}

TEST(TemplateScript, RoutinesAreFoundByNameAndWalkedThroughTheReaders)
{
    TemplateBuilder builder;
    const tbAssembler::Program& program = Script(builder, Description(" longList=\"true\""));
    ASSERT_TRUE(program.script);
    const tbScript::Bytes& block = program.script->block;
    zpcAttScript script(3500);
    ASSERT_TRUE(script.Bind(block.data(), uint32_t(block.size())).IsOK());
    // The start value is no valid routine number, so a lookup that reported success without
    // storing a number would be noticed.
    uint16_t number = 99;
    EXPECT_TRUE(script.GetIndex().FindRoutineNumber("Mb", number));
    EXPECT_EQ(number, 2);
    EXPECT_TRUE(script.GetIndex().FindRoutineNumber("Ma", number));
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(script.GetIndex().FindRoutineNumber("Main", number));
    EXPECT_EQ(number, 0);
    number = 77;
    // "M" is a prefix of the three names and "Mc" sorts after them, so neither a partial match nor
    // a search running off the end may count as found.
    EXPECT_FALSE(script.GetIndex().FindRoutineNumber("M", number));
    EXPECT_FALSE(script.GetIndex().FindRoutineNumber("Mc", number));
    EXPECT_EQ(number, 77) << "an absent name leaves the number alone";
    // The index's list operations: a walk in name order, and a search that says where it found.
    zpcAttRoutineIndex index = script.GetIndex();
    std::vector<uint16_t> walked;
    zpcAttRoutineIndexEntry entry;
    index.Rewind();
    while (index.GetNext(entry))
        walked.push_back(entry.GetRoutineNumber());
    // Ma, Main and Mb in name order are routines 1, 0 and 2.
    EXPECT_EQ(walked, (std::vector<uint16_t>{1, 0, 2}));
    uint16_t found = 99;
    EXPECT_TRUE(index.FindFrom(zpcAttRoutineIndexEntry("Mb"), entry, found));
    EXPECT_EQ(found, 2);
    EXPECT_EQ(entry.GetRoutineNumber(), 2);
    EXPECT_FALSE(index.Find(zpcAttRoutineIndexEntry("Mc"), entry));
    zpString name;
    EXPECT_TRUE(script.GetIndex().GetRoutineName(2, name).IsOK());
    EXPECT_STREQ(name.GetText(), "Mb");
    // The script has three routines, so 9 names none of them, and this lookup answers error 4,
    // whereas GetRoutine below answers 5 for a number past the end.
    EXPECT_EQ(script.GetIndex().GetRoutineName(9, name).GetCode(), 4);

    zpcAttRoutine main;
    ASSERT_TRUE(script.GetRoutine(0, main).IsOK());
    EXPECT_STREQ(main.GetName(), "Main");
    EXPECT_EQ(main.GetReturnDescriptor(), 1);
    EXPECT_EQ(main.GetInfoWord(), 7);
    EXPECT_EQ(main.GetTemporaryCount(), 2);
    // Only {W2}.BOX2 from the call enters the field table. The BOX1 target of the assignment, with
    // its copy, set and table row, isn't in it.
    EXPECT_EQ(main.GetFieldAddressCount(), 1);
    zpcAttFormFieldAddress field;
    EXPECT_TRUE(main.GetFieldAddress(0, field).IsOK());
    // Number 1 is the first past the single entry, and that is error 5.
    EXPECT_EQ(main.GetFieldAddress(1, field).GetCode(), 5);
    zpcAttLocalList params;
    ASSERT_TRUE(main.GetParameterList(params).IsOK());
    EXPECT_EQ(params.GetCount(), 2);
    zpcAttLocal local;
    // Parameters come back in the order declared: first amount with number 1, by reference, then
    // name with its form and set addresses.
    ASSERT_TRUE(params.GetNext(local));
    EXPECT_EQ(local.GetNumber(), 1);
    EXPECT_EQ(local.GetByReference(), 1);
    ASSERT_TRUE(params.GetNext(local));
    EXPECT_EQ(local.GetCountOrIndex(), 2);
    EXPECT_NE(local.GetFormAddress(), nullptr);
    EXPECT_NE(local.GetFormSetAddress(), nullptr);

    zpcAttStatementList list;
    ASSERT_TRUE(main.GetStatementList(list).IsOK());
    // Reading statements by number below needs the long form, which stores an offset for each
    // statement.
    ASSERT_TRUE(list.IsLongForm());
    EXPECT_EQ(list.GetCount(), 15);
    uint8_t kind = 0;
    // Counting from 0, statement 10 is the call.
    EXPECT_TRUE(list.GetKindAt(10, kind).IsOK());
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(list.GetKindAt(15, kind).GetCode(), 5);
    // An offset taken and given back puts the cursor on the same statement.
    zpError err(0);
    zpcAttStatementBase s;
    // Six reads pass the nop and the five assignments, which leaves the cursor on "branch top".
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(list.GetNext(err, s));
    const uint32_t at = list.GetOffset();
    ASSERT_TRUE(list.PeekKind(kind));
    list.Rewind();
    list.SeekTo(at);
    uint8_t again = 0;
    ASSERT_TRUE(list.PeekKind(again));
    EXPECT_EQ(again, kind);
    // Branch targets are statement-list offsets: the first branch jumps to the first statement.
    zpcAttBranchStatement branch;
    // Goes back to the saved offset because the statement is read into a branch object, so the
    // cursor must stand on a branch. Mode 0 is the branch without a condition.
    list.SeekTo(at);
    ASSERT_TRUE(list.GetNext(err, branch));
    EXPECT_EQ(branch.GetMode(), 0);
    EXPECT_EQ(branch.GetTarget(), 0);
    EXPECT_TRUE(err.IsOK());

    zpcAttRoutine mb;
    ASSERT_TRUE(script.GetRoutine(2, mb).IsOK());
    zpcAttStatementList shortList;
    ASSERT_TRUE(mb.GetStatementList(shortList).IsOK());
    // Mb was written without longList, so it has the short form, which can be walked but not
    // indexed.
    EXPECT_FALSE(shortList.IsLongForm());
    EXPECT_EQ(shortList.GetAt(0, s).GetCode(), 1116) << "a short list cannot be read by number";
    EXPECT_EQ(script.GetRoutine(3, mb).GetCode(), 5);
}

TEST(TemplateScript, SizesOfTheStoredElements)
{
    // Each size starts with 1 for the byte that tells the value's kind, and "kind 0" is nothing
    // more than that byte. A text costs one byte more than its characters: "12.50" takes 6, so
    // that literal is 1 + 1 + 6 = 8 bytes.
    struct Case {
        const char* source;
        uint32_t size;
    } cases[] = {
        {"expr 1.1()", 1 + 6},
        {"const 0", 1 + 4},
        {"const 65535", 1 + 4},
        {"form {}", 1 + 3},
        {"spec W2", 1 + 11},
        {"spec text(kind 0) copy kind 0", 1 + 5},
        {"field {}.BOX1", 1 + 3 + 3 + 11},
        {"field {}", 1 + 3 + 3},
        {"table row kind 0 of {}", 1 + 2 + 1 + 3},
        {"kind 0", 1},
        {"kind 12", 1},
        {"lit 1 \"12.50\"", 1 + 1 + 6},
        {"tmp 3", 1 + 2},
        {"set \"FS\"", 1 + 3},
    };
    for (const Case& c : cases) {
        const tbScript::Bytes b = Value(c.source);
        EXPECT_EQ(b.size(), c.size) << c.source;
        zpcAttValue v;
        v.SetData(b.data(), uint32_t(b.size()));
        // The reader works the size out from the contents, so this checks that it agrees with what
        // the assembler wrote.
        EXPECT_EQ(v.GetSize(), c.size) << c.source;
    }
    zpcAttValue unbound;
    EXPECT_EQ(unbound.GetSize(), 1u);

    // A local with an empty name and no addresses is 9 bytes.
    TemplateBuilder builder;
    // The two locals differ only in their names, one empty and one a single character, so the
    // second is one byte longer.
    const tbAssembler::Program& program =
        Script(builder, "<template><home group=\"1\"><script id=\"1\"><routine name=\"\">local \"\" Integer 1\n"
                        "local x Integer 1\nassign local x = kind 0\nbranch if kind 0 t\nt:\nend"
                        "</routine></script></home></template>");
    ASSERT_TRUE(program.script);
    zpcAttScript script(1);
    ASSERT_TRUE(script.Bind(program.script->block.data(), uint32_t(program.script->block.size())).IsOK());
    zpcAttRoutine r;
    ASSERT_TRUE(script.GetRoutine(0, r).IsOK());
    zpcAttLocalList locals;
    ASSERT_TRUE(r.GetLocalList(locals).IsOK());
    zpcAttLocal local;
    ASSERT_TRUE(locals.GetNext(local));
    EXPECT_EQ(local.GetSize(), 9u) << "an empty name and no addresses";
    // A two-byte count, 9 bytes for the unnamed local and 10 for x make 21.
    EXPECT_EQ(locals.GetTotalSize(), 2u + 9u + 10u);

    // The list is a list part like the template's others: counted and walked through its base.
    zctAttVarListPartBase& asList = locals;
    EXPECT_EQ(asList.GetCount(), 2);
    asList.Rewind();
    ASSERT_TRUE(asList.GetNext(local));
    EXPECT_EQ(local.GetNumber(), 1);
    // A second local cut off inside its name leaves the list unreadable, not sized past its block.
    zpcAttLocalList cut;
    // The limit leaves the first local whole and gives only 4 of the second one's 10 bytes. The
    // size is then reported as unreadable, while a walk still returns the first local and stops at
    // the second.
    cut.SetData(locals.GetDataAddress(), 2u + 9u + 4u);
    EXPECT_EQ(cut.GetTotalSize(), kAttElemUnreadable);
    cut.Rewind();
    ASSERT_TRUE(cut.GetNext(local));
    EXPECT_FALSE(cut.GetNext(local));
}

TEST(TemplateScript, StatementListForms)
{
    // A short list with no statements: its first word is 0 and it is 2 bytes.
    const uint8_t empty[] = {0, 0};
    zpcAttStatementList list;
    ASSERT_TRUE(list.SetData(empty, sizeof empty).IsOK());
    uint8_t kind = 0;
    EXPECT_FALSE(list.PeekKind(kind));
    EXPECT_EQ(list.GetTotalSize(), 2u);
    // The long form with a length of 10 (count, one offset, a 6-byte branch) is 16 bytes.
    TemplateBuilder builder;
    const tbAssembler::Program& program = Script(
        builder, "<template><home group=\"1\"><script id=\"1\"><routine name=\"R\" longList=\"true\">nop\nnop\nend"
                 "</routine><routine name=\"\">end</routine><routine name=\"B\" longList=\"true\">t:\nbranch t"
                 "</routine></script></home></template>");
    ASSERT_TRUE(program.script);
    zpcAttScript script(1);
    ASSERT_TRUE(script.Bind(program.script->block.data(), uint32_t(program.script->block.size())).IsOK());
    zpcAttRoutine r;
    ASSERT_TRUE(script.GetRoutine(0, r).IsOK());
    ASSERT_TRUE(r.GetStatementList(list).IsOK());
    // The long form has a 6-byte header before these parts, and nop and end take one byte each: 6
    // + 2 + 6 + 3 = 17. By the same sum the branch in B gives 6 + 2 + 2 + 6 = 16.
    EXPECT_EQ(list.GetTotalSize(), 17u) << "count 2, three offsets 6, three statements";
    zpcAttStatementBase s;
    EXPECT_EQ(list.GetAt(3, s).GetCode(), 5);
    // Statement 2 is the last of the three, "end", whose kind is 3.
    EXPECT_TRUE(list.GetAt(2, s).IsOK());
    EXPECT_EQ(s.GetKind(), 3);
    // A routine without a name has its field-table flag at offset 19.
    zpcAttRoutine unnamed;
    ASSERT_TRUE(script.GetRoutine(1, unnamed).IsOK());
    EXPECT_FALSE(unnamed.HasName());
    EXPECT_EQ(unnamed.GetData()[19], 0);
    EXPECT_EQ(unnamed.GetData()[18], 0);
    // Bytes 8 and 9 of a routine hold the distance from its start to its statement list. The list
    // comes last, so that distance plus the list's 17 bytes is the whole routine.
    EXPECT_EQ(r.GetSize(), 0u + (r.GetData()[8] | r.GetData()[9] << 8) + 17);
    zpcAttRoutine b;
    ASSERT_TRUE(script.GetRoutine(2, b).IsOK());
    ASSERT_TRUE(b.GetStatementList(list).IsOK());
    EXPECT_EQ(list.GetTotalSize(), 16u);
    zpcAttBranchStatement branch;
    ASSERT_TRUE(list.GetAt(0, branch).IsOK());
    EXPECT_EQ(branch.GetSize(), 6u) << "a branch with mode 0 is 6 bytes";
}

TEST(TemplateScript, DamagedBlocksAreErrorFourAndNeverReadPastTheirEnd)
{
    TemplateBuilder builder;
    const tbAssembler::Program& program = Script(builder, Description(" longList=\"true\""));
    ASSERT_TRUE(program.script);
    const tbScript::Bytes& good = program.script->block;
    // Every truncation of the block is error 4 (the index ends it), never a read outside.
    for (size_t n = 1; n < good.size(); ++n) {
        // The whole script is copied and only its block shortened, so the lister can be run on the
        // damaged block too. Its text is thrown away; what counts is that it returns.
        tbScript::Script cut = *program.script;
        cut.block.resize(n);
        zpcAttScript script(3500);
        EXPECT_EQ(script.Bind(cut.block.data(), uint32_t(n)).GetCode(), 4) << n;
        (void)tbScript::List(cut);
    }
    // Wrong counts and lengths: every byte of the block set to 0xFF or 0 in turn; whatever
    // the readers make of it, they list it without reading outside the block (ASan).
    for (size_t at = 0; at < good.size(); ++at)
        for (uint8_t byte : {uint8_t(0xFF), uint8_t(0), uint8_t(0x7F)}) {
            // Starts from the good script each time, so exactly one byte is replaced. What the
            // listing says isn't fixed, only that there is one.
            tbScript::Script changed = *program.script;
            changed.block[at] = byte;
            const std::string listing = tbScript::List(changed);
            EXPECT_FALSE(listing.empty());
        }
    // A routine offset past the block.
    std::vector<uint8_t> bad = good;
    zpcAttScript script(3500);
    ASSERT_TRUE(script.Bind(bad.data(), uint32_t(bad.size())).IsOK());
    // Bytes 2 and 3 of the block give the offset of the first routine.
    const uint16_t first = uint16_t(bad[2] | bad[3] << 8);
    // The routine's distance to its statement list becomes 0xFFF0, or 65520, far beyond the end of
    // this block.
    bad[first + 8] = 0xF0;
    bad[first + 9] = 0xFF;
    ASSERT_TRUE(script.Bind(bad.data(), uint32_t(bad.size())).IsError()) << "the routine list no longer measures";
    zpcAttRoutine r;
    // Bind now refuses the block, so the routine is given its bytes directly to test its own
    // checks. The length passed runs from the routine to the end of the block.
    r.SetData(bad.data() + first, uint32_t(bad.size() - first));
    zpcAttStatementList list;
    EXPECT_EQ(r.GetStatementList(list).GetCode(), 4);
    EXPECT_EQ(r.Check().GetCode(), 4);
    // A long list whose length passes the block.
    bad = good;
    const uint32_t listAt = uint32_t(bad[first + 8] | bad[first + 9] << 8);
    // 0xFF marks the long form. The next write relies on it, since byte 5 belongs to the list's
    // length only in that form.
    ASSERT_EQ(bad[first + listAt], 0xFF);
    // Byte 5 is the last of the 6-byte header and the high end of the length, so 0x7F there makes
    // the list far longer than the block.
    bad[first + listAt + 5] = 0x7F;
    r.SetData(bad.data() + first, uint32_t(bad.size() - first));
    EXPECT_EQ(r.GetStatementList(list).GetCode(), 4);
    EXPECT_FALSE(list.PeekKind(*bad.data()));
    // A statement of an unknown kind (12) and a literal whose text passes the block.
    const uint8_t unknown[] = {3, 0, 2, 0, 12};
    // SetData accepts the list because it doesn't look at the kinds of statements; the unknown
    // kind is found when GetNext reaches it.
    ASSERT_TRUE(list.SetData(unknown, sizeof unknown).IsOK());
    zpError err(0);
    zpcAttStatementBase s;
    EXPECT_FALSE(list.GetNext(err, s));
    EXPECT_EQ(err.GetCode(), 4);
    tbScript::Bytes lit = Value("lit 0 \"abcdef\"");
    // Taking two bytes off makes the text run past the end of the value. Both ways of noticing are
    // checked: GetElement answers error 4, and IsReadable is false.
    lit.resize(lit.size() - 2);
    zpcAttValue v;
    v.SetData(lit.data(), uint32_t(lit.size()));
    zpcAttLiteral literal;
    EXPECT_EQ(v.GetElement(literal).GetCode(), 4);
    EXPECT_FALSE(v.IsReadable());
}

TEST(TemplateScript, MistakesNameTheRoutineAndLine)
{
    // A declaration after the first statement is refused, and 70000 is outside the range a builtin
    // takes. In the last case the literal's type number 7 doesn't fit a text local, and the
    // message names the one expected, 2.
    struct Case {
        const char* body;
        const char* says;
    } cases[] = {
        {"branch nowhere", "no label nowhere"},
        {"assign local x = const 1", "unknown local x"},
        {"frobnicate", "unknown statement"},
        {"builtin const 70000", "0-65535"},
        {"nop\nlocal x Integer 1", "declarations come before"},
        {"local x AlphanumericText 1\nassign local x = lit 7 \"Employer\"", "2 (text)"},
    };
    for (const Case& c : cases) {
        TemplateBuilder builder;
        std::string message;
        EXPECT_FALSE(builder.LoadXml(std::string("<template><home group=\"1\"><script id=\"1\"><routine name=\"R\">") +
                                         c.body + "</routine></script></home></template>",
                                     message));
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        // The message has to name the routine as well, because a script can hold many and the line
        // alone wouldn't tell which one is meant.
        EXPECT_NE(message.find("routine R"), std::string::npos) << message;
    }
}

}  // namespace
