// The sample form set's tax-knowledge content end to end: the W-2's engine
// section defaults boxes 4 and 6 from boxes 3 and 5 through the engine, the
// mappings and the form data; the W-3 totals include them; an entered box 4
// wins and is checked; the values survive a save and reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <pugixml.hpp>
#include <random>
#include <regex>

#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/High/QKN/DataModel/VkrBackedDataModel.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/AT/MisAttrb/zAttQknContent.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/QKN/CalcEngine/src/CalcEngineMgr.h"
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/ExplanationCopyNames.h"
#include "Src/QKN/CalcEngine/src/SharedLibLoader.h"
#include "Src/QKN/DataModel/src/QknException.h"
#include "System/src/ApiBus.h"
#include "Tests/Interface/Support/RecordingLogger.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace {

namespace Vmo = Velanor::Osk::Vmo;

constexpr const char* kFormSet = "S2026USW2PAY";

// Tells the engine which library holds the compiled calculations; the build passes the file name
// in as a macro.
class GistLibrary : public qkn::SharedLibFilenameProvider {
public:
    std::string GetFilename() override { return FV_GIST_LIB; }
};

// One W-2 to be entered. The two taxes are signed so that a negative value can mean "leave the box
// blank", which is different from entering zero.
struct Employee {
    const char* first;
    const char* ssn;
    long ssWages, ssTax, medWages, medTax;  // cents; a tax below 0 is left blank
};

// The sample host's three employees: the third leaves boxes 4 and 6 to the engine.
const Employee kEmployees[3] = {{"Avery", "212-34-5671", 5234500, 324539, 5234500, 75900},
                                {"Jordan", "345-67-8912", 4187650, 259634, 4187650, 60721},
                                {"Riley", "456-78-9123", 6120000, -1, 6120000, -1}};
constexpr const char* kBox4 = "/Return/ReturnData/IRSW2/SocialSecurityTaxAmt";
constexpr const char* kBox3 = "/Return/ReturnData/IRSW2/SocialSecurityWagesAmt";

// A full engine for each test. SetUp builds the template file and starts the engine, MakeEmployer
// enters the forms, Recalculate runs the queue, and Cents reads the boxes back. Stop and Start can
// be called in between to get a new engine over the same folder.
class SampleW2Calc : public fvtest::EngineFolders {
protected:
    void SetUp() override
    {
        EngineFolders::SetUp();
        mPreviousLogger = Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        Vmo::ApiBus::Register<Vmo::Logging::ILogger>(&mLog);
        // The logger and the library provider are on the bus before Start(), so the engine finds
        // them from its first step on.
        Vmo::ApiBus::Register<qkn::SharedLibFilenameProvider>(&mGists);
        TemplateBuilder builder;
        std::string message;
        ASSERT_TRUE(builder.LoadXml(ReadFile(FV_SAMPLE_TEMPLATE_XML), message)) << message;
        // The template is built from its XML on every run and written into the test's own folder,
        // where the engine started below takes it from.
        ASSERT_FALSE(builder.WriteFile(mFolder + "/W2W3.1PW").IsError());
        Start();
    }
    void Start()
    {
        engine = std::make_unique<zfeFormEngine>();
        engine->SetProgramOptions(QuietOptions());
        // Handed to the engine as a bare pointer and not deleted by the fixture; errors is good
        // for as long as this engine is.
        errors = new zCalcErrorList(1, 0, 0);
        engine->SetErrorList(errors);
        zpError err = engine->Initialize(nullptr, 1, nullptr, nullptr, nullptr);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
        list = engine->GetEntityList();
        ASSERT_NE(list, nullptr);
    }
    // Also copes with a Start() that failed halfway, which is why the list and the engine are
    // tested first. It leaves the fixture ready for another Start().
    void Stop()
    {
        // The list must stop pointing at the entity before the entity is destroyed, and the entity
        // must go while the engine that owns the list still runs.
        if (list != nullptr)
            list->SetCurrentEntity(nullptr);
        entity.reset();
        w2s.clear();
        if (engine) {
            engine->Terminate();
            engine.reset();
        }
        list = nullptr;
    }
    void TearDown() override
    {
        // The engine is stopped first, while its logger and library provider are still registered;
        // after that they can leave the bus.
        Stop();
        Vmo::ApiBus::Unregister<qkn::SharedLibFilenameProvider>();
        Vmo::ApiBus::Unregister<Vmo::Logging::ILogger>();
        if (mPreviousLogger != nullptr)
            Vmo::ApiBus::Register<Vmo::Logging::ILogger>(mPreviousLogger);
        EngineFolders::TearDown();
    }

    // The sample's three W-2s, then `extra` more with their boxes 3-6 entered, then the W-3.
    void MakeEmployer(int extra = 0)
    {
        zpError error(0);
        entity = std::make_unique<zccEntity>(error, list, nullptr);
        ASSERT_TRUE(error.IsOK());
        list->SetCurrentEntity(entity.get());
        // Created with new and not deleted here: the entity is given to the constructor and the
        // pointer is only borrowed afterwards.
        formSet = new zccValueFormSet(error, entity.get(), list->GetFormSetTemplateList()->FindFormSet(kFormSet));
        ASSERT_TRUE(error.IsOK());
        entity->SetCurrentFormSet(formSet);
        uint16_t copy = 0;
        // Copies are numbered from 1 in the order of the table, so w2s[i] is copy i + 1.
        for (const Employee& e : kEmployees) {
            zccForm* w2 = AddForm("W2", ++copy);
            ASSERT_NE(w2, nullptr);
            SetText(w2, "EEFNAME", e.first);
            SetText(w2, "EMPSSN", e.ssn, 8);
            SetCents(w2, "SSWAGES", e.ssWages);
            SetCents(w2, "MEDWAGES", e.medWages);
            // For the third employee the tax is -1, so the box is never touched and stays for the
            // engine to fill. Writing a 0 would count as an entry.
            if (e.ssTax >= 0)
                SetCents(w2, "SSTAX", e.ssTax);
            if (e.medTax >= 0)
                SetCents(w2, "MEDTAX", e.medTax);
            w2s.push_back(w2);
        }
        for (int i = 0; i < extra; ++i) {
            zccForm* w2 = AddForm("W2", ++copy);
            ASSERT_NE(w2, nullptr);
            // Wages differ by one cent from form to form. The taxes are entered, so they stay:
            // 186000 is 6.2% and 43500 is 1.45% of 3000000.
            SetCents(w2, "SSWAGES", 3000000 + i);
            SetCents(w2, "MEDWAGES", 3000000 + i);
            SetCents(w2, "SSTAX", 186000);
            SetCents(w2, "MEDTAX", 43500);
            w2s.push_back(w2);
        }
        w3 = AddForm("W3", 0);
        ASSERT_NE(w3, nullptr);
    }
    // The id is looked up in the form set's template and the form is made from what is found. A
    // failure is reported here without stopping, so callers check for null.
    zccForm* AddForm(const char* id, uint16_t copy)
    {
        zpError error(0);
        zctForm* formTemplate = formSet->GetFormSetTemplate()->FindForm(zctFormID(id));
        zccForm* form = formSet->CreateForm(error, zctFormID(id), copy, 0, formTemplate);
        EXPECT_TRUE(error.IsOK()) << id;
        return form;
    }
    // Turns a field's name into its number. The search runs with the template's fields locked and
    // they are released at once; 0 means that nothing was found.
    static uint16_t Field(zccForm* form, const char* id)
    {
        zctForm* formTemplate = form->GetFormTemplate();
        uint16_t number = 0;
        if (formTemplate != nullptr && formTemplate->LockFields().IsOK()) {
            number = formTemplate->FindField(zctFormID(id));
            formTemplate->UnlockFields();
        }
        EXPECT_NE(number, 0) << id;
        return number;
    }
    // Works for text-like values; the type defaults to 7 and is given as 8 for the number with
    // dashes.
    static void SetText(zccForm* form, const char* id, const char* text, uint8_t type = 7)
    {
        zpError error(0);
        form->SetValue(error, Field(form, id), 0, new zccValue(error, type, text, 0), 0, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_TRUE(error.IsOK()) << id;
    }
    // The amount passes through an unsigned 32-bit value, so cents must not be negative; blank
    // boxes are made by not calling this, or with Clear.
    static void SetCents(zccForm* form, const char* id, long cents)
    {
        zpError error(0);
        form->SetValue(error, Field(form, id), 0, new zccValue(error, 11, uint32_t(cents), 0), 0, nullptr, 0, 0xFFFF,
                       0xFF);
        ASSERT_TRUE(error.IsOK()) << id;
    }
    // A null value empties the box, which hands it back to the engine's default. This is not the
    // same as SetCents with 0.
    static void Clear(zccForm* form, const char* id)
    {
        zpError error(0);
        form->SetValue(error, Field(form, id), 0, nullptr, 0, nullptr, 0, 0xFFFF, 0xFF);
        ASSERT_TRUE(error.IsOK()) << id;
    }
    static zpString Id(const char* text)
    {
        zpString id;
        id.Assign(text);
        return id;
    }
    // The box in cents; -1 when it holds no value.
    static long Cents(zccForm* form, const char* id)
    {
        // The values stay locked from the look-up until the amount has been read, because the
        // pointer belongs to the form.
        const uint16_t number = Field(form, id);
        zpError error(0);
        form->LockValues(error);
        zccFormValue* value = number != 0 ? form->GetValue(error, number, 0, false) : nullptr;
        // The state flag separates a box without a value from one holding 0: the first gives -1,
        // the second 0.
        const long cents =
            value != nullptr && value->HasStateFlags(zccFormValue::kStateHasValue) ? long(value->GetData()) : -1;
        form->UnlockValues();
        return cents;
    }
    // Works on the current queue, where the changes made through SetValue are waiting. The log
    // goes into the failure message, since the engine reports its own trouble there.
    void Recalculate()
    {
        zCalcQueue* queue = zCalcQueue::GetCurrent();
        ASSERT_NE(queue, nullptr);
        zpError error(0);
        uint32_t count = 0;
        queue->CalculateAll(error, 1, 0, count);
        ASSERT_TRUE(error.IsOK()) << Text(error) << Log();
    }
    std::string Log() const
    {
        std::string text;
        for (const std::string& line : mLog.lines)
            text += "\n" + line;
        return text;
    }

    // A member, so the lines outlive a Stop() and can still be read or compared after the engine
    // is gone.
    fvtest::RecordingLogger mLog;
    Vmo::Logging::ILogger* mPreviousLogger = nullptr;
    GistLibrary mGists;
    std::unique_ptr<zfeFormEngine> engine;
    zCalcErrorList* errors = nullptr;  // the engine's
    zccEntityList* list = nullptr;
    std::unique_ptr<zccEntity> entity;
    zccValueFormSet* formSet = nullptr;
    // Borrowed from the form set in copy order. Stop() empties it before a new employer is made,
    // so old pointers are not carried over.
    std::vector<zccForm*> w2s;
    zccForm* w3 = nullptr;
};

TEST_F(SampleW2Calc, BlankTaxesAreCalculatedAndTotalled)
{
    MakeEmployer();
    Recalculate();
    // Boxes 3 and 5 are 61,200.00: 6120000 × 6.2% = 379440 and 6120000 × 1.45% = 88740.
    EXPECT_EQ(Cents(w2s[2], "SSTAX"), 379440) << Log();
    EXPECT_EQ(Cents(w2s[2], "MEDTAX"), 88740) << Log();
    EXPECT_EQ(Cents(w2s[0], "SSTAX"), 324539);
    // 324539 + 259634 + 379440 = 963613, so the total was formed after the blank box was filled.
    // Box 6 likewise: 75900 + 60721 + 88740 = 225361.
    EXPECT_EQ(Cents(w3, "SSTAX"), 963613);
    EXPECT_EQ(Cents(w3, "MEDTAX"), 225361);
}

// Issue #234: the failures the calculation clears on the spot (a gist's input that is not a
// number, a blank result's instance no form copy id matches, the write-back's collected failure)
// come back held instead of thrown; generated employers calculated both ways leave every box,
// every log line and every form error alike.
TEST_F(SampleW2Calc, HeldFailuresLeaveEveryBoxLogLineAndErrorAsThrownOnes)
{
    // Calculates one generated employer with the failures either held or thrown and returns
    // everything observable as one text, so that two runs can be compared by a single string
    // comparison.
    const auto run = [&](bool holding, unsigned seed) {
        qkn::CalculatedNode::SetHoldingGistFailures(holding);
        qkn::data::VkrBackedDataModel::SetHoldingNoVkrMatch(holding);
        qkn::DataModelFailureHold::SetHolding(holding);
        // The generator is seeded anew in each run, so equal seeds give equal employers. The draws
        // must happen in the same order in both runs; a draw that depended on holding would break
        // the comparison.
        std::mt19937 random(seed);
        // Drops the lines logged by the engine's start and by the run before.
        mLog.lines.clear();
        MakeEmployer();
        for (int i = 0; i < 12; ++i) {
            zccForm* w2 = AddForm("W2", uint16_t(w2s.size() + 1));
            // About a third of the boxes stay blank, so taxes without wages and wages without
            // taxes both occur among the twelve added forms.
            for (const char* box : {"SSWAGES", "MEDWAGES", "SSTAX", "MEDTAX"})
                if (random() % 3 != 0)
                    SetCents(w2, box, long(random() % 9000000));
            if (random() % 2 == 0)
                SetText(w2, "EEFNAME", "Pat");
            w2s.push_back(w2);
        }
        Recalculate();
        std::ostringstream out;
        for (zccForm* w2 : w2s)
            for (const char* box : {"SSWAGES", "MEDWAGES", "SSTAX", "MEDTAX"})
                out << box << "=" << Cents(w2, box) << " ";
        for (const char* box : {"SSWAGES", "MEDWAGES", "SSTAX", "MEDTAX"})
            out << "W3 " << box << "=" << Cents(w3, box) << " ";
        out << "\nerrors " << errors->GetCount() << "\n";
        // A copy's UUID is new each run, and so is the time taken.
        const std::regex uuid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
        const std::regex elapsed("elapsed_time_ms=[0-9]+");
        for (const std::string& line : mLog.lines)
            out << std::regex_replace(std::regex_replace(line, uuid, "<uuid>"), elapsed, "elapsed") << "\n";
        // The switches are static and outlast the fixture, so they are set to holding again for
        // whatever runs next.
        qkn::CalculatedNode::SetHoldingGistFailures(true);
        qkn::data::VkrBackedDataModel::SetHoldingNoVkrMatch(true);
        qkn::DataModelFailureHold::SetHolding(true);
        return out.str();
    };
    for (const unsigned seed : {1u, 2u, 3u}) {
        // A new engine between the runs gives a new error list; otherwise the second count would
        // include the errors of the first.
        const std::string thrown = run(false, seed);
        Stop();
        Start();
        const std::string held = run(true, seed);
        Stop();
        Start();
        EXPECT_EQ(held, thrown) << "seed " << seed;
        // Each kind of failure is met.
        for (const char* met : {"is not a number", "Cannot find matching mef id for vkr multi-copy id",
                                "Caught std::exception in ExecuteTransaction"})
            EXPECT_NE(thrown.find(met), std::string::npos) << met << " seed " << seed;
    }
}

// Which sections a calculation runs, by form id and section name.
class SectionRuns : public zCalcQCalculatingFormSetCallback {
public:
    // Installs itself and keeps the callback it displaces. The queue must outlive this object,
    // because the destructor puts that callback back.
    explicit SectionRuns(zCalcQueue& queue) : mQueue(queue), mPrevious(queue.SetCalculatingFormSetCallback(this)) {}
    ~SectionRuns() override { mQueue.SetCalculatingFormSetCallback(mPrevious); }
    zpError CalculatingFormSet(zccFormSet* formSet) override
    {
        zCalcCodeSectionCopy* copy = mQueue.GetRunningEntry();
        // The queue may have no running entry, or one without a form; neither is counted.
        if (copy != nullptr && copy->GetForm() != nullptr) {
            zpString name;
            zpError ignored(0);
            copy->GetSectionName(ignored, name);
            // The key joins the first two characters of the form id with the section's name, for
            // example "W3.TOTALS". Copies of a form share a key, so the count runs over all of
            // them.
            ++runs[std::string(copy->GetForm()->GetFormID().GetChars(), 2) + "." + name.GetText()];
        }
        // The displaced callback is still called and its error passed on, so recording does not
        // change how the calculation goes.
        return mPrevious != nullptr ? mPrevious->CalculatingFormSet(formSet) : zpError(0);
    }
    std::map<std::string, int> runs;

private:
    zCalcQueue& mQueue;
    zCalcQCalculatingFormSetCallback* mPrevious;
};

// Every W-2's box 3 changed: each W-2's engine section and checks run once, and the W-3's
// totals, which read every W-2, once after them all (they ran after each W-2 before).
TEST_F(SampleW2Calc, EveryW2ChangedRunsTheW3TotalsOnce)
{
    MakeEmployer(20);
    // Works off everything that creating the forms queued. The recording further down then sees
    // only what the new wages set in motion.
    Recalculate();
    long expected = 0;
    for (size_t i = 0; i < w2s.size(); ++i) {
        const long wages = 3100000 + long(i) * 100;
        SetCents(w2s[i], "SSWAGES", wages);
        // Just the third W-2 has a calculated box 4; the others keep the entered amount whatever
        // their wages. Adding 500 before dividing by 1000 rounds to the nearest cent: 3100200 × 62
        // = 192212400, which becomes 192212.
        expected += i == 2 ? (wages * 62 + 500) / 1000 : Cents(w2s[i], "SSTAX");
    }
    zCalcQueue* queue = zCalcQueue::GetCurrent();
    ASSERT_NE(queue, nullptr);
    // Placed after the first calculation and the changes, so the runs of those steps are not
    // counted.
    SectionRuns recorded(*queue);
    Recalculate();
    EXPECT_EQ(recorded.runs["W3.TOTALS"], 1);
    // Three sample forms and twenty more make 23 runs, one for each copy, against a single run of
    // the totals.
    EXPECT_EQ(recorded.runs["W2.QKN"], int(w2s.size()));
    EXPECT_EQ(recorded.runs["W2.CHECKS"], int(w2s.size()));
    EXPECT_EQ(Cents(w2s[2], "SSTAX"), (3100200L * 62 + 500) / 1000);
    EXPECT_EQ(Cents(w3, "SSTAX"), expected);
}

// The engine's runs over the W-2s address each copy by its MeF UUID: nothing is logged as an error.
TEST_F(SampleW2Calc, ARecalculationLogsNoMefUuidErrors)
{
    MakeEmployer();
    Recalculate();
    // The second calculation meets copies that already exist and changes one of them: 7000000 ×
    // 6.2% = 434000.
    SetCents(w2s[2], "SSWAGES", 7000000);
    Recalculate();
    EXPECT_EQ(Cents(w2s[2], "SSTAX"), 434000);
    for (const std::string& line : mLog.lines)
        EXPECT_EQ(line.find("mef uuid"), std::string::npos) << line;
}

// One change after another, each recalculated: the third W-2's boxes 4 and 6
// and the W-3's box 4 total, the first W-2's entered box 4 untouched.
TEST_F(SampleW2Calc, ChangesRecalculateTheDefaultsUnlessEntered)
{
    MakeEmployer();
    Recalculate();
    zccForm* third = w2s[2];
    // One line of the table: a change to make, then the amounts expected after recalculating. The
    // steps build on each other, so their order is part of the test.
    struct Step {
        const char* change;
        std::function<void()> apply;
        long box4, box6, total4;
    };
    // The two entered taxes add up to 584173, so the W-3 shows 584173 plus the third form's box 4:
    // 379440 gives 963613, 434000 gives 1018173 and 400000 gives 984173. Box 6 follows box 5
    // alone: 7000000 × 1.45% = 101500. Clearing box 4 must bring back 434000, not leave it blank.
    const Step steps[] = {
        {"none", [] {}, 379440, 88740, 963613},
        {"boxes 3 and 5 set to 70,000.00",
         [&] {
             SetCents(third, "SSWAGES", 7000000);
             SetCents(third, "MEDWAGES", 7000000);
         },
         434000, 101500, 1018173},
        {"box 4 entered as 4,000.00", [&] { SetCents(third, "SSTAX", 400000); }, 400000, 101500, 984173},
        {"box 4 cleared again", [&] { Clear(third, "SSTAX"); }, 434000, 101500, 1018173},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        Recalculate();
        EXPECT_EQ(Cents(third, "SSTAX"), step.box4) << Log();
        EXPECT_EQ(Cents(third, "MEDTAX"), step.box6);
        EXPECT_EQ(Cents(w3, "SSTAX"), step.total4);
        // This box was entered, so no step may replace it, not even a change on a neighbouring
        // form.
        EXPECT_EQ(Cents(w2s[0], "SSTAX"), 324539);
    }
}

// Saved and opened again, the employer keeps the calculated boxes; a recalculation changes nothing.
TEST_F(SampleW2Calc, StoredAndReloadedTheCalculatedBoxesStay)
{
    MakeEmployer();
    Recalculate();
    zpError err(0);
    const zosPath path(err, fvtest::FrameworkPath(mFolder + "/employer.dat").c_str());
    entity->SaveToFile(err, path);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    // The saved entity is taken off the list and destroyed before loading, so the values checked
    // below can only come from the file.
    list->SetCurrentEntity(nullptr);
    w2s.clear();
    entity.reset();

    entity = std::make_unique<zccEntity>(err, list, nullptr);
    // The file is attached first, then the form sets and the remaining objects are read from it.
    // One error object runs through all the calls and is checked once at the end.
    entity->AttachFile(err, path);
    entity->LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    entity->LoadPersistentObjects(err, nullptr);
    ASSERT_EQ(err.GetCode(), 0) << Text(err);
    list->SetCurrentEntity(entity.get());
    // The cast gives null both when the form set was not found and when it is of another class;
    // the check below covers the two.
    auto* loaded = dynamic_cast<zccValueFormSet*>(entity->FindFormSetByID(Id(kFormSet)));
    ASSERT_NE(loaded, nullptr);
    zccForm* third = dynamic_cast<zccForm*>(loaded->FindForm(zctFormID("W2").GetChars(), 3));
    zccForm* total = dynamic_cast<zccForm*>(loaded->FindForm(zctFormID("W3").GetChars(), 0));
    ASSERT_NE(third, nullptr);
    ASSERT_NE(total, nullptr);
    // Read before anything is calculated: these are the stored amounts, not new results.
    EXPECT_EQ(Cents(third, "SSTAX"), 379440);
    EXPECT_EQ(Cents(third, "MEDTAX"), 88740);
    EXPECT_EQ(Cents(total, "SSTAX"), 963613);

    zCalcQueue* queue = zCalcQueue::GetCurrent();
    ASSERT_NE(queue, nullptr);
    uint32_t count = 0;
    // Loading changed no field, so the form set is put in the queue explicitly to make the
    // recalculation a real one.
    queue->EnqueueFormSet(err, loaded);
    queue->CalculateAll(err, 1, 0, count);
    ASSERT_EQ(err.GetCode(), 0) << Text(err) << Log();
    EXPECT_EQ(Cents(third, "SSTAX"), 379440) << Log();
    EXPECT_EQ(Cents(third, "MEDTAX"), 88740);
    EXPECT_EQ(Cents(total, "SSTAX"), 963613);
    EXPECT_EQ(Cents(total, "MEDTAX"), 225361);
}

// The engine's answer to an "explain" request over the employer's data model.
std::string Explain(zccEntity* employer, const std::string& parameters)
{
    qkn::CalcEngineMgr* mgr = qkn::CalcEngineMgr::Instance();
    auto* model = qkn::data::VkrBackedDataModel::GetDataModel(employer, "W2W3PAYROLL");
    if (mgr == nullptr || model == nullptr) {
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // an empty text is returned for the caller's checks to stumble over.
        ADD_FAILURE() << "no engine or data model";
        return {};
    }
    // The engine of the agency the sample's form set maps to: none, it is not a MeF family.
    zctFormSetList* templates = employer->GetFormSetTemplateList();
    const std::string agency =
        zAttQknMeFDataTypes::ReadAgency(templates != nullptr ? templates->FindFormSet(kFormSet) : nullptr);
    // The expected answer is an empty agency, and that empty text is what selects the engine in
    // the call below.
    EXPECT_EQ(agency, "");
    std::string output;
    int32_t count = 0;
    // The request travels as the query part of a URL. No inputs, outputs, overrides or iteration
    // indexes are given, and the explanation comes back in output.
    mgr->Execute(agency, *model, "explain", "http://localhost/params?" + parameters, {}, {}, {}, {}, output, count,
                 "2026");
    return output;
}

// Gathers the nodes so that tests can index and count them. They are handles into the document,
// which must therefore live as long as the result is used.
std::vector<pugi::xml_node> Explanations(const pugi::xml_document& document)
{
    std::vector<pugi::xml_node> explanations;
    for (pugi::xml_node e : document.child("NodeExplanations").children("NodeExplanation"))
        explanations.push_back(e);
    return explanations;
}

std::string Printed(const pugi::xml_node& node)
{
    std::ostringstream text;
    node.print(text);
    return text.str();
}

// Builds the path of one copy by adding a UUID predicate to the last step, as in
// "/A/B[@uuid='…']", the form in which the engine names instances.
std::string CopyId(const char* id, zccForm* form) { return std::string(id) + "[@uuid='" + form->GetUUIDText() + "']"; }

// The box 4 explanation over the form data: one sub-explanation per copy, each
// named by its employee, the calculated copy in the 6.2% wording with its box 3,
// the entered one as entered, and no SSN anywhere.
TEST_F(SampleW2Calc, Box4IsExplainedCopyByCopy)
{
    MakeEmployer();
    Recalculate();
    std::string output = Explain(entity.get(), std::string("id=") + kBox4 + "&mode=local");
    std::map<std::string, std::string> names;
    for (size_t i = 0; i < w2s.size(); ++i) {
        ASSERT_FALSE(w2s[i]->GetUUIDText().empty());
        // Keyed by the copy's UUID. The display name is made up here, from the first name and a
        // fixed second word.
        names[w2s[i]->GetUUIDText()] = std::string(kEmployees[i].first) + " Sample";
    }
    // Edits the text in place and must succeed, or the names looked for below would not be there.
    ASSERT_TRUE(qkn::NameExplanationCopies(output, names)) << output;
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(output.c_str())) << output;
    const std::vector<pugi::xml_node> explanations = Explanations(document);
    // One explanation for the node as a whole and one for each of the three copies; the first
    // refers to the other three by id.
    ASSERT_EQ(explanations.size(), 4u) << output;
    EXPECT_EQ(std::distance(explanations[0].child("SubExplanations").children("ID").begin(),
                            explanations[0].child("SubExplanations").children("ID").end()),
              3);
    // The explanation of the node stands for no single copy, so it must not be given a name.
    EXPECT_FALSE(explanations[0].child("CopyName"));
    struct Copy {
        std::string scenario, text;
    };
    // Collected by name, so the checks do not depend on the order in which the engine lists the
    // copies.
    std::map<std::string, Copy> byName;
    for (size_t i = 1; i < explanations.size(); ++i) {
        const pugi::xml_node e = explanations[i];
        EXPECT_STREQ(e.child_value("Title"), "Social security tax withheld (box 4)");
        // The name is inserted directly behind the title, not merely somewhere inside the
        // explanation.
        EXPECT_EQ(std::string(e.child("Title").next_sibling().name()), "CopyName");
        EXPECT_STREQ(e.child("Phrase").child_value("Text"), "the amount");
        byName[e.child_value("CopyName")] = {e.child_value("Scenario"),
                                             std::string(e.child_value("Value")) + Printed(e.child("ExplanationText"))};
    }
    // Fewer than three entries would mean that two copies were given the same name or one had
    // none.
    ASSERT_EQ(byName.size(), 3u) << output;
    const Copy& riley = byName["Riley Sample"];
    EXPECT_EQ(riley.scenario, "SocialSecurityTaxDue");
    // 6.2% of 61200.00 is 3794.40. The result, the wording of the rule and the amount it is based
    // on must all reach the reader.
    for (const char* text : {"3794.40", "Box 4 is 6.2% of box 3", "61200.00"})
        EXPECT_NE(riley.text.find(text), std::string::npos) << text << "\n" << riley.text;
    const Copy& avery = byName["Avery Sample"];
    EXPECT_EQ(avery.scenario, "USED_USER_INPUT_DEFAULT_ASSIGN");
    for (const char* text : {"3245.39", "the amount as entered"})
        EXPECT_NE(avery.text.find(text), std::string::npos) << text << "\n" << avery.text;
    EXPECT_EQ(byName["Jordan Sample"].scenario, "USED_USER_INPUT_DEFAULT_ASSIGN");
    for (const Employee& e : kEmployees) {
        // The number is searched for both with its dashes and as bare digits, since either form
        // would give it away.
        std::string digits;
        for (const char* c = e.ssn; *c != 0; ++c)
            if (*c != '-')
                digits += *c;
        EXPECT_EQ(output.find(e.ssn), std::string::npos) << e.ssn;
        EXPECT_EQ(output.find(digits), std::string::npos) << digits;
    }
}

// The third copy by its instance id. Linked mode starts at that copy and adds
// nothing more: box 3 is an entered input, which links never reach, so it stays a
// plain value among the copy's inputs, once. Local mode renders the whole map:
// the node's explanation and one for each copy.
TEST_F(SampleW2Calc, OneCopyIsExplainedAloneInLinkedModeAndAmongTheOthersLocally)
{
    MakeEmployer();
    Recalculate();
    const std::string third = CopyId(kBox4, w2s[2]);
    for (const char* mode : {"local", "linked"}) {
        SCOPED_TRACE(mode);
        const std::string output = Explain(entity.get(), "id=" + third + "&mode=" + mode);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(output.c_str())) << output;
        std::vector<pugi::xml_node> explanations = Explanations(document);
        if (std::string(mode) == "local") {
            ASSERT_EQ(explanations.size(), 1u + w2s.size()) << output;
            // Local mode returns the copies together with the node, so the wanted one is picked
            // out by its id. From here on both modes are checked by the same lines.
            const auto copy = std::find_if(explanations.begin(), explanations.end(), [&](const pugi::xml_node& n) {
                return std::string(n.child_value("ID")) == third;
            });
            ASSERT_NE(copy, explanations.end()) << output;
            // The braces copy the node into a temporary list before the vector drops its old
            // elements, so the iterator is not read after it has become invalid.
            explanations = {*copy};
        }
        ASSERT_EQ(explanations.size(), 1u) << output;
        const pugi::xml_node e = explanations[0];
        EXPECT_EQ(std::string(e.child_value("ID")), third);
        EXPECT_STREQ(e.child_value("Value"), "3794.40");
        EXPECT_STREQ(e.child_value("Scenario"), "SocialSecurityTaxDue");
        EXPECT_FALSE(e.child("SubExplanations"));
        std::vector<pugi::xml_node> inputs;
        for (pugi::xml_node input : e.child("InputNodes").children("InputNodeEntry"))
            inputs.push_back(input);
        ASSERT_EQ(inputs.size(), 1u) << output;
        // The input is named by its plain path without a UUID predicate, although the amount is
        // the one from this copy.
        EXPECT_STREQ(inputs[0].child_value("ID"), kBox3);
        EXPECT_STREQ(inputs[0].child_value("Value"), "61200.00");
        EXPECT_STREQ(inputs[0].child_value("Type"), "INPUT_NODE");
        // The search covers the whole explanation text; a link to box 3 at any depth would fail
        // here.
        EXPECT_FALSE(e.child("ExplanationText").find_node([](const pugi::xml_node& n) {
            return std::string(n.name()) == "InputLink";
        })) << output;
    }
}

// A document the copy names cannot go into stays as it was.
TEST(ExplanationCopyNames, NoExplanationDocumentIsLeftAlone)
{
    const std::map<std::string, std::string> names = {{"0736abc7-9169-4d21-bd6d-c8df9ae4d2d1", "Avery"}};
    // An empty text, an element that is never closed, and a well-formed document under another
    // root: in each case the function reports false and changes nothing.
    for (const char* text : {"", "<NodeExplanations>", "<Other><NodeExplanation/></Other>"}) {
        std::string document = text;
        EXPECT_FALSE(qkn::NameExplanationCopies(document, names)) << text;
        EXPECT_EQ(document, text);
    }
    // Three ids: the known UUID on a step that is not the last, an unknown UUID on the last step,
    // and the known UUID on the last step. Only the third may be named, and one match is enough
    // for the function to report true.
    std::string document = "<NodeExplanations><NodeExplanation><ID>/A[@uuid='0736abc7-9169-4d21-bd6d-c8df9ae4d2d1']"
                           "/B</ID></NodeExplanation><NodeExplanation><ID>/A[@uuid='other']</ID></NodeExplanation>"
                           "<NodeExplanation><ID>/A[@uuid='0736abc7-9169-4d21-bd6d-c8df9ae4d2d1']</ID></NodeExplanation>"
                           "</NodeExplanations>";
    ASSERT_TRUE(qkn::NameExplanationCopies(document, names));
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(document.c_str()));
    const std::vector<pugi::xml_node> explanations = Explanations(xml);
    ASSERT_EQ(explanations.size(), 3u);
    EXPECT_FALSE(explanations[0].child("CopyName"));  // the selector is not the id's last step
    EXPECT_FALSE(explanations[1].child("CopyName"));
    EXPECT_STREQ(explanations[2].child_value("CopyName"), "Avery");
}

// Boxes 3 and 7 over the wage base: the engine's warning lands on box 3 of that
// W-2 in the form errors and goes once the wages are corrected.
TEST_F(SampleW2Calc, TheWageBaseWarningIsAFormErrorUntilCorrected)
{
    MakeEmployer();
    Recalculate();
    zccForm* third = w2s[2];
    const uint16_t box3 = Field(third, "SSWAGES");
    EXPECT_FALSE(errors->HasFieldError(third, box3, 0));
    // 190,000.00 in box 3 brings the warning. Box 4 is still 6.2% of the whole amount: 19000000 ×
    // 6.2% = 1178000.
    SetCents(third, "SSWAGES", 19000000);
    Recalculate();
    EXPECT_TRUE(errors->HasFieldError(third, box3, 0)) << Log();
    // The error is tied to one copy's field, so the same box on the first W-2 stays without one.
    EXPECT_FALSE(errors->HasFieldError(w2s[0], box3, 0));
    EXPECT_EQ(Cents(third, "SSTAX"), 1178000);
    // Back to the first amount. The error has to vanish through the recalculation alone; nothing
    // here removes it from the list.
    SetCents(third, "SSWAGES", 6120000);
    Recalculate();
    EXPECT_FALSE(errors->HasFieldError(third, box3, 0));
}


// The form data as the engine's calculations see it, with every path read or written recorded.
class RecordingModel : public qkn::data::IDataModel {
public:
    using InstanceValues = std::vector<qkn::data::InstanceValue>;
    using Instances = std::vector<qkn::data::Instance>;
    using List = qkn::data::MultiCopyInstanceNodeList;
    using Ids = qkn::data::HandlerIds;

    // Keeps references only: the wrapped model and both lists must outlive this object.
    RecordingModel(qkn::data::IDataModel& inner, std::vector<std::string>& reads, std::vector<std::string>& writes)
        : mInner(inner), mReads(reads), mWrites(writes)
    {
    }
    // Every override has the same shape: note the paths on the way in, pass the call on unchanged,
    // and note what comes back. Written and Read return their argument, so they can wrap it inside
    // the call.
    void SetValues(const InstanceValues& values) override { mInner.SetValues(Written(values)); }
    void SetValues(const InstanceValues& values, const InstanceValues& context,
                   const qkn::data::InstanceFilter& filter) override
    {
        mInner.SetValues(Written(values), context, filter);
    }
    void CreateInstances(const InstanceValues& values, const InstanceValues& context) override
    {
        mInner.CreateInstances(Written(values), context);
    }
    void DeleteValue(const std::string& path, const Ids& ids) override { mInner.DeleteValue(Written(path), ids); }
    void DeleteValue(const std::string& path) override { mInner.DeleteValue(Written(path)); }
    void DeleteValues(const std::string& path, const Ids& ids) override { mInner.DeleteValues(Written(path), ids); }
    void DeleteValues(const std::string& path) override { mInner.DeleteValues(Written(path)); }
    qkn::data::InstanceValue GetValue(const std::string& path, const Ids& ids, InstanceValues& metadata) override
    {
        qkn::data::InstanceValue value = mInner.GetValue(Read(path), ids, metadata);
        // The metadata is an output argument, so its paths can be noted only after the inner call
        // has filled it.
        Answered(metadata);
        return Answered(value);
    }
    qkn::data::InstanceValue GetValue(const std::string& path) override { return Answered(mInner.GetValue(Read(path))); }
    InstanceValues GetValues(const Instances& instances, const Ids& ids, List* list) override
    {
        // A request for several instances has no single path to wrap, so the paths are noted one
        // by one before the call.
        for (const qkn::data::Instance& instance : instances)
            Read(instance.GetXPath());
        return Answered(mInner.GetValues(instances, ids, list));
    }
    InstanceValues GetValues(const std::string& path, const Ids& ids, List* list) override
    {
        return Answered(mInner.GetValues(Read(path), ids, list));
    }
    InstanceValues GetValues(const std::string& path, List* list) override
    {
        return Answered(mInner.GetValues(Read(path), list));
    }
    InstanceValues GetInstances(const Instances& instances, const Ids& ids, bool complete, List* list) override
    {
        for (const qkn::data::Instance& instance : instances)
            Read(instance.GetXPath());
        return Answered(mInner.GetInstances(instances, ids, complete, list));
    }
    InstanceValues GetInstances(const std::string& path, const Ids& ids, bool complete, List* list) override
    {
        return Answered(mInner.GetInstances(Read(path), ids, complete, list));
    }
    InstanceValues GetInstances(const std::string& path, List* list) override
    {
        return Answered(mInner.GetInstances(Read(path), list));
    }
    Instances GetPopulatedInstances(const std::string& path) override
    {
        // Answered takes instance values, and these are plain instances, so their paths are added
        // by hand.
        Instances found = mInner.GetPopulatedInstances(Read(path));
        for (const qkn::data::Instance& instance : found)
            mReads.push_back(instance.GetXPath());
        return found;
    }
    InstanceValues GetMetaDataValues(const std::string& path, const InstanceValues& values, const Ids& ids) override
    {
        return Answered(mInner.GetMetaDataValues(Read(path), values, ids));
    }
    void RestoreValue(const InstanceValues& values, const InstanceValues& context) override
    {
        mInner.RestoreValue(Written(values), context);
    }
    void CreateErrors(const std::vector<qkn::data::ErrorInstance>& errors, const InstanceValues& context,
                      const qkn::data::InstanceFilter& filter) override
    {
        // An error placed on a field counts as a write to that field. The context and the filter
        // are passed on without being recorded.
        for (const qkn::data::ErrorInstance& error : errors)
            mWrites.push_back(error.GetXPath());
        mInner.CreateErrors(errors, context, filter);
    }

private:
    // Returns the reference it was given, not a copy, so the inner call sees the very same path.
    const std::string& Read(const std::string& path)
    {
        mReads.push_back(path);
        return path;
    }
    const std::string& Written(const std::string& path)
    {
        mWrites.push_back(path);
        return path;
    }
    const InstanceValues& Written(const InstanceValues& values)
    {
        for (const qkn::data::InstanceValue& value : values)
            mWrites.push_back(value.GetXPath());
        return values;
    }
    // Answers count as reads too. A request may go out under a path that names no copy, and then
    // the paths in the answer are what shows which copies were touched.
    qkn::data::InstanceValue Answered(qkn::data::InstanceValue value)
    {
        mReads.push_back(value.GetXPath());
        return value;
    }
    InstanceValues Answered(InstanceValues values)
    {
        for (const qkn::data::InstanceValue& value : values)
            mReads.push_back(value.GetXPath());
        return values;
    }

    // The real model, which does all the work; the recorder holds no form data of its own.
    qkn::data::IDataModel& mInner;
    std::vector<std::string>& mReads;
    std::vector<std::string>& mWrites;
};

// The real manager, its calculations over the recording form data.
class RecordingMgr : public qkn::CalcEngineMgr {
public:
    // Static, because the engine creates the manager through the factory and the test never holds
    // it. They grow with every call until a test clears them.
    static std::vector<std::string> reads, writes;

    using CalcEngineMgr::CalcEngineMgr;
    // The wrapper lives on the stack for one call and stands between the engine and the caller's
    // model; the lists it fills remain.
    int32_t Execute(const std::string& agency, qkn::data::IDataModel& model, const std::string& type,
                    const std::string& parameters, const IdSet& inputs, const IdSet& outputs,
                    const IdSet& overriddenOutputs, const IterationIndexes& iterationIndexes, std::string& output,
                    int32_t& outputCount, const std::string& taxYear) override
    {
        RecordingModel recording(model, reads, writes);
        return CalcEngineMgr::Execute(agency, recording, type, parameters, inputs, outputs, overriddenOutputs,
                                      iterationIndexes, output, outputCount, taxYear);
    }
};
std::vector<std::string> RecordingMgr::reads;
std::vector<std::string> RecordingMgr::writes;

// The same set-up with a manager that records, swapped in through the engine's factory.
class SampleW2CalcRecorded : public SampleW2Calc {
protected:
    void SetUp() override
    {
        // The factory has to be in place before the base SetUp starts the engine, or the plain
        // manager would be created. The earlier factory is kept for TearDown.
        mPreviousFactory = qkn::CalcEngineMgr::SetFactory(
            [](qkn::CalcEngineConfig& config, qknLogging::IQKNLogger* logger,
               std::shared_ptr<UUIDGenerator::GenerateUUUID> uuids) -> std::unique_ptr<qkn::CalcEngineMgr> {
                return std::make_unique<RecordingMgr>(config, logger, std::move(uuids));
            });
        SampleW2Calc::SetUp();
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the engine is stopped while its recording factory is still
        // set, then the earlier one returns.
        SampleW2Calc::TearDown();
        qkn::CalcEngineMgr::SetFactory(mPreviousFactory);
    }
    // Removes the employer but leaves the engine running, so a second one can be made in the same
    // test. As in Stop(), the list lets go of the entity before it is destroyed.
    void DropEmployer()
    {
        list->SetCurrentEntity(nullptr);
        w2s.clear();
        entity.reset();
    }

    qkn::CalcEngineMgr::Factory mPreviousFactory;
};

// The copy UUIDs a path names at the W-2 level.
std::set<std::string> W2Copies(const std::vector<std::string>& paths)
{
    // Ends in the opening bracket, so a path that passes through the W-2 level without a selector
    // is left out of the result.
    const std::string level = "/IRSW2[";
    std::set<std::string> copies;
    for (const std::string& path : paths) {
        const size_t at = path.find(level);
        // Cuts out what stands between the brackets: "/Return/ReturnData/IRSW2[abc]/X" gives
        // "abc". Being a set, the result holds a copy once, however many paths name it.
        if (at != std::string::npos)
            copies.insert(path.substr(at + level.size(), path.find(']', at) - at - level.size()));
    }
    return copies;
}

// A change on one W-2 recalculates that W-2 alone: the engine reads and writes
// only its copy, as many paths among 3 W-2s as among 30, and the W-3 still totals all.
TEST_F(SampleW2CalcRecorded, OneW2sRecalculationReadsAndWritesOnlyItsCopy)
{
    std::vector<size_t> reads, writes;
    // 3 W-2s in the first round and 30 in the second; the change made and the copy it concerns are
    // the same in both.
    for (int extra : {0, 27}) {
        SCOPED_TRACE(extra);
        MakeEmployer(extra);
        Recalculate();
        EXPECT_EQ(Cents(w2s[2], "SSTAX"), 379440) << Log();
        // The first calculation legitimately visits every copy, so its paths are thrown away
        // before the single change.
        RecordingMgr::reads.clear();
        RecordingMgr::writes.clear();
        SetCents(w2s[2], "SSWAGES", 7000000);
        Recalculate();
        EXPECT_EQ(Cents(w2s[2], "SSTAX"), 434000) << Log();
        // The added forms bring 186000 each: with 27 of them the total is 1018173 + 5022000 =
        // 6040173, so the W-3 still reads them all.
        EXPECT_EQ(Cents(w3, "SSTAX"), 1018173 + extra * 186000);
        const std::set<std::string> only = {w2s[2]->GetUUIDText()};
        // A second UUID in either set would mean that the engine had gone beyond the changed copy.
        EXPECT_EQ(W2Copies(RecordingMgr::reads), only);
        EXPECT_EQ(W2Copies(RecordingMgr::writes), only);
        EXPECT_FALSE(RecordingMgr::writes.empty());
        reads.push_back(RecordingMgr::reads.size());
        writes.push_back(RecordingMgr::writes.size());
        DropEmployer();
    }
    // Equal counts show that the work for one change does not grow with the number of forms, not
    // even through paths that name no copy.
    EXPECT_EQ(reads[0], reads[1]);
    EXPECT_EQ(writes[0], writes[1]);
}

} // namespace
