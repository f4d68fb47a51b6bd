// The whole of zqcBrowserTarget: the online menu commands and their configuration paths.

#include "Src/High/SS/Update/upBrowserTarget.h"

#include <unistd.h>

#include <cstring>
#include <vector>

#include "Platform/Win32/MessageBox.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Shell.h"
#include "Platform/Win32/Win32User.h"
#include "Src/High/SS/Update/upInetSvc.h"
#include "Src/High/SS/Update/upUpdateFile.h"
#include "Src/Low/P/OSFS/osXPResF.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afPath.h"
#include "Src/Win/Af/AppFrame/afVersion.h"

namespace {

constexpr const char* kUpdaterName = "Update.exe";
constexpr UINT kAppExitCommand = 57665;

const char* ProfileName()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pszProfileName ? app->m_pszProfileName : "";
}

std::string ReadOnline(const char* key)
{
    char buffer[513] = {};
    GetPrivateProfileStringA("OnLine", key, "", buffer, sizeof buffer, zqcBrowserTarget::GetOnlineIniName().c_str());
    return buffer;
}

void ShowStartFailure(UINT result)
{
    std::string text;
    if (result == 2 || result == 3) {
        text = "The application for Updates, ";
        text += kUpdaterName;
        text += ", could not be found.";
    } else {
        text = "Low system resource, please close all other applications and try again.";
    }
    MessageBoxA(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

void CloseUnusedResourceFiles() { zosXPResFile::CloseUnusedCacheEntries(); }

} // namespace

BEGIN_MESSAGE_MAP(zqcBrowserTarget, zafCommandTarget)
    ON_COMMAND(kupCmdSetupCtrl, OnSetupCtrl)
    ON_UPDATE_COMMAND_UI(kupCmdSetupCtrl, OnUpdateClientCommand)
    ON_COMMAND(kupCmdOpenAddress, OnOpenAddress)
    ON_UPDATE_COMMAND_UI(kupCmdOpenAddress, OnUpdateClientCommand)
    ON_COMMAND(kupCmdNothing, OnNothing)
    ON_UPDATE_COMMAND_UI(kupCmdNothing, OnUpdateClientCommandNoText)
    ON_COMMAND(kupCmdSupport, OnSupport)
    ON_UPDATE_COMMAND_UI(kupCmdSupport, OnUpdateClientCommand)
    ON_COMMAND(kupCmdSearch, OnSearch)
    ON_UPDATE_COMMAND_UI(kupCmdSearch, OnUpdateClientCommand)
    ON_COMMAND(kupCmdStringAddress, OnStringAddress)
    ON_UPDATE_COMMAND_UI(kupCmdStringAddress, OnUpdateClientCommand)
    ON_COMMAND(kupCmdSetupActiveWindow, OnSetupActiveWindow)
    ON_UPDATE_COMMAND_UI(kupCmdSetupActiveWindow, OnUpdateClientCommand)
    ON_COMMAND(kupCmdSetup, OnSetup)
    ON_UPDATE_COMMAND_UI(kupCmdSetup, OnUpdateClientCommand)
END_MESSAGE_MAP()

zqcBrowserTarget::zqcBrowserTarget(const char* address, uint32_t, uint32_t supportValue, uint32_t noClientFlag)
    : zafCommandTarget("zqcBrowserTarget"), mSupportValue(supportValue), mClientFlag(noClientFlag == 0 ? 1 : 0),
      mClient(std::make_unique<zInternetServices>(1u, 0u))
{
    mAddress.Assign(address ? address : "");
}

zqcBrowserTarget::~zqcBrowserTarget() = default;

const std::string& zqcBrowserTarget::GetOnlineIniName() { return zInternetServices::GetOnlineIniName(); }

void zqcBrowserTarget::SetOnlineIniName(const char* name) { zInternetServices::SetOnlineIniName(name); }

void zqcBrowserTarget::GetClientConfigPath(std::string& path)
{
    path = zInternetServices::JoinFolderFile(zafGetProgramDirectory().GetText(), "wznic.ini");
}

std::string zqcBrowserTarget::GetUpdateFolder() { return zInternetServices::GetUpdateFolder(); }

int zqcBrowserTarget::GetUpdatesFilePath(std::string& path)
{
    path = zInternetServices::JoinFolderFile(GetUpdateFolder(), "Updates.dat");
    return 1;
}

bool zqcBrowserTarget::ClientAvailable()
{
    if (!mClientTested) {
        mClientAvailable = zInternetServices::IsClientPresent() ? 1 : 0;
        mClientTested = 1;
    }
    return mClientAvailable != 0;
}

void zqcBrowserTarget::OnUpdateClientCommand(CCmdUI* ui)
{
    if (ui)
        EnableAndRefreshText(ui, ClientAvailable());
}

void zqcBrowserTarget::OnUpdateClientCommandUncached(CCmdUI* ui)
{
    if (ui)
        EnableAndRefreshText(ui, zInternetServices::IsClientPresent());
}

void zqcBrowserTarget::EnableAndRefreshText(CCmdUI* ui, bool available)
{
    ui->Enable(available);
    // The item's text may hold references (the product's name).
    if (ui->m_pMenu) {
        char text[256] = {};
        if (ui->m_pMenu->GetMenuString(ui->m_nID, text, sizeof text, MF_BYCOMMAND) > 0) {
            zpError error(kNoError);
            zafString item(error, text);
            zafReferenceStringTable* table = zafReferenceStringTable::Acquire();
            if (table) {
                table->Substitute(error, item);
                zafReferenceStringTable::Release();
                if (error.IsOK() && std::strcmp(item.GetText(), text) != 0)
                    ui->SetText(item.GetText());
            }
        }
    }
}

void zqcBrowserTarget::OnUpdateClientCommandNoText(CCmdUI* ui)
{
    if (ui)
        ui->Enable(ClientAvailable());
}

void zqcBrowserTarget::OnOpenAddress()
{
    zInternetServices client(mClientFlag, 0, 0);
    client.OpenAddress(mAddress.GetText());
}

void zqcBrowserTarget::OnSupport()
{
    zInternetServices client(1, 0, 0);
    client.OpenAddressWithSuffix(ReadOnline("Support").c_str(), "", mSupportValue);
}

void zqcBrowserTarget::OnSearch()
{
    CWinApp* app = AfxGetApp();
    if (app)
        app->DoWaitCursor(1);
    {
        zInternetServices client(1, 0, 0);
        client.OpenAddress(ReadOnline("SearchInternet").c_str());
    }
    if (app)
        app->DoWaitCursor(-1);
}

void zqcBrowserTarget::OnStringAddress()
{
    CWinApp* app = AfxGetApp();
    if (app)
        app->DoWaitCursor(1);
    {
        zInternetServices client(mClientFlag, 0, 0);
        zpError error(kNoError);
        zafString address(error, static_cast<uint16_t>(kupSupportSearchId));
        client.OpenAddress(address.GetText());
    }
    if (app)
        app->DoWaitCursor(-1);
}

void zqcBrowserTarget::OnSetup()
{
    CloseUnusedResourceFiles();
    zInternetServices client(mClientFlag, 0, 0);
    client.RunInternetSetup();
}

void zqcBrowserTarget::OnSetupActiveWindow()
{
    CloseUnusedResourceFiles();
    {
        zInternetServices client(mClientFlag, 0, 0);
        client.RunInternetSetupForActiveWindow();
    }
    mClientTested = 0;
}

void zqcBrowserTarget::OnSetupCtrl()
{
    CloseUnusedResourceFiles();
    zInternetServices client(mClientFlag, 0, 0);
    if (GetAsyncKeyState(VK_CONTROL) & 0x8000)
        client.RunInternetSetupForActiveWindow();
    else
        client.RunInternetSetup();
}

bool zqcBrowserTarget::RunUpdater(const char* descriptionPath, bool noWait, const char* applicationText,
                                  char modeChar, bool modeGiven, bool removeSuperseded)
{
    std::string updater = zInternetServices::JoinFolderFile(GetUpdateFolder(), kUpdaterName);
    std::string productIni = ProfileName();
    // Its construction status is not looked at: what it read is what the updater gets.
    zpError error(kNoError);
    zafUpdateFile file(error, descriptionPath, productIni.c_str(), true, nullptr, removeSuperseded);
    zpError set(kNoError);
    if (noWait) {
        if (modeGiven && applicationText)
            file.SetApplication(set, applicationText);
        else
            file.SetApplication(set, fvplatform::GetOwnModulePath().substr(0, 1023).c_str());
    } else {
        file.SetApplication(set, applicationText ? applicationText : "");
    }
    zpString versionPath;
    if (!zafGetVersionFilePath(productIni.c_str(), versionPath))
        return false;
    zpError read(kNoError);
    zafVersionFile versionFile(read, versionPath.GetText());
    if (read.IsError())
        return false;
    zpError processed(kNoError);
    if (file.ProcessUpdaterFiles(processed, versionFile, removeSuperseded).IsError())
        return false;
    if (file.GetUpdateCount() == 0)
        return true;
    bool exitAfter = noWait && (!applicationText || !*applicationText);
    char mode = exitAfter ? modeChar : (modeGiven ? modeChar : '1');
    std::string host = updater[0] == '/' ? updater : fvplatform::ToHostPath(updater.c_str());
    // The updater is code: it runs only while it is the file that was signed.
    if (host.empty() || !upVerifyFileWithSidecar(host)) {
        ShowStartFailure(2);
        return false;
    }
    std::vector<std::string> args = {host, productIni, descriptionPath ? descriptionPath : "", std::string(1, mode)};
    if (noWait) {
        UINT result = fvplatform::RunProgram(args, SW_SHOWNORMAL);
        if (result < 32) {
            ShowStartFailure(result);
            return false;
        }
        CWinApp* app = AfxGetApp();
        if (exitAfter && app && app->m_pMainWnd)
            app->m_pMainWnd->PostMessage(WM_COMMAND, kAppExitCommand, 0);
        return true;
    }
    int exitCode = 0;
    UINT result = fvplatform::RunProgramAndWait(args, &exitCode);
    if (result < 32) {
        ShowStartFailure(2);
        return false;
    }
    return true;
}
