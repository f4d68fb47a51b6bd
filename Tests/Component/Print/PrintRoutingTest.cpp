// The routing of print requests between the PDF print service and the form
// engine's own printer, the custom print list and the form-set id look-ups.
#include <gtest/gtest.h>

#include <map>

#include "Component/Print/src/CustomPrintOptions.h"
#include "Component/Print/src/PrintComponentHelper.h"
#include "Src/High/CC/CoreCopy/ccFSPrio.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"
#include "Tests/Component/Print/PrintEngineFixture.h"
#include "Tests/Component/Print/RaisedMessage.h"

namespace Vmo = Velanor::Osk::Vmo;
namespace Print = Velanor::Osk::Vmo::Print;
using Vmo::ApiBus;

namespace {

// Gathers the forms it was given for each form set and remembers the flag.
class ListedForms : public zipCWFP {
public:
    void Read(zpError&) override {}
    void Write(zpError&) override {}
    void GetForms(zpError& rError, zpMoveableArrayList& output, zccFormSet* formSet, uint16_t mark) override
    {
        // Noted before anything is added, so a form set without forms still counts as asked. The
        // tests read the number of calls from this vector as well as the values.
        marks.push_back(mark);
        // Indexing the map creates an empty entry for a form set that was not prepared, which then
        // adds no forms. The map holds plain pointers and deletes nothing.
        for (zccForm* form : forms[formSet])
            output.Add(form);
        rError = 4;  // not examined by the caller
    }
    std::map<zccFormSet*, std::vector<zccForm*>> forms;
    std::vector<uint16_t> marks;
};

// Two answers can be set: whether the PDF service is forced and which list object is offered. The
// rest are fixed values that satisfy the interface. Without a second argument there is no list
// object.
class TestCustomOptions : public Print::ICustomPrintOptions {
public:
    explicit TestCustomOptions(bool force, zipCWFP* cwfp = nullptr) : fForce(force), fCwfp(cwfp) {}
    Print::PdfPrintListOptions GetPrintListOptions() override { return Print::PdfPrintListOptions(Print::kSelectedForms); }
    Print::PdfPrintOptions GetPrintOptions() override
    {
        return Print::PdfPrintOptions(Print::kSelectedForms, Print::PrintJobTexts{});
    }
    zipCWFP* GetCustomCWFP() override { return fCwfp; }
    bool ForcePdfPrint() override { return fForce; }
    std::string GetFormDescription(zccForm*) override { return std::string(); }

private:
    bool fForce;
    zipCWFP* fCwfp;
};

using fvtest::RaisedMessage;

// The second text is filled with a word that matches nothing, so a look-up that took it into
// account would show up as a failed test.
Print::FormSetReferences Refs(const std::vector<std::string>& ids)
{
    Print::FormSetReferences references;
    for (const std::string& id : ids)
        references.emplace_back(id, "ignored");
    return references;
}

// Builds a list without going through PrintListML. Each id serves both as the id and as the
// resolved id, so a caller can put any text there without a look-up.
Print::PrintList ListOf(Print::PrintType type, const std::vector<std::string>& vkrIds,
                        const std::vector<std::string>& formAttributes = {})
{
    Print::PrintList list;
    list.fPrintType = type;
    for (const std::string& id : vkrIds)
        list.fFormSets.push_back({id, "", "id=\"" + id + "\" ", id, {}});
    // The attribute texts form the chain of one single form, outermost level first, and that form
    // goes into the first form set. Without them the form sets stay empty. At least one id is
    // needed then, since at(0) raises on an empty list.
    if (!formAttributes.empty())
        list.fFormSets.at(0).fForms.push_back({"A1", "", 0, formAttributes});
    return list;
}

// Follows the linked contexts of an exception and keeps those that carry a text, in the order they
// are linked. Contexts of other kinds are passed over.
std::vector<std::string> ContextTexts(const zpExceptionBase& error)
{
    std::vector<std::string> texts;
    for (const zpErrorContextBase* c = error.GetContexts(); c != nullptr; c = c->GetNext())
        if (const auto* text = dynamic_cast<const zpCStringContext*>(c))
            texts.push_back(text->GetText());
    return texts;
}

// Ties a registration to a scope, so it ends even if an assertion or an exception leaves the test
// early. The bus is shared by the whole process, and an entry left behind would change later
// tests. Declare the options object before this one, so that it is destroyed after the
// registration has ended.
class RegisteredOptions {
public:
    explicit RegisteredOptions(Print::ICustomPrintOptions* options)
    {
        ApiBus::Register<Print::ICustomPrintOptions>(options);
    }
    ~RegisteredOptions() { ApiBus::Unregister<Print::ICustomPrintOptions>(); }
};

// --- without a form engine ---

TEST(PrintRoutingWithoutEngine, OrdinaryTypesGoToThePdfServiceWithoutTheFormEngine)
{
    // The result below means something just while no engine exists: it then shows that the
    // decision was reached without one.
    ASSERT_EQ(gFormEngine, nullptr);
    // Does not force the PDF service, so a true result below must come from the print type and not
    // from these options.
    TestCustomOptions keep(false);
    RegisteredOptions registered(&keep);
    // The form set id does not exist. Looking it up would raise, so a plain true shows that for
    // these types the form sets are not examined. The last value is a bare number, converted to
    // the type.
    for (Print::PrintType type : {Print::kFiling, Print::kSelectedForms, Print::kPreparer, Print::PrintType(12)}) {
        EXPECT_TRUE(Print::UsePdfPrint(ListOf(type, {"NO-SUCH-SET"}))) << type;
        EXPECT_TRUE(Print::UsePdfPrint(Print::PrintOptions{Refs({"NO-SUCH-SET"}), type})) << type;
    }
}

TEST(PrintRoutingWithoutEngine, WithoutCustomOptionsOrWhenTheyForceItEverythingGoesToThePdfService)
{
    ASSERT_EQ(gFormEngine, nullptr);
    const Print::FormCopyVector copies{{"FWA$A1", ""}};
    // Nothing is registered at this point. Blank forms and custom lists are the types for which
    // form sets can matter, as the engine tests further down show, yet without options the answer
    // is true with no engine needed.
    EXPECT_TRUE(Print::UsePdfPrint(ListOf(Print::kBlankForms, {"FWA"})));
    EXPECT_TRUE(Print::UsePdfPrint(Print::PrintOptions{{}, Print::kCustom}));
    EXPECT_TRUE(Print::UsePdfPrint(copies));
    // The component's own options class, not the test double. With it registered the three calls
    // answer as before, still without an engine, so its presence alone does not start the form-set
    // check.
    CustomPrintOptions payroll(Print::PrintOptions{}, Print::PrintJobTexts{});
    RegisteredOptions registered(&payroll);
    EXPECT_TRUE(Print::UsePdfPrint(ListOf(Print::kCustom, {"FWA"})));
    EXPECT_TRUE(Print::UsePdfPrint(Print::PrintOptions{{}, Print::kBlankForms}));
    EXPECT_TRUE(Print::UsePdfPrint(copies));
}

TEST(PrintRoutingWithoutEngine, MissingFormEngineRaisesNullPointerTexts)
{
    ASSERT_EQ(gFormEngine, nullptr);
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>([] { Print::IsF2pFormSet(Refs({"A"})); }),
              "IsF2pFormSet() gFormEngine is NULL");
    // Even for no references: the engine is checked first.
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>([] { Print::IsF2pFormSet({}); }),
              "IsF2pFormSet() gFormEngine is NULL");
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>([] { Print::get_vkrID_for_ID("A"); }),
              "get_vkrID_for_ID() gFormEngine is NULL");
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>([] { Print::GetMappedFormSetIDsFor({"A"}); }),
              "GetMappedFormSetIDsFor() gFormEngine is NULL");
    Print::FormSetReferences out = Refs({"kept"});
    // Unlike the three look-ups above, this call accepts a missing engine quietly and leaves the
    // output as it was.
    Print::CollectEntityFormSets(out);
    EXPECT_EQ(out, Refs({"kept"}));
}

TEST(PrintRoutingWithoutEngine, CustomListNeedsTheFormEngineOnlyWhenThereIsAListObject)
{
    ASSERT_EQ(gFormEngine, nullptr);
    Vmo::TaxData::FormMLRequest request;
    // Without registered options there is no list object to ask, so the call returns before the
    // engine matters.
    Print::ConvertCustomCWFP(request, true);  // nothing registered
    TestCustomOptions withoutList(false);
    {
        // The inner scope ends this registration before the next one is made. These options are
        // present but offer no list object, which counts the same as having none.
        RegisteredOptions registered(&withoutList);
        Print::ConvertCustomCWFP(request, true);
    }
    EXPECT_TRUE(request.FormSets.empty());
    EXPECT_TRUE(request.FormCopies.empty());
    ListedForms cwfp;
    TestCustomOptions withList(false, &cwfp);
    RegisteredOptions registered(&withList);
    // Now there is a list object, so its forms would have to be gathered from an entity, and the
    // missing engine is reported.
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>([&] { Print::ConvertCustomCWFP(request, true); }),
              "ConvertCustomCWFP() gFormEngine is NULL");
}

// --- over the print form sets ---

class PrintRoutingTest : public fvtest::PrintEngine {
protected:
    // Tests in this class register options without a guard, so the entry is removed here, ahead of
    // the fixture's own clean-up. It also runs for tests that registered nothing.
    void TearDown() override
    {
        ApiBus::Unregister<Print::ICustomPrintOptions>();
        PrintEngine::TearDown();
    }
    // Registers options that do not force the PDF service, so the form sets decide. The object is
    // a member and therefore outlives the removal in TearDown.
    void RegisterDeciding() { ApiBus::Register<Print::ICustomPrintOptions>(&deciding); }
    TestCustomOptions deciding{false};
};

TEST_F(PrintRoutingTest, FormWriterTestOverReferences)
{
    // With engine and entity list in place, no references simply means no form-writer form set.
    // The same empty argument raises when the engine is missing.
    EXPECT_FALSE(Print::IsF2pFormSet({}));
    // Ids and mapped ids may stand side by side: MAPO leads to OTHER. None of the three is a
    // form-writer form set, so the answer is false and not an error.
    EXPECT_FALSE(Print::IsF2pFormSet(Refs({"PLAIN", "OTHER", "MAPO"})));
    // FWB by its mapped id: its second form carries the image information.
    EXPECT_TRUE(Print::IsF2pFormSet(Refs({"FWA", "MAPB", "FWA"})));
    // Tested in both orders, because a check that compared with the first reference alone, or
    // stopped at the first form-writer form set, could miss one of them.
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>([] { Print::IsF2pFormSet(Refs({"FWA", "PLAIN"})); }),
              "Can not mix form writer and WRV formsets in the same print job.\n");
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>([] { Print::IsF2pFormSet(Refs({"PLAIN", "FWA"})); }),
              "Can not mix form writer and WRV formsets in the same print job.\n");
    // An unknown id raises at once, after an earlier reference was counted.
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>([] { Print::IsF2pFormSet(Refs({"FWA", "NOPE", "PLAIN"})); }),
              "HasF2pForms() cannot find formset");
    // Ids compare exactly.
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>([] { Print::IsF2pFormSet(Refs({"fwa"})); }),
              "HasF2pForms() cannot find formset");
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>([] { Print::IsF2pFormSet(Refs({"FW"})); }),
              "HasF2pForms() cannot find formset");
    // Nor does the empty text find a form set that has no mapped id.
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>([] { Print::IsF2pFormSet(Refs({""})); }),
              "HasF2pForms() cannot find formset");
}

TEST_F(PrintRoutingTest, PrintListGoesByItsFormSetsAndTheFormSetsItsFormsAreAttachedTo)
{
    RegisterDeciding();
    // False means the form engine's own printer. Both form sets are form-writer ones, so there is
    // no mixture to complain about.
    EXPECT_FALSE(Print::UsePdfPrint(ListOf(Print::kBlankForms, {"FWA", "FWB"})));
    EXPECT_TRUE(Print::UsePdfPrint(ListOf(Print::kCustom, {"PLAIN"})));
    // A form of FWA attached to PLAIN makes a mixture.
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>([] {
                  // The attach value sits on the second level of the chain, below the form P, so
                  // looking at the outermost entry alone would not find it. FWA counts as form
                  // writer and PLAIN does not, and together they raise.
                  Print::UsePdfPrint(ListOf(Print::kCustom, {"FWA"}, {"id=\"P\" ", "attach=\"PLAIN\" id=\"A1\" "}));
              }),
              "Can not mix form writer and WRV formsets in the same print job.\n");
    // The attach value may be a mapped id. MAPB leads to FWB, a form-writer form set like FWA, so
    // the job stays uniform.
    EXPECT_FALSE(Print::UsePdfPrint(ListOf(Print::kCustom, {"FWA"}, {"attach=\"MAPB\" id=\"A1\" "})));
    // The value has an opening quote but no closing one, so its end cannot be found. The message
    // repeats the whole attribute text, not just the part after attach.
    const std::string unclosed = "id=\"A1\" attach=\"PLAIN";
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>(
                  [&] { Print::UsePdfPrint(ListOf(Print::kCustom, {"FWA"}, {unclosed})); }),
              "Cannot determine formset from marshall data: " + unclosed);
}

TEST_F(PrintRoutingTest, PrintOptionsGoByTheirFormSetsOrElseTheCurrentEntitys)
{
    RegisterDeciding();
    // The same form set named twice is not a mixture; what counts is whether both kinds occur.
    EXPECT_FALSE(Print::UsePdfPrint(Print::PrintOptions{Refs({"FWA", "FWA"}), Print::kCustom}));
    EXPECT_TRUE(Print::UsePdfPrint(Print::PrintOptions{Refs({"OTHER"}), Print::kBlankForms}));
    // With an empty reference list the form sets of the current entity are examined instead. Both
    // belong to the form writer, hence false.
    MakeEntity({"FWA", "FWB"});
    EXPECT_FALSE(Print::UsePdfPrint(Print::PrintOptions{{}, Print::kBlankForms}));
    // A second entity takes over as the current one. It holds both kinds, so the mixture check
    // applies to form sets from the entity just as it does to named ones.
    MakeEntity({"FWA", "PLAIN"});
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>(
                  [] { Print::UsePdfPrint(Print::PrintOptions{{}, Print::kCustom}); }),
              "Can not mix form writer and WRV formsets in the same print job.\n");
}

TEST_F(PrintRoutingTest, FormCopiesGoByTheFormSetBeforeTheDollar)
{
    RegisterDeciding();
    EXPECT_FALSE(Print::UsePdfPrint(Print::FormCopyVector{{"FWA$A1[1]", ""}, {"MAPB$B2", ""}}));
    // The id ends at the first dollar sign. Cutting at the last one would give "PLAIN$P1", which
    // is no form set and would raise.
    EXPECT_TRUE(Print::UsePdfPrint(Print::FormCopyVector{{"PLAIN$P1$x", ""}}));
    EXPECT_TRUE(Print::UsePdfPrint(Print::FormCopyVector{}));  // no form-writer form set
    // The first address is well formed, but the second has no dollar sign to end an id. One such
    // address is enough to raise, whatever the others say.
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>(
                  [] { Print::UsePdfPrint(Print::FormCopyVector{{"FWA$A1", ""}, {"W2[1]", ""}}); }),
              "Cannot determine formset from form address: W2[1]");
}

TEST_F(PrintRoutingTest, WithoutItsEntityListTheFormEngineRaisesTheEntityListTexts)
{
    // After this the engine object still exists but has no entity list, which is the state between
    // a missing engine and a usable one. The assertion below confirms it.
    engine->Terminate();
    // The fixture keeps its own pointer to the list, which must not be used once the engine has
    // let go of it.
    list = nullptr;
    ASSERT_EQ(engine->GetEntityList(), nullptr);
    // No references are given, so the error shows that the entity list is checked ahead of any
    // look-up.
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>([] { Print::IsF2pFormSet({}); }),
              "IsF2pFormSet() gFormEngine->GetEntityList() is NULL");
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>([] { Print::get_vkrID_for_ID("FWA"); }),
              "get_vkrID_for_ID() gFormEngine->GetEntityList() is NULL");
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>([] { Print::GetMappedFormSetIDsFor({"FWA"}); }),
              "GetMappedFormSetIDsFor() gFormEngine->GetEntityList() is NULL");
    ListedForms cwfp;
    // A list object must be on offer here, since without one the conversion returns early and the
    // check is not reached.
    TestCustomOptions withList(false, &cwfp);
    ApiBus::Register<Print::ICustomPrintOptions>(&withList);
    Vmo::TaxData::FormMLRequest request;
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>([&] { Print::ConvertCustomCWFP(request, false); }),
              "ConvertCustomCWFP() gFormEngine->GetEntityList() is NULL");
}

TEST_F(PrintRoutingTest, VkrIdOfAnIdOrAMappedId)
{
    // Both kinds of id lead to the same kind of result: an id comes back as itself, a mapped id as
    // the id of its form set. PLAIN has no mapped id and is found by its own.
    EXPECT_EQ(Print::get_vkrID_for_ID("FWA"), "FWA");
    EXPECT_EQ(Print::get_vkrID_for_ID("MAPB"), "FWB");
    EXPECT_EQ(Print::get_vkrID_for_ID("PLAIN"), "PLAIN");
    // Caught by hand because the property is checked as well as the message. The property holds
    // the bare id, so a caller need not cut it out of the text.
    try {
        Print::get_vkrID_for_ID("MAP");
        FAIL() << "a prefix matched";
    } catch (const Vmo::InvalidOperationException& error) {
        EXPECT_EQ(error.GetMessage(), "Could not find get any zctFormSets that match CID: MAP\n");
        EXPECT_EQ(error.GetProperty("input").ToString(), "MAP");
    }
    // A form set without a mapped id is not found by the empty text.
    EXPECT_EQ(RaisedMessage<Vmo::InvalidOperationException>([] { Print::get_vkrID_for_ID(""); }),
              "Could not find get any zctFormSets that match CID: \n");
}

TEST_F(PrintRoutingTest, MappedIdsComeInTemplateListOrder)
{
    std::vector<std::string> expected;
    // The expected order is taken from the engine's own list rather than written down, so the test
    // does not depend on how the templates happen to be sorted.
    for (const std::string& id : FormSetIDs(*engine)) {
        if (id == "FWA")
            expected.push_back("MAPA");
        else if (id == "FWB")
            expected.push_back("MAPB");
        else if (id == "OTHER")
            expected.push_back("MAPO");
    }
    // A form set absent from the engine would shorten the expected list without notice, so all
    // three must be there before the comparison counts.
    ASSERT_EQ(expected.size(), 3u);
    // Two different orders of the same ids give the same result. A caller cannot pair the results
    // with its arguments by position.
    EXPECT_EQ(Print::GetMappedFormSetIDsFor({"OTHER", "FWB", "FWA"}), expected);
    EXPECT_EQ(Print::GetMappedFormSetIDsFor({"FWA", "OTHER", "FWB"}), expected);
    EXPECT_TRUE(Print::GetMappedFormSetIDsFor({}).empty());
}

TEST_F(PrintRoutingTest, MappedIdsFailWith230Or539AndTheirContexts)
{
    struct Case {
        std::vector<std::string> ids;
        Error_t_t code;
        const char* context;
    };
    // Each template answers one request. For FWA given twice the first is met and the second is
    // left over, which is reported like an unknown id. PLAIN does exist but has no mapped id, so
    // it gets the other code, 230.
    const Case cases[] = {
        {{"FWA", "FWA"}, 539, "Could not find formset:FWA"},  // the second one is not there
        {{"NOPE"}, 539, "Could not find formset:NOPE"},
        {{"MAPA"}, 539, "Could not find formset:MAPA"},  // ids, not mapped ids
        {{"FWA", "PLAIN"}, 230, "No CID mapping for formset:PLAIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        // Not RaisedMessage, because code and contexts are examined too.
        try {
            Print::GetMappedFormSetIDsFor(c.ids);
            ADD_FAILURE() << "nothing was raised";
        } catch (const zpExceptionBase& error) {
            EXPECT_EQ(error.GetErrorCode(), c.code);
            EXPECT_EQ(error.GetErrorCodeProperty(), c.code);
            // The specific cause is linked first, followed by the context of the function it
            // passed through. The second text is the same for both codes.
            EXPECT_EQ(ContextTexts(error),
                      (std::vector<std::string>{c.context, "zfeQDVPrintHelper::GetMappedFormSetIDsFor() threw"}));
        }
    }
}

TEST_F(PrintRoutingTest, EntityFormSetsAreAppendedInProcessingOrder)
{
    Print::FormSetReferences out = Refs({"first"});
    // Without a current entity the call adds nothing and raises nothing.
    Print::CollectEntityFormSets(out);  // no current entity
    EXPECT_EQ(out.size(), 1u);
    MakeEntity({"PLAIN", "FWA", "OTHER"});
    Print::CollectEntityFormSets(out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].first, "first");
    // The entity's form sets were named in another order than they may be processed in, so the
    // expected sequence comes from the ordered list over the same entity.
    zccFormSetOrderedList ordered(entity.get());
    ASSERT_EQ(ordered.GetCount(), 3);
    for (uint16_t i = 0; i < 3; ++i) {
        // Shifted by one, because the entry that was there before the call stays in front of the
        // appended ones.
        EXPECT_EQ(out[i + 1].first, ordered.GetAt(i)->GetName().GetText());
        // The second text is empty. That matters for the custom list, where a reference is matched
        // with this text included.
        EXPECT_EQ(out[i + 1].second, "");
    }
}

TEST_F(PrintRoutingTest, CustomListFillsTheRequestFromTheGatheredForms)
{
    MakeEntity({"FWA", "PLAIN", "OTHER"});
    // The number ends up in the brackets of the address, so the two forms named A1 stay apart as
    // A1[2] and A1[5].
    zccForm* a1 = AddForm(formSets[0], "A1", 2);
    zccForm* a1b = AddForm(formSets[0], "A1", 5);
    zccForm* p1 = AddForm(formSets[1], "P1", 1);
    ListedForms cwfp;
    // OTHER is in the entity but gets no forms here, which tests a form set that is asked and has
    // nothing to give.
    cwfp.forms[formSets[0]] = {a1, a1b};
    cwfp.forms[formSets[1]] = {p1};
    TestCustomOptions custom(true, &cwfp);
    ApiBus::Register<Print::ICustomPrintOptions>(&custom);

    // Not explicit: each form set with gathered forms joins the request.
    Vmo::TaxData::FormMLRequest request;
    Print::ConvertCustomCWFP(request, true);
    // OTHER was asked but gathered nothing, so it does not join. The two forms of FWA lead to one
    // entry here and to two among the form copies.
    EXPECT_EQ(request.FormSets, (Vmo::TaxData::FormSetVector{{"FWA", ""}, {"PLAIN", ""}}));
    EXPECT_EQ(request.FormCopies,
              (Vmo::TaxData::FormCopyVector{{"FWA$A1[2]", ""}, {"FWA$A1[5]", ""}, {"PLAIN$P1[1]", ""}}));
    // Three calls, one per form set of the entity, OTHER included. The flag arrives at the list
    // object as 1 for true and, further down, as 0 for false.
    EXPECT_EQ(cwfp.marks, (std::vector<uint16_t>{1, 1, 1}));

    // Explicit: only the named form sets are asked, and the list stays as it was.
    cwfp.marks.clear();
    Vmo::TaxData::FormMLRequest named;
    // The second name matches nothing in the entity. It is skipped without an error and stays in
    // the request, and the single mark below shows that one form set was asked.
    named.FormSets = {{"PLAIN", ""}, {"NOT-IN-ENTITY", ""}};
    Print::ConvertCustomCWFP(named, false);
    EXPECT_EQ(named.FormSets, (Vmo::TaxData::FormSetVector{{"PLAIN", ""}, {"NOT-IN-ENTITY", ""}}));
    EXPECT_EQ(named.FormCopies, (Vmo::TaxData::FormCopyVector{{"PLAIN$P1[1]", ""}}));
    EXPECT_EQ(cwfp.marks, (std::vector<uint16_t>{0}));

    // A reference with a second text does not name the form set.
    Vmo::TaxData::FormMLRequest second;
    // The match takes both texts of the pair. The entity's form set counts as FWA with an empty
    // second text, so this reference matches nothing and no forms are gathered.
    second.FormSets = {{"FWA", "x"}};
    Print::ConvertCustomCWFP(second, false);
    EXPECT_TRUE(second.FormCopies.empty());
}

TEST_F(PrintRoutingTest, CustomListWithoutACurrentEntityRaises)
{
    // The engine and its entity list exist here, but no entity has been made, so the call passes
    // the two earlier checks and stops at the third. An empty result would hide that there was
    // nothing to gather from.
    ListedForms cwfp;
    TestCustomOptions custom(true, &cwfp);
    ApiBus::Register<Print::ICustomPrintOptions>(&custom);
    Vmo::TaxData::FormMLRequest request;
    EXPECT_EQ(RaisedMessage<Vmo::NullPointerException>([&] { Print::ConvertCustomCWFP(request, true); }),
              "ConvertCustomCWFP() pEntityList->GetCurrentEntity() is NULL");
}

}  // namespace
