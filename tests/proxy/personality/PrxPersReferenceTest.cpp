// The user interface's personality references against the engine's, over
// every shipped model and mode, and their own rules over small mirrors.
#include "PrxPersEndToEnd.h"
#include "PrxPersHubSupport.h"

#include "../../engine/RecordingParent.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/personality/PersModel.h"
#include "proxy/personality/PrxPersReference.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/fixtures/PersReference.h"
#include "utils/fixtures/PersonalityVocabulary.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
// The engine's library of the shipped files, on this thread.
class EngineLibrary
{
public:
    // The colour and gobo libraries are loaded before the manager is initialised, since it is
    // handed plain pointers to both. LoadNow then fills every manufacturer at once, so the tests
    // can walk models and modes without waiting.
    EngineLibrary()
    {
        const fs::path resources = fs::path(STAGORIN_SOURCE_DIR) / "resources";
        CLibraryHost host;
        host.commonDirectory = common.Path().string();
        host.resourceDirectory = resources.string();
        host.version = CVersionNumber(9, 9, 9);
        colours = std::make_unique<CColourManager>(&colourParent, host);
        colours->Load();
        gobos = std::make_unique<CGoboManager>(resources.string());
        gobos->Load();
        manager = std::make_unique<CPersManager>(&parent, host);
        manager->Initialise(colours.get(), gobos.get());
        manager->Load();
        for (int i = 0; i < manager->GetCount(); ++i)
            manager->GetManufacturer(i)->LoadNow();
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // manager goes before the libraries, the parents and the folder it was given.
    TemporaryFolder common{"stagorin-prx-reference-"};
    enginetest::RecordingParent colourParent;
    enginetest::RecordingParent parent;
    std::unique_ptr<CColourManager> colours;
    std::unique_ptr<CGoboManager> gobos;
    std::unique_ptr<CPersManager> manager;
};

// Holds two separate libraries: the mirrors reached through Manager(), and an engine library that
// the test can call directly. Their objects are never the same, so they are compared through texts
// and values.
class PrxPersReferenceShipped : public ::testing::Test, public prxperse2e::EndToEnd
{
protected:
    // Asks every mirrored manufacturer for its content, then lets the exchange settle. The
    // manufacturers must be mirrored already, so callers settle once before this too. A failing
    // ASSERT returns from this helper alone, which is why it has to return void.
    void LoadAll()
    {
        for (uint32_t i = 0; i < Manager().GetCountManufacturer(); ++i)
            Manager().GetManufacturer(int(i))->Load();
        ASSERT_TRUE(Settle());
    }
    EngineLibrary library;
};

// Whatever both references answer alike.
void ExpectSameAnswers(const CPersReference& engine, const CPrxPersReference& proxy, const std::string& what)
{
    EXPECT_EQ(proxy.GetText(), engine.GetText()) << what;
    EXPECT_EQ(proxy.IsValid(), engine.IsValid()) << what;
    EXPECT_EQ(proxy.GetClass(), engine.GetClass()) << what;
    EXPECT_EQ(proxy.GetCountChannel(), engine.GetCountChannel()) << what;
    // The bound is inclusive, so Parked itself is compared too.
    for (uint32_t feature = 0; feature <= Feature::Parked; ++feature)
    {
        EXPECT_EQ(proxy.HasFeature(feature), engine.HasFeature(feature)) << what << " feature " << feature;
        // The wheels are of different classes on the two sides, so the check is whether both find
        // one or both find none.
        EXPECT_EQ(proxy.FindWheel(feature) != nullptr, engine.FindWheel(feature) != nullptr)
            << what << " feature " << feature;
        EXPECT_TRUE(proxy.GetHomeValue(feature) == engine.GetHomeValue(feature)) << what << " feature " << feature;
    }
}
} // namespace

TEST_F(PrxPersReferenceShipped, EveryModelAndModeAnswersAsTheEnginesReference)
{
    ASSERT_TRUE(Settle());
    LoadAll();
    // The three counters show at the end that the loops really visited something; with an empty
    // library all the comparisons would pass without being made.
    int references = 0;
    int subReferences = 0;
    int mappingDifferences = 0;
    for (int i = 0; i < library.manager->GetCount(); ++i)
    {
        CPersManufacturer* manufacturer = library.manager->GetManufacturer(i);
        for (int m = 0; m < manufacturer->GetCountModel(); ++m)
        {
            CPersModel* model = manufacturer->GetModel(m);
            std::vector<CPersMode*> modes;
            for (int d = 0; d < model->GetCountMode(); ++d)
                modes.push_back(model->GetMode(d));
            // A model without modes is a complete reference by itself and is checked once with a
            // null mode. A model that has modes is checked with each of them and not without one.
            if (modes.empty())
                modes.push_back(nullptr);
            for (CPersMode* mode : modes)
            {
                const std::string* modeLabel = mode ? &mode->GetLabel() : nullptr;
                // The sub-fixture index -1 means that no cell is selected.
                const std::string text =
                    CPersReference::FormatText(&manufacturer->GetLabel(), &model->GetLabel(), modeLabel, -1);
                CPersReference engine;
                // The last argument chooses between user and factory manufacturers; false looks
                // among the factory ones, here and for the proxy below.
                engine.SetText(text, library.manager.get(), false);
                CPrxPersReference proxy;
                // SetText answers whether the text was resolved completely. Going on without a
                // model would make every comparison below fail, so the test stops here.
                ASSERT_TRUE(proxy.SetText(text, &Manager(), false)) << text;
                ASSERT_TRUE(engine.IsValid()) << text;
                ExpectSameAnswers(engine, proxy, text);
                EXPECT_EQ(proxy.GetCountSub(), engine.GetCountSub()) << text;
                EXPECT_EQ(proxy.GetMatrixWidth(), engine.GetMatrixWidth()) << text;
                // The engine's side is worked out as cells divided by width, so a model of 8 cells
                // with width 4 has to give height 2.
                EXPECT_EQ(proxy.GetMatrixHeight(), engine.GetCountSub() / engine.GetMatrixWidth()) << text;
                // The proxy takes the model's mapping whatever the mode.
                EXPECT_EQ(proxy.GetMatrixMapping(), model->GetMatrixMapping()) << text;
                // Where mode and model disagree, the two references are expected to differ: the
                // engine's follows the mode and the proxy's follows the model. Elsewhere they must
                // agree.
                if (mode && mode->GetMatrixMapping() != model->GetMatrixMapping())
                {
                    EXPECT_EQ(engine.GetMatrixMapping(), mode->GetMatrixMapping()) << text;
                    ++mappingDifferences;
                }
                else
                    EXPECT_EQ(proxy.GetMatrixMapping(), engine.GetMatrixMapping()) << text;
                EXPECT_EQ(proxy.IsInternalMatrix(),
                          manufacturer->GetLabel() == "Quorvix" && model->GetLabel() == "Internal Matrix")
                    << text;
                ++references;

                // One cell of a matrix: the same answers, except that the
                // proxy counts no cells below a cell.
                const int cells = model->GetCountSub(mode);
                for (int s = 0; s < cells; ++s)
                {
                    // Both cell references start as copies of the ones without a cell. That keeps
                    // the previous cell from influencing this one, and lets SetSubIndex report a
                    // change for cell 0 as well.
                    CPersReference engineCell = engine;
                    engineCell.SetSub(model->GetSub(mode, s));
                    CPrxPersReference proxyCell = proxy;
                    EXPECT_TRUE(proxyCell.SetSubIndex(s)) << text << " cell " << s;
                    ASSERT_NE(proxyCell.GetSub(), nullptr) << text << " cell " << s;
                    ExpectSameAnswers(engineCell, proxyCell, text + " cell " + std::to_string(s));
                    EXPECT_EQ(proxyCell.GetCountSub(), 0u);
                    EXPECT_EQ(proxyCell.GetMatrixWidth(), 1u);
                    EXPECT_EQ(engineCell.GetMatrixWidth(), 1u);
                    EXPECT_TRUE(proxyCell.Differs(proxy));
                    ++subReferences;
                }
            }
        }
    }
    // Lower bounds instead of exact counts, so that further shipped models do not break the test.
    // The last one makes sure that the case of differing mappings has occurred.
    EXPECT_GE(references, 15);
    EXPECT_GE(subReferences, 8);
    EXPECT_GE(mappingDifferences, 1);
}

TEST_F(PrxPersReferenceShipped, AReferenceReadBeforeItsManufacturerWasMirroredCompletesItself)
{
    ASSERT_TRUE(Settle());
    // The four quoted fields are manufacturer, model, mode and the index of the cell.
    const std::string text = "\"Quillon Lumen\" \"Pixel Bar 8\" \"Pixel\" \"2\"";
    CPrxPersReference reference;
    // The manufacturer is known but its models are not loaded, so reading fails. What could not be
    // found is kept as names and an index, and the Resolve methods work from these later.
    EXPECT_FALSE(reference.SetText(text, &Manager(), false));
    CPrxPersManufacturer* lumen = Manager().FindFactoryManufacturer("quillon lumen");
    ASSERT_NE(lumen, nullptr);
    EXPECT_EQ(reference.GetManufacturer(), lumen);
    EXPECT_EQ(reference.GetModel(), nullptr);
    EXPECT_EQ(reference.GetModelName(), "Pixel Bar 8");
    EXPECT_EQ(reference.GetModeName(), "Pixel");
    EXPECT_EQ(reference.GetSubIndex(), 2);

    lumen->Load();
    ASSERT_TRUE(Settle());
    CPrxPersModel* bar = lumen->FindModel("Pixel Bar 8");
    ASSERT_NE(bar, nullptr);
    // Only the exact label is taken, and only once.
    EXPECT_FALSE(reference.ResolveModel(lumen->FindModel("Spot 300")));
    EXPECT_TRUE(reference.ResolveModel(bar));
    EXPECT_FALSE(reference.ResolveModel(bar));
    // The text also names a mode, so the reference is not valid until that is resolved as well.
    EXPECT_FALSE(reference.IsValid());
    CPrxPersMode* pixel = bar->FindMode("Pixel");
    ASSERT_NE(pixel, nullptr);
    EXPECT_FALSE(reference.ResolveMode(bar->FindMode("Single")));
    EXPECT_TRUE(reference.ResolveMode(pixel));
    EXPECT_TRUE(reference.IsValid());
    // Resolving the mode also completes the cell: the index 2 kept from the text now leads to the
    // mode's cell.
    EXPECT_EQ(reference.GetSub(), pixel->GetSub(2));
    EXPECT_EQ(reference.GetText(), text);

    // The same text read now finds everything at once.
    CPrxPersReference direct;
    EXPECT_TRUE(direct.SetText(text, &Manager(), false));
    // Completing step by step must end in the same state as reading the text once everything is
    // there.
    EXPECT_TRUE(direct.Equals(reference));
}

namespace
{
using namespace prxperstest;

// A small mirrored library: a user manufacturer "Mine" with the model
// "Bar" (4 own sub-fixtures, no modes) and "Head" (two modes, the second
// with 2 sub-fixtures and its own mapping).
class PrxPersReferenceRules : public ::testing::Test
{
protected:
    // Builds the library from the top down, since each reply is addressed by index to something an
    // earlier one created: manufacturers, models, the count of modes, then the modes' labels and
    // cells.
    PrxPersReferenceRules()
    {
        env.MakeManufacturers({{"Mine", true}, {"Quorvix", false}});
        env.MakeModels(0, {"Bar", "Head"});
        env.MakeModels(1, {"Internal Matrix"});
        // The two numbers after the command are the manufacturer and the model, so this gives
        // "Bar" its 4 cells and the next reply gives "Head" its 2 modes.
        env.Receive(Reply(EObjectType::PersModel, ECommand::GetCountSub, 0, 0, U(4)));
        env.Receive(Reply(EObjectType::PersModel, ECommand::GetCountMode, 0, 1, U(2)));
        for (int d = 0; d < 2; ++d)
        {
            CMacro label = Reply(EObjectType::PersMode, ECommand::GetLabel, 0, 1, S(d == 0 ? "Basic" : "Cells"));
            // Reply addresses a model at most; the third index picks the mode below it.
            label.SetIndex2(d);
            env.Receive(label);
        }
        CMacro subs = Reply(EObjectType::PersMode, ECommand::GetCountSub, 0, 1, U(2));
        subs.SetIndex2(1);
        env.Receive(subs);
        // The first value is the mapping, 4, and the second the width, 2.
        // MatrixShapeAndTheKeptQuirks relies on both.
        CMacro matrix = Reply(EObjectType::PersMode, ECommand::ccGetMatrix, 0, 1, U(4), U(2));
        matrix.SetIndex2(1);
        env.Receive(matrix);
        env.Posted();
    }
    // Does not check for null, so both indices must be among those the constructor made.
    CPrxPersModel* Model(int manufacturer, int index)
    {
        return env.Manager().GetManufacturer(manufacturer)->GetModel(index);
    }
    PersHub env;
};
} // namespace

TEST_F(PrxPersReferenceRules, ReadingFindsNamesIgnoringCaseInTheGroupAsked)
{
    struct Case
    {
        const char* text;
        bool user;
        bool valid;
        const char* model; // expected model label, null for none
        const char* mode;
        int32_t subIndex;
        // The mode's name as written in the text, which may differ in case from the label of the
        // mode found: "cells" finds "Cells" and stays "cells".
        const char* modeName;
    };
    // The same text is found among user manufacturers and not among factory ones. "-" for the mode
    // is enough for "Bar", which has no modes, but leaves "Head" invalid. An index that is no
    // number, such as "x1", or that is absent reads as -1 without making the reference invalid.
    for (const Case& c : {
             Case{"\"Mine\" \"Bar\" \"-\" \"-1\"", true, true, "Bar", nullptr, -1, "-"},
             Case{"\"MINE\" \"bar\" \"-\" \"-1\"", true, true, "Bar", nullptr, -1, "-"},
             Case{"\"Mine\" \"Bar\" \"-\" \"-1\"", false, false, nullptr, nullptr, -1, "-"},
             Case{"\"Mine\" \"Head\" \"cells\" \"1\"", true, true, "Head", "Cells", 1, "cells"},
             Case{"\"Mine\" \"Head\" \"-\" \"-1\"", true, false, "Head", nullptr, -1, "-"},
             Case{"\"Mine\" \"Head\" \"Basic\" \"x1\"", true, true, "Head", "Basic", -1, "Basic"},
             Case{"\"Mine\" \"Head\" \"Basic\"", true, true, "Head", "Basic", -1, "Basic"},
             Case{"", true, false, nullptr, nullptr, -1, ""},
         })
    {
        CPrxPersReference reference;
        EXPECT_EQ(reference.SetText(c.text, &env.Manager(), c.user), c.valid) << c.text;
        // A missing model is turned into the word "null", so both sides can be compared as strings
        // and a failure prints readably.
        EXPECT_EQ(reference.GetModel() ? reference.GetModel()->GetLabel() : std::string("null"),
                  c.model ? c.model : "null")
            << c.text;
        EXPECT_EQ(reference.GetMode() ? reference.GetMode()->GetLabel() : std::string("null"),
                  c.mode ? c.mode : "null")
            << c.text;
        EXPECT_EQ(reference.GetSubIndex(), c.subIndex) << c.text;
        EXPECT_EQ(reference.GetModeName(), c.modeName) << c.text;
    }
    CPrxPersReference noManager;
    // Without a manager nothing can be looked up, but the names are still taken from the text.
    EXPECT_FALSE(noManager.SetText("\"Mine\" \"Bar\" \"-\" \"-1\"", nullptr, true));
    EXPECT_EQ(noManager.GetManufacturerName(), "Mine");
}

TEST_F(PrxPersReferenceRules, SubSelectionRunsOverTheModelsCellsThenTheModes)
{
    CPrxPersModel* bar = Model(0, 0);
    CPrxPersModel* head = Model(0, 1);
    CPrxPersMode* cells = head->GetMode(1);
    struct Case
    {
        CPrxPersModel* model;
        CPrxPersMode* mode;
        int32_t index;
        CPrxPersSub* sub;
        // The index held afterwards, which can differ from the one asked for.
        int32_t stored;
    };
    // An index beyond the model's own cells is reduced by their number before the mode is tried.
    // "Bar" has 4 cells, so 4 becomes 4 - 4 = 0, and as there is no mode the cell is null while 0
    // is stored. "Head" has no own cells at this point, so its index 2 stays 2 and lies past the
    // mode's two cells.
    for (const Case& c : {Case{bar, nullptr, 0, bar->GetSub(0), 0}, Case{bar, nullptr, 3, bar->GetSub(3), 3},
                          Case{bar, nullptr, 4, nullptr, 0}, Case{bar, nullptr, -1, nullptr, -1},
                          Case{head, cells, 0, cells->GetSub(0), 0}, Case{head, cells, 1, cells->GetSub(1), 1},
                          Case{head, cells, 2, nullptr, 2}, Case{nullptr, nullptr, 5, nullptr, 5}})
    {
        CPrxPersReference reference(env.Manager().GetManufacturer(0), c.model, c.mode);
        // A new reference has no cell and index -1. The call answers true when either of these
        // changes, even if no cell was found.
        EXPECT_EQ(reference.SetSubIndex(c.index), c.sub != nullptr || c.stored != -1) << c.index;
        EXPECT_EQ(reference.GetSub(), c.sub) << c.index;
        EXPECT_EQ(reference.GetSubIndex(), c.stored) << c.index;
        // Asking for the same index again changes nothing. This holds for index 4 of "Bar" too,
        // although 0 is what was stored.
        EXPECT_FALSE(reference.SetSubIndex(c.index)) << c.index;
    }
    // Four own cells and a mode with two: the fifth position is the mode's
    // first.
    env.Receive(Reply(EObjectType::PersModel, ECommand::GetCountSub, 0, 1, U(4)));
    CPrxPersReference reference(env.Manager().GetManufacturer(0), head, cells);
    EXPECT_TRUE(reference.SetSubIndex(4));
    EXPECT_EQ(reference.GetSub(), cells->GetSub(0));
    EXPECT_EQ(reference.GetSubIndex(), 0);
    // The stored index is 0 before and after this call, yet it answers true because the cell
    // changes from the mode's first to the model's first. GetSubIndex alone therefore does not
    // tell which of the two is selected.
    EXPECT_TRUE(reference.SetSubIndex(0));
    EXPECT_EQ(reference.GetSub(), head->GetSub(0));
}

TEST_F(PrxPersReferenceRules, MatrixShapeAndTheKeptQuirks)
{
    CPrxPersManufacturer* mine = env.Manager().GetManufacturer(0);
    CPrxPersModel* bar = Model(0, 0);
    CPrxPersModel* head = Model(0, 1);
    CPrxPersMode* cells = head->GetMode(1);
    struct Case
    {
        const char* what;
        CPrxPersReference reference;
        uint32_t subs;
        uint32_t width;
        uint32_t height;
        uint32_t mapping;
    };
    // Prepared outside the table because a cell can be chosen only after construction.
    CPrxPersReference barCell(mine, bar, nullptr);
    barCell.SetSubIndex(1);
    // Height is the number of cells divided by the width: 4 / 4 = 1 for "Bar" and 2 / 2 = 1 for
    // "Cells". A single cell counts 0 cells below it, so its height is 0 / 1 = 0. Without a model
    // the mode's cells are not counted, though its width of 2 is still used.
    for (const Case& c : {
             Case{"bar", CPrxPersReference(mine, bar, nullptr), 4, 4, 1, 9},
             Case{"bar cell", barCell, 0, 1, 0, 9},
             // The mode's own mapping (4) is not consulted.
             Case{"cells", CPrxPersReference(mine, head, cells), 2, 2, 1, 9},
             Case{"basic", CPrxPersReference(mine, head, head->GetMode(0)), 0, 1, 0, 9},
             // Without model nor mode width there is no shape; no division
             // by zero.
             Case{"nothing", CPrxPersReference(), 0, 0, 0, 9},
             Case{"mode only", CPrxPersReference(mine, nullptr, cells), 0, 2, 0, 9},
         })
    {
        EXPECT_EQ(c.reference.GetCountSub(), c.subs) << c.what;
        EXPECT_EQ(c.reference.GetMatrixWidth(), c.width) << c.what;
        EXPECT_EQ(c.reference.GetMatrixHeight(), c.height) << c.what;
        EXPECT_EQ(c.reference.GetMatrixMapping(), c.mapping) << c.what;
    }
    // An empty reference can be asked for its class and channels too; it answers with neutral
    // values.
    EXPECT_EQ(CPrxPersReference().GetClass(), FixtureClass::Unknown);
    EXPECT_EQ(CPrxPersReference().GetCountChannel(), 0u);
}

TEST_F(PrxPersReferenceRules, EqualityTextAndTheMakersMatrix)
{
    CPrxPersManufacturer* mine = env.Manager().GetManufacturer(0);
    CPrxPersModel* head = Model(0, 1);
    CPrxPersReference a, b;
    a.SetText("\"Mine\" \"Head\" \"Cells\" \"-1\"", &env.Manager(), true);
    b.SetText("\"Mine\" \"HEAD\" \"Cells\" \"-1\"", &env.Manager(), true);
    EXPECT_TRUE(a.Equals(b)); // model names differ, pointers agree
    // Reading ignores case, so this finds the same manufacturer, but the spelling from the text is
    // kept and takes part in the comparison.
    CPrxPersReference c;
    c.SetText("\"mine\" \"Head\" \"Cells\" \"-1\"", &env.Manager(), true);
    EXPECT_TRUE(a.Differs(c)); // the manufacturer names differ
    EXPECT_EQ(a.GetText(), "\"Mine\" \"Head\" \"Cells\" \"-1\"");
    // A reference built from pointers writes "-" for the missing mode and -1 for the missing cell.
    EXPECT_EQ(CPrxPersReference(mine, head, nullptr).GetText(), "\"Mine\" \"Head\" \"-\" \"-1\"");
    // With neither manufacturer nor model their quoted fields are left out, but the blank before
    // the mode remains.
    EXPECT_EQ(CPrxPersReference().GetText(), " \"-\" \"-1\"");
    a.Clear();
    // Clear has to reset the names as well as the pointers, since Equals looks at both.
    EXPECT_TRUE(a.Equals(CPrxPersReference()));

    CPrxPersReference matrix;
    matrix.SetText("\"Quorvix\" \"Internal Matrix\" \"-\" \"-1\"", &env.Manager(), false);
    EXPECT_TRUE(matrix.IsInternalMatrix());
    // Renames the mirrored manufacturer after the reference was read. The answer changes with it,
    // so the current label is consulted, and its case matters.
    env.Receive(Reply(EObjectType::PersManufacturer, ECommand::GetLabel, 1, -1, S("QUORVIX")));
    EXPECT_FALSE(matrix.IsInternalMatrix());

    // Late completion compares exactly, although reading ignores case.
    CPrxPersReference late;
    // The text is found completely here, because reading accepts "head" for "Head". This reference
    // has its model already, and offering null at the end is refused.
    late.SetText("\"Mine\" \"head\" \"cells\" \"1\"", &env.Manager(), true);
    // Has a manufacturer but no model name to wait for, so no model is accepted.
    CPrxPersReference unresolved(mine, nullptr, nullptr);
    EXPECT_FALSE(unresolved.ResolveModel(head));
    CPrxPersReference named;
    // Read without a manager, it holds the names and no manufacturer, which is enough to refuse
    // the model.
    named.SetText("\"Mine\" \"head\" \"cells\" \"1\"", nullptr, true);
    EXPECT_FALSE(named.ResolveModel(head)); // no manufacturer: not head's
    EXPECT_FALSE(late.ResolveModel(nullptr));
}
