// Following the links inside interview dialog texts: a help link opens the
// help of its form or, when it names a field, of that field; a web link opens
// its address in the platform's URL opener (http and https only, never run as
// a command). What opens them is a LinkOpener, so that a test can record the
// requests instead.
#pragma once

#include <string>

#include "Src/Low/P/Primary/pError.h"

class zccFormSet;
class zhbContentUnit;

namespace Interview {

class TextRun;

// A help link without a form to open.
inline constexpr Error_t_t kivErrLinkWithoutTarget = 10610;
// A web link whose address is neither a web (http, https, with a host) nor a mail address.
inline constexpr Error_t_t kivErrLinkRefused = 10611;
// A run or unit that is no help or web link.
inline constexpr Error_t_t kivErrNotALink = 10612;
// The opener could not open the target.
inline constexpr Error_t_t kivErrLinkNotOpened = 10613;

// What a link leads to.
struct LinkTarget {
    enum class Kind { kFormHelp, kFieldHelp, kWeb };
    Kind kind = Kind::kFormHelp;
    std::string formId;   // help links
    std::string fieldId;  // field help only
    std::string address;  // web links, as the link gives it
};

class LinkOpener {
public:
    virtual ~LinkOpener();
    virtual zpError OpenFormHelp(const std::string& formId) = 0;
    virtual zpError OpenFieldHelp(const std::string& formId, const std::string& fieldId) = 0;
    // address is already checked and percent-encoded.
    virtual zpError OpenWebAddress(const std::string& address) = 0;
};

// The target of a help or web link run; kivErrNotALink for any other run.
zpError LinkTargetOf(TextRun& run, LinkTarget& target);
// The same of a help content unit (a help link or a web link).
zpError LinkTargetOf(zhbContentUnit& unit, LinkTarget& target);
// Checks target and hands it to opener: kivErrLinkWithoutTarget for a help link
// without a form (or a field link without a field), kivErrLinkRefused for a web
// address other than http or https; the opener's error otherwise.
zpError FollowLink(const LinkTarget& target, LinkOpener& opener);
zpError FollowTextLink(TextRun& run, LinkOpener& opener);

// The program's opener: help in the installed help window over the form set's
// form (made when the set has none of it yet), web addresses through the
// platform's URL opener.
class HelpWindowLinkOpener : public LinkOpener {
public:
    explicit HelpWindowLinkOpener(zccFormSet* formSet) : mFormSet(formSet) {}
    zpError OpenFormHelp(const std::string& formId) override;
    zpError OpenFieldHelp(const std::string& formId, const std::string& fieldId) override;
    zpError OpenWebAddress(const std::string& address) override;

private:
    zccFormSet* mFormSet;
};

}  // namespace Interview
