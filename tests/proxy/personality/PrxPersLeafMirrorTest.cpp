// Every shipped model mirrored below the model level against the engine's own
// parts, driven request by answer until nothing moves: the mirrored values and
// every digest equal the engine's, also after edits sent in the engine's
// protocol.
#include "PrxPersLeafSupport.h"
#include "PrxPersTestSupport.h"
#include "../../engine/libraries/LibraryTestSupport.h"
#include "engine/libraries/ColourManager.h"
#include "engine/libraries/GoboManager.h"
#include "engine/personality/PersMode.h"
#include "engine/personality/PersRange.h"
#include "engine/personality/PersSlot.h"
#include "engine/personality/PersSlotColour.h"
#include "engine/personality/PersSub.h"
#include "engine/personality/PersWheel.h"
#include "engine/personality/PersonalityXml.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/libraries/PrxGobo.h"
#include "proxy/personality/PrxPersRange.h"
#include "proxy/personality/PrxPersSlot.h"
#include "proxy/personality/PrxPersSlotColour.h"
#include "support/TestFiles.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/text/XmlLoading.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using prxleaf::F;
using prxleaf::Request;
using prxleaf::S;
using prxleaf::TestModelProxy;
using prxleaf::U;
using prxperstest::RecordingObserver;

namespace
{
const fs::path kResources = fs::path(STAGORIN_SOURCE_DIR) / "resources";

// The fields are compared one by one as well as by digest, because equal digests do not prove
// equal ranges: offset 1 with 0..255 and offset 10 with 2..55 both run together as "10255".
void ExpectSame(CPersRange& engine, CPrxPersRange& mirror)
{
    EXPECT_EQ(mirror.GetOffset(), engine.GetOffset());
    EXPECT_EQ(mirror.GetMin(), engine.GetMin());
    EXPECT_EQ(mirror.GetMax(), engine.GetMax());
    EXPECT_EQ(mirror.GetFunction(), engine.GetFunction());
    EXPECT_TRUE(mirror.GetDigest().Equals(engine.GetDigest()));
}

// Compares a slot with its colours and ranges. The counts are asserted before the loops because
// the loops index both sides. A failed assertion leaves only this helper, so the calling
// comparison still goes on to its next check.
void ExpectSame(CPersSlot& engine, CPrxPersSlot& mirror)
{
    EXPECT_EQ(mirror.GetPart(), engine.GetPart());
    EXPECT_EQ(mirror.GetFacet(), engine.GetFacet());
    // A mirror without a gobo object is taken as having an empty key, which must then be the
    // engine's key too.
    EXPECT_EQ(mirror.GetGobo() ? mirror.GetGobo()->GetKey() : "", engine.GetGoboKey());
    ASSERT_EQ(mirror.GetCountColour(), engine.GetCountColour());
    for (int i = 0; i < engine.GetCountColour(); ++i)
    {
        EXPECT_EQ(mirror.GetColourEntry(i)->GetName(), engine.GetColourEntry(i)->GetName());
        EXPECT_TRUE(mirror.GetColourEntry(i)->GetDigest().Equals(engine.GetColourEntry(i)->GetDigest()));
    }
    ASSERT_EQ(mirror.GetCountRange(), engine.GetCountRange());
    for (int i = 0; i < engine.GetCountRange(); ++i)
        ExpectSame(*engine.GetRange(i), *mirror.GetRange(i));
    EXPECT_TRUE(mirror.GetDigest().Equals(engine.GetDigest()));
}

// Goes down through the slots and the wheel's own ranges before it compares the wheel's digest, so
// a difference is also reported at the part that holds it.
void ExpectSame(CPersWheel& engine, CPrxPersWheel& mirror)
{
    SCOPED_TRACE("wheel " + std::to_string(engine.GetPart()));
    EXPECT_EQ(mirror.GetPart(), engine.GetPart());
    EXPECT_EQ(mirror.GetLabel(), engine.GetLabel());
    EXPECT_EQ(mirror.GetTime(), engine.GetTime());
    ASSERT_EQ(mirror.GetCountSlot(), engine.GetCountSlot());
    for (int i = 0; i < engine.GetCountSlot(); ++i)
        ExpectSame(*engine.GetSlot(i), *mirror.GetSlot(i));
    ASSERT_EQ(mirror.GetCountRange(), engine.GetCountRange());
    for (int i = 0; i < engine.GetCountRange(); ++i)
        ExpectSame(*engine.GetRange(i), *mirror.GetRange(i));
    EXPECT_TRUE(mirror.GetDigest().Equals(engine.GetDigest()));
    // The expected offsets are gathered from the engine's side, from the wheel's own ranges and
    // from those inside its slots. Being a set, it holds an offset shared by several ranges once.
    std::set<int32_t> offsets;
    for (int i = 0; i < engine.GetCountRange(); ++i)
        offsets.insert(engine.GetRange(i)->GetOffset());
    for (int s = 0; s < engine.GetCountSlot(); ++s)
        for (int i = 0; i < engine.GetSlot(s)->GetCountRange(); ++i)
            offsets.insert(engine.GetSlot(s)->GetRange(i)->GetOffset());
    EXPECT_EQ(mirror.GetChannelOffsets(), offsets);
}

// Besides the wheels, this checks answers the mirror gives about the sub-fixture as a whole, such
// as colour mixing and supported features, which must come out as they do in the engine.
void ExpectSame(CPersSub& engine, CPrxPersSub& mirror)
{
    ASSERT_EQ(mirror.GetCountWheel(), engine.CountWheels());
    for (int i = 0; i < engine.CountWheels(); ++i)
        ExpectSame(*engine.GetWheel(i), *mirror.GetWheel(i));
    EXPECT_TRUE(mirror.GetDigest().Equals(engine.GetDigest()));
    EXPECT_EQ(mirror.HasColourMix(), engine.HasColourMix());
    EXPECT_EQ(mirror.HasRgbMix(), engine.HasRgbMix());
    EXPECT_EQ(mirror.HasCmyMix(), engine.HasCmyMix());
    // The bound is inclusive, so Parked itself is asked as well.
    for (uint32_t feature = 0; feature <= Feature::Parked; ++feature)
        EXPECT_EQ(mirror.SupportsFeature(feature), engine.SupportsFeature(feature)) << "feature " << feature;
}

// Covers what a mode has beyond a sub-fixture, namely label, matrix settings and its list of
// sub-fixtures, and leaves the mode's own wheels to the sub-fixture overload.
void ExpectSame(CPersMode& engine, CPrxPersMode& mirror)
{
    SCOPED_TRACE("mode " + engine.GetLabel());
    EXPECT_EQ(mirror.GetLabel(), engine.GetLabel());
    EXPECT_EQ(mirror.GetMatrixMapping(), engine.GetMatrixMapping());
    EXPECT_EQ(mirror.GetMatrixWidth(), engine.GetMatrixWidth());
    ASSERT_EQ(mirror.GetCountSub(), engine.GetCountSub());
    for (int i = 0; i < engine.GetCountSub(); ++i)
        ExpectSame(*engine.GetSub(i), *mirror.GetSub(i));
    // The casts pick the sub-fixture overload. Without them this same function would be the best
    // match and would call itself without end.
    ExpectSame(static_cast<CPersSub&>(engine), static_cast<CPrxPersSub&>(mirror));
    EXPECT_TRUE(mirror.GetDigest().Equals(engine.GetDigest()));
}

void ExpectSame(CPersModel& engine, TestModelProxy& mirror)
{
    ASSERT_EQ(static_cast<int>(mirror.modes.size()), engine.GetCountMode());
    for (int i = 0; i < engine.GetCountMode(); ++i)
        ExpectSame(*engine.GetMode(i), *mirror.modes[static_cast<size_t>(i)]);
    ASSERT_EQ(mirror.GetCountSub(), engine.GetCountSub());
    for (int i = 0; i < engine.GetCountSub(); ++i)
        ExpectSame(*engine.GetSub(i), *mirror.GetSub(i));
    ASSERT_EQ(mirror.GetCountWheel(), engine.CountWheels());
    for (int i = 0; i < engine.CountWheels(); ++i)
        ExpectSame(*engine.GetWheel(i), *mirror.GetWheel(i));
}

// Holds both sides of the comparison: the engine's colour and gobo libraries with a manufacturer
// to put models in, and a hub with the mirrors' own gobo library. Both gobo libraries read the
// same resources folder, so a key found on one side can be found on the other.
class PrxPersLeafMirror : public ::testing::Test
{
protected:
    PrxPersLeafMirror()
    {
        CLibraryHost host;
        host.commonDirectory = common.Path().string();
        host.resourceDirectory = kResources.string();
        host.version = CVersionNumber(9, 9, 9);
        colours = std::make_unique<CColourManager>(&colourParent, host);
        colours->Load();
        gobos = std::make_unique<CGoboManager>(kResources.string());
        gobos->Load();
    }

    // Every model element of every shipped manufacturer file, by
    // "<manufacturer>/<model>".
    std::map<std::string, std::unique_ptr<TiXmlDocument>> ShippedModels()
    {
        // A sorted map gives the models a fixed order, which the directory walk does not promise.
        // A key looks like "Quillon Lumen/Spot 300", made of the file name without its extension
        // and the model's label.
        std::map<std::string, std::unique_ptr<TiXmlDocument>> models;
        for (const auto& entry : fs::directory_iterator(kResources / "personalities"))
        {
            TiXmlDocument file;
            EXPECT_TRUE(LoadXmlFile(file, entry.path().string(), SXmlLimits{}, ""));
            const TiXmlElement* manufacturer = file.RootElement()->FirstChildElement(PersXml::kManufacturer);
            for (const TiXmlElement* model = manufacturer->FirstChildElement(PersXml::kModel); model;
                 model = model->NextSiblingElement(PersXml::kModel))
            {
                // Each model is copied into a document of its own, because the file's document is
                // gone at the end of this pass and its elements go with it.
                auto document = std::make_unique<TiXmlDocument>();
                document->InsertEndChild(*model);
                models[entry.path().stem().string() + "/" + model->Attribute("label")] = std::move(document);
            }
        }
        return models;
    }

    // Expects the model element as the document's root. The model is created by the manufacturer,
    // and the tests never delete the pointer they get.
    CPersModel* ReadModel(const TiXmlDocument& document)
    {
        CPersModel* model = manufacturer.AddModel(colours.get(), gobos.get());
        model->ReadXml(document.RootElement());
        // Drops what reading the model may have recorded, so that the first pump carries only
        // traffic caused by the mirror.
        manufacturer.ClearRecords();
        return model;
    }

    // Lists the model's children on the mirror and pumps until it settles.
    void MirrorAll(CPersModel& engine, TestModelProxy& mirror)
    {
        mirror.Mirror(static_cast<uint32_t>(engine.GetCountMode()), static_cast<uint32_t>(engine.GetCountSub()),
                      static_cast<uint32_t>(engine.CountWheels()));
        const int rounds = prxleaf::Pump(engine, manufacturer, mirror);
        // Pump returns -1 when the two sides never settle and 0 when there was nothing to play, so
        // this asks for both an end and at least one real exchange.
        EXPECT_GE(rounds, 1);
    }

    // Sends one edit to the engine as the user interface would and pumps.
    void Edit(CPersModel& engine, TestModelProxy& mirror, const CMacro& edit)
    {
        // The edit goes straight to the engine and not through the mirror's batches, so the mirror
        // can learn of it only from what the engine sends out.
        engine.OnMacro(edit);
        EXPECT_GE(prxleaf::Pump(engine, manufacturer, mirror), 1) << prxleaf::Describe(edit);
    }

    // Members are destroyed in reverse order, so the manufacturer goes before the libraries whose
    // pointers its models were given, and the colour library goes before its parent.
    TemporaryFolder common{"stagorin-prxleaf-"};
    enginetest::RecordingParent colourParent;
    std::unique_ptr<CColourManager> colours;
    std::unique_ptr<CGoboManager> gobos;
    perstest::TestManufacturer manufacturer;
    prxleaf::GoboHub hub;
};
} // namespace

TEST_F(PrxPersLeafMirror, EveryShippedModelMirrorsWithEqualDigestsAtEveryLevel)
{
    const auto models = ShippedModels();
    // Guards against a folder that yields few or no models, with which the loop below would pass
    // without comparing much.
    ASSERT_GE(models.size(), 9u);
    for (const auto& [name, document] : models)
    {
        SCOPED_TRACE(name);
        CPersModel* engine = ReadModel(*document);
        TestModelProxy mirror(&hub.hub);
        MirrorAll(*engine, mirror);
        ExpectSame(*engine, mirror);
        // Asking again finds nothing to do.
        mirror.Mirror(static_cast<uint32_t>(engine->GetCountMode()), static_cast<uint32_t>(engine->GetCountSub()),
                      static_cast<uint32_t>(engine->CountWheels()));
        // Round 0 plays the digest requests and their answers, and round 1 finds nothing left and
        // returns 1. A mirror that found a digest changed and asked for more would need further
        // rounds.
        EXPECT_EQ(prxleaf::Pump(*engine, manufacturer, mirror), 1);
    }
}

// Sends one edit after another to the same model, at mode, wheel, range and slot level, and
// compares the whole tree after each. The edits add up, so the order of the cases matters.
TEST_F(PrxPersLeafMirror, EditsAtEveryLevelReachTheMirror)
{
    const auto models = ShippedModels();
    const auto found = models.find("Quillon Lumen/Spot 300");
    ASSERT_NE(found, models.end());
    CPersModel* engine = ReadModel(*found->second);
    TestModelProxy mirror(&hub.hub);
    MirrorAll(*engine, mirror);

    CPersMode* mode = engine->GetMode(0);
    int colourWheel = -1;
    int goboWheel = -1;
    // Takes the first colour wheel and the first gobo wheel of the mode, since their positions
    // depend on the shipped file.
    for (int i = 0; i < mode->CountWheels(); ++i)
    {
        const int32_t part = mode->GetWheel(i)->GetPart();
        if (part == WheelPart::ColourFix && colourWheel < 0)
            colourWheel = i;
        if (part == WheelPart::Gobo && goboWheel < 0)
            goboWheel = i;
    }
    ASSERT_GE(colourWheel, 0);
    ASSERT_GE(goboWheel, 0);

    struct Case
    {
        const char* what;
        CMacro edit;
    };
    // The indexes run from the top down: manufacturer 3, model 0, mode 0, then the wheel, then a
    // slot or range, then an entry inside the slot. {3, 0, 0, goboWheel, 1, 0} is thus the first
    // range of the gobo wheel's second slot.
    const std::vector<Case> cases = {
        {"mode width", Request(EObjectType::PersMode, ECommand::ccSetMatrixWidth, {3, 0, 0}, U(12))},
        {"mode label", Request(EObjectType::PersMode, ECommand::SetLabel, {3, 0, 0}, S("Extended"))},
        {"wheel time", Request(EObjectType::PersModeWheel, ECommand::ccSetTime, {3, 0, 0, goboWheel}, F(2.5f))},
        {"range offset", Request(EObjectType::PersModeRange, ECommand::ccSetOffset, {3, 0, 0, goboWheel, 0}, U(40))},
        {"slot gobo", Request(EObjectType::PersModeSlot, ECommand::ccSetGobo, {3, 0, 0, goboWheel, 1}, S("PA_DOTS"))},
        {"slot range span", Request(EObjectType::PersModeSlotRange, ECommand::ccSetMax, {3, 0, 0, goboWheel, 1, 0},
                                    U(77))},
        {"slot colour", Request(EObjectType::PersModeSlotColour, ECommand::Set, {3, 0, 0, colourWheel, 1, 0},
                                CArgument::CArgumentOfColourRgba(CColourRgba(1, 2, 3)), S("Night"))},
        {"removed slot", Request(EObjectType::PersModeWheel, ECommand::ccRemoveSlot, {3, 0, 0, colourWheel}, U(0))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CDigest before = mode->GetDigest();
        Edit(*engine, mirror, c.edit);
        // Without this check an edit the engine ignored would pass, because both sides would still
        // agree on the old state.
        EXPECT_TRUE(mode->GetDigest().Differs(before)) << "the edit changed nothing";
        ExpectSame(*engine, mirror);
    }
    // Checks the mirror against the values that were sent, as agreement with the engine alone
    // would not show that the right field was changed.
    EXPECT_EQ(mirror.modes[0]->GetMatrixWidth(), 12u);
    EXPECT_EQ(mirror.modes[0]->GetLabel(), "Extended");
    EXPECT_EQ(mirror.modes[0]->GetWheel(goboWheel)->GetTime(), 2.5f);
    EXPECT_EQ(mirror.modes[0]->GetWheel(goboWheel)->GetRange(0)->GetOffset(), 40);
    EXPECT_EQ(mirror.modes[0]->GetWheel(goboWheel)->GetSlot(1)->GetGobo()->GetKey(), "PA_DOTS");
    // The colour was named in slot 1, but the last case removed slot 0, so the slot has moved up
    // and is now found at 0.
    EXPECT_EQ(mirror.modes[0]->GetWheel(colourWheel)->GetSlot(0)->GetColourEntry(0)->GetName(), "Night");
}

// The engine slot loses its last range; the slot mirror drops its first, so
// the one left, which mirrored (1, 0..255), now stands for (10, 2..55): both
// feed "102554", and only the forced refresh after the trim brings it right.
TEST_F(PrxPersLeafMirror, ARangeLeftAfterAFrontTrimTakesItsNewEngineRangeEvenWhenTheTextsCollide)
{
    TiXmlDocument document;
    document.Parse("<model label=\"Trim\"><part attribute=\"Gobo\"><slot><gobo>GB_OPEN</gobo>"
                   "<range function=\"Control\" offset=\"10\">2,55</range>"
                   "<range function=\"Control\" offset=\"1\">0,255</range></slot></part></model>");
    CPersModel* engine = ReadModel(document);
    ASSERT_EQ(engine->CountWheels(), 1);
    CPersSlot* slot = engine->GetWheel(0)->GetSlot(0);
    ASSERT_EQ(slot->GetCountRange(), 2);
    // The test rests on this collision. If the two digests differed, an ordinary digest comparison
    // would notice the change and the forced refresh would not be put to the test.
    ASSERT_TRUE(slot->GetRange(0)->GetDigest().Equals(slot->GetRange(1)->GetDigest()));
    TestModelProxy mirror(&hub.hub);
    MirrorAll(*engine, mirror);
    CPrxPersSlot* slotMirror = mirror.GetWheel(0)->GetSlot(0);
    ASSERT_EQ(slotMirror->GetCountRange(), 2);
    EXPECT_EQ(slotMirror->GetRange(1)->GetOffset(), 1);
    // The pointer is kept to show later that this same mirror object lives on and takes new
    // values, rather than being replaced by a new one.
    CPrxPersRange* survivor = slotMirror->GetRange(1);

    // Addresses wheel 0 and slot 0 of the model itself, with no mode index between. The value 1
    // names the range to remove, the one with offset 1.
    Edit(*engine, mirror, Request(EObjectType::PersModelSlot, ECommand::ccRemoveRange, {3, 0, 0, 0}, U(1)));
    ASSERT_EQ(slotMirror->GetCountRange(), 1);
    EXPECT_EQ(slotMirror->GetRange(0), survivor);
    EXPECT_EQ(survivor->GetOffset(), 10);
    EXPECT_EQ(survivor->GetMin(), 2);
    EXPECT_EQ(survivor->GetMax(), 55);
    ExpectSame(*engine, mirror);
}

// The engine wheel loses its first range; the wheel mirror drops its last, so
// the one left, which mirrored (1, 0..255, "Closed"), now stands for
// (10, 2..55, "Closed"), whose text collides with it.
TEST_F(PrxPersLeafMirror, ARangeLeftAfterAnEndTrimTakesItsNewEngineRangeEvenWhenTheTextsCollide)
{
    TiXmlDocument document;
    // These ranges lie directly under the part, so they belong to the wheel and not to a slot.
    document.Parse("<model label=\"Trim\"><part attribute=\"Shutter\">"
                   "<range function=\"Closed\" offset=\"1\">0,255</range>"
                   "<range function=\"Closed\" offset=\"10\">2,55</range></part></model>");
    CPersModel* engine = ReadModel(document);
    ASSERT_EQ(engine->CountWheels(), 1);
    ASSERT_EQ(engine->GetWheel(0)->GetCountRange(), 2);
    ASSERT_TRUE(engine->GetWheel(0)->GetRange(0)->GetDigest().Equals(engine->GetWheel(0)->GetRange(1)->GetDigest()));
    TestModelProxy mirror(&hub.hub);
    MirrorAll(*engine, mirror);
    CPrxPersWheel* wheel = mirror.GetWheel(0);
    ASSERT_EQ(wheel->GetCountRange(), 2);
    CPrxPersRange* survivor = wheel->GetRange(0);
    // The observer is declared after the mirror, so it is destroyed before the mirror's remaining
    // ranges are.
    RecordingObserver onLast;
    onLast.Observe(wheel->GetRange(1));

    // The value 0 removes the engine's first range, so the one with offset 10 moves down to index
    // 0, where the surviving mirror stands.
    Edit(*engine, mirror, Request(EObjectType::PersModelWheel, ECommand::ccRemoveRange, {3, 0, 0}, U(0)));
    ASSERT_EQ(wheel->GetCountRange(), 1);
    EXPECT_EQ(wheel->GetRange(0), survivor);
    // Exactly one notification is expected, the release. It shows that the mirror at the end was
    // the one dropped and that it heard no other change first.
    EXPECT_EQ(onLast.heard, (std::vector<uint32_t>{ENotification::NOTIFY_RELEASE}));
    EXPECT_EQ(survivor->GetOffset(), 10);
    EXPECT_EQ(survivor->GetMin(), 2);
    EXPECT_EQ(survivor->GetMax(), 55);
    ExpectSame(*engine, mirror);
}
