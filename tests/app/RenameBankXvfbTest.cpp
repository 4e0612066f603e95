// The rename dialog over the desk's own playback-bank proxy: opened on the
// first fader bank and typed into with xdotool on a real X server, it gives
// the engine the typed label (the proxy changes its own only when the
// engine answers), and the hub's undo gives the old label back.
#include "XdoDriving.h"
#include "XvfbChild.h"

#include "app/App2.h"
#include "gui/dialogs/DialogRename.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

const char* const kChildFlag = "STAGORIN_RENAME_BANK_UNDER_XVFB";

TEST(RenameBankXvfb, TheTypedLabelReachesTheEngineAndUndoRestoresIt)
{
    if (!std::getenv(kChildFlag)) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run or xdotool is not installed";
        RunSelfUnderXvfb(kChildFlag, "rename-bank-xvfb-", "1280x1024x24", "RenameBankXvfb.*", true);
        return;
    }

    std::string executable = "Stagorin";
    char* argv[] = {executable.data(), nullptr};
    CApp2 app(CVersionNumber(1, 4, 39), 1, argv, std::string());
    ASSERT_NE(app.GetMainArea(), nullptr);
    app.PrepareScreen();
    CProxyStagorin* hub = CApp2::GetProxyHub();
    ASSERT_NE(hub, nullptr);
    CPrxPlaybackManager* playbacks = hub->GetPlaybackManager();
    ASSERT_NE(playbacks, nullptr);
    ASSERT_TRUE(RunUntil(app, [&] { return playbacks->GetBankCount(0) >= 1; }));
    CPrxPlaybackBank* bank = playbacks->GetBank(0, 0);
    ASSERT_NE(bank, nullptr);
    const std::string before = bank->GetLabel();

    const std::string window = "search --sync --name '^Stagorin$'";
    ASSERT_TRUE(Xdo(window + " windowfocus --sync"));

    auto* dialog = new CDialogRename(app.GetMainArea(), playbacks);
    app.GetMainArea()->OpenDialog(dialog, false);
    dialog->SetBank(bank);
    EXPECT_EQ(dialog->GetKind(), CDialogRename::kBank);
    dialog->SetNewLabel("");
    for (int frame = 0; frame < 5; ++frame)
        app.RunFrame();
    ASSERT_TRUE(Xdo("type --delay 30 'Movers'"));
    ASSERT_TRUE(RunUntil(app, [&] { return dialog->GetNewLabel() == "Movers"; })) << dialog->GetNewLabel();
    ASSERT_TRUE(Xdo("key Return"));

    // The engine's answer changes the proxy's label.
    EXPECT_TRUE(RunUntil(app, [&] { return bank->GetLabel() == "Movers"; })) << bank->GetLabel();
    EXPECT_EQ(playbacks->FindLabelled("MOVERS"), bank);
    ASSERT_TRUE(hub->CanUndo());
    hub->Undo();
    EXPECT_TRUE(RunUntil(app, [&] { return bank->GetLabel() == before; })) << bank->GetLabel();
}

} // namespace
