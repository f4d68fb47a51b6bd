// The rounders: how a calculated number is rounded before it leaves the engine.
//
// qkn::Rounder is the interface; qkn::RounderAdapter answers "no" to every
// test and refuses the operations a rounder does not support;
// qkn::NumericRounder rounds a numeric value to its precision half away from
// zero and stamps its units; qkn::DecRounder keeps a given number of places
// and qkn::NoOpRounder hands back the very value it was given. Rounders are
// owned by whoever made them and hold nothing that changes, so one rounder
// serves any number of values on any thread.
#pragma once

#include "Src/QKN/CalcEngine/src/Value.h"

namespace pugi {
class xml_node;
}

namespace qkn {

class StructRounder;
class MultiCopyRounder;
class RounderFactory;

enum RounderType : int32_t {
    STRUCT_ROUNDER = 0,
    MULTICOPY_ROUNDER = 1,
    DOLLARS_ROUNDER = 2,
    CENTS_ROUNDER = 3,
    DEC_ROUNDER = 4,
    INTEGER_ROUNDER = 5,
    NO_ROUNDING = 6,
};

class Rounder {
public:
    virtual ~Rounder();
    // A new value, or the argument itself where a rounder says so; never changes the argument.
    virtual ValuePtr Round(ValuePtr value) const = 0;
    virtual int32_t GetPrecision() const = 0;
    virtual bool IsDollarsRounder() const = 0;
    virtual bool IsCentsRounder() const = 0;
    virtual bool IsStructRounder() const = 0;
    virtual StructRounder* GetStructRounder() = 0;
    virtual bool IsMultiCopyRounder() const = 0;
    virtual bool IsDecRounder() const = 0;
    virtual bool IsIntegerRounder() const = 0;
    virtual MultiCopyRounder* GetMultiCopyRounder() = 0;
    virtual int32_t GetRounderType() const = 0;
    // The units code given to rounded numbers; throws InvalidStateException here.
    virtual uint32_t GetUnits() const;
};

class RounderAdapter : public Rounder {
public:
    // Throws InvalidStateException.
    int32_t GetPrecision() const override;
    bool IsDollarsRounder() const override { return false; }
    bool IsCentsRounder() const override { return false; }
    bool IsStructRounder() const override { return false; }
    // Throws InvalidStateException.
    StructRounder* GetStructRounder() override;
    bool IsMultiCopyRounder() const override { return false; }
    bool IsDecRounder() const override { return false; }
    bool IsIntegerRounder() const override { return false; }
    // Throws InvalidStateException.
    MultiCopyRounder* GetMultiCopyRounder() override;
};

class NumericRounder : public RounderAdapter {
public:
    // A copy of the numeric value rounded to GetPrecision places with GetUnits
    // as its units (a blank one unchanged); another kind throws WrongValueTypeException.
    ValuePtr Round(ValuePtr value) const override;
};

class DecRounder : public NumericRounder {
public:
    DecRounder() : mPrecision(0) {}
    explicit DecRounder(int32_t precision) : mPrecision(precision) {}

    int32_t GetPrecision() const override { return mPrecision; }
    bool IsDecRounder() const override { return true; }
    int32_t GetRounderType() const override { return DEC_ROUNDER; }
    uint32_t GetUnits() const override { return 0; }
    // The precision from the node's text (leading digits count); a text that
    // is no number or a negative one throws InvalidCalcNodeXMLException.
    virtual void LoadPrecision(const pugi::xml_node& node, RounderFactory* factory = nullptr);

private:
    int32_t mPrecision;
};

class NoOpRounder : public RounderAdapter {
public:
    ValuePtr Round(ValuePtr value) const override { return value; }
    int32_t GetPrecision() const override { return 2; }
    int32_t GetRounderType() const override { return NO_ROUNDING; }
};

} // namespace qkn
