// The rename dialog over the matrix and pattern proxies of the desk: opened
// on a matrix layer, a pattern page and a pattern, typed into with xdotool
// on a real X server and confirmed with Return, it gives the engine the new
// labels, and the proxies show them once the engine answers. A label a
// sibling already holds is refused in the dialog and reaches no proxy.
#include "XdoDriving.h"
#include "XvfbChild.h"

#include "app/App2.h"
#include "gui/dialogs/DialogRename.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaLabel.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixLayer.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternManager.h"
#include "proxy/patterns/PrxPatternPage.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

const char* const kChildFlag = "STAGORIN_RENAME_LAYER_PATTERN_UNDER_XVFB";

TEST(RenameLayerPatternXvfb, RenamesALayerAPageAndAPatternInTheEngine)
{
    if (!std::getenv(kChildFlag)) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run or xdotool is not installed";
        RunSelfUnderXvfb(kChildFlag, "rename-layer-xvfb-", "1280x1024x24", "RenameLayerPatternXvfb.*", true);
        return;
    }

    std::string executable = "Stagorin";
    char* argv[] = {executable.data(), nullptr};
    CApp2 app(CVersionNumber(1, 4, 39), 1, argv, std::string());
    ASSERT_NE(app.GetMainArea(), nullptr);
    app.PrepareScreen();
    CProxyStagorin* hub = CApp2::GetProxyHub();
    ASSERT_NE(hub, nullptr);
    CPrxMatrix* matrix = hub->GetMatrix();
    CPrxPatternManager* library = hub->GetPatternManager();
    ASSERT_NE(matrix, nullptr);
    ASSERT_NE(library, nullptr);

    // A new show holds the default page of patterns; one layer is added.
    ASSERT_TRUE(RunUntil(app, [&] {
        return library->GetPageCount() > 0 && library->GetPage(0)->GetPatternCount() > 1 &&
               library->GetPage(0)->GetPattern(1)->GetLabel() != "Unknown";
    }));
    matrix->AddLayer();
    ASSERT_TRUE(RunUntil(app, [&] { return matrix->GetLayerCount() == 1 && !matrix->GetLayer(0)->GetLabel().empty(); }));

    const std::string window = "search --sync --name '^Stagorin$'";
    ASSERT_TRUE(Xdo(window + " windowfocus --sync"));

    struct Row
    {
        const char* name;
        CLabelledObject* object;
        CLabelContext* context;
        std::function<void(CDialogRename&)> set;
        const char* typed;
    };
    CPrxMatrixLayer* layer = matrix->GetLayer(0);
    CPrxPatternPage* page = library->GetPage(0);
    CPrxPattern* pattern = page->GetPattern(1);
    const Row rows[] = {
        {"layer", layer, matrix, [&](CDialogRename& d) { d.SetLayer(layer); }, "Backdrop"},
        {"page", page, library, [&](CDialogRename& d) { d.SetPatternPages({page}); }, "Looks"},
        {"pattern", pattern, page, [&](CDialogRename& d) { d.SetPattern(pattern, page); }, "Slow fade"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* dialog = new CDialogRename(app.GetMainArea(), row.context);
        app.GetMainArea()->OpenDialog(dialog, false);
        row.set(*dialog);
        dialog->SetNewLabel("");
        for (int frame = 0; frame < 5; ++frame)
            app.RunFrame();
        ASSERT_TRUE(Xdo(std::string("type --delay 30 '") + row.typed + "'"));
        ASSERT_TRUE(RunUntil(app, [&] { return dialog->GetNewLabel() == row.typed; })) << dialog->GetNewLabel();
        ASSERT_TRUE(Xdo("key Return"));
        EXPECT_TRUE(RunUntil(app, [&] { return row.object->GetLabel() == row.typed; })) << row.object->GetLabel();
    }
    EXPECT_EQ(matrix->FindLabelled("BACKDROP"), layer);
    EXPECT_EQ(library->FindLabelled("looks"), page);
    EXPECT_EQ(page->FindLabelled("slow FADE"), pattern);

    // A sibling of each is opened and given that label in another case: the
    // dialog refuses it with its own text, and Return renames nothing.
    matrix->AddLayer();
    library->AddPage(-1);
    ASSERT_TRUE(RunUntil(app, [&] {
        return matrix->GetLayerCount() == 2 && !matrix->GetLayer(1)->GetLabel().empty() &&
               library->GetPageCount() >= 2 && !library->GetPage(library->GetPageCount() - 1)->GetLabel().empty();
    }));
    CLabelledObject* otherLayer = matrix->GetLayer(1);
    CLabelledObject* otherPage = library->GetPage(library->GetPageCount() - 1);
    CLabelledObject* otherPattern = page->GetPattern(2);
    const Row siblings[] = {
        {"layer", otherLayer, matrix, [&](CDialogRename& d) { d.SetLayer(otherLayer); }, "BACKDROP"},
        {"page", otherPage, library, [&](CDialogRename& d) { d.SetPatternPages({otherPage}); }, "looks"},
        {"pattern", otherPattern, page, [&](CDialogRename& d) { d.SetPattern(otherPattern, page); }, "slow FADE"},
    };
    for (const Row& row : siblings) {
        SCOPED_TRACE(std::string("sibling ") + row.name);
        const std::string before = row.object->GetLabel();
        auto* dialog = new CDialogRename(app.GetMainArea(), row.context);
        app.GetMainArea()->OpenDialog(dialog, false);
        row.set(*dialog);
        dialog->SetNewLabel("");
        for (int frame = 0; frame < 5; ++frame)
            app.RunFrame();
        ASSERT_TRUE(Xdo(std::string("type --delay 30 '") + row.typed + "'"));
        ASSERT_TRUE(RunUntil(app, [&] { return dialog->GetNewLabel() == row.typed; })) << dialog->GetNewLabel();
        EXPECT_TRUE(dialog->IsInvalid());
        EXPECT_NE(dialog->GetStatusLabel()->GetText().find("Invalid label"), std::string::npos)
            << dialog->GetStatusLabel()->GetText();
        EXPECT_TRUE(dialog->GetStatusLabel()->IsVisible());
        EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
        ASSERT_TRUE(Xdo("key Return"));
        for (int frame = 0; frame < 25; ++frame) {
            SDL_Delay(20);
            app.RunFrame();
        }
        EXPECT_EQ(row.object->GetLabel(), before) << "renamed in spite of the refusal";
        // The typed label changed to one no sibling holds is taken.
        ASSERT_TRUE(Xdo("type --delay 30 ' 2'"));
        ASSERT_TRUE(RunUntil(app, [&] { return !dialog->IsInvalid(); })) << dialog->GetNewLabel();
        ASSERT_TRUE(Xdo("key Return"));
        EXPECT_TRUE(RunUntil(app, [&] { return row.object->GetLabel() == std::string(row.typed) + " 2"; }))
            << row.object->GetLabel();
    }
}

} // namespace
