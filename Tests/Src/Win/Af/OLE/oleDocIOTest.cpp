// A document's OLE contents over a memory stream: items with their objects'
// data and positions round trip, a class without a server keeps its data, a
// stream already in error, and damaged contents.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Win/Af/OLE/oleDocIO.h"
#include "Src/Win/Af/OLE/oleItem.h"
#include "Src/Win/Af/OLE/oleItemIt.h"
#include "Tests/Src/Win/Af/OLE/oleTestObject.h"

using oletest::TestObject;

namespace {

// Collects the items in iterator order. Use it only on documents whose client items are all
// zoleContainerItem, because the downcast is not checked.
std::vector<zoleContainerItem*> Items(const COleDocument& document)
{
    std::vector<zoleContainerItem*> out;
    zpError status(0);
    zoleContainerItemIterator items(status, &document);
    // The void pointer stands for a COleClientItem, so it is cast to that type first and only then
    // down to the derived class.
    for (void* p = items.First(); p; p = items.Next())
        out.push_back(static_cast<zoleContainerItem*>(static_cast<COleClientItem*>(p)));
    return out;
}

// Gives the stored form of the document as bytes, or an empty vector when the stream has no
// target.
std::vector<BYTE> Store(COleDocument& document)
{
    zpError e(0);
    zosOMStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
    zpError status;
    EXPECT_EQ(zoleStoreDocument(document, status, out).GetCode(), 0);
    // zoleStoreDocument does not flush the stream, so without this call the target could lack the
    // last bytes.
    out.Flush();
    zosExpandableBuffer* bytes = out.GetTarget();
    if (!bytes)
        return {};
    // Copies the bytes because out, which gives access to them, ends with this function.
    return std::vector<BYTE>(bytes->GetData(), bytes->GetData() + bytes->GetLength());
}

// Takes the bytes by value, so the stream reads from a copy that lives for the whole call. The
// code is returned unchecked, since some tests expect a failure.
Error_t_t Load(COleDocument& document, std::vector<BYTE> bytes)
{
    zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
    zpError status;
    return zoleLoadDocument(document, status, in).GetCode();
}

// The terminating zero is left out: "alpha" gives 5 bytes, which the record offsets further down
// rely on.
std::vector<BYTE> Bytes(const char* text) { return std::vector<BYTE>(text, text + std::strlen(text)); }

// Two items of the sheet class: "alpha" at (1, 2, 3, 4) shown as an icon, "beta" where new items go.
void Fill(COleDocument& document)
{
    // Constructing an item with a document already puts it into that document, so no AddItem
    // follows.
    auto* a = new zoleContainerItem(&document);
    a->CreateFromObject(new TestObject(nullptr, 0, "alpha"));
    a->OnChangeItemPosition(CRect(1, 2, 3, 4));
    a->SetDrawAspect(DVASPECT_ICON);
    auto* b = new zoleContainerItem(&document);
    b->CreateFromObject(new TestObject(nullptr, 0, "beta"));
}

class OleDocumentContents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading makes an object from its class id through this factory. The objects it makes
        // have no log.
        AfxOleRegisterObjectClass(oletest::kSheetClass, [] { return new TestObject(nullptr); });
    }
    // Keeps the registration from reaching the next test. It also runs after the test that has
    // already revoked the class itself.
    void TearDown() override { AfxOleRevokeObjectClass(oletest::kSheetClass); }
};

TEST_F(OleDocumentContents, ItemsStoredAndLoadedBackKeepTheirObjectsAndPositions)
{
    COleDocument stored;
    Fill(stored);
    std::vector<BYTE> image = Store(stored);
    EXPECT_FALSE(stored.IsModified()); // storing changes nothing

    COleDocument loaded;
    EXPECT_EQ(Load(loaded, image), 0);
    std::vector<zoleContainerItem*> items = Items(loaded);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetPosition(), CRect(1, 2, 3, 4));
    // The second item was never moved, so it comes back with the default rectangle.
    EXPECT_EQ(items[1]->GetPosition(), CRect(0, 0, 200, 200));
    EXPECT_EQ(items[0]->GetDrawAspect(), DVASPECT_ICON);
    EXPECT_EQ(items[0]->GetItemState(), COleClientItem::loadedState);
    ASSERT_NE(items[0]->GetObject(), nullptr);
    EXPECT_EQ(static_cast<TestObject*>(items[0]->GetObject())->content, Bytes("alpha"));
    EXPECT_EQ(static_cast<TestObject*>(items[1]->GetObject())->content, Bytes("beta"));

    // The object's latest data is what goes out.
    static_cast<TestObject*>(items[1]->GetObject())->content = Bytes("gamma");
    COleDocument again;
    // Stores the loaded document and loads it again. "gamma" is one byte longer than "beta", so
    // the length in the record has to follow the object's present data.
    EXPECT_EQ(Load(again, Store(loaded)), 0);
    EXPECT_EQ(Items(again)[1]->GetNativeData(), Bytes("gamma"));
}

TEST_F(OleDocumentContents, AClassWithoutAServerKeepsItsDataAndStoresItUnchanged)
{
    COleDocument stored;
    Fill(stored);
    std::vector<BYTE> image = Store(stored);
    // Revoked after the image is made and before it is loaded, so the items meet a class id that
    // nothing can build an object for.
    AfxOleRevokeObjectClass(oletest::kSheetClass);
    COleDocument loaded;
    EXPECT_EQ(Load(loaded, image), 0);
    std::vector<zoleContainerItem*> items = Items(loaded);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->GetObject(), nullptr);
    EXPECT_EQ(items[0]->GetNativeData(), Bytes("alpha"));
    CLSID clsid{};
    // The class id is still known without an object, and storing needs it to write the same record
    // again.
    ASSERT_TRUE(items[0]->GetClassID(&clsid));
    EXPECT_EQ(clsid, oletest::kSheetClass);
    EXPECT_FALSE(items[0]->DoVerb(OLEIVERB_PRIMARY, nullptr));
    // Compares whole images, so class ids, data, aspects and positions must all match byte for
    // byte.
    EXPECT_EQ(Store(loaded), image);
}

TEST_F(OleDocumentContents, ItemsThatCannotBeMadeByNameAreLeftOutAndAnEmptyItemRoundTrips)
{
    COleDocument stored;
    new COleClientItem(&stored); // no class record to make it again
    auto* empty = new zoleContainerItem(&stored);
    // The negative left edge shows that coordinates are stored with their sign.
    empty->OnChangeItemPosition(CRect(-5, 0, 95, 40));
    COleDocument loaded;
    EXPECT_EQ(Load(loaded, Store(stored)), 0);
    std::vector<zoleContainerItem*> items = Items(loaded);
    // Of the two items in the stored document only the zoleContainerItem comes back, and leaving
    // the other out is no error.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->GetItemState(), COleClientItem::emptyState);
    EXPECT_FALSE(items[0]->GetClassID(nullptr));
    EXPECT_EQ(items[0]->GetPosition(), CRect(-5, 0, 95, 40));
}

TEST_F(OleDocumentContents, StoringClosesTheArchiveButLeavesTheStreamUnflushed)
{
    // Counts the calls to Flush and passes them on, so the stream otherwise works as usual.
    class CountingStream : public zosOMStream {
    public:
        using zosOMStream::zosOMStream;
        void Flush() override
        {
            ++flushes;
            zosOMStream::Flush();
        }
        int flushes = 0;
    };
    COleDocument document;
    Fill(document);
    zpError e(0);
    CountingStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
    zpError status;
    EXPECT_EQ(zoleStoreDocument(document, status, out).GetCode(), 0);
    // A caller of zoleStoreDocument has to flush the stream itself, as Store does.
    EXPECT_EQ(out.flushes, 0);
    out.Flush();
    ASSERT_NE(out.GetTarget(), nullptr);
    EXPECT_GT(out.GetTarget()->GetLength(), 0u);
}

TEST_F(OleDocumentContents, AStreamAlreadyInErrorGivesItsOwnCode)
{
    COleDocument document;
    new zoleContainerItem(&document);
    zpError e(0);
    zosOMStream full(e, 64, 2, zosStream::kBinary | zosStream::kOutput); // takes 2 bytes at most
    // 200 bytes against a limit of 2, so the flush below puts the stream into error before any
    // document is stored.
    std::vector<uint8_t> filler(200, 7);
    zosRawBlock block{static_cast<uint32_t>(filler.size()), filler.data()};
    full << block;
    full.Flush();
    ASSERT_TRUE(full.GetStatus().IsError());
    zpError status;
    // The stream's code comes back both as the result and in status. It is compared with the
    // stream's own status, so no fixed number is assumed.
    EXPECT_EQ(zoleStoreDocument(document, status, full).GetCode(), full.GetStatus().GetCode());
    EXPECT_EQ(status.GetCode(), full.GetStatus().GetCode());
}

TEST_F(OleDocumentContents, DamagedContentsEndTheLoadingWithTheItemsReadSoFar)
{
    COleDocument stored;
    Fill(stored);
    const std::vector<BYTE> good = Store(stored);
    // Offsets of the first item's record: count 0, schema 4, name length 6,
    // name 8 ("zoleContainerItem"), version 25, aspect 26, class flag 30,
    // class id 31, data length 47, data 51 ("alpha"), position 56.
    ASSERT_EQ(good[6], 17);
    // The first position starts at 56 and takes four 4-byte coordinates, so the second item's
    // record begins at 72.
    const size_t second = 56 + 16;
    struct Case {
        const char* damage;
        size_t at;
        std::vector<BYTE> bytes; // written over the image at at; empty: the image ends at at
        Error_t_t code;          // 146: the stream's end; 140: damage the archive found
        size_t items;
    };
    // A count of 0x7FFFFFFF loads both real items and fails on the zeros after them. Writing 'x'
    // at 8 turns the class name into "xoleContainerItem". The length bytes 00 00 10 00 are
    // little-endian for 1048576, more than the padded image holds, so the stream ends. The length
    // 0xFFFFFFFF is refused as damage. Cutting at 60 leaves 4 of the 16 position bytes, and that
    // item is not kept.
    const Case cases[] = {
        {"empty", 0, {}, 146, 0},
        {"count cut short", 2, {}, 146, 0},
        {"a count far above the items", 0, {0xFF, 0xFF, 0xFF, 0x7F}, 140, 2},
        {"an unknown class", 8, {'x'}, 140, 0},
        {"a class that is no item", 6, {7, 0, 'C', 'O', 'b', 'j', 'e', 'c', 't'}, 140, 0},
        {"a name too long", 6, {0xFF, 0x00}, 140, 0},
        {"another schema", 4, {2, 0}, 140, 0},
        {"another item version", 25, {9}, 140, 0},
        {"a data length beyond the stream", 47, {0x00, 0x00, 0x10, 0x00}, 146, 0},
        {"a data length beyond any object", 47, {0xFF, 0xFF, 0xFF, 0xFF}, 140, 0},
        {"first position cut short", 60, {}, 146, 0},
        {"second item cut short", second + 30, {}, 146, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        std::vector<BYTE> bytes = good;
        if (c.bytes.empty()) {
            bytes.resize(c.at);
        } else {
            // Overwrites in place and moves nothing, so the offsets of the later fields still
            // hold.
            std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.at));
            // Zeros after the image keep the stream from its end while the
            // archive reads ahead, so the damage itself gives the code.
            bytes.resize(bytes.size() + 5000, 0);
        }
        COleDocument document;
        EXPECT_EQ(Load(document, bytes), c.code);
        // Items read in full before the damage stay in the document, while the one being read when
        // it fails does not.
        EXPECT_EQ(Items(document).size(), c.items);
    }
}

} // namespace
