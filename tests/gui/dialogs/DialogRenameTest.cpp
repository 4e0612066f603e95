#include "gui/dialogs/DialogRename.h"

#include "proxy/LabelContext.h"
#include "proxy/LabelledObject.h"
#include "proxy/clipboard/TextClipboard.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaLabel.h"
#include "utils/text/CompareNoCase.h"

#include "gui/widgets/GuardedScreen.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using widget_test::GuardedScreen;
using widget_test::WidgetServices;

namespace {

// An object whose label changes only when the engine answers, as a proxy's does.
struct Object : CLabelledObject
{
    explicit Object(std::string l) : label(std::move(l)) {}
    std::string GetLabel() const override { return label; }
    // Only records the request. The label itself stays as it was, so lookups after Ok still find
    // the old one.
    void SetLabel(const std::string& l) override { sent.push_back(l); }
    std::string label;
    std::vector<std::string> sent;
};

struct Manager : CLabelContext
{
    std::vector<std::unique_ptr<Object>> objects;
    // The returned pointer stays valid while more objects are added: the vector may move its
    // unique_ptrs, but not the objects they hold.
    Object* Add(const std::string& label)
    {
        objects.push_back(std::make_unique<Object>(label));
        return objects.back().get();
    }
    std::uint32_t GetLabelCount() const override { return static_cast<std::uint32_t>(objects.size()); }
    // An index past the end gives an empty label instead of reading outside the vector.
    std::string GetLabelAt(std::uint32_t i) const override { return i < objects.size() ? objects[i]->label : ""; }
    // Returns the first object whose whole label matches, ignoring case, or null. It can return
    // the very object being renamed, so the dialog has to tell that one from the others.
    CLabelledObject* FindLabelled(const std::string& label) const override
    {
        for (const auto& o : objects)
            if (CompareNoCase(o->label, label) == 0)
                return o.get();
        return nullptr;
    }
};

struct Clipboard : CTextClipboard
{
    struct Item
    {
        // False marks an item that is not text, which GetTextItem refuses.
        bool text;
        std::string value;
    };
    std::vector<Item> items;
    std::uint32_t GetCount() const override { return static_cast<std::uint32_t>(items.size()); }
    // On failure the caller's text is left untouched.
    bool GetTextItem(std::uint32_t i, std::string& text) const override
    {
        if (i >= items.size() || !items[i].text)
            return false;
        text = items[i].value;
        return true;
    }
    void Clear() override { items.clear(); }
    // Appends, so a cut or copy that did not clear first would leave two items, and the size
    // checks below would notice.
    void AddText(const std::string& text) override { items.push_back({true, text}); }
};

// Members are destroyed in reverse order, so services is declared first to outlive the root and
// the dialogs over it.
struct Rename : ::testing::Test
{
    Rename() : root(nullptr, false, 1280, 800)
    {
        root.SetVisible(true);
        CAreaServices::SetCommandPoster([this](int code) { commands.push_back(code); });
    }
    // The poster captures this and writes to commands. It is removed here, before the members go,
    // because commands is destroyed before root and a command posted during teardown would reach a
    // dead vector.
    ~Rename() override { CAreaServices::SetCommandPoster(nullptr); }
    // The context may be null, in which case there are no other labels to compare with.
    CDialogRename* Open(CLabelContext* context)
    {
        auto* dialog = new CDialogRename(&root, context);
        root.OpenDialog(dialog, false);
        return dialog;
    }
    // Does not check whether the key was handled, unlike a real press that must have an effect;
    // tests look at the result instead.
    void Key(int key, bool down)
    {
        bool handled = false;
        if (down)
            root.KeyDown(key, handled);
        else
            root.KeyUp(key, handled);
    }
    // Keeps the order of the indexes, and that order decides which object gets which number. The
    // indexes are not checked against the size.
    std::vector<CLabelledObject*> Objects(Manager& m, std::initializer_list<int> indexes)
    {
        std::vector<CLabelledObject*> list;
        for (int i : indexes)
            list.push_back(m.objects[std::size_t(i)].get());
        return list;
    }

    WidgetServices services;
    CArea2 root;
    std::vector<int> commands;
};

TEST_F(Rename, SeveralGroupsSkipNumberedLabelsInUse)
{
    Manager groups;
    groups.Add("Wash01");
    groups.Add("a");
    groups.Add("b");
    groups.Add("c");
    CDialogRename* dialog = Open(&groups);
    dialog->SetGroup(Objects(groups, {1, 2, 3}));
    dialog->SetNewLabel("Wash");
    // Numbering starts at 01, but Wash01 is held by a group outside the selection, so the three
    // get 02, 03 and 04.
    EXPECT_EQ(dialog->PlanLabels(), (std::vector<std::string>{"Wash02", "Wash03", "Wash04"}));
    // The labels are sent on the full click, press and release. Each object gets its own planned
    // label: the first selected gets Wash02, the third Wash04.
    dialog->GetOkButton()->SimulatePress();
    dialog->GetOkButton()->SimulateRelease();
    EXPECT_EQ(groups.objects[1]->sent, std::vector<std::string>{"Wash02"});
    EXPECT_EQ(groups.objects[3]->sent, std::vector<std::string>{"Wash04"});
    EXPECT_EQ(dialog->GetDialogResult(), 1);
}

TEST_F(Rename, ActionsAreNumberedWithoutLookingAtLabels)
{
    Manager actions;
    actions.Add("Go1");
    actions.Add("x");
    actions.Add("y");
    CDialogRename* dialog = Open(&actions);
    dialog->SetActions(Objects(actions, {0, 1, 2}));
    dialog->SetNewLabel("Go");
    // Actions count from 1 without a leading zero and skip nothing, so Go1 is given out although
    // an action already has that label.
    EXPECT_EQ(dialog->PlanLabels(), (std::vector<std::string>{"Go1", "Go2", "Go3"}));
    EXPECT_EQ(dialog->GetCaptionBar()->GetCaption(), "<RENAME ACTION>");
}

TEST_F(Rename, ASingleFixtureIsCheckedAgainstTheOthersIgnoringCase)
{
    Manager fixtures;
    fixtures.Add("Spot 1");
    fixtures.Add("Wash");
    CDialogRename* dialog = Open(&fixtures);
    dialog->SetFixture(fixtures.objects[0].get());
    EXPECT_EQ(dialog->GetCurrentField()->GetText(), "Spot 1");
    EXPECT_EQ(dialog->GetNewField()->GetText(), "Spot 1");
    // The field starts with the object's present label. A lookup finds the object itself, which
    // does not count as a clash.
    EXPECT_FALSE(dialog->IsInvalid()) << "its own label";
    dialog->SetNewLabel("WASH");
    EXPECT_TRUE(dialog->IsInvalid());
    EXPECT_EQ(dialog->GetStatusLabel()->GetText(), "<Label already in use by a fixture>");
    EXPECT_TRUE(dialog->GetStatusLabel()->IsVisible());
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    // With several objects the label is only the base for numbers, so the same text that was
    // refused for one object is accepted.
    dialog->SetFixtures(Objects(fixtures, {0, 1}));
    dialog->SetNewLabel("Wash");
    EXPECT_FALSE(dialog->IsInvalid()) << "several objects are not checked";
}

TEST_F(Rename, ALayerPageOrPatternRefusesALabelASiblingHolds)
{
    Manager siblings;
    siblings.Add("Backdrop");
    siblings.Add("Front");
    Manager other;
    // Serves as the context in the pattern case only. Its one label must not matter there.
    other.Add("Elsewhere");
    struct Case
    {
        const char* kind;
        std::function<void(CDialogRename&, CLabelledObject*)> set;
    };
    const Case cases[] = {
        {"layer", [](CDialogRename& d, CLabelledObject* o) { d.SetLayer(o); }},
        {"page", [](CDialogRename& d, CLabelledObject* o) { d.SetPatternPages({o}); }},
        {"pattern", [&](CDialogRename& d, CLabelledObject* o) { d.SetPattern(o, &siblings); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Patterns look at the page given with them, the others at the context.
        CDialogRename* dialog = Open(std::string(c.kind) == "pattern" ? &other : &siblings);
        // Hands over the object labelled Backdrop, leaving Front as the only sibling that can
        // clash.
        c.set(*dialog, siblings.objects[0].get());
        EXPECT_FALSE(dialog->IsInvalid()) << "its own label";
        dialog->SetNewLabel("BACKDROP");
        EXPECT_FALSE(dialog->IsInvalid()) << "its own label in another case";
        dialog->SetNewLabel("front");
        EXPECT_TRUE(dialog->IsInvalid());
        EXPECT_EQ(dialog->GetStatusLabel()->GetText(), "<Invalid label>");
        EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
        // In the pattern case the context does hold Elsewhere. Accepting it proves that the page
        // given with the pattern is searched and not the context.
        dialog->SetNewLabel("Elsewhere");
        EXPECT_FALSE(dialog->IsInvalid()) << "a label outside the siblings";
        // Whole labels are compared: beginning with a sibling's label is no clash.
        dialog->SetNewLabel("Front 2");
        EXPECT_FALSE(dialog->IsInvalid());
        // Several objects get numbered labels: not checked.
        if (std::string(c.kind) == "layer")
            dialog->SetLayers(Objects(siblings, {0, 1}));
        else if (std::string(c.kind) == "page")
            dialog->SetPatternPages(Objects(siblings, {0, 1}));
        else
            dialog->SetPatterns(Objects(siblings, {0, 1}), &siblings);
        dialog->SetNewLabel("Front");
        EXPECT_FALSE(dialog->IsInvalid());
    }
}

TEST_F(Rename, LabelRulesPerKind)
{
    Object one("x");
    // Without a context only the rules on the text itself apply: characters, length and emptiness.
    CDialogRename* dialog = Open(nullptr);
    struct Case
    {
        const char* label;
        const char* refusal;
    };
    dialog->SetCue(&one);
    // An empty refusal means the label is accepted, as for the empty label of a cue.
    for (const Case& c : {Case{"A/B", "<Invalid label>"}, Case{"Front:Left", "<Invalid label>"}, Case{"", ""},
                          Case{"Ok", ""}}) {
        dialog->SetNewLabel(c.label);
        // The status text counts only while the label is invalid, so what it holds for an accepted
        // label does not matter.
        EXPECT_EQ(dialog->IsInvalid() ? dialog->GetStatusLabel()->GetText() : "", c.refusal) << c.label;
    }
    // The limit includes 64: 64 bytes pass and 65 are refused.
    dialog->SetNewLabel(std::string(64, 'a'));
    EXPECT_FALSE(dialog->IsInvalid());
    dialog->SetNewLabel(std::string(65, 'a'));
    EXPECT_EQ(dialog->GetStatusLabel()->GetText(), "<Label too long>");
    // Empty labels: allowed for groups, cues and palettes only.
    const struct
    {
        // A pointer to member lets one loop cover each setter that takes just a list. SetBank
        // takes a single object and is checked after the loop.
        void (CDialogRename::*set)(const std::vector<CLabelledObject*>&);
        bool allowed;
    } kinds[] = {{&CDialogRename::SetGroup, true},        {&CDialogRename::SetFixtures, false},
                 {&CDialogRename::SetUniverses, false},    {&CDialogRename::SetCuelists, false},
                 {&CDialogRename::SetActionlists, false},  {&CDialogRename::SetActions, false},
                 {&CDialogRename::SetPalettes, true},      {&CDialogRename::SetLayers, false},
                 {&CDialogRename::SetPatternPages, false}};
    for (const auto& kind : kinds) {
        (dialog->*kind.set)({&one});
        dialog->SetNewLabel("");
        EXPECT_EQ(dialog->IsInvalid(), !kind.allowed) << dialog->GetKind();
    }
    dialog->SetBank(&one);
    dialog->SetNewLabel("");
    EXPECT_TRUE(dialog->IsInvalid());
}

TEST_F(Rename, NumberedLabelsNeverPass64Bytes)
{
    Manager groups;
    for (int i = 0; i < 3; ++i)
        groups.Add("g" + std::to_string(i));
    CDialogRename* dialog = Open(&groups);
    dialog->SetGroup(Objects(groups, {0, 1, 2}));
    // Two digits are reserved when several objects are renamed: 63 + 2 = 65 is over the limit,
    // though 63 alone would fit.
    dialog->SetNewLabel(std::string(63, 'a'));
    EXPECT_EQ(dialog->GetStatusLabel()->GetText(), "<Label too long>") << "no room for two digits";
    // 62 bytes ending in two-byte letters, with a taken label forcing a three-digit number.
    std::string base = std::string(60, 'a') + "\xC3\xA9";
    // Takes base01 to base99, so the first free number is 100. Adding groups now does not disturb
    // the three pointers the dialog already holds.
    for (int n = 1; n <= 99; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", n);
        groups.Add(base + number);
    }
    dialog->SetNewLabel(base);
    // The check counts two digits, and 62 + 2 = 64 just fits. The third digit is dealt with when
    // the labels are planned.
    EXPECT_FALSE(dialog->IsInvalid());
    const std::vector<std::string> labels = dialog->PlanLabels();
    ASSERT_EQ(labels.size(), 3u);
    const TemporaryFolder folder("rename-labels-");
    const std::filesystem::path file = folder / "labels.txt";
    {
        // The inner block closes the stream, so that everything is on disk before iconv reads the
        // file.
        std::ofstream out(file, std::ios::binary);
        for (const std::string& label : labels) {
            EXPECT_LE(label.size(), 64u) << label;
            out << label << "\n";
        }
    }
    // 62 + 3 = 65 is one byte too many, so the base loses its last letter, which is two bytes
    // long: 60 + 3 = 63. Cutting a single byte would leave half a letter.
    EXPECT_EQ(labels[0], std::string(60, 'a') + "100");
    std::string checked;
    // iconv fails on a byte sequence that is not valid UTF-8, such as a lone first byte of a
    // two-byte letter.
    EXPECT_TRUE(RunCommand("iconv -f UTF-8 -t UTF-8 " + file.string(), &checked)) << "valid UTF-8";
}

TEST_F(Rename, KeysClipboardAndTextInputCommands)
{
    Object cue("Intro");
    Clipboard clipboard;
    {
        CDialogRename* dialog = Open(nullptr);
        // Opening the dialog posts 2. Its counterpart 3 is expected once the dialog has closed.
        EXPECT_EQ(commands, std::vector<int>{2});
        dialog->SetClipboard(&clipboard);
        dialog->SetCue(&cue);
        bool handled = false;
        // Command 5 copies, 4 cuts and 6 pastes, as the checks show. The field still holds the
        // cue's own label here.
        dialog->OnCommand(5, handled);
        EXPECT_TRUE(handled);
        ASSERT_EQ(clipboard.items.size(), 1u);
        EXPECT_EQ(clipboard.items[0].value, "Intro");
        // Cut replaces what the clipboard held: the paste brings back the
        // label cut, not the one copied before.
        dialog->SetNewLabel("Outro");
        dialog->OnCommand(4, handled);
        EXPECT_EQ(dialog->GetNewLabel(), "");
        ASSERT_EQ(clipboard.items.size(), 1u);
        EXPECT_EQ(clipboard.items[0].value, "Outro");
        dialog->OnCommand(6, handled);
        EXPECT_EQ(dialog->GetNewLabel(), "Outro");
        clipboard.items = {{false, "not text"}};
        dialog->SetNewLabel("Keep");
        dialog->OnCommand(6, handled);
        EXPECT_EQ(dialog->GetNewLabel(), "Keep") << "a non-text item changes nothing";
        // Reset because the earlier commands left it true. Command 7 is not the dialog's, so it
        // must stay false.
        handled = false;
        dialog->OnCommand(7, handled);
        EXPECT_FALSE(handled);
        // Backspace held for a second empties the field.
        Key(SDLK_BACKSPACE, true);
        // 26 ticks of 0.04 make 1.04 seconds, just past the second that empties the field.
        for (int i = 0; i < 26; ++i)
            root.Tick(0.04);
        EXPECT_EQ(dialog->GetNewLabel(), "");
        Key(SDLK_BACKSPACE, false);
        Key(SDLK_ESCAPE, true);
        Key(SDLK_ESCAPE, false);
        EXPECT_EQ(dialog->GetDialogResult(), 2);
        // One more tick after the result is set, so that the root can close the dialog. The dialog
        // pointer is not used after this.
        root.Tick(0.04);
    }
    EXPECT_EQ(commands, (std::vector<int>{2, 3}));
    // Escape discards the edits: the cue was never sent a label.
    EXPECT_TRUE(cue.sent.empty());
}

TEST_F(Rename, ReturnWithAnInvalidLabelDoesNothing)
{
    Object fixture("Spot");
    CDialogRename* dialog = Open(nullptr);
    dialog->SetFixture(&fixture);
    // The slash makes the label invalid. With a null context, a clash with another label cannot be
    // the cause.
    dialog->SetNewLabel("a/b");
    Key(SDLK_RETURN, true);
    Key(SDLK_RETURN, false);
    EXPECT_EQ(dialog->GetDialogResult(), 0);
    EXPECT_TRUE(fixture.sent.empty());
}

// Uses a plain TEST with its own services, as GuardedScreen takes the place of the fixture's root.
TEST(RenameDrawing, StaysInsideItsRectangle)
{
    WidgetServices services;
    auto* dialog = new CDialogRename(nullptr);
    GuardedScreen screen(dialog->GetWidth(), dialog->GetHeight());
    screen.Place(dialog);
    screen.Render();
    EXPECT_EQ(screen.TouchedGuardPixels(*dialog), 0);
}

} // namespace
