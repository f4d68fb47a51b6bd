// TOOLBAR resources: the image size and the buttons, separators as 0.
#include <gtest/gtest.h>

#include "Platform/Mfc/AfxBars.h"
#include "Platform/Win32/Win32Harness.h"
#include "Platform/Win32/Win32Resource.h"
#include "Tools/ResourceCompiler/ResourceCompiler.h"

TEST(ResourceCompilerToolBar, ButtonsAndSeparatorsInOrder)
{
    const char source[] = R"rc(
#define IDR_MAIN 30300
#define ID_NEW 57600
IDR_MAIN TOOLBAR 16, 15
BEGIN
    BUTTON ID_NEW
    SEPARATOR
    BUTTON 57603
END
)rc";
    fvrc::Compiler compiler;
    fvrc::CompiledResources out;
    std::string error;
    ASSERT_TRUE(compiler.Compile(source, "bar.rc", "", out, error)) << error;
    ASSERT_EQ(out.resources.size(), 1u);
    // 241 is RT_TOOLBAR, the type MFC looks up for its toolbars.
    EXPECT_EQ(out.resources[0].typeOrdinal, 241);
    EXPECT_EQ(out.resources[0].id, 30300);
    // The symbol ID_NEW and the bare number 57603 must give the same kind of entry. The separator
    // holds its place as 0, so the order is 57600, 0, 57603 after the 16 by 15 image size.
    EXPECT_EQ(out.resources[0].data, fvplatform::BuildToolBarResource(16, 15, {57600, 0, 57603}));
}

TEST(ResourceCompilerToolBar, MistakesNameTheLine)
{
    // In turn: an image width of 0, a button with id 0, which would read as a separator, a
    // statement that belongs to menus, and a missing END.
    const char* cases[] = {
        "1 TOOLBAR 0, 15\nBEGIN\nBUTTON 5\nEND\n",
        "1 TOOLBAR 16, 15\nBEGIN\nBUTTON 0\nEND\n",
        "1 TOOLBAR 16, 15\nBEGIN\nMENUITEM 5\nEND\n",
        "1 TOOLBAR 16, 15\nBEGIN\nBUTTON 5\n",
    };
    for (const char* source : cases) {
        fvrc::Compiler compiler;
        fvrc::CompiledResources out;
        std::string error;
        EXPECT_FALSE(compiler.Compile(source, "bar.rc", "", out, error)) << source;
        EXPECT_NE(error.find("bar.rc:"), std::string::npos) << error;
    }
}
