// Handing a code section's declared fields to the tax-knowledge engine: what
// one transaction sends, how it fails, the timing lines, the engine's
// configuration from the templates and the library look-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Interface/ILogger.h"
#include "Platform/Win32/StampedFindings.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/SS/FormCalc/calcBridge.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/FormCalc/vkrCalcEngineConfig.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSPrio.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/Low/CT/CoreTmpl/ctFBase.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/QKN/CalcEngine/src/CalcEngineMgr.h"
#include "System/src/ApiBus.h"
#include "Tests/Interface/Support/RecordingLogger.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;
using Vmo::Logging::ILogger;
using fvtest::FormMLWorld;
using Keys = std::set<std::string>;

// The list gets 18 filler entries, s0 to s17, so the given name lands in the nineteenth place,
// index 18. Tests see it come back as the name the data access is begun with and as the prefix of
// the mapping keys, such as OTIQKN$F[1].A.
std::string Strings(const std::string& qknName)
{
    std::string out = "<strings id=\"7000\">";
    for (int i = 0; i < 18; ++i)
        out += "<s>s" + std::to_string(i) + "</s>";
    return out + "<s>" + qknName + "</s></strings>";
}

// Field numbers in these sections follow the order of the template's field list: A is 1, B is 2,
// OUT is 3. Each declared field takes three literals with the field number in the middle, and the
// declaring opcode's operand says how many triples it takes. RUN declares A twice, in triples that
// differ only in the last number, and adds a declaration of zero fields, so it covers both
// duplicates and an empty count.
const char kSections[] = R"(
      <section name="DECL">
        OpTypeIntegerLiteral 0
        OpTypeIntegerLiteral 1
        OpTypeIntegerLiteral 0
        CodeExternalCodeReads 1
        OpTypeIntegerLiteral 0
        OpTypeIntegerLiteral 3
        OpTypeIntegerLiteral 0
        CodeExternalCodeWrites 1
        OpTypeStringLiteral "CALCULATE"
        OpTypeStringLiteral "arg"
        CodeRunExternalCode
      </section>
      <section name="RUN">
        OpTypeIntegerLiteral 0
        OpTypeIntegerLiteral 2
        OpTypeIntegerLiteral 0
        OpTypeIntegerLiteral 0
        OpTypeIntegerLiteral 1
        OpTypeIntegerLiteral 0
        OpTypeIntegerLiteral 0
        OpTypeIntegerLiteral 1
        OpTypeIntegerLiteral 4
        CodeExternalCodeReads 3
        CodeExternalCodeReads 0
        OpTypeIntegerLiteral 0
        OpTypeIntegerLiteral 3
        OpTypeIntegerLiteral 0
        CodeExternalCodeWrites 1
        OpTypeIntegerLiteral 0
        OpTypeIntegerLiteral 2
        OpTypeIntegerLiteral 0
        OpTypeStringLiteral "ERRKEY"
        CodeExternalCodeErrors
        OpTypeStringLiteral "calc"
        OpTypeStringLiteral "arg"
        CodeRunExternalCode
      </section>
      <section name="PLAIN">
        LocalFieldAddress OUT 0
        OpTypeIntegerLiteral 7
        CodeAssignField
      </section>
      <section name="USERFN">
        LocalFieldAddress OUT 0
        LocalField A 0
        CodeUserFnCall DOUBLE
        CodeAssignField
        LocalFieldAddress B 0
        OpTypeIntegerLiteral 3
        CodeAssignField
      </section>
      <section name="EXTVAL">
        LocalFieldAddress OUT 0
        OpTypeStringLiteral "S2026NON"
        OpTypeStringLiteral "F"
        OpTypeStringLiteral "A"
        CodeGetExternalValue
        CodeAssignField
      </section>
      <section name="PRIO">
        OpTypeStringLiteral "S2026NON"
        CodeSetCalcPriorityLast
      </section>
      <section name="PRIOQKN">
        OpTypeStringLiteral "plnqkn"
        CodeSetCalcPriorityLast
      </section>
      <function name="DOUBLE" returns="1">
        .param x Cent
        OpTypeUserProcParam x
        OpTypeIntegerLiteral 2
        OpCodeMultiply
        OpTypeUserProcReturnVal
      </function>)";

// The header goes into the form set's home and may bring its own string list. The fourth field is
// the only part of the form that varies: with or without __POR__ there are four fields, so A, B
// and OUT keep numbers 1 to 3 and the same sections fit both variants.
std::string FormSetTemplate(const char* id, int number, const std::string& header, bool withPor)
{
    const std::string n = std::to_string(number);
    // An empty string list is added only when the header has none with id 7000, so the home holds
    // one such list and not two. S2026NON takes this path, since its header is empty.
    return std::string(R"(<template byteOrder="0"><home group="1"><formSet id="18500" set=")") + id +
           "\" number=\"" + n + "\" flags=\"0\"/>" +
           (header.find("id=\"7000\"") == std::string::npos ? "<strings id=\"7000\"><s></s></strings>" : "") +
           header + R"(</home>
  <home group="2">
    <form id="18000" form="F" set=")" + id + "\" number=\"1\" setNumber=\"" + n +
           R"(" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="A" kind="11"/><field id="B" kind="11"/><field id="OUT" kind="11"/>)" +
           (withPor ? R"(<field id="__POR__" kind="3"/>)" : R"(<field id="C" kind="11"/>)") + R"(</fields>
    <calc form="F">)" + kSections + R"(
    </calc>
  </home>
</template>)";
}

// The engine's side: what each request carried, and what it answers.
struct Request {
    // Held by value, because the engine gets its arguments by reference and the tests look at them
    // after the transaction has ended.
    std::string agency, type, parameters, taxYear;
    Keys inputs, outputs, overridden;
    qkn::CalcEngineMgr::IterationIndexes indexes;
};

// The factory makes the instance while the queue is being built and the tests hold no pointer to
// it, so the record of requests and the prepared behaviour are static. SetUp puts the request
// list, the answer and the delete switch back before each test of the suite.
class FakeEngine : public qkn::CalcEngineMgr {
public:
    int32_t Execute(const std::string& agency, qkn::data::IDataModel& model, const std::string& type,
                    const std::string& parameters, const IdSet& inputs, const IdSet& outputs,
                    const IdSet& overridden, const IterationIndexes& indexes, std::string&, int32_t&,
                    const std::string& taxYear) override
    {
        // Recorded before the answer is given, so a request that is answered with an error still
        // counts as sent.
        requests.push_back({agency, type, parameters, taxYear, inputs, outputs, overridden, indexes});
        // Tries the four removal overloads on the model it was handed and then reads the same
        // path. The counter in FakeModel shows whether a removal got through, and the value read
        // shows that reading still does.
        if (deleteValues) {
            model.DeleteValues("/R/A");
            model.DeleteValues("/R/A", qkn::data::HandlerIds());
            model.DeleteValue("/R/A");
            model.DeleteValue("/R/A", qkn::data::HandlerIds());
            read = model.GetValue("/R/A").GetValue();
        }
        // Zero stands for success. Another number makes the transaction fail; the tests use 7,
        // which comes back from the bridge as 12004.
        return answer;
    }
    static inline std::vector<Request> requests;
    static inline int32_t answer = 0;
    static inline bool deleteValues = false;
    static inline std::string read;
};

// A data model that keeps one value and counts removals.
class FakeModel : public qkn::data::IDataModel {
public:
    using Values = std::vector<qkn::data::InstanceValue>;
    using Instances = std::vector<qkn::data::Instance>;
    using Ids = qkn::data::HandlerIds;
    using List = qkn::data::MultiCopyInstanceNodeList;
    // The writing calls do nothing, so what a test learns about the engine's output comes from the
    // recorded request and not from stored values.
    void SetValues(const Values&) override {}
    void SetValues(const Values&, const Values&, const qkn::data::InstanceFilter&) override {}
    void CreateInstances(const Values&, const Values&) override {}
    // The four overloads share one counter, so a single check for zero covers whichever form of
    // removal gets through.
    void DeleteValue(const std::string&, const Ids&) override { ++deletes; }
    void DeleteValue(const std::string&) override { ++deletes; }
    void DeleteValues(const std::string&, const Ids&) override { ++deletes; }
    void DeleteValues(const std::string&) override { ++deletes; }
    // Forwards to the overload by path alone, so both forms answer "kept" for whatever path is
    // asked.
    qkn::data::InstanceValue GetValue(const std::string& path, const Ids&, Values&) override { return GetValue(path); }
    qkn::data::InstanceValue GetValue(const std::string& path) override
    {
        qkn::data::InstanceValue v(path);
        v.SetValue("kept");
        return v;
    }
    Values GetValues(const Instances&, const Ids&, List*) override { return {}; }
    Values GetValues(const std::string&, const Ids&, List*) override { return {}; }
    Values GetValues(const std::string&, List*) override { return {}; }
    Values GetInstances(const Instances&, const Ids&, bool, List*) override { return {}; }
    Values GetInstances(const std::string&, const Ids&, bool, List*) override { return {}; }
    Values GetInstances(const std::string&, List*) override { return {}; }
    Instances GetPopulatedInstances(const std::string&) override { return {}; }
    Values GetMetaDataValues(const std::string&, const Values&, const Ids&) override { return {}; }
    void RestoreValue(const Values&, const Values&) override {}
    void CreateErrors(const std::vector<qkn::data::ErrorInstance>&, const Values&,
                      const qkn::data::InstanceFilter&) override
    {
    }
    int deletes = 0;
};

// Stands in for the VKR-backed data model and the form set's mappings.
class FakeAccess : public CalcBridgeDataAccess {
public:
    // Notes the name and hands out the member model. The pointer stays good as long as this
    // object, which the fixture keeps for the whole test.
    qkn::data::IDataModel* Begin(zccEntity*, const std::string& name) override
    {
        begun.push_back(name);
        return &model;
    }
    // The key is noted before the look-up, so asked also shows keys without a mapping. Returning
    // false with the list untouched is how a key is reported as unmapped, which ends in the
    // bridge's code 21.
    bool GetReadPaths(const std::string& key, std::vector<std::string>& paths) override
    {
        asked.push_back(key);
        const auto found = mapping.find(key);
        if (found == mapping.end())
            return false;
        paths.push_back(found->second);
        return true;
    }
    // Written keys share the map and the record with the read ones. That is why asked shows the
    // order across both kinds: in the RUN section A and B come first and OUT follows.
    bool GetWritePaths(const std::string& key, std::vector<std::string>& paths) override
    {
        return GetReadPaths(key, paths);
    }
    // Additional paths for a written key. A key without an entry adds nothing and is no failure,
    // and the call leaves no trace in asked, so tests that compare asked are unaffected.
    void GetWriteElementPaths(const std::string& key, std::vector<std::string>& paths) override
    {
        const auto found = elements.find(key);
        if (found != elements.end())
            paths.push_back(found->second);
    }
    // Asked with the key, not with the mapped path: a test puts OTIQKN$F[1].OUT in the set and
    // finds /R/OUT in the request.
    bool HasOverriddenInstance(const std::string& key) override { return overridden.count(key) != 0; }
    // Counted so that tests can check that one transaction closes the access once, also when it
    // fails before reaching the engine.
    void End() override { ++ended; }

    std::map<std::string, std::string> mapping, elements;
    Keys overridden;
    std::vector<std::string> begun, asked;
    int ended = 0;
    FakeModel model;
};

// Adds level changes to the recorded lines, so they can be compared in order with the ordinary log
// lines, for example "LEVEL 0 D" followed by "WARN D w".
class Logger : public fvtest::RecordingLogger {
public:
    void SetLevel(int level, const std::string& domain) override
    {
        lines.push_back("LEVEL " + std::to_string(level) + " " + domain);
    }
};

// A match may stand anywhere in the line and the order is kept. Callers mostly check the count, so
// the part they pass must be long enough not to fit a neighbouring line.
std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& part)
{
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos)
            out.push_back(l);
    return out;
}

// Prints the error with its recorded context as one text, with a newline as the separator, so
// tests can look for messages that the code alone does not show.
std::string ErrorText(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, "\n");
    return out.str();
}

// A trusted library file (0600) of those bytes where the provider looks below
// the folder it makes; gives the folder.
std::filesystem::path LibraryFolder(const std::string& name, const std::string& bytes)
{
    // The process number in the name keeps test processes that run at the same time out of each
    // other's folders. The caller removes the folder again.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
    const std::filesystem::path file = folder / "Gist_libs" / "win-x86" / "Gist.dll";
    // The stream below does not create folders, so the whole chain down to win-x86 has to exist
    // first.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the bytes are on file
    // before the permissions are set and before a caller looks the file up.
    std::ofstream(file) << bytes;
    ::chmod(file.c_str(), 0600);
    return folder;
}

// The templates are loaded once for the suite, while each test builds its own queue, entity and
// error list through Open. A test chooses the engine first with WithEngine or WithoutEngine,
// because building the queue is what calls the factory. It then opens a form set, fills the
// mappings and runs one section by name or talks to the bridge directly.
class CalcBridgeSuite : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        // The five form sets differ in what the tests need. S2017OTI has the data types, a config,
        // two graphs and __POR__. S2016OTI has the data types but no __POR__. S2015OTI has the
        // data types and __POR__ but no config or graphs. S2026PLN has an engine name and no
        // engine content, and S2026NON has neither.
        StartWorld({FormSetTemplate("S2017OTI", 41, Strings("OTIQKN") +
                                                         R"(<compressed id="5014">types one</compressed>
              <compressed id="5025">config one</compressed>
              <compressedList id="5016"><text>graph one</text><text>graph two</text></compressedList>)",
                                    true),
                    FormSetTemplate("S2026PLN", 42, Strings("PLNQKN"), true),
                    FormSetTemplate("S2016OTI", 43, Strings("OTI16") + R"(<compressed id="5014">types two</compressed>)",
                                    false),
                    FormSetTemplate("S2026NON", 44, "", false),
                    FormSetTemplate("S2015OTI", 45, Strings("OTI15") + R"(<compressed id="5014">types three</compressed>)",
                                    true)});
        // The default table belongs to the process and not to this suite, so it is registered only
        // while the default number is still the initial one.
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    static void TearDownTestSuite()
    {
        zCalcCodeInterpreter::DestroyShared();
        FormMLSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        // These are static and would otherwise carry one test's requests and answers into the
        // next.
        FakeEngine::requests.clear();
        FakeEngine::answer = 0;
        FakeEngine::deleteValues = false;
        // Takes a logger that is already registered off the bus, so that a test without WithLogger
        // runs with none and one with it finds only its own lines. TearDown puts the earlier one
        // back.
        previousLogger = Vmo::ApiBus::Unregister<ILogger>();
        // Registered before a test can open a queue, so the bridge's data access meets the fake.
        // The bus gets a pointer to a member, which is why TearDown has to take it off again
        // before the fixture goes.
        Vmo::ApiBus::Register<CalcBridgeDataAccess>(&access);
    }
    void TearDown() override
    {
        // The queue goes first: it was given the error list as a plain pointer and holds code
        // sections of the entity's form set, so both must outlive it.
        queue.reset();
        entity.reset();
        errors.reset();
        // An empty factory takes the fake away again. The factory is process-wide, and the start
        // tests further down set none and expect the real manager.
        qkn::CalcEngineMgr::SetFactory({});
        Vmo::ApiBus::Unregister<CalcBridgeDataAccess>();
        // Done whether or not the test registered a logger, since the member logger must not stay
        // on the bus after the fixture is gone.
        Vmo::ApiBus::Unregister<ILogger>();
        if (previousLogger != nullptr)
            Vmo::ApiBus::Register<ILogger>(previousLogger);
    }
    // Has to come before Open, as the engine is made while the queue is constructed; a factory set
    // later would not reach that queue.
    void WithEngine()
    {
        qkn::CalcEngineMgr::SetFactory([](qkn::CalcEngineConfig&, qknLogging::IQKNLogger*,
                                          std::shared_ptr<UUIDGenerator::GenerateUUUID>) {
            // A new object for each queue. What the tests look at is static, so it makes no
            // difference which instance took the request.
            return std::make_unique<FakeEngine>();
        });
    }
    // A manager that makes no engine: the bridge is left without one.
    static void WithoutEngine()
    {
        // Returning a null pointer is a different case from throwing. Here the queue is still
        // built and has a bridge whose GetEngine is null, while a factory that throws leaves the
        // queue without a bridge.
        qkn::CalcEngineMgr::SetFactory([](qkn::CalcEngineConfig&, qknLogging::IQKNLogger*,
                                          std::shared_ptr<UUIDGenerator::GenerateUUUID>) {
            return std::unique_ptr<qkn::CalcEngineMgr>();
        });
    }
    // Called before Open, it also records what building the queue logs; called after it, only what
    // the calculation logs. The tests choose the place accordingly.
    void WithLogger() { Vmo::ApiBus::Register<ILogger>(&logger); }
    // The queue (and its bridge) over the world, one form F of the form set.
    zccForm* Open(const char* formSetID)
    {
        zpError error(0);
        // Assigning here destroys the list of an earlier Open. A test that opens more than once
        // therefore resets the queue first, because the old queue still points to the old list.
        errors = std::make_unique<zCalcErrorList>(1, 0, 0);
        queue = std::make_unique<zCalcQueue>(error, world->GetList(), errors.get());
        EXPECT_TRUE(error.IsOK()) << error.GetCode();
        // The entity comes before the form set, the form set before its code sections, and those
        // before the form, since each step works on the result of the one before.
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, formSetID);
        sections = queue->AddFormSetCodeSections(error, set);
        zccForm* form = FormMLWorld::AddForm(set, "F", 1);
        // A copy list is added only when the form has none yet, so the form does not get a second
        // set of section copies.
        if (queue->FindCopyList(form) == nullptr)
            sections->GetLists().AddList(error, form, 0, 1);
        // Only the section a test runs may run.
        queue->ClearAll(error);
        EXPECT_TRUE(error.IsOK()) << error.GetCode();
        return form;
    }
    // The returned error tells whether the queue itself ran. A failed transaction does not show
    // here: with an engine answer of 7 the code is still 0 and the failure appears as a message in
    // the error list. Tests that need the bridge's own code call ExecuteTransaction directly.
    zpError Run(zccForm* form, const char* section)
    {
        zpError error(0);
        zCalcCodeSectionCopyList* list = queue->FindCopyList(form);
        if (list == nullptr)
            list = sections->GetLists().AddList(error, form, 0, 1);
        zCalcCodeSectionCopy* copy = list ? list->FindCopyByName(section) : nullptr;
        // A non-fatal check followed by an explicit return, because the fatal ASSERT macros cannot
        // be used in a function that returns a value.
        EXPECT_NE(copy, nullptr) << section;
        if (copy == nullptr)
            return error;
        // Open has emptied the queue, so on a first run this copy is the only one queued by the
        // test when the calculation starts.
        queue->Enqueue(error, copy, 1);
        zccForm* done = nullptr;
        queue->CalculateAll(error, done, 1, 0);
        return error;
    }
    // Valid only after a construction that left a bridge. When making the engine threw,
    // GetCalcBridge is null and must be asked directly, as the test for that case does.
    CalcBridge& Bridge() { return *queue->GetCalcBridge(); }
    // The field's data; 0xDEAD without a value.
    static uint32_t Held(zccForm* form, uint16_t field)
    {
        // The number is copied out while the values are locked, so nothing points into the form
        // after the unlock. A missing value object and one without the has-value flag give the
        // same 0xDEAD, which is 57005, so no test should expect that amount as a real result.
        zpError error(0);
        form->LockValues(error);
        const zccFormValue* v = form->GetValue(error, field, 0, false);
        const uint32_t data = v && v->HasStateFlags(zccFormValue::kStateHasValue) ? v->GetData() : 0xDEADu;
        form->UnlockValues();
        return data;
    }
    // Joins prefix and field name to a key: "OTIQKN$F[1]." and "A" map OTIQKN$F[1].A to /R/A. The
    // prefix must end with the dot. The fourth field of the form gets no mapping.
    void MapAll(const std::string& prefix)
    {
        for (const char* f : {"A", "B", "OUT"})
            access.mapping[prefix + f] = std::string("/R/") + f;
    }

    FakeAccess access;
    Logger logger;
    ILogger* previousLogger = nullptr;
    // Declared before the queue, so that the reverse order of destruction also drops the queue
    // first, in line with TearDown.
    std::unique_ptr<zCalcErrorList> errors;
    std::unique_ptr<zCalcQueue> queue;
    zccValueFormSet* set = nullptr;
    zCalcFormSetCodeSections* sections = nullptr;
};

// DECL declares a read and a write but names "CALCULATE" where RUN names "calc", and this leaves
// no request. The data access is not even begun, and the declarations are gone afterwards, so they
// cannot join the next section's transaction.
TEST_F(CalcBridgeSuite, DeclarationsWithoutACalcRequestSendNothingAndAreDropped)
{
    WithEngine();
    zccForm* form = Open("S2017OTI");
    MapAll("OTIQKN$F[1].");
    EXPECT_EQ(Run(form, "DECL").GetCode(), 0);
    EXPECT_TRUE(FakeEngine::requests.empty());
    EXPECT_TRUE(access.begun.empty());
    EXPECT_TRUE(Bridge().GetReads().empty());
    EXPECT_TRUE(Bridge().GetWrites().empty());
    EXPECT_FALSE(Bridge().IsExternalCodeRequested());
    EXPECT_EQ(errors->GetCount(), 0u);
}

// Follows one complete request from the RUN section to the engine and then checks what the bridge
// keeps afterwards.
TEST_F(CalcBridgeSuite, OneRequestCarriesEachKeyOnceInByteOrder)
{
    WithEngine();
    zccForm* form = Open("S2017OTI");
    MapAll("OTIQKN$F[1].");
    ASSERT_EQ(Run(form, "RUN").GetCode(), 0);
    ASSERT_EQ(FakeEngine::requests.size(), 1u);
    const Request& r = FakeEngine::requests[0];
    EXPECT_EQ(r.agency, "OHRITA");
    EXPECT_EQ(r.taxYear, "2017");
    EXPECT_EQ(r.type, "calc");
    EXPECT_NE(r.parameters.find("/params?topic="), std::string::npos);
    // Three declared reads become two paths: field 2 gives B, and the two triples for field 1 both
    // give the key of A, which is sent once.
    EXPECT_EQ(r.inputs, (Keys{"/R/A", "/R/B"}));
    // The error key stands among the outputs as it was written in the section. It is not looked up
    // as a mapping, which is why the list of asked keys below does not contain it and no mapping
    // is needed for it.
    EXPECT_EQ(r.outputs, (Keys{"/R/OUT", "ERRKEY"}));
    EXPECT_TRUE(r.overridden.empty());
    // The running form's copy by its UUID and by its copy number, at the level it stands at.
    ASSERT_FALSE(form->GetUUIDText().empty());
    // One level with one entry: level 1 holds the form's UUID text followed by its copy number as
    // text.
    ASSERT_EQ(r.indexes.size(), 1u);
    EXPECT_EQ(r.indexes.begin()->first, 1);
    EXPECT_EQ(r.indexes.begin()->second, (std::vector<std::string>{form->GetUUIDText(), "1"}));
    EXPECT_EQ(access.begun, std::vector<std::string>{"OTIQKN"});
    // Reads first, ascending, each key once.
    EXPECT_EQ(access.asked, (std::vector<std::string>{"OTIQKN$F[1].A", "OTIQKN$F[1].B", "OTIQKN$F[1].OUT"}));
    EXPECT_EQ(access.ended, 1);
    // What was declared for this transaction is cleared after it, including the error keys.
    EXPECT_TRUE(Bridge().GetReads().empty());
    EXPECT_TRUE(Bridge().GetErrors().empty());
    // The agency is cleared with the transaction, but the tax year of the last form set stays
    // readable.
    EXPECT_EQ(Bridge().GetAgency(), "");
    EXPECT_EQ(Bridge().GetTaxYear(), "2017");
}

TEST_F(CalcBridgeSuite, AnOverriddenWrittenFieldGoesInWritesAndOverridden)
{
    WithEngine();
    zccForm* form = Open("S2017OTI");
    MapAll("OTIQKN$F[1].");
    // Set by key. The request must carry the mapped path in the overridden set while the same path
    // stays among the outputs, so overriding adds to the information and takes no output away.
    access.overridden = {"OTIQKN$F[1].OUT"};
    ASSERT_EQ(Run(form, "RUN").GetCode(), 0);
    ASSERT_EQ(FakeEngine::requests.size(), 1u);
    EXPECT_EQ(FakeEngine::requests[0].overridden, Keys{"/R/OUT"});
    EXPECT_EQ(FakeEngine::requests[0].outputs, (Keys{"/R/OUT", "ERRKEY"}));
}

TEST_F(CalcBridgeSuite, AWrittenKeysConditionPathsAreWrittenButNeverOverridden)
{
    WithEngine();
    zccForm* form = Open("S2017OTI");
    MapAll("OTIQKN$F[1].");
    // The additional path joins the outputs beside /R/OUT. It must stay out of the overridden set
    // although its key is overridden, because only the path of the field itself counts there.
    access.elements = {{"OTIQKN$F[1].OUT", "/R/Kind[1]"}};
    access.overridden = {"OTIQKN$F[1].OUT"};
    ASSERT_EQ(Run(form, "RUN").GetCode(), 0);
    ASSERT_EQ(FakeEngine::requests.size(), 1u);
    EXPECT_EQ(FakeEngine::requests[0].outputs, (Keys{"/R/Kind[1]", "/R/OUT", "ERRKEY"}));
    EXPECT_EQ(FakeEngine::requests[0].overridden, Keys{"/R/OUT"});
}

TEST_F(CalcBridgeSuite, MissingMappingsGive21WithOneLinePerKeyReadsFirst)
{
    WithEngine();
    WithLogger();
    Open("S2017OTI");
    // K2 is the one declared read with a mapping, so it must be absent from the message while R1,
    // R2 and W1 each get a line.
    access.mapping["K2"] = "/R/K2";
    // Declared in the order R2, R1 to show that the message is sorted and does not follow the
    // order of declaration.
    for (const char* k : {"R2", "R1", "K2"})
        Bridge().AddExternalCodeRead(k);
    Bridge().AddExternalCodeWrite("W1");
    // The declarations alone do not send anything, as the first test shows; the request flag is
    // what makes the transaction go ahead. An empty text is enough for that.
    Bridge().RequestExternalCode("");
    const zpError result = Bridge().ExecuteTransaction(set);
    EXPECT_EQ(result.GetCode(), 21);
    ASSERT_NE(result.GetException(), nullptr) << "a real failure keeps its record";
    const std::string text = ErrorText(result);
    // Searched as one block, so this checks the order and that no other line stands between these
    // three.
    const std::string lines = "Missing mapping for ExternalCodeReads: R1\nMissing mapping for ExternalCodeReads: R2\n"
                              "Missing mapping for ExternalCodeWrites: W1\n";
    EXPECT_NE(text.find(lines), std::string::npos) << text;
    // One missing mapping is enough to hold the whole request back, yet the access that was begun
    // is still ended once.
    EXPECT_TRUE(FakeEngine::requests.empty());
    EXPECT_EQ(access.ended, 1);
    EXPECT_EQ(Matching(logger.lines, "Caught std::exception in ExecuteTransaction").size(), 1u);
}

TEST_F(CalcBridgeSuite, AnEngineAnswerOf7Gives12004AndIsLogged)
{
    WithEngine();
    WithLogger();
    Open("S2017OTI");
    // A value other than 0 and different from the code the caller gets, so the two can be told
    // apart: 12004 is returned and the 7 is looked for in the log.
    FakeEngine::answer = 7;
    Bridge().RequestExternalCode("");
    EXPECT_EQ(Bridge().ExecuteTransaction(set).GetCode(), 12004);
    EXPECT_EQ(Matching(logger.lines, "Error code returned by the Calc Engine Manager: 7").size(), 1u);
}

// S2026PLN has an engine name, so its mappings are found and a request goes out. Empty agency and
// tax year are therefore sent as they are and do not stop the transaction.
TEST_F(CalcBridgeSuite, AFormSetWithoutAgencySendsEmptyAgencyAndTaxYear)
{
    WithEngine();
    zccForm* form = Open("S2026PLN");
    MapAll("PLNQKN$F[1].");
    ASSERT_EQ(Run(form, "RUN").GetCode(), 0);
    ASSERT_EQ(FakeEngine::requests.size(), 1u);
    EXPECT_EQ(FakeEngine::requests[0].agency, "");
    EXPECT_EQ(FakeEngine::requests[0].taxYear, "");
}

// The engine gets a wrapper and not the model itself. None of the four removals may arrive at the
// model behind it, while a read must pass through and bring back the stored "kept".
TEST_F(CalcBridgeSuite, TheEngineCannotRemoveStoredValuesThroughTheWrapper)
{
    WithEngine();
    Open("S2017OTI");
    FakeEngine::deleteValues = true;
    Bridge().RequestExternalCode("");
    EXPECT_EQ(Bridge().ExecuteTransaction(set).GetCode(), 0);
    EXPECT_EQ(access.model.deletes, 0);
    EXPECT_EQ(FakeEngine::read, "kept");
}

TEST_F(CalcBridgeSuite, AFailedTransactionMarksTheFormThatHasTheField)
{
    struct Case {
        const char* formSet;
        // The number of messages the failed run leaves. S2017OTI has the __POR__ field that
        // carries the message and gives 1; S2016OTI has field C in its place and gives 0.
        size_t messages;
    } cases[] = {{"S2017OTI", 1}, {"S2016OTI", 0}};
    for (const Case& c : cases) {
        WithEngine();
        FakeEngine::answer = 7;
        zccForm* form = Open(c.formSet);
        // The comparison goes through std::string so that it compares the texts and not the
        // addresses of two literals.
        MapAll(std::string(c.formSet == std::string("S2017OTI") ? "OTIQKN" : "OTI16") + "$F[1].");
        zctForm* formTemplate = form->GetFormTemplate();
        ASSERT_TRUE(formTemplate->LockFields().IsOK());
        // The field number is looked up while the template's fields are locked. Zero means that
        // the form has no such field, and the rest of the loop uses it that way.
        const uint16_t por = formTemplate->FindField(zctFormID("__POR__"));
        formTemplate->UnlockFields();
        // Gives the field a value before the run, so that the later look-up has a value object
        // whose flags can be checked.
        if (por != 0) {
            zpError stored(0);
            form->SetValue(stored, por, 0, new zccValue(stored, 3, "X", 0), 1, nullptr, 0, 0xFFFF, 0xFF);
            ASSERT_TRUE(stored.IsOK());
        }
        // Zero in both cases: a failed transaction is reported through the error list and does not
        // fail the queue.
        EXPECT_EQ(Run(form, "RUN").GetCode(), 0) << c.formSet;
        ASSERT_EQ(errors->GetCount(), c.messages) << c.formSet;
        if (c.messages > 0) {
            zpString text;
            zpError read(0);
            errors->GetErrorText(read, text, 0, 0);
            EXPECT_NE(std::string(text.GetText() ? text.GetText() : "")
                          .find("Your calculations could not be completed at this moment."),
                      std::string::npos)
                << text.GetText();
            // Reported as the code's own field errors are: kind 0, error number 1 (stored with the list).
            ASSERT_EQ(errors->GetRecords().size(), 1u);
            EXPECT_EQ(errors->GetRecords()[0].kind, 0);
            // The list counts its errors from 1, so the first error has number 1 although it is
            // the record at index 0.
            EXPECT_EQ(errors->GetRecords()[0].errorNumber, 1u);
            // The field carrying the message is marked, as every reported field is.
            zpError got(0);
            // Values may be looked at only between lock and unlock, and the pointer below is used
            // only in that span.
            form->LockValues(got);
            zccFormValue* marked = form->GetValue(got, por, 0, false);
            ASSERT_NE(marked, nullptr);
            // Tested as a single bit, because the value may carry other flags at the same time.
            EXPECT_NE(marked->GetFlags() & 128, 0);
            form->UnlockValues();
        }
        // Needed at this point because the next Open replaces the error list, and this queue still
        // points to the old one.
        queue.reset();
    }
}

TEST_F(CalcBridgeSuite, WithoutAnEngineEverySectionFails)
{
    // Registered before the queue is built, so a line written during construction would be counted
    // too. The count of 1 further down therefore belongs to the DECL run.
    WithLogger();
    WithoutEngine();
    zccForm* form = Open("S2017OTI");
    EXPECT_EQ(Bridge().GetEngine(), nullptr);
    // A section that asked nothing of the engine fails too: the form gets the calc error message.
    EXPECT_EQ(Run(form, "DECL").GetCode(), 0);
    // With an engine the same section leaves no error, as the first test shows. The missing engine
    // is noticed before it is asked whether the section requested anything.
    EXPECT_EQ(errors->GetCount(), 1u);
    EXPECT_TRUE(Bridge().GetReads().empty());
    EXPECT_TRUE(Bridge().GetWrites().empty());
    EXPECT_EQ(Matching(logger.lines, "Calc Engine has not been created").size(), 1u);
    const zpError answer = Bridge().ExecuteTransaction(set);
    // Called directly to see the bridge's own code, which Run does not pass on.
    EXPECT_EQ(answer.GetCode(), 15);
    // Raised with its code and caught as any failure: logged twice, with the handler's context.
    EXPECT_NE(answer.GetException(), nullptr);
    EXPECT_NE(ErrorText(answer).find("Caught ComponentFrameworkException in ExecuteTransaction:"), std::string::npos)
        << ErrorText(answer);
    // One line comes from the DECL run and one from the direct call.
    EXPECT_EQ(Matching(logger.lines, "Calc Engine has not been created").size(), 2u);
    EXPECT_EQ(Matching(logger.lines, "Caught ComponentFrameworkException in ExecuteTransaction:").size(), 2u);
    // The transaction was started by hand and not by the queue, so the test also ends it by hand
    // before the next section runs.
    Bridge().EndTransaction();
    // The section that asks for the engine posts the message again.
    EXPECT_EQ(Run(form, "RUN").GetCode(), 0);
    // The count is cumulative: one message from DECL and one from RUN. The direct call added none,
    // because posting the message to the form is not part of ExecuteTransaction.
    EXPECT_EQ(errors->GetCount(), 2u);
}

TEST_F(CalcBridgeSuite, AnEngineThatCannotBeCreatedIsTheQueuesError)
{
    struct Case {
        const char* what;
        // Throws from inside the factory, that is, in the middle of the queue's construction. A
        // standard exception becomes 12000 with its text after a fixed prefix, while a framework
        // exception keeps its own code, 10250, and gains a context line.
        std::function<void()> make;
        Error_t_t code;
        const char* context;
    };
    const Case cases[] = {
        {"a standard exception", [] { throw std::runtime_error("no content"); }, 12000,
         "Invalid QKN content: no content"},
        {"a framework exception", [] { zpExceptionBase(10250, "test", 1, true).Throw(); }, 10250,
         "Error initializing calcQ."},
    };
    for (const Case& c : cases) {
        // The lambda holds a reference to the current case and stays registered after the loop.
        // This works because it is called only while a queue is constructed, and TearDown replaces
        // it without calling it.
        qkn::CalcEngineMgr::SetFactory([&c](qkn::CalcEngineConfig&, qknLogging::IQKNLogger*,
                                            std::shared_ptr<UUIDGenerator::GenerateUUUID>)
                                           -> std::unique_ptr<qkn::CalcEngineMgr> {
            c.make();
            // The two cases throw before this point; the return completes the lambda for its
            // declared return type.
            return nullptr;
        });
        zpError error(0);
        errors = std::make_unique<zCalcErrorList>(1, 0, 0);
        queue = std::make_unique<zCalcQueue>(error, world->GetList(), errors.get());
        EXPECT_EQ(error.GetCode(), c.code) << c.what;
        EXPECT_NE(ErrorText(error).find(c.context), std::string::npos) << c.what << ErrorText(error);
        EXPECT_EQ(queue->GetCalcBridge(), nullptr) << c.what;
        // The file-name provider the failed start registered is taken back.
        EXPECT_EQ(Vmo::ApiBus::TryResolve<qkn::SharedLibFilenameProvider>(), nullptr) << c.what;
        // Destroyed before the next round replaces the error list that this queue points to.
        queue.reset();
    }
}

TEST_F(CalcBridgeSuite, AFormSetWithoutEngineContentCalculatesQuietly)
{
    WithEngine();
    zccForm* form = Open("S2026NON");
    // Registered after Open, so only lines written by the calculation are examined, not those from
    // building the queue.
    WithLogger();
    EXPECT_EQ(Run(form, "PLAIN").GetCode(), 0);
    zpError error(0);
    form->LockValues(error);
    // Field 3 is OUT. The literal 7 assigned to it is stored as 700.
    const zccFormValue* v = form->GetValue(error, 3, 0, false);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetData(), 700u);  // dollars as cents
    form->UnlockValues();
    EXPECT_EQ(errors->GetCount(), 0u);
    // Position 0 means that the line starts with the timing prefix, so a warning or error line of
    // another kind fails the test. An empty log passes as well.
    for (const std::string& line : logger.lines)
        EXPECT_EQ(line.find("TRACE QKN.CalcBridge"), 0u) << line;
}

TEST_F(CalcBridgeSuite, AUserFunctionsResultIsPushedAndTheCallerGoesOn)
{
    WithEngine();
    zccForm* form = Open("S2026NON");
    // A starts at 250 and DOUBLE returns 250 times 2, so OUT must be 500. The section then assigns
    // 3 to B, stored as 300, which shows that the caller goes on with its next instruction after
    // the function has returned.
    FormMLWorld::Set(form, 1, 0, FormMLWorld::Number(11, 250));
    EXPECT_EQ(Run(form, "USERFN").GetCode(), 0);
    EXPECT_EQ(Held(form, 3), 500u);
    EXPECT_EQ(Held(form, 2), 300u);
}

TEST_F(CalcBridgeSuite, AnUnpublishedExternalValueIsNull)
{
    WithEngine();
    zccForm* form = Open("S2026NON");
    // OUT starts with 900. Without that, a section that did nothing would pass as well, because a
    // field that was never set also reads as 0xDEAD.
    FormMLWorld::Set(form, 3, 0, FormMLWorld::Number(11, 900));
    EXPECT_EQ(Run(form, "EXTVAL").GetCode(), 0);
    EXPECT_EQ(Held(form, 3), 0xDEADu);
}

// Only the name is checked, read back from the entity's priority object after the section has run;
// the section names the form set by its id.
TEST_F(CalcBridgeSuite, APriorityNamesTheFormSetCalculatedLast)
{
    WithEngine();
    zccForm* form = Open("S2026NON");
    EXPECT_EQ(Run(form, "PRIO").GetCode(), 0);
    zpError error(0);
    zccFormSetPriorityPO* priority = zccFormSetPriorityPO::GetOrCreate(error, entity.get());
    ASSERT_NE(priority, nullptr);
    zpString name;
    priority->GetName(error, name);
    EXPECT_STREQ(name.GetText(), "S2026NON");
}

// The section says "plnqkn" in lower case while the template holds PLNQKN, so the look-up ignores
// case. The stored name must be the form set's id and not the engine name. That form set is not
// part of the entity, so it is found among the templates.
TEST_F(CalcBridgeSuite, APriorityByQknNameNamesThatFormSetsId)
{
    WithEngine();
    zccForm* form = Open("S2026NON");
    EXPECT_EQ(Run(form, "PRIOQKN").GetCode(), 0);
    zpError error(0);
    zccFormSetPriorityPO* priority = zccFormSetPriorityPO::GetOrCreate(error, entity.get());
    ASSERT_NE(priority, nullptr);
    zpString name;
    priority->GetName(error, name);
    EXPECT_STREQ(name.GetText(), "S2026PLN");
}

// The constructor writes the start line and the destructor the end line, so each block gives two
// lines. Only the fixed beginning of an end line is compared, since the elapsed time differs from
// run to run.
TEST_F(CalcBridgeSuite, TimingScopesWriteTheirStartAndEndLines)
{
    WithLogger();
    {
        CalcBridgeTimingScope scope("X", "Y");
    }
    {
        CalcBridgeTimingScope scope("X", "");
    }
    ASSERT_EQ(logger.lines.size(), 4u);
    EXPECT_EQ(logger.lines[0], "TRACE QKN.CalcBridge Start:  context=X id=Y");
    EXPECT_EQ(logger.lines[1].rfind("TRACE QKN.CalcBridge End:  context=X id=Y elapsed_time_ms=", 0), 0u);
    // The end line carries its own line break; the start line, compared as a whole above, has
    // none.
    EXPECT_EQ(logger.lines[1].back(), '\n');
    EXPECT_EQ(logger.lines[2], "TRACE QKN.CalcBridge Start:  context=X id=");
    // An empty id is treated differently in the two lines: the start line still shows "id=" with
    // nothing after it, and the end line leaves the id out.
    EXPECT_EQ(logger.lines[3].rfind("TRACE QKN.CalcBridge End:  context=X elapsed_time_ms=", 0), 0u);
    // Without a registered logger the scope must do without output. TearDown unregisters once
    // more, which makes no difference to the result here.
    Vmo::ApiBus::Unregister<ILogger>();
    logger.lines.clear();
    {
        CalcBridgeTimingScope scope("X", "Y");
    }
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(CalcBridgeSuite, TheLoggerBridgePassesLevelsZeroToFiveOnly)
{
    qknLogging::BridgeIQKNLoggerToILogger bridge(&logger);
    // The two ends of the accepted range and the value just outside each: 0 and 5 pass, -1 and 6
    // are dropped without a line.
    for (int level : {-1, 0, 5, 6})
        bridge.SetLevel(level, "D");
    bridge.LogWarn("w", "D");
    EXPECT_EQ(logger.lines, (std::vector<std::string>{"LEVEL 0 D", "LEVEL 5 D", "WARN D w"}));
    qknLogging::NoOpLogger none;
    EXPECT_FALSE(none.IsTraceEnabled("D") || none.IsFatalEnabled("D"));
}

TEST_F(CalcBridgeSuite, ConfigurationOffersOneContentPerEngineFormSetInListOrder)
{
    // The expected years come from the list's own order, because the order in which the templates
    // were given to the world need not be the order of the list.
    zctFormSetList* templates = world->GetList()->GetFormSetTemplateList();
    std::vector<std::string> expected;
    for (zctFormSet* t : templates->GetFormSets()) {
        const std::string id = t->GetIDText();
        // Cuts the four digits after the first letter: S2017OTI gives 2017.
        if (id.find("OTI") != std::string::npos)
            expected.push_back(id.substr(1, 4));
    }
    ASSERT_EQ(expected.size(), 3u);
    vkrCalcEngineConfig config(templates);
    EXPECT_TRUE(config.HasContent());
    // Before FirstContent the walk stands at its end although there is content, so a caller has to
    // start with FirstContent and cannot go straight into the loop.
    EXPECT_TRUE(config.ContentsDone());
    std::vector<std::string> years, configs;
    std::vector<bool> nexts;
    config.FirstContent();
    while (!config.ContentsDone()) {
        years.push_back(config.GetTaxYear());
        config.FirstCalcConfig();
        std::vector<std::string> texts;
        while (!config.CalcConfigsDone()) {
            texts.push_back(config.GetCalcConfig());
            config.NextCalcConfig();
        }
        // A content has one config entry even when its template has none; the text is then empty.
        // Only 2017 brings a config of its own.
        EXPECT_EQ(texts.size(), 1u);
        configs.push_back(texts.empty() ? "?" : texts[0]);
        if (years.back() == "2017") {
            config.FirstCalcGraph();
            EXPECT_FALSE(config.CalcGraphsDone());
            EXPECT_EQ(config.GetCalcGraph(), "graph one");
            // The Next calls tell whether there is an entry to read afterwards, so with two graphs
            // the first call gives true and the second false.
            EXPECT_TRUE(config.NextCalcGraph());
            EXPECT_EQ(config.GetCalcGraph(), "graph two");
            EXPECT_FALSE(config.NextCalcGraph());
            EXPECT_TRUE(config.CalcGraphsDone());
            config.FirstMefDataTypes();
            EXPECT_EQ(config.GetMefDataTypes(), "types one");
            EXPECT_FALSE(config.NextMefDataTypes());
            EXPECT_TRUE(config.MefDataTypesDone());
            // Reading past the end gives an empty text and not the last entry again.
            EXPECT_EQ(config.GetMefDataTypes(), "");
        }
        // Three contents give true, true, false: the last call moves past the end and finishes the
        // loop.
        nexts.push_back(config.NextContent());
    }
    EXPECT_EQ(years, expected);
    EXPECT_EQ(nexts, (std::vector<bool>{true, true, false}));
    for (size_t i = 0; i < years.size(); ++i)
        EXPECT_EQ(configs[i], years[i] == "2017" ? "config one" : "") << years[i];
}

// The texts of one list of the current content, walked as the engine walks it.
std::vector<std::string> ListTexts(vkrCalcEngineConfig& c, int list)
{
    // The numbers 0 to 5 are the tests' own names for the lists. The table of attribute ids in the
    // generated test below uses the same order, so a change here has to be made there too. The
    // results of the Next calls are ignored, because the Done calls end the loops.
    std::vector<std::string> texts;
    switch (list) {
    case 0:
        for (c.FirstCalcGraph(); !c.CalcGraphsDone(); c.NextCalcGraph())
            texts.push_back(c.GetCalcGraph());
        break;
    case 1:
        for (c.FirstMefConstants(); !c.MefConstantsDone(); c.NextMefConstants())
            texts.push_back(c.GetMefConstants());
        break;
    case 2:
        for (c.FirstExplanationTemplate(); !c.ExplanationTemplatesDone(); c.NextExplanationTemplate())
            texts.push_back(c.GetExplanationTemplate());
        break;
    case 3:
        for (c.FirstFriendlyNames(); !c.FriendlyNamesDone(); c.NextFriendlyNames())
            texts.push_back(c.GetFriendlyNames());
        break;
    case 4:
        for (c.FirstDerivedGistDefinition(); !c.DerivedGistDefinitionsDone(); c.NextDerivedGistDefinition())
            texts.push_back(c.GetDerivedGistDefinition());
        break;
    default:
        for (c.FirstGroupNodes(); !c.GroupNodesDone(); c.NextGroupNodes())
            texts.push_back(c.GetGroupNodes());
    }
    return texts;
}

// Each list is read from its attribute when first asked for: asked in any
// order, or some not at all, the lists give what the content holds, and a
// list the form set does not have is empty.
TEST_F(CalcBridgeSuite, ListsReadWhenFirstAskedForGiveWhatTheContentHolds)
{
    using C = vkrCalcEngineConfig;
    const auto walk = ListTexts;
    zctFormSetList* templates = world->GetList()->GetFormSetTemplateList();
    std::vector<std::vector<std::string>> inOrder, backwards;
    std::vector<std::vector<std::string>> graphsAlone;
    {
        // Each of the three walks has its own configuration object, so lists already read by one
        // walk cannot answer for another.
        C config(templates);
        for (config.FirstContent(); !config.ContentsDone(); config.NextContent())
            for (int list = 0; list < 6; ++list)
                inOrder.push_back(walk(config, list));
    }
    {
        C config(templates);
        for (config.FirstContent(); !config.ContentsDone(); config.NextContent()) {
            // Filled from list 5 down to list 0 but stored by list number, so the result can be
            // compared place by place with the forward walk.
            std::vector<std::vector<std::string>> lists(6);
            for (int list = 5; list >= 0; --list)
                lists[list] = walk(config, list);
            backwards.insert(backwards.end(), lists.begin(), lists.end());
        }
    }
    {
        C config(templates);
        for (config.FirstContent(); !config.ContentsDone(); config.NextContent())
            graphsAlone.push_back(walk(config, 0));
    }
    // Three contents with six lists each make 18 entries, content by content.
    ASSERT_EQ(inOrder.size(), 18u);
    EXPECT_EQ(backwards, inOrder);
    ASSERT_EQ(graphsAlone.size(), 3u);
    size_t graphs = 0;
    for (size_t i = 0; i < 3; ++i) {
        // List 0 of content i stands at place 6 times i, that is at 0, 6 and 12.
        EXPECT_EQ(graphsAlone[i], inOrder[6 * i]) << i;
        graphs += graphsAlone[i].size();
    }
    EXPECT_EQ(graphs, 2u) << "one content holds the two graphs, the others have no such list";
}

// A start of the template list over the folder, as a later start of the engine makes it.
std::unique_ptr<zccEntityList> StartOver(const std::string& folder)
{
    // The same folder serves as the only template directory and as the cache folder. A failure is
    // reported here but the list is still returned, so the caller's own checks run too.
    zpError error(0);
    std::vector<zosPath> directories;
    directories.emplace_back(error, folder.c_str());
    zosPath cache(error, folder.c_str());
    zpString pattern;
    pattern.Assign("TPL");
    auto list = std::make_unique<zccEntityList>(error, pattern, directories, 0, cache, nullptr, 0);
    EXPECT_TRUE(error.IsOK()) << error.GetCode();
    return list;
}

// What a start read of a template's engine content is kept by the file's
// stamp: the next start over the untouched file reads none of it from the
// file, and the first start after the file changed reads the file again.
TEST(CalcContentKept, ATemplateChangedBetweenStartsIsReadAgain)
{
    // The setter returns the earlier settle time, which the last line puts back. The kept findings
    // are process-wide and are forgotten at both ends, so neither other tests nor this one leave
    // answers for each other.
    const int settle = fvplatform::SetStampSettleSeconds(0);
    fvplatform::StampedFindings::ForgetAll();
    // The new texts used later have the same length as the old ones: "graph one" and "graph 1st"
    // have 9 characters, "derived one" and "derived 1st" have 11. The change therefore has to be
    // noticed by the time stamp.
    const auto describe = [](const std::string& graph, const std::string& derived) {
        return FormSetTemplate("S2017US1040PER", 41,
                               Strings("PER17") + R"(<compressed id="5014">types</compressed>
              <compressed id="5025">config</compressed>
              <compressedList id="5016"><text>)" + graph + R"(</text><text>second</text></compressedList>
              <compressedList id="5021"><text>)" + derived + R"(</text></compressedList>)",
                               false);
    };
    // Walks every content as the engine does: the data types, the config, the graphs, the derived gists.
    const auto read = [](zccEntityList& list) {
        vkrCalcEngineConfig config(list.GetFormSetTemplateList());
        std::vector<std::string> texts;
        for (config.FirstContent(); !config.ContentsDone(); config.NextContent()) {
            // Read right after moving to a content, without a First call for the data types or the
            // config: a new content already stands at the first entry of both.
            texts.push_back(config.GetMefDataTypes());
            texts.push_back(config.GetCalcConfig());
            for (config.FirstCalcGraph(); !config.CalcGraphsDone(); config.NextCalcGraph())
                texts.push_back(config.GetCalcGraph());
            for (config.FirstDerivedGistDefinition(); !config.DerivedGistDefinitionsDone();
                 config.NextDerivedGistDefinition())
                texts.push_back(config.GetDerivedGistDefinition());
        }
        return texts;
    };
    FormMLWorld world({describe("graph one", "derived one")});
    const std::string folder = FormMLWorld::Framework(world.GetFolder());
    const auto start = [&folder] { return StartOver(folder); };
    const std::vector<std::string> first = {"types", "config", "graph one", "second", "derived one"};
    // This first reading also fills the kept findings that the next start is expected to use.
    EXPECT_EQ(read(*world.GetList()), first);
    {
        auto list = start();
        // Counted after the list has been opened, so the check covers only the reading of the
        // engine content and not what opening the templates costs.
        const uint32_t accesses = zctDataHome::GetFileAccessCount();
        EXPECT_EQ(read(*list), first);
        EXPECT_EQ(zctDataHome::GetFileAccessCount(), accesses) << "the untouched file was not read again";
    }
    // The file is about to be replaced. Handles and cached entries are given up first, so nothing
    // of the old bytes can answer for the new file.
    zctDataHome::CloseSharedResourceFile();
    zosXPResFile::CloseUnusedCacheEntries();
    // Other bytes of the same size, in another second, as the template list's own check needs
    // (an earlier one: a time still to come is not kept).
    const std::string file = world.GetFolder() + "/set1.tpl";
    // Taken before the file is rewritten, as writing sets a new time; the new stamp is counted
    // back from the old one.
    const auto written = std::filesystem::last_write_time(file);
    TemplateBuilder builder;
    std::string message;
    ASSERT_TRUE(builder.LoadXml(describe("graph 1st", "derived 1st"), message)) << message;
    ASSERT_TRUE(builder.WriteFile(file).IsOK());
    std::filesystem::last_write_time(file, written - std::chrono::seconds(3));
    {
        auto list = start();
        // The first start after the change must show the new texts. The start after it must give
        // the same without another file access, which shows that the new answer has been kept in
        // its turn.
        EXPECT_EQ(read(*list), (std::vector<std::string>{"types", "config", "graph 1st", "second", "derived 1st"}));
    }
    {
        auto list = start();
        const uint32_t accesses = zctDataHome::GetFileAccessCount();
        EXPECT_EQ(read(*list), (std::vector<std::string>{"types", "config", "graph 1st", "second", "derived 1st"}));
        EXPECT_EQ(zctDataHome::GetFileAccessCount(), accesses);
    }
    fvplatform::StampedFindings::ForgetAll();
    fvplatform::SetStampSettleSeconds(settle);
}

// A content parsed from a kept answer is shared by the starts that recall the same answer
// (issue #234): over generated contents, changed between starts, every walk of the lists, in
// any order and any part, while another start's content is open over the same answer, gives
// what the template holds, as a start that shares nothing does.
TEST(CalcContentKept, SharedParsedContentsAnswerAsTheTemplateHoldsOnGeneratedStarts)
{
    const int settle = fvplatform::SetStampSettleSeconds(0);
    fvplatform::StampedFindings::ForgetAll();
    // A fixed seed, so a failing step comes back on the next run. The helpers below draw from this
    // one generator, so changing the number or order of draws changes the later steps.
    std::mt19937 random(234);
    // Attribute ids in the order of the list numbers in ListTexts: list 0 is stored under 5016,
    // list 4 under 5021.
    static const int kIds[6] = {5016, 5015, 5018, 5019, 5021, 5026};
    struct Version {
        std::string types, config;
        std::vector<std::string> lists[6];
    };
    // A list may stay empty in two ways: one time in four it is skipped, otherwise its count may
    // still be drawn as 0. The texts name version, list and place, so a text from an old version
    // or a wrong list cannot pass for the right one; the random tails vary the length.
    const auto make = [&random](int v) {
        Version version;
        version.types = "types" + std::to_string(v);
        version.config = "config" + std::to_string(v) + std::string(random() % 40, 'c');
        for (int n = 0; n < 6; ++n)
            if (random() % 4 != 0)
                for (unsigned i = 0, count = random() % 4; i < count; ++i)
                    version.lists[n].push_back("v" + std::to_string(v) + "n" + std::to_string(n) + "t" +
                                               std::to_string(i) + std::string(random() % 300, 'x'));
        return version;
    };
    const auto xml = [](const Version& version) {
        std::string blocks = Strings("PER17") + "<compressed id=\"5014\">" + version.types +
                             "</compressed><compressed id=\"5025\">" + version.config + "</compressed>";
        for (int n = 0; n < 6; ++n) {
            // An empty list is left out of the template altogether, so these cases test a missing
            // attribute and not an empty one.
            if (version.lists[n].empty())
                continue;
            blocks += "<compressedList id=\"" + std::to_string(kIds[n]) + "\">";
            for (const std::string& text : version.lists[n])
                blocks += "<text>" + text + "</text>";
            blocks += "</compressedList>";
        }
        return FormSetTemplate("S2017US1040PER", 41, blocks, false);
    };
    // The lists walked, in the order given, as the engine walks them.
    const auto walk = [](vkrCalcEngineConfig& c, const std::vector<int>& order) {
        std::vector<std::string> texts;
        for (c.FirstContent(); !c.ContentsDone(); c.NextContent()) {
            texts.push_back(c.GetMefDataTypes());
            texts.push_back(c.GetCalcConfig());
            for (int n : order) {
                texts.push_back("list " + std::to_string(n));
                const std::vector<std::string> list = ListTexts(c, n);
                texts.insert(texts.end(), list.begin(), list.end());
            }
        }
        return texts;
    };
    // Builds the same sequence, markers included, from the generated version alone, without using
    // the configuration under test.
    const auto expected = [](const Version& version, const std::vector<int>& order) {
        std::vector<std::string> texts = {version.types, version.config};
        for (int n : order) {
            texts.push_back("list " + std::to_string(n));
            texts.insert(texts.end(), version.lists[n].begin(), version.lists[n].end());
        }
        return texts;
    };
    // Shuffles the six lists and keeps the first 0 to 6 of them. An order may therefore be empty,
    // and then only the data types and the config are read.
    const auto pattern = [&random] {
        std::vector<int> order = {0, 1, 2, 3, 4, 5};
        std::shuffle(order.begin(), order.end(), random);
        order.resize(random() % 7);
        return order;
    };

    Version version = make(0);
    FormMLWorld world({xml(version)});
    const std::string folder = FormMLWorld::Framework(world.GetFolder());
    const std::string file = world.GetFolder() + "/set1.tpl";
    const auto start = [&folder] { return StartOver(folder); };
    auto written = std::filesystem::last_write_time(file);
    for (int step = 0, v = 0; step < 60; ++step) {
        // The first step uses the file as the world wrote it. After that about one step in six
        // replaces it, so most starts meet a file that has already been read.
        if (step > 0 && random() % 6 == 0) {
            // Other texts, stamped a few seconds earlier than the file's last ones.
            version = make(++v);
            zctDataHome::CloseSharedResourceFile();
            zosXPResFile::CloseUnusedCacheEntries();
            TemplateBuilder builder;
            std::string message;
            ASSERT_TRUE(builder.LoadXml(xml(version), message)) << message;
            ASSERT_TRUE(builder.WriteFile(file).IsOK());
            // Counted down from the last stamp, not from the current time: the second change is 6
            // seconds before the first file, the third 9. No stamp comes up twice, so an answer
            // kept for an older version cannot match.
            written -= std::chrono::seconds(3);
            std::filesystem::last_write_time(file, written);
        }
        // About one step in five runs without sharing, over the same file and kept answers, and
        // has to give the same texts as the sharing steps.
        const bool share = random() % 5 != 0;
        const bool previous = vkrCalcEngineConfig::SetShareParsedContents(share);
        auto list = start();
        const std::vector<int> first = pattern(), second = pattern();
        {
            // Both open over the same kept answer; the second walks first.
            vkrCalcEngineConfig a(list->GetFormSetTemplateList());
            vkrCalcEngineConfig b(list->GetFormSetTemplateList());
            EXPECT_EQ(walk(b, second), expected(version, second)) << "step " << step;
            EXPECT_EQ(walk(a, first), expected(version, first)) << "step " << step;
        }
        {
            // Opened after both earlier ones are gone and walked in the first one's order, so a
            // shared content has to survive its first users unchanged.
            vkrCalcEngineConfig again(list->GetFormSetTemplateList());
            EXPECT_EQ(walk(again, first), expected(version, first)) << "again, step " << step;
        }
        // The switch is static, so it is put back at the end of each step.
        vkrCalcEngineConfig::SetShareParsedContents(previous);
    }
    zctDataHome::CloseSharedResourceFile();
    zosXPResFile::CloseUnusedCacheEntries();
    fvplatform::StampedFindings::ForgetAll();
    fvplatform::SetStampSettleSeconds(settle);
}

TEST_F(CalcBridgeSuite, TheLibraryProviderAnswersOnlyAnAbsoluteTrustedFile)
{
    // The text is copied at once, because a later setenv may change what the pointer refers to.
    // After that the pointer only tells whether the variable was set at all, which an empty text
    // could not.
    const char* saved = std::getenv("GISTDLLPATH");
    const std::string keep = saved ? saved : "";
    // The configured library comes first: none is configured here.
    std::string& option = zctGetGlobalOptions()->mLibraryFolder;
    // The option is changed through the reference above, in the global options themselves, so its
    // old text has to be kept and put back.
    const std::string previous = option;
    option.clear();
    vkrSharedLibFilenameProvider provider;
    setenv("GISTDLLPATH", "relative/folder", 1);
    const std::string relative = provider.GetFilename();
    const std::filesystem::path folder = LibraryFolder("fv-gist-", "x");
    setenv("GISTDLLPATH", folder.c_str(), 1);
    const std::string found = provider.GetFilename();
    // The folder, the option and the variable are put back before the checks, so a failed check
    // leaves nothing behind for other tests.
    std::filesystem::remove_all(folder);
    option = previous;
    if (saved)
        setenv("GISTDLLPATH", keep.c_str(), 1);
    else
        unsetenv("GISTDLLPATH");
    // A relative folder is passed over. Only this is checked, because the look-up may still find a
    // library elsewhere; it must not be one below the relative folder.
    EXPECT_EQ(relative.find("relative"), std::string::npos) << relative;
    EXPECT_FALSE(found.empty());
    // Found at position 0, so the answer begins with the folder from the variable.
    EXPECT_EQ(found.rfind(folder.string(), 0), 0u) << found;
}

TEST_F(CalcBridgeSuite, TheConfiguredFolderComesFirstAndNoCandidateAnswersEmpty)
{
    const char* saved = std::getenv("GISTDLLPATH");
    const std::string keep = saved ? saved : "";
    // With the variable gone, the option is the only source the test supplies, so the two answers
    // depend on the option alone.
    unsetenv("GISTDLLPATH");
    const std::filesystem::path folder = LibraryFolder("fv-gist-options-", "x");
    std::string& option = zctGetGlobalOptions()->mLibraryFolder;
    const std::string previous = option;
    vkrSharedLibFilenameProvider provider;
    option = folder.string();
    const std::string configured = provider.GetFilename();
    // With neither option nor variable there is no candidate left, and the answer must be an empty
    // name and not an error.
    option.clear();
    const std::string none = provider.GetFilename();
    option = previous;
    std::filesystem::remove_all(folder);
    // No other branch is needed: if the variable was not set before, it is already unset here.
    if (saved)
        setenv("GISTDLLPATH", keep.c_str(), 1);
    EXPECT_EQ(configured.rfind(folder.string(), 0), 0u) << configured;
    EXPECT_EQ(none, "");
}

// A start without the gist library, or with a file that is no library, makes no
// engine: the queue's construction reports it, and the bridge is gone.
TEST(CalcEngineStart, WithoutAUsableGistLibraryTheQueuesConstructionFails)
{
    const char* saved = std::getenv("GISTDLLPATH");
    const std::string keep = saved ? saved : "";
    unsetenv("GISTDLLPATH");
    std::string& option = zctGetGlobalOptions()->mLibraryFolder;
    const std::string previous = option;
    option.clear();
    // No factory is set in this test, so the real manager starts and needs the library for this
    // content. The graph is written with escapes so that it stays text within the template's own
    // XML.
    FormMLWorld world({FormSetTemplate("S2017OTI", 41,
                                       Strings("OTIQKN") + R"(<compressed id="5014">types one</compressed>
              <compressedList id="5016"><text>&lt;Nodes/&gt;</text></compressedList>)",
                                       true)});
    ILogger* before = Vmo::ApiBus::Unregister<ILogger>();
    Logger logger;
    Vmo::ApiBus::Register<ILogger>(&logger);
    // Builds and drops one queue with a fresh log and hands back the error of its construction.
    // The error and the list are declared outside the inner block, so they outlive the queue that
    // uses them.
    const auto start = [&] {
        logger.lines.clear();
        zpError error(0);
        zCalcErrorList errors(1, 0, 0);
        {
            zCalcQueue queue(error, world.GetList(), &errors);
            EXPECT_EQ(queue.GetCalcBridge(), nullptr);
        }
        // Checked after the queue is gone: a failed start must not leave its file-name provider on
        // the bus for the next one.
        EXPECT_EQ(Vmo::ApiBus::TryResolve<qkn::SharedLibFilenameProvider>(), nullptr);
        return error;
    };
    const zpError absent = start();
    EXPECT_EQ(absent.GetCode(), 12000);
    EXPECT_NE(ErrorText(absent).find("Invalid QKN content: Error trying to use Gists from shared library: No shared "
                                     "library found."),
              std::string::npos)
        << ErrorText(absent);
    EXPECT_EQ(Matching(logger.lines, "ERROR QKN.Calc.SharedLib Error trying to use Gists from shared library: No "
                                     "shared library found.")
                  .size(),
              2u)
        << ::testing::PrintToString(logger.lines);
    EXPECT_TRUE(Matching(logger.lines, "Finished Initing Calcs using SharedMemory.").empty());
    // This file is found by the look-up and has the right permissions, but its bytes are no
    // library. The failure therefore comes one step later than before, at loading, with the same
    // code 12000 and another text.
    const std::filesystem::path folder = LibraryFolder("fv-gist-bad-", "not a library");
    setenv("GISTDLLPATH", folder.c_str(), 1);
    const zpError bad = start();
    std::filesystem::remove_all(folder);
    if (saved)
        setenv("GISTDLLPATH", keep.c_str(), 1);
    else
        unsetenv("GISTDLLPATH");
    option = previous;
    EXPECT_EQ(bad.GetCode(), 12000);
    EXPECT_NE(ErrorText(bad).find("Invalid QKN content: Cannot load"), std::string::npos) << ErrorText(bad);
    // The logger is local to this test, so it has to leave the bus before the function ends.
    Vmo::ApiBus::Unregister<ILogger>();
    if (before != nullptr)
        Vmo::ApiBus::Register<ILogger>(before);
}

// The manager initialises whatever the templates hold, and the start-up says so both times.
TEST(CalcEngineStart, TemplatesWithoutEngineContentStillLogTheInitialisation)
{
    FormMLWorld world({FormSetTemplate("S2026NON", 44, "", false)});
    ILogger* before = Vmo::ApiBus::Unregister<ILogger>();
    Logger logger;
    Vmo::ApiBus::Register<ILogger>(&logger);
    {
        // No factory is set, so this goes through the real manager; with no engine content in the
        // templates it starts without a library.
        zpError error(0);
        zCalcErrorList errors(1, 0, 0);
        zCalcQueue queue(error, world.GetList(), &errors);
        EXPECT_TRUE(error.IsOK()) << error.GetCode();
    }
    Vmo::ApiBus::Unregister<ILogger>();
    if (before != nullptr)
        Vmo::ApiBus::Register<ILogger>(before);
    // The two blanks after the level surround an empty domain. The level is part of the search
    // text on purpose: without it, the "Finished Initing" line would match too and the count would
    // be 2.
    EXPECT_EQ(Matching(logger.lines, "DEBUG  Initing Calcs using SharedMemory.").size(), 1u)
        << ::testing::PrintToString(logger.lines);
    EXPECT_EQ(Matching(logger.lines, "DEBUG  Finished Initing Calcs using SharedMemory.").size(), 1u)
        << ::testing::PrintToString(logger.lines);
}

// The text has groups of 8, 4, 4, 4 and 12 digits with four dashes, 36 characters in all. The
// third group starts at index 14 with the version digit 4, and the fourth at index 19 with the
// variant digit, which is 8, 9, a or b; the letters are expected in lower case.
TEST(CalcEngineIds, GeneratedIdentifiersAreVersion4Texts)
{
    UUIDGenerator::GenerateUUUID generate;
    const std::string a = generate(), b = generate();
    ASSERT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a[8], '-');
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
}

} // namespace
