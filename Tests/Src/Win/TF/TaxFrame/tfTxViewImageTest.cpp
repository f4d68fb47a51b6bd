// The sample W-2 as the form view shows it at 100 %, against its golden image.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Platform/Gdi/GdiRender.h"
#include "Platform/Win32/Win32Harness.h"
#include "Src/High/SS/Image/iFrmImg.h"
#include "Src/High/SS/Note/nFldNote.h"
#include "Src/High/SS/Note/nNoteMgr.h"
#include "Src/Win/TF/TaxFrame/tfTxImg.h"
#include "Src/Win/TF/TaxFrame/tfTxView.h"
#include "Tests/Platform/Gdi/GoldenImage.h"
#include "Tests/Src/High/SS/Image/imageFixture.h"
#include "Tests/Src/Win/TF/TaxFrame/TaxFormFonts.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

// Box 14 of the sample becomes a jump-to-source field whose source is "A1".
constexpr uint16_t kBox14 = 28;
// Fixed text that SampleWithLink places right behind the sample's field list. It is not adjusted
// if the sample's fields are renumbered.
const char kLinkList[] = R"(<list id="2196" kind="4"><hex>1C00 01 00 024131 00 00</hex></list>)";

// Returns the sample's XML with the link worked in, or an empty string if the box or the end of
// the field list is not found. A file that cannot be read ends the same way, because the search
// then runs over empty text.
std::string SampleWithLink()
{
    std::ifstream in(std::string(FV_FIXTURES_DIR) + "/../../Samples/Templates/W2W3.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    const std::string box = R"(<field id="BOX14" kind="7"/>)";
    size_t at = xml.find(box);
    if (at == std::string::npos)
        return {};
    xml.replace(at, box.size(), R"(<field id="BOX14" kind="7" flags="0x1000000"/>)");
    // Searching from the box onwards finds the end of the field list that holds it. The
    // replacement made the text longer but left its start at the same position, so the offset is
    // still good.
    size_t end = xml.find("</fields>", at);
    if (end == std::string::npos)
        return {};
    xml.insert(end + std::string("</fields>").size(), kLinkList);
    return xml;
}

// Fixture that builds the changed sample in memory, writes it as a template and opens its form set
// with note markers switched on.
class SampleW2ViewTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        znRegisterFieldNoteClass();
        TemplateBuilder builder;
        std::string message;
        std::string xml = SampleWithLink();
        ASSERT_FALSE(xml.empty());
        ASSERT_TRUE(builder.LoadXml(xml, message)) << message;
        Write("W2W3.tpl", builder);
        Open("S2026USW2PAY");
        // The switch is static and so outlives the test. The former value is kept for TearDown to
        // put back.
        previousNoteSwitch_ = zFormImage::SetNoteMarkerSwitch(1);
    }
    void TearDown() override
    {
        zFormImage::SetNoteMarkerSwitch(previousNoteSwitch_);
        fvtest::ValueWorld::TearDown();
    }
    // Looks up a field's number by its name in the W2 template. The fields are locked just for the
    // search, and 0 stands for a missing template or a failed lock.
    uint16_t Field(const char* id)
    {
        zctForm* t = Tmpl("W2");
        if (!t || t->LockFields().IsError())
            return 0;
        const uint16_t n = t->FindField(zctFormID(id));
        t->UnlockFields();
        return n;
    }
    void Put(zccValueForm* form, const char* id, const char* text)
    {
        // A fatal check in a helper leaves the helper alone, so the test runs on with the failure
        // recorded.
        ASSERT_EQ(imgtest::SetValue(form, Field(id), 0, imgtest::TextValue(text)), 0) << id;
    }
    fvtest::ScopedFormFonts fonts_;
    uint16_t previousNoteSwitch_ = 0;
};

TEST_F(SampleW2ViewTest, TheW2At100PercentWithMarginsACheckedBoxANoteAndALink)
{
    fvplatform::Harness harness;
    zccValueForm* w2 = Top("W2");
    ASSERT_NE(w2, nullptr);
    // Ties the constant to the sample: if the box got another number, the test would stop here
    // rather than fail later on a picture without its link.
    ASSERT_EQ(Field("BOX14"), kBox14);
    Put(w2, "ERNAME", "Harbor Lane Bakery");
    Put(w2, "EEFNAME", "Dana");
    Put(w2, "EELNAME", "Ortiz");
    zpError err(0);
    ASSERT_EQ(imgtest::SetValue(w2, Field("WAGES"), 0, new zccValue(err, 11, 4825000u, 0)), 0);
    ASSERT_EQ(imgtest::SetValue(w2, Field("STATEMP"), 0, new zccValue(err, 3, 1u, 0)), 0);
    ASSERT_NE(CreateNote(err, w2, Field("WAGES"), 0, 0), nullptr) << fvtest::ErrorText(err);

    auto* host = new CFrameWnd;  // a frame deletes itself with its window
    ASSERT_TRUE(host->Create(nullptr, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 600)));
    zpError e(kNoError);
    // Fit width 0 never fits (zoom 0 is refused): the image keeps its 100 %.
    auto* view = new ztfTaxFormView(e, nullptr, w2, true, true, 0, false, true, RECT{12, 12, 12, 12}, false);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    ASSERT_TRUE(view->CreateView(host, "", 0, CRect(0, 0, 760, 400), 1, nullptr));
    EXPECT_EQ(view->GetImage()->GetZoom(nullptr), 100);
    // Scroll bars would take room from the form and alter the picture, so their absence is checked
    // before the comparison.
    EXPECT_EQ(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
    // Lets the waiting messages, painting among them, be handled before the window's pixels are
    // read.
    harness.Pump();
    fvplatform::gdi::Image picture;
    ASSERT_TRUE(fvplatform::gdi::GetWindowImage(view->m_hWnd, picture, false));
    ExpectMatchesGolden("w2-view-100", picture, "TaxForms");
    // The view goes before its parent, and both go while the harness declared at the top is still
    // alive.
    view->DestroyWindow();
    host->DestroyWindow();
}

}  // namespace
