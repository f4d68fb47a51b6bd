/*
 * Builds the FormML text of the current entity and keeps it in fCache under the request that asked
 * for it. GetFormML has the queued calculations run, tries the cache, and otherwise writes in one
 * of three ways: plain when no export mapping is registered, the whole entity when complex mapping
 * is off, or a filtered write that the mapping then transforms. The text gathers in a block buffer
 * before it reaches the cache. Callers get a reference into the cache, or shared ownership through
 * ShareFormML.
 */
#include "Component/TaxData/src/TaxData.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "Component/TaxData/src/zfmlTaxDataFilterContexts.h"
#include "Interface/IExportMapping.h"
#include "Interface/IMappingContent.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/FE/Facades/feQDVPrintHelper.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/_h/zfmlFormMLWriter.h"
#include "Src/High/SS/_h/zfmlUtils.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "System/src/ApiBus.h"
#include "System/src/ComponentFrameworkException.h"
#include "System/src/Metrics.h"

namespace Velanor { namespace Osk { namespace Vmo { namespace TaxData {

namespace {

constexpr const char* kScopeName = "ITaxData::GetFormML";
constexpr const char* kSizeProperty = "FormML size(bytes)";
constexpr const char* kFormSetIdProperty = "formSetId";
constexpr const char* kParseError = "problem parsing fFormCopyAddress format in TaxData";
constexpr const char* kNoTemplateError =
    "problem parsing fFormCopyAddress format in TaxData, could not find installed formset: ";
constexpr const char* kNotLoadedError = "problem parsing fFormCopyAddress format in TaxData, formset not loaded: ";
constexpr const char* kNoMappedFormSets = "could not find any mapped formsets that are loaded when generating FormML";
constexpr const char* kNoClosingTag = "unable to find closing FormML tag in complex mapped formml";
constexpr const char* kClosingTag = "</FormML>";

constexpr int32_t kLineNoEngine = 359;
constexpr int32_t kLineNoEntityList = 364;
constexpr int32_t kLineNoTemplateList = 369;
constexpr int32_t kLineNoCurrentEntity = 374;
constexpr int32_t kLineNoMappedFormSets = 481;
constexpr int32_t kLineMapping = 734;

// The lines of the form-copy errors: the plain way and the complex-mapped way each have their own.
struct FormCopyLines {
    int32_t parse;
    int32_t noTemplate;
    int32_t notLoaded;
    int32_t status;
};
// ParseActiveFormAddresses reports with the plain set, the form-copy loop in GetFormML with the
// complex one, so the line in an error tells which way raised it.
constexpr FormCopyLines kPlainLines{292, 300, 309, 333};
constexpr FormCopyLines kComplexLines{498, 506, 536, 560};

using ComplexMappingTable = zfmlFormMLWriterTaxDataFilingFilterContext::FormSetMap;

// form can stay null although nothing failed, when the address look-up finds no form without
// reporting an error. Both callers test it before use.
struct ResolvedFormCopy {
    std::string formSetId;
    std::string address;
    zccForm* form = nullptr;
};

void ThrowIfStatus(const zpError& status, const FormCopyLines& lines)
{
    // A status that is not an error passes silently and the caller goes on.
    if (!status.IsError())
        return;
    std::ostringstream text;
    status.Print(text, " ");
    throw InvalidOperationException("Error: " + text.str() + "\n" + " in TaxData::GetFormML() parsing active form addresses",
                                    __FILE__, lines.status);
}

[[noreturn]] void ThrowForFormSet(const char* message, const std::string& id, int32_t line)
{
    InvalidOperationException error(message + id, __FILE__, line);
    // The property gets the line after the error's own: an error raised with 300 carries a
    // formSetId property marked 301.
    error.AddProperty(kFormSetIdProperty, GenericValue(id), __FILE__, line + 1);
    throw error;
}

// Splits "formSetId$address" (exactly two non-empty pieces) and finds the form.
ResolvedFormCopy ResolveFormCopy(zccEntity* entity, zctFormSetList* templates, const FormCopy& copy,
                                 const FormCopyLines& lines)
{
    const std::string& text = copy.fFormCopyAddress;
    // For A$B the dollar is at 1, giving the id A and the address B. The texts $B, A$, A$B$C and
    // one without a dollar all raise the parse error.
    const size_t dollar = text.find('$');
    if (dollar == std::string::npos || dollar == 0 || dollar + 1 == text.size() ||
        text.find('$', dollar + 1) != std::string::npos)
        throw InvalidOperationException(kParseError, __FILE__, lines.parse);
    ResolvedFormCopy resolved{text.substr(0, dollar), text.substr(dollar + 1), nullptr};
    // The template is checked before the entity's form set, so that a form set that is not
    // installed and one that could not be loaded give different messages.
    if (templates->FindFormSet(resolved.formSetId.c_str()) == nullptr)
        ThrowForFormSet(kNoTemplateError, resolved.formSetId, lines.noTemplate);
    zccFormSet* formSet = zfeQDVPrintHelper::FindOrLoadFormSet(entity, resolved.formSetId);
    if (formSet == nullptr)
        ThrowForFormSet(kNotLoadedError, resolved.formSetId, lines.notLoaded);
    zpError status(0);
    // The constructor reports through status, which has to be checked before FindForm is called on
    // the address.
    zccFormAddress address(status, formSet, resolved.address.c_str(), 0, 0);
    ThrowIfStatus(status, lines);
    resolved.form = address.FindForm(status);
    ThrowIfStatus(status, lines);
    return resolved;
}

Metrics::PropertyMap SizeProperty(const std::string& text)
{
    return Metrics::PropertyMap{{kSizeProperty, GenericValue(std::to_string(text.size()))}};
}

// Takes the alias form sets that the look-ups added out of the entity on every way out.
class AliasCleanup {
public:
    // Holds a plain pointer, so the entity has to outlive this object. Copying is deleted, which
    // ties the clean-up to one scope.
    explicit AliasCleanup(zccEntity* entity) : fEntity(entity) {}
    ~AliasCleanup() { RemoveReferencingFormSetAliases(fEntity); }
    AliasCleanup(const AliasCleanup&) = delete;
    AliasCleanup& operator=(const AliasCleanup&) = delete;

private:
    zccEntity* fEntity;
};

// Looked up at each use: the bus's exception when it is not registered.
ExportMapping::IMappingContent* MappingContent() { return ApiBus::Resolve<ExportMapping::IMappingContent>(); }

void WritePlain(std::ostream& out, zccEntityList* entityList, zccEntity* entity, const FormMLRequest& request)
{
    // Without form copies the whole entity is written; with them, only the forms they resolve to.
    // The request's form sets play no part in this way.
    if (request.FormCopies.empty()) {
        formml::WriteEntityFormML(out, entity, !request.ComplexMapping);
        return;
    }
    std::vector<zccForm*> forms;
    ParseActiveFormAddresses(entityList, request.FormCopies, forms);
    formml::WriteSelectedFormsFormML(out, entity, forms, false);
}

void WriteWithWriter(std::ostream& out, zccEntity* entity, const zfmlWriteOptions& options,
                     Metrics::MetricScope& scope, const char* what)
{
    scope.Report(std::string("setting up for writing ") + what + " FormML completed");
    // The whole document is built in memory by WriteFormSets before Save sends anything to the
    // stream. The writer and its document go when this function returns, before a second write
    // starts.
    formml::zfmlFormMLWriter writer(true);
    writer.WriteFormSets(entity, options);
    scope.Report(std::string("building ") + what + " FormML DOM completed");
    writer.Save(out);
    scope.Report(std::string("serialized ") + what + " FormML completed");
}

// The FormML written in blocks and joined once into a string of its exact size: a string grown
// by doubling holds up to twice its bytes, and shrinking it copies it once more beside them.
class BlockBuffer : public std::streambuf {
public:
    // Each block goes as soon as it is joined.
    std::string Take()
    {
        std::string out;
        // For 100000 bytes the blocks are 65536 and 131072 bytes, the second filled to 34464. The
        // reserve is then 100000, so the appends below cause no regrowth.
        out.reserve(Size());
        for (Block& block : mBlocks) {
            // Only the last block can be part-filled, because a new one is opened only when the
            // current one is full. Its used length comes from the put pointers, while the earlier
            // blocks count with their full size.
            out.append(block.bytes.get(), &block == &mBlocks.back() ? size_t(pptr() - pbase()) : block.size);
            block.bytes.reset();
        }
        mBlocks.clear();
        // The put pointers still aim at freed memory here. With null pointers the next write finds
        // no room and opens a fresh first block, so the buffer can be used again.
        setp(nullptr, nullptr);
        return out;
    }

protected:
    int_type overflow(int_type c) override
    {
        // An end-of-file value carries no character to store. Returning something other than
        // end-of-file reports success.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        Next();
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize length) override
    {
        std::streamsize done = 0;
        while (done < length) {
            // The current block is filled to its end before another is opened, which keeps the
            // rule that Size and Take rely on. A text longer than the room left is split over
            // blocks.
            if (pptr() == epptr())
                Next();
            const std::streamsize take = std::min<std::streamsize>(epptr() - pptr(), length - done);
            std::memcpy(pptr(), text + done, size_t(take));
            // pbump takes an int; one step covers at most one block of 4 MiB, so the cast cannot
            // overflow.
            pbump(int(take));
            done += take;
        }
        return done;
    }

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t size;
    };
    // Small texts stay small; a large one takes few blocks.
    void Next()
    {
        constexpr size_t kFirst = size_t(64) << 10;
        constexpr size_t kLargest = size_t(4) << 20;
        // Sizes double from 64 KiB and reach 4 MiB with the seventh block, then stay there.
        const size_t size = mBlocks.empty() ? kFirst : std::min(mBlocks.back().size * 2, kLargest);
        // The bytes are left uninitialised, so only the part below the put pointer may be read.
        // When the vector grows, the Block entries move but their arrays stay in place, so the put
        // pointers remain valid.
        mBlocks.push_back({std::make_unique_for_overwrite<char[]>(size), size});
        setp(mBlocks.back().bytes.get(), mBlocks.back().bytes.get() + size);
    }
    size_t Size() const
    {
        size_t size = 0;
        // With no blocks the loop does not run and the size is 0, so back() is not called on an
        // empty vector.
        for (const Block& block : mBlocks)
            size += &block == &mBlocks.back() ? size_t(pptr() - pbase()) : block.size;
        return size;
    }

    std::vector<Block> mBlocks;
};

} // namespace

const std::string& TaxData::GetFormML(const FormMLRequest& request)
{
    Metrics::MetricScope scope(kScopeName);
    {
        // The FormML carries final values: what the changes queued runs first.
        zpError calculated(0);
        zCalcQueue::CalculateForFinalValues(calculated);
    }
    {
        const std::string& cached = fCache.Get(request);
        // An empty text counts as a miss, so a request whose FormML came out empty is built again
        // at the next call.
        if (!cached.empty()) {
            scope.Report("got from cache completed", SizeProperty(cached));
            return cached;
        }
    }
    // Each of the four pointers is obtained from the one before, so they are checked in this
    // order, each with its own message and line.
    if (gFormEngine == nullptr)
        throw NullPointerException("TaxData::GetFormML() gFormEngine", __FILE__, kLineNoEngine);
    zccEntityList* entityList = gFormEngine->GetEntityList();
    if (entityList == nullptr)
        throw NullPointerException("TaxData::GetFormML() gFormEngine->GetEntityList()", __FILE__, kLineNoEntityList);
    zctFormSetList* templates = entityList->GetFormSetTemplateList();
    if (templates == nullptr)
        throw NullPointerException("TaxData::GetFormML() gFormEngine->GetEntityList()->GetFormSetTemplateList()",
                                   __FILE__, kLineNoTemplateList);
    zccEntity* entity = entityList->GetCurrentEntity();
    if (entity == nullptr)
        throw NullPointerException("TaxData::GetFormML() gFormEngine->GetEntityList()->GetCurrentEntity()",
                                   __FILE__, kLineNoCurrentEntity);

    // Declared ahead of every form-set look-up in this method, so that an exception from any of
    // them also runs the clean-up.
    AliasCleanup cleanup(entity);
    BlockBuffer blocks;
    std::ostream filing(&blocks);
    // The copy is changed below when its form sets are filled in. The cache is read and written
    // with the caller's request; keyed by the copy, a request without form sets would miss its own
    // entry next time.
    FormMLRequest local = request;

    if (ApiBus::TryResolve<ExportMapping::IExportMapping>() == nullptr) {
        WritePlain(filing, entityList, entity, local);
    } else {
        // No form sets in the request means all those of the current entity that have a template.
        if (local.FormSets.empty())
            local.FormSets = CollectEntityFormSets(entity);
        if (!local.ComplexMapping) {
            formml::WriteEntityFormML(filing, entity, false);
        } else {
            // Two collections are filled side by side: the ids of form sets that have a mapping
            // stylesheet, and per form-set id the form ids, addresses and dependency values that
            // the filing filter gets.
            std::set<std::string> mappedFormSets;
            ComplexMappingTable table(11);
            table.max_load_factor(1.0f);
            for (const FormSetEntry& entry : local.FormSets) {
                // A requested form set that is not installed is passed over, whereas a form copy
                // naming one raises an error.
                zctFormSet* formSetTemplate = templates->FindFormSet(entry.first.c_str());
                if (formSetTemplate == nullptr)
                    continue;
                const std::string id = formSetTemplate->GetIDText();
                const bool whole = MappingContent()->IsWholeFormSetMapped(id);
                // Called for its effect on the entity; the result is not used. It comes before the
                // stylesheet test, so form sets without a stylesheet are looked up too.
                zfeQDVPrintHelper::FindOrLoadFormSet(entity, entry.first);
                if (!MappingContent()->GetMappingStylesheet(id))
                    continue;
                mappedFormSets.insert(id);
                // When the same id turns up twice, the existing set is kept and added to.
                auto [it, added] = table.try_emplace(id, 11);
                if (added)
                    it->second.max_load_factor(1.0f);
                // A wholly mapped form set lists every form of its template. Otherwise its set
                // starts empty and gains entries only from the form copies and dependencies below.
                if (whole)
                    for (zctForm* form : formSetTemplate->GetFormList())
                        if (form != nullptr)
                            it->second.insert(formml::IdText(form->GetFormID()));
            }
            // Has to come before the form copies: the indexing in their loop creates missing
            // entries, which would hide that no requested form set is mapped.
            if (table.empty())
                throw InvalidOperationException(kNoMappedFormSets, __FILE__, kLineNoMappedFormSets);

            std::vector<zccForm*> active;
            for (const FormCopy& copy : local.FormCopies) {
                ResolvedFormCopy resolved = ResolveFormCopy(entity, templates, copy, kComplexLines);
                // The address is entered even when no form was found for it, and a form set
                // without an entry gets one here. It does not join mappedFormSets, so the
                // dependencies below pass it by.
                table[resolved.formSetId].insert(resolved.address);
                if (resolved.form != nullptr)
                    active.push_back(resolved.form);
            }

            std::map<std::string, std::string> dependencies;
            MappingContent()->GetComplexDependencies(dependencies);
            for (const auto& [key, value] : dependencies) {
                zctFormSet* formSetTemplate = templates->FindFormSet(key.c_str());
                if (formSetTemplate == nullptr)
                    continue;
                const std::string id = formSetTemplate->GetIDText();
                auto it = table.find(id);
                // A dependency is added only to a form set that is mapped in this request; it does
                // not bring in a new one.
                if (mappedFormSets.count(id) != 0 && it != table.end())
                    it->second.insert(value);
            }

            // The filter gets the address of the table, so the table is completed first and stays
            // alive throughout the write.
            zfmlFormMLWriterTaxDataFilingFilterContext filingFilter(&table);
            zfmlWriteOptions filingOptions(&filingFilter);
            filingOptions.SetSuppressMarkedTexts(local.OmitFlaggedValues);
            filingOptions.SetActiveForms(active);
            WriteWithWriter(filing, entity, filingOptions, scope, "complex-dependent");

            // Kept apart from the filing text and left empty unless the request asks for it. This
            // second write is filtered by the mapped ids instead of the table, with the same
            // active forms.
            std::ostringstream appSpecific;
            if (local.AppSpecific) {
                zfmlFormMLWriterTaxDataAppSpecificNoHiddenFilterContext appFilter(mappedFormSets);
                zfmlWriteOptions appOptions(&appFilter);
                appOptions.SetSuppressMarkedTexts(local.OmitFlaggedValues);
                appOptions.SetNoVersionInfo(true);
                appOptions.SetMappedFormSetIds(true);
                appOptions.SetActiveForms(active);
                WriteWithWriter(appSpecific, entity, appOptions, scope, "app-specific");
            }

            try {
                std::string mapped = blocks.Take();
                // Done before the mapping, so that MapFormML receives the text of the CDATA
                // sections as ordinary escaped text.
                EscapeCDataSections(mapped);
                ApiBus::Resolve<ExportMapping::IExportMapping>()->MapFormML(mapped);
                scope.Report("complex mapping completed", SizeProperty(mapped));
                // The app-specific part joins after the mapping, so it is neither mapped nor
                // escaped here, and before Put, so the cached text holds both parts.
                if (local.AppSpecific)
                    SpliceAppSpecific(mapped, appSpecific.str());
                fCache.Put(mapped, request);
                scope.Report("splicing app+compliance FormML & cache completed", SizeProperty(mapped));
            } catch (const std::runtime_error& error) {
                // Any std::runtime_error from the steps above lands here, the missing closing tag
                // in SpliceAppSpecific included. The cache is cleared before the error goes on as
                // an InvalidOperationException with the original text inside.
                fCache.Clear();
                throw InvalidOperationException(std::string("Error: ") + error.what() +
                                                    " in TaxData::GetFormML() when doing ComplexMapping.",
                                                __FILE__, kLineMapping);
            }
            // The mapped string ended with the try block, so the reference returned has to come
            // from the cache.
            return fCache.Get(request);
        }
    }
    // Both ways without complex mapping end here, with the joined text unchanged.
    fCache.Put(blocks.Take(), request);
    return fCache.Get(request);
}

std::shared_ptr<const std::string> TaxData::ShareFormML(const FormMLRequest& request)
{
    const std::string& text = GetFormML(request);
    // The cache's own string is shared only when it is the very object GetFormML returned. If the
    // cache has nothing to share, or another object, the caller gets a copy of the text.
    if (std::shared_ptr<const std::string> cached = fCache.Share(request); cached && cached.get() == &text)
        return cached;
    return std::make_shared<const std::string>(text);
}

// The content of the app-specific root element spliced before the mapped text's last closing tag.
void SpliceAppSpecific(std::string& mapped, const std::string& appSpecific)
{
    // Looks for the first quote directly followed by an angle bracket, taken as the end of the
    // root's opening tag. With that pair at 12 and the last closing tag at 18, the content is the
    // 4 characters from 14.
    const size_t rootEnd = appSpecific.find("\">");
    const size_t close = appSpecific.rfind(kClosingTag);
    // Keeps the unsigned length below from wrapping when the closing tag comes before the content
    // start. An empty app-specific text also ends up here as not found, and nothing is inserted.
    const bool found = rootEnd != std::string::npos && close != std::string::npos && rootEnd + 2 <= close;
    const size_t mappedClose = mapped.rfind(kClosingTag);
    // Checked even when there is nothing to splice, so a mapped text without a closing tag raises
    // either way.
    if (mappedClose == std::string::npos)
        throw std::runtime_error(kNoClosingTag);
    if (found)
        mapped.insert(mappedClose, appSpecific, rootEnd + 2, close - (rootEnd + 2));
}

FormSetVector CollectEntityFormSets(zccEntity* entity)
{
    FormSetVector formSets;
    if (entity == nullptr)
        return formSets;
    for (uint16_t i = 0; i < entity->GetFormSetCount(); ++i) {
        auto* formSet = dynamic_cast<zccFormSet*>(entity->GetFormSetList().GetAt(i));
        // Entries that are not form sets, or have no template, are skipped. The others keep the
        // entity's order, each paired with an empty second string.
        if (formSet != nullptr && formSet->GetFormSetTemplate() != nullptr)
            formSets.emplace_back(formSet->GetFormSetTemplate()->GetIDText(), std::string());
    }
    return formSets;
}

void ParseActiveFormAddresses(zccEntityList* entityList, const FormCopyVector& formCopies,
                              std::vector<zccForm*>& forms)
{
    zccEntity* entity = entityList->GetCurrentEntity();
    zctFormSetList* templates = entityList->GetFormSetTemplateList();
    // Forms are appended in request order. An address that fails stops the loop with an exception,
    // and the forms found before it stay in the output.
    for (const FormCopy& copy : formCopies) {
        ResolvedFormCopy resolved = ResolveFormCopy(entity, templates, copy, kPlainLines);
        if (resolved.form != nullptr)
            forms.push_back(resolved.form);
    }
}

void StripCDataMarkers(std::string& text)
{
    for (const char* marker : {"<![CDATA[", "]]>"}) {
        const std::string m(marker);
        // The search starts again from the front after each removal, so a marker that forms when
        // its neighbours close up goes too: ]]]]>> first becomes ]]> and then nothing. The text
        // between the markers stays.
        for (size_t at = text.find(m); at != std::string::npos; at = text.find(m))
            text.erase(at, m.size());
    }
}

void EscapeCDataSections(std::string& text)
{
    // Replaces each complete CDATA section by its content with ampersands and angle brackets
    // escaped: a section holding a<b leaves a&lt;b. Text outside the sections is copied unchanged.
    static const std::string open = "<![CDATA[";
    static const std::string close = "]]>";
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, from)) {
        const size_t end = text.find(close, at + open.size());
        // A section that is never closed ends the search, and it is copied as it stands with the
        // rest of the text.
        if (end == std::string::npos)
            break;
        out.append(text, from, at - from);
        for (size_t i = at + open.size(); i < end; ++i) {
            switch (text[i]) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += text[i];
            }
        }
        // The next search begins after the closing marker, so text already escaped is not looked
        // at again.
        from = end + close.size();
    }
    // A completed section puts from at 12 or more, 9 characters for the opening marker and 3 for
    // the closing one. Zero therefore means nothing was replaced, and the text is left untouched.
    if (from == 0)
        return;
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

}}}} // namespace Velanor::Osk::Vmo::TaxData
