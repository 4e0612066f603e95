// The rename dialog over the desk's own cue proxies: opened on a cuelist and
// then on a cue and typed into with xdotool on a real X server, it gives the
// engine the new labels (the proxies change theirs only when the engine
// answers), and undo brings the old ones back.
#include "XdoDriving.h"
#include "XvfbChild.h"

#include "app/App2.h"
#include "gui/dialogs/DialogRename.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/cues/PrxCuelist.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

const char* const kChildFlag = "STAGORIN_RENAME_CUES_UNDER_XVFB";

// Opens the dialog, types the text and presses Return.
void TypeInto(CApp2& app, CDialogRename* dialog, const std::string& text)
{
    dialog->SetNewLabel("");
    for (int frame = 0; frame < 5; ++frame)
        app.RunFrame();
    ASSERT_TRUE(Xdo("type --delay 30 '" + text + "'"));
    ASSERT_TRUE(RunUntil(app, [&] { return dialog->GetNewLabel() == text; })) << dialog->GetNewLabel();
    ASSERT_TRUE(Xdo("key Return"));
}

TEST(RenameCuesXvfb, ACuelistAndACueGetTheTypedLabelsInTheEngine)
{
    if (!std::getenv(kChildFlag)) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run or xdotool is not installed";
        RunSelfUnderXvfb(kChildFlag, "rename-cues-xvfb-", "1280x1024x24", "RenameCuesXvfb.*", true);
        return;
    }

    std::string executable = "Stagorin";
    char* argv[] = {executable.data(), nullptr};
    CApp2 app(CVersionNumber(1, 4, 39), 1, argv, std::string());
    ASSERT_NE(app.GetMainArea(), nullptr);
    app.PrepareScreen();
    CProxyStagorin* hub = CApp2::GetProxyHub();
    ASSERT_NE(hub, nullptr);
    CPrxCueManager* cues = hub->GetCueManager();
    ASSERT_NE(cues, nullptr);

    // A cuelist of two cues, made through the proxies.
    const int32_t before = cues->GetCount();
    cues->AddCuelist(-1, "Wash");
    ASSERT_TRUE(RunUntil(app, [&] { return cues->GetCount() == before + 1; })) << cues->GetCount();
    CPrxCuelist* cuelist = cues->GetCuelist(before);
    ASSERT_TRUE(RunUntil(app, [&] { return cuelist->GetLabel() == "Wash"; })) << cuelist->GetLabel();
    cuelist->AddCue(false);
    cuelist->AddCue(false);
    ASSERT_TRUE(RunUntil(app, [&] { return cuelist->GetCount() == 2; }));
    CPrxCue* cue = cuelist->GetCue(1);
    const size_t steps = hub->GetUndoCount();

    const std::string window = "search --sync --name '^Stagorin$'";
    ASSERT_TRUE(Xdo(window + " windowfocus --sync"));

    auto* dialog = new CDialogRename(app.GetMainArea(), cues);
    app.GetMainArea()->OpenDialog(dialog, false);
    dialog->SetCuelist(cuelist);
    EXPECT_EQ(dialog->GetKind(), CDialogRename::kCuelist);
    TypeInto(app, dialog, "Stage");
    EXPECT_TRUE(RunUntil(app, [&] { return cuelist->GetLabel() == "Stage"; })) << cuelist->GetLabel();
    EXPECT_EQ(cues->FindLabelled("stage"), cuelist);

    auto* cueDialog = new CDialogRename(app.GetMainArea(), cuelist);
    app.GetMainArea()->OpenDialog(cueDialog, false);
    cueDialog->SetCue(cue);
    EXPECT_EQ(cueDialog->GetKind(), CDialogRename::kCue);
    TypeInto(app, cueDialog, "Blackout");
    EXPECT_TRUE(RunUntil(app, [&] { return cue->GetLabel() == "Blackout"; })) << cue->GetLabel();
    EXPECT_EQ(cuelist->FindLabelled("BLACKOUT"), cue);
    EXPECT_EQ(hub->GetUndoCount(), steps + 2);

    // Undo takes the cue's label back, then the cuelist's.
    hub->Undo();
    EXPECT_TRUE(RunUntil(app, [&] { return cue->GetLabel().empty(); })) << cue->GetLabel();
    hub->Undo();
    EXPECT_TRUE(RunUntil(app, [&] { return cuelist->GetLabel() == "Wash"; })) << cuelist->GetLabel();
}

} // namespace
