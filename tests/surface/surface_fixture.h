// A white page bitmap with nothing recorded and no clip, for the drawing-surface tests.
#pragma once

#include "surface/drawing_surface.h"
#include "surface/page_object.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillon::test {

class SurfaceTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 200;

    void SetUp() override {
        ASSERT_EQ(PageBitmap().CreateWithDepth(kWidth, kHeight, 24), 1);
        PageBitmap().Fill(kWhite);
        SetCurrentPageObject(nullptr);
        SetClipRegion(nullptr);
        SetCharSet(1);
    }
    void TearDown() override {
        SetCurrentPageObject(nullptr);
        SetClipRegion(nullptr);
        PageBitmap().Destroy();
    }

    static ColorRef pixel(int x, int y) { return PageBitmap().GetPixel(x, y); }

    // Every pixel of the page, to tell whether a call painted anything.
    static std::vector<ColorRef> snapshot() {
        std::vector<ColorRef> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels.push_back(pixel(x, y));
        return pixels;
    }

    // The box around every pixel that is not white; empty when there is none.
    static Rect paintedBox() {
        Rect box{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (pixel(x, y) != kWhite) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box.empty() ? Rect{} : box;
    }

    IsolatedUser user;
};

} // namespace quillon::test
