// The four value dialogs on a real X server, each opened by a small opening
// area on the desk's screen over the desk's own mirrors and gobo libraries,
// and worked with xdotool as an operator works them: rows pressed and
// double-clicked, arrow keys, Center, Return and Escape. The opening area
// reads each answer as an opener does when the dialog closes.
#include "DeskRun.h"
#include "XvfbChild.h"

#include "app/App2.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/values/DialogCoordinate.h"
#include "gui/windows/values/DialogGobo.h"
#include "gui/windows/values/DialogSelectAttribute.h"
#include "gui/windows/values/DialogSelectPalette.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/libraries/PrxGoboLibrary.h"
#include "proxy/libraries/PrxGoboManager.h"
#include "proxy/palettes/PrxPalette.h"
#include "proxy/palettes/PrxPaletteManager.h"
#include "proxy/universes/PrxUniverseManager.h"
#include "utils/argument/Argument.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const char* const kChildFlag = "STAGORIN_VALUE_DIALOGS_UNDER_XVFB";

// An area of the desk's screen that opens a dialog and keeps what the
// dialog answered when it closed.
class COpener : public CArea2
{
public:
    explicit COpener(CArea2* parent) : CArea2(parent, false, 1000, 700) {}

    void OnDialogClosed(CArea2* dialog, std::int32_t result) override
    {
        ++closed;
        this->result = result;
        if (result != 1)
            return;
        if (auto* attribute = dynamic_cast<CDialogSelectAttribute*>(dialog))
            chosenAttribute = attribute->GetAttribute();
        else if (auto* palette = dynamic_cast<CDialogSelectPalette*>(dialog))
            chosenPalette = palette->GetPalette();
        else if (auto* coordinate = dynamic_cast<CDialogCoordinate*>(dialog))
            chosenCoordinate = coordinate->GetCoordinate();
        else if (auto* gobo = dynamic_cast<CDialogGobo*>(dialog))
            chosenGobo = gobo->GetValue();
    }

    int closed = 0;
    std::int32_t result = 0;
    std::uint32_t chosenAttribute = 60;
    CPrxPalette* chosenPalette = nullptr;
    CCoordinate chosenCoordinate;
    std::string chosenGobo;
};

void AnswerEachValueDialog()
{
    desktest::DeskRun desk;
    CApp2& app = desk.app;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CArea2* main = desk.main;
    CProxyStagorin* hub = desk.hub;
    CPrxPaletteManager& palettes = *hub->GetPaletteManager();

    // A new show with two palettes in use.
    ASSERT_TRUE(desk.RunUntil([&] { return hub->GetUniverseManager()->GetCount() > 0 && palettes.GetCount() == 256; }));
    palettes.GetPalette(0)->SetLabel("Warm");
    palettes.GetPalette(3)->SetLabel("Cool");
    ASSERT_TRUE(desk.RunUntil([&] { return palettes.GetNonEmptyCount() == 2; }));
    CPrxGoboLibrary* patterns = hub->GetGoboManager()->FindLibraryByFolder("Patterns");
    ASSERT_NE(patterns, nullptr);

    // The opener stands alone on the screen and takes the keys.
    for (int i = 0; i < main->GetChildCount(); ++i)
        main->GetChild(i)->SetVisible(false);
    auto* opener = new COpener(main);
    opener->SetRect(CRect(140, 50, 1000, 700));
    main->AddChild(opener);
    opener->SetVisible(true);
    main->SetFocus(opener);

    ASSERT_NO_FATAL_FAILURE(desk.Focus(0.0));
    const auto click = [&](const CPoint& point) { return desk.Click(point); };
    const auto doubleClick = [&](const CPoint& point) { return Xdo(desk.At(point) + " click --repeat 2 --delay 60 1"); };
    // Opens the dialog and lets the screen show it.
    const auto open = [&](auto* dialog) {
        opener->OpenDialog(dialog, false);
        for (int frame = 0; frame < 5; ++frame)
            app.RunFrame();
        return dialog;
    };
    const auto closedWith = [&](int closed, std::int32_t result) {
        return desk.RunUntil([&] { return opener->closed == closed && opener->result == result; });
    };

    // Select-attribute: a press on "Dimmer" and Return; a double click on
    // "Shape"; Escape.
    auto* attribute = open(new CDialogSelectAttribute(opener));
    ASSERT_TRUE(click(CellMiddle(attribute->GetGrid(), 0, 3)));
    ASSERT_TRUE(desk.RunUntil([&] { return attribute->GetAttribute() == 3; })) << attribute->GetAttribute();
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(closedWith(1, 1));
    EXPECT_EQ(opener->chosenAttribute, 3u);
    attribute = open(new CDialogSelectAttribute(opener));
    ASSERT_TRUE(doubleClick(CellMiddle(attribute->GetGrid(), 0, 1)));
    ASSERT_TRUE(closedWith(2, 1));
    EXPECT_EQ(opener->chosenAttribute, 1u);
    open(new CDialogSelectAttribute(opener));
    ASSERT_TRUE(Xdo("key Escape"));
    ASSERT_TRUE(closedWith(3, 2));

    // Select-palette: "Cool" pressed and Ok clicked; "Warm" double-clicked.
    auto* palette = open(new CDialogSelectPalette(opener, hub));
    ASSERT_TRUE(click(CellMiddle(palette->GetGrid(), 1, 1)));
    ASSERT_TRUE(desk.RunUntil([&] { return palette->GetOkButton()->IsEnabled(); }));
    ASSERT_TRUE(click(Middle(palette->GetOkButton())));
    ASSERT_TRUE(closedWith(4, 1));
    EXPECT_EQ(opener->chosenPalette, palettes.GetPalette(3));
    palette = open(new CDialogSelectPalette(opener, hub));
    ASSERT_TRUE(doubleClick(CellMiddle(palette->GetGrid(), 1, 0)));
    ASSERT_TRUE(closedWith(5, 1));
    EXPECT_EQ(opener->chosenPalette, palettes.GetPalette(0));

    // Coordinate: four Right presses, Center, two Up presses, Return.
    auto* coordinate = open(new CDialogCoordinate(opener));
    coordinate->SetCoordinate(CCoordinate(0, 0));
    ASSERT_TRUE(Xdo("key --delay 40 Right Right Right Right"));
    ASSERT_TRUE(desk.RunUntil([&] { return coordinate->GetReadout()->GetText() == "10% : 0%"; }))
        << coordinate->GetReadout()->GetText();
    ASSERT_TRUE(click(Middle(coordinate->GetCenterButton())));
    ASSERT_TRUE(desk.RunUntil([&] { return coordinate->GetReadout()->GetText() == "0% : 0%"; }));
    ASSERT_TRUE(Xdo("key --delay 40 Up Up"));
    ASSERT_TRUE(desk.RunUntil([&] { return coordinate->GetReadout()->GetText() == "0% : 5%"; }))
        << coordinate->GetReadout()->GetText();
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(closedWith(6, 1));
    EXPECT_FLOAT_EQ(opener->chosenCoordinate.GetX(), 0);
    EXPECT_FLOAT_EQ(opener->chosenCoordinate.GetY(), 0.05f);

    // Gobo: the library "Patterns", its last gobo, Return; then an empty
    // cell double-clicked leaves the dialog open until Escape.
    auto* gobo = open(new CDialogGobo(opener, hub));
    ASSERT_TRUE(click(CellMiddle(gobo->GetLibraryList(), 0, patterns->GetIndex())));
    ASSERT_TRUE(desk.RunUntil([&] { return gobo->GetLibrary() == patterns; }));
    ASSERT_TRUE(click(CellMiddle(gobo->GetGoboList(), 2, 1)));
    ASSERT_TRUE(desk.RunUntil([&] { return gobo->GetValue() == "PA_STARS"; })) << gobo->GetValue();
    ASSERT_TRUE(Xdo("key Return"));
    ASSERT_TRUE(closedWith(7, 1));
    EXPECT_EQ(opener->chosenGobo, "PA_STARS");
    gobo = open(new CDialogGobo(opener, hub));
    gobo->SetValue("pa_dots");
    ASSERT_TRUE(doubleClick(CellMiddle(gobo->GetGoboList(), 1, 2)));
    ASSERT_TRUE(desk.RunUntil([&] { return gobo->GetGobo() == nullptr; }));
    for (int frame = 0; frame < 10; ++frame)
        app.RunFrame();
    EXPECT_EQ(opener->closed, 7);
    EXPECT_EQ(opener->GetModalChild(), gobo);
    EXPECT_FALSE(gobo->GetOkButton()->IsEnabled());
    ASSERT_TRUE(Xdo("key Escape"));
    ASSERT_TRUE(closedWith(8, 2));
}

TEST(ValueDialogsXvfb, EachValueDialogAnswersItsOpenerFromThePointerAndKeys)
{
    DriveTheDeskUnderXvfb(kChildFlag, "value-dialogs-xvfb-", "1280x800x24", "ValueDialogsXvfb.*", false,
                          AnswerEachValueDialog);
}

} // namespace
