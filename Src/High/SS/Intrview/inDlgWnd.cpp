// The whole of zinInterviewDialogWnd: the current dialog's items made, measured and answered.

#include "Src/High/SS/Intrview/inDlgWnd.h"

#include <algorithm>
#include <map>

#include "Platform/Win32/Win32Resource.h"
#include "Src/High/SS/Edit/edEdCtl.h"
#include "Src/High/SS/Hlx_Help/hbHyper.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/High/SS/Hlx_Help/hpView.h"
#include "Src/High/SS/InterviewDialog/ivLink.h"
#include "Src/High/SS/Intrview/inBtCtrl.h"
#include "Src/High/SS/Intrview/inCBCtrl.h"
#include "Src/High/SS/Intrview/inCntCtrl.h"
#include "Src/High/SS/Intrview/inDlgInf.h"
#include "Src/High/SS/Intrview/inLsCtBs.h"
#include "Src/High/SS/Intrview/inMCLsCt.h"
#include "Src/High/SS/Intrview/inPCM.h"
#include "Src/High/SS/Intrview/inTxCtrl.h"
#include "Src/High/SS/Intrview/inTxEdBs.h"

namespace {

// Turns a dialog description into child windows and carries what the user enters back into it.
// OnInitDialog drives the set-up: CreateItems makes one Item per control and gives the layout
// helper its measured size, Position moves the windows to where the helper put them, and
// UpdateTogglePanels sets the panels' first state. From then on OnCommand maps a command id back
// to an Item or a button entry. Except for Back, the buttons that close the dialog go through
// StoreEntries first, and a refused entry keeps the dialog open. The flat index ties together the
// items, their window ids and the helper's sizes.
constexpr UINT kFirstControlId = 2000;  // + flat index
constexpr UINT kFirstButtonId = 6000;   // + entry
constexpr UINT kFirstRadioId = 7000;    // + 64 x item + choice
constexpr UINT kMessageId = 1999;
constexpr int kListButtonGap = 6;
// Command ids come back in the low word of wParam, so they have to fit in 16 bits. With a stride
// of three, the third button of item 5 has id 50000 + 15 + 2 = 50017, and OnCommand gets the
// action back as 17 % 3 = 2.
constexpr UINT kFirstListButtonId = 50000;  // + 3 x flat index + action
constexpr int kLabelGap = 8;
constexpr UINT kFirstLinkId = 40000;  // + 8 x flat index + link
// Also the stride of the link ids: link 2 of item 3 is 40000 + 24 + 2 = 40026. A ninth link would
// take the first id of the next item, so HelpLinks stops at this number.
constexpr size_t kMaxLinks = 8;       // per text; more stay plain text

// The help content one help link of a text names: a named topic, or (topic empty)
// the help of a form or field or a web address.
struct HelpLink {
    std::string title;
    // When set, OpenLink shows this topic and leaves target and targetSet alone; when empty it
    // follows target instead.
    std::string topic;
    std::string formSet;
    Interview::LinkTarget target;
    // Borrowed from the text block the link was found in; OpenLink hands it to the link opener.
    zccFormSet* targetSet = nullptr;
};

// The links of a text block, in order (at most kMaxLinks).
std::vector<HelpLink> HelpLinks(zhbTextBlock* block)
{
    std::vector<HelpLink> out;
    // A null block gives an empty list. The size test counts the links kept, not the units passed,
    // so plain text between links does not use up the limit.
    for (uint16_t i = 0; block != nullptr && i < block->GetContentUnitCount() && out.size() < kMaxLinks; ++i) {
        zhbContentUnit* unit = block->GetContentUnit(i);
        if (unit != nullptr && (unit->GetClassID() == khbHyperToHelpID || unit->GetClassID() == khbHyperToUrlID)) {
            HelpLink link;
            // A unit whose target cannot be worked out gets no button; its words still belong to
            // the block's plain text.
            if (Interview::LinkTargetOf(*unit, link.target).IsOK()) {
                const zpString& title = static_cast<zhbStringContent*>(unit)->GetText();
                // The button needs some caption: the link's own text, else the web address, else
                // the form id.
                link.title = title.IsEmpty() ? (link.target.address.empty() ? link.target.formId : link.target.address)
                                             : title.GetText();
                link.targetSet = block->GetFormSet();
                out.push_back(std::move(link));
            }
            continue;
        }
        if (unit == nullptr || unit->GetClassID() != khbHyperToID)
            continue;
        auto* link = static_cast<zhbHyperTo*>(unit);
        zpError e(0);
        zpString title, topic;
        link->GetText(e, title);
        link->GetTargetName(e, topic);
        // Without a topic name there is nothing to open, so such a link is dropped. One that has a
        // topic but no text of its own uses the topic name as its caption.
        if (e.IsOK() && !topic.IsEmpty())
            out.push_back({title.IsEmpty() ? topic.GetText() : title.GetText(), topic.GetText(),
                           link->GetTargetFormSet().GetText(), {}, nullptr});
    }
    return out;
}

// A topic in whatever help window the program installed; none installed opens nothing.
bool ShowTopic(const std::string& topic, const std::string& formSet)
{
    zhpHelpWindowCalls* calls = zhpGetHelpWindowCalls();
    if (calls == nullptr || topic.empty())
        return false;
    zhpHelpContentName name(topic.c_str());
    // An empty form set name means the topic belongs to the application's own help.
    if (formSet.empty())
        name.SetApplicationFormSet();
    else
        name.SetFormSetName(zpString(formSet.c_str()));
    calls->ShowHelpTopic(name);
    return true;
}

// CreateItem sets this from the control's real type, and the later switches rely on it:
// StoreEntries, BoundValue and OnCommand static_cast the control or its window on the strength of
// this value. A new value needs its window made in CreateItem, its size in Measure and, if the
// user can change it, a case in StoreEntries and BoundValue.
enum class Shown { kNone, kEdit, kCheck, kSingleRadio, kCombo, kList, kTable, kRadio, kStatic, kGraphic, kButton, kPanel };

void RegisterTemplate()
{
    // The static's initializer runs on the first call only, so further dialogs do not register the
    // template again. The size given here is provisional, since Position resizes the window to the
    // laid-out one.
    static const bool registered = [] {
        fvplatform::DialogSpec spec;
        spec.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        spec.cx = 200, spec.cy = 100;
        spec.fontName = "Sans";
        const std::vector<BYTE> bytes = fvplatform::BuildDialogTemplate(spec);
        fvplatform::RegisterResource(nullptr, RT_DIALOG, MAKEINTRESOURCEA(kinInterviewDialogTemplate), bytes.data(),
                                     bytes.size());
        return true;
    }();
    (void)registered;
}

std::string Plain(zhbTextBlock* block)
{
    // A missing block and a failed conversion both come back as an empty string, which
    // MakeBoxButton takes as the sign to use the plain title.
    if (block == nullptr)
        return std::string();
    zpError e(0);
    zpString text;
    block->GetPlainText(e, text);
    return e.IsOK() ? text.GetText() : std::string();
}

// A box or radio button titled by its formatted text, else by its plain title; checked unless the
// value could not be loaded (loaded holds that error).
std::unique_ptr<CButton> MakeBoxButton(const zpError& loaded, zinControlBase& control, zhbTextBlock* block,
                                       uint16_t checked, DWORD kind, const CRect& rect, CWnd* parent, UINT id,
                                       std::string& text)
{
    // The caption is also handed back through text, because Measure computes the width from the
    // item's text and not from the window.
    text = Plain(block);
    if (text.empty() && control.HasTitle()) {
        zpError e(0);
        zpString title;
        control.GetTitle(e, title);
        text = e.IsOK() ? title.GetText() : "";
    }
    auto wnd = std::make_unique<CButton>();
    wnd->Create(text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, rect, parent, id);
    wnd->SetCheck(loaded.IsOK() && checked != 0 ? BST_CHECKED : BST_UNCHECKED);
    return wnd;
}

// What the edit model's status says of a refused entry (1 stands for any refusal as well); the
// entry itself is never repeated.
const char* RefusalText(uint16_t status)
{
    switch (status) {
    case 3: return "The entry is below the lowest value allowed.";
    case 4: return "The entry is above the highest value allowed.";
    case 5: return "The entry is incomplete.";
    case 6: return "The entry is not a valid date.";
    case 7: return "Enter a social security number of nine digits.";
    case 8: return "Enter an employer identification number of nine digits.";
    case 9: return "The entry holds characters an electronic return cannot carry.";
    case 10: return "The entry is too long for an electronic return.";
    case 11: return "The entry is not a valid card number.";
    case 12: return "The entry is not a valid year.";
    // Also reached with status 0, when storing failed with an error and not with a refusal.
    default: return "The entry is not valid here.";
    }
}

std::string WindowText(const CWnd& wnd)
{
    // One byte more than the reported length leaves room for the terminating null that
    // GetWindowText writes; the resize below then cuts the string to the characters really copied.
    std::string text(size_t(wnd.GetWindowTextLength()) + 1, '\0');
    const int n = wnd.GetWindowText(text.data(), int(text.size()));
    text.resize(size_t(std::max(n, 0)));
    return text;
}

}  // namespace

// One control of the description together with the windows that stand for it. The item owns its
// windows, while control is borrowed from the dialog's records. Items live behind unique_ptr in
// mItems, so the raw pointers in members stay valid while that vector grows.
struct zinInterviewDialogWnd::Item {
    // The position in the flat walk, with grids left out. Window ids are computed from it and the
    // layout helper takes sizes by it, so it must not change once the windows are made.
    uint16_t index = 0;
    zinControlBase* control = nullptr;
    Shown shown = Shown::kNone;
    std::string label;
    std::string text;
    // For a table the first entry is the heading row, so record n stands at n + 1.
    std::vector<std::string> choices;
    // The choice as loaded, -1 for none. StoreEntries compares with it so that an untouched list
    // is not written.
    int selection = -1;
    uint16_t limit = 0;
    std::unique_ptr<CStatic> labelWnd;
    std::unique_ptr<CWnd> window;
    std::vector<std::unique_ptr<CButton>> radios;
    std::vector<std::unique_ptr<CButton>> listButtons;  // a multi-copy list's add, edit, delete
    std::string helpTopic;  // a help control's
    std::vector<HelpLink> links;  // a text's help links, each a button below it
    std::vector<std::unique_ptr<CButton>> linkButtons;
    int labelWidth = 0;
    int lineHeight = 16;
    uint16_t width = 0, height = 0;
    std::vector<Item*> members;  // a toggle panel's controls, at any depth
};

zinInterviewDialogWnd::zinInterviewDialogWnd(zinDialogInfo* dialog, CWnd* parent)
    : zafDialog(kinInterviewDialogTemplate, parent), mDialog(dialog)
{
    RegisterTemplate();
}

zinInterviewDialogWnd::~zinInterviewDialogWnd()
{
    // The controls notify the dialog while they go: they go first, while their items are whole.
    mClosing = true;
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL zinInterviewDialogWnd::OnInitDialog()
{
    zafDialog::OnInitDialog();
    if (mDialog != nullptr) {
        zpString title;
        mDialog->GetTitle(title);
        SetWindowText(title.GetText());
    }
    // The order matters: Position needs the sizes CreateItems gives the helper, and
    // UpdateTogglePanels reads the values of windows that must exist by then.
    CreateItems();
    Position();
    UpdateTogglePanels();
    return TRUE;
}

void zinInterviewDialogWnd::CreateItems()
{
    zpError e(0);
    mHelper.CollectEnginePlacedButtons(e, mDialog);
    mHelper.SortEnginePlacedButtons();
    // Back is the button bar's own: the dialog asks for it by its flag alone.
    if (mDialog != nullptr && mDialog->GetBackFlag() != 0)
        mHelper.AddEnginePlacedButton(e, kinButtonBack);
    mHelper.SetDialogWidth(kWidth);
    // The helper counts size classes from 1, the height table from 0.
    for (int c = 0; c < 4; ++c)
        mHelper.SetSizeClass(c + 1, kClassHeights[c], kContentPercent);
    mHelper.SetSpacing(8, 6);
    mHelper.SetButtonSpacing(8);
    // Walk the records in flat order, keeping the toggle panels around each control.
    std::vector<Item*> panels;
    uint16_t flat = 0;
    // A lambda cannot name itself, so it receives itself as the first argument in order to recurse
    // into the children.
    auto walk = [&](auto& self, const zinDialogLayoutHelper::ControlList& list) -> void {
        for (const auto& record : list) {
            // A grid only arranges its children: it gets no item and uses up no flat index, but
            // the walk still goes into it. With a grid holding two fields followed by a button,
            // the fields are 0 and 1 and the button is 2.
            const bool grid = record->control->GetControlKind() == zinGridControl::kKind;
            Item* panel = nullptr;
            if (!grid) {
                auto item = std::make_unique<Item>();
                item->index = flat++;
                item->control = record->control;
                // Every panel open at this point takes the control, so a field inside a panel that
                // lies in another panel is a member of both. The panel itself is pushed only after
                // this loop and does not become its own member.
                for (Item* p : panels)
                    p->members.push_back(item.get());
                if (item->control->GetControlKind() == zinTogglePanelControl::kKind)
                    panel = item.get();
                mItems.push_back(std::move(item));
            }
            if (panel != nullptr)
                panels.push_back(panel);
            self(self, record->children);
            if (panel != nullptr)
                panels.pop_back();
        }
    };
    walk(walk, mHelper.GetControlRecords());

    CClientDC dc(this);
    // Each window is made before it is measured, because Measure reads the captions of the list
    // buttons and checks whether a label window exists. The size goes to the helper here, ahead of
    // the layout in Position.
    for (auto& item : mItems) {
        CreateItem(*item);
        Measure(*item, dc);
        mHelper.SetControlSize(item->index, item->width, item->height);
    }
    const CSize letter = dc.GetTextExtent("M", 1);
    const int lineHeight = std::max<int>(letter.cy, 12);
    for (uint16_t i = 0; i < mHelper.GetEnginePlacedButtonCount(); ++i) {
        zpString title;
        zpError te(0);
        mHelper.GetEnginePlacedButtonTitle(te, i, title);
        const char* text = title.GetText();
        const CSize extent = dc.GetTextExtent(text, int(std::char_traits<char>::length(text)));
        // A caption 30 pixels wide gives 30 + 24 = 54 and is raised to 72; one of 100 pixels gives
        // 124.
        mHelper.SetEnginePlacedButtonSize(i, uint16_t(std::max<int>(extent.cx + 24, 72)), uint16_t(lineHeight + 10));
        auto button = std::make_unique<CButton>();
        // The id carries the entry number, so a press of the button with id 6002 becomes
        // PressButton(2).
        button->Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(0, 0, 10, 10), this,
                       kFirstButtonId + i);
        mButtons.push_back(std::move(button));
    }
    mMessageWnd = std::make_unique<CStatic>();
    // Created without WS_VISIBLE: it stays hidden until StoreEntries or PressListButton has
    // something to say.
    mMessageWnd->Create("", WS_CHILD | WS_BORDER | SS_LEFT, CRect(0, 0, 10, 10), this, kMessageId);
}

// Picks the window by the control's type, loads its value into it and records the choice in
// item.shown. The windows get a dummy rectangle, which Position replaces. A control that ends up
// as kNone, such as a spacer, has no window but keeps its item, so the flat numbering stays
// unbroken.
void zinInterviewDialogWnd::CreateItem(Item& item)
{
    zinControlBase* control = item.control;
    zpError e(0);
    zpString label;
    if (control->GetLabel(label))
        item.label = label.GetText();
    const UINT id = kFirstControlId + item.index;
    const CRect none(0, 0, 10, 10);
    if (auto* edit = dynamic_cast<zinTextEditBase*>(control)) {
        item.shown = Shown::kEdit;
        zpString text;
        edit->LoadValue(e, text);
        // A value that fails to load shows as an empty field.
        item.text = e.IsOK() ? text.GetText() : "";
        if (zedFieldEditControl* model = edit->GetFieldEditModel())
            item.limit = model->GetMaxLength();
        auto wnd = std::make_unique<CEdit>();
        wnd->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, none, this, id);
        // A limit of 0 means the model sets none. The limit binds typing only, so a longer loaded
        // value would still be shown whole; Measure uses the same number for the field's width.
        if (item.limit != 0)
            wnd->SetLimitText(item.limit);
        wnd->SetWindowText(item.text.c_str());
        item.window = std::move(wnd);
    } else if (auto* box = dynamic_cast<zinCheckBoxControl*>(control)) {
        item.shown = Shown::kCheck;
        uint16_t checked = 0;
        box->LoadValue(e, checked);
        item.window = MakeBoxButton(e, *box, box->GetTitleBlock(), checked, BS_AUTOCHECKBOX, none, this, id, item.text);
    } else if (auto* radio = dynamic_cast<zinSingleRadioButtonControl*>(control)) {
        item.shown = Shown::kSingleRadio;
        uint16_t selected = 0;
        radio->LoadValue(e, selected);
        item.window =
            MakeBoxButton(e, *radio, radio->GetLabelBlock(), selected, BS_AUTORADIOBUTTON, none, this, id, item.text);
    } else if (auto* list = dynamic_cast<zinListControlBase*>(control)) {
        std::vector<zpString> items;
        const uint16_t selected = list->GetItems(e, items);
        for (const zpString& s : items)
            item.choices.push_back(s.GetText());
        // The controls' "no selection" becomes -1, the value that SetCurSel takes to clear a
        // selection and that no radio index can equal.
        item.selection = selected == zinListControlBase::kNoSelection ? -1 : int(selected);
        if (dynamic_cast<zinRadioButtonControl*>(control) != nullptr) {
            item.shown = Shown::kRadio;
            // The id stride per item is 64, so a further button would take an id of the next item.
            // Choice 3 of item 2 gets 7000 + 128 + 3 = 7131.
            for (size_t i = 0; i < item.choices.size() && i < 64; ++i) {
                auto radio = std::make_unique<CButton>();
                // WS_GROUP on the first button starts a new group, which keeps a choice here from
                // clearing the radio buttons made before it. WS_TABSTOP on that one alone gives
                // the group a single tab stop.
                radio->Create(item.choices[i].c_str(),
                              WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0), none,
                              this, UINT(kFirstRadioId + 64 * item.index + i));
                radio->SetCheck(int(i) == item.selection ? BST_CHECKED : BST_UNCHECKED);
                item.radios.push_back(std::move(radio));
            }
        } else if (dynamic_cast<zinPopupControl*>(control) != nullptr) {
            item.shown = Shown::kCombo;
            auto wnd = std::make_unique<CComboBox>();
            wnd->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 10, 200), this,
                        id);
            for (const std::string& s : item.choices)
                wnd->AddString(s.c_str());
            wnd->SetCurSel(item.selection);
            item.window = std::move(wnd);
        } else {
            item.shown = Shown::kList;
            auto wnd = std::make_unique<CListBox>();
            wnd->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, none, this, id);
            for (const std::string& s : item.choices)
                wnd->AddString(s.c_str());
            wnd->SetCurSel(item.selection);
            item.window = std::move(wnd);
        }
    } else if (auto* table = dynamic_cast<zinMCListBoxControl*>(control)) {
        // The records the list walks, one row each: its headings, then each record's column values.
        item.shown = Shown::kTable;
        // Cells are joined by four spaces into one line of a plain list box; no separator is added
        // while the line is still empty.
        auto row = [](const std::vector<std::string>& cells) {
            std::string line;
            for (const std::string& cell : cells)
                line += (line.empty() ? "" : "    ") + cell;
            return line;
        };
        std::vector<std::string> headings;
        for (uint16_t c = 0; c < table->GetColumnCount(); ++c)
            headings.push_back(table->GetColumnAt(c)->GetHeading().GetText());
        // The headings take row 0, and SelectedRecord subtracts it again.
        item.choices.push_back(row(headings));
        const uint16_t count = table->GetRecordCount(e);
        std::vector<std::unique_ptr<zinMCListBoxRecordValues>> records;
        // The test for zero also protects count - 1, which would become 65535 as a uint16_t. With
        // three records the range asked for is 0 to 2.
        if (e.IsOK() && count > 0)
            table->GetRecordValues(e, 0, uint16_t(count - 1), records);
        for (const auto& record : records) {
            std::vector<std::string> cells;
            for (const zpString& value : record->GetValues())
                cells.push_back(value.GetText());
            item.choices.push_back(row(cells));
        }
        auto wnd = std::make_unique<CListBox>();
        wnd->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, none, this, id);
        for (const std::string& s : item.choices)
            wnd->AddString(s.c_str());
        item.window = std::move(wnd);
        // The description's first three texts title the buttons.
        static const char* const kDefaults[3] = {"Add", "Edit", "Delete"};
        for (uint16_t k = 0; k < 3; ++k) {
            // Texts are numbered from 1 here, buttons from 0. An empty text falls back to the
            // default caption.
            std::string title = table->GetValueText(uint16_t(k + 1)).GetText();
            if (title.empty())
                title = kDefaults[k];
            auto button = std::make_unique<CButton>();
            button->Create(title.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, this,
                           kFirstListButtonId + 3u * item.index + k);
            item.listButtons.push_back(std::move(button));
        }
        // Nothing is selected yet, so this leaves only the first button enabled.
        UpdateListButtons(item);
    } else if (auto* text = dynamic_cast<zinTextControl*>(control)) {
        item.shown = Shown::kStatic;
        item.text = Plain(text->GetTextBlock());
        item.links = HelpLinks(text->GetTextBlock());
        // The links are taken out of the text as separate buttons because the text itself goes
        // into a plain static window, made further down for every item shown as kStatic.
        for (size_t k = 0; k < item.links.size(); ++k) {
            auto button = std::make_unique<CButton>();
            button->Create(item.links[k].title.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none,
                           this, UINT(kFirstLinkId + kMaxLinks * item.index + k));
            item.linkButtons.push_back(std::move(button));
        }
    } else if (dynamic_cast<zinGraphicControl*>(control) != nullptr) {
        item.shown = Shown::kGraphic;
        auto wnd = std::make_unique<CStatic>();
        wnd->Create("", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, none, this, id);
        item.window = std::move(wnd);
    } else if (auto* button = dynamic_cast<zinButtonControl*>(control)) {
        item.shown = Shown::kButton;
        item.text = button->GetTitle().GetText();
        auto wnd = std::make_unique<CButton>();
        wnd->Create(item.text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, this, id);
        item.window = std::move(wnd);
    } else if (auto* help = dynamic_cast<zinHelpControl*>(control)) {
        // A button that opens its topic in the help window; the dialog stays.
        item.shown = Shown::kButton;
        zpString title;
        if (control->HasTitle())
            control->GetTitle(e, title);
        // A title that is missing or fails to load leaves a generic caption, so the button is
        // never blank.
        item.text = e.IsOK() && !title.IsEmpty() ? title.GetText() : "Help";
        item.helpTopic = help->GetHelpTopic().GetText();
        auto wnd = std::make_unique<CButton>();
        wnd->Create(item.text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, none, this, id);
        item.window = std::move(wnd);
    } else if (control->GetControlKind() == zinTogglePanelControl::kKind) {
        item.shown = Shown::kPanel;
    } else if (control->GetControlKind() != zinSpacerControl::kKind) {
        // External content, movies, offers, help and the rest show their texts only.
        zpString title;
        if (control->HasTitle())
            control->GetTitle(e, title);
        item.text = e.IsOK() ? title.GetText() : "";
        // With neither text nor label the item stays at kNone and gets no window at all.
        if (!item.text.empty() || !item.label.empty())
            item.shown = Shown::kStatic;
    }
    if (item.shown == Shown::kStatic) {
        auto wnd = std::make_unique<CStatic>();
        wnd->Create(item.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, none, this, id);
        item.window = std::move(wnd);
    }
    // Toggle panels get no label window even when they have a label, and neither do items that
    // show nothing.
    if (!item.label.empty() && item.shown != Shown::kNone && item.shown != Shown::kPanel) {
        item.labelWnd = std::make_unique<CStatic>();
        item.labelWnd->Create(item.label.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, none, this,
                              kFirstControlId + 2000 + item.index);
    }
}

// Computes the space the item needs, label and button row included, from the text extents in dc.
// Position later divides the rectangle with the same gaps and row heights, so a change to one of
// them has to be made in both methods.
void zinInterviewDialogWnd::Measure(Item& item, CDC& dc)
{
    auto extent = [&dc](const std::string& s) { return dc.GetTextExtent(s.c_str(), int(s.size())); };
    const CSize letter = dc.GetTextExtent("M", 1);
    const int charWidth = std::max<int>(letter.cx, 6);
    item.lineHeight = std::max<int>(letter.cy, 12);
    const int line = item.lineHeight;
    int width = 0, height = 0;
    int widest = 0;
    for (const std::string& s : item.choices)
        widest = std::max<int>(widest, extent(s).cx);
    switch (item.shown) {
    case Shown::kEdit: {
        // The limit is held between 6 and 30 characters, and 20 is taken where there is none. With
        // letters 8 wide, a limit of 9 gives 9 * 8 + 8 = 80 pixels, and a limit of 50 is drawn as
        // 30 characters, 248 pixels.
        const int chars = item.limit != 0 ? std::clamp<int>(item.limit, 6, 30) : 20;
        width = chars * charWidth + 8, height = line + 8;
        break;
    }
    case Shown::kCheck:
    case Shown::kSingleRadio: width = extent(item.text).cx + 24, height = line + 4; break;
    case Shown::kCombo: width = std::max(widest, 4 * charWidth) + 32, height = line + 8; break;
    case Shown::kList:
        width = std::max(widest, 8 * charWidth) + 24;
        // Between two and six rows are shown and the rest scrolls. With a line of 16, ten choices
        // take 6 * 18 + 4 = 112 pixels.
        height = int(std::clamp<size_t>(item.choices.size(), 2, 6)) * (line + 2) + 4;
        break;
    case Shown::kTable: {
        width = std::max(widest, 30 * charWidth) + 24;
        // The heading row counts as well: three records make four rows, 4 * 18 + 4 = 76 with a
        // line of 16. The button row then adds 16 + 10 + 6 = 32, for 108 in all.
        height = int(std::clamp<size_t>(item.choices.size(), 4, 10)) * (line + 2) + 4;
        int buttons = 0;
        for (const auto& button : item.listButtons)
            buttons += std::max<int>(extent(WindowText(*button)).cx + 24, 72) + kListButtonGap;
        width = std::max(width, buttons);
        height += line + 10 + kListButtonGap;
        break;
    }
    case Shown::kRadio: width = widest + 24, height = int(item.choices.size()) * (line + 4); break;
    case Shown::kStatic: {
        width = extent(item.text).cx + 2, height = line + 2;
        // The help links in a row below the text.
        int links = 0;
        for (const HelpLink& link : item.links)
            links += extent(link.title).cx + 16 + kListButtonGap;
        width = std::max(width, links);
        // With a line of 16 the text takes 18 and the link row 16 + 8 + 6 = 30, so the item is 48
        // high.
        if (!item.links.empty())
            height += line + 8 + kListButtonGap;
        break;
    }
    case Shown::kGraphic: width = 32, height = 32; break;
    case Shown::kButton: width = std::max<int>(extent(item.text).cx + 24, 72), height = line + 10; break;
    case Shown::kNone:
        if (item.control->GetControlKind() == zinSpacerControl::kKind)
            width = 8, height = 8;
        break;
    case Shown::kPanel: break;
    }
    // The label stands to the left of the control, so it adds to the width, while the height is
    // only raised if the label is the taller of the two.
    if (item.labelWnd) {
        item.labelWidth = extent(item.label).cx + 2;
        width += item.labelWidth + kLabelGap;
        height = std::max(height, line + 2);
    }
    item.width = uint16_t(width);
    item.height = uint16_t(height);
}

void zinInterviewDialogWnd::Position()
{
    zpError e(0);
    // The layout has to come before the engine-placed buttons are set, and both before the
    // rectangles and the size class are read below.
    mLayoutResult = mHelper.LayoutDialog(e, nullptr);
    mHelper.PlaceEnginePlacedButtons(e, nullptr);
    // Where the layout put each control (the spacers are gone from the records by now).
    std::map<const zinControlBase*, zinDialogLayoutHelperRect> at;
    auto walk = [&](auto& self, const zinDialogLayoutHelper::ControlList& list) -> void {
        for (const auto& record : list) {
            at[record->control] = record->own;
            self(self, record->children);
        }
    };
    walk(walk, mHelper.GetControlRecords());
    for (auto& item : mItems) {
        // The lookup goes by control and not by index, because the records have changed since the
        // indexes were given. An item without a record is skipped.
        const auto found = at.find(item->control);
        if (found == at.end())
            continue;
        const zinDialogLayoutHelperRect& r = found->second;
        int left = r.left;
        const int height = r.bottom - r.top;
        if (item->labelWnd) {
            // Centres the label's line on the control's height: a height of 24 and a line of 16
            // move it down by 4. The max keeps a low control from pushing it above the rectangle.
            item->labelWnd->MoveWindow(left, r.top + std::max(0, (height - item->lineHeight) / 2), item->labelWidth,
                                       item->lineHeight + 2);
            left += item->labelWidth + kLabelGap;
        }
        const int width = r.right - left;
        // A multi-copy list keeps a row of its buttons below it.
        const int buttonRow = !item->listButtons.empty() ? item->lineHeight + 10
                              : !item->linkButtons.empty() ? item->lineHeight + 8
                                                           : 0;
        if (item->window) {
            item->window->MoveWindow(left, r.top, width, height - (buttonRow ? buttonRow + kListButtonGap : 0));
        }
        int buttonLeft = left;
        for (const auto& button : item->listButtons) {
            const std::string title = WindowText(*button);
            CClientDC dc(this);
            const int w = std::max<int>(dc.GetTextExtent(title.c_str(), int(title.size())).cx + 24, 72);
            // The row sits on the bottom edge of the rectangle, below the window shortened above.
            button->MoveWindow(buttonLeft, r.top + height - buttonRow, w, buttonRow);
            buttonLeft += w + kListButtonGap;
        }
        for (size_t k = 0; k < item->linkButtons.size(); ++k) {
            CClientDC dc(this);
            const std::string& title = item->links[k].title;
            const int w = dc.GetTextExtent(title.c_str(), int(title.size())).cx + 16;
            item->linkButtons[k]->MoveWindow(buttonLeft, r.top + height - buttonRow, w, buttonRow);
            buttonLeft += w + kListButtonGap;
        }
        const int row = item->lineHeight + 4;
        // A radio group has no window of its own, so its buttons are stacked here at the row
        // height Measure counted.
        for (size_t i = 0; i < item->radios.size(); ++i)
            item->radios[i]->MoveWindow(left, r.top + int(i) * row, width, row);
    }
    // The engine-placed entries come back from the placement in their own order.
    for (uint16_t i = 0; i < mHelper.GetEnginePlacedButtonCount() && i < mButtons.size(); ++i) {
        const zinDialogLayoutHelperRect& r = mHelper.GetEnginePlacedButtonRect(i);
        mButtons[i]->SetWindowText("");
        zpString title;
        zpError te(0);
        mHelper.GetEnginePlacedButtonTitle(te, i, title);
        mButtons[i]->SetWindowText(title.GetText());
        mButtons[i]->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    const int sizeClass = mHelper.GetSizeClass();
    // Falls back to the first class height when the helper reports a class outside the range.
    const int height = sizeClass >= 1 && sizeClass <= 5 ? mHelper.GetClassHeight(sizeClass) : kClassHeights[0];
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // SetWindowPos takes the outer size while the layout is for the client area, so the width of
    // the frame and the height of the caption are added.
    const int dx = window.Width() - client.Width();
    const int dy = window.Height() - client.Height();
    SetWindowPos(nullptr, 0, 0, kWidth + dx, height + dy, SWP_NOMOVE | SWP_NOZORDER);
    // Placed for the template's size until now: centred again at its own and kept on the work area,
    // so the button band is on the screen.
    CenterWindow();
    RECT area{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    GetWindowRect(&window);
    // The right edge is pulled in first and the left edge has the last word. On an area from 0 to
    // 1920, a window 600 wide at 1500 moves to 1320; one wider than the area starts at its left
    // edge. The same holds for top and bottom.
    const int x = std::max<int>(area.left, std::min<int>(window.left, area.right - window.Width()));
    const int y = std::max<int>(area.top, std::min<int>(window.top, area.bottom - window.Height()));
    if (x != window.left || y != window.top)
        SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gives the first entry of that kind, in the order after placement, or -1 when the dialog has
// none.
int zinInterviewDialogWnd::FindButton(int32_t kind) const
{
    for (uint16_t i = 0; i < mHelper.GetEnginePlacedButtonCount(); ++i)
        if (mHelper.GetEnginePlacedButtonKind(i) == kind)
            return i;
    return -1;
}

// A radio group answers with its first button. Panels, spacers and unknown indexes give null. The
// pointer is borrowed; the item keeps the window.
CWnd* zinInterviewDialogWnd::GetControlWindow(uint16_t index) const
{
    for (const auto& item : mItems)
        if (item->index == index)
            return item->window ? item->window.get() : item->radios.empty() ? nullptr : item->radios[0].get();
    return nullptr;
}

CWnd* zinInterviewDialogWnd::GetLabelWindow(uint16_t index) const
{
    for (const auto& item : mItems)
        if (item->index == index)
            return item->labelWnd.get();
    return nullptr;
}

CButton* zinInterviewDialogWnd::GetButtonWindow(uint16_t entry) const
{
    return entry < mButtons.size() ? mButtons[entry].get() : nullptr;
}

// Lists the windows in flat order, then the engine-placed buttons. The message window is not among
// them.
std::vector<CWnd*> zinInterviewDialogWnd::GetAllWindows() const
{
    std::vector<CWnd*> out;
    for (const auto& item : mItems) {
        if (item->labelWnd)
            out.push_back(item->labelWnd.get());
        if (item->window)
            out.push_back(item->window.get());
        for (const auto& radio : item->radios)
            out.push_back(radio.get());
        for (const auto& button : item->listButtons)
            out.push_back(button.get());
        for (const auto& button : item->linkButtons)
            out.push_back(button.get());
    }
    for (const auto& button : mButtons)
        out.push_back(button.get());
    return out;
}

zinInterviewDialogWnd::Item* zinInterviewDialogWnd::FindItemByName(const char* name)
{
    for (auto& item : mItems) {
        zpString own;
        item->control->GetName(own);
        // A control without a name never matches, so a panel bound to an empty name finds nothing
        // and does not pick up the first unnamed control.
        if (!own.IsEmpty() && std::string(own.GetText()) == name)
            return item.get();
    }
    return nullptr;
}

zinInterviewDialogWnd::Item* zinInterviewDialogWnd::FindItemOfWindow(UINT id)
{
    for (auto& item : mItems) {
        if (id == kFirstControlId + item->index)
            return item.get();
        // The upper bounds come from the buttons really made, so an id inside the stride but past
        // the last button belongs to no item.
        if (id >= kFirstRadioId + 64u * item->index && id < kFirstRadioId + 64u * item->index + item->radios.size())
            return item.get();
        if (id >= kFirstListButtonId + 3u * item->index && id < kFirstListButtonId + 3u * item->index + 3u)
            return item.get();
        const size_t firstLink = kFirstLinkId + kMaxLinks * item->index;
        if (id >= firstLink && id < firstLink + item->linkButtons.size())
            return item.get();
    }
    return nullptr;
}

// Reduces what a control shows now, not what is stored, to one number for a panel's comparison.
// Lists and radio groups give the index of the choice, -1 for none. A field gives its leading
// digits: "12 days" counts as 12, an empty field as 0.
int32_t zinInterviewDialogWnd::BoundValue(const Item& item)
{
    switch (item.shown) {
    case Shown::kCheck:
    case Shown::kSingleRadio: return static_cast<CButton&>(*item.window).GetCheck() == BST_CHECKED ? 1 : 0;
    case Shown::kCombo: return static_cast<CComboBox&>(*item.window).GetCurSel();
    case Shown::kList: return static_cast<CListBox&>(*item.window).GetCurSel();
    case Shown::kRadio:
        for (size_t i = 0; i < item.radios.size(); ++i)
            if (item.radios[i]->GetCheck() == BST_CHECKED)
                return int32_t(i);
        return -1;
    case Shown::kEdit: return std::atoi(WindowText(*item.window).c_str());
    default: return 0;
    }
}

void zinInterviewDialogWnd::UpdateTogglePanels()
{
    for (auto& item : mItems) {
        auto* panel = dynamic_cast<zinTogglePanelControl*>(item->control);
        if (panel == nullptr)
            continue;
        Item* bound = FindItemByName(panel->GetBoundControlID().GetText());
        // A panel whose bound control is not found compares against 0.
        const int32_t value = bound != nullptr ? BoundValue(*bound) : 0;
        // Operator 0 shows while equal, 1 while different.
        const bool equal = value == int32_t(panel->GetCompareValue());
        // With a check box bound and a compare value of 1, ticking the box gives 1: operator 0
        // turns the panel on, operator 1 turns it off.
        const bool on = panel->GetCompareOperator() == 1 ? !equal : equal;
        for (Item* member : item->members) {
            std::vector<CWnd*> windows;
            if (member->labelWnd)
                windows.push_back(member->labelWnd.get());
            if (member->window)
                windows.push_back(member->window.get());
            for (auto& radio : member->radios)
                windows.push_back(radio.get());
            for (auto& button : member->linkButtons)
                windows.push_back(button.get());
            for (CWnd* w : windows) {
                // The panel's flag decides whether "off" means hidden or merely disabled.
                if (panel->GetShowHideFlag() != 0)
                    w->ShowWindow(on ? SW_SHOW : SW_HIDE);
                else
                    w->EnableWindow(on ? TRUE : FALSE);
            }
        }
    }
}

// Writes the windows' values into their controls in flat order and stops at the first refused
// field, leaving the message and the focus there. Callers must not close the dialog or start a
// list action when it returns false.
bool zinInterviewDialogWnd::StoreEntries()
{
    mMessage.clear();
    if (mMessageWnd && mMessageWnd->m_hWnd != nullptr)
        mMessageWnd->ShowWindow(SW_HIDE);
    for (auto& item : mItems) {
        zpError e(0);
        switch (item->shown) {
        case Shown::kEdit: {
            auto* edit = static_cast<zinTextEditBase*>(item->control);
            // A read-only field is neither validated nor written back, so it cannot hold the user
            // in the dialog.
            if (auto* plain = dynamic_cast<zinEditTextControl*>(item->control); plain && plain->GetReadOnly() != 0)
                break;
            // The entered text has to be set first: the validating call takes no text of its own.
            // It answers 0 for an accepted entry.
            edit->SetEnteredText(zpString(WindowText(*item->window).c_str()));
            const uint16_t status = edit->ValidateAndStoreValue(e, 0);
            if (status != 0 || e.IsError()) {
                mMessage = item->label.empty() ? std::string() : item->label + ": ";
                mMessage += RefusalText(status);
                CRect r;
                item->window->GetWindowRect(&r);
                // GetWindowRect answers in screen coordinates, but a child window is moved in
                // those of its parent.
                ScreenToClient(&r);
                mMessageWnd->SetWindowText(mMessage.c_str());
                // Placed just below the refused field, at least 240 wide and three lines high, 54
                // pixels with a line of 16.
                mMessageWnd->MoveWindow(r.left, r.bottom + 2, std::max(240, r.Width()), 3 * (item->lineHeight + 2));
                mMessageWnd->ShowWindow(SW_SHOW);
                // The message may lie over the controls that follow, so it has to come to the
                // front of its siblings.
                mMessageWnd->BringWindowToTop();
                item->window->SetFocus();
                return false;
            }
            break;
        }
        case Shown::kCheck:
            static_cast<zinCheckBoxControl*>(item->control)
                ->StoreValue(e, static_cast<CButton&>(*item->window).GetCheck() == BST_CHECKED ? 1 : 0);
            break;
        case Shown::kSingleRadio:
            static_cast<zinSingleRadioButtonControl*>(item->control)
                ->StoreValue(e, static_cast<CButton&>(*item->window).GetCheck() == BST_CHECKED ? 1 : 0);
            break;
        case Shown::kCombo:
        case Shown::kList:
        case Shown::kRadio: {
            const int32_t chosen = BoundValue(*item);
            // No choice (-1) and the choice already loaded are both left alone; only a real change
            // reaches SelectString.
            if (chosen >= 0 && chosen != item->selection)
                static_cast<zinListControlBase*>(item->control)->SelectString(e, uint16_t(chosen));
            break;
        }
        default: break;
        }
    }
    return true;
}

// Returns true once the dialog has been told to end, even if the button's action failed, and false
// for an unknown entry or a refused field. GetAnswer-style results do not pass through here: the
// caller learns of a failure by IDCANCEL.
bool zinInterviewDialogWnd::PressButton(uint16_t entry)
{
    if (entry >= mHelper.GetEnginePlacedButtonCount())
        return false;
    const int32_t kind = mHelper.GetEnginePlacedButtonKind(entry);
    // Back leaves this dialog's entries unchecked: a wrong entry must not keep the user from going back.
    if (kind == kinButtonBack) {
        mPressed = kind;
        EndDialog(kinInterviewDialogBack);
        return true;
    }
    if (!StoreEntries())
        return false;
    zpError e(0);
    // A button of the description's own runs its action. The built-in kinds answer the process
    // control instead, and do nothing more where the dialog or its process control is missing.
    if (kind == kinButtonOwn) {
        if (auto* button = dynamic_cast<zinButtonControl*>(mHelper.GetEnginePlacedButtonControl(entry)))
            e = button->Pushed();
    } else if (zinPCM* pcm = mDialog != nullptr ? mDialog->GetProcessControl() : nullptr) {
        // Continue answers nothing; the other built-in buttons answer their titles.
        zpString answer;
        // Continue passes on the empty string as its answer.
        if (kind != kinButtonContinue)
            mHelper.GetEnginePlacedButtonTitle(e, entry, answer);
        pcm->SetUserAnswer(e, answer);
    }
    mPressed = kind;
    EndDialog(e.IsOK() ? IDOK : IDCANCEL);
    return true;
}

BOOL zinInterviewDialogWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Has to come before any lookup, since items and buttons may be going away already.
    if (mClosing)
        return zafDialog::OnCommand(wParam, lParam);
    if (id >= kFirstButtonId && id < kFirstButtonId + mButtons.size()) {
        PressButton(uint16_t(id - kFirstButtonId));
        return TRUE;
    }
    if (Item* item = FindItemOfWindow(id)) {
        // Help controls share kButton with ordinary buttons, so they are sorted out first; the
        // static_cast below holds only for a zinButtonControl. Help neither stores entries nor
        // closes the dialog.
        if (item->shown == Shown::kButton && dynamic_cast<zinHelpControl*>(item->control) != nullptr) {
            OpenHelp(item->index);
            return TRUE;
        }
        if (item->shown == Shown::kButton) {
            if (StoreEntries()) {
                static_cast<zinButtonControl*>(item->control)->Pushed();
                mPressed = kinButtonOwn;
                EndDialog(IDOK);
            }
            return TRUE;
        }
        // The id test tells a link button from the text's own window, which belongs to the same
        // item. For id 40026 and item 3 the link is 40026 - 40000 - 24 = 2.
        if (!item->linkButtons.empty() && id >= kFirstLinkId) {
            OpenLink(item->index, uint16_t(id - kFirstLinkId - kMaxLinks * item->index));
            return TRUE;
        }
        if (item->shown == Shown::kTable && id >= kFirstListButtonId) {
            PressListButton(item->index, ListAction((id - kFirstListButtonId) % 3));
            return TRUE;
        }
        // A notification from the list box itself: the selection may have moved, so the buttons
        // that need a record are set again.
        if (item->shown == Shown::kTable)
            UpdateListButtons(*item);
        // Runs on every notification from an item's window, typing in a field included, so that
        // panels follow the values at once.
        UpdateTogglePanels();
    }
    return zafDialog::OnCommand(wParam, lParam);
}

int zinInterviewDialogWnd::SelectedRecord(const Item& item) const
{
    if (item.shown != Shown::kTable || !item.window)
        return -1;
    const int row = static_cast<CListBox&>(*item.window).GetCurSel();
    // Row 0 holds the headings and a list without a selection gives a negative row; both come out
    // as -1. Row 3 is record 2.
    return row >= 1 ? row - 1 : -1;
}

void zinInterviewDialogWnd::UpdateListButtons(Item& item)
{
    const bool selected = SelectedRecord(item) >= 0;
    // Starts at 1 because adding needs no selected record.
    for (size_t k = 1; k < item.listButtons.size(); ++k)
        item.listButtons[k]->EnableWindow(selected);
}

CButton* zinInterviewDialogWnd::GetListButton(uint16_t index, ListAction action) const
{
    for (const auto& item : mItems)
        if (item->index == index && size_t(action) < item->listButtons.size())
            return item->listButtons[size_t(action)].get();
    return nullptr;
}

// Stores the dialog's entries, then lets the list act on the selected record. True means the
// dialog is closing; an unknown index, a missing selection, a refused entry or an error from the
// list gives false and leaves it open.
bool zinInterviewDialogWnd::PressListButton(uint16_t index, ListAction action)
{
    Item* item = nullptr;
    for (auto& candidate : mItems)
        if (candidate->index == index && candidate->shown == Shown::kTable)
            item = candidate.get();
    if (item == nullptr)
        return false;
    auto* list = static_cast<zinMCListBoxControl*>(item->control);
    const int record = SelectedRecord(*item);
    if (action != kListAdd && record < 0)
        return false;
    // The other fields are stored before the list acts, because a successful action closes this
    // dialog.
    if (!StoreEntries())
        return false;
    zpError e(0);
    switch (action) {
    case kListAdd: list->AddNewCopy(e); break;
    case kListEdit: list->EditCopy(e, uint16_t(record)); break;
    case kListDelete: list->DeleteCopy(e, uint16_t(record)); break;
    }
    if (e.IsError()) {
        // The error's code only: its text may carry what the user typed.
        mMessage = "The list could not do that (error " + std::to_string(e.GetCode()) + ").";
        mMessageWnd->SetWindowText(mMessage.c_str());
        mMessageWnd->ShowWindow(SW_SHOW);
        return false;
    }
    mPressed = kinButtonOwn;
    // Deleting ends with a result of its own, so the caller can tell it from adding or editing.
    EndDialog(action == kListDelete ? kinInterviewDialogAsked : IDOK);
    return true;
}

bool zinInterviewDialogWnd::OpenHelp(uint16_t index)
{
    for (const auto& item : mItems) {
        if (item->index != index || dynamic_cast<zinHelpControl*>(item->control) == nullptr)
            continue;
        return ShowTopic(item->helpTopic, std::string());
    }
    return false;
}

// A link that names a topic goes to the help window, any other to its form, field or address.
// False means that nothing was opened or that the index or link number is unknown.
bool zinInterviewDialogWnd::OpenLink(uint16_t index, uint16_t link)
{
    for (const auto& item : mItems)
        if (item->index == index && link < item->links.size()) {
            const HelpLink& at = item->links[link];
            if (!at.topic.empty())
                return ShowTopic(at.topic, at.formSet);
            Interview::HelpWindowLinkOpener opener(at.targetSet);
            return Interview::FollowLink(at.target, opener).IsOK();
        }
    return false;
}

CButton* zinInterviewDialogWnd::GetLinkButton(uint16_t index, uint16_t link) const
{
    for (const auto& item : mItems)
        if (item->index == index && link < item->linkButtons.size())
            return item->linkButtons[link].get();
    return nullptr;
}
