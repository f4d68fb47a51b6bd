// The print list as text: its entries, the builder and the print helper's list questions.

#include "Src/High/FE/Facades/fePrintListML.h"

#include <vector>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/FE/Facades/feCustomPrintOptions.h"
#include "Src/High/FE/Facades/feFormMLFilters.h"
#include "Src/High/FE/Facades/feQDVPrintHelper.h"
#include "Src/High/SS/Image/ipCWFP.h"
#include "Src/Low/AT/Image/iImgInfo.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/Helpers/zpCp1252Conv.h"
#include "Src/Low/P/Primary/pExcept.h"
#include "System/src/ApiBus.h"

// Turns forms into nested, single-quoted XML text. WritePrintList gathers the forms of one form
// set at a time in a PrintListBuilder, which nests PrintListEntry objects under their ancestors
// and writes them recursively once the form set id changes. A second path writes form templates
// straight to text without a builder. Capability and page count lookups on the template feed both
// paths. Text is gathered as UTF-8 and converted to Windows-1252 once, by whichever code closes
// the root element. Custom print options, when registered, supply the form descriptions on the
// first path and switch the source of the form list on the second.
static const char kThisFile[] = "zfeQDVPrintHelper";

namespace {

constexpr uint32_t kCompliance = 2;
const char kRootStart[] = "<PrintListML leafFormsOnly='true'>\n";
const char kRootStartAll[] = "<PrintListML>\n";
const char kRootEnd[] = "</PrintListML>";

// Null means that no custom print options are registered; Fill and WriteTemplateFormSet both
// branch on that.
Velanor::Osk::Vmo::Print::ICustomPrintOptions* CustomOptions()
{
    return Velanor::Osk::Vmo::ApiBus::TryResolve<Velanor::Osk::Vmo::Print::ICustomPrintOptions>();
}

std::string IdText(const zctFormID& id)
{
    char text[9];
    id.GetText(text);
    return text;
}

std::string Text(const zpString& text)
{
    return zfeFrameworkTextToUtf8(text.GetText());
}

// A null template gives an empty string, which callers read as having no mapped id and answer with
// the plain form set id.
std::string MappedIdOf(zctFormSet* formSetTemplate)
{
    zpString mapped;
    if (formSetTemplate != nullptr)
        formSetTemplate->GetMappedID(mapped);
    return mapped.GetText();
}

// The name is written unescaped and holds everything up to and including the opening quote. Only
// the value is escaped. The closing quote is left to the caller, or to the next name if that one
// starts with a quote.
void Attribute(std::string& out, const char* name, const std::string& value)
{
    out += name;
    zfeAppendEscaped(out, value);
}

} // namespace

// Works byte by byte, which suits UTF-8 because every byte of a multi-byte character is 0x80 or
// above and falls to the default case. The apostrophe has to be covered because attributes are
// single-quoted and a bare one would end the value early.
void zfeAppendEscaped(std::string& out, const std::string& text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c; break;
        }
    }
}

// ASCII is the same in both encodings and is returned as it is. The first byte at 0x80 or above
// sends the whole text through the conversion, so a lone 0xE9 becomes 0xC3 0xA9.
std::string zfeFrameworkTextToUtf8(const std::string& text)
{
    // Where char is signed, byte 0xE9 would compare as -23, so without the cast the test could not
    // match.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return zpConvertCp1252ToUtf8(text.c_str());
    return text;
}

// ---- one form element ----

void PrintListEntry::Write(std::string& out, unsigned level) const
{
    // The level is the tab depth. The builder starts at 2, one below its formset element, and each
    // generation of children adds one.
    out.append(level, '\t');
    out += "<form";
    // This attribute closes its own quote because the id after it starts with a space. From the id
    // on, each optional attribute first closes the one before it, so the id must stay
    // unconditional and ahead of them.
    if (!mAttach.empty())
        Attribute(out, " attach='", mAttach), out += "'";
    Attribute(out, " id='", mId);
    if (mShowCopy && mCopy > 0)
        out += "' copy='" + std::to_string(mCopy);
    if (!mDescription.empty())
        Attribute(out, "' description='", mDescription);
    // GetPageCount also returns 0 when it fails, so a missing attribute can mean no pages or an
    // unknown count.
    if (mPageCount != 0)
        out += "' pageCount='" + std::to_string(mPageCount);
    if (!mAppLocation.empty())
        Attribute(out, "' appLocation='", mAppLocation);
    if (mChildren.empty()) {
        out += "'/>\n";
        return;
    }
    out += "'>\n";
    // The map yields ascending keys: the order of adding when keys are positions, the order of
    // template numbers otherwise.
    for (const auto& [key, child] : mChildren)
        child.Write(out, level + 1);
    out.append(level, '\t');
    out += "</form>\n";
}

// ---- one formset element ----

uint32_t PrintListBuilder::KeyOf(zccForm* form, const std::map<uint32_t, PrintListEntry>& level) const
{
    // The size is the next free position. Keys run 0, 1, 2 and single entries are not erased, so
    // the caller's lookup finds nothing and every form gets an entry of its own, even one added
    // twice.
    if (mLeafFormsOnly)
        return uint32_t(level.size());
    // Forms with the same template number on one level share an entry, and forms without a
    // template share key 0.
    zctForm* formTemplate = form->GetFormTemplate();
    return formTemplate != nullptr ? formTemplate->GetNumber9() : 0;
}

void PrintListBuilder::Fill(PrintListEntry& entry, zccForm* identity, zccForm* values,
                            const std::string& attach) const
{
    // The identity form supplies the id and the copy number; the values form supplies the
    // description, location and page count. For itemization forms the copy attribute carries the
    // form number instead.
    entry.mId = IdText(identity->GetFormID());
    entry.mCopy = (identity->GetFormType() & zccForm::kTypeItemization) != 0 ? identity->GetFormNumber()
                                                                              : identity->GetCopyNumber();
    entry.mLeafFormsOnly = mLeafFormsOnly;
    entry.mShowCopy = mShowCopy;
    entry.mAttach = attach;
    if (auto* options = CustomOptions()) {
        // Stored without conversion, unlike the title below, so the options have to deliver UTF-8.
        entry.mDescription = options->GetFormDescription(values);
    } else {
        // A failed title lookup is not reported; the description stays empty and Write leaves the
        // attribute out.
        zpError error(0);
        zpString title;
        values->GetTitleWithDescription(error, title, false);
        if (error.IsOK())
            entry.mDescription = Text(title);
    }
    entry.mAppLocation = zfeQDVPrintHelper::GetAppLocation(values->GetFormTemplate());
    entry.mPageCount = zfeQDVPrintHelper::GetPageCount(values->GetFormTemplate());
}

void PrintListBuilder::AddForm(zccForm* form, const std::string& attach)
{
    if (form == nullptr)
        return;
    // Inserting at the front turns the walk up the parents into root-first order: for C under B
    // under A the chain is A, B, C. A form without a parent is a chain of one.
    std::vector<zccForm*> chain;
    for (zccForm* walk = form; walk != nullptr; walk = walk->GetParentForm())
        chain.insert(chain.begin(), walk);
    const uint32_t key = KeyOf(chain.front(), mEntries);
    // An entry found here keeps the values and attachment text of the form that created it; only
    // its children can grow. With position keys this lookup always misses.
    auto it = mEntries.find(key);
    if (it == mEntries.end()) {
        PrintListEntry entry;
        // The top element shows the ancestor with what the added form says of itself.
        Fill(entry, chain.front(), form, attach);
        it = mEntries.emplace(key, std::move(entry)).first;
    }
    // Starts at 1 because the front of the chain is the top element itself.
    AddChildChain(chain, 1, it->second.mChildren);
}

void PrintListBuilder::AddChildChain(const std::vector<zccForm*>& chain, size_t first,
                                     std::map<uint32_t, PrintListEntry>& level)
{
    // Moves down one level per link: with chain A, B, C and first 1, B goes into level and C into
    // the children of B. The pointer stays good because std::map does not move its nodes on
    // insertion.
    std::map<uint32_t, PrintListEntry>* at = &level;
    for (size_t i = first; i < chain.size(); ++i) {
        zccForm* link = chain[i];
        const uint32_t key = KeyOf(link, *at);
        auto it = at->find(key);
        if (it == at->end()) {
            PrintListEntry entry;
            // The attachment text is left empty, so only the top element of a chain carries it.
            Fill(entry, link, link, std::string());
            it = at->emplace(key, std::move(entry)).first;
        }
        at = &it->second.mChildren;
    }
}

void PrintListBuilder::Write(std::string& out) const
{
    // An empty id means that no form set has been started, which lets WritePrintList flush before
    // its first one without a special case.
    if (mFormSetId.empty())
        return;
    const std::string& id = !mPlainIds && !mMappedId.empty() ? mMappedId : mFormSetId;
    Attribute(out, "\t<formset id='", id);
    out += "'";
    if (!mDescription.empty())
        Attribute(out, " description='", mDescription), out += "'";
    out += ">\n";
    for (const auto& [key, entry] : mEntries)
        entry.Write(out, 2);
    out += "\t</formset>\n";
}

// ---- the helper's writers ----

std::string zfeQDVPrintHelper::GetAppLocation(zctForm* formTemplate)
{
    // Indexed by capability, so the order is fixed: 0 and 1 are the values IsPrintServiceForm
    // accepts and 2 is kCompliance. A value above 3 gives an empty string, and the attribute is
    // then not written.
    static const char* const kPlaces[] = {"before", "after", "compliance", "not_handled"};
    uint32_t capability = 0;
    if (!zfeGetPrintServiceCapability(formTemplate, capability) || capability > 3)
        return std::string();
    return kPlaces[capability];
}

uint32_t zfeQDVPrintHelper::GetPageCount(zctForm* formTemplate)
{
    if (formTemplate == nullptr)
        return 0;
    zMiscImageInfo info(formTemplate, 0);
    // After a failed Load there is no Unload. From here on the code runs straight down to Unload,
    // so an early return added in between would have to call it too.
    if (info.Load().IsError())
        return 0;
    zpError error(0);
    zPrintedPageInfoList pages;
    info.BindPrintedPages(error, pages);
    const uint32_t count = error.IsOK() ? pages.GetCount() : 0;
    info.Unload();
    return count;
}

bool zfeQDVPrintHelper::IsPrintServiceForm(zctForm* formTemplate)
{
    // A failed capability lookup gives false here and in IsComplianceForm, so a form can be
    // neither of the two.
    uint32_t capability = 0;
    return zfeGetPrintServiceCapability(formTemplate, capability) && capability <= 1;
}

bool zfeQDVPrintHelper::IsComplianceForm(zctForm* formTemplate)
{
    uint32_t capability = 0;
    return zfeGetPrintServiceCapability(formTemplate, capability) && capability == kCompliance;
}

bool zfeQDVPrintHelper::HasSubPageKind1(zctForm* formTemplate)
{
    if (formTemplate == nullptr)
        return false;
    zMiscImageInfo info(formTemplate, 0);
    if (info.Load().IsError())
        return false;
    zpError error(0);
    zSubPageInfoList subPages;
    info.BindSubPages(error, subPages);
    bool found = false;
    zSubPageInfo record;
    // A binding error keeps the loop from starting. A record that cannot be read is passed over
    // and the search goes on.
    for (uint16_t i = 0; error.IsOK() && i < subPages.GetCount() && !found; ++i)
        if (subPages.GetAt(i, record).IsOK() && record.GetKind() == 1)
            found = true;
    info.Unload();
    return found;
}

void zfeQDVPrintHelper::RemoveComplianceForms(zpError& rError, std::vector<zccForm*>& forms)
{
    if (rError.IsError())
        return;
    // The result is gathered aside and swapped in at the end, so a null form, reported with code
    // 15, leaves the caller's vector as it was.
    std::vector<zccForm*> kept;
    for (zccForm* form : forms) {
        if (form == nullptr) {
            rError = zpError(15);
            return;
        }
        if (!IsComplianceForm(form->GetFormTemplate()))
            kept.push_back(form);
    }
    forms.swap(kept);
}

std::string zfeQDVPrintHelper::GetListedFormSetID(zccFormSet* formSet) const
{
    if (formSet == nullptr)
        return std::string();
    const std::string mapped = MappedIdOf(formSet->GetFormSetTemplate());
    // Makes the same choice as PrintListBuilder::Write, so attachment texts follow the kind of id
    // shown in the formset elements.
    return !mPlainIds && !mapped.empty() ? mapped : std::string(formSet->GetFormSetID().GetText());
}

void zfeQDVPrintHelper::WritePrintList(zpError& rError, const std::vector<zccForm*>& forms, std::string& out,
                                       const std::vector<zccForm*>* attachments, bool leafFormsOnly,
                                       bool showCopy, const char* mappedId)
{
    if (rError.IsError())
        return;
    // Must be read before anything is appended. With an empty out this call opens, closes and
    // converts the list; otherwise the caller has opened the root and still has to close and
    // convert it, and out must still be UTF-8.
    const bool ownsRoot = out.empty();
    if (ownsRoot)
        out += leafFormsOnly ? kRootStart : kRootStartAll;
    PrintListBuilder builder(leafFormsOnly, showCopy, mPlainIds);
    if (mappedId != nullptr && !mPlainIds)
        builder.mMappedId = mappedId;
    for (zccForm* form : forms) {
        if (form == nullptr || form->GetFormSet() == nullptr)
            continue;
        zccFormSet* formSet = form->GetFormSet();
        const std::string id = formSet->GetFormSetID().GetText();
        zctFormSet* formSetTemplate = formSet->GetFormSetTemplate();
        // Only neighbours are compared, so forms from sets A, A, B, A give three formset elements,
        // two of them for A. The write has to come before the id changes, as it still belongs to
        // the set just finished.
        if (id != builder.mFormSetId) {
            builder.Write(out);
            builder.mFormSetId = id;
            builder.Clear();
            builder.mMappedId.clear();
        }
        zpString shortName;
        if (formSetTemplate != nullptr && formSetTemplate->GetShortName(shortName).IsOK())
            builder.mDescription = Text(shortName);
        const std::string mapped = MappedIdOf(formSetTemplate);
        if (!mapped.empty() && !mPlainIds)
            builder.mMappedId = mapped;
        builder.AddForm(form);
    }
    // By now the builder holds only the last form set. Attachments are nested in that element, and
    // the attach text names the form set each one belongs to.
    if (attachments != nullptr)
        for (zccForm* form : *attachments)
            if (form != nullptr)
                builder.AddForm(form, GetListedFormSetID(form->GetFormSet()));
    // The loop flushes only on a change of form set, so the last one is still pending here.
    builder.Write(out);
    if (ownsRoot) {
        out += kRootEnd;
        // Converts the whole text, so it may run only once; a second pass would read Windows-1252
        // bytes as UTF-8.
        out = zpConvertToCp1252(out);
    }
}

std::string zfeQDVPrintHelper::WriteTemplateForm(zctForm* formTemplate, bool skipCompliance)
{
    // A null or skipped form gives an empty string, which the caller can append without a check.
    if (formTemplate == nullptr || (skipCompliance && IsComplianceForm(formTemplate)))
        return std::string();
    std::string description;
    zpString text;
    // The template's own description comes first. Failing that, short and long name are joined, so
    // F1 and Income give F1: Income; without a short name the long one stands alone.
    if (formTemplate->GetDescription(text).IsOK() && !text.IsEmpty()) {
        description = Text(text);
    } else {
        zpString shortName;
        formTemplate->GetShortName(shortName);
        description = Text(shortName);
        if (formTemplate->HasLongName()) {
            zpString longName;
            formTemplate->GetLongName(longName);
            if (!description.empty())
                description += ": ";
            description += Text(longName);
        }
    }
    std::string out = "\t\t<form";
    Attribute(out, " id='", IdText(formTemplate->GetFormID()));
    if (!description.empty())
        Attribute(out, "' description='", description);
    if (const uint32_t pages = GetPageCount(formTemplate))
        out += "' pageCount='" + std::to_string(pages);
    const std::string place = GetAppLocation(formTemplate);
    if (!place.empty())
        Attribute(out, "' appLocation='", place);
    out += "'/>\n";
    return out;
}

std::vector<zctForm*> zfeQDVPrintHelper::CollectCwfpTemplateForms(zipCWFP* custom, zctFormSet* formSetTemplate)
{
    std::vector<zctForm*> forms;
    if (custom == nullptr || formSetTemplate == nullptr)
        return forms;
    zpError error(0);
    zctFormSet* customSet = nullptr;
    custom->GetFormSetTemplate(error, customSet);
    // The print data speaks of one form set only.
    if (error.IsError() || customSet == nullptr || std::string(customSet->GetIDText()) != formSetTemplate->GetIDText())
        return forms;
    uint16_t count = 0;
    custom->GetCount(error, count);
    // An error ends the loop, and the forms found so far are returned without a report. Entries
    // whose id the template does not know are dropped.
    for (uint16_t i = 0; error.IsOK() && i < count; ++i) {
        zipCWFPInfo info;
        custom->GetEntryInfo(error, info, i);
        if (error.IsOK())
            if (zctForm* form = formSetTemplate->FindForm(info.mFormID))
                forms.push_back(form);
    }
    return forms;
}

std::string zfeQDVPrintHelper::WriteTemplateFormSet(zctFormSet* formSetTemplate, bool useMappedId)
{
    if (formSetTemplate == nullptr)
        return std::string();
    std::string id = formSetTemplate->GetIDText();
    const std::string mapped = MappedIdOf(formSetTemplate);
    if (useMappedId && !mapped.empty())
        id = mapped;
    std::vector<zctForm*> forms;
    // Once custom options are registered, missing CWFP data is thrown as code 15 and there is no
    // fallback to the full form list.
    if (CustomOptions() != nullptr) {
        zipCWFP* custom = GetCustomCWFP();
        if (custom == nullptr) {
            zpError error(zpExceptionBase(15, kThisFile, __LINE__, true));
            error.AddContext(zpCStringContext(kThisFile, __LINE__, "custom print options without CWFP print data"));
            error.Throw();
        }
        // CWFP data for another form set gives no forms, and the formset element is then written
        // empty.
        forms = CollectCwfpTemplateForms(custom, formSetTemplate);
    } else {
        forms = formSetTemplate->GetFormList();
    }
    // The returned text has no root and is still UTF-8; GetPrintListForFormTemplates adds the root
    // and converts.
    std::string out;
    Attribute(out, "\t<formset id='", id);
    out += "'";
    zpString shortName;
    if (formSetTemplate->GetShortName(shortName).IsOK() && !shortName.IsEmpty())
        Attribute(out, " description='", Text(shortName)), out += "'";
    out += ">\n";
    // The flag for mapped ids is also passed as skipCompliance, so a list with mapped ids leaves
    // compliance forms out.
    for (zctForm* form : forms)
        if (form != nullptr && !zfeIsNeverPrinted(form))
            out += WriteTemplateForm(form, useMappedId);
    out += "\t</formset>\n";
    return out;
}
