// Test support for the XML conversion: form sets whose conversion code is
// written as assembler source, an entity over them, and runs into memory.
#pragma once

#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/XMLConv/zxmlconvCodeSection.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace fvtest {

// Form F's fields: 1 NAME, 2 AMT, 3 DOLL, 4 CNT, 5 DAY, 6 DATE, 7-8 the table ROWS (ROWV, ROWN).
inline const char kXmlConvFormFields[] = R"(
    <fields id="1900">
      <field id="NAME" kind="7"/><field id="AMT" kind="11"/><field id="DOLL" kind="12"/>
      <field id="CNT" kind="10"/><field id="DAY" kind="5"/><field id="DATE" kind="4"/>
      <field id="ROWV" kind="11" flags="0x40"/><field id="ROWN" kind="7" flags="0x40"/>
    </fields>
    <tables id="2000"><table id="ROWS" first="7" last="8" rows="3" label="1"/></tables>)";

// Makes form F (copy 0) of the converted form set the current form.
inline const char kXmlConvCurrentF[] = R"(
          XmlFormStep 0 0
          XmlFormAddress 0 1
          XmlSetCurrentForm
)";

// A form set "S2026X<letter>" with form F and the conversion given: the
// code's children (<section>, <procedure>, <global>, ...), the form-set
// list entries (empty: the set itself with F) and more blocks of the header.
inline std::string XmlConvSet(char letter, int number, const std::string& code, const std::string& formSets = "",
                              const std::string& header = "")
{
    std::string id = std::string("S2026X") + letter;
    std::string n = std::to_string(number);
    std::string list = formSets.empty() ? "<formSet id=\"" + id + "\"><form id=\"F\"/></formSet>" : formSets;
    return "<template byteOrder=\"0\"><home group=\"1\"><formSet id=\"18500\" set=\"" + id + "\" number=\"" + n +
           "\" flags=\"0\" lname=\"Set " + letter + "\" sname=\"" + letter + "\"/><strings id=\"7000\"><s></s></strings>" + header +
           (code.empty() ? std::string() : "<xmlconvCode bank=\"0\">" + list + code + "</xmlconvCode>") +
           "</home><home group=\"2\"><form id=\"18000\" form=\"F\" set=\"" + id + "\" number=\"1\" setNumber=\"" + n +
           "\" flags=\"0\" copyType=\"1\" sname=\"F\" lname=\"Form F\"/>" + kXmlConvFormFields + "</home></template>";
}

// A main section that writes <Doc set="X"><Name>NAME of F</Name></Doc>.
inline std::string NameDocument(char letter)
{
    return std::string("<section>") + kXmlConvCurrentF +
           "OpTypeStringLiteral \"Doc\"\nXmlStartElement\nOpTypeStringLiteral \"set\"\nOpTypeStringLiteral \"" +
           letter + "\"\nXmlWriteAttribute\nOpTypeStringLiteral \"Name\"\nXmlField 0 NAME\nXmlWriteElement\n"
                    "XmlEndElement\n</section>";
}

// One conversion run into memory.
struct XmlConvRun {
    zpError error{Error_t_t(0)};
    std::string text;
    uint16_t depth = 0;
    std::string message;
};

inline XmlConvRun RunConversion(zccFormSet* formSet, zxmlconvInterruptCheck check = nullptr,
                                zxmlconvCodeSection** keep = nullptr)
{
    XmlConvRun run;
    zpError made(0);
    zosOMStream out(made, 65536, uint32_t(zosStream::kBinary | zosStream::kOutput));
    auto* section = new zxmlconvCodeSection(made, check);
    section->Run(run.error, formSet, &out);
    out.Flush();
    run.depth = uint16_t(section->GetInterpreter().GetStack().GetTop() + 1);
    run.message = section->GetInterpreter().GetMessage().GetText();
    section->GetInterpreter().ResetStack();
    if (keep)
        *keep = section;
    else
        delete section;
    if (zosExpandableBuffer* buffer = out.GetTarget())
        run.text.assign(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength());
    return run;
}

inline std::string ErrorText(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, " | ");
    return out.str();
}

}  // namespace fvtest
