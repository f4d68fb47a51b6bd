// Links inside interview dialog texts: each kind reaches its opener with its
// target, and a link that leads nowhere or off the web is refused with a code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Shell.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbContnt.h"
#include "Src/High/SS/InterviewDialog/ivLink.h"
#include "Src/High/SS/InterviewDialog/ivText.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"

namespace {

using Interview::LinkTarget;

// Writes down what it was asked to open.
class RecordingOpener : public Interview::LinkOpener {
public:
    // The recorded text starts with a word for the method that was called, so one string
    // comparison checks both which opener method was reached and what it was given. Returning
    // zpError(0) reports success, which lets the caller's own result come through as OK.
    zpError OpenFormHelp(const std::string& formId) override
    {
        opened.push_back("form " + formId);
        return zpError(0);
    }
    zpError OpenFieldHelp(const std::string& formId, const std::string& fieldId) override
    {
        opened.push_back("field " + formId + "." + fieldId);
        return zpError(0);
    }
    zpError OpenWebAddress(const std::string& address) override
    {
        opened.push_back("web " + address);
        return zpError(0);
    }
    // Entries are in call order, one per call, so the size shows how many times the opener was
    // reached and an empty vector shows it was never reached.
    std::vector<std::string> opened;
};

TEST(InterviewTextLinks, EachLinkKindOpensItsTarget)
{
    // The unique_ptr makes a Case move-only, so the table is a plain array built in place and the
    // loop takes each row by reference.
    struct Case {
        std::unique_ptr<Interview::TextRun> run;
        const char* opened;
    };
    // An empty field id selects help for the whole form: "W2" with "" gives "form W2", while "W2"
    // with "WAGES" gives "field W2.WAGES". In the last row the upper-case scheme is accepted and
    // kept as written, and the space in "a b" arrives as "%20".
    Case cases[] = {
        {std::make_unique<Interview::TextHyperToHelpImpl>("", "W2", "", "Form W-2 help", 0, false), "form W2"},
        {std::make_unique<Interview::TextHyperToHelpImpl>("", "W2", "WAGES", "Box 1", 0, false), "field W2.WAGES"},
        {std::make_unique<Interview::TextHyperUrlImpl>("https://www.example.gov/w2", "W-2 instructions", "S", 0, false),
         "web https://www.example.gov/w2"},
        {std::make_unique<Interview::TextHyperUrlImpl>("HTTP://example.gov/a b", "spaced", "S", 0, false),
         "web HTTP://example.gov/a%20b"},
    };
    for (Case& c : cases) {
        // A new opener for each row keeps the count of one below from including calls made for
        // earlier rows.
        RecordingOpener opener;
        zpError e = Interview::FollowTextLink(*c.run, opener);
        EXPECT_TRUE(e.IsOK()) << c.opened << ": " << e.GetCode();
        // This must be an ASSERT, because the next line indexes the first entry and would read
        // past the end of an empty vector.
        ASSERT_EQ(opener.opened.size(), 1u) << c.opened;
        EXPECT_EQ(opener.opened[0], c.opened);
    }
}

TEST(InterviewTextLinks, HelpUnitsOfADialogTextGiveTheSameTargets)
{
    zpError e(0);
    zhbHyperToHelp field;
    const zctFormID form("W2"), box("WAGES");
    // The field id is passed by pointer because it is optional; the nullptr given for the second
    // unit asks for help on the form as a whole.
    field.SetTarget(e, form, &box);
    zhbHyperToHelp whole;
    whole.SetTarget(e, form, nullptr);
    zhbHyperToUrl web;
    web.SetUrl(e, zpString("https://www.example.gov/w2"));
    ASSERT_TRUE(e.IsOK());
    RecordingOpener opener;
    // The element type is spelled out because the three addresses have different pointer types and
    // could not be deduced as one. The order here fixes the order expected in the recorded list.
    for (zhbContentUnit* unit : std::initializer_list<zhbContentUnit*>{&field, &whole, &web}) {
        LinkTarget target;
        ASSERT_TRUE(Interview::LinkTargetOf(*unit, target).IsOK());
        EXPECT_TRUE(Interview::FollowLink(target, opener).IsOK());
    }
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"field W2.WAGES", "form W2", "web https://www.example.gov/w2"}));
    zhbTextRun plain(zpString("just text"), 0, 0);
    LinkTarget target;
    EXPECT_EQ(Interview::LinkTargetOf(plain, target).GetCode(), Interview::kivErrNotALink);
}

TEST(InterviewTextLinks, ALinkThatLeadsNowhereOrOffTheWebIsRefusedWithACode)
{
    struct Case {
        const char* name;
        LinkTarget target;
        Error_t_t code;
    };
    const Case cases[] = {
        {"help link without a form", {LinkTarget::Kind::kFormHelp, "", "", ""}, Interview::kivErrLinkWithoutTarget},
        {"field link without a field", {LinkTarget::Kind::kFieldHelp, "W2", "", ""}, Interview::kivErrLinkWithoutTarget},
        {"form id with a control character", {LinkTarget::Kind::kFormHelp, "W2\t", "", ""},
         Interview::kivErrLinkWithoutTarget},
        {"a command", {LinkTarget::Kind::kWeb, "", "", "xterm -e rm -rf ~"}, Interview::kivErrLinkRefused},
        {"a file", {LinkTarget::Kind::kWeb, "", "", "file:///etc/passwd"}, Interview::kivErrLinkRefused},
        {"script", {LinkTarget::Kind::kWeb, "", "", "javascript:alert(1)"}, Interview::kivErrLinkRefused},
        {"no host", {LinkTarget::Kind::kWeb, "", "", "https://"}, Interview::kivErrLinkRefused},
        {"an option for the opener", {LinkTarget::Kind::kWeb, "", "", "--help"}, Interview::kivErrLinkRefused},
        {"empty", {LinkTarget::Kind::kWeb, "", "", ""}, Interview::kivErrLinkRefused},
        {"a mail link without an address", {LinkTarget::Kind::kWeb, "", "", "mailto:"}, Interview::kivErrLinkRefused},
    };
    for (const Case& c : cases) {
        RecordingOpener opener;
        EXPECT_EQ(Interview::FollowLink(c.target, opener).GetCode(), c.code) << c.name;
        // The code alone would not show that the refusal came before the opener was called, so the
        // record must be empty too.
        EXPECT_TRUE(opener.opened.empty()) << c.name;
    }
    // Runs that are no help or web link open nothing either.
    RecordingOpener opener;
    Interview::TextRunImpl plain("plain", "S", 0, false);
    // A string hyperlink is a link by type, yet it has no help or web target, so it gets the same
    // code as plain text.
    Interview::TextHyperStringImpl screen("Wages", "Go to wages", "S", 0, false, false);
    EXPECT_EQ(Interview::FollowTextLink(plain, opener).GetCode(), Interview::kivErrNotALink);
    EXPECT_EQ(Interview::FollowTextLink(screen, opener).GetCode(), Interview::kivErrNotALink);
    EXPECT_TRUE(opener.opened.empty());
}

// Links launch web and mail addresses: a mailto link reaches the opener.
TEST(InterviewTextLinks, AMailLinkIsOpened)
{
    RecordingOpener opener;
    // Mail addresses travel as kWeb and reach OpenWebAddress, hence the "web " prefix in the
    // expected entry.
    EXPECT_TRUE(Interview::FollowLink({LinkTarget::Kind::kWeb, "", "", "mailto:payroll@example.com"}, opener).IsOK());
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"web mailto:payroll@example.com"}));
}

TEST(InterviewTextLinks, TheProgramsOpenerHandsWebAddressesToTheUrlOpenerAsOneArgument)
{
    auto launcher = std::make_shared<fvplatform::RecordingLauncher>();
    // The launcher is shared by the whole process, so the previous one is kept to be put back. The
    // local shared_ptr keeps the recorder alive for the checks after that.
    std::shared_ptr<fvplatform::Launcher> before = fvplatform::SetLauncher(launcher);
    Interview::HelpWindowLinkOpener opener(nullptr);
    Interview::TextHyperUrlImpl run("https://www.example.gov/w2?x=1;reboot", "W-2", "S", 0, false);
    EXPECT_TRUE(Interview::FollowTextLink(run, opener).IsOK());
    // Shell launch results of 32 or below mean failure, and SE_ERR_NOASSOC is 31, so the second
    // follow must report kivErrLinkNotOpened. That attempt is still recorded, which makes two
    // requests.
    launcher->result = SE_ERR_NOASSOC;
    EXPECT_EQ(Interview::FollowTextLink(run, opener).GetCode(), Interview::kivErrLinkNotOpened);
    // Restoring comes before the ASSERT, which leaves the test on failure and would otherwise keep
    // the recorder installed for later tests.
    fvplatform::SetLauncher(before);
    ASSERT_EQ(launcher->requests.size(), 2u);
    EXPECT_EQ(launcher->requests[0].verb, "open");
    EXPECT_EQ(launcher->requests[0].target, "https://www.example.gov/w2?x=1;reboot");
    EXPECT_TRUE(launcher->requests[0].arguments.empty());
    // Without a help window a help link opens nothing, and says so.
    Interview::TextHyperToHelpImpl help("", "W2", "", "Form W-2 help", 0, false);
    EXPECT_EQ(Interview::FollowTextLink(help, opener).GetCode(), Interview::kivErrLinkNotOpened);
}

}  // namespace
