// The sample host's help road. The help menu of the sample set names its form
// help ("item-sensitive") and its field help ("item-particular"); the host
// asks those items for the text of a form instance, so that value references
// in the help show the employer's live values.
#include "Tools/SampleHost/SampleHelp.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Platform/Win32/Win32Debug.h"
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
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Tools/SampleHost/SampleEmployer.h"

namespace {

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
    const struct {
        uint16_t field;
        uint8_t type;
        const char* text;
        long cents;
    } boxes[] = {{3, 7, "Sample Employer Inc.", 0}, {7, 7, e.first, 0}, {8, 7, e.last, 0},
                 {12, 11, nullptr, e.wages},       {13, 11, nullptr, e.federal},
                 {36, 7, name.c_str(), 0}};
    for (const auto& box : boxes) {
        zccValue* value = box.text != nullptr ? new zccValue(error, box.type, box.text, 0)
                                              : new zccValue(error, box.type, uint32_t(box.cents), 0);
        w2->SetValue(error, box.field, 0, value, 0, nullptr, 0, 0xFFFF, 0xFF);
    }
}

int PrintHelp(zccEntityList& list, const std::string& formName, const std::string& fieldName)
{
    zpError error(0);
    zctFormSet* sample = list.GetFormSetTemplateList()->FindFormSet(kSampleFormSetId);
    zctForm* formTemplate = sample != nullptr ? sample->FindForm(zctFormID(formName.c_str())) : nullptr;
    if (formTemplate == nullptr) {
        std::fprintf(stderr, "SampleHost: the sample set has no form %s\n", formName.c_str());
        return 1;
    }
    std::unique_ptr<zccEntity> employer(new zccEntity(error, &list, nullptr));
    auto* set = new zccValueFormSet(error, employer.get(), sample);
    zctForm* w2Template = sample->FindForm(zctFormID("W2"));
    const uint16_t w2Copy = w2Template != nullptr && w2Template->GetCopyType() == 2 ? 1 : 0;
    zccValueForm* w2 = zccValueForm::DynamicCast(set->CreateForm(error, zctFormID("W2"), w2Copy, 0, w2Template));
    if (w2 != nullptr)
        FillW2(error, w2);
    zccForm* form = w2;
    if (formName != "W2" && error.IsOK()) {
        const uint16_t copy = formTemplate->GetCopyType() == 2 ? 1 : 0;
        form = set->CreateForm(error, zctFormID(formName.c_str()), copy, 0, formTemplate);
    }
    if (error.IsError() || form == nullptr) {
        std::fprintf(stderr, "SampleHost: the employer's %s was not made (error %u)\n", formName.c_str(),
                     unsigned(error.GetCode()));
        return 1;
    }
    zhhFormSetInformation info(error, set, zfeFormEngine::GetHelpFormSetCache());
    zhhMenu menu;
    info.GetMenu(error, menu);
    const uint16_t wanted = fieldName.empty() ? khhItemSensitiveMenuItemID : khhItemParticularMenuItemID;
    zhhMenuItemBase* item = nullptr;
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

int RunSampleHelp(const std::string& templates, const std::string& cacheFolder, const std::string& form,
                  const std::string& field)
{
    ::mkdir(cacheFolder.c_str(), 0700);
    zpError error = zfeFormEngine::InitializeXMLPlatform();
    if (error.IsError())
        return 1;
    int result = 1;
    {
        zfeFormEngine engine;
        auto* options = new zfeProgramOptions();
        options->SetReadINIFile(0);
        options->SetAutoSaveOptions(0);
        engine.SetProgramOptions(options);
        engine.SetErrorList(new zCalcErrorList(1, 0, 0));
        zpTArrayList<zosPath> folders(true);
        folders.Add(new zosPath(error, ToFrameworkPath(templates).c_str()));
        zosPath cache(error, (ToFrameworkPath(cacheFolder) + "\\").c_str());
        if (error.IsOK())
            error = engine.Initialize(&folders, 1, &cache, nullptr, nullptr);
        folders.DeleteAll();
        if (error.IsError())
            std::fprintf(stderr, "SampleHost: the form engine over %s failed with error %u\n", templates.c_str(),
                         unsigned(error.GetCode()));
        else
            result = PrintHelp(*engine.GetEntityList(), form, field);
        engine.Terminate();
    }
    zfeFormEngine::TerminateXMLPlatform();
    return result;
}

int RunSampleHelpPage(const std::string& libraryFolder, const std::string& form)
{
    // The payroll window's spelling of a form's help page.
    const std::string file = fvplatform::ToFrameworkPath(libraryFolder) + "\\" + kSampleFormSetId +
                             ".chm::/taxhelp/tax" + form + ".htm";
    std::string log;
    auto previous = fvplatform::SetDebugOutputSink([&log](const std::string& text) { log += text; });
    const fvplatform::HelpTopic topic = fvplatform::ResolveHelpTopic(file.c_str());
    HWND opened = HtmlHelpA(nullptr, file.c_str(), HH_DISPLAY_TOPIC, 0);
    fvplatform::SetDebugOutputSink(previous);
    std::fputs(log.c_str(), stdout);
    if (topic.status != fvplatform::HelpTopicStatus::Found) {
        std::fprintf(stderr, "SampleHost: no help page for %s (%s)\n", form.c_str(), file.c_str());
        return 1;
    }
    std::printf("help page: %s\n", topic.page.c_str());
    if (opened != nullptr)
        std::printf("opened in the browser: %s\n", fvplatform::FileUrlOf(topic.page, topic.anchor).c_str());
    return 0;
}
