// The help menu attribute read from its block: items, their texts and damaged blocks.
#include <string>

#include <gtest/gtest.h>

#include "Src/Low/AT/Help/hhAtMenu.h"
#include "Tests/Src/Low/AT/Help/hhBlocks.h"

using namespace hhtest;

namespace {

// The length takes 16 bits and no zero byte ends the text, so an empty text is two bytes.
void Text(Block& b, const std::string& text)
{
    W(b, static_cast<uint16_t>(text.size()));
    Add(b, Bytes(text));
}

Block Menu()
{
    // The item count, then a kind, a label and a text for each item. The second item has both
    // texts empty, the shortest form an item can take.
    Block b;
    W(b, 2);
    W(b, 2);
    Text(b, "&Wages");
    Text(b, "Wages");
    W(b, 1);
    Text(b, "");
    Text(b, "");
    return b;
}

}  // namespace

TEST(HelpMenuAttribute, ItemsGiveKindLabelAndText)
{
    const Block block = Menu();
    zhhAttMenu menu(nullptr);
    ASSERT_EQ(menu.Bind(block.data(), static_cast<uint32_t>(block.size())).GetCode(), 0);
    ASSERT_EQ(menu.GetCount(), 2);
    zpError error(0);
    zhhAttMenuItem item;
    menu.GetItem(error, 0, item);
    zpString label, text;
    item.GetLabel(label);
    item.GetText(text);
    EXPECT_EQ(item.GetKind(), 2);
    EXPECT_STREQ(label.GetText(), "&Wages");
    EXPECT_STREQ(text.GetText(), "Wages");
    // The item, label and text objects are used again, so an empty label also shows that "&Wages"
    // was replaced.
    menu.GetItem(error, 1, item);
    EXPECT_EQ(item.GetKind(), 1);
    item.GetLabel(label);
    EXPECT_TRUE(label.IsEmpty());
    menu.GetItem(error, 2, item);
    EXPECT_EQ(error.GetCode(), 5);
}

TEST(HelpMenuAttribute, AnItemLeavingTheBlockIsDamage)
{
    const Block whole = Menu();
    // Starting at 3 keeps the count of 2 readable. The first item ends at byte 19 of 25, so cuts
    // from 19 on leave it whole, and even then the failed Bind must report no items.
    for (size_t cut = 3; cut < whole.size(); ++cut) {
        const Block part(whole.begin(), whole.begin() + static_cast<long>(cut));
        zhhAttMenu menu(nullptr);
        EXPECT_EQ(menu.Bind(part.data(), static_cast<uint32_t>(part.size())).GetCode(), khhAttErrMalformed) << cut;
        EXPECT_EQ(menu.GetCount(), 0) << cut;
    }
}
