// ztfFieldDescription: the texts that describe what a field's value is, for the field windows' hints.
#pragma once

#include <cstdint>

class ztfFieldDescription {
public:
    ztfFieldDescription() = default;
    virtual ~ztfFieldDescription() = default;
};
