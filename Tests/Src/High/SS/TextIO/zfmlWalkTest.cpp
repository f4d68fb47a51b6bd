// Which form sets and forms a document holds, and in which order and nesting.
#include "Component/TaxData/src/zfmlTaxDataFilterContexts.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#include "Tests/Src/High/SS/TextIO/formmlTestTemplate.h"

namespace {

using fvtest::FormMLWorld;

class Walk : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite() { StartWorld({fvtest::kFormMLTestTemplate, fvtest::ReadTextFile(FV_SAMPLE_TEMPLATE_XML)}); }
    void SetUp() override
    {
        entity = world->NewEntity();
        test = world->AddFormSet(*entity, "S2026TEST");
        sample = world->AddFormSet(*entity, "S2026USW2PAY");
        parent = FormMLWorld::AddForm(test, "PAR", 0);
        FormMLWorld::Set(parent, 1, 0, FormMLWorld::Text(7, "p"));
        zpError error(0);
        zctForm* childTemplate = test->GetFormSetTemplate()->FindForm(zctFormID("CHD"));
        child = parent->CreateChildForm(error, zctFormID("CHD"), 1, 0, 0, childTemplate, 0);
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
        ASSERT_NE(child, nullptr);
        FormMLWorld::Set(child, 1, 0, FormMLWorld::Text(7, "c"));
        w2 = FormMLWorld::AddForm(sample, "W2", 1);
        FormMLWorld::Set(w2, 3, 0, FormMLWorld::Text(7, "Employer"));
    }

    // Each element's name and id, nesting shown by brackets.
    static std::string Outline(const std::string& text)
    {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(text.c_str())) << text;
        std::string out;
        std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node node) {
            for (pugi::xml_node n : node.children()) {
                if (std::string(n.name()) != "formset" && std::string(n.name()) != "form")
                    continue;
                out += std::string(n.name() == std::string("form") ? "" : "@") + n.attribute("id").value();
                if (n.attribute("copy"))
                    out += std::string("[") + n.attribute("copy").value() + "]";
                std::string inner;
                std::swap(out, inner);
                walk(n);
                std::swap(out, inner);
                if (!inner.empty())
                    out += "(" + inner + ")";
                out += " ";
            }
        };
        walk(doc.child("FormML"));
        return out;
    }

    zccValueFormSet* test = nullptr;
    zccValueFormSet* sample = nullptr;
    zccValueForm* parent = nullptr;
    zccForm* child = nullptr;
    zccValueForm* w2 = nullptr;
};

TEST_F(Walk, ChildFormsSitUnderTheirParentOnly)
{
    zfmlWriteOptions options(nullptr);
    EXPECT_EQ(Outline(fvtest::WriteFormML(entity.get(), true, options)), "@FMLTEST(PAR(CHD[1] ) ) @W2W3(W2[1] ) ");
}

TEST_F(Walk, FlattenedChildFormsFollowTheirParent)
{
    zfmlWriteOptions options(nullptr);
    options.SetFlattenChildForms(true);
    // The child follows its parent as a sibling; with flattening it is also written where the
    // form set's list meets it (CHD sorts before PAR).
    EXPECT_EQ(Outline(fvtest::WriteFormML(entity.get(), true, options)), "@FMLTEST(CHD[1] PAR CHD[1] ) @W2W3(W2[1] ) ");
}

TEST_F(Walk, AFormSetWhoseFormsAreAllFilteredOutLeavesNoElement)
{
    zfmlFormMLWriterTaxDataFilingFilterContext::FormSetMap map{{"S2026TEST", {"NONE"}},
                                                               {"S2026USW2PAY", {"W2"}}};
    zfmlFormMLWriterTaxDataFilingFilterContext filter(&map);
    zfmlWriteOptions options(&filter);
    EXPECT_EQ(Outline(fvtest::WriteFormML(entity.get(), true, options)), "@W2W3(W2[1] ) ");
    // A listed child brings its parent along.
    map["S2026TEST"] = {"CHD"};
    EXPECT_EQ(Outline(fvtest::WriteFormML(entity.get(), true, options)), "@FMLTEST(PAR(CHD[1] ) ) @W2W3(W2[1] ) ");
}

TEST_F(Walk, ASelectionKeepsEmptyFormSetsAndRepeatsForms)
{
    formml::zfmlFormMLWriter writer(true);
    zfmlWriteOptions options(nullptr);
    writer.WriteFormSet(entity.get(), options, {w2, w2});
    std::ostringstream out;
    writer.Save(out);
    EXPECT_EQ(Outline(out.str()), "@FMLTEST @W2W3(W2[1] W2[1] ) ");
}

TEST_F(Walk, ActiveFormsAndCompatibilityVersion)
{
    zfmlWriteOptions options(nullptr);
    options.SetActiveForms({w2});
    const std::string text = fvtest::WriteFormML(entity.get(), true, options);
    EXPECT_NE(text.find(R"(<form id="W2" copy="1" status="hasData active AppSpecific" version="1">)"), std::string::npos) << text;
    // Byte order, not numeric order: "3.0" is greater than "2.1".
    EXPECT_NE(text.find(R"(compatibilityVersion="3.0")"), std::string::npos);
    // The parent's long name begins with "Slip sheet".
    EXPECT_NE(text.find(R"(<form id="PAR" status="hasData forceNoWatermark" version="8">)"), std::string::npos) << text;

    test->SetCurrentForm(parent);
    entity->SetCurrentFormSet(test);
    zfmlWriteOptions current(nullptr);
    const std::string second = fvtest::WriteFormML(entity.get(), true, current);
    EXPECT_NE(second.find(R"(<form id="PAR" status="hasData forceNoWatermark active" version="8">)"), std::string::npos);
    EXPECT_NE(second.find(R"(<form id="W2" copy="1" status="hasData AppSpecific" version="1">)"), std::string::npos);
}

TEST_F(Walk, AnEntityWithoutFormSets)
{
    std::unique_ptr<zccEntity> empty = world->NewEntity();
    zfmlWriteOptions options(nullptr);
    const std::string text = fvtest::WriteFormML(empty.get(), true, options);
    EXPECT_NE(text.find(R"(serviceImplementationVersion="2017.2.1" compatibilityVersion="3.0"/>)"),
              std::string::npos)
        << text;
    options.SetUnmapped(true);
    EXPECT_NE(fvtest::WriteFormML(empty.get(), false, options).find(R"(compatibilityVersion=""/>)"),
              std::string::npos);
}

TEST_F(Walk, SaveFileWritesTheSameBytes)
{
    formml::zfmlFormMLWriter writer(true);
    zfmlWriteOptions options(nullptr);
    writer.WriteFormSets(entity.get(), options);
    std::ostringstream out;
    writer.Save(out);
    const std::string path = ::testing::TempDir() + "formml_save.xml";
    ASSERT_TRUE(writer.SaveFile(path.c_str()));
    EXPECT_EQ(fvtest::ReadTextFile(path), out.str());
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::remove(path.c_str());
    // A folder that does not exist: nothing is written, the answer says so.
    EXPECT_FALSE(writer.SaveFile((::testing::TempDir() + "no/such/folder/f.xml").c_str()));
}

}  // namespace
