// An entity of value form sets with values and persistent objects at each level goes
// to memory, through the compressed container, and loads back equal.
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccPUUID.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Tests/Src/High/CC/CoreCopy/storeFixture.h"

using namespace storetest;

namespace {

// A word kept with one form.
class FormTag : public WordObject {
public:
    // Both the class record and the lookup in Dump use this number, so stored tags and searched
    // tags can't drift apart.
    static constexpr uint16_t kClassID = 4110;
    FormTag() = default;
    FormTag(zpError& rError, zccFormBase* form, uint16_t value = 0) : WordObject(rError, form) { tag = value; }
    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
};

// Form-level creator named in the class record. It passes no value, so a tag made here starts at 0
// and the word read from the stream has to replace it. When memory runs out, nothrow makes it
// return null instead of throwing.
zccPersistentBase* TagAtForm(zpError& rError, zccFormBase* form)
{
    return new (std::nothrow) FormTag(rError, form);
}
zccPersistentBase* TagEmpty()
{
    return new (std::nothrow) FormTag();
}
// The kForm level goes with TagAtForm being the one level creator filled in; the null slots mean
// that the class offers no creator for other owners.
zccPersistentClassRecord gTagRecord = {"TestFormTag", FormTag::kClassID, zccPersistentClassRecord::kForm, TagEmpty,
                                       nullptr, nullptr, TagAtForm, nullptr, nullptr, nullptr};
const zccPersistentClassRecord* FormTag::GetClassRecord() const
{
    return &gTagRecord;
}

// Fields are addressed by position, so NAME is 1, WAGES 2, FEDWH 3, CODE 4 and AMT 5. The table
// covers fields 4 to 5 with three rows, which makes CODE and AMT columns indexed 1 to 3, while the
// plain fields use index 0. Kinds 7 and 11 must agree with the kinds that Words and Money build.
const char kW2Fields[] = R"(<fields id="1900">
  <field id="NAME" kind="7"/><field id="WAGES" kind="11"/><field id="FEDWH" kind="11"/>
  <field id="CODE" kind="7" flags="0x40"/><field id="AMT" kind="11" flags="0x40"/></fields>
  <tables id="2000"><table id="B12" first="4" last="5" rows="3" label="a"/></tables>)";

std::string Printed(const zpError& err)
{
    std::ostringstream out;
    err.Print(out, " | ");
    return out.str();
}

// Fixture that swaps process-wide settings, the owner hooks and the form set factory, for the time
// of one test and opens an entity list over two small templates.
class EntityValuesTest : public fvtest::FormSetFolders {
protected:
    void SetUp() override
    {
        fvtest::FormSetFolders::SetUp();
        ASSERT_TRUE(zccEntityList::EnsureValueStringBuffer().IsOK());
        zccRegisterPersistentClasses();
        zccPersistentBase::RegisterClassRecord(gNoteRecord);
        zccPersistentBase::RegisterClassRecord(gTagRecord);
        // The hooks have to be read before the install call below, or TearDown would put back the
        // installed ones instead of the earlier ones.
        mHooks = zccPersistentBase::GetOwnerHooks();
        zccForm::InstallAttachmentHooks();
        // Loading builds its form sets through this factory. With another class in place Dump
        // would print its "not a value form set" marker and the comparison would fail.
        mFactory = zccEntity::SetFormSetFactory(&zccValueFormSet::CreateForReading);
        // Both templates must be on disk before the list is opened over the folder. W2 has
        // copyType 2 and is created with copies 1 to 3; W3 and ST have copyType 1 and are created
        // with copy 0.
        Write("pay.tpl",
              fvtest::Template(fvtest::HeaderHome(1, "EMP", 1) +
                               fvtest::FormHome(2, "W2", "EMP", 1, 1, kW2Fields, "copyType=\"2\"") +
                               fvtest::FormHome(3, "W3", "EMP", 2, 1,
                                                R"(<fields id="1900"><field id="TOTAL" kind="11"/></fields>)",
                                                "copyType=\"1\"")));
        Write("state.tpl", fvtest::Template(fvtest::HeaderHome(1, "STA", 2) +
                                            fvtest::FormHome(2, "ST", "STA", 1, 1,
                                                             R"(<fields id="1900"><field id="SID" kind="7"/>
                                                             <field id="STW" kind="11"/></fields>)",
                                                             "copyType=\"1\"")));
        zpError err(0);
        mList = fvtest::OpenEntityList(err, mFolder);
        ASSERT_EQ(err.GetCode(), 0) << Printed(err);
    }
    void TearDown() override
    {
        // The list is destroyed while the hooks and the factory it worked with are still
        // installed; the earlier ones come back afterwards.
        mList.reset();
        zccEntity::SetFormSetFactory(mFactory);
        zccPersistentBase::SetOwnerHooks(mHooks);
        fvtest::FormSetFolders::TearDown();
    }

    // Looks up the form's template by the same id in the set's own template, so the id must be one
    // that the .tpl text declares. The result is null if the created form is not a value form.
    zccValueForm* Make(zccValueFormSet* set, const char* id, uint16_t copy)
    {
        zpError err(0);
        zccForm* form = set->CreateForm(err, zctFormID(id), copy, 0, set->GetFormSetTemplate()->FindForm(zctFormID(id)));
        EXPECT_EQ(err.GetCode(), 0) << Printed(err);
        return zccValueForm::DynamicCast(form);
    }
    // The value comes from new in Money or Words and is not deleted here; the pointer is handed on
    // to the form. Index 0 addresses a plain field, 1 and up a table row.
    static void Set(zccValueForm* form, uint16_t field, uint16_t index, zccValue* value)
    {
        zpError err(0);
        form->SetValue(err, field, index, value, 0, nullptr, 0, 0xFFFF, 0xFF);
        EXPECT_EQ(err.GetCode(), 0) << Printed(err);
    }
    static zccValue* Money(uint32_t cents)
    {
        zpError err(0);
        return new zccValue(err, 11, cents, 0);
    }
    static zccValue* Words(const char* text)
    {
        zpError err(0);
        return new zccValue(err, 7, text, 0);
    }

    // Every form of every form set with its values and form tags, as text.
    static std::string Dump(zccEntity& entity)
    {
        // The text is the yardstick for equality: two entities count as equal when their dumps
        // match, so anything left out here is not compared.
        std::ostringstream out;
        for (uint16_t s = 0; s < entity.GetFormSetCount(); ++s) {
            auto* set = zccValueFormSet::DynamicCast(entity.GetFormSetAt(s));
            if (set == nullptr) {
                out << "<not a value form set>";
                continue;
            }
            // The UUID is part of the text, so a form set that came back with a new identity would
            // also break the comparison.
            out << set->GetFormSetID().GetText() << " " << set->GetUUIDText() << "\n";
            for (uint16_t f = 0; f < set->GetFormCount(); ++f) {
                zccValueForm* form = zccValueForm::DynamicCast(set->GetFormAt(f));
                char id[9];
                form->GetFormID().GetText(id);
                out << "  " << id << "#" << form->GetCopyNumber();
                zpError err(0);
                // Values are read between LockValues and UnlockValues, and the pointers from
                // GetValue are not used after the unlock.
                form->LockValues(err);
                // The bounds fit W2, the largest form: five fields, and index 0 plus three table
                // rows. A template with more fields or rows needs larger bounds, or its extra
                // values go unnoticed.
                for (uint16_t field = 1; field <= 5; ++field) {
                    for (uint16_t index = 0; index <= 3; ++index) {
                        zccFormValue* value = form->GetValue(err, field, index, false);
                        // Empty cells print nothing, so a value that turns up in the wrong row
                        // after loading changes the text.
                        if (value == nullptr)
                            continue;
                        zpString text;
                        static_cast<const zccValue*>(value)->GetText(err, text, 0);
                        out << " " << field << "[" << index << "]=" << text.GetText();
                    }
                }
                form->UnlockValues();
                // The cast to FormTag relies on the class ID alone, which is why no other class
                // may use 4110 on these forms.
                zpBase* tag = form->FindPersistentObject(FormTag::kClassID);
                if (tag != nullptr)
                    out << " tag=" << static_cast<FormTag*>(tag)->tag;
                out << "\n";
            }
        }
        return out.str();
    }

    std::unique_ptr<zccEntityList> mList;
    zccPersistentOwnerHooks mHooks;
    zccEntity::FormSetFactory mFactory = nullptr;
};

} // namespace

TEST_F(EntityValuesTest, ValuesAndObjectsLoadBackEqual)
{
    zpError err(0);
    zccEntity source(err, mList.get(), nullptr);
    zpString emp;
    emp.Assign("EMP");
    zpString sta;
    sta.Assign("STA");
    // The form sets are made with new and attach themselves to the entity; Dump reaches them
    // through the entity, and the test doesn't delete them.
    auto* employer = new zccValueFormSet(err, &source, emp, std::string());
    auto* state = new zccValueFormSet(err, &source, sta, std::string());
    ASSERT_EQ(err.GetCode(), 0) << Printed(err);
    // Copy 3, for example, gets "Employee 3", 300012 cents in WAGES, 45000 in FEDWH and the tag
    // 43, so mixed-up copies would show in the dump.
    for (uint16_t copy = 1; copy <= 3; ++copy) {
        zccValueForm* w2 = Make(employer, "W2", copy);
        ASSERT_NE(w2, nullptr);
        const std::string name = "Employee " + std::to_string(copy);
        Set(w2, 1, 0, Words(name.c_str()));
        Set(w2, 2, 0, Money(100000u * copy + 12));
        Set(w2, 3, 0, Money(15000u * copy));
        // Rows 1 and 3 are filled and row 2 stays empty, so loading must keep the gap and not move
        // the last row up.
        Set(w2, 4, 1, Words("D"));
        Set(w2, 5, 1, Money(50000));
        Set(w2, 4, 3, Words("DD"));
        Set(w2, 5, 3, Money(1234));
        new FormTag(err, w2, static_cast<uint16_t>(40 + copy));
    }
    zccValueForm* w3 = Make(employer, "W3", 0);
    // Equals the three WAGES amounts together: 100012 + 200012 + 300012. Nothing computes it here,
    // so it has to be changed by hand with them.
    Set(w3, 1, 0, Money(600036));
    zccValueForm* st = Make(state, "ST", 0);
    Set(st, 1, 0, Words("CA-123"));
    Set(st, 2, 0, Money(77));
    new Note(err, &source, "employer notes");
    ASSERT_EQ(err.GetCode(), 0) << Printed(err);
    const std::string expected = Dump(source);
    // Guards against two empty dumps passing as equal.
    ASSERT_NE(expected.find("Employee 3"), std::string::npos) << expected;

    const Bytes plain = StoreToBytes(source);
    InStream in(Compressed(plain));
    zccEntity loaded(err, mList.get(), nullptr);
    // The stream has to be attached before either load. The three calls share one error, which is
    // checked once after the last.
    loaded.AttachStream(err, &in.stream);
    loaded.LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    loaded.LoadPersistentObjects(err, nullptr);
    ASSERT_EQ(err.GetCode(), 0) << Printed(err);
    EXPECT_EQ(Dump(loaded), expected);
    EXPECT_EQ(NotesOf(loaded), (std::vector<std::string>{"employer notes"}));
    // An entity built without a UUID text gets a fresh one, so equality here means that the stored
    // identity replaced it.
    EXPECT_EQ(loaded.GetUUIDText(), source.GetUUIDText());
    EXPECT_FALSE(loaded.IsModified());

    // Loaded lazily and saved twice, the state form set never loaded is copied unchanged.
    zccEntity lazy(err, mList.get(), nullptr);
    InStream again(plain);
    lazy.AttachStream(err, &again.stream);
    zccFormSetInfoList directory;
    lazy.ReadFormSetInfoList(err, directory);
    // The directory entry limits the load to EMP, so STA stays in the stream while the entity is
    // saved.
    lazy.LoadFormSets(err, directory.FindByName(emp), nullptr, 0, 0, 0);
    ASSERT_EQ(err.GetCode(), 0) << Printed(err);
    const Bytes second = StoreToBytes(lazy);
    EXPECT_EQ(SectionOf(second, "STA"), SectionOf(plain, "STA"));
    // A second save from the same entity shows that the first one did not disturb the source it
    // copies STA from.
    EXPECT_EQ(SectionOf(StoreToBytes(lazy), "STA"), SectionOf(plain, "STA"));
    zccEntity all(err, mList.get(), nullptr);
    InStream third(second);
    all.AttachStream(err, &third.stream);
    all.LoadFormSets(err, nullptr, nullptr, 0, 0, 0);
    ASSERT_EQ(err.GetCode(), 0) << Printed(err);
    // LoadPersistentObjects is not called here, yet the dump includes the form tags: they arrive
    // with their forms. The entity's note needs the separate call used above.
    EXPECT_EQ(Dump(all), expected);
}
