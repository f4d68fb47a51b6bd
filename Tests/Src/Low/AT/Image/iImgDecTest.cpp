// The decoded image beside the same image read in place: the same records,
// and for damaged stored bytes the same errors at the same places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Src/Low/AT/Image/iImgDec.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Tests/Src/Low/AT/Image/Support/ImageWalk.h"
#include "Tests/Src/Low/CT/Support/FormSetFixture.h"

namespace {

using fvtest::FormHome;
using fvtest::HeaderHome;
using fvtest::Template;

// One form with two sub-pages whose contents the tests count by hand: the first has four lines
// (two of them grid), two texts with three runs in all, and two field references, and the second
// has one line and one text of three runs. Fields are numbered from 1 in the order declared, so
// SSN is 1, WAGES 2 and B12A 3. B12A has no fieldImage, which leaves one valid field number
// without a rectangle. The bitmap rows are four bytes long for 17 pixels, hence eight bytes for
// two rows.
const char kBlocks[] = R"(<fields id="1900"><field id="SSN" kind="8"/><field id="WAGES" kind="11"/>
    <field id="B12A" kind="7" arrayed="1"/></fields>
    <tables id="2000"><table id="B12" first="3" last="3" rows="4" label="1"/></tables>
  <image set="0" valueWidth="2" resolution="100 100" width="850">
  <subPage height="550">
    <vline x="10" y="20" length="300" weight="3" grid="1"/>
    <hline x="10" y="20" length="800" grid="1" startJoin="1"/>
    <vline x="400" y="20" length="100" pattern="1" colour="2"/>
    <hline x="10" y="120" length="390" endJoin="1"/>
    <intersection x="10" y="20" kind="3"/>
    <fill x="10" y="20" width="100" height="40" edges="0x30" colour="6"/>
    <bitmap ref="0" x="700" y="30"/>
    <text x="20" y="30" width="200" height="12" style="7" align="1" decoration="1">Wages, tips</text>
    <text x="20" y="50" width="200" height="12"><run style="7">1</run><run style="1"> Wages</run></text>
    <field ref="SSN"/><field ref="WAGES"/>
    <fieldArray ref="B12"/>
  </subPage>
  <subPage height="300">
    <hline x="5" y="6" length="70"/>
    <text x="30" y="40" width="90" height="12"><run style="2">a</run><run style="3">bc</run><run style="4">d</run></text>
    <field ref="WAGES"/>
  </subPage>
  <fieldImage field="SSN" x="30" y="40" width="120" height="14" style="3"/>
  <fieldImage field="WAGES" x="300" y="40" width="120" height="14" style="51" align="4"/>
  <block table="B12" x="20" y="200" width="300" height="80" gap="2" first="1" last="4"/>
  <bitmapData dpi="200" width="17" height="2">80 00 00 00 ff ff 80 00</bitmapData>
</image>)";

constexpr uint16_t kSubPages = kImageSubPagesId, kTexts = kImageTextsId, kFields = kImageFieldsId;

// Keeps one undamaged template in memory and has FormWith write a variant of it to disk, so a test
// can damage one resource while the others keep their bytes.
class DecodedImages : public fvtest::FormSetFolders {
protected:
    void SetUp() override
    {
        fvtest::FormSetFolders::SetUp();
        std::string message;
        // A fatal failure in SetUp keeps the test body from running, so no test works on an empty
        // mSound.
        ASSERT_TRUE(mSound.LoadXml(Template(HeaderHome(1, "X", 1) + FormHome(2, "F", "X", 1, 1, kBlocks)), message))
            << message;
    }

    // The sound template with resource id's bytes cut to length (or replaced).
    zctForm* FormWith(uint16_t id, size_t length, const std::vector<uint8_t>* bytes = nullptr)
    {
        // The template is built afresh from mSound on each call, so one cut never carries over
        // into the next. When no resource bears the id, nothing is changed; FormWith(0, 0) is used
        // in this way to get the undamaged form.
        TemplateBuilder b;
        for (const TemplateResource& r : mSound.GetResources()) {
            std::vector<uint8_t> data = r.data;
            // Given bytes win over length. The minimum keeps the end iterator inside the data when
            // length is larger than the resource.
            if (r.id == id)
                data = bytes ? *bytes : std::vector<uint8_t>(r.data.begin(), r.data.begin() + long(std::min(length, r.data.size())));
            b.AddResource(r.id, r.group, data);
        }
        Write("f.tpl", b);
        zpError e(0);
        Start(e, {mFolder});
        zctFormSet* set = mList ? mList->FindFormSet("X") : nullptr;
        // Null when the list, the set or the form is not found; callers assert on the result
        // before they use it.
        return set ? set->FindForm("F") : nullptr;
    }
    size_t SizeOf(uint16_t id) const
    {
        for (const TemplateResource& r : mSound.GetResources())
            if (r.id == id)
                return r.data.size();
        // A missing resource counts as empty. The size check in the damage test then fails, where
        // otherwise its loop would run no passes and the test would succeed without testing
        // anything.
        return 0;
    }

    TemplateBuilder mSound;
};

TEST_F(DecodedImages, RecordsAsTheReadersHandThemOut)
{
    zctForm* form = FormWith(0, 0);
    ASSERT_NE(form, nullptr);
    zDecodedImage image(form, 0);
    ASSERT_TRUE(image.GetLoadError().IsOK());
    EXPECT_EQ(image.GetValueWidth(), 2);
    ASSERT_EQ(image.GetSubPages().size(), 2u);
    const zDecodedImage::SubPage& first = image.GetSubPages()[0];
    ASSERT_TRUE(first.error.IsOK());
    // Lines are held in several lists, so they are summed over the parts: two grid and two plain
    // lines make 4.
    size_t lines = 0;
    for (const auto& part : first.lines)
        lines += part.items.size();
    EXPECT_EQ(lines, 4u);
    EXPECT_EQ(first.intersections.items.size(), 1u);
    ASSERT_EQ(first.fills.items.size(), 1u);
    EXPECT_EQ(first.fills.items[0].GetEdges(), 0x30);
    EXPECT_EQ(first.fills.items[0].GetColour(), 6);
    ASSERT_EQ(first.bitmaps.items.size(), 1u);
    ASSERT_EQ(first.fieldIndexes.items.size(), 2u);
    EXPECT_EQ(first.fieldIndexes.items[1].GetFieldNumber(), 2);
    ASSERT_EQ(first.fieldArrays.items.size(), 1u);

    // Texts keep their runs' bytes and styles.
    const zDecodedImage::SubPage& second = image.GetSubPages()[1];
    ASSERT_EQ(second.texts.items.size(), 1u);
    // The text holds no characters itself. It names a range, firstRun and runCount, in the run
    // list shared by the whole image, which is why the loop below indexes GetRuns() and does not
    // start at 0.
    const zDecodedImage::Text& text = second.texts.items[0];
    EXPECT_EQ(text.rect.GetX(), 30);
    EXPECT_EQ(text.rect.GetWidth(), 90);
    ASSERT_EQ(text.runCount, 3);
    std::vector<std::pair<std::string, uint32_t>> runs;
    for (uint32_t r = text.firstRun; r < text.firstRun + text.runCount; ++r) {
        const zDecodedImage::Run& run = image.GetRuns()[r];
        runs.emplace_back(std::string(image.GetRunText(run), run.length), run.style.GetStyle());
    }
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, uint32_t>>{{"a", 2}, {"bc", 3}, {"d", 4}}));

    // Field rectangles by number, with the list's errors past them.
    ASSERT_TRUE(image.HasFieldImages());
    // The record is built with the image's value width, 2; a reader for the other width would take
    // the rectangle's numbers from the wrong bytes.
    zFieldImageData rect(2);
    zpError e(kNoError);
    ASSERT_TRUE(image.GetField(e, 2, rect).IsOK());
    EXPECT_EQ(rect.GetX(), 300);
    EXPECT_EQ(rect.GetStyle().GetStyle(), 51u);
    // 0 lies below the first number, 4 just past the form's three fields, and 900 far past them. A
    // fresh error per number keeps one failure from standing in for the next.
    for (uint16_t field : {0, 4, 900}) {
        zpError past(kNoError);
        EXPECT_EQ(image.GetField(past, field, rect).GetCode(), 5) << field;
    }
    // The checks above pick single values; comparing the two walks covers the rest of the image
    // without naming its records.
    EXPECT_EQ(fvtest::WalkDecodedImage(&image), fvtest::WalkStoredImage(form, 0));
}

// Every cut of the stored sub-pages, texts and field rectangles: the decoded
// image keeps each reader's error where the reader met it, and walks to the
// same sum.
TEST_F(DecodedImages, DamagedBytesKeepTheirErrorsInPlace)
{
    // These three resources are cut one at a time, so an error met in a pass comes from the one
    // named in the trace.
    for (uint16_t id : {kSubPages, kTexts, kFields}) {
        const size_t size = SizeOf(id);
        ASSERT_GT(size, 8u) << id;
        // Lengths run from 0 to size - 1, so a cut can fall inside a count, inside a record or
        // between two records. The full length is left to the test of the undamaged form.
        for (size_t length = 0; length < size; ++length) {
            SCOPED_TRACE("attribute " + std::to_string(id) + " cut to " + std::to_string(length));
            zctForm* form = FormWith(id, length);
            ASSERT_NE(form, nullptr);
            const zDecodedImage image(form, 0);
            // Compared before the load error is looked at, so images that fail to load must walk
            // alike too.
            EXPECT_EQ(fvtest::WalkDecodedImage(&image), fvtest::WalkStoredImage(form, 0));

            zImageSubPageList stored(form, 0);
            EXPECT_EQ(image.GetLoadError().GetCode(), stored.Load().GetCode());
            // Without a loaded sub-page list there is nothing to pair up, and the codes were
            // already found equal. The field checks below are skipped for this cut as well.
            if (image.GetLoadError().IsError())
                continue;
            ASSERT_EQ(image.GetSubPages().size(), stored.GetCount());
            for (uint16_t n = 0; n < stored.GetCount(); ++n) {
                const zDecodedImage::SubPage& decoded = image.GetSubPages()[n];
                // The error is new for each sub-page: one damaged sub-page must not colour the
                // result of the next.
                zpError e(kNoError);
                zImageSubPage page(2);
                ASSERT_EQ(decoded.error.GetCode(), stored.GetSubPage(e, n, page).GetCode()) << n;
                // An unreadable sub-page has no parts to bind, but the ones after it are still
                // compared.
                if (decoded.error.IsError())
                    continue;
                zFillImageList fills(2);
                EXPECT_EQ(decoded.fills.error.GetCode(), page.BindFills(fills).GetCode());
                zFieldArrayIndexList arrays(2);
                EXPECT_EQ(decoded.fieldArrays.error.GetCode(), page.BindFieldArrayIndexes(arrays).GetCode());
                zImageTextHandler texts(form, 2, 0);
                zpError start(kNoError);
                EXPECT_EQ(decoded.texts.error.GetCode(), page.StartTextGroups(start, texts).GetCode());
                // The stored reader hands out rectangle and text pairs one by one, so they must be
                // counted. If starting the groups failed, the loop is not entered, and the decoded
                // list must then be empty too.
                size_t pairs = 0;
                zTextImage rect(2);
                zTextImageData text;
                while (decoded.texts.error.IsOK() && texts.GetNext(rect, text))
                    ++pairs;
                EXPECT_EQ(decoded.texts.items.size(), pairs);
            }
            zFieldImageDataList fields(form, 0);
            // Field rectangles load apart from the sub-pages, so their failure shows only here and
            // not in GetLoadError().
            EXPECT_EQ(image.HasFieldImages(), fields.Load().IsOK());
            // Covers 0, which is no field, 1 and 2, which have rectangles in kBlocks, and 3, which
            // has none.
            for (uint16_t f = 0; f <= 3; ++f) {
                zFieldImageData a(2), b(2);
                zpError ea(kNoError), eb(kNoError);
                EXPECT_EQ(image.GetField(ea, f, a).GetCode(), fields.GetField(eb, f, b).GetCode()) << f;
                // FindField reports by null what GetField reports by an error; the two must agree,
                // and the dereference below relies on it.
                EXPECT_EQ(image.FindField(f) != nullptr, ea.IsOK()) << f;
                if (ea.IsOK()) {
                    EXPECT_EQ(a.GetX(), b.GetX()) << f;
                    EXPECT_EQ(image.FindField(f)->GetX(), b.GetX()) << f;
                }
            }
        }
    }
}

TEST_F(DecodedImages, CacheDecodesAgainOnlyWhenTheImageMayHaveChanged)
{
    zctForm* form = FormWith(0, 0);
    ASSERT_NE(form, nullptr);
    zDecodedImageCache cache;
    EXPECT_EQ(cache.Get(nullptr, 0), nullptr);
    const zDecodedImage* first = cache.Get(form, 0);
    ASSERT_NE(first, nullptr);
    // The same address for the same form and image set shows that the second call decoded nothing.
    EXPECT_EQ(cache.Get(form, 0), first);
    EXPECT_EQ(fvtest::WalkImage(cache, form, 0), fvtest::WalkStoredImage(form, 0));

    // Another image set is another image (this form has none: the load's error).
    const zDecodedImage* other = cache.Get(form, 1);
    ASSERT_NE(other, nullptr);
    // A failed load still yields an image object, with the error inside it and no sub-pages; null
    // is the answer for a null form.
    EXPECT_TRUE(other->GetLoadError().IsError());
    EXPECT_EQ(other->GetSubPages().size(), 0u);

    // A purge may reload the blocks from changed files: decoded again.
    const zDecodedImage* again = cache.Get(form, 0);
    // Read before the purge, so that the assertion after it can prove the number moved. Without
    // that, a new address from the cache would show nothing about purging.
    const uint32_t generation = form->GetPurgeGeneration();
    form->Purge();
    ASSERT_NE(form->GetPurgeGeneration(), generation);
    const zDecodedImage* fresh = cache.Get(form, 0);
    EXPECT_NE(fresh, again);
    EXPECT_EQ(fvtest::WalkDecodedImage(fresh), fvtest::WalkStoredImage(form, 0));
}

}  // namespace
