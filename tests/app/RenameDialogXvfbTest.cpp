// The rename dialog over the desk's own proxies: opened on a fixture, a
// universe and a group, typed into with xdotool on a real X server, it gives
// the engine the new labels (the proxies change theirs only when the engine
// answers).
#include "XdoDriving.h"
#include "XvfbChild.h"

#include "app/App2.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/dialogs/DialogRename.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/universes/PrxUniverse.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "utils/argument/Argument.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Runs in two passes of the same test. The first pass, without the flag in its environment, only
// checks for the tools and starts the test program again on a virtual X server; the second finds
// the flag and does the real work. That pass builds the desk, waits for the engine to fill the
// proxies, then takes a table of objects through one shared sequence of open, clear, type, confirm
// and wait. Frames run only when the test asks for them, so each wait on the engine goes through
// RunUntil.
const char* const kChildFlag = "STAGORIN_RENAME_DIALOG_UNDER_XVFB";

TEST(RenameDialogXvfb, RenamesAFixtureAUniverseAndAGroupInTheEngine)
{
    if (!std::getenv(kChildFlag)) {
        // The shell's && gives status 0 only if both tools are found, so either one missing skips
        // the test instead of failing it.
        if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run or xdotool is not installed";
        RunSelfUnderXvfb(kChildFlag, "rename-xvfb-", "1280x1024x24", "RenameDialogXvfb.*", true);
        return;
    }

    std::string executable = "Stagorin";
    char* argv[] = {executable.data(), nullptr};
    CApp2 app(CVersionNumber(1, 4, 39), 1, argv, std::string());
    ASSERT_NE(app.GetMainArea(), nullptr);
    app.PrepareScreen();
    CProxyStagorin* hub = CApp2::GetProxyHub();
    ASSERT_NE(hub, nullptr);
    CPrxFixtureManager* fixtures = hub->GetFixtureManager();
    CPrxUniverseManager* universes = hub->GetUniverseManager();
    CPrxGroupManager* groups = hub->GetGroupManager();

    // A new show: its universes, one fixture patched by macro.
    ASSERT_TRUE(RunUntil(app, [&] { return universes->GetCount() > 0; }));
    CMacro add(EObjectType::FixtureManager, ECommand::Add);
    add.SetValue(CArgument::CArgumentOfString("\"Generic\" \"Dimmer\" \"1 channel\" \"-1\""));
    CMacroBatch batch;
    batch.Add(add);
    hub->Send(batch);
    // Both counts must be up before index 0 of each manager is read below.
    ASSERT_TRUE(RunUntil(app, [&] { return fixtures->GetCount(false) == 1 && groups->GetCount() > 0; }));

    // The anchors match only a window titled exactly Stagorin, and --sync makes xdotool wait for
    // it. Without the focus the typed keys would not reach the desk.
    const std::string window = "search --sync --name '^Stagorin$'";
    ASSERT_TRUE(Xdo(window + " windowfocus --sync"));

    // One case of the rename: the dialog is built on the context, pointed at the object by set,
    // and the object's own label is checked at the end.
    struct Row
    {
        const char* name;
        CLabelledObject* object;
        CLabelContext* context;
        std::function<void(CDialogRename&)> set;
        const char* typed;
    };
    CPrxFixture* fixture = fixtures->GetFixture(0, false);
    CPrxUniverse* universe = universes->GetUniverse(0);
    CPrxGroup* group = groups->GetGroup(0);
    const Row rows[] = {
        {"fixture", fixture, fixtures, [&](CDialogRename& d) { d.SetFixture(fixture); }, "Front wash"},
        {"universe", universe, universes, [&](CDialogRename& d) { d.SetUniverses({universe}); }, "Stage left"},
        {"group", group, groups, [&](CDialogRename& d) { d.SetGroup({group}); }, "Backs"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* dialog = new CDialogRename(app.GetMainArea(), row.context);
        app.GetMainArea()->OpenDialog(dialog, false);
        row.set(*dialog);
        // Emptied first because the wait below compares the whole label, so text left in the field
        // would keep it from matching.
        dialog->SetNewLabel("");
        for (int frame = 0; frame < 5; ++frame)
            app.RunFrame();
        // The single quotes keep a label with a space, such as Front wash, one argument; a label
        // holding a single quote would break the command.
        ASSERT_TRUE(Xdo(std::string("type --delay 30 '") + row.typed + "'"));
        ASSERT_TRUE(RunUntil(app, [&] { return dialog->GetNewLabel() == row.typed; })) << dialog->GetNewLabel();
        ASSERT_TRUE(Xdo("key Return"));
        // The engine's answer changes the proxy's label.
        EXPECT_TRUE(RunUntil(app, [&] { return row.object->GetLabel() == row.typed; })) << row.object->GetLabel();
    }
    // Typed as Front wash and found as front WASH: the lookup must ignore case and return the very
    // proxy that was renamed.
    EXPECT_EQ(fixtures->FindLabelled("front WASH"), fixture);
    EXPECT_EQ(universes->FindLabelled("Stage left"), universe);
    EXPECT_EQ(groups->FindLabelled("backs"), group);
}

} // namespace
