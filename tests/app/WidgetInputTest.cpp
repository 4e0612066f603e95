// Presses, releases and keys pushed as SDL events reach the widgets through
// the event pump and the routing of the area tree.
#include "DummyApp.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "support/TestDialog.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Fixture that starts the dummy app for each test and keeps its main area as the root. Input goes
// through the app's event queue, while time passes for the areas only when a test calls Ticks.
class WidgetInputTest : public CDummyAppTest
{
protected:
    void SetUp() override
    {
        CDummyAppTest::SetUp();
        Start("Stagorin");
        m_root = m_app->GetMainArea();
        ASSERT_NE(m_root, nullptr);
        // The result is static, so it outlives both dialog and test; clearing it keeps a close in
        // an earlier test from passing for one here.
        CTestDialog::LastResult() = 0;
    }
    // Advances the area tree by 0.04 s a tick without pumping events, so 13 ticks are 0.52 s.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            m_root->Tick(0.04);
    }
    // Hides the base's Key, which only builds the event, hence the qualified call. Pumping at once
    // means the key has been routed when this returns.
    void Key(Uint32 type, SDL_Keycode key)
    {
        Push(CDummyAppTest::Key(type, key));
        m_app->PumpEvents();
    }

    CArea2* m_root = nullptr;
};

TEST_F(WidgetInputTest, APressAndReleaseClickASoftButtonOnce)
{
    CAreaButtonSoft* button = CAreaButtonSoft::CreateInto(m_root, false);
    // Covers x 100 to 200 and y 100 to 140: (150, 120) is inside, (250, 120) and (5, 5) are
    // outside.
    button->SetRect(CRect(100, 100, 100, 40));
    int clicks = 0;
    button->SetOnClick(&clicks, [](void* owner, CAreaButton*) { ++*static_cast<int*>(owner); });
    Push(Button(SDL_MOUSEBUTTONDOWN, 150, 120));
    m_app->PumpEvents();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(clicks, 0);
    // The release lands off the button: the press gave it the pointer.
    Push(Button(SDL_MOUSEBUTTONUP, 5, 5));
    m_app->PumpEvents();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(clicks, 1);
    // A press beside the button does not reach it.
    Push(Button(SDL_MOUSEBUTTONDOWN, 250, 120));
    // This release is over the button, yet without a press there first it must not count as a
    // click.
    Push(Button(SDL_MOUSEBUTTONUP, 150, 120));
    m_app->PumpEvents();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetInputTest, ReturnAndEscapeCloseTheDialogFromTheKeyRelease)
{
    for (const auto& [key, result] : {std::pair{SDLK_RETURN, 1}, std::pair{SDLK_ESCAPE, 2}}) {
        auto* dialog = new CTestDialog(m_root);
        m_root->OpenDialog(dialog, false);
        Key(SDL_KEYDOWN, key);
        Ticks(1);
        EXPECT_EQ(m_root->GetModalChild(), dialog);
        EXPECT_EQ(CTestDialog::LastResult(), 0);
        Key(SDL_KEYUP, key);
        EXPECT_EQ(CTestDialog::LastResult(), result);
        // The result is set during the release itself, but the dialog stops being the modal child
        // only by the next tick.
        Ticks(1);
        EXPECT_EQ(m_root->GetModalChild(), nullptr);
        CTestDialog::LastResult() = 0;
    }
}

TEST_F(WidgetInputTest, ReturnHeldHalfASecondClosesNothing)
{
    auto* dialog = new CTestDialog(m_root);
    m_root->OpenDialog(dialog, false);
    Key(SDL_KEYDOWN, SDLK_RETURN);
    // 13 ticks of 0.04 s make 0.52 s, just past the half second; 12 would make only 0.48 s.
    Ticks(13);
    Key(SDL_KEYUP, SDLK_RETURN);
    Ticks(2);
    EXPECT_EQ(CTestDialog::LastResult(), 0);
    EXPECT_EQ(m_root->GetModalChild(), dialog);
    // A short press afterwards still works.
    Key(SDL_KEYDOWN, SDLK_RETURN);
    Key(SDL_KEYUP, SDLK_RETURN);
    Ticks(1);
    EXPECT_EQ(CTestDialog::LastResult(), 1);
    EXPECT_EQ(m_root->GetModalChild(), nullptr);
}

} // namespace
