/*
 * Checks that closing a CWindow keeps the given result and also reports the window to an owner
 * once one is registered, and that a CAreaCleaner is unbuffered and 100 by 100 even under a 400 by
 * 300 parent.
 */
#include "gui/AreaCleaner.h"
#include "gui/Window.h"

#include <gtest/gtest.h>

namespace {

TEST(Window, CloseStoresTheResultAndTellsARegisteredOwner)
{
    CArea2 parent(nullptr, false, 400, 300);
    CWindow window(&parent, 320, 200);
    EXPECT_FALSE(window.IsBuffered());
    EXPECT_EQ(window.GetWidth(), 320);
    EXPECT_EQ(window.GetHeight(), 200);
    EXPECT_EQ(window.GetCloseResult(), 13);

    window.Close(2);
    EXPECT_EQ(window.GetCloseResult(), 2) << "without an owner only the result is kept";

    struct Owner
    {
        int calls = 0;
        CWindow* seen = nullptr;
    } owner;
    // SetOnClose takes a plain function and a void pointer, so the lambda captures nothing and
    // gets its state back by the cast.
    window.SetOnClose(&owner, [](void* o, CWindow* w) {
        auto* self = static_cast<Owner*>(o);
        ++self->calls;
        self->seen = w;
    });
    window.Close(13);
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(owner.seen, &window);
    EXPECT_EQ(window.GetCloseResult(), 13);
}

TEST(Window, TheCleanerIsAPlainAreaOfTheDefaultSize)
{
    CArea2 parent(nullptr, false, 400, 300);
    CAreaCleaner cleaner(&parent);
    EXPECT_FALSE(cleaner.IsBuffered());
    EXPECT_EQ(cleaner.GetWidth(), 100);
    EXPECT_EQ(cleaner.GetHeight(), 100);
}

} // namespace
