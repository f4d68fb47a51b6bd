// The employer entity of the benchmarks: the sample W-2/W-3 form set with many W-2 copies.
//
// The template is written from the sample description into a scratch folder
// at start-up (by the template builder); the W-2 is a multi-copy form, so one
// employer holds thousands of them. Each W-2 copy gets 40
// values: the boxes a-f and 1-11, box 14, the four box-12 rows and the two
// state and local rows (element indices of arrayed fields count from 1).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccPersis.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/CT/CoreTmpl/ctDataHm.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/OSFS/osFCmprs.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/osPath.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Tools/TemplateBuilder/TemplateBuilder.h"

namespace employerbench {

// Has to be kept in step with SetW2 by hand: 19 values in fields 1 to 19, 3 in fields 20, 21 and
// 28, 8 in the four code rows, 6 in the two state rows and 4 in fields 32 to 35.
inline constexpr uint16_t kValuesPerCopy = 40;
inline const char kFormSetID[] = "S2026USW2PAY";

// Turns "/tmp/x" into "\tmp\x" for zosPath. The path comes by value, so the caller's string keeps
// its slashes for the standard library's file calls.
inline std::string FrameworkPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Turns an error into an exception, with what as the start of its message, so a failed set-up step
// stops the run at that step.
inline void Check(const zpError& error, const char* what)
{
    if (error.IsError())
        throw std::runtime_error(std::string(what) + " failed with error " + std::to_string(error.GetCode()));
}

// Owns the scratch folder, the template in it and the entity list opened over it. Entities from
// NewEntity are built against that list, so a holder has to release them before the world goes.
class EmployerWorld {
public:
    EmployerWorld()
    {
        TemplateBuilder builder;
        std::string message;
        if (!builder.LoadXmlFile(FV_SAMPLE_TEMPLATE_XML, message))
            throw std::runtime_error("the sample template: " + message);
        // A writable array, because mkdtemp puts the folder's real name over the six X characters.
        char pattern[] = "/tmp/EmployerBenchXXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr)
            throw std::runtime_error("no scratch folder");
        mFolder = made;
        // The template has to be on disk before the entity list is built, since the form set is
        // looked up through that list.
        Check(builder.WriteFile(mFolder + "/w2w3.tpl"), "writing the template");

        Check(zccEntityList::EnsureValueStringBuffer(), "the value string table");
        zccRegisterPersistentClasses();
        zccForm::InstallAttachmentHooks();
        zccValueFormSet::InstallAsFormSetClass();
        zpError error(0);
        std::vector<zosPath> directories;
        // Template directory and cache are the same scratch folder, so removing it clears both.
        directories.emplace_back(error, FrameworkPath(mFolder).c_str());
        zosPath cache(error, FrameworkPath(mFolder).c_str());
        zpString text;
        text.Assign("TPL");
        mList = std::make_unique<zccEntityList>(error, text, directories, 0, cache, nullptr, 0);
        Check(error, "the entity list");
        // A borrowed pointer into the list's templates, not deleted here and not to be used once
        // mList is reset.
        mTemplate = mList->GetFormSetTemplateList()->FindFormSet(kFormSetID);
        if (mTemplate == nullptr)
            throw std::runtime_error("the sample form set is missing");
    }
    ~EmployerWorld()
    {
        // The order matters: the list goes first, then the shared resource file and the cache
        // entries no longer in use are closed, and the folder is deleted last. The error_code form
        // of remove_all keeps a failed removal from throwing out of the destructor.
        mList.reset();
        zctDataHome::CloseSharedResourceFile();
        zosXPResFile::CloseUnusedCacheEntries();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    // A second owner would delete the scratch folder under the first.
    EmployerWorld(const EmployerWorld&) = delete;
    EmployerWorld& operator=(const EmployerWorld&) = delete;

    zccEntityList* GetList() const { return mList.get(); }
    const std::string& GetFolder() const { return mFolder; }

    std::unique_ptr<zccEntity> NewEntity() const
    {
        zpError error(0);
        auto entity = std::make_unique<zccEntity>(error, mList.get(), nullptr);
        Check(error, "a new entity");
        return entity;
    }

    // An employer form set with a W-3 and the given number of W-2 copies, 40 values each.
    zccValueFormSet* Fill(zccEntity& entity, uint16_t copies) const
    {
        zpError error(0);
        // Callers hold on to the entity alone; the returned set is for further changes and is not
        // theirs to delete.
        auto* set = new zccValueFormSet(error, &entity, mTemplate);
        Check(error, "the employer form set");
        zctForm* w3 = mTemplate->FindForm(zctFormID("W3"));
        zccValueForm* transmittal = zccValueForm::DynamicCast(set->CreateForm(error, zctFormID("W3"), 0, 0, w3));
        Check(error, "the W-3");
        Set(transmittal, 18, 0, Text(7, "Sample Employer Inc."));
        // W-2 copies count from 1, and 0 copies leave just the W-3. The number has to stay below
        // 65,535, the counter's largest value.
        for (uint16_t copy = 1; copy <= copies; ++copy)
            AddW2(*set, copy);
        return set;
    }

    // W-2 copy number copy of the form set, with its 40 values.
    void AddW2(zccValueFormSet& set, uint16_t copy) const
    {
        zpError error(0);
        zctForm* w2 = mTemplate->FindForm(zctFormID("W2"));
        zccValueForm* form = zccValueForm::DynamicCast(set.CreateForm(error, zctFormID("W2"), copy, 0, w2));
        Check(error, "a W-2");
        SetW2(form, copy);
    }

    // The 40 values of one W-2 copy.
    static void SetW2(zccValueForm* form, uint16_t copy)
    {
        char ssn[16];
        // Copy 2000 gives 500-52-3000: 100 + 400, 10 + 42, 1000 + 2000. The last group differs for
        // each copy, so no two copies share a number.
        std::snprintf(ssn, sizeof ssn, "%03u-%02u-%04u", 100u + copy % 800u, 10u + copy % 89u, 1000u + copy);
        Set(form, 1, 0, Text(8, ssn));
        Set(form, 2, 0, Text(9, "12-3456789"));
        Set(form, 3, 0, Text(7, "Sample Employer Inc."));
        Set(form, 4, 0, Text(7, "100 Main Street"));
        Set(form, 5, 0, Text(7, "Springfield, IL 62701"));
        char number[16];
        std::snprintf(number, sizeof number, "C%05u", copy);
        Set(form, 6, 0, Text(7, number));
        Set(form, 7, 0, Text(7, "Pat"));
        std::snprintf(number, sizeof number, "Employee%u", copy);
        Set(form, 8, 0, Text(7, number));
        Set(form, 9, 0, Text(7, "Jr"));
        Set(form, 10, 0, Text(7, "200 Oak Avenue"));
        Set(form, 11, 0, Text(7, "Springfield, IL 62702"));
        // In cents, and different for each copy: copy 1 has 3,000,137, which is 30,001.37.
        const uint32_t wages = 3000000u + 137u * copy;
        // The divisor runs from 2 to 9, rounding down: for copy 1, field 12 gets 1,500,068 and
        // field 19 gets 333,348.
        for (uint16_t field = 12; field <= 19; ++field)
            Set(form, field, 0, Money(wages / (field - 10u)));
        Set(form, 20, 0, Text(7, "n/a"));
        Set(form, 21, 0, Money(250000));
        Set(form, 28, 0, Text(7, "Union dues 480.00"));
        static const char* const kCodes[] = {"D", "DD", "W", "C"};
        // A code and its amount belong together by sharing an element index; the amounts run from
        // 100.00 to 400.00.
        for (uint16_t row = 0; row < 4; ++row) {
            Set(form, 23, static_cast<uint16_t>(row + 1), Text(7, kCodes[row]));
            Set(form, 24, static_cast<uint16_t>(row + 1), Money(10000u * (row + 1u)));
        }
        for (uint16_t row = 0; row < 2; ++row) {
            const uint16_t element = static_cast<uint16_t>(row + 1);
            Set(form, 29, element, Text(7, row == 0 ? "IL" : "WI"));
            Set(form, 30, element, Text(7, "IL-998877"));
            // The first row takes the full wages, the second half of them.
            Set(form, 31, element, Money(wages / (row + 1u)));
        }
        Set(form, 32, 1, Money(wages / 20u));
        Set(form, 33, 1, Money(wages / 2u));
        Set(form, 34, 1, Money(wages / 100u));
        Set(form, 35, 1, Text(7, "Springfield"));
    }

    static zccValue* Text(uint8_t type, const char* text)
    {
        zpError error(0);
        return new zccValue(error, type, text, 0);
    }
    static zccValue* Money(uint32_t cents)
    {
        zpError error(0);
        return new zccValue(error, 11, cents, 0);
    }
    // Takes a value fresh from Text or Money and hands it to the form; callers do not keep or
    // delete it. Index 0 is for a single field, 1 and up for the rows of an arrayed one. A failure
    // throws with the field number and the printed error, which tells more than the bare code
    // Check gives.
    static void Set(zccValueForm* form, uint16_t field, uint16_t index, zccValue* value)
    {
        zpError error(0);
        form->SetValue(error, field, index, value, 0, nullptr, 0, 0xFFFF, 0xFF);
        if (error.IsError()) {
            std::ostringstream text;
            error.Print(text, " | ");
            throw std::runtime_error("setting field " + std::to_string(field) + ": " + text.str());
        }
    }

private:
    std::string mFolder;
    std::unique_ptr<zccEntityList> mList;
    zctFormSet* mTemplate = nullptr;
};

// The entity stored and compressed, as the data file a host hands over.
inline std::vector<uint8_t> CompressedDataFile(zccEntity& entity)
{
    zpError error(0);
    zosOMStream stored(error, 65536, zosStream::kBinary | zosStream::kOutput);
    entity.Store(error, stored, nullptr, 0, 0, nullptr, nullptr, 0);
    Check(error, "storing the employer");
    // Flushed before the input stream is made from it, so that the compressor gets the whole
    // entity.
    stored.Flush();
    std::unique_ptr<zosIMStream> input(stored.CreateInputStream());
    zosOMStream packed(error, 65536, zosStream::kBinary | zosStream::kOutput);
    if (input == nullptr)
        throw std::runtime_error("no stored employer");
    Check(zosCompressStreamToBuffer(*input, packed), "the data file");
    // The detached buffer belongs to this function from here on; its bytes are copied into the
    // result before it is freed.
    std::unique_ptr<zosExpandableBuffer> buffer(packed.DetachBuffer());
    if (buffer == nullptr)
        throw std::runtime_error("no data file");
    return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetLength());
}

} // namespace employerbench
