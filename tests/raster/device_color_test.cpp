/*
 * Checks how colour components from 0 to 1 become bytes, with 0.5 giving 127 and 0.999 giving 255.
 * Also checks that full red, half green and no blue pack as 0x007FFF.
 */
#include "raster/device_color.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(DeviceColor, ComponentsBecomeBytesByTruncation) {
    const std::pair<double, std::uint32_t> cases[] = {
        {0.0, 0}, {1.0, 255}, {0.5, 127}, {0.25, 63}, {0.999, 255}, {0.002, 0},
    };
    for (const auto& [component, expected] : cases)
        EXPECT_EQ(colorComponentToByte(component), expected) << component;
    GfxRGB rgb{dblToCol(1.0), dblToCol(0.5), dblToCol(0.0)};
    EXPECT_EQ(toColorRef(rgb), 0x007FFFu) << "red in the low byte";
}

} // namespace
} // namespace quillon
