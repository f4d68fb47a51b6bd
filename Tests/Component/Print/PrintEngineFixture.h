// Test support: a form engine over form sets made for the print-list tests.
//
//   FWA   form writer (its one form has image information), mapped id "MAPA"
//   FWB   form writer through its second form only, mapped id "MAPB"
//   PLAIN no image information, no mapped id
//   OTHER no image information, mapped id "MAPO"
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Tests/Src/High/FE/FormEng/feEngineFixture.h"

namespace fvtest {

// String 20 of the form-set strings is the mapped id.
inline std::string MappedIdStrings(const std::string& mainForm, const std::string& mapped)
{
    std::string strings = "<strings id=\"7000\"><s>" + mainForm + "</s>";
    for (int i = 1; i < 20; ++i)
        strings += "<s/>";
    return strings + "<s>" + mapped + "</s></strings>";
}

// The least image the builder writes: it carries the information block.
inline std::string MinimalImage() { return "<image set=\"0\"><subPage height=\"10\"/></image>"; }

// A form engine started over the templates a suite wrote into the program
// folder; the current entity is let go and the engine stopped after each test.
class StartedEngine : public EngineFolders {
protected:
    void StartEngine()
    {
        engine = std::make_unique<zfeFormEngine>();
        engine->SetProgramOptions(QuietOptions());
        engine->SetErrorList(new zCalcErrorList(1, 0, 0));
        zpError err = engine->Initialize(nullptr, 1, nullptr, nullptr, nullptr);
        ASSERT_EQ(err.GetCode(), 0) << Text(err);
        list = engine->GetEntityList();
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        if (list != nullptr)
            list->SetCurrentEntity(nullptr);
        entity.reset();
        if (engine) {
            engine->Terminate();
            engine.reset();
        }
        EngineFolders::TearDown();
    }

    std::unique_ptr<zfeFormEngine> engine;
    zccEntityList* list = nullptr;
    std::unique_ptr<zccEntity> entity;
};

class PrintEngine : public StartedEngine {
protected:
    void SetUp() override
    {
        EngineFolders::SetUp();
        Write("fwa.1PT", Template(HeaderHome(1, "FWA", 1, MappedIdStrings("A1", "MAPA")) +
                                  FormHome(2, "A1", "FWA", 1, 1, MinimalImage(), "copyType=\"2\"")));
        Write("fwb.1PT", Template(HeaderHome(1, "FWB", 2, MappedIdStrings("B1", "MAPB")) +
                                  FormHome(2, "B1", "FWB", 1, 2) +
                                  FormHome(3, "B2", "FWB", 2, 2, MinimalImage())));
        Write("plain.1PT", Template(HeaderHome(1, "PLAIN", 3, MappedIdStrings("P1", "")) +
                                    FormHome(2, "P1", "PLAIN", 1, 3, "", "copyType=\"2\"")));
        Write("other.1PT", Template(HeaderHome(1, "OTHER", 4, MappedIdStrings("O1", "MAPO")) +
                                    FormHome(2, "O1", "OTHER", 1, 4)));
        StartEngine();
    }

    // An entity, current in the engine's entity list, holding the named form sets.
    void MakeEntity(const std::vector<std::string>& formSetIds)
    {
        zpError error(0);
        entity = std::make_unique<zccEntity>(error, list, nullptr);
        ASSERT_TRUE(error.IsOK());
        list->SetCurrentEntity(entity.get());
        for (const std::string& id : formSetIds) {
            auto* formSet = new zccValueFormSet(error, entity.get(), list->GetFormSetTemplateList()->FindFormSet(id.c_str()));
            ASSERT_TRUE(error.IsOK()) << id;
            formSets.push_back(formSet);
        }
    }
    zccForm* AddForm(zccFormSet* formSet, const char* id, uint16_t copy)
    {
        zpError error(0);
        zctForm* formTemplate = formSet->GetFormSetTemplate()->FindForm(zctFormID(id));
        zccForm* form = formSet->CreateForm(error, zctFormID(id), copy, 0, formTemplate);
        EXPECT_TRUE(error.IsOK()) << id;
        return form;
    }

    std::vector<zccFormSet*> formSets;
};

} // namespace fvtest
