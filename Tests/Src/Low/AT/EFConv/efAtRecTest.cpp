// The e-file code, record-list and statement attributes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Src/Low/AT/EFConv/efAtInfo.h"
#include "Src/Low/AT/EFConv/efAtRec.h"
#include "Src/Low/AT/PCodCalc/caAtCode.h"
#include "Tests/Src/Low/AT/EFConv/efAtFixture.h"

namespace {

class EFileCodeAttributes : public eftest::AttributeFiles {
protected:
    // A procedure's block: its record-procedure byte, then a section of one opcode.
    std::vector<uint8_t> Procedure(uint8_t record)
    {
        std::vector<uint8_t> section = Bytes(R"(<codeSection id="17003"><code>39</code></codeSection>)");
        EXPECT_FALSE(section.empty());
        std::vector<uint8_t> procedure;
        procedure.reserve(section.size() + 1);
        procedure.push_back(record);
        for (uint8_t b : section)
            procedure.push_back(b);
        return procedure;
    }
};

TEST_F(EFileCodeAttributes, RecordListFindsProceduresAndPORNames)
{
    auto set = Set(R"(<efRecords id="3503"><proc number="1" name="MAINRECORD"/><proc number="2" name="W2EFPOR__"/>
        <proc number="3" name="EFPOR__"/><proc number="4" name="AEFPOR__EFPOR__"/><proc number="5" name="W2efpor__"/>
      </efRecords>)");
    zefAttRecordList list(set.get());
    ASSERT_TRUE(list.Load().IsOK());
    zpError err(0);
    EXPECT_EQ(list.FindProcedure(err, zpString("mainrecord")), 1);
    EXPECT_TRUE(err.IsOK());
    EXPECT_EQ(list.FindProcedure(err, zpString("NOSUCH")), 0);
    EXPECT_EQ(err.GetCode(), 11652);
    std::ostringstream printed;
    err.Print(printed, "\n");
    EXPECT_NE(printed.str().find("EF Procedure not found: NOSUCH"), std::string::npos) << printed.str();
    struct {
        uint16_t number;
        uint16_t por;
    } cases[] = {{2, 1}, {3, 0}, {4, 0}, {5, 0}, {1, 0}};
    for (const auto& c : cases) {
        zpError e(0);
        EXPECT_EQ(list.IsPORProcedure(e, c.number), c.por) << c.number;
        EXPECT_TRUE(e.IsOK());
    }
    zpError e(0);
    EXPECT_EQ(list.IsPORProcedure(e, 9), 0);
    EXPECT_EQ(e.GetCode(), 11652);
    EXPECT_EQ(list.IsPORProcedure(e, 2), 0);  // an error already held: no search
}

TEST_F(EFileCodeAttributes, UserProcedurePrefixAndOperandLengths)
{
    std::vector<uint8_t> procedure = Procedure(1);
    auto set = Raw(17003, procedure);
    zefAttUserProcedure record(set.get(), nullptr, nullptr, 3, 0);
    ASSERT_TRUE(record.Load().IsOK());
    EXPECT_EQ(record.IsRecordProcedure(), 1);
    EXPECT_EQ(record.GetParameterCount(), 0);
    record.Unload();

    // The container is one byte shorter than the prefix says: refused, not read past.
    std::vector<uint8_t> cut(procedure.begin(), procedure.end() - 1);
    auto short1 = Raw(17003, cut);
    zefAttUserProcedure damaged(short1.get(), nullptr, nullptr, 3, 0);
    EXPECT_EQ(damaged.Load().GetCode(), 120);
    auto empty = Raw(17004, {});
    zefAttUserProcedure none(empty.get(), nullptr, nullptr, 4, 0);
    EXPECT_TRUE(none.Load().IsError());

    zefAttCodeSection main(set.get(), 0, 0);
    struct {
        uint8_t opcode;
        uint32_t bytes;
    } lengths[] = {{102, 9}, {164, 8}, {121, 2}, {110, 10}, {168, 10}, {166, 3}, {131, 16}, {141, 16}, {150, 0}};
    for (const auto& l : lengths)
        EXPECT_EQ(main.GetOperandLength(l.opcode), l.bytes) << int(l.opcode);
    zcpAttCodeSection plain(set.get(), 17000, 0);
    EXPECT_EQ(main.GetOperandLength(12), plain.GetOperandLength(12));
}

// A pinned section keeps its block over its loads and unloads until the last unpin.
TEST_F(EFileCodeAttributes, APinnedSectionStaysLoadedUntilTheLastUnpin)
{
    auto set = Raw(17003, Procedure(0));
    zefAttUserProcedure record(set.get(), nullptr, nullptr, 3, 0);
    ASSERT_TRUE(record.Pin().IsOK());
    ASSERT_TRUE(record.Pin().IsOK());
    EXPECT_TRUE(record.IsLoaded());
    EXPECT_TRUE(record.Load().IsOK());
    EXPECT_TRUE(record.Unload().IsOK());
    EXPECT_TRUE(record.IsLoaded());
    EXPECT_NE(record.GetCode(), nullptr);
    record.Unpin();
    EXPECT_TRUE(record.IsLoaded());
    record.Unpin();
    EXPECT_FALSE(record.IsLoaded());
    EXPECT_EQ(record.GetCode(), nullptr);
    // One unpin too many changes nothing.
    EXPECT_TRUE(record.Unpin().IsOK());
    EXPECT_FALSE(record.IsPinned());
    // Unloaded, a load reads the block again.
    ASSERT_TRUE(record.Load().IsOK());
    EXPECT_EQ(record.IsRecordProcedure(), 0);
    record.Unload();
    EXPECT_FALSE(record.IsLoaded());

    // A section that cannot load is not pinned.
    auto empty = Raw(17004, {});
    zefAttUserProcedure none(empty.get(), nullptr, nullptr, 4, 0);
    EXPECT_TRUE(none.Pin().IsError());
    EXPECT_FALSE(none.IsPinned());
}

// The reader's fixed lengths by opcode against each kind's GetOperandLength, over every
// opcode, whole and cut off by the end of the code (which reads as the end, with 120 once).
TEST_F(EFileCodeAttributes, TheReadersLengthTableAgreesWithEachKindsLengths)
{
    auto set = Raw(17000, {0});
    for (int kind = 0; kind < 3; ++kind) {
        for (unsigned op = 0; op < 256; ++op) {
            for (uint32_t room : {64u, 1u}) {
                std::vector<uint8_t> block(11 + 1 + room, 0);
                block[0] = 11;
                block[2] = uint8_t(1 + room);
                block[11] = uint8_t(op);
                // Counts of the variable opcodes (6, 34, 35) small, a text literal ended.
                block[12] = room > 1 ? 2 : 0;
                std::unique_ptr<zcpAttCodeSection> s;
                if (kind == 0)
                    s.reset(new zcpAttCodeSection(set.get(), block.data(), uint32_t(block.size()), 17000, 0));
                else if (kind == 1)
                    s.reset(new zcaAttCodeSection(static_cast<zctForm*>(nullptr), block.data(),
                                                  uint32_t(block.size()), 1, 0));
                else
                    s.reset(new zefAttCodeSection(set.get(), 0, 0));
                if (kind == 2) {
                    // The e-file kind reads its lengths from the table whatever the block.
                    const uint8_t fixed = zefAttCodeSection::GetOperandLengths()[op];
                    if (fixed < zcpAttCodeSection::kTextLength) {
                        EXPECT_EQ(fixed, s->GetOperandLength(uint8_t(op))) << op;
                    }
                    continue;
                }
                ASSERT_TRUE(s->Load().IsOK());
                s->Rewind();
                s->SetPosition(uint16_t(s->GetPosition() + 1));
                const uint32_t expected = s->GetOperandLength(uint8_t(op));
                s->Rewind();
                uint8_t opcode = 0;
                const uint8_t* operands = s->ReadOpcode(opcode);
                const bool whole = 1 + expected <= 1 + room;
                if (whole) {
                    EXPECT_EQ(opcode, op) << kind << " " << op;
                    EXPECT_EQ(s->GetPosition(), 11u + 1 + expected) << kind << " " << op;
                    EXPECT_EQ(operands, expected ? s->GetCode() + 12 : nullptr) << kind << " " << op;
                    EXPECT_TRUE(s->ReadError().IsOK());
                } else {
                    EXPECT_EQ(opcode, zcpAttCodeSection::kEndOfSection) << kind << " " << op;
                    EXPECT_EQ(operands, nullptr);
                    EXPECT_EQ(s->ReadError().GetCode(), 120) << kind << " " << op;
                }
                s->Unload();
            }
        }
    }
    // A text literal without its 0 before the end of the code is cut short, in both kinds.
    std::vector<uint8_t> open{11, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 81, 'a', 'b', 'c'};
    zcpAttCodeSection base(set.get(), open.data(), uint32_t(open.size()), 17000, 0);
    zcaAttCodeSection calc(static_cast<zctForm*>(nullptr), open.data(), uint32_t(open.size()), 1, 0);
    for (zcpAttCodeSection* s : {static_cast<zcpAttCodeSection*>(&base), static_cast<zcpAttCodeSection*>(&calc)}) {
        ASSERT_TRUE(s->Load().IsOK());
        s->Rewind();
        uint8_t opcode = 0;
        EXPECT_EQ(s->ReadOpcode(opcode), nullptr);
        EXPECT_EQ(opcode, zcpAttCodeSection::kEndOfSection);
        EXPECT_EQ(s->ReadError().GetCode(), 120);
        s->Unload();
    }
}

TEST_F(EFileCodeAttributes, InformationByVersion)
{
    auto v8 = Set(R"(<efVersion id="3502" version="8"/>
        <efInfo id="3500" idForm="w3" idField="EIN" lineWidth="70" maxStatements="5" firstNumber="3" referenceStyle="1"/>)");
    EXPECT_EQ(Bytes(R"(<efInfo id="3500" idForm="W3"/>)").size(), 30u);
    zefAttInfo info(v8.get());
    ASSERT_TRUE(info.Load().IsOK());
    zefStatementInfo s;
    info.GetStatementInfo(s);
    EXPECT_EQ(s.GetLineWidth(), 70);
    EXPECT_EQ(s.GetMaxStatements(), 5);
    EXPECT_EQ(s.GetLinesPerPage(), 65535);
    EXPECT_EQ(s.GetFirstNumber(), 3);
    EXPECT_EQ(s.GetReferenceStyle(), 1);
    EXPECT_EQ(s.GetLongHeader(), 0);
    EXPECT_EQ(s.GetIDForm(), zctFormID("W3"));
    EXPECT_EQ(s.GetIDField(), zctFormID("EIN"));

    auto v9 = Set(R"(<efVersion id="3502" version="9"/><efInfo id="3500" idForm="W3" longHeader="1"/>)");
    zefAttInfo nine(v9.get());
    ASSERT_TRUE(nine.Load().IsOK());
    nine.GetStatementInfo(s);
    EXPECT_EQ(s.GetLongHeader(), 1);
    auto v9short = Set(R"(<efVersion id="3502" version="9"/><efInfo id="3500" idForm="W3"/>)");
    zefAttInfo cut(v9short.get());
    EXPECT_EQ(cut.Load().GetCode(), 120);
    auto v10 = Set(R"(<efVersion id="3502" version="10"/><efInfo id="3500" idForm="W3"/>)");
    zefAttInfo ten(v10.get());
    EXPECT_EQ(ten.Load().GetCode(), 215);
}

TEST_F(EFileCodeAttributes, FormSetListByNameAndPosition)
{
    auto set = Set(R"(<efFormSets id="3501"><set name="S2026USW2PAY"><form id="W2"/><form id="W3"/></set>
        <set name="s2026usw2pay"/></efFormSets>)");
    zefAttFormSetList list(set.get());
    ASSERT_TRUE(list.Load().IsOK());
    uint16_t index = 9;
    EXPECT_TRUE(list.FindFormSetIndex(zpString("s2026usw2pay"), index));
    EXPECT_EQ(index, 1);  // exact: the second element
    EXPECT_FALSE(list.FindFormSetIndex(zpString("S2026"), index));
    zefAttFormSet first, second;
    zpError err(0);
    list.GetAt(err, 0, first);
    list.GetAt(err, 1, second);
    ASSERT_TRUE(err.IsOK());
    EXPECT_EQ(first.Compare(second), 0);  // names compare without case
    zctFormID form;
    ASSERT_TRUE(first.GetFormID(1, form).IsOK());
    EXPECT_EQ(form, zctFormID("W3"));
    EXPECT_TRUE(first.FindForm(zctFormID("W3"), index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(first.GetFormID(2, form).GetCode(), 5);

    // A form count larger than the element: the list reports damage.
    std::vector<uint8_t> bytes = Bytes(R"(<efFormSets id="3501"><set name="A"><form id="W2"/></set></efFormSets>)");
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    auto damaged = Raw(3501, cut);
    zefAttFormSetList bad(damaged.get());
    zpError loaded = bad.Load();
    zefAttFormSet element;
    if (loaded.IsOK())
        bad.GetAt(loaded, 0, element);
    EXPECT_EQ(loaded.GetCode(), 120);
}

}  // namespace
