// The personality dialog over the program's personality mirrors on the real
// engine thread: the type-ahead search, the loading row, the confirm rules
// (a pick counts only under the picked manufacturer and model), the
// channel-count texts, the cursor keys and the count keys.
#include "../MainScreenEngine.h"

#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaUpDownDual.h"
#include "gui/widgets/GridColumns.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/patch/DialogPersonality.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersModel.h"
#include "proxy/personality/PrxSelectionPersManufacturer.h"
#include "proxy/personality/PrxSelectionPersMode.h"
#include "proxy/personality/PrxSelectionPersModel.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

using namespace mainscreen_test;

namespace {

class DialogPersonalityTest : public ::testing::Test
{
protected:
    DialogPersonalityTest()
        : library(*rig.hub.GetPersManager())
        , manufacturers(*rig.hub.GetSelectionPersManufacturer())
        , models(*rig.hub.GetSelectionPersModel())
        , modes(*rig.hub.GetSelectionPersMode())
        , root(nullptr, false, 1280, 600)
    {
        root.SetVisible(true);
        EXPECT_TRUE(rig.FramesUntil([&] {
            return library.FindFactoryManufacturer("Test Units B") &&
                   library.FindFactoryManufacturer("Test Fixtures") && library.FindFactoryManufacturer("Test Units A");
        }));
    }

    CDialogPersonality* Open(bool addMode)
    {
        auto* dialog = new CDialogPersonality(&root, &rig.hub, addMode);
        root.OpenDialog(dialog, false);
        return dialog;
    }

    bool Until(const std::function<bool()>& done)
    {
        return rig.FramesUntil(done, [&] { root.Tick(0.04); });
    }

    void Key(int key)
    {
        bool down = false;
        root.KeyDown(key, down);
        bool up = false;
        root.KeyUp(key, up);
        EXPECT_TRUE(down && up) << "key " << key;
    }

    void Type(const std::string& text)
    {
        for (char c : text)
            Key(c);
    }

    static std::string Hint(const std::string& tail) { return CAreaServices::Translate("manufacturer", true) + " " + tail; }

    CPrxPersManufacturer* Loaded(const char* label)
    {
        CPrxPersManufacturer* manufacturer = library.FindFactoryManufacturer(label);
        if (!manufacturer)
            return nullptr;
        manufacturers.Set(manufacturer);
        if (manufacturer->GetState() != 1)
            manufacturer->Load();
        const bool loaded = Until([&] {
            if (manufacturer->GetState() != 1 || manufacturer->GetCountModel() == 0)
                return false;
            for (std::uint32_t m = 0; m < manufacturer->GetCountModel(); ++m)
                if (manufacturer->GetModel(int(m))->GetLabel().empty())
                    return false;
            return true;
        });
        // The modes and channels follow the labels.
        rig.RunFrames(60);
        return loaded ? manufacturer : nullptr;
    }

    widget_test::InstalledResources resources;
    MainScreenEngine rig;
    CPrxPersManager& library;
    CPrxSelectionPersManufacturer& manufacturers;
    CPrxSelectionPersModel& models;
    CPrxSelectionPersMode& modes;
    CArea2 root;
};

TEST_F(DialogPersonalityTest, TypingPicksAManufacturerAndTheHintComesBack)
{
    CDialogPersonality* dialog = Open(true);
    EXPECT_EQ(dialog->GetHeaderText(0, 0), Hint("[search]"));
    Type("test u");
    ASSERT_NE(dialog->PickedManufacturer(), nullptr);
    EXPECT_EQ(dialog->PickedManufacturer()->GetLabel(), "Test Units A");
    EXPECT_EQ(dialog->GetHeaderText(0, 0), Hint("[test u...]"));
    Type("nits b");
    EXPECT_EQ(dialog->PickedManufacturer()->GetLabel(), "Test Units B");
    // Backspace searches again.
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(dialog->GetSearchText(), "test units ");
    EXPECT_EQ(dialog->PickedManufacturer()->GetLabel(), "Test Units A");
    // Two seconds after the last key the hint is back.
    for (int i = 0; i < 50; ++i)
        root.Tick(0.04);
    EXPECT_EQ(dialog->GetSearchText(), "test units ");
    root.Tick(0.04);
    EXPECT_EQ(dialog->GetSearchText(), "");
    EXPECT_EQ(dialog->GetHeaderText(0, 0), Hint("[search]"));
    // A text after every label picks nothing and keeps the pick.
    Type("z");
    EXPECT_EQ(dialog->PickedManufacturer()->GetLabel(), "Test Units A");
    EXPECT_EQ(dialog->GetHeaderText(0, 0), Hint("[z...]"));
}

// The manufacturers' title with its search hint shows whole in the dialog
// as the desk sizes it at 1024 x 768 (its column kept the grid's first
// width and read "MA...h]"), the room taken from the models, whose own
// title and channel column still show.
TEST_F(DialogPersonalityTest, TheManufacturersTitleShowsWholeAtTheSmallestScreen)
{
    for (const bool addMode : {true, false}) {
        CDialogPersonality* dialog = Open(addMode);
        dialog->SetRect(CRect(0, 0, 800, 300));
        CAreaGrid& list = *dialog->GetManufacturerList();
        EXPECT_GE(list.GetColumnWidth(0), grid_columns::NeededWidth(list, 0)) << addMode;
        EXPECT_LE(list.GetColumnWidth(0), list.GetWidth() - list.GetScrollbarWidth() - 2) << addMode;
        CAreaGrid& models = *dialog->GetModelList();
        EXPECT_EQ(models.GetX(), list.GetRect().GetRight() + 4);
        EXPECT_GE(models.GetColumnWidth(0), grid_columns::NeededWidth(models, 0)) << addMode;
        EXPECT_LE(dialog->GetModeList()->GetRect().GetRight(), 800);
    }
}

TEST_F(DialogPersonalityTest, ModelsShowLoadingUntilTheManufacturerLoads)
{
    CPrxPersManufacturer* units = library.FindFactoryManufacturer("Test Units B");
    ASSERT_NE(units, nullptr);
    ASSERT_NE(units->GetState(), 1);
    CDialogPersonality* dialog = Open(true);
    manufacturers.Set(units);
    dialog->Refresh();
    EXPECT_EQ(dialog->GetModelList()->GetRowCount(), 1u);
    EXPECT_EQ(dialog->GetCellText(1, 0, 0), "Loading...");
    ASSERT_TRUE(Until([&] { return dialog->GetModelList()->GetRowCount() == 17u; }));
    EXPECT_EQ(dialog->GetCellText(1, 0, 0), units->GetModel(0)->GetLabel());
}

TEST_F(DialogPersonalityTest, ConfirmNeedsAModelAndItsModeUnderThePickedOnes)
{
    CPrxPersManufacturer* fixtures = Loaded("Test Fixtures");
    ASSERT_NE(fixtures, nullptr);
    CDialogPersonality* dialog = Open(true);
    EXPECT_FALSE(dialog->GetConfirmButton()->IsEnabled());

    CPrxPersModel* spot = fixtures->FindModel("Spot 16");
    CPrxPersModel* head = fixtures->FindModel("Head 20");
    CPrxPersModel* bar = fixtures->FindModel("Pixel Bar 12");
    ASSERT_TRUE(spot && head && bar);
    ASSERT_EQ(spot->GetCountMode(), 0u);
    models.Set(spot);
    EXPECT_TRUE(dialog->GetConfirmButton()->IsEnabled()) << "no modes: no mode needed";
    models.Set(head);
    EXPECT_FALSE(dialog->GetConfirmButton()->IsEnabled());
    modes.Set(head->GetMode(0));
    EXPECT_TRUE(dialog->GetConfirmButton()->IsEnabled());
    // A mode of another model and a model of another manufacturer do not count.
    models.Set(bar);
    EXPECT_FALSE(dialog->GetConfirmButton()->IsEnabled());
    EXPECT_EQ(dialog->PickedMode(), nullptr);
    modes.Set(bar->GetMode(0));
    ASSERT_NE(Loaded("Test Units A"), nullptr);
    EXPECT_EQ(dialog->PickedModel(), nullptr);
    EXPECT_FALSE(dialog->GetConfirmButton()->IsEnabled());

    // Channel counts: the smallest and the largest mode, or one number. The
    // bar's modes take 13, 25 and 37 channels; the spot without modes 16,
    // the head's one mode 20.
    manufacturers.Set(fixtures);
    EXPECT_EQ(dialog->GetCellText(1, 1, bar->GetIndex()), "13-37");
    EXPECT_EQ(dialog->GetCellText(1, 1, spot->GetIndex()), "16");
    EXPECT_EQ(dialog->GetCellText(1, 1, head->GetIndex()), "20");
    models.Set(bar);
    EXPECT_EQ(dialog->GetCellText(2, 1, 0), "13");
    EXPECT_EQ(dialog->GetCellText(2, 1, 2), "37");

    // A double click on a model without modes confirms it without a mode.
    models.Set(spot);
    CAreaGrid* list = dialog->GetModelList();
    const CPoint row(list->GetX() + dialog->GetX() + 20, dialog->GetY() + list->GetY() + list->GetHeaderHeight() +
                                                              spot->GetIndex() * list->GetRowHeight() + 5);
    bool handled = false;
    root.DoubleClick(0, row, 1, handled);
    EXPECT_EQ(dialog->GetDialogResult(), 1);
    EXPECT_EQ(dialog->GetPersonality().GetModel(), spot);
    EXPECT_EQ(dialog->GetPersonality().GetMode(), nullptr);
    EXPECT_EQ(dialog->GetPersonality().GetManufacturer(), fixtures);
}

TEST_F(DialogPersonalityTest, CursorKeysWrapAndCountKeysWorkInAddModeOnly)
{
    CDialogPersonality* dialog = Open(true);
    manufacturers.Clear();
    Key(SDLK_DOWN);
    EXPECT_EQ(dialog->PickedManufacturer(), nullptr) << "down with nothing picked";
    Key(SDLK_UP);
    EXPECT_EQ(dialog->PickedManufacturer(), library.GetManufacturer(int(library.GetCountManufacturer()) - 1));
    Key(SDLK_DOWN);
    EXPECT_EQ(dialog->PickedManufacturer(), library.GetManufacturer(0));
    Key(SDLK_UP);
    EXPECT_EQ(dialog->PickedManufacturer(), library.GetManufacturer(int(library.GetCountManufacturer()) - 1));

    EXPECT_EQ(dialog->GetCount(), 1u);
    Type("+++");
    EXPECT_EQ(dialog->GetCount(), 4u);
    Type("-");
    EXPECT_EQ(dialog->GetCount(), 3u);
    Key(SDLK_ESCAPE);
    EXPECT_EQ(dialog->GetDialogResult(), 2);
    root.Tick(0.04);

    CDialogPersonality* change = Open(false);
    EXPECT_EQ(change->GetSpinner(), nullptr);
    EXPECT_NE(change->GetCaptionBar(), nullptr);
    Type("+-");
    EXPECT_EQ(change->GetCount(), 0u);
    EXPECT_EQ(change->GetConfirmButton()->GetText(), "Ok");
}

} // namespace

namespace {

// The desk's way: the mirrors mirror a model's modes only while a window
// asks for them.
class DialogPersonalityOnDemand : public DialogPersonalityTest
{
protected:
    DialogPersonalityOnDemand() { library.SetModesOnDemand(true); }
};

std::vector<std::string> ModeRows(CDialogPersonality* dialog)
{
    std::vector<std::string> rows;
    for (std::uint32_t row = 0; row < dialog->GetModeList()->GetRowCount(); ++row)
        rows.push_back(dialog->GetCellText(2, 0, std::int32_t(row)) + " " +
                       dialog->GetCellText(2, 1, std::int32_t(row)));
    return rows;
}

} // namespace

// With no mode mirrored the models show the channel counts they show with
// every mode mirrored. The picked model's modes are listed in order with
// their counts; picking another lets them go. A confirmed choice keeps its
// model's modes after the dialog goes, for the fixtures patched with it.
TEST_F(DialogPersonalityOnDemand, ThePickedModelsModesAreListedInOrderAndAConfirmedModelKeepsThem)
{
    const std::size_t mirrors = CPrxPersMode::CountModeMirrors();
    CPrxPersManufacturer* fixtures = Loaded("Test Fixtures");
    ASSERT_NE(fixtures, nullptr);
    CPrxPersModel* spot = fixtures->FindModel("Spot 16");
    CPrxPersModel* head = fixtures->FindModel("Head 20");
    CPrxPersModel* bar = fixtures->FindModel("Pixel Bar 12");
    ASSERT_TRUE(spot && head && bar);
    ASSERT_TRUE(Until([&] { return bar->GetCountMode() == 3 && !bar->IsConfirmationPending(); }));
    EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors);

    CDialogPersonality* dialog = Open(true);
    manufacturers.Set(fixtures);
    EXPECT_EQ(dialog->GetCellText(1, 1, bar->GetIndex()), "13-37");
    EXPECT_EQ(dialog->GetCellText(1, 1, spot->GetIndex()), "16");
    EXPECT_EQ(dialog->GetCellText(1, 1, head->GetIndex()), "20");
    EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors);

    models.Set(bar);
    ASSERT_TRUE(Until([&] {
        const std::vector<std::string> rows = ModeRows(dialog);
        return rows.size() == 3 && rows[0].front() != ' ' && rows[1].front() != ' ' && rows[2].front() != ' ' &&
               dialog->GetCellText(2, 1, 0) == "13" && dialog->GetCellText(2, 1, 2) == "37";
    })) << testing::PrintToString(ModeRows(dialog));
    for (int d = 0; d < 3; ++d)
        EXPECT_EQ(dialog->GetCellText(2, 0, d), bar->GetMode(d)->GetLabel()) << d;
    EXPECT_EQ(dialog->GetCellText(2, 1, 1), "25");
    EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors + 3);

    models.Set(head);
    ASSERT_TRUE(Until([&] { return ModeRows(dialog).size() == 1 && !head->GetMode(0)->GetLabel().empty(); }));
    EXPECT_EQ(bar->GetMode(0), nullptr);
    EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors + 1);
    EXPECT_EQ(dialog->GetCellText(1, 1, bar->GetIndex()), "13-37");

    modes.Set(head->GetMode(0));
    ASSERT_TRUE(dialog->GetConfirmButton()->IsEnabled());
    Key(SDLK_RETURN);
    ASSERT_EQ(dialog->GetDialogResult(), 1);
    EXPECT_EQ(dialog->GetPersonality().GetMode(), head->GetMode(0));
    root.Tick(0.04);
    EXPECT_EQ(root.GetModalChild(), nullptr);
    ASSERT_NE(head->GetMode(0), nullptr);
    EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors + 1);
}
