// The wheel belts over the shipped libraries on the real engine thread:
// the belts of a matrix layer list the pattern pages as the numbered gobos
// "01", "02" ... and the patterns of the chosen page as their glyphs, and a
// pick in the programmer view sends the layer its number; names from show
// data (a slot's gobo, a value's text) are only looked up among the loaded
// libraries, so that a name that reads like a path finds nothing, opens no
// file and leaves the missing picture.
#include "gui/windows/programmer/AreaBelt.h"

#include "../MainScreenEngine.h"
#include "engine/matrix/MatrixSlot.h"
#include "engine/patterns/PatternManagerSlot.h"
#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/glyphs/GlyphPage.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/WidgetTestSupport.h"
#include "gui/windows/cleaner/AreaCleanerStagorinPro.h"
#include "gui/windows/programmer/AreaViewProgrammer.h"
#include "proxy/dashboards/PrxDashboardProgWheel.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxPersonalityName.h"
#include "proxy/libraries/PrxGobo.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/libraries/PrxGoboLibrary.h"
#include "proxy/libraries/PrxGoboManager.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternManager.h"
#include "proxy/patterns/PrxPatternPage.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersSlot.h"
#include "proxy/personality/PrxPersWheel.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "support/TestFiles.h"
#include "support/TestPersonalities.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/patterns/PatternTypeNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace mainscreen_test;

namespace {

namespace fs = std::filesystem;

constexpr const char* kInternalMatrix = "\"Quorvix\" \"Internal Matrix\" \"-\" \"-1\"";
constexpr const char* kHostile = "\"Test Hostile Names\" \"Path Gobos\" \"-\" \"-1\"";

// A manufacturer whose gobo wheel names, after a gobo of the built-in
// library, gobos by texts that read like paths: one climbing out of a
// library folder into the numbered gobos' folder, one to a picture file
// the test puts in its own folder (with and without its extension) and a
// plain one out of the system.
std::string HostileManufacturer(const fs::path& picture)
{
    const std::string names[] = {"GB_OPEN",
                                 "NO_../Numbered/01",
                                 picture.string(),
                                 (picture.parent_path() / picture.stem()).string(),
                                 "../../etc/passwd"};
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
                       "<personalities><manufacturer label=\"Test Hostile Names\" revision=\"1\">"
                       "<model label=\"Path Gobos\" class=\"Yoke spot\"><changelogs>"
                       "<change username=\"Stagorin\" notes=\"Test content\" date=\"2026-12-14\" time=\"12-00-00-00\" />"
                       "</changelogs><part attribute=\"Dimmer\"><range function=\"Control\" offset=\"0\">0,255</range>"
                       "</part><part attribute=\"Gobo\">";
    int start = 0;
    for (const std::string& name : names) {
        text += "<slot><gobo>" + name + "</gobo><range function=\"On\" offset=\"1\">" + std::to_string(start) + "," +
                std::to_string(start + 9) + "</range></slot>";
        start += 10;
    }
    return text + "</part></model></manufacturer></personalities>\n";
}

class AreaBeltLibrariesTest : public ::testing::Test
{
    // Declared before the engine: its thread writes into them until it stops.
    std::mutex m_lock;
    std::vector<CMacro> m_tapped;

protected:
    AreaBeltLibrariesTest()
        : m_folder("belt-libraries")
        , m_picture(m_folder / "x.gif")
        , m_prepared(Prepare())
        , rig([this](EPartSlot slot, CEngine& owner) {
              CPartSlot part;
              switch (slot) {
              case EPartSlot::PersManager:
                  // The test manufacturers, the shipped ones (the matrix
                  // layers' "Quorvix") and the hostile one.
                  m_library = std::make_unique<testpersonalities::TestPersonalityLibrary>(
                      &owner, std::vector<fs::path>{testpersonalities::TestFolder(),
                                                    testpersonalities::ShippedFolder(), m_folder.Path()});
                  part.object = m_library->Get();
                  part.part = m_library->Get();
                  part.destroy = [this] { m_library.reset(); };
                  part.tick = [this](double) { m_library->Get()->Tick(); };
                  return part;
              case EPartSlot::Matrix: return MakeMatrixSlot(owner);
              case EPartSlot::PatternManager: return MakePatternManagerSlot(owner);
              case EPartSlot::Options: return CProgramPartsEngine::MakeProgramPart(slot, owner);
              case EPartSlot::DashboardProgrammer: {
                  part = CProgramPartsEngine::MakeProgramPart(slot, owner);
                  CEnginePart* dashboard = part.part;
                  part.receive = [this, dashboard](const CMacro& macro) {
                      if (macro.GetCommand() == ECommand::SetValue) {
                          std::lock_guard<std::mutex> lock(m_lock);
                          m_tapped.push_back(macro);
                      }
                      dashboard->OnMacro(macro);
                  };
                  return part;
              }
              default: return part;
              }
          })
        , root(nullptr, false, 1000, 400)
    {
    }

    // Before the engine's library copies the folder: the hostile
    // manufacturer, and a real picture where two of its names point.
    bool Prepare()
    {
        fs::copy_file(fs::path(STAGORIN_SOURCE_DIR) / "resources" / "glyphs" / "gobo" / "Numbered" / "02.gif",
                      m_picture);
        fs::copy_file(m_picture, m_folder / "x");
        std::ofstream(m_folder / "Test Hostile Names.xml") << HostileManufacturer(m_picture);
        return true;
    }

    void SetUp() override { root.SetVisible(true); }

    bool Until(const std::function<bool()>& done)
    {
        return rig.FramesUntil(done, [&] { root.Tick(0.04); });
    }
    void Settle()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        Until([&] { return std::chrono::steady_clock::now() >= end; });
    }

    // Patches one fixture of the personality and waits until its wheel for
    // the feature lists that many slots.
    CPrxPersReference Resolve(const char* text, std::uint32_t feature, int slots)
    {
        rig.hub.GetFixtureManager()->AddFixtures(CPrxPersonalityName(text, false), 1, -1);
        CPrxPersReference found;
        Until([&] {
            CPrxPersReference reference;
            if (!reference.SetText(text, rig.hub.GetPersManager(), false))
                return false;
            const CPrxPersWheel* wheel = reference.FindWheel(feature);
            if (wheel == nullptr || wheel->GetCountSlot() < slots)
                return false;
            found = reference;
            return true;
        });
        return found;
    }

    CAreaBelt* MakeBelt(std::uint32_t feature, const CPrxPersReference& personality)
    {
        CAreaBelt* belt = CAreaBelt::CreateInto(&root, &rig.hub, feature);
        belt->SetRect(CRect(0, 0, 100, 400));
        belt->SetPersonality(personality);
        return belt;
    }

    std::vector<CMacro> TakeMacros()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::exchange(m_tapped, {});
    }

    static CQuorvixImage Missing()
    {
        CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
        return glyphs ? glyphs->GetImage("display", "missing", 32) : CQuorvixImage();
    }

    TemporaryFolder m_folder;
    fs::path m_picture;
    bool m_prepared;
    std::unique_ptr<testpersonalities::TestPersonalityLibrary> m_library;
    widget_test::InstalledResources resources;
    MainScreenEngine rig;
    CArea2 root;
};

} // namespace

TEST_F(AreaBeltLibrariesTest, GoboNamesThatReadLikePathsFindNothingAndShowTheMissingPicture)
{
    const CPrxPersReference hostile = Resolve(kHostile, Feature::Gobo1, 5);
    ASSERT_TRUE(hostile.IsValid());
    CPrxGoboManager& gobos = *rig.hub.GetGoboManager();
    const size_t libraries = gobos.GetLibraryCount();
    const CPrxPersWheel* wheel = hostile.FindWheel(Feature::Gobo1);
    ASSERT_NE(wheel, nullptr);
    ASSERT_EQ(wheel->GetCountSlot(), 5);
    // Slot 0 names a gobo of the built-in library, which links.
    ASSERT_TRUE(Until([&] { return wheel->GetSlot(0) && wheel->GetSlot(0)->GetGobo(); }));
    Settle();
    for (int k = 1; k < 5; ++k)
        EXPECT_EQ(wheel->GetSlot(k)->GetGobo(), nullptr) << k;

    CAreaBelt* belt = MakeBelt(Feature::Gobo1, hostile);
    ASSERT_EQ(belt->GetEntryCount(), 5u);
    const CQuorvixImage missing = Missing();
    ASSERT_GT(missing.GetPixelCount(), 0u);
    EXPECT_TRUE(belt->GetEntry(0).Differs(missing)) << "the built-in gobo's picture";
    for (size_t k = 1; k < 5; ++k)
        EXPECT_FALSE(belt->GetEntry(k).Differs(missing)) << "slot " << k << " shows the missing picture";

    // The same texts as values, and as keys of the gobo libraries: nothing
    // is found, the first entry is chosen, nothing is called back.
    int calls = 0;
    belt->SetCallback(&calls, [](void* owner, CAreaBelt*) { ++*static_cast<int*>(owner); });
    belt->Select(3, true);
    const std::vector<std::string> texts = {"NO_../Numbered/01",  m_picture.string(),
                                            (m_folder / "x").string(), "../../etc/passwd",
                                            "/tmp/x",             "GB_../../../etc/passwd",
                                            "NO_/etc/passwd",     ""};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(gobos.FindGobo(text), nullptr);
        belt->Select(3, true);
        belt->SetValue(CArgument::CArgumentOfString(text), true);
        EXPECT_EQ(belt->GetSelectedIndex(), 0);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(gobos.GetLibraryCount(), libraries) << "no library was read for a name";
    // A glyph named by such a text is none either.
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    ASSERT_NE(glyphs, nullptr);
    for (const char* name : {"../display/missing", "../../glyphs/display/missing", "/etc/passwd"})
        EXPECT_EQ(glyphs->GetImage("gobo", name, 32).GetPixelCount(), 0u) << name;
    EXPECT_EQ(glyphs->FindPage("../display"), nullptr);
    // Drawn as it stands.
    CQuorvixImage view(100, 400);
    belt->Draw(view);
}

TEST_F(AreaBeltLibrariesTest, AMatrixLayersBeltsListThePatternPagesAndTheirPatterns)
{
    auto* cleaner = new CAreaCleanerStagorinPro(&root, &rig.hub);
    root.AddChild(cleaner);
    CPrxPatternManager& patterns = *rig.hub.GetPatternManager();
    patterns.AddDefaultPage(-1);
    patterns.AddPage(-1);
    patterns.AddPage(-1);
    ASSERT_TRUE(Until([&] { return patterns.GetPageCount() == 3 && patterns.GetPage(0)->GetPatternCount() > 1; }))
        << patterns.GetPageCount();
    CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
    rig.hub.GetMatrix()->AddLayer();
    ASSERT_TRUE(Until([&] { return fixtures.GetLayerCount() == 1 && !fixtures.GetFixture(0, true)->GetLabel().empty(); }));
    CPrxPersReference matrix;
    ASSERT_TRUE(Until([&] {
        return matrix.SetText(kInternalMatrix, rig.hub.GetPersManager(), false) && matrix.FindWheel(Feature::Gobo1);
    }));
    ASSERT_TRUE(matrix.IsInternalMatrix());

    // Gobo 1: one numbered gobo per pattern page, "01" to "03".
    CAreaBelt* pages = MakeBelt(Feature::Gobo1, matrix);
    pages->SetEntryCount(3);
    const CPrxGoboLibrary* numbered = rig.hub.GetGoboManager()->FindLibraryByFolder("Numbered");
    ASSERT_NE(numbered, nullptr);
    ASSERT_EQ(pages->GetEntryCount(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        char name[8];
        std::snprintf(name, sizeof name, "%02u", unsigned(k + 1));
        SCOPED_TRACE(name);
        CPrxGobo* gobo = numbered->FindGobo(name);
        ASSERT_NE(gobo, nullptr);
        EXPECT_FALSE(pages->GetEntry(k).Differs(gobo->GetImage()));
    }
    EXPECT_TRUE(pages->GetEntry(0).Differs(pages->GetEntry(1)));

    // Gobo 2: the glyph of each pattern's type on the chosen page.
    CAreaBelt* kinds = MakeBelt(Feature::Gobo2, matrix);
    kinds->SetPatternPage(1);
    kinds->SetPatternPage(0);
    const CPrxPatternPage& first = *patterns.GetPage(0);
    ASSERT_EQ(kinds->GetEntryCount(), first.GetPatternCount());
    const CGlyphPage* glyphs = CAreaServices::GetGlyphManager()->FindPage("pattern");
    ASSERT_NE(glyphs, nullptr);
    for (uint32_t k = 0; k < first.GetPatternCount(); ++k) {
        const std::string type = PatternTypeName(first.GetPattern(static_cast<int32_t>(k))->GetType());
        SCOPED_TRACE(type);
        CQuorvixImage glyph;
        ASSERT_TRUE(glyphs->GetImage(glyph, type, 64));
        EXPECT_FALSE(kinds->GetEntry(k).Differs(glyph));
    }
    kinds->SetPatternPage(2);
    EXPECT_EQ(kinds->GetEntryCount(), 0u) << "an empty page lists nothing";
}

TEST_F(AreaBeltLibrariesTest, PickingAPatternPageSendsTheLayerItsNumber)
{
    auto* cleaner = new CAreaCleanerStagorinPro(&root, &rig.hub);
    root.AddChild(cleaner);
    CPrxPatternManager& patterns = *rig.hub.GetPatternManager();
    for (int i = 0; i < 3; ++i)
        patterns.AddPage(-1);
    CPrxFixtureManager& fixtures = *rig.hub.GetFixtureManager();
    rig.hub.GetMatrix()->AddLayer();
    ASSERT_TRUE(Until([&] {
        return patterns.GetPageCount() == 3 && fixtures.GetLayerCount() == 1 &&
               !fixtures.GetFixture(0, true)->GetLabel().empty();
    }));
    auto* view = CAreaViewProgrammer::CreateInto(&root, &rig.hub);
    view->SetRect(CRect(0, 0, 1000, 400));
    view->SetVisible(true);
    CPrxSelectionFixture& selection = *rig.hub.GetSelectionFixture();
    selection.Set(fixtures.GetFixture(0, true));
    ASSERT_TRUE(Until([&] { return selection.GetCount() == 1; }));
    CAreaButtonSoft* gobo = view->GetPageButton(4);
    gobo->SimulatePress();
    gobo->SimulateRelease();
    ASSERT_TRUE(Until([&] { return view->GetCurrentGroup() == 4; }));
    CAreaBelt* belt = view->GetBelt(Feature::Gobo1);
    // The layer's personality is read only now: the belt fills in once
    // its wheel arrives.
    ASSERT_TRUE(Until([&] { return belt->GetPersonality().IsInternalMatrix() && belt->GetEntryCount() == 3; }))
        << belt->GetEntryCount();
    Settle();
    TakeMacros();
    belt->Select(2, false);
    Settle();
    const std::vector<CMacro> sent = TakeMacros();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetObjectType(), EObjectType::DashboardProgrammer);
    EXPECT_EQ(sent[0].GetIndex0(), -1) << "one value for every selected fixture";
    EXPECT_EQ(sent[0].GetValue().GetUnsigned(), static_cast<uint32_t>(Feature::Gobo1));
    EXPECT_EQ(sent[0].GetValue2().GetKind(), ArgumentKind::Unsigned);
    EXPECT_EQ(sent[0].GetValue2().GetUnsigned(), 2u) << "the third page";
    // The dashboard's wheel then holds the layer's new page.
    CPrxDashboardProgWheel* wheel = rig.hub.GetDashboardProgrammer()->FindWheel(Feature::Gobo1);
    ASSERT_NE(wheel, nullptr);
    EXPECT_TRUE(Until([&] { return wheel->GetCount() == 1 && wheel->GetValue(0).GetUnsigned() == 2u; }));
    EXPECT_EQ(belt->GetSelectedIndex(), 2);
}
