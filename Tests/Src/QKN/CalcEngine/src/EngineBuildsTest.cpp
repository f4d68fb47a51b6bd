// Engines whose loads repeat a build known to set up build when first used
// (issue #234): every load's outcome, every answer and every log line are
// those of an engine built as it loads, over the sample's content and over
// generated changes to it (texts changed, broken, dropped, added, moved).
#include "Src/QKN/CalcEngine/src/CalcEngine.h"

#include "Src/QKN/CalcEngine/src/CalcEngineMgr.h"
#include "Src/QKN/CalcEngine/src/EngineBuilds.h"
#include "Src/QKN/CalcEngine/src/GistMgr.h"
#include "Src/QKN/CalcEngine/src/Node.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "System/src/ApiBus.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <typeinfo>

namespace {

namespace Vmo = Velanor::Osk::Vmo;

// Names the gist library through a build-time macro. The fixture registers it on the bus, where
// the gist manager looks for its file name.
class SampleGists : public qkn::SharedLibFilenameProvider {
public:
    std::string GetFilename() override { return FV_GIST_LIB; }
};

// Notes every line written; admits trace when told to.
class NotingLogger : public qknLogging::IQKNLogger {
public:
    // Levels cannot be changed from outside. What is admitted is fixed by the answers below and by
    // the trace flag.
    void SetLevel(int32_t, const std::string&) override {}
    void ResetLevel(const std::string&) override {}
    // The Log methods note their line without asking whether the level is enabled. A caller that
    // skips the question is therefore visible in the notes.
    void LogFatal(const std::string& m, const std::string& d) override { Note("F", m, d); }
    void LogError(const std::string& m, const std::string& d) override { Note("E", m, d); }
    void LogWarn(const std::string& m, const std::string& d) override { Note("W", m, d); }
    void LogInfo(const std::string& m, const std::string& d) override { Note("I", m, d); }
    void LogDebug(const std::string& m, const std::string& d) override { Note("D", m, d); }
    void LogTrace(const std::string& m, const std::string& d) override { Note("T", m, d); }
    bool IsFatalEnabled(const std::string&) override { return true; }
    bool IsErrorEnabled(const std::string&) override { return true; }
    bool IsWarnEnabled(const std::string&) override { return true; }
    // Info and debug are refused and the levels above admitted, so trace is the one answer that
    // differs between two loggers in these tests.
    bool IsInfoEnabled(const std::string&) override { return false; }
    bool IsDebugEnabled(const std::string&) override { return false; }
    bool IsTraceEnabled(const std::string&) override { return trace; }

    void Note(const char* level, const std::string& m, const std::string& d)
    {
        // Each request has a fresh id.
        static const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
        // The second argument comes before the message, which is why a test below looks for "T
        // QKN.Calc Starting_Load_From". Masking the ids makes lines from two runs comparable,
        // since a fresh id would differ each time.
        lines.push_back(std::string(level) + " " + d + " " + std::regex_replace(m, uuid, "(uuid)"));
    }
    bool trace = false;
    // Grows until someone clears it. RunScript does so at its start, so lines noted earlier do not
    // reach its transcript.
    std::vector<std::string> lines;
};

// SETUP has to stay last, because OneContent sizes its array of positions by SETUP + 1.
enum Kind { DERIVED, BASE, GRAPH, CONFIG, OUTPUT_TYPES, TYPES, TEMPLATES, NAMES, GROUPS, SETUP };
struct Step {
    Kind kind;
    std::string text;
};
using Script = std::vector<Step>;

// A file that cannot be opened gives an empty string and no error. The failure then shows where
// the text is parsed.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A template block's text as the template builder compiles it: the document inside, else the text.
std::string BlockText(const pugi::xml_node& node)
{
    // The first element child is taken and later siblings are ignored. Text or comments around it
    // do not count.
    const pugi::xml_node inner = node.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!inner)
        return node.text().get();
    std::ostringstream document;
    // Raw format adds no indentation or line breaks, so the text passed on is not altered by the
    // printing.
    inner.print(document, "", pugi::format_raw);
    return document.str();
}

// The sample form set's engine content, in the order the manager loads it.
Script SampleScript()
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(ReadFile(FV_SAMPLE_TEMPLATE_XML).c_str()));
    // Maps a block id to its texts. Lists and single blocks share the map, so an id found in both
    // would contribute its list first and the single block after it.
    std::map<std::string, std::vector<std::string>> lists;
    for (const pugi::xpath_node& found : document.select_nodes("//compressedList[@id]"))
        for (const pugi::xml_node& text : found.node().children("text"))
            lists[found.node().attribute("id").value()].push_back(BlockText(text));
    for (const pugi::xpath_node& found : document.select_nodes("//compressed[@id]"))
        lists[found.node().attribute("id").value()].push_back(BlockText(found.node()));
    const pugi::xpath_node types = document.select_node("//mefElementTypes");
    EXPECT_TRUE(types);
    Script script;
    // Adds one step per text under the id. An id the template does not have adds nothing, so a
    // missing block shows up as a failing load or set-up and not here.
    auto add = [&](Kind kind, const char* id) {
        for (const std::string& text : lists[id])
            script.push_back({kind, text});
    };
    add(DERIVED, "5021");
    add(GRAPH, "5016");
    add(CONFIG, "5025");
    script.push_back({OUTPUT_TYPES, BlockText(types.node())});
    add(TYPES, "5015");
    add(TEMPLATES, "5018");
    add(NAMES, "5019");
    add(GROUPS, "5026");
    // Set-up closes the script. Pick relies on this when it leaves out the last step.
    script.push_back({SETUP, ""});
    return script;
}

std::string Outcome(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::exception& e) {
        // The dynamic type's name goes in beside the message, so two runs that fail with equal
        // words but different exception types still count as different.
        return std::string("throws ") + typeid(e).name() + ": " + e.what();
    }
    return "ok";
}

// MeF input of some W-2 copies: wages, and a tax entered or left to the engine.
std::vector<std::string> Inputs(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::string> inputs;
    for (int n = 0; n < 3; ++n) {
        std::string xml = "<Return><ReturnData>";
        const int copies = 1 + int(random() % 3);
        for (int c = 0; c < copies; ++c) {
            const long wages = 1000 + long(random() % 25000000);
            // Copy 0 gets an id starting with eight times a and ending in 0, copy 1 one with b and
            // 1. The ids are unique within an input and have the form the logger masks.
            xml += "<IRSW2 uuid=\"" + std::string(8, char('a' + c)) + "-1111-4111-8111-11111111111" + char('0' + c) + "\">";
            // Adding 10 keeps the cents at two digits, from 10 to 99. For wages of 123456 the
            // amount is 1234.76, as 123456 % 90 is 66.
            xml += "<SocialSecurityWagesAmt>" + std::to_string(wages / 100) + "." + std::to_string(10 + wages % 90) +
                   "</SocialSecurityWagesAmt>";
            xml += "<MedicareWagesAndTipsAmt>" + std::to_string(wages / 90) + ".00</MedicareWagesAndTipsAmt>";
            // About half the copies carry the tax, for wages of 123456 the amount 77.00. The
            // others leave it out, so the engine meets both cases.
            if (random() % 2)
                xml += "<SocialSecurityTaxAmt>" + std::to_string(wages / 1600) + ".00</SocialSecurityTaxAmt>";
            xml += "</IRSW2>";
        }
        inputs.push_back(xml + "<IRSW3/></ReturnData></Return>");
    }
    return inputs;
}

// The transcript is what two runs are compared by. The waited flag stays outside it, because it is
// meant to differ between a kept build and a plain one.
struct StartRun {
    std::vector<std::string> transcript;
    bool waited = false;
};

// The first line where two transcripts part, for the failure message.
std::string FirstDifference(const StartRun& a, const StartRun& b)
{
    // Runs to the longer of the two, so a transcript that merely ends early is reported too, with
    // "(none)" on its side.
    for (size_t i = 0; i < std::max(a.transcript.size(), b.transcript.size()); ++i) {
        const std::string x = i < a.transcript.size() ? a.transcript[i] : "(none)";
        const std::string y = i < b.transcript.size() ? b.transcript[i] : "(none)";
        if (x != y)
            return "line " + std::to_string(i) + ":\n" + x + "\n---\n" + y;
    }
    return "(same)";
}

// Every load's outcome, then every answer the engine gives, then the log.
StartRun RunScript(const Script& script, NotingLogger& logger, unsigned inputSeed)
{
    StartRun run;
    logger.lines.clear();
    // Held by pointer so that the engine can be destroyed below before the log is copied.
    auto engine = std::make_unique<qkn::CalcEngine>(&logger);
    bool setUp = false;
    for (const Step& step : script) {
        // A failing step is recorded and the next one still runs, so one broken load does not hide
        // the outcomes after it.
        run.transcript.push_back(Outcome([&] {
            switch (step.kind) {
            case DERIVED: engine->AddDerivedGistDefinition(step.text); break;
            case BASE: engine->AddBaseGistDefinition(step.text); break;
            case GRAPH: {
                std::string absence;
                // LoadGraph reports an absent library by returning false with a reason. Throwing
                // makes that reason part of the step's outcome.
                if (!engine->LoadGraph(step.text, absence))
                    throw std::runtime_error("absent: " + absence);
                break;
            }
            case CONFIG: engine->LoadCalcConfiguration(step.text); break;
            case OUTPUT_TYPES: engine->LoadOutputElementTypes(step.text); break;
            case TYPES: engine->LoadElementTypes(step.text); break;
            case TEMPLATES: engine->LoadExplanationTemplates(step.text); break;
            case NAMES: engine->LoadFriendlyNames(step.text); break;
            case GROUPS: engine->LoadGroupNodes(step.text); break;
            case SETUP:
                engine->CompleteSetup();
                // Read straight after the first successful set-up, because the questions further
                // down make a waiting engine build. A later set-up must not overwrite the answer.
                if (!setUp)
                    run.waited = engine->IsWaitingToBuild();
                setUp = true;
                break;
            }
        }));
        // The manager drops an engine whose load failed; a direct caller may go on.
    }
    // The full log comes at the end. This count also pins how many lines had been written before
    // the first question, so lines that move from loading to answering are noticed.
    run.transcript.push_back("lines at set-up: " + std::to_string(logger.lines.size()));
    // If the question throws, the text stays empty and the outcome carries the exception, so each
    // question still gives one line.
    auto answer = [&](const std::string& what, const std::function<std::string()>& ask) {
        std::string text;
        const std::string outcome = Outcome([&] { text = ask(); });
        run.transcript.push_back(what + ": " + outcome + " " + text);
    };
    auto join = [](const std::vector<std::string>& texts) {
        std::string all;
        for (const std::string& t : texts)
            all += t + "|";
        return all;
    };
    answer("error input ids", [&] { return join(engine->GetErrorInputIDs()); });
    answer("filter ids", [&] { return engine->GetIdsToFilterForExplanation(); });
    std::vector<std::string> calculated;
    answer("node set", [&] {
        qkn::NodeSet& set = engine->GetNodeSet();
        std::string all = set.IsInitialized() ? "set up " : "not set up ";
        // Goes through the node kinds by their numbers, both ends included. This relies on the
        // enumeration having no gaps between the two.
        for (int kind = qkn::CALCULATED_NODE; kind <= qkn::UNDEFINED_NODE; ++kind)
            all += std::to_string(kind) + ":" + join(set.GetNodeIDsOfKind(kind));
        // Kept for the explanations below. If the node set cannot be read, the list stays empty
        // and no explanation is asked for, in either run.
        calculated = set.GetCalculatedNodeIDs(false, true);
        all += " calculated:" + join(calculated) + " output types:" + set.GetOutputElementTypesName();
        all += " graph:" + set.GetGraphName() + " templates:" + join(set.GetExplanationTemplates());
        for (const auto& [alias, id] : set.GetAliases())
            all += " alias " + alias + "=" + id;
        for (const auto& [group, nodes] : set.GetGroups())
            all += " group " + group + "=" + std::to_string(nodes.size());
        return all;
    });
    answer("gists", [&] {
        std::string all;
        // Records whether the look-up succeeds or how it fails, and not what the definition
        // contains.
        for (const char* name : {"MedicareTaxDue", "SocialSecurityTaxDue", "Percentage", "Sum"})
            all += Outcome([&] { (void)engine->GetGistDefinitions().GetDefinition(name); }) + ";";
        return all;
    });
    const qkn::RequestContext context;
    for (const std::string& input : Inputs(inputSeed)) {
        answer("calculate", [&] {
            std::string output;
            const int32_t result = engine->CalculateToXML(input, output, context);
            return std::to_string(result) + " " + output;
        });
        answer("errors", [&] {
            std::string text;
            engine->GetErrors(input, text, context);
            return text;
        });
        // Explains each calculated node for each input, which covers the explanation templates and
        // friendly names as well as the numbers.
        for (const std::string& id : calculated)
            answer("explain " + id, [&] {
                std::string output;
                engine->ExplainToXML(input, id, qkn::ExplanationOptions(), output, context);
                return output;
            });
    }
    // The engine goes before its log is read, so lines written during its destruction belong to
    // the transcript too.
    engine.reset();
    for (const std::string& line : logger.lines)
        run.transcript.push_back("log " + line);
    return run;
}

// One change to the sample's loads.
using Change = std::function<void(Script&, std::mt19937&)>;

// Leaves out the last step by default, which is set-up in the untouched sample. The script needs
// at least two steps then, since the remainder is taken by its size less one.
size_t Pick(const Script& script, std::mt19937& random, bool setUpToo = false)
{
    return random() % (setUpToo ? script.size() : script.size() - 1);
}

// The changes draw from the caller's generator, so which change comes first affects all later
// draws. Reordering this table gives other scripts for the same seed.
const std::vector<std::pair<const char*, Change>>& Changes()
{
    static const std::vector<std::pair<const char*, Change>> changes = {
        {"space added", [](Script& s, std::mt19937& r) { s[Pick(s, r)].text += " "; }},
        {"text cut short", [](Script& s, std::mt19937& r) {
             Step& step = s[Pick(s, r)];
             // Half a document is usually broken XML. A text that is already empty stays as it is.
             step.text.resize(step.text.size() / 2);
         }},
        {"load dropped", [](Script& s, std::mt19937& r) { s.erase(s.begin() + long(Pick(s, r))); }},
        {"load repeated", [](Script& s, std::mt19937& r) {
             const size_t at = Pick(s, r);
             // The inserted element refers into the same vector. The standard requires insert to
             // cope with that, so no copy is made first.
             s.insert(s.begin() + long(at), s[at]);
         }},
        {"loads swapped", [](Script& s, std::mt19937& r) { std::swap(s[Pick(s, r)], s[Pick(s, r)]); }},
        {"load after set-up", [](Script& s, std::mt19937& r) { s.push_back(s[Pick(s, r)]); }},
        {"set-up twice", [](Script& s, std::mt19937&) { s.push_back({SETUP, ""}); }},
        {"a node renamed", [](Script& s, std::mt19937& r) {
             for (Step& step : s)
                 if (step.kind == GRAPH && r() % 2) {
                     // Changes the first occurrence alone, so other places in the graph may still
                     // use the old name. The new name is also 20 characters long, which leaves the
                     // text's size unchanged: a comparison by length would not notice it.
                     const size_t at = step.text.find("SocialSecurityTaxAmt");
                     if (at != std::string::npos)
                         step.text.replace(at, 20, "SocialSecurityTaxAmu");
                 }
         }},
        {"a base gist first", [](Script& s, std::mt19937&) {
             // The sample has no base gist step, so this is the one source of BASE in the scripts.
             // It stands ahead of all the other loads.
             s.insert(s.begin(), {BASE, "<GistDefinition><Name>Extra</Name><OutputType><ScalarType>Numeric</ScalarType>"
                                        "</OutputType><Inputs/></GistDefinition>"});
         }},
        {"not XML", [](Script& s, std::mt19937& r) { s[Pick(s, r)].text = "<Nodes><Broken"; }},
    };
    return changes;
}

// The kept builds and their switch belong to the whole process, not to an engine. The fixture
// therefore clears them and restores the switch around each test, or the order of the tests would
// decide who waits.
class EngineBuildsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registered before the gist manager is first asked for, since the manager needs the file
        // name to load its library.
        Vmo::ApiBus::Register<qkn::SharedLibFilenameProvider>(&mGists);
        std::string absence;
        ASSERT_NE(qkn::GistMgr::TryGetInstance(absence), nullptr) << absence;
        qkn::SoundBuilds::ForgetAll();
        // SetEnabled hands back the former setting, which TearDown puts back.
        mWasEnabled = qkn::SoundBuilds::SetEnabled(true);
    }
    void TearDown() override
    {
        qkn::SoundBuilds::SetEnabled(mWasEnabled);
        qkn::SoundBuilds::ForgetAll();
        Vmo::ApiBus::Unregister<qkn::SharedLibFilenameProvider>();
    }

    // The engine built as it loads, with nothing kept.
    StartRun Plain(const Script& script, NotingLogger& logger, unsigned seed)
    {
        const bool was = qkn::SoundBuilds::SetEnabled(false);
        StartRun run = RunScript(script, logger, seed);
        qkn::SoundBuilds::SetEnabled(was);
        return run;
    }

    // The bus holds its address while registered, so it has to live as long as the fixture and be
    // unregistered before that ends.
    SampleGists mGists;
    bool mWasEnabled = true;
};

TEST_F(EngineBuildsTest, TheSampleWaitsOnceKnownAndAnswersAsBuiltAtOnce)
{
    const Script sample = SampleScript();
    NotingLogger logger;
    const StartRun plain = Plain(sample, logger, 1);
    // The first lines of a transcript are the steps' outcomes, one per step. If the sample itself
    // failed, equal transcripts below would show little.
    for (size_t i = 0; i < sample.size(); ++i)
        ASSERT_EQ(plain.transcript[i], "ok") << "the sample loads and sets up";
    const StartRun first = RunScript(sample, logger, 1);
    // Nothing is known yet, so the first engine builds as it loads and leaves its build to be
    // kept.
    EXPECT_FALSE(first.waited);
    EXPECT_EQ(first.transcript, plain.transcript) << FirstDifference(first, plain);
    // The seed changes the inputs alone. The build stays the same, so the engine waits each time,
    // whatever it is asked to calculate.
    for (unsigned seed : {1u, 2u, 3u}) {
        const StartRun again = RunScript(sample, logger, seed);
        EXPECT_TRUE(again.waited);
        const StartRun built = Plain(sample, logger, seed);
        EXPECT_EQ(again.transcript, built.transcript) << FirstDifference(again, built);
    }
}

TEST_F(EngineBuildsTest, GeneratedChangesBetweenStartsGiveThePlainOutcomes)
{
    const Script sample = SampleScript();
    // Fixed, so the same 60 scripts and the same starting order come up in each run.
    std::mt19937 random(234);
    std::vector<std::pair<std::string, Script>> scripts = {{"sample", sample}};
    for (int n = 0; n < 60; ++n) {
        Script script = sample;
        std::string name;
        // One to three changes are applied on top of each other. A later one may hit a step that
        // an earlier one has already altered.
        const int changes = 1 + int(random() % 3);
        for (int c = 0; c < changes; ++c) {
            const auto& [what, change] = Changes()[random() % Changes().size()];
            change(script, random);
            name += std::string(what) + "; ";
        }
        scripts.emplace_back(name, script);
    }
    NotingLogger logger;
    std::vector<StartRun> plain;
    // All the plain outcomes are taken before the first kept run, so they cannot depend on
    // anything remembered.
    for (const auto& [name, script] : scripts)
        plain.push_back(Plain(script, logger, 7));
    // Starts in a random order, each script several times, the sample among them.
    std::vector<size_t> order;
    // 61 scripts, three rounds, 183 starts. The rounds are then shuffled together, so a script
    // follows different neighbours and a build kept for one could be mistaken for another's.
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < scripts.size(); ++i)
            order.push_back(i);
    std::shuffle(order.begin(), order.end(), random);
    int waited = 0;
    for (size_t i : order) {
        const StartRun run = RunScript(scripts[i].second, logger, 7);
        waited += run.waited ? 1 : 0;
        ASSERT_EQ(run.transcript, plain[i].transcript) << scripts[i].first << FirstDifference(run, plain[i]);
    }
    // The sample starts three times and so cannot exceed three waits. Passing this takes changed
    // scripts that wait as well, which shows the comparison reached kept builds.
    EXPECT_GT(waited, 3);
}

TEST_F(EngineBuildsTest, ABuildThatLogsOrALoggerThatAnswersOtherwiseIsBuiltAtOnce)
{
    const Script sample = SampleScript();
    NotingLogger quiet;
    (void)RunScript(sample, quiet, 1);
    // Loads the same content, now known from the quiet run, but answers the trace question
    // differently. Waiting would hold back lines this logger is owed during loading.
    NotingLogger tracing;
    tracing.trace = true;
    const StartRun traced = RunScript(sample, tracing, 1);
    EXPECT_FALSE(traced.waited);
    const StartRun built = Plain(sample, tracing, 1);
    EXPECT_EQ(traced.transcript, built.transcript) << FirstDifference(traced, built);
    // Looks for a trace line of the load. Without one, two equal transcripts might merely mean
    // that tracing was never on.
    bool loadTraced = false;
    for (const std::string& line : traced.transcript)
        loadTraced = loadTraced || line.find("Starting_Load_From") != std::string::npos;
    EXPECT_TRUE(loadTraced);
    // A build that wrote to its logger is never kept.
    EXPECT_FALSE(RunScript(sample, tracing, 1).waited);
    // The quiet build is still there after the traced runs: a logger that answers otherwise
    // neither uses it nor displaces it.
    EXPECT_TRUE(RunScript(sample, quiet, 1).waited);
}

// Passes failures on, unlike RunScript: a load that throws ends the test. It returns void because
// the assertion inside needs that, and a failed assertion leaves this function but not its caller.
void LoadAll(qkn::CalcEngine& engine, const Script& script)
{
    for (const Step& step : script) {
        std::string absence;
        switch (step.kind) {
        case DERIVED: engine.AddDerivedGistDefinition(step.text); break;
        case GRAPH: ASSERT_TRUE(engine.LoadGraph(step.text, absence)); break;
        case CONFIG: engine.LoadCalcConfiguration(step.text); break;
        case OUTPUT_TYPES: engine.LoadOutputElementTypes(step.text); break;
        case TYPES: engine.LoadElementTypes(step.text); break;
        case TEMPLATES: engine.LoadExplanationTemplates(step.text); break;
        case NAMES: engine.LoadFriendlyNames(step.text); break;
        case GROUPS: engine.LoadGroupNodes(step.text); break;
        case SETUP: engine.CompleteSetup(); break;
        case BASE: engine.AddBaseGistDefinition(step.text); break;
        }
    }
}

TEST_F(EngineBuildsTest, ALoggerThatAdmitsMoreBeforeSetUpGetsTheBuildsLines)
{
    const Script sample = SampleScript();
    NotingLogger logger;
    (void)RunScript(sample, logger, 1);
    // Drops the lines of the first run, so the trace line found at the end comes from the second
    // engine.
    logger.lines.clear();
    qkn::CalcEngine engine(&logger);
    // The engine was created while trace was off and the flag turns on before its first load. What
    // the logger answered at construction must therefore not settle whether the engine waits.
    logger.trace = true;
    LoadAll(engine, sample);
    EXPECT_FALSE(engine.IsWaitingToBuild());
    EXPECT_NE(std::find(logger.lines.begin(), logger.lines.end(), "T QKN.Calc Starting_Load_From"), logger.lines.end());
}

TEST_F(EngineBuildsTest, AWaitingEngineIsBuiltBeforeTheLibraryChanges)
{
    const Script sample = SampleScript();
    NotingLogger logger;
    (void)RunScript(sample, logger, 1);
    qkn::CalcEngine engine(&logger);
    LoadAll(engine, sample);
    ASSERT_TRUE(engine.IsWaitingToBuild());
    // Loading the library again would change the gists under an engine that has yet to build. The
    // waiting engine is built first, without being asked anything.
    qkn::GistMgr::GetInstance().LoadGistLibrary();
    EXPECT_FALSE(engine.IsWaitingToBuild());
    EXPECT_TRUE(engine.GetNodeSet().IsInitialized());
    // What was kept under the library before is not matched under the one loaded now.
    EXPECT_FALSE(RunScript(sample, logger, 1).waited);
    // The run just before was built under the new library and kept, so the same content is
    // recognised again.
    EXPECT_TRUE(RunScript(sample, logger, 1).waited);
}

// Contents as lists, as the manager walks them.
class OneContent : public qkn::CalcEngineConfig {
public:
    explicit OneContent(Script script) : mScript(std::move(script)) {}
    void FirstContent() override { mDone = false; }
    // The assignment yields true and its negation false. One call marks the walk as finished and
    // reports that no further content follows, so exactly one content is seen.
    bool NextContent() override { return !(mDone = true); }
    bool ContentsDone() override { return mDone; }
    // Agency and year must equal those passed in StartOutcome, or the manager would not find this
    // content for the request.
    std::string GetAgency() override { return "IRSW2"; }
    std::string GetTaxYear() override { return "2026"; }
// Writes the four methods of one list. First goes back to the start, Next moves on and says
// whether an entry is there, and Done is true at once for a kind without steps, so a removed load
// looks like an empty list.
#define FV_LIST(Name, Plural, Kind)                                                                      \
    void First##Name() override { mAt[Kind] = 0; }                                                      \
    bool Next##Name() override { return ++mAt[Kind] < Count(Kind); }                                    \
    bool Plural##Done() override { return mAt[Kind] >= Count(Kind); }                                   \
    std::string Get##Name() override { return Text(Kind); }
    FV_LIST(CalcGraph, CalcGraphs, GRAPH)
    FV_LIST(MefConstants, MefConstants, TYPES)
    FV_LIST(MefDataTypes, MefDataTypes, OUTPUT_TYPES)
    FV_LIST(ExplanationTemplate, ExplanationTemplates, TEMPLATES)
    FV_LIST(FriendlyNames, FriendlyNames, NAMES)
    FV_LIST(DerivedGistDefinition, DerivedGistDefinitions, DERIVED)
    FV_LIST(CalcConfig, CalcConfigs, CONFIG)
    FV_LIST(GroupNodes, GroupNodes, GROUPS)
#undef FV_LIST

private:
    // Counted afresh from the script at each call, so there is no second record of the sizes to
    // keep in step.
    size_t Count(Kind kind) const
    {
        return size_t(std::count_if(mScript.begin(), mScript.end(), [kind](const Step& s) { return s.kind == kind; }));
    }
    std::string Text(Kind kind) const
    {
        size_t seen = 0;
        // The counter advances on steps of the wanted kind alone. With a position of 1 the first
        // match is passed over and the second returned. Beyond the last one the text is empty.
        for (const Step& step : mScript)
            if (step.kind == kind && seen++ == mAt[kind])
                return step.text;
        return {};
    }
    Script mScript;
    // Finished until FirstContent is called, so the walk has to begin there.
    bool mDone = true;
    size_t mAt[SETUP + 1] = {};
};

// Each call makes a new manager, which is what a start means in the test below. Kept builds are
// the only thing meant to carry over from one call to the next.
std::string StartOutcome(const Script& script, NotingLogger& logger)
{
    // Declared outside the lambda so that it outlives the manager built on it.
    OneContent config(script);
    return Outcome([&] {
        qkn::CalcEngineMgr manager(config, &logger, std::make_shared<UUIDGenerator::GenerateUUUID>());
        std::string output;
        int32_t count = 0;
        manager.ExecuteToXML("IRSW2", qkn::kCalcRequest, "http://localhost/params?topic=", Inputs(5).front(), output,
                             count, "2026");
        // A request may end without an exception and without output. Throwing turns that into a
        // failure that can be compared.
        if (output.empty())
            throw std::runtime_error("no output");
        // The result goes into the log with its ids masked, so comparing the lines compares the
        // output too.
        logger.Note("-", output, "output");
    });
}

TEST_F(EngineBuildsTest, AContentChangedBrokenOrRemovedBetweenStartsFailsAsAtAFirstStart)
{
    const Script sample = SampleScript();
    auto broken = sample;
    // The tag is put into the middle of each graph text and never closed, so the load fails
    // although the text starts like the known one.
    for (Step& step : broken)
        if (step.kind == GRAPH)
            step.text.insert(step.text.size() / 2, "<Unclosed>");
    auto withoutTypes = sample;
    std::erase_if(withoutTypes, [](const Step& s) { return s.kind == TYPES; });
    auto changed = sample;
    // A newline at the end hardly changes what the XML says, but it is a different text.
    for (Step& step : changed)
        if (step.kind == TYPES)
            step.text += "\n";
    // The sample comes between most of the others, so a changed content is met right after a good
    // start with the known one, and the good content right after a failure.
    const std::vector<Script> starts = {sample, broken, sample, withoutTypes, sample, changed, sample, broken, changed};
    std::vector<std::pair<std::string, std::vector<std::string>>> plain;
    for (const Script& script : starts) {
        NotingLogger logger;
        const bool was = qkn::SoundBuilds::SetEnabled(false);
        // The lines are passed by reference and copied inside emplace_back, after StartOutcome has
        // returned. They are complete whichever argument is evaluated first.
        plain.emplace_back(StartOutcome(script, logger), logger.lines);
        qkn::SoundBuilds::SetEnabled(was);
    }
    // Entries 1 and 3 are the broken graph and the missing types. Both have to fail and entry 0
    // has to succeed, or the comparison below would show little.
    EXPECT_NE(plain[1].first, "ok");
    EXPECT_NE(plain[3].first, "ok");
    EXPECT_EQ(plain[0].first, "ok");
    for (size_t i = 0; i < starts.size(); ++i) {
        NotingLogger logger;
        // Has to come before the next comparison, because this call fills the logger whose lines
        // are compared there.
        EXPECT_EQ(StartOutcome(starts[i], logger), plain[i].first) << "start " << i;
        EXPECT_EQ(logger.lines, plain[i].second) << "start " << i;
    }
}

} // namespace
