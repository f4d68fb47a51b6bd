// zpBase: the root class of the framework's objects.
//
// Every framework object answers a numeric class id (used by persistence and
// type tests) and a default three-way ordering by address that value classes
// override.
#pragma once

#include <cstdint>

class zpBase {
public:
    zpBase() = default;
    virtual ~zpBase();

    // The class id; classes that do not override keep their base's id (1 here).
    virtual uint16_t GetClassID() const;

    // -1 when this object's address is lower, 0 for the same object, else 1.
    virtual int Compare(const zpBase& other) const;
};
