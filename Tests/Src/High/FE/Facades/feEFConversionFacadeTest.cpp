// The e-file conversion facade: start-up and shut-down, options, runs over a
// stored return, the conversion log and the timing lines.
#include "Src/High/FE/Facades/feEFConversionFacade.h"

#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFConv/efConvList.h"
#include "Src/High/SS/EFConv/efEntCvL.h"
#include "Platform/Win32/Win32File.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"

namespace {

using Facade = zfeEFConversionFacade;
using Options = Facade::Options;

// Each form set's program writes "<set>|" and its NAME; NAME also selects it for e-filing.
std::string EFileSet(uint16_t group, const std::string& set, int number, const std::string& attrs = "")
{
    const std::string code = "<section>\nOpTypeStringLiteral \"" + set +
                             "|\"\nEfWriteValue\nEfFormStep 0, 0\nEfFormAddress 0, 1\nEfSetCurrentForm\n"
                             "OpTypeIntegerLiteral 0\nEfField 1, NAME\nEfWriteValue\n</section>";
    const std::string blocks = "<efCode>" + code + "</efCode><efFormSets id=\"3501\"><set name=\"" + set +
                               "\"><form id=\"W\"/></set></efFormSets><elfIds id=\"4180\" form=\"W\" field=\"NAME\"/>";
    return fvtest::HeaderHome(group, set, number, blocks, attrs) +
           fvtest::FormHome(uint16_t(group + 1), "W", set, 1, number,
                            R"(<fields id="1900"><field id="NAME" kind="7"/></fields><words id="1510">1 1</words>
                               <tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)",
                            "copyType=\"1\"");
}

// An entity-level record of a class a stripped input does not carry.
class ExtraRecord : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 4191;
    ExtraRecord() = default;
    ExtraRecord(zpError& rError, zccEntity* entity) : zccPersistentBase(rError, entity) {}
    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
    zpError Store(zosStream& out) override
    {
        out << uint16_t(7);
        return out.GetStatus();
    }
    zpError Load(zosStream& in, uint16_t& keep) override
    {
        uint16_t value = 0;
        in >> value;
        keep = 1;
        return in.GetStatus();
    }
};
zccPersistentBase* NewExtra() { return new ExtraRecord(); }
zccPersistentBase* ExtraAt(zpError& rError, zccEntity* entity) { return new ExtraRecord(rError, entity); }
zccPersistentClassRecord gExtraRecord = {"TestExtraRecord", ExtraRecord::kClassID, zccPersistentClassRecord::kEntity,
                                         NewExtra, ExtraAt, nullptr, nullptr, nullptr, nullptr, nullptr};
const zccPersistentClassRecord* ExtraRecord::GetClassRecord() const { return &gExtraRecord; }

struct Results {
    std::vector<uint32_t> lengths;
    std::vector<uint8_t*> data;
    std::vector<char*> names;
    std::vector<int32_t> codes;
    std::vector<char*> messages;
    ~Results() { Free(); }
    void Free()
    {
        for (uint8_t* b : data)
            delete[] b;
        for (char* n : names)
            delete[] n;
        for (char* m : messages)
            delete[] m;
        lengths.clear();
        data.clear();
        names.clear();
        codes.clear();
        messages.clear();
    }
    size_t Count() const
    {
        EXPECT_TRUE(data.size() == lengths.size() && names.size() == lengths.size() &&
                    codes.size() == lengths.size() && messages.size() == lengths.size());
        return lengths.size();
    }
    std::string Name(size_t i) const { return names[i] ? names[i] : "<null>"; }
    std::string Message(size_t i) const { return messages[i] ? messages[i] : "<null>"; }
    std::string Bytes(size_t i) const
    {
        return data[i] ? std::string(reinterpret_cast<const char*>(data[i]), lengths[i]) : std::string();
    }
};

class EFileFacade : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        EngineFolders::SetUp();
        zccRegisterPersistentClasses();
        zefRegisterEntityConversionListClass();
        zccPersistentBase::RegisterClassRecord(gExtraRecord);
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        mForms = Sub("forms");
        Write("forms/ef.1PT",
              fvtest::Template(EFileSet(1, "A", 1, "flags=\"65536\"") + EFileSet(3, "B", 2) + EFileSet(5, "C", 3)));
        mLog = mFolder + "/conversion.log";
    }
    void TearDown() override
    {
        mEntity.reset();
        Facade::Terminate();
        EngineFolders::TearDown();
    }
    uint16_t Start(const Options& extra = {})
    {
        Options options{{"FormsPath", mForms}};
        options.insert(options.end(), extra.begin(), extra.end());
        char* text = nullptr;
        const uint16_t code = Facade::Initialize(options, text);
        mText = text ? text : "<null>";
        delete[] text;
        return code;
    }
    // A return holding the named form sets, NAME of each set to its text.
    std::vector<uint8_t> Return(const std::vector<std::pair<const char*, const char*>>& sets,
                                const std::vector<std::string>& conversionList = {}, bool extraRecord = false)
    {
        zccEntityList* list = gFormEngine->GetEntityList();
        zpError err(0);
        mEntity = std::make_unique<zccEntity>(err, list, nullptr);
        for (const auto& [id, name] : sets) {
            zctFormSet* t = list->GetFormSetTemplateList()->FindFormSet(id);
            EXPECT_NE(t, nullptr) << id;
            auto* set = new zccValueFormSet(err, mEntity.get(), t);
            zccValueLoader loader(set);
            if (*name)
                loader.SetFieldText(err, zctFormID("W"), zctFormID("NAME"), zpString(name), 0, 1, 0);
            EXPECT_TRUE(err.IsOK()) << Text(err);
        }
        if (!conversionList.empty()) {
            auto* names = new zefEntityConversionList(err, mEntity.get());
            for (const std::string& n : conversionList)
                names->Add(err, n);
        }
        if (extraRecord)
            new ExtraRecord(err, mEntity.get());
        zosOMStream stored(err, 65536, zosStream::kBinary | zosStream::kOutput);
        mEntity->Store(err, stored, nullptr, 0, 0, nullptr, nullptr, 0);
        EXPECT_TRUE(err.IsOK()) << Text(err);
        stored.Flush();
        std::unique_ptr<zosIMStream> input(stored.CreateInputStream());
        zosOMStream packed(err, 65536, zosStream::kBinary | zosStream::kOutput);
        err = zosCompressStreamToBuffer(*input, packed);
        EXPECT_TRUE(err.IsOK()) << Text(err);
        std::unique_ptr<zosExpandableBuffer> buffer(packed.DetachBuffer());
        mEntity.reset();
        return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength());
    }
    std::vector<uint8_t> ThreeSets() { return Return({{"A", "Ann"}, {"B", "Ben"}, {"C", "Cy"}}); }
    static uint16_t Run(const std::vector<uint8_t>& input, const Options& options, Results& r)
    {
        return Facade::PerformConversion(uint32_t(input.size()), input.empty() ? nullptr : input.data(), options,
                                         r.lengths, r.data, r.names, r.codes, r.messages);
    }
    std::string Log() const { return ReadFile(mLog); }
    // The log with each date line made "<date>" once it has the 24-character form.
    std::string LogWithoutDates() const
    {
        static const std::regex date("\tDate:    [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n");
        return std::regex_replace(Log(), date, "\t<date>\n");
    }

    std::string mForms;
    std::string mLog;
    std::string mText;
    std::unique_ptr<zccEntity> mEntity;
};

// ---- life cycle and options ----

TEST_F(EFileFacade, InitializeNeedsFormsPathAndStartsOnce)
{
    char* text = nullptr;
    EXPECT_EQ(Facade::Initialize({{"CachePath", mFolder}}, text), 11);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Missing required property for zfeEFConversionFacade::Initialize(): FormsPath\n");
    delete[] text;
    EXPECT_FALSE(Facade::IsInitialized());
    EXPECT_EQ(gFormEngine, nullptr);

    EXPECT_EQ(Start(), 0) << mText;
    EXPECT_EQ(mText, "<null>");
    EXPECT_TRUE(Facade::IsInitialized());
    ASSERT_NE(gFormEngine, nullptr);
    EXPECT_NE(gFormEngine->GetEntityList()->GetFormSetTemplateList()->FindFormSet("B"), nullptr);
    // A second start does nothing.
    zfeFormEngine* engine = gFormEngine;
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(mText, "<null>");
    EXPECT_EQ(gFormEngine, engine);

    EXPECT_EQ(Facade::Terminate(), 0);
    EXPECT_FALSE(Facade::IsInitialized());
    EXPECT_EQ(gFormEngine, nullptr);
    EXPECT_EQ(Facade::Terminate(), 0);
}

TEST_F(EFileFacade, AnEmptyCachePathFailsTheStart)
{
    EXPECT_EQ(Start({{"CachePath", ""}}), 141);
    EXPECT_NE(mText.find("empty cache path name"), std::string::npos) << mText;
    EXPECT_FALSE(Facade::IsInitialized());
    EXPECT_EQ(gFormEngine, nullptr);
    EXPECT_EQ(Start({{"CachePath", mFolder}}), 0) << mText;
}

TEST_F(EFileFacade, AnEngineAnotherComponentStartedIsKeptAndShutDownAllTheSame)
{
    auto* engine = new zfeFormEngine();
    EXPECT_EQ(Start(), 0) << mText;
    EXPECT_EQ(gFormEngine, engine);
    EXPECT_EQ(Facade::Terminate(), 0);
    EXPECT_EQ(gFormEngine, nullptr);
}

TEST_F(EFileFacade, FormsPathIsSplitAtSemicolons)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"/tmp/a;/tmp/b;", {"/tmp/a", "/tmp/b"}},
        {"/tmp/a;;/tmp/b", {"/tmp/a", "", "/tmp/b"}},
        {"/tmp/a", {"/tmp/a"}},
    };
    for (const auto& [value, expected] : cases) {
        zfeProgramOptions options;
        zpTArrayList<zosPath> scan(true);
        Facade::SetUpFolders({{"FormsPath", value}}, &options, &scan);
        ASSERT_EQ(options.GetFormPaths().GetCount(), expected.size()) << value;
        EXPECT_EQ(scan.GetCount(), expected.size()) << value;
        for (size_t i = 0; i < expected.size(); ++i) {
            zpString full;
            options.GetFormPaths().GetAt(uint16_t(i))->GetFullPath(full);
            const std::string host = full.IsEmpty() ? std::string() : fvplatform::ToHostPath(full.GetText());
            EXPECT_EQ(host, expected[i]) << value << " " << full.GetText();
        }
        EXPECT_EQ(options.GetAutoSaveOptions(), 0);
        EXPECT_EQ(options.GetReadINIFile(), 0);
    }
}

TEST_F(EFileFacade, BoolOptionsTakeSevenSpellings)
{
    for (const char* yes : {"yes", "Yes", "YES", "true", "True", "TRUE", "1"})
        EXPECT_TRUE(Facade::GetBoolOption({{"RunAsPRO", yes}}, "RunAsPRO")) << yes;
    for (const char* no : {"on", "Y", "true ", "yes ", "", "0", "no"})
        EXPECT_FALSE(Facade::GetBoolOption({{"RunAsPRO", no}}, "RunAsPRO")) << no;
    EXPECT_FALSE(Facade::GetBoolOption({}, "RunAsPRO"));
    // The first of a name counts; names are exact.
    EXPECT_EQ(Facade::GetOption({{"Log", "x"}, {"LogFile", "a"}, {"LogFile", "b"}}, "LogFile"), "a");
    EXPECT_EQ(Facade::GetOption({{"logfile", "a"}}, "LogFile"), "");
}

// ---- runs ----

TEST_F(EFileFacade, ARunBeforeInitializeOrWithoutInputGivesOneErrorResult)
{
    Results r;
    const std::vector<uint8_t> some{1, 2, 3};
    EXPECT_EQ(Run(some, {}, r), 30);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.Message(0), "Error: You must call zfeEFConversionFacade::Initialize() before using "
                            "zfeEFConversionFacade::PerformConversion().\n");
    EXPECT_EQ(r.codes[0], 30);
    r.Free();
    EXPECT_EQ(Facade::PerformXMLConversion(3, some.data(), {}, r.lengths, r.data, r.names, r.codes, r.messages), 30);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.Message(0), "Error: You must call zfeEFConversionFacade::Initialize() before using "
                            "zfeEFConversionFacade::PerformXMLConversion().\n");
    r.Free();
    ASSERT_EQ(Start(), 0) << mText;
    EXPECT_EQ(Run({}, {}, r), 6);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.Message(0), "Error: empty input data for conversion.\n");
    EXPECT_EQ(r.Name(0), "<null>");
    EXPECT_EQ(r.lengths[0], 0u);
    EXPECT_EQ(r.data[0], nullptr);
}

TEST_F(EFileFacade, ConvertAllGivesOneResultPerFormSetInDirectoryOrder)
{
    ASSERT_EQ(Start(), 0) << mText;
    const std::vector<uint8_t> input = ThreeSets();
    Results r;
    // Lists that hold results already are emptied first (the caller owns what was there).
    std::vector<uint8_t> stale(1);
    r.lengths.push_back(1);
    r.data.push_back(nullptr);
    r.names.push_back(nullptr);
    r.codes.push_back(99);
    r.messages.push_back(nullptr);
    ASSERT_EQ(Run(input, {{"ConvertAll", "yes"}}, r), 0) << (r.Count() ? r.Message(r.Count() - 1) : "");
    ASSERT_EQ(r.Count(), 3u);
    const char* names[] = {"A", "B", "C"};
    const char* texts[] = {"A|Ann", "B|Ben", "C|Cy"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.Name(i), names[i]);
        EXPECT_EQ(r.codes[i], 0);
        EXPECT_EQ(r.Message(i), "<null>");
        EXPECT_EQ(r.Bytes(i), texts[i]);
    }
}

TEST_F(EFileFacade, OptionsOfTheRun)
{
    ASSERT_EQ(Start(), 0) << mText;
    const std::vector<uint8_t> input = ThreeSets();
    const std::vector<uint8_t> listed = Return({{"A", "Ann"}, {"B", "Ben"}}, {"B"});
    const std::vector<uint8_t> missing = Return({{"A", "Ann"}}, {"Z"});
    const std::vector<uint8_t> extra = Return({{"A", "Ann"}}, {"A"}, true);
    const std::vector<uint8_t> clearBox = Return({{"A", "Ann"}, {"C", ""}});
    struct Case {
        const char* what;
        const std::vector<uint8_t>* input;
        Options options;
        uint16_t code;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"no option and no list", &input, {}, 11680, {"<null>"}},
        {"the return's conversion list", &listed, {}, 0, {"B"}},
        {"a listed form set is missing", &missing, {}, 539, {"<null>"}},
        {"stripped input with only the allowed records", &listed, {{"ErrorIfNotStripped", "1"}}, 0, {"B"}},
        {"another record in a stripped input", &extra, {{"ErrorIfNotStripped", "1"}}, 10100, {"<null>"}},
        {"another record, not asked", &extra, {}, 0, {"A"}},
        {"check boxes", &clearBox, {{"UseEFCheckBoxes", "yes"}}, 0, {"A"}},
        {"check boxes restricted to a clear box", &clearBox,
         {{"UseEFCheckBoxes", "yes"}, {"RestrictToFormset", "C"}}, 11680, {"<null>"}},
        {"with the FormML first", &listed, {{"IncludeFormML", "yes"}}, 0, {"FORMML", "B"}},
    };
    for (const Case& c : cases) {
        Results r;
        EXPECT_EQ(Run(*c.input, c.options, r), c.code) << c.what << ": " << (r.Count() ? r.Message(r.Count() - 1) : "");
        ASSERT_EQ(r.Count(), c.names.size()) << c.what;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(r.Name(i), c.names[i]) << c.what;
        if (c.code == 10100) {
            EXPECT_NE(r.Message(0).find("Unexpected VKR exception: (10100)"), std::string::npos) << r.Message(0);
            EXPECT_NE(r.Message(0).find("Input not compressed. Extra Persistent Objects detected."), std::string::npos);
        }
        if (c.names[0] == "FORMML") {
            EXPECT_EQ(r.codes[0], 0);
            EXPECT_NE(r.Bytes(0).find("<?xml"), std::string::npos) << r.Bytes(0);
            EXPECT_EQ(r.Bytes(1), "B|Ben");
        }
    }
}

TEST_F(EFileFacade, DecompressOnlyGivesThePlainBytes)
{
    ASSERT_EQ(Start(), 0) << mText;
    const std::vector<uint8_t> input = ThreeSets();
    std::vector<uint8_t> plain;
    Facade::Decompress(uint32_t(input.size()), input.data(), plain);
    Results r;
    ASSERT_EQ(Run(input, {{"DecompressOnly", "yes"}}, r), 0);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.Name(0), "<null>");
    EXPECT_EQ(r.Bytes(0), std::string(plain.begin(), plain.end()));
    r.Free();
    // "yes " is not yes: a plain run, which here finds nothing to convert.
    EXPECT_EQ(Run(input, {{"DecompressOnly", "yes "}}, r), 11680);
}

TEST_F(EFileFacade, RunCalcsCountsWithAnyValue)
{
    ASSERT_EQ(Start(), 0) << mText;
    const std::vector<uint8_t> input = ThreeSets();
    for (const char* value : {"yes", "no", "0"}) {
        Results r;
        const uint16_t code = Run(input, {{"ConvertAll", "yes"}, {"RunCalcs", value}}, r);
        EXPECT_EQ(code, 0) << value << ": " << (r.Count() ? r.Message(0) : "");
        ASSERT_EQ(r.Count(), 3u) << value;
        EXPECT_EQ(r.Bytes(1), "B|Ben");
    }
}

// ---- the conversion log ----

std::unique_ptr<zefStatus> Status(const char* name, uint32_t kind, const char* text = "",
                                  Error_t_t error = 0)
{
    auto status = std::make_unique<zefStatus>();
    status->mFormSetID = zpString(name);
    status->mStatus = kind;
    status->mMessage = zpString(text);
    status->mError = error ? zpError(zpExceptionBase(error, "test", 1, true)) : zpError(0);
    return status;
}

TEST_F(EFileFacade, LogEntriesFollowTheKinds)
{
    const Options options{{"LogFile", mLog}};
    struct Case {
        const char* what;
        std::vector<std::tuple<const char*, uint32_t, const char*, Error_t_t>> statuses;
        Options extra;
        std::string expected;
    };
    const std::string head = "[Conversion Log Entry]\n\t<date>\n";
    const Case cases[] = {
        {"only kind 3: each logged",
         {{"A", 3, "gone", 0}, {"B", 3, "", 0}},
         {},
         head + "\tFormSet: A\n\tStatus:  FAILED\n\tCode:    3\n\tMessage: gone\n\n" + head +
             "\tFormSet: B\n\tStatus:  FAILED\n\tCode:    3\n\tMessage: \n\n"},
        {"another kind: no kind 3",
         {{"A", 3, "gone", 0}, {"B", 0, "", 0}},
         {},
         head + "\tFormSet: B\n\tStatus:  SUCCESS\n\n"},
        {"kind 1 logs nothing", {{"A", 1, "", 0}}, {}, ""},
        {"kind 20: the error's code, no message",
         {{"A", 20, "text", 1234}},
         {{"ConversionID", "run-7"}},
         "[Conversion Log Entry]\n\t<date>\n\tID:      run-7\n\tFormSet: A\n\tStatus:  FAILED\n\tCode:    1234\n\n"},
        {"kind 19: code 19 with its text",
         {{"A", 19, "Form W: too long.", 11678}},
         {},
         head + "\tFormSet: A\n\tStatus:  FAILED\n\tCode:    19\n\tMessage: Form W: too long.\n\n"},
        {"nine digits are masked",
         {{"A", 19, "SSN 123456789 bad", 0}},
         {},
         head + "\tFormSet: A\n\tStatus:  FAILED\n\tCode:    19\n\tMessage: SSN XXXXX6789 bad\n\n"},
    };
    for (const Case& c : cases) {
        std::remove(mLog.c_str());
        Options all = options;
        all.insert(all.end(), c.extra.begin(), c.extra.end());
        Facade::StatusList statuses;
        for (const auto& [name, kind, text, error] : c.statuses)
            statuses.push_back(Status(name, kind, text, error));
        EXPECT_TRUE(Facade::LogResults(all, statuses, 0, zpString("A")).IsOK());
        EXPECT_EQ(LogWithoutDates(), c.expected) << c.what;
    }
    struct stat st {};
    ASSERT_EQ(::stat(mLog.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(EFileFacade, TheLogIsEmptiedOrKeptAndMustOpen)
{
    WriteFile(mLog, "old\n");
    ::chmod(mLog.c_str(), 0600);
    Facade::PrepareLogFile({{"LogFile", mLog}, {"AppendToLogFile", "yes"}});
    EXPECT_EQ(Log(), "old\n");
    Facade::PrepareLogFile({{"LogFile", mLog}});
    EXPECT_EQ(Log(), "");
    const std::string bad = mFolder + "/no/such/folder/log.txt";
    try {
        Facade::PrepareLogFile({{"LogFile", bad}});
        ADD_FAILURE() << "no exception";
    } catch (const Facade::Exception& e) {
        EXPECT_EQ(e.GetCode(), 6);
        EXPECT_EQ(e.GetMessage(), "Cannot open log file: " + bad + "\n");
    }
    // Through a run: one result with the code and the text.
    ASSERT_EQ(Start(), 0) << mText;
    Results r;
    EXPECT_EQ(Run(ThreeSets(), {{"ConvertAll", "yes"}, {"LogFile", bad}}, r), 6);
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.Message(0), "Cannot open log file: " + bad + "\n");
}

TEST_F(EFileFacade, ARunLogsEachConvertedFormSet)
{
    ASSERT_EQ(Start(), 0) << mText;
    Results r;
    ASSERT_EQ(Run(ThreeSets(), {{"ConvertAll", "yes"}, {"LogFile", mLog}}, r), 0);
    const std::string entry = "[Conversion Log Entry]\n\t<date>\n\tFormSet: ";
    EXPECT_EQ(LogWithoutDates(), entry + "A\n\tStatus:  SUCCESS\n\n" + entry + "B\n\tStatus:  SUCCESS\n\n" + entry +
                                     "C\n\tStatus:  SUCCESS\n\n");
}

TEST_F(EFileFacade, StatusTexts)
{
    EXPECT_EQ(Facade::GetStatusMessage(nullptr), "");
    EXPECT_EQ(Facade::GetStatusMessage(Status("A", 1).get()), "Electronic Filing not supported for this formset.");
    EXPECT_EQ(Facade::GetStatusMessage(Status("A", 11).get()),
              "The primary Social Security Number did not have exactly 9 numbers.");
    EXPECT_EQ(Facade::GetStatusMessage(Status("A", 9, "own").get()), "");
    EXPECT_EQ(Facade::GetStatusMessage(Status("A", 19, "own").get()), "own");
    EXPECT_EQ(Facade::GetStatusMessage(Status("A", 0).get()), "");
    EXPECT_NE(Facade::GetStatusMessage(Status("A", 21, "", 77).get()).find("77"), std::string::npos);
    Facade::StatusList statuses;
    statuses.push_back(Status("A", 2));
    EXPECT_FALSE(Facade::HasFailedStatus(statuses));
    statuses.push_back(Status("B", 3));
    EXPECT_TRUE(Facade::HasFailedStatus(statuses));
}

TEST(EFileFacadeTiming, ElapsedTimeUsesTheStreamsDefaultFormat)
{
    const std::pair<long, const char*> cases[] = {{1234, "<ET>calc: 1234ms</ET>\n"},
                                                  {12345678, "<ET>calc: 1.23457e+07ms</ET>\n"}};
    for (const auto& [ms, expected] : cases) {
        std::ostringstream out;
        Facade::LogElapsedTime(out, "calc", 1000, 1000 + ms);
        EXPECT_EQ(out.str(), expected);
    }
}

}  // namespace
