// Registers the form-font files for the platform's own tests: a form face
// resolves only while its file is registered, as the application's font
// target does at start-up.
#pragma once

#include <gtest/gtest.h>

#include "Platform/Gdi/GdiRender.h"

namespace fvtest {

class FormFontsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        for (const char* name : {"jv2_p.ttf", "jv2_b.ttf", "jv2_i.ttf", "jv2c_p.ttf", "jv2c_b.ttf", "jv2c_i.ttf",
                                 "jv2pi_p.ttf", "ocra2_p.ttf", "ocrbmt.ttf"})
            ASSERT_GT(AddFontResourceA(fvplatform::gdi::FormFontPath(name).c_str()), 0) << name;
    }
};

inline ::testing::Environment* const kFormFonts = ::testing::AddGlobalTestEnvironment(new FormFontsEnvironment);

} // namespace fvtest
