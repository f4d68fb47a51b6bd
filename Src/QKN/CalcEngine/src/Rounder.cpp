// The whole of the rounders: precision, units and rounding of numbers, structs and copies.

#include "Src/QKN/CalcEngine/src/Rounder.h"

#include "Src/QKN/CalcEngine/src/MultiCopyValue.h"
#include "Src/QKN/CalcEngine/src/NumericValue.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

namespace qkn {

Rounder::~Rounder() = default;

// NumericRounder::Round asks for units, so a rounder that uses it must supply its own or every
// rounding ends here.
uint32_t Rounder::GetUnits() const
{
    throw InvalidStateException("The Rounder does not have any units.");
}

// These three refuse instead of returning zero or null, so asking the wrong kind of rounder fails
// at the call and not later in a result.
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
    // Null is refused before the conversion, which is called on the value itself.
    if (value == nullptr)
        throw WrongValueTypeException("Trying to convert a non NumericValue to a NumericValue");
    NumericValue& number = value->AsNumeric();
    const int32_t precision = GetPrecision();
    const uint32_t units = GetUnits();
    // Clamped before narrowing to 16 bits: 70000 becomes 65535 where the bare cast would give
    // 4464, and -1 becomes 0 where it would give 65535.
    return std::make_shared<NumericValue>(number.Round(units, uint16_t(std::clamp(precision, 0, 0xFFFF))));
}

void DecRounder::LoadPrecision(const pugi::xml_node& node, RounderFactory*)
{
    const std::string name = node.name();
    const std::string text = FirstChildText(node);
    std::istringstream in(text);
    int32_t precision = 0;
    // Extraction stops at the first character that does not fit, so "2 places" reads as 2. Empty
    // text, letters and numbers too large for 32 bits fail.
    if (!(in >> precision))
        throw InvalidCalcNodeXMLException(
            "The precision mentioned should be a number. Wrong precision mentioned in " + name + " node");
    // No number has fewer than no places.
    if (precision < 0)
        throw InvalidCalcNodeXMLException("Invalid precision: " + std::to_string(precision) +
                                          ".  The precision must be a non-negative integer.");
    // Assigned last, so a refused text leaves the earlier precision in place.
    mPrecision = precision;
}

namespace {

constexpr int kMaxRounderDepth = 64;

// Shared by the copy and struct rounders, since a struct's fields also travel as the copies of a
// MultiCopyValue, keyed by field name.
const MultiCopyValue& CopiesOf(const ValuePtr& value)
{
    if (value == nullptr)
        ThrowWrongValueType("MultiCopyValue");
    return value->AsMultiCopy();
}

} // namespace

pugi::xml_node FirstChildElement(const pugi::xml_node& node)
{
    // Text between the tags is a child node too, so the first child need not be an element.
    // Without one the result is a null node, whose empty name GetRounder refuses as an unknown
    // type.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            return child;
    return pugi::xml_node();
}

std::string FirstChildText(const pugi::xml_node& node)
{
    // Only the first text or CDATA piece is returned; later pieces are not joined to it. No text
    // gives an empty string, which the precision readers refuse as not a number.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return child.value();
    return std::string();
}

ValuePtr MultiCopyRounder::Round(ValuePtr value) const
{
    // A blank goes back as the same pointer, with no need for an inner rounder. A null falls
    // through to CopiesOf, which throws.
    if (value != nullptr && value->IsBlank())
        return value;
    const MultiCopyValue& copies = CopiesOf(value);
    if (mInner == nullptr)
        throw InvalidStateException("The MultiCopy rounder has no rounder for its copies.");
    MultiCopyValue::Copies rounded;
    // Keys stay as they are. When the inner rounder is itself a MultiCopyRounder or StructRounder,
    // this call descends one level.
    for (const auto& [key, copy] : copies.GetCopies())
        rounded.emplace(key, mInner->Round(copy));
    return std::make_shared<MultiCopyValue>(rounded);
}

void MultiCopyRounder::ReadXML(const pugi::xml_node& element, RounderFactory& factory)
{
    // The factory owns the inner rounder; this pointer is only borrowed and must not be deleted.
    mInner = factory.GetRounder(FirstChildElement(element));
}

ValuePtr StructRounder::Round(ValuePtr value) const
{
    if (value != nullptr && value->IsBlank())
        return value;
    const MultiCopyValue& fields = CopiesOf(value);
    MultiCopyValue::Copies rounded;
    for (const auto& [name, field] : fields.GetCopies()) {
        // A field without a rounder is passed on as the same pointer, so a struct needs entries
        // only for the fields it rounds.
        Rounder* rounder = GetFieldRounder(name);
        rounded.emplace(name, rounder != nullptr ? rounder->Round(field) : field);
    }
    return std::make_shared<MultiCopyValue>(rounded);
}

void StructRounder::ReadXML(const pugi::xml_node& element, RounderFactory& factory)
{
    for (pugi::xml_node entry = element.child("Element"); entry; entry = entry.next_sibling("Element")) {
        const pugi::xml_node name = entry.child("Name");
        const pugi::xml_node roundTo = entry.child("RoundTo");
        if (!name || !roundTo)
            throw CalcException("The element node in a struct node should have 2 child nodes. A <Name> and <RoundTo>");
        // Fetched before the map is touched, so a RoundTo that cannot be read adds no null entry.
        // A repeated name replaces the earlier rounder: the last one counts.
        Rounder* rounder = factory.GetRounder(FirstChildElement(roundTo));
        mFields[FirstChildText(name)] = rounder;
    }
}

Rounder* StructRounder::GetFieldRounder(const std::string& field) const
{
    // Uses find, not the index operator, so asking about an unlisted field does not add it. Null
    // tells Round to leave the field alone.
    const auto found = mFields.find(field);
    return found != mFields.end() ? found->second : nullptr;
}

RounderFactory& RounderFactory::GetInstance()
{
    // Built on the first call and kept until the program ends, so the rounders it owns can be
    // handed out as raw pointers.
    static RounderFactory factory;
    return factory;
}

RounderFactory::RounderFactory() = default;
RounderFactory::~RounderFactory() = default;

Rounder* RounderFactory::GetNoOpRounder()
{
    // Made on first use and then shared by all callers, as in the getters below; the factory keeps
    // ownership.
    if (!mNoOp)
        mNoOp = std::make_unique<NoOpRounder>();
    return mNoOp.get();
}

// One shared object, separate from the struct rounders GetRounder reads from XML. Reading fields
// into it would change it for everyone who holds it.
Rounder* RounderFactory::GetStructRounder()
{
    if (!mStruct)
        mStruct = std::make_unique<StructRounder>();
    return mStruct.get();
}

Rounder* RounderFactory::GetIntegerRounder()
{
    if (!mInteger)
        mInteger = std::make_unique<IntegerRounder>();
    return mInteger.get();
}

Rounder* RounderFactory::GetCentsRounder()
{
    if (!mCents)
        mCents = std::make_unique<CentsRounder>();
    return mCents.get();
}

Rounder* RounderFactory::GetDollarsRounder()
{
    if (!mDollars)
        mDollars = std::make_unique<DollarsRounder>();
    return mDollars.get();
}

DecRounder* RounderFactory::GetNumericRounder(int32_t precision)
{
    if (precision < 0)
        throw InvalidCalcNodeXMLException("Invalid precision: " + std::to_string(precision) +
                                          ".  The precision must be a non-negative integer.");
    // One rounder per precision: two requests for 2 places get the same object, so calling
    // LoadPrecision on it would change the other holder's rounding too. The reference to the map
    // slot lets the new rounder be stored in place.
    std::unique_ptr<DecRounder>& rounder = mDecRounders[precision];
    if (!rounder)
        rounder = std::make_unique<DecRounder>(precision);
    return rounder.get();
}

Rounder* RounderFactory::GetRounder(const pugi::xml_node& element)
{
    // Names are matched exactly, including case. The simple kinds return shared rounders, while
    // MultiCopy and Struct make a new one for each element.
    const std::string name = element.name();
    if (name == "Dollars")
        return GetDollarsRounder();
    if (name == "Cents")
        return GetCentsRounder();
    if (name == "Integer")
        return GetIntegerRounder();
    if (name == "NoRounding")
        return GetNoOpRounder();
    if (name == "Dec") {
        // Read as stream extraction reads a whole number: leading blanks, a sign, digits.
        std::istringstream in(FirstChildText(element));
        int32_t precision = 0;
        if (!(in >> precision))
            throw InvalidCalcNodeXMLException("The precision mentioned should be a number.  Wrong precision mentioned in " +
                                              name + " node.");
        try {
            // Only a negative precision throws here; it is caught to add the element's name to the
            // message.
            return GetNumericRounder(precision);
        } catch (const InvalidCalcNodeXMLException& e) {
            throw InvalidCalcNodeXMLException(std::string(e.what()) + "  Wrong precision mentioned in " + name +
                                              " node.");
        }
    }
    // The depth is 0 at the outermost element, so 64 nested MultiCopy or Struct elements are read
    // and the 65th is refused. Simple rounders inside them do not count.
    if (name == "MultiCopy" || name == "Struct") {
        // Real rounders nest a few levels; a deeper text would only exhaust the stack.
        if (mDepth >= kMaxRounderDepth)
            throw InvalidCalcNodeXMLException("Rounder elements nest deeper than " + std::to_string(kMaxRounderDepth) +
                                              " levels.");
        // The destructor lowers the depth on a throw as well as on a return. The factory outlives
        // the call, so a count left raised would make later, shallow elements fail.
        struct Nesting {
            int& depth;
            explicit Nesting(int& d) : depth(++d) {}
            ~Nesting() { --depth; }
        } nesting(mDepth);
        // A rounder whose reading failed is dropped with the inner ones it made.
        const size_t before = mComposites.size();
        std::unique_ptr<Rounder> rounder;
        try {
            if (name == "MultiCopy") {
                auto copies = std::make_unique<MultiCopyRounder>();
                copies->ReadXML(element, *this);
                rounder = std::move(copies);
            } else {
                auto fields = std::make_unique<StructRounder>();
                fields->ReadXML(element, *this);
                rounder = std::move(fields);
            }
        } catch (...) {
            // Inner composites were appended from this index on. With 3 before and two inner ones
            // made, entries 3 and 4 go and 3 remain; the shared simple rounders are not in this
            // container and stay.
            mComposites.erase(mComposites.begin() + std::ptrdiff_t(before), mComposites.end());
            throw;
        }
        // Added only after its reading succeeded, so it stands behind its inner rounders. Each
        // rounder lives on the heap behind its own pointer, so further additions do not move it
        // and the returned address holds.
        mComposites.push_back(std::move(rounder));
        return mComposites.back().get();
    }
    throw InvalidCalcNodeXMLException("Unknown rounder type: " + name);
}

} // namespace qkn
