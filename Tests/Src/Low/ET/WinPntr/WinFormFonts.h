// The painter's tests run as the application does once its font target has
// added the form fonts: the files registered and the form-font table handed out.
#pragma once

#include <gtest/gtest.h>

#include "Src/Low/ET/WinPntr/iwFntTbl.h"
#include "Tests/Platform/Gdi/GdiFormFonts.h"

namespace fvtest {

class FormFontTableEnvironment : public ::testing::Environment {
public:
    void SetUp() override { zwdSetFormFontsInstalled(true); }
};

inline ::testing::Environment* const kFormFontTable =
    ::testing::AddGlobalTestEnvironment(new FormFontTableEnvironment);

} // namespace fvtest
