// The general options page over the engine's options and astronomic clock:
// the language follows the options (one undo switches the screen back as
// well), screen sizes that do not fit are grey and do nothing, the place
// and time zone are taken only in range and in decimal, and the three
// switches reach the options.
#include "../WindowRig.h"
#include "OptionsTestParts.h"

#include "engine/astronomic/AstronomicClock.h"
#include "engine/options/Options.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/dialogs/DialogString.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/options/OptionsLinks.h"
#include "gui/windows/options/ViewOptionsGeneral.h"
#include "proxy/astronomic/PrxAstronomicClock.h"
#include "proxy/options/PrxOptions.h"
#include "utils/time/Clock.h"

#include "support/RunCommand.h"
#include "support/SourcePaths.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The desk's language as the options part sets it (from the engine's
// thread) and a display of 1280 x 800.
class FakeLinks : public COptionsLinks
{
public:
    // The place in this list is the row on the page. The tests press row 1 and expect "Deutsch",
    // and the badge test walks rows 0 to 2, so moving or adding a language here changes what they
    // mean.
    std::vector<std::string> GetLanguages() const override { return {"English", "Deutsch", "Nederlands"}; }
    // Hands back a copy made under the lock, so a test can poll the name while the options part
    // writes it from the other thread.
    std::string GetCurrentLanguage() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_language;
    }
    // Reached in two ways: through the host's setLanguage when the options change, and directly
    // from a test that wants the screen out of step with the options.
    void ShowLanguage(const std::string& name) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_language = name;
        ++shown;
    }
    // With no subject to watch, a change of language is noticed by asking again, which is what the
    // Until loops of the tests do.
    CSubject* GetLanguageSubject() const override { return nullptr; }
    std::string GetDisplayModeName(std::uint32_t mode) const override { return "mode " + std::to_string(mode); }
    // The screen size test repeats these two numbers in its own check of the grey rows, so a mode
    // added here has to be added there as well.
    bool DisplayModeFits(std::uint32_t mode) const override { return mode == 5 || mode == 8; }
    std::vector<CIpAddress> GetLocalAddresses() const override { return {}; }

    int shown = 0;

private:
    // Mutable because the const getter has to lock it too.
    mutable std::mutex m_mutex;
    std::string m_language = "English";
};

// The data folder of the options, which outlives the rig.
std::filesystem::path& DataFolder()
{
    // Empty until a test sets it. The taps read it once, while the rig is being built, so it has
    // to be set before that and cleared afterwards, or the next rig would start on a folder that
    // is gone.
    static std::filesystem::path folder;
    return folder;
}

// The clock the astronomic clock reads its date from when a test fixes it;
// the process clock otherwise.
const CClock*& FixedClock()
{
    // A borrowed pointer, returned by reference so that a test can set it just before building a
    // rig and put it back to null straight after. The clock it points to has to outlive that rig.
    static const CClock* clock = nullptr;
    return clock;
}

// What the options part needs from outside. The rig's part maker reads optionsHost when it builds
// the options part, so these members have to be filled in before the engine asks for its parts.
struct GeneralTaps
{
    FakeLinks links;
    COptionsHost optionsHost;
    GeneralTaps()
    {
        optionsHost.dataDirectory = DataFolder().string();
        // Closes the circle of the language test: the page changes the options, the options part
        // calls this, and the fake screen follows. It captures this, so the taps must neither move
        // nor end before the options part does.
        optionsHost.setLanguage = [this](const std::string& name) { links.ShowLanguage(name); };
        // The installed links are shared by the whole process and point into this object; the
        // destructor takes them out again so that a later test does not reach a dead one.
        COptionsLinks::Install(&links);
    }
    ~GeneralTaps() { COptionsLinks::Install(nullptr); }
};

// Puts the page over two real parts, the options and the astronomic clock, and the proxies of
// both. A press on the page travels to the engine's part and comes back through the proxy, so
// tests wait with Until for a result instead of reading it at once.
class GeneralRig : public windowrig_test::WindowRig<GeneralTaps>
{
public:
    GeneralRig()
        : WindowRig(
              [this](EPartSlot slot, CEngine& owner) {
                  // Stays empty for a slot that is neither of the two handled below.
                  CPartSlot part;
                  if (slot == EPartSlot::Options) {
                      part = optionstest::MakeOptionsPart(owner, optionsHost);
                  } else if (slot == EPartSlot::AstronomicClock && FixedClock()) {
                      // The part is put together by hand here because the fixed clock has to go in
                      // through the constructor; without one, the branch below takes the program's
                      // own part.
                      auto* made = new CAstronomicClock(&owner, FixedClock());
                      part.object = made;
                      part.part = made;
                      // Init asks the owner for its options part, so that part has to exist before
                      // this runs.
                      part.init = [made, &owner] { made->Init(owner.GetOptionsPart()); };
                      part.tick = [made](double seconds) { made->Tick(seconds); };
                      part.shutdown = [made] { made->ReleaseParts(); };
                      part.destroy = [made] { delete made; };
                  } else if (slot == EPartSlot::AstronomicClock) {
                      part = mainscreen_test::CProgramPartsEngine::MakeProgramPart(slot, owner);
                  }
                  return part;
              },
              {EObjectType::Options, EObjectType::AstronomicClock})
        , options(*hub.GetOptions())
        , clock(*hub.GetAstronomicClock())
    {
        page = new CViewOptionsGeneral(&root, &hub);
        page->SetRect(CRect(0, 0, 1280, 700));
        root.AddChild(page);
        root.SetVisible(true);
    }

    // Types the text into a fresh dialog of the value and presses Ok when it can.
    bool Enter(CViewOptionsGeneral::EValue which, const std::string& text)
    {
        // The result tells whether the text was accepted, not that the engine has the value yet:
        // callers still wait for the field or the clock to show it.
        page->OpenValueDialog(which);
        CDialogString* dialog = page->GetValueDialog();
        if (!dialog)
            return false;
        dialog->GetField()->SetText(text, false);
        // The text was set directly, so the check is run by hand; the Ok button read next then
        // answers for this text and not for the one the dialog opened with.
        dialog->Validate();
        const bool enabled = dialog->GetOkButton()->IsEnabled();
        // A refused text leaves through Cancel, so both outcomes press a button of the dialog and
        // none is left waiting for an answer.
        CAreaButton* button = enabled ? dialog->GetOkButton() : dialog->GetCancelButton();
        button->SimulatePress();
        button->SimulateRelease();
        Frames(2);
        return enabled;
    }

    // Bound once in the constructor from what the hub returns, so both proxies must exist as soon
    // as the base is built; that is why their two object types are passed to it.
    CPrxOptions& options;
    CPrxAstronomicClock& clock;
    CViewOptionsGeneral* page = nullptr;
};

// Needs no rig, since ReadValue and ValueText are called without a page.
TEST(ViewOptionsGeneral, ReadsOnlyFiniteDecimalValuesInRange)
{
    using V = CViewOptionsGeneral;
    struct Case
    {
        // The value counts for accepted texts alone; the 0 in the refused rows is a filler that is
        // not compared.
        V::EValue which;
        const char* text;
        bool taken;
        double value;
    };
    // The limits themselves are taken (-90, 90, -180, -12, +14) and values past them are not.
    // "nan" needs a refusal of its own, because a test such as v < -90 || v > 90 is false for it.
    // "1e400" is too large for a double and the row of nines for a 64-bit integer. "08" must give
    // 8, which a reader that takes a leading zero for octal would not, and "0x10" must not pass as
    // 16.
    const Case cases[] = {
        {V::kLatitude, "52.4", true, 52.4},   {V::kLatitude, "-90", true, -90.0},   {V::kLatitude, "90.0", true, 90.0},
        {V::kLatitude, "123.4", false, 0},    {V::kLatitude, "nan", false, 0},      {V::kLatitude, "inf", false, 0},
        {V::kLatitude, "", false, 0},         {V::kLatitude, "52,4", false, 0},     {V::kLatitude, "0x10", false, 0},
        {V::kLatitude, " 5", false, 0},       {V::kLatitude, "5 ", false, 0},       {V::kLatitude, "1e400", false, 0},
        {V::kLongitude, "4.53", true, 4.53},  {V::kLongitude, "-180", true, -180.0}, {V::kLongitude, "180.5", false, 0},
        {V::kUtcOffset, "+2", true, 2.0},     {V::kUtcOffset, "2", true, 2.0},      {V::kUtcOffset, "08", true, 8.0},
        {V::kUtcOffset, "-12", true, -12.0},  {V::kUtcOffset, "+14", true, 14.0},   {V::kUtcOffset, "+40", false, 0},
        {V::kUtcOffset, "-13", false, 0},     {V::kUtcOffset, "2.5", false, 0},     {V::kUtcOffset, "x", false, 0},
        {V::kUtcOffset, "99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -1.0;
        EXPECT_EQ(V::ReadValue(c.which, c.text, value), c.taken);
        if (c.taken) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
    // Degrees get two decimals and the offset gets its sign. The rig tests below wait for exactly
    // these texts in the page's fields, such as "52.40" after typing "52.4".
    EXPECT_EQ(V::ValueText(V::kLatitude, 52.4), "52.40");
    EXPECT_EQ(V::ValueText(V::kUtcOffset, 2), "+2");
    EXPECT_EQ(V::ValueText(V::kUtcOffset, -3), "-3");
}

TEST(ViewOptionsGeneral, LanguageFollowsTheOptionsSoOneUndoSwitchesBoth)
{
    GeneralRig rig;
    // The proxy is empty until the engine's values arrive, and an empty name read here would make
    // the undo check below meaningless.
    ASSERT_TRUE(rig.Until([&] { return !rig.options.GetLanguage().empty(); }));
    const std::string before = rig.options.GetLanguage();
    // The fake starts on "English" whatever the options hold, so both are first brought to the
    // same language; otherwise the undo could not be seen to restore the screen.
    rig.links.ShowLanguage(before);
    const std::size_t steps = rig.hub.GetUndoCount();
    rig.page->PressLanguage(1);
    ASSERT_TRUE(rig.Until([&] { return rig.options.GetLanguage() == "Deutsch"; }));
    EXPECT_TRUE(rig.Until([&] { return rig.links.GetCurrentLanguage() == "Deutsch"; }));
    // One step more, not two: the screen follows the options and is not a change of its own to
    // undo.
    EXPECT_EQ(rig.hub.GetUndoCount(), steps + 1);
    std::string text;
    CColourRgba colour;
    bool marked = false;
    std::vector<CQuorvixImage> icons;
    rig.page->GetLanguageCell(1, text, colour, marked, icons);
    EXPECT_EQ(text, "Deutsch");
    EXPECT_TRUE(marked);

    rig.hub.Undo();
    EXPECT_TRUE(rig.Until([&] { return rig.options.GetLanguage() == before; }));
    EXPECT_TRUE(rig.Until([&] { return rig.links.GetCurrentLanguage() == before; }));
    rig.hub.Redo();
    EXPECT_TRUE(rig.Until([&] { return rig.links.GetCurrentLanguage() == "Deutsch"; }));
    EXPECT_TRUE(rig.Until([&] { return rig.options.GetLanguage() == "Deutsch"; }));

    // The stored language pressed again sends nothing, but a screen that
    // strayed from it is brought back.
    rig.links.ShowLanguage("Nederlands");
    // The options still hold "Deutsch" while the screen now says "Nederlands", so a press on row 1
    // has nothing to store but something to put right.
    const std::size_t now = rig.hub.GetUndoCount();
    rig.page->PressLanguage(1);
    // Read without waiting: the page has to correct the screen within the press itself, as no
    // change of the options will come round to do it.
    EXPECT_EQ(rig.links.GetCurrentLanguage(), "Deutsch");
    // Something that should not happen cannot be waited for, so a few frames pass to let a wrongly
    // sent command show up in the undo count.
    rig.Frames(5);
    EXPECT_EQ(rig.hub.GetUndoCount(), now);
}

TEST(ViewOptionsGeneral, ScreenSizesThatDoNotFitAreGreyAndSendNothing)
{
    GeneralRig rig;
    ASSERT_TRUE(rig.Until([&] { return rig.options.GetScreenSize() != 0; }));
    const CColourRgba grey(127, 127, 127, 255);
    for (std::size_t row = 0; row < CViewOptionsGeneral::kDisplayModes.size(); ++row) {
        const std::uint32_t mode = CViewOptionsGeneral::kDisplayModes[row];
        SCOPED_TRACE(mode);
        std::string text;
        CColourRgba colour;
        bool marked = false;
        rig.page->GetScreenCell(std::int32_t(row), text, colour, marked);
        EXPECT_EQ(text, "mode " + std::to_string(mode));
        // The stored size's row is marked, and its colour is left out of the check on grey.
        if (marked)
            continue;
        // Modes 5 and 8 fit by the fake's answer. Mode 17 must not be grey either, although the
        // fake says it does not fit, so the page may not rely on that answer alone.
        EXPECT_EQ(colour == grey, mode != 5 && mode != 8 && mode != 17);
    }
    const std::uint32_t stored = rig.options.GetScreenSize();
    // Rows 2 and 5 stand for sizes that do not fit; after ten frames the stored size must be what
    // it was.
    rig.page->PressScreenSize(2);
    rig.page->PressScreenSize(5);
    rig.Frames(10);
    EXPECT_EQ(rig.options.GetScreenSize(), stored);
    // Picks a size other than the stored one, taking row 1 to be mode 8: with 8 stored it presses
    // row 0, otherwise row 1. Pressing the stored size would let the wait below succeed without a
    // change.
    const std::int32_t wanted = stored == 8 ? 0 : 1;
    rig.page->PressScreenSize(wanted);
    EXPECT_TRUE(rig.Until([&] { return rig.options.GetScreenSize() == CViewOptionsGeneral::kDisplayModes[std::size_t(wanted)]; }));
}

TEST(ViewOptionsGeneral, PlaceAndTimeZoneAreSentOnlyInRange)
{
    GeneralRig rig;
    ASSERT_TRUE(rig.Enter(CViewOptionsGeneral::kLatitude, "52.4"));
    EXPECT_TRUE(rig.Until([&] { return rig.page->GetField(0)->GetText() == "52.40"; })) << rig.page->GetField(0)->GetText();
    // Compared with a tolerance, because 52.4 has no exact binary value and the expected number is
    // a float.
    EXPECT_NEAR(rig.clock.GetLatitude(), 52.4f, 1e-4);
    ASSERT_TRUE(rig.Enter(CViewOptionsGeneral::kUtcOffset, "08"));
    EXPECT_TRUE(rig.Until([&] { return rig.clock.GetUtcOffset() == 8; }));
    // Leaves the offset at 2 and no longer 8, which is the value the last check expects to survive
    // the refused texts.
    ASSERT_TRUE(rig.Enter(CViewOptionsGeneral::kUtcOffset, "2"));
    EXPECT_TRUE(rig.Until([&] { return rig.page->GetField(2)->GetText() == "+2"; }));
    ASSERT_TRUE(rig.Enter(CViewOptionsGeneral::kLongitude, "4.53"));
    EXPECT_TRUE(rig.Until([&] { return rig.page->GetField(1)->GetText() == "4.53"; }));

    // Each text is tried twice: first by hand, to see the error label and the disabled button,
    // then through Enter, which opens the dialog again and must report a refusal.
    for (const auto& [which, text] : std::vector<std::pair<CViewOptionsGeneral::EValue, std::string>>{
             {CViewOptionsGeneral::kLatitude, "nan"},
             {CViewOptionsGeneral::kLatitude, "123.4"},
             {CViewOptionsGeneral::kUtcOffset, "+40"},
             {CViewOptionsGeneral::kLongitude, "-inf"}}) {
        SCOPED_TRACE(text);
        rig.page->OpenValueDialog(which);
        CDialogString* dialog = rig.page->GetValueDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->GetField()->SetText(text, false);
        dialog->Validate();
        EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
        EXPECT_EQ(dialog->GetErrorLabel()->GetText(), "Invalid value");
        EXPECT_FALSE(rig.Enter(which, text));
    }
    rig.Frames(10);
    // The last accepted values are still there, so none of the refused texts got through to the
    // clock.
    EXPECT_NEAR(rig.clock.GetLatitude(), 52.4f, 1e-4);
    EXPECT_NEAR(rig.clock.GetLongitude(), 4.53f, 1e-4);
    EXPECT_EQ(rig.clock.GetUtcOffset(), 2);
}

// Minutes after midnight of an "HH:MM" field; -1 when it is no such text.
int FieldMinutes(const std::string& text)
{
    if (text.size() != 5 || text[2] != ':')
        return -1;
    // For example "06:45" gives 6 * 60 + 45 = 405. atoi reads base ten, so "08" is 8 in spite of
    // its zero.
    return std::atoi(text.substr(0, 2).c_str()) * 60 + std::atoi(text.substr(3, 2).c_str());
}

TEST(ViewOptionsGeneral, SunriseAndSunsetOfFixedDatesAgreeWithAstral)
{
    if (!RunCommand("/usr/bin/python3 -c 'import astral' >/dev/null 2>&1"))
        GTEST_SKIP() << "python3-astral is not installed (scripts/setup-deps.sh --tests installs it)";
    struct Day
    {
        int year;
        int month;
        int day;
    };
    // An equinox, both solstices and the day the clocks go back.
    for (const Day& day : {Day{2024, 3, 20}, Day{2024, 6, 21}, Day{2024, 10, 27}, Day{2024, 12, 21}}) {
        // Ten characters and the closing zero fit easily. The same text is later compared with the
        // date the model prints.
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", day.year, day.month, day.day);
        SCOPED_TRACE(date);
        std::tm parts{};
        // std::tm counts years from 1900 and months from 0, so 20 March 2024 becomes 124, 2 and
        // 20.
        parts.tm_year = day.year - 1900;
        parts.tm_mon = day.month - 1;
        parts.tm_mday = day.day;
        // Noon keeps the fixed moment well away from both ends of the day, and -1 below leaves it
        // to mktime to find out whether summer time applies.
        parts.tm_hour = 12;
        parts.tm_isdst = -1;
        // Declared before the rig, so it is destroyed after it; the clock part was given its
        // address.
        CClock fixed;
        fixed.UpdateAt(std::chrono::system_clock::from_time_t(std::mktime(&parts)));
        FixedClock() = &fixed;
        auto rig = std::make_unique<GeneralRig>();
        // Reset as soon as the parts are made, so that rigs of other tests run on the process
        // clock even if an assertion ends this test early.
        FixedClock() = nullptr;
        ASSERT_TRUE(rig->Enter(CViewOptionsGeneral::kLatitude, "52.22"));
        ASSERT_TRUE(rig->Enter(CViewOptionsGeneral::kLongitude, "4.53"));
        // The offset stays +2 on all four dates, winter included, and the model gets the same 2,
        // so a change to or from summer time does not enter the comparison.
        ASSERT_TRUE(rig->Enter(CViewOptionsGeneral::kUtcOffset, "+2"));
        ASSERT_TRUE(rig->Until([&] {
            return rig->page->GetField(0)->GetText() == "52.22" && rig->page->GetField(1)->GetText() == "4.53" &&
                   rig->page->GetField(2)->GetText() == "+2";
        }));

        std::string model;
        ASSERT_TRUE(RunCommand(std::string("/usr/bin/python3 '") + STAGORIN_SOURCE_DIR +
                                   "/tests/utils/time/SunTimesModel.py' 52.22 4.53 2 " + std::to_string(day.year) +
                                   " " + std::to_string(day.month) + " " + std::to_string(day.day),
                               &model));
        std::istringstream fields(model);
        std::string modelDate;
        double rise = 0.0;
        double set = 0.0;
        // The model prints the date, then sunrise and sunset in seconds after midnight.
        fields >> modelDate >> rise >> set;
        // Also catches output that could not be read, before its zeros are taken for times.
        ASSERT_EQ(modelDate, date) << model;
        // The page shows whole minutes; astral gives seconds.
        const auto near = [](const std::string& shown, double seconds) {
            const int minutes = FieldMinutes(shown);
            // Allows two minutes either way. "06:45" is 405 minutes or 24300 s: against 24390 s
            // the gap is 90 and passes, against 24421 s it is 121 and fails. A field that holds no
            // time yet gives -1 and is refused first.
            return minutes >= 0 && std::abs(minutes * 60.0 - seconds) <= 120.0;
        };
        // Polled, because the place fields can be up to date while the times still belong to the
        // previous place.
        EXPECT_TRUE(rig->Until([&] { return near(rig->page->GetField(3)->GetText(), rise); }))
            << rig->page->GetField(3)->GetText() << " against " << rise << " s";
        EXPECT_TRUE(rig->Until([&] { return near(rig->page->GetField(4)->GetText(), set); }))
            << rig->page->GetField(4)->GetText() << " against " << set << " s";
    }
}

// Does not wait for the options, since neither the mark nor the stored language is checked here.
TEST(ViewOptionsGeneral, EveryLanguageRowShowsItsBadge)
{
    GeneralRig rig;
    widget_test::InstalledResources resources;
    for (int row = 0; row < 3; ++row) {
        std::string text;
        CColourRgba colour;
        bool marked = false;
        std::vector<CQuorvixImage> icons;
        rig.page->GetLanguageCell(row, text, colour, marked, icons);
        SCOPED_TRACE(text);
        // Ends the test on a wrong count, because the lines below index the first image.
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0].GetWidth(), 64);
        EXPECT_EQ(icons[0].GetHeight(), 64);
    }
}

TEST(ViewOptionsGeneral, SwitchesReachTheOptionsAndTheirFile)
{
    if (!RunCommand("command -v xmllint >/dev/null 2>&1"))
        GTEST_SKIP() << "xmllint is not installed";
    TemporaryFolder folder("stagorin-general-");
    // Has to come before the rig is made, as the taps read the folder in their constructor.
    DataFolder() = folder.Path();
    // Held by pointer so that the engine can be ended in the middle of the test, while the
    // temporary folder still exists.
    auto made = std::make_unique<GeneralRig>();
    GeneralRig& rig = *made;
    ASSERT_TRUE(rig.Until([&] { return rig.options.GetAutoSave() && rig.options.GetEnableSounds(); }));
    struct Case
    {
        CAreaCheckbox* box;
        // A function and not a value, because the proxy has to be read again at each look.
        std::function<bool()> stored;
    };
    const Case cases[] = {
        {rig.page->GetSoundsBox(), [&] { return rig.options.GetEnableSounds(); }},
        {rig.page->GetUpdatesBox(), [&] { return rig.options.GetCheckUpdates(); }},
        {rig.page->GetAutoSaveBox(), [&] { return rig.options.GetAutoSave(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->GetName());
        // A press flips what the box shows, so box and options must agree first or the press would
        // ask for the value already stored.
        ASSERT_TRUE(rig.Until([&] { return c.box->IsChecked() == c.stored(); }));
        const bool before = c.stored();
        // A switch that starts on goes off, on and off again, so both directions are seen before
        // it is left for the file.
        c.box->SimulatePress();
        EXPECT_TRUE(rig.Until([&] { return c.stored() == !before; }));
        c.box->SimulatePress();
        EXPECT_TRUE(rig.Until([&] { return c.stored() == before; }));
        // Left off for the file.
        c.box->SimulatePress();
        EXPECT_TRUE(rig.Until([&] { return !c.stored(); }));
    }
    // The engine saves its options when it ends.
    const std::filesystem::path file = folder / "options.xml";
    // Ends the engine and with it the page: rig and the boxes in cases must not be touched from
    // here on.
    made.reset();
    DataFolder().clear();
    ASSERT_TRUE(std::filesystem::exists(file));
    for (const char* name : {"enable_sounds", "check_updates", "auto_save"}) {
        SCOPED_TRACE(name);
        std::string value;
        // string(//name) gives the text of the first element of that name wherever it stands in
        // the file. A missing element gives an empty text, which fails the comparison below.
        EXPECT_TRUE(RunCommand("xmllint --xpath 'string(//" + std::string(name) + ")' '" + file.string() + "'", &value));
        // The line end comes from xmllint's output, not from the file.
        EXPECT_EQ(value, "off\n");
    }
}

} // namespace
