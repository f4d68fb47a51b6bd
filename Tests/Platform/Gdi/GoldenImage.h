// Comparison of drawn images with the small golden PNGs under Tests/Fixtures/Gdi.
//
// FV_REGENERATE_GOLDEN=1 writes the images instead of comparing them; a
// mismatch leaves the drawn image beside the test's temporary files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/Gdi/GdiRender.h"

// folder: the fixtures folder that holds the image.
inline void ExpectMatchesGolden(const std::string& name, const fvplatform::gdi::Image& image,
                                const std::string& folder = "Gdi")
{
    using namespace fvplatform::gdi;
    std::string path = std::string(FV_FIXTURES_DIR) + "/" + folder + "/" + name + ".png";
    const char* regen = std::getenv("FV_REGENERATE_GOLDEN");
    if (regen && std::string(regen) == "1") {
        ASSERT_TRUE(WriteImagePng(image, path)) << path;
        return;
    }
    Image want;
    ASSERT_TRUE(ReadImagePng(path, want)) << "no golden image " << path << " (make it with FV_REGENERATE_GOLDEN=1)";
    ASSERT_EQ(want.width, image.width) << name;
    ASSERT_EQ(want.height, image.height) << name;
    int differ = 0;
    for (size_t i = 0; i < want.pixels.size(); ++i)
        differ += want.pixels[i] != image.pixels[i];
    if (differ)
        WriteImagePng(image, ::testing::TempDir() + name + ".actual.png");
    EXPECT_EQ(differ, 0) << name << ": pixels differ; drawn image in " << ::testing::TempDir();
}
