// The show-file section "matrix" and the member text file.
#include "MatrixRig.h"

#include "engine/matrix/MatrixSlot.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "utils/log/LogMessage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace matrixtest;

namespace {

// Checks how a matrix is stored: as an XML section and, for its members, as comma-separated text.
// Short helpers turn a matrix into a string and a string back into a matrix, so a round trip can
// be compared as whole text. Outside tools (base64 and xmllint) serve as the reference where the
// matrix's own reader could repeat a mistake of its writer. Each test builds its own rig; the last
// one also replaces the process-wide log sink and has to put it back.
std::string Print(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    element.Accept(&printer);
    return printer.Str();
}

std::string Written(CMatrix& matrix)
{
    TiXmlElement section("matrix");
    MakeMatrixSection(&matrix).write(section);
    return Print(section);
}

// A failed ASSERT leaves only the function it stands in, so after a parse error this helper
// returns and the calling test carries on with an unchanged matrix. The text is added to the
// message for that reason.
void Read(CMatrix& matrix, const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    ASSERT_NE(document.RootElement(), nullptr) << text;
    MakeMatrixSection(&matrix).read(*document.RootElement());
}

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as they are on disk, since the export is compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MatrixShowFile, LayerMaskTextIsStandardBase64OfItsBytes)
{
    MatrixRig rig;
    TemporaryFolder folder("matrix-mask");
    struct Size
    {
        uint32_t width;
        uint32_t height;
    };
    // 4, 8 and 12 bytes: two, one and no padding characters.
    for (const Size size : {Size{1, 1}, Size{1, 2}, Size{3, 1}}) {
        CMatrixLayer* layer = rig.matrix->AddLayer();
        layer->SetWidth(size.width);
        layer->SetHeight(size.height);
        CQuorvixImage mask(size.width, size.height);
        // The first pixel is 01 fa 3f fb, which encodes to "Afo/+w==". It thus covers "/" and "+",
        // the two characters in which base64 alphabets differ, besides the padding.
        for (uint32_t i = 0; i < mask.GetPixelCount(); ++i)
            mask.SetPixelAt(i, CColourRgba(static_cast<uint8_t>(17 * i + 1), static_cast<uint8_t>(250 - i), 0x3f,
                                           static_cast<uint8_t>(0xfb + i)));
        layer->SetMaskImage(mask);
        TiXmlElement element("layer");
        layer->WriteXml(element);
        const std::filesystem::path bytes = folder.Path() / "mask.bin";
        {
            // The inner block closes the stream, so the bytes are on disk before the command reads
            // them.
            std::ofstream out(bytes, std::ios::binary);
            out.write(reinterpret_cast<const char*>(mask.GetPixels()), mask.GetPixelCount() * 4);
        }
        std::string reference;
        // With -w0 the tool neither wraps its output nor ends it with a newline, so the two texts
        // compare directly.
        ASSERT_TRUE(RunCommand("base64 -w0 '" + bytes.string() + "'", &reference));
        EXPECT_EQ(std::string(element.GetText()), reference) << size.width << " x " << size.height;
        rig.matrix->RemoveLayer(layer);
    }
}

TEST(MatrixShowFile, MaskTextSkipsJunkAndAShortTextLeavesTheRest)
{
    MatrixRig rig;
    CMatrixLayer* layer = rig.matrix->AddLayer();
    TiXmlDocument document;
    // 2 x 1: "AQID BA==" is 01 02 03 04 with a blank and a "*" inside.
    document.Parse("<layer label=\"Mask\" x=\"1\" y=\"-2\" width=\"2\" height=\"1\">AQ*ID BA==</layer>");
    layer->ReadXml(*document.RootElement());
    EXPECT_EQ(layer->GetLabel(), "Mask");
    EXPECT_EQ(layer->GetPosition(), CPoint(1, -2));
    const CQuorvixImage mask = layer->GetMaskImage();
    EXPECT_EQ(mask.GetPixelXY(0, 0), CColourRgba(1, 2, 3, 4));
    // The second pixel was cleared by the new size and the text does not reach it.
    EXPECT_EQ(mask.GetPixelXY(1, 0).GetValue(), 0u);
    // A longer text than the pixels takes only what fits.
    TiXmlDocument longer;
    // Sixteen A's decode to twelve zero bytes, four more than the eight of a 2 x 1 mask. The first
    // pixel held 1, 2, 3, 4 before, so its zero below shows that the text was applied.
    longer.Parse("<layer>AAAAAAAAAAAAAAAA</layer>");
    layer->ReadXml(*longer.RootElement());
    EXPECT_EQ(layer->GetMaskImage().GetPixelXY(1, 0).GetValue(), 0u);
    EXPECT_EQ(layer->GetMaskImage().GetPixelXY(0, 0).GetValue(), 0u);
}

TEST(MatrixShowFile, WritesReadsAndWritesTheSameBytes)
{
    MatrixRig rig;
    rig.matrix->SetWidth(12);
    rig.matrix->SetHeight(6);
    rig.matrix->SetMix(1);
    CFixture* bar = rig.Patch(Bar("hlvt"));
    CFixture* par = rig.Patch(testpersonalities::kRgbPar);
    CMatrixLayer* layer = rig.matrix->AddLayer();
    layer->SetWidth(3);
    layer->SetHeight(2);
    layer->SetPosition(CPoint(-1, 4));
    rig.matrix->AddLayer()->SetLabel("Second, with comma", false);
    // Hanging off the grid, turned: only a bound fixture allows it.
    CMatrixMember* hanging = rig.matrix->AddMember(bar->GetLabel(), false);
    hanging->SetRotation(90);
    // Columns run from 0 to 11 at width 12, so an x of 12 puts the member's origin just past the
    // edge, and 13 is pulled back to it.
    hanging->SetX(13);
    ASSERT_EQ(hanging->GetX(), 12) << "one column stays on the grid";
    CMatrixMember* left = rig.matrix->AddMember(par->GetLabel(), false);
    left->SetX(5);
    left->SetY(5);
    rig.matrix->AddMember("Not patched", false)->SetX(2);

    // Writing also clears the modified mark that the calls above would otherwise leave set.
    const std::string first = Written(*rig.matrix);
    EXPECT_FALSE(rig.matrix->IsModified());

    TemporaryFolder folder("matrix-show");
    const std::filesystem::path file = folder.Path() / "matrix.xml";
    // The temporary stream is closed at the end of this statement, so xmllint finds the complete
    // file.
    std::ofstream(file) << first;
    EXPECT_TRUE(RunCommand("xmllint --noout '" + file.string() + "'"));
    std::string values;
    ASSERT_TRUE(RunCommand("xmllint --xpath 'concat(/matrix/@width, \" \", /matrix/@height, \" \", /matrix/@mix, \" \", "
                           "count(/matrix/layers/layer), \" \", count(/matrix/members/member), \" \", "
                           "name(/matrix/*[1]), \" \", name(/matrix/*[2]), \" \", /matrix/members/member[1]/@x)' '" +
                               file.string() + "'",
                           &values));
    // Mix 1 is stored as the word "Priority", and the layers come before the members. The last
    // newline is xmllint's.
    EXPECT_EQ(values, "12 6 Priority 2 3 layers members 12\n");

    rig.matrix->Reset();
    EXPECT_EQ(rig.matrix->GetMemberCount(), 0);
    Read(*rig.matrix, first);
    EXPECT_FALSE(rig.matrix->IsModified());
    // A reader that limited x before the fixture and the rotation were known would lose this 12.
    EXPECT_EQ(rig.matrix->GetMember(0)->GetX(), 12);
    EXPECT_EQ(rig.matrix->GetMember(0)->GetFixture(), bar);
    EXPECT_EQ(Written(*rig.matrix), first);
}

TEST(MatrixShowFile, ReadsTheOlderFormAndLeavesWhatIsAbsent)
{
    MatrixRig rig;
    CFixture* par = rig.Patch(testpersonalities::kRgbPar);
    rig.matrix->SetMix(1);
    // Here the members stand directly under the root, without the "members" element that the
    // writer puts around them.
    Read(*rig.matrix, "<matrix width=\"8\" height=\"abc\"><member x=\"3\" y=\"2\" rotation=\"180\">" +
                          par->GetLabel() + "</member><member x=\"1\">Gone</member><member/></matrix>");
    EXPECT_EQ(rig.matrix->GetWidth(), 8);
    EXPECT_EQ(rig.matrix->GetHeight(), 10) << "not a number: the height stays";
    EXPECT_EQ(rig.matrix->GetMix(), 1) << "no mix attribute";
    ASSERT_EQ(rig.matrix->GetMemberCount(), 3) << "an empty name keeps its member";
    EXPECT_EQ(rig.matrix->GetMember(0)->GetFixture(), par);
    EXPECT_EQ(rig.matrix->GetMember(0)->GetX(), 3);
    EXPECT_EQ(rig.matrix->GetMember(0)->GetRotation(), 180);
    EXPECT_EQ(rig.matrix->GetMember(1)->GetFixtureName(), "Gone");
    // An unknown mix word gives 2, whereas a missing attribute kept the 1 above. A section without
    // members empties the list instead of leaving the three in place.
    Read(*rig.matrix, "<matrix mix=\"nonsense\"/>");
    EXPECT_EQ(rig.matrix->GetMix(), 2);
    EXPECT_EQ(rig.matrix->GetMemberCount(), 0);
}

TEST(MatrixShowFile, MemberTextRoundTripsNegativeColumnsAndCommas)
{
    MatrixRig rig;
    rig.matrix->SetWidth(10);
    CFixture* bar = rig.Patch(Bar("hlvt"));
    // The comma in the label makes sure that a line's name is not simply cut at its first comma.
    bar->SetLabel("Bar, left", false);
    CFixture* par = rig.Patch(testpersonalities::kRgbPar);
    CMatrixMember* a = rig.matrix->AddMember("Bar, left", false);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->GetFixture(), bar);
    a->SetX(-2);
    a->SetY(3);
    CMatrixMember* b = rig.matrix->AddMember(par->GetLabel(), false);
    b->SetX(9);
    b->SetRotation(270);
    rig.matrix->AddMember("Loose", false)->SetY(4);

    TemporaryFolder folder("matrix-text");
    const std::string path = (folder.Path() / "members.txt").string();
    ASSERT_TRUE(rig.matrix->ExportMembers(path));
    const std::string text = ReadFile(path);
    // Positions are written counting from 1 and as unsigned 32-bit numbers: x -2 becomes -1, which
    // reads 4294967295, and y 3 becomes 4. Each line but the last ends in a comma and a newline.
    EXPECT_EQ(text, "Bar, left,4294967295,4,0,\n" + par->GetLabel() + ",10,1,270,\nLoose,1,5,0");

    rig.matrix->RemoveAllMembers();
    ASSERT_TRUE(rig.matrix->ImportMembers(path));
    ASSERT_EQ(rig.matrix->GetMemberCount(), 3);
    EXPECT_EQ(rig.matrix->GetMember(0)->GetFixture(), bar);
    // The import has to turn 4294967295 back into a signed -1 and then take off the 1.
    EXPECT_EQ(rig.matrix->GetMember(0)->GetX(), -2);
    EXPECT_EQ(rig.matrix->GetMember(0)->GetY(), 3);
    EXPECT_EQ(rig.matrix->GetMember(1)->GetRotation(), 270);
    EXPECT_EQ(rig.matrix->GetMember(1)->GetX(), 9);
    EXPECT_EQ(rig.matrix->GetMember(2)->GetFixtureName(), "Loose");
    EXPECT_EQ(rig.matrix->GetMember(2)->GetY(), 4);

    // Two lines for five members leave two; an empty name does not stop
    // the later lines; a number past 32 bits is skipped.
    for (int i = 0; i < 2; ++i)
        rig.matrix->AddMember("Extra " + std::to_string(i), false);
    std::ofstream(path) << ",3,3,0,\nLoose,99999999999,2,0";
    ASSERT_TRUE(rig.matrix->ImportMembers(path));
    ASSERT_EQ(rig.matrix->GetMemberCount(), 2);
    EXPECT_EQ(rig.matrix->GetMember(0)->GetFixtureName(), "");
    EXPECT_EQ(rig.matrix->GetMember(0)->GetX(), 2);
    EXPECT_EQ(rig.matrix->GetMember(1)->GetFixtureName(), "Loose");
    // The skipped column still holds its place: the 2 after it is taken as the row, which gives y
    // 1.
    EXPECT_EQ(rig.matrix->GetMember(1)->GetY(), 1);

    // Only a regular file is read; a failed export leaves nothing behind.
    EXPECT_FALSE(rig.matrix->ImportMembers(folder.Path().string()));
    EXPECT_FALSE(rig.matrix->ImportMembers((folder.Path() / "missing.txt").string()));
    EXPECT_FALSE(rig.matrix->ExportMembers((folder.Path() / "no" / "such" / "folder.txt").string()));
    // Neither failed import touched the members that were there.
    EXPECT_EQ(rig.matrix->GetMemberCount(), 2);
}

} // namespace

// Members beyond the matrix's limit are dropped with one line that counts
// them, not one line each and not silently.
TEST(MatrixShowFile, MembersBeyondTheLimitAreCountedInOneLine)
{
    // The list is static because the sink's lambda captures nothing and could not reach an
    // ordinary local. It therefore survives a repeated run of the test and is cleared first.
    static std::vector<std::string> lines;
    lines.clear();
    SetLogSink([](const std::string& source, const std::string& text, int) {
        if (source == "Matrix")
            lines.push_back(text);
    });
    MatrixRig rig;
    std::string text = "<matrix><members>";
    // The limit is 2048, so 2048 + 952 = 3000 members are offered.
    for (std::size_t i = 0; i < CMatrix::kMaxMembers + 952; ++i)
        text += "<member x=\"1\">M" + std::to_string(i) + "</member>";
    text += "</members></matrix>";
    Read(*rig.matrix, text);
    // The sink is taken out before the checks, so later tests do not log into this list.
    SetLogSink(nullptr);
    EXPECT_EQ(rig.matrix->GetMemberCount(), static_cast<int32_t>(CMatrix::kMaxMembers));
    EXPECT_EQ(lines, std::vector<std::string>{"Skipped 952 matrix members beyond 2048"});
}
