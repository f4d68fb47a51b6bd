// Test support: a suite over one template description with a calculation queue over its
// entity list (so the event handler hears every change), and the helpers its tests share.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Src/High/SS/FormCalc/calcIntr.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Tests/Src/High/SS/TextIO/formmlFixture.h"

namespace fvtest {

template <const char* kTemplate>
class CalcSuite : public FormMLSuite {
protected:
    static void SetUpTestSuite()
    {
        StartWorld({kTemplate});
        if (zccValue::GetDefaultTableNumber() == zccValue::kDefaultTable) {
            zpError registered(0);
            zccValue::RegisterDefaultTable(registered);
        }
    }
    static void TearDownTestSuite()
    {
        zCalcCodeInterpreter::DestroyShared();
        FormMLSuite::TearDownTestSuite();
    }
    // The queue and a new entity with the form set.
    void Start(const char* formSetID)
    {
        zpError error(0);
        queue = std::make_unique<zCalcQueue>(error, world->GetList(), nullptr);
        ASSERT_TRUE(error.IsOK());
        entity = world->NewEntity();
        set = world->AddFormSet(*entity, formSetID);
    }
    void TearDown() override
    {
        entity.reset();
        queue.reset();
    }
    static uint16_t Field(zccForm* form, const char* id)
    {
        zpError error(0);
        return form->GetFieldNumber(error, zctFormID(id));
    }
    // The stored number of the field's index 0; 0xDEAD when it has none.
    static uint32_t Data(zccForm* form, const char* id)
    {
        zpError error(0);
        form->LockValues(error);
        zccFormValue* v = form->GetValue(error, Field(form, id), 0, false);
        const uint32_t data = v && v->HasStateFlags(zccFormValue::kStateHasValue) ? v->GetData() : 0xDEADu;
        form->UnlockValues();
        return data;
    }
    static void Put(zccForm* form, const char* id, uint8_t type, uint32_t data)
    {
        FormMLWorld::Set(form, Field(form, id), 0, FormMLWorld::Number(type, data));
    }
    // One calculation call (complete or one step); it must succeed.
    void Run(uint16_t complete)
    {
        zpError error(0);
        zccForm* completed = nullptr;
        queue->CalculateAll(error, completed, complete, 0);
        ASSERT_TRUE(error.IsOK()) << error.GetCode();
    }

    std::unique_ptr<zCalcQueue> queue;
    zccValueFormSet* set = nullptr;
};

}  // namespace fvtest
