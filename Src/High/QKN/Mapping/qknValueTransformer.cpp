// The whole of ValueTransformer: value texts changed between VKR fields and MeF elements.

#include "Src/High/QKN/Mapping/qknValueTransformer.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/lexical_cast.hpp>
#include <cstdio>
#include <exception>
#include <sstream>

#include "Src/High/QKN/Mapping/qknDateFormats.h"
#include "Src/High/QKN/Mapping/qknMapping.h"
#include "Src/High/QKN/Mapping/qknVkrCtx.h"
#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/QKN/MefElementTypes/src/MefElementMgr.h"
#include "Src/QKN/MefElementTypes/src/MefElementTypesFactory.h"
#include "System/src/ComponentFrameworkException.h"

namespace qkn {

// Converts one value's text between a VKR field and a MeF element. transform_instance_value serves
// both directions: it chooses a value list, a named transform or a rule by field type, then
// changes the character encoding, and turns exceptions into an error on the output. The boolean
// rules need the MeF element's type, which get_mef_element finds through a replaceable lookup. The
// enable, link-field and suppress switches are shared by all calls; the suppress switch also
// carries a signal from transform_boolean_number back to transform_instance_value.
UnknownValueTransformMappingException::~UnknownValueTransformMappingException() = default;

namespace {

bool gUseLinkFieldValues = false;
bool gTransformerEnabled = true;
bool gSuppressResult = false;

// A local static is built at first use, so a lookup can be set before this file's own globals are
// ready. It starts empty, which makes get_mef_element use GetElementTypes.
ValueTransformer::ElementMgrLookup& Lookup()
{
    static ValueTransformer::ElementMgrLookup lookup;
    return lookup;
}

bool SameText(const std::string& a, const std::string& b) { return boost::algorithm::iequals(a, b); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool ValueTransformer::IsEnabled() { return gTransformerEnabled; }
void ValueTransformer::SetEnabled(bool on) { gTransformerEnabled = on; }
bool ValueTransformer::GetUseLinkFieldValues() { return gUseLinkFieldValues; }
void ValueTransformer::SetUseLinkFieldValues(bool on) { gUseLinkFieldValues = on; }
bool ValueTransformer::GetSuppressResult() { return gSuppressResult; }
void ValueTransformer::SetSuppressResult(bool on) { gSuppressResult = on; }

ValueTransformer::ElementMgrLookup ValueTransformer::SetElementMgrLookup(ElementMgrLookup lookup)
{
    ElementMgrLookup old = std::move(Lookup());
    Lookup() = std::move(lookup);
    return old;
}

// Compares whole texts, case included, and the first matching pair wins. With the VKR texts 1 and
// 2 both paired with MeF A, A becomes 1 toward VKR. A text in no pair passes unchanged.
std::string ValueTransformer::transform_by_value_list(const std::vector<ValueTransform>& transforms,
                                                      const std::string& value, int direction)
{
    for (const ValueTransform& pair : transforms) {
        const std::string from = direction == MEF_TO_VKR ? pair.GetMef() : pair.GetVkr();
        if (from == value)
            return direction == MEF_TO_VKR ? pair.GetVkr() : pair.GetMef();
    }
    return value;
}

std::string ValueTransformer::transform_explicit(const std::string& name, const MappingBase& mapping,
                                                 const data::InstanceValue& input, int direction)
{
    (void)mapping;
    if (name == "date")
        return transform_date(input.GetValue(), direction);
    if (name == "percent")
        return transform_percent(input, direction);
    QKN_THROW(UnknownValueTransformMappingException, "Error: unknown explicit value transform: '" + name + "'\n");
}

// The form set is what stands before the first $ of the VKR path: F1$A gives F1, and a path
// without $ gives an empty name. A missing manager or element throws, so callers can use the
// reference without a test.
const MefElement& ValueTransformer::get_mef_element(const data::Instance& mefInstance,
                                                    const data::Instance& vkrInstance)
{
    const std::string mefPath = mefInstance.GetXPath();
    const std::string vkrPath = vkrInstance.GetXPath();
    const size_t dollar = vkrPath.find('$');
    const std::string formSet = dollar == std::string::npos ? std::string() : vkrPath.substr(0, dollar);
    const MefElementMgr* manager = Lookup() ? Lookup()(formSet) : GetElementTypes(formSet);
    if (manager == nullptr)
        QKN_THROW(QknException, "Mef element manager null while performing transformation between : " + mefPath +
                                    " and " + vkrPath + "\n");
    const MefElement* element = manager->GetElement(mefPath);
    if (element == nullptr)
        QKN_THROW(QknException, "Mef element null while while performing transformation between : " + mefPath +
                                    " and " + vkrPath + "\n");
    return *element;
}

// A CheckboxType element is decided first, even when its base type is xsd:boolean, and gives an
// empty text for everything but true or X, so false is not kept. For another boolean element
// blankBoolean is set toward VKR in all cases, also with X, but toward MeF only when the field is
// not X.
std::string ValueTransformer::transform_check_box(const std::string& value, const MefElement& element, int direction,
                                                  bool& blankBoolean)
{
    if (SameText(element.type, "CheckboxType")) {
        if (SameText(value, "true") || SameText(value, "X"))
            return direction == MEF_TO_VKR ? "X" : "true";
        return std::string();
    }
    if (SameText(element.baseType, "xsd:boolean")) {
        if (direction == VKR_TO_MEF) {
            if (SameText(value, "X"))
                return "true";
            blankBoolean = true;
            return std::string();
        }
        blankBoolean = true;
        return SameText(value, "true") ? "X" : "";
    }
    return value;
}

// Here the boolean base type is decided before CheckboxType, the reverse of transform_check_box.
// Toward VKR a boolean text other than true or false passes unchanged, while a check box gives 0
// for all but X or true, including an empty text.
std::string ValueTransformer::transform_boolean_number(const std::string& value, const MefElement& element,
                                                       int direction)
{
    const bool isBoolean = SameText(element.baseType, "xsd:boolean");
    const bool isCheckBox = SameText(element.type, "CheckboxType");
    if (!isBoolean && !isCheckBox)
        return value;
    if (direction == MEF_TO_VKR) {
        if (isBoolean) {
            if (SameText(value, "true"))
                return "1";
            if (SameText(value, "false"))
                return "0";
            return value;
        }
        return SameText(value, "X") || SameText(value, "true") ? "1" : "0";
    }
    if (value.empty())
        return value;
    // Throws boost::bad_lexical_cast for anything but a 0 or 1.
    const bool on = boost::lexical_cast<bool>(value);
    if (isBoolean)
        return on ? "true" : "false";
    if (on)
        return "true";
    // An empty result alone would still be stored, because transform_instance_value stores one
    // whenever the input has a value. The switch prevents that.
    gSuppressResult = true;
    return std::string();
}

// The last choice, used when the mapping has neither a value list nor a transform name. Only field
// types 3 and 10 look up the MeF element, so an element that cannot be found makes those two fail
// and no others.
std::string ValueTransformer::transform_implicit(IVkrContext* context, const MappingBase& mapping,
                                                 const data::InstanceValue& input, const data::Instance& mefInstance,
                                                 const data::Instance& vkrInstance, int direction,
                                                 bool& blankBoolean)
{
    (void)mapping;
    if (context == nullptr)
        QKN_THROW(MappingException, "Error: Cannot determine VKR field type without a valid VKRContext.");
    const std::string value = input.GetValue();
    switch (context->GetFieldType(vkrInstance.GetXPath())) {
    case 3:
        return transform_check_box(value, get_mef_element(mefInstance, vkrInstance), direction, blankBoolean);
    case 4:
        return transform_date(value, direction);
    case 8:
    case 9: {
        // Toward MeF 12-345/6 becomes 123456; toward VKR no separators are put back.
        if (direction != VKR_TO_MEF)
            return value;
        std::string out;
        for (char c : value)
            if (c != '-' && c != '/')
                out += c;
        return out;
    }
    case 10:
        return transform_boolean_number(value, get_mef_element(mefInstance, vkrInstance), direction);
    case 12:
        if (direction == VKR_TO_MEF && !value.empty() && value.back() == '.')
            return value.substr(0, value.size() - 1);
        return value;
    case 22: {
        if (!gUseLinkFieldValues)
            return value;
        std::string toVkr;
        std::string toMef;
        context->GetLinkFieldValues(vkrInstance.GetXPath(), toVkr, toMef);
        return direction == MEF_TO_VKR ? toVkr : toMef;
    }
    default:
        return value;
    }
}

// An empty date passes in both directions. Otherwise the whole text must match the pattern, so
// extra characters around a date make it throw.
std::string ValueTransformer::transform_date(const std::string& value, int direction)
{
    if (value.empty())
        return value;
    boost::smatch parts;
    if (direction == MEF_TO_VKR) {
        if (!boost::regex_match(value, parts, MEF_DATE_PATTERN))
            QKN_THROW(QknException, "Unable to translate date from mef to vkr: " + value + "\nExpected mef date format " +
                                        MEF_DATE_FORMAT + "\n");
        return parts.str(1) + parts.str(2) + parts.str(3);
    }
    if (!boost::regex_match(value, parts, VKR_DATE_PATTERN))
        QKN_THROW(QknException, "Unable to translate date from vkr to mef: " + value + "\nExpected vkr date format " +
                                    VKR_DATE_FORMAT + "\n");
    // Captured parts 01, 31 and 2020 give 2020-01-31.
    return parts.str(3) + "-" + parts.str(1) + "-" + parts.str(2);
}

std::string ValueTransformer::transform_percent(const data::InstanceValue& input, int direction)
{
    const std::string value = input.GetValue();
    // What reads as a number is what a float conversion takes; its refusal is the failure's text.
    float number = 0;
    try {
        // This conversion is also the check on the input: an empty text is refused, unlike in
        // transform_date. Afterwards the float is used only where the text is not a plain decimal.
        number = boost::lexical_cast<float>(value);
    } catch (const boost::bad_lexical_cast& e) {
        QKN_THROW(QknException, "Error performing 'percent' transform on: " + input.GetXPath() + ": " + value + ": " +
                                    e.what() + "\n");
    }
    // A plain decimal (with or without exponent) has its point moved exactly, so no digit is lost to the
    // float's six significant ones; anything else (inf, nan) goes the float's way.
    size_t at = 0;
    std::string sign;
    if (at < value.size() && (value[at] == '-' || value[at] == '+')) {
        if (value[at] == '-')
            sign = "-";
        ++at;
    }
    std::string digits;
    long point = -1;
    for (; at < value.size(); ++at) {
        const char c = value[at];
        if (IsDigit(c))
            digits += c;
        else if (c == '.' && point < 0)
            point = static_cast<long>(digits.size());
        else
            break;
    }
    long exponent = 0;
    bool exact = !digits.empty();
    if (exact && at < value.size() && (value[at] == 'e' || value[at] == 'E')) {
        ++at;
        const bool negative = at < value.size() && value[at] == '-';
        if (at < value.size() && (value[at] == '-' || value[at] == '+'))
            ++at;
        const size_t first = at;
        // Stopping once the value passes 64 keeps exponent from overflowing, however many digits
        // follow; such a number then goes the float's way.
        for (; at < value.size() && IsDigit(value[at]) && exponent <= 64; ++at)
            exponent = exponent * 10 + (value[at] - '0');
        exact = at > first && exponent <= 64;
        if (negative)
            exponent = -exponent;
    }
    if (!exact || at != value.size()) {
        number = direction == MEF_TO_VKR ? number * 100.0f : number / 100.0f;
        std::ostringstream text;
        text << number;
        std::string out = text.str();
        if (out.find('e') != std::string::npos) {
            char fixed[64];
            std::snprintf(fixed, sizeof fixed, "%02.8f", static_cast<double>(number));
            out = fixed;
        }
        normalize_decimals(out);
        return out;
    }
    if (point < 0)
        point = static_cast<long>(digits.size());
    // Two places right is times 100, two places left is divided by 100. 0.125 toward VKR has
    // digits 0125 and point 1, which moves to 3: 012 and 5 give 12.5, and normalize_decimals makes
    // it 12.50.
    point += exponent + (direction == MEF_TO_VKR ? 2 : -2);
    // 7.5 toward MeF has digits 75 and point 1, which moves to -1: one zero in front gives 075
    // with point 0, and so 0.075.
    if (point < 0) {
        digits.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    }
    if (point > static_cast<long>(digits.size()))
        digits.append(static_cast<size_t>(point) - digits.size(), '0');
    std::string whole = digits.substr(0, static_cast<size_t>(point));
    const std::string fraction = digits.substr(static_cast<size_t>(point));
    const size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
    std::string out = whole + (fraction.empty() ? "" : "." + fraction);
    normalize_decimals(out);
    // The minus comes back only when a digit other than 0 is left, so -0 gives 0.00. A plus is not
    // kept.
    if (sign == "-" && out.find_first_not_of("0.") != std::string::npos)
        out.insert(0, sign);
    return out;
}

// Brings the text to at least two decimals and cuts only zeros beyond them, so nothing is rounded:
// 7 becomes 7.00, 12.5000 becomes 12.50 and 0.0750 becomes 0.075.
void ValueTransformer::normalize_decimals(std::string& text)
{
    const size_t point = text.find('.');
    if (point == std::string::npos) {
        text += ".00";
        return;
    }
    while (text.size() - point - 1 < 2)
        text += '0';
    while (text.size() - point - 1 > 2 && text.back() == '0')
        text.pop_back();
}

// ------------------------------------------------------------------ driver

void transform_instance_value(IVkrContext* context, const MappingBase& mapping, const data::InstanceValue& input,
                              data::InstanceValue& output, int direction)
{
    // The whole conversion runs inside the try, so a failure reaches the caller as an error on
    // output. get_item_instance_values relies on this when it keeps only valid values.
    try {
        const std::string value = input.GetValue();
        ValueTransformer::SetSuppressResult(false);
        bool blankBoolean = false;
        // The output must already carry its path, since the field type and the MeF element are
        // found by the paths, not by the values.
        const data::Instance vkrInstance(direction == MEF_TO_VKR ? output.GetXPathText() : input.GetXPathText());
        const data::Instance mefInstance(direction == MEF_TO_VKR ? input.GetXPathText() : output.GetXPathText());
        const std::vector<ValueTransform>& transforms = mapping.GetValueTransforms();
        const std::string name = mapping.GetTransform();
        std::string result;
        // The first rule that applies is the only one: a text missing from a value list is not
        // passed on to the named or implicit transform.
        if (!ValueTransformer::IsEnabled())
            result = value;
        else if (!transforms.empty())
            result = ValueTransformer::transform_by_value_list(transforms, value, direction);
        else if (!name.empty())
            result = ValueTransformer::transform_explicit(name, mapping, input, direction);
        else
            result = ValueTransformer::transform_implicit(context, mapping, input, mefInstance, vkrInstance, direction,
                                                          blankBoolean);
        output.SetIsBlankBoolean(blankBoolean);
        // Without an input value and with an empty result nothing is stored, so an absent value
        // does not turn into an empty text.
        if ((input.HasValue() || !result.empty()) && !ValueTransformer::GetSuppressResult())
            output.SetValue(result);
        // Encoding comes last and also happens with transforms switched off. The rules above
        // therefore work on the text before it is re-encoded, and a value list must be written to
        // match that.
        if (output.HasValue()) {
            const std::string text = output.GetValue();
            // Toward VKR a character Windows-1252 lacks is refused, not replaced.
            output.SetValue(direction == MEF_TO_VKR ? zpConvertToCp1252(text) : zpConvertCp1252ToUtf8(text.c_str()));
        }
    } catch (const QknException& e) {
        output.SetError(e.what());
    } catch (const zpExceptionBase& e) {
        output.SetError(e.Describe());
    } catch (const Velanor::Osk::Vmo::ComponentFrameworkException& e) {
        output.SetError(e.GetMessage());
    } catch (const std::exception& e) {
        // The bad_lexical_cast from transform_boolean_number ends here, for example for a field
        // text of 2.
        output.SetError(e.what());
    } catch (const char* text) {
        output.SetError(text);
    } catch (const std::string& text) {
        output.SetError(text);
    } catch (...) {
        output.SetError("Unknown exception encountered in transform_instance_value() for in_instance: " +
                        input.GetXPath() + " and out_instance: " + output.GetXPath());
    }
}

void transform_mef_to_vkr(IVkrContext* context, const MappingBase& mapping, const data::InstanceValue& input,
                          data::InstanceValue& output)
{
    transform_instance_value(context, mapping, input, output, MEF_TO_VKR);
}

void transform_vkr_to_mef(IVkrContext* context, const MappingBase& mapping, const data::InstanceValue& input,
                          data::InstanceValue& output)
{
    transform_instance_value(context, mapping, input, output, VKR_TO_MEF);
}

} // namespace qkn
