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

#include <map>
#include <memory>
#include <vector>

namespace pugi {
class xml_node;
}

namespace qkn {

class StructRounder;
class MultiCopyRounder;
class RounderFactory;

// The first child that is an element, or none; the text of the first text or CDATA child.
pugi::xml_node FirstChildElement(const pugi::xml_node& node);
std::string FirstChildText(const pugi::xml_node& node);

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

// Whole dollars: no places, money units.
class DollarsRounder : public NumericRounder {
public:
    int32_t GetPrecision() const override { return 0; }
    bool IsDollarsRounder() const override { return true; }
    int32_t GetRounderType() const override { return DOLLARS_ROUNDER; }
    uint32_t GetUnits() const override { return 1; }
};

// Cents: two places, money units.
class CentsRounder : public NumericRounder {
public:
    int32_t GetPrecision() const override { return 2; }
    bool IsCentsRounder() const override { return true; }
    int32_t GetRounderType() const override { return CENTS_ROUNDER; }
    uint32_t GetUnits() const override { return 1; }
};

// Whole numbers that are no money.
class IntegerRounder : public NumericRounder {
public:
    int32_t GetPrecision() const override { return 0; }
    bool IsIntegerRounder() const override { return true; }
    int32_t GetRounderType() const override { return INTEGER_ROUNDER; }
    uint32_t GetUnits() const override { return 0; }
};

// Rounds every copy of a multi-copy value with one inner rounder.
class MultiCopyRounder : public RounderAdapter {
public:
    // A blank value comes back as it is; another kind throws its conversion error.
    ValuePtr Round(ValuePtr value) const override;
    bool IsMultiCopyRounder() const override { return true; }
    MultiCopyRounder* GetMultiCopyRounder() override { return this; }
    int32_t GetRounderType() const override { return MULTICOPY_ROUNDER; }
    // The inner rounder is the factory's rounder of the first child element.
    virtual void ReadXML(const pugi::xml_node& element, RounderFactory& factory);

    Rounder* GetCopyRounder() const noexcept { return mInner; }

private:
    Rounder* mInner = nullptr;
};

// Rounds the named fields of a struct value (a multi-copy value keyed by
// field names); fields without a rounder keep their very pointers.
class StructRounder : public RounderAdapter {
public:
    ValuePtr Round(ValuePtr value) const override;
    bool IsStructRounder() const override { return true; }
    StructRounder* GetStructRounder() override { return this; }
    int32_t GetRounderType() const override { return STRUCT_ROUNDER; }
    // "Element" children with a "Name" and a "RoundTo"; a later name replaces an earlier one.
    virtual void ReadXML(const pugi::xml_node& element, RounderFactory& factory);

    // Null for a field without rounder.
    Rounder* GetFieldRounder(const std::string& field) const;
    const std::map<std::string, Rounder*>& GetFieldRounders() const noexcept { return mFields; }

private:
    std::map<std::string, Rounder*> mFields;
};

// The process-wide maker and owner of rounders. Meant for one thread at a
// time, or to be made before other threads use it.
class RounderFactory {
public:
    static RounderFactory& GetInstance();

    RounderFactory();
    RounderFactory(const RounderFactory&) = delete;
    RounderFactory& operator=(const RounderFactory&) = delete;

    // By the element's name; owned by the factory. Unknown names, bad
    // precisions and bad composite elements throw.
    virtual Rounder* GetRounder(const pugi::xml_node& element);
    virtual Rounder* GetNoOpRounder();
    virtual Rounder* GetStructRounder();
    // One per precision; a negative one throws InvalidCalcNodeXMLException.
    virtual DecRounder* GetNumericRounder(int32_t precision);
    virtual Rounder* GetIntegerRounder();
    virtual Rounder* GetCentsRounder();
    virtual Rounder* GetDollarsRounder();
    virtual ~RounderFactory();

    // The composite rounders made so far.
    size_t GetCompositeCount() const noexcept { return mComposites.size(); }

private:
    std::unique_ptr<NoOpRounder> mNoOp;
    std::unique_ptr<StructRounder> mStruct;
    std::unique_ptr<IntegerRounder> mInteger;
    std::unique_ptr<CentsRounder> mCents;
    std::unique_ptr<DollarsRounder> mDollars;
    std::map<int32_t, std::unique_ptr<DecRounder>> mDecRounders;
    std::vector<std::unique_ptr<Rounder>> mComposites;
    // Composite elements being read, one inside the other.
    int mDepth = 0;
};

} // namespace qkn
