// Test support for the print helper: a small template folder of four form sets.
//
// S2026PH (primary kind, mapped "PHMAP", primary form MAIN): MAIN with the
// sub-form KID under it, HIDE (never printed), COMP (compliance), PM (the
// postmark form, never printed), DOC (e-file paperwork, printed with data).
// S2026PHB: no primary form, no mapped id, a short name in Windows-1252 ("Jos\xE9 set"). S2026PHR refers to S2026PHT.
// S2026PHX has no form-set strings at all.
#pragma once

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/FE/Facades/feQDVPrintHelper.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"
#include "Tests/Support/TempFolder.h"

namespace phtest {

inline std::string FormHome(int group, const char* id, const char* set, int number, const std::string& attrs,
                            const std::string& blocks)
{
    return "<home group=\"" + std::to_string(group) + "\"><form id=\"18000\" form=\"" + id + "\" set=\"" + set +
           "\" number=\"" + std::to_string(number) + "\" setNumber=\"1\" " + attrs + "/>" +
           R"(<fields id="1900"><field id="__POR__" kind="3"/><field id="A" kind="7"/></fields>)" +
           R"(<tabOrder id="2110"><entry field="2" table="0"/></tabOrder>)" + blocks +
           "</home>";
}

// String 0 and string 20 of the form-set strings.
// String 0, string 19 (interface version), 20 (mapped id) and 22 (CID version) of the form-set strings.
inline std::string SetStrings(const char* primary, const char* mapped, const char* version = "")
{
    std::string out = "<strings id=\"7000\"><s>" + std::string(primary) + "</s>";
    for (int i = 1; i < 19; ++i)
        out += "<s/>";
    return out + "<s>" + version + "</s><s>" + mapped + "</s><s>7</s><s>" + version + "</s></strings>";
}

inline std::string Capability(int value)
{
    return "<u32 id=\"4135\">" + std::to_string(value) + "</u32>";
}

const char kAlways[] = "print=\"CWFP02LC44444.\"";
const char kWithData[] = "print=\"CWFP02LC33333.\"";

inline std::string MainSet()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\">") +
           R"(<formSet id="18500" set="S2026PH" number="1" flags="65536" lname="Print helper" sname="PH set"/>)" +
           SetStrings("MAIN", "PHMAP", "4.1") +
           // e-file paperwork: DOC when its field A is filled, one copy; COMP twice when part of the return.
           R"(<efPrintDetails id="4159"><entry form="DOC" field="A" copies="1"/>)" +
           R"(<entry form="COMP" copies="2"/></efPrintDetails>)" +
           // miscellaneous forms: the postmark form PM.
           R"(<miscForms id="4278"><form id="PM"/></miscForms>)" +
           // a named field: "My Name" in the generic context is KID's field A.
           R"(<namedAddresses id="4195"><address form="KID" field="A" name="0MY NAME"/></namedAddresses>)" +
           "</home>" +
           FormHome(2, "MAIN", "S2026PH", 1,
                    std::string("copyType=\"1\" number9=\"1\" sname=\"Main\" lname=\"Main form\" ") + kAlways,
                    Capability(0)) +
           FormHome(3, "KID", "S2026PH", 2,
                    std::string("copyType=\"4\" number9=\"2\" flags=\"16384\" string11=\"MAIN\" sname=\"Kid\" ") +
                        "description=\"Supporting detail\" " + kAlways,
                    Capability(1)) +
           FormHome(4, "HIDE", "S2026PH", 3, std::string("copyType=\"1\" number9=\"3\" flags=\"4\" ") + kAlways,
                    Capability(0)) +
           FormHome(5, "COMP", "S2026PH", 4, std::string("copyType=\"1\" number9=\"4\" sname=\"Comp\" ") + kAlways,
                    Capability(2)) +
           FormHome(6, "PM", "S2026PH", 5, std::string("copyType=\"1\" number9=\"5\" flags=\"4\" ") + kWithData,
                    Capability(0)) +
           FormHome(7, "DOC", "S2026PH", 6, std::string("copyType=\"2\" number9=\"6\" sname=\"Doc\" ") + kWithData,
                    Capability(0)) +
           "</template>";
}

inline std::string PlainSet()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\">") +
           R"(<formSet id="18500" set="S2026PHB" number="2" flags="0" lname="Plain" sname="Jos)" "\xE9" R"( set"/>)" +
           SetStrings("", "") + "</home>" +
           FormHome(2, "B1", "S2026PHB", 1, std::string("copyType=\"1\" number9=\"1\" sname=\"B one\" ") + kAlways,
                    Capability(0)) +
           "</template>";
}

inline std::string ReferringSet()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\">") +
           R"(<formSet id="18500" set="S2026PHR" number="3" flags="2048" lname="Referring" sname="Ref"/>)" +
           R"(<strings id="1400"><s>S2026PHT</s></strings>)" + SetStrings("", "") + "</home>" +
           FormHome(2, "T1", "S2026PHR", 1, std::string("copyType=\"1\" number9=\"1\" ") + kAlways,
                    Capability(0) + R"(<aliasMap id="1500"><form id="T1"/><field form="0" field="1" flags="1"/>
                        <field form="0" field="2" flags="1"/></aliasMap>)") +
           "</template>";
}

inline std::string TargetSet()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\">") +
           R"(<formSet id="18500" set="S2026PHT" number="4" flags="0" lname="Target" sname="Tgt"/>)" +
           R"(<strings id="1400"><s></s><s>S2026PHR</s></strings>)" + SetStrings("T1", "TMAP") + "</home>" +
           FormHome(2, "T1", "S2026PHT", 1, std::string("copyType=\"1\" number9=\"1\" ") + kAlways, Capability(0)) +
           "</template>";
}

// A private folder removed with what it holds.
struct Scratch {
    Scratch()
    {
        std::string patternText = fvtest::TempPattern("PrintHelper");
        char* pattern = patternText.data();
        const char* made = ::mkdtemp(pattern);
        // Never a shared folder in its place: a test that cannot have its own fails.
        if (made == nullptr)
            throw std::runtime_error("cannot make a scratch folder");
        dir = made;
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::string dir;
};

// A form set without form-set strings: the primary rule cannot read string 0.
inline std::string BareSet()
{
    return std::string("<template byteOrder=\"0\"><home group=\"1\">") +
           R"(<formSet id="18500" set="S2026PHX" number="5" flags="0" lname="Bare" sname="Bare"/>)" + "</home>" +
           FormHome(2, "X1", "S2026PHX", 1, std::string("copyType=\"1\" number9=\"1\" ") + kAlways, Capability(0)) +
           "</template>";
}

// The code and every context text of what f throws.
struct Thrown {
    Error_t_t code = 0;
    std::vector<std::string> texts;
    bool Has(const std::string& text) const
    {
        for (const std::string& t : texts)
            if (t.find(text) != std::string::npos)
                return true;
        return false;
    }
};

inline std::vector<std::string> ContextTexts(const zpErrorContextBase* context)
{
    std::vector<std::string> texts;
    for (; context != nullptr; context = context->GetNext()) {
        std::ostringstream out;
        context->Print(out);
        texts.push_back(out.str());
    }
    return texts;
}

template <typename F>
Thrown Catch(F&& f)
{
    Thrown thrown;
    try {
        f();
    } catch (const zpExceptionBase& e) {
        thrown.code = e.GetErrorCode();
        thrown.texts = ContextTexts(e.GetContexts());
        return thrown;
    }
    ADD_FAILURE() << "nothing was thrown";
    return thrown;
}

inline std::vector<std::string> ErrorTexts(const zpError& error)
{
    return error.GetException() != nullptr ? ContextTexts(error.GetException()->GetContexts())
                                           : std::vector<std::string>();
}

class PrintHelperSuite : public fvtest::FormMLSuite {
protected:
    static void SetUpTestSuite() { StartWorld({MainSet(), PlainSet(), ReferringSet(), TargetSet(), BareSet()}); }
    void SetUp() override { entity = world->NewEntity(); }

    zccValueFormSet* Main() { return world->AddFormSet(*entity, "S2026PH"); }
    static zccValueForm* Add(zccValueFormSet* set, const char* id, uint16_t copy = 0)
    {
        return fvtest::FormMLWorld::AddForm(set, id, copy);
    }
    static zccValueForm* Child(zccForm* parent, const char* id, uint16_t copy = 0)
    {
        zpError error(0);
        zctForm* t = parent->GetFormSet()->GetFormSetTemplate()->FindForm(zctFormID(id));
        zccForm* form = parent->CreateChildForm(error, zctFormID(id), copy, 0, 0, t, 0);
        EXPECT_EQ(error.GetCode(), 0) << id;
        return zccValueForm::DynamicCast(form);
    }
    // Field 1 is "__POR__", field 2 "A".
    static void MarkPartOfReturn(zccForm* form)
    {
        fvtest::FormMLWorld::Set(form, 1, 0, fvtest::FormMLWorld::Number(3, 1), 1);
    }
    static void Fill(zccForm* form, const char* text = "x")
    {
        fvtest::FormMLWorld::Set(form, 2, 0, fvtest::FormMLWorld::Text(7, text), 1);
    }
};

inline std::string IdOf(const zccForm* form)
{
    char id[9];
    form->GetFormID().GetText(id);
    return id;
}

inline std::string Ids(const std::vector<zccForm*>& forms)
{
    std::string out;
    for (const zccForm* form : forms)
        out += (out.empty() ? "" : " ") + IdOf(form);
    return out;
}

}  // namespace phtest
