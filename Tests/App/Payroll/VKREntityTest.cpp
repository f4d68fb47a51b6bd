#include "App/Payroll/VKREntity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "App/Payroll/VKRForm.h"
#include "App/Payroll/VKRFormSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/FE/Facades/feFieldAddr.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/OSFS/zosExpandableBuffer.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Win/TF/TaxFrame/tfErrLst.h"
#include "Tests/Src/High/SS/FormCalc/calcCopiesFixture.h"
#include "Tests/App/Payroll/payrollDataFixture.h"

namespace {

using fvtest::kPayrollSet;
using fvtest::PayrollDataTest;

class EntityObjectsTest : public PayrollDataTest {
protected:
    IVKREntity* NewEntity()
    {
        uint32_t error = 0;
        IVKREntity* entity = CreateVKREntity(&error);
        EXPECT_EQ(error, 0u);
        return entity;
    }
    // The text of a field of the form (empty without a value).
    static std::string Text(IVKRForm* wrapper, const char* field, uint16_t index = 0)
    {
        zccForm* form = static_cast<VKRForm*>(wrapper)->GetForm();
        zpError error(0);
        std::unique_ptr<zccValue> value(form->CreateValueCopyByID(error, zctFormID(field), index, false));
        zpString text;
        if (value)
            value->GetString(error, text);
        return text.GetText();
    }
};

TEST_F(EntityObjectsTest, SaveThenLoadOnANewEntityRestoresTheFormSetsAndEveryValue)
{
    IVKREntity* entity = NewEntity();
    uint32_t error = 0;
    IVKRFormSet* set = entity->AddFormSet(&error, kPayrollSet);
    ASSERT_NE(set, nullptr);
    // Three worksheet copies and the transmittal, each with its own values.
    for (int copy = 0; copy < 3; ++copy) {
        IVKRForm* form = set->AddForm(&error, "ww2w");
        ASSERT_NE(form, nullptr);
        form->SetFieldValue(&error, "hEEID", ("E" + std::to_string(copy)).c_str(), 0);
        form->SetFieldValue(&error, "STEP", std::to_string(copy + 1).c_str(), 0);
        form->Release();
    }
    IVKRForm* transmittal = set->AddForm(&error, "W3TRANS");
    transmittal->SetFieldValue(&error, "TOTAL", "1234.56", 0);
    transmittal->Release();
    ASSERT_EQ(error, 0u);

    void* data = nullptr;
    uint32_t size = 0;
    entity->SaveToMemory(&error, &data, &size);
    ASSERT_EQ(error, 0u);
    ASSERT_NE(data, nullptr);
    ASSERT_GT(size, 0u);

    IVKREntity* loaded = NewEntity();
    loaded->LoadFromMemory(&error, data, size);
    // The host frees the block with free.
    std::free(data);
    ASSERT_EQ(error, 0u);
    IVKRFormSet* loadedSet = loaded->GetFormSet(&error, kPayrollSet);
    ASSERT_NE(loadedSet, nullptr);
    for (int copy = 0; copy < 3; ++copy) {
        IVKRForm* form = loadedSet->GetForm(&error, "WW2W", copy + 1);
        if (form == nullptr)  // copy numbers may start at 0
            form = loadedSet->GetForm(&error, "WW2W", copy);
        ASSERT_NE(form, nullptr) << copy;
        form->Release();
    }
    // Every value came back, whatever the copies are numbered.
    std::multiset<std::string> ids;
    zccFormSet* raw = static_cast<VKRFormSet*>(loadedSet)->GetFormSet();
    for (uint16_t i = 0; i < raw->GetFormCount(); ++i) {
        auto* form = dynamic_cast<zccForm*>(raw->GetFormAt(i));
        if (form->GetFormID() == zctFormID("WW2W")) {
            zpError made(0);
            VKRForm wrapper(made, form);
            ids.insert(Text(&wrapper, "hEEID") + "/" + Text(&wrapper, "STEP"));
        }
    }
    EXPECT_EQ(ids, (std::multiset<std::string>{"E0/1", "E1/2", "E2/3"}));
    IVKRForm* loadedTransmittal = loadedSet->GetFirstCopy(&error, "W3TRANS");
    ASSERT_NE(loadedTransmittal, nullptr);
    EXPECT_EQ(Text(loadedTransmittal, "TOTAL"), "1234.56");
    loadedTransmittal->Release();
    loadedSet->Release();
    set->Release();
    loaded->Release();
    entity->Release();
}

TEST_F(EntityObjectsTest, AnEmptyOrDamagedBufferFailsWithTheLoadersError)
{
    IVKREntity* entity = NewEntity();
    uint32_t error = 0;
    entity->LoadFromMemory(&error, "", 0);
    EXPECT_NE(error, 0u);
    error = 0;
    const char junk[] = "not an entity at all";
    entity->LoadFromMemory(&error, junk, sizeof junk);
    EXPECT_NE(error, 0u);
    error = 0;
    EXPECT_EQ(entity->GetFormSet(&error, kPayrollSet), nullptr);
    entity->Release();
}

TEST_F(EntityObjectsTest, FormLookupsAndFieldValues)
{
    IVKREntity* entity = NewEntity();
    uint32_t error = 0;
    IVKRFormSet* set = entity->AddFormSet(&error, kPayrollSet);
    IVKRForm* added = set->AddForm(&error, "W3TRANS");
    ASSERT_NE(added, nullptr);

    // A lower-case id finds the form; two lookups give two wrappers over one form.
    IVKRForm* first = set->GetForm(&error, "w3trans", 0);
    IVKRForm* second = set->GetFirstCopy(&error, "W3TRANS");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(static_cast<VKRForm*>(first)->GetForm(), static_cast<VKRForm*>(second)->GetForm());
    // A copy that does not exist: null, the word untouched.
    error = 77;
    EXPECT_EQ(set->GetForm(&error, "W3TRANS", 5), nullptr);
    EXPECT_EQ(error, 77u);
    EXPECT_EQ(entity->GetFormSet(&error, "NOSUCHSET"), nullptr);
    EXPECT_EQ(error, 77u);

    // An unknown field is the form's field-not-found error.
    error = 0;
    first->SetFieldValue(&error, "NOFIELD", "1", 0);
    EXPECT_EQ(error, 213u);
    zpError framework(0);
    zccForm* form = static_cast<VKRForm*>(first)->GetForm();
    form->GetFieldType(framework, form->GetFieldNumber(framework, zctFormID("NOFIELD")));
    std::ostringstream text;
    framework.Print(text, " | ");
    EXPECT_NE(text.str().find("Field not found. "), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("W3TRANS"), std::string::npos) << text.str();

    // ClearValues removes what was set.
    error = 0;
    first->SetFieldValue(&error, "TOTAL", "12", 0);
    EXPECT_EQ(Text(second, "TOTAL"), "12");
    first->ClearValues(&error);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(Text(second, "TOTAL"), "");

    // Measuring without a device context: 103, both sizes 100.
    int32_t width = 1;
    int32_t height = 1;
    first->GetDrawSize(&error, nullptr, 100, &width, &height, 0);
    EXPECT_EQ(error, 103u);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);

    // With a device context the form's image is measured and drawn.
    HDC dc = ::CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    error = 0;
    first->GetDrawSize(&error, reinterpret_cast<HDC__*>(dc), 100, &width, &height, 0);
    EXPECT_EQ(error, 0u);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    const FormovarDrawRegion region{96, 96, 200, 100};
    first->DrawOnDC(&error, reinterpret_cast<HDC__*>(dc), 100, &region, 0);
    EXPECT_EQ(error, 0u);
    ::DeleteDC(dc);

    for (IVKRForm* f : {added, first, second})
        f->Release();
    set->Release();
    entity->Release();
}

TEST_F(EntityObjectsTest, DeletedObjectsLeaveTheirOtherWrappersAnswering103)
{
    IVKREntity* entity = NewEntity();
    uint32_t error = 0;
    IVKRFormSet* set = entity->AddFormSet(&error, kPayrollSet);
    IVKRForm* form = set->AddForm(&error, "W3TRANS");
    IVKRForm* other = set->GetFirstCopy(&error, "W3TRANS");
    ASSERT_NE(other, nullptr);
    form->Delete(&error);
    EXPECT_EQ(error, 0u);
    // Under the sanitizers: no wrapper touches the freed form.
    other->SetFieldValue(&error, "TOTAL", "1", 0);
    EXPECT_EQ(error, 103u);
    error = 0;
    other->ClearValues(&error);
    EXPECT_EQ(error, 103u);
    error = 0;
    form->LockTemplate(&error);
    EXPECT_EQ(error, 103u);
    form->Release();
    other->Release();

    // A deleted form set, and the forms of a deleted owning entity.
    IVKRForm* kept = set->AddForm(&error, "FILINSFD");
    IVKRFormSet* sameSet = entity->GetFormSet(&error, kPayrollSet);
    set->Delete(&error);
    set->Delete(&error);  // a second call does nothing
    error = 0;
    EXPECT_EQ(sameSet->AddForm(&error, "W3TRANS"), nullptr);
    EXPECT_EQ(error, 103u);
    error = 0;
    kept->SetFieldValue(&error, "TEXT", "x", 0);
    EXPECT_EQ(error, 103u);
    kept->Release();
    sameSet->Release();
    set->Release();

    error = 0;
    IVKRFormSet* again = entity->AddFormSet(&error, kPayrollSet);
    IVKRForm* orphan = again->AddForm(&error, "W3TRANS");
    entity->Release();  // the owning entity goes with its form sets and forms
    error = 0;
    orphan->SetFieldValue(&error, "TOTAL", "1", 0);
    EXPECT_EQ(error, 103u);
    error = 0;
    EXPECT_EQ(again->GetForm(&error, "W3TRANS", 0), nullptr);
    EXPECT_EQ(error, 103u);
    orphan->Release();
    again->Release();
}

TEST_F(EntityObjectsTest, AnImportIntoTemplatesWithoutImportablesChangesNothing)
{
    IVKREntity* entity = NewEntity();
    uint32_t error = 0;
    IVKRFormSet* set = entity->AddFormSet(&error, kPayrollSet);
    char* messages = reinterpret_cast<char*>(1);
    error = 9;
    set->ImportPayrollData(&error, &messages, nullptr, "2026");
    EXPECT_EQ(error, 103u);
    EXPECT_EQ(messages, nullptr);
    // These templates declare no importables: the import run cannot start, an empty text's neither.
    for (const char* data : {"<OFX>payroll</OFX>", ""}) {
        set->ImportPayrollData(&error, nullptr, data, "2026");
        EXPECT_EQ(error, 202u) << "[" << data << "]";
    }
    EXPECT_EQ(static_cast<VKRFormSet*>(set)->GetFormSet()->GetFormCount(), 0);
    // Recalculating runs the (empty) calculation queue.
    error = 0;
    set->Recalculate(&error);
    EXPECT_EQ(error, 0u);
    set->Release();
    entity->Release();
}

} // namespace

// Indexes from outside that no row of the field holds are refused, never cut to 16 bits onto a
// low row: through the host's call and through a field address.
TEST_F(EntityObjectsTest, IndexesOutsideTheFieldsRowsAreRefused)
{
    IVKREntity* entity = NewEntity();
    uint32_t error = 0;
    IVKRFormSet* set = entity->AddFormSet(&error, kPayrollSet);
    ASSERT_NE(set, nullptr);
    IVKRForm* form = set->AddForm(&error, "SUMWKSER");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(error, 0u);
    struct HostCase {
        const char* field;
        int32_t index;
        uint32_t code;
    };
    // EMPID is a column of a 40-row table, EIN a field outside tables.
    for (const HostCase& c : {HostCase{"EMPID", 65537, 900}, HostCase{"EMPID", 65536, 900},
                              HostCase{"EMPID", -1, 900}, HostCase{"EMPID", -65535, 900},
                              HostCase{"EMPID", 41, 900}, HostCase{"EIN", 65536, 900}}) {
        error = 0;
        form->SetFieldValue(&error, c.field, "moved", c.index);
        EXPECT_EQ(error, c.code) << c.field << "[" << c.index << "]";
    }
    for (uint16_t row : {0, 1, 40})
        EXPECT_EQ(Text(form, "EMPID", row), "") << row;
    EXPECT_EQ(Text(form, "EIN"), "");

    zccEntity* held = static_cast<VKREntity*>(entity)->GetEntity();
    struct AddressCase {
        const char* text;
        Error_t_t code;
    };
    const std::string at = std::string(kPayrollSet) + "$SUMWKSER.";
    // The index is the decimal text's leading digits: "-1" and "x1" are 0, no row. Past 16 bits the
    // address refuses it; a row the field lacks gets the form's own refusal.
    for (const AddressCase& c : {AddressCase{"EMPID[65537]", 531}, AddressCase{"EMPID[-1]", 6},
                                 AddressCase{"EMPID[x1]", 6}, AddressCase{"EMPID[123456]", 531},
                                 AddressCase{"EMPID[41]", 900}, AddressCase{"EMPID", 6},
                                 AddressCase{"EIN[1]", 6}}) {
        Error_t_t code = 0;
        try {
            zfeFieldAddr(held, at + c.text).SetValueText("moved");
        } catch (const zpExceptionBase& e) {
            code = e.GetErrorCode();
        }
        EXPECT_EQ(code, c.code) << c.text;
    }
    for (uint16_t row : {0, 1, 40})
        EXPECT_EQ(Text(form, "EMPID", row), "") << row;
    EXPECT_EQ(Text(form, "EIN"), "");
    // Past the leading digits, and past the "]", nothing is read.
    zfeFieldAddr(held, at + "EMPID[1x]").SetValueText("one");
    EXPECT_EQ(Text(form, "EMPID", 1), "one");
    zfeFieldAddr(held, at + "EMPID[1]x").SetValueText("again");
    EXPECT_EQ(Text(form, "EMPID", 1), "again");
    // The rows the field has take their values.
    zfeFieldAddr(held, at + "EMPID[40]").SetValueText("last");
    error = 0;
    form->SetFieldValue(&error, "EMPID", "first", 1);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(Text(form, "EMPID", 1), "first");
    EXPECT_EQ(Text(form, "EMPID", 40), "last");
    form->Release();
    set->Release();
    entity->Release();
}

// A save stores what the entity holds: a calculation still queued is not run by it, so a
// failing one neither changes the values nor fails the save.
TEST_F(EntityObjectsTest, ASaveRunsNoQueuedCalculation)
{
    ztfErrorList errors;
    zpError made(0);
    zCalcQueue queue(made, nullptr, &errors);
    ASSERT_TRUE(made.IsOK());
    fvtest::CalcCopies copies(&queue);
    copies.QueueFailing();
    const uint32_t queued = queue.GetQueuedCount(nullptr);
    ASSERT_GT(queued, 0u);
    IVKREntity* entity = NewEntity();
    uint32_t error = 0;
    void* data = nullptr;
    uint32_t size = 0;
    entity->SaveToMemory(&error, &data, &size);
    EXPECT_EQ(error, 0u);
    EXPECT_NE(data, nullptr);
    std::free(data);
    EXPECT_EQ(queue.GetQueuedCount(nullptr), queued);
    entity->Release();
}

// Issue #233: the image carries a check, so any one changed byte is refused, never loaded as
// other values; an image written as the plain entity stream (as earlier builds handed out) still
// loads.
TEST_F(EntityObjectsTest, AChangedByteOfTheMemoryImageIsRefusedAndOldImagesStillLoad)
{
    IVKREntity* entity = NewEntity();
    uint32_t error = 0;
    IVKRFormSet* set = entity->AddFormSet(&error, kPayrollSet);
    IVKRForm* form = set->AddForm(&error, "W3TRANS");
    form->SetFieldValue(&error, "TOTAL", "1234.56", 0);
    ASSERT_EQ(error, 0u);
    void* data = nullptr;
    uint32_t size = 0;
    entity->SaveToMemory(&error, &data, &size);
    ASSERT_EQ(error, 0u);
    const std::string image(static_cast<const char*>(data), size);
    std::free(data);
    const auto loads = [&](const std::string& bytes) {
        IVKREntity* other = NewEntity();
        uint32_t word = 0;
        other->LoadFromMemory(&word, bytes.data(), static_cast<uint32_t>(bytes.size()));
        std::string total = "<none>";
        if (word == 0) {
            IVKRFormSet* loadedSet = other->GetFormSet(&word, kPayrollSet);
            IVKRForm* loaded = loadedSet != nullptr ? loadedSet->GetFirstCopy(&word, "W3TRANS") : nullptr;
            if (loaded != nullptr) {
                total = Text(loaded, "TOTAL");
                loaded->Release();
            }
            if (loadedSet != nullptr)
                loadedSet->Release();
        }
        other->Release();
        return std::make_pair(word, total);
    };
    EXPECT_EQ(loads(image), std::make_pair(0u, std::string("1234.56")));
    for (size_t at = 0; at < image.size(); ++at) {
        for (uint8_t flip : {0x01, 0x80}) {
            std::string changed = image;
            changed[at] = static_cast<char>(changed[at] ^ flip);
            const auto [word, total] = loads(changed);
            EXPECT_TRUE(word != 0 || total == "1234.56") << "byte " << at << " ^ " << int(flip) << ": " << total;
        }
    }

    // The entity stream alone, as images were written before the check.
    zpError stored(0);
    zosOMStream plain(stored, 65536, zosStream::kBinary | zosStream::kOutput);
    static_cast<VKREntity*>(entity)->GetEntity()->Store(stored, plain, nullptr, 0, 0, nullptr, nullptr, 0);
    plain.Flush();
    ASSERT_TRUE(stored.IsOK());
    const zosExpandableBuffer* bytes = plain.GetTarget();
    const std::string old(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetLength());
    EXPECT_NE(old.substr(0, 2), image.substr(0, 2));
    EXPECT_EQ(loads(old), std::make_pair(0u, std::string("1234.56")));
    form->Release();
    set->Release();
    entity->Release();
}
