// Test support for compiled e-file programs: a form set "FED" with a form W
// (NAME, and a table T of five rows of AMT integers), an e-file program and
// the e-file blocks each test gives, and a helper that runs the program into
// a memory stream and returns the text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/EFConv/efCdSctn.h"
#include "Src/High/SS/EFConv/efStream.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace eftest {

// The form-set list every program addresses W through: entry 0, form index 0.
inline const char kFormSetList[] = R"(<efFormSets id="3501"><set name="FED"><form id="W"/></set></efFormSets>)";

// Makes W the current form.
inline const char kCurrentW[] = "\nEfFormStep 0, 0\nEfFormAddress 0, 1\nEfSetCurrentForm\n";

// What a memory stream holds, flushed.
inline std::string StreamText(zefOFStream& stream)
{
    stream.Flush();
    std::unique_ptr<zosExpandableBuffer> buffer(stream.DetachMemoryBuffer());
    return buffer && buffer->GetData()
               ? std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetLength())
               : std::string();
}

struct ProgramRun {
    zpError error{0};
    std::string text;
    std::string failureText;
    uint16_t recordTotal = 0;
    std::string linkedName;
    uint16_t linkedIndex = 0;
    uint8_t linkedFlag = 0;
};

class EFileProgramWorld : public fvtest::EntityFixture {
protected:
    // code: the children of <efCode>; blocks: more blocks of the form set's header.
    // stateCode, when given, is the program of a second form set "ST" (form SW) in the entity;
    // stateBlocks and stateAttrs are more blocks and header attributes of ST.
    void Build(const std::string& code, const std::string& blocks = kFormSetList, const std::string& stateCode = "",
               const std::string& stateBlocks = "", const std::string& stateAttrs = "")
    {
        using fvtest::FormHome;
        using fvtest::HeaderHome;
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        ASSERT_TRUE(registered.IsOK());
        const std::string templates = fvtest::Template(
            HeaderHome(1, "FED", 1, "<efCode>" + code + "</efCode>" + blocks, "flags=\"65536\"") +
            FormHome(2, "W", "FED", 1, 1,
                     R"(<fields id="1900"><field id="NAME" kind="7"/><field id="AMT" kind="10" arrayed="1"/></fields>
                        <tables id="2000"><table id="T" first="2" last="2" rows="5" label="2"/></tables>
                        <words id="1510">1 1</words>
                        <tabOrder id="2110"><entry field="1" table="0"/></tabOrder>)" + mFormBlocks,
                     "copyType=\"1\"") +
            (stateCode.empty() ? std::string()
                               : HeaderHome(3, "ST", 2,
                                                "<efCode>" + stateCode + "</efCode>" +
                                                    R"(<efFormSets id="3501"><set name="ST"><form id="SW"/></set></efFormSets>)" +
                                                    stateBlocks,
                                                stateAttrs) +
                                     FormHome(4, "SW", "ST", 1, 2, R"(<fields id="1900"><field id="X" kind="7"/></fields>)",
                                              "copyType=\"1\"")) +
            mExtraHomes);
        zpError err(0);
        Write("ef.tpl", templates);
        OpenEntity(err);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        mTemplates = mEntities->GetFormSetTemplateList()->FindFormSet("FED");
        ASSERT_NE(mTemplates, nullptr);
        mSet = new zccValueFormSet(err, mEntity.get(), mTemplates);
        ASSERT_TRUE(err.IsOK()) << err.GetCode();
        Put("NAME", "Pat", 0);
        if (!stateCode.empty()) {
            zctFormSet* state = mEntities->GetFormSetTemplateList()->FindFormSet("ST");
            ASSERT_NE(state, nullptr);
            mState = new zccValueFormSet(err, mEntity.get(), state);
            ASSERT_TRUE(err.IsOK()) << err.GetCode();
        }
    }
    void TearDown() override
    {
        CloseEntity();
        fvtest::FormSetFolders::TearDown();
    }
    void Put(const char* field, const char* text, uint16_t row)
    {
        zpError err(0);
        zccValueLoader loader(mSet);
        loader.SetFieldText(err, zctFormID("W"), zctFormID(field), zpString(text), row, 1, 0);
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // Runs the form set's program into a memory stream.
    ProgramRun Run(const std::vector<uint16_t>* recordIds = nullptr, uint16_t includeMode = 0,
                   zefCancelCallback cancel = nullptr, uint8_t optionMode = 0, uint16_t linkedIndex = 65535,
                   zccFormSet* formSet = nullptr)
    {
        ProgramRun run;
        zpError err(0);
        zefCodeSection section(err, 0, zpString("host"), cancel);
        zefOFStream stream(err);
        EXPECT_TRUE(err.IsOK());
        section.SetOptionMode(err, optionMode);
        section.Convert(run.error, formSet ? formSet : mSet, linkedIndex, &stream, recordIds, includeMode);
        run.text = StreamText(stream);
        run.failureText = section.GetInterpreter().GetFailureText().GetText();
        run.recordTotal = section.GetRecords().GetTotal(0);
        run.linkedName = section.GetLinkedName().GetText();
        run.linkedIndex = section.GetLinkedIndex();
        run.linkedFlag = section.GetLinkedFlag();
        EXPECT_EQ(section.GetInterpreter().GetStackDepth(), 0) << "the stack is left empty";
        return run;
    }

    // Homes after the form sets' (compiled diagnostics, say), from group 5 on.
    std::string mExtraHomes;
    // More blocks of form W (e-file limits, say).
    std::string mFormBlocks;
    zctFormSet* mTemplates = nullptr;
    zccValueFormSet* mSet = nullptr;
    zccValueFormSet* mState = nullptr;
};

}  // namespace eftest
