// Older data files after a template update: a stored form whose template was
// removed, or whose copy type changed, is dropped with one recoverable note and
// the rest of the file loads.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

using fvtest::FormHome;
using fvtest::HeaderHome;
using fvtest::Template;

namespace {

// Writes one file under a first template, loads the same bytes under three changed templates, and
// checks which forms come back, which error code is noted for each dropped one, and that KEEP
// still holds its value. StoreUnderTheFirstTemplate produces the bytes once. Load then runs per
// case with its own folder, entity list and entity, so no case reads the template text of another.
// The fixture installs a reading form set factory for the length of a test, and both helpers
// delete the form sets of their local entity before they return.
const char kFields[] = R"(<fields id="1900"><field id="A" kind="10"/></fields>)";

// Form set UPD: KEEP, and the other homes as given.
std::string Updated(const std::string& homes)
{
    // The header is home 1 and KEEP is home 2 with form number 1, so the homes passed in have to
    // be numbered from 3 and their forms from 2.
    return Template(HeaderHome(1, "UPD", 1) + FormHome(2, "KEEP", "UPD", 1, 1, kFields, "copyType=\"1\"") + homes);
}

// As the file was written: KEEP with its associated KID, GONE, and MC in copies.
std::string Written()
{
    // copyType 1 is a single-copy form, 2 a form with up to maxCopies copies, and 4 a form
    // associated with the one named in string11, here KID under KEEP.
    return Updated(FormHome(3, "GONE", "UPD", 2, 1, kFields, "copyType=\"1\"") +
                   FormHome(4, "MC", "UPD", 3, 1, kFields, "copyType=\"2\" maxCopies=\"9\"") +
                   FormHome(5, "KID", "UPD", 4, 1, kFields, "copyType=\"4\" string11=\"KEEP\" maxCopies=\"9\""));
}

// One load report cut down to what the cases compare. The same type holds the expected and the
// actual entries, matched by position.
struct Dropped {
    std::string id;
    Error_t_t code;
};

class TemplateUpdateTest : public fvtest::FormSetFolders {
protected:
    void SetUp() override
    {
        fvtest::FormSetFolders::SetUp();
        // Values are created in one helper and loaded in the other, so the string buffer and the
        // value table are set up before either runs.
        ASSERT_TRUE(zccEntityList::EnsureValueStringBuffer().IsOK());
        zpError registered(kNoError);
        zccValue::RegisterDefaultTable(registered);
        ASSERT_TRUE(registered.IsOK());
        // The call returns the factory that was in place. It is static state of zccEntity, so
        // TearDown has to put it back or it would reach into later tests.
        mFactory = zccEntity::SetFormSetFactory(&zccValueFormSet::CreateForReading);
    }
    void TearDown() override
    {
        zccEntity::SetFormSetFactory(mFactory);
        fvtest::FormSetFolders::TearDown();
    }

    // The file as the first template wrote it.
    Bytes StoreUnderTheFirstTemplate()
    {
        const std::string folder = Sub("v1");
        Write("v1/upd.tpl", Written());
        zpError err(0);
        auto list = fvtest::OpenEntityList(err, folder);
        zccEntity entity(err, list.get(), nullptr);
        zpString id;
        id.Assign("UPD");
        auto* set = new zccValueFormSet(err, &entity, id, std::string());
        EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        zctFormSet* tset = set->GetFormSetTemplate();
        // Copy 0 is used for the single-copy forms KEEP and GONE, while the copies of MC start at
        // 1. The template form is looked up by the same ID as the form being made.
        auto make = [&](const char* form, uint16_t copy) {
            return set->CreateForm(err, zctFormID(form), copy, 0, tset->FindForm(zctFormID(form)));
        };
        zccForm* keep = make("KEEP", 0);
        make("GONE", 0);
        make("MC", 1);
        make("MC", 2);
        // A failed creation leaves keep null. Passing over the next two calls lets the error check
        // below report it instead of crashing the test.
        if (keep != nullptr)
            keep->CreateChildForm(err, zctFormID("KID"), 1, 0, 0, tset->FindForm(zctFormID("KID")), 0);
        // Puts 7, with the kind 10 that kFields gives field A, into field 1. Load reads the same
        // place, and all three cases expect 7 again.
        if (keep != nullptr)
            keep->SetValue(err, 1, 0, new zccValue(err, 10, 7, 0), 1, nullptr, 0, 65535, 255);
        EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        zosOMStream out(err, 1024, zosStream::kBinary | zosStream::kOutput);
        entity.Store(err, out, nullptr, 1, 0, nullptr, nullptr, 0);
        EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        // The entity has been written out by now, so the bytes in the stream no longer depend on
        // its form sets.
        fvtest::DeleteFormSets(&entity);
        return BytesOf(out);
    }

    // Loads bytes under the template text of folder; the forms that came back
    // ("ID/copy"), and the reports the load recorded.
    std::vector<std::string> Load(const Bytes& bytes, const std::string& folder, const std::string& text,
                                  std::vector<Dropped>& dropped, uint32_t& value)
    {
        const std::string path = Sub(folder);
        Write(folder + "/upd.tpl", text);
        zpError err(0);
        auto list = fvtest::OpenEntityList(err, path);
        zccEntity entity(err, list.get(), nullptr);
        InStream in(bytes);
        entity.AttachStream(err, &in.stream);
        zpArrayList errors(true, 0, 1);
        entity.LoadFormSets(err, nullptr, &errors, 0, 0, 0);
        entity.LoadPersistentObjects(err, &errors);
        // A dropped form leaves err at 0: it shows up in the errors list and does not fail the
        // load.
        EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        for (uint16_t i = 0; i < errors.GetCount(); ++i) {
            auto* e = static_cast<zccLoadError*>(errors.GetAt(i));
            EXPECT_EQ(e->GetLevel(), 1u);
            EXPECT_EQ(e->GetDetailCode(), 100);
            // The ID is eight characters padded with blanks, so it is taken by length and then
            // trimmed: "MC      " becomes "MC". An all-blank ID would give npos + 1, which is 0,
            // and erase to an empty string.
            std::string id(e->GetID(), 8);
            id.erase(id.find_last_not_of(' ') + 1);
            dropped.push_back({id, e->GetError().GetCode()});
        }
        // The loop above has copied the ID and code out of each report, so nothing in dropped
        // refers to the reports deleted here.
        errors.DeleteAll();
        std::vector<std::string> forms;
        value = 0;
        // With no form set or more than one, set stays null: the expectation fails, the loop is
        // skipped, and value remains 0.
        zccFormSetBase* set = entity.GetFormSetCount() == 1 ? entity.GetFormSetAt(0) : nullptr;
        EXPECT_NE(set, nullptr);
        for (uint16_t i = 0; set != nullptr && i < set->GetFormCount(); ++i) {
            auto* form = zccValueForm::DynamicCast(set->GetFormAt(i));
            if (form == nullptr)
                continue;
            std::string id(form->GetFormID().GetChars(), 8);
            id.erase(id.find_last_not_of(' ') + 1);
            // The order is that of GetFormAt, which in these cases runs by ID and copy: GONE/0
            // comes before KEEP/0 although the template declares KEEP first.
            forms.push_back(id + "/" + std::to_string(form->GetCopyNumber()));
            if (id == "KEEP") {
                // The value pointer is used between LockValues and UnlockValues, and just the
                // number is kept afterwards.
                form->LockValues(err);
                zccFormValue* v = form->GetValue(err, 1, 0, false);
                value = v != nullptr ? v->GetData() : 0;
                form->UnlockValues();
            }
        }
        // The stream is declared after entity and so is destroyed before it. Detaching keeps the
        // entity from holding a pointer to a stream that is gone.
        entity.DetachStream(err);
        fvtest::DeleteFormSets(&entity);
        return forms;
    }

    zccEntity::FormSetFactory mFactory = nullptr;
    fvtest::FormListHooks mHooks;
};

TEST_F(TemplateUpdateTest, FormsThatNoLongerFitTheirTemplateAreDropped)
{
    const Bytes bytes = StoreUnderTheFirstTemplate();
    // The cases show three codes: 501 for a form whose template is gone, 542 for one whose copy
    // type changed, and 534 for a copy beyond the new maximum. In the last case maxCopies is 1, so
    // MC/1 loads and MC/2 is dropped with 534.
    const struct Case {
        const char* change;
        std::string homes;
        std::vector<std::string> forms;
        std::vector<Dropped> dropped;  // in the order of the file
    } cases[] = {
        {"GONE and KID removed", FormHome(3, "MC", "UPD", 2, 1, kFields, "copyType=\"2\" maxCopies=\"9\""),
         {"KEEP/0", "MC/1", "MC/2"},
         {{"GONE", 501}, {"KID", 501}}},
        {"MC single-copy, KID top-level",
         FormHome(3, "GONE", "UPD", 2, 1, kFields, "copyType=\"1\"") +
             FormHome(4, "MC", "UPD", 3, 1, kFields, "copyType=\"1\"") +
             FormHome(5, "KID", "UPD", 4, 1, kFields, "copyType=\"1\""),
         {"GONE/0", "KEEP/0"},
         {{"KID", 542}, {"MC", 542}, {"MC", 542}}},
        {"GONE associated, MC down to one copy",
         FormHome(3, "GONE", "UPD", 2, 1, kFields, "copyType=\"4\" string11=\"KEEP\"") +
             FormHome(4, "MC", "UPD", 3, 1, kFields, "copyType=\"2\" maxCopies=\"1\"") +
             FormHome(5, "KID", "UPD", 4, 1, kFields, "copyType=\"4\" string11=\"KEEP\" maxCopies=\"9\""),
         {"KEEP/0", "KID/1", "MC/1"},
         {{"GONE", 542}, {"MC", 534}}},
    };
    // The folder v1 holds the first template, so the three cases use v2, v3 and v4.
    int folder = 2;
    for (const Case& c : cases) {
        std::vector<Dropped> dropped;
        uint32_t value = 0;
        const auto forms = Load(bytes, "v" + std::to_string(folder++), Updated(c.homes), dropped, value);
        EXPECT_EQ(forms, c.forms) << c.change;
        EXPECT_EQ(value, 7u) << c.change;
        // Stops here on a different count, because the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(dropped.size(), c.dropped.size()) << c.change;
        for (size_t i = 0; i < dropped.size(); ++i) {
            EXPECT_EQ(dropped[i].id, c.dropped[i].id) << c.change;
            EXPECT_EQ(dropped[i].code, c.dropped[i].code) << c.change << " " << dropped[i].id;
        }
    }
}

} // namespace
