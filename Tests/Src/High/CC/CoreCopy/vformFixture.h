// Test support: an entity with one value form set over a small template, and an event recorder.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/Primary/pDate.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace vformtest {

// Field numbers of form "F".
enum Field : uint16_t {
    kNum = 1,     // number (type 10)
    kText = 2,    // text (7)
    kDate = 3,    // date with the century fix (4)
    kPlainDate = 4,
    kSingle = 5,  // single-choice header, members 6-8
    kSingle1 = 6,
    kSingle2 = 7,
    kSingle3 = 8,
    kMulti = 9,  // multiple-choice header, members 10-12
    kMulti1 = 10,
    kMulti2 = 11,
    kMulti3 = 12,
    kArr = 13,  // arrayed, table T1 of 4 rows
    kArr2 = 14,
    kMoney = 15,  // money (11)
    kPor = 16,    // "__POR__"
    kLimited = 17,  // number with limits 0..99
    kFieldCount = 17,
};

inline const char kFormFields[] = R"(<fields id="1900">
  <field id="NUM" kind="10"/><field id="TXT" kind="7"/><field id="DT" kind="4" flags="0x10"/>
  <field id="DT2" kind="4"/><field id="SC" kind="1"/><field id="SC1" kind="3"/><field id="SC2" kind="3"/>
  <field id="SC3" kind="3"/><field id="MC" kind="2"/><field id="MC1" kind="3"/><field id="MC2" kind="3"/>
  <field id="MC3" kind="3"/><field id="ARR" kind="10" flags="0x40"/><field id="ARR2" kind="11" flags="0x40"/>
  <field id="MON" kind="11"/><field id="__POR__" kind="10"/><field id="LIM" kind="10"/></fields>
  <tables id="2000"><table id="T1" first="13" last="14" rows="4" label="1"/></tables>
  <limits id="2160"><entry field="17" lower="0" upper="99"/></limits>)";

inline std::string Text(const zpError& err)
{
    return fvtest::ErrorText(err);
}

// Records every event it hears.
class Recorder : public zccEventTargetBase {
public:
    struct Heard {
        uint16_t type;
        uint16_t table;
        uint16_t field;
        uint16_t row;
        uint16_t changed;  // value-change events: presence changed
        uint32_t data;     // value-change events: the value's data (0 without one)
    };
    zpError HandleEvent(zccEvent& event) override
    {
        Heard h{event.GetType(), event.GetContext().GetTableNumber(), event.GetContext().GetFieldNumber(),
                event.GetContext().GetRowNumber(), 0, 0};
        if (auto* change = dynamic_cast<zccFormValueChangeEvent*>(&event)) {
            h.changed = change->GetChangedFlag();
            h.data = change->GetValue() != nullptr ? change->GetValue()->GetData() : 0;
        }
        heard.push_back(h);
        return zpError(0);
    }
    size_t Count(uint16_t type) const
    {
        size_t n = 0;
        for (const Heard& h : heard)
            n += h.type == type ? 1 : 0;
        return n;
    }
    std::vector<Heard> Of(uint16_t type) const
    {
        std::vector<Heard> out;
        for (const Heard& h : heard)
            if (h.type == type)
                out.push_back(h);
        return out;
    }
    std::vector<Heard> heard;
};

class ValueFormTest : public fvtest::ValueWorld {
protected:
    void SetUp() override
    {
        fvtest::ValueWorld::SetUp();
        Write("v.tpl", fvtest::Template(fvtest::HeaderHome(1, "V", 1) +
                                        fvtest::FormHome(2, "F", "V", 1, 1, kFormFields, "copyType=\"1\"") +
                                        fvtest::FormHome(3, "M", "V", 2, 1, R"(<fields id="1900"><field id="A" kind="10"/></fields>)",
                                                         "copyType=\"2\" maxCopies=\"9\"") +
                                        fvtest::FormHome(4, "E", "V", 3, 1, kFormFields, "copyType=\"1\" flags=\"4\"")));
        Open("V");
    }
    void TearDown() override
    {
        if (mEntities)
            mEntities->SetValueHandler(nullptr);
        fvtest::ValueWorld::TearDown();
    }
    zccValueForm* Make(const char* id = "F", uint16_t copy = 0) { return Top(id, copy); }
    // A heap value for SetValue (which takes it over).
    static zccValue* Choice(uint8_t type, uint32_t data)
    {
        zpError err(0);
        return new zccValue(err, type, data, 0);
    }
    static zccValue* Date(uint16_t month, uint16_t day, uint16_t year)
    {
        zpError err(0);
        zpDate date(err, month, day, year);
        return new zccValue(err, 4, date, 0);
    }
    // Sets with the full masks; the error code.
    static Error_t_t Set(zccValueForm* form, uint16_t field, uint16_t index, zccValue* value, uint16_t state = 0,
                         uint8_t flags = 0)
    {
        zpError err(0);
        form->SetValue(err, field, index, value, state, nullptr, flags, 0xFFFF, 0xFF);
        return err.GetCode();
    }
    static zccFormValue* Entry(zccValueForm* form, uint16_t field, uint16_t index = 0)
    {
        zpError err(0);
        return form->GetValue(err, field, index, true);  // the caller holds the lock or only reads numbers
    }
    // The recorder outlives the form set, so it may stay registered.
    void Listen(zccValueForm* form)
    {
        zpError err(0);
        for (uint16_t type = kccEventNewForm; type <= kccEventLastType; ++type)
            form->AddEventReceiver(err, type, &mRec);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
    }

    Recorder mRec;
};

}  // namespace vformtest
