// zQsfPrePrintAlignDialog: "Preprinted forms alignment", and the alignment
// settings it keeps in the profile file.
//
// Pre-printed stock needs the printed text moved a little to fit its boxes
// in a given printer. The amounts live in section "PrePrintingAlign" of the
// profile file: while the forms-print service is not in use one pair in
// inches for every form ("-" is right and down), while it is in use pairs in
// points per kind of form ("-" is left and down). The dialog writes the
// texts as the user typed them with the sign of the direction; the print
// target's two readers turn them into offsets.
#pragma once

#include <cstdint>
#include <string>

#include "Src/Win/Af/AppFrame/afDialog.h"
#include "Src/Win/Af/AppFrame/afString.h"

inline constexpr uint16_t kQsfAlignDialog = 30058;
// The dialog's modes: what Print Test prints.
inline constexpr uint32_t kQsfAlignW2 = 0;
inline constexpr uint32_t kQsfAlignW3 = 1;
inline constexpr uint32_t kQsfAlignOther = 2;

enum : int {
    kQsfIdLeft = 30060,
    kQsfIdRight = 30061,
    kQsfIdHorizontalAmount = 30062,
    kQsfIdUp = 30064,
    kQsfIdDown = 30065,
    kQsfIdVerticalAmount = 30066,
    kQsfIdRestoreDefaults = 30076,
    kQsfIdAlignPrintTest = 30077,
    kQsfIdHorizontalNote = 30193,
    kQsfIdVerticalNote = 30194,
    kQsfIdHorizontalUnit = 30201,
    kQsfIdVerticalUnit = 30202,
    kQsfIdUpdateNote = 30203,
};

inline constexpr const char* kQsfAlignSection = "PrePrintingAlign";
// The alert of a profile write that failed.
inline constexpr uint16_t kQsfIdsAlignNotSaved = 30227;

// The keys of one kind of form.
struct zQsfAlignKeys {
    const char* horizontal;
    const char* vertical;
};
// The key pair by the recorded form id (its first two characters, exactly):
// service not in use, or any form but "WY.." and "W2.."/"W3..": the plain pair.
zQsfAlignKeys zQsfSelectAlignKeys(bool serviceInUse, const std::string& formId);
// The stored text of a key ("0" when missing); empty when there is no profile path.
std::string zQsfReadAlignValue(const char* key);
// The text with a leading "0", or the "0" after a leading "-", dropped.
std::string zQsfNormaliseAdjustment(const std::string& text, bool* droppedZero = nullptr);
// A normalised text that begins with "." or "-.": its first two digits after
// the point, negative for the "-"; false for any other text or no digit.
bool zQsfParseDecimalAdjustment(const std::string& normalised, double& amount, std::string* digits = nullptr);

class zQsfPrePrintAlignDialog : public zafDialog {
public:
    explicit zQsfPrePrintAlignDialog(uint32_t mode, CWnd* parent = nullptr);
    ~zQsfPrePrintAlignDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    void ReadPrePrintAlignSelections();
    // True when the entered amounts are good; else the message and the edit to focus (0: none).
    bool ValidateAlignValues(zafString& message, int& focus);
    // The inch settings; false when a write failed.
    bool WriteAlignSelections();
    bool WriteAlignAdjustments() { return WriteAlignSelections(); }
    // The point settings of the service; false when a write failed.
    bool WritePrePrintAlignSelections();
    void OnRestoreDefaults();
    void OnPrintTest();

    uint32_t GetHorizontalDirection() const { return mHorizontalDirection; }
    uint32_t GetVerticalDirection() const { return mVerticalDirection; }
    const zafString& GetLoadedHorizontal() const { return mLoadedHorizontal; }
    const zafString& GetLoadedVertical() const { return mLoadedVertical; }
    const zafString& GetHorizontalNote() const { return mHorizontalNote; }
    const zafString& GetVerticalNote() const { return mVerticalNote; }
    const zafString& GetUnitLabel() const { return mUnitLabel; }
    uint32_t GetMode() const { return mMode; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Takes the edits, validates and alerts; false when not valid.
    bool TakeAndValidate();
    // The writer of the mode of the service; alerts and answers false when a write failed.
    bool SaveSettings();
    void ShowAlert(const zafString& message);

    uint32_t mHorizontalDirection = 0;
    zafString mLoadedHorizontal;
    zafString mEnteredHorizontal;
    uint32_t mVerticalDirection = 0;
    zafString mLoadedVertical;
    zafString mEnteredVertical;
    zafString mHorizontalNote;
    zafString mVerticalNote;
    zafString mUnitLabel;
    zafString mUpdateNote;
    uint32_t mMode;
};
