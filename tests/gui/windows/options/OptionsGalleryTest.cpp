// Gallery pages of the options: the main screen at 1024 x 768 and at
// 1280 x 800 with F12 and then F1 to F4 pressed through the display
// dashboard, showing the general page, each tab of the communication page,
// the file page with the file dialog in each mode, and the about page,
// written to the build folder's gallery. Each page and dialog stays inside
// the screen and its controls inside the page.
#include "../GalleryPicture.h"
#include "OptionsTestParts.h"
#include "../MainScreenEngine.h"

#include "engine/files/FileParts.h"
#include "engine/options/Options.h"
#include "gui/dialogs/DialogNotification.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/display/AreaDisplay.h"
#include "gui/windows/files/DialogFile.h"
#include "gui/windows/main/AreaMain.h"
#include "gui/windows/options/OptionsLinks.h"
#include "gui/windows/options/ViewOptionsGeneral.h"
#include "gui/windows/options/WindowOptionsAbout.h"
#include "gui/windows/options/WindowOptionsComm.h"
#include "gui/windows/options/WindowOptionsFile.h"
#include "proxy/dashboards/PrxDashboardDisplay.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

using namespace mainscreen_test;
using namespace gallery_picture;

namespace {

// Gives fixed answers for languages, display modes and addresses, so the pictures do not change
// with the machine they are drawn on.
class GalleryLinks : public COptionsLinks
{
public:
    std::vector<std::string> GetLanguages() const override { return {"English", "Deutsch", "Français", "Nederlands"}; }
    std::string GetCurrentLanguage() const override { return "English"; }
    void ShowLanguage(const std::string&) override {}
    // No subject to watch: the language stays the same during the test.
    CSubject* GetLanguageSubject() const override { return nullptr; }
    std::string GetDisplayModeName(std::uint32_t mode) const override
    {
        // The names stand in the order of kDisplayModes, and one index is used for both, so that
        // table must not be longer than the nine names here. The literals are split after the hex
        // escape because the digits that follow would otherwise be read as part of it.
        static const char* names[] = {"XGA (1024x768)",       "WXGA (1280x800)",    "SXGA (1280x1024)",
                                      "WXGA TV (1366x768)",   "HD+ (1600\xC3\x97" "900)", "Full HD (1920\xC3\x97" "1080)",
                                      "UXGA (1920\xC3\x97" "1200)", "Quad HD (2560x1440)", "FULL-SCREEN"};
        for (std::size_t i = 0; i < CViewOptionsGeneral::kDisplayModes.size(); ++i)
            if (CViewOptionsGeneral::kDisplayModes[i] == mode)
                return names[i];
        return "?";
    }
    // Lets two modes fit and refuses the rest, so the page has both kinds to draw.
    bool DisplayModeFits(std::uint32_t mode) const override { return mode == 5 || mode == 8; }
    std::vector<CIpAddress> GetLocalAddresses() const override
    {
        CIpAddress a;
        a.Parse("192.168.1.20");
        return {a};
    }
};

// Holds what the engine's parts and the pages point to. It must be built before the engine and
// outlive it.
struct GalleryParts
{
    TemporaryFolder folder{"stagorin-options-gallery-"};
    CFileManagerHost filesHost;
    COptionsHost optionsHost;
    GalleryLinks links;

    GalleryParts()
    {
        filesHost.dataDirectory = folder.Path().string();
        filesHost.editionName = "StagorinPro";
        filesHost.isEditionName = [](const std::string& name) { return name == "StagorinPro"; };
        optionsHost.dataDirectory = folder.Path().string();
        std::filesystem::create_directories(folder / "Shows");
        // Three small show files carry the edition name that isEditionName accepts. With the
        // folder and the text file they give the dialogs entries of different kinds to list.
        for (const char* name : {"show01.xml", "rig.xml", "tour-2026.xml"})
            std::ofstream(folder / name) << "<?xml version=\"1.0\" ?>\n<show application=\"StagorinPro\" />\n";
        std::ofstream(folder / "notes.txt") << "notes\n";
        // The address of a member is installed for the whole program, so the destructor has to
        // take it back before links is destroyed. The facts of the about page are reset there too,
        // so later tests do not see them.
        COptionsLinks::Install(&links);
        CWindowOptionsAbout::SetFacts({"StagorinPro", CVersionNumber(1, 4, 39), "https://stagorin.example/"});
    }
    ~GalleryParts()
    {
        COptionsLinks::Install(nullptr);
        CWindowOptionsAbout::SetFacts({});
    }

    // The returned function keeps a pointer to this object and reads the hosts when the engine
    // asks for a slot. The object must not move or end before the engine does.
    ExtraParts Parts()
    {
        return [this](EPartSlot slot, CEngine& owner) {
            CPartSlot part;
            switch (slot) {
            case EPartSlot::Options: {
                part = optionstest::MakeOptionsPart(owner, optionsHost);
                break;
            }
            case EPartSlot::FileBrowser:
                part = MakeFileBrowserSlot(owner, filesHost);
                break;
            case EPartSlot::FileManager:
                // Needs the browser's slot to be filled already, since the manager is built on the
                // engine's file browser.
                part = MakeFileManagerSlot(owner, owner.GetFileBrowser(), filesHost);
                break;
            case EPartSlot::AstronomicClock:
            case EPartSlot::OscManager:
            case EPartSlot::UdpManager:
            case EPartSlot::TimecodeManager:
                part = CProgramPartsEngine::MakeProgramPart(slot, owner);
                break;
            default:
                break;
            }
            return part;
        };
    }
};

class OptionsGalleryTest : public ::testing::TestWithParam<std::pair<int, int>>
{
protected:
    OptionsGalleryTest() : rig(parts.Parts()) {}

    // Reaches a page by pressing tabs as a user would: with sub tab 1 and page 26 it presses 11,
    // then 1, and waits for the dashboard to report 26. The result is null if the page is not
    // reached, if no window has that name, or if the window is of another type.
    template <class Window>
    Window* ShowPage(CAreaMain& main, int subTab, std::int32_t page, const char* name)
    {
        CPrxDashboardDisplay& dashboard = *rig.hub.GetDashboardDisplay();
        // The tabs count from 0, so 11 is F12, and the sub tabs 0 to 3 are F1 to F4. The order
        // matters: the options have to be open before their sub tab is pressed.
        for (int tab : {11, subTab}) {
            dashboard.SetPressed(tab, true);
            dashboard.SetPressed(tab, false);
        }
        // The second function runs along with the waiting, so the screen keeps ticking while the
        // engine answers.
        if (!rig.FramesUntil([&] { return dashboard.GetPage() == page; }, [&] { main.Tick(0.04); }))
            return nullptr;
        // One more tick after the dashboard has changed, so the display can follow before its
        // windows are searched.
        main.Tick(0.04);
        for (const auto& place : main.GetDisplay()->GetWindows())
            if (place.window && std::string(place.name) == name)
                return dynamic_cast<Window*>(place.window);
        return nullptr;
    }

    // The area lies inside the rectangle, both on the main screen.
    static void ExpectInside(const CArea2& area, const CRect& outer, const std::string& what)
    {
        // Both rectangles are in main screen coordinates, so a nested control can be compared with
        // its page directly. Touching edges are allowed: a right edge of 1024 passes on a 1024
        // wide screen.
        const CRect rect = InMain(area);
        EXPECT_GE(rect.GetX(), outer.GetX()) << what;
        EXPECT_GE(rect.GetY(), outer.GetY()) << what;
        EXPECT_LE(rect.GetRight(), outer.GetRight()) << what;
        EXPECT_LE(rect.GetBottom(), outer.GetBottom()) << what;
    }

    // The order of these three counts: the rig is built from parts and therefore has to come after
    // it, and it is destroyed before it.
    widget_test::InstalledResources resources{"StagorinPro"};
    GalleryParts parts;
    MainScreenEngine rig;
};

TEST_P(OptionsGalleryTest, ThePagesAndTheFileDialogs)
{
    const auto [width, height] = GetParam();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const CRect screenRect(0, 0, width, height);
    CAreaMain main(nullptr, width, height, &rig.hub);
    main.Refresh(false);
    main.ShowCurrentPage();

    auto* general = ShowPage<CViewOptionsGeneral>(main, 0, 25, "CViewOptionsGeneral");
    ASSERT_NE(general, nullptr);
    ASSERT_TRUE(general->IsVisible());
    CQuorvixImage screen = Draw(main);
    // The size is part of the file name, so the run at the second size does not overwrite the
    // pictures of the first.
    Write(screen, "options-general-" + size);
    const CRect page = InMain(*general);
    ExpectInside(*general, screenRect, "general page");
    for (int i = 0; i < 5; ++i)
        ExpectInside(*general->GetField(i), page, "field " + std::to_string(i));
    ExpectInside(*general->GetAutoSaveBox(), page, "auto save");
    ExpectInside(*general->GetChangeButton(2), page, "change UTC");
    // Shows that the list was painted and not merely placed: an area left black would count 0
    // pixels.
    EXPECT_GT(CountPixels(screen, InMain(*general->GetScreenList()), IsNotBlack), 1000);

    auto* comm = ShowPage<CWindowOptionsComm>(main, 1, 26, "CWindowOptionsComm");
    ASSERT_NE(comm, nullptr);
    for (auto tab : {CWindowOptionsComm::kMidi, CWindowOptionsComm::kOsc, CWindowOptionsComm::kTimecode,
                     CWindowOptionsComm::kAudio}) {
        comm->GetTabButton(tab)->SimulatePress();
        comm->GetTabButton(tab)->SimulateRelease();
        // Lets the newly shown tab exchange messages with the engine and redraw before its picture
        // is taken.
        for (int i = 0; i < 3; ++i) {
            rig.RunFrames(1);
            main.Tick(0.04);
        }
        screen = Draw(main);
        // Indexed by the tab's own value, so the names have to stay in the order of the enum.
        static const char* names[] = {"midi", "osc", "timecode", "audio"};
        Write(screen, std::string("options-comm-") + names[tab] + "-" + size);
        ExpectInside(*comm->GetTabButton(tab), InMain(*comm), names[tab]);
    }
    ExpectInside(*comm, screenRect, "communication page");

    auto* file = ShowPage<CWindowOptionsFile>(main, 2, 27, "CWindowOptionsFile");
    ASSERT_NE(file, nullptr);
    screen = Draw(main);
    Write(screen, "options-file-" + size);
    ExpectInside(*file->GetSaveAsButton(), InMain(*file), "save as");
    ExpectInside(*file->GetField(), InMain(*file), "field");
    for (CAreaButtonSoft* button :
         {file->GetOpenButton(), file->GetImportButton(), file->GetSaveAsButton(), file->GetNewButton()}) {
        button->SimulatePress();
        button->SimulateRelease();
        // Fetched anew for each button. The dialog before it must be closed by then, or the old
        // one could be taken for the new.
        CArea2* dialog = file->GetModalChild();
        ASSERT_NE(dialog, nullptr) << button->GetText();
        // A file dialog is given time to fill its grid. Another kind of dialog has no grid to wait
        // for and passes at once. The result is not checked, so a picture is written even if the
        // rows do not arrive.
        rig.FramesUntil(
            [&] {
                auto* files = dynamic_cast<CDialogFile*>(dialog);
                return !files || files->GetGrid()->GetRowCount() >= 6;
            },
            [&] { main.Tick(0.04); });
        main.Tick(0.04);
        screen = Draw(main);
        std::string name = button->GetName();
        // The button's name becomes part of a file name, so its blanks are turned into hyphens.
        std::replace(name.begin(), name.end(), ' ', '-');
        Write(screen, "options-file-dialog-" + name + "-" + size);
        ExpectInside(*dialog, screenRect, button->GetName());
        // The dialog was checked against the screen, its children are checked against the dialog.
        // Together they keep the children on the screen as well.
        for (int i = 0; i < dialog->GetChildCount(); ++i)
            ExpectInside(*dialog->GetChild(i), InMain(*dialog), button->GetName() + " child " + std::to_string(i));
        // The dialog does not go away at once: the result is set here and the next tick closes it,
        // which the check below confirms.
        dialog->SetDialogResult(2);
        main.Tick(0.04);
        EXPECT_EQ(file->GetModalChild(), nullptr);
    }
    // The two choosing modes of other windows, over the same page.
    for (const char* caption : {"Select File", "Select Program"}) {
        // Created directly, since these two modes are not behind any of the four buttons tried
        // above. It is handed to the page by OpenDialog and not deleted here.
        auto* dialog = new CDialogFile(file, &rig.hub, caption);
        dialog->FitAspect(0.5f);
        file->OpenDialog(dialog, false);
        rig.FramesUntil([&] { return dialog->GetGrid()->GetRowCount() >= 6; }, [&] { main.Tick(0.04); });
        main.Tick(0.04);
        screen = Draw(main);
        // Index 7 is the first letter after "Select ": 'F' in "Select File" and 'P' in "Select
        // Program".
        Write(screen, std::string("options-file-dialog-") + (caption[7] == 'F' ? "select-file" : "select-program") +
                          "-" + size);
        ExpectInside(*dialog, screenRect, caption);
        dialog->SetDialogResult(2);
        main.Tick(0.04);
    }

    auto* about = ShowPage<CWindowOptionsAbout>(main, 3, 28, "CWindowOptionsAbout");
    ASSERT_NE(about, nullptr);
    screen = Draw(main);
    Write(screen, "options-about-" + size);
    // The text is built from the facts set in GalleryParts: the edition name in capitals, then 1,
    // 4 and 39 joined by dots.
    EXPECT_EQ(about->GetLines().front().text, "STAGORINPRO VERSION 1.4.39");
    // Looks only at a strip of 300 by 20 pixels near the top left of the page. More than 50 lit
    // pixels there mean that text was really drawn.
    EXPECT_GT(CountPixels(screen, CRect(InMain(*about).GetX() + 60, InMain(*about).GetY() + 20, 300, 20), IsNotBlack),
              50);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OptionsGalleryTest,
                         ::testing::Values(std::pair{1024, 768}, std::pair{1280, 800}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sizes are joined by an x, as in 1024x768.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
