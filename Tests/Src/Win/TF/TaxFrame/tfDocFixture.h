// Test support of the tax documents: an entity list over scratch templates
// (EMP, STA, GON, each with a W3 form), employers stored by the entity store
// and documents opened from them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfFileIO.h"
#include "Src/Win/TF/TaxFrame/tfactfs.h"
#include "Tests/Src/High/CC/CoreCopy/ccWorldFixture.h"

namespace tftest {

using Bytes = std::vector<uint8_t>;

class TestFileIO : public ztfFileIO {
public:
    TestFileIO() : ztfFileIO(10500, 10501, 10502, 10503, 0, 10504, 1) {}
};

// A document whose load alert is recorded instead of shown.
template <class Base>
class RecordingAlerts : public Base {
public:
    void ShowLoadAlert(const zpString& text) override
    {
        alerts.emplace_back(text.GetText(), text.GetLength());
        idleDuringAlert.push_back(ztfApplicationServices::AreIdleCalculationsEnabled());
    }
    std::vector<std::string> alerts;
    std::vector<bool> idleDuringAlert;
};
using TestDocument = RecordingAlerts<ztfDocument>;

inline std::string IdOf(const zccFormSetBase* formSet)
{
    return formSet ? std::string(formSet->GetFormSetID().GetText()) : std::string("(none)");
}

class DocumentWorld : public fvtest::EntityFixture {
protected:
    void SetUp() override
    {
        fvtest::EntityFixture::SetUp();
        ztfRegisterActiveFormSetClass();
        zpError registered(0);
        zccValue::RegisterDefaultTable(registered);
        zccValueFormSet::InstallAsFormSetClass();
        for (const char* id : {"EMP", "STA", "GON"})
            Write(std::string(id) + ".tpl", fvtest::Template(fvtest::HeaderHome(1, id, 1) +
                                                              fvtest::FormHome(2, "W3", id, 1, 1)));
        zpError err(0);
        OpenEntity(err);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        ztfApplicationServices::SetEntityList(mEntities.get());
    }
    void TearDown() override
    {
        ztfApplicationServices::SetEntityList(nullptr);
        fvtest::EntityFixture::TearDown();
    }

    // The employer with the given form sets, the one named active, as the entity store writes it.
    Bytes Employer(const std::vector<const char*>& sets, const char* active)
    {
        zpError err(0);
        for (const char* id : sets) {
            zpString name;
            name.Assign(id);
            auto* formSet = new zccValueFormSet(err, mEntity.get(), name, std::string());
            if (std::string(id) == active)
                ztfActiveFormSet::Record(mEntity.get(), formSet);
        }
        zosOMStream out(err, 4096, zosStream::kBinary | zosStream::kOutput);
        mEntity->Store(err, out, nullptr, 1, 0, nullptr, nullptr, 0);
        EXPECT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        out.Flush();
        const zosExpandableBuffer* buffer = out.GetTarget();
        return Bytes(buffer->GetData(), buffer->GetData() + buffer->GetLength());
    }
    // Opens the templates again without the named one.
    void Uninstall(const char* id)
    {
        CloseEntity();
        std::filesystem::remove(mFolder + "/" + id + ".tpl");
        zpError err(0);
        OpenEntity(err);
        ASSERT_EQ(err.GetCode(), 0) << fvtest::ErrorText(err);
        ztfApplicationServices::SetEntityList(mEntities.get());
    }
    template <class Document = TestDocument>
    std::unique_ptr<Document> Open(Bytes& bytes, zpError& err)
    {
        auto document = std::make_unique<Document>();
        document->SetFileIO(&mFileIO);
        zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
        document->OpenFromStream(err, &in, "");
        return document;
    }

    TestFileIO mFileIO;
};

}  // namespace tftest
