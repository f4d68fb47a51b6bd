// The sample host's interview run. Over a new employer of the sample form set
// the host starts the sample interview's first topic as a question-and-answer
// sequence and steps it the way a host's dialog loop does: each dialog is
// answered from the answers file (per dialog: "dialog TITLE", then "NAME =
// VALUE" lines naming a control by its field's id, then "button LABEL")
// through the dialog's Interview dialog: the values go to the controls by
// their computed ids, the button is pushed by its id, and the dialog as it
// then stands is written as "interview-NN.xml" (NN the step) beside the
// transcript, SSNs to their last four digits. The "Add employee" button of
// the "Employees" list (a list the Interview dialog leaves out) makes a new
// W-2 copy, whose "Employee" item the item manager's event handler hangs
// under "Employees", and calls that item's topic, which comes back to the list.
// The employer is saved at step 2. What each step showed goes into the
// transcript, SSNs to their last four digits. With a stop step the employer is
// stored there with its unfinished interview, reopened in a fresh tax
// document, and the interview taken up again; the two transcripts together
// are the single run's.
#include "Tools/SampleHost/SampleInterview.h"
#include "Platform/Win32/Win32Display.h"
#include "Src/High/SS/Intrview/inDlgWnd.h"
#include "Tools/SampleHost/SampleEngine.h"
#include "Tools/SampleHost/SampleEmployer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Win32/Win32SafeSave.h"
#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/FE/FormEng/feFEng.h"
#include "Src/High/FE/FormEng/feOption.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/High/SS/InterviewDialog/ivCtrl.h"
#include "Src/High/SS/InterviewDialog/ivDialog.h"
#include "Src/High/SS/InterviewDialog/ivForm.h"
#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inCtrlBs.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inEdCtBs.h"
#include "Src/High/SS/Intrview/inIntItm.h"
#include "Src/High/SS/Intrview/inIntMan.h"
#include "Src/High/SS/Intrview/inMCLsCt.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inPCMSt.h"
#include "Src/High/SS/Intrview/inQASeq.h"
#include "Src/High/SS/Intrview/inTpStag.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/OSFS/osPath.h"

namespace {

constexpr const char* kFormSetId = "S2026USW2PAY";
// The key the interview's state is kept under in the form set's state list.
constexpr uint16_t kStateKey = 1;
constexpr uint32_t kInterviewKind = 1;
constexpr int kSaveStep = 2;

struct AnswerValue {
    std::string name;
    std::string value;
    int line = 0;
};

struct DialogAnswer {
    std::string dialog;
    std::vector<AnswerValue> values;
    std::string button;
    int line = 0;
};

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool ReadAnswers(const std::string& path, std::vector<DialogAnswer>& out)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "SampleHost: cannot read the answers file %s\n", path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    bool open = false;
    while (std::getline(in, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("dialog ", 0) == 0) {
            if (open) {
                std::fprintf(stderr, "SampleHost: answers line %d: the dialog before has no button\n", number);
                return false;
            }
            out.push_back({Trim(line.substr(7)), {}, std::string(), number});
            open = true;
        } else if (!open) {
            std::fprintf(stderr, "SampleHost: answers line %d: no dialog named before it\n", number);
            return false;
        } else if (line.rfind("button ", 0) == 0) {
            out.back().button = Trim(line.substr(7));
            open = false;
        } else if (const size_t equals = line.find('='); equals != std::string::npos && equals > 0) {
            out.back().values.push_back({Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), number});
        } else {
            // The line's text may hold an answer: only its number is shown.
            std::fprintf(stderr, "SampleHost: answers line %d is neither a value nor a button\n", number);
            return false;
        }
    }
    if (open) {
        std::fprintf(stderr, "SampleHost: the answers file ends inside a dialog\n");
        return false;
    }
    return true;
}

// An SSN shows its last four digits only.
std::string ShownValue(uint8_t type, const std::string& text)
{
    if (type != 8 || text.empty())
        return text;
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return "XXX-XX-" + (digits.size() >= 4 ? digits.substr(digits.size() - 4) : digits);
}

// "52,345.00" or "52345" as cents; false for anything else.
bool ParseCents(const std::string& text, uint32_t& cents)
{
    uint64_t whole = 0;
    int decimals = -1;
    uint32_t fraction = 0;
    bool digit = false;
    for (char c : text) {
        if (c == ',' && decimals < 0)
            continue;
        if (c == '.' && decimals < 0) {
            decimals = 0;
        } else if (c >= '0' && c <= '9') {
            digit = true;
            if (decimals < 0) {
                whole = whole * 10 + uint64_t(c - '0');
                if (whole > 40000000)
                    return false;
            } else if (decimals < 2) {
                fraction = fraction * 10 + uint32_t(c - '0');
                ++decimals;
            } else {
                return false;
            }
        } else {
            return false;
        }
    }
    if (!digit)
        return false;
    if (decimals == 1)
        fraction *= 10;
    cents = uint32_t(whole * 100 + fraction);
    return true;
}

// The controls of the dialog, grids opened up, in order.
void Flatten(const zinControlBase* control, std::vector<zinControlBase*>& out)
{
    if (auto* collection = dynamic_cast<const zinControlCollectionBase*>(control)) {
        for (uint16_t i = 0; i < collection->GetControlCount(); ++i)
            if (zinControlBase* child = collection->GetControlAt(i)) {
                out.push_back(child);
                Flatten(child, out);
            }
    }
}

std::vector<zinControlBase*> Controls(zinDialogInfo& dialog)
{
    std::vector<zinControlBase*> out;
    for (uint16_t i = 0; i < dialog.GetControlCount(); ++i)
        if (zinControlBase* control = dialog.GetControlAt(i)) {
            out.push_back(control);
            Flatten(control, out);
        }
    return out;
}

// A control's name in the answers file: its own, else its field's id.
std::string ControlName(const zinControlBase& control)
{
    zpString name;
    control.GetName(name);
    if (!name.IsEmpty())
        return name.GetText();
    if (auto* edit = dynamic_cast<const zinEditControlBase*>(&control)) {
        zctFormID id;
        uint16_t index = 0;
        if (edit->GetFieldIdAndIndex(id, index)) {
            char text[9] = {0};
            id.GetText(text);
            return text;
        }
    }
    return std::string();
}

std::string Label(const zinControlBase& control)
{
    zpString label;
    if (control.GetLabel(label) && !label.IsEmpty())
        return label.GetText();
    if (auto* button = dynamic_cast<const zinButtonControl*>(&control))
        return button->GetTitle().GetText();
    zpError ignored(0);
    zpString title;
    if (control.HasTitle()) {
        control.GetTitle(ignored, title);
        if (!title.IsEmpty())
            return title.GetText();
    }
    return ControlName(control);
}

// The dialog's title, else its tag.
std::string DialogTitle(zinDialogInfo& dialog)
{
    zpString text;
    dialog.GetTitle(text);
    if (text.IsEmpty())
        dialog.GetTag(text);
    return text.GetText();
}

bool WritePrivate(const std::string& path, const std::string& contents)
{
    if (!fvplatform::ReplaceFileContents(path, contents)) {
        std::fprintf(stderr, "SampleHost: cannot write %s\n", path.c_str());
        return false;
    }
    ::chmod(path.c_str(), 0600);
    return true;
}

// Runs what the entries queued, as the host does before it shows values.
void Calculate()
{
    zpError error(0);
    uint32_t count = 0;
    if (zCalcQueue* queue = zCalcQueue::GetCurrent())
        queue->CalculateAll(error, 1, 0, count);
    SampleFailed(error, "calculating the employer");
}

class InterviewRun {
public:
    InterviewRun(zccEntityList& list, const SampleInterviewRun& run, std::vector<DialogAnswer> answers)
        : mList(list), mRun(run), mAnswers(std::move(answers))
    {
    }
    ~InterviewRun() { Close(); }

    // A new employer of the sample set with the interview started on its first topic.
    bool Start();
    // The employer stored in path, its interview taken up where it was left.
    bool Resume(const std::string& path);
    // Steps until finished (true) or, with stopAt, until that step's dialog is shown (stopped).
    bool Drive(int stopAt, bool& stopped);
    // The dialog in the interview window, modal; false when it was closed or going back failed.
    bool ShowDialog(zinDialogInfo& dialog);
    // Stores the employer (with the interview where it stands) in path.
    bool Store(const std::string& path);
    void Close();
    const std::string& Transcript() const { return mTranscript; }
    void ClearTranscript() { mTranscript.clear(); }

private:
    bool OpenInterview();
    bool AnswerDialog(zinDialogInfo& dialog, const DialogAnswer& answer);
    bool SetAnswers(Interview::Dialog& dialog, const DialogAnswer& answer);
    bool PushButton(Interview::Dialog& dialog, zinDialogInfo& info, const DialogAnswer& answer, bool& rPushed);
    bool WriteDialogXml(Interview::Dialog& dialog);
    zccForm* FormFor(zinEditControlBase& edit, uint16_t& number, uint16_t& index);
    bool AddEmployee(zinMCListBoxControl& list);
    void Note(zinDialogInfo& dialog, const std::string& answer);
    std::string ValueOf(zinControlBase& control);

    zccEntityList& mList;
    const SampleInterviewRun& mRun;
    std::vector<DialogAnswer> mAnswers;
    std::unique_ptr<zccEntity> mEntity;
    zccFormSet* mSet = nullptr;
    std::unique_ptr<zinInterviewItemManager> mManager;
    std::unique_ptr<zinProcessControl> mPCM;
    std::string mTranscript;
    int mStep = 0;
    size_t mNextAnswer = 0;
    bool mAtDialog = false;
};

void InterviewRun::Close()
{
    mPCM.reset();
    mManager.reset();
    mEntity.reset();
    mSet = nullptr;
}

bool InterviewRun::OpenInterview()
{
    zpError error(0);
    mManager = std::make_unique<zinInterviewItemManager>(error, mSet, kInterviewKind, 7, nullptr, nullptr, 3);
    if (SampleFailed(error, "the interview's items"))
        return false;
    mPCM = std::make_unique<zinProcessControl>(error, mSet, 0, 0, kStateKey);
    if (SampleFailed(error, "the interview's process control"))
        return false;
    mPCM->AddItemManager(mManager.get());
    return true;
}

bool InterviewRun::Start()
{
    zpError error(0);
    zctFormSet* sample = mList.GetFormSetTemplateList()->FindFormSet(kFormSetId);
    if (sample == nullptr) {
        std::fprintf(stderr, "SampleHost: the sample form set %s is missing\n", kFormSetId);
        return false;
    }
    mEntity.reset(new zccEntity(error, &mList, nullptr));
    mSet = new zccValueFormSet(error, mEntity.get(), sample);
    if (SampleFailed(error, "the new employer") || !OpenInterview())
        return false;
    // The interview's first topic: the root's first child.
    zinInterviewItem* root = mManager->GetRootItem();
    zinInterviewItem* first = nullptr;
    for (zouOutlineItem* child = root != nullptr ? root->GetFirstChild() : nullptr; child && !first;
         child = child->GetNextSiblingLink())
        first = zinInterviewItem::Cast(child);
    if (first == nullptr) {
        std::fprintf(stderr, "SampleHost: the sample interview has no topic\n");
        return false;
    }
    zinTopicAddress* address = mManager->MakeAddress(error, first);
    if (SampleFailed(error, "the first topic's address") || address == nullptr)
        return false;
    auto* sequence = new zinQASequence(mSet);
    sequence->AddStage(new zinTopicStage(error, mSet, address, 0));
    if (SampleFailed(error, "the first topic's stage"))
        return false;
    return !SampleFailed(mPCM->StartQASequence(sequence), "starting the interview");
}

bool InterviewRun::Resume(const std::string& path)
{
    zpError error(0);
    mEntity.reset(new zccEntity(error, &mList, nullptr));
    zosPath file(error, SampleFrameworkPath(path).c_str());
    mEntity->AttachFile(error, file);
    mEntity->LoadFormSets(error, nullptr, nullptr, 0, 0, 0);
    mEntity->LoadPersistentObjects(error, nullptr);
    if (SampleFailed(error, "reopening the employer"))
        return false;
    mSet = mEntity->GetFormSetCount() > 0 ? dynamic_cast<zccFormSet*>(mEntity->GetFormSetAt(0)) : nullptr;
    if (mSet == nullptr) {
        std::fprintf(stderr, "SampleHost: the reopened employer has no form set\n");
        return false;
    }
    if (!OpenInterview())
        return false;
    if (!mPCM->ReloadState(error)) {
        SampleFailed(error, "taking the interview up again");
        std::fprintf(stderr, "SampleHost: the reopened employer holds no unfinished interview\n");
        return false;
    }
    mAtDialog = mPCM->CurrentDialog() != nullptr;
    return true;
}

bool InterviewRun::Store(const std::string& path)
{
    Calculate();
    zpError error(0);
    if (mPCM)
        mPCM->SaveState(error);
    zosPath file(error, SampleFrameworkPath(path).c_str());
    mEntity->SaveToFile(error, file);
    if (SampleFailed(error, "saving the employer"))
        return false;
    ::chmod(path.c_str(), 0600);
    return true;
}

std::string InterviewRun::ValueOf(zinControlBase& control)
{
    zpError error(0);
    if (auto* list = dynamic_cast<zinMCListBoxControl*>(&control)) {
        const uint16_t count = list->GetRecordCount(error);
        std::string text = std::to_string(count) + (count == 1 ? " row" : " rows");
        std::vector<std::unique_ptr<zinMCListBoxRecordValues>> rows;
        if (count > 0)
            list->GetRecordValues(error, 0, uint16_t(count - 1), rows);
        for (const auto& row : rows) {
            text += ";";
            for (const zpString& value : row->GetValues())
                text += std::string(" ") + value.GetText();
        }
        return text;
    }
    auto* edit = dynamic_cast<zinEditControlBase*>(&control);
    uint16_t number = 0, index = 0;
    zccForm* form = edit != nullptr ? FormFor(*edit, number, index) : nullptr;
    if (form == nullptr)
        return std::string();
    form->LockValues(error);
    const zccFormValue* value = error.IsOK() ? form->GetValue(error, number, index, false) : nullptr;
    zpString text;
    uint8_t type = 0;
    if (value != nullptr && error.IsOK()) {
        static_cast<const zccValue*>(value)->GetText(error, text, 1);
        type = static_cast<const zccValue*>(value)->GetType();
    }
    form->UnlockValues();
    return ShownValue(type, text.GetText());
}

void InterviewRun::Note(zinDialogInfo& dialog, const std::string& answer)
{
    std::string entry = "step " + std::to_string(mStep) + ": dialog \"" + DialogTitle(dialog) + "\"\n";
    for (zinControlBase* control : Controls(dialog)) {
        if (dynamic_cast<zinControlCollectionBase*>(control) != nullptr)
            continue;
        if (auto* button = dynamic_cast<zinButtonControl*>(control)) {
            entry += std::string("  button: ") + button->GetTitle().GetText() + "\n";
            continue;
        }
        const std::string label = Label(*control);
        const std::string value = ValueOf(*control);
        if (label.empty() && value.empty())
            continue;
        entry += "  " + label + ": " + value + "\n";
    }
    entry += "  answer: \"" + answer + "\"\n";
    mTranscript += entry;
}

// The form a field control shows: the copy the current topic is
// about when it names that form, else the single form.
zccForm* InterviewRun::FormFor(zinEditControlBase& edit, uint16_t& number, uint16_t& index)
{
    zpError error(0);
    if (!edit.IsTiedToField() || !edit.GetBoundFieldNumberAndIndex(error, number, index))
        return nullptr;
    // The runtime binds a record topic's copy-less fields to the topic's copy.
    zccForm* form = edit.GetForm(error, true);
    return error.IsOK() ? form : nullptr;
}

// Alike when equal as amounts (money fields) or in their letters and digits:
// the edit may have formatted what was typed.
bool SameEntry(uint8_t type, const std::string& held, const std::string& given)
{
    uint32_t heldCents = 0, givenCents = 0;
    if (type == 11 && ParseCents(held, heldCents) && ParseCents(given, givenCents))
        return heldCents == givenCents;
    auto plain = [](const std::string& text) {
        std::string out;
        for (char c : text)
            if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                out += c;
        return out;
    };
    return plain(held) == plain(given);
}

// The values go in as a control value list by computed id; one the list cannot
// carry (empty, or with blanks, ";" or "=") goes to its control by id alone.
// Each control is read back: one that does not hold its answer fails the line.
bool InterviewRun::SetAnswers(Interview::Dialog& dialog, const DialogAnswer& answer)
{
    std::vector<Interview::Control*> controls;
    dialog.GetControls(controls);
    std::vector<std::string> ids;
    std::string list;
    for (const AnswerValue& value : answer.values) {
        std::string id;
        for (Interview::Control* control : controls) {
            Interview::FormFieldContext context;
            control->GetFormFieldContext(context);
            if (context.fieldId == value.name && dynamic_cast<Interview::TextValue*>(control) != nullptr)
                id = control->GetComputedId();
        }
        if (id.empty()) {
            std::fprintf(stderr, "SampleHost: answers line %d: dialog \"%s\" takes no value for %s\n", value.line,
                         answer.dialog.c_str(), value.name.c_str());
            return false;
        }
        ids.push_back(id);
        if (!value.value.empty() && value.value.find_first_of(" \t;=") == std::string::npos) {
            list += (list.empty() ? "" : ";") + id + "=" + value.value;
        } else {
            std::string ignored;
            dialog.SetControlValue(id, value.value, ignored);
        }
    }
    dialog.SetControlValues(list);
    for (size_t i = 0; i < answer.values.size(); ++i) {
        const AnswerValue& value = answer.values[i];
        auto* attributes = dynamic_cast<Interview::EditAttributes*>(dialog.FindControl(ids[i]));
        const uint8_t type = attributes != nullptr ? attributes->GetType() : 0;
        if (!SameEntry(type, dialog.GetTextValue(ids[i]), value.value)) {
            std::fprintf(stderr, "SampleHost: answers line %d: dialog \"%s\" does not take the value given for %s\n",
                         value.line, answer.dialog.c_str(), value.name.c_str());
            return false;
        }
    }
    return true;
}

// The dialog's XML as it stands with the answers in, SSNs to their last four digits.
bool InterviewRun::WriteDialogXml(Interview::Dialog& dialog)
{
    std::string xml = dialog.GetDialogXml(true);
    std::vector<Interview::Control*> controls;
    dialog.GetControls(controls);
    for (Interview::Control* control : controls) {
        auto* attributes = dynamic_cast<Interview::EditAttributes*>(control);
        if (attributes == nullptr || attributes->GetType() != 8)
            continue;
        const std::string whole = dialog.GetTextValue(control->GetComputedId());
        const std::string shown = ShownValue(8, whole);
        for (size_t at = whole.empty() ? std::string::npos : xml.find(whole); at != std::string::npos;
             at = xml.find(whole, at + shown.size()))
            xml.replace(at, whole.size(), shown);
    }
    char name[32];
    std::snprintf(name, sizeof name, "/interview-%02d.xml", mStep);
    return WritePrivate(mRun.output + name, xml);
}

// The answer's button: a list's add, Continue (the host's to act on), or a
// button of the dialog pushed by its computed id.
bool InterviewRun::PushButton(Interview::Dialog& dialog, zinDialogInfo& info, const DialogAnswer& answer,
                              bool& rPushed)
{
    rPushed = false;
    for (zinControlBase* control : Controls(info))
        if (auto* list = dynamic_cast<zinMCListBoxControl*>(control);
            list != nullptr && answer.button == list->GetValueText(1).GetText()) {
            rPushed = true;
            return AddEmployee(*list);
        }
    std::vector<Interview::Control*> controls;
    dialog.GetControls(controls);
    for (Interview::Control* control : controls) {
        auto* button = dynamic_cast<Interview::ButtonControlImpl*>(control);
        if (button == nullptr || button->GetTitle() != answer.button)
            continue;
        rPushed = true;
        const std::string id = control->GetComputedId();
        if (dialog.IsContinueButton(id)) {
            zpError error(0);
            mPCM->SetUserAnswer(error, zpString());
            return !SampleFailed(error, "answering \"" + answer.dialog + "\"");
        }
        if (!dialog.Push(id)) {
            std::fprintf(stderr, "SampleHost: answers line %d: pushing \"%s\" (%s) failed\n", answer.line,
                         answer.button.c_str(), id.c_str());
            return false;
        }
        return true;
    }
    return true;
}

// The list's add: a new W-2 copy whose "Employee" topic the interview calls,
// coming back to the list.
bool InterviewRun::AddEmployee(zinMCListBoxControl& list)
{
    zpError error(0);
    list.AddNewCopy(error);
    return !SampleFailed(error, "adding an employee");
}

bool InterviewRun::AnswerDialog(zinDialogInfo& info, const DialogAnswer& answer)
{
    const std::string title = DialogTitle(info);
    if (answer.dialog != title) {
        std::fprintf(stderr, "SampleHost: step %d shows \"%s\" where answers line %d expects \"%s\"\n", mStep,
                     title.c_str(), answer.line, answer.dialog.c_str());
        return false;
    }
    zpError error(0);
    Interview::Dialog* dialog = mPCM->GetInterviewDialog(error);
    if (SampleFailed(error, "the Interview dialog of step " + std::to_string(mStep)))
        return false;
    if (dialog == nullptr) {
        std::fprintf(stderr, "SampleHost: step %d has no Interview dialog\n", mStep);
        return false;
    }
    if (!SetAnswers(*dialog, answer) || !WriteDialogXml(*dialog))
        return false;
    bool pushed = false;
    if (!PushButton(*dialog, info, answer, pushed))
        return false;
    if (!pushed) {
        std::fprintf(stderr, "SampleHost: answers line %d: dialog \"%s\" has no button \"%s\"\n", answer.line,
                     answer.dialog.c_str(), answer.button.c_str());
        return false;
    }
    Calculate();
    zpString given;
    mPCM->GetUserAnswer(given);
    Note(info, given.GetText());
    return true;
}

bool InterviewRun::ShowDialog(zinDialogInfo& dialog)
{
    zinInterviewDialogWnd window(&dialog);
    const INT_PTR pressed = window.DoModal();
    mTranscript += "step " + std::to_string(mStep) + ": dialog \"" + DialogTitle(dialog) + "\" shown, button " +
                   std::to_string(window.GetPressedKind()) + "\n";
    if (pressed == kinInterviewDialogBack) {
        uint16_t atStart = 0;
        if (SampleFailed(mPCM->DoBack(atStart), "going back at step " + std::to_string(mStep)))
            return false;
        // The dialog gone back to is shown again without a step forward.
        mAtDialog = mPCM->CurrentDialog() != nullptr;
        return true;
    }
    if (pressed == kinInterviewDialogAsked) {
        // The deletion's question is shown next, without a step forward.
        mAtDialog = mPCM->CurrentDialog() != nullptr;
        return true;
    }
    if (pressed != IDOK) {
        std::fprintf(stderr, "SampleHost: the interview window closed at step %d\n", mStep);
        return false;
    }
    return true;
}

bool InterviewRun::Drive(int stopAt, bool& stopped)
{
    stopped = false;
    // The user may go back and forth as long as it takes; the answers file runs out in time.
    for (int guard = 0; mRun.show || guard < 200; ++guard) {
        uint32_t type = zinProcessControl::kStepDialog;
        uint16_t finished = 0;
        if (mAtDialog) {
            // Taken up again at the dialog it was left at: that step again.
            mAtDialog = false;
        } else {
            const zpError error = mPCM->DoNext(type, finished);
            if (SampleFailed(error, "step " + std::to_string(mStep + 1)))
                return false;
            ++mStep;
        }
        if (finished || type == zinProcessControl::kStepFinished) {
            mTranscript += "step " + std::to_string(mStep) + ": finished\n";
            return true;
        }
        if (type == zinProcessControl::kStepFinishCalcs) {
            Calculate();
            mTranscript += "step " + std::to_string(mStep) + ": calculated\n";
            continue;
        }
        if (type == zinProcessControl::kStepSave && mRun.show && !Store(mRun.output + "/employer-interview.dat"))
            return false;
        if (type != zinProcessControl::kStepDialog) {
            mTranscript += "step " + std::to_string(mStep) + ": host step " + std::to_string(type) + "\n";
            continue;
        }
        zinDialogInfo* dialog = mPCM->CurrentDialog();
        if (dialog == nullptr) {
            std::fprintf(stderr, "SampleHost: step %d shows no dialog\n", mStep);
            return false;
        }
        if (stopAt > 0 && mStep == stopAt) {
            stopped = true;
            mAtDialog = true;
            return true;
        }
        if (mRun.show) {
            if (!ShowDialog(*dialog))
                return false;
            continue;
        }
        if (mStep == kSaveStep && !Store(mRun.output + "/employer-interview.dat"))
            return false;
        if (mNextAnswer >= mAnswers.size()) {
            std::fprintf(stderr, "SampleHost: the answers end before step %d\n", mStep);
            return false;
        }
        if (!AnswerDialog(*dialog, mAnswers[mNextAnswer++]))
            return false;
    }
    std::fprintf(stderr, "SampleHost: the interview did not finish\n");
    return false;
}

bool ReadAll(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return in.good() || in.eof();
}

int RunInterview(zccEntityList& list, const SampleInterviewRun& run, std::vector<DialogAnswer> answers,
                 std::string& image)
{
    InterviewRun interview(list, run, std::move(answers));
    if (!interview.Start())
        return 1;
    bool stopped = false;
    if (!interview.Drive(run.stopAt, stopped))
        return 1;
    if (run.stopAt > 0) {
        if (!stopped) {
            std::fprintf(stderr, "SampleHost: the interview finished before step %d\n", run.stopAt);
            return 1;
        }
        const std::string unfinished = run.output + "/employer-interview-unfinished.dat";
        if (!interview.Store(unfinished) || !WritePrivate(run.output + "/interview-part1.txt", interview.Transcript()))
            return 1;
        std::printf("Interview left at step %d and stored in %s\n", run.stopAt, unfinished.c_str());
        interview.Close();
        interview.ClearTranscript();
        if (!interview.Resume(unfinished))
            return 1;
        std::printf("  taken up again in a fresh tax document\n");
        if (!interview.Drive(0, stopped))
            return 1;
        if (!WritePrivate(run.output + "/interview-part2.txt", interview.Transcript()))
            return 1;
    } else if (!WritePrivate(run.output + "/interview.txt", interview.Transcript())) {
        return 1;
    }
    const std::string finished = run.output + "/employer-interview.dat";
    if (!interview.Store(finished) || !ReadAll(finished, image) || image.empty())
        return 1;
    std::printf("Interview finished: the employer is in %s\n", finished.c_str());
    return 0;
}

} // namespace

int RunSampleInterview(const SampleInterviewRun& run, std::string& image)
{
    std::vector<DialogAnswer> answers;
    if (!run.show && !ReadAnswers(run.answers, answers))
        return 1;
    // The interview window goes on the display the environment names.
    if (run.show && fvplatform::StartRequestedDisplay() != fvplatform::DisplayKind::X11) {
        std::fprintf(stderr, "SampleHost: the interview window found no display\n");
        return 2;
    }
    return RunWithSampleEngine(run.templates, false, [&](zfeFormEngine& engine) {
        zpError error(0);
        zinTopicTreeCacheBuild(error, engine.GetEntityList()->GetFormSetTemplateList());
        int result = 1;
        if (!SampleFailed(error, "the interviews of the templates"))
            result = RunInterview(*engine.GetEntityList(), run, std::move(answers), image);
        zinTopicTreeCacheClear();
        return result;
    });
}
