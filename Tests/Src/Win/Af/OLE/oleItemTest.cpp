// Container items: the new item's place, the place stored and loaded back
// through an archive over a memory stream, and changes that modify the document.
#include <gtest/gtest.h>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Win/Af/OLE/oleArchF.h"
#include "Src/Win/Af/OLE/oleItem.h"
#include "Tests/Src/Win/Af/AppFrame/afTestApp.h"

namespace {

class OleItemTest : public aftest::AppFixture {};

TEST_F(OleItemTest, ANewItemIsAt200By200AndTakesNewPositions)
{
    COleDocument document;
    auto* item = new zoleContainerItem(&document);
    EXPECT_EQ(item->GetDocument(), &document);
    CRect r;
    item->OnGetItemPosition(r);
    EXPECT_EQ(r, CRect(0, 0, 200, 200));
    EXPECT_TRUE(item->OnChangeItemPosition(CRect(10, 20, 110, 70)));
    item->OnGetItemPosition(r);
    EXPECT_EQ(r, CRect(10, 20, 110, 70));
}

TEST_F(OleItemTest, TwoItemsStoredAndLoadedBackKeepTheirPositions)
{
    zpError e(0);
    zosOMStream out(e, 64, zosStream::kBinary | zosStream::kOutput);
    {
        zoleContainerItem a, b;
        a.OnChangeItemPosition(CRect(-5, 0, 95, 40));
        b.OnChangeItemPosition(CRect(300, 400, 500, 700));
        zoleArchiveFile file(out);
        CArchive ar(&file, CArchive::store);
        a.Serialize(ar);
        b.Serialize(ar);
        ar.Close();
        file.Flush();
    }
    zosExpandableBuffer* bytes = out.GetTarget();
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(bytes->GetLength(), 32u);
    zosIMStream in(bytes->GetData(), bytes->GetLength(), zosStream::kBinary | zosStream::kInput);
    zoleArchiveFile file(in);
    CArchive ar(&file, CArchive::load);
    zoleContainerItem a, b;
    a.Serialize(ar);
    b.Serialize(ar);
    EXPECT_EQ(a.GetPosition(), CRect(-5, 0, 95, 40));
    EXPECT_EQ(b.GetPosition(), CRect(300, 400, 500, 700));

    // A position cut short ends the loading with the archive's end-of-file error.
    zosIMStream cut(bytes->GetData(), 10, zosStream::kBinary | zosStream::kInput);
    zoleArchiveFile cutFile(cut);
    CArchive cutArchive(&cutFile, CArchive::load);
    zoleContainerItem c;
    int cause = -1;
    try {
        c.Serialize(cutArchive);
    } catch (CArchiveException* x) {
        cause = x->m_cause;
        x->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile);
}

TEST_F(OleItemTest, AChangedItemMakesItsDocumentModified)
{
    auto* document = new aftest::TestDocument;
    app->AddDocument(document);
    auto* item = new zoleContainerItem(document);
    document->SetModified(0);
    EXPECT_FALSE(document->IsModified()); // unmodified items: the document's own flag
    item->OnChange(0, 0);
    EXPECT_TRUE(document->IsModified());
}

} // namespace
