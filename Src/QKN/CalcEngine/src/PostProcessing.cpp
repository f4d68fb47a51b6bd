// The whole of NodePostProcessing: rounding, blank and zero rules read and applied.

#include "Src/QKN/CalcEngine/src/PostProcessing.h"

#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"

#include <pugixml.hpp>

namespace qkn {

// Applies a node's rounder and its blank and zero rules to the values it yields. LoadFromXML picks
// the rounder and the flags, and Apply rounds first and then tests the rounded number. Rounders
// are held as plain pointers and not freed here, so they must outlive the objects that use them.
PostProcessing::~PostProcessing() = default;

namespace {

std::shared_ptr<PostProcessing> CopyPostProcessing(Rounder* rounder, Rounder* fallback)
{
    auto copy = std::make_shared<NodePostProcessing>();
    if (rounder != nullptr && rounder->IsMultiCopyRounder())
        copy->SetRounder(rounder->GetMultiCopyRounder()->GetCopyRounder());
    else
        copy->SetRounder(fallback);
    return copy;
}

} // namespace

void NodePostProcessing::LoadFromXML(const pugi::xml_node& element)
{
    RounderFactory& factory = RounderFactory::GetInstance();
    const pugi::xml_node roundTo = element ? element.child("RoundTo") : pugi::xml_node();
    // An empty element or a missing "RoundTo" ends in the no-op rounder, not in a null pointer.
    mRounder = roundTo ? factory.GetRounder(FirstChildElement(roundTo)) : factory.GetNoOpRounder();
    if (element && element.child("BlankIfZero"))
        mBlankIfZero = true;
    if (element && element.child("ZeroIfBlank"))
        mZeroIfBlank = true;
}

std::shared_ptr<PostProcessing> NodePostProcessing::GetCopyPostProcessing() const
{
    return CopyPostProcessing(mRounder, RounderFactory::GetInstance().GetNoOpRounder());
}

std::shared_ptr<PostProcessing> NodePostProcessing::GetStructCopyPostProcessing() const
{
    return CopyPostProcessing(mRounder, RounderFactory::GetInstance().GetStructRounder());
}

ValuePtr NodePostProcessing::Apply(ValuePtr value) const
{
    if (value == nullptr)
        throw InvalidStateException("Post-processing was handed no value.");
    // Without a rounder nothing is rounded; the blank and zero rules still hold.
    Rounder* rounder = mRounder != nullptr ? mRounder : RounderFactory::GetInstance().GetNoOpRounder();
    if (value->IsMultiCopy() && !rounder->IsMultiCopyRounder()) {
        MultiCopyValue::Copies copies;
        // Each copy goes through the full rules under its own key. A null copy is kept as it is,
        // since Apply would throw on it.
        for (const auto& [key, copy] : value->AsMultiCopy().GetCopies())
            copies.emplace(key, copy != nullptr ? Apply(copy) : copy);
        return std::make_shared<MultiCopyValue>(copies);
    }
    ValuePtr result = rounder->Round(value);
    if (result == nullptr || !result->IsNumeric())
        return result;
    // Takes precedence over the zero rule: with both flags set, a blank stays blank.
    if (mBlankIfZero) {
        // Works on the rounded number, so 0.004 rounded to two places counts as zero and turns
        // blank. The blank test is needed because a blank also equals zero by value.
        if (!result->IsBlank() && *result == NumericValue(0LL)) {
            return std::make_shared<NumericValue>();
        }
        return result;
    }
    if (mZeroIfBlank && result->IsBlank())
        return rounder->Round(std::make_shared<NumericValue>(0LL));
    return result;
}

} // namespace qkn
