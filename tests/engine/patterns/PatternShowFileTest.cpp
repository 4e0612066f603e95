// The pattern library beside the show-file manager in the engine: a new show
// holds the default page, the file passes xmllint with the section in the
// shape other tools read, and reading it back and writing it again gives the
// same bytes with nothing modified.
#include "../TestEngineParts.h"
#include "../files/FilesTestSupport.h"
#include "../files/ShowFileParts.h"
#include "engine/files/FileBrowser.h"
#include "engine/files/FileManager.h"
#include "engine/files/FileParts.h"
#include "engine/options/Options.h"
#include "engine/patterns/PatternManager.h"
#include "engine/patterns/PatternManagerSlot.h"
#include "engine/patterns/PatternPage.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace filestest;
using enginetest::TestEngine;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PatternShowFile : public ::testing::Test, protected ShowFileParts
{
protected:
    PatternShowFile()
        : ShowFileParts("stagorin-patterns-")
    {
        engine = std::make_unique<TestEngine>(
            [this](EPartSlot slot, CEngine& owner) {
                CPartSlot part;
                if (BuildShowFilePart(slot, owner, part))
                    return part;
                switch (slot) {
                case EPartSlot::PatternManager:
                    part = MakePatternManagerSlot(owner);
                    break;
                default:
                    break;
                }
                return part;
            },
            false);
    }
    ~PatternShowFile() override { engine.reset(); }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            engine->RunTick();
    }

    std::unique_ptr<TestEngine> engine;
};

TEST_F(PatternShowFile, ANewShowHoldsTheDefaultPageAndSurvivesARoundTrip)
{
    CPatternManager* patterns = engine->GetPatternManager();
    ASSERT_NE(patterns, nullptr);
    files->New();
    EXPECT_FALSE(patterns->IsModified());
    const fs::path show = options->GetShowFile();
    ASSERT_TRUE(fs::exists(show)) << show;

    EXPECT_TRUE(RunCommand("xmllint --noout '" + show.string() + "'"));
    EXPECT_EQ(Query(show, "count(//patterns/page)"), "1");
    EXPECT_EQ(Query(show, "count(//patterns/page[1]/pattern)"), "31");
    EXPECT_EQ(Query(show, "string(//patterns/page[1]/@label)"), "Page01");
    EXPECT_EQ(Query(show, "string(//patterns/page[1]/pattern[8]/parameter[2]/argument/@type)"), "Bool");
    EXPECT_EQ(Query(show, "count(//patterns//*[@label=\"Duration\"])"), "0");
    const std::string written = ReadAll(show);
    // "type" stands before "label", as the file is read by position elsewhere.
    EXPECT_NE(written.find("<pattern type=\"Gradient Spiral\" label=\"Gradient Spiral\">"), std::string::npos);
    EXPECT_NE(written.find("<pattern type=\"Video Capture\" label=\"Video Capture\">"), std::string::npos);

    // Opened again and written again: the same bytes, nothing modified.
    patterns->ClearPages();
    files->Open(show.string(), false);
    Ticks(40);
    ASSERT_EQ(patterns->GetCount(), 1u);
    EXPECT_EQ(patterns->GetPage(0)->GetCount(), 31u);
    EXPECT_FALSE(patterns->IsModified());
    ASSERT_TRUE(files->Write());
    EXPECT_EQ(ReadAll(show), written);
}

TEST_F(PatternShowFile, AChangeIsSavedAndAnImportCanLeaveTheSectionOut)
{
    CPatternManager* patterns = engine->GetPatternManager();
    files->New();
    const fs::path show = options->GetShowFile();
    patterns->GetPage(0)->SetLabel("Looks");
    EXPECT_TRUE(patterns->IsModified());
    files->Save();
    EXPECT_FALSE(patterns->IsModified());
    EXPECT_EQ(Query(show, "string(//patterns/page[1]/@label)"), "Looks");

    // An import whose filter has no "p" leaves the library alone.
    patterns->GetPage(0)->SetLabel("Kept");
    files->SetSections("uf");
    files->Import(show.string());
    Ticks(40);
    EXPECT_EQ(patterns->GetPage(0)->GetLabel(), "Kept");
}

} // namespace
