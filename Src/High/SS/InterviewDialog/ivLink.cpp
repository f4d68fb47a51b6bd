// Following the links of interview dialog texts.
#include "Src/High/SS/InterviewDialog/ivLink.h"

#include <cctype>

#include "Platform/Win32/Win32Shell.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hpView.h"
#include "Src/High/SS/InterviewDialog/ivText.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pErrMake.h"

namespace Interview {

namespace {

// Turns a link, either a text run or a help content unit, into a LinkTarget and has a LinkOpener
// act on it. A run is sorted by the visitor TargetOfRun, a content unit by dynamic casts, and both
// ways cut ids at their first blank. What the two LinkTargetOf overloads fill in is still
// unchecked; FollowLink checks it and picks the opener call. HelpWindowLinkOpener finds or makes
// the form in its form set and shows help for it, or passes an address to the Windows shell.
const char kThisFile[] = "Src/High/SS/InterviewDialog/ivLink";

// An id as a help link holds it: up to its first blank.
std::string Id(std::string text)
{
    // The blank itself goes too: "AB 1" becomes "AB", while a text that starts with a blank
    // becomes empty and so counts as no id.
    const size_t blank = text.find(' ');
    if (blank != std::string::npos)
        text.resize(blank);
    return text;
}

// A form or field id: one to eight printable characters without blanks.
bool IsId(const std::string& id)
{
    if (id.empty() || id.size() > 8)
        return false;
    // std::isgraph is defined only for the values of unsigned char and EOF, so a plain char above
    // 127, which may be negative, must not reach it.
    for (unsigned char c : id)
        if (!std::isgraph(c))
            return false;
    return true;
}

// Writes to the target only for the two link kinds and sets mLink then; for the other runs both
// stay as they were, which is how LinkTargetOf tells them apart.
class TargetOfRun : public TextRunVisitor {
public:
    explicit TargetOfRun(LinkTarget& target) : mTarget(target) {}
    void VisitTableReference(TextTableReference&) override {}
    void VisitValueReference(TextValueReference&) override {}
    void VisitHyperString(TextHyperString&) override {}
    void VisitTextRun(TextRun&) override {}
    void VisitHyperToHelp(TextHyperToHelp& run) override
    {
        mTarget.formId = Id(run.GetFormId());
        mTarget.fieldId = Id(run.GetFieldId());
        // The kind follows from the cut id, so a field id that begins with a blank makes a form
        // link.
        mTarget.kind = mTarget.fieldId.empty() ? LinkTarget::Kind::kFormHelp : LinkTarget::Kind::kFieldHelp;
        mLink = true;
    }
    void VisitHyperUrl(TextHyperUrl& run) override
    {
        mTarget.kind = LinkTarget::Kind::kWeb;
        mTarget.address = run.GetUrl();
        mLink = true;
    }
    bool mLink = false;

private:
    LinkTarget& mTarget;
};

// The line is a parameter because __LINE__ written in here would be the same for every caller.
zpError NotALink(uint32_t line) { return zpCodedError(kivErrNotALink, kThisFile, line, "the text is no help or web link"); }

}  // namespace

LinkOpener::~LinkOpener() = default;

zpError LinkTargetOf(TextRun& run, LinkTarget& target)
{
    // Clears what an earlier call left, such as a field id, so that a failed call hands back a
    // form link without a form, which FollowLink refuses.
    target = LinkTarget();
    TargetOfRun visitor(target);
    run.Accept(visitor);
    return visitor.mLink ? zpError(0) : NotALink(__LINE__);
}

zpError LinkTargetOf(zhbContentUnit& unit, LinkTarget& target)
{
    target = LinkTarget();
    zpError error(0);
    if (auto* help = dynamic_cast<zhbHyperToHelp*>(&unit)) {
        zctFormID form;
        zctFormID* field = nullptr;
        help->GetTarget(error, form, field);
        // Room for eight characters and the closing zero, the same limit IsId keeps.
        char text[9] = {};
        form.GetText(text);
        target.formId = Id(text);
        if (field != nullptr) {
            char fieldText[9] = {};
            field->GetText(fieldText);
            target.fieldId = Id(fieldText);
        }
        // GetTarget hands the field id over; deleting null, for a link without a field, does
        // nothing.
        delete field;
        target.kind = target.fieldId.empty() ? LinkTarget::Kind::kFormHelp : LinkTarget::Kind::kFieldHelp;
        return error;
    }
    if (auto* web = dynamic_cast<zhbHyperToUrl*>(&unit)) {
        zpString url;
        web->GetUrl(error, url);
        target.kind = LinkTarget::Kind::kWeb;
        // Building a std::string from a null pointer is undefined, so a missing address becomes an
        // empty one.
        target.address = url.GetText() != nullptr ? url.GetText() : "";
        return error;
    }
    return NotALink(__LINE__);
}

zpError FollowLink(const LinkTarget& target, LinkOpener& opener)
{
    switch (target.kind) {
    case LinkTarget::Kind::kFormHelp:
    case LinkTarget::Kind::kFieldHelp:
        if (!IsId(target.formId))
            return zpCodedError(kivErrLinkWithoutTarget, kThisFile, __LINE__, "the help link names no form");
        if (target.kind == LinkTarget::Kind::kFormHelp)
            return opener.OpenFormHelp(target.formId);
        if (!IsId(target.fieldId))
            return zpCodedError(kivErrLinkWithoutTarget, kThisFile, __LINE__, "the help link names no field");
        return opener.OpenFieldHelp(target.formId, target.fieldId);
    case LinkTarget::Kind::kWeb: {
        std::string address;
        // The opener gets the address this call writes, not the link's own text.
        if (!zhpWebLinkAddress(target.address.c_str(), address)) {
            // Only the scheme is named: the rest of a refused link may carry anything.
            const size_t colon = target.address.find(':');
            // "abc:rest" is reported as "abc:", a text without a colon as "no scheme".
            const std::string scheme = colon == std::string::npos ? "no scheme" : target.address.substr(0, colon + 1);
            return zpCodedError(kivErrLinkRefused, kThisFile, __LINE__,
                                ("a link that is not a web or mail address was refused (" + scheme + ")").c_str());
        }
        return opener.OpenWebAddress(address);
    }
    }
    // Reached only when kind holds a value outside the enum.
    return NotALink(__LINE__);
}

zpError FollowTextLink(TextRun& run, LinkOpener& opener)
{
    LinkTarget target;
    zpError error = LinkTargetOf(run, target);
    if (error.IsError())
        return error;
    return FollowLink(target, opener);
}

zpError HelpWindowLinkOpener::OpenFormHelp(const std::string& formId) { return OpenFieldHelp(formId, std::string()); }

zpError HelpWindowLinkOpener::OpenFieldHelp(const std::string& formId, const std::string& fieldId)
{
    zhpHelpWindowCalls* calls = zhpGetHelpWindowCalls();
    if (calls == nullptr || mFormSet == nullptr)
        return zpCodedError(kivErrLinkNotOpened, kThisFile, __LINE__, "no help window to open the help in");
    zpError error(0);
    const zctFormID id(formId.c_str());
    auto* form = dynamic_cast<zccForm*>(mFormSet->FindFormByFormID(id));
    if (form == nullptr && mFormSet->GetFormSetTemplate() != nullptr)
        if (zctForm* formTemplate = mFormSet->GetFormSetTemplate()->FindForm(id)) {
            // A template of copy type 2 has its form made as copy 1, the other types as copy 0.
            const uint16_t copy = formTemplate->GetCopyType() == 2 ? 1 : 0;
            form = mFormSet->CreateForm(error, id, copy, 0, formTemplate);
        }
    // Tested before the null form, so that an error from CreateForm reaches the caller instead of
    // the general one below.
    if (error.IsError())
        return error;
    if (form == nullptr)
        return zpCodedError(kivErrLinkNotOpened, kThisFile, __LINE__, "the help link's form is not in the form set");
    calls->ShowFieldHelp(form, fieldId.c_str());
    return zpError(0);
}

zpError HelpWindowLinkOpener::OpenWebAddress(const std::string& address)
{
    // The shell's "open" hands the address to the URL opener as one argument.
    const auto result = reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr,
                                                                   SW_SHOWNORMAL));
    // ShellExecuteA reports success by a value above 32; the others are error codes.
    if (result <= 32)
        return zpCodedError(kivErrLinkNotOpened, kThisFile, __LINE__, "the web link was not opened");
    return zpError(0);
}

}  // namespace Interview
