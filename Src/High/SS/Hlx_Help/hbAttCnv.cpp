// Help text from the content units of a template's help attribute.
#include <memory>
#include <new>
#include <string>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/Hlx_Help/hbDSrc.h"
#include "Src/High/SS/Hlx_Help/hbGoto.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTable.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hbValue.h"
#include "Src/High/SS/Hlx_Help/hhExtRef.h"
#include "Src/High/SS/Hlx_Help/hhUtil.h"
#include "Src/Low/AT/Help/hhAtConU.h"
#include "Src/Low/AT/Help/hhAtCont.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// Turns a help attribute's elements into content units and appends them to a text block.
// AddAttributeElements passes the elements one by one to ConvertAttributeElement, which picks the
// unit by class id, fills in values from the reference and address lists, then copies style and
// line end. Errors travel in rError, and the first one stops the loop, leaving the units added so
// far. The kind argument matters for the address elements: with 1 they become live units,
// otherwise an empty text run.
const char kThisFile[] = "Src/High/SS/Hlx_Help/hbAttCnv";

// A value's text: mode 3 for type 4, else mode 1.
zpString ValueText(zpError& rError, const zccValue& value, bool anyType = false)
{
    zpString text;
    // anyType forces mode 1 even for type 4; link targets and URLs ask for it, while displayed
    // values get mode 3 for that type.
    value.GetText(rError, text, !anyType && value.GetType() == 4 ? 3 : 1);
    return text;
}

// The entry of a variable in the reference list, or null.
zhhExternalReference* FindVariable(zhhExtRefList* refs, const zhhAttVariable& variable)
{
    if (refs == nullptr)
        return nullptr;
    return refs->Find(variable.GetVariable(), variable.GetIndex(), static_cast<int16_t>(variable.GetIndexIsVariable()));
}

}  // namespace

void zhbTextBlock::AddAttributeContent(zpError& rError, const zhhAttContent& content, zhhExtRefList* refs,
                                       uint16_t kind)
{
    // No address list is passed, so an element with a nonzero external address id finds no entry,
    // and its unit gets no value or source from one.
    AddAttributeElements(rError, content, refs, nullptr, kind);
}

void zhbTextBlock::AddAttributeElements(zpError& rError, const zhhAttContent& content, zhhExtRefList* refs,
                                        zhhExtAddrList* addrs, uint16_t kind)
{
    for (uint16_t i = 0; i < content.GetUnitCount() && rError.IsOK(); ++i) {
        // A null unit without an error means the element has no counterpart in a text and is
        // skipped.
        zhbContentUnit* unit = ConvertAttributeElement(rError, *content.GetUnit(i), refs, addrs, kind);
        // AddContentUnit takes the unit over; one that came back together with an error is deleted
        // here instead, and deleting null does nothing.
        if (unit != nullptr && rError.IsOK())
            AddContentUnit(rError, unit);
        else
            delete unit;
    }
}

// Returns a unit the caller must own, or null. Null comes with rError set on failure, or with
// rError untouched for an element that has no unit. A unit can also come back with rError set by a
// later step, so callers test both.
zhbContentUnit* zhbTextBlock::ConvertAttributeElement(zpError& rError, const zhhAttContentUnit& element,
                                                      zhhExtRefList* refs, zhhExtAddrList* addrs, uint16_t kind)
{
    if (rError.IsError())
        return nullptr;
    std::unique_ptr<zhbContentUnit> unit;
    const uint16_t id = element.GetClassID();
    const bool live = kind == 1;
    auto displayText = [&](const zhhAttTextRun& link, const zhhAttVariable* variable) -> zpString {
        if (variable == nullptr)
            return zpString(link.GetText());
        // The display variable goes through the variable case of this same method, and its
        // formatted text is taken from the run. That case does not recurse, so the nesting ends
        // there. A variable that cannot be found sets rError and gives empty text.
        std::unique_ptr<zhbContentUnit> shown(ConvertAttributeElement(rError, *variable, refs, addrs, 1));
        auto* run = dynamic_cast<zhbStringContent*>(shown.get());
        return run != nullptr ? run->GetText() : zpString();
    };
    try {
        switch (id) {
        case khhAttTextRunID: {
            const auto& run = static_cast<const zhhAttTextRun&>(element);
            unit = std::make_unique<zhbTextRun>(zpString(run.GetText()), element.GetStyle(), 0);
            break;
        }
        case khhAttHyperToID: {
            const auto& link = static_cast<const zhhAttHyperTo&>(element);
            auto out = std::make_unique<zhbHyperTo>();
            out->SetText(rError, displayText(link, link.GetDisplayVariable()));
            zpString target;
            if (link.IsTargetLiteral()) {
                target = zpString(link.GetTargetName());
            } else if (link.GetTargetVariable() != nullptr) {
                // A target variable that is not in the list leaves the target empty without an
                // error, unlike a displayed variable, which must be found.
                zhhExternalReference* entry = FindVariable(refs, *link.GetTargetVariable());
                if (entry != nullptr && entry->GetValue() != nullptr)
                    target = ValueText(rError, *entry->GetValue(), true);
            }
            out->SetTargetName(rError, target);
            out->SetTargetFormSet(rError, zpString(link.GetTargetFormSet()));
            unit = std::move(out);
            break;
        }
        case khhAttHyperToHelpID: {
            const auto& link = static_cast<const zhhAttHyperToHelp&>(element);
            auto out = std::make_unique<zhbHyperToHelp>();
            out->SetText(rError, displayText(link, link.GetDisplayVariable()));
            zctFormID* form = nullptr;
            zctFormID* field = nullptr;
            link.GetTargetIDs(rError, form, field);
            // GetTargetIDs hands over both ids through raw pointers; owning them here frees them
            // on every way out, including an exception.
            const std::unique_ptr<zctFormID> ownForm(form), ownField(field);
            if (form != nullptr)
                out->SetTarget(rError, *form, field->IsBlank() ? nullptr : field);
            unit = std::move(out);
            break;
        }
        case khhAttHyperToUrlID: {
            const auto& link = static_cast<const zhhAttHyperToUrl&>(element);
            auto out = std::make_unique<zhbHyperToUrl>();
            out->SetText(rError, zpString(link.GetText()));
            zpString url(link.GetUrl());
            // The variable's text is appended to the literal URL: a literal ending in id= with the
            // value 42 ends in id=42.
            if (link.GetUrlVariable() != nullptr) {
                zhhExternalReference* entry = FindVariable(refs, *link.GetUrlVariable());
                if (entry != nullptr && entry->GetValue() != nullptr)
                    url.Append(rError, ValueText(rError, *entry->GetValue(), true).GetText());
            }
            out->SetUrl(rError, url);
            unit = std::move(out);
            break;
        }
        case khhAttVariableID: {
            const auto& variable = static_cast<const zhhAttVariable&>(element);
            if (refs == nullptr) {
                rError = zpRaisedError(khhErrExtRefNoList, kThisFile, __LINE__, false);
                return nullptr;
            }
            zhhExternalReference* entry = FindVariable(refs, variable);
            if (entry == nullptr) {
                rError = zpRaisedError(khhErrExtRefNotFound, kThisFile, __LINE__, false);
                return nullptr;
            }
            zpString text;
            // An entry without a value is no error: the text stays empty and still goes through
            // FormatAmount.
            if (entry->GetValue() != nullptr)
                text = ValueText(rError, *entry->GetValue());
            // FormatAmount's result overwrites rError, so it runs only when no earlier error would
            // be lost.
            if (rError.IsOK())
                rError = FormatAmount(text, variable.GetFormat());
            unit = std::make_unique<zhbTextRun>(text, element.GetStyle(), 0);
            break;
        }
        case khhAttGotoLineID:
        case khhAttValueReferenceID:
        case khhAttDataSourceRefID:
        case khhAttTableReferenceID: {
            if (!live) {
                unit = std::make_unique<zhbTextRun>(zpString(), 0, 0);
                break;
            }
            const auto& address = static_cast<const zhhAttAddressBase&>(element);
            // Id 0 means the address is resolved through the reference list; any other id takes
            // its result from the address list. The goto line uses the reference list either way.
            // If the address entry is missing, the unit is still built, with nothing filled in
            // from it and no error set here.
            const uint16_t external = address.GetExternalAddressId();
            zhhExternalAddress* entry = external != 0 && addrs != nullptr ? addrs->Find(external) : nullptr;
            if (id == khhAttGotoLineID) {
                auto out = std::make_unique<zhbGotoLine>(rError, static_cast<const zhhAttGotoLine&>(element));
                out->ResolveExternals(rError, refs);
                unit = std::move(out);
            } else if (id == khhAttValueReferenceID) {
                auto out =
                    std::make_unique<zhbValueReference>(rError, static_cast<const zhhAttValueReference&>(element));
                if (external == 0)
                    out->ResolveExternals(rError, refs);
                else if (entry != nullptr && entry->GetValue() != nullptr)
                    out->SetValueText(rError, ValueText(rError, *entry->GetValue()));
                unit = std::move(out);
            } else if (id == khhAttDataSourceRefID) {
                auto out =
                    std::make_unique<zhbDataSourceRef>(rError, static_cast<const zhhAttDataSourceRef&>(element));
                if (external == 0)
                    out->ResolveExternals(rError, refs);
                else if (entry != nullptr)
                    out->SetSourceFromFlags(rError, entry->GetStateFlags());
                unit = std::move(out);
            } else {
                auto out =
                    std::make_unique<zhbTableReference>(rError, static_cast<const zhhAttTableReference&>(element));
                if (external == 0) {
                    out->ResolveExternals(rError, refs);
                    if (GetFormSet() != nullptr)
                        out->Evaluate(rError, GetFormSet());
                    else if (rError.IsOK())
                        out->SetRows(std::make_unique<zhbTableRows>());  // resolved in no form set: no rows
                } else if (entry != nullptr) {
                    out->SetSourceFromFlags(rError, entry->GetStateFlags());
                }
                unit = std::move(out);
            }
            break;
        }
        default:
            // Questions, answers and FAQ lists have no unit in a text.
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        // An allocation failure in a case above becomes an rError, and the unit built so far is
        // freed by its unique_ptr.
        rError = zpRaisedError(3, kThisFile, __LINE__, false);
        return nullptr;
    }
    // The one case left out is the empty run made for an address element when not live: it keeps
    // style 0. Its line end is still copied.
    if (live || unit->GetClassID() != khbTextRunID || id == khhAttTextRunID || id == khhAttVariableID)
        unit->SetStyle(rError, element.GetStyle());
    unit->SetLineEnd(element.GetLineEnd());
    return unit.release();
}
