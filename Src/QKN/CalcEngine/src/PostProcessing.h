// qkn::PostProcessing: what a calculation node does to each value it yields
// (rounding with its rounder, blank and zero rules). qkn::NodePostProcessing
// is the one implementation; the value factory only asks for the rounder.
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
    virtual void LoadFromXML(const pugi::xml_node& element) = 0;
    virtual void SetRounder(Rounder* rounder) = 0;
    // For one copy of a repeating value: the inner rounder of a multi-copy
    // rounder, otherwise no rounding; never blanks or zeroes.
    virtual std::shared_ptr<PostProcessing> GetCopyPostProcessing() const = 0;
    // The same with the factory's structure rounder as the fallback.
    virtual std::shared_ptr<PostProcessing> GetStructCopyPostProcessing() const = 0;
    // Owned by the rounder factory (or whoever made it), never by the post-processing.
    virtual Rounder* GetRounder() const = 0;
    // Never changes the value it is given.
    virtual ValuePtr Apply(ValuePtr value) const = 0;
};

class NodePostProcessing : public PostProcessing {
public:
    NodePostProcessing() = default;

    // "RoundTo" (its first child element, through the rounder factory; no
    // rounding without it), "BlankIfZero" and "ZeroIfBlank" by presence.
    void LoadFromXML(const pugi::xml_node& element) override;
    void SetRounder(Rounder* rounder) override { mRounder = rounder; }
    std::shared_ptr<PostProcessing> GetCopyPostProcessing() const override;
    std::shared_ptr<PostProcessing> GetStructCopyPostProcessing() const override;
    Rounder* GetRounder() const override { return mRounder; }
    // A multi-copy value under a rounder that is no multi-copy rounder is
    // processed copy by copy; then a number that is zero becomes blank
    // (BlankIfZero) or a blank number the rounding of zero (ZeroIfBlank).
    ValuePtr Apply(ValuePtr value) const override;

    bool IsBlankIfZero() const noexcept { return mBlankIfZero; }
    bool IsZeroIfBlank() const noexcept { return mZeroIfBlank; }

private:
    Rounder* mRounder = nullptr;
    bool mBlankIfZero = false;
    bool mZeroIfBlank = false;
};

} // namespace qkn
