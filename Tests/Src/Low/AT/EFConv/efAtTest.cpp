// The e-file attributes of form-set templates, built by the template builder
// and read back in place, whole and damaged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Src/Low/AT/EFConv/efAtAddr.h"
#include "Src/Low/AT/EFConv/efAtBank.h"
#include "Src/Low/AT/EFiling/zefAttEFFieldAddr.h"
#include "Src/Low/AT/EFiling/zefStateAssignmentTableInfo.h"
#include "Tests/Src/Low/AT/EFConv/efAtFixture.h"

namespace {

// Turns an id into plain text for comparison. An id shorter than eight characters comes back
// without its padding, so "BANKAPP" compares equal as seven characters, and a blank id gives an
// empty string.
std::string Text(const zctFormID& id)
{
    // Eight id characters and the closing zero. GetText is handed the bare buffer, so the room
    // must be right here.
    char buffer[9];
    id.GetText(buffer);
    return buffer;
}

// Joins form and field into one string, so a failed check shows both ids at once. Two blank ids
// give just "/".
std::string Pair(const zctFormID& form, const zctFormID& field) { return Text(form) + "/" + Text(field); }

class EFileAttributes : public eftest::AttributeFiles {};

TEST_F(EFileAttributes, SingleAddressesAndTheElfIds)
{
    // One block for each attribute id, so each reader has to pick its own out of the set by id.
    // The DCN reader must answer EFDCN although the other address blocks name the same form.
    auto set = Set(R"(<efAddress id="4181" form="SUMWKSER" field="EFDCN"/>
                      <efAddress id="4180" form="SUMWKSER" field="EFILE"/>
                      <efAddress id="2200" form="SUMWKSER" field="EFILE"/>
                      <efAddress id="2192" form="SUMWKSER" field="EFCLASS"/>)");
    zctFormID form, field;
    zefAttDCNField dcn(set.get());
    ASSERT_TRUE(dcn.Load().IsOK());
    dcn.GetAddress(form, field);
    EXPECT_EQ(Pair(form, field), "SUMWKSER/EFDCN");
    zattElfIDs ids(set.get());
    ASSERT_TRUE(ids.Load().IsOK());
    ids.GetIDs(form, field);
    EXPECT_EQ(Pair(form, field), "SUMWKSER/EFILE");
    zefAttEFFedSelected selected(set.get());
    ASSERT_TRUE(selected.Load().IsOK());
    zefAttOVTClassIDFieldAddr ovt(set.get());
    ASSERT_TRUE(ovt.Load().IsOK());
    ovt.GetAddress(form, field);
    EXPECT_EQ(Text(field), "EFCLASS");
    // The set holds no block for the debit date. Load reports 202 for an attribute that is absent,
    // which is a different code from the 120 given for a block that is there but too short.
    zefAttDebitDateFieldAddress missing(set.get());
    EXPECT_EQ(missing.Load().GetCode(), 202);
}

TEST_F(EFileAttributes, ElfIdsRefuseABlockShorterThanTheIds)
{
    // Raw bytes go in under the id that the elf id reader looks up. Four bytes cannot hold a form
    // id and a field id, so Load finds the attribute and must still refuse it.
    auto set = Set(R"(<bytes id="4180">57 32 20 20</bytes>)");
    zattElfIDs ids(set.get());
    EXPECT_EQ(ids.Load().GetCode(), 120);
    // A refused Load must also leave the reader unloaded, so code that asks IsLoaded rather than
    // keeping the error gets the same answer.
    EXPECT_FALSE(ids.IsLoaded());
}

TEST_F(EFileAttributes, AddressListsPlaceEntriesAndFillTheGaps)
{
    // An address without an entry number takes the place after the one before it. Here A/F0 lands
    // at 0, entry="8" moves SUMWKSER/EIGHT to 8, and B/F9 follows at 9. That makes ten records,
    // with 1 to 7 filled in as blanks.
    auto set = Set(R"(<efAddressList id="4254"><address form="A" field="F0"/>
                        <address entry="8" form="SUMWKSER" field="EIGHT"/><address form="B" field="F9"/></efAddressList>
                      <efAddressList id="4161"><address form="W3" field="EIN"/></efAddressList>)");
    zefAttMiscFieldAddressList misc(set.get());
    ASSERT_TRUE(misc.Load().IsOK());
    ASSERT_EQ(misc.GetCount(), 10);
    zctFormID form, field;
    ASSERT_TRUE(misc.GetAt(8, form, field).IsOK());
    EXPECT_EQ(Pair(form, field), "SUMWKSER/EIGHT");
    ASSERT_TRUE(misc.GetAt(9, form, field).IsOK());
    EXPECT_EQ(Pair(form, field), "B/F9");
    // A gap is a real record: reading entry 4 succeeds and gives blank ids. Entry 10 equals the
    // count and is the first one refused, with code 5. Callers therefore have to test for blank
    // ids as well as for the error.
    ASSERT_TRUE(misc.GetAt(4, form, field).IsOK());
    EXPECT_TRUE(form.IsBlank() && field.IsBlank());
    EXPECT_EQ(misc.GetAt(10, form, field).GetCode(), 5);
    zefAttWrapperHeaderFields header(set.get());
    ASSERT_TRUE(header.Load().IsOK());
    EXPECT_EQ(header.GetCount(), 1);

    std::string message;
    TemplateBuilder builder;
    // Two addresses for the same entry must not overwrite each other silently. LoadXml returns
    // false and its message names the entry that clashes.
    EXPECT_FALSE(builder.LoadXml(R"(<template><home group="1"><efAddressList id="4254">
        <address entry="1" form="A"/><address entry="1" form="B"/></efAddressList></home></template>)",
                                 message));
    EXPECT_NE(message.find("entry 1"), std::string::npos) << message;
}

TEST_F(EFileAttributes, StringsAttachmentsAndStatePicks)
{
    // The index attribute works like entry in the address lists: "first" is string 0, "fourth" is
    // string 3, and 1 and 2 become empty strings. The picks start with one whose texts are all
    // empty, the shortest a pick can be.
    auto set = Set(R"(<efStrings id="4155"><s>first</s><s index="3">fourth</s></efStrings>
                      <efAttachments id="4156"><attachment form="W2" field="ATT" text="Statement 1"/></efAttachments>
                      <efStatePicks id="4252"><pick a="" b="" c="" value="258"/><pick a="CA" b="e" c="x" value="7"/></efStatePicks>)");
    zctAttFSMiscEFStrings strings(set.get());
    ASSERT_TRUE(strings.Load().IsOK());
    zpString text;
    ASSERT_TRUE(strings.GetString(3, text).IsOK());
    EXPECT_STREQ(text.GetText(), "fourth");
    // text still holds "fourth" at this point, so the check below also shows that reading an empty
    // string clears what the caller passed in.
    ASSERT_TRUE(strings.GetString(1, text).IsOK());
    EXPECT_TRUE(text.IsEmpty());

    zctAttEFBackAttachmentsList back(set.get());
    ASSERT_TRUE(back.Load().IsOK());
    zctAttFieldAddressWithTextPart attachment;
    // Two steps are needed: GetAt sets the element to the record, and only then can GetText read
    // the text part that follows the address.
    ASSERT_TRUE(back.GetAt(0, attachment).IsOK());
    ASSERT_TRUE(attachment.GetText(text).IsOK());
    EXPECT_STREQ(text.GetText(), "Statement 1");

    zctAttEFStatePickList picks(set.get());
    ASSERT_TRUE(picks.Load().IsOK());
    ASSERT_EQ(picks.GetCount(), 2);
    zctAttEFStatePicks pick;
    ASSERT_TRUE(picks.GetAt(0, pick).IsOK());
    // Each empty text still takes one byte for its closing zero, and the value takes two: 3 + 2 =
    // 5.
    EXPECT_EQ(pick.GetSize(), 5u);  // three empty texts and the value
    zpString a, b, c;
    // The value 258 is 0x0102, so its two bytes differ. Reading them in the wrong order would give
    // 0x0201, which is 513; a value such as 0 could not show the mistake.
    uint16_t value = 0;
    ASSERT_TRUE(pick.GetValues(a, b, c, value).IsOK());
    EXPECT_EQ(value, 258);  // stored low byte first, read as stored
    // The same element object is set to the second pick. Its texts are not empty, so a, b and c
    // must each stop at their own closing zero for the joined string to be "CAex".
    ASSERT_TRUE(picks.GetAt(1, pick).IsOK());
    ASSERT_TRUE(pick.GetValues(a, b, c, value).IsOK());
    EXPECT_EQ(std::string(a.GetText()) + b.GetText() + c.GetText(), "CAex");
    EXPECT_EQ(value, 7);
}

// The block comes in three layouts. Without a version it is form A and four addresses: 8 + 4 * 16
// = 72 bytes. A version puts two bytes in front, giving 74 with form A at 2. Version 3 with a form
// B adds eight more bytes ahead of form A, giving 82 with form A at 10. The reader must find the
// same fields in each, and reports version 0 for the layout that stores none.
TEST_F(EFileAttributes, BankProductLayouts)
{
    const std::string addresses = R"(<address form="BP" field="F0"/><address form="BP" field="F1"/>
                                     <address form="BP" field="F2"/><address form="BP" field="F3"/>)";
    struct {
        const char* head;
        size_t size;
        size_t formAAt;
        const char* formB;
        uint8_t version;
    } cases[] = {
        {R"(<efBankProduct id="4253" formA="BANKAPP">)", 72, 0, "", 0},
        {R"(<efBankProduct id="4253" version="0" formA="BANKAPP">)", 74, 2, "", 0},
        {R"(<efBankProduct id="4253" version="3" formA="BANKAPP" formB="BANKB">)", 82, 10, "BANKB", 3},
    };
    for (const auto& c : cases) {
        const std::string block = std::string(c.head) + addresses + "</efBankProduct>";
        const std::vector<uint8_t> bytes = Bytes(block);
        // Must stop the test on a mismatch: the line below steps into bytes by a fixed offset and
        // would run past the end of a shorter block.
        ASSERT_EQ(bytes.size(), c.size) << c.head;
        EXPECT_EQ(std::string(bytes.begin() + long(c.formAAt), bytes.begin() + long(c.formAAt) + 7), "BANKAPP");
        auto set = Set(block);
        zefBankProductData data(set.get());
        ASSERT_TRUE(data.Load().IsOK()) << c.head;
        zctFormID form, field;
        data.GetFormID(form);
        EXPECT_EQ(Text(form), "BANKAPP");
        // form still holds "BANKAPP" from the call before. For the layouts without a form B the
        // expected text is empty, so GetFormID2 has to write a blank id and not leave the output
        // alone.
        data.GetFormID2(form);
        EXPECT_EQ(Text(form), c.formB);
        EXPECT_EQ(data.GetVersion(), c.version);
        // The addresses count from 0, so number 3 is the last of the four and is only right if the
        // start of the address part was worked out correctly for the layout.
        data.GetFieldAddress3(form, field);
        EXPECT_EQ(Pair(form, field), "BP/F3");
    }
    // Ten addresses named after their position, F0 to F9, so the field id that comes back tells
    // which position was read.
    std::string tenAddresses;
    for (int i = 0; i < 10; ++i)
        tenAddresses += "<address form=\"S\" field=\"F" + std::to_string(i) + "\"/>";
    auto steps = Set("<efBankProductSteps id=\"4255\">" + tenAddresses + "</efBankProductSteps>");
    zefBankProductPimbrookData pimbrook(steps.get());
    ASSERT_TRUE(pimbrook.Load().IsOK());
    // Both ids start with a known value, so an output left untouched can be told from one that was
    // written.
    zctFormID form("KEEP"), field("KEEP");
    // The list part is the second half of the ten: list index 0 is F5 and list index 4 is F9.
    // Index 5 would be position 10, past the end, and leaves both ids as they were.
    pimbrook.GetListFieldAddress(5, form, field);
    EXPECT_EQ(Pair(form, field), "KEEP/KEEP");
    pimbrook.GetListFieldAddress(4, form, field);
    EXPECT_EQ(Text(field), "F9");
    // The numbered getters count from the start of the block, so number 4 is F4, while list index
    // 4 above is F9.
    pimbrook.GetFieldAddress4(form, field);
    EXPECT_EQ(Text(field), "F4");
}

TEST_F(EFileAttributes, StateEFTypeAndServices)
{
    // The type block carries only its flag and no addresses, which is a valid block. The services
    // are an ordinary address list under their own id.
    auto set = Set(R"(<efStateEFType id="4267" flag="1"/>
                      <efAddressList id="4265"><address form="SV" field="A"/><address form="SV" field="B"/></efAddressList>)");
    zefStateEFTypeInfo type(set.get());
    ASSERT_TRUE(type.Load().IsOK());
    EXPECT_EQ(type.IsFlagSet(), 1);
    zctFormID form("KEEP"), field("KEEP");
    // With no addresses in the block, asking for one gives the out-of-range code 5 and does not
    // touch the caller's ids, though Load succeeded and the flag is readable.
    EXPECT_EQ(type.GetFieldAddress1(form, field).GetCode(), 5);
    EXPECT_EQ(Text(form), "KEEP");
    zefPurchasableServicesInfo services(set.get());
    ASSERT_TRUE(services.Load().IsOK());
    ASSERT_TRUE(services.GetServiceFieldAddress(1, form, field).IsOK());
    EXPECT_EQ(Pair(form, field), "SV/B");
    // Two services take indexes 0 and 1, so the count itself is the first index refused.
    EXPECT_EQ(services.GetServiceFieldAddress(2, form, field).GetCode(), 5);
}

// Each case pairs a block with a function that reads everything in it. The loop at the end runs
// that function on the whole block, on the block less its last byte and, for counted lists, on the
// block with its count raised by one. The first must succeed and the others must fail.
TEST_F(EFileAttributes, EveryReaderRefusesADamagedBlock)
{
    using Read = std::function<zpError(zctFormSet*)>;
    // Every record the count claims.
    auto fixedList = [](zctAttFixFieldAddressList& l, uint16_t) {
        // The error may come from Load or from a later GetAt. The loop goes on only while e is
        // fine, so the first error is the one returned.
        zpError e = l.Load();
        zctFormID form, field;
        for (uint16_t i = 0; e.IsOK() && i < l.GetCount(); ++i)
            e = l.GetAt(i, form, field);
        return e;
    };
    // Takes the element through its base class, so strings, attachments and picks share one walk.
    // When it succeeds, the caller's element is still set to the last record, whose parts the
    // caller then reads.
    auto varList = [](zctAttVarListBase& l, zctAttVarElemBase& element, uint16_t) {
        zpError e = l.Load();
        for (uint16_t i = 0; e.IsOK() && i < l.GetCount(); ++i)
            e = l.GetAt(i, element);
        return e;
    };
    struct Case {
        uint16_t id;
        std::string block;
        uint16_t records;  // the count a whole block holds (0: not a counted list)
        Read read;
    };
    const std::string four = R"(<address form="B" field="0"/><address form="B" field="1"/>
                                <address form="B" field="2"/><address form="B" field="3"/>)";
    // The lambdas that capture by reference use fixedList and varList, so the vector must not
    // outlive this test body. Id 4253 is listed twice, once with a version and form B and once in
    // the shortest layout, because the two are laid out differently.
    std::vector<Case> cases = {
        {4181, R"(<efAddress id="4181" form="SUMWKSER" field="EFDCN"/>)", 0,
         [](zctFormSet* s) { zefAttDCNField a(s); return a.Load(); }},
        {4254, R"(<efAddressList id="4254"><address form="A" field="1"/><address form="B" field="2"/></efAddressList>)", 2,
         [&](zctFormSet* s) { zefAttMiscFieldAddressList l(s); return fixedList(l, 2); }},
        {4266, R"(<efAddressList id="4266"><address form="ST" field="TAB"/><address form="ST" field="KEY"/></efAddressList>)", 2,
         [](zctFormSet* s) {
             zefStateAssignmentTableInfo t(s);
             zpError e = t.Load();
             zctFormID form, field;
             for (uint16_t i = 0; e.IsOK() && i < t.GetListCount(); ++i)
                 e = t.GetFieldAddress(i, form, field);
             return e;
         }},
        {4155, R"(<efStrings id="4155"><s>one</s><s>two</s></efStrings>)", 2,
         [&](zctFormSet* s) { zctAttFSMiscEFStrings l(s); zctAttString e; return varList(l, e, 2); }},
        {4156, R"(<efAttachments id="4156"><attachment form="W2" field="A" text="t"/></efAttachments>)", 1,
         [&](zctFormSet* s) {
             zctAttEFBackAttachmentsList l(s);
             zctAttFieldAddressWithTextPart e;
             zpError error = varList(l, e, 1);
             zpString text;
             // The walk only sets the element to each record. Reading the text as well makes a cut
             // inside the text part show up as an error too.
             return error.IsOK() ? e.GetText(text) : error;
         }},
        {4252, R"(<efStatePicks id="4252"><pick a="CA" b="b" c="c" value="1"/></efStatePicks>)", 1,
         [&](zctFormSet* s) {
             zctAttEFStatePickList l(s);
             zctAttEFStatePicks e;
             zpError error = varList(l, e, 1);
             zpString a, b, c;
             uint16_t v = 0;
             // Reads all the parts of the last pick. The value comes last, so a block short by one
             // byte has to fail here if it has not failed before.
             return error.IsOK() ? e.GetValues(a, b, c, v) : error;
         }},
        {4253, "<efBankProduct id=\"4253\" version=\"2\" formA=\"A\" formB=\"B\">" + four + "</efBankProduct>", 0,
         [](zctFormSet* s) { zefBankProductData d(s); return d.Load(); }},
        {4253, "<efBankProduct id=\"4253\" formA=\"A\">" + four + "</efBankProduct>", 0,
         [](zctFormSet* s) { zefBankProductData d(s); return d.Load(); }},
        {4255, "<efBankProductSteps id=\"4255\">" + four + four + R"(<address/><address/></efBankProductSteps>)", 0,
         [](zctFormSet* s) { zefBankProductPimbrookData d(s); return d.Load(); }},
        {4267, R"(<efStateEFType id="4267" flag="1"><address form="S" field="A"/><address form="S" field="B"/></efStateEFType>)", 0,
         [](zctFormSet* s) {
             zefStateEFTypeInfo t(s);
             zpError e = t.Load();
             zctFormID form, field;
             // The address is read only after a good Load, so a Load error comes back unchanged.
             if (e.IsOK())
                 e = t.GetFieldAddress1(form, field);
             return e;
         }},
        {4265, R"(<efAddressList id="4265"><address form="S" field="A"/></efAddressList>)", 1,
         [](zctFormSet* s) {
             zefPurchasableServicesInfo p(s);
             zpError e = p.Load();
             zctFormID form, field;
             for (uint16_t i = 0; e.IsOK() && i < p.GetCount(); ++i)
                 e = p.GetServiceFieldAddress(i, form, field);
             return e;
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> whole = Bytes(c.block);
        // Taking end() - 1 of an empty vector is undefined, so an empty block has to stop the test
        // before the cut is made.
        ASSERT_FALSE(whole.empty()) << c.block;
        // The whole block goes through the same Raw path first. If it reads well, the errors below
        // come from the damage and not from a bad case.
        EXPECT_TRUE(c.read(Raw(c.id, whole).get()).IsOK()) << c.block;
        std::vector<uint8_t> cut(whole.begin(), whole.end() - 1);
        zpError error = c.read(Raw(c.id, cut).get());
        EXPECT_TRUE(error.IsError()) << "cut: " << c.block;
        // Code 202 would mean the reader never found the attribute, and then the cut block would
        // not have been tested at all.
        EXPECT_NE(error.GetCode(), 202) << c.block;
        if (c.records != 0) {
            // A count larger than the block holds.
            std::vector<uint8_t> more = whole;
            const size_t at = c.id == 4267 ? 1 : 0;
            // The count stands at the start of the block, low byte first, so raising this byte is
            // enough. The 4254 block then claims three addresses while holding bytes for two, and
            // the walk must fail by index 2 at the latest.
            more[at] = uint8_t(c.records + 1);
            zpError e2 = c.read(Raw(c.id, more).get());
            EXPECT_TRUE(e2.IsError()) << "count: " << c.block;
        }
    }
}

TEST_F(EFileAttributes, StateAssignmentTableEntries)
{
    // Twenty list addresses fill entries 0 to 19, each with its number in the field id. Higher
    // entries such as 33 are looked up by name in the 4195 block instead.
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += "<address form=\"STATES\" field=\"C" + std::to_string(i) + "\"/>";
    auto set = Set("<efAddressList id=\"4266\">" + twenty + R"(</efAddressList>
        <namedAddresses id="4195"><address form="AMEND" field="ACC1" name="1EF_AMEND1_ACCEPTDATE"/>
        <address form="NONAME" field="N" name="1"/></namedAddresses>)");
    zefStateAssignmentTableInfo table(set.get());
    ASSERT_TRUE(table.Load().IsOK());
    zctFormID form(""), field("");
    // Entry 29 lies past the twenty addresses and is not one of those looked up by name, so it is
    // out of range.
    EXPECT_EQ(table.GetFieldAddress(29, form, field).GetCode(), 5);
    EXPECT_TRUE(form.IsBlank());
    ASSERT_TRUE(table.GetFieldAddress(19, form, field).IsOK());
    EXPECT_EQ(Pair(form, field), "STATES/C19");
    ASSERT_TRUE(table.GetFieldAddress1(form, field).IsOK());
    EXPECT_EQ(Text(field), "C1");
    // Blanked before each lookup, so an address left from the one before cannot pass as the answer
    // to the next.
    form = field = zctFormID("");
    ASSERT_TRUE(table.GetFieldAddress(33, form, field).IsOK());
    EXPECT_EQ(Pair(form, field), "AMEND/ACC1");
    form = field = zctFormID("");
    // Entry 34 has a name, but the 4195 block holds no address under it. That counts as success
    // with blank ids, not as an error.
    ASSERT_TRUE(table.GetFieldAddress(34, form, field).IsOK());
    EXPECT_TRUE(form.IsBlank() && field.IsBlank());
    // Past the named entries the lookup is under an empty name: only a named
    // field without a name answers it.
    for (uint16_t entry : {38, 60}) {
        form = field = zctFormID("");
        ASSERT_TRUE(table.GetFieldAddress(entry, form, field).IsOK()) << entry;
        EXPECT_EQ(Pair(form, field), "NONAME/N") << entry;
    }

    // Here the block of named addresses is missing altogether. The table still loads, and a named
    // entry again succeeds with blank ids, so a caller must check the ids themselves.
    auto bare = Set(R"(<efAddressList id="4266"><address form="STATES" field="C0"/></efAddressList>)");
    zefStateAssignmentTableInfo plain(bare.get());
    ASSERT_TRUE(plain.Load().IsOK());
    form = field = zctFormID("");
    EXPECT_TRUE(plain.GetFieldAddress(33, form, field).IsOK());
    EXPECT_TRUE(form.IsBlank() && field.IsBlank());
    // A set without the 4266 block: only the missing list itself makes Load fail.
    auto other = Set("<bytes id=\"7000\">00 00</bytes>");
    zefStateAssignmentTableInfo none(other.get());
    EXPECT_EQ(none.Load().GetCode(), 202);
}

}  // namespace
