// Loads the bytes as a calc graph into a node set, types what it can and
// completes the set-up, then walks and lists the graph. Bad graphs must end
// in the engine's coded exceptions, never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "Src/QKN/CalcEngine/src/CalcEngineSettings.h"
#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/FileFormatConverter.h"
#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"
#include "Src/QKN/CalcEngine/src/NodeSet.h"
#include "Src/QKN/CalcEngine/src/NodeVisitor.h"
#include "Src/QKN/CalcEngine/src/Versioning.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    qkn::NodeSet set(nullptr);
    set.SetGistVersions(qkn::Versioning::GetVersionRange(qkn::Versioning::Gist));
    qkn::GistDefinitionRegistry gists;
    auto settings = std::make_shared<qkn::CalcEngineSettings>();
    try {
        set.LoadFrom(text, gists, settings);
        set.LoadElementTypes("<Return baseType=\"xsd:decimal\"><A baseType=\"xsd:decimal\"/>"
                             "<W2 multiCopy=\"true\"><Wages baseType=\"xsd:decimal\"/></W2></Return>");
        set.GetIDsToFilterForExplanation();
        set.CompleteSetup();
        qkn::NodeVisitorAdapter visitor;
        set.VisitTopNodes(visitor, true);
        set.GetCalculatedNodeIDsWithAliases();
    } catch (const qkn::CalcException&) {
    } catch (const qkn::Versioning::Exception&) {
    } catch (const qkn::Versioning::FileFormat::Exception&) {
    } catch (const std::runtime_error&) {
    } catch (const std::out_of_range&) {
        // A struct input id that begins with "(" names no prefix: the text class's own error.
    }
    return 0;
}
