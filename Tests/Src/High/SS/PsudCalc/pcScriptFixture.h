// Test support for running scripts: a small form set with single-copy,
// multiple-copy and child forms and tables, scripts assembled from source by
// the template builder, and an evaluator bound to a test frame.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <sstream>
#include <string>

#include "Src/High/CC/CoreCopy/ccCopyP.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/PsudCalc/pcActFrm.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/High/SS/PsudCalc/pcTstEng.h"
#include "Src/Low/AT/PsudCalc/pcAtScpt.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#include "Tools/TemplateBuilder/TemplateScript.h"

namespace pctest {

// TOP single copy (a table TBL over CELL; AMT has a name), MC multiple copy,
// KID an associated child of MC with its own copies, GRID seventeen table
// fields. A second form set answers QKN lookups by its own name only.
inline const char kTemplate[] = R"(<template byteOrder="0">
  <home group="1">
    <formSet id="18500" set="S2026PCE" number="6" flags="0"/>
    <strings id="7000"><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s/><s>PCEQKN</s></strings>
  </home>
  <home group="2">
    <form id="18000" form="TOP" set="S2026PCE" number="1" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="AMT" kind="11"/><field id="TXT" kind="7"/><field id="LNK" kind="22"/>
      <field id="CELL" kind="11" flags="0x40"/><field id="NUM" kind="10"/></fields>
    <tables id="2000"><table id="TBL" first="4" last="4" rows="10" label="1"/></tables>
    <fieldLinks id="2150"><entry field="3" form="MC" set="S2026PCE"/></fieldLinks>
    <fieldStrings id="2100" kind="1"><entry field="1">Amount</entry></fieldStrings>
  </home>
  <home group="3">
    <form id="18000" form="MC" set="S2026PCE" number="2" setNumber="6" flags="0" copyType="2" maxCopies="0"/>
    <fields id="1900"><field id="VAL" kind="11"/></fields>
  </home>
  <home group="4">
    <form id="18000" form="KID" set="S2026PCE" number="3" setNumber="6" flags="0" copyType="4" maxCopies="0"
          string11="MC"/>
    <fields id="1900"><field id="KV" kind="11"/></fields>
  </home>
  <home group="5">
    <form id="18000" form="GRID" set="S2026PCE" number="4" setNumber="6" flags="0" copyType="1"/>
    <fields id="1900"><field id="F01" kind="11" flags="0x40"/><field id="F02" kind="11" flags="0x40"/><field id="F03" kind="11" flags="0x40"/>
      <field id="F04" kind="11" flags="0x40"/><field id="F05" kind="11" flags="0x40"/><field id="F06" kind="11" flags="0x40"/><field id="F07" kind="11" flags="0x40"/>
      <field id="F08" kind="11" flags="0x40"/><field id="F09" kind="11" flags="0x40"/><field id="F10" kind="11" flags="0x40"/><field id="F11" kind="11" flags="0x40"/>
      <field id="F12" kind="11" flags="0x40"/><field id="F13" kind="11" flags="0x40"/><field id="F14" kind="11" flags="0x40"/><field id="F15" kind="11" flags="0x40"/>
      <field id="F16" kind="11" flags="0x40"/><field id="F17" kind="11" flags="0x40"/></fields>
    <tables id="2000"><table id="GT" first="1" last="17" rows="5" label="1"/></tables>
  </home>
</template>)";

// The world loads this set next to kTemplate's, so it has a name and number of its own, S2026PCO
// and 7 against S2026PCE and 6. SetUp adds only S2026PCE to the entity; a test that wants this set
// has to add it itself.
inline const char kOtherTemplate[] = R"(<template byteOrder="0">
  <home group="1"><formSet id="18500" set="S2026PCO" number="7" flags="0"/><strings id="7000"><s></s></strings></home>
  <home group="2">
    <form id="18000" form="OTH" set="S2026PCO" number="1" setNumber="7" flags="0" copyType="1"/>
    <fields id="1900"><field id="X" kind="11"/></fields>
  </home>
</template>)";

// One script attribute assembled from routine source.
struct Script {
    // Bind is given a pointer into compiled.block, so the block is kept here and declared before
    // attribute. Members go in reverse order, which keeps the bytes valid for as long as the
    // attribute exists.
    tbScript::Script compiled;
    // Has the same number as the id of the script element that the constructor writes.
    zpcAttScript attribute{3500};
    // Takes the source of one or more routine elements and wraps it in a script element. A
    // constructor cannot use the ASSERT macros, so a failed step is recorded with EXPECT and
    // construction goes on; look at the first failure reported.
    explicit Script(const std::string& routines)
    {
        // Compile gets both the parsed node and the text it was parsed from, so the two are taken
        // from this one string.
        const std::string xml = "<script id=\"3500\">" + routines + "</script>";
        pugi::xml_document doc;
        doc.load_string(xml.c_str());
        std::string message;
        EXPECT_TRUE(tbScript::Compile(doc.child("script"), xml, compiled, message)) << message;
        EXPECT_TRUE(attribute.Bind(compiled.block.data(), uint32_t(compiled.block.size())).IsOK());
    }
    // The statements of the named routine (the caller owns them).
    zpcAttStatementList* Statements(const char* name) const
    {
        // The name leads to a number, the number to the routine, and the routine to its statement
        // list.
        uint16_t number = 0;
        EXPECT_TRUE(attribute.GetIndex().FindRoutineNumber(name, number)) << name;
        zpcAttRoutine routine;
        EXPECT_TRUE(attribute.GetRoutine(number, routine).IsOK());
        // Allocated before the statements are read and returned even when that fails, so the
        // result is never null. EvaluateIn shows the intended use: it goes straight into a
        // unique_ptr.
        auto* list = new zpcAttStatementList;
        EXPECT_TRUE(routine.GetStatementList(*list).IsOK());
        return list;
    }
};

// One stored value assembled from source, with its binding.
struct Value {
    // Holds the assembled bytes that value points at through SetData. It is declared first so that
    // it is destroyed last.
    tbScript::Bytes bytes;
    zpcAttValue value;
    explicit Value(const std::string& source)
    {
        std::string message;
        EXPECT_TRUE(tbScript::AssembleValue(source, bytes, message)) << source << ": " << message;
        value.SetData(bytes.data(), uint32_t(bytes.size()));
    }
    // The type of the argument decides which kind of element is read from the value. A failure is
    // recorded in the test and not returned, so the caller goes on with whatever element then
    // holds.
    template <class Element>
    void Bind(Element& element) const
    {
        EXPECT_TRUE(value.GetElement(element).IsOK());
    }
};

// Appends the numbers in the order given, so Path({2, 1}) has 2 first and then 1. An empty list
// gives a path without entries, not a null pointer. The object comes from new and is not freed
// here.
inline zccCopyPath* Path(std::initializer_list<uint16_t> numbers)
{
    auto* path = new zccCopyPath;
    for (uint16_t n : numbers)
        path->Append(n);
    return path;
}

// The error stays inside the function, so a failed conversion shows only in the text returned. The
// result is copied into a std::string before s goes out of scope.
inline std::string Text(const zpcGenericValue& v, uint16_t index = 1)
{
    zpError e(0);
    zpString s;
    v.GetText(e, s, index);
    return s.GetText();
}

// Every context of an error, printed.
inline std::string Printed(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, "\n");
    return out.str();
}

// The world is started once for the suite, while each test gets a new entity and form set from
// SetUp. The frame and the evaluator are members of the fixture object, which googletest builds
// anew for each test, so a binding does not pass from one test to the next.
class ScriptSuite : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({kTemplate, kOtherTemplate});
        // The default table belongs to the class zccValue and not to a world, so suites in the
        // same process share it. The check keeps a later suite from registering it again once the
        // number has changed.
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    void SetUp() override
    {
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, "S2026PCE");
        // The cache is static and would otherwise carry entries over from an earlier test, whose
        // forms are not the ones created here.
        zpcFieldInfoCache::Clear();
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, so the cache is emptied while the forms of
        // this test are still there.
        zpcFieldInfoCache::Clear();
        FormMLSuite::TearDown();
    }

    // The evaluator bound to the form set and the frame, with a copy path.
    zpcExpnEvaluator& Bound(std::initializer_list<uint16_t> path = {})
    {
        // Evaluate and EvaluateIn use this same evaluator but do not bind it. A test whose source
        // reads the form set or the copy path calls Bound first, and the binding then stays until
        // the next call. Without an argument the frame gets an empty path.
        frame.SetCopyPath(Path(path));
        evaluator.SetFrame(set, nullptr, &frame, nullptr);
        return evaluator;
    }
    // For source that stands on its own, without locals. An assembly failure is recorded by
    // Value's constructor, while an evaluation error is returned for the test to judge.
    zpError Evaluate(const std::string& source, zpcGenericValue& result)
    {
        Value v(source);
        zpError e(0);
        evaluator.Evaluate(e, v.value, result);
        return e;
    }
    // Evaluates source in a routine that declares decls (locals numbered from 1).
    zpError EvaluateIn(const std::string& decls, const std::string& source, zpcGenericValue& result)
    {
        // A local can be used only inside a routine that declares it, so the source becomes the
        // value of a builtin statement in a small routine V. The value is then taken out of the
        // statement and evaluated; the statement itself is not run.
        Script script("<routine name=\"V\" returns=\"none\" temporaries=\"1\">" + decls + "\nbuiltin " + source +
                      "</routine>");
        std::unique_ptr<zpcAttStatementList> list(script.Statements("V"));
        zpcAttBuiltInProcStatement statement;
        zpError e(0);
        // One GetNext call is made, so the statement used is the first one of the routine.
        EXPECT_TRUE(list->GetNext(e, statement)) << source;
        zpcAttValue value;
        // If the value cannot be taken out, this error is returned and result stays as the caller
        // passed it.
        e = statement.GetValue(value);
        if (e.IsOK())
            evaluator.Evaluate(e, value, result);
        return e;
    }
    // Resolves the address text against the form set of the test. The error is dropped, so the
    // test has to check the pointer.
    zccForm* Form(const char* address)
    {
        zpError e(0);
        zccFormAddress a(e, set, address, 0, 1);
        return a.FindForm(e);
    }
    zccForm* Add(const char* id, uint16_t copy) { return fvtest::FormMLWorld::AddForm(set, id, copy); }
    // The form's template is looked up by id in the form set and handed to the parent, as with KID
    // below a copy of MC. A failure is recorded, but the pointer is returned all the same.
    zccForm* AddChild(zccForm* parent, const char* id, uint16_t copy)
    {
        zpError e(0);
        zctForm* t = set->GetFormSetTemplate()->FindForm(zctFormID(id));
        zccForm* child = parent->CreateChildForm(e, zctFormID(id), copy, 0, 0, t, 0);
        EXPECT_TRUE(e.IsOK()) << e.GetCode();
        return child;
    }
    // Lets tests name a field by its template id, so they do not depend on the order of the
    // fields.
    static uint16_t Number(zccForm* form, const char* field)
    {
        zpError e(0);
        return form->GetFieldNumber(e, zctFormID(field));
    }
    // The field's text, "<none>" without a value.
    static std::string FieldText(zccForm* form, const char* field, uint16_t index = 0)
    {
        // The value pointer belongs to the form, so the text is copied into a std::string before
        // the values are unlocked.
        zpError e(0);
        form->LockValues(e);
        zccFormValue* v = form->GetValue(e, Number(form, field), index, false);
        std::string text = "<none>";
        if (v && v->HasStateFlags(zccFormValue::kStateHasValue)) {
            zpString out;
            static_cast<const zccValue&>(*v).GetText(e, out, 3);
            text = out.GetText();
        }
        form->UnlockValues();
        return text;
    }
    // The value is made as kind 11 whatever the field is, which fits the fields declared with that
    // kind, such as AMT, VAL and KV.
    static void SetField(zccForm* form, const char* field, uint16_t index, const char* text, uint16_t state = 1)
    {
        fvtest::FormMLWorld::Set(form, Number(form, field), index, fvtest::FormMLWorld::Text(11, text), state);
    }

    zccValueFormSet* set = nullptr;
    // Declared before the evaluator, which is given its address in Bound, so the evaluator is
    // destroyed first.
    zpcTestFrame frame;
    zpcExpnEvaluator evaluator;
};

}  // namespace pctest
