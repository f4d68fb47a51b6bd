// Issue #233: a damaged plain entity image (the entity's own stream, as hosts were handed it
// before images carried a check) is loaded or refused with a code; it never crashes the load.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "App/Payroll/VKREntity.h"
#include "App/Payroll/VKRForm.h"
#include "App/Payroll/VKRFormSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Tests/App/Payroll/payrollDataFixture.h"

namespace {

using fvtest::kPayrollSet;

struct Outcome {
    uint32_t error = 0;
    std::string total = "-";  // the transmittal's total, "-" without one
};

class PlainEntityImageTest : public fvtest::PayrollDataTest {
protected:
    // The entity stream of a small employer: the transmittal with its total.
    static std::string PlainImage()
    {
        uint32_t error = 0;
        IVKREntity* entity = CreateVKREntity(&error);
        IVKRFormSet* set = entity->AddFormSet(&error, kPayrollSet);
        IVKRForm* form = set->AddForm(&error, "W3TRANS");
        form->SetFieldValue(&error, "TOTAL", "1234.56", 0);
        EXPECT_EQ(error, 0u);
        zpError stored(0);
        zosOMStream plain(stored, 65536, zosStream::kBinary | zosStream::kOutput);
        static_cast<VKREntity*>(entity)->GetEntity()->Store(stored, plain, nullptr, 0, 0, nullptr, nullptr, 0);
        plain.Flush();
        EXPECT_TRUE(stored.IsOK());
        const zosExpandableBuffer* bytes = plain.GetTarget();
        std::string image(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetLength());
        form->Release();
        set->Release();
        entity->Release();
        return image;
    }

    static Outcome Load(const std::string& bytes)
    {
        Outcome outcome;
        IVKREntity* entity = CreateVKREntity(&outcome.error);
        EXPECT_EQ(outcome.error, 0u);
        entity->LoadFromMemory(&outcome.error, bytes.data(), static_cast<uint32_t>(bytes.size()));
        uint32_t word = 0;
        IVKRFormSet* set = outcome.error == 0 ? entity->GetFormSet(&word, kPayrollSet) : nullptr;
        IVKRForm* form = set != nullptr ? set->GetFirstCopy(&word, "W3TRANS") : nullptr;
        if (form != nullptr) {
            zpError read(0);
            std::unique_ptr<zccValue> value(
                static_cast<VKRForm*>(form)->GetForm()->CreateValueCopyByID(read, zctFormID("TOTAL"), 0, false));
            zpString text;
            if (value)
                value->GetString(read, text);
            outcome.total = text.GetText();
            form->Release();
        }
        if (set != nullptr)
            set->Release();
        entity->Release();
        return outcome;
    }

    // The entity's own load of the form sets: the code it refuses with (0: loaded) and the form
    // sets it holds afterwards.
    std::pair<int, uint16_t> LoadFormSets(const std::string& bytes)
    {
        std::string copy = bytes;
        zpError error(0);
        zccEntity entity(error, app->GetEntityList(), nullptr);
        zosIMStream in(copy.data(), static_cast<uint32_t>(copy.size()), zosStream::kBinary | zosStream::kInput);
        entity.AttachStream(error, &in);
        entity.LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
        const std::pair<int, uint16_t> result(error.GetCode(), entity.GetFormSetCount());
        zpError detached(0);
        entity.DetachStream(detached);
        return result;
    }
};

// Without a check a changed byte may load as other values; what it may not do is crash, or
// leave a refused load's half-read form sets in the entity. Byte 201 ^ 0x01 of this image
// crashed the load: a form that failed while reading its values was freed while the
// calculation still listed it.
TEST_F(PlainEntityImageTest, EveryChangedByteOfThePlainImageLoadsOrIsRefusedWithACode)
{
    const std::string image = PlainImage();
    ASSERT_FALSE(image.empty());
    const Outcome intact = Load(image);
    ASSERT_EQ(intact.error, 0u);
    ASSERT_EQ(intact.total, "1234.56");
    unsigned refused = 0;
    for (size_t at = 0; at < image.size(); ++at) {
        for (uint8_t flip : {0x01, 0x80}) {
            std::string changed = image;
            changed[at] = static_cast<char>(changed[at] ^ flip);
            const std::string where = "byte " + std::to_string(at) + " ^ " + std::to_string(flip);
            // A crash ends the run here; a refusal carries a code.
            if (Load(changed).error != 0)
                ++refused;
            // A refused load takes away every form set it read, the half-read one too.
            const auto [code, formSets] = LoadFormSets(changed);
            if (code != 0) {
                EXPECT_EQ(formSets, 0u) << where << " refused with " << code;
            }
        }
    }
    EXPECT_GT(refused, 0u);
    // No refused load left anything behind that the next one trips over.
    EXPECT_EQ(Load(image).total, "1234.56");
}

// A copy whose read failed after it was announced, before its form set listed it, is taken
// down as every form is: the calculation hears it go (its list of the copy goes too; the form
// set's end no longer meets a freed form), and the listed copies keep their numbers, since
// the stray one never took one of theirs.
TEST_F(PlainEntityImageTest, ACopyDroppedBeforeItsFormSetListedItIsForgottenAndTheOthersKeepTheirNumbers)
{
    zpError error(0);
    auto entity = std::make_unique<zccEntity>(error, app->GetEntityList(), nullptr);
    zctFormSet* formSetTemplate = app->GetEntityList()->GetFormSetTemplateList()->FindFormSet(kPayrollSet);
    auto* formSet = new zccValueFormSet(error, entity.get(), formSetTemplate);
    for (int copy = 0; copy < 3; ++copy)
        AddForm(formSet, "WW2W");
    ASSERT_EQ(error.GetCode(), 0);

    auto* stray = zccValueForm::DynamicCast(formSet->NewForm(error));
    ASSERT_NE(stray, nullptr);
    stray->SetFormID(zctFormID("WW2W"));
    stray->SetCopyNumber(1);
    zccEntityHeader header;
    zccLoadContext lc(&header, 0, nullptr, 0, 0, nullptr, nullptr);
    stray->SetFormInfo(error, lc);
    ASSERT_EQ(error.GetCode(), 0);
    ASSERT_NE(stray->GetAnnouncedWord() & 1, 0);
    ASSERT_FALSE(formSet->IsFormListed(stray));
    zccFormBase::DiscardUnlisted(stray);

    std::multiset<uint16_t> copies;
    for (uint16_t i = 0; i < formSet->GetFormCount(); ++i)
        if (formSet->GetFormAt(i)->GetFormID() == zctFormID("WW2W"))
            copies.insert(formSet->GetFormAt(i)->GetCopyNumber());
    EXPECT_EQ(copies, (std::multiset<uint16_t>{1, 2, 3}));
    // The form set's end walks the calculation's lists of its forms.
    entity.reset();
}

}  // namespace
