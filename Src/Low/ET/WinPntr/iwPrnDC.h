// zwPrintDeviceContext: a printer's device context with the user's per-printer settings.
//
// Weak printer drivers need working around (banding, pattern rectangles,
// print quality, condensed text, bitmaps); the eight settings say how, one
// "Printers.INI" section per printer, kept in the user's configuration folder
// (the profile layer's folder for names without a folder).
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Mfc/AfxGdi.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

inline constexpr char kPrinterSettingsFile[] = "Printers.INI";

class zwPrintDeviceContext : public CDC {
public:
    enum Setting : uint16_t {
        kPageOrientation = 0,
        kUseBanding = 1,
        kUsePatternRect = 2,
        kForceLowRes = 3,
        kForceMediumRes = 4,
        kCondensation = 5,
        kDrawBitmaps = 6,
        kPreserveBitmapBackground = 7,
        kSettingCount = 8
    };

    zwPrintDeviceContext();
    ~zwPrintDeviceContext() override;

    // names: a DEVNAMES block (none: the default printer); devMode: a DEVMODE block or none.
    uint16_t CreateForPrinter(uint16_t orientation, HGLOBAL names, HGLOBAL devMode);
    uint16_t CreateForPrinterName(uint16_t orientation, const char* name);

    int16_t GetSetting(uint16_t index) const;
    void SetSetting(uint16_t index, int16_t value);
    void LoadSettings();
    zpError SaveSettings();
    static const char* GetSettingKey(uint16_t index);

    void GetDeviceName(zpString& out) const { out.Assign(mDevice); }
    void GetPortName(zpString& out) const { out.Assign(mPort); }
    void GetDriverName(zpString& out) const;

    uint16_t IsPortrait();
    void SetOrientation(uint16_t portrait);
    DEVMODEA* LockDevMode();
    void UnlockDevMode();
    // A new movable copy of the device mode (the caller frees it), or none.
    HGLOBAL CopyDevMode() const;
    int ResetDevice(const DEVMODEA* devMode);
    virtual int32_t Reserved(int32_t, int32_t, int32_t, int32_t) { return 0; }

private:
    uint16_t CreateForNames(uint16_t orientation, const char* driver, const char* device, const char* port,
                            HGLOBAL devMode);
    void FreeDevMode();

    zpString mDriver;
    zpString mDevice;
    zpString mPort;
    HGLOBAL mDevMode = nullptr;
    zpString mRequested;
    int16_t mSettings[kSettingCount];
};

// Appends the names of the installed printers, hidden ones left out.
zpError zwEnumeratePrinters(zpError& rError, std::vector<zpString>& list);
// Each out argument may be null. Without a name: the default printer of the print dialog.
zpError zwGetPrinterInfo(zpError& rError, const char* name, zpString* driver, zpString* device, zpString* port,
                         HGLOBAL* devMode);
