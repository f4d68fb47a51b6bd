/*
 * Finds MeF element-types texts by walking the form-set templates of the running form engine and
 * comparing each template's name string with the code asked for. Look-ups start from Templates,
 * get the code through CodeOf and reach the text through the attribute. No text is kept between
 * calls, so an answer follows the templates present at that moment. Destruction clears the
 * registry.
 */
#include "Component/QKN/MefElementTypes/src/vkrMefElementTypesProvider.h"

#include <sstream>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/Low/AT/MisAttrb/zAttQknContent.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "Src/QKN/MefElementTypes/src/MefElementTypeException.h"
#include "Src/QKN/MefElementTypes/src/MefElementTypesFactory.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace QKN {

namespace {

// A template whose name string cannot be read carries no code.
std::string CodeOf(zctFormSet* formSet)
{
    // Catching here lets a walk over the templates go on past one with an unreadable name.
    try {
        zpString name;
        formSet->GetQknFormSetName(name);
        return name.GetText();
    } catch (const zpExceptionBase&) {
        return std::string();
    }
}

// The text of attribute 5014; an error when it does not load or read.
zpError ReadText(zctFormSet* formSet, std::string& text)
{
    zAttQknMeFDataTypes attribute(formSet);
    // Remembers whether this call did the loading. An attribute that was already loaded is read as
    // it is and left loaded for whoever loaded it.
    const bool loadedHere = !attribute.IsLoaded();
    zpError error = loadedHere ? attribute.Load() : zpError(0);
    if (error.IsOK())
        error = attribute.GetText(text);
    // Unloading comes after GetText has filled the caller's string. The second IsLoaded test
    // leaves out an attribute whose Load failed.
    if (loadedHere && attribute.IsLoaded())
        attribute.Unload();
    return error;
}

} // namespace

vkrMefElementTypesProvider::~vkrMefElementTypesProvider() { qkn::ClearRegistry(); }

std::vector<zctFormSet*> vkrMefElementTypesProvider::Templates() const
{
    zccEntityList* list = gFormEngine != nullptr ? gFormEngine->GetEntityList() : nullptr;
    zctFormSetList* templates = list != nullptr ? list->GetFormSetTemplateList() : nullptr;
    return templates != nullptr ? templates->GetFormSets() : std::vector<zctFormSet*>();
}

void vkrMefElementTypesProvider::GetElementTypesXml(std::string& xml, const std::string& mctCode)
{
    // Cleared first, so a code that no template carries gives an empty text and no exception.
    xml.clear();
    for (zctFormSet* formSet : Templates()) {
        if (formSet == nullptr || CodeOf(formSet) != mctCode)
            continue;
        std::string text;
        const zpError error = ReadText(formSet, text);
        // The first matching template decides: its failure raises at once, and later templates
        // with the same code are not tried.
        if (error.IsError()) {
            std::ostringstream message;
            message << "Error loading MefDataType Attribute. ";
            error.Print(message, "\n");
            QKN_THROW(qkn::schema::UnableToLoadElementTypesAttributeException, message.str());
        }
        xml = text;
        return;
    }
}

bool vkrMefElementTypesProvider::HasElementTypes(const std::string& mctCode)
{
    for (zctFormSet* formSet : Templates()) {
        if (formSet == nullptr || CodeOf(formSet) != mctCode)
            continue;
        zAttQknMeFDataTypes attribute(formSet);
        // Only loading is tested and no text is read. A matching template that fails to load does
        // not end the search, so a later one with the same code can still give true.
        if (attribute.Load().IsOK()) {
            attribute.Unload();
            return true;
        }
    }
    return false;
}

std::map<std::string, std::string> vkrMefElementTypesProvider::GetAllElementTypesXml()
{
    std::map<std::string, std::string> result;
    for (zctFormSet* formSet : Templates()) {
        std::string text;
        // Templates that fail to load or read are left out without an error. One with a text but
        // an unreadable name is entered under the empty code.
        if (formSet != nullptr && ReadText(formSet, text).IsOK())
            result.emplace(CodeOf(formSet), text);
    }
    return result;
}

}}}} // namespace Velanor::Osk::Vmo::QKN
