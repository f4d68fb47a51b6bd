// Feeds the bytes to the element-types document and asks it what a node set
// asks: node information, value types, repetition, rounders and constant
// values of a few paths (the first byte picks them). Bad input must end in
// the engine's exceptions, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/ElementTypesDocument.h"
#include "Src/QKN/CalcEngine/src/PostProcessing.h"
#include "Src/QKN/CalcEngine/src/Rounder.h"
#include "Src/QKN/DataModel/src/QknException.h"

namespace {

const char* const kPaths[] = {"/R/A",        "/R/A/B",    "/R/A/B/C",      "/Temporary/R/A/X", "/R/QKNMetaData/A/LastValue/Value",
                              "/R/A[2]/B",   "/R/*",      "//A",           "/R"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string path = kPaths[data[0] % (sizeof kPaths / sizeof kPaths[0])];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        qkn::ElementTypesDocument document(text);
        (void)document.GetOutputRoot();
        (void)document.GetNamespaceDeclaration();
        int32_t type = 0;
        try {
            (void)document.GetNodeValueType(path, type);
        } catch (const qkn::CalcException&) {
        }
        try {
            (void)document.GetMultiCopyPathParts(path);
            (void)document.FindExistingPath(path);
        } catch (const qkn::CalcException&) {
        } catch (const qkn::QknException&) {
        } catch (const pugi::xpath_exception&) {
        }
        try {
            document.LoadNodeInfo(path);
        } catch (const qkn::CalcException&) {
        }
        (void)document.CreateOutputMetaData();

        // A factory of its own, so composite rounders do not pile up across runs.
        qkn::RounderFactory factory;
        qkn::NodePostProcessing post;
        post.SetRounder(factory.GetNoOpRounder());
        const pugi::xml_node element = document.FindNode(path);
        if (element) {
            try {
                const pugi::xml_node roundTo = element.child("RoundTo");
                if (roundTo)
                    post.SetRounder(factory.GetRounder(roundTo.first_child()));
            } catch (const qkn::CalcException&) {
            }
            try {
                qkn::ValuePtr value = document.CreateNodeValue(path, element, post);
                (void)value->ToString();
            } catch (const qkn::CalcException&) {
            }
        }
    } catch (const qkn::CalcException&) {
    }
    return 0;
}
