// The diagnostics attributes' version check and the byte shapes of their elements and statements.
#include <gtest/gtest.h>

#include <memory>

#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Src/Low/AT/Diagnstc/dgAtCode.h"
#include "Src/Low/AT/Diagnstc/dgAtVers.h"
#include "Src/Low/AT/Diagnstc/dlAtMult.h"
#include "Src/Low/AT/Diagnstc/dlAtRevw.h"
#include "Src/Low/P/Primary/pString.h"
#include "Tools/TemplateBuilder/TemplateDiagnostics.h"
#include "Tools/TemplateBuilder/TemplateScript.h"

namespace {

std::string Printed(const zpError& e)
{
    std::ostringstream out;
    e.Print(out, "\n");
    return out.str();
}

TEST(DiagnosticsVersion, TheCheckAsATable)
{
    struct Case {
        uint32_t engine, attribute, needed;
        Error_t_t code;
    } cases[] = {
        {0x03608001, 0x03608001, 0, 0},                    // equal
        {0x01008000, 0x01008000, 0x02000000, 0},           // equal, whatever it needs
        {0x03608001, 0x03608000, 0, kdgErrCodeTooOld},     // one below
        {0x03608001, 0x03708000, 0x03608001, 0},           // newer, needing this engine
        {0x03608001, 0x03708000, 0x03708000, kdgErrEngineTooOld},
    };
    for (const Case& c : cases) {
        zpError e(0);
        CheckAttributeVersion(e, c.engine, c.engine, c.attribute, c.needed, "test");
        EXPECT_EQ(e.GetCode(), c.code) << std::hex << c.attribute;
        if (c.code != 0) {
            EXPECT_NE(Printed(e).find("Src/Low/AT/PsudCalc/pcAtVUtl"), std::string::npos) << Printed(e);
        }
    }
}

TEST(DiagnosticsVersion, TooOldAnEngineSaysBothNumbersInDecimal)
{
    zpError e(0);
    CheckAttributeVersion(e, 0x03608001, 0x03608001, 0x03708000, 0x03708000, "Diagnostic Procedure/Routine Code");
    ASSERT_EQ(e.GetCode(), kdgErrEngineTooOld);
    EXPECT_NE(Printed(e).find("Engine version is too old. Engine is: " + std::to_string(0x03608001u) +
                              " Attribute is: " + std::to_string(0x03708000u)),
              std::string::npos)
        << Printed(e);
}

TEST(DiagnosticsVersion, TheLastFailureIsKeptUntilTheNextSuccess)
{
    zpError e(0);
    CheckAttributeVersion(e, 0x03608001, 0x03608001, 0x03000000, 7, "x");
    zdgVersionFailure failure;
    EXPECT_TRUE(GetLastVersionFailure(failure));
    EXPECT_EQ(failure.engine, 0x03608001u);
    EXPECT_EQ(failure.oldestAccepted, 0x03608001u);
    EXPECT_EQ(failure.attribute, 0x03000000u);
    EXPECT_EQ(failure.needed, 7u);
    zpError ok(0);
    CheckAttributeVersion(ok, 1, 1, 1, 0, "x");
    EXPECT_FALSE(GetLastVersionFailure(failure));
    EXPECT_EQ(failure.attribute, 0u);
}

TEST(DiagnosticsVersion, FormattedVersions)
{
    struct Case {
        uint32_t version;
        const char* text;
    } cases[] = {
        {0x01008000, "1.0"}, {0x03608001, "3.6"}, {0x01700000, "1.7e"},
        {0x01204005, "1.2a5"}, {0x02158000, "2.1.5"}, {0x12306000, "12.3b"},
    };
    for (const Case& c : cases) {
        zpString text;
        FormatVersion(c.version, text);
        EXPECT_STREQ(text.GetText(), c.text) << std::hex << c.version;
    }
}

TEST(DiagnosticsVersion, AHeaderTooShortIsAttributeWithoutData)
{
    const uint8_t bytes[] = {0x01, 0x00, 0x80};
    zpError e(0);
    CheckAttributeHeader(e, bytes, sizeof bytes, kdgBlockIndexVersion, "x", "file");
    EXPECT_EQ(e.GetCode(), 203);
}

TEST(DiagnosticsStatements, MultiActionSizes)
{
    const uint8_t errors[] = {103, 1, 0, 7, 0, 0};
    const uint8_t entered[] = {103, 0, 0, 0};
    zdlAttMultiActionStatement s;
    s.SetData(errors, sizeof errors);
    EXPECT_EQ(s.GetSize(), 6u);
    EXPECT_EQ(s.GetServerKind(), 1);
    EXPECT_EQ(s.GetOptionWord(), 7);
    EXPECT_EQ(s.GetAddressCount(), 0);
    zpcAttFormAddress address;
    EXPECT_EQ(s.GetAddress(0, address).GetCode(), 6) << "no list";
    s.SetData(entered, sizeof entered);
    EXPECT_EQ(s.GetSize(), 4u);
    EXPECT_EQ(s.GetOptionWord(), 1) << "only kind 1 has an option word";
    // Cut short: it cannot be measured.
    s.SetData(errors, 4);
    EXPECT_EQ(s.GetSize(), kAttElemUnreadable);
}

TEST(DiagnosticsStatements, ActionAndCategoryStatements)
{
    zdlRegisterStatementSizes();
    const uint8_t action[] = {100, 0, 0};
    zdlAttActionStatement a;
    EXPECT_EQ(a.GetActionWord(), 1) << "unbound it is information";
    a.SetData(action, sizeof action);
    EXPECT_EQ(a.GetActionWord(), 0);
    EXPECT_EQ(zpcStatementSize(action, sizeof action), 3u);
    // category "Errors" const 2
    const uint8_t category[] = {101, 0, 6, 'E', 'r', 'r', 'o', 'r', 's', 2, 0, 0, 2, 0};
    EXPECT_EQ(zpcStatementSize(category, sizeof category), sizeof category);
    zdlAttCategoryBeginStatement c;
    c.SetData(category, sizeof category);
    zpcAttLiteral title;
    ASSERT_TRUE(c.GetTitleLiteral(title));
    zpString text;
    EXPECT_TRUE(title.GetText(text).IsOK());
    EXPECT_STREQ(text.GetText(), "Errors");
    EXPECT_EQ(zpcStatementSize(category, sizeof category - 1), kAttElemUnreadable);
    const uint8_t end[] = {102};
    EXPECT_EQ(zpcStatementSize(end, 1), 1u);
}

TEST(DiagnosticsDeclarations, AHelpDeclarationWithoutFlagIsOneByte)
{
    const uint8_t none[] = {0, 9, 9};
    zdlAttHelpDeclaration d;
    d.SetData(none, sizeof none);
    EXPECT_EQ(d.GetSize(), 1u);
    EXPECT_EQ(d.GetValueCount(), 0);
    zpcAttValue v;
    EXPECT_FALSE(d.GetNextValue(v));
}

// A diagnostic routine element written by the builder.
std::vector<uint8_t> DiagnosticElement(const std::string& attributes, const std::string& body = "end")
{
    const std::string xml = "<diagnosticCode group=\"G\"><diagnostic name=\"D\" " + attributes + ">" + body +
                            "</diagnostic></diagnosticCode>";
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    std::vector<tbDiagnostics::Block> blocks;
    std::string message;
    EXPECT_TRUE(tbDiagnostics::Compile(doc.first_child(), blocks, message)) << message;
    // 3402: header, two offsets, the procedure list, then the diagnostic list (32-bit offsets).
    const std::vector<uint8_t>& code = blocks.at(1).second;
    const uint8_t* body8 = code.data() + 8;
    const uint32_t list = uint32_t(body8[2] | body8[3] << 8);
    const uint8_t* entries = body8 + list;
    const uint32_t first = uint32_t(entries[2] | entries[3] << 8 | entries[4] << 16 | entries[5] << 24);
    return std::vector<uint8_t>(entries + first, code.data() + code.size());
}

TEST(DiagnosticsDeclarations, ARoutineWithoutDeclarationsStillHasItsMessage)
{
    const std::vector<uint8_t> bytes = DiagnosticElement("");
    zdlAttDiagnosticRoutine routine;
    routine.SetData(bytes.data(), uint32_t(bytes.size()));
    EXPECT_FALSE(routine.IsDamaged());
    EXPECT_EQ(routine.GetSize(), bytes.size());
    uint16_t flag = 9;
    EXPECT_EQ(routine.ReleaseFieldDeclaration(flag), nullptr);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(routine.ReleaseHelpTextDeclaration(), nullptr);
    EXPECT_EQ(routine.ReleaseCallDeclaration(), nullptr);
    EXPECT_EQ(routine.ReleaseHelpReferenceDeclaration(), nullptr);
    std::unique_ptr<zdlAttDiagnosticUIDeclaration> message(routine.ReleaseMessageDeclaration());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetCount(), 0);
    EXPECT_EQ(routine.ReleaseMessageDeclaration(), nullptr) << "released once";
}

TEST(DiagnosticsDeclarations, EveryDeclarationReadsBackAndCutsAreDamage)
{
    const std::vector<uint8_t> bytes =
        DiagnosticElement("code1=\"4\" code2=\"5\" message='lit 2 \"a\", const 3' help='lit 2 \"Help\"' "
                          "field=\"{W2 copy const 1}.SSN\" fieldFlag=\"2\" call='0 0 \"\" \"Topic\" (const 1, const 2)'");
    zdlAttDiagnosticRoutine routine;
    routine.SetData(bytes.data(), uint32_t(bytes.size()));
    ASSERT_FALSE(routine.IsDamaged());
    EXPECT_EQ(routine.GetFirstCodeWord(), 4);
    EXPECT_EQ(routine.GetSecondCodeWord(), 5);
    uint16_t flag = 0;
    std::unique_ptr<zpcAttFormFieldAddress> field(routine.ReleaseFieldDeclaration(flag));
    EXPECT_TRUE(field);
    EXPECT_EQ(flag, 2);
    std::unique_ptr<zdlAttHelpDeclaration> help(routine.ReleaseHelpTextDeclaration());
    ASSERT_TRUE(help);
    EXPECT_EQ(help->GetValueCount(), 1);
    std::unique_ptr<zpcAttCallStatement> call(routine.ReleaseCallDeclaration());
    ASSERT_TRUE(call);
    zpString first, second;
    EXPECT_TRUE(call->GetNames(first, second).IsOK());
    EXPECT_STREQ(second.GetText(), "Topic");
    EXPECT_EQ(call->GetArgumentCount(), 2);
    std::unique_ptr<zdlAttDiagnosticUIDeclaration> message(routine.ReleaseMessageDeclaration());
    EXPECT_EQ(message->GetCount(), 2);
    // Every cut of the element is damage, never a read past it.
    for (size_t n = 1; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
        zdlAttDiagnosticRoutine r;
        r.SetData(cut.data(), uint32_t(cut.size()));
        EXPECT_TRUE(r.IsDamaged()) << n;
    }
}

TEST(DiagnosticsDeclarations, ContentControlCodes)
{
    for (uint8_t b : {0, 1, 15})
        EXPECT_TRUE(IsContentControlCode(b)) << int(b);
    for (uint8_t b : {9, 10, 13, 16, 65})
        EXPECT_FALSE(IsContentControlCode(b)) << int(b);
}

TEST(DiagnosticsDeclarations, ReviewInformation)
{
    const uint8_t bytes[] = {3, 0, 2, 'T', 'i', 1, 'D', 5, 0, 6, 0, 1, 1, 2, 1};
    zdlAttReviewInfo info;
    info.SetData(bytes, sizeof bytes);
    EXPECT_EQ(info.GetSize(), sizeof bytes);
    zpString title, description;
    EXPECT_TRUE(info.GetTitle(title).IsOK());
    EXPECT_TRUE(info.GetDescription(description).IsOK());
    EXPECT_STREQ(title.GetText(), "Ti");
    EXPECT_STREQ(description.GetText(), "D");
    EXPECT_EQ(info.GetNumberWord(), 3);
    EXPECT_EQ(info.GetFirstReviewWord(), 5);
    EXPECT_EQ(info.GetSecondReviewWord(), 6);
    EXPECT_EQ(info.GetFilingCheckLevel(), 1);
    EXPECT_EQ(info.GetOptionFlag(), 1);
    EXPECT_EQ(info.GetKindByte(), 2);
    EXPECT_EQ(info.GetReviewFlag(), 1);
    info.SetData(bytes, sizeof bytes - 1);
    EXPECT_EQ(info.GetSize(), kAttElemUnreadable);
    EXPECT_EQ(info.GetTitle(title).GetCode(), kpcPastBlock);
}

}  // namespace

namespace {

// Every cut and every changed byte of a code block reads as a coded error or as routines, never past it.
TEST(DiagnosticsCode, DamagedBlocksAreReadSafely)
{
    const std::string xml = "<diagnosticCode group=\"G\"><procedure name=\"P\">end</procedure>"
                            "<diagnostic name=\"D\" message='lit 2 \"m\"' field=\"{W2}.SSN\">"
                            "category \"C\" const 1\nmultiaction 1 option 0 forms {W2}\naction error\nendcategory\nend"
                            "</diagnostic></diagnosticCode>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    std::vector<tbDiagnostics::Block> blocks;
    std::string message;
    ASSERT_TRUE(tbDiagnostics::Compile(doc.first_child(), blocks, message)) << message;
    const std::vector<uint8_t> code = blocks.at(1).second;
    auto walk = [](const std::vector<uint8_t>& bytes) {
        zdgAttCode attribute;
        if (attribute.Bind(bytes.data(), uint32_t(bytes.size())).IsError())
            return;
        for (uint16_t i = 0; i < attribute.GetDiagnosticCount(); ++i) {
            zdlAttDiagnosticRoutine routine;
            if (!attribute.ReadDiagnostic(i, routine))
                continue;
            std::unique_ptr<zdlAttDiagnosticUIDeclaration> m(routine.ReleaseMessageDeclaration());
            zpcAttValue v;
            for (uint16_t k = 0; m && k < m->GetCount(); ++k)
                m->GetAt(k, v);
            zpcAttStatementList list;
            zpcAttStatementBase s;
            zpError e(0);
            if (routine.GetStatementList(list).IsOK())
                while (list.GetNext(e, s)) {
                }
        }
        for (uint16_t i = 0; i < attribute.GetProcedureCount(); ++i) {
            zpcAttRoutine routine;
            attribute.ReadProcedure(i, routine);
        }
    };
    walk(code);
    for (size_t n = 0; n < code.size(); ++n) {
        walk(std::vector<uint8_t>(code.begin(), code.begin() + long(n)));
        for (uint8_t value : {uint8_t(0), uint8_t(0xFF), uint8_t(code[n] + 1)}) {
            std::vector<uint8_t> changed = code;
            changed[n] = value;
            walk(changed);
        }
    }
    zdgAttCode whole;
    EXPECT_TRUE(whole.Bind(code.data(), uint32_t(code.size())).IsOK());
    EXPECT_EQ(whole.GetDiagnosticCount(), 1);
    EXPECT_EQ(whole.GetProcedureCount(), 1);
}

}  // namespace
