// zinInterviewDialogWnd: the process control's current dialog in a window.
//
// One platform control per runtime control the layout helper lays out (edits
// with their labels, check boxes, combo and list boxes, radio buttons,
// statics), each measured by its text in the dialog's font, placed where the
// helper says, in the smallest of four size classes that holds them, with the
// engine-placed buttons in the band below. A button stores every entry through
// its runtime control; a refused entry keeps the dialog open with the edit
// model's message shown beside it. A help control, and each help link of a
// text (a button below it), opens its topic in the help window. Contents from outside (external content,
// movies, offers, downloads) show their texts only: the window fetches, plays
// and runs nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Mfc/AfxCtrl.h"
#include "Src/High/SS/Intrview/inDlgLyH.h"
#include "Src/Win/Af/AppFrame/afDialog.h"

class zinControlBase;
class zinDialogInfo;

inline constexpr uint32_t kinInterviewDialogTemplate = 12640;
// EndDialog results besides IDOK (an answer was handed on) and IDCANCEL.
inline constexpr int kinInterviewDialogBack = 12641;
// The process control asks something first (whether to delete a list's record): its current
// dialog is shown next without a step.
inline constexpr int kinInterviewDialogAsked = 12642;

class zinInterviewDialogWnd : public zafDialog {
public:
    // Class heights of the four size classes; content takes 90 % of each.
    static constexpr uint16_t kClassHeights[4] = {400, 520, 640, 760};
    static constexpr uint16_t kContentPercent = 90;
    static constexpr uint16_t kWidth = 560;

    // dialog: the process control's current dialog (not owned; it outlives the window).
    explicit zinInterviewDialogWnd(zinDialogInfo* dialog, CWnd* parent = nullptr);
    ~zinInterviewDialogWnd() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Presses an engine-placed entry (by the helper's list index) as a click does:
    // false when an entry was refused and the dialog stays open.
    bool PressButton(uint16_t entry);
    // The entry of a kind (zinEnginePlacedButtonKind); -1 when the dialog has none.
    int FindButton(int32_t kind) const;

    // A help control's topic in the help window the program installed; the dialog stays open.
    // False when index is no help control or no help window is installed.
    bool OpenHelp(uint16_t index);
    // The link-th help link of a text control (a button below its text), opened the same way;
    // false when there is no such link or no help window is installed.
    bool OpenLink(uint16_t index, uint16_t link);
    CButton* GetLinkButton(uint16_t index, uint16_t link) const;

    // The buttons under a multi-copy list: add a copy, edit or delete the selected record.
    enum ListAction : int { kListAdd = 0, kListEdit = 1, kListDelete = 2 };
    // As a click on the list's button does: the entries are stored, the list acts and the
    // dialog closes (with kinInterviewDialogAsked after a delete, whose question comes next). False (the dialog stays) on a refused entry, without a selected record
    // for edit or delete, or when the list could not act.
    bool PressListButton(uint16_t index, ListAction action);
    // The button of a list's action (null when index is no such list).
    CButton* GetListButton(uint16_t index, ListAction action) const;

    zinDialogLayoutHelper& GetHelper() { return mHelper; }
    // The platform control of a flat layout index (null for a kind shown by none), and its label.
    CWnd* GetControlWindow(uint16_t index) const;
    CWnd* GetLabelWindow(uint16_t index) const;
    CButton* GetButtonWindow(uint16_t entry) const;
    // Every control window with its flat index, labels and radio items included.
    std::vector<CWnd*> GetAllWindows() const;
    // The message of the last refused entry ("" when none), shown beside it.
    const std::string& GetMessageText() const { return mMessage; }
    CWnd* GetMessageWindow() const { return mMessageWnd.get(); }
    int32_t GetPressedKind() const { return mPressed; }
    uint16_t GetLayoutResult() const { return mLayoutResult; }
    // Shows or enables the toggle panels' children by their bound controls' values.
    void UpdateTogglePanels();

private:
    struct Item;

    void CreateItems();
    void CreateItem(Item& item);
    void Measure(Item& item, CDC& dc);
    void Position();
    // Stores every entry; false at the first refusal, whose message is shown.
    bool StoreEntries();
    Item* FindItemByName(const char* name);
    Item* FindItemOfWindow(UINT id);
    int32_t BoundValue(const Item& item);
    // The record selected in a multi-copy list (its heading row is none); -1 without one.
    int SelectedRecord(const Item& item) const;
    void UpdateListButtons(Item& item);

    zinDialogInfo* mDialog;
    zinDialogLayoutHelper mHelper;
    std::vector<std::unique_ptr<Item>> mItems;
    std::vector<std::unique_ptr<CButton>> mButtons;
    std::unique_ptr<CStatic> mMessageWnd;
    std::string mMessage;
    int32_t mPressed = 0;
    uint16_t mLayoutResult = 0;
    bool mClosing = false;
};
