// Feeds the bytes to the URI parser, checked and raw, and to the JSON form,
// then runs every operation on what was built. Checks that escaping always
// yields text the checker accepts and that decoding undoes it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "System/src/URI.h"

using Velanor::Osk::Vmo::ServiceCommon::URI;

namespace {

void Exercise(const URI& uri)
{
    const std::string text = uri.ToString();
    (void)uri.GetPathString();
    (void)uri.GetQueryValues("id");
    for (const std::string& segment : uri.GetPath())
        (void)URI::IsUuid(segment);
    std::string reason;
    (void)URI::HasReturnSetsPath(uri, reason);
    (void)URI::HasFormSetPath(uri, reason);
    (void)URI::HasFormPath(uri, reason);
    using Make = std::string (*)(const URI&);
    for (Make make : {URI::GetFormSetName, URI::GetFormSetPath, URI::GetReturnXml, URI::GetFormXml, URI::GetXPath,
                      URI::GetXPathWithoutFormSetUuid}) {
        try {
            (void)make(uri);
        } catch (const URI::NoPathForMeFException&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string encoded = URI::Encode(text);
    if (URI::Decode(encoded) != text)
        __builtin_trap();
    try {
        URI::Validate(encoded);
    } catch (const URI::InvalidCharacterException&) {
        __builtin_trap();
    }
    (void)URI::IsUuid(text);

    Exercise(URI(text, true));
    try {
        Exercise(URI(text));
    } catch (const URI::InvalidCharacterException&) {
    }
    try {
        Exercise(URI::FromJSON(text));
    } catch (const URI::MalformedURIException&) {
    } catch (const URI::InvalidCharacterException&) {
    }
    return 0;
}
