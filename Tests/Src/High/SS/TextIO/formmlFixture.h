// Test support for the FormML writer: a template folder built by the template
// builder, an entity list over it, and helpers that make forms and set values.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"
#include "Tests/Support/TempFolder.h"

namespace fvtest {

inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// One folder of templates, each given as a builder description, and the entity list over it.
class FormMLWorld {
public:
    // secondsAhead[i] moves the i-th template file's time forward: a template's checksum holds its
    // file's time to the second, so a changed template written within the same second as the first
    // would pass for the same one.
    // sharedData: a shared-data file in the scratch folder, which templates with shared forms need.
    explicit FormMLWorld(const std::vector<std::string>& descriptions, const std::vector<int>& secondsAhead = {},
                         bool sharedData = false)
    {
        std::string patternText = fvtest::TempPattern("FormMLTest");
        char* pattern = patternText.data();
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr)
            throw std::runtime_error("no scratch folder");
        mFolder = made;
        int n = 0;
        for (const std::string& xml : descriptions) {
            TemplateBuilder builder;
            std::string message;
            if (!builder.LoadXml(xml, message))
                throw std::runtime_error("template description: " + message);
            const std::string file = mFolder + "/set" + std::to_string(++n) + ".tpl";
            zpError written = builder.WriteFile(file);
            if (written.IsError())
                throw std::runtime_error("writing a template failed");
            if (size_t(n) <= secondsAhead.size() && secondsAhead[size_t(n) - 1] != 0)
                std::filesystem::last_write_time(
                    file, std::filesystem::last_write_time(file) + std::chrono::seconds(secondsAhead[size_t(n) - 1]));
        }
        zccEntityList::EnsureValueStringBuffer();
        zccRegisterPersistentClasses();
        zccForm::InstallAttachmentHooks();
        zccValueFormSet::InstallAsFormSetClass();
        zpError error(0);
        std::vector<zosPath> directories;
        directories.emplace_back(error, Framework(mFolder).c_str());
        zosPath cache(error, Framework(mFolder).c_str());
        zpString text;
        text.Assign("TPL");
        zosPath* shared = sharedData ? new zosPath(error, (mFolder + "/Shared.dat").c_str()) : nullptr;
        mList = std::make_unique<zccEntityList>(error, text, directories, 0, cache, shared, 0);
        if (error.IsError())
            throw std::runtime_error("the entity list failed with " + std::to_string(error.GetCode()));
    }
    ~FormMLWorld()
    {
        mList.reset();
        zctDataHome::CloseSharedResourceFile();
        zosXPResFile::CloseUnusedCacheEntries();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    FormMLWorld(const FormMLWorld&) = delete;
    FormMLWorld& operator=(const FormMLWorld&) = delete;

    static std::string Framework(std::string path)
    {
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }

    std::unique_ptr<zccEntity> NewEntity() const
    {
        zpError error(0);
        auto entity = std::make_unique<zccEntity>(error, mList.get(), nullptr);
        EXPECT_TRUE(error.IsOK());
        return entity;
    }
    zctFormSet* Template(const char* id) const { return mList->GetFormSetTemplateList()->FindFormSet(id); }
    zccEntityList* GetList() const noexcept { return mList.get(); }
    const std::string& GetFolder() const noexcept { return mFolder; }

    zccValueFormSet* AddFormSet(zccEntity& entity, const char* id) const
    {
        zpError error(0);
        zctFormSet* formSetTemplate = Template(id);
        EXPECT_NE(formSetTemplate, nullptr) << id;
        auto* set = new zccValueFormSet(error, &entity, formSetTemplate);
        EXPECT_TRUE(error.IsOK());
        return set;
    }
    static zccValueForm* AddForm(zccValueFormSet* set, const char* formID, uint16_t copy)
    {
        zpError error(0);
        zctForm* formTemplate = set->GetFormSetTemplate()->FindForm(zctFormID(formID));
        EXPECT_NE(formTemplate, nullptr) << formID;
        auto* form = zccValueForm::DynamicCast(set->CreateForm(error, zctFormID(formID), copy, 0, formTemplate));
        EXPECT_TRUE(error.IsOK()) << formID << " error " << error.GetCode();
        return form;
    }

    static void Set(zccForm* form, uint16_t field, uint16_t index, zccValue* value, uint16_t state = 0,
                    uint8_t flags = 0)
    {
        zpError error(0);
        form->SetValue(error, field, index, value, state, nullptr, flags, 0xFFFF, 0xFF);
        ASSERT_TRUE(error.IsOK()) << "field " << field << " error " << error.GetCode();
    }
    static zccValue* Text(uint8_t type, const char* text)
    {
        zpError error(0);
        auto* value = new zccValue(error, type, text, 0);
        EXPECT_TRUE(error.IsOK()) << text;
        return value;
    }
    static zccValue* Number(uint8_t type, uint32_t data, uint8_t flags = 0)
    {
        zpError error(0);
        return new zccValue(error, type, data, flags);
    }

private:
    std::string mFolder;
    std::unique_ptr<zccEntityList> mList;
};

// A suite over one world, made once for all its tests; each test gets a new entity.
// A suite's SetUpTestSuite calls StartWorld with its template descriptions.
class FormMLSuite : public ::testing::Test {
protected:
    static void StartWorld(const std::vector<std::string>& descriptions) { world = new FormMLWorld(descriptions); }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }
    void TearDown() override { entity.reset(); }

    inline static FormMLWorld* world = nullptr;
    std::unique_ptr<zccEntity> entity;
};

// The document written whole and then saved; every use also checks that the streamed write,
// which lets each top-level form go once written, gives the same bytes.
inline std::string WriteFormML(zccEntity* entity, bool cidMapping, const zfmlWriteOptions& options)
{
    formml::zfmlFormMLWriter writer(cidMapping);
    writer.WriteFormSets(entity, options);
    std::ostringstream out;
    writer.Save(out);
    formml::zfmlFormMLWriter streaming(cidMapping);
    std::ostringstream streamed;
    streaming.StreamFormSets(streamed, entity, options);
    EXPECT_EQ(streamed.str(), out.str());
    return out.str();
}

}  // namespace fvtest
