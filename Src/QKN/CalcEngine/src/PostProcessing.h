// qkn::PostProcessing: what a calculation node does to each value it yields
// (rounding with its rounder, blank and zero rules). The node set implements
// it; the value factory only asks for the rounder.
#pragma once

#include "Src/QKN/CalcEngine/src/Value.h"

#include <memory>

namespace pugi {
class xml_node;
}

namespace qkn {

class Rounder;

class PostProcessing {
public:
    virtual ~PostProcessing();
    virtual void Load(const pugi::xml_node& element) = 0;
    virtual void SetRounder(Rounder* rounder) = 0;
    // For the copies of a repeating value: the inner rounder of a multi-copy
    // rounder, otherwise no rounding.
    virtual std::shared_ptr<PostProcessing> GetMultiCopyPostProcessing() const = 0;
    // For the fields of a structure: the same with a structure rounder as the fallback.
    virtual std::shared_ptr<PostProcessing> GetStructPostProcessing() const = 0;
    // Owned by the rounder factory.
    virtual Rounder* GetRounder() const = 0;
    virtual ValuePtr Apply(ValuePtr value) const = 0;
};

} // namespace qkn
