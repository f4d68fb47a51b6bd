// Test support for value-form lifecycles: form set "LF" over a template with link
// fields, associated copies, row forms of a table and itemizable rows, and a
// persistent class to attach to fields and records.
//
//   P  single-copy: 1 LNK link (to C), 2 ROWL link in table LT (5 rows, to C),
//      3 TXT text, 4 AMT money in table AT (4 rows, itemizable)
//   C  associated to P, up to 9 copies: 1 X text
//   Q  single-copy: 1 QL link (to C)
//   W  multi-copy; M associated to W with one copy only, table ROWS over 1 RR
//      whose rows are forms R; R associated to W, up to 9 copies
//   N, S  like M and R, but the copies of S are the rows of N's table NR
//   ITEM  itemization form with a TTL title field
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFLink.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace lifetest {

enum PField : uint16_t { kLink = 1, kRowLink = 2, kText = 3, kAmount = 4 };

inline std::string Text(const zpError& err)
{
    return fvtest::ErrorText(err);
}

// An object of another subsystem attached to a field (kind 2) or a record (kind 1).
class Note : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 9001;
    Note(zpError& err, zccFormBase* form, uint16_t a, uint16_t b, uint32_t kind, uint16_t classId = kClassID,
         bool flag = true, bool storable = true)
        : zccPersistentBase(err, form, a, b, kind), mClassId(classId), mFlag(flag), mStorable(storable)
    {
    }
    // Attached to the form itself.
    Note(zpError& err, zccFormBase* form, uint16_t classId = kClassID)
        : zccPersistentBase(err, form), mClassId(classId), mFlag(true), mStorable(true)
    {
    }
    uint16_t GetClassID() const override { return mClassId; }
    bool TestFlagByte(uint8_t) const override { return mFlag; }
    bool IsStorable() const override { return mStorable; }

private:
    uint16_t mClassId;
    bool mFlag;
    bool mStorable;
};

class LifeTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        zccRegisterPersistentClasses();
        using fvtest::FormHome;
        const std::string toC = "43 20 20 20 20 20 20 20 58 20 20 20 20 20 20 20";
        const std::string pBlocks =
            R"(<fields id="1900"><field id="LNK" kind="22"/><field id="ROWL" kind="22" arrayed="1"/>
               <field id="TXT" kind="7"/><field id="AMT" kind="11" itemize="1" arrayed="1"/></fields>
               <tables id="2000"><table id="LT" first="2" last="2" rows="5" label="1"/>
               <table id="AT" first="4" last="4" rows="4" label="1"/></tables>
               <fieldRecords id="2150"><entry field="1">)" +
            toC + R"(</entry><entry field="2">)" + toC + R"(</entry></fieldRecords>)";
        const std::string qBlocks = R"(<fields id="1900"><field id="QL" kind="22"/></fields>
               <fieldRecords id="2150"><entry field="1">)" +
                                    toC + R"(</entry></fieldRecords>)";
        const std::string mBlocks = R"(<fields id="1900"><field id="RR" kind="7" arrayed="1"/></fields>
               <tables id="2000"><table id="ROWS" first="1" last="1" rows="65520" label="1" flags="1"/></tables>
               <fieldRecords id="2155"><entry field="1">52 20 20 20 20 20 20 20</entry></fieldRecords>)";
        const std::string nBlocks = R"(<fields id="1900"><field id="NN" kind="7" arrayed="1"/></fields>
               <tables id="2000"><table id="NR" first="1" last="1" rows="65520" label="1" flags="1"/></tables>
               <fieldRecords id="2155"><entry field="1">53 20 20 20 20 20 20 20</entry></fieldRecords>)";
        // Links its table to R but does not mark the rows as forms.
        const std::string uBlocks = R"(<fields id="1900"><field id="UU" kind="7" arrayed="1"/></fields>
               <tables id="2000"><table id="UR" first="1" last="1" rows="65520" label="1"/></tables>
               <fieldRecords id="2155"><entry field="1">52 20 20 20 20 20 20 20</entry></fieldRecords>)";
        Write("lf.tpl",
              fvtest::Template(
                  fvtest::HeaderHome(1, "LF", 1) + FormHome(2, "P", "LF", 1, 1, pBlocks, "copyType=\"1\"") +
                  FormHome(3, "C", "LF", 2, 1, R"(<fields id="1900"><field id="X" kind="7"/></fields>)",
                           "copyType=\"4\" string11=\"P\" maxCopies=\"9\"") +
                  FormHome(4, "Q", "LF", 3, 1, qBlocks, "copyType=\"1\"") +
                  FormHome(5, "W", "LF", 4, 1, "", "copyType=\"2\" maxCopies=\"5\"") +
                  FormHome(6, "M", "LF", 5, 1, mBlocks, "copyType=\"4\" string11=\"W\" maxCopies=\"1\"") +
                  FormHome(7, "R", "LF", 6, 1, "", "copyType=\"4\" string11=\"W\" maxCopies=\"9\"") +
                  FormHome(8, "ITEM", "LF", 7, 1, R"(<fields id="1900"><field id="TTL" kind="7"/></fields>)",
                           "copyType=\"8\"") +
                  FormHome(9, "N", "LF", 8, 1, nBlocks, "copyType=\"4\" string11=\"W\" maxCopies=\"1\"") +
                  FormHome(10, "S", "LF", 9, 1, "",
                           "copyType=\"4\" string11=\"W\" maxCopies=\"9\" flags=\"8\" string14=\"N\" "
                           "string15=\"NR\"") +
                  FormHome(11, "U", "LF", 10, 1, uBlocks, "copyType=\"4\" string11=\"W\" maxCopies=\"1\"")));
        Open("LF");
    }
    static zpError Delete(zccFormBase* form)
    {
        zpError err(0);
        form->Delete(err);
        return err;
    }
};

}  // namespace lifetest
