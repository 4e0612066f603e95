// The shape setting a tagged value carries: compared field by field, the
// second setting with its sign, and cleared to all zeros.
#include "gui/windows/programmer/ShapeSetting.h"

#include <gtest/gtest.h>

namespace {

TEST(ShapeSetting, EqualOnlyWhenEveryFieldIs)
{
    const CShapeSetting base(70000, 200, -3, 9);
    const struct
    {
        const char* what;
        CShapeSetting other;
        bool equal;
    } cases[] = {
        {"a copy", CShapeSetting(base), true},
        {"another shape", CShapeSetting(70001, 200, -3, 9), false},
        {"another first setting", CShapeSetting(70000, 201, -3, 9), false},
        {"the second setting's sign flipped", CShapeSetting(70000, 200, 3, 9), false},
        {"another third setting", CShapeSetting(70000, 200, -3, 8), false},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        EXPECT_EQ(base.Equals(entry.other), entry.equal);
        EXPECT_EQ(entry.other.Equals(base), entry.equal);
    }
    // The second setting keeps its sign through a copy.
    CShapeSetting assigned;
    assigned = base;
    EXPECT_EQ(assigned.GetSecond(), -3);
    EXPECT_TRUE(assigned.Equals(base));
}

TEST(ShapeSetting, ClearZeroesAllFour)
{
    CShapeSetting setting(5, 6, -7, 8);
    setting.Clear();
    EXPECT_TRUE(setting.Equals(CShapeSetting()));
    EXPECT_EQ(setting.GetShape(), 0u);
    EXPECT_EQ(setting.GetFirst(), 0);
    EXPECT_EQ(setting.GetSecond(), 0);
    EXPECT_EQ(setting.GetThird(), 0);
}

} // namespace
