// Every text of every dialog, in each language the desk ships, measured with
// the shipped fonts against the area that shows it: a button's caption
// lines inside its frame, a label's lines inside the label, and every child
// inside its dialog.
#include "app/LanguageManager.h"
#include "gui/AreaServices.h"
#include "gui/FontManager.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/SkinManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaLabel.h"
#include "gui/windows/actions/DialogActionSource.h"
#include "gui/windows/actions/DialogActionTemplate.h"
#include "gui/windows/actions/DialogActionTriggerType.h"
#include "gui/windows/actions/AreaActionColour.h"
#include "gui/windows/actions/AreaFlank.h"
#include "gui/windows/actions/AreaTriggerType.h"
#include "gui/windows/actions/AreaTriggerValue.h"
#include "gui/windows/actions/WindowAction.h"
#include "gui/windows/actions/DialogActionTouchScreenType.h"
#include "gui/windows/actions/DialogPageLabels.h"
#include "gui/windows/actions/DialogSelectMidi.h"
#include "gui/windows/actions/WindowActionManager.h"
#include "gui/windows/vessa/DialogBackup.h"
#include "gui/windows/vessa/DialogFirmware.h"
#include "gui/windows/vessa/DialogGpo.h"
#include "support/ListGallery.h"
#include "support/TestFiles.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kResources = fs::path(STAGORIN_SOURCE_DIR) / "resources";

// Measures one line of text in the font and returns its width; the height is handed back only when
// the caller passes a pointer for it.
std::int32_t Width(const std::string& text, TTF_Font* font, std::int32_t* height = nullptr)
{
    std::int32_t w = 0;
    std::int32_t h = 0;
    CArea2::MeasureTextWithFont(text, w, h, font);
    if (height)
        *height = h;
    return w;
}

// The faults found under one area, each as "where: what".
void CheckTexts(const CArea2* area, const std::string& where, std::vector<std::string>& faults)
{
    // Hidden areas end the descent here, so neither their own texts nor those of their children
    // are measured.
    if (!area->IsVisible())
        return;
    const std::int32_t w = area->GetWidth();
    const std::int32_t h = area->GetHeight();
    // Buttons and labels are told apart by their type, since each breaks and places its text by
    // its own rules. Any other area has no text measured here, but its children are still visited
    // below.
    if (const auto* button = dynamic_cast<const CAreaButtonSoft*>(area)) {
        const std::string& text = button->GetText();
        // An empty caption has nothing to measure, and a button of 10 pixels or less in either
        // direction is left out.
        if (!text.empty() && w > 10 && h > 10) {
            std::int32_t lineHeight = 0;
            // The caption is broken by the button class's own WrapLines, which also fills in the
            // line height. Each line must then stay within the width less 6 pixels, so a button
            // 100 wide takes lines of up to 94.
            const std::vector<std::string> lines = CAreaButtonSoft::WrapLines(text, w, button->GetFont(), lineHeight);
            for (const std::string& line : lines)
                if (Width(line, button->GetFont()) > w - 6)
                    faults.push_back(where + ": \"" + line + "\" is wider than its button (" + std::to_string(w) + ")");
            // The lines are stacked without any allowance: three lines of 20 need a button at
            // least 60 high.
            if (std::int32_t(lines.size()) * lineHeight > h)
                faults.push_back(where + ": \"" + text + "\" needs " + std::to_string(lines.size()) +
                                 " lines, more than its button holds");
        }
    } else if (const auto* label = dynamic_cast<const CAreaLabel*>(area)) {
        const std::string& text = label->GetText();
        if (!text.empty() && w > 10 && h > 10) {
            TTF_Font* font = label->GetFont();
            // A label font size other than 0 means the label has a font of its own, looked up by
            // size and by its own name, or by the area's font name when that is empty.
            if (label->GetLabelFontSize() != 0)
                font = CFontManager::Get().GetFont(
                    label->GetLabelFontName().empty() ? label->GetFontName() : label->GetLabelFontName(),
                    label->GetLabelFontSize());
            std::vector<std::string> lines{text};
            std::int32_t lineHeight = 0;
            // Only a word-wrapped label without its own font size is broken into lines. Any other
            // text stays one line and has to fit the width whole.
            if (label->IsWordWrap() && label->GetLabelFontSize() == 0)
                lines = CAreaLabel::FitLines(text, w, font, lineHeight);
            for (const std::string& line : lines) {
                std::int32_t lh = 0;
                if (Width(line, font, &lh) > w)
                    faults.push_back(where + ": \"" + line + "\" is wider than its label (" + std::to_string(w) + ")");
                // The tallest measured line sets the height for all of them. For a label that was
                // not wrapped this is the only source of the line height, which is still 0 before
                // the loop.
                lineHeight = std::max(lineHeight, lh);
            }
            // Labels have 4 pixels of tolerance: two lines of 14 make 28 and pass in a label 24
            // high, but not in one of 23.
            if (std::int32_t(lines.size()) * lineHeight > h + 4)
                faults.push_back(where + ": \"" + text + "\" is higher than its label");
        }
    }
    for (int i = 0; i < area->GetChildCount(); ++i) {
        const CArea2* child = area->GetChild(i);
        const std::string name = where + "/" + child->GetName();
        // The child's place is checked here, where the parent's size is known, so the area the
        // walk starts from is never checked against its own parent.
        if (child->IsVisible() && (child->GetX() < 0 || child->GetY() < 0 || child->GetX() + child->GetWidth() > w ||
                                   child->GetBottom() > h))
            faults.push_back(name + " lies outside its parent");
        CheckTexts(child, name, faults);
    }
}

// Whether the area is among the parent's direct children, compared by pointer; deeper descendants
// do not count.
bool IsChildOf(const CArea2& parent, const CArea2* area)
{
    for (int i = 0; i < parent.GetChildCount(); ++i)
        if (parent.GetChild(i) == area)
            return true;
    return false;
}

// The test parameter is the name of the language that the dialogs are translated into.
class DialogTextFit : public ::testing::TestWithParam<const char*>
{
protected:
    // Fonts, skins, glyphs and the translator have to be in place before a test builds its first
    // area, because the areas reach them through the static CAreaServices and CFontManager rather
    // than through arguments.
    void SetUp() override
    {
        m_common = MakeTemporaryFolder("dialog-text-");
        CFontManager::Get().Load(kResources.string());
        m_skins.Load(kResources.string());
        m_glyphs.Load(kResources.string());
        CAreaServices::SetSkinManager(&m_skins);
        CAreaServices::SetGlyphManager(&m_glyphs);
        m_languages = std::make_unique<CLanguageManager>(kResources, m_common, CVersionNumber(1, 4, 39));
        m_languages->Load();
        m_languages->SetLanguage(GetParam());
        // The translator captures the fixture and uses m_languages at each call, so it must be
        // taken out before the language manager goes.
        CAreaServices::SetTranslator(
            [this](const std::string& text, bool upperCase) { return m_languages->Translate(text, upperCase); });
    }
    // CAreaServices outlives the fixture, so its pointers and the translator are cleared first,
    // then the language manager is destroyed, and last the folder it was given is removed. The
    // areas are locals of the test bodies and are gone by now.
    void TearDown() override
    {
        CAreaServices::SetTranslator(nullptr);
        CAreaServices::SetGlyphManager(nullptr);
        CAreaServices::SetSkinManager(nullptr);
        m_languages.reset();
        fs::remove_all(m_common);
    }

    fs::path m_common;
    CSkinManager m_skins;
    CGlyphManager m_glyphs;
    std::unique_ptr<CLanguageManager> m_languages;
};

TEST_P(DialogTextFit, EveryDialogTextFitsItsArea)
{
    // Without the requested language the texts measured would be those of another one, so the test
    // stops here instead of passing on them.
    ASSERT_EQ(m_languages->GetLanguageName(), GetParam()) << "the language file is missing";
    // The gallery delivers the dialogs in two pages, and each gets a root of its own.
    for (int half = 0; half < 2; ++half) {
        CArea2 root(nullptr, false, gallery::kWidth, gallery::kHeight);
        root.SetVisible(true);
        const std::vector<gallery::Cell> cells = gallery::BuildDialogPage(&root, half);
        // A page without cells would pass with nothing measured.
        ASSERT_FALSE(cells.empty());
        for (const gallery::Cell& cell : cells) {
            std::vector<std::string> faults;
            // Texts are measured against the sizes the areas have after Layout, so it must come
            // before the check.
            cell.area->Layout();
            CheckTexts(cell.area, cell.name, faults);
            for (const std::string& fault : faults)
                ADD_FAILURE() << GetParam() << ": " << fault;
        }
    }
}

// The show-control page and its dialogs, without an engine: every caption
// is there all the same.
TEST_P(DialogTextFit, ShowControlTextsFitTheirAreas)
{
    CArea2 root(nullptr, false, 1280, 800);
    root.SetVisible(true);
    auto* manager = new CWindowActionManager(&root, nullptr);
    root.AddChild(manager);
    manager->SetRect(CRect(0, 0, 1280, 480));
    auto* editor = new CWindowAction(&root, nullptr);
    root.AddChild(editor);
    editor->SetRect(CRect(0, 0, 1280, 480));
    // The editor's trigger groups at the size its column gives them.
    const auto group = [&](CArea2* area) {
        root.AddChild(area);
        area->SetRect(CRect(0, 0, 200, 80));
        return area;
    };
    // Made ahead of the table because it needs its title first; group only adds an area to the
    // root and sizes it.
    auto* value = new CAreaTriggerValue(&root);
    value->SetTitle("Trigger", true);
    const std::vector<std::pair<CArea2*, std::string>> areas = {
        {manager, "action manager"},
        {editor, "action editor"},
        {group(new CAreaTriggerType(&root)), "trigger type group"},
        {group(value), "trigger value group"},
        {group(new CAreaFlank(&root)), "flank group"},
        {group(new CAreaActionColour(&root)), "colour group"},
        {new CDialogActionTriggerType(&root, 26), "trigger type chooser"},
        {new CDialogActionSource(&root, nullptr), "source chooser"},
        {new CDialogActionTemplate(&root), "template chooser"},
        {new CDialogActionTouchScreenType(&root, nullptr), "Plinthe element chooser"},
        {new CDialogSelectMidi(&root), "MIDI device chooser"},
        {new CDialogPageLabels(&root, nullptr), "page-label editor"},
        {new CDialogGpo(&root, nullptr, nullptr), "GPO dialog"},
        {new CDialogFirmware(&root, nullptr, 0), "firmware dialog"},
        {new CDialogBackup(&root, nullptr, 0, true), "backup dialog"},
        {new CDialogBackup(&root, nullptr, 6, false), "restore dialog"},
    };
    for (const auto& [area, name] : areas) {
        // The manager, the editor and the groups are in the root's child list already, while a
        // dialog may merely have been given the root as its parent. Looking through the list
        // itself makes sure that only an area not yet in it is added.
        if (!area->GetParent() || area->GetParent()->GetChildCount() == 0 || !IsChildOf(root, area))
            root.AddChild(area);
        std::vector<std::string> faults;
        area->Layout();
        CheckTexts(area, name, faults);
        for (const std::string& fault : faults)
            ADD_FAILURE() << GetParam() << ": " << fault;
    }
}

// Each name runs both tests once, six in all. A name has to be spelled exactly as GetLanguageName
// returns it, or the first test stops at its opening assertion.
INSTANTIATE_TEST_SUITE_P(ShippedLanguages, DialogTextFit, ::testing::Values("English", "Deutsch", "Nederlands"));

} // namespace
