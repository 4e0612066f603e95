// Every request of the matrix and pattern proxies that records an undo step,
// over the real engine thread and the hub: undo brings the engine's written
// "matrix" and "patterns" sections back byte for byte, and redo brings back
// what the request made. The requests run one after another on a show with
// members, layers, pages, patterns and changed parameter values.
#include "MatrixPatternEndToEndRig.h"
#include "MatrixPatternProxyRig.h"

#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixLayer.h"
#include "proxy/matrix/PrxMatrixMember.h"
#include "proxy/patterns/PatternPageCopy.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternManager.h"
#include "proxy/patterns/PrxPatternPage.h"
#include "proxy/patterns/PrxPatternParameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace mxprxtest;

namespace {

// Gives a layer a mask with a pattern of its own instead of a plain fill, so that losing or
// resetting the mask would show in the written sections.
CQuorvixImage Striped(uint32_t width, uint32_t height)
{
    CQuorvixImage image(width, height);
    image.Fill(CColourRgba(255, 255, 255, 255), false);
    image.FillAlternateRows();
    return image;
}

// Another value of the same kind, or an empty argument for kinds left alone.
CArgument Changed(const CArgument& value)
{
    // The caller recognises a kind left alone by the Unknown kind of the empty argument. Floats
    // from 0 to 1 stay in that range: 0 becomes 0.125 and 1 becomes 0.625, while 0.25 maps to
    // itself.
    switch (value.GetKind()) {
    case ArgumentKind::Bool: return CArgument::CArgumentOfBool(!value.GetBool());
    case ArgumentKind::String: return CArgument::CArgumentOfString(value.GetString() + " too");
    case ArgumentKind::Float: return CArgument::CArgumentOfFloat(value.GetFloat() * 0.5f + 0.125f);
    default: return CArgument();
    }
}

class MatrixPatternUndoEndToEndTest : public ::testing::Test
{
protected:
    // Builds the show in stages with a Settle between them. The proxies are found through the
    // mirror, so members, layers, pages and patterns must have come back from the engine before
    // their setters can be called.
    MatrixPatternUndoEndToEndTest() : matrix(*rig.hub.GetMatrix()), library(*rig.hub.GetPatternManager())
    {
        // Members of names no fixture has: they keep their names and places.
        CMacroBatch add;
        for (const char* name : {"M0", "M1", "M2", "M3", "M4"}) {
            CMacro macro = MakeMacro(EObjectType::Matrix, 22);
            macro.SetValue(CArgument::CArgumentOfString(name));
            add.Add(macro);
        }
        rig.hub.Send(add);
        for (int i = 0; i < 4; ++i)
            matrix.AddLayer();
        // With the page the library already has, these make three: page 0 is the full one, and the
        // new pages are 1 and 2.
        library.AddPage(-1);
        library.AddPage(-1);
        rig.Settle();

        for (int32_t i = 0; i < 5; ++i) {
            // Member i stands at (2i + 1, i), so member 3 is at (7, 3) turned by 180. No two share
            // a place, and a member rebuilt with another's data shows up.
            CPrxMatrixMember* member = matrix.GetMember(i);
            member->SetX(2 * i + 1);
            member->SetY(i);
            member->SetRotation(i % 2 == 0 ? 90 : 180);
        }
        for (int32_t i = 0; i < 4; ++i) {
            CPrxMatrixLayer* layer = matrix.GetLayer(i);
            layer->SetLabel("Layer " + std::string(1, static_cast<char>('A' + i)));
            // The sizes run 4x3, 5x4, 6x5 and 7x6, so each layer can be told from the others by
            // its size as well as its label.
            layer->SetWidth(static_cast<uint32_t>(4 + i));
            layer->SetHeight(static_cast<uint32_t>(3 + i));
            layer->SetX(i);
            layer->SetY(2 * i);
        }
        CPrxPatternPage* second = library.GetPage(1);
        for (int32_t type : {1, 5, 9, 14, 22})
            second->AddPattern(type, -1);
        library.GetPage(2)->SetLabel("Third");
        rig.Settle();
        // Masks follow once the sizes have settled, each as large as its layer. A change of size
        // touches the mask too: undoing one sends the old mask again.
        for (int32_t i = 0; i < 4; ++i)
            matrix.GetLayer(i)->SetMaskImage(Striped(static_cast<uint32_t>(4 + i), static_cast<uint32_t>(3 + i)));
        for (uint32_t i = 0; i < second->GetPatternCount(); ++i) {
            CPrxPattern* pattern = second->GetPattern(static_cast<int32_t>(i));
            pattern->SetLabel("Mine " + std::to_string(i));
            // Every parameter away from its default where the kind allows.
            for (uint32_t k = 0; k < pattern->GetParameterCount(); ++k)
                if (CPrxPatternParameter* parameter = pattern->GetParameter(static_cast<int32_t>(k)))
                    if (const CArgument changed = Changed(parameter->GetValue()); changed.GetKind() != ArgumentKind::Unknown)
                        parameter->SetValue(changed);
        }
        rig.Settle();
        // Drops the steps recorded while building the show, so that undo cannot reach back into
        // the set-up.
        rig.hub.ClearHistory();
    }

    // Looks the page up on each call, so a row does not hold on to a proxy from before an undo.
    // The index must name an existing page.
    CPrxPatternPage& Page(int32_t index) { return *library.GetPage(index); }

    // Declared first because the two references below are taken from its hub.
    MatrixPatternEndToEndRig rig;
    CPrxMatrix& matrix;
    CPrxPatternManager& library;
};

// Each row changes the show, undoes, redoes and undoes again, comparing the engine's written text
// after each turn. The text comes from the engine and not from the mirrors, so a proxy that merely
// looks right does not pass.
TEST_F(MatrixPatternUndoEndToEndTest, UndoAndRedoRestoreTheWrittenSectionsExactly)
{
    // The rows use members up to 4, layers up to 3 and patterns up to 4 without a null check, so a
    // show of another shape has to stop the test here.
    ASSERT_EQ(matrix.GetMemberCount(), 5u);
    ASSERT_EQ(matrix.GetLayerCount(), 4u);
    ASSERT_EQ(library.GetPageCount(), 3u);
    ASSERT_EQ(Page(1).GetPatternCount(), 5u);
    ASSERT_EQ(matrix.GetLayer(2)->GetLabel(), "Layer C");

    // Two patterns, two layers and two pages lie interleaved. A paste has to pick out its own
    // kind, keep the order of the two it finds, and still record a single step.
    CTestClipboard mixed;
    {
        CPatternPageCopy page;
        page.FromPage(Page(1));
        CMatrixLayerCopy layer;
        layer.FromProxy(*matrix.GetLayer(1), matrix.GetLayer(1)->GetLabel() + " again");
        mixed.Add(CClipboardItem::OfPattern(Page(1).GetPattern(3)->ToCopy()));
        mixed.Add(CClipboardItem::OfMatrixLayer(layer));
        mixed.Add(CClipboardItem::OfPatternPage(page));
        mixed.Add(CClipboardItem::OfPattern(Page(1).GetPattern(1)->ToCopy()));
        // Refills the same copy from the fourth layer, under a label that none of the layers has.
        layer.FromProxy(*matrix.GetLayer(3), "Pasted");
        mixed.Add(CClipboardItem::OfMatrixLayer(layer));
        mixed.Add(CClipboardItem::OfPatternPage(page));
    }

    struct Row
    {
        const char* name;
        // Held as a function so the proxies are looked up when the row runs. Looked up while the
        // table is built, they could be gone after an earlier row's undo.
        std::function<void()> request;
    };
    // A new row must change the written sections and record exactly one step, or the loop fails
    // it. Removals are given out of order or backwards on purpose, since the rebuild has to find
    // the old places whatever order was picked. The mix row chooses a value that differs from the
    // current one.
    const Row rows[] = {
        {"grid width", [&] { matrix.SetWidth(24); }},
        {"grid height", [&] { matrix.SetHeight(12); }},
        {"mix", [&] { matrix.SetMix(matrix.GetMix() == 1 ? 2 : 1); }},
        {"member x", [&] { matrix.GetMember(2)->SetX(11); }},
        {"member moved", [&] { matrix.GetMember(1)->MoveY(3); }},
        {"member rotation", [&] { matrix.GetMember(3)->SetRotation(270); }},
        {"members removed out of order", [&] { matrix.RemoveMembers({matrix.GetMember(3), matrix.GetMember(1)}); }},
        {"all members removed backwards",
         [&] {
             matrix.RemoveMembers({matrix.GetMember(4), matrix.GetMember(3), matrix.GetMember(2), matrix.GetMember(1),
                                   matrix.GetMember(0)});
         }},
        {"members cleared", [&] { matrix.ClearMembers(); }},
        {"layer added", [&] { matrix.AddLayer(); }},
        {"layers pasted from a mixed clipboard", [&] { matrix.PasteLayers(&mixed); }},
        {"layers removed out of order", [&] { matrix.RemoveLayers({matrix.GetLayer(2), matrix.GetLayer(0)}); }},
        {"layers cleared", [&] { matrix.ClearLayers(); }},
        {"layers moved down", [&] { matrix.MoveLayers({matrix.GetLayer(1), matrix.GetLayer(2)}, 1); }},
        {"layers moved up", [&] { matrix.MoveLayers({matrix.GetLayer(3), matrix.GetLayer(1)}, -1); }},
        {"layer moved two down", [&] { matrix.MoveLayer(matrix.GetLayer(0), 2); }},
        {"layer label", [&] { matrix.GetLayer(1)->SetLabel("Renamed"); }},
        {"layer size", [&] { matrix.GetLayer(1)->SetWidth(9); }},
        {"layer mask", [&] { matrix.GetLayer(2)->SetMaskImage(CQuorvixImage(6, 5)); }},
        {"layer fitted to the grid", [&] { matrix.GetLayer(3)->ResetToMatrix(); }},
        {"page added", [&] { library.AddPage(1); }},
        {"full page added", [&] { library.AddDefaultPage(-1); }},
        {"pages pasted from a mixed clipboard", [&] { library.PastePages(&mixed); }},
        {"page moved", [&] { library.MovePage(library.GetPage(1), 1); }},
        {"pages removed out of order", [&] { library.RemovePages({library.GetPage(2), library.GetPage(0)}); }},
        {"pages cleared", [&] { library.ClearPages(); }},
        {"page label", [&] { Page(2).SetLabel("Renamed"); }},
        {"pattern added", [&] { Page(1).AddPattern(3, 2); }},
        {"patterns pasted from a mixed clipboard", [&] { Page(1).PastePatterns(&mixed); }},
        {"patterns removed out of order",
         [&] { Page(1).RemovePatterns({Page(1).GetPattern(3), Page(1).GetPattern(1)}); }},
        {"patterns of the full page removed",
         [&] { Page(0).RemovePatterns({Page(0).GetPattern(30), Page(0).GetPattern(4), Page(0).GetPattern(17)}); }},
        {"patterns cleared", [&] { Page(1).ClearPatterns(); }},
        {"pattern moved", [&] { Page(1).MovePattern(Page(1).GetPattern(0), 1); }},
        {"pattern label", [&] { Page(1).GetPattern(2)->SetLabel("Relabelled"); }},
        {"parameter value",
         [&] {
             // These asserts leave the lambda and not the test. No request is sent then, so the
             // step count checked in the loop stops the run.
             CPrxPatternParameter* parameter = Page(1).GetPattern(4)->GetParameter(1);
             ASSERT_NE(parameter, nullptr);
             ASSERT_EQ(parameter->GetValue().GetKind(), ArgumentKind::String);
             parameter->SetValue(CArgument::CArgumentOfString("Tonight"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts from an empty history, so the single undo below can take back nothing but this
        // row's request.
        rig.hub.ClearHistory();
        const std::string before = rig.Sections();
        const size_t steps = rig.hub.GetUndoCount();
        row.request();
        // A request that recorded two steps would be half undone by one Undo, and one without a
        // step would undo nothing.
        ASSERT_EQ(rig.hub.GetUndoCount(), steps + 1);
        rig.Settle();
        const std::string after = rig.Sections();
        // Without this, a request that did nothing would pass the undo and redo checks.
        EXPECT_NE(after, before);

        rig.hub.Undo();
        rig.Settle();
        // A mismatch here still lets the redo be checked. The last comparison of the loop is an
        // assert instead, because a show left changed would spoil the rows that follow.
        EXPECT_EQ(rig.Sections(), before);

        rig.hub.Redo();
        rig.Settle();
        EXPECT_EQ(rig.Sections(), after);

        // The next row starts from the same show.
        rig.hub.Undo();
        rig.Settle();
        ASSERT_EQ(rig.Sections(), before);
    }
}

} // namespace
