#include "Src/QKN/CalcEngine/src/Rounder.h"

#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

namespace qkn {

Rounder::~Rounder() = default;

uint32_t Rounder::GetUnits() const
{
    throw InvalidStateException("The Rounder does not have any units.");
}

int32_t RounderAdapter::GetPrecision() const
{
    throw InvalidStateException("Attempt to GetPrecision on a rounder that does not support it.");
}

StructRounder* RounderAdapter::GetStructRounder()
{
    throw InvalidStateException("Attempt to GetStructRounder on a rounder that does not support it.");
}

MultiCopyRounder* RounderAdapter::GetMultiCopyRounder()
{
    throw InvalidStateException("Attempt to MultiCopyRounder on a rounder that does not support it.");
}

ValuePtr NumericRounder::Round(ValuePtr value) const
{
    if (value == nullptr)
        throw WrongValueTypeException("Trying to convert a non NumericValue to a NumericValue");
    NumericValue& number = value->AsNumeric();
    const int32_t precision = GetPrecision();
    const uint32_t units = GetUnits();
    return std::make_shared<NumericValue>(number.Round(units, uint16_t(std::clamp(precision, 0, 0xFFFF))));
}

void DecRounder::LoadPrecision(const pugi::xml_node& node, RounderFactory*)
{
    const std::string name = node.name();
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text = child.value();
            break;
        }
    }
    std::istringstream in(text);
    int32_t precision = 0;
    if (!(in >> precision))
        throw InvalidCalcNodeXMLException(
            "The precision mentioned should be a number. Wrong precision mentioned in " + name + " node");
    // No number has fewer than no places.
    if (precision < 0)
        throw InvalidCalcNodeXMLException("Invalid precision: " + std::to_string(precision) +
                                          ".  The precision must be a non-negative integer.");
    mPrecision = precision;
}

PostProcessing::~PostProcessing() = default;

} // namespace qkn
