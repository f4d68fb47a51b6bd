// Registers the XML factories on the API bus for the length of a test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "System/XML/src/libXMLDocument.h"
#include "System/XML/src/libXMLNode.h"
#include "System/XML/src/libXSLTDocument.h"
#include "System/XML/src/libXSLTLibrary.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace XML { namespace TestSupport {

// Gives XML tests a working API bus and turns thrown errors into text they can compare. SetUp
// registers the three factories and the stylesheet library, after which a default-constructed
// ApiPtr can obtain its object. TearDown unregisters them in reverse order, while the members they
// point to still exist. A fixture that overrides either method must call this one too.
class XmlFactories : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApiBus::Register<IApiFactory<IXMLDocument>>(&fDocuments);
        ApiBus::Register<IApiFactory<IXMLNode>>(&fNodes);
        ApiBus::Register<IApiFactory<IXSLTDocument>>(&fStylesheets);
        ApiBus::Register<IXSLT>(&fLibrary);
    }
    void TearDown() override
    {
        ApiBus::Unregister<IXSLT>();
        ApiBus::Unregister<IApiFactory<IXSLTDocument>>();
        ApiBus::Unregister<IApiFactory<IXMLNode>>();
        ApiBus::Unregister<IApiFactory<IXMLDocument>>();
    }

    // The holder gets its document from the registered factory, so this works only between SetUp
    // and TearDown. A failed parse throws out to the caller.
    static ApiPtr<IXMLDocument> Parsed(const std::string& text)
    {
        ApiPtr<IXMLDocument> document;
        document->Parse(text);
        return document;
    }
    static std::string Text(IXMLDocument& document)
    {
        std::string out;
        document.ToString(out);
        return out;
    }

    libXMLDocument_Factory fDocuments;
    libXMLNode_Factory fNodes;
    libXSLTDocument_Factory fStylesheets;
    libXSLTLibrary fLibrary;
};

// The message of an InvalidOperationException thrown by call, or "" when none.
template <typename Call>
std::string InvalidOperationText(Call call)
{
    try {
        call();
    } catch (const InvalidOperationException& e) {
        return e.GetMessage();
    }
    return "";
}

// Other exception types, such as std::bad_alloc, pass through to the test.
template <typename Call>
std::string RuntimeErrorText(Call call)
{
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

}}}}} // namespace Velanor::Osk::Vmo::XML::TestSupport
