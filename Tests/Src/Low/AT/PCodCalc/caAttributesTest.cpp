/*
 * Checks how calculation code sections and the attributes around them are read, from byte blocks
 * built here and from templates written through the fixture. The section tests hand a block to the
 * constructor, then call Load, Rewind and ReadOpcode in that order and collect a read failure from
 * ReadError. The template tests write XML, choose home groups from it to make a form or form set,
 * and open an attribute over that. One process-wide setting, the version check switch, is changed
 * on the way and put back by the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/AT/PCodCalc/caAtCode.h"
#include "Src/Low/AT/PCodCalc/caAtTree.h"
#include "Src/Low/AT/PCodCalc/caAttFormSetDependency.h"
#include "Src/Low/AT/PCodCalc/caDepLst.h"
#include "Src/Low/AT/PCodCalc/caFldLst.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes exactly eight characters, padding included, so ids expected below are written with their
// trailing spaces: W3 is compared as W3 and six blanks.
std::string Text(const zctFormID& id) { return std::string(id.GetChars(), 8); }

// A header without locals, arrays or parameters, then code.
Bytes Block(const Bytes& code, uint16_t codeLength)
{
    // The fixed header takes 11 bytes and the start word says 11, so the code follows at once.
    // Words are stored low byte first: a code length of 300 becomes 2C 01. The length is a
    // parameter of its own, not code.size(), so that a test can claim more code than the block
    // holds.
    Bytes b(11 + code.size(), 0);
    b[0] = 11;
    b[2] = uint8_t(codeLength);
    b[3] = uint8_t(codeLength >> 8);
    for (size_t i = 0; i < code.size(); ++i)
        b[11 + i] = code[i];
    return b;
}

// Inline operand bytes of each instruction of a block read through section.
uint32_t Step(zcpAttCodeSection& section, uint8_t& opcode)
{
    // The position moves over the opcode byte as well, so one is taken off: opcode 6 with a count
    // of 2 moves it by 5 and gives 4. A read that left the position where it was would give
    // 4294967295, which matches no expected length.
    uint16_t before = section.GetPosition();
    section.ReadOpcode(opcode);
    return uint32_t(section.GetPosition() - before - 1);
}

TEST(CodeSection, OperandLengths)
{
    // Some lengths depend on the operands themselves. Opcode 6 takes a count word plus one byte
    // per item, so count 0 gives 2 and count 2 gives 4; opcode 81 runs through the closing 0, so
    // "ab" gives 3.
    struct Case {
        Bytes code;
        uint32_t length;
    } base[] = {
        {{6, 0, 0}, 2},         {{34, 0, 0}, 2},       {{35, 0, 0, 0, 0}, 4},  {{81, 0}, 1},
        {{6, 2, 0, 0, 1}, 4},   {{81, 'a', 'b', 0}, 3}, {{83, 1, 0, 0, 0, 2, 0}, 6}, {{77}, 0},
        {{80}, 0},              {{96}, 0},             {{100}, 0},             {{101}, 0},
    };
    for (const Case& c : base) {
        Bytes block = Block(c.code, uint16_t(c.code.size()));
        // The block is passed in directly, so no form set is needed; the cast only gives the null
        // pointer its type.
        zcpAttCodeSection section(static_cast<zctFormSet*>(nullptr), block.data(), uint32_t(block.size()), 1, 0);
        ASSERT_TRUE(section.Load().IsOK());
        section.Rewind();
        uint8_t opcode = 0;
        EXPECT_EQ(Step(section, opcode), c.length) << int(c.code[0]);
        EXPECT_EQ(opcode, c.code[0]);
    }
    struct FormCalc {
        uint8_t opcode;
        uint32_t length;
    } calc[] = {{134, 11}, {137, 2}, {101, 0}, {103, 1}, {117, 8}, {153, 9}, {154, 3}, {160, 0}, {96, 0}};
    for (const FormCalc& c : calc) {
        // The code holds one instruction with exactly the expected number of zero bytes. If the
        // reader took more, it would run past the end of the code; if it took fewer, the position
        // would stop short. Either way Step gives another number.
        Bytes code(1 + c.length, 0);
        code[0] = c.opcode;
        Bytes block = Block(code, uint16_t(code.size()));
        zcaAttCodeSection section(static_cast<zctForm*>(nullptr), block.data(), uint32_t(block.size()), 1, 0);
        ASSERT_TRUE(section.Load().IsOK());
        section.Rewind();
        uint8_t opcode = 0;
        EXPECT_EQ(Step(section, opcode), c.length) << int(c.opcode);
    }
}

TEST(CodeSection, TextLiteralsOfEveryLength)
{
    // A literal's operands run to its 0 whatever its length; one whose 0 the code lacks is cut short.
    for (size_t n : {0u, 1u, 14u, 15u, 16u, 17u, 31u, 40u, 300u}) {
        for (bool terminated : {true, false}) {
            Bytes code{81};
            // The letters are never 0, so the only terminator in the code is the one pushed below.
            for (size_t i = 0; i < n; ++i)
                code.push_back(uint8_t('a' + i % 26));
            if (terminated)
                code.push_back(0);
            // 77 has no operands and stands right behind the literal, so reading it next proves
            // that the position landed just after the 0. Without a terminator it is taken off
            // again, and the block ends with the last letter: for n = 14 the code is 17 bytes with
            // the 0 and 15 without.
            code.push_back(77);
            if (!terminated)
                code.pop_back();
            Bytes block = Block(code, uint16_t(code.size()));
            zcpAttCodeSection section(static_cast<zctFormSet*>(nullptr), block.data(), uint32_t(block.size()), 1, 0);
            ASSERT_TRUE(section.Load().IsOK());
            section.Rewind();
            uint8_t opcode = 0;
            const uint8_t* operands = section.ReadOpcode(opcode);
            if (terminated) {
                EXPECT_EQ(opcode, 81) << n;
                ASSERT_NE(operands, nullptr) << n;
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(operands)).size(), n);
                section.ReadOpcode(opcode);
                EXPECT_EQ(opcode, 77) << n;
                EXPECT_TRUE(section.ReadError().IsOK()) << n;
            } else {
                // A cut literal gives the same opcode as the ordinary end of a section, so a
                // caller that must tell the two apart has to ask ReadError as well.
                EXPECT_EQ(opcode, zcpAttCodeSection::kEndOfSection) << n;
                EXPECT_EQ(operands, nullptr) << n;
                EXPECT_EQ(section.ReadError().GetCode(), 120) << n;
            }
        }
    }
}

TEST(CodeSection, HeaderAndEnds)
{
    // Swapped words: start 19 stored as 00 13, one local of kind 7, an array entry, a parameter.
    Bytes swapped = {0, 19, 0, 2, 0, 1, 0, 1, 1, 0, 1, 7, 0, 0, 0, 5, 0, 1, 10, 57, 57};
    zcpAttCodeSection s(static_cast<zctFormSet*>(nullptr), swapped.data(), uint32_t(swapped.size()), 1, 1);
    ASSERT_TRUE(s.Load().IsOK());
    EXPECT_EQ(s.GetLocalCount(), 1);
    EXPECT_EQ(s.GetArrayCount(), 1);
    EXPECT_EQ(s.GetParameterCount(), 1);
    // 11 fixed bytes, 1 for the local's kind, 6 for the array entry's three words and 1 for the
    // parameter's kind make 19, the same as the start word.
    EXPECT_EQ(s.GetHeaderSize(), 19u);
    // The outputs start at 9, a value the block does not hold for them, so an output left
    // unwritten would show.
    uint16_t local = 9, size = 9, resizable = 9;
    s.GetArrayEntry(0, local, size, &resizable);
    EXPECT_EQ(local, 0);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(resizable, 1);
    s.GetArrayEntry(1, local, size, &resizable);  // past the table: zeros
    // The three values are unsigned, so a sum of 0 means that each is 0. The call before had left
    // 0, 5 and 1 in them.
    EXPECT_EQ(local + size + resizable, 0);
    EXPECT_EQ(s.GetParameterKind(0), 10);
    EXPECT_TRUE(s.HasReturnValue());

    Bytes empty = Block({}, 0);
    zcpAttCodeSection none(static_cast<zctFormSet*>(nullptr), empty.data(), uint32_t(empty.size()), 1, 0);
    ASSERT_TRUE(none.Load().IsOK());
    none.Rewind();
    uint8_t opcode = 0;
    none.ReadOpcode(opcode);
    EXPECT_EQ(opcode, 57);

    Bytes claims = Block({9}, 5);  // five code bytes claimed, one present
    zcpAttCodeSection past(static_cast<zctFormSet*>(nullptr), claims.data(), uint32_t(claims.size()), 1, 0);
    // The claimed code would end at 11 + 5 = 16 in a block of 12 bytes, and Load refuses it. The
    // cut literal below does load, because 11 + 3 = 14 is the true size of its block; its damage
    // shows only when the instruction is read.
    EXPECT_EQ(past.Load().GetCode(), 120);

    // An integer literal cut after two of its four bytes, at the very end of a heap block (ASan).
    Bytes cut = Block({82, 1, 2}, 3);
    std::vector<uint8_t>* heap = new std::vector<uint8_t>(cut);
    zcpAttCodeSection shortened(static_cast<zctFormSet*>(nullptr), heap->data(), uint32_t(heap->size()), 1, 0);
    ASSERT_TRUE(shortened.Load().IsOK());
    shortened.Rewind();
    EXPECT_EQ(shortened.ReadOpcode(opcode), nullptr);
    EXPECT_EQ(opcode, 57);
    // ReadError hands the error over and forgets it, so a caller that needs it later must keep
    // this first result.
    EXPECT_EQ(shortened.ReadError().GetCode(), 120);
    EXPECT_TRUE(shortened.ReadError().IsOK());  // reported once
    shortened.ReadOpcode(opcode);
    EXPECT_EQ(opcode, 57);
    // The section lives until the end of the test, longer than the buffer, so it is unloaded while
    // the buffer still exists.
    shortened.Unload();
    delete heap;

    zcpAttCodeSection unloaded(static_cast<zctFormSet*>(nullptr), 13000, 0);
    // The opcode still holds 57 from the read before, so the 0 expected next is written by this
    // call. A section that was not loaded thus answers 0, not the 57 of a section that has ended.
    unloaded.ReadOpcode(opcode);
    EXPECT_EQ(opcode, 0);
    EXPECT_EQ(unloaded.GetHeaderSize(), 0u);
}

TEST(CodeSection, CallerAndReturnValue)
{
    zcpAttCodeSection caller(static_cast<zctFormSet*>(nullptr), 13000, 0);
    auto* parameters = reinterpret_cast<zcpLocalValue*>(&caller);  // only kept, never read
    // The procedure keeps the address of its caller, not a copy, so the caller has to outlive it;
    // here it is declared first and destroyed last. Neither section is loaded, as these links come
    // from the constructor alone.
    zcpAttCodeSection procedure(static_cast<zctFormSet*>(nullptr), &caller, parameters, 13300, 0);
    EXPECT_EQ(procedure.GetCallerSection(), &caller);
    EXPECT_EQ(procedure.GetCallerParameters(), parameters);
    EXPECT_EQ(procedure.GetReturnValue(), nullptr);
    EXPECT_EQ(caller.GetCallerSection(), nullptr);
}

class CalcAttributes : public fvtest::TemplateFiles {
protected:
    void TearDown() override
    {
        // The option is process-wide and would reach later tests. Resetting it here also covers a
        // test that an ASSERT ended early, before its own reset.
        zctGetGlobalOptions()->mRelaxVersionChecks = 0;
        fvtest::TemplateFiles::TearDown();
    }
};

TEST_F(CalcAttributes, SectionIdsAndFormTable)
{
    std::string file = Write("t.tpl", R"(<template><home group="1">
      <fixed id="3100"><rec>5732202020202020</rec><rec>5733202020202020</rec></fixed>
    </home></template>)");
    auto form = Form(file, {1}, "W3");
    // Section numbers count from 1 and the type is 12999 plus the number, so section 300 gets
    // 13299. User functions follow on directly: function 1 is 13300 and function 200 is 13499.
    EXPECT_EQ(zcaAttCodeSection(form.get(), 1, 0).GetAttributeType(), 13000);
    EXPECT_EQ(zcaAttCodeSection(form.get(), 300, 0).GetAttributeType(), 13299);
    zcaAttFormDependencyList table(form.get(), 0);
    {
        // The inner scope destroys both functions before the table is looked at again. The first
        // finds the table not loaded and the second finds it loaded, so only the first has
        // anything to undo.
        zcaAttUserFunction first(form.get(), nullptr, nullptr, 1, &table, nullptr, 0);
        EXPECT_EQ(first.GetAttributeType(), 13300);
        zcaAttUserFunction last(form.get(), nullptr, nullptr, 200, &table, nullptr, 0);
        EXPECT_EQ(last.GetAttributeType(), 13499);
    }
    EXPECT_FALSE(table.IsLoaded());  // the function that loaded it unloaded it

    // Attach loads a table that is not loaded and Detach unloads only that one.
    uint16_t origins[2] = {0, 3};
    zcaAttCodeSection section(form.get(), 0, 0);
    section.Attach(2, &table, origins);
    // Attach also gives the section its number: 12999 + 2 = 13001, although it was built with 0.
    EXPECT_EQ(section.GetAttributeType(), 13001);
    EXPECT_TRUE(table.IsLoaded());
    EXPECT_EQ(Text(section.GetFormID(1)), "W3      ");
    EXPECT_EQ(Text(section.GetFormID(7)), "        ");  // past the table
    // The origins array runs parallel to the table: index 1 is the table's second record, W3, and
    // its origin is 3.
    EXPECT_EQ(section.GetOrigin(1), 3);
    EXPECT_TRUE(table.Find(zctFormID("W2")));
    section.Detach();
    EXPECT_FALSE(table.IsLoaded());
    // This time the test loads the table itself, so the table stays loaded when the section lets
    // go of it.
    ASSERT_TRUE(table.Load().IsOK());
    section.Attach(1, &table, origins);
    section.Detach();
    EXPECT_TRUE(table.IsLoaded());
}

TEST_F(CalcAttributes, InformationListAndVersion)
{
    // Entry 0 names section 1 "TOTALS", entry 1 section 2 "X".
    std::string file = Write("t.tpl", R"(<template>
      <home group="1"><bytes id="2600">02 00 01 00 0a 00 02 00 11 00 54 4f 54 41 4c 53 00 58 00</bytes>
        <u32 id="2401">17</u32><bytes id="3130">02 00 f4 33 01 41 f4 33 01 42</bytes></home>
      <home group="2"><bytes id="2600">00 00</bytes><u32 id="2401">16</u32></home>
      <home group="3"><bytes id="2600">00 00</bytes><u32 id="2401">21</u32></home>
      <home group="4"><u32 id="2401">18</u32></home>
    </template>)");
    auto good = Form(file, {1}, "W3");
    zpError error(0);
    zcaCodeSectionInfoList list(error, good.get(), 0);
    ASSERT_TRUE(error.IsOK());
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(std::string(list.GetCodeSectionID(1).GetText()), "TOTALS");
    EXPECT_EQ(std::string(list.GetCodeSectionID(2).GetText()), "X");
    try {
        // A number that is not in the list is answered with an exception, not through the zpError,
        // so ADD_FAILURE is reached only if nothing was thrown.
        list.GetCodeSectionID(3);
        ADD_FAILURE();
    } catch (const zpExceptionBase& e) {
        EXPECT_EQ(e.GetErrorCode(), 6);
    }
    uint16_t number = 0;
    zpString name;
    // The lookups by number have not moved the walk: GetNext still begins with the first entry.
    ASSERT_TRUE(list.GetNext(number, name));
    EXPECT_EQ(number, 1);

    zcaAttFunctionNameMap names(good.get());
    zpError nameError(0);
    zpString fn;
    names.GetName(nameError, 13300, fn);
    EXPECT_EQ(std::string(fn.GetText()), "A");  // the first of two entries of that number
    EXPECT_EQ(names.GetNumber(nameError, "a"), 13300);
    names.GetName(nameError, 13301, fn);
    EXPECT_EQ(nameError.GetCode(), 11652);
    // With an error held the map is still walked: a name found gives its number, a miss keeps the error.
    EXPECT_EQ(names.GetNumber(nameError, "a"), 13300);
    EXPECT_EQ(nameError.GetCode(), 11652);
    zpError held(6);
    EXPECT_EQ(names.GetNumber(held, "nobody"), 0);
    EXPECT_EQ(held.GetCode(), 6);

    for (uint16_t group : {2, 3}) {
        auto form = Form(file, {group}, "W3");
        zpError refused(0);
        zcaCodeSectionInfoList bad(refused, form.get(), 0);
        EXPECT_EQ(refused.GetCode(), 10004) << group;
        zctGetGlobalOptions()->mRelaxVersionChecks = 1;
        zpError relaxed(0);
        zcaCodeSectionInfoList allowed(relaxed, form.get(), 0);
        EXPECT_TRUE(relaxed.IsOK());
        try {
            // The relaxed check lets the list load, but it has a count of 0, so any number is a
            // miss and gives the same code 6 as in a filled list.
            allowed.GetCodeSectionID(1);
            ADD_FAILURE();
        } catch (const zpExceptionBase& e) {
            EXPECT_EQ(e.GetErrorCode(), 6);
        }
        // Needed before the next pass as well: with the option still on, group 3 would be accepted
        // and its expected 10004 would not come.
        zctGetGlobalOptions()->mRelaxVersionChecks = 0;
    }

    auto without = Form(file, {4}, "W3");
    zpError missing(0);
    zcaCodeSectionInfoList absent(missing, without.get(), 0);
    EXPECT_EQ(missing.GetCode(), 202);
    try {
        // A list that could not be loaded is told apart from an empty one: the object exists after
        // the failed constructor, but a lookup throws another exception type with code 20 instead
        // of 6.
        absent.GetCodeSectionID(1);
        ADD_FAILURE();
    } catch (const zpCStringException& e) {
        EXPECT_EQ(e.GetErrorCode(), 20);
        EXPECT_STREQ(e.GetText(), "fData NULL in zcaCodeSectionInfoList::GetCodeSectionID");
    }
}

TEST_F(CalcAttributes, SectionPairs)
{
    // After the count come the pairs (4,1), (4,3) and (5,2) in ascending order. The cases below
    // try each of them, two gaps, (4,2) and (5,1), and (3,1), which lies before the first pair.
    std::string file = Write("t.tpl", R"(<template><home group="1">
      <bytes id="3000">03 00 04 00 01 00 04 00 03 00 05 00 02 00</bytes></home></template>)");
    auto form = Form(file, {1}, "W3");
    zpError error(0);
    zcaSectionPairList pairs(error, form.get());
    ASSERT_TRUE(error.IsOK());
    struct {
        uint16_t a, b;
        bool in;
    } cases[] = {{4, 2, false}, {4, 1, true}, {4, 3, true}, {5, 2, true}, {5, 1, false}, {3, 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(pairs.Contains(c.a, c.b), c.in) << c.a << "," << c.b;
    uint16_t a = 0, b = 0;
    ASSERT_TRUE(pairs.GetNext(a, b));
    EXPECT_EQ(a * 10 + b, 41);
}

TEST_F(CalcAttributes, DependencyTree)
{
    // Version 2; entries "abc" and "abd", each with one group.
    // entry = id (4) + group list: count, offset, group(id W2 (3) + count 2 + records).
    std::string entry1 = "03 61 62 63  01 00 06 00 00 00  02 57 32  02 00 03 c8 01 01";
    std::string entry2 = "03 61 62 64  01 00 06 00 00 00  02 57 32  01 00 02 02";
    // Offsets count from the list's own count word. The count and two offsets take 2 + 4 + 4 = 10
    // bytes (0a); entry1 is 4 + 6 + 3 + 2 + 4 = 19 bytes long, so entry2 starts at 29 (1d). A
    // change to entry1's length must change the second offset.
    std::string list = "02 00 0a 00 00 00 1d 00 00 00 " + entry1 + " " + entry2;
    std::string file = Write("t.tpl", "<template>"
                                      "<home group=\"1\"><bytes id=\"3110\">02 00 " + list + "</bytes></home>"
                                      "<home group=\"2\"><bytes id=\"3110\">01 00 " + list + "</bytes></home>"
                                      "<home group=\"3\"><bytes id=\"3110\">03 00 00 00</bytes></home>"
                                      "<home group=\"4\"><bytes id=\"3110\">02 00 01 00 06 00 00 00 "
                                      "09 41 41 41 41 41 41 41 41 41 00 00</bytes></home>"
                                      "</template>");
    auto set = FormSet(file, {1});
    zcaAttDepTree tree(set.get());
    ASSERT_TRUE(tree.Load().IsOK());
    zcaAttFormDepTree a;
    // The entry is stored in lower case and still found, and the id it gives back is in upper
    // case.
    ASSERT_TRUE(tree.FindFormEntry(zctFormID("ABC"), a));
    EXPECT_EQ(Text(a.GetFormID()), "ABC     ");
    zcaAttFormDepTree b;
    ASSERT_TRUE(tree.FindFormEntry(zctFormID("abd"), b));
    EXPECT_LT(a.GetFormID().Compare(b.GetFormID()), 0);
    EXPECT_FALSE(tree.FindFormEntry(zctFormID("ABE"), b));
    zcaAttFormDepList group;
    ASSERT_TRUE(a.FindGroup(zctFormID("W2"), group));
    uint16_t x = 0, y = 0;
    ASSERT_TRUE(group.GetNext(x, y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 200);  // the calculation layer stops its walk here for a form of fewer sections
    ASSERT_TRUE(group.GetNext(x, y));
    EXPECT_FALSE(group.GetNext(x, y));

    // Group 2 holds the same list as the accepted group 1, so its version 1 alone makes it fail.
    // Group 3 has version 3, and group 4 has the right version but an id of nine characters, one
    // more than an id can hold.
    for (uint16_t g : {2, 3, 4}) {
        auto other = FormSet(file, {g});
        zcaAttDepTree refused(other.get());
        EXPECT_EQ(refused.Load().GetCode(), 215) << g;
        EXPECT_FALSE(refused.IsLoaded());
    }
}

TEST_F(CalcAttributes, FormSetDependencyChain)
{
    // An element is four texts, each behind its length byte, and a section byte: S2026, W2, WAGES,
    // W3 and 1.
    std::string element = "05 53 32 30 32 36 02 57 32 05 57 41 47 45 53 02 57 33 01";
    std::string file = Write("t.tpl", "<template>"
                                      "<home group=\"1\"><bytes id=\"3115\">01 00 01 00 " + element + "</bytes></home>"
                                      "<home group=\"2\"><bytes id=\"3115\">01 00 00 00</bytes></home>"
                                      "<home group=\"3\"><bytes id=\"3115\">02 00 00 00</bytes></home>"
                                      "</template>");
    auto set = FormSet(file, {1, 2});
    int lists = 0;
    // The index picks among the lists of the chosen home groups, and the loop has no other end
    // than the first list that fails to load. The list of group 2 has no elements but loads and is
    // counted, so the walk stops at index 2.
    for (uint16_t index = 0;; ++index) {
        zcaAttFormSetDependencyList list(set.get(), 3115, index);
        zpError error = list.Load();
        if (error.IsError())
            break;
        ++lists;
        if (index == 0) {
            uint16_t at = 9;
            ASSERT_TRUE(list.Find("S2026", at));
            EXPECT_EQ(at, 0);
            EXPECT_FALSE(list.Find("s2026", at));  // exact
            zcaAttFormSetDependency e;
            ASSERT_TRUE(list.GetAt(0, e).IsOK());
            zctFormID field;
            e.GetSourceFieldID(field);
            EXPECT_EQ(Text(field), "WAGES   ");
            uint8_t section = 0;
            e.GetTargetSection(section);
            EXPECT_EQ(section, 1);
        }
    }
    EXPECT_EQ(lists, 2);
    auto wrong = FormSet(file, {3});
    zcaAttFormSetDependencyList refused(wrong.get(), 3115, 0);
    EXPECT_EQ(refused.Load().GetCode(), 215);
    auto none = FormSet(file, {});
    zcaAttFormSetDependencyList absent(none.get(), 3115, 0);
    EXPECT_EQ(absent.Load().GetCode(), 202);
}

TEST_F(CalcAttributes, FieldLists)
{
    // Two sections: section 1 reads fields 2 and 5, section 2 none; section 1 reads W2 WAGES.
    std::string file = Write("t.tpl", R"(<template><home group="1">
      <bytes id="2700">02 00 00 00 0a 00 00 00 10 00 02 00 02 00 05 00 00 00</bytes>
      <bytes id="2900">01 00 00 00 06 00 02 00 57 32 20 20 20 20 20 20 57 41 47 45 53 20 20 20
                                        5f 5f 53 54 46 4d 5f 5f 43 54 4c 4e 55 4d 20 20</bytes>
      <fields id="1900"><field id="WAGES" kind="11"/><field id="CTLNUM" kind="7"/></fields>
    </home></template>)");
    auto form = Form(file, {1}, "W3");
    zcaAttFieldListList reads(form.get(), 2700, 0);
    ASSERT_TRUE(reads.Load().IsOK());
    zcaAttLocalFieldList local;
    // Sections count from 1 here, so 0 is refused just like 3, which is one past the last.
    EXPECT_EQ(reads.GetAt(local, 0).GetCode(), 5);
    EXPECT_EQ(reads.GetAt(local, 3).GetCode(), 5);
    ASSERT_TRUE(reads.GetAt(local, 1).IsOK());
    EXPECT_TRUE(local.Contains(5));
    EXPECT_FALSE(local.Contains(3));
    EXPECT_EQ(local.GetNext(), 2);
    ASSERT_TRUE(reads.GetAt(local, 2).IsOK());
    EXPECT_EQ(local.GetCount(), 0);
    EXPECT_EQ(local.GetSize(), 2u);

    zcaAttFieldListList external(form.get(), 2900, 0);
    ASSERT_TRUE(external.Load().IsOK());
    zcaAttExternalFieldList list;
    ASSERT_TRUE(external.GetAt(list, 1).IsOK());
    EXPECT_TRUE(list.Contains(zctFormID("W2"), zctFormID("WAGES")));
    EXPECT_FALSE(list.Contains(zctFormID("W2"), zctFormID("FEDWH")));
    // W2 WAGES is field 1 of this form, not in the local list {2, 5}; CTLNUM (2) of the parent is.
    zpError error(0);
    EXPECT_EQ(list.ReferencesLocalField(error, form.get(), local, 0, 1), 0);  // local is section 2's: empty
    // The local list object is used again for each section, so it must be set back to section 1.
    // The next two calls then differ only in the last argument, and the parent's CTLNUM counts
    // only when that is 1.
    ASSERT_TRUE(reads.GetAt(local, 1).IsOK());
    EXPECT_EQ(list.ReferencesLocalField(error, form.get(), local, 0, 0), 0);
    EXPECT_EQ(list.ReferencesLocalField(error, form.get(), local, 0, 1), 1);
    EXPECT_TRUE(error.IsOK());
    // A start beyond the records cannot be read: no answer, and the error says so.
    EXPECT_EQ(list.ReferencesLocalField(error, form.get(), local, 2, 1), 0);
    EXPECT_TRUE(error.IsError());
}

}  // namespace
