// zfeCalcFacade: loading a return's zip or XML package, adding forms and calculating until done.

#include "Src/High/FE/Facades/feCalcFacade.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "Interface/ITaxDocument.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/FE/Facades/feFacadeRaise.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/ConvCalc/cvCnvrsn.h"
#include "Src/High/SS/ConvCalc/cvConvList.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/XMLConv/zssUtil.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"

// Recognises a return package by its bytes, turns it into an entity through the tax-data component
// and drives the calculation queue over that entity. A caller classifies the data, loads it, may
// add temporary forms and then runs the calculations. The methods keep no state of their own; they
// share the engine behind gFormEngine with its entity list and queue. The loaders report failures
// through rResult, while the calculation methods raise them, so a caller has to handle both ways.
static const char kThisFile[] = "zfeCalcFacade";

using Velanor::Osk::Vmo::ApiBus;
using Velanor::Osk::Vmo::ComponentFrameworkException;
using Velanor::Osk::Vmo::IData;
namespace TaxData = Velanor::Osk::Vmo::TaxData;

std::string fefacade::PrintedError(const zpError& error)
{
    std::ostringstream out;
    error.Print(out, "\n");
    return out.str();
}

namespace {

// No limit is passed to CopyTo, so keeping the copy small is up to the caller: PerformConversion
// hands in 4096 bytes at most.
std::vector<uint8_t> Head(const IData& data)
{
    std::vector<uint8_t> bytes;
    data.CopyTo(bytes);
    return bytes;
}

// Null without a running engine; LoadPackage then skips the look-up by name and reports code 6.
zccEntityList* EngineList()
{
    return gFormEngine != nullptr ? gFormEngine->GetEntityList() : nullptr;
}

} // namespace

bool zfeCalcFacade::IsZipPackage(const IData& data)
{
    const std::vector<uint8_t> bytes = Head(data);
    // The size is tested first, so that data of one byte, even a "P", answers false instead of
    // being indexed past its end.
    return bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] == 'K';
}

bool zfeCalcFacade::IsTaxReturnsXml(const IData& data)
{
    // The text searched for has no closing bracket, so a root element with attributes matches as
    // well as a bare one.
    return zssBufferHeadContainsAny({"<TaxReturns"}, Head(data));
}

void zfeCalcFacade::LoadZipPackage(zpError& rResult, zccEntity*& entity, const IData& data, bool flag)
{
    LoadPackage(rResult, entity, data, flag, "zip");
}

void zfeCalcFacade::LoadXmlPackage(zpError& rResult, zccEntity*& entity, const IData& data, bool flag)
{
    LoadPackage(rResult, entity, data, flag, "xml");
}

// Resolves the reader and the container registered under instance, lets the reader fill a record
// and takes the entity named by the record's first text. A ComponentFrameworkException becomes
// rResult; other exceptions pass through to the caller.
void zfeCalcFacade::LoadPackage(zpError& rResult, zccEntity*& entity, const IData& data, bool flag,
                                const char* instance)
{
    rResult = zpError(0);
    // Stays null on the failing paths, which StoredThroughEntity relies on when it takes ownership
    // before looking at the error.
    entity = nullptr;
    try {
        auto* document = ApiBus::Resolve<TaxData::ITaxDocument>();
        auto* container = ApiBus::Resolve<TaxData::IDocumentContainer>(instance);
        TaxData::DocumentRecord record;
        document->ReadPackage(*container, data, flag, record);
        zccEntityList* list = EngineList();
        if (list != nullptr && !record.texts.empty())
            entity = list->FindEntityByName(record.texts[0]);
        if (entity == nullptr) {
            zpError error(zpExceptionBase(6, kThisFile, __LINE__, true));
            error.AddContext(zpCStringContext(kThisFile, __LINE__, "%s", "The package gave no entity."));
            rResult = error;
        }
    } catch (const ComponentFrameworkException& e) {
        zpError error(zpExceptionBase(22, kThisFile, __LINE__, true));
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "ComponentFrameworkException: %s", e.GetMessage().c_str()));
        rResult = error;
    }
}

// Splits the text at commas without trimming: "QsfPayrollW2,All" asks for the codes 0 and 3, but
// in "All, Sabremundo" the second item keeps its blank and matches nothing.
void zfeCalcFacade::AddTemporaryForms(zccEntity* entity, const std::string& kinds)
{
    if (entity == nullptr)
        return;
    static const std::pair<const char*, uint32_t> kNames[] = {
        {"QsfPayrollW2", 0}, {"FilingInstructions", 1}, {"Sabremundo", 2}, {"All", 3}};
    size_t start = 0;
    // The last item sets start to one past the size, which ends the loop: for "All" the end is 3
    // and start becomes 4. An empty text gives one empty item that matches no name.
    while (start <= kinds.size()) {
        size_t end = kinds.find(',', start);
        if (end == std::string::npos)
            end = kinds.size();
        const std::string item = kinds.substr(start, end - start);
        for (const auto& [name, code] : kNames) {
            if (item != name)
                continue;
            // There is no count to go by; the first null from GetFormSetAt ends the walk.
            for (uint16_t i = 0;; ++i) {
                zccFormSetBase* base = entity->GetFormSetAt(i);
                if (base == nullptr)
                    break;
                if (auto* formSet = dynamic_cast<zccFormSet*>(base)) {
                    // A fresh error for each form set, dropped on purpose: one that cannot take
                    // the forms does not keep the others from getting theirs.
                    zpError dropped(0);
                    formSet->AddTemporaryForms(dropped, code, nullptr);
                }
            }
        }
        start = end + 1;
    }
}

// Takes the first form set info with kind bit 0 and looks its name up in the entity. The result is
// not null, since a missing entity or form set is raised, so callers use it unchecked.
zccFormSet* zfeCalcFacade::FindMainFormSet(zccEntity* entity)
{
    if (entity == nullptr)
        fefacade::RaiseCoded(kThisFile, kErrNoMainFormSet, __LINE__, "No entity to calculate.");
    zpError error(0);
    zccFormSetInfoList list;
    entity->BuildFormSetInfoList(error, list);
    fefacade::RaiseIfError(kThisFile, error, __LINE__);
    zccFormSetInfo* main = list.GetNthKindBit0(0);
    zccFormSet* formSet = main != nullptr ? dynamic_cast<zccFormSet*>(entity->FindFormSetByID(main->GetName())) : nullptr;
    if (formSet == nullptr)
        fefacade::RaiseCoded(kThisFile, kErrNoMainFormSet, __LINE__, "The entity has no main form set.");
    return formSet;
}

// Repeats the run as long as it shrinks the queue. With 5 requests queued and 2 left after the
// first run, a second run follows; if it leaves 2 again, the loop ends.
void zfeCalcFacade::CalculateUntilDone()
{
    zCalcQueue* queue = gFormEngine != nullptr ? gFormEngine->GetCalcQueue() : nullptr;
    uint32_t left = queue != nullptr ? queue->GetQueuedCount() : 0;
    while (left != 0) {
        zpError error(0);
        gFormEngine->CalculateAll(error, 0, 1);
        fefacade::RaiseIfError(kThisFile, error, __LINE__);
        // Work no run takes (requests an external engine announced) would loop for ever.
        const uint32_t now = queue->GetQueuedCount();
        if (now >= left)
            break;
        left = now;
    }
}

void zfeCalcFacade::RunCalcs(zccEntity* entity, const std::string& productType)
{
    if (gFormEngine == nullptr)
        return;
    gFormEngine->SetMOFSOptimizations(1);
    // An empty product type leaves the engine's setting alone; otherwise the leading decimal
    // digits count, so "12" sets 12.
    if (!productType.empty())
        zfeFormEngine::SetProductType(static_cast<uint16_t>(std::strtoul(productType.c_str(), nullptr, 10)));
    zCalcQueue* queue = gFormEngine->GetCalcQueue();
    if (queue == nullptr)
        return;
    zccFormSet* main = FindMainFormSet(entity);
    zpError error(0);
    // Must come before the next call, which enqueues whatever form set is current in the queue.
    queue->SetCurrentFormSet(error, main);
    fefacade::RaiseIfError(kThisFile, error, __LINE__);
    queue->EnqueueCurrentFormSet(error);
    fefacade::RaiseIfError(kThisFile, error, __LINE__);
    CalculateUntilDone();
}

void zfeCalcFacade::RunFedToStateUpdate(zccEntity* entity)
{
    zccFormSet* main = FindMainFormSet(entity);
    zpError error(0);
    zccFormSetInfoList list;
    entity->BuildFormSetInfoList(error, list);
    fefacade::RaiseIfError(kThisFile, error, __LINE__);
    const zpString& source = main->GetFormSetID();
    zCalcQueue* queue = gFormEngine != nullptr ? gFormEngine->GetCalcQueue() : nullptr;
    // Every list is built and its converters collected before the first conversion runs.
    struct Pending {
        // Held by value, because the converter list it comes from ends with its pass of the loop
        // while the conversions run later.
        zcvClientConvInfo converter;
        zccFormSet* target;
    };
    std::vector<Pending> pending;
    for (uint16_t i = 0; i < list.GetCount(); ++i) {
        zccFormSetInfo* info = list.GetAt(i);
        if (info == nullptr || !info->HasKindBit1())
            continue;
        auto* target = dynamic_cast<zccFormSet*>(entity->FindFormSetByID(info->GetName()));
        zcvConversionList converters(error, entity->GetEntityList(), source, info->GetName(), 1, 1);
        fefacade::RaiseIfError(kThisFile, error, __LINE__);
        for (uint16_t c = 0; c < converters.GetCount(); ++c) {
            zcvClientConvInfo converter;
            converters.GetAt(error, c, converter);
            fefacade::RaiseIfError(kThisFile, error, __LINE__);
            // Converters that start from another form set than the main one are left out.
            if (converter.GetSourceID() == source)
                pending.push_back({converter, target});
        }
    }
    for (const Pending& each : pending) {
        const zcvClientConvInfo& converter = each.converter;
        if (converter.GetTargetTemplate() == nullptr)
            fefacade::RaiseCoded(kThisFile, kErrNoTargetTemplate, __LINE__,
                                 std::string(" Converter ID: ") + converter.GetConverterID().GetText() +
                                     " Converter Description: " + converter.GetDescription().GetText() +
                                     " Source formset: " + source.GetText() +
                                     "FormSet template not found for target formset for fed-to-state update  "
                                     "conversion.");
        // A form set the entity already has for the converter's target template is preferred over
        // the one found by name.
        auto* into = dynamic_cast<zccFormSet*>(entity->FindFormSetByTemplate(converter.GetTargetTemplate()));
        zcvConversion conversion;
        conversion.Init(error, converter, main, into ? into : each.target, 4);
        fefacade::RaiseIfError(kThisFile, error, __LINE__);
        conversion.Run(error, entity->GetEntityList(), queue ? queue->GetErrorList() : nullptr, queue, nullptr, 1, 0,
                       nullptr);
        fefacade::RaiseIfError(kThisFile, error, __LINE__);
    }
    CalculateUntilDone();
}
