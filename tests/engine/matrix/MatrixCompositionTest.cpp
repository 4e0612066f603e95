// The matrix composes its layers and maps the image onto its members'
// fixtures, down to the DMX levels of the universe.
#include "MatrixRig.h"

#include "engine/fixtures/AttributeSources.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/RunCommand.h"
#include "support/TestFiles.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace matrixtest;

namespace {

// Builds small matrices in a test rig, ticks them and compares the composed image with an expected
// one worked out separately, either by BlendOfContents, by an unmasked twin matrix or by a Python
// model. Layers are placed partly off the grid, masked, darkened and moved, so that cells change
// between lit and uncovered. The later tests patch fixtures, bind them as members and read channel
// levels to see which grid cell reaches which fixture cell. A change shows in the image or the
// levels after a tick, so the tests change first, tick next and look last.
constexpr int32_t kStaticFill = 0;
constexpr int32_t kGradientCircular = 5;
constexpr int32_t kRainbowLinear = 11;
constexpr int32_t kMatrixImage = 533;

// Writes eight digits for a pixel, red, green, blue and alpha, in pixel index order and without
// separators: opaque red becomes FF0000FF. The model reads layer contents in this form and its
// output is compared with this text, so digit case, channel order and the missing separators must
// stay as the model has them.
std::string Hex(const CQuorvixImage& image)
{
    std::string text;
    // Eight digits and the terminating null that snprintf writes.
    char buffer[9];
    for (uint32_t i = 0; i < image.GetPixelCount(); ++i) {
        const CColourRgba c = image.GetPixelAt(i);
        std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha());
        text += buffer;
    }
    return text;
}

TEST(MatrixComposition, BlendTakesEveryChannelsMaximum)
{
    MatrixRig rig;
    rig.matrix->SetWidth(2);
    rig.matrix->SetHeight(1);
    rig.AddLayer(kStaticFill, CColourRgba(255, 0, 0));
    rig.AddLayer(kStaticFill, CColourRgba(0, 0, 255));
    rig.Tick();
    // Red and blue layers meet as max(255, 0), max(0, 0), max(0, 255), which is magenta in both
    // cells.
    EXPECT_EQ(rig.matrix->GetPixel(0, 0), CColourRgba(255, 0, 255, 255));
    EXPECT_EQ(rig.matrix->GetPixel(1, 0), CColourRgba(255, 0, 255, 255));
    // Off the grid: transparent black.
    EXPECT_EQ(rig.matrix->GetPixel(2, 0).GetValue(), 0u);
    // A negative coordinate must give the same answer as one past the right edge, so callers may
    // ask for a cell that hangs off either side.
    EXPECT_EQ(rig.matrix->GetPixel(-1, 0).GetValue(), 0u);
}

// Blend over a grid: the layers' contents at their positions, channel by
// channel the largest, transparent black where no layer lies.
CQuorvixImage BlendOfContents(const MatrixRig& rig)
{
    CQuorvixImage expected(static_cast<uint32_t>(rig.matrix->GetWidth()), static_cast<uint32_t>(rig.matrix->GetHeight()));
    // The fill has to come before the first maximum, since whatever stood in a cell would
    // otherwise survive wherever it was larger than the layers.
    expected.Fill(CColourRgba(0, 0, 0, 0), false);
    for (int32_t i = 0; i < rig.matrix->GetLayerCount(); ++i) {
        const CMatrixLayer* layer = rig.matrix->GetLayer(i);
        const CQuorvixImage& content = layer->GetContentImage();
        for (int32_t y = 0; y < rig.matrix->GetHeight(); ++y)
            for (int32_t x = 0; x < rig.matrix->GetWidth(); ++x) {
                // Turns a grid cell into a cell of the layer. For a 2 x 1 layer at (1, 1), grid
                // cell (2, 1) reads content cell (1, 0), while (3, 1) gives cx = 2, which is past
                // the width and is skipped.
                const int32_t cx = x - layer->GetPosition().GetX();
                const int32_t cy = y - layer->GetPosition().GetY();
                // This test must stand before the casts below: a negative cx cast to unsigned
                // would become a huge index.
                if (cx < 0 || cy < 0 || cx >= layer->GetWidth() || cy >= layer->GetHeight())
                    continue;
                CColourRgba pixel = expected.GetPixelXY(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                // A maximum does not depend on the order of its inputs, so walking the list from
                // the front gives the same image as composing it from the back.
                pixel.MaxInPlace(content.GetPixelXY(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy)));
                expected.SetPixelXY(static_cast<uint32_t>(x), static_cast<uint32_t>(y), pixel);
            }
    }
    return expected;
}

// The layer composed first (the last of the list) is copied in when it
// covers the whole grid; else the image starts transparent black. Either
// way nothing of the last tick's image stays.
TEST(MatrixComposition, BlendStartsFromTheFirstLayerOrFromTransparentBlack)
{
    MatrixRig rig;
    rig.matrix->SetWidth(5);
    rig.matrix->SetHeight(3);
    // The small layer lights cells (1, 1) and (2, 1) at most, so the large layer alone decides
    // whether the grid is covered.
    CMatrixLayer* top = rig.AddLayer(kStaticFill, CColourRgba(0, 90, 0));
    top->SetWidth(2);
    top->SetHeight(1);
    top->SetPosition(CPoint(1, 1));
    CMatrixLayer* first = rig.AddLayer(kRainbowLinear, CColourRgba(255, 255, 255), 0.7f);
    // At 7 x 5 over a 5 x 3 grid this layer covers all cells while both its x and its y lie
    // between -2 and 0. At (-3, 0) it reaches columns -3 to 3 and leaves column 4 bare; at (0, -3)
    // it ends at row 1 and leaves row 2 bare.
    first->SetWidth(7);
    first->SetHeight(5);
    struct SStep
    {
        CPoint at;
        float level;
        const char* what;
    };
    // Each step that leaves cells uncovered follows one that lit them.
    for (const SStep& step : {SStep{CPoint(-1, -2), 0.7f, "covering, hanging off every side"},
                              SStep{CPoint(1, 0), 0.7f, "leaving the left columns"},
                              SStep{CPoint(0, 0), 0.7f, "covering from the corner"},
                              SStep{CPoint(-3, 0), 0.7f, "leaving the right columns"},
                              SStep{CPoint(-2, 0), 0.7f, "covering again"},
                              SStep{CPoint(0, -3), 0.7f, "leaving the bottom row"},
                              SStep{CPoint(0, 0), 0.0f, "covering, dark"}}) {
        first->SetPosition(step.at);
        rig.Set(first, 3, CArgument::CArgumentOfFloat(step.level));
        rig.Tick(2);
        // Computed after the tick from the contents the layers hold now, so the rainbow may move
        // between steps without upsetting the comparison.
        const CQuorvixImage expected = BlendOfContents(rig);
        EXPECT_FALSE(rig.matrix->GetImage().Differs(expected)) << step.what;
    }
    // Uncovered cells are transparent black, not opaque.
    EXPECT_EQ(rig.matrix->GetPixel(4, 2).GetValue(), 0u);
}

// A layer no mask darkens is composed straight from its pattern's picture;
// a masked one from the content image made from it. Two matrices tick alike,
// the layers of one taking mask pictures on and off: at every tick each of
// its layers shows, pixel for pixel, the unmasked twin's picture darkened by
// its mask, and its image is the blend of those, whichever road the tick
// before took.
TEST(MatrixComposition, AMaskedLayerShowsItsUnmaskedTwinDarkenedAtEveryTick)
{
    MatrixRig masked;
    MatrixRig plain;
    // Both matrices get the same layers in the same order, or their pictures could not be compared
    // tick by tick. The first layer covers part of the grid and the second all of it, so the blend
    // meets both kinds.
    const auto build = [](MatrixRig& rig) {
        rig.matrix->SetWidth(32);
        rig.matrix->SetHeight(24);
        CMatrixLayer* rings = rig.AddLayer(kGradientCircular, CColourRgba(255, 80, 0));
        rings->SetWidth(20);
        rings->SetHeight(12);
        rings->SetPosition(CPoint(3, 2));
        CMatrixLayer* rainbow = rig.AddLayer(kRainbowLinear, CColourRgba(255, 255, 255), 0.8f);
        rainbow->SetWidth(32);
        rainbow->SetHeight(24);
    };
    build(masked);
    build(plain);
    // Turns a slot number into the name of a mask picture, counting from one: slot 2 gives NO_03.
    // Slot 0 never comes here, because the loop below sends an unsigned 0 for it to take the mask
    // off.
    const auto slot = [](int index) {
        char name[16];
        std::snprintf(name, sizeof name, "NO_%02d", index + 1);
        return CArgument::CArgumentOfString(name);
    };
    // The mask slot of each layer from the tick given on (0: none).
    struct SChange
    {
        int tick;
        int32_t layer;
        int slot;
    };
    // The first layer is masked from tick 10 to 39, at 70 and from 91 to 109, the second from 25
    // to 54 and from 72 to 89. The spans cover both layers masked together (25 to 39), a mask that
    // lasts a single tick (70) and changes on three ticks in a row (70 to 72).
    const SChange changes[] = {{10, 0, 2}, {25, 1, 3}, {40, 0, 0}, {55, 1, 0}, {70, 0, 1}, {71, 0, 0},
                               {72, 1, 4}, {90, 1, 0}, {91, 0, 5}, {110, 0, 0}};
    int checkedMasked = 0;
    for (int tick = 0; tick < 130; ++tick) {
        for (const SChange& change : changes)
            if (change.tick == tick)
                masked.Set(masked.matrix->GetLayer(change.layer), CMatrixLayer::kMask,
                           change.slot == 0 ? CArgument::CArgumentOfUnsigned(0) : slot(change.slot));
        // Both rigs advance by one tick per pass, after the mask changes are made. If one ticked
        // more often than the other, patterns that move with time would be compared at different
        // moments.
        masked.Tick();
        plain.Tick();
        for (int32_t i = 0; i < masked.matrix->GetLayerCount(); ++i) {
            const CMatrixLayer& layer = *masked.matrix->GetLayer(i);
            const CQuorvixImage& twin = plain.matrix->GetLayer(i)->GetContentImage();
            // A copy, so that darkening it leaves the twin's own picture as it was.
            CQuorvixImage expected = twin;
            // Asks the layer which mask it has rather than the table above. A mask that was not
            // taken is therefore compared as unmasked, and the count after the loop is what
            // notices it.
            if (layer.GetMaskIndex() != 0) {
                expected.DarkenWith(layer.GetGoboMask());
                ++checkedMasked;
            }
            ASSERT_FALSE(layer.GetContentImage().Differs(expected))
                << "layer " << i << " at tick " << tick << ", mask " << layer.GetMaskIndex();
        }
        // The contents were found right just above, so building the blend from them checks the
        // composing step by itself.
        ASSERT_FALSE(masked.matrix->GetImage().Differs(BlendOfContents(masked))) << "tick " << tick;
    }
    // The table asks for 98 masked layer ticks, 50 on the first layer and 48 on the second. If the
    // masks did not load, the loop would pass by comparing unmasked pictures, and this bound
    // catches that.
    EXPECT_GT(checkedMasked, 60) << "the masks were taken";
}

TEST(MatrixComposition, PriorityTakesTheFirstLayerThatDraws)
{
    MatrixRig rig;
    rig.matrix->SetWidth(2);
    rig.matrix->SetHeight(2);
    // With mix 1 the image comes from one layer, the first in list order that draws something,
    // instead of from the maximum of them all.
    rig.matrix->SetMix(1);
    // The level of 0 keeps this layer dark though its colour is red, so the image has to fall
    // through to the blue one behind it.
    CMatrixLayer* first = rig.AddLayer(kStaticFill, CColourRgba(255, 0, 0), 0.0f);
    CMatrixLayer* second = rig.AddLayer(kStaticFill, CColourRgba(0, 0, 255));
    rig.Tick();
    EXPECT_EQ(rig.matrix->GetPixel(1, 1), CColourRgba(0, 0, 255, 255)) << "the first is dark";
    rig.Set(first, 3, CArgument::CArgumentOfFloat(1.0f));
    rig.Tick();
    EXPECT_EQ(rig.matrix->GetPixel(1, 1), CColourRgba(255, 0, 0, 255));
    // The second is not ticked meanwhile: its attribute stacks stand still.
    const double time = second->GetRenderState().Time;
    rig.Set(second, 9, CArgument::CArgumentOfFloat(0.9f));
    rig.Tick(3);
    // Compared exactly, with no tolerance, because not a single step of time may have been added.
    EXPECT_EQ(second->GetRenderState().Time, time);
    // The 0.9 given above waits in the stack: three ticks later the layer still answers 0.5.
    EXPECT_FLOAT_EQ(second->GetValue(9).GetFloat(), 0.5f);
    // Any other mix draws nothing.
    rig.matrix->SetMix(2);
    rig.Tick();
    EXPECT_EQ(rig.matrix->GetPixel(1, 1).GetValue(), 0u);
}

TEST(MatrixComposition, AnUnchangedImageIsNeitherSentNorMapped)
{
    MatrixRig rig;
    CFixture* par = rig.Patch(testpersonalities::kRgbPar);
    ASSERT_NE(rig.matrix->AddMember(par->GetLabel(), false), nullptr);
    rig.AddLayer(kStaticFill, CColourRgba(0, 255, 0));
    rig.Tick();
    // Draining also empties the queue, so the count taken further down sees just the messages of
    // the three ticks in between.
    EXPECT_EQ(MatrixRig::Count(rig.Drain(), EObjectType::Matrix, kMatrixImage), 1u);
    EXPECT_EQ(rig.Level(par->GetAddress().GetStartChannel() + 1), 255);
    // The programmer's or a cue's later colour is not overwritten by a
    // member whose image did not change.
    CArgument blue = CArgument::CArgumentOfColourRgba(CColourRgba(0, 0, 255));
    // A second source on the same fixture, standing in for the programmer or a cue.
    matrixtest::Source later;
    par->ApplySource(&later, 14, blue, blue, 1);
    rig.Tick(3);
    EXPECT_EQ(MatrixRig::Count(rig.Drain(), EObjectType::Matrix, kMatrixImage), 0u);
    // The offset 2 is the par's blue channel. If the member applied its green again on these ticks
    // it would take the fixture back from the later source.
    EXPECT_EQ(rig.Level(par->GetAddress().GetStartChannel() + 2), 255);
    // The stack entry holds the address of its source, and this local is destroyed before the rig
    // is, so it is taken out while it still exists.
    par->RemoveSource(&later, 60);
}

TEST(MatrixComposition, MembersContributeAsTheMatrixSource)
{
    MatrixRig rig;
    CFixture* par = rig.Patch(testpersonalities::kRgbPar);
    CFixture* dimmer = rig.Patch(kDimmer);
    CMatrixMember* colourMember = rig.matrix->AddMember(par->GetLabel(), false);
    CMatrixMember* dimmerMember = rig.matrix->AddMember(dimmer->GetLabel(), false);
    ASSERT_NE(colourMember, nullptr);
    ASSERT_NE(dimmerMember, nullptr);
    // Puts the dimmer on the cell beside the par's, so that the two members read different cells
    // of the same green fill.
    dimmerMember->SetX(1);
    rig.AddLayer(kStaticFill, CColourRgba(0, 255, 0));
    rig.Tick();
    struct Case
    {
        CFixture* fixture;
        CMatrixMember* member;
        int32_t attribute;
    };
    // The par mixes colour and gets it on attribute 14. The dimmer cannot, and gets a brightness
    // on attribute 3.
    for (const Case& c : {Case{par, colourMember, 14}, Case{dimmer, dimmerMember, 3}}) {
        const CAttributeSources* stack = c.fixture->GetStacks().Find(c.attribute);
        ASSERT_NE(stack, nullptr) << c.attribute;
        // Stops the test here on an empty queue, since front() below needs an entry. A size of 1
        // also shows that the member made a single contribution.
        ASSERT_EQ(stack->GetQueue().size(), 1u) << c.attribute;
        const CSourceContribution& entry = stack->GetQueue().front();
        // The source is the member itself, not the matrix, so two members on different fixtures
        // can be told apart.
        EXPECT_EQ(entry.source, c.member);
        EXPECT_STREQ(entry.label, "matrix");
        EXPECT_EQ(entry.precedence, SourcePrecedence::Htp);
        EXPECT_TRUE(CArgument::Equals(entry.value, entry.raw));
    }
    // A source that names nothing keeps the empty label.
    matrixtest::Source other;
    const CArgument red = CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0));
    par->ApplySource(&other, 14, red, red, 1);
    // The newcomer is looked for at the back of the queue, where the later contribution stands
    // behind the matrix's own.
    EXPECT_STREQ(par->GetStacks().Find(14)->GetQueue().back().label, "");
}

TEST(MatrixComposition, MatchesTheNumpyModelForEveryMix)
{
    for (int32_t mix : {0, 1}) {
        MatrixRig rig;
        rig.matrix->SetWidth(9);
        rig.matrix->SetHeight(7);
        rig.matrix->SetMix(mix);
        // Layers of their own sizes, some hanging off the grid; the first
        // is dark in Priority so that the second owns the image.
        CMatrixLayer* a = rig.AddLayer(kGradientCircular, CColourRgba(200, 40, 10), mix == 1 ? 0.0f : 0.8f);
        a->SetWidth(5);
        a->SetHeight(4);
        a->SetPosition(CPoint(-2, 1));
        CMatrixLayer* b = rig.AddLayer(kRainbowLinear, CColourRgba(255, 255, 255), 0.6f);
        b->SetWidth(6);
        b->SetHeight(6);
        b->SetPosition(CPoint(4, 3));
        CMatrixLayer* c = rig.AddLayer(kStaticFill, CColourRgba(20, 90, 160));
        c->SetWidth(3);
        c->SetHeight(9);
        c->SetPosition(CPoint(1, -1));
        rig.Tick(5);

        TemporaryFolder folder("matrix-model");
        const std::string input = (folder.Path() / "layers.txt").string();
        {
            // The inner block ends the stream's life, which flushes and closes the file before the
            // command below reads it.
            std::ofstream out(input);
            // The first line holds width, height and mix. One line per layer follows with x, y,
            // width, height and the pixels in hexadecimal, in list order, which Priority depends
            // on.
            out << rig.matrix->GetWidth() << ' ' << rig.matrix->GetHeight() << ' ' << mix << '\n';
            for (const CMatrixLayer* layer : {a, b, c})
                out << layer->GetPosition().GetX() << ' ' << layer->GetPosition().GetY() << ' ' << layer->GetWidth()
                    << ' ' << layer->GetHeight() << ' ' << Hex(layer->GetContentImage()) << '\n';
        }
        std::string model;
        // The model composes the same contents by itself and prints the image in the form Hex
        // writes. The single quotes keep spaces in the paths from splitting the shell command.
        ASSERT_TRUE(RunCommand("/usr/bin/python3 '" + std::string(STAGORIN_SOURCE_DIR) +
                                   "/tests/engine/matrix/MatrixModel.py' compose < '" + input + "'",
                               &model));
        // The printed line ends in a line break that Hex does not write, so it is cut off before
        // the two are compared.
        while (!model.empty() && (model.back() == '\n' || model.back() == '\r'))
            model.pop_back();
        EXPECT_EQ(Hex(rig.matrix->GetImage()), model) << "mix " << mix;
        // Two blank images would agree as well, so at least one digit has to be other than zero.
        EXPECT_NE(model.find_first_not_of('0'), std::string::npos) << "the layers drew something";
    }
}

// ------------------------------------------------------------------ members

TEST(MatrixMembers, FixturesWithoutColourMixingTakeTheBrightness)
{
    MatrixRig rig;
    rig.matrix->SetWidth(2);
    // Two columns and one row: the dimmer reads column 0 and the par, moved below, column 1.
    rig.matrix->SetHeight(1);
    CFixture* dimmer = rig.Patch(kDimmer);
    CFixture* par = rig.Patch(testpersonalities::kRgbPar);
    ASSERT_NE(dimmer, nullptr);
    CMatrixMember* dimmerMember = rig.matrix->AddMember(dimmer->GetLabel(), false);
    CMatrixMember* parMember = rig.matrix->AddMember(par->GetLabel(), false);
    ASSERT_NE(dimmerMember, nullptr);
    ASSERT_NE(parMember, nullptr);
    EXPECT_TRUE(dimmerMember->LacksColour());
    EXPECT_FALSE(parMember->LacksColour());
    parMember->SetX(1);
    CMatrixLayer* layer = rig.AddLayer(kStaticFill, CColourRgba(255, 255, 255));
    rig.Tick(2);
    EXPECT_EQ(rig.Level(dimmer->GetAddress().GetStartChannel()), 255) << "white: 1";
    rig.Set(layer, 14, CArgument::CArgumentOfColourRgba(CColourRgba(255, 0, 0)));
    rig.Tick(2);
    // The brightness is the mean of the three colour channels: (255 + 0 + 0) / 3 = 85. The
    // tolerance takes up rounding on the way to the channel.
    EXPECT_NEAR(rig.Level(dimmer->GetAddress().GetStartChannel()), 85, 1) << "red: 1/3";
    const uint32_t start = par->GetAddress().GetStartChannel();
    // The par mixes colour, so it shows the red itself and not the third of it that the dimmer
    // gets.
    EXPECT_EQ(rig.Level(start), 255);
    EXPECT_EQ(rig.Level(start + 1), 0);
    EXPECT_EQ(rig.Level(start + 2), 0);
}

TEST(MatrixMembers, IndicateShowsIdentificationColours)
{
    MatrixRig rig;
    CFixture* bar = rig.Patch(Bar("hlvt"));
    ASSERT_NE(bar, nullptr);
    // The channel arithmetic below relies on eight cells of three channels each.
    ASSERT_EQ(bar->GetSubCount(), 8);
    CMatrixMember* member = rig.matrix->AddMember(bar->GetLabel(), false);
    rig.AddLayer(kStaticFill, CColourRgba(0, 255, 0));
    rig.Tick();
    rig.matrix->SetIndicate(true);
    member->SetSelected(true);
    rig.Tick(2);
    const uint32_t start = bar->GetAddress().GetStartChannel();
    // Within 1: the colours travel as 16-bit values to the channels.
    auto cell = [&](int c) {
        // A cell owns three channels in a row, so cell 3 reads offsets 9, 10 and 11 from the
        // start.
        std::vector<int> levels{rig.Level(start + 3 * c), rig.Level(start + 3 * c + 1), rig.Level(start + 3 * c + 2)};
        // Pulls a level that is one step off onto the expected number, so 88 reads as 87. A level
        // further away stays as it is and fails the comparison.
        for (int& level : levels)
            for (int exact : {0, 87, 128, 233, 253, 255})
                if (std::abs(level - exact) <= 1)
                    level = exact;
        return levels;
    };
    // On a selected member the first cell is red and the other seven share one colour, which shows
    // where the fixture begins.
    EXPECT_EQ(cell(0), (std::vector<int>{255, 0, 0}));
    for (int c = 1; c < 8; ++c)
        EXPECT_EQ(cell(c), (std::vector<int>{87, 253, 233})) << c;
    member->SetSelected(false);
    rig.Tick(2);
    // Once deselected, the first cell no longer stands out and all eight show the same dark blue.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(cell(c), (std::vector<int>{0, 0, 128})) << c;
    rig.matrix->SetIndicate(false);
    rig.Tick(2);
    // The green fill has not changed since the first tick, so leaving the indicate mode must by
    // itself send the image to the members again.
    EXPECT_EQ(cell(3), (std::vector<int>{0, 255, 0}));
}

TEST(MatrixMembers, CellsOffTheGridGetBlackAndMovesShowAtOnce)
{
    MatrixRig rig;
    rig.matrix->SetWidth(3);
    rig.matrix->SetHeight(2);
    CFixture* bar = rig.Patch(Bar("hlvt"));
    CMatrixMember* member = rig.matrix->AddMember(bar->GetLabel(), false);
    rig.AddLayer(kStaticFill, CColourRgba(255, 255, 0));
    rig.Tick(2);
    const uint32_t start = bar->GetAddress().GetStartChannel();
    // Columns 0..2 of both rows are on the grid, column 3 is not.
    EXPECT_EQ(rig.Level(start + 3 * 2), 255);
    EXPECT_EQ(rig.Level(start + 3 * 3), 0);
    EXPECT_EQ(rig.Level(start + 3 * 7 + 1), 0);
    // A static image does not change; the move still reaches the fixture.
    member->SetX(-2);
    EXPECT_EQ(member->GetX(), -2);
    rig.Tick();
    EXPECT_EQ(rig.Level(start + 3 * 0), 0);
    EXPECT_EQ(rig.Level(start + 3 * 3), 255);
    member->SetRotation(90);
    rig.Tick();
    // Turned: cells run down from (-2, 0), all off the grid.
    EXPECT_EQ(rig.Level(start + 3 * 3), 0);
}

// A member keeps where its cells read the image until the grid, its place
// or its turn changes: a grid made narrower or wider takes cells off or
// puts them on again.
TEST(MatrixMembers, ANewGridWidthTakesCellsOffAndPutsThemBack)
{
    MatrixRig rig;
    rig.matrix->SetWidth(3);
    rig.matrix->SetHeight(2);
    CFixture* bar = rig.Patch(Bar("hlvt"));
    rig.matrix->AddMember(bar->GetLabel(), false);
    CMatrixLayer* layer = rig.AddLayer(kStaticFill, CColourRgba(255, 255, 0));
    // Larger than any grid set below, so a dark cell can only mean that the cell is off the grid,
    // not that the fill ends there.
    layer->SetWidth(8);
    layer->SetHeight(4);
    rig.Tick(2);
    const uint32_t start = bar->GetAddress().GetStartChannel();
    // Reading the red channel is enough, as the fill is yellow and a cell off the grid is black.
    const auto lit = [&](uint32_t cell) { return rig.Level(start + 3 * cell) == 255; };
    EXPECT_TRUE(lit(2));
    EXPECT_FALSE(lit(3));
    EXPECT_FALSE(lit(7));
    rig.matrix->SetWidth(4);
    rig.Tick(2);
    for (uint32_t cell = 0; cell < 8; ++cell)
        EXPECT_TRUE(lit(cell)) << "4 wide, cell " << cell;
    rig.matrix->SetWidth(2);
    rig.Tick(2);
    // The bar is four cells wide and two high, so cell % 4 is its column. Two columns leave cells
    // 0, 1, 4 and 5 lit.
    for (uint32_t cell = 0; cell < 8; ++cell)
        EXPECT_EQ(lit(cell), cell % 4 < 2) << "2 wide, cell " << cell;
    rig.matrix->SetHeight(1);
    rig.Tick(2);
    // With one row left, cells 4 to 7 are off the grid too, and 0 and 1 remain.
    for (uint32_t cell = 0; cell < 8; ++cell)
        EXPECT_EQ(lit(cell), cell < 2) << "2 x 1, cell " << cell;
}

TEST(MatrixMembers, ClampXFollowsTheFixtureAndRotation)
{
    MatrixRig rig;
    rig.matrix->SetWidth(10);
    CFixture* bar = rig.Patch(Bar("hlvt"));
    CMatrixMember* whole = rig.matrix->AddMember(bar->GetLabel(), false);
    // One cell of the bar as a member of its own: it is a single cell wide, however it is turned.
    CMatrixMember* sub = rig.matrix->AddMember(bar->GetSub(2)->GetLabel(), false);
    // A name that fits no fixture still makes a member. It has nothing bound to it and is clamped
    // like a single cell.
    CMatrixMember* loose = rig.matrix->AddMember("Nowhere", false);
    ASSERT_NE(sub->GetFixture(), nullptr);
    ASSERT_EQ(loose->GetFixture(), nullptr);
    struct Case
    {
        CMatrixMember* member;
        int32_t rotation;
        int32_t lowest;
        int32_t highest;
    };
    // The limits leave at least one column of the bar on the ten columns. Unturned it is 4 wide
    // and extends to the right, so -3 keeps its last column on 0. Turned by 180 it extends to the
    // left, so 12 keeps its far end on 9. At 90 and 270 it is 2 wide, hence 10 and -1.
    for (const Case& c : {Case{whole, 90, 0, 10}, Case{whole, 0, -3, 9}, Case{whole, 180, 0, 12},
                          Case{whole, 270, -1, 9}, Case{sub, 90, 0, 9}, Case{loose, 0, 0, 9}}) {
        // The turn is set before the place, because the range that X is held to depends on it.
        c.member->SetRotation(c.rotation);
        c.member->SetX(-100);
        EXPECT_EQ(c.member->GetX(), c.lowest) << c.rotation;
        c.member->SetX(100);
        EXPECT_EQ(c.member->GetX(), c.highest) << c.rotation;
    }
    // Y is held to the rows 0 to 9 here and, unlike X, gets no room to hang off.
    whole->SetY(50);
    EXPECT_EQ(whole->GetY(), 9);
    whole->SetY(-5);
    EXPECT_EQ(whole->GetY(), 0);
    // The bar was last turned to 270, so the 0 read back shows that an angle which is no quarter
    // turn resets the rotation instead of being ignored.
    whole->SetRotation(45);
    EXPECT_EQ(whole->GetRotation(), 0);
}

TEST(MatrixMembers, EveryMappingCodePlacesTheBarsCells)
{
    // A gradient of columns tells each cell where it sits: cell c shows the
    // matrix pixel of its layout position.
    MatrixRig rig;
    rig.matrix->SetWidth(8);
    rig.matrix->SetHeight(8);
    CMatrixLayer* layer = rig.AddLayer(kRainbowLinear, CColourRgba(255, 255, 255));
    // The bars differ in the order in which their cells run, and all are placed at the same spot,
    // so a difference in their levels comes from the mapping code.
    for (const char* code : {"hlvt", "hrvt", "vbhr", "vbhl", "vthl", "cwtl", "cctl", "cwbr", "cwbl"}) {
        CFixture* bar = rig.Patch(Bar(code));
        ASSERT_NE(bar, nullptr) << code;
        CMatrixMember* member = rig.matrix->AddMember(bar->GetLabel(), false);
        member->SetX(3);
        member->SetY(3);
    }
    rig.Tick(2);
    (void)layer;
    for (int32_t m = 0; m < rig.matrix->GetMemberCount(); ++m) {
        CMatrixMember* member = rig.matrix->GetMember(m);
        // A member can be bound to a layer as well as to a patched fixture, so the type is checked
        // before the address is used.
        auto* bar = dynamic_cast<CFixture*>(member->GetFixture());
        ASSERT_NE(bar, nullptr);
        const uint32_t start = bar->GetAddress().GetStartChannel();
        for (uint32_t c = 0; c < 8; ++c) {
            const CPoint at = member->GetCellPosition(c);
            // A position off the grid reads as black, which is also what such a cell is sent, so
            // the comparison holds for it too.
            const CColourRgba pixel = rig.matrix->GetPixel(at.GetX(), at.GetY());
            EXPECT_NEAR(rig.Level(start + 3 * c), pixel.GetRed(), 1) << member->GetFixtureName() << " cell " << c;
            EXPECT_NEAR(rig.Level(start + 3 * c + 2), pixel.GetBlue(), 1) << member->GetFixtureName() << " cell " << c;
        }
    }
}

TEST(MatrixMembers, AWidthBeyondTheCellsMapsWithoutACrash)
{
    MatrixRig rig;
    CFixture* wide = rig.Patch(kWideBar);
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(wide->GetSubCount(), 4);
    CMatrixMember* member = rig.matrix->AddMember(wide->GetLabel(), false);
    // The positions are thrown away. What counts is that working them out in each of the four
    // turns comes to an end without reaching past the four cells.
    for (int32_t rotation : {0, 90, 180, 270}) {
        member->SetRotation(rotation);
        member->SetX(2);
        for (uint32_t c = 0; c < 4; ++c)
            (void)member->GetCellPosition(c);
    }
    rig.AddLayer(kStaticFill, CColourRgba(255, 255, 255));
    rig.Tick(2);
    member->SetRotation(0);
    rig.Tick();
    // The last cell's red channel, offset 9, still gets the white fill after all the turning.
    EXPECT_EQ(rig.Level(wide->GetAddress().GetStartChannel() + 3 * 3), 255);
}

} // namespace
