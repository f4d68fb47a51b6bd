// The name and form-id content maps: look-ups, reshaping, finishing and their stored forms.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/SS/Hlx_Help/hhFormMp.h"
#include "Src/High/SS/Hlx_Help/hhNameMp.h"
#include "Tests/Src/High/SS/Hlx_Help/hbTestSupport.h"

namespace {

// Exercises two content maps: one finds help by name, the other by form id, kind and title. Tests
// fill a map with Add, close it with Sort or Finish, and compare what Find returns. The stored
// form is checked by writing a map to bytes, reading them into a fresh map and asking both the
// same questions. Hand-made damaged bytes show which error code a failed read gives. Errors travel
// in a zpError that keeps its first failure until the test clears it, so the order of the calls
// and the code checks matters.
std::string Id8(const std::string& text)
{
    std::string id = text;
    // Pads with blanks to the fixed width of a form id: "W2" becomes "W2" and six blanks. Text
    // longer than eight characters would be cut to eight.
    id.resize(8, ' ');
    return id;
}

uint16_t FormCell(const zhhFormIDContentMap& map, uint16_t kind, const std::string& form, const char* title)
{
    // Find fills subfile only as an output, and the conditional reads it after the call has
    // finished. A miss and a cell that holds 65535 both come back as 65535, so callers test for
    // "no help here" with that one number.
    uint16_t subfile = 0;
    return map.Find(kind, Id8(form).data(), zpString(title), subfile) != 0 ? subfile : 65535;
}

// Reads a map from bytes and returns it even when the read failed. The result of the read goes to
// code, so a caller looks there before it trusts any look-up. The map's own constructor gets a
// separate error, which is not reported.
template <class Map>
Map ReadBack(const std::string& bytes, Error_t_t& code)
{
    zpError error(0);
    Map map(error);
    code = hbtest::ReadBack(bytes, hbtest::kBinary, [&](zpError& e, zosStream& in) { map.Read(e, in); });
    return map;
}

}  // namespace

TEST(HelpNameMap, LookUpsIgnoreCaseAndTheFirstRegisteredWins)
{
    zpError error(0);
    zhhNameContentMap map(error);
    map.Add(error, zpString("Box 12 Codes"), khhKindTopic, 3, 8101, 7);
    map.Add(error, zpString("alpha"), khhKindNamedFAQ, 1, 0, 0);
    // Same name in other letter case, with different numbers. The look-up below must still give 3,
    // 8101 and 7 from the first Add, not 5, 8100 and 1. Sort therefore has to keep the first of
    // two equal names in front.
    map.Add(error, zpString("BOX 12 codes"), khhKindTopic, 5, 8100, 1);
    map.Sort(error);
    ASSERT_EQ(error.GetCode(), 0);
    uint32_t kind = 0;
    uint16_t subfile = 0, v1 = 0, v2 = 0;
    ASSERT_EQ(map.Find(zpString("box 12 codes"), kind, subfile, v1, v2), 1);
    EXPECT_EQ(kind, khhKindTopic);
    EXPECT_EQ(subfile, 3);
    EXPECT_EQ(v1, 8101);
    EXPECT_EQ(v2, 7);
    EXPECT_EQ(map.Find(zpString("beta"), kind, subfile, v1, v2), 0);
}

TEST(HelpNameMap, WrittenAndReadBackAnswersTheSame)
{
    zpError error(0);
    zhhNameContentMap map(error);
    const char* names[] = {"Wages", "Box 12 codes", "Common questions", "\xE9t\xE9"};
    // The counter makes the entries tell apart: even ones are topics, odd ones named FAQs. "Box 12
    // codes" is number 1, so it gets subfile 1 and the values 8101 and 1, and a mix-up between
    // entries or columns would show.
    uint16_t n = 0;
    for (const char* name : names)
        map.Add(error, zpString(name), n % 2 ? khhKindNamedFAQ : khhKindTopic, n, uint16_t(8100 + n), n), ++n;
    map.Sort(error);
    const std::string bytes = hbtest::Written(hbtest::kBinary, [&](zpError& e, zosStream& out) { map.Write(e, out); });
    Error_t_t code = 0;
    zhhNameContentMap back = ReadBack<zhhNameContentMap>(bytes, code);
    ASSERT_EQ(code, 0);
    // The map read back is sorted before it is searched, just as the written one was before it was
    // stored.
    back.Sort(error);
    for (const char* name : names) {
        uint32_t k1 = 0, k2 = 0;
        uint16_t s1 = 0, s2 = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0;
        EXPECT_EQ(map.Find(zpString(name), k1, s1, a1, b1), 1);
        EXPECT_EQ(back.Find(zpString(name), k2, s2, a2, b2), 1);
        // All four outputs are compared as one list, so a failure prints both sets of values
        // beside the name.
        EXPECT_EQ(std::vector<uint32_t>({k1, s1, a1, b1}), std::vector<uint32_t>({k2, s2, a2, b2})) << name;
    }
}

TEST(HelpNameMap, AFullPoolRefusesTheNextName)
{
    zpError error(0);
    zhhNameContentMap map(error);
    const std::string name(254, 'N');
    int added = 0;
    // The bound of 1000 only ends the loop if the pool never reports that it is full. Normally the
    // error stops it, and the refused name is not counted.
    while (error.IsOK() && added < 1000) {
        map.Add(error, zpString(name), khhKindTopic, 0, 0, 0);
        if (error.IsOK())
            ++added;
    }
    EXPECT_EQ(error.GetCode(), 11316);
    // Each name takes 254 characters and a terminator, 255 bytes. 65535 / 255 is 257 with nothing
    // left over, so 257 names fill the pool to its last byte and the 258th is refused.
    EXPECT_EQ(added, 65535 / 255);
    EXPECT_EQ(map.GetPoolCapacity(), 65535u);
}

TEST(HelpNameMap, DamagedStoredFormsAreRefused)
{
    struct Case {
        const char* what;
        std::string bytes;
        Error_t_t code;
    };
    // The cases show the layout: a four-byte pool length with the high byte first, the pool, a
    // two-byte entry count, then nine bytes an entry starting with a two-byte name offset and a
    // kind byte. Lengths are given because the bytes contain zeros. The literals are split so that
    // a hex escape cannot swallow the letter after it. Only running out of bytes gives 146;
    // contents that contradict themselves give 11315.
    const Case cases[] = {
        {"pool over 65535", std::string("\x00\x01\x00\x00", 4), 11315},
        {"name unterminated", std::string("\x00\x00\x00\x02" "AB" "\x00\x00", 8), 11315},
        {"offset outside", std::string("\x00\x00\x00\x02" "A\0" "\x00\x01" "\x00\x05\x02\x00\x00\x00\x00\x00\x00", 17), 11315},
        {"kind unknown", std::string("\x00\x00\x00\x02" "A\0" "\x00\x01" "\x00\x00\x07\x00\x00\x00\x00\x00\x00", 17), 11315},
        {"cut short", std::string("\x00\x00\x00\x02" "A\0" "\x00\x02" "\x00\x00\x02", 11), 146},
    };
    for (const Case& c : cases) {
        Error_t_t code = 0;
        ReadBack<zhhNameContentMap>(c.bytes, code);
        EXPECT_EQ(code, c.code) << c.what;
    }
}

TEST(HelpFormMap, ColumnsRowsAndReshaping)
{
    zpError error(0);
    zhhFormIDContentMap map(error);
    map.Add(error, khhKindForm, zpString("Tax help"), Id8("W2").data(), 1);
    map.Add(error, khhKindForm, zpString("Instructions"), Id8("W2").data(), 2);
    map.Add(error, khhKindForm, zpString("Tax help"), Id8("W3").data(), 3);
    map.Add(error, khhKindForm, zpString("Tax help"), Id8("A1").data(), 4);
    ASSERT_EQ(map.GetFormColumnCount(), 2);
    // A third title after three forms moves every row to the longer row length.
    map.Add(error, khhKindForm, zpString("Notes"), Id8("W3").data(), 5);
    ASSERT_EQ(error.GetCode(), 0);
    // Three rows of three cells, in the order the forms were added: W2, W3, A1. "Notes" is column
    // 2 and W3 is row 1, so its 5 stands at 1 * 3 + 2 = 5. The loop below checks that reshaping
    // left 65535 in the unused rest of the table.
    const std::vector<uint16_t> cells(map.GetFormTable().begin(), map.GetFormTable().begin() + 9);
    EXPECT_EQ(cells, std::vector<uint16_t>({1, 2, 65535, 3, 65535, 5, 4, 65535, 65535}));
    for (size_t i = 9; i < map.GetFormTable().size(); ++i)
        ASSERT_EQ(map.GetFormTable()[i], 65535) << i;
    map.Add(error, khhKindField, zpString("Field help"), Id8("W3").data(), 6);
    // The title given with a form FAQ is not part of its key: the look-up after Finish finds 7
    // with an empty title.
    map.Add(error, khhKindFormFAQ, zpString("ignored"), Id8("A1").data(), 7);
    map.Finish(error);
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(FormCell(map, khhKindForm, "W2", "tax HELP"), 1);
    EXPECT_EQ(FormCell(map, khhKindForm, "W2", "Instructions"), 2);
    EXPECT_EQ(FormCell(map, khhKindForm, "W3", "Tax help"), 3);
    EXPECT_EQ(FormCell(map, khhKindForm, "A1", "Tax help"), 4);
    EXPECT_EQ(FormCell(map, khhKindForm, "W3", "notes"), 5);
    EXPECT_EQ(FormCell(map, khhKindForm, "W2", "Notes"), 65535);
    EXPECT_EQ(FormCell(map, khhKindField, "W3", "Field help"), 6);
    EXPECT_EQ(FormCell(map, khhKindFormFAQ, "A1", ""), 7);
    EXPECT_EQ(FormCell(map, khhKindFormFAQ, "W2", ""), 65535);
    EXPECT_EQ(FormCell(map, khhKindTopic, "W2", "Tax help"), 65535);
    map.Add(error, khhKindTopic, zpString(), Id8("W2").data(), 1);
    EXPECT_EQ(error.GetCode(), 11310);
}

TEST(HelpFormMap, AFinishedMapTakesNoNewRowsOrTitles)
{
    zpError error(0);
    zhhFormIDContentMap map(error);
    map.Add(error, khhKindForm, zpString("Tax help"), Id8("W2").data(), 1);
    map.Finish(error);
    ASSERT_EQ(error.GetCode(), 0);
    // A cell the sorted map already has may change.
    map.Add(error, khhKindForm, zpString("Tax help"), Id8("W2").data(), 2);
    ASSERT_EQ(error.GetCode(), 0);
    EXPECT_EQ(FormCell(map, khhKindForm, "W2", "Tax help"), 2);
    // A new row or column would sit where the binary search never looks.
    const struct {
        const char* form;
        const char* title;
    } refused[] = {{"A1", "Tax help"}, {"W2", "Notes"}};
    for (const auto& c : refused) {
        // A set error stays set, so it is cleared to let each refusal be judged on its own.
        error = 0;
        map.Add(error, khhKindForm, zpString(c.title), Id8(c.form).data(), 3);
        EXPECT_EQ(error.GetCode(), 11310) << c.form << " " << c.title;
        EXPECT_EQ(FormCell(map, khhKindForm, c.form, c.title), 65535);
    }
    EXPECT_EQ(FormCell(map, khhKindForm, "W2", "Tax help"), 2);
}

TEST(HelpFormMap, WrittenAndReadBackAnswersTheSame)
{
    zpError error(0);
    zhhFormIDContentMap map(error);
    const char* forms[] = {"W3", "W2", "ZZ", "A"};
    uint16_t s = 0;
    // Each form takes three numbers in a row: W3 gets 0 to 2, W2 gets 3 to 5, ZZ gets 6 to 8 and A
    // gets 9 to 11. The forms are added out of order, so Finish has rows to sort before the map is
    // written.
    for (const char* f : forms) {
        map.Add(error, khhKindForm, zpString("B title"), Id8(f).data(), s++);
        map.Add(error, khhKindField, zpString("a title"), Id8(f).data(), s++);
        if (s % 3)
            map.Add(error, khhKindFormFAQ, zpString(), Id8(f).data(), s++);
    }
    map.Finish(error);
    const std::string bytes = hbtest::Written(hbtest::kBinary, [&](zpError& e, zosStream& out) { map.Write(e, out); });
    Error_t_t code = 0;
    // Unlike the name map, this one is searched straight after reading. The stored rows are
    // already in order, because the map was finished before it was written. The title "none"
    // compares misses too.
    zhhFormIDContentMap back = ReadBack<zhhFormIDContentMap>(bytes, code);
    ASSERT_EQ(code, 0);
    for (const char* f : forms)
        for (uint16_t kind : {khhKindForm, khhKindField, khhKindFormFAQ})
            for (const char* title : {"B title", "A TITLE", "none"})
                EXPECT_EQ(FormCell(back, kind, f, title), FormCell(map, kind, f, title)) << f << kind << title;
}

TEST(HelpFormMap, AnEmptyMapStoresOnlyZeroCounts)
{
    zpError error(0);
    zhhNameContentMap names(error);
    zhhFormIDContentMap forms(error);
    forms.Finish(error);
    EXPECT_EQ(hbtest::Written(hbtest::kBinary, [&](zpError& e, zosStream& out) { names.Write(e, out); }),
              std::string(6, '\0'));
    EXPECT_EQ(hbtest::Written(hbtest::kBinary, [&](zpError& e, zosStream& out) { forms.Write(e, out); }),
              std::string(18, '\0'));
    Error_t_t code = 0;
    zhhFormIDContentMap back = ReadBack<zhhFormIDContentMap>(std::string(18, '\0'), code);
    EXPECT_EQ(code, 0);
    // No cells were stored, yet the map read back still has its starting table of 256 cells.
    EXPECT_EQ(back.GetFormTable().size(), 256u);
}

TEST(HelpFormMap, ATableBeyond16384CellsFailsTheBuild)
{
    zpError error(0);
    zhhFormIDContentMap map(error);
    char id[9];
    int rows = 0;
    for (; rows < 20000 && error.IsOK(); ++rows) {
        // "F" and seven digits make exactly eight characters, so the id needs no blanks, and the
        // ninth byte holds the terminator. Each number gives a new row.
        std::snprintf(id, sizeof id, "F%07d", rows);
        map.Add(error, khhKindFormFAQ, zpString(), id, 1);
    }
    EXPECT_EQ(error.GetCode(), 5);
    // The loop adds one to rows after the failing Add, before it looks at the error. So 16384 rows
    // of one cell each went in, and the 16385th was refused.
    EXPECT_EQ(rows, 16385);
}

TEST(HelpFormMap, DamagedStoredFormsAreRefused)
{
    auto row = [](const char* id) { return Id8(id); };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The first case stores W3 before W2, which a binary search could not use. The second has a
    // single row but a cell count of 5 that does not fit it. Both must end in an error instead of
    // a map that answers wrongly.
    const Case cases[] = {
        {"rows out of order", std::string("\x00\x02", 2) + row("W3") + row("W2") + std::string(16, '\0')},
        {"cell count wrong", std::string("\x00\x01", 2) + row("W2") + std::string("\0\0\0\0\0\0\0\x05", 8) +
                                 std::string(8, '\0')},
    };
    for (const Case& c : cases) {
        Error_t_t code = 0;
        ReadBack<zhhFormIDContentMap>(c.bytes, code);
        EXPECT_EQ(code, 11315) << c.what;
    }
}
