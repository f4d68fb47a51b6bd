// IMefElementTypesProvider: hands the tax-knowledge engine the MeF
// element-types text of a form set, by the form set's MCT code. The form
// engine registers its provider on the API bus under the empty name.
#pragma once

#include <string>

namespace Velanor { namespace Osk { namespace Vmo { namespace QKN {

class IMefElementTypesProvider {
public:
    virtual ~IMefElementTypesProvider() = default;
    // The empty text when no form set carries the code.
    virtual void GetElementTypesXml(std::string& xml, const std::string& mctCode) = 0;
    virtual bool HasElementTypes(const std::string& mctCode) = 0;
};

}}}} // namespace Velanor::Osk::Vmo::QKN
