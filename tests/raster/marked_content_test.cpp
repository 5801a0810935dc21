// The marked-content stack as text drawing asks it: is a vertical PointText sequence open?
#include "raster/marked_content.h"

#include <Object.h>

#include <gtest/gtest.h>

#include <thread>

namespace quillon {
namespace {

// Properties of a BDC operator, as the engine hands them over.
Object properties(const char* key, Object value) {
    // The dictionary has no cross-reference table behind it, and each value the tests add is a
    // direct object.
    Object dict(new Dict(static_cast<XRef*>(nullptr)));
    dict.dictAdd(key, std::move(value));
    return dict;
}

class MarkedContentTest : public ::testing::Test {
  protected:
    // The stack is cleared after each test so that a sequence left open cannot leak into the next
    // test run on the same thread.
    ~MarkedContentTest() override { clearMarkedContent(); }
};

// Only the tag PointText with an integer 1 under /Vertical counts. The values 0 and 2, the real
// 1.0, another key, another tag, or no properties at all do not.
TEST_F(MarkedContentTest, OnlyPointTextWithIntegerVerticalOneMarksVertical) {
    const struct {
        const char* tag;
        Object props;
        bool vertical;
    } cases[] = {
        {"PointText", properties("Vertical", Object(1)), true},
        {"PointText", properties("Vertical", Object(0)), false},
        {"PointText", properties("Vertical", Object(2)), false},
        {"PointText", properties("Vertical", Object(1.0)), false},
        {"PointText", properties("Horizontal", Object(1)), false},
        {"Span", properties("Vertical", Object(1)), false},
        {"PointText", Object(objNull), false},
    };
    for (const auto& c : cases) {
        // A properties value that is no dictionary is passed as nullptr.
        beginMarkedContent(c.tag, c.props.isDict() ? c.props.getDict() : nullptr);
        EXPECT_EQ(markedContentIsVertical(), c.vertical) << c.tag;
        endMarkedContent();
        EXPECT_FALSE(markedContentIsVertical());
    }
}

TEST_F(MarkedContentTest, VerticalLastsUntilItsOwnEnd) {
    const Object vertical = properties("Vertical", Object(1));
    beginMarkedContent("Outer", nullptr);
    beginMarkedContent("PointText", vertical.getDict());
    // A sequence opened inside the vertical one does not hide it; only the PointText sequence's
    // own end does.
    beginMarkedContent("Inner", nullptr);
    EXPECT_TRUE(markedContentIsVertical());
    endMarkedContent(); // Inner
    EXPECT_TRUE(markedContentIsVertical());
    endMarkedContent(); // PointText
    EXPECT_FALSE(markedContentIsVertical());
    endMarkedContent(); // Outer
    endMarkedContent(); // unbalanced: ignored
    // After an end with nothing open, a new sequence still opens and counts.
    beginMarkedContent("PointText", vertical.getDict());
    EXPECT_TRUE(markedContentIsVertical());
}

TEST_F(MarkedContentTest, ClearingClosesEverySequence) {
    const Object vertical = properties("Vertical", Object(1));
    beginMarkedContent("PointText", vertical.getDict());
    beginMarkedContent("PointText", vertical.getDict());
    clearMarkedContent();
    EXPECT_FALSE(markedContentIsVertical());
    // An end after clearing finds nothing open and opens nothing.
    endMarkedContent();
    EXPECT_FALSE(markedContentIsVertical());
}

// Pages are displayed on several threads at once: a sequence open on one is not open on another.
TEST_F(MarkedContentTest, SequencesBelongToTheThreadThatOpensThem) {
    const Object vertical = properties("Vertical", Object(1));
    beginMarkedContent("PointText", vertical.getDict());
    bool verticalThere = true;
    // The other thread sees nothing open, and its end and clear touch only its own stack, so the
    // main thread's sequence stays open.
    std::thread([&] {
        verticalThere = markedContentIsVertical();
        endMarkedContent();
        clearMarkedContent();
    }).join();
    EXPECT_FALSE(verticalThere);
    EXPECT_TRUE(markedContentIsVertical());
}

} // namespace
} // namespace quillon
