// The last FormML the tax-data component wrote, handed out again while the same
// entity and form are current, the same request is made and no data-change event
// has come since. It listens to every event of the form engine's entity list.
#pragma once

#include <memory>
#include <string>

#include "Interface/FormMLRequest.h"
#include "Src/High/CC/CoreCopy/ccEvent.h"

class zccEntityList;
class zccEntity;
class zccForm;

namespace Velanor { namespace Osk { namespace Vmo { namespace TaxData {

class TaxDataCache : public zccEventTargetBase {
public:
    // Throws NullPointerException without a form engine or its entity list.
    TaxDataCache();
    virtual ~TaxDataCache();
    TaxDataCache(const TaxDataCache&) = delete;
    TaxDataCache& operator=(const TaxDataCache&) = delete;

    // Any event empties the cache; never fails.
    zpError HandleEvent(zccEvent& event) override;

    void Validate(const FormMLRequest& request);
    // Empty when nothing valid is cached.
    const std::string& Get(const FormMLRequest& request);
    // The cached text itself, shared; null when nothing valid is cached.
    std::shared_ptr<const std::string> Share(const FormMLRequest& request);
    void Put(const std::string& formML, const FormMLRequest& request);
    // The same, taking the text over: a large entity's FormML is not copied.
    void Put(std::string&& formML, const FormMLRequest& request);
    // Its memory goes too: an entity's FormML is large. A reference that Get
    // gave out stays valid and sees an empty text.
    void Clear();

private:
    zccEntityList* fEntityList = nullptr;
    zccEntity* fLastEntity = nullptr;
    zccForm* fLastForm = nullptr;
    FormMLRequest fLastRequest;
    // Shared with the callers that print it, and never changed while they
    // hold it; while only the cache holds it, it is emptied and refilled in
    // place, so that a reference from Get never dangles.
    std::shared_ptr<std::string> fText;
};

}}}} // namespace Velanor::Osk::Vmo::TaxData
