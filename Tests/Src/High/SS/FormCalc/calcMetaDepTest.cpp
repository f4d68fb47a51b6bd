// Code sections that depend on the tax-knowledge engine's metadata: reading
// the dependency texts of the templates and enqueuing the copies that write
// the dependent fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Src/High/SS/FormCalc/QKNMetaDataDependencies.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/QKN/DataModel/src/Instance.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

using fvtest::FormMLWorld;

// Without fields the DependentCodeSections element is still there but empty, which the parser
// accepts; leaving the element out is an error. The id goes in as given, spaces included.
std::string Entry(const std::string& id, const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string out = "<E><ID>" + id + "</ID><DependentCodeSections>";
    for (const auto& [form, field] : fields)
        out += "<F><Form>" + form + "</Form><FieldWrittenByCodeSection>" + field + "</FieldWrittenByCodeSection></F>";
    return out + "</DependentCodeSections></E>";
}

std::string Document(const std::string& entries)
{
    return "<Root><QKNMetaDataDependencies>" + entries + "</QKNMetaDataDependencies></Root>";
}

// One error can carry several messages, so the tests search this text for a part instead of
// comparing the whole.
std::string ErrorText(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, "\n");
    return out.str();
}

// Returns 0 if the text parses, the code of a zpExceptionBase, or -1 for a runtime_error, which
// has no code of its own. The message is written only on a failure.
int RaisedCode(QKNMetaDataDependencies& table, const std::string& text, std::string* message = nullptr)
{
    try {
        table.Parse(text);
    } catch (const zpExceptionBase& e) {
        const zpError error(e);
        if (message)
            *message = ErrorText(error);
        return error.GetCode();
    } catch (const std::runtime_error& e) {
        if (message)
            *message = e.what();
        return -1;
    }
    return 0;
}

// Form and field are read as exactly 8 characters, padding included, so D shows as D and seven
// spaces. An unknown key and a key without fields both give an empty result.
std::vector<std::string> FieldsOf(const QKNMetaDataDependencies& table, const std::string& key)
{
    std::vector<std::string> out;
    const auto found = table.GetTable().find(key);
    if (found != table.GetTable().end())
        for (const QKNMetaDataDependentField& f : found->second)
            out.push_back(std::string(f.form.GetChars(), 8) + "|" + std::string(f.field.GetChars(), 8));
    return out;
}

// A second text adds to the fields of an id instead of replacing them, and the repeated D and X
// stay as a third entry. Names are put in upper case and cut to 8 characters, so formidlong
// becomes FORMIDLO.
TEST(CalcMetaDataDependencies, EntriesOfOneIdMergeInParseOrder)
{
    QKNMetaDataDependencies table;
    table.Parse(Document(Entry("/R/M", {{"d", "x"}}) + Entry(" /R/N ", {})));
    table.Parse(Document(Entry("/R/M", {{"formidlong", "z"}, {"d", "x"}})));
    EXPECT_EQ(FieldsOf(table, "/R/M"),
              (std::vector<std::string>{"D       |X       ", "FORMIDLO|Z       ", "D       |X       "}));
    // The id is kept with its spaces, so the same path without them is not found.
    EXPECT_TRUE(table.HasDependents({" /R/N ", nullptr, nullptr}));
    EXPECT_FALSE(table.HasDependents({"/R/N", nullptr, nullptr}));
    // Bracketed parts are left out of the comparison: this path matches the entry /R/M.
    EXPECT_TRUE(table.IsRelevant("/R[2]/M[abc]"));
    // A document without the dependencies element counts as one with nothing to add.
    EXPECT_EQ(RaisedCode(table, "<Root/>"), 0);
}

TEST(CalcMetaDataDependencies, MalformedTextsRaiseTheirErrors)
{
    // A code of -1 stands for a runtime_error, which the empty ID raises; the other cases raise
    // error 12002 and differ in their message.
    struct Case {
        std::string text;
        int code;
        const char* message;
    } cases[] = {
        {"<Root><unclosed></Root>", 12002, "Error_description=\""},
        {Document("<E><DependentCodeSections/></E>"), 12002, "Missing ID node:"},
        {Document("<E><ID>/R/M</ID></E>"), 12002, "Missing DependendCodeSetions:"},
        {Document("<E><ID>/R/M</ID><DependentCodeSections><F><FieldWrittenByCodeSection>X"
                  "</FieldWrittenByCodeSection></F></DependentCodeSections></E>"),
         12002, "Missing dependent Form node:"},
        {Document("<E><ID></ID><DependentCodeSections/></E>"), -1, "Node ID did not have a child."},
    };
    for (const Case& c : cases) {
        // A new table for each case, so nothing parsed earlier can affect the result.
        QKNMetaDataDependencies table;
        std::string message;
        EXPECT_EQ(RaisedCode(table, c.text, &message), c.code) << c.text;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST(CalcMetaDataDependencies, InstancesTellMetadataAndErrors)
{
    EXPECT_TRUE(qkn::data::Instance("/a/QKNMetaData/b").IsMetaData());
    EXPECT_FALSE(qkn::data::Instance("/a/b").IsMetaData());
    EXPECT_TRUE(qkn::data::Instance("/a/MefInputValue").IsAnyMetaData());
    qkn::data::InstanceValue value("/a/b");
    EXPECT_TRUE(value.IsValid());
    // Setting an error message is enough to make a valid value invalid.
    value.SetError("bad");
    EXPECT_FALSE(value.IsValid());
    EXPECT_EQ(value.GetErrorMessage(), "bad");
}

// The middle field of /R/Meta, NOPE, is not on the form, while X and Z are written by the sections
// WX and WZ. Its place between them lets a test see that the fields after a failing one are still
// handled. /R/Empty is a known path with no fields.
const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026MDP" number="51" flags="0"/><strings id="7000"><s></s></strings>
    <compressed id="5024"><![CDATA[<Root><QKNMetaDataDependencies>
      <E><ID>/R/Meta</ID><DependentCodeSections>
        <F><Form>D</Form><FieldWrittenByCodeSection>X</FieldWrittenByCodeSection></F>
        <F><Form>D</Form><FieldWrittenByCodeSection>NOPE</FieldWrittenByCodeSection></F>
        <F><Form>D</Form><FieldWrittenByCodeSection>Z</FieldWrittenByCodeSection></F>
      </DependentCodeSections></E>
      <E><ID>/R/Empty</ID><DependentCodeSections/></E>
    </QKNMetaDataDependencies></Root>]]></compressed></home>
  <home group="2">
    <form id="18000" form="D" set="S2026MDP" number="1" setNumber="51" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="X" kind="11"/><field id="Y" kind="11"/><field id="Z" kind="11"/></fields>
    <calc form="D">
      <section name="WX">
        LocalFieldAddress X 0
        OpTypeIntegerLiteral 1
        CodeAssignField
      </section>
      <section name="WZ">
        LocalFieldAddress Z 0
        OpTypeIntegerLiteral 1
        CodeAssignField
      </section>
    </calc>
  </home>
</template>)";

// The entry has an ID but no DependentCodeSections, which is one of the cases that raise 12002.
const char kBadTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026MDB" number="52" flags="0"/><strings id="7000"><s></s></strings>
    <compressed id="5024"><![CDATA[<Root><QKNMetaDataDependencies><E><ID>/R/Bad</ID></E>
    </QKNMetaDataDependencies></Root>]]></compressed></home>
</template>)";

// Gives each test a queue with its own error list and one form set holding two copies of form D,
// while the world is shared by the suite.
class CalcMetaDataEnqueue : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({kTemplate});
        // The table number is shared by the whole process, so registration is skipped if it has
        // already moved off the default.
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    static void TearDownTestSuite()
    {
        // The shared interpreter goes first, while the suite's world still stands.
        zCalcCodeInterpreter::DestroyShared();
        FormMLSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        zpError error(0);
        errors = std::make_unique<zCalcErrorList>(1, 0, 0);
        queue = std::make_unique<zCalcQueue>(error, world->GetList(), errors.get());
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026MDP");
        zCalcFormSetCodeSections* sections = queue->AddFormSetCodeSections(error, set);
        for (uint16_t copy : {1, 2}) {
            zccForm* form = FormMLWorld::AddForm(set, "D", copy);
            // Checked for both form copies, so a list that already serves the second one is not
            // added again.
            if (queue->FindCopyList(form) == nullptr)
                sections->GetLists().AddList(error, form, 0, 1);
        }
        // Leaves the queue empty, so what Queued reports comes from the test itself.
        queue->ClearAll(error);
    }
    void TearDown() override
    {
        // The queue goes before the form sets and the error list it was given.
        queue.reset();
        entity.reset();
        errors.reset();
    }
    // Each entry reads as section name and form copy, such as WX/1. Sorting takes the queue's
    // order out of the comparison.
    std::vector<std::string> Queued() const
    {
        std::vector<std::string> out;
        for (zCalcCodeSectionCopy* c : queue->GetQueuedCopies(set)) {
            zpError error(0);
            zpString name;
            c->GetSectionName(error, name);
            out.push_back(std::string(name.GetText()) + "/" + std::to_string(c->GetForm()->GetCopyNumber()));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    std::unique_ptr<zCalcErrorList> errors;
    std::unique_ptr<zCalcQueue> queue;
    zccValueFormSet* set = nullptr;
};

TEST_F(CalcMetaDataEnqueue, TheQueueReadsTheTemplatesDependencies)
{
    const QKNMetaDataDependencies* table = queue->GetMetaDataDependencies();
    ASSERT_NE(table, nullptr);
    // The count of 3 includes NOPE, so a field name is not checked against the form when the text
    // is loaded, only when its writers are enqueued.
    EXPECT_EQ(FieldsOf(*table, "/R/Meta").size(), 3u);
    EXPECT_TRUE(table->IsRelevant("/R/Empty"));
    EXPECT_FALSE(table->IsRelevant("/R/Bad"));
}

// A text that does not parse ends the loading, and the queue's construction reports it.
TEST(CalcMetaDataLoading, ATextThatDoesNotParseIsTheQueuesError)
{
    // Both orders are tried, so a good text before or after the bad one does not hide the error.
    struct Case {
        const char* name;
        std::vector<std::string> templates;
    } cases[] = {{"the bad one last", {kTemplate, kBadTemplate}}, {"the bad one first", {kBadTemplate, kTemplate}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fvtest::FormMLWorld local(c.templates);
        zpError error(0);
        zCalcErrorList errors(1, 0, 0);
        zCalcQueue queue(error, local.GetList(), &errors);
        // The parser's code survives, while the text gains the queue's own message beside the
        // parser's.
        EXPECT_EQ(error.GetCode(), 12002);
        const std::string text = ErrorText(error);
        EXPECT_NE(text.find("Error initializing calcQ."), std::string::npos) << text;
        EXPECT_NE(text.find("Missing DependendCodeSetions:"), std::string::npos) << text;
    }
}

// The path carries an index that the key /R/Meta lacks, and the error text quotes it as given. Two
// writable fields on two form copies make four queued entries, although the field between them
// fails with 12003.
TEST_F(CalcMetaDataEnqueue, AFailingFieldKeepsTheOthersCopiesAndIsReturned)
{
    const QKNMetaDataChange change{"/R[1]/Meta", entity.get(), set};
    const zpError result = queue->GetMetaDataDependencies()->EnqueueDependentCodeSections(*queue, change);
    EXPECT_EQ(result.GetCode(), 12003);
    const std::string text = ErrorText(result);
    EXPECT_NE(text.find("Field not found: D.NOPE"), std::string::npos) << text;
    EXPECT_NE(text.find("Error while adding calcs for /R[1]/Meta"), std::string::npos) << text;
    EXPECT_EQ(Queued(), (std::vector<std::string>{"WX/1", "WX/2", "WZ/1", "WZ/2"}));
}

// NOPE is not a field of D either, yet the error speaks of the missing writer: with no code
// section copies for the form, the search ends before the field name is looked up.
TEST_F(CalcMetaDataEnqueue, AFormWithoutCopiesHasNoWriterBeforeItsFieldIsLookedFor)
{
    zccValueFormSet* bare = world->AddFormSet(*entity, "S2026MDP");
    // The form is added with copy number 0 alone, and its form set's code sections are then
    // deleted, so no copy list is left for it.
    FormMLWorld::AddForm(bare, "D", 0);
    zpError dropped(0);
    queue->DeleteFormSetCodeSections(dropped, bare);
    QKNMetaDataDependencies table;
    table.Parse(Document(Entry("/R/Gone", {{"D", "NOPE"}})));
    const zpError result = table.EnqueueDependentCodeSections(*queue, {"/R/Gone", entity.get(), bare});
    EXPECT_EQ(result.GetCode(), 12003);
    const std::string text = ErrorText(result);
    EXPECT_NE(text.find("CondeSection not found which writes field: D.NOPE"), std::string::npos) << text;
    EXPECT_EQ(text.find("Field not found"), std::string::npos) << text;
}

// A path without an entry is an error, whereas a known path with no fields succeeds and queues
// nothing.
TEST_F(CalcMetaDataEnqueue, AnAbsentKeyIs12003AndAnEmptyListSucceeds)
{
    const QKNMetaDataDependencies* table = queue->GetMetaDataDependencies();
    const zpError absent = table->EnqueueDependentCodeSections(*queue, {"/R/Other", entity.get(), set});
    EXPECT_EQ(absent.GetCode(), 12003);
    EXPECT_NE(ErrorText(absent).find("Dependent field for metadata not found: /R/Other"), std::string::npos);
    EXPECT_EQ(table->EnqueueDependentCodeSections(*queue, {"/R/Empty", entity.get(), set}).GetCode(), 0);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(CalcMetaDataEnqueue, RequestsAreKeptOnlyForKnownPathsAndDroppedInSingleListMode)
{
    zpError error(0);
    // An unknown path is passed over without an error, and no request is stored.
    queue->EnqueueExternalRequest(error, {"/R/Unknown", entity.get(), set});
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(zCalcQueue::GetExternalRequestCount(), 0u);
    queue->EnqueueExternalRequest(error, {"/R/Meta", nullptr, set});
    EXPECT_EQ(error.GetCode(), 15);
    EXPECT_NE(ErrorText(error).find("Entity and or formset is NULL while enqueing calcs for : /R/Meta"),
              std::string::npos);
    queue->EnqueueExternalRequest(error, {"/R/Meta[2]", entity.get(), set});
    // The same error object held 15 from the call before, so 0 here also shows that a successful
    // call clears it.
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(zCalcQueue::GetExternalRequestCount(), 1u);
    zccForm* done = nullptr;
    // No form-set callback was set, so the queue works on its single list; the waiting request is
    // discarded and no section is queued for it.
    queue->CalculateAll(error, done, 1, 0);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_EQ(zCalcQueue::GetExternalRequestCount(), 0u);
    EXPECT_TRUE(Queued().empty());
}

// The change is taken off the list that all queues share even though it yields no path, so the
// count returns to 0 and nothing is left for a later test.
TEST_F(CalcMetaDataEnqueue, AFieldChangeWithoutMappingMakesNoRequest)
{
    zpError error(0);
    zCalcQueue::AddQKNValueChange(error, set, dynamic_cast<zccForm*>(set->FindFormByFormID(zctFormID("D"))), 1, 0);
    QKNMetaDataChange request;
    queue->ProcessQKNValueChange(error, request);
    EXPECT_EQ(error.GetCode(), 0);
    EXPECT_TRUE(request.path.empty());
    EXPECT_EQ(zCalcQueue::GetQKNValueChangeCount(), 0u);
}

} // namespace
