// A walk over every page of the display area, as the desk builds its screen
// at 1024 x 768, 1280 x 800 and 1920 x 1080 on a show with sixteen fixtures,
// a cuelist, a palette and a playback. The pages come from the display's own
// list of windows, so a window added later is walked too. Each page is drawn
// in software with every text the widget kit draws recorded: a text shows
// whole inside what its widget draws into, no two texts of the screen
// overlap, and every dialog lies inside the screen. The walk prints what it
// visited.
#include "DeskRun.h"
#include "XvfbChild.h"

#include "gui/Area2.h"
#include "gui/TextureAdapter.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/main/AreaMain.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "utils/image/QuorvixImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kChildFlag = "STAGORIN_SCREEN_WALK_UNDER_XVFB";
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

struct SFault
{
    std::string size;
    std::string page;
    std::string what;
};

// Draws the screen with the texts recorded and checks them.
void CheckScreen(CAreaMain& main, const std::string& size, const std::string& page, std::vector<SFault>& faults,
                 int& texts)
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
    std::vector<std::pair<CRect, const CArea2::STextDrawn*>> placed;
    for (const auto& text : drawn) {
        if (text.ink.GetWidth() == 0)
            continue;
        if (!Inside(text.ink, text.target))
            faults.push_back({size, page, name(text) + " " + Where(text.ink) + " runs out of " + Where(text.target)});
        if (text.onScreen)
            placed.push_back({Translated(text.ink, text.origin), &text});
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
    std::vector<const CArea2*> dialogs;
    CollectDialogs(main, dialogs);
    const CRect screen(0, 0, main.GetWidth(), main.GetHeight());
    for (const CArea2* dialog : dialogs)
        if (!Inside(OnScreen(*dialog), screen))
            faults.push_back({size, page, "dialog " + dialog->GetName() + " " + Where(OnScreen(*dialog)) +
                                              " leaves the screen"});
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

    std::vector<SFault> faults;
    std::map<std::string, std::vector<std::string>> visited;
    int texts = 0;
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
            CheckScreen(main, size, page, faults, texts);
            visited[size].push_back(page);
        }
    }

    std::string list;
    for (const auto& [size, pages] : visited) {
        list += size + ":";
        for (const auto& page : pages)
            list += " [" + page + "]";
        list += "\n";
    }
    std::printf("Visited:\n%s%d texts checked\n", list.c_str(), texts);
    // Every size shows every window of the display's list.
    EXPECT_EQ(visited.size(), 3u);
    for (const auto& [size, pages] : visited)
        EXPECT_GT(pages.size(), 10u) << size;
    for (const auto& fault : faults)
        ADD_FAILURE() << fault.size << " page " << fault.page << ": " << fault.what;
}

TEST(ScreenWalkDeskXvfb, EveryTextOfEveryPageShowsWholeAndApartAtEverySize)
{
    DriveTheDeskUnderXvfb(kChildFlag, "screen-walk-", "1920x1080x24", "ScreenWalkDeskXvfb.*", false, WalkTheScreen);
}

} // namespace
