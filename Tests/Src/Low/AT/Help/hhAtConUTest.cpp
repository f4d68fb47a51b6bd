// Parsing expanded help text into content units, and the records each kind reads.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <memory>

#include "Src/Low/AT/Help/hhAtConU.h"
#include "Src/Low/AT/Help/hhAtCont.h"
#include "Tests/Src/Low/AT/Help/hhBlocks.h"

using namespace hhtest;

namespace {

// The outcome of one parse as plain values, so it stays usable after the content element is gone.
struct Parsed {
    Error_t_t code = 0;
    std::vector<std::string> units;  // class id, style, line end, text
};

std::string Describe(const zhhAttContentUnit& u)
{
    std::string s = std::to_string(u.GetClassID()) + "/" + std::to_string(u.GetStyle()) + "/" +
                    std::to_string(u.GetLineEnd());
    // Only text runs carry text to show. Other kinds, such as a variable, end after the three
    // numbers, as in "1294/0/0".
    if (auto* run = dynamic_cast<const zhhAttTextRun*>(&u))
        s += ":" + run->GetText();
    return s;
}

// Runs the steps in the order the element needs: the data, then Expand, then Parse. The caller
// supplies the storage because SetData is given a pointer into it, and units may be read again
// after the return. It must live as long as the element is used.
Parsed Parse(const Block& text, zhhAttContent& element, Block& storage)
{
    storage = Content(text);
    element.SetData(storage.data(), static_cast<uint32_t>(storage.size()));
    zpError error(0);
    element.Expand(error, nullptr);
    element.Parse(error);
    Parsed p;
    p.code = error.GetCode();
    for (uint16_t i = 0; i < element.GetUnitCount(); ++i)
        p.units.push_back(Describe(*element.GetUnit(i)));
    return p;
}

Parsed Parse(const Block& text)
{
    // Element and storage end with this call. That is fine here, since the result holds only
    // copied strings.
    zhhAttContent element;
    Block storage;
    return Parse(text, element, storage);
}

// An address record of one level and a field part.
Block Address(uint8_t levelKind, const std::string& form, uint16_t number, uint8_t indexKind,
              const std::string& field, uint16_t index)
{
    // The leading 1 is the number of levels. With eight-byte ids and two-byte numbers the record
    // comes to 1 + 1 + 8 + 2 + 1 + 8 + 2 = 23 bytes.
    Block b{1, levelKind};
    Id(b, form);
    W(b, number);
    b.push_back(indexKind);
    Id(b, field);
    W(b, index);
    return b;
}

}  // namespace

TEST(HelpContentParse, UnitsInTextOrder)
{
    struct Case {
        const char* name;
        Block text;
        std::vector<std::string> units;
    };
    // Byte 8 has two meanings. While a style is open it closes the style and the line goes on, so
    // in {2, 7, 'x', 8, 'y'} x has style 7 and y has style 0 on the same line. With no style open
    // it ends the line, even if that leaves an empty run. A variable is byte 7 and five more
    // bytes, after which text goes on as a new run.
    const Case cases[] = {
        {"run ends its line", {'a', 'b', 8}, {"1290/0/1:ab"}},
        {"style closes, paragraph stays", {2, 7, 'x', 8, 'y'}, {"1290/7/0:x", "1290/0/0:y"}},
        {"end first is an empty line", {8, 'z'}, {"1290/0/1:", "1290/0/0:z"}},
        {"variable between runs", {'a', 'b', 'c', 'd', 'e', 7, 2, 0, 0, 0, 0, 'f'},
         {"1290/0/0:abcde", "1294/0/0", "1290/0/0:f"}},
        {"stray control bytes are stepped over", {0, 'a', 1, 3, 'b'}, {"1290/0/0:a", "1290/0/0:b"}},
        {"tab and line feed belong to the run", {'a', 9, 'b', 10, 'c'}, {"1290/0/0:a\tb\nc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.code, 0);
        EXPECT_EQ(p.units, c.units);
    }
}

TEST(HelpContentParse, VariableTakesItsFormat)
{
    zhhAttContent element;
    Block storage;
    // Straight after a variable, byte 3 introduces its format and takes the next byte with it,
    // here 2. Elsewhere in the text a 3 is just stepped over, as in the stray-bytes case above.
    const Parsed p = Parse({7, 2, 0, 0, 0, 0, 3, 2, 'x'}, element, storage);
    ASSERT_EQ(p.code, 0);
    ASSERT_EQ(p.units.size(), 2u);
    auto* variable = dynamic_cast<zhhAttVariable*>(element.GetUnit(0));
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable->GetVariable(), 2);
    EXPECT_EQ(variable->GetFormat(), 2u);
    EXPECT_EQ(p.units[1], "1290/0/0:x");
    // The same variable twice is one key.
    Block twice{7, 5, 0, 1, 0, 0, 7, 5, 0, 1, 0, 0};
    zhhAttContent other;
    Parse(twice, other, storage);
    std::vector<zhhExternalKey> keys;
    zpError error(0);
    other.CollectExternalRefs(error, keys);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], (zhhExternalKey{5, 1, 0}));
}

TEST(HelpContentParse, GotoLineEndsTheParagraph)
{
    // The goto line stands on a line of its own: it closes the line of the run before it and its
    // own as well, so both show line end 1 and b starts afresh.
    Block text = {'a', 4};
    Add(text, Address(1, "W2", 0, 0, "BOX1", 0));
    text.push_back('b');
    zhhAttContent element;
    Block storage;
    const Parsed p = Parse(text, element, storage);
    ASSERT_EQ(p.code, 0);
    EXPECT_EQ(p.units, (std::vector<std::string>{"1290/0/1:a", "1292/0/1", "1290/0/0:b"}));
    auto* gotoLine = dynamic_cast<zhhAttGotoLine*>(element.GetUnit(1));
    std::vector<zhhAttAddressLevel> levels;
    zhhAttFieldPart field;
    zpError error(0);
    gotoLine->ReadLevels(error, levels, field);
    ASSERT_EQ(levels.size(), 1u);
    // The ids are eight characters padded with blanks and are read here by length, not up to a
    // closing zero.
    EXPECT_EQ(std::string(levels[0].id, 8), "W2      ");
    EXPECT_EQ(std::string(field.fieldId, 8), "BOX1    ");
}

TEST(HelpContentParse, LinksAndReferences)
{
    Block text;
    // A hyperlink with a literal target and no display variable.
    text.push_back(5);
    // Within the link, byte 1 closes each text. The 8 before the display text marks it as literal,
    // with no variable in front.
    Add(text, Bytes("Wages"));
    text.push_back(1);
    Add(text, Bytes("W2W3"));
    text.push_back(1);
    text.push_back(8);
    Add(text, Bytes("see wages"));
    text.push_back(1);
    // A help link to W2 box 12.
    text.push_back(12);
    Id(text, "W2");
    text.push_back(0);
    Id(text, "BOX12");
    text.push_back(0);
    text.push_back(8);
    Add(text, Bytes("box 12"));
    text.push_back(1);
    // A value reference with format 2 and an external id, then a table with one column.
    text.push_back(6);
    text.push_back(3);
    text.push_back(2);
    // Kind 3 makes the level number 4 an external key, and index kind 2 does the same for index 9.
    // The table's address below uses kinds 1 and 0 and adds no keys.
    Add(text, Address(3, "W2", 4, 2, "BOX1", 9));
    W(text, 0);
    text.push_back(15);
    Add(text, Address(1, "W2", 0, 0, "BOX1", 0));
    // The word after an address is its external address id. The value reference above has 0 there,
    // which means none, so only 7 is collected.
    W(text, 7);
    text.push_back(8);
    text.push_back(1);
    Id(text, "BOX1");
    W(text, 50);
    W(text, 1);
    W(text, 2);
    W(text, 0);
    zhhAttContent element;
    Block storage;
    const Parsed p = Parse(text, element, storage);
    ASSERT_EQ(p.code, 0);
    ASSERT_EQ(p.units.size(), 4u);
    auto* link = dynamic_cast<zhhAttHyperTo*>(element.GetUnit(0));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetTargetName(), "Wages");
    EXPECT_EQ(link->GetTargetFormSet(), "W2W3");
    EXPECT_TRUE(link->IsTargetLiteral());
    EXPECT_EQ(link->GetDisplayVariable(), nullptr);
    EXPECT_EQ(link->GetText(), "see wages");
    auto* help = dynamic_cast<zhhAttHyperToHelp*>(element.GetUnit(1));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetFieldID(), "BOX12   ");
    {
        zpError idError(0);
        zctFormID* form = nullptr;
        zctFormID* field = nullptr;
        EXPECT_TRUE(help->GetTargetIDs(idError, form, field).IsOK());
        // GetTargetIDs hands over two new ids that the caller must delete. They are taken into
        // owners before the asserts, so a failing one does not leak them.
        const std::unique_ptr<zctFormID> ownForm(form), ownField(field);
        ASSERT_NE(form, nullptr);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(std::string(form->GetChars(), 8), help->GetFormID());
        EXPECT_EQ(std::string(field->GetChars(), 8), "BOX12   ");
    }
    auto* value = dynamic_cast<zhhAttValueReference*>(element.GetUnit(2));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetFormat(), 2u);
    std::vector<zhhExternalKey> keys;
    zpError error(0);
    element.CollectExternalRefs(error, keys);
    // Keys come in the order they are met within the address: the level number first, then the
    // index.
    EXPECT_EQ(keys, (std::vector<zhhExternalKey>{{4, 0, 0}, {9, 0, 0}}));
    std::vector<uint16_t> ids;
    element.CollectExternalAddresses(error, ids);
    EXPECT_EQ(ids, (std::vector<uint16_t>{7}));
    auto* table = dynamic_cast<zhhAttTableReference*>(element.GetUnit(3));
    ASSERT_NE(table, nullptr);
    std::vector<zhhAttColSpec_t> specs;
    table->ReadColumnSpecs(error, specs);
    ASSERT_EQ(specs.size(), 1u);
    EXPECT_EQ(specs[0].width, 50);
    EXPECT_EQ(specs[0].alignment, 2u);
}

TEST(HelpContentParse, EveryCutRecordIsAnError)
{
    // Each record cut at every byte: a coded error or fewer units, never a read past the text.
    std::vector<Block> records;
    Block value{6, 3, 1};
    Add(value, Address(1, "W2", 0, 0, "BOX1", 0));
    W(value, 0);
    records.push_back(value);
    Block gotoLine{4};
    Add(gotoLine, Address(1, "W2", 0, 0, "BOX1", 0));
    records.push_back(gotoLine);
    // Here both the target and the display text use a variable: 8 and 7 lead in the target's, and
    // a 7 instead of an 8 leads in the display's. Cuts therefore also fall inside nested
    // variables.
    Block link{5, 8, 7, 1, 0, 0, 0, 0, 1};
    Add(link, Bytes("S"));
    link.push_back(1);
    Add(link, {7, 2, 0, 0, 0, 0, 'x', 1});
    records.push_back(link);
    records.push_back({7, 1, 0, 0, 0, 0});
    for (const Block& record : records) {
        // Starts at one byte, so the record's code is always there, and stops one short of the
        // full length. The whole record is parsed after the loop to show that only the cuts caused
        // the errors.
        for (size_t cut = 1; cut < record.size(); ++cut) {
            SCOPED_TRACE(cut);
            // A heap copy of exactly the cut bytes lets the sanitizer see any overrun.
            const Parsed p = Parse(Block(record.begin(), record.begin() + cut));
            EXPECT_EQ(p.code, khhAttErrMalformed);
            // A record that breaks off must not leave a half-read unit behind for later code to
            // use.
            EXPECT_TRUE(p.units.empty());
        }
        EXPECT_EQ(Parse(record).code, 0);
    }
}

TEST(HelpContentUnitStyle, ByNameAndSwitches)
{
    zhhAttTextRun run;
    zpError error(0);
    run.SetStyleByName(error, "MainBold");
    EXPECT_EQ(run.GetStyle(), 12u);
    // An unknown name sets the error and keeps the style set before it, 12, instead of falling
    // back to 0.
    run.SetStyleByName(error, "loud");
    EXPECT_EQ(error.GetCode(), 11317);
    EXPECT_EQ(run.GetStyle(), 12u);
    struct Case {
        uint32_t from;
        bool bold;
        uint16_t on;
        uint32_t to;
    };
    // In these switches 0 is plain, 1 bold, 19 italic and 3 both. Bold on turns 19 into 3, and
    // bold off turns 3 back into 19, so the other switch is kept. Style 7 belongs to neither and
    // stays as it is.
    const Case cases[] = {{19, true, 1, 3}, {0, true, 1, 1},  {3, true, 0, 19},  {1, true, 0, 0},  {7, true, 0, 7},
                          {1, false, 1, 3}, {0, false, 1, 19}, {3, false, 0, 1}, {19, false, 0, 0}, {7, false, 0, 7}};
    for (const Case& c : cases) {
        run.SetStyle(c.from);
        c.bold ? run.SetBold(c.on) : run.SetItalic(c.on);
        EXPECT_EQ(run.GetStyle(), c.to) << c.from << (c.bold ? " bold " : " italic ") << c.on;
    }
}
