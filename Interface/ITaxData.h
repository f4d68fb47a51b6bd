// The tax-data component: the FormML of the current return for other components.
#pragma once

#include <string>

#include "Interface/FormMLRequest.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace TaxData {

class ITaxData {
public:
    virtual ~ITaxData() = default;
    // The cached text: valid until the next call or the next data change; callers copy it.
    virtual const std::string& GetFormML(const FormMLRequest& request) = 0;
};

}}}} // namespace Velanor::Osk::Vmo::TaxData
