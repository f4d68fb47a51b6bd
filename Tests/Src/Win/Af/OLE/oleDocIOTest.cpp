// A document's OLE contents over a memory stream: two items round trip, a
// stream already in error, and damaged contents.
#include <gtest/gtest.h>

#include <vector>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Win/Af/OLE/oleDocIO.h"
#include "Src/Win/Af/OLE/oleItem.h"
#include "Src/Win/Af/OLE/oleItemIt.h"

namespace {

std::vector<CRect> Positions(const COleDocument& document)
{
    std::vector<CRect> out;
    zpError status(0);
    zoleContainerItemIterator items(status, &document);
    for (void* p = items.First(); p; p = items.Next())
        out.push_back(static_cast<zoleContainerItem*>(static_cast<COleClientItem*>(p))->GetPosition());
    return out;
}

TEST(OleDocumentContents, TwoItemsStoredAndLoadedBackKeepTheirPositions)
{
    COleDocument stored;
    (new zoleContainerItem(&stored))->OnChangeItemPosition(CRect(1, 2, 3, 4));
    (new zoleContainerItem(&stored))->OnChangeItemPosition(CRect(10, 20, 210, 220));
    zpError e(0);
    zosOMStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
    zpError status;
    EXPECT_EQ(zoleStoreDocument(stored, status, out).GetCode(), 0);
    out.Flush();
    zosExpandableBuffer* bytes = out.GetTarget();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->GetLength(), 4u + 2u * 16u);

    COleDocument loaded;
    zosIMStream in(bytes->GetData(), bytes->GetLength(), zosStream::kBinary | zosStream::kInput);
    EXPECT_EQ(zoleLoadDocument(loaded, status, in).GetCode(), 0);
    EXPECT_EQ(Positions(loaded), Positions(stored));
    EXPECT_EQ(Positions(loaded).size(), 2u);
}

TEST(OleDocumentContents, AStreamAlreadyInErrorGivesItsOwnCode)
{
    COleDocument document;
    new zoleContainerItem(&document);
    zpError e(0);
    zosOMStream full(e, 64, 2, zosStream::kBinary | zosStream::kOutput); // takes 2 bytes at most
    std::vector<uint8_t> filler(200, 7);
    zosRawBlock block{static_cast<uint32_t>(filler.size()), filler.data()};
    full << block;
    full.Flush();
    ASSERT_TRUE(full.GetStatus().IsError());
    zpError status;
    EXPECT_EQ(zoleStoreDocument(document, status, full).GetCode(), full.GetStatus().GetCode());
    EXPECT_EQ(status.GetCode(), full.GetStatus().GetCode());
}

TEST(OleDocumentContents, DamagedContentsEndTheLoadingWithTheItemsReadSoFar)
{
    struct Case {
        const char* damage;
        std::vector<uint8_t> bytes;
        size_t items;
    };
    std::vector<uint8_t> one{1, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0};
    std::vector<uint8_t> hugeCount{0xFF, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0};
    std::vector<uint8_t> cutItem{2, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 1, 0};
    const Case cases[] = {
        {"empty", {}, 0},
        {"count cut short", {1, 0}, 0},
        {"a count far above the items", hugeCount, 1},
        {"second item cut short", cutItem, 1},
    };
    for (const Case& c : cases) {
        COleDocument document;
        std::vector<uint8_t> bytes = c.bytes;
        zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
        zpError status;
        EXPECT_EQ(zoleLoadDocument(document, status, in).GetCode(), 146) << c.damage; // the end of the stream
        EXPECT_EQ(Positions(document).size(), c.items) << c.damage;
    }
    COleDocument document;
    zosIMStream in(one.data(), static_cast<uint32_t>(one.size()), zosStream::kBinary | zosStream::kInput);
    zpError status;
    EXPECT_EQ(zoleLoadDocument(document, status, in).GetCode(), 0);
    EXPECT_EQ(Positions(document), (std::vector<CRect>{CRect(5, 6, 7, 8)}));
}

} // namespace
