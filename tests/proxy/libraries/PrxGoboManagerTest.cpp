/*
 * Builds small gobo folders on disk and checks how the proxy side lists, names and finds them, in
 * part against the engine's own manager. The proxy manager reads the folders in its constructor,
 * while the engine's needs a call to Load, so the files must be in place before either step. Keys
 * made of prefix and name tie the two sides together, since their positions can differ.
 */
#include "proxy/libraries/PrxGoboManager.h"

#include "../../engine/libraries/LibraryTestSupport.h"
#include "engine/libraries/GoboManager.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace librarytest;
namespace fs = std::filesystem;

namespace {

class PrxGoboManagerTest : public ::testing::Test
{
protected:
    fs::path Gobos() const { return resources.Path() / "glyphs" / "gobo"; }

    TemporaryFolder resources{"stagorin-prx-gobos-"};
    LogCapture log;
};

} // namespace

TEST_F(PrxGoboManagerTest, EntriesInOneListByNameWhereTheEngineGroups)
{
    // Six files but only four gobos: "gif" has no extension and "w.png" is not an accepted type,
    // while "m.JPG" shows that the case of the extension does not matter.
    MakeGoboLibrary(Gobos() / "Mixed", "MX_", "Mixed", {"z.bmp", "a.gif", "m.JPG", "B.bmp", "gif", "w.png"});
    CPrxGoboManager proxies(nullptr, resources.Path().string());
    CGoboManager engine(resources.Path().string());
    engine.Load();

    ASSERT_EQ(proxies.GetLibraryCount(), 1u);
    const CPrxGoboLibrary& library = *proxies.GetLibrary(0);
    std::vector<std::string> names;
    for (size_t i = 0; i < library.GetGoboCount(); ++i)
        names.push_back(library.GetGobo(i)->GetName());
    // Sorted without regard to case; a plain byte order would put "B" before "a".
    EXPECT_EQ(names, (std::vector<std::string>{"a", "B", "m", "z"}));
    // Index 0 is "a" in the proxy but "B" in the engine, so a gobo may be passed between the sides
    // by key, never by index.
    EXPECT_EQ(engine.GetLibrary(0)->GetGobo(0)->GetName(), "B");

    // The same keys on both sides.
    for (size_t i = 0; i < library.GetGoboCount(); ++i) {
        CPrxGobo* gobo = library.GetGobo(i);
        EXPECT_EQ(gobo->GetIndex(), int(i));
        ASSERT_NE(engine.FindGobo(gobo->GetKey()), nullptr) << gobo->GetKey();
        EXPECT_EQ(engine.FindGobo(gobo->GetKey())->GetKey(), gobo->GetKey());
        EXPECT_EQ(proxies.FindGobo(gobo->GetKey()), gobo);
    }
    EXPECT_EQ(library.GetIndex(), 0);
    EXPECT_EQ(log.Texts("PrxGoboManager"), (std::vector<std::string>{"1 libraries loaded"}));
}

TEST_F(PrxGoboManagerTest, BuiltInsComeFromThePrefixGB)
{
    // The file names fit the built-ins, but the prefix does not, so none of the three is found.
    MakeGoboLibrary(Gobos() / "Standard", "XX_", "Not the built-ins", {"OPEN.gif", "CLOSED.gif", "UNKNOWN.gif"});
    {
        CPrxGoboManager proxies(nullptr, resources.Path().string());
        EXPECT_EQ(proxies.GetOpenGobo(), nullptr);
        EXPECT_EQ(proxies.GetClosedGobo(), nullptr);
        EXPECT_EQ(proxies.GetUnknownGobo(), nullptr);
    }
    // The prefix counts in lower case too, and the folder name "Other" plays no part.
    MakeGoboLibrary(Gobos() / "Other", "gb_", "Built-ins", {"open.gif", "Closed.bmp", "unknown.jpg"});
    CPrxGoboManager proxies(nullptr, resources.Path().string());
    ASSERT_NE(proxies.GetOpenGobo(), nullptr);
    EXPECT_EQ(proxies.GetOpenGobo()->GetName(), "open");
    EXPECT_EQ(proxies.GetClosedGobo()->GetName(), "Closed");
    EXPECT_EQ(proxies.GetUnknownGobo()->GetName(), "unknown");
    EXPECT_EQ(proxies.FindGobo("GB_open"), proxies.GetOpenGobo());
    // The key is in upper case, although the file is "open.gif", the prefix "gb_" and the name
    // stays "open".
    EXPECT_EQ(proxies.GetGoboKey(proxies.GetOpenGobo()), "GB_OPEN");
    EXPECT_EQ(proxies.GetGoboKey(nullptr), "");
    // Libraries follow the order of their folder names, not of their creation: "Other" is 0 and
    // "Standard" is 1.
    EXPECT_EQ(proxies.FindLibraryByFolder("standard"), proxies.GetLibrary(1));
    EXPECT_EQ(proxies.FindLibraryByFolder("none"), nullptr);
    EXPECT_EQ(proxies.FindLibrary("XX_"), proxies.GetLibrary(1));
    EXPECT_EQ(proxies.GetLibraryIndex(proxies.GetLibrary(1)), 1);
}

TEST_F(PrxGoboManagerTest, LimitsCutSilently)
{
    // Makes L00 to L69, six more than the 64 libraries that are kept.
    for (int i = 0; i < 70; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "L%02d", i);
        MakeGoboLibrary(Gobos() / name, std::string(name) + "_", name, {});
    }
    std::vector<std::string> files;
    // One file above the limit of 2048. The zero-padded names sort like their numbers, so index
    // 2047 is "2047" and the file "2048" is the one cut.
    for (int i = 0; i < 2049; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.jpg", i);
        files.push_back(name);
    }
    MakeGoboLibrary(Gobos() / "L00", "L00_", "many", files);
    fs::create_directories(Gobos() / "NoText");
    CPrxGoboManager proxies(nullptr, resources.Path().string());
    EXPECT_EQ(proxies.GetLibraryCount(), 64u);
    EXPECT_EQ(proxies.GetLibrary(0)->GetGoboCount(), 2048u);
    EXPECT_EQ(proxies.GetLibrary(0)->GetGobo(2047)->GetName(), "2047");
    EXPECT_EQ(log.Texts("PrxGoboManager"), (std::vector<std::string>{"64 libraries loaded"}));
    // The summary is the only line logged: neither the cuts nor the folder "NoText" is mentioned.
    EXPECT_EQ(log.Take().size(), 1u);
}

TEST_F(PrxGoboManagerTest, NoFolderNoLibraries)
{
    // Nothing was created below the resources here, so the gobo folder itself is absent; the
    // manager still constructs and reports zero.
    CPrxGoboManager proxies(nullptr, resources.Path().string());
    EXPECT_EQ(proxies.GetLibraryCount(), 0u);
    EXPECT_EQ(log.Texts("PrxGoboManager"), (std::vector<std::string>{"0 libraries loaded"}));
}
