// A small form and form-set class for the tests of the form-set base and the entity stream.
#pragma once

#include <cstring>

#include "Src/High/CC/CoreIO/ccFBase.h"
#include "Src/High/CC/CoreIO/ccFSBase.h"
#include "Src/High/CC/CoreIO/ccEntHdr.h"
#include "Src/High/CC/CoreIO/ccLoadCx.h"
#include "Src/Low/P/OSFS/osStream.h"

// Record: 196, 8-byte form id, u32 form number, u16 copy number.
// Marker 197 is read as a recoverable failure of this form alone.
class TestForm : public zccFormBase {
public:
    explicit TestForm(zccFormSetBase* formSet, uint16_t type = 1, uint16_t kind = 0)
        : zccFormBase(formSet), mType(type), mKind(kind)
    {
    }
    uint16_t GetFormType() const override { return mType; }
    uint16_t GetChangeKind() const override { return mKind; }
    // Value storage and template access are not used by this form's own record.
    void LockValues(zpError&) override {}
    void UnlockValues() override {}
    void LockTemplate(zpError&) override {}
    void UnlockTemplate(zpError&) override {}
    void GetFieldIDByNumber(zpError&, uint16_t, zctFormID& id) override { id.SetText(""); }
    uint16_t GetFieldNumber(zpError&, const zctFormID&) override { return 0; }
    void SetFormInfo(zpError&, zccLoadContext&) override {}
    zccFormTableBase* CreateTable(zpError&) override { return nullptr; }
    zccFormHashTable* GetHashTable(zpError&) override { return nullptr; }
    zccValueStringTable* GetStringTable(zpError&) override { return nullptr; }
    uint16_t GetStringTableNumber() const override { return 65535; }
    void SetStringTableNumber(uint16_t) override {}
    bool NextValueInfo(zpError&, zccFileIOValue&, uint16_t&) override { return false; }
    void Store(zpError& rError, zosStream& out, uint16_t changeKind, zccStoreContext*) override
    {
        if (rError.IsError() || changeKind != mKind)
            return;
        zosRawBlock id;
        id.length = 8;
        id.data = const_cast<char*>(GetFormID().GetChars());
        out << static_cast<uint8_t>(196) << id << GetFormNumber() << GetCopyNumber();
        rError = out.GetStatus();
    }
    void Load(zpError& rError, zccProcessStream& in, zccFormSetBase* formSet, uint32_t, zccLoadContext& lc,
              uint16_t) override
    {
        uint8_t marker = 0;
        char id[8];
        zosRawBlock block;
        block.length = 8;
        block.data = id;
        uint32_t number = 0;
        uint16_t copy = 0;
        in >> marker >> block >> number >> copy;
        in.GetStatus(rError);
        // 197 stands for damage the load lets pass: only this form is dropped.
        if (rError.IsOK() && marker == 197) {
            rError = zpError(530);
            lc.ReportAndAbort(rError, zccLoadContext::kLevelRecoverable);
            return;
        }
        if (rError.IsOK() && marker != 196)
            rError = zpError(512);
        if (rError.IsError()) {
            lc.ReportAndAbort(rError, 2);
            return;
        }
        zctFormID formID;
        formID.SetRaw(id);
        SetFormID(formID);
        SetFormNumber(number);
        SetCopyNumber(copy);
        formSet->AddForm(rError, this);
    }

private:
    uint16_t mType;
    uint16_t mKind;
};

class TestFormSet : public zccFormSetBase {
public:
    TestFormSet(zpError& rError, zccEntity* entity, const char* id) : zccFormSetBase(rError, entity)
    {
        zpString text;
        text.Assign(id);
        SetFormSetID(text);
    }
    ~TestFormSet() override { SetClosing(); }
    zccFormBase* NewForm(zpError&) override { return new TestForm(this); }
    // Adds a form with the next form number.
    TestForm* Add(const char* formID, uint16_t copy, uint16_t type = 1, uint16_t kind = 0)
    {
        TestForm* form = new TestForm(this, type, kind);
        form->SetFormID(zctFormID(formID));
        form->SetCopyNumber(copy);
        form->SetFormNumber(NewFormNumber());
        zpError err(0);
        AddForm(err, form);
        return form;
    }
};
