// The form fonts for the length of one test, as the font target leaves them
// while the application runs: the files registered and the table handed out.
#pragma once

#include <gtest/gtest.h>

#include "Platform/Gdi/GdiRender.h"
#include "Src/Low/ET/WinPntr/iwFntTbl.h"

namespace fvtest {

class ScopedFormFonts {
public:
    ScopedFormFonts()
    {
        for (const char* name : kFiles)
            EXPECT_GT(AddFontResourceA(fvplatform::gdi::FormFontPath(name).c_str()), 0) << name;
        mWasInstalled = zwdAreFormFontsInstalled();
        zwdSetFormFontsInstalled(true);
    }
    ~ScopedFormFonts()
    {
        zwdSetFormFontsInstalled(mWasInstalled);
        for (const char* name : kFiles)
            RemoveFontResourceA(fvplatform::gdi::FormFontPath(name).c_str());
    }
    ScopedFormFonts(const ScopedFormFonts&) = delete;
    ScopedFormFonts& operator=(const ScopedFormFonts&) = delete;

private:
    static constexpr const char* kFiles[] = {"jv2_p.ttf",  "jv2_b.ttf",   "jv2_i.ttf",   "jv2c_p.ttf", "jv2c_b.ttf",
                                             "jv2c_i.ttf", "jv2pi_p.ttf", "ocra2_p.ttf", "ocrbmt.ttf"};
    bool mWasInstalled = false;
};

}  // namespace fvtest
