// The rename dialog over the desk's own palette proxies: opened on two
// palettes and typed into with xdotool on a real X server, it gives the
// engine one label for each, numbered after the typed text (the proxies
// change theirs only when the engine answers).
#include "XdoDriving.h"
#include "XvfbChild.h"

#include "app/App2.h"
#include "gui/dialogs/DialogRename.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

const char* const kChildFlag = "STAGORIN_RENAME_PALETTES_UNDER_XVFB";

TEST(RenamePalettesXvfb, TwoPalettesGetTheTypedLabelNumberedInTheEngine)
{
    if (!std::getenv(kChildFlag)) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run or xdotool is not installed";
        RunSelfUnderXvfb(kChildFlag, "rename-palettes-xvfb-", "1280x1024x24", "RenamePalettesXvfb.*", true);
        return;
    }

    std::string executable = "Stagorin";
    char* argv[] = {executable.data(), nullptr};
    CApp2 app(CVersionNumber(1, 4, 39), 1, argv, std::string());
    ASSERT_NE(app.GetMainArea(), nullptr);
    app.PrepareScreen();
    CProxyStagorin* hub = CApp2::GetProxyHub();
    ASSERT_NE(hub, nullptr);
    CPrxPaletteManager* palettes = hub->GetPaletteManager();
    ASSERT_NE(palettes, nullptr);
    // The engine's 256 palettes, all empty in a new show.
    ASSERT_TRUE(RunUntil(app, [&] { return palettes->GetCount() == 256; })) << palettes->GetCount();
    EXPECT_EQ(palettes->GetUsedCount(), 0);

    const std::string window = "search --sync --name '^Stagorin$'";
    ASSERT_TRUE(Xdo(window + " windowfocus --sync"));

    CPrxPalette* first = palettes->GetPalette(4);
    CPrxPalette* second = palettes->GetPalette(9);
    auto* dialog = new CDialogRename(app.GetMainArea(), palettes);
    app.GetMainArea()->OpenDialog(dialog, false);
    dialog->SetPalettes({first, second});
    EXPECT_EQ(dialog->GetKind(), CDialogRename::kPalette);
    dialog->SetNewLabel("");
    for (int frame = 0; frame < 5; ++frame)
        app.RunFrame();
    ASSERT_TRUE(Xdo("type --delay 30 'Gobo'"));
    ASSERT_TRUE(RunUntil(app, [&] { return dialog->GetNewLabel() == "Gobo"; })) << dialog->GetNewLabel();
    ASSERT_TRUE(Xdo("key Return"));

    // The engine's answers change the proxies' labels.
    EXPECT_TRUE(RunUntil(app, [&] { return first->GetLabel() == "Gobo01" && second->GetLabel() == "Gobo02"; }))
        << first->GetLabel() << " " << second->GetLabel();
    EXPECT_EQ(palettes->FindLabelled("gobo02"), second);
    EXPECT_EQ(palettes->GetUsedCount(), 2);
    EXPECT_EQ(palettes->GetUsedPalette(0), first);
    // One undo step per palette renamed.
    hub->Undo();
    EXPECT_TRUE(RunUntil(app, [&] { return second->GetLabel().empty(); })) << second->GetLabel();
    EXPECT_EQ(first->GetLabel(), "Gobo01");
}

} // namespace
