// Binding document fonts to display fonts: the substitute table, the binding rules and the cache.
#include "raster/display_font_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace quillon {
namespace {

// Bits of the PDF font descriptor flags for fixed pitch, serif, italic and force bold.
constexpr int kFixed = 0x1, kSerif = 0x2, kItalic = 0x40, kBold = 0x40000;

TEST(DisplayFontCache, SubstituteByFlags) {
    const struct {
        int flags;
        const char* name;
    } cases[] = {
        {0, "Helvetica"},
        {kItalic, "Helvetica-Oblique"},
        {kBold, "Helvetica-Bold"},
        {kBold | kItalic, "Helvetica-BoldOblique"},
        {kSerif, "Times-Roman"},
        {kSerif | kItalic, "Times-Italic"},
        {kSerif | kBold, "Times-Bold"},
        {kSerif | kBold | kItalic, "Times-BoldItalic"},
        {kFixed, "Courier"},
        {kFixed | kItalic, "Courier-Oblique"},
        {kFixed | kBold, "Courier-Bold"},
        {kFixed | kBold | kItalic, "Courier-BoldOblique"},
        {kFixed | kSerif, "Courier"}, // fixed pitch wins over serif
        {0x4 | 0x20, "Helvetica"},    // symbolic and non-symbolic play no part
    };
    // Fixed pitch picks the Courier family, then serif picks Times, and otherwise Helvetica is
    // used; bold and italic pick the face within the family.
    for (const auto& c : cases)
        EXPECT_STREQ(substituteFontName(c.flags), c.name) << c.flags;
}

// A request for a simple font. Only the number differs between such requests, so the number alone
// tells cache entries apart in these tests.
DisplayFontRequest simpleFont(int num, std::string_view name, int flags = 0) {
    DisplayFontRequest request;
    request.key = {num, 0, 12, 0, 0, -12};
    request.name = name;
    request.flags = flags;
    return request;
}

// A request for a CID font, naming its character collection or none.
DisplayFontRequest cidFont(int num, std::optional<std::string_view> collection) {
    DisplayFontRequest request;
    request.key = {num, 0, 12, 0, 0, -12};
    request.cid = true;
    request.collection = collection;
    return request;
}

TEST(DisplayFontCache, BindingRules) {
    EngineConfig config;
    // Type 1 and TrueType entries name Type1Font and TrueTypeFont, X entries cover XFont and the
    // Adobe-Japan1 collection, and the last line gives Courier a Type 1 entry.
    config.parseLine("displayFontT1 Type1Font /fonts/a.pfb");
    config.parseLine("displayFontTT TrueTypeFont /fonts/a.ttf");
    config.parseLine("displayFontX XFont -*-x-*-%s-* Latin1");
    config.parseLine("displayCIDFontX Adobe-Japan1 -*-y-*-%s-* ISO-2022-JP");
    config.parseLine("displayFontT1 Courier /fonts/c.pfb");

    // A font binds through its own X entry or, failing that, through the substitute its flags
    // pick. Type 1 entries bind nothing, so a fixed-pitch font whose substitute Courier now has
    // only a Type 1 entry stays unbound.
    const struct {
        DisplayFontRequest request;
        bool binds;
    } cases[] = {
        {simpleFont(1, "XFont"), true},
        {simpleFont(2, "Unknown"), true},   // through the substitute Helvetica
        {simpleFont(3, "Type1Font"), true}, // its own entry binds nothing, the substitute does
        {simpleFont(4, "TrueTypeFont"), true},
        {simpleFont(5, "Unknown", kFixed), false}, // the substitute Courier is a Type 1 entry
        {simpleFont(6, "Type1Font", kFixed), false},
        {cidFont(7, "Adobe-Japan1"), true},
        {cidFont(8, "Adobe-GB1"), false}, // no entry for the collection
        {cidFont(9, std::nullopt), false},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh cache, so its size shows whether that one request was kept.
        DisplayFontCache cache;
        EXPECT_EQ(cache.add(c.request, config) != nullptr, c.binds) << c.request.key.num;
        EXPECT_EQ(cache.size(), c.binds ? 1 : 0) << "only bound fonts are kept";
    }
}

TEST(DisplayFontCache, BuiltInDefaultsBindEverySimpleFontButNoCidFont) {
    // A default-constructed configuration binds any simple font, even one with no name, but has no
    // entry for any CID collection.
    const EngineConfig config;
    DisplayFontCache cache;
    EXPECT_NE(cache.add(simpleFont(1, "Whatever", kSerif | kBold), config), nullptr);
    DisplayFontRequest unnamed = simpleFont(2, "");
    unnamed.name.reset();
    EXPECT_NE(cache.add(unnamed, config), nullptr);
    EXPECT_EQ(cache.add(cidFont(3, "Adobe-Japan1"), config), nullptr);
}

TEST(DisplayFontCache, KeepsTheSixtyFourMostRecentlyUsedFirst) {
    const EngineConfig config;
    DisplayFontCache cache;
    // Adding fonts 1 to 64 puts the newest first, so font n sits at index 64 minus n.
    for (int n = 1; n <= 64; ++n)
        ASSERT_NE(cache.add(simpleFont(n, "Helvetica"), config), nullptr);
    ASSERT_EQ(cache.size(), 64);
    EXPECT_EQ(cache.at(0).key.num, 64);
    EXPECT_EQ(cache.at(63).key.num, 1);

    // A hit moves its entry to the front and keeps the order of the others.
    const DisplayFont* hit = cache.find(simpleFont(10, "").key);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit, &cache.at(0));
    EXPECT_EQ(cache.at(0).key.num, 10);
    EXPECT_EQ(cache.at(1).key.num, 64);
    EXPECT_EQ(cache.at(54).key.num, 11);
    EXPECT_EQ(cache.at(55).key.num, 9);

    // The 65th font drops the least recently used one (1), not the one just used (10).
    cache.add(simpleFont(65, "Helvetica"), config);
    EXPECT_EQ(cache.size(), 64);
    EXPECT_EQ(cache.at(0).key.num, 65);
    EXPECT_EQ(cache.find(simpleFont(1, "").key), nullptr);
    EXPECT_NE(cache.find(simpleFont(2, "").key), nullptr);
    EXPECT_NE(cache.find(simpleFont(10, "").key), nullptr);

    // clear drops every entry, so a font found before is no longer there.
    cache.clear();
    EXPECT_EQ(cache.size(), 0);
    EXPECT_EQ(cache.find(simpleFont(10, "").key), nullptr);
}

TEST(DisplayFontCache, KeysMatchOnlyWhenEqualExactly) {
    const EngineConfig config;
    DisplayFontCache cache;
    const DisplayFontKey key{5, 0, 12, 0, 0, -12};
    DisplayFontRequest request = simpleFont(5, "Helvetica");
    request.key = key;
    cache.add(request, config);
    EXPECT_NE(cache.find(key), nullptr);
    // Each key differs from the stored one in a single field, some by as little as 1e-12 or only
    // in sign. None may match, and the failed lookups add no entries.
    const DisplayFontKey others[] = {
        {6, 0, 12, 0, 0, -12},    {5, 1, 12, 0, 0, -12},     {5, 0, 12 + 1e-12, 0, 0, -12},
        {5, 0, 12, 1e-9, 0, -12}, {5, 0, 12, 0, -1e-9, -12}, {5, 0, 12, 0, 0, 12},
    };
    for (const auto& other : others)
        EXPECT_EQ(cache.find(other), nullptr);
    EXPECT_EQ(cache.size(), 1);
}

} // namespace
} // namespace quillon
