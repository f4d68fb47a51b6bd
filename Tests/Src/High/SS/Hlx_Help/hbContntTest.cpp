// Help content units: items, styles, records, copies, visits, addresses and external values.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Hlx_Help/hbContnt.h"
#include "Src/High/SS/Hlx_Help/hbDSrc.h"
#include "Src/High/SS/Hlx_Help/hbGoto.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTable.h"
#include "Src/High/SS/Hlx_Help/hbValue.h"
#include "Src/High/SS/Hlx_Help/hhExtRef.h"
#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Tests/Src/High/SS/Hlx_Help/hbTestSupport.h"

using namespace hbtest;

namespace {

// The list is handed over to SetAddress, so each unit gets one of its own.
std::unique_ptr<zhbLevelList> Levels(std::vector<zhbAddressLevel> levels)
{
    return std::make_unique<zhbLevelList>(std::move(levels));
}

// Records which visit operation a unit calls.
struct KindVisitor : zhbContentUnitVisitor {
    // Holds the name of the last visit and stays empty if no visit is made, so each unit needs a
    // new visitor.
    std::string seen;
    void Visit(zhbQuestionContent&) override { seen = "question"; }
    void Visit(zhbDataSourceRef&) override { seen = "source"; }
    void Visit(zhbGotoLine&) override { seen = "goto"; }
    void Visit(zhbAddressContent&) override { seen = "address"; }
    void Visit(zhbTableReference&) override { seen = "table"; }
    void Visit(zhbValueReference&) override { seen = "value"; }
    void Visit(zhbHyperToHelp&) override { seen = "help"; }
    void Visit(zhbHyperTo&) override { seen = "link"; }
    void Visit(zhbStringContent&) override { seen = "string"; }
    void Visit(zhbHyperToUrl&) override { seen = "url"; }
};

}  // namespace

TEST(HelpStyles, NamesAndTheEmptyNameAboveNineteen)
{
    EXPECT_STREQ(zhhStyleName(0), "None");
    EXPECT_STREQ(zhhStyleName(3), "Bold Italic");
    EXPECT_STREQ(zhhStyleName(17), "Title Tag (for search display)");
    EXPECT_STREQ(zhhStyleName(19), "Italic");
    EXPECT_STREQ(zhhStyleName(20), "");
    EXPECT_STREQ(zhhStyleKeyword(14), "mainbolditalic");
    zhbTextRun run;
    zpError error(0);
    run.SetStyle(error, 19);
    EXPECT_EQ(run.GetStyleName(), "Italic");
    // The record holds the line end flag, the style, the length and the text, each followed by a
    // line end: here 0, 19, 0 and an empty text.
    EXPECT_EQ(UnitRecord(run, kText), std::string("0\n19\n0\n\n"));
    run.SetStyle(error, 20);
    EXPECT_EQ(run.GetStyleName(), "");
}

TEST(HelpItems, TextRunRecordsInBothModes)
{
    zhbTextRun empty;
    EXPECT_EQ(UnitRecord(empty, kText), std::string("0\n0\n0\n\n"));
    zhbTextRun run(zpString("a\nb"), 5, 1);
    // The length 3 counts the line end inside the text, so a reader can take all of it rather than
    // stop at the first line end.
    EXPECT_EQ(UnitRecord(run, kText), std::string("1\n5\n3\na\nb\n"));
    // In binary mode each number is two bytes, high byte first, and the line ends stay: three
    // numbers of 3 bytes each, then 4 bytes of text and line end, make 13.
    EXPECT_EQ(UnitRecord(run, kBinary), std::string("\0\1\n\0\5\n\0\3\na\nb\n", 13));
    for (uint32_t mode : {kText, kBinary}) {
        zhbTextRun loaded;
        EXPECT_EQ(ReadBack(UnitRecord(run, mode), mode, [&](zpError& e, zosStream& s) { loaded.Load(e, s); }), 0);
        EXPECT_EQ(loaded.GetText(), "a\nb");
        EXPECT_EQ(loaded.GetStyle(), 5u);
        EXPECT_EQ(loaded.GetLineEnd(), 1);
    }
}

TEST(HelpItems, DamagedTextItemsGiveCodedErrors)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool fails;
    };
    // The first record is sound and shows that the others fail by their damage alone. Cut to 16
    // bits, 70000 would become 4464 and -2 would become 65534; neither may be taken as a length. A
    // missing line end is an error even though the text is whole.
    const Case cases[] = {
        {"complete", std::string("0\n0\n2\nab\n"), false},
        {"count longer than the bytes", std::string("0\n0\n9\nab\n"), true},
        {"huge count", std::string("0\n0\n65535\nab\n"), true},
        {"count beyond 16 bits", std::string("0\n0\n70000\nab\n"), true},
        {"negative count", std::string("0\n0\n-2\nab\n"), true},
        {"no digits", std::string("0\n0\nx\nab\n"), true},
        {"no line end after the text", std::string("0\n0\n2\nab"), true},
        {"empty stream", std::string(), true},
    };
    for (const Case& c : cases) {
        zhbTextRun loaded;
        const Error_t_t code = ReadBack(c.bytes, kText, [&](zpError& e, zosStream& s) { loaded.Load(e, s); });
        EXPECT_EQ(code != 0, c.fails) << c.name << " gave " << code;
    }
}

TEST(HelpItems, ShortStringsReadAtTheirStoredLength)
{
    const std::string longText(3000, 'q');
    const std::string bytes = Written(kBinary, [&](zpError& e, zosStream& s) { e = zhhWriteString(s, zpString(longText)); });
    zpString read;
    EXPECT_EQ(ReadBack(bytes, kBinary, [&](zpError& e, zosStream& s) { e = zhhReadString(s, read); }), 0);
    EXPECT_EQ(read, longText.c_str());
    // A length that the bytes do not fill.
    EXPECT_NE(ReadBack(bytes.substr(0, 100), kBinary, [&](zpError& e, zosStream& s) { e = zhhReadString(s, read); }), 0);
    // One zero byte must not pass for an empty string.
    EXPECT_NE(ReadBack(std::string("\x00", 1), kBinary, [&](zpError& e, zosStream& s) { e = zhhReadString(s, read); }), 0);
}

TEST(HelpItems, Comparisons)
{
    EXPECT_LT(zhhCompareFormIDs("A       ", "B       "), 0);
    EXPECT_EQ(zhhCompareFormIDs("W2      ", "W2      "), 0);
    EXPECT_GT(zhhCompareFormIDs("W3      ", "W2      "), 0);
    EXPECT_EQ(zhhCompareNameNoCase(zpString("Topic"), zpString("TOPIC")), 0);
    // By plain character codes B (66) comes before a (97), so the negative result proves that the
    // order ignores case too.
    EXPECT_LT(zhhCompareNameNoCase(zpString("apple"), zpString("Banana")), 0);
}

TEST(HelpUnits, EachUnitAnswersItsOwnVisit)
{
    struct Case {
        std::unique_ptr<zhbContentUnit> unit;
        const char* visit;
        uint16_t id;
    };
    // The units are built with no text or address, so Accept has to work on an empty one. A class
    // that merely inherited Accept would report its parent's visit.
    Case cases[] = {
        {std::make_unique<zhbTextRun>(), "string", 1250},
        {std::make_unique<zhbHyperTo>(), "link", 1251},
        {std::make_unique<zhbGotoLine>(), "goto", 1252},
        {std::make_unique<zhbValueReference>(), "value", 1253},
        {std::make_unique<zhbHyperToUrl>(), "url", 1255},
        {std::make_unique<zhbQuestionContent>(), "question", 1259},
        {std::make_unique<zhbHyperToHelp>(), "help", 1260},
        {std::make_unique<zhbDataSourceRef>(), "source", 1261},
        {std::make_unique<zhbTableReference>(), "table", 1271},
    };
    for (Case& c : cases) {
        KindVisitor visitor;
        c.unit->Accept(visitor);
        EXPECT_EQ(visitor.seen, c.visit);
        EXPECT_EQ(c.unit->GetClassID(), c.id);
    }
}

TEST(HelpLinks, HelpLinkTargetsAndTheirRecords)
{
    zhbHyperToHelp link;
    zpError error(0);
    link.SetText(error, zpString("see Box 1"));
    link.SetTarget(error, zctFormID("W2"), nullptr);
    zctFormID form;
    // A non-null mark that is never dereferenced: only a GetTarget that writes the pointer can
    // turn it into the nullptr expected below.
    zctFormID* field = reinterpret_cast<zctFormID*>(1);
    link.GetTarget(error, form, field);
    EXPECT_EQ(form, zctFormID("W2"));
    EXPECT_EQ(field, nullptr);

    // Stored without a field id, it loads back with a blank one.
    zhbHyperToHelp loaded;
    EXPECT_EQ(ReadBack(UnitRecord(link, kText), kText, [&](zpError& e, zosStream& s) { loaded.Load(e, s); }), 0);
    loaded.GetTarget(error, form, field);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->IsBlank());
    // GetTarget hands the caller an id to delete. It has to go before the next call, which
    // overwrites the pointer.
    delete field;

    const zctFormID box("box1");
    link.SetTarget(error, zctFormID("W2"), &box);
    link.SetTarget(error, zctFormID("W3"), nullptr);  // keeps the field id
    std::unique_ptr<zhbContentUnit> clone(link.Clone());
    static_cast<zhbHyperToHelp&>(*clone).GetTarget(error, form, field);
    EXPECT_EQ(form, zctFormID("W3"));
    ASSERT_NE(field, nullptr);
    // The id was given as box1 and still equals BOX1, so case does not tell form ids apart.
    EXPECT_EQ(*field, zctFormID("BOX1"));
    delete field;
    EXPECT_EQ(error.GetCode(), 0);
}

TEST(HelpLinks, ContentLinkWithEmptyTargetsAndQuestionFollowedByARecord)
{
    zhbHyperTo link;
    zpError error(0);
    link.SetText(error, zpString("More"));
    // The text part comes first (0, 0, 4, More), then the two targets, each written as length 0
    // and an empty line.
    EXPECT_EQ(UnitRecord(link, kText), std::string("0\n0\n4\nMore\n0\n\n0\n\n"));

    zhbQuestionContent question(zhbTextRun(zpString("Why?"), 4, 1), 7);
    // Another record right behind the question's number reads back in text mode.
    const std::string bytes = UnitRecord(question, kText) + UnitRecord(link, kText);
    zhbQuestionContent q;
    zhbHyperTo l;
    // Both units load from one stream. The question has to use up the line end behind its 7 and
    // nothing more, or the link would start at the wrong byte.
    EXPECT_EQ(ReadBack(bytes, kText, [&](zpError& e, zosStream& s) {
                  q.Load(e, s);
                  l.Load(e, s);
              }),
              0);
    EXPECT_EQ(q.GetQuestion(), 7);
    EXPECT_EQ(q.GetText(), "Why?");
    EXPECT_EQ(l.GetText(), "More");
}

TEST(HelpAddress, AddressTexts)
{
    struct Case {
        std::vector<zhbAddressLevel> levels;
        zhbFieldSpec field;
        const char* text;
        Error_t_t code;
    };
    // For a level, kind 0 prints its number, kind 1 nothing, kind 2 empty brackets, and kind 3
    // leaves out its 9. For a field, kind 0 prints its index, kind 1 nothing, kind 3 its letter,
    // so 'b' gives [b], and kind 4 empty brackets. Colons join the levels and a dot comes before
    // the field. The letter '-' is refused with 805, but the text up to the field name is still
    // given.
    const Case cases[] = {
        {{zhbAddressLevel::Make(1, "F1", 0), zhbAddressLevel::Make(1, "F2", 0)}, zhbFieldSpec::Make(1, "FIELD", 0),
         "F1:F2.FIELD", 0},
        {{zhbAddressLevel::Make(0, "W2", 3), zhbAddressLevel::Make(1, "STATE", 0)}, zhbFieldSpec::Make(3, "BOX16", 'b'),
         "W2[3]:STATE.BOX16[b]", 0},
        {{zhbAddressLevel::Make(2, "W2", 0)}, zhbFieldSpec::Make(4, "BOX1", 0), "W2[].BOX1[]", 0},
        {{zhbAddressLevel::Make(3, "W2", 9)}, zhbFieldSpec::Make(0, "BOX1", 4), "W2.BOX1[4]", 0},
        {{zhbAddressLevel::Make(1, "W2", 0)}, zhbFieldSpec::Make(3, "BOX1", '-'), "W2.BOX1", 805},
    };
    for (const Case& c : cases) {
        zhbGotoLine unit;
        unit.SetAddress(Levels(c.levels), c.field);
        zpError error(0);
        zpString text;
        unit.GetAddressText(error, text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(error.GetCode(), c.code);
    }
    zhbGotoLine bare;
    zpError error(0);
    zpString text;
    bare.GetAddressText(error, text);
    EXPECT_EQ(error.GetCode(), khhErrNoLevels);
}

TEST(HelpAddress, ClonesCopyTheirLevels)
{
    auto original = std::make_unique<zhbValueReference>();
    original->SetAddress(Levels({zhbAddressLevel::Make(0, "W2", 2)}), zhbFieldSpec::Make(1, "BOX1", 0));
    std::unique_ptr<zhbContentUnit> clone(original->Clone());
    ASSERT_NE(clone, nullptr);
    // Destroying the clone is the test: had it shared the levels, the reads from the original
    // below would touch freed memory.
    clone.reset();
    ASSERT_NE(original->GetLevels(), nullptr);
    ASSERT_EQ(original->GetLevels()->size(), 1u);
    EXPECT_EQ(original->GetLevels()->front().number, 2);
    // Without levels there is nothing to copy.
    EXPECT_EQ(zhbValueReference().Clone(), nullptr);
    EXPECT_EQ(zhbGotoLine().CopyLevels(), nullptr);
}

TEST(HelpAddress, ResolvingExternalCopyNumbersAndIndexes)
{
    zpError made(0);
    zhhExtRefList list;
    // Only the low 16 bits of this value become the copy number: 0x00030004 gives 4, and the 3 in
    // the upper half is dropped.
    list.Add(new zhhExternalReference(9, new zccValue(made, 10, 0x00030004u, 0), 0, 0));
    list.Add(new zhhExternalReference(4, new zccValue(made, 10, 6, 0), 0, 0));

    zhbValueReference unit;
    // Level kind 3 and index kind 2 mark the numbers as ids of external values: 9 for the copy, 4
    // for the index. Resolving puts 4 and 6 in their place.
    unit.SetAddress(Levels({zhbAddressLevel::Make(3, "W2", 9)}), zhbFieldSpec::Make(2, "BOX1", 4));
    zpError error(0);
    unit.ResolveExternals(error, &list);
    EXPECT_EQ(error.GetCode(), 0);
    zpString text;
    unit.GetAddressText(error, text);
    EXPECT_EQ(text, "W2[4].BOX1[6]");
    // The 4 in the level is a copy number by now. Were it still taken as an id, this second call
    // would find the value 6 for it and give W2[6].
    unit.ResolveExternals(error, &list);  // nothing left open
    unit.GetAddressText(error, text);
    EXPECT_EQ(text, "W2[4].BOX1[6]");

    struct Case {
        uint8_t levelKind;
        uint8_t indexKind;
        bool withList;
        Error_t_t code;
    };
    // The first case has nothing open and needs no list. The others leave open either the level or
    // the index, not both, so each is tested alone; ids 77 and 78 are not in the list.
    const Case cases[] = {
        {0, 1, false, 0},
        {3, 1, false, khhErrExtRefNoList},
        {1, 2, false, khhErrExtRefNoList},
        {3, 1, true, khhErrExtRefNotFound},
        {1, 2, true, khhErrExtRefNotFound},
    };
    for (const Case& c : cases) {
        zhbDataSourceRef source;
        source.SetAddress(Levels({zhbAddressLevel::Make(c.levelKind, "W2", 77)}), zhbFieldSpec::Make(c.indexKind, "BOX1", 78));
        zpError e(0);
        source.ResolveExternals(e, c.withList ? &list : nullptr);
        EXPECT_EQ(e.GetCode(), c.code);
    }
}

TEST(HelpExternal, ListsSortOnFirstLookUp)
{
    zhhExtRefList refs;
    EXPECT_EQ(refs.Find(1, 0, 0), nullptr);
    refs.Add(new zhhExternalReference(5, nullptr, 2, 1));
    refs.Add(new zhhExternalReference(5, nullptr, 2, -1));
    refs.Add(new zhhExternalReference(1, nullptr, 0, 0));
    refs.Add(new zhhExternalReference(3, nullptr, 9, 0));
    for (uint16_t id : {1, 3, 5})
        EXPECT_NE(refs.Find(id, id == 3 ? 9 : (id == 5 ? 2 : 0), id == 5 ? 1 : 0), nullptr) << id;
    EXPECT_TRUE(refs.IsSorted());
    // The ids now stand as 1, 3, 5, 5. The two entries for 5 differ only in the flag, which sorts
    // as a signed number: -1 comes before 1, while taken as unsigned it would come after.
    EXPECT_EQ(refs.GetAt(2)->GetFlag(), -1);
    EXPECT_EQ(refs.GetAt(3)->GetFlag(), 1);
    refs.Add(new zhhExternalReference(2, nullptr, 0, 0));  // into its place once sorted
    EXPECT_EQ(refs.GetAt(1)->GetId(), 2);
    // The entries for 5 and 2 have the flags -1 and 1. A flag of 0 is no wildcard, so nothing is
    // found.
    EXPECT_EQ(refs.Find(5, 2, 0), nullptr);

    zhhExtAddrList addresses;
    EXPECT_EQ(addresses.Find(3), nullptr);
    addresses.Add(new zhhExternalAddress(7, nullptr, 0x40));
    addresses.Add(new zhhExternalAddress(2, nullptr, 0));
    ASSERT_NE(addresses.Find(7), nullptr);
    EXPECT_EQ(addresses.Find(7)->GetStateFlags(), 0x40);
    EXPECT_NE(addresses.Find(2), nullptr);
}

TEST(HelpAddress, StoredRecordsRoundTripAndRefuseDamage)
{
    zhbGotoLine unit;
    unit.SetAddress(Levels({zhbAddressLevel::Make(0, "W2", 3), zhbAddressLevel::Make(1, "STATE", 0)}),
                    zhbFieldSpec::Make(3, "BOX16", 'b'));
    for (uint32_t mode : {kText, kBinary}) {
        const std::string bytes = UnitRecord(unit, mode);
        zhbGotoLine loaded;
        EXPECT_EQ(ReadBack(bytes, mode, [&](zpError& e, zosStream& s) { loaded.Load(e, s); }), 0);
        EXPECT_EQ(UnitRecord(loaded, mode), bytes);
        // Every shorter piece must fail, from the empty stream to the record that lacks only its
        // last byte. A new unit for each cut keeps one failed load from affecting the next.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            zhbGotoLine part;
            EXPECT_NE(ReadBack(bytes.substr(0, cut), mode, [&](zpError& e, zosStream& s) { part.Load(e, s); }), 0)
                << "cut at " << cut;
        }
    }
    // A unit that never had an address stores no levels.
    EXPECT_EQ(UnitRecord(zhbGotoLine(), kText), std::string("1\n0\n0\n0\n        \n0\n"));
}
