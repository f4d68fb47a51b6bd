// The notices shown after the employees' W-2s went to the online pay-stub
// service: CEmailDialog offers to e-mail the employees when the host has the
// service on; CSuccessMessage otherwise asks the user to turn it on, or gives
// the link to share. Their link controls open web pages through the shell.
#pragma once

#include <cstdint>

#include "Src/Win/Af/AppFrame/afDialog.h"

struct NMHDR;

inline constexpr uint32_t kQsfEmailTemplate = 1017;
inline constexpr uint32_t kQsfSuccessTemplate = 1018;
inline constexpr int kQsfEmailFaqLink = 1102;
inline constexpr int kQsfSuccessTitle = 30119;
inline constexpr int kQsfSuccessServiceLink = 1103;
inline constexpr int kQsfSuccessMoreLink = 1105;
inline constexpr uint16_t kQsfIdsW2sOnline = 1023;
inline constexpr uint16_t kQsfIdsShareLink = 1024;
inline constexpr uint16_t kQsfIdsTurnOnService = 1025;
inline constexpr uint16_t kQsfIdsLearnMore = 1026;
inline constexpr const char* kQsfYearPlaceholder = "<_YEAR_>";

// The web pages the notices open. Fixed https addresses: nothing of the
// user's goes into them. The hosts stand until the service's own are named;
// the pay-stub page is the one the viewer hands the host.
enum zQsfNoticePage : int {
    kQsfPagePayrollHome = 0,
    kQsfPageW2Questions = 1,
    kQsfPageQuickGuide = 2,
    kQsfPagePayStubService = 3,
    kQsfNoticePageCount = 4,
};
extern const char* const kQsfNoticePages[kQsfNoticePageCount];

// Every "<_YEAR_>" replaced by the year as "%4d", or removed for a year of 0 or less.
CString zQsfFillYear(const char* text, int32_t year);

class CEmailDialog : public zafDialog {
public:
    explicit CEmailDialog(CWnd* parent);
    ~CEmailDialog() override;
    void DoDataExchange(CDataExchange*) override {}

    void OnFaqClick(NMHDR* header, LRESULT* result);

protected:
    DECLARE_MESSAGE_MAP()
};

class CSuccessMessage : public zafDialog {
public:
    explicit CSuccessMessage(CWnd* parent);
    ~CSuccessMessage() override;
    void DoDataExchange(CDataExchange*) override {}
    BOOL OnInitDialog() override;

    void SetServiceOff(bool off) noexcept { mServiceOff = off; }
    bool IsServiceOff() const noexcept { return mServiceOff; }

    void OnServiceClick(NMHDR* header, LRESULT* result);
    void OnMoreClick(NMHDR* header, LRESULT* result);

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool mServiceOff = true;
};

// Submits the W-2s to the online service (SubmitForm with first, totals and
// second) while the application may offer it; false otherwise.
bool SubmitW2Online(int32_t first, int32_t second);
