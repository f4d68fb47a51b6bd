// zqcBrowserTarget: the online menu commands (addresses from the online
// configuration file, the connection setup), enabled only while the internet
// client is present; and the updater's start and the services that name the
// online, client and update description files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Src/Win/Af/AppFrame/afCmdTgt.h"
#include "Src/Win/Af/AppFrame/afString.h"

class zInternetServices;

inline constexpr uint16_t kupSupportSearchId = 11568;

inline constexpr uint16_t kupCmdSetupCtrl = 11400;
inline constexpr uint16_t kupCmdOpenAddress = 11401;
inline constexpr uint16_t kupCmdNothing = 11402;
inline constexpr uint16_t kupCmdSupport = 11403;
inline constexpr uint16_t kupCmdSearch = 11405;
inline constexpr uint16_t kupCmdStringAddress = 11406;
inline constexpr uint16_t kupCmdSetupActiveWindow = 11407;
inline constexpr uint16_t kupCmdSetup = 11409;

class zqcBrowserTarget : public zafCommandTarget {
public:
    zqcBrowserTarget(const char* address, uint32_t unused, uint32_t supportValue, uint32_t noClientFlag);
    ~zqcBrowserTarget() override;

    static const std::string& GetOnlineIniName();
    static void SetOnlineIniName(const char* name);
    // The program folder and "wznic.ini".
    virtual void GetClientConfigPath(std::string& path);
    // "UpdateDir" of "UninstallInfo" in the application's profile and "Updates.dat".
    static int GetUpdatesFilePath(std::string& path);
    // The update folder named by the application's profile ("" when none).
    static std::string GetUpdateFolder();
    // Prepares the description file and starts the updater with an argument
    // vector (never a command line); true when nothing is left to update.
    static bool RunUpdater(const char* descriptionPath, bool noWait, const char* applicationText, char modeChar,
                           bool modeGiven, bool removeSuperseded);

    bool IsClientTested() const { return mClientTested != 0; }

    // Command handlers and their command-UI handlers.
    void OnSetupCtrl();
    void OnOpenAddress();
    void OnSupport();
    void OnSearch();
    void OnStringAddress();
    void OnSetupActiveWindow();
    void OnSetup();
    // Command 11402 is answered and does nothing.
    void OnNothing() {}
    void OnUpdateClientCommand(CCmdUI* ui);
    void OnUpdateClientCommandNoText(CCmdUI* ui);
    // As OnUpdateClientCommand, but the client's presence is tested anew each time.
    void OnUpdateClientCommandUncached(CCmdUI* ui);
    // The target's own client, kept for its lifetime; the commands make their own.
    zInternetServices* GetClient() const { return mClient.get(); }

    DECLARE_MESSAGE_MAP()

private:
    bool ClientAvailable();
    static void EnableAndRefreshText(CCmdUI* ui, bool available);

    zafString mAddress;
    uint32_t mSupportValue;
    uint16_t mClientTested = 0;
    uint16_t mClientAvailable = 1;
    uint32_t mClientFlag;
    std::unique_ptr<zInternetServices> mClient;
};
