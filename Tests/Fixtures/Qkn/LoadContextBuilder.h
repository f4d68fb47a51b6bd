// A load context over an inline calculated-node element, for tests that
// load a gist proxy without a whole graph:
//
//   InlineLoadContext context("<CalculatedNode name='/R/T'><Inputs><Input>/R/A</Input></Inputs>"
//                             "<Gist><Sum><InputRoles><Addends>/R/A</Addends></InputRoles></Sum></Gist>"
//                             "</CalculatedNode>");
//   proxy.Load(context.Context());
#pragma once

#include "Src/QKN/CalcEngine/src/CalcException.h"
#include "Src/QKN/CalcEngine/src/CalculatedNode.h"
#include "Src/QKN/CalcEngine/src/GistDefinitionParser.h"
#include "Src/QKN/CalcEngine/src/LoadFromContext.h"

#include <pugixml.hpp>

#include <memory>
#include <stdexcept>
#include <string>

namespace qkn::test {

class InlineLoadContext {
public:
    explicit InlineLoadContext(const std::string& nodeXml,
                               const GistDefinitionRegistry* gists = nullptr)
    {
        if (!mDocument.load_string(nodeXml.c_str()))
            throw std::invalid_argument("inline calculated node does not parse");
        const pugi::xml_node element = mDocument.document_element();
        mNode = std::make_unique<CalculatedNode>(element.attribute("name").value(), nullptr);
        // The node reads its inputs, aliases and manipulated nodes and stops at its gist, which the test
        // loads through the context.
        pugi::xml_node withoutGist = mNodeOnly.append_copy(element);
        withoutGist.remove_child("Gist");
        try {
            mNode->ReadXML(gists != nullptr ? *gists : mGists, withoutGist);
        } catch (const InvalidCalcNodeXMLException& e) {
            if (std::string(e.what()).find("does not have an <Gist> child") == std::string::npos)
                throw;
        }
        pugi::xml_node gist = element.child("Gist").first_child();
        while (gist && gist.type() != pugi::node_element)
            gist = gist.next_sibling();
        mContext = std::make_unique<LoadFromContextImpl>(*mNode, gists != nullptr ? *gists : mGists, gist);
    }

    LoadFromContextImpl& Context() { return *mContext; }
    CalculatedNode& Node() { return *mNode; }

private:
    pugi::xml_document mDocument;
    pugi::xml_document mNodeOnly;
    GistDefinitionRegistry mGists;
    std::unique_ptr<CalculatedNode> mNode;
    std::unique_ptr<LoadFromContextImpl> mContext;
};

} // namespace qkn::test
