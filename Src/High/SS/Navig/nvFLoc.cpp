// The whole of znvFormLocator: its wizard run once for the open choices, and the message inserts.

#include "Src/High/SS/Navig/nvFLoc.h"

#include <memory>
#include <new>

#include "Src/High/SS/Navig/nvRes.h"
#include "Src/Win/Af/AppFrame/afString.h"
#include "Src/Win/Af/AppFrame/afWizard.h"
#include "Src/Win/Af/AppFrame/nvFLWiz.h"

// Puts the open choices of a locate request to the user in one modal wizard and returns the form
// they lead to. GetLocatedForm first goes through EnsureChoices, which calls RunWizard when
// nothing has been asked yet and keeps the outcome in mChoiceResult; the base class locates the
// form after that outcome is a success. The free functions build display texts, filling the
// inserts in a single pass over the pattern.
std::string znvFillInserts(const std::string& pattern, const std::string& first, const std::string& second)
{
    std::string out;
    out.reserve(pattern.size() + first.size() + second.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A percent sign that starts no known insert is copied as it is: "%3" and a closing "50%"
        // stay unchanged, while "%%1" gives "%1".
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const char next = pattern[i + 1];
            if (next == '1' || next == '2') {
                out += next == '1' ? first : second;
                ++i;
                continue;
            }
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

std::string znvFormatString(uint16_t id, const std::string& first, const std::string& second)
{
    znvEnsureNavigationResources();
    zpError e(kNoError);
    zafString pattern(e, id);
    return znvFillInserts(pattern.GetText() ? pattern.GetText() : "", first, second);
}

std::string znvEscape(const std::string& text)
{
    zafString escaped{zpString(text.c_str())};
    escaped.EscapeAmpersands();
    return escaped.GetText() != nullptr ? escaped.GetText() : "";
}

znvFormLocator::znvFormLocator() = default;

znvFormLocator::~znvFormLocator() = default;

uint32_t znvFormLocator::PageTemplateFor(const zfdFormLocatorNode* node) const
{
    if (!node)
        return knvPageMultipleCopy;
    const uint32_t kind = node->GetKind();
    const bool sameCopyMode = node->GetCopyMode() == 2;
    if (kind == 4)
        return knvPageFormType;
    // Copy mode is tested before the source form: kind 3 in mode 1 gives 11308 even with a source
    // form, while mode 2 gives 11310 with one and 11307 without.
    if (kind == 3)
        return !sameCopyMode ? knvPageFastAccessSingle : HasSourceForm() ? knvPageLinkSingleCopy : knvPageSingleCopy;
    return !sameCopyMode ? knvPageFastAccessCopy : HasSourceForm() ? knvPageLinkMultipleCopy : knvPageMultipleCopy;
}

uint16_t znvFormLocator::RunWizard(zpError& rError)
{
    auto wizard = std::make_unique<znvFormLocatorWizard>();
    zfdFormLocatorNode::NodeList* nodes = GetNodes();
    if (!nodes || nodes->empty())
        return 0;
    wizard->SetWizardMode();
    for (auto& node : *nodes) {
        // An error already in rError on entry stops the loop before the first page, and the wizard
        // is not shown.
        if (rError.IsError())
            break;
        const uint32_t id = PageTemplateFor(node.get());
        zafWizardPage* page = node->GetKind() == 4 ? CreateFormTypePage(this, node.get(), wizard.get(), id)
                                                   : CreateMultipleCopyPage(this, node.get(), wizard.get(), id);
        if (!page) {
            rError = zpError(3);
        } else if (!wizard->AddPage(page, true)) {
            rError = zpError(3);
            // A page the wizard did not take is still owned here.
            delete page;
        }
    }
    uint16_t answer = 0;
    if (rError.IsOK()) {
        // The wizard dies with this call, so mWizard points to it just while DoModal runs.
        mWizard = wizard.get();
        const INT_PTR ended = wizard->DoModal();
        mWizard = nullptr;
        if (ended == IDOK)
            answer = 1;
        else
            rError = zpError(knvErrWizardCancelled);
    }
    return answer;
}

zpError znvFormLocator::EnsureChoices(zpError& rError)
{
    if (mChoicesAsked == 0) {
        if (GetNodes() && !GetNodes()->empty()) {
            const uint16_t finished = RunWizard(mChoiceResult);
            // An override of RunWizard may return 0 without an error; that counts as a cancel, so
            // the stored outcome cannot read as success.
            if (finished == 0 && mChoiceResult.IsOK())
                mChoiceResult = zpError(knvErrWizardCancelled);
        }
        mChoicesAsked = 1;
    }
    rError = mChoiceResult;
    return rError;
}

zccForm* znvFormLocator::GetLocatedForm(zpError& rError)
{
    if (rError.IsError())
        return nullptr;
    if (EnsureChoices(rError).IsError())
        return nullptr;
    zccForm* form = zfdFormLocator::GetLocatedForm(rError);
    if (!form)
        return nullptr;
    // A link that fails makes the result null as well, although the form was located.
    if (rError.IsOK() && HasSourceForm())
        SetSourceLink(rError, form);
    return rError.IsOK() ? form : nullptr;
}
