// The texts the engine's parts and their mirrors feed to their digests, spelt
// out per recipe and hashed by python3's hashlib: both sides must give that
// SHA-1, so both feed exactly these texts in this order.
#include "PrxPersLeafSupport.h"
#include "../../engine/libraries/LibraryTestSupport.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/personality/PersMode.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersSlotColour.h"
#include "engine/personality/PersSub.h"
#include "engine/personality/PersWheel.h"
#include "proxy/personality/PrxPersRange.h"
#include "proxy/personality/PrxPersSlot.h"
#include "proxy/personality/PrxPersSlotColour.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <filesystem>

using prxleaf::TestModelProxy;

namespace
{
const std::string kResources = std::string(STAGORIN_SOURCE_DIR) + "/resources";

// Gives two lower-case digits for each byte, so quotes, spaces and other special characters in a
// text never reach the shell.
std::string HexOf(const std::string& bytes)
{
    std::string hex;
    char pair[3];
    // The unsigned type matters: a byte such as 0xE9 held in a signed char would be widened to
    // ffffffe9 and cut short by the buffer.
    for (unsigned char c : bytes)
    {
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    return hex;
}

// The SHA-1 of each text as python3's hashlib gives it, in upper case; one
// interpreter for all of them.
std::vector<std::string> HashlibSha1(const std::vector<std::string>& texts)
{
    // The line break inside the command is needed, since Python does not allow a for loop after a
    // semicolon on the import line. The slice a[1:] drops the leading letter that is put before
    // each text below.
    std::string command = "python3 -c 'import hashlib,sys\nfor a in sys.argv[1:]: "
                          "print(hashlib.sha1(bytes.fromhex(a[1:])).hexdigest().upper())'";
    for (const std::string& text : texts)
        command += " x" + HexOf(text); // a leading letter keeps an empty text an argument
    std::string out;
    RunCommand(command, &out);
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text that ends in a line break counts as a line, which holds for everything print
    // writes. If the command fails, fewer lines come back than texts went in, so callers must
    // check the count.
    for (size_t end = out.find('\n'); end != std::string::npos; start = end + 1, end = out.find('\n', start))
        lines.push_back(out.substr(start, end - start));
    return lines;
}

// A digest fed into another: its five words as unsigned decimal texts.
std::string Words(const CDigest& digest)
{
    std::string text;
    // The words are joined without padding or separators, so the words 7 and 12 would add "712".
    for (int i = 0; i < 5; ++i)
        text += std::to_string(digest.GetWord(i));
    return text;
}

// The alpha is left out on purpose, as the recipe does not feed it. Pure red gives "0xFF0000".
std::string ColourText(const CColourRgba& colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X%02X%02X", colour.GetRed(), colour.GetGreen(), colour.GetBlue());
    return text;
}

// The order of the parts fixes the wheel indices used below: Gobo 0, Colour 1, Lamp 2, Custom 3,
// Prism 4. Only Lamp states a time and only Custom a label, so the rows cover both given and
// default values.
const char* kModel = R"(<model label="Texts">
  <part attribute="Gobo">
    <range function="Rotate CW" offset="9">0,255</range>
    <slot><gobo>PA_STAR</gobo><range function="On" offset="8">10,19</range></slot>
  </part>
  <part attribute="Colour">
    <slot><colour>Red</colour><range function="On" offset="1">0,9</range></slot>
  </part>
  <part attribute="Lamp" time="2.5"><range function="On" offset="2">200,255</range></part>
  <part attribute="Custom" label="Haze"><range function="Control" offset="3">0,255</range></part>
  <part attribute="Prism"><slot><prism>3</prism><range function="On" offset="4">0,127</range></slot></part>
  <mode label="Pixel" matrix_width="8" matrix_mapping="hrvt">
    <sub><part attribute="Dimmer"><range function="Control" offset="0">0,255</range></part></sub>
    <part attribute="Dimmer"><range function="Control" offset="5">0,255</range></part>
  </mode>
</model>)";
} // namespace

TEST(PrxPersDigestText, EngineAndMirrorFeedTheSameTextsPerRecipe)
{
    TemporaryFolder common("stagorin-prxtext-");
    CLibraryHost host;
    host.commonDirectory = common.Path().string();
    host.resourceDirectory = kResources;
    host.version = CVersionNumber(9, 9, 9);
    enginetest::RecordingParent colourParent;
    CColourManager colours(&colourParent, host);
    colours.Load();
    CGoboManager gobos(kResources);
    gobos.Load();
    perstest::TestManufacturer manufacturer;
    CPersModel* engine = manufacturer.AddModel(&colours, &gobos);
    TiXmlDocument document;
    document.Parse(kModel);
    engine->ReadXml(document.RootElement());
    manufacturer.ClearRecords();
    // The rows below index these wheels and the mode directly, so a model read short has to stop
    // the test here.
    ASSERT_EQ(engine->CountWheels(), 5);
    ASSERT_EQ(engine->GetCountMode(), 1);

    prxleaf::GoboHub hub;
    TestModelProxy mirror(&hub.hub);
    mirror.Mirror(1, 0, 5);
    // The mirrors are filled by passing macros between them and the engine model. Without this
    // exchange the mirror side would have no wheels or modes to compare.
    ASSERT_GE(prxleaf::Pump(*engine, manufacturer, mirror), 1);

    CPersWheel* gobo = engine->GetWheel(0);
    CPersWheel* colour = engine->GetWheel(1);
    CPersWheel* lamp = engine->GetWheel(2);
    CPersWheel* custom = engine->GetWheel(3);
    CPersWheel* prism = engine->GetWheel(4);
    CPersMode* mode = engine->GetMode(0);
    CPrxPersMode* modeMirror = mirror.modes[0].get();
    ASSERT_EQ(modeMirror->GetCountSub(), 1);
    ASSERT_EQ(modeMirror->GetSub(0)->GetCountWheel(), 1);
    // The colour is taken from the engine's entry and not written out, so the row checks how a
    // colour is fed and does not depend on the library's shade of red.
    const CColourRgba red = colour->GetSlot(0)->GetColourEntry(0)->GetColour();
    const std::string mapping = std::to_string(mode->GetMatrixMapping());
    ASSERT_NE(mode->GetMatrixMapping(), 9u);

    // One recipe with the text it should feed and the digest each side really gives; the recipe's
    // name marks a failure in the output.
    struct Row
    {
        const char* recipe;
        std::string text;
        CDigest engine;
        CDigest mirror;
    };
    // The fields run together without separators. "9025513" is offset 9, range 0 to 255, function
    // 13; "810190" is offset 8, range 10 to 19, function 0. "110PA_STAR" is facet 1, part 10 and
    // the gobo key, and "311" is facet 3, part 11. "105.000000" is part 10, an empty label and the
    // time 5, which also stands for a part that states no time; "122.500000" is part 12 with 2.5.
    // Nested digests are fed as their words: slots before ranges in a wheel, subs before wheels in
    // a mode.
    const Row rows[] = {
        {"wheel range: offset %u, minimum, maximum, function %i", "9025513", gobo->GetRange(0)->GetDigest(),
         mirror.GetWheel(0)->GetRange(0)->GetDigest()},
        {"slot range", "810190", gobo->GetSlot(0)->GetRange(0)->GetDigest(),
         mirror.GetWheel(0)->GetSlot(0)->GetRange(0)->GetDigest()},
        {"slot colour: colour without alpha, name", ColourText(red) + "Red",
         colour->GetSlot(0)->GetColourEntry(0)->GetDigest(),
         mirror.GetWheel(1)->GetSlot(0)->GetColourEntry(0)->GetDigest()},
        {"gobo slot: facet %u, part %i, gobo key, colours, ranges",
         "110PA_STAR" + Words(gobo->GetSlot(0)->GetRange(0)->GetDigest()), gobo->GetSlot(0)->GetDigest(),
         mirror.GetWheel(0)->GetSlot(0)->GetDigest()},
        {"colour slot",
         "18" + Words(colour->GetSlot(0)->GetColourEntry(0)->GetDigest()) +
             Words(colour->GetSlot(0)->GetRange(0)->GetDigest()),
         colour->GetSlot(0)->GetDigest(), mirror.GetWheel(1)->GetSlot(0)->GetDigest()},
        {"prism slot", "311" + Words(prism->GetSlot(0)->GetRange(0)->GetDigest()), prism->GetSlot(0)->GetDigest(),
         mirror.GetWheel(4)->GetSlot(0)->GetDigest()},
        {"gobo wheel: part %i, label, time %f, slots, ranges",
         "105.000000" + Words(gobo->GetSlot(0)->GetDigest()) + Words(gobo->GetRange(0)->GetDigest()),
         gobo->GetDigest(), mirror.GetWheel(0)->GetDigest()},
        {"timed wheel", "122.500000" + Words(lamp->GetRange(0)->GetDigest()), lamp->GetDigest(),
         mirror.GetWheel(2)->GetDigest()},
        {"custom wheel", "22Haze5.000000" + Words(custom->GetRange(0)->GetDigest()), custom->GetDigest(),
         mirror.GetWheel(3)->GetDigest()},
        {"sub-fixture: its wheels", Words(mode->GetSub(0)->GetWheel(0)->GetDigest()), mode->GetSub(0)->GetDigest(),
         modeMirror->GetSub(0)->GetDigest()},
        {"mode: mapping %i, width %u, label, subs, wheels",
         mapping + "8Pixel" + Words(mode->GetSub(0)->GetDigest()) + Words(mode->GetWheel(0)->GetDigest()),
         mode->GetDigest(), modeMirror->GetDigest()},
    };
    // All the texts are gathered first, so that Python is started only once.
    std::vector<std::string> texts;
    for (const Row& row : rows)
        texts.push_back(row.text);
    const std::vector<std::string> hashes = HashlibSha1(texts);
    // Guards the indexing below: a missing or failing python3 shows up here as a wrong count.
    ASSERT_EQ(hashes.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        SCOPED_TRACE(rows[i].recipe);
        // A SHA-1 in hexadecimal has 40 digits, so a stray line of other output is told apart from
        // a digest that differs.
        ASSERT_EQ(hashes[i].size(), 40u);
        EXPECT_EQ(rows[i].engine.ToText(), hashes[i]);
        EXPECT_EQ(rows[i].mirror.ToText(), hashes[i]);
    }
}

// Texts joined without separators collide: ranges (1, 0..255, "Control")
// and (10, 2..55, "Control") both feed "102554". Digests alone cannot tell
// them apart, which is why a new mirror refreshes on its first digest reply.
TEST(PrxPersDigestText, JoinedRangeTextsCanCollide)
{
    perstest::TestManufacturer manufacturer;
    // The model gets no colour or gobo library, since its two parts hold only ranges.
    CPersModel* engine = manufacturer.AddModel();
    TiXmlDocument document;
    // Two different attributes give two wheels with one range each.
    document.Parse("<model label=\"Pair\"><part attribute=\"Dimmer\">"
                   "<range function=\"Control\" offset=\"1\">0,255</range></part>"
                   "<part attribute=\"Zoom\"><range function=\"Control\" offset=\"10\">2,55</range></part></model>");
    engine->ReadXml(document.RootElement());
    ASSERT_EQ(engine->CountWheels(), 2);
    const CDigest first = engine->GetWheel(0)->GetRange(0)->GetDigest();
    // With 4 as the number for "Control", 1, 0, 255, 4 and 10, 2, 55, 4 are joined to the same six
    // digits.
    EXPECT_TRUE(first.Equals(engine->GetWheel(1)->GetRange(0)->GetDigest()));
    // Comparing whole lists lets a failed Python run, which gives an empty list, fail the check
    // without an index out of range.
    EXPECT_EQ(std::vector<std::string>{first.ToText()}, HashlibSha1({"102554"}));
}
