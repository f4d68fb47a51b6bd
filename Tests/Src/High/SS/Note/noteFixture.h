// Test support: one value form set with a form of plain fields and a two-row table, for the notes.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/SS/Note/nNoteMgr.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"
#include "Tests/Src/High/CC/CoreIO/ccStreamBytes.h"

namespace notetest {

// Form "N": A (1), B (2), the table TB of rows 1-2 over T1 (3) and T2 (4); a
// second-group field H (5). Tab order: A, the table's rows, B.
inline const char kFormBlocks[] = R"(<fields id="1900">
  <field id="A" kind="10"/><field id="B" kind="10"/><field id="T1" kind="10" flags="0x40"/>
  <field id="T2" kind="10" flags="0x40"/></fields>
  <fields id="1901"><field id="H" kind="10"/></fields>
  <tables id="2000"><table id="TB" first="3" last="4" rows="2" label="1"/></tables>
  <pickLists id="2170"><entry field="1"><choice value="S" text="Single"/><choice value="M" text="Married"/></entry>
  </pickLists>
  <tabOrder id="2110"><entry field="1" table="0"/><entry field="65000" table="0"/><entry field="2" table="0"/>
    <tableOrder value="1">3 4</tableOrder></tabOrder>)";

enum : uint16_t { kA = 1, kB = 2, kT1 = 3, kT2 = 4, kH = 5 };

class NoteWorld : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("n.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1) +
                                        fvtest::FormHome(2, "N", "V", 1, 1, kFormBlocks, "copyType=\"1\"") +
                                        fvtest::FormHome(3, "M", "V", 2, 1, kFormBlocks, "copyType=\"2\"") +
                                        fvtest::FormHome(4, "X", "V", 3, 1, kFormBlocks,
                                                         "copyType=\"1\" flags=\"4\"")));
        Open("V");
        mFactory = zccEntity::SetFormSetFactory(&zccValueFormSet::CreateForReading);
    }
    void TearDown() override
    {
        fvtest::ValueWorld::TearDown();
        zccEntity::SetFormSetFactory(mFactory);
    }
    // A form without values is not written to the data file.
    static void Fill(zccValueForm* form)
    {
        zpError err(0);
        form->SetValue(err, kB, 0, Number(7), 0, nullptr, 0, 0xFFFF, 0xFF);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }
    // The entity stored as a data file.
    Bytes StoreEntity()
    {
        zpError err(0);
        zosOMStream out(err, 256, zosStream::kBinary | zosStream::kOutput);
        mEntity->Store(err, out, nullptr, 1, 0, nullptr, nullptr, 0);
        EXPECT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
        return BytesOf(out);
    }
    // Replaces the form set by a fresh one of the same template.
    void FreshFormSet()
    {
        mSet.reset();
        fvtest::DeleteFormSets(mEntity.get());
        zpError err(0);
        zpString id;
        id.Assign("V");
        mSet = std::make_unique<zccValueFormSet>(err, mEntity.get(), id, std::string());
        ASSERT_TRUE(err.IsOK()) << fvtest::ErrorText(err);
    }

    zccEntity::FormSetFactory mFactory = nullptr;
};

} // namespace notetest
