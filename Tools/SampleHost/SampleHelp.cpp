// The sample host's help road. The help menu of the sample set names its form
// help ("item-sensitive") and its field help ("item-particular"); the host
// asks those items for the text of a form instance, so that value references
// in the help show the employer's live values.
#include "Tools/SampleHost/SampleHelp.h"

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "Platform/Win32/Win32Debug.h"
#include "Platform/Win32/Win32Display.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32HtmlHelp.h"
#include "Platform/Win32/Win32MaskText.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hhFSInfo.h"
#include "Src/High/SS/Hlx_Help/hhMenu.h"
#include "Src/High/SS/Hlx_Help/hpDialog.h"
#include "Src/High/SS/Hlx_Help/hpMenu.h"
#include "Src/High/SS/Hlx_Help/hpView.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Tools/SampleHost/SampleEmployer.h"

namespace {

// Works on its own copy, so the caller's string keeps its slashes: "/tmp/set" comes back as
// "\tmp\set". No trailing backslash is added; RunOverEngine appends one for the cache folder
// itself.
std::string ToFrameworkPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The W-2 boxes of the first sample employee the help can show.
void FillW2(zpError& error, zccValueForm* w2)
{
    const SampleEmployee& e = kSampleEmployees[0];
    // The copy's title (its ID field), as the help's copy lines name copies by it.
    const std::string name = std::string(e.first) + " " + e.last;
    // A row carries either text or cents, and a null text marks the amount rows. The rows keep
    // bare pointers, one of them into name, so name has to stay alive and unchanged until the loop
    // is done.
    const struct {
        uint16_t field;
        uint8_t type;
        const char* text;
        long cents;
    } boxes[] = {{3, 7, "Sample Employer Inc.", 0}, {7, 7, e.first, 0}, {8, 7, e.last, 0},
                 {12, 11, nullptr, e.wages},       {13, 11, nullptr, e.federal},
                 {36, 7, name.c_str(), 0}};
    for (const auto& box : boxes) {
        // The amount goes in as an unsigned 32-bit number of cents, so it must be zero or more and
        // at most 4,294,967,295.
        zccValue* value = box.text != nullptr ? new zccValue(error, box.type, box.text, 0)
                                              : new zccValue(error, box.type, uint32_t(box.cents), 0);
        w2->SetValue(error, box.field, 0, value, 0, nullptr, 0, 0xFFFF, 0xFF);
    }
}

// The employer of the help roads: its W-2 holds the first employee's boxes, and
// formName's form is made beside it when it is another form.
struct SampleHelpEmployer {
    // The one owning pointer here. The set is made under this employer and the forms under the
    // set, so set and form are used only while this struct lives.
    std::unique_ptr<zccEntity> employer;
    zccValueFormSet* set = nullptr;
    // For "W2" this is the very form FillW2 filled; for another name it is a second form in the
    // same set.
    zccForm* form = nullptr;
};

// Looks the template up before making anything, so an unknown form name leaves made untouched. A
// later failure can leave made half filled; both callers then return at once and the unique_ptr
// lets the employer go.
bool MakeHelpEmployer(zccEntityList& list, const std::string& formName, SampleHelpEmployer& made)
{
    zpError error(0);
    zctFormSet* sample = list.GetFormSetTemplateList()->FindFormSet(kSampleFormSetId);
    zctForm* formTemplate = sample != nullptr ? sample->FindForm(zctFormID(formName.c_str())) : nullptr;
    if (formTemplate == nullptr) {
        std::fprintf(stderr, "SampleHost: the sample set has no form %s\n", formName.c_str());
        return false;
    }
    made.employer.reset(new zccEntity(error, &list, nullptr));
    made.set = new zccValueFormSet(error, made.employer.get(), sample);
    zctForm* w2Template = sample->FindForm(zctFormID("W2"));
    // A template of copy type 2 gets its form as copy 1; other types, and a missing template, use
    // copy 0.
    const uint16_t w2Copy = w2Template != nullptr && w2Template->GetCopyType() == 2 ? 1 : 0;
    zccValueForm* w2 =
        zccValueForm::DynamicCast(made.set->CreateForm(error, zctFormID("W2"), w2Copy, 0, w2Template));
    if (w2 != nullptr)
        FillW2(error, w2);
    made.form = w2;
    // "W2" skips this step because its form already exists. The error test keeps a failed W-2 from
    // being followed by another creation.
    if (formName != "W2" && error.IsOK()) {
        const uint16_t copy = formTemplate->GetCopyType() == 2 ? 1 : 0;
        made.form = made.set->CreateForm(error, zctFormID(formName.c_str()), copy, 0, formTemplate);
    }
    // One error object runs through the entity, the set, both forms and the box values, so this
    // single test covers the steps above.
    if (error.IsError() || made.form == nullptr) {
        std::fprintf(stderr, "SampleHost: the employer's %s was not made (error %u)\n", formName.c_str(),
                     unsigned(error.GetCode()));
        return false;
    }
    return true;
}

// Finds the menu item that answers for a form or for a field, has it append its content for the
// live form to a text block, and prints that block as plain text. Returns 0 when printed and 1
// otherwise.
int PrintHelp(zccEntityList& list, const std::string& formName, const std::string& fieldName)
{
    zpError error(0);
    // Declared ahead of info and menu, so it is destroyed after them; info is built over made.set.
    SampleHelpEmployer made;
    if (!MakeHelpEmployer(list, formName, made))
        return 1;
    zccForm* form = made.form;
    zhhFormSetInformation info(error, made.set, zfeFormEngine::GetHelpFormSetCache());
    zhhMenu menu;
    info.GetMenu(error, menu);
    // An empty field name is what asks for form help; it also decides the null field argument
    // further down.
    const uint16_t wanted = fieldName.empty() ? khhItemSensitiveMenuItemID : khhItemParticularMenuItemID;
    zhhMenuItemBase* item = nullptr;
    // Stops at the first item of the wanted class. An empty menu, or one without such an item,
    // leaves item null for the test below.
    for (uint16_t i = 0; i < menu.GetItemCount() && item == nullptr; ++i)
        if (menu.GetItem(i)->GetClassID() == wanted)
            item = menu.GetItem(i);
    if (error.IsError() || item == nullptr) {
        std::fprintf(stderr, "SampleHost: the sample set's help menu has no %s help (error %u)\n",
                     fieldName.empty() ? "form" : "field", unsigned(error.GetCode()));
        return 1;
    }
    const zctFormID field(fieldName.c_str());
    zhbTextBlock block;
    uint16_t line = 0;
    item->AppendContent(error, form, fieldName.empty() ? nullptr : field.GetChars(), block, line);
    zpString text;
    block.GetPlainText(error, text);
    if (error.IsError()) {
        std::fprintf(stderr, "SampleHost: no help for %s %s (error %u)\n", formName.c_str(), fieldName.c_str(),
                     unsigned(error.GetCode()));
        return 1;
    }
    std::fputs(fvplatform::MaskedText(text.GetText()).c_str(), stdout);
    return 0;
}

}  // namespace

namespace {

// Runs road over the entity list of an engine started over the templates, its caches in cacheFolder.
int RunOverEngine(const std::string& templates, const std::string& cacheFolder,
                  const std::function<int(zccEntityList&)>& road)
{
    ::mkdir(cacheFolder.c_str(), 0700);
    zpError error = zfeFormEngine::InitializeXMLPlatform();
    if (error.IsError())
        return 1;
    // Stays 1 unless the engine starts and the road supplies its own result.
    int result = 1;
    {
        // The inner block ends the engine's lifetime before the XML platform is terminated below
        // it.
        zfeFormEngine engine;
        auto* options = new zfeProgramOptions();
        options->SetReadINIFile(0);
        options->SetAutoSaveOptions(0);
        engine.SetProgramOptions(options);
        engine.SetErrorList(new zCalcErrorList(1, 0, 0));
        zpTArrayList<zosPath> folders(true);
        folders.Add(new zosPath(error, ToFrameworkPath(templates).c_str()));
        // The cache path is passed with a trailing backslash, while the templates path above goes
        // without one.
        zosPath cache(error, (ToFrameworkPath(cacheFolder) + "\\").c_str());
        if (error.IsOK())
            error = engine.Initialize(&folders, 1, &cache, nullptr, nullptr);
        // Emptied whether or not Initialize succeeded, and before the error is looked at, so both
        // outcomes release the paths.
        folders.DeleteAll();
        if (error.IsError())
            std::fprintf(stderr, "SampleHost: the form engine over %s failed with error %u\n", templates.c_str(),
                         unsigned(error.GetCode()));
        else
            result = road(*engine.GetEntityList());
        // Reached after a failed start too. The entity list came from this engine, so the road
        // must have dropped its employer by now, which it does by keeping it in a local.
        engine.Terminate();
    }
    zfeFormEngine::TerminateXMLPlatform();
    return result;
}

// The application of the help window road: a main frame that stays hidden, as the help
// window's owner, and no command window.
class HelpWindowApp : public zafApplication {
public:
    // The style lacks WS_VISIBLE and nothing here shows the frame, which is what keeps it hidden.
    CWnd* CreateMainFrame() override
    {
        auto* frame = new CFrameWnd;
        if (!frame->Create(nullptr, "Formovar sample host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480))) {
            delete frame;
            return nullptr;
        }
        return frame;
    }
    CWnd* GetCommandWindow() override { return nullptr; }
};

// The sample tax document: it holds the help command target and nothing else.
class HelpWindowDocument : public zafDocument {
};

// Replaces an existing file. fclose stands first in the result so that the file is closed even
// after a short write, and a failure while flushing counts as a failed write. Empty text gives an
// empty file and true.
bool WriteText(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// Handles what is queued and returns without waiting. PM_REMOVE matters: a message left in the
// queue would be found again on each pass.
void PumpWindows()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        fvplatform::ProcessMessage(msg);
}

// Opens the help window over the made employer, reads back the text block of the page on view and
// the tab titles, and writes both to files. Teardown runs in reverse: help window, document, main
// frame, application.
int ShowHelpWindow(zccEntityList& list, const std::string& formName, const std::string& fieldName,
                   const std::string& outputFolder, const std::string& name, bool display)
{
    SampleHelpEmployer made;
    if (!MakeHelpEmployer(list, formName, made))
        return 1;
    HelpWindowApp app;
    if (!app.InitInstance()) {
        std::fprintf(stderr, "SampleHost: the help window's application did not start\n");
        return 1;
    }
    int result = 1;
    {
        zpError error(0);
        auto document = std::make_unique<HelpWindowDocument>();
        auto* target = new zhpMenu(document.get(), 1);
        document->GetCommandTargets().Add(error, target);
        target->SetFormSet(error, made.set);
        // Field help is the item that answers for one field; form help the Tax Help item itself.
        zhhMenuItemBase* item = nullptr;
        // The loop has no early exit, so the last matching item stands, where PrintHelp takes the
        // first. A target without a help menu leaves item null.
        if (!fieldName.empty())
            for (uint16_t i = 0; target->GetHelpMenu() != nullptr && i < target->GetHelpMenu()->GetItemCount(); ++i)
                if (target->GetHelpMenu()->GetItem(i)->GetClassID() == khhItemParticularMenuItemID)
                    item = target->GetHelpMenu()->GetItem(i);
        const zctFormID field(fieldName.empty() ? "" : fieldName.c_str());
        // Form help is asked for with a null item and eight blanks as the field, where PrintHelp
        // passes a null field instead.
        if (error.IsOK())
            zhpDialog::ShowFieldHelp(error, target, khpTaxHelpPage, item, made.form,
                                     fieldName.empty() ? "        " : field.GetChars());
        // Lets the messages queued by the opening run before the page is read.
        PumpWindows();
        zhpDialog* window = zhpDialog::GetHelpWindow();
        zhpPage* page = window != nullptr ? window->GetCurrentPage() : nullptr;
        // The order of the tests matters: a missing window has already made page null, and the
        // view is asked for its block only once both are known to exist.
        if (error.IsError() || page == nullptr || page->GetView() == nullptr ||
            page->GetView()->GetTextBlock() == nullptr) {
            std::fprintf(stderr, "SampleHost: the help window shows no Tax Help for %s %s (error %u)\n",
                         formName.c_str(), fieldName.c_str(), unsigned(error.GetCode()));
        } else {
            zpString text;
            page->GetView()->GetTextBlock()->GetPlainText(error, text);
            std::string tabs;
            for (uint16_t i = 0; i < window->GetPageCount(); ++i)
                tabs += std::string(window->GetPage(i)->GetTitleText().GetText()) + "\n";
            // With name "W2-BOX1" the text goes to help-window-W2-BOX1.txt. The tabs file has a
            // fixed name, so a later run into the same folder replaces it.
            const std::string textFile = outputFolder + "/help-window-" + name + ".txt";
            const std::string tabsFile = outputFolder + "/help-window-tabs.txt";
            // The tabs are written only after the text succeeded, and the paths are printed only
            // when both files are complete.
            if (error.IsOK() && WriteText(textFile, fvplatform::MaskedText(text.GetText())) &&
                WriteText(tabsFile, tabs)) {
                std::printf("help window: %s\nhelp window tabs: %s\n", textFile.c_str(), tabsFile.c_str());
                result = 0;
            } else {
                std::fprintf(stderr, "SampleHost: the help window's page was not written to %s\n",
                             outputFolder.c_str());
            }
        }
        // With a display the window stays until the user closes it.
        while (display && result == 0 && zhpDialog::GetHelpWindow() != nullptr) {
            MSG msg;
            // Blocks until a message arrives, so the wait uses no processor time; zero means
            // WM_QUIT and ends it. The loop condition looks for the window again after each
            // message.
            if (!::GetMessageA(&msg, nullptr, 0, 0))
                break;
            fvplatform::ProcessMessage(msg);
        }
        // The window was opened with a target built on the document, so it is closed, and its
        // remaining messages handled, before the document goes.
        zhpDialog::CloseHelpWindow();
        PumpWindows();
        document.reset();
    }
    if (app.m_pMainWnd != nullptr && app.m_pMainWnd->m_hWnd != nullptr)
        app.m_pMainWnd->DestroyWindow();
    // Cleared so that ExitInstance does not meet a pointer to the destroyed frame.
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
    return result;
}

}  // namespace

// Turns a box number into the field's name: "BOX1" on "W2" gives "WAGES" and "BOX6" gives
// "MEDTAX". Other forms, "BOX7", "BOX12" and an empty name come back unchanged, and the empty one
// then means form help.
std::string SampleHelpField(const std::string& form, const std::string& field)
{
    // The W-2's boxes by their numbers on the form.
    static const char* const kW2Boxes[] = {"WAGES", "FEDWH", "SSWAGES", "SSTAX", "MEDWAGES", "MEDTAX"};
    // The length test comes first so that field[3] exists, and the digit range keeps the index
    // between 0 and 5.
    if (form == "W2" && field.size() == 4 && field.compare(0, 3, "BOX") == 0 && field[3] >= '1' &&
        field[3] <= '6')
        return kW2Boxes[field[3] - '1'];
    return field;
}

int RunSampleHelp(const std::string& templates, const std::string& cacheFolder, const std::string& form,
                  const std::string& field)
{
    return RunOverEngine(templates, cacheFolder, [&](zccEntityList& list) {
        return PrintHelp(list, form, SampleHelpField(form, field));
    });
}

// The output folder must already exist: the cache folder is made inside it one level deep, and the
// text files are opened there directly.
int RunSampleHelpWindow(const std::string& templates, const std::string& outputFolder, const std::string& form,
                        const std::string& field)
{
    std::string error;
    const bool display = fvplatform::StartRequestedDisplay(&error) == fvplatform::DisplayKind::X11;
    // A display that was asked for but did not open ends the run with 2 before the engine starts.
    // When none was asked for, the run goes on, writes its files and does not wait for a user.
    if (!display && fvplatform::RequestedDisplay() == fvplatform::DisplayKind::X11) {
        std::fprintf(stderr, "SampleHost: the display did not open: %s\n", error.c_str());
        return 2;
    }
    const int result = RunOverEngine(templates, outputFolder + "/FormovarSampleHelpCache", [&](zccEntityList& list) {
        // The file name uses the field as the caller spelled it, so "BOX1" gives "W2-BOX1"
        // although the help is looked up under "WAGES".
        return ShowHelpWindow(list, form, SampleHelpField(form, field), outputFolder,
                              form + (field.empty() ? "" : "-" + field), display);
    });
    fvplatform::StopDisplay();
    return result;
}

int RunSampleHelpPage(const std::string& libraryFolder, const std::string& form)
{
    // The payroll window's spelling of a form's help page.
    const std::string file = fvplatform::ToFrameworkPath(libraryFolder) + "\\" + kSampleFormSetId +
                             ".chm::/taxhelp/tax" + form + ".htm";
    std::string log;
    // The sink holds a reference to log, so the previous sink has to be back in place before this
    // function returns. Both calls below run while it is set, which puts their debug output into
    // log.
    auto previous = fvplatform::SetDebugOutputSink([&log](const std::string& text) { log += text; });
    const fvplatform::HelpTopic topic = fvplatform::ResolveHelpTopic(file.c_str());
    HWND opened = HtmlHelpA(nullptr, file.c_str(), HH_DISPLAY_TOPIC, 0);
    fvplatform::SetDebugOutputSink(previous);
    std::fputs(log.c_str(), stdout);
    // The result rests on the resolved topic alone; a null window from HtmlHelpA just leaves out
    // the browser line.
    if (topic.status != fvplatform::HelpTopicStatus::Found) {
        std::fprintf(stderr, "SampleHost: no help page for %s (%s)\n", form.c_str(), file.c_str());
        return 1;
    }
    std::printf("help page: %s\n", topic.page.c_str());
    if (opened != nullptr)
        std::printf("opened in the browser: %s\n", fvplatform::FileUrlOf(topic.page, topic.anchor).c_str());
    return 0;
}
