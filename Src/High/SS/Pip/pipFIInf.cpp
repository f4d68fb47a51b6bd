// The financial-institution list.
#include "Src/High/SS/Pip/pipFIInf.h"

#include <new>
#include <string>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include "Src/High/SS/Pip/pipOFXUt.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pErrMake.h"
#include "Src/RDLM-C/Shared/Xml/XmlTranscode.h"

// Fills the source database from the XML institution list. The database is emptied, the sign-on
// cookie is taken from the first fi_info element, and each fi element is then turned into a zpipFI
// and added, staying linked to the database only if its provider shares the cookie. For one
// institution the plain texts and numbers are read first, then the sign-on mappings and the
// supported importables, and a single constructor call takes them all over. The first institution
// that fails ends the read.
static const char kThisFile[] = "Src/High/SS/Pip/pipFIInf";

namespace {

// A null node, a node that is no element and a missing attribute all give an empty text, so
// callers can compare the result with "true" without testing first. The type test also has to come
// before the cast to DOMElement.
std::string Attribute(xercesc::DOMNode* node, const char* name)
{
    if (node == nullptr || node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
        return std::string();
    const std::u16string wanted = rdlm::LocalToXml(std::string(name));
    const XMLCh* value = static_cast<xercesc::DOMElement*>(node)->getAttribute(wanted.c_str());
    return value != nullptr ? rdlm::XmlToLocal(value) : std::string();
}

// Every element named name at or below node, in document order.
std::vector<xercesc::DOMNode*> Elements(xercesc::DOMNode* node, const char* name)
{
    std::vector<xercesc::DOMNode*> found;
    if (node == nullptr)
        return found;
    const std::u16string wanted = rdlm::LocalToXml(std::string(name));
    xercesc::DOMNodeList* list = nullptr;
    // Asked of an element, the DOM searches its descendants at any depth but not the element
    // itself; asked of the document, it includes the root. Other node types leave list null, which
    // ends the loop below at once.
    if (node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
        list = static_cast<xercesc::DOMElement*>(node)->getElementsByTagName(wanted.c_str());
    else if (node->getNodeType() == xercesc::DOMNode::DOCUMENT_NODE)
        list = static_cast<xercesc::DOMDocument*>(node)->getElementsByTagName(wanted.c_str());
    // A DOM node list is live, so its nodes are copied into a vector that callers can walk
    // independently of it.
    for (XMLSize_t i = 0; list != nullptr && i < list->getLength(); ++i)
        found.push_back(list->item(i));
    return found;
}

// An empty type is accepted as kind 0, so an institution without a financial_type can still be
// read. The comparison is exact: "bank" is known, "Bank" is not, and for an unknown type kind is
// left unchanged.
bool KindOf(const std::string& type, uint16_t& kind)
{
    static const struct {
        const char* text;
        uint16_t kind;
    } kTypes[] = {{"", 0},
                  {"bank", zimSource::kBank},
                  {"brokerage", zimSource::kBrokerage},
                  {"payroll", zimSource::kPayroll},
                  {"accounting", zimSource::kAccounting},
                  {"lender", zimSource::kLender},
                  {"charitable", zimSource::kCharitable},
                  {"PDFImport", zimSource::kPDFImport}};
    for (const auto& known : kTypes)
        if (type == known.text) {
            kind = known.kind;
            return true;
        }
    return false;
}

}  // namespace

void zpipFIInfoParser::ReadFinancialInstitutions(zpError& rError, zimSourceDatabase& database)
{
    if (rError.IsError())
        return;
    // The old content goes before anything is read, so after a failure the database holds only the
    // institutions added up to then, not the previous list.
    database.DeleteAll();
    try {
        const std::vector<xercesc::DOMNode*> lists = Elements(GetDocument(), "fi_info");
        // Only the first fi_info counts. Without one, or without the attribute, the cookie is
        // empty and the one already set for the process is left alone.
        const std::string cookie = lists.empty() ? std::string() : Attribute(lists.front(), "initialSessionCookie");
        // One sign-on cookie for the process; the institutions in the database answer it.
        if (!cookie.empty())
            zimSource::SetInitialSessionCookie(cookie.c_str());
        for (xercesc::DOMNode* fi : Elements(GetDocument(), "fi")) {
            zpipFI* institution = ReadFinancialInstitution(rError, fi);
            // Null comes with rError set, so the remaining institutions are not read.
            if (institution == nullptr)
                return;
            const char* provider = institution->GetProviderID().c_str();
            // The first provider shares in any case, the second only when this list brought a
            // cookie. All others are detached below, after Add, so the institution must still be
            // alive at that point.
            const bool shares =
                zpipFI::IsVelanorCCProvider(provider) || (!cookie.empty() && zpipFI::IsVelanorDrumoProvider(provider));
            database.Add(rError, institution);
            if (rError.IsError())
                return;
            if (!shares)
                institution->SetDatabase(nullptr);
        }
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for the financial institutions");
    }
}

zpipFI* zpipFIInfoParser::ReadFinancialInstitution(zpError& rError, xercesc::DOMNode* fi)
{
    if (rError.IsError() || fi == nullptr)
        return nullptr;
    // The lambda passes errors on through rError, so the reads below can follow one another and be
    // checked together before anything is built from them.
    auto text = [&](const char* name, xercesc::DOMNode* under) {
        const zpString read = GetDescendantText(rError, name, under);
        return std::string(read.GetText(), read.GetLength());
    };
    try {
        const std::string type = text("financial_type", fi);
        uint16_t kind = 0;
        // The type is judged only if it was read without error, so that a read error is not
        // replaced by the one for an unknown type.
        if (rError.IsOK() && !KindOf(type, kind)) {
            const std::string context = "FIINFO <financial_type> value=" + type + " is not a recognized type";
            rError = zpCodedError(kpipErrFIType, kThisFile, __LINE__, context.c_str());
        }
        const std::string id = text("id", fi);
        zpipFI::Details details;
        details.providerId = text("provider_id", fi);
        const std::string name = text("name", fi);
        // Only the exact text "true" enables the institution; a missing element or "TRUE" leaves
        // it disabled. The result is handed to the source as its second value, 1 or 0.
        const bool enabled = text("enabled", fi) == "true";
        details.ofxVersion = GetDescendantNumber(rError, "ofx_version", fi);
        details.taxYear = GetDescendantNumber(rError, "tax_year", fi);
        details.testAddress = text("test_url", fi);
        xercesc::DOMNode* help = zpipOFXUtils::FindFirstElement(fi, "help_info");
        details.helpAddress = text("help_url", help);
        details.helpAddressText = text("help_url_text", help);
        details.helpExplanation = text("help_explanation_text", help);
        xercesc::DOMNode* logo = zpipOFXUtils::FindFirstElement(fi, "logo_info");
        details.logoFileName = text("logo_filename", logo);
        details.logoHeight = GetDescendantNumber(rError, "logo_height", logo);
        details.logoWidth = GetDescendantNumber(rError, "logo_width", logo);
        xercesc::DOMNode* acquisition = zpipOFXUtils::FindFirstElement(fi, "data_acquisition_info");
        details.acquisitionTitle = text("data_acquisition_title", acquisition);
        details.acquisitionText = text("data_acquisition_text", acquisition);
        if (rError.IsError())
            return nullptr;

        zimSource::FieldList fields;
        std::unique_ptr<zpipFI::AuthenticationMapping> password;
        zpipFI::MappingList mappings;
        // The mappings are looked for under data_acquisition_info, not under the whole
        // institution. If there is no authentication_info, Elements gets null, returns nothing,
        // and the institution has no identification fields.
        xercesc::DOMNode* authentication = zpipOFXUtils::FindFirstElement(acquisition, "authentication_info");
        // Each node gives one field and one mapping, in document order. zpipFI::GetFieldMapping
        // depends on this pairing, so a node must not add one without the other.
        for (xercesc::DOMNode* node : Elements(authentication, "authentication_mapping")) {
            const std::string label = text("authentication_text", node);
            auto mapping = std::make_unique<zpipFI::AuthenticationMapping>(
                label.c_str(), Attribute(node, "field_type").c_str(), Attribute(node, "strip_chars").c_str(),
                uint8_t(Attribute(node, "hide_chars") == "true" ? 1 : 0));
            for (xercesc::DOMNode* target : Elements(node, "mapping_target")) {
                const zpString targetText = GetElementText(rError, target);
                mapping->AddTarget(rError, targetText.GetText());
            }
            // Checked before the mapping is used: after a failed target its list may be
            // incomplete, and a lost PASSWORD target would make the field look like a key.
            if (rError.IsError())
                return nullptr;
            // A password or hidden entry is never a key, so it is never stored with an account.
            fields.push_back(std::make_unique<zimSourceIdentificationField>(label.c_str(), mapping->MayBeKey() ? 1 : 0));
            // The first mapping with a PASSWORD target is set apart; a later one goes to the
            // ordinary list, though its field is still no key. For "User ID", "Password", "PIN"
            // with the target on the second, fields has three entries and mappings holds the first
            // and third. Both branches move the mapping away, so the key test has to come before
            // them.
            if (password == nullptr && mapping->CountTarget("PASSWORD") > 0) {
                // The constructor finds the password's field by this label, so it must be the same
                // text the field was given.
                details.passwordText = label;
                password = std::move(mapping);
            } else {
                mappings.push_back(std::move(mapping));
            }
        }
        zimSource::ImportableList importables;
        for (xercesc::DOMNode* node : Elements(fi, "supported_importable")) {
            const zpString importable = GetElementText(rError, node);
            importables.push_back(std::make_unique<zimSource::SupportedImportable>(
                importable.GetText(), uint16_t(Attribute(node, "overwrite") == "true" ? 1 : 0)));
        }
        // Covers the importable texts read in the loop, so the constructor is not called with
        // lists from a failed read.
        if (rError.IsError())
            return nullptr;
        const zpipFI::Details& d = details;
        std::unique_ptr<zpipFI> made(new zpipFI(
            rError, kind, id.c_str(), d.providerId.c_str(), name.c_str(), "OFX", &fields, &importables,
            uint16_t(enabled ? 1 : 0), d.ofxVersion, d.taxYear, d.testAddress.c_str(), d.helpAddress.c_str(),
            d.helpAddressText.c_str(), d.helpExplanation.c_str(), d.logoFileName.c_str(), d.logoHeight, d.logoWidth,
            d.acquisitionTitle.c_str(), d.acquisitionText.c_str(), d.passwordText.c_str(), std::move(password),
            &mappings));
        // The constructor reports through rError, so on an error the unique_ptr destroys the
        // incomplete institution; otherwise the caller takes ownership.
        return rError.IsOK() ? made.release() : nullptr;
    } catch (const std::bad_alloc&) {
        rError = zpCodedError(3, kThisFile, __LINE__, "no memory for a financial institution");
        return nullptr;
    }
}
