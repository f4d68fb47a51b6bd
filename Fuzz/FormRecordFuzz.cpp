// Feeds the bytes to the form-record reader of a form with real value
// storage, inside a form set that already holds one form (number 1), so that
// parents, duplicate numbers and nested children are all reachable.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccFBase.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/CC/CoreIO/ccFormHT.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/High/CC/CoreIO/ccVStrTb.h"
#include "Src/Low/P/OSFS/osMStream.h"
#include "Src/Low/P/Primary/pAList.h"

namespace {

class FuzzForm : public zccFormBase {
public:
    explicit FuzzForm(zccFormSetBase* fs) : zccFormBase(fs)
    {
        zpError err(0);
        mNumber = zccValueStringTable::RegisterBuffer(err, &mStrings, zccValueStringTable::kNoNumber);
    }
    ~FuzzForm() override
    {
        if (zccValueStringTable::FindBuffer(mNumber) == &mStrings)
            zccValueStringTable::RemoveBuffer(mNumber);
    }
    uint16_t GetFormType() const override { return 1; }
    uint16_t GetChangeKind() const override { return 0; }
    void LockValues(zpError&) override { mHash.LockAll(); }
    void UnlockValues() override { mHash.UnlockAll(); }
    void LockTemplate(zpError&) override {}
    void UnlockTemplate(zpError&) override {}
    using zccFormBase::UnlockTemplate;
    void GetFieldIDByNumber(zpError&, uint16_t, zctFormID& id) override { id.SetText("F"); }
    uint16_t GetFieldNumber(zpError&, const zctFormID&) override { return 0; }
    void SetFormInfo(zpError&, zccLoadContext&) override {}
    zccFormTableBase* CreateTable(zpError&) override { return nullptr; }
    zccFormHashTable* GetHashTable(zpError&) override { return &mHash; }
    zccValueStringTable* GetStringTable(zpError&) override { return &mStrings; }
    uint16_t GetStringTableNumber() const override { return mNumber; }
    void SetStringTableNumber(uint16_t n) override { mNumber = n; }
    bool NextValueInfo(zpError&, zccFileIOValue&, uint16_t&) override { return false; }

private:
    zccFormHashTable mHash;
    zccValueStringTable mStrings;
    uint16_t mNumber = zccValueStringTable::kNoNumber;
};

class FuzzFormSet : public zccFormSetBase {
public:
    FuzzFormSet(zpError& rError, zccEntity* entity) : zccFormSetBase(rError, entity) {}
    ~FuzzFormSet() override { SetClosing(); }
    zccFormBase* NewForm(zpError&) override { return new FuzzForm(this); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    zpError err(0);
    zccEntityList list(err, nullptr, nullptr);
    std::unique_ptr<zccEntity> entity(new zccEntity(err, &list, nullptr));
    {
        FuzzFormSet fs(err, entity.get());
        auto* first = new FuzzForm(&fs);
        first->SetFormID(zctFormID("TOP"));
        first->SetFormNumber(fs.NewFormNumber());
        fs.AddForm(err, first);

        zccEntityHeader header;
        header.SetFormatLevel(zccEntityHeader::kFormatLevel);
        zpArrayList errors(true);
        zccLoadContext lc(&header, 0, &errors, 0, 0, nullptr, nullptr);
        zosIMStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), zosStream::kBinary | zosStream::kInput);
        zccProcessStream ps(err, in, 0);
        auto* form = new FuzzForm(&fs);
        form->Load(err, ps, &fs, 0, lc, 1);
        if (fs.FindFormByNumber(form->GetFormNumber()) != form)
            delete form;
        errors.DeleteAll();
    }
    return 0;
}
