// The tax-data component: the FormML of the form engine's current entity.
//
// Plain FormML when no export mapping is registered; otherwise, when the request
// asks for it, a filing FormML filtered by the mapped form sets, rewritten by the
// export mapping, with the application-specific content spliced in.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Component/TaxData/src/TaxDataCache.h"
#include "Interface/ITaxData.h"

class zccEntity;
class zccEntityList;
class zccForm;

namespace Velanor { namespace Osk { namespace Vmo { namespace TaxData {

class TaxData : public ITaxData {
public:
    // Throws the cache's NullPointerException; nothing stays registered then.
    TaxData() = default;
    const std::string& GetFormML(const FormMLRequest& request) override;
    std::shared_ptr<const std::string> ShareFormML(const FormMLRequest& request) override;

private:
    TaxDataCache fCache;
};

// One (form-set id, "") entry per form set of the entity that has a template.
FormSetVector CollectEntityFormSets(zccEntity* entity);
// Resolves each "formSetId$address" of the current entity to its form.
void ParseActiveFormAddresses(zccEntityList* entityList, const FormCopyVector& formCopies,
                              std::vector<zccForm*>& forms);
void StripCDataMarkers(std::string& text);
// Inserts the content of the app-specific root element before the mapped text's
// last "</FormML>"; throws std::runtime_error when the mapped text has none.
void SpliceAppSpecific(std::string& mapped, const std::string& appSpecific);
// CDATA sections turned into their content escaped as ordinary text.
void EscapeCDataSections(std::string& text);

}}}} // namespace Velanor::Osk::Vmo::TaxData
