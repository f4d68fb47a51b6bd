/*
 * Holds one FormML text and hands it out while the request, the current entity and that entity's
 * current form match those it was stored under. Get, Share and both forms of Put go through
 * Validate first, which empties the text as soon as one of the three differs; an event from the
 * entity list empties it as well. Validate records the entity and form, and Put records the
 * request once the text is in place.
 */
#include "Component/TaxData/src/TaxDataCache.h"

#include <utility>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "System/src/ComponentFrameworkException.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace TaxData {

namespace {
constexpr int32_t kLineNoEngine = 759;
constexpr int32_t kLineNoEntityList = 764;
}

TaxDataCache::TaxDataCache()
{
    // Both checks come before AddEventReceiver: a constructor that throws runs no destructor, so a
    // receiver added earlier would not be removed.
    if (gFormEngine == nullptr)
        throw NullPointerException("TaxDataCache::TaxDataCache() gFormEngine", __FILE__, kLineNoEngine);
    if (gFormEngine->GetEntityList() == nullptr)
        throw NullPointerException("TaxDataCache::TaxDataCache() gFormEngine->GetEntityList()", __FILE__,
                                   kLineNoEntityList);
    fEntityList = gFormEngine->GetEntityList();
    zpError status(0);
    fEntityList->AddEventReceiver(status, kccEventAny, this);
}

// Uses the pointer kept by the constructor, so the entity list must still exist when the cache
// goes.
TaxDataCache::~TaxDataCache()
{
    zpError status(0);
    fEntityList->RemoveEventReceiver(status, kccEventAny, this);
}

zpError TaxDataCache::HandleEvent(zccEvent&)
{
    Clear();
    return zpError(0);
}

void TaxDataCache::Validate(const FormMLRequest& request)
{
    if (fEntityList == nullptr) {
        Clear();
        return;
    }
    zccEntity* entity = fEntityList->GetCurrentEntity();
    // Stays null without an entity or a current form set, and null is compared like any other key.
    zccForm* form = nullptr;
    if (entity != nullptr) {
        if (auto* formSet = dynamic_cast<zccFormSet*>(entity->GetCurrentFormSet()))
            form = formSet->GetCurrentForm();
    }
    // Compared in every case: a different request never gets another one's text.
    if (fLastRequest == request && form == fLastForm && entity == fLastEntity)
        return;
    // The new request is not recorded here. After a miss the text is empty, so a later call that
    // matches the old fLastRequest finds nothing rather than another request's text.
    Clear();
    fLastEntity = entity;
    fLastForm = form;
}

void TaxDataCache::Clear()
{
    // Swapping with a temporary frees the buffer, which clear() need not do, and keeps the string
    // object that references from Get point to.
    if (fText && fText.use_count() == 1)
        std::string().swap(*fText);
    else
        fText.reset();
}

const std::string& TaxDataCache::Get(const FormMLRequest& request)
{
    static const std::string kNone;
    Validate(request);
    return fText ? *fText : kNone;
}

std::shared_ptr<const std::string> TaxDataCache::Share(const FormMLRequest& request)
{
    Validate(request);
    if (!fText || fText->empty())
        return nullptr;
    return fText;
}

void TaxDataCache::Put(const std::string& formML, const FormMLRequest& request)
{
    Validate(request);
    // When formML is the cached string itself, neither branch runs, as the text is already in
    // place.
    if (fText && &formML != fText.get() && fText.use_count() == 1)
        *fText = formML;
    else if (!fText || &formML != fText.get())
        fText = std::make_shared<std::string>(formML);
    fLastRequest = request;
}

// A text of 1000 bytes keeps a capacity of up to 1250; above that it is asked to shrink before the
// move, since the move would carry the spare capacity into the cache.
void TaxDataCache::Put(std::string&& formML, const FormMLRequest& request)
{
    Validate(request);
    // A text grown by doubling holds up to twice its bytes for as long as it is cached.
    if (formML.capacity() > formML.size() + formML.size() / 4)
        formML.shrink_to_fit();
    if (fText && fText.use_count() == 1)
        *fText = std::move(formML);
    else
        fText = std::make_shared<std::string>(std::move(formML));
    fLastRequest = request;
}

}}}} // namespace Velanor::Osk::Vmo::TaxData
