// A walk over every page of the display area, as the desk builds its screen
// at 1024 x 768, 1280 x 800 and 1920 x 1080 on a show with sixteen fixtures,
// a cuelist, a palette and a playback. The pages come from the display's own
// list of windows, so a window added later is walked too. Each page is drawn
// in software with every text the widget kit draws recorded: a text shows
// whole inside what its widget draws into, no two texts of the screen
// overlap, and every dialog lies inside the screen. On each page the
// dialogs that need the engine (record method, load, personality, cuelist
// wizard, palette, gobo, colour, effect, the playback's assignment and
// bundle, the universes' Art-Net and sACN, the show files' open and save,
// dump) are opened in the window that opens them, with the show's playback
// selected: each lies inside the screen and its window, its children inside
// it and apart, its texts whole and apart. The programmer view's eight pages
// are walked as well, with every fixture selected, and the effect, fanning
// and colour dialogs its controls open. A button's caption, a list's column
// title and a dialog's own text is never shortened, at its end or in its
// middle. Every screen goes to the build's gallery. The walk prints what it
// visited.
#include "../gui/windows/GalleryPicture.h"
#include "DeskRun.h"
#include "XvfbChild.h"
#include "support/CaptionContrast.h"

#include "gui/Area2.h"
#include "gui/TextureAdapter.h"
#include "gui/widgets/AreaButton.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/AreaSwatch.h"
#include "gui/windows/cues/DialogCueListGenerator.h"
#include "gui/windows/cues/WindowCue.h"
#include "gui/windows/cues/WindowCuelistManager.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/dumper/DialogDump.h"
#include "gui/windows/files/DialogFile.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/operator/BlockFixture.h"
#include "gui/windows/operator/WindowGrid.h"
#include "gui/windows/options/WindowOptionsFile.h"
#include "gui/windows/palettes/WindowPalette.h"
#include "gui/windows/patch/DialogPersonality.h"
#include "gui/windows/patch/ViewPatch.h"
#include "gui/windows/playbacks/BlockPlayback.h"
#include "gui/windows/playbacks/DialogPlaybackAssignment.h"
#include "gui/windows/playbacks/DialogPlaybackBundle.h"
#include "gui/windows/playbacks/WindowPlayback.h"
#include "gui/windows/programmer/DialogFx.h"
#include "gui/windows/programmer/AreaViewProgrammer.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "gui/windows/main/AreaProgrammer.h"
#include "gui/windows/queries/DialogQuery.h"
#include "gui/windows/queries/DialogQueryLoad.h"
#include "gui/windows/universes/DialogArtNet.h"
#include "gui/windows/universes/DialogSAcn.h"
#include "gui/windows/universes/WindowUniverse.h"
#include "gui/windows/values/DialogGobo.h"
#include "gui/windows/values/DialogSelectPalette.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "proxy/selection/PrxSelectionPlayback.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_SCREEN_WALK_UNDER_XVFB";
// The intensity effect, the one the cue window's effect button opens.
constexpr std::uint32_t kIntensityFx = 4;
constexpr int kSpots = 8;

std::string Show()
{
    std::string targets;
    std::string palette;
    std::string levels;
    for (int i = 0; i < kSpots; ++i) {
        const std::string label = "S" + std::to_string(i + 1);
        targets += "<target>" + label + "</target>";
        palette += "<stream fixture=\"" + label +
                   "\"><change attribute=\"Dimmer\"><argument type=\"Float\">0.2500</argument></change></stream>";
        levels += "<stream><change attribute=\"Dimmer\"><argument type=\"Float\">0.8000</argument></change></stream>";
    }
    std::string cues;
    for (const char* number : {"1.0", "2.0", "3.5"})
        cues += std::string("<cue number=\"") + number +
                "\" condition=\"Halt\" fade_in=\"00-00-02-00\" fade_out=\"00-00-02-00\">" + levels + "</cue>";
    return desktest::ShowText(
        desktest::kArtNetStage,
        desktest::FixturesText("Quillon Lumen", "Spot 300", "Standard", "S", kSpots, 1, 30) +
            desktest::FixturesText("Generic", "RGB", "4 channel", "Par ", 8, 301, 4),
        "<cuelists><cuelist label=\"Front wash look\" repeat=\"Loop\" precedence=\"HTP\" chase=\"false\" "
        "release_time=\"00-00-00-00\"><targets>" +
            targets + "</targets><cues>" + cues +
            "</cues></cuelist></cuelists>\n<palettes><palette index=\"1\" label=\"Quarter\">" + palette +
            "</palette></palettes>\n<playbacks><faders>"
            "<bank label=\"Main\"><playback index=\"0\" level=\"1.000000\">Front wash look</playback></bank>"
            "</faders><buttons><bank label=\"Buttons\" /></buttons></playbacks>\n");
}

CRect Translated(const CRect& rect, const CPoint& by)
{
    return CRect(rect.GetX() + by.GetX(), rect.GetY() + by.GetY(), rect.GetWidth(), rect.GetHeight());
}

bool Inside(const CRect& inner, const CRect& outer)
{
    return inner.GetX() >= outer.GetX() && inner.GetY() >= outer.GetY() && inner.GetRight() <= outer.GetRight() &&
           inner.GetBottom() <= outer.GetBottom();
}

bool Overlap(const CRect& a, const CRect& b)
{
    return a.GetX() < b.GetRight() && b.GetX() < a.GetRight() && a.GetY() < b.GetBottom() &&
           b.GetY() < a.GetBottom();
}

std::string Where(const CRect& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%d,%d %dx%d)", r.GetX(), r.GetY(), r.GetWidth(), r.GetHeight());
    return text;
}

CRect OnScreen(const CArea2& area)
{
    CRect rect = area.GetRect();
    for (const CArea2* up = area.GetParent(); up; up = up->GetParent())
        rect = Translated(rect, up->GetRect().GetOrigin());
    return rect;
}

// Every visible dialog (an area shown as another's modal child) under the area.
void CollectDialogs(const CArea2& area, std::vector<const CArea2*>& dialogs)
{
    if (!area.IsVisible())
        return;
    if (const CArea2* modal = area.GetModalChild())
        dialogs.push_back(modal);
    for (int i = 0; i < area.GetChildCount(); ++i)
        CollectDialogs(*area.GetChild(i), dialogs);
}

// Shortened by the kit: at the end with its ellipsis, or in the middle with
// three dots inside a word ("CO...ON").
bool Shortened(const std::string& text)
{
    const std::string ellipsis = "\u2026";
    if (text.size() >= ellipsis.size() && text.compare(text.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0)
        return true;
    const auto inWord = [](char c) { return c != ' ' && c != '.'; };
    for (std::size_t dots = text.find("..."); dots != std::string::npos; dots = text.find("...", dots + 1))
        if (dots > 0 && dots + 3 < text.size() && inWord(text[dots - 1]) && inWord(text[dots + 3]))
            return true;
    return false;
}

// A folder's path is the operator's: where it does not fit, it loses its
// middle, as a path should.
bool IsPath(const std::string& text)
{
    return text.find('/') != std::string::npos;
}

bool IsButton(const CArea2* area)
{
    return dynamic_cast<const CAreaButton*>(area) != nullptr;
}

// A list of what the operator named (cues, fixtures, files): its cells may
// be shortened, its header of titles not; so may a colour library's names
// on their swatches.
bool InListCell(const CArea2::STextDrawn& text)
{
    if (dynamic_cast<const CAreaSwatch*>(text.area))
        return true;
    const auto* grid = dynamic_cast<const CAreaGrid*>(text.area);
    return grid && text.onScreen &&
           Translated(text.ink, text.origin).GetY() >= OnScreen(*grid).GetY() + grid->GetHeaderHeight();
}

bool InAny(const CArea2* area, const std::vector<const CArea2*>& dialogs)
{
    for (const CArea2* up = area; up; up = up->GetParent())
        if (std::find(dialogs.begin(), dialogs.end(), up) != dialogs.end())
            return true;
    return false;
}

// Faults still open, printed rather than failed: each must still occur, so
// that the list shrinks as they are mended. None is open now; a fault found
// later and not mended at once is written down here.
struct SOpenFault
{
    const char* size;
    const char* page;
    const char* what;
};
const std::vector<SOpenFault> kOpenFaults = {};

struct SFault
{
    std::string size;
    std::string page;
    std::string what;
};

// Draws the screen with the texts recorded and checks them.
CQuorvixImage CheckScreen(CAreaMain& main, const std::string& size, const std::string& page,
                          std::vector<SFault>& faults, int& texts, int& captions)
{
    std::vector<CArea2::STextDrawn> drawn;
    CArea2::SetTextObserver([&](const CArea2::STextDrawn& text) { drawn.push_back(text); });
    CQuorvixImage image(std::uint32_t(main.GetWidth()), std::uint32_t(main.GetHeight()));
    CTextureAdapter view(image);
    main.Render(view, CPoint(), true);
    CArea2::SetTextObserver(nullptr);
    texts += int(drawn.size());

    const auto name = [](const CArea2::STextDrawn& text) {
        std::string chain;
        for (const CArea2* a = text.area; a; a = a->GetParent())
            chain += " < " + a->GetName() + Where(OnScreen(*a));
        return "\"" + text.text + "\" of " + (text.area ? text.area->GetName() : std::string("?")) + chain;
    };
    std::vector<const CArea2*> dialogs;
    CollectDialogs(main, dialogs);
    std::vector<std::pair<CRect, const CArea2::STextDrawn*>> placed;
    CQuorvixImage shown;
    for (const auto& text : drawn) {
        if (text.ink.GetWidth() == 0)
            continue;
        if (!Inside(text.ink, text.target))
            faults.push_back({size, page, name(text) + " " + Where(text.ink) + " runs out of " + Where(text.target)});
        // A button's caption, a list's column titles and a dialog's fixed
        // texts are the desk's own words, laid out to show whole: only the
        // operator's names in a list's cells may be shortened (the kit tells
        // a shortened text with its ellipsis).
        if (Shortened(text.text) && !InListCell(text) && !IsPath(text.text) &&
            (IsButton(text.area) || dynamic_cast<const CAreaGrid*>(text.area) || InAny(text.area, dialogs)))
            faults.push_back({size, page, name(text) + " is shortened"});
        if (text.onScreen)
            placed.push_back({Translated(text.ink, text.origin), &text});
        // A soft button's caption reads on its face in every state but
        // disabled, also where the code tints the face with a state colour
        // (the programmer's active red), measured from the drawn pixels; so
        // do a playback strip's name and count on its run state's colour,
        // and the label of every fixture and group block, selected or not,
        // and an empty block's mark. Each is read as the window shows it (a
        // block lays its translucent panel on the screen, which shows it
        // over black).
        const bool stateLabel = text.area && dynamic_cast<const CBlockPlayback*>(text.area->GetParent());
        const bool blockLabel = dynamic_cast<const CBlock*>(text.area) != nullptr;
        if ((dynamic_cast<const CAreaButtonSoft*>(text.area) || stateLabel || blockLabel) &&
            text.area->IsEnabled()) {
            if (shown.GetPixelCount() == 0)
                shown = caption_contrast::AsShown(image);
            const caption_contrast::SMeasured colours =
                caption_contrast::Measure(shown, caption_contrast::InkOnImage(text));
            ++captions;
            if (colours.Ratio() < caption_contrast::kLeast) {
                char ratio[128];
                std::snprintf(ratio, sizeof ratio, " reads at %.2f:1 (%d,%d,%d on %d,%d,%d)", colours.Ratio(),
                              colours.text.GetRed(), colours.text.GetGreen(), colours.text.GetBlue(),
                              colours.ground.GetRed(), colours.ground.GetGreen(), colours.ground.GetBlue());
                faults.push_back({size, page, name(text) + ratio});
            }
        }
    }
    // Every dialog's caption bar reads on its panel.
    for (const caption_contrast::SCaptionShown& bar : caption_contrast::CaptionBarsShown(main, image)) {
        ++captions;
        if (bar.measured.Ratio() < caption_contrast::kLeast) {
            char ratio[128];
            std::snprintf(ratio, sizeof ratio, " reads at %.2f:1", bar.measured.Ratio());
            faults.push_back({size, page, "the caption bar \"" + bar.caption + "\"" + ratio});
        }
    }
    std::set<std::string> told;
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            if (!Overlap(placed[i].first, placed[j].first))
                continue;
            // The same text drawn again at the same place is one text.
            if (placed[i].second->text == placed[j].second->text && placed[i].first == placed[j].first)
                continue;
            const std::string what = name(*placed[i].second) + " " + Where(placed[i].first) + " overlaps " +
                                     name(*placed[j].second) + " " + Where(placed[j].first);
            if (told.insert(what).second)
                faults.push_back({size, page, what});
        }
    const CRect screen(0, 0, main.GetWidth(), main.GetHeight());
    for (const CArea2* dialog : dialogs)
        if (!Inside(OnScreen(*dialog), screen))
            faults.push_back({size, page, "dialog " + dialog->GetName() + " " + Where(OnScreen(*dialog)) +
                                              " leaves the screen"});
    return image;
}

// The first visible area of the class under the area, the area itself first.
template <class T>
T* FindShown(CArea2& area)
{
    if (!area.IsVisible())
        return nullptr;
    if (auto* found = dynamic_cast<T*>(&area))
        return found;
    for (int i = 0; i < area.GetChildCount(); ++i)
        if (T* found = FindShown<T>(*area.GetChild(i)))
            return found;
    return nullptr;
}

// A dialog that needs the engine, made as its window makes it: the holder
// is the area the window opens it in (none on this page: not opened here).
struct SEngineDialog
{
    std::string name;
    std::function<CArea2*(CArea2& page)> holder;
    std::function<CArea2*(CArea2* holder)> make;
};

// The show files' dialog as the file page makes it.
CArea2* FileDialog(CArea2* holder, CProxyStagorin* hub, const char* caption, float aspect)
{
    auto* dialog = new CDialogFile(holder, hub, caption);
    dialog->FitAspect(aspect);
    return dialog;
}

std::vector<SEngineDialog> EngineDialogs(CProxyStagorin* hub, CAreaDisplay& display, CPrxPlayback* playback)
{
    const auto grid = [](CArea2& page) -> CArea2* { return FindShown<CWindowGrid>(page); };
    const auto cue = [](CArea2& page) -> CArea2* { return FindShown<CWindowCue>(page); };
    const auto palette = [](CArea2& page) -> CArea2* { return FindShown<CWindowPalette>(page); };
    const auto patch = [](CArea2& page) -> CArea2* { return FindShown<CViewPatch>(page); };
    const auto playbackWindow = [](CArea2& page) -> CArea2* { return FindShown<CWindowPlayback>(page); };
    const auto universes = [](CArea2& page) -> CArea2* { return FindShown<CWindowUniverse>(page); };
    const auto files = [](CArea2& page) -> CArea2* { return FindShown<CWindowOptionsFile>(page); };
    return {
        // The fixtures' record method, with Insert and Append beside the
        // selected playback's cue list, and the groups' and palettes'.
        {"record method", grid, [hub](CArea2* h) { return new CDialogQuery(h, hub, hub->GetDashboardFixture(), 0); }},
        {"record method groups", grid,
         [hub](CArea2* h) { return new CDialogQuery(h, hub, hub->GetDashboardGroup(), 1); }},
        {"record method palettes", grid,
         [hub](CArea2* h) { return new CDialogQuery(h, hub, hub->GetDashboardPalette(), 2); }},
        {"load", grid, [hub](CArea2* h) { return new CDialogQueryLoad(h, hub, hub->GetDashboardFixture()); }},
        {"personality add", patch, [hub](CArea2* h) { return new CDialogPersonality(h, hub, true); }},
        {"personality change", patch, [hub](CArea2* h) { return new CDialogPersonality(h, hub, false); }},
        {"cuelist wizard", [](CArea2& page) -> CArea2* { return FindShown<CWindowCuelistManager>(page); },
         [hub](CArea2* h) { return new CDialogCueListGenerator(h, hub); }},
        {"palette", cue, [hub](CArea2* h) { return new CDialogSelectPalette(h, hub); }},
        {"gobo", cue, [hub](CArea2* h) { return new CDialogGobo(h, hub); }},
        {"colour", cue, [hub](CArea2* h) { return new CDialogProgrammerColour(h, hub); }},
        {"effect", cue, [hub](CArea2* h) { return new CDialogFx(h, hub->GetOptions(), kIntensityFx, {}); }},
        {"palette gobo", palette, [hub](CArea2* h) { return new CDialogGobo(h, hub); }},
        {"palette colour", palette, [hub](CArea2* h) { return new CDialogProgrammerColour(h, hub); }},
        {"palette effect", palette, [hub](CArea2* h) { return new CDialogFx(h, hub->GetOptions(), kIntensityFx, {}); }},
        // The playback's bank assignment and bundle, the universes' outputs
        // and the show files' dialogs, as their windows open them.
        {"playback assignment", playbackWindow,
         [hub, playback](CArea2* h) {
             auto* dialog = CDialogPlaybackAssignment::CreateInto(h, hub);
             dialog->SetPlayback(playback);
             return dialog;
         }},
        {"playback bundle", playbackWindow,
         [hub, playback](CArea2* h) {
             auto* dialog = CDialogPlaybackBundle::CreateInto(h, hub);
             dialog->SetPlayback(playback);
             return dialog;
         }},
        {"Art-Net", universes, [](CArea2* h) { return new CDialogArtNet(h); }},
        {"sACN", universes, [](CArea2* h) { return new CDialogSAcn(h); }},
        {"file open", files, [hub](CArea2* h) { return FileDialog(h, hub, "Open", 0.5f); }},
        {"file save as", files, [hub](CArea2* h) { return FileDialog(h, hub, "Save as", 0.3f); }},
        {"dump", [&display, hub](CArea2&) -> CArea2* { return hub->GetDumper() ? &display : nullptr; },
         [hub](CArea2* h) { return new CDialogDump(h, hub); }},
    };
}

// Every visible child of the area inside it, the dialog's own layout kept
// within its rectangle.
void ChildrenInside(const CArea2& area, const std::string& where, std::vector<std::string>& faults)
{
    for (int i = 0; i < area.GetChildCount(); ++i) {
        const CArea2* child = area.GetChild(i);
        if (!child->IsVisible())
            continue;
        const std::string name = where + "/" + child->GetName();
        if (!Inside(child->GetRect(), area.GetClientRect()))
            faults.push_back(name + " " + Where(child->GetRect()) + " lies outside its parent " +
                             Where(area.GetClientRect()));
        // Controls side by side never sit on one another.
        for (int j = i + 1; j < area.GetChildCount(); ++j) {
            const CArea2* other = area.GetChild(j);
            if (other->IsVisible() && Overlap(child->GetRect(), other->GetRect()))
                faults.push_back(name + " " + Where(child->GetRect()) + " overlaps " + other->GetName() + " " +
                                 Where(other->GetRect()));
        }
        ChildrenInside(*child, name, faults);
    }
}

void WalkTheScreen()
{
    ASSERT_NO_FATAL_FAILURE(desktest::EnterNetworkAndWriteShow(Show()));
    desktest::DeskRun desk;
    ASSERT_NO_FATAL_FAILURE(desk.Prepare());
    CProxyStagorin* hub = desk.hub;
    ASSERT_TRUE(desk.RunUntil([&] { return hub->GetFixtureManager()->GetCount(false) == 16; }));
    desk.Frames(1.0);
    CPrxDashboardDisplay* dashboard = hub->GetDashboardDisplay();
    // The show's playback selected, so that the record-method and load
    // dialogs list its cues.
    const auto fader = [hub]() -> CPrxPlayback* {
        CPrxPlaybackBank* bank = hub->GetPlaybackManager()->GetBank(0, 0);
        return bank ? bank->GetPlayback(0) : nullptr;
    };
    ASSERT_TRUE(desk.RunUntil([&] {
        CPrxCuelist* list = fader() ? fader()->GetCuelist() : nullptr;
        return list && list->GetCount() == 3;
    }));
    hub->GetSelectionPlayback()->Set(fader());
    ASSERT_TRUE(desk.RunUntil([&] { return hub->GetSelectionPlayback()->GetCount() == 1; }));
    // Every fixture selected: the programmer view shows their controls.
    hub->GetSelectionFixture()->AllFixtures();
    ASSERT_TRUE(desk.RunUntil([&] { return hub->GetSelectionFixture()->GetCount() == 16; }));
    // Their dimmers programmed: the programmer's controls and page buttons
    // show the active red.
    hub->GetDashboardProgrammer()->SetValues(Feature::Dimmer,
                                             std::vector<CArgument>(16, CArgument::CArgumentOfFloat(0.5f)));
    ASSERT_TRUE(desk.RunUntil([&] { return hub->GetDashboardProgrammer()->IsWheelActive(Feature::Dimmer); }));

    std::vector<SFault> faults;
    std::map<std::string, std::vector<std::string>> visited;
    std::map<std::string, std::set<std::string>> opened;
    std::set<std::string> every;
    int texts = 0;
    int captions = 0;
    for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{1280, 800}, std::pair{1920, 1080}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        CAreaMain main(nullptr, width, height, hub);
        main.Refresh(false);
        main.ShowCurrentPage();
        main.SetVisible(true);
        CAreaDisplay& display = *main.GetDisplay();
        const auto frames = [&](double seconds) {
            desk.RunUntil(
                [&] {
                    main.Tick(0.04);
                    return false;
                },
                seconds);
        };
        frames(0.3);
        for (const auto& place : display.GetWindows()) {
            if (place.window == nullptr)
                continue;
            dashboard->PushPage(place.page);
            const bool shown = desk.RunUntil(
                [&] {
                    main.Tick(0.04);
                    return display.GetShownPage() == place.page && place.window->IsVisible();
                },
                5.0);
            EXPECT_TRUE(shown) << size << " page " << place.page << " " << place.name;
            if (!shown)
                continue;
            frames(0.3);
            const std::string page = std::to_string(place.page) + " " + place.name;
            gallery_picture::Write(CheckScreen(main, size, page, faults, texts, captions),
                                   "screen-walk-" + size + "-page-" + std::to_string(place.page));
            visited[size].push_back(page);
            // The page's dialogs that need the engine, opened where its
            // windows open them: inside the screen and inside the window
            // that holds them (its edge cuts what runs past it).
            for (const SEngineDialog& kind : EngineDialogs(hub, display, fader())) {
                every.insert(kind.name);
                CArea2* holder = kind.holder(*place.window);
                if (holder == nullptr || opened[size].count(kind.name))
                    continue;
                CArea2* dialog = kind.make(holder);
                holder->OpenDialog(dialog, false);
                frames(0.3);
                const std::string where = page + " dialog " + kind.name;
                // Each dialog's screen goes to the gallery, to be looked at.
                std::string file = "screen-walk-" + size + "-" + kind.name;
                std::replace(file.begin(), file.end(), ' ', '-');
                gallery_picture::Write(CheckScreen(main, size, where, faults, texts, captions), file);
                if (!Inside(OnScreen(*dialog), OnScreen(*holder)))
                    faults.push_back({size, where, Where(OnScreen(*dialog)) + " leaves its window " +
                                                       holder->GetName() + " " + Where(OnScreen(*holder))});
                std::vector<std::string> outside;
                ChildrenInside(*dialog, kind.name, outside);
                for (const std::string& fault : outside)
                    faults.push_back({size, where, fault});
                opened[size].insert(kind.name);
                if (holder->GetModalChild() == dialog)
                    holder->DeleteChild(dialog);
                frames(0.1);
            }
        }
        // The programmer view's pages, with every fixture selected, and the
        // dialogs its controls open over it (effects, fanning, colour
        // picker), closed again as the operator closes them.
        auto* view = dynamic_cast<CAreaViewProgrammer*>(main.GetProgrammer()->GetView());
        ASSERT_NE(view, nullptr);
        for (std::int32_t group = 0; group < CAreaViewProgrammer::kGroupCount; ++group) {
            CAreaButtonSoft* button = view->GetPageButton(group);
            button->SimulatePress();
            button->SimulateRelease();
            const bool shown = desk.RunUntil(
                [&] {
                    main.Tick(0.04);
                    return view->GetCurrentGroup() == group;
                },
                5.0);
            EXPECT_TRUE(shown) << size << " programmer page " << group;
            if (!shown)
                continue;
            frames(0.3);
            const std::string page = "programmer " + button->GetText();
            gallery_picture::Write(CheckScreen(main, size, page, faults, texts, captions),
                                   "screen-walk-" + size + "-programmer-" + std::to_string(group));
            visited[size].push_back(page);
            for (const CAreaViewProgrammer::SControl& control : view->GetControls()) {
                if (control.group != group || !control.area->IsVisible())
                    continue;
                const char* kind = control.kind == CAreaViewProgrammer::kEffect    ? "effect"
                                   : control.kind == CAreaViewProgrammer::kFanning ? "fanning"
                                   : control.kind == CAreaViewProgrammer::kPick    ? "colour picker"
                                                                                   : nullptr;
                if (kind == nullptr)
                    continue;
                const std::string name = std::string("programmer ") + kind;
                every.insert(name);
                if (opened[size].count(name))
                    continue;
                view->OnControl(control.area);
                CArea2* dialog = view->GetModalChild();
                EXPECT_NE(dialog, nullptr) << size << " " << name;
                if (dialog == nullptr)
                    continue;
                frames(0.3);
                const std::string where = page + " dialog " + kind;
                std::string file = "screen-walk-" + size + "-" + name;
                std::replace(file.begin(), file.end(), ' ', '-');
                gallery_picture::Write(CheckScreen(main, size, where, faults, texts, captions), file);
                if (!Inside(OnScreen(*dialog), OnScreen(*view)))
                    faults.push_back({size, where, Where(OnScreen(*dialog)) + " leaves the programmer view " +
                                                       Where(OnScreen(*view))});
                std::vector<std::string> outside;
                ChildrenInside(*dialog, name, outside);
                for (const std::string& fault : outside)
                    faults.push_back({size, where, fault});
                opened[size].insert(name);
                dialog->SetDialogResult(-1);
                frames(0.2);
                EXPECT_EQ(view->GetModalChild(), nullptr) << size << " " << name << " stays open";
            }
        }
    }

    std::string list;
    for (const auto& [size, pages] : visited) {
        list += size + ":";
        for (const auto& page : pages)
            list += " [" + page + "]";
        list += "\n";
    }
    for (const auto& [size, dialogs] : opened) {
        list += size + " dialogs:";
        for (const auto& dialog : dialogs)
            list += " [" + dialog + "]";
        list += "\n";
    }
    std::printf("Visited:\n%s%d texts checked, %d soft button captions measured\n", list.c_str(), texts, captions);
    // Every size shows every window of the display's list.
    EXPECT_EQ(visited.size(), 3u);
    for (const auto& [size, pages] : visited)
        EXPECT_GT(pages.size(), 10u) << size;
    // Every dialog that needs the engine was opened at every size.
    for (const auto& [size, pages] : visited)
        for (const std::string& name : every)
            EXPECT_TRUE(opened[size].count(name)) << size << " " << name << " not opened";
    std::vector<bool> seen(std::size(kOpenFaults), false);
    for (const auto& fault : faults) {
        bool open = false;
        for (std::size_t i = 0; i < std::size(kOpenFaults); ++i)
            if (fault.size == kOpenFaults[i].size && fault.page == kOpenFaults[i].page &&
                fault.what.rfind(kOpenFaults[i].what, 0) == 0) {
                seen[i] = open = true;
                std::printf("Still open: %s page %s: %s\n", fault.size.c_str(), fault.page.c_str(),
                            fault.what.c_str());
            }
        if (!open)
            ADD_FAILURE() << fault.size << " page " << fault.page << ": " << fault.what;
    }
    for (std::size_t i = 0; i < std::size(kOpenFaults); ++i)
        EXPECT_TRUE(seen[i]) << kOpenFaults[i].what << " is mended: take it off the open faults";
}

TEST(ScreenWalkDeskXvfb, EveryTextOfEveryPageShowsWholeAndApartAtEverySize)
{
    DriveTheDeskUnderXvfb(kChildFlag, "screen-walk-", "1920x1080x24", "ScreenWalkDeskXvfb.*", false, WalkTheScreen);
}

} // namespace
