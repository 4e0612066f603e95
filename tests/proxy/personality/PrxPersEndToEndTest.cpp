// The personality mirrors follow the engine's library over the real engine
// thread and the program's hub.
#include "PrxPersEndToEnd.h"

#include "../../engine/libraries/LibraryTestSupport.h"
#include "engine/vocabulary/Notification.h"
#include "proxy/personality/PrxPersChange.h"
#include "proxy/personality/PrxPersRange.h"
#include "proxy/personality/PrxPersSlotColour.h"
#include "proxy/personality/PrxSelectionPersManufacturer.h"
#include "proxy/Observer.h"
#include "proxy/libraries/PrxGobo.h"
#include "support/SourcePaths.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <fstream>

using namespace prxperse2e;
namespace fs = std::filesystem;

namespace
{
const std::vector<std::string> kShipped = {"Generic", "Quillon Lumen", "Quorvix"};

std::vector<std::string> Labels(CPrxPersManager& manager)
{
    std::vector<std::string> labels;
    for (uint32_t i = 0; i < manager.GetCountManufacturer(); ++i)
        labels.push_back(manager.GetManufacturer(int(i))->GetLabel());
    return labels;
}

class Releases : public CObserver
{
public:
    void OnNotify(CSubject*, uint32_t notification) override
    {
        if (notification == NOTIFY_RELEASE)
            ++released;
    }
    int released = 0;
};

class PrxPersEndToEnd : public ::testing::Test, public EndToEnd
{
protected:
    // Loads every shipped manufacturer through its mirror.
    void LoadAll()
    {
        for (uint32_t i = 0; i < Manager().GetCountManufacturer(); ++i)
            Manager().GetManufacturer(int(i))->Load();
        ASSERT_TRUE(Settle());
    }
};
} // namespace

TEST_F(PrxPersEndToEnd, TheManagerMirrorListsTheManufacturersInTheEnginesOrder)
{
    librarytest::LogCapture log;
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Labels(Manager()), kShipped);
    EXPECT_EQ(Manager().GetCountFactory(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Manager().GetManufacturer(int(i))->GetState(), 0) << i;
        EXPECT_EQ(Manager().GetManufacturer(int(i))->GetCountModel(), 0u) << i;
    }
    EXPECT_EQ(DigestsThatDiffer(), std::vector<std::string>{});
}

TEST_F(PrxPersEndToEnd, LoadingMirrorsEverythingBelowEachManufacturerWithEqualDigests)
{
    ASSERT_TRUE(Settle());
    LoadAll();
    size_t models = 0;
    for (uint32_t i = 0; i < 3; ++i)
    {
        CPrxPersManufacturer* manufacturer = Manager().GetManufacturer(int(i));
        EXPECT_EQ(manufacturer->GetState(), 1) << i;
        EXPECT_GT(manufacturer->GetCountModel(), 0u) << i;
        models += manufacturer->GetCountModel();
        for (uint32_t m = 0; m < manufacturer->GetCountModel(); ++m)
        {
            EXPECT_FALSE(manufacturer->GetModel(int(m))->GetLabel().empty());
            EXPECT_FALSE(manufacturer->GetModel(int(m))->IsConfirmationPending());
        }
        EXPECT_FALSE(manufacturer->IsResyncPending());
    }
    EXPECT_EQ(models, 12u) << "the models of the shipped files";
    const std::vector<Mirrored> tree = Tree();
    EXPECT_GT(tree.size(), 60u);
    EXPECT_EQ(DigestsThatDiffer(), std::vector<std::string>{});
    // Every manufacturer's resync ended in the request that refreshes its
    // fixtures.
    std::vector<std::string> refreshed = engine->TakeRefreshed();
    std::sort(refreshed.begin(), refreshed.end());
    EXPECT_EQ(refreshed, kShipped);
}

// A model mirror polls the engine's digest about once a second until the
// two agree, whether or not the last answer has reached it: a library of
// thousands of pending models behind a long queue polled tens of thousands
// of times over. The engine's model answers a poll only while no answer of
// its own still waits for the user interface; once that one is handed
// over, the next poll is answered again. Each model counts for itself.
TEST_F(PrxPersEndToEnd, AModelAnswersRepeatedPollsOnceWhileItsAnswerWaits)
{
    ASSERT_TRUE(Settle());
    LoadAll();
    CPrxPersManufacturer* manufacturer = nullptr;
    for (uint32_t i = 0; i < Manager().GetCountManufacturer() && !manufacturer; ++i)
        if (Manager().GetManufacturer(int(i))->GetCountModel() >= 2)
            manufacturer = Manager().GetManufacturer(int(i));
    ASSERT_NE(manufacturer, nullptr);
    const CPrxPersModel* models[] = {manufacturer->GetModel(0), manufacturer->GetModel(1)};
    const auto poll = [&](const CPrxPersModel* model) {
        Post(At(model, EObjectType::PersModel, ECommand::ccGetLoop));
    };
    const auto answered = [&](const CPrxPersModel* model) {
        CMacro address(EObjectType::PersModel, ECommand::ccGetLoop);
        model->FillAddress(address);
        return hub->polls[AddressKey(address)];
    };
    // The engine has taken the batches and ended the tick that answered.
    const auto taken = [&](uint32_t count) {
        for (int i = 0; i < 4000 && engine->GetReceivedBatchCount() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return engine->GetReceivedBatchCount() >= count;
    };
    hub->polls.clear();
    uint32_t posted = engine->GetReceivedBatchCount();
    for (int round = 0; round < 5; ++round)
        for (const CPrxPersModel* model : models)
        {
            poll(model);
            ++posted;
            ASSERT_TRUE(taken(posted));
        }
    engine->DeliverToProxy();
    EXPECT_EQ(answered(models[0]), 1);
    EXPECT_EQ(answered(models[1]), 1);
    // What the mirrors sent on hearing the answers has reached the engine.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    posted = engine->GetReceivedBatchCount();
    poll(models[0]);
    ASSERT_TRUE(taken(++posted));
    engine->DeliverToProxy();
    EXPECT_EQ(answered(models[0]), 2) << "a poll after the answer was handed over";
    EXPECT_EQ(answered(models[1]), 1);
    EXPECT_EQ(DigestsThatDiffer(), std::vector<std::string>{});
}

TEST_F(PrxPersEndToEnd, EditsAtEveryLevelReachTheMirror)
{
    ASSERT_TRUE(Settle());
    LoadAll();
    engine->TakeRefreshed();
    CPrxPersManufacturer* lumen = Manager().FindFactoryManufacturer("Quillon Lumen");
    ASSERT_NE(lumen, nullptr);
    CPrxPersModel* spot = lumen->FindModel("Spot 300");
    ASSERT_NE(spot, nullptr);
    CPrxPersMode* standard = spot->FindMode("Standard");
    ASSERT_NE(standard, nullptr);
    // The mode's colour and gobo wheels.
    CPrxPersWheel* colours = nullptr;
    CPrxPersWheel* gobos = nullptr;
    for (int w = 0; w < standard->GetCountWheel(); ++w)
    {
        CPrxPersWheel* wheel = standard->GetWheel(w);
        if (!colours && wheel->GetCountSlot() > 0 && wheel->GetSlot(0)->GetCountColour() > 0)
            colours = wheel;
        if (!gobos && wheel->GetCountSlot() > 1 && wheel->GetSlot(1)->GetGobo())
            gobos = wheel;
    }
    ASSERT_NE(colours, nullptr);
    ASSERT_NE(gobos, nullptr);
    ASSERT_GT(colours->GetCountRange() + colours->GetSlot(0)->GetCountRange(), 0);

    struct Edit
    {
        const char* what;
        std::function<CMacro()> command;
        std::function<bool()> arrived;
    };
    CPrxGobo* otherGobo = gobos->GetSlot(1)->GetGobo();
    const int slotsBefore = gobos->GetCountSlot();
    auto rangeOwner = [&]() -> std::pair<CMacro, CPrxPersRange*> {
        if (colours->GetCountRange() > 0)
        {
            CMacro macro(EObjectType::PersModeRange, ECommand::ccSetOffset);
            const int level = colours->FillAddress(macro);
            macro.SetIndex(level, 0);
            return {macro, colours->GetRange(0)};
        }
        CMacro macro(EObjectType::PersModeSlotRange, ECommand::ccSetOffset);
        const int level = colours->GetSlot(0)->FillAddress(macro);
        macro.SetIndex(level, 0);
        return {macro, colours->GetSlot(0)->GetRange(0)};
    };
    const std::vector<Edit> edits = {
        {"model label", [&] { return At(spot, EObjectType::PersModel, ECommand::SetLabel, CArgument::CArgumentOfString("Spot 300 II")); },
         [&] { return spot->GetLabel() == "Spot 300 II"; }},
        {"mode width", [&] { return At(standard, EObjectType::PersMode, ECommand::ccSetMatrixWidth, CArgument::CArgumentOfUnsigned(4)); },
         [&] { return standard->GetMatrixWidth() == 4u; }},
        {"wheel time", [&] { return At(colours, EObjectType::PersModeWheel, ECommand::ccSetTime, CArgument::CArgumentOfFloat(2.5f)); },
         [&] { return colours->GetTime() == 2.5f; }},
        {"range offset",
         [&] {
             CMacro macro = rangeOwner().first;
             macro.SetValue(CArgument::CArgumentOfUnsigned(7));
             return macro;
         },
         [&] { return rangeOwner().second->GetOffset() == 7; }},
        {"slot gobo", [&] { return At(gobos->GetSlot(2), EObjectType::PersModeSlot, ECommand::ccSetGobo, CArgument::CArgumentOfString(otherGobo->GetKey())); },
         [&] { return gobos->GetSlot(2)->GetGobo() == otherGobo; }},
        {"slot colour",
         [&] {
             CMacro macro(EObjectType::PersModeSlotColour, ECommand::Set);
             const int level = colours->GetSlot(1)->FillAddress(macro);
             macro.SetIndex(level, 0);
             macro.SetValue(CArgument::CArgumentOfColourRgba(CColourRgba(1, 2, 3, 255)));
             macro.SetValue2(CArgument::CArgumentOfString("Ink"));
             return macro;
         },
         [&] {
             const CPrxPersSlotColour* entry = colours->GetSlot(1)->GetColourEntry(0);
             return entry && entry->GetName() == "Ink" && entry->GetColour() == CColourRgba(1, 2, 3, 255);
         }},
        {"change notes",
         [&] {
             CMacro macro(EObjectType::PersChange, 164);
             const int level = spot->FillAddress(macro);
             macro.SetIndex(level, 0);
             macro.SetValue(CArgument::CArgumentOfString("Lamp data corrected"));
             return macro;
         },
         [&] { return spot->GetChange(0) && spot->GetChange(0)->GetNotes() == "Lamp data corrected"; }},
        {"removed slot", [&] { return At(gobos, EObjectType::PersModeWheel, ECommand::ccRemoveSlot, CArgument::CArgumentOfUnsigned(0)); },
         [&] { return gobos->GetCountSlot() == slotsBefore - 1; }},
    };
    for (const Edit& edit : edits)
    {
        Post(edit.command());
        ASSERT_TRUE(Settle()) << edit.what;
        EXPECT_TRUE(edit.arrived()) << edit.what;
        EXPECT_EQ(DigestsThatDiffer(), std::vector<std::string>{}) << edit.what;
        EXPECT_FALSE(spot->IsConfirmationPending()) << edit.what;
    }

    // The manufacturer's poll ends in the request that has its fixtures
    // announce their personality again.
    CMacro poll(EObjectType::PersManufacturer, ECommand::ccDigest);
    lumen->FillAddress(poll);
    poll.SetValue(CArgument::CArgumentOfDigest(CDigest()));
    lumen->Receive(poll);
    EXPECT_TRUE(lumen->IsResyncPending());
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(lumen->IsResyncPending());
    EXPECT_EQ(engine->TakeRefreshed(), std::vector<std::string>{"Quillon Lumen"});
}

TEST_F(PrxPersEndToEnd, ARemovedManufacturerDropsTheFirstMirrorAndTheRestResync)
{
    ASSERT_TRUE(Settle());
    for (const char* label : {"Alpha", "Beta", "Gamma"})
    {
        CMacro add(EObjectType::PersManager, ECommand::Add);
        add.SetValue(CArgument::CArgumentOfString(label));
        Post(add);
    }
    ASSERT_TRUE(Settle());
    const std::vector<std::string> all = {"Alpha", "Beta", "Gamma", "Generic", "Quillon Lumen", "Quorvix"};
    ASSERT_EQ(Labels(Manager()), all);
    EXPECT_EQ(Manager().GetCountFactory(), 3u);
    EXPECT_EQ(DigestsThatDiffer(), std::vector<std::string>{});

    struct Case
    {
        const char* removed;
        std::vector<std::string> left;
    };
    for (const Case& c : {Case{"Beta", {"Alpha", "Gamma", "Generic", "Quillon Lumen", "Quorvix"}},
                          Case{"Gamma", {"Alpha", "Generic", "Quillon Lumen", "Quorvix"}},
                          Case{"Alpha", {"Generic", "Quillon Lumen", "Quorvix"}}})
    {
        CPrxPersManufacturer* first = Manager().GetManufacturer(0);
        CPrxPersManufacturer* second = Manager().GetManufacturer(1);
        Releases observer;
        observer.Observe(first);
        CPrxSelectionPersManufacturer& selection = *hub->GetSelectionPersManufacturer();
        selection.SetList({first, second});

        CMacro remove(EObjectType::PersManager, ECommand::Remove);
        remove.SetValue(CArgument::CArgumentOfString(c.removed));
        Post(remove);
        ASSERT_TRUE(Settle()) << c.removed;
        EXPECT_EQ(Labels(Manager()), c.left) << c.removed;
        EXPECT_EQ(observer.released, 1) << c.removed;
        EXPECT_FALSE(observer.IsObserving(first));
        EXPECT_EQ(selection.GetItems(), std::vector<CPrxPersManufacturer*>{second}) << c.removed;
        EXPECT_EQ(Manager().GetIndex(second), 0);
        EXPECT_EQ(DigestsThatDiffer(), std::vector<std::string>{}) << c.removed;
        selection.Clear();
    }
}

namespace
{
// Two user libraries read from the user folder at start (not loaded yet),
// beside the factory ones.
class PrxPersEndToEndUser : public ::testing::Test, public EndToEnd
{
protected:
    PrxPersEndToEndUser()
        : EndToEnd([](const fs::path& common) {
              const fs::path user = common / "Personalities" / "User";
              fs::create_directories(user);
              for (const char* name : {"Generic.xml", "Quorvix.xml"})
                  fs::copy_file(fs::path(STAGORIN_SOURCE_DIR) / "resources" / "personalities" / name, user / name);
          })
    {
    }
};
} // namespace

TEST_F(PrxPersEndToEndUser, AMirrorWithModelsThatNowStandsForAnUnloadedManufacturerLetsThemGo)
{
    ASSERT_TRUE(Settle());
    CMacro add(EObjectType::PersManager, ECommand::Add);
    add.SetValue(CArgument::CArgumentOfString("Zeta"));
    Post(add);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Labels(Manager()),
              (std::vector<std::string>{"Generic", "Quorvix", "Zeta", "Generic", "Quillon Lumen", "Quorvix"}));
    CPrxPersManufacturer* quorvix = Manager().GetManufacturer(1);
    ASSERT_TRUE(quorvix->GetUser());
    quorvix->Load();
    ASSERT_TRUE(Settle());
    ASSERT_GT(quorvix->GetCountModel(), 0u);
    EXPECT_EQ(Manager().GetManufacturer(0)->GetState(), 0);

    // Removing the third user library trims the first mirror: the loaded
    // one now stands for the unloaded user library before it.
    CMacro remove(EObjectType::PersManager, ECommand::Remove);
    remove.SetValue(CArgument::CArgumentOfString("Zeta"));
    Post(remove);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Manager().GetIndex(quorvix), 0);
    EXPECT_EQ(quorvix->GetLabel(), "Generic");
    EXPECT_EQ(quorvix->GetState(), 0);
    EXPECT_EQ(quorvix->GetCountModel(), 0u);
    EXPECT_FALSE(quorvix->IsResyncPending());
    EXPECT_EQ(DigestsThatDiffer(), std::vector<std::string>{});
}

namespace
{
constexpr int kManyModels = 20;
constexpr int kModesPerModel = 100;

// A user library of one manufacturer, "Many Modes", of that many dimmer
// models with a hundred modes each, as a library of many modes is written.
void WriteManyModes(const fs::path& common, int models)
{
    const fs::path user = common / "Personalities" / "User";
    fs::create_directories(user);
    std::string text = "<?xml version=\"1.0\" ?>\n<personalities>\n<manufacturer label=\"Many Modes\">\n";
    for (int model = 1; model <= models; ++model)
    {
        text += "<model label=\"Dimmer " + std::to_string(model) +
                "\" class=\"Dimmer\"><part attribute=\"Dimmer\"><range function=\"Dimmer\" "
                "offset=\"0\">0,255</range></part>\n";
        for (int mode = 1; mode <= kModesPerModel; ++mode)
            text += "<mode label=\"Mode " + std::to_string(mode) + "\" />\n";
        text += "</model>\n";
    }
    text += "</manufacturer>\n</personalities>\n";
    librarytest::WriteFile(user / "Many Modes.xml", text);
}

// A user library of dimmer models with a hundred modes each, as a library
// of many modes is written.
class PrxPersEndToEndManyModes : public ::testing::Test, public EndToEnd
{
protected:
    PrxPersEndToEndManyModes()
        : EndToEnd([](const fs::path& common) { WriteManyModes(common, kManyModels); })
    {
    }
};
} // namespace

// Mirroring a library of 2,000 modes takes a few batches for each model, not
// one for each mode: the new mode mirrors ask for all they hold in their
// model's batch (before, each asked for its digest, and each digest reply
// sent a batch of four requests of its own), and the modes are answered in
// their model's list. The mirror ends whole and equal.
TEST_F(PrxPersEndToEndManyModes, NewModeMirrorsAskForEverythingInTheirModelsBatch)
{
    ASSERT_TRUE(Settle());
    CPrxPersManufacturer* many = nullptr;
    for (uint32_t i = 0; i < Manager().GetCountManufacturer(); ++i)
        if (Manager().GetManufacturer(int(i))->GetLabel() == "Many Modes")
            many = Manager().GetManufacturer(int(i));
    ASSERT_NE(many, nullptr);
    const uint32_t before = engine->GetReceivedBatchCount();
    const uint64_t macrosBefore = hub->macros;
    many->Load();
    ASSERT_TRUE(Settle());
    const uint32_t batches = engine->GetReceivedBatchCount() - before;
    const uint64_t answers = hub->macros - macrosBefore;
    // The confirmation polls run on the user interface's clock; on a busy
    // machine the engine may answer the last of them after the rig settled.
    const auto pending = [&] {
        for (int m = 0; m < kManyModels; ++m)
            if (many->GetModel(m)->IsConfirmationPending())
                return true;
        return false;
    };
    for (int frame = 0; frame < 2500 && pending(); ++frame)
    {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    ASSERT_EQ(many->GetCountModel(), uint32_t(kManyModels));
    for (int m = 0; m < kManyModels; ++m)
    {
        CPrxPersModel* model = many->GetModel(m);
        ASSERT_EQ(model->GetCountMode(), uint32_t(kModesPerModel)) << model->GetLabel();
        for (int d = 0; d < kModesPerModel; ++d)
            EXPECT_EQ(model->GetMode(d)->GetLabel(), "Mode " + std::to_string(d + 1)) << model->GetLabel();
        EXPECT_FALSE(model->IsConfirmationPending()) << model->GetLabel();
    }
    // About a dozen for each model with its confirmation polls, however
    // many modes it has (2,158 when each mode sent its own).
    EXPECT_LE(batches, uint32_t(20 * kManyModels)) << "batches the engine received to mirror "
                                                   << kManyModels * kModesPerModel << " modes";
    // At most two macros for a mode without sub-fixtures or wheels (four
    // answers once, and its digest; now the model's list holds them all):
    // the engine's answers wait for the interface in its queue, 480 bytes each.
    EXPECT_LE(answers, uint64_t(2 * kManyModels * kModesPerModel + 40 * kManyModels))
        << "macros the engine sent to mirror " << kManyModels * kModesPerModel << " modes";
    RecordProperty("batches to mirror 2000 modes", static_cast<int>(batches));
    RecordProperty("macros sent to mirror 2000 modes", static_cast<int>(answers));
    EXPECT_EQ(DigestsThatDiffer(), std::vector<std::string>{});
}

namespace
{
constexpr int kPartModels = 30;

// A user library of dimmer models with a hundred modes each, every mode
// with a part of its own: 3,000 wheels whose mirrors each ask for their
// part, ranges and digest.
class PrxPersEndToEndModesWithParts : public ::testing::Test, public EndToEnd
{
protected:
    PrxPersEndToEndModesWithParts()
        : EndToEnd([](const fs::path& common) {
              const fs::path user = common / "Personalities" / "User";
              fs::create_directories(user);
              std::string text =
                  "<?xml version=\"1.0\" ?>\n<personalities>\n<manufacturer label=\"Modes With Parts\">\n";
              for (int model = 1; model <= kPartModels; ++model)
              {
                  text += "<model label=\"Dimmer " + std::to_string(model) +
                          "\" class=\"Dimmer\"><part attribute=\"Dimmer\"><range function=\"Dimmer\" "
                          "offset=\"0\">0,255</range></part>\n";
                  for (int mode = 1; mode <= kModesPerModel; ++mode)
                      text += "<mode label=\"Mode " + std::to_string(mode) +
                              "\"><part attribute=\"Dimmer\"><range function=\"Control\" offset=\"" +
                              std::to_string(mode % 4) + "\">0,255</range></part></mode>\n";
                  text += "</model>\n";
              }
              text += "</manufacturer>\n</personalities>\n";
              librarytest::WriteFile(user / "Modes With Parts.xml", text);
          })
    {
        gatherAsTheDesk = true;
    }
};
} // namespace

// The answers to the wheel mirrors' questions come back in a few batches,
// not in one for each question: the requests the mirrors make in answer to
// one delivery go together (as the desk's frame gathers them), and the
// engine answers a batch of reads in batches of a few hundred. Before, each
// of the 3,000 wheels had its digest, part, range count and range digest
// answered in a batch each. The mirrors end whole and equal.
TEST_F(PrxPersEndToEndModesWithParts, TheWheelsOfManyModesAreAnsweredInAFewBatches)
{
    CPrxPersManufacturer* parts = SettledManufacturer("Modes With Parts");
    ASSERT_NE(parts, nullptr);
    const uint64_t batchesBefore = hub->GetReceivedCount();
    const uint64_t macrosBefore = hub->macros;
    parts->Load();
    ASSERT_TRUE(Settle());
    const uint64_t batches = hub->GetReceivedCount() - batchesBefore;
    const uint64_t macros = hub->macros - macrosBefore;
    constexpr int kModes = kPartModels * kModesPerModel;

    ASSERT_EQ(parts->GetCountModel(), uint32_t(kPartModels));
    int wrong = 0;
    for (int m = 0; m < kPartModels; ++m)
    {
        CPrxPersModel* model = parts->GetModel(m);
        ASSERT_EQ(model->GetCountMode(), uint32_t(kModesPerModel)) << model->GetLabel();
        for (int d = 0; d < kModesPerModel; ++d)
        {
            CPrxPersMode* mode = model->GetMode(d);
            if (mode->GetLabel() != "Mode " + std::to_string(d + 1) || mode->GetCountWheel() != 1 ||
                mode->GetWheel(0)->GetPart() != static_cast<int32_t>(WheelPart::Dimmer) ||
                mode->GetWheel(0)->GetCountRange() != 1 ||
                mode->GetWheel(0)->GetRange(0)->GetOffset() != (d + 1) % 4)
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "mode mirrors that differ from their mode";
    std::printf("[ %d modes with a part each ] %llu batches, %llu macros from the engine\n", kModes,
                static_cast<unsigned long long>(batches), static_cast<unsigned long long>(macros));
    RecordProperty("batches to mirror 3000 modes with a part", static_cast<int>(batches));
    RecordProperty("macros sent to mirror 3000 modes with a part", static_cast<int>(macros));
    EXPECT_LE(batches, uint64_t(kModes / 10)) << "batches the engine sent";
    EXPECT_EQ(DigestsThatDiffer(), std::vector<std::string>{});
}

namespace
{
constexpr int kBarModes = 300;

// A mode of the bar: every fiftieth has a sub-fixture and a part of its own,
// the eighth a matrix; the labels hold what the list's text separates with.
std::string BarModeLabel(int mode)
{
    return "Mode " + std::to_string(mode) + (mode % 3 == 0 ? ":1 2 3 4" : "") + (mode % 7 == 0 ? " &amp; \xc3\xa9" : "");
}
std::string BarModeLabelRead(int mode)
{
    return "Mode " + std::to_string(mode) + (mode % 3 == 0 ? ":1 2 3 4" : "") + (mode % 7 == 0 ? " & \xc3\xa9" : "");
}

// A user library of a bar of 300 modes of several shapes, a model of one
// mode and one of none.
class PrxPersEndToEndModeLists : public ::testing::Test, public EndToEnd
{
protected:
    PrxPersEndToEndModeLists()
        : EndToEnd([](const fs::path& common) {
              const fs::path user = common / "Personalities" / "User";
              fs::create_directories(user);
              std::string text = "<?xml version=\"1.0\" ?>\n<personalities>\n<manufacturer label=\"Mode Lists\">\n"
                                 "<model label=\"Bar\" class=\"Dimmer\"><part attribute=\"Dimmer\"><range "
                                 "function=\"Dimmer\" offset=\"0\">0,255</range></part>\n";
              for (int mode = 0; mode < kBarModes; ++mode)
              {
                  text += "<mode label=\"" + BarModeLabel(mode) + "\"";
                  if (mode == 8)
                      text += " matrix_width=\"8\" matrix_mapping=\"hrvt\"";
                  text += ">";
                  if (mode % 50 == 0)
                      text += "<sub><part attribute=\"Dimmer\"><range function=\"Control\" offset=\"1\">0,255</range>"
                              "</part></sub><part attribute=\"Lamp\"><range function=\"On\" offset=\"2\">200,255"
                              "</range></part>";
                  text += "</mode>\n";
              }
              text += "</model>\n<model label=\"One\"><part attribute=\"Dimmer\"><range function=\"Dimmer\" "
                      "offset=\"0\">0,255</range></part><mode label=\"Only\" /></model>\n"
                      "<model label=\"Zero\"><part attribute=\"Dimmer\"><range function=\"Dimmer\" "
                      "offset=\"0\">0,255</range></part></model>\n</manufacturer>\n</personalities>\n";
              librarytest::WriteFile(user / "Mode Lists.xml", text);
          })
    {
    }
};
} // namespace

// A model's modes come as one list in one batch, in runs of 256 in order,
// and every mode mirror holds what the engine's mode holds: label, matrix,
// sub-fixtures and wheels (whose mirrors still ask for their own), with the
// digests equal. Fewer macros come than there are modes (two or three for
// each mode before).
TEST_F(PrxPersEndToEndModeLists, AModelsModesArriveAsOneListWholeAndInOrder)
{
    ASSERT_TRUE(Settle());
    CPrxPersManufacturer* lists = nullptr;
    for (uint32_t i = 0; i < Manager().GetCountManufacturer(); ++i)
        if (Manager().GetManufacturer(int(i))->GetLabel() == "Mode Lists")
            lists = Manager().GetManufacturer(int(i));
    ASSERT_NE(lists, nullptr);
    const uint64_t macrosBefore = hub->macros;
    hub->modeLists.clear();
    lists->Load();
    ASSERT_TRUE(Settle());
    const uint64_t answers = hub->macros - macrosBefore;

    ASSERT_EQ(lists->GetCountModel(), 3u);
    CPrxPersModel* bar = lists->FindModel("Bar");
    CPrxPersModel* one = lists->FindModel("One");
    CPrxPersModel* zero = lists->FindModel("Zero");
    ASSERT_TRUE(bar && one && zero);
    ASSERT_EQ(bar->GetCountMode(), uint32_t(kBarModes));
    for (int d = 0; d < kBarModes; ++d)
    {
        SCOPED_TRACE(d);
        const CPrxPersMode* mode = bar->GetMode(d);
        EXPECT_EQ(mode->GetLabel(), BarModeLabelRead(d));
        EXPECT_EQ(mode->GetCountSub(), d % 50 == 0 ? 1 : 0);
        EXPECT_EQ(mode->GetCountWheel(), d % 50 == 0 ? 1 : 0);
        EXPECT_EQ(mode->GetMatrixWidth(), d == 8 ? 8u : 0u);
        if (d % 50 == 0)
        {
            EXPECT_EQ(mode->GetSub(0)->GetCountWheel(), 1);
        }
    }
    EXPECT_NE(bar->GetMode(8)->GetMatrixMapping(), CBasePersonalityMode::kNoMapping);
    ASSERT_EQ(one->GetCountMode(), 1u);
    EXPECT_EQ(one->GetMode(0)->GetLabel(), "Only");
    EXPECT_EQ(zero->GetCountMode(), 0u);

    // One batch for each model with modes; the bar's two runs in order.
    std::map<int32_t, std::vector<std::vector<uint32_t>>> runs;
    for (const auto& batch : hub->modeLists)
    {
        std::map<int32_t, std::vector<uint32_t>> inBatch;
        for (const auto& [model, first] : batch)
            inBatch[model].push_back(first);
        for (auto& [model, firsts] : inBatch)
            runs[model].push_back(firsts);
    }
    using Runs = std::vector<std::vector<uint32_t>>;
    EXPECT_EQ(runs[bar->GetIndex()], (Runs{{0, 256}}));
    EXPECT_EQ(runs[one->GetIndex()], (Runs{{0}}));
    EXPECT_EQ(runs.count(zero->GetIndex()), 0u);
    EXPECT_LT(answers, uint64_t(kBarModes)) << "macros the engine sent to mirror " << kBarModes + 1 << " modes";
    RecordProperty("macros sent to mirror 301 modes", static_cast<int>(answers));
    EXPECT_EQ(DigestsThatDiffer(), std::vector<std::string>{});
}

namespace
{
constexpr int kBigModels = 3000;

// The resident memory of this process in kB.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// A user library of 300,000 modes: dimmer models of a hundred modes each, as
// tests/app/make_big_show.py writes it.
class PrxPersEndToEndBigLibrary : public ::testing::Test, public EndToEnd
{
protected:
    PrxPersEndToEndBigLibrary()
        : EndToEnd([](const fs::path& common) { WriteManyModes(common, kBigModels); })
    {
    }
};
} // namespace

// The user interface mirrors a library of 300,000 modes with a few dozen
// macros for each model of a hundred modes, not two or three for each mode
// (about 645,000 macros here before, waiting in the queues together, and
// 370-480 MB of growth against about 120 MB now). Every mode mirror holds
// its label. The macros, the growth of this
// process's resident memory and the time to mirror are printed and
// recorded.
TEST_F(PrxPersEndToEndBigLibrary, ThreeHundredThousandModesAreMirroredWithAFewMacrosAModel)
{
    // The file is big enough to be parsed aside: the manufacturer is listed
    // once the parse is done.
    CPrxPersManufacturer* many = nullptr;
    const auto listed = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!many && std::chrono::steady_clock::now() < listed)
    {
        ASSERT_TRUE(Settle());
        for (uint32_t i = 0; i < Manager().GetCountManufacturer(); ++i)
            if (Manager().GetManufacturer(int(i))->GetLabel() == "Many Modes")
                many = Manager().GetManufacturer(int(i));
    }
    ASSERT_NE(many, nullptr);
    const long before = ResidentKilobytes();
    const uint64_t macrosBefore = hub->macros;
    const uint32_t batchesBefore = engine->GetReceivedBatchCount();
    const auto started = std::chrono::steady_clock::now();
    many->Load();
    // The loader parses the file on a thread of its own: the mirror settles
    // once the models are listed and nothing more arrives.
    const auto loaded = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    const auto mirrored = [&] {
        // Every mode counted, and the last of each model with its label.
        uint64_t modes = 0;
        for (uint32_t m = 0; m < many->GetCountModel(); ++m)
        {
            const CPrxPersModel* model = many->GetModel(int(m));
            modes += model->GetCountMode();
            if (model->GetCountMode() > 0 && model->GetMode(int(model->GetCountMode()) - 1)->GetLabel().empty())
                return false;
        }
        return modes == uint64_t(kBigModels) * kModesPerModel;
    };
    do
        ASSERT_TRUE(Settle());
    while (!(many->GetCountModel() == uint32_t(kBigModels) && mirrored()) &&
           std::chrono::steady_clock::now() < loaded);
    ASSERT_TRUE(Settle());
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    const long grown = ResidentKilobytes() - before;
    const uint64_t answers = hub->macros - macrosBefore;
    const uint32_t batches = engine->GetReceivedBatchCount() - batchesBefore;

    ASSERT_EQ(many->GetCountModel(), uint32_t(kBigModels));
    uint64_t modes = 0;
    int wrong = 0;
    for (int m = 0; m < kBigModels; ++m)
    {
        CPrxPersModel* model = many->GetModel(m);
        modes += model->GetCountMode();
        for (uint32_t d = 0; d < model->GetCountMode(); ++d)
            if (model->GetMode(int(d))->GetLabel() != "Mode " + std::to_string(d + 1))
                ++wrong;
    }
    EXPECT_EQ(modes, uint64_t(kBigModels) * kModesPerModel);
    EXPECT_EQ(wrong, 0) << "mode mirrors without their label";
    std::printf("[ %d modes ] mirrored in %lld ms with %llu macros from the engine in reply to %u batches; this "
                "process grew by %ld MB\n",
                kBigModels * kModesPerModel, static_cast<long long>(took.count()),
                static_cast<unsigned long long>(answers), batches, grown / 1024);
    RecordProperty("macros sent to mirror 300000 modes", static_cast<int>(answers));
    RecordProperty("MB grown to mirror 300000 modes", static_cast<int>(grown / 1024));
    EXPECT_LT(answers, uint64_t(40) * kBigModels) << "macros the engine sent";
}

namespace
{
struct ModelView
{
    uint32_t smallest;
    uint32_t largest;
    uint32_t fixtureClass;
    std::string digest;
};

ModelView ViewOf(CPrxPersModel* model)
{
    return {model->GetMinCountChannel(), model->GetMaxCountChannel(), model->GetClass(),
            model->GetDigest().ToText()};
}

bool operator==(const ModelView& a, const ModelView& b)
{
    return a.smallest == b.smallest && a.largest == b.largest && a.fixtureClass == b.fixtureClass &&
           a.digest == b.digest;
}

std::ostream& operator<<(std::ostream& out, const ModelView& view)
{
    return out << view.smallest << "-" << view.largest << " class " << view.fixtureClass << " " << view.digest;
}
} // namespace

// A loaded manufacturer makes no mode mirror that nobody asks for: its
// models agree with the engine through their modes' summaries, and show the
// same channel counts and class as with mirrors. A window that opens a
// model sees every mode in order; let go, the mirrors go and the model
// shows the same; asked for again, the model is whole again.
TEST_F(PrxPersEndToEndModeLists, ModesNobodyAsksForAreNotMirroredAndAModelAskedForAgainIsWhole)
{
    ASSERT_TRUE(Settle());
    CPrxPersManufacturer* lists = nullptr;
    for (uint32_t i = 0; i < Manager().GetCountManufacturer(); ++i)
        if (Manager().GetManufacturer(int(i))->GetLabel() == "Mode Lists")
            lists = Manager().GetManufacturer(int(i));
    ASSERT_NE(lists, nullptr);
    Manager().SetModesOnDemand(true);
    const size_t mirrors = CPrxPersMode::CountModeMirrors();
    lists->Load();
    ASSERT_TRUE(Settle());
    CPrxPersModel* bar = lists->FindModel("Bar");
    CPrxPersModel* one = lists->FindModel("One");
    ASSERT_TRUE(bar && one);
    EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors) << "mode mirrors nobody asked for";
    EXPECT_EQ(bar->GetCountMode(), uint32_t(kBarModes));
    EXPECT_EQ(one->GetCountMode(), 1u);
    EXPECT_EQ(bar->GetMode(0), nullptr);
    EXPECT_FALSE(bar->IsConfirmationPending());
    EXPECT_FALSE(lists->IsResyncPending());
    EXPECT_EQ(DigestsThatDiffer(), std::vector<std::string>{});
    // Every fiftieth mode reaches channel 3.
    EXPECT_EQ(bar->GetMaxCountChannel(), 3u);
    const ModelView unheld = ViewOf(bar);

    const auto expectWhole = [&] {
        ASSERT_EQ(bar->GetCountMode(), uint32_t(kBarModes));
        for (int d = 0; d < kBarModes; ++d)
        {
            ASSERT_NE(bar->GetMode(d), nullptr) << d;
            EXPECT_EQ(bar->GetMode(d)->GetLabel(), BarModeLabelRead(d)) << d;
            EXPECT_EQ(bar->GetMode(d)->GetCountSub(), d % 50 == 0 ? 1 : 0) << d;
        }
        EXPECT_FALSE(bar->IsConfirmationPending());
        EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors + kBarModes);
        EXPECT_EQ(ViewOf(bar), unheld);
        EXPECT_EQ(DigestsThatDiffer(), std::vector<std::string>{});
    };
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        {
            CPrxPersModeHold window;
            window.Set(bar);
            ASSERT_TRUE(Settle());
            expectWhole();
        }
        EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors);
        EXPECT_EQ(bar->GetMode(0), nullptr);
        EXPECT_EQ(ViewOf(bar), unheld);
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(bar->IsConfirmationPending());
        EXPECT_EQ(DigestsThatDiffer(), std::vector<std::string>{});
    }

    // An edit of a mode no mirror stands for reaches the model's summary.
    CMacro rename(EObjectType::PersMode, ECommand::SetLabel);
    bar->FillAddress(rename);
    rename.SetIndex2(299);
    rename.SetValue(CArgument::CArgumentOfString("Renamed"));
    Post(rename);
    ASSERT_TRUE(Settle());
    EXPECT_NE(ViewOf(bar).digest, unheld.digest);
    EXPECT_FALSE(bar->IsConfirmationPending());
    EXPECT_EQ(DigestsThatDiffer(), std::vector<std::string>{});
    CPrxPersModeHold window;
    window.Set(bar);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bar->GetMode(299)->GetLabel(), "Renamed");
}

namespace
{
// The bytes the allocator hands out now, over every thread's arena.
int64_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}
} // namespace

// The user interface keeps a library of 300,000 modes nobody asks for
// without a mirror for any mode: the models agree with the engine through
// their modes' summaries. A window that opens a model sees its modes in
// order. The interface's share of the heap (what letting the model mirrors
// go gives back) and the engine's (the rest of the growth) are printed and
// recorded beside the file's size; the interface's stays within twice it.
TEST_F(PrxPersEndToEndBigLibrary, ThreeHundredThousandModesNobodyAsksForMakeNoModeMirror)
{
    CPrxPersManufacturer* many = nullptr;
    const auto listed = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!many && std::chrono::steady_clock::now() < listed)
    {
        ASSERT_TRUE(Settle());
        for (uint32_t i = 0; i < Manager().GetCountManufacturer(); ++i)
            if (Manager().GetManufacturer(int(i))->GetLabel() == "Many Modes")
                many = Manager().GetManufacturer(int(i));
    }
    ASSERT_NE(many, nullptr);
    const auto fileBytes =
        static_cast<int64_t>(fs::file_size(common.Path() / "Personalities" / "User" / "Many Modes.xml"));
    Manager().SetModesOnDemand(true);
    const size_t mirrors = CPrxPersMode::CountModeMirrors();
    const int64_t heapBefore = HeapInUse();
    const long before = ResidentKilobytes();
    const uint64_t macrosBefore = hub->macros;
    const auto started = std::chrono::steady_clock::now();
    many->Load();
    const auto loaded = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    const auto settled = [&] {
        if (many->GetCountModel() != uint32_t(kBigModels))
            return false;
        uint64_t modes = 0;
        for (uint32_t m = 0; m < many->GetCountModel(); ++m)
        {
            const CPrxPersModel* model = many->GetModel(int(m));
            if (model->IsConfirmationPending())
                return false;
            modes += model->GetCountMode();
        }
        return modes == uint64_t(kBigModels) * kModesPerModel;
    };
    do
        ASSERT_TRUE(Settle());
    while (!settled() && std::chrono::steady_clock::now() < loaded);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    const int64_t heapLoaded = HeapInUse();
    const long grown = ResidentKilobytes() - before;
    const uint64_t answers = hub->macros - macrosBefore;
    ASSERT_TRUE(settled()) << "every model with its modes' summaries, confirmed";
    EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors) << "mode mirrors nobody asked for";
    EXPECT_FALSE(many->IsResyncPending());

    {
        CPrxPersModeHold window;
        CPrxPersModel* model = many->GetModel(kBigModels / 2);
        window.Set(model);
        ASSERT_TRUE(Settle());
        ASSERT_EQ(model->GetCountMode(), uint32_t(kModesPerModel));
        for (int d = 0; d < kModesPerModel; ++d)
            EXPECT_EQ(model->GetMode(d)->GetLabel(), "Mode " + std::to_string(d + 1));
        EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors + kModesPerModel);
    }
    EXPECT_EQ(CPrxPersMode::CountModeMirrors(), mirrors);

    // The model mirrors go at once; the engine keeps its library.
    const int64_t heapMirrored = HeapInUse();
    many->Reset();
    const int64_t interfaceShare = heapMirrored - HeapInUse();
    const int64_t engineShare = heapLoaded - heapBefore - interfaceShare;
    std::printf("[ %d modes, file %lld kB ] listed in %lld ms with %llu macros from the engine; heap grew by %lld kB: "
                "interface %lld kB, engine %lld kB; resident grew by %ld kB\n",
                kBigModels * kModesPerModel, static_cast<long long>(fileBytes / 1024),
                static_cast<long long>(took.count()), static_cast<unsigned long long>(answers),
                static_cast<long long>((heapLoaded - heapBefore) / 1024), static_cast<long long>(interfaceShare / 1024),
                static_cast<long long>(engineShare / 1024), grown);
    RecordProperty("file kB", static_cast<int>(fileBytes / 1024));
    RecordProperty("interface kB for 300000 modes", static_cast<int>(interfaceShare / 1024));
    RecordProperty("engine kB for 300000 modes", static_cast<int>(engineShare / 1024));
    RecordProperty("macros sent to list 300000 modes", static_cast<int>(answers));
    EXPECT_LT(interfaceShare, 2 * fileBytes) << "bytes the interface holds for the library";
    EXPECT_LT(answers, uint64_t(40) * kBigModels) << "macros the engine sent";
}
