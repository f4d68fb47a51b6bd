// The tax-knowledge content's extra calculation passes: rows left in the table
// "SECYCLE" of the form "QKNHAVE" of an entity's main form set are stored into
// their target fields once everything queued has run, the table is emptied and
// "SECOUNT" counts the pass. At most 25 passes run in one cycle over all
// entities; the 26th request only logs. A bad row is reported through the
// message sink and dropped with the table.
#include <sstream>
#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccTable.h"
#include "Src/High/CC/CoreCopy/ccVLoad.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/SS/FormCalc/calcEvHd.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/Low/P/Primary/pMsgLog.h"

namespace {

const char kCycleDomain[] = "VKR.MOFS";
const zctFormID kQknHave("QKNHAVE");
const zctFormID kSecycle("SECYCLE");
const zctFormID kSecount("SECOUNT");

void LogInfo(const std::string& line)
{
    if (qknLogging::IsInfoEnabled(kCycleDomain))
        qknLogging::LogInfo(line, kCycleDomain);
}

void Show(const std::string& text)
{
    zpError shown(0);
    (void)zpShowMessage(shown, text.c_str(), nullptr, 10, 1);
}

std::string FullText(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, "\n");
    return out.str();
}

std::string TextOf(zccFormValue* value)
{
    zpError read(0);
    zpString out;
    static_cast<const zccValue&>(*value).GetText(read, out, 3);
    return out.GetText() ? out.GetText() : "";
}

} // namespace

void zCalcQueue::GetMainFormSetName(zpError& rError, zccEntity* entity, zpString& name)
{
    rError = 0;
    name = zpString();
    if (entity == nullptr)
        return;
    zccFormSetInfoList infos;
    entity->BuildFormSetInfoList(rError, infos);
    if (rError.IsError())
        return;
    for (uint16_t i = 0; i < infos.GetCount(); ++i) {
        zccFormSetInfo* info = infos.GetAt(i);
        if (info != nullptr && info->HasKindBit0()) {
            name = info->GetName();
            return;
        }
    }
    rError = zpError(zpExceptionBase(539, "calcAca", __LINE__, true));
}

zccFormSet* zCalcQueue::GetMainFormSet(zccEntity* entity)
{
    zpError error(0);
    zpString name;
    GetMainFormSetName(error, entity, name);
    if (error.IsError() || name.GetText() == nullptr || name.IsEmpty())
        return nullptr;
    for (uint16_t s = 0; s < entity->GetFormSetCount(); ++s) {
        auto* formSet = dynamic_cast<zccFormSet*>(entity->GetFormSetAt(s));
        zctFormSet* t = formSet ? formSet->GetFormSetTemplate() : nullptr;
        if (t != nullptr && std::string(t->GetIDText()) == name.GetText())
            return formSet;
    }
    return nullptr;
}

zccForm* zCalcQueue::FindQKNHAVEForm(zccFormSet* formSet)
{
    if (formSet == nullptr)
        return nullptr;
    for (zccFormBase* f : formSet->GetFormsByFormID(kQknHave))
        if (f != nullptr && f->GetCopyNumber() == 0)
            return dynamic_cast<zccForm*>(f);
    return nullptr;
}

bool zCalcQueue::HasQKNHAVEForm(zccEntity* entity)
{
    if (entity == nullptr)
        return false;
    for (uint16_t s = 0; s < entity->GetFormSetCount(); ++s)
        if (FindQKNHAVEForm(dynamic_cast<zccFormSet*>(entity->GetFormSetAt(s))) != nullptr)
            return true;
    return false;
}

zccTable* zCalcQueue::GetSECYCLETable(zccForm* form)
{
    zpError dropped(0);
    return form ? form->GetTable(dropped, kSecycle) : nullptr;
}

uint16_t zCalcQueue::GetSECOUNTFieldNumber(zctForm* formTemplate)
{
    if (formTemplate == nullptr || formTemplate->LockFields().IsError())
        return 0;
    const uint16_t number = formTemplate->FindField(kSecount);
    formTemplate->UnlockFields();
    return number;
}

bool zCalcQueue::NeedsACACycle(zccEntity* entity)
{
    zccTable* table = GetSECYCLETable(FindQKNHAVEForm(GetMainFormSet(entity)));
    return table != nullptr && table->CountUsedRecords(false) > 0;
}

void zCalcQueue::IncrementSECOUNT(zpError& rError, zccForm* form, bool notify)
{
    rError = 0;
    const uint16_t field = form ? GetSECOUNTFieldNumber(form->GetFormTemplate()) : 0;
    if (field == 0)
        return;
    form->LockValues(rError);
    if (rError.IsError())
        return;
    zpError read(0);
    zccFormValue* value = form->GetValue(read, field, 0, false);
    const uint32_t next = read.IsOK() && value && value->HasStateFlags(zccFormValue::kStateHasValue)
                              ? value->GetData() + 1
                              : 0;
    const uint8_t type = form->GetFieldType(read, field);
    zpError made(0);
    auto* stored = new zccValue(made, type, next, 0);
    form->SetValue(rError, field, 0, stored, 0, notify ? nullptr : GetChangeOrigin(), 0, 0xFFFF, 0xFF);
    form->UnlockValues();
}

void zCalcQueue::ResetAllSECOUNT(zpError& rError)
{
    rError = 0;
    if (mEntityList == nullptr)
        return;
    zpError busy(0);
    mEntityList->BeginBusy(busy);
    for (uint16_t i = 0; i < mEntityList->GetEntityCount(); ++i) {
        zccEntity* entity = mEntityList->GetEntityAt(rError, i);
        // The main form set is one of the entity's own: where none holds the form, naming it
        // (which reads the stored directory at every run) cannot find one.
        if (!HasQKNHAVEForm(entity))
            continue;
        zccForm* form = FindQKNHAVEForm(GetMainFormSet(entity));
        const uint16_t field = form ? GetSECOUNTFieldNumber(form->GetFormTemplate()) : 0;
        if (field == 0)
            continue;
        form->LockValues(rError);
        if (rError.IsError())
            continue;
        zpError typed(0);
        const uint8_t type = form->GetFieldType(typed, field);
        if (typed.IsOK()) {
            zpError made(0);
            form->SetValue(rError, field, 0, new zccValue(made, type, uint32_t(0), 0), 0, GetChangeOrigin(), 0,
                           0xFFFF, 0xFF);
        }
        form->UnlockValues();
    }
    mEntityList->EndBusy(busy);
}

void zCalcQueue::ApplySECYCLE(zpError& rError, zccEntity* entity)
{
    rError = 0;
    zccFormSet* main = GetMainFormSet(entity);
    zccForm* form = nullptr;
    if (main != nullptr)
        form = dynamic_cast<zccForm*>(main->FindFormByFormID(kQknHave));
    zccTable* table = GetSECYCLETable(form);
    if (table == nullptr || table->CountUsedRecords(false) == 0)
        return;
    const uint16_t last = table->GetLastUsedRow(false);
    for (uint16_t r = 1; r <= last; ++r) {
        zpError got(0);
        zccRecord* record = table->GetRecord(got, r);
        if (got.IsError()) {
            Show("Error get record: " + std::to_string(r) + FullText(got));
            continue;
        }
        if (record == nullptr)
            continue;
        zpError read(0);
        form->LockValues(read);
        zccFormValue* target = form->GetFieldValue(read, zctFormID("FORMFLD"), r, false);
        const std::string address = target ? TextOf(target) : std::string();
        zccFormValue* value = form->GetFieldValue(read, zctFormID("SEVALUE"), r, false);
        const std::string text = value ? TextOf(value) : std::string();
        form->UnlockValues();
        if (target == nullptr) {
            Show("Missing FORMFLD for row " + std::to_string(r) + " in SECYCLE table");
            continue;
        }
        if (value == nullptr) {
            Show("Missing SEVALUE for row " + std::to_string(r) + " in SECYCLE table");
            continue;
        }
        zpError parsed(0);
        zccFormFieldAddress field(parsed, main, address.c_str(), 0);
        zccForm* targetForm = parsed.IsOK() ? field.FindForm(parsed) : nullptr;
        const uint16_t number = parsed.IsOK() && targetForm ? field.GetFieldNumber(parsed) : 0;
        if (parsed.IsError() || targetForm == nullptr || number == 0) {
            Show("Target field on SECYCLE table invalid. " + address + FullText(parsed));
            continue;
        }
        // Each row is stored on its own: a failed row must not stop the rows after it.
        zpError result(0);
        targetForm->LockValues(result);
        if (result.IsError()) {
            rError = result;
            continue;
        }
        zpError typed(0);
        const uint8_t type = targetForm->GetFieldType(typed, number);
        zpError made(0);
        auto* stored = new zccValue(made, type, text.c_str(), 0);
        // A text the field's type cannot read stores nothing; its error is the result.
        if (typed.IsError() || made.IsError()) {
            delete stored;
            result = typed.IsError() ? typed : made;
        } else {
            targetForm->SetValue(result, number, 0, stored, 0, nullptr, 0, 0xFFFF, 0xFF);
        }
        targetForm->UnlockValues();
        rError = result;
    }
    // The table is emptied in any case, so a bad row is not retried.
    zpError deleted(0);
    try {
        zccTableRowAccessor(form, kSecycle).DeleteAllRows(deleted);
    } catch (const zpExceptionBase&) {
        deleted = 213;
    }
    if (deleted.IsError() || table->CountUsedRecords(false) > 0) {
        zpError again(0);
        table->DeleteRecords(again, 1, last);
    }
    zpError counted(0);
    IncrementSECOUNT(counted, form, true);
}

bool zCalcQueue::StartAcaCycles()
{
    if (mEntityList == nullptr || GetQueuedCount(nullptr) != 0)
        return false;
    bool started = false;
    zpError busy(0);
    mEntityList->BeginBusy(busy);
    for (uint16_t i = 0; i < mEntityList->GetEntityCount(); ++i) {
        zpError got(0);
        zccEntity* entity = mEntityList->GetEntityAt(got, i);
        if (!NeedsACACycle(entity))
            continue;
        ++mAcaCycles;
        if (mAcaCycles >= kMaxAcaCycles) {
            LogInfo("Max ACA Cycle Count (" + std::to_string(mAcaCycles) + ") exeeded.");
            started = false;
            break;
        }
        started = true;
        zpError applied(0);
        ApplySECYCLE(applied, entity);
        std::ostringstream line;
        line << "ACA calcuation is cycling for formset " << static_cast<const void*>(GetMainFormSet(entity))
             << ". Starting cycle number: " << mAcaCycles;
        LogInfo(line.str());
    }
    mEntityList->EndBusy(busy);
    return started;
}

void zCalcQueue::EndAcaCycles()
{
    if (mAcaCycles == 0)
        return;
    LogInfo("ACA cycling is done after " + std::to_string(mAcaCycles) + " cycles.");
    mAcaCycles = 0;
    zpError reset(0);
    ResetAllSECOUNT(reset);
}
