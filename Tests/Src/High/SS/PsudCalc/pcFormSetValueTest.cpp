// A form-set script value written and read back finds its form set by template id.
#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/Outline/ouMemFil.h"
#include "Src/High/SS/Hlx_Help/hhExtRef.h"
#include "Src/High/SS/PsudCalc/pcActFrm.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace {

// Frames of the derived engines build field addresses; these tests need none.
struct TestFrame : zpcActivationFrame {
    zccFormFieldAddress* GetFieldAddress(zpError&, uint16_t) override { return nullptr; }
};

// The smallest template these tests can use: one form set and one form, PCVA, with a single field
// F1 of kind 7. The form belongs to the set through both the set name and the set number 4, so
// these have to change together.
const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="S2026PCV" number="4" flags="0" lname="Script value set" sname="PCV"/><strings id="7000"><s></s></strings>
  </home>
  <home group="2">
    <form id="18000" form="PCVA" set="S2026PCV" number="1" setNumber="4" flags="0" copyType="1"
          sname="A" lname="A form"/>
    <fields id="1900"><field id="F1" kind="7"/></fields>
  </home>
</template>)";

// The template world is started once for the whole suite, and each test makes its own entity in
// it, so form data from one test does not reach the next.
class ScriptFormSetValue : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite() { StartWorld({kTemplate}); }
};

TEST_F(ScriptFormSetValue, WrittenAndReadBackRefersToTheSameTemplate)
{
    entity = world->NewEntity();
    zccValueFormSet* set = world->AddFormSet(*entity, "S2026PCV");
    ASSERT_NE(set, nullptr);
    zpcGenericValue value;
    value.SetFormSet(set);
    EXPECT_TRUE(value.IsFormSet());
    zouMemFile file;
    zpError err(0);
    {
        zouMemFileOStream out(err, file, zosStream::kText);
        value.Write(err, out);
        out.Flush();
    }
    ASSERT_TRUE(err.IsOK());
    {
        zouMemFileIStream in(err, file, zosStream::kText);
        zpcGenericValue back;
        // The stream holds an id and no pointer. The set passed in is what the id is resolved
        // against, hence the same pointer comes back.
        back.Read(err, set, in);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        EXPECT_EQ(back.GetFormSet(), set);
    }
    // A second stream on the same file starts again at the beginning, so the record can be read
    // once more.
    zouMemFileIStream in(err, file, zosStream::kText);
    zpcGenericValue without;
    // With no form set to search, the value keeps its kind but refers to nothing, so callers have
    // to check GetFormSet for null even when IsFormSet is true.
    without.Read(err, nullptr, in);
    EXPECT_TRUE(err.IsOK());
    EXPECT_TRUE(without.IsFormSet());
    EXPECT_EQ(without.GetFormSet(), nullptr) << "without a form set the id is not looked up";
}

TEST_F(ScriptFormSetValue, AFormFieldAddressReadsAndWritesTheField)
{
    entity = world->NewEntity();
    zccValueFormSet* set = world->AddFormSet(*entity, "S2026PCV");
    ASSERT_NE(set, nullptr);
    zpError e(0);
    zpcGenericValue field(1);
    // The element keeps the address itself, so each later read or write goes to the field. The
    // test never deletes the address: it is handed over to the value.
    field.SetFormFieldAddressElement(new zccFormFieldAddress(e, set, "PCVA.F1", 0), 1);
    ASSERT_TRUE(e.IsOK()) << e.GetCode();
    EXPECT_FALSE(field.HasValue(1)) << "no form yet";
    zpcGenericValue text;
    text.SetText(e, "written", 1);
    field = text;  // a reference writes through into the form, creating it
    EXPECT_TRUE(field.HasValue(1));
    zpString out;
    field.GetText(e, out, 1);
    EXPECT_STREQ(out.GetText(), "written");
    zpcGenericValue plain;
    // Copying the element out follows the address and yields a plain value of kind 0, which no
    // longer depends on the form.
    field.CopyElementTo(1, plain);
    EXPECT_EQ(plain.GetKind(), 0u);
    EXPECT_TRUE(plain.HasValue(1));
    // Assigning another address rebinds the element instead.
    zpcGenericValue other(1);
    other.SetFormFieldAddressElement(new zccFormFieldAddress(e, set, "PCVA.F1", 0), 1);
    field = other;
    EXPECT_TRUE(field.IsFormFieldAddress());
}

}  // namespace

namespace {

TEST_F(ScriptFormSetValue, LoadingAFieldCopiesItsValueAndFlags)
{
    entity = world->NewEntity();
    zccValueFormSet* set = world->AddFormSet(*entity, "S2026PCV");
    zccValueForm* form = fvtest::FormMLWorld::AddForm(set, "PCVA", 0);
    ASSERT_NE(form, nullptr);
    // Field 1, index 0 gets the text "held" of type 7 and the state flags 5; both are expected
    // again in the loaded value.
    fvtest::FormMLWorld::Set(form, 1, 0, fvtest::FormMLWorld::Text(7, "held"), 5);
    zpError e(0);
    zpcGenericValue plain;
    // Unlike SetFormFieldAddressElement, this call reads the field at once and keeps the value and
    // flags, not the address. That is why the kind is 0 afterwards.
    plain.SetFormFieldAddress(e, new zccFormFieldAddress(e, set, "PCVA.F1", 0), 1);
    ASSERT_TRUE(e.IsOK());
    EXPECT_EQ(plain.GetKind(), 0u);
    zpString out;
    plain.GetText(e, out, 1);
    EXPECT_STREQ(out.GetText(), "held");
    EXPECT_EQ(plain.GetStateFlags(1), 5);

    // A form set without the form: a blank element and no error.
    std::unique_ptr<zccEntity> other = world->NewEntity();
    zccValueFormSet* bare = world->AddFormSet(*other, "S2026PCV");
    ASSERT_NE(bare, nullptr);
    zpError none(0);
    zpcGenericValue absent;
    absent.SetFormFieldAddress(none, new zccFormFieldAddress(none, bare, "PCVA.F1", 0), 1);
    EXPECT_TRUE(none.IsOK()) << none.GetCode();
    EXPECT_FALSE(absent.HasValue(1));

    // External addresses for help content: the field's value and flags, or an empty value.
    TestFrame frame;
    zccFormFieldAddress there(e, set, "PCVA.F1", 0);
    // The address is a local passed by reference and stays with the test, while the result is a
    // new object that the caller has to delete.
    std::unique_ptr<zhhExternalAddress> made(frame.MakeExternalAddress(e, 7, there));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetId(), 7);
    ASSERT_NE(made->GetValue(), nullptr);
    EXPECT_EQ(made->GetStateFlags(), 5);
    // PCVB is not in the template, so no field can be found. The call must still return an object,
    // with its flags at 0 and no error.
    zccFormFieldAddress nowhere(e, set, "PCVB.F1", 0);
    // Cleared so that the check below judges only the second call.
    e = zpError(0);
    std::unique_ptr<zhhExternalAddress> empty(frame.MakeExternalAddress(e, 8, nowhere));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(e.IsOK());
    EXPECT_EQ(empty->GetStateFlags(), 0);
}

}  // namespace
