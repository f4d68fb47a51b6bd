// Barcode parameter attributes and parameter sets.
#include "Src/Low/AT/Image/iBarAtt.h"

#include <cstdlib>
#include <cstring>

#include "Src/Low/P/Primary/pErrMake.h"

// Reads the parameter strings of a barcode field from a form template into a set that owns them.
// Both kinds of barcode share LoadStrings, which loads the attribute, has its CheckVersion test
// string 0, fetches the strings in order and unloads again. The one-dimensional set then converts
// single strings to numbers on request.
static const char k2DFile[] = "Src/Low/AT/Image/zif2DPDF417Attribute";
static const char k1DFile[] = "Src/Low/AT/Image/zif1DBarcodeAttribute";

namespace {
bool IsVersionZero(const zctAttFieldStringListData& attribute, uint16_t field)
{
    // A string that cannot be fetched counts as a wrong version, so the caller sees the version
    // error and not the fetching error.
    zpString version;
    if (attribute.GetString(field, 0, version).IsError())
        return false;
    return std::strcmp(version.GetText(), "0") == 0;
}

// Loads the attribute, checks the version and fetches count strings in order.
template <class Attribute, size_t N>
zpError LoadStrings(zpError& rError, zctForm* formTemplate, uint16_t field, std::array<const char*, N>& texts,
                    std::array<zpString, N>& strings, const char* file, uint32_t noTemplateLine)
{
    // An earlier error goes straight back and the set keeps what it held.
    if (rError.IsError())
        return rError;
    if (formTemplate == nullptr)
        return rError = zpRaisedError(6, file, noTemplateLine);
    // After a load that fails from here on, the strings not reached read as absent and not as
    // leftovers of an earlier load.
    texts.fill(nullptr);
    Attribute attribute(formTemplate);
    rError = attribute.Load();
    if (rError.IsError())
        return rError;
    attribute.CheckVersion(rError, field);
    // The first error ends the loop, and the strings fetched before it stay in the set.
    for (size_t i = 0; i < N && rError.IsOK(); ++i) {
        rError = attribute.GetString(field, uint16_t(i), strings[i]);
        if (rError.IsOK())
            texts[i] = strings[i].GetText();
    }
    // Unloading also happens after a failure, but its own error is reported only when nothing
    // failed before.
    zpError unload = attribute.Unload();
    if (rError.IsOK() && unload.IsError())
        rError = unload;
    return rError;
}

void Assign(zpString& string, const char*& pointer, const char* text)
{
    // Null marks the string as absent by its pointer alone; the old text stays in the string
    // object.
    if (text == nullptr) {
        pointer = nullptr;
        return;
    }
    string = text;
    // The pointer is taken after the assignment so that it belongs to the new text.
    pointer = string.GetText();
}
}  // namespace

zif2DPDF417Attribute::zif2DPDF417Attribute(zctForm* owner) : zctAttFieldStringListData(owner, 4123) {}
zif2DPDF417Attribute::~zif2DPDF417Attribute() = default;

zpError zif2DPDF417Attribute::CheckVersion(zpError& rError, uint16_t field) const
{
    if (rError.IsOK() && !IsVersionZero(*this, field))
        rError = zpRaisedError(10271, k2DFile, 253);
    return rError;
}

zif1DBarcodeAttribute::zif1DBarcodeAttribute(zctForm* owner) : zctAttFieldStringListData(owner, 4126) {}
zif1DBarcodeAttribute::~zif1DBarcodeAttribute() = default;

zpError zif1DBarcodeAttribute::CheckVersion(zpError& rError, uint16_t field) const
{
    if (rError.IsOK() && !IsVersionZero(*this, field))
        rError = zpRaisedError(10276, k1DFile, 163);
    return rError;
}

zpError zif2DPDF417Parameters::Load(zpError& rError, zctForm* formTemplate, uint16_t field)
{
    return LoadStrings<zif2DPDF417Attribute>(rError, formTemplate, field, mTexts, mStrings, k2DFile, 344);
}

void zif2DPDF417Parameters::SetText(int index, const char* text)
{
    // An index outside the set is ignored without an error.
    if (index >= 0 && index < kCount)
        Assign(mStrings[size_t(index)], mTexts[size_t(index)], text);
}

zpError zif1DBarcodeParameters::Load(zpError& rError, zctForm* formTemplate, uint16_t field)
{
    return LoadStrings<zif1DBarcodeAttribute>(rError, formTemplate, field, mTexts, mStrings, k1DFile, 193);
}

void zif1DBarcodeParameters::SetText(int index, const char* text)
{
    if (index >= 0 && index < kCount)
        Assign(mStrings[size_t(index)], mTexts[size_t(index)], text);
}

namespace {
// Null and empty both count as absent. The getters below read string 1 as symbology, 2 as
// orientation, 3 as module width and 4 as bar length.
bool Present(const char* text) { return text != nullptr && text[0] != 0; }
}  // namespace

zpError zif1DBarcodeParameters::GetSymbology(zpError& rError, int32_t& value) const
{
    if (!Present(mTexts[1]))
        return rError = zpRaisedError(6, k1DFile, 246);
    // atoi gives 0 for text that does not start with a number, so only an absent string is
    // reported as an error.
    value = int32_t(std::atoi(mTexts[1]));
    return rError;
}

zpError zif1DBarcodeParameters::GetOrientation(zpError& rError, int32_t& value) const
{
    if (!Present(mTexts[2]))
        return rError = zpRaisedError(6, k1DFile, 264);
    value = int32_t(std::atoi(mTexts[2]));
    return rError;
}

zpError zif1DBarcodeParameters::GetModuleWidth(zpError& rError, double& value) const
{
    if (!Present(mTexts[3]))
        return rError = zpRaisedError(6, k1DFile, 281);
    value = std::atof(mTexts[3]);
    return rError;
}

zpError zif1DBarcodeParameters::GetBarLength(zpError& rError, double& value) const
{
    if (!Present(mTexts[4]))
        return rError = zpRaisedError(6, k1DFile, 298);
    value = std::atof(mTexts[4]);
    return rError;
}
