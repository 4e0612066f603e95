/*
 * Drives an edit field through keys, pointer events, commands and ticks, and checks its text, its
 * selection and what it reports. Most keys go through FieldHost, an area that holds one focused
 * field and counts its change and press callbacks. A selection runs from its start to the end of
 * the text, so a start equal to the text's length means nothing is selected. Control is polled
 * through a query that reads g_control, while Shift reaches the field as key events and holds
 * until its key-up. Number and UTF-8 results are compared with python3, grep and iconv.
 */
#include "gui/widgets/AreaEditField.h"

#include "gui/widgets/AreaLabel.h"
#include "gui/widgets/GuardedScreen.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using widget_test::GuardedScreen;
using widget_test::WidgetServices;

namespace {

// Pseudo keys of the step lists below.
constexpr int kSelectAll = -1;
// Negative, so they cannot be mistaken for the SDL key codes in the same lists, which are
// positive.
constexpr int kShiftDown = -2;
constexpr int kShiftUp = -3;
constexpr int kControlDown = -4;

// A global, because the modifier query is a lambda without captures.
bool g_control = false;

// A dialog holding one focused field, counting what the field reports.
class FieldHost : public CArea2
{
public:
    FieldHost(bool numeric, bool withLabel = true) : CArea2(nullptr, false, 400, 100)
    {
        SetVisible(true);
        field = new CAreaEditField(this, numeric, withLabel);
        AddChild(field);
        SetFocus(field);
        field->SetOnChange(this, [](void* owner, CAreaEditField*) { ++static_cast<FieldHost*>(owner)->changes; });
        field->SetOnPress(this, [](void* owner, CAreaEditField*) { ++static_cast<FieldHost*>(owner)->presses; });
    }
    // Down and up, as the pump delivers a key; the handled flag of the down.
    bool Key(int key)
    {
        // The key-up writes to a flag of its own; a claimed key-up must not make an unclaimed
        // key-down look handled.
        bool handled = false;
        KeyDown(key, handled);
        bool released = false;
        KeyUp(key, released);
        return handled;
    }
    void Apply(int step)
    {
        bool handled = false;
        switch (step) {
        case kSelectAll: field->SelectAll(); break;
        case kShiftDown: KeyDown(SDLK_LSHIFT, handled); break;
        case kShiftUp: KeyUp(SDLK_LSHIFT, handled); break;
        case kControlDown: g_control = true; break;
        default: Key(step); break;
        }
    }

    CAreaEditField* field = nullptr;
    int changes = 0;
    int presses = 0;
};

class EditField : public ::testing::Test
{
protected:
    EditField()
    {
        // Runs after the services member is built, so the query is set with the services in place.
        // The destructor takes it out again before they go.
        g_control = false;
        CAreaServices::SetModifierQuery([] { return false; }, [] { return g_control; });
    }
    ~EditField() override { CAreaServices::SetModifierQuery(nullptr, nullptr); }

    WidgetServices services;
};

struct KeyCase
{
    const char* name;
    bool numeric;
    const char* start;
    std::vector<int> steps;
    const char* text;
    // A byte offset, equal to the length of the text when nothing is selected: 4 for "abcx", but 2
    // for "abcd" while "cd" is selected.
    unsigned selectionStart;
};

TEST_F(EditField, KeySequences)
{
    // As a selection reaches to the end, Left with Shift grows it and Right shrinks it. Backspace
    // on a selection removes just that: in "abcd" two steps left select "cd" and "ab" remains,
    // where one more deletion would leave "a". A key that a numeric field refuses still drops the
    // selection, so "123" ends with start 3.
    const KeyCase cases[] = {
        {"typing", false, "", {'a', 'b'}, "ab", 2},
        {"select all, then a key", false, "ab", {kSelectAll, 'x'}, "x", 1},
        {"Shift+Left twice selects the tail", false, "abcd", {kShiftDown, SDLK_LEFT, SDLK_LEFT}, "abcd", 2},
        {"Backspace deletes only the selection", false, "abcd",
         {kShiftDown, SDLK_LEFT, SDLK_LEFT, kShiftUp, SDLK_BACKSPACE}, "ab", 2},
        {"typing replaces the selection", false, "abcd", {kShiftDown, SDLK_LEFT, kShiftUp, 'x'}, "abcx", 4},
        {"Shift+Right with nothing selected does nothing", false, "abcd", {kShiftDown, SDLK_RIGHT}, "abcd", 4},
        {"Shift+Right shrinks the selection", false, "abcd", {kShiftDown, SDLK_LEFT, SDLK_LEFT, SDLK_RIGHT}, "abcd",
         3},
        {"Shift+Home selects everything", false, "abcd", {kShiftDown, SDLK_HOME}, "abcd", 0},
        {"Shift+End collapses", false, "abcd", {kShiftDown, SDLK_HOME, SDLK_END}, "abcd", 4},
        {"Right without Shift collapses", false, "abcd", {kShiftDown, SDLK_LEFT, kShiftUp, SDLK_RIGHT}, "abcd", 4},
        {"Left without Shift does nothing", false, "abcd", {SDLK_LEFT, SDLK_HOME}, "abcd", 4},
        {"Backspace without a selection", false, "abc", {SDLK_BACKSPACE, 'x'}, "abx", 3},
        {"Backspace on everything selected", false, "abc", {kSelectAll, SDLK_BACKSPACE}, "", 0},
        {"numeric Backspace, then a letter refused", true, "123", {SDLK_BACKSPACE, 'x'}, "12", 2},
        {"numeric refuses a sign first", true, "", {'-'}, "", 0},
        {"numeric refuses a point first", true, "", {'.'}, "", 0},
        {"numeric refuses an exponent letter first", true, "", {'e'}, "", 0},
        {"numeric takes digits and one point", true, "", {'1', '.', '5'}, "1.5", 3},
        {"numeric refuses a second point", true, "1.5", {'.'}, "1.5", 3},
        {"numeric refuses an exponent typed last", true, "15", {'e'}, "15", 2},
        {"a refused key drops the selection", true, "123", {kShiftDown, SDLK_LEFT, kShiftUp, 'x'}, "123", 3},
        {"a numeric key replacing the selection", true, "123", {kShiftDown, SDLK_LEFT, kShiftUp, '9'}, "129", 3},
        {"Control held changes nothing", false, "ab", {kControlDown, 'x', SDLK_BACKSPACE}, "ab", 2},
        {"Tab and Return collapse", false, "abcd", {kShiftDown, SDLK_LEFT, kShiftUp, SDLK_TAB}, "abcd", 4},
        {"keypad Enter collapses", false, "abcd", {kSelectAll, SDLK_KP_ENTER}, "abcd", 4},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The Control case leaves it set, and no step lets Control go, so the cases after it would
        // type nothing.
        g_control = false;
        FieldHost host(c.numeric);
        // Leaves the text unselected, with new characters going to its end; the expected starts in
        // the table rely on that.
        host.field->SetText(c.start, false);
        for (int step : c.steps)
            host.Apply(step);
        EXPECT_EQ(host.field->GetText(), c.text);
        EXPECT_EQ(host.field->GetSelectionStart(), c.selectionStart);
    }
}

TEST_F(EditField, OnlyCharacterKeysAndBackspaceAreClaimed)
{
    FieldHost host(false);
    EXPECT_TRUE(host.Key('a'));
    EXPECT_TRUE(host.Key(SDLK_BACKSPACE));
    // Acting on a key and claiming it differ: Return, Tab or Right may collapse a selection, as
    // the key sequences show, but handled stays false.
    for (int key : {SDLK_RETURN, SDLK_TAB, SDLK_KP_ENTER, SDLK_LEFT, SDLK_RIGHT, SDLK_HOME, SDLK_END, SDLK_UP})
        EXPECT_FALSE(host.Key(key)) << key;
}

TEST_F(EditField, EveryKeyPassingTheEntryTestReportsAChange)
{
    FieldHost host(true);
    host.field->SetText("12", false);
    // SetText with a new text has just reported a change of its own.
    host.changes = 0;
    host.Key('x'); // refused, still reported
    host.Key(SDLK_RETURN);
    EXPECT_EQ(host.changes, 2);
    EXPECT_EQ(host.field->GetText(), "12");
    host.field->SetText("12", false);
    EXPECT_EQ(host.changes, 2) << "setting the same text reports nothing";
    host.field->SetText("13", false);
    EXPECT_EQ(host.changes, 3);
}

TEST_F(EditField, ADisabledReadOnlyOrUnfocusedFieldIgnoresKeys)
{
    FieldHost host(false);
    host.field->SetText("ab", false);
    host.changes = 0;
    host.field->SetEnabled(false);
    EXPECT_FALSE(host.Key('x'));
    host.field->SetEnabled(true);
    host.field->SetReadOnly(true);
    EXPECT_FALSE(host.Key('x'));
    host.field->SetReadOnly(false);
    host.field->SetFocused(false);
    host.Key('x');
    EXPECT_EQ(host.field->GetText(), "ab");
    EXPECT_EQ(host.changes, 0);
}

TEST_F(EditField, HoldingBackspaceForOneSecondEmptiesTheFieldOnce)
{
    FieldHost host(false);
    host.field->SetText("abcdef", false);
    host.changes = 0;
    bool handled = false;
    // Key would send the key-up at once and end the hold, so the key-down is sent alone.
    host.KeyDown(SDLK_BACKSPACE, handled);
    EXPECT_EQ(host.field->GetText(), "abcde");
    int frames = 0;
    // The limit ends the loop if the text never empties; frames is then 100 and the upper bound
    // fails.
    while (!host.field->GetText().empty() && frames < 100) {
        host.Tick(0.04);
        ++frames;
    }
    // One second at 0.04 s is 25 ticks. One tick either way allows for rounding when 0.04 is added
    // up.
    EXPECT_GE(frames, 24);
    EXPECT_LE(frames, 26);
    EXPECT_EQ(host.changes, 2) << "the key, then the emptying";
    host.field->SetText("again", false);
    // Two more seconds with the key still down, so a second emptying would have had time to come.
    for (int i = 0; i < 50; ++i)
        host.Tick(0.04);
    EXPECT_EQ(host.field->GetText(), "again") << "once per hold";
    host.KeyUp(SDLK_BACKSPACE, handled);
    EXPECT_TRUE(handled);
}

TEST_F(EditField, TheCursorChangesPhaseEveryEighthFrame)
{
    FieldHost host(false);
    std::vector<int> toggles;
    bool visible = host.field->IsCursorVisible();
    for (int frame = 1; frame <= 24; ++frame) {
        host.Tick(0.04);
        if (host.field->IsCursorVisible() != visible) {
            toggles.push_back(frame);
            visible = host.field->IsCursorVisible();
        }
    }
    EXPECT_EQ(toggles, (std::vector<int>{8, 16, 24}));
}

// A field without the focus has nothing to do at a tick and rests, so the
// pass leaves it out; the focus, however long after, wakes it: its cursor
// blinks from the eighth frame on, and a backspace held empties it.
TEST_F(EditField, AFieldRestsWithoutTheFocusAndTheFocusWakesItAfterALongRest)
{
    FieldHost host(false);
    host.field->SetText("abcdef", false);
    host.SetFocus(nullptr);
    // 250 ticks are 10 s. The blink must start afresh when the focus returns: its first flip comes
    // at frame 8 after that, however long the rest was.
    for (int frame = 0; frame < 250; ++frame)
        host.Tick(0.04);
    EXPECT_TRUE(host.IsSubtreeResting());

    host.SetFocus(host.field);
    EXPECT_FALSE(host.IsSubtreeResting());
    std::vector<int> toggles;
    bool visible = host.field->IsCursorVisible();
    for (int frame = 1; frame <= 16; ++frame) {
        host.Tick(0.04);
        if (host.field->IsCursorVisible() != visible) {
            toggles.push_back(frame);
            visible = host.field->IsCursorVisible();
        }
    }
    EXPECT_EQ(toggles, (std::vector<int>{8, 16}));

    host.SetFocus(nullptr);
    host.Tick(0.04);
    host.Tick(0.04);
    EXPECT_TRUE(host.IsSubtreeResting()) << "the focus gone, the field rests again";
    for (int frame = 0; frame < 250; ++frame)
        host.Tick(0.04);
    // After another long rest Backspace is held at once. The hold must still take its full second,
    // about 25 ticks, with none of the rest counted in.
    host.SetFocus(host.field);
    bool handled = false;
    host.KeyDown(SDLK_BACKSPACE, handled);
    EXPECT_EQ(host.field->GetText(), "abcde");
    int frames = 0;
    while (!host.field->GetText().empty() && frames < 100) {
        host.Tick(0.04);
        ++frames;
    }
    EXPECT_GE(frames, 24);
    EXPECT_LE(frames, 26);
    host.KeyUp(SDLK_BACKSPACE, handled);
}

TEST_F(EditField, SelectAllCommandAndDoubleClick)
{
    FieldHost host(false);
    host.field->SetText("abc", false);
    bool handled = false;
    CArea2::DispatchCommand(&host, 10, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(host.field->GetSelectionStart(), 0u);

    host.field->SetText("xyz", false);
    const CRect box = host.field->GetTextRect();
    handled = false;
    // 12 pixels into the box lies on the text. The later point, 2 pixels from the right edge, lies
    // past the three letters, so nothing is claimed there.
    host.field->OnDoubleClick(CPoint(box.GetX() + 12, box.GetY() + 5), 1, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(host.field->GetSelectionStart(), 0u);
    handled = false;
    host.field->OnDoubleClick(CPoint(box.GetX() + box.GetWidth() - 2, box.GetY() + 5), 1, handled);
    EXPECT_FALSE(handled) << "beside the text";
}

TEST_F(EditField, APressTakesTheFocusAndCollapsesTheSelection)
{
    FieldHost host(false);
    host.SetFocus(nullptr);
    host.field->SetText("abc", false);
    host.field->SelectAll();
    bool handled = false;
    host.field->OnPointerDown(CPoint(100, 10), 1, handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(host.field->HasFocus());
    EXPECT_EQ(host.field->GetSelectionStart(), 3u);
    // Reset, or the true from the first press would hide that button 3 is not claimed. That press
    // still reaches the callback.
    handled = false;
    host.field->OnPointerDown(CPoint(100, 10), 3, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(host.presses, 2) << "every button reports the press";
}

TEST_F(EditField, LayoutGivesTheBoxThreeQuartersUntilTheLabelWidthIsSet)
{
    FieldHost host(false, false);
    host.field->Layout();
    EXPECT_EQ(host.field->GetWidth(), 200);
    EXPECT_EQ(host.field->GetHeight(), 40);
    // Three quarters of 200 is 150, less 2 gives the width 148. The box ends at the right edge, so
    // it starts at 200 - 148 = 52. Its height is 40 - 2.
    EXPECT_EQ(host.field->GetTextRect(), CRect(200 - 148, 1, 148, 38));
    EXPECT_EQ(host.field->GetChildCount(), 0) << "no caption without a label";
    host.field->SetLabelWidth(0);
    EXPECT_EQ(host.field->GetTextRect(), CRect(2, 1, 198, 38));
    FieldHost labelled(false, true);
    labelled.field->SetLabel("Name", true);
    EXPECT_EQ(labelled.field->GetLabel()->GetText(), "<Name>");
    labelled.field->SetText("Title", true);
    EXPECT_EQ(labelled.field->GetText(), "<Title>");
}

// The expression, compared with two implementations no one here wrote.
TEST_F(EditField, TheNumberTestIsAFullMatchAsPythonAndGrepSeeIt)
{
    // The lookahead asks for a digit, or a point and a digit, right after the sign, which refuses
    // "", "-" and ".". "1e" fails because the exponent needs a digit: the match ends after the 1
    // and the e is left over.
    const char* pattern = "[+-]?(?=[.]?[0-9])[0-9]*(?:[.][0-9]*)?(?:[Ee][+-]?[0-9]+)?";
    const std::vector<std::string> texts = {"1", "1.", ".5", "-", "+1", "1e5", "1e", "", "-.5", "1.5.", "e5",
                                            "12a", "a12", " 1", "1E+07", "."};
    TemporaryFolder folder("number-text-");
    const auto list = folder / "texts.txt";
    {
        // The end of this block closes the file, so the list is written out before the other
        // programs read it.
        std::ofstream out(list);
        for (const std::string& text : texts)
            out << text << '\n';
    }
    std::string python;
    // rstrip takes off just the line break, so the empty text and the leading space of " 1" reach
    // the pattern as they are.
    ASSERT_TRUE(RunCommand("python3 -c 'import re,sys\nfor line in open(sys.argv[1]):\n"
                           "    print(1 if re.fullmatch(sys.argv[2], line.rstrip(\"\\n\")) else 0)' '" +
                               list.string() + "' '" + pattern + "'",
                           &python));
    std::string expected;
    for (const std::string& text : texts)
        expected += CAreaEditField::IsNumberText(text) ? "1\n" : "0\n";
    EXPECT_EQ(python, expected);

    std::string grep;
    RunCommand("grep -n -P -x '" + std::string(pattern) + "' '" + list.string() + "'", &grep);
    // Built like the output of grep -n: matching lines alone, each with its number counted from 1.
    // For ".5", at index 2, that is 3:.5.
    std::string ours;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (CAreaEditField::IsNumberText(texts[i]))
            ours += std::to_string(i + 1) + ":" + texts[i] + "\n";
    EXPECT_EQ(grep, ours);
    EXPECT_TRUE(CAreaEditField::IsNumberText("1e5"));
    EXPECT_FALSE(CAreaEditField::IsNumberText("1e"));
}

bool IsValidUtf8(const std::string& text, const std::filesystem::path& folder)
{
    const auto file = folder / "text.txt";
    // The stream is a temporary and closes at the end of the statement, so iconv finds the whole
    // text in the file. iconv fails on a malformed sequence, such as the first byte of a two-byte
    // letter standing alone.
    std::ofstream(file, std::ios::binary) << text;
    return RunCommand("iconv -f UTF-8 -t UTF-8 '" + file.string() + "' > /dev/null 2>&1");
}

TEST_F(EditField, AccentedTextStaysValidUtf8)
{
    TemporaryFolder folder("edit-utf8-");
    // The last letter is the two bytes c3 a9, and each step must take both. Shift+Left twice
    // selects it and the f, so x gives "cax". Shift+Right then gives the f back, so x replaces the
    // accented letter alone: "cafx".
    const struct
    {
        std::vector<int> steps;
        const char* text;
    } cases[] = {
        {{SDLK_BACKSPACE}, "caf"},
        {{kShiftDown, SDLK_LEFT, kShiftUp, SDLK_BACKSPACE}, "caf"},
        {{kShiftDown, SDLK_LEFT, SDLK_LEFT, kShiftUp, 'x'}, "cax"},
        {{kShiftDown, SDLK_LEFT, SDLK_LEFT, SDLK_RIGHT, kShiftUp, 'x'}, "cafx"},
    };
    for (const auto& c : cases) {
        FieldHost host(false);
        host.field->SetText("caf\xc3\xa9", false);
        for (int step : c.steps)
            host.Apply(step);
        EXPECT_EQ(host.field->GetText(), c.text);
        EXPECT_TRUE(IsValidUtf8(host.field->GetText(), folder.Path()));
    }
    FieldHost host(false);
    host.field->SetText("\xc3\xa9\xc3\xa9", false);
    host.Apply(kShiftDown);
    host.Apply(SDLK_LEFT);
    EXPECT_EQ(host.field->GetSelectionStart(), 2u) << "one character is two bytes";
}

TEST_F(EditField, EveryStateDrawsInsideTheField)
{
    const std::string longText = "Sch\xc3\xb6nes langes Etikett mit \xc3\xa4, \xc3\xb6 und \xc3\xbc, viel zu breit";
    // Round 0 has nothing selected, 1 everything, 2 part of a short text; 3 is disabled, 4
    // read-only, 5 numeric. Even rounds have a label.
    for (int state = 0; state < 6; ++state) {
        SCOPED_TRACE(state);
        GuardedScreen screen(200, 40);
        auto* field = new CAreaEditField(&screen.root, state == 5, state % 2 == 0);
        screen.Place(field);
        screen.root.SetFocus(field);
        field->SetText(state == 5 ? "12.5" : longText, false);
        if (state >= 1)
            field->SelectAll();
        if (state == 2) {
            bool handled = false;
            field->OnKeyDown(SDLK_LSHIFT, handled);
            field->SetText("ab\xc3\xa9", false);
            field->OnKeyDown(SDLK_LEFT, handled);
        }
        if (state == 3)
            field->SetEnabled(false);
        if (state == 4)
            field->SetReadOnly(true);
        // Eight ticks bring the cursor of a focused field to its other phase before the drawing.
        for (int frame = 0; frame < 8; ++frame)
            field->Tick(0.04);
        screen.Render();
        EXPECT_EQ(screen.TouchedGuardPixels(*field), 0);
    }
}

} // namespace

namespace {

// The dim pixels of the row, from x on.
int DimRun(const CQuorvixImage& image, int y, int fromX, const CColourRgba& dim)
{
    int longest = 0;
    int run = 0;
    for (int x = fromX; x < image.GetWidth(); ++x) {
        // A pixel of another colour starts the count again, so the result is the longest unbroken
        // run, and scattered dim pixels do not add up.
        run = image.GetPixelXY(std::uint32_t(x), std::uint32_t(y)) == dim ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST_F(EditField, TheSelectedTailOfAShortenedTextIsDrawnAtItsEnd)
{
    GuardedScreen screen(200, 40);
    auto* field = new CAreaEditField(&screen.root, false, false);
    screen.Place(field);
    // Gives the box nearly the whole width; the text is still too long for it and gets shortened
    // when drawn.
    field->SetLabelWidth(0);
    screen.root.SetFocus(field);
    field->SetText("Channel sixteen of the left truss master dimmer", false);
    bool handled = false;
    field->OnKeyDown(SDLK_LSHIFT, handled);
    field->OnKeyDown(SDLK_LEFT, handled);
    field->OnKeyDown(SDLK_LEFT, handled);
    field->OnKeyDown(SDLK_LEFT, handled);
    ASSERT_EQ(field->GetSelectionStart(), field->GetText().size() - 3);
    screen.Render();
    // The block (the dim colour, the line's height, the width of "mer")
    // stands in the right half of the box, top row free of ink.
    CRect inner = field->GetTextRect();
    inner.Inset(6);
    std::int32_t w = 0;
    std::int32_t h = 0;
    field->MeasureText("mer", w, h);
    // The field sits kGuard pixels in from the screen's edges. A line of height h centred in the
    // box begins h / 2 above the box's middle. No letter breaks the run of dim pixels on that
    // first row.
    const int top = GuardedScreen::kGuard + inner.GetY() + inner.GetHeight() / 2 - h / 2;
    const int middle = GuardedScreen::kGuard + inner.GetX() + inner.GetWidth() / 2;
    EXPECT_GE(DimRun(screen.screen, top, middle, field->GetDimColour()), w - 1);
    EXPECT_EQ(screen.TouchedGuardPixels(*field), 0);
}

} // namespace
