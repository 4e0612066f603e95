// The colour dialog over mirrors of the colour libraries and the options:
// which library it opens on, the grid and its scrolling, the faders of the
// manual mix, Ok and Cancel, and the remembered library.
#include "gui/windows/programmer/DialogProgrammerColour.h"

#include "../../../proxy/ProxyTestSupport.h"
#include "ProgrammerDialogTestSupport.h"
#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/AreaServices.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaFaderSoft.h"
#include "gui/widgets/AreaScrollbar.h"
#include "gui/widgets/AreaSwatch.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "proxy/libraries/PrxColourLibrary.h"
#include "proxy/libraries/PrxColourManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace proxytest;
using programmer_dialog_test::ClickOn;
using programmer_dialog_test::MoveFader;

namespace {

// Stands in the engine's options and writes down each tab a dialog stores.
class OptionsRecorder : public CEnginePart
{
public:
    explicit OptionsRecorder(CEnginePart* parent) : CEnginePart(parent, EObjectType::Options) {}
    // Only the store command is written down; other macros sent to the options are ignored.
    // Repeats are kept, so a tab sent twice leaves two entries.
    void OnMacro(const CMacro& macro) override
    {
        if (macro.GetCommand() == ECommand::ccSetTabColour)
            tabs.push_back(macro.GetValue().GetUnsigned());
    }
    std::vector<std::uint32_t> tabs;
};

struct Calls
{
    int count = 0;
    CColourValue last;
    // Static because the dialog takes a plain function with an untyped owner, which must be a
    // Calls. The colour is read during the call, so last holds what the dialog reported then, even
    // if it changes later.
    static void Count(void* owner, CDialogProgrammerColour* dialog)
    {
        auto* self = static_cast<Calls*>(owner);
        ++self->count;
        self->last = dialog->GetColour();
    }
};

struct Library
{
    std::string label;
    int colours;
};

class DialogProgrammerColourTest : public ::testing::Test
{
protected:
    // The factory puts a recorder in the Options slot and leaves the other slots empty, so the
    // dialogs run against the hub's mirrors and only the options macros are observed on the engine
    // side.
    DialogProgrammerColourTest()
        : engine(
              [this](EPartSlot slot, CEngine& owner) {
                  CPartSlot made;
                  if (slot != EPartSlot::Options)
                      return made;
                  options = new OptionsRecorder(&owner);
                  made.object = options;
                  made.part = options;
                  // The lambda reaches the recorder through the fixture's own pointer, so that
                  // pointer must outlive the engine. The member order below sees to it.
                  made.destroy = [this] { delete options; };
                  return made;
              },
              false)
        , hub(&engine, ProxyFactory())
    {
    }
    // The translator is global and may still hold a lambda that refers to a finished test's local
    // words. Clearing it keeps the next test from calling into them.
    ~DialogProgrammerColourTest() override { CAreaServices::SetTranslator(nullptr); }

    // Builds one macro as the engine would answer it. An index of -1 means not used: the manager
    // uses neither index, a library only the first, a colour its library and then its place in it.
    static CMacro Reply(int32_t type, int32_t command, int32_t index0, int32_t index1, const CArgument& value,
                        const CArgument& value2 = CArgument())
    {
        CMacro macro(type, command);
        macro.SetIndex0(index0);
        macro.SetIndex1(index1);
        macro.SetValue(value);
        macro.SetValue2(value2);
        return macro;
    }

    // Mirrors of the libraries; colour j of every library is (j, 2j, 255 - j).
    void Libraries(const std::vector<Library>& libraries)
    {
        // One batch carries the whole set, from the outside in: the number of libraries, then for
        // each its label and colour count, followed by its colours.
        std::vector<CMacro> macros{Reply(EObjectType::ColourManager, ECommand::GetCount, -1, -1,
                                         CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(libraries.size())))};
        for (size_t i = 0; i < libraries.size(); ++i) {
            const auto index = static_cast<int32_t>(i);
            macros.push_back(Reply(EObjectType::ColourLibrary, ECommand::GetLabel, index, -1,
                                   CArgument::CArgumentOfString(libraries[i].label)));
            macros.push_back(Reply(EObjectType::ColourLibrary, ECommand::GetCount, index, -1,
                                   CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(libraries[i].colours))));
            for (int j = 0; j < libraries[i].colours; ++j) {
                // The doubled green level fits a byte up to j = 127; the largest library here ends
                // at j = 33, which gives (33, 66, 222). The colours are named like
                // "clr_Standard5", while the tests expect the swatch to show "Standard5", without
                // the prefix.
                const auto level = static_cast<std::uint8_t>(j);
                macros.push_back(Reply(EObjectType::Colour, ECommand::GetValue, index, j,
                                       CArgument::CArgumentOfColourRgba(CColourRgba(level, static_cast<std::uint8_t>(2 * j),
                                                                                    static_cast<std::uint8_t>(255 - j))),
                                       CArgument::CArgumentOfString("clr_" + libraries[i].label + std::to_string(j))));
            }
        }
        hub.Receive(BatchOf(macros));
    }
    // Feeds the mirror the answer to the get command, as if the options had reported it. The
    // recorder listens for the set command, so this leaves no entry in its tabs.
    void RememberTab(uint32_t tab)
    {
        hub.Receive(BatchOf({Reply(EObjectType::Options, ECommand::ccGetTabColour, -1, -1,
                                   CArgument::CArgumentOfUnsigned(tab))}));
    }

    // The callback is attached last, so calls counts only what happens after the dialog is laid
    // out. Dialogs opened in the same test share that one counter.
    std::unique_ptr<CDialogProgrammerColour> Open(std::int32_t height = 500)
    {
        auto dialog = std::make_unique<CDialogProgrammerColour>(nullptr, &hub);
        dialog->SetSize(600, height);
        dialog->SetVisible(true);
        dialog->Layout();
        dialog->SetOnChange(&calls, &Calls::Count);
        return dialog;
    }

    // Gives one entry per swatch, with "-" for a hidden one, so a comparison checks the names,
    // their places and the empty places at the end together.
    static std::vector<std::string> Shown(const CDialogProgrammerColour& dialog)
    {
        std::vector<std::string> names;
        for (CAreaSwatch* swatch : dialog.GetSwatches())
            names.push_back(swatch->IsVisible() ? swatch->GetSwatchName() : "-");
        return names;
    }
    static std::vector<bool> TabsOn(const CDialogProgrammerColour& dialog)
    {
        std::vector<bool> on;
        for (CAreaButtonSoft* tab : dialog.GetTabs())
            on.push_back(tab->IsOn());
        return on;
    }
    // A negative amount scrolls down and a positive one up. The dialog must report the wheel as
    // handled even when it is already at the end of its range.
    static void Wheel(CDialogProgrammerColour& dialog, int amount)
    {
        bool handled = false;
        dialog.OnWheel(CPoint(100, 100), amount, handled);
        EXPECT_TRUE(handled);
    }

    widget_test::InstalledResources resources;
    // Declared before the engine, so that its null initialiser cannot overwrite the pointer the
    // factory stores, and so that it still exists when the engine destroys the recorder.
    OptionsRecorder* options = nullptr;
    TestEngine engine;
    TestHub hub;
    Calls calls;
};

} // namespace

TEST_F(DialogProgrammerColourTest, ItOpensOnTheRememberedLibraryElseStandardElseManual)
{
    // The second case spells "standard" in lower case, so the search for the label must ignore
    // case. In the last one even a remembered 0 is out of range, as there is no library.
    const struct
    {
        const char* what;
        std::vector<Library> libraries;
        uint32_t remembered;
        int selected; // -1: manual
    } cases[] = {
        {"remembered library", {{"Warm", 2}, {"Standard", 3}, {"Cold", 2}}, 2, 2},
        {"remembered out of range, Standard found", {{"Warm", 2}, {"standard", 3}}, 7, 1},
        {"no Standard", {{"Warm", 2}, {"Cold", 2}}, 9, -1},
        {"no library at all", {}, 0, -1},
    };
    for (const auto& entry : cases) {
        // The same hub takes each set in turn, so the mirrors also have to shrink, from three
        // libraries to two and at last to none.
        Libraries(entry.libraries);
        RememberTab(entry.remembered);
        auto dialog = Open();
        const int selected = dialog->GetLibrary() ? dialog->GetLibrary()->GetIndex() : -1;
        EXPECT_EQ(selected, entry.selected) << entry.what;
        // There is one tab per library and the manual tab behind them. With three libraries and
        // selected 2 this gives {false, false, true, false}; with none, the manual tab alone is
        // on.
        std::vector<bool> on(entry.libraries.size() + 1, false);
        on[entry.selected < 0 ? entry.libraries.size() : static_cast<size_t>(entry.selected)] = true;
        EXPECT_EQ(TabsOn(*dialog), on) << entry.what;
        EXPECT_EQ(dialog->GetTabs().back()->GetText(), "Manual Mix");
        const bool manual = entry.selected < 0;
        EXPECT_EQ(dialog->GetScrollbar()->IsVisible(), !manual) << entry.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(dialog->GetFader(i)->IsVisible(), manual) << entry.what << " fader " << i;
    }
}

TEST_F(DialogProgrammerColourTest, TheGridScrollsRowByRow)
{
    // With four swatches in a row, 34 colours need nine rows, the last holding two. Eight rows
    // fit, so the scroll row can be 0 or 1.
    Libraries({{"Standard", 34}, {"Short", 6}});
    RememberTab(0);
    auto dialog = Open(500);
    ASSERT_EQ(dialog->GetRows(), 8);
    ASSERT_EQ(dialog->GetSwatches().size(), 32u);
    std::vector<std::string> expected;
    for (int j = 0; j < 32; ++j)
        expected.push_back("Standard" + std::to_string(j));
    EXPECT_EQ(Shown(*dialog), expected);
    // The scrollbar counts rows, not colours: 34 colours in fours, rounded up, make 9.
    EXPECT_EQ(dialog->GetScrollbar()->GetTotal(), 9u);
    EXPECT_EQ(dialog->GetScrollbar()->GetPage(), 8u);

    // One row down: colours 4 to 33, the last two swatches hidden.
    Wheel(*dialog, -1);
    EXPECT_EQ(dialog->GetScrollRow(), 1u);
    expected.clear();
    for (int j = 4; j < 34; ++j)
        expected.push_back("Standard" + std::to_string(j));
    expected.push_back("-");
    expected.push_back("-");
    EXPECT_EQ(Shown(*dialog), expected);
    // No further: the last row is shown.
    Wheel(*dialog, -1);
    EXPECT_EQ(dialog->GetScrollRow(), 1u);
    Wheel(*dialog, 1);
    EXPECT_EQ(dialog->GetScrollRow(), 0u);
    Wheel(*dialog, 1);
    EXPECT_EQ(dialog->GetScrollRow(), 0u);

    // Another library keeps the scroll row, clamped to its range.
    Wheel(*dialog, -1);
    ClickOn(*dialog, *dialog->GetTabs()[1]);
    EXPECT_EQ(dialog->GetLibrary()->GetLabel(), "Short");
    // Six colours take two rows and all of them fit, so the largest scroll row is 0 and the
    // earlier row 1 is clamped to it.
    EXPECT_EQ(dialog->GetScrollRow(), 0u);
    EXPECT_EQ(Shown(*dialog)[5], "Short5");
    ClickOn(*dialog, *dialog->GetTabs()[0]);
    Wheel(*dialog, -1);
    // Back on the long library the range is one row again, so the wheel can move the grid as
    // before.
    EXPECT_EQ(dialog->GetScrollRow(), 1u);
    // A taller dialog has twelve rows.
    auto tall = Open(600);
    EXPECT_EQ(tall->GetRows(), 12);
    // The number of swatches follows from the rows that fit, 12 times 4, and not from the 34
    // colours of the library.
    EXPECT_EQ(tall->GetSwatches().size(), 48u);
}

TEST_F(DialogProgrammerColourTest, FadersAndSwatchesMakeTheColour)
{
    Libraries({{"Standard", 8}});
    RememberTab(0);
    auto dialog = Open();
    // Amber and ultraviolet are set so that the test can tell a fader, which keeps them, from a
    // swatch, which clears them.
    CColourValue preset;
    preset.SetRed(0.5f);
    preset.SetAmberByte(200);
    preset.SetUvByte(10);
    dialog->SetColour(preset);
    // Setting the colour from outside is no change by the user, so Ok stays disabled.
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());

    // Manual mix: the faders show the preset, a fader at the top gives 65535
    // and the other emitters stay.
    ClickOn(*dialog, *dialog->GetTabs().back());
    ASSERT_TRUE(dialog->IsManual());
    EXPECT_EQ(calls.count, 0) << "a tab calls nothing";
    EXPECT_FLOAT_EQ(dialog->GetFader(0)->GetMaxLevel(), preset.GetRed());
    MoveFader(*dialog->GetFader(2), 1.0f);
    CColourValue colour = dialog->GetColour();
    EXPECT_EQ(colour.GetComponent(CColourValue::Blue), 65535);
    EXPECT_EQ(colour.GetComponent(CColourValue::Amber), preset.GetComponent(CColourValue::Amber));
    EXPECT_EQ(colour.GetComponent(CColourValue::Uv), preset.GetComponent(CColourValue::Uv));
    EXPECT_EQ(colour.GetComponent(CColourValue::WarmWhite), 0);
    EXPECT_EQ(calls.count, 1);
    EXPECT_TRUE(calls.last.Equals(colour));
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    // Back to the preset: Ok stays enabled.
    MoveFader(*dialog->GetFader(2), 0.0f);
    EXPECT_TRUE(dialog->GetColour().Equals(preset));
    // Ok follows whether something was changed, not whether the colour differs from the preset.
    // The preset has no blue, so the fader at 0 gives exactly the preset again.
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());

    // A swatch: its RGBA, the other emitters cleared.
    ClickOn(*dialog, *dialog->GetTabs()[0]);
    ClickOn(*dialog, *dialog->GetSwatches()[5]);
    colour = dialog->GetColour();
    // Colour 5 is (5, 10, 250), and a byte becomes a 16 bit component by a factor of 256, so red
    // is 1280. Alpha is the exception below: full opacity gives 65535, not 255 * 256 = 65280.
    EXPECT_EQ(colour.GetComponent(CColourValue::Red), 5 * 256);
    EXPECT_EQ(colour.GetComponent(CColourValue::Green), 10 * 256);
    EXPECT_EQ(colour.GetComponent(CColourValue::Blue), 250 * 256);
    EXPECT_EQ(colour.GetComponent(CColourValue::Amber), 0);
    EXPECT_EQ(colour.GetComponent(CColourValue::Uv), 0);
    EXPECT_EQ(colour.GetComponent(CColourValue::Alpha), 65535);
    EXPECT_EQ(dialog->GetColourSelection().GetCount(), 1u);
    // The result stays 0 while the dialog is open; a single click on a swatch selects but does not
    // close.
    EXPECT_EQ(dialog->GetDialogResult(), 0);
}

TEST_F(DialogProgrammerColourTest, OkWaitsForAChangeAndCancelReportsThePreset)
{
    Libraries({{"Standard", 4}});
    RememberTab(0);
    auto dialog = Open();
    CColourValue preset;
    preset.SetGreenByte(128);
    dialog->SetColour(preset);
    // A press on a disabled Ok does nothing.
    ClickOn(*dialog, *dialog->GetOkButton());
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    // Swatch 3 is (3, 6, 252), which differs from the half green preset, so the change is reported
    // and there is something for Cancel to take back.
    ClickOn(*dialog, *dialog->GetSwatches()[3]);
    EXPECT_FALSE(calls.last.Equals(preset));
    // Escape presses Cancel, which acts on release.
    bool handled = false;
    dialog->OnKeyDown(SDLK_ESCAPE, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    dialog->OnKeyUp(SDLK_ESCAPE, handled);
    EXPECT_EQ(dialog->GetDialogResult(), 2);
    EXPECT_TRUE(calls.last.Equals(preset)) << "the preset colour is reported";
    EXPECT_TRUE(dialog->GetColour().Equals(preset));

    // Return presses Ok; a double click on a swatch ends with 1 as well.
    auto second = Open();
    second->SetColour(preset);
    // The click is needed first: without a change Ok is disabled and Return would have nothing to
    // press.
    ClickOn(*second, *second->GetSwatches()[1]);
    second->OnKeyDown(SDLK_RETURN, handled);
    second->OnKeyUp(SDLK_RETURN, handled);
    EXPECT_EQ(second->GetDialogResult(), 1);
    auto third = Open();
    const CPoint at = programmer_dialog_test::CentreIn(*third->GetSwatches()[2], *third);
    // A double click is played as press, release and then the double click itself. Blue at the end
    // is 255 - 2 = 253, which shows that swatch 2 was taken.
    bool pressed = false;
    third->PointerDown(0, at, 1, pressed);
    bool released = false;
    third->PointerUp(0, at, released);
    bool doubled = false;
    third->DoubleClick(0, at, 1, doubled);
    EXPECT_EQ(third->GetDialogResult(), 1);
    EXPECT_EQ(third->GetColour().GetComponent(CColourValue::Blue), 253 * 256);
}

TEST_F(DialogProgrammerColourTest, TheManualTabLightsInEveryLanguage)
{
    const std::map<std::string, std::map<std::string, std::string>> languages = {
        {"English", {}},
        {"German", {{"Manual Mix", "Manuelle Mischung"}, {"Ok", "OK"}, {"Cancel", "Abbrechen"}}},
        {"Dutch", {{"Manual Mix", "Handmatig mengen"}, {"Cancel", "Annuleren"}}},
    };
    // Neither label is Standard and 5 is out of range, so each dialog opens in manual mode. The
    // second library bears the untranslated text of the manual tab on purpose.
    Libraries({{"Warm", 2}, {"Manual Mix", 2}});
    RememberTab(5);
    for (const auto& [language, words] : languages) {
        // Set before the dialog is opened, so its texts are made in this language. A word without
        // an entry comes back unchanged, which is all that English needs.
        CAreaServices::SetTranslator([&words](const std::string& text, bool) {
            const auto found = words.find(text);
            return found == words.end() ? text : found->second;
        });
        auto dialog = Open();
        ASSERT_TRUE(dialog->IsManual()) << language;
        // A library labelled "Manual Mix" counts as manual as well.
        EXPECT_EQ(TabsOn(*dialog), std::vector<bool>({false, true, true})) << language;
        // Choosing Warm must put out both manual tabs, and the click on the last tab must light
        // both again, whatever text that tab shows.
        ClickOn(*dialog, *dialog->GetTabs()[0]);
        EXPECT_EQ(TabsOn(*dialog), std::vector<bool>({true, false, false})) << language;
        ClickOn(*dialog, *dialog->GetTabs()[2]);
        EXPECT_EQ(TabsOn(*dialog), std::vector<bool>({false, true, true})) << language;
    }
}

TEST_F(DialogProgrammerColourTest, ClosingRemembersTheLibrary)
{
    Libraries({{"Warm", 2}, {"Standard", 2}, {"Cold", 2}});
    // 9 is out of range, so the first dialog opens on Standard at index 1. The click on tab 2 then
    // makes a difference that is stored when the dialog is destroyed at the end of its block.
    RememberTab(9);
    {
        auto dialog = Open();
        ClickOn(*dialog, *dialog->GetTabs()[2]);
    }
    {
        // Manual mode leaves the remembered library alone.
        auto dialog = Open();
        ClickOn(*dialog, *dialog->GetTabs()[3]);
    }
    // The mirror now remembers Standard, so the last dialog opens and closes on index 1 with
    // nothing new to store.
    RememberTab(1);
    {
        // The same library is not sent again.
        auto dialog = Open();
    }
    // What the dialogs sent waits in the engine's inbox, so it must be drained before the recorder
    // is read.
    engine.DrainInbox();
    ASSERT_NE(options, nullptr);
    // The exact list matters: one entry from the first dialog, and none from the manual or the
    // unchanged one.
    EXPECT_EQ(options->tabs, std::vector<std::uint32_t>({2}));
}
