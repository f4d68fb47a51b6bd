// Feeds the bytes to the MeF XML reader and to predicate removal. Bad input
// must end in the data model's exceptions, never a crash; values read are
// written back, and what the writer makes must read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Src/QKN/DataModel/src/InstancePath.h"
#include "Src/QKN/DataModel/src/MefUtilities.h"
#include "Src/QKN/DataModel/src/QknException.h"

namespace {

void StripPredicates(const std::string& path)
{
    try {
        const std::string bare = qkn::data::RemovePredicates(path);
        if (bare.size() > path.size() || bare.find_first_of("[]") != std::string::npos)
            __builtin_trap();
    } catch (const qkn::DataModelException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    StripPredicates(text);
    std::vector<qkn::data::InstanceValue> values;
    try {
        values = qkn::MefUtilities::XmlToInstanceValues(text);
    } catch (const qkn::MefXMLDataModelException&) {
        return 0;
    }
    qkn::data::MultiCopyInstanceNodeList tree;
    for (const qkn::data::InstanceValue& value : values) {
        StripPredicates(value.GetXPath());
        qkn::MefUtilities::AddPathToInstanceTree(value.GetXPath(), &tree);
        (void)qkn::MefUtilities::ToUuidPredicateXPath(value.GetXPath());
    }
    std::string written;
    try {
        written = qkn::MefUtilities::InstanceValuesToXml(values);
    } catch (const qkn::DataModelException&) {
        return 0;
    }
    try {
        (void)qkn::MefUtilities::XmlToInstanceValues(written);
    } catch (const qkn::MefXMLDataModelException&) {
        __builtin_trap();
    }
    return 0;
}
