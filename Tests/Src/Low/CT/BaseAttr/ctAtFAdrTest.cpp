/*
 * Checks attributes and elements that hold field addresses, a form id and a field id of eight
 * characters each, alone or in lists. The fixture writes one template with an attribute for each
 * case, and the tests load from the form set made of it; the element tests at the end bind plain
 * byte arrays through SetData instead. Failures come back as codes, as false from a lookup, or as
 * an exception from the holder that loads in its constructor.
 */
#include <gtest/gtest.h>

#include <string>

#include "Src/Low/AT/EFiling/zefAttFilingRejectStatus.h"
#include "Src/Low/CT/BaseAttr/ctAtFAdr.h"
#include "Tests/Src/Low/CT/Support/TemplateFixture.h"

namespace {

class FieldAddresses : public fvtest::TemplateFiles {
protected:
    // The caller owns the form set and has to keep it while it uses the attributes, which are
    // built on the bare pointer. The last argument is the form set name that a named lookup
    // reports back.
    std::unique_ptr<zctFormSet> Make()
    {
        return FormSet(Write("s.tpl", R"(<template><home group="1">
          <address id="4242" form="W2" field="box1"/>
          <address id="4188" form="W3" field="HOST" text="host field"/>
          <bytes id="4248">57 32 20 20</bytes>
          <addressList id="4161"><address form="W2" field="A"/><address form="W3" field="B"/></addressList>
          <namedAddresses id="4195">
            <address form="W2" field="LOWER" name="1Name"/>
            <address form="W3" field="UPPER" name="1NAME"/>
            <address form="W4" field="GEN" name="0NAME"/>
          </namedAddresses>
          <addressList id="4241"><address form="FS" field="COL0"/></addressList>
        </home></template>)"),
                       {1}, "S2026FS");
    }
};

std::string Text(const zctFormID& id)
{
    char buffer[9];
    id.GetText(buffer);
    return buffer;
}

TEST_F(FieldAddresses, SingleAddress)
{
    auto set = Make();
    zAttFieldAddressT<4242> address(set.get());
    ASSERT_TRUE(address.Load().IsOK());
    zctFormID form, field;
    address.GetAddress(form, field);
    EXPECT_EQ(Text(form), "W2");
    EXPECT_EQ(Text(field), "BOX1");  // field ids go through set-text

    zctAttGenericFieldAddressWithText host(set.get(), 4188);
    ASSERT_TRUE(host.Load().IsOK());
    zpString text;
    ASSERT_TRUE(host.GetText(text).IsOK());
    EXPECT_EQ(text, "host field");

    zAttFieldAddressT<4248> shortBlock(set.get());  // 4 bytes: less than an address
    EXPECT_EQ(shortBlock.Load().GetCode(), 120);
    EXPECT_FALSE(shortBlock.IsLoaded());
    // An attribute that is not there gives 202, while one that is there but too short gives 120.
    zAttFieldAddressT<2198> missing(set.get());
    EXPECT_EQ(missing.Load().GetCode(), 202);
}

TEST_F(FieldAddresses, AddressList)
{
    auto set = Make();
    zctAttFixFieldAddressListT<4161> list(set.get());
    ASSERT_TRUE(list.Load().IsOK());
    zctFormID form("OLD"), field("OLD");
    ASSERT_TRUE(list.GetAt(1, form, field).IsOK());
    EXPECT_EQ(Text(form), "W3");
    EXPECT_EQ(Text(field), "B");
    EXPECT_EQ(list.GetAt(2, form, field).GetCode(), 5);
    // The failed call has left both outputs alone: they still hold the entry read before.
    EXPECT_EQ(Text(form), "W3");
}

TEST_F(FieldAddresses, NamedLookupUpperCasesTheKey)
{
    auto set = Make();
    zctFieldAddress result;
    // The key is a digit for the context followed by the name in upper case: "ef" and "Name" make
    // 1NAME. Stored names are compared as they stand, so the entry 1Name is passed over although
    // it comes first.
    ASSERT_TRUE(zAttNamedFieldAddressList::LookupByContext(set.get(), "ef", "Name", result));
    EXPECT_EQ(std::string(result.mFormID, 8), "W3      ");  // not the entry that kept lower case
    EXPECT_EQ(std::string(result.mFieldID, 8), "UPPER   ");
    EXPECT_EQ(result.mFormSetName, "S2026FS");
    ASSERT_TRUE(zAttNamedFieldAddressList::LookupByContext(set.get(), "Generic", "name", result));
    EXPECT_EQ(std::string(result.mFieldID, 3), "GEN");
    // An unknown context, an unknown name and a form set without the list all give a plain false,
    // with no exception to catch.
    EXPECT_FALSE(zAttNamedFieldAddressList::LookupByContext(set.get(), "XX", "name", result));
    EXPECT_FALSE(zAttNamedFieldAddressList::Lookup(set.get(), 1, "other", result));

    auto bare = FormSet(Write("b.tpl", R"(<template><home group="1"><bytes id="1">00</bytes></home></template>)"), {1});
    EXPECT_FALSE(zAttNamedFieldAddressList::Lookup(bare.get(), 1, "Name", result));
}

// Stands for the value form set a layer above: the holder asks it for its template.
struct ValueFormSetOf {
    // Only borrowed: the form set has to outlive each holder built from it.
    zctFormSet* formSetTemplate;
    zctFormSet* GetFormSetTemplate() const { return formSetTemplate; }
};

TEST_F(FieldAddresses, AutoLoadHolder)
{
    auto set = Make();
    {
        // The holder loads while it is being constructed, so the attribute can be used at once; a
        // failed load throws, as the bare form set below shows.
        zctAttAutoLoadHolder<zefAttFilingRejectStatus> holder(ValueFormSetOf{set.get()});
        EXPECT_TRUE(holder->IsLoaded());
        EXPECT_EQ(holder->GetColumnCount(), 1);
    }
    auto bare = FormSet(Write("b.tpl", R"(<template><home group="1"><bytes id="1">00</bytes></home></template>)"), {1});
    EXPECT_THROW(zctAttAutoLoadHolder<zAttFieldAddressT<4242>> missing(ValueFormSetOf{bare.get()}), zpExceptionBase);
    // This list type does not carry its number, so the number is given to the holder as a further
    // argument.
    zctAttAutoLoadHolder<zctAttFixFieldAddressList> list(ValueFormSetOf{set.get()}, uint16_t(4161));
    EXPECT_EQ(list->GetCount(), 2);
}

TEST(FieldIDElements, VariableIds)
{
    const uint8_t eight[] = {8, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    zctAttVarFieldID id;
    id.SetData(eight, sizeof eight);
    EXPECT_EQ(id.GetSize(), 9u);
    EXPECT_EQ(std::string(id.GetID().GetChars(), 8), "ABCDEFGH");
    const uint8_t padded[] = {4, 'A', 'B', ' ', ' '};
    id.SetData(padded, sizeof padded);
    EXPECT_EQ(id.GetSize(), 5u);  // its stored size, so that the next element is found
    const uint8_t tooLong[] = {9, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
    id.SetData(tooLong, sizeof tooLong);
    EXPECT_EQ(id.GetSize(), kAttElemUnreadable);
    zctAttVarFormID unbound;
    EXPECT_EQ(unbound.GetSize(), 1u);

    zctAttVarListPartBase list(0, 0, 0);
    // Elements have no index of offsets: the second is found by stepping over the first, 2 + 3 = 5
    // bytes into the data. A wrong GetSize would therefore spoil all elements after it.
    const uint8_t listData[] = {2, 0, 2, 'a', 'b', 1, 'c'};
    list.SetData(listData, sizeof listData);
    zctAttVarFormID element;
    ASSERT_TRUE(list.GetAt(1, element).IsOK());
    EXPECT_EQ(std::string(element.GetID().GetChars(), 1), "C");
}

TEST(FieldIDElements, FixedIdsAndLinks)
{
    const uint8_t data[] = {'w', '2', ' ', ' ', ' ', ' ', ' ', ' ', 'b', 'o', 'x', ' ', ' ', ' ', ' ', ' '};
    zctAttFixFormID raw;
    raw.SetData(data, 16);
    EXPECT_EQ(std::string(raw.GetID().GetChars(), 2), "w2");  // copied as it is
    zctAttFixFieldID upper;
    // The same bytes are read in upper case by the field id and unchanged by the form id. Each
    // takes the first eight, while the link below also reads the next eight as its field.
    upper.SetData(data, 16);
    EXPECT_EQ(std::string(upper.GetID().GetChars(), 2), "W2");
    zAttFieldLinkForm link;
    link.SetData(data, 16);
    EXPECT_TRUE(link.GetFormID() == zctFormID("W2"));
    EXPECT_TRUE(link.GetFieldID() == zctFormID("BOX"));
    EXPECT_EQ(link.GetClassID(), 2100);
    EXPECT_EQ(upper.Compare(raw), -1);  // "W2" sorts before "w2"

    // The code follows the 16 address bytes, low byte first, so 78 56 34 12 reads as 0x12345678
    // and the size is 16 + 4 = 20.
    const uint8_t coded[] = {'W', '2', ' ', ' ', ' ', ' ', ' ', ' ', 'A', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                             0x78, 0x56, 0x34, 0x12};
    zctAttFieldAddressWithCodePart code;
    code.SetData(coded, sizeof coded);
    EXPECT_EQ(code.GetCode(), 0x12345678u);
    EXPECT_EQ(code.GetSize(), 20u);
}

}  // namespace
