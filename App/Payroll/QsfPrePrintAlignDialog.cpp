#include "App/Payroll/QsfPrePrintAlignDialog.h"

#include <cctype>
#include <cstdlib>
#include <exception>

#include "App/FormsPrint/WRVUtility.h"
#include "App/Logger/Logger.h"
#include "App/Payroll/QsfApp.h"
#include "App/Payroll/QsfPrintTarget.h"
#include "App/Payroll/QsfTaxDoc.h"
#include "App/Payroll/QsfW2W3PrintDialog.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afConfig.h"

namespace {

// The default of every key is string 30055, "0".
constexpr uint16_t kDefaultZero = 30055;

std::string ProfilePath()
{
    zQsfApp* app = zQsfGetApp();
    return app != nullptr ? std::string(static_cast<const char*>(app->GetProfilePath())) : std::string();
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// What the dialog shows for a stored text, and the direction it records
// (0 when the text gives none).
struct Reading {
    std::string display;
    uint32_t direction;
};

Reading ReadForDisplay(const std::string& stored, bool horizontal, bool service)
{
    bool dropped = false;
    std::string text = zQsfNormaliseAdjustment(stored, &dropped);
    const uint32_t plain = horizontal ? kQsfIdLeft : kQsfIdUp;
    const uint32_t minus = horizontal ? kQsfIdRight : kQsfIdDown;
    if (text.empty())
        return {"0", plain};
    const bool negative = text[0] == '-';
    std::string digits;
    double amount = 0;
    if (StartsWith(text, ".") || StartsWith(text, "-.")) {
        zQsfParseDecimalAdjustment(text, amount, &digits);
        uint32_t direction = negative ? minus : plain;
        // In points "-" is left and no sign right, for a decimal amount too:
        // read back the way it was written.
        if (service && horizontal)
            direction = negative ? kQsfIdLeft : kQsfIdRight;
        return {(dropped ? "0." : ".") + digits, direction};
    }
    if (!service)
        return {text, 0};
    if (negative)
        text.erase(0, 1);
    // A sign alone ("-0" stored) is an empty amount: zero, left and up.
    if (text.empty())
        return {"0", plain};
    if (horizontal)
        return {text, negative ? uint32_t(kQsfIdLeft) : uint32_t(kQsfIdRight)};
    return {text, negative ? uint32_t(kQsfIdDown) : uint32_t(kQsfIdUp)};
}

// "0" for an amount that converts to 0, else the amount with "-" when minus.
std::string Signed(const std::string& amount, bool minus)
{
    if (std::strtof(amount.c_str(), nullptr) == 0.0f)
        return "0";
    return minus ? "-" + amount : amount;
}

std::string Text(const zafString& s) { return s.GetText(); }

// The service's note with its number put in after the "(".
zafString NoteWith(uint16_t noteId, uint16_t numberId)
{
    std::string note = zQsfLoadPrintString(noteId).GetText();
    if (numberId != 0) {
        const size_t open = note.find('(');
        if (open != std::string::npos)
            note.insert(open + 1, zQsfLoadPrintString(numberId).GetText());
    }
    return zafString(zpString(note));
}

}  // namespace

// ---- settings ----

zQsfAlignKeys zQsfSelectAlignKeys(bool serviceInUse, const std::string& formId)
{
    if (serviceInUse && formId.size() >= 2) {
        const std::string head = formId.substr(0, 2);
        if (head == "WY")
            return {"WYHorizontalCorrection", "WYVerticalCorrection"};
        if (head == "W2" || head == "W3")
            return {"W2W3HorizontalCorrection", "W2W3VerticalCorrection"};
    }
    return {"HorizontalCorrection", "VerticalCorrection"};
}

std::string zQsfReadAlignValue(const char* key)
{
    const std::string path = ProfilePath();
    if (path.empty())
        return std::string();
    zafConfigString value(zafString(zpString(path)), zafString(zpString(kQsfAlignSection)), zafString(zpString(key)),
                          kDefaultZero);
    return value.GetText();
}

std::string zQsfNormaliseAdjustment(const std::string& text, bool* droppedZero)
{
    std::string out = text;
    bool dropped = false;
    if (StartsWith(out, "0")) {
        out.erase(0, 1);
        dropped = true;
    } else if (StartsWith(out, "-0")) {
        out.erase(1, 1);
        dropped = true;
    }
    if (droppedZero != nullptr)
        *droppedZero = dropped;
    return out;
}

bool zQsfParseDecimalAdjustment(const std::string& normalised, double& amount, std::string* digits)
{
    amount = 0;
    if (!StartsWith(normalised, ".") && !StartsWith(normalised, "-."))
        return false;
    const bool negative = normalised[0] == '-';
    std::string kept;
    for (char c : normalised)
        if (std::isdigit(static_cast<unsigned char>(c)) && kept.size() < 2)
            kept += c;
    if (digits != nullptr)
        *digits = kept;
    if (kept.empty())
        return false;
    amount = std::strtod(("." + kept).c_str(), nullptr);
    if (negative)
        amount = -amount;
    return true;
}

// ---- the dialog ----

BEGIN_MESSAGE_MAP(zQsfPrePrintAlignDialog, zafDialog)
    ON_BN_CLICKED(kQsfIdRestoreDefaults, OnRestoreDefaults)
    ON_BN_CLICKED(kQsfIdAlignPrintTest, OnPrintTest)
END_MESSAGE_MAP()

zQsfPrePrintAlignDialog::zQsfPrePrintAlignDialog(uint32_t mode, CWnd* parent)
    : zafDialog(kQsfAlignDialog, parent), mMode(mode)
{
    zQsfEnsurePrintResources();
    ReadPrePrintAlignSelections();
}

zQsfPrePrintAlignDialog::~zQsfPrePrintAlignDialog() = default;

void zQsfPrePrintAlignDialog::ReadPrePrintAlignSelections()
{
    WRVUtility& settings = WRVUtility::GetInstance();
    const bool service = settings.IsEnabled();
    const std::string formId = settings.GetFormId().GetText();
    const zQsfAlignKeys keys = zQsfSelectAlignKeys(service, formId);
    const Reading horizontal = ReadForDisplay(zQsfReadAlignValue(keys.horizontal), true, service);
    mHorizontalDirection = horizontal.direction;
    mLoadedHorizontal = horizontal.display.c_str();
    const Reading vertical = ReadForDisplay(zQsfReadAlignValue(keys.vertical), false, service);
    mVerticalDirection = vertical.direction;
    mLoadedVertical = vertical.display.c_str();
    if (!service) {
        mHorizontalNote = zafString(zQsfLoadPrintString(30197));
        mVerticalNote = zafString(zQsfLoadPrintString(30198));
        mUnitLabel = zafString(zQsfLoadPrintString(30199));
        mUpdateNote = "";
        return;
    }
    uint16_t number = 0;
    if (StartsWith(formId, "WY"))
        number = 30205;
    else if (StartsWith(formId, "W2") || StartsWith(formId, "W3"))
        number = 30206;
    mHorizontalNote = NoteWith(30195, number);
    mVerticalNote = NoteWith(30196, number);
    mUnitLabel = zafString(zQsfLoadPrintString(30200));
    mUpdateNote = zafString(zQsfLoadPrintString(30204));
}

BOOL zQsfPrePrintAlignDialog::OnInitDialog()
{
    zafDialog::OnInitDialog();
    Position(0, 0);
    SetDlgItemText(kQsfIdHorizontalAmount, mLoadedHorizontal.GetText());
    SetDlgItemText(kQsfIdVerticalAmount, mLoadedVertical.GetText());
    SetDlgItemText(kQsfIdHorizontalNote, mHorizontalNote.GetText());
    SetDlgItemText(kQsfIdVerticalNote, mVerticalNote.GetText());
    SetDlgItemText(kQsfIdHorizontalUnit, mUnitLabel.GetText());
    SetDlgItemText(kQsfIdVerticalUnit, mUnitLabel.GetText());
    SetDlgItemText(kQsfIdUpdateNote, mUpdateNote.GetText());
    CheckRadioButton(kQsfIdLeft, kQsfIdRight, static_cast<int>(mHorizontalDirection));
    CheckRadioButton(kQsfIdUp, kQsfIdDown, static_cast<int>(mVerticalDirection));
    mEnteredHorizontal = mLoadedHorizontal;
    mEnteredVertical = mLoadedVertical;
    return FALSE;
}

bool zQsfPrePrintAlignDialog::ValidateAlignValues(zafString& message, int& focus)
{
    const bool service = WRVUtility::GetInstance().IsEnabled();
    message = "";
    focus = 0;
    auto check = [&](const zafString& entered, uint16_t tooLong, uint16_t outOfRange, int edit) {
        const std::string text = Text(entered);
        if (text.size() > 4)
            message = zafString(zQsfLoadPrintString(tooLong));
        for (char c : text) {
            if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') {
                message = zafString(zQsfLoadPrintString(service ? 30207 : 30069));
                break;
            }
        }
        if (!service && message.IsEmpty()) {
            CString typed;
            GetDlgItemText(edit, typed);
            const float value = std::strtof(static_cast<const char*>(typed), nullptr);
            if (!(value >= 0.0f && value < 1.0f)) {
                message = zafString(zQsfLoadPrintString(outOfRange));
                focus = edit;
            }
        }
    };
    check(mEnteredHorizontal, 30068, 30070, kQsfIdHorizontalAmount);
    if (!message.IsEmpty())
        return false;
    check(mEnteredVertical, 30071, 30072, kQsfIdVerticalAmount);
    return message.IsEmpty();
}

bool zQsfPrePrintAlignDialog::WriteAlignSelections()
{
    const std::string horizontal = Signed(Text(mEnteredHorizontal), IsDlgButtonChecked(kQsfIdRight) == BST_CHECKED);
    const std::string vertical = Signed(Text(mEnteredVertical), IsDlgButtonChecked(kQsfIdDown) == BST_CHECKED);
    // Signed alike, so that a stored zero of any form and a typed zero agree.
    const std::string loadedHorizontal = Signed(Text(mLoadedHorizontal), mHorizontalDirection == kQsfIdRight);
    const std::string loadedVertical = Signed(Text(mLoadedVertical), mVerticalDirection == kQsfIdDown);
    if (horizontal == loadedHorizontal && vertical == loadedVertical)
        return true;
    const std::string path = ProfilePath();
    zafConfigString value(zafString(zpString(path)), zafString(zpString(kQsfAlignSection)),
                          zafString(zpString("HorizontalCorrection")));
    const zafString section{zpString(kQsfAlignSection)};
    bool ok = true;
    if (horizontal != loadedHorizontal) {
        value = horizontal.c_str();
        ok = value.WriteValueAs(zafString(zpString("HorizontalCorrection")), section);
    }
    if (ok && vertical != loadedVertical) {
        value = vertical.c_str();
        ok = value.WriteValueAs(zafString(zpString("VerticalCorrection")), section);
    }
    return ok;
}

bool zQsfPrePrintAlignDialog::WritePrePrintAlignSelections()
{
    WRVUtility& settings = WRVUtility::GetInstance();
    const std::string horizontal = Signed(Text(mEnteredHorizontal), IsDlgButtonChecked(kQsfIdLeft) == BST_CHECKED);
    const std::string vertical = Signed(Text(mEnteredVertical), IsDlgButtonChecked(kQsfIdDown) == BST_CHECKED);
    const std::string loadedHorizontal = Signed(Text(mLoadedHorizontal), mHorizontalDirection == kQsfIdLeft);
    const std::string loadedVertical = Signed(Text(mLoadedVertical), mVerticalDirection == kQsfIdDown);
    if (horizontal == loadedHorizontal && vertical == loadedVertical)
        return true;
    const zQsfAlignKeys keys = zQsfSelectAlignKeys(true, settings.GetFormId().GetText());
    bool ok = true;
    try {
        zafConfigString value(zafString(zpString(ProfilePath())), zafString(zpString(kQsfAlignSection)),
                              zafString(zpString(keys.horizontal)));
        const zafString section{zpString(kQsfAlignSection)};
        if (horizontal != loadedHorizontal) {
            value = horizontal.c_str();
            ok = value.WriteValueAs(zafString(zpString(keys.horizontal)), section);
        }
        if (ok && vertical != loadedVertical) {
            value = vertical.c_str();
            ok = value.WriteValueAs(zafString(zpString(keys.vertical)), section);
        }
    } catch (...) {
        ok = false;
    }
    if (!ok)
        LogErrorMessage("WRV_Error: WritePrePrintAlignSelections: Error writing adjustments to Formov.ini file");
    return ok;
}

void zQsfPrePrintAlignDialog::ShowAlert(const zafString& message)
{
    zafAlert alert(message, MB_OK | MB_ICONEXCLAMATION, 30067);
    alert.DoModal(this);
}

bool zQsfPrePrintAlignDialog::TakeAndValidate()
{
    CString text;
    if (GetDlgItem(kQsfIdHorizontalAmount) != nullptr) {
        GetDlgItemText(kQsfIdHorizontalAmount, text);
        mEnteredHorizontal = static_cast<const char*>(text);
    }
    if (GetDlgItem(kQsfIdVerticalAmount) != nullptr) {
        GetDlgItemText(kQsfIdVerticalAmount, text);
        mEnteredVertical = static_cast<const char*>(text);
    }
    zafString message;
    int focus = 0;
    if (ValidateAlignValues(message, focus))
        return true;
    ShowAlert(message);
    if (CWnd* edit = focus != 0 ? GetDlgItem(focus) : nullptr) {
        GotoDlgCtrl(edit);
        edit->SendMessage(EM_SETSEL, 0, -1);
        edit->SendMessage(EM_SCROLLCARET, 0, 0);
    }
    return false;
}

bool zQsfPrePrintAlignDialog::SaveSettings()
{
    const bool saved = WRVUtility::GetInstance().IsEnabled() ? WritePrePrintAlignSelections() : WriteAlignSelections();
    // A setting that did not reach the file must not look saved.
    if (!saved)
        ShowAlert(zQsfLoadPrintString(kQsfIdsAlignNotSaved));
    return saved;
}

void zQsfPrePrintAlignDialog::OnOK()
{
    if (!TakeAndValidate() || !SaveSettings())
        return;
    EndDialog(IDOK);
}

void zQsfPrePrintAlignDialog::OnRestoreDefaults()
{
    SetDlgItemText(kQsfIdHorizontalAmount, "0");
    SetDlgItemText(kQsfIdVerticalAmount, "0");
    CheckRadioButton(kQsfIdUp, kQsfIdDown, kQsfIdUp);
    CheckRadioButton(kQsfIdLeft, kQsfIdRight, kQsfIdLeft);
}

void zQsfPrePrintAlignDialog::OnPrintTest()
{
    if (!TakeAndValidate() || !SaveSettings())
        return;
    switch (mMode) {
    case kQsfAlignW2:
        RunW2PrintTest();
        break;
    case kQsfAlignW3:
        RunW3PrintTest();
        break;
    case kQsfAlignOther:
        if (zQsfTaxDoc* document = zQsfCurrentPayrollDocument())
            if (auto* target = dynamic_cast<zQsfPrintTarget*>(document->GetCommandTargets().Find(kQsfPrintJobName)))
                target->PrintDirect();
        break;
    default:
        break;
    }
    ReadPrePrintAlignSelections();
}
