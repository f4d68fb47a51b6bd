// The tax-data component: the FormML of the current return for other components.
#pragma once

#include <memory>
#include <string>

#include "Interface/FormMLRequest.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace TaxData {

class ITaxData {
public:
    virtual ~ITaxData() = default;
    // The cached text: valid until the next call or the next data change; callers copy it.
    virtual const std::string& GetFormML(const FormMLRequest& request) = 0;
    // The same text held beside the cache instead of copied: it stays whole
    // after the cache lets go. A large entity's FormML is not held twice.
    virtual std::shared_ptr<const std::string> ShareFormML(const FormMLRequest& request)
    {
        return std::make_shared<const std::string>(GetFormML(request));
    }
};

}}}} // namespace Velanor::Osk::Vmo::TaxData
