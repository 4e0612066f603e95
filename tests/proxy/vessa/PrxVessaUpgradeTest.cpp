// A firmware upgrade started through the controller mirrors with a file the
// firmware mirrors list, over the program's controller manager and firmware
// library in a running engine, against simulated controllers on loopback in
// a private network of the test's own: both chunk forms, the check, the
// controller's return with its new version, and the files refused before
// anything reaches the controller.
#include "../ProxyTestSupport.h"
#include "VessaEngineRig.h"
#include "../../engine/controllers/ControllerRig.h"
#include "engine/controllers/VessaManager.h"
#include "engine/controllers/VessaManagerSlot.h"
#include "proxy/firmware/PrxFirmware.h"
#include "proxy/firmware/PrxFirmwareManager.h"
#include "proxy/firmware/PrxFirmwareSlot.h"
#include "proxy/vessa/PrxVessa.h"
#include "proxy/vessa/PrxVessaManager.h"
#include "proxy/vessa/PrxVessaSlot.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using vessaengine::Address;
using vessaengine::CControllerEngine;

// Every status text a mirror shows, in order.
class CStatusTexts : public CObserver
{
public:
    explicit CStatusTexts(CPrxVessa* vessa) : m_vessa(vessa) { m_vessa->Attach(this); }
    ~CStatusTexts() override { m_vessa->Detach(this); }
    void OnNotify(CSubject*, uint32_t notification) override
    {
        if (notification == NOTIFY_PROGRESS)
            texts.push_back(m_vessa->GetStatusText());
    }
    // The percentages among them.
    std::vector<int> Percentages() const
    {
        std::vector<int> values;
        for (const std::string& text : texts)
            if (!text.empty() && text.back() == '%')
                values.push_back(std::atoi(text.c_str()));
        return values;
    }
    std::vector<std::string> texts;

private:
    CPrxVessa* m_vessa;
};

std::string Trim(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

class FirmwareUpgradeOverTheEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vessarig::EnterControllerNetwork())
            GTEST_SKIP() << "no private network namespace";
        m_folder = fs::temp_directory_path() / ("vessa-upgrade-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(User());
        fs::create_directories(m_folder / "refused");
    }
    void TearDown() override
    {
        if (m_engine)
            m_engine->SetProxy(nullptr);
        m_hub.reset();
        m_engine.reset();
        SetVessaHost(CVessaHost{});
        m_simulator.Stop();
        std::error_code error;
        fs::remove_all(m_folder, error);
    }
    fs::path User() const { return m_folder / "common" / "Firmware" / "User"; }

    // A Brendix1 of the old protocol at .5 and a Tessor at .20; each comes
    // back from an upgrade with the version its new image has, after the
    // restart's silence.
    void HostTwo(std::uint32_t rebootMilliseconds = 1500)
    {
        vessarig::Simulated brendix = vessarig::Controller("Brendix1", 0, "127.0.0.5");
        brendix.protocolMajor = 0;
        brendix.protocolMinor = 3;
        brendix.firmwareMajor = 1;
        brendix.firmwareMinor = 10;
        brendix.newFirmwareMajor = 1;
        brendix.newFirmwareMinor = 11;
        brendix.rebootMilliseconds = rebootMilliseconds;
        m_simulator.Add(brendix);
        vessarig::Simulated tessor = vessarig::Controller("Tessor", 6, "127.0.0.20");
        tessor.firmwareMajor = 1;
        tessor.firmwareMinor = 40;
        tessor.newFirmwareMajor = 1;
        tessor.newFirmwareMinor = 41;
        tessor.rebootMilliseconds = rebootMilliseconds;
        m_simulator.Add(tessor);
    }
    void Start()
    {
        m_simulator.ListenForBroadcasts("127.255.255.255");
        ASSERT_TRUE(m_simulator.Start()) << m_simulator.GetError();
        CVessaHost controllers;
        controllers.dataDirectory = m_folder.string();
        controllers.broadcasts = {Address("127.255.255.255")};
        controllers.discovery = true;
        SetVessaHost(controllers);
        CEngineHost host;
        host.libraries.commonDirectory = (m_folder / "common").string();
        host.libraries.version = CVersionNumber(1, 0, 0);
        m_engine = std::make_unique<CControllerEngine>(host);
        m_hub = std::make_unique<proxytest::TestHub>(m_engine.get(), [](EProxySlot slot, CProxy& owner) {
            if (slot == EProxySlot::VessaManager)
                return MakeVessaManagerProxySlot(owner);
            if (slot == EProxySlot::FirmwareManager)
                return MakeFirmwareManagerProxySlot(owner);
            return CProxySlot{};
        });
        m_engine->SetProxy(m_hub.get());
        proxytest::NotifyLists(*m_hub, {EObjectType::FirmwareManager});
    }
    CPrxVessaManager& List() { return *m_hub->GetVessaManager(); }
    CPrxFirmwareManager& Firmwares() { return *m_hub->GetFirmwareManager(); }
    bool FramesUntil(const std::function<bool()>& done, int seconds = 20)
    {
        return proxytest::PlayFramesUntil(*m_engine, *m_hub, done, nullptr, std::chrono::seconds(seconds));
    }
    // Both controllers mirrored with these firmware minors.
    bool Mirrored(std::uint32_t brendixMinor, std::uint32_t tessorMinor)
    {
        return List().GetCount() == 2 && List().GetVessa(0)->GetModel() == 0 &&
               List().GetVessa(0)->GetVersionFirmware() == CVersionNumber(1, brendixMinor, 0) &&
               List().GetVessa(1)->GetModel() == 6 &&
               List().GetVessa(1)->GetVersionFirmware() == CVersionNumber(1, tessorMinor, 0);
    }

    // An image of our own of that size, written next to the firmware files.
    std::vector<std::uint8_t> Image(const std::string& name, std::size_t size, std::uint32_t seed)
    {
        std::vector<std::uint8_t> image(size);
        for (std::uint8_t& byte : image) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<std::uint8_t>(seed >> 16);
        }
        std::ofstream(m_folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        return image;
    }
    // Base64 of the image and of its SHA-1 digest, as base64 and openssl give them.
    std::string Base64(const std::string& name)
    {
        std::string text;
        EXPECT_TRUE(RunCommand("base64 -w0 '" + (m_folder / name).string() + "'", &text));
        return Trim(text);
    }
    std::string Digest(const std::string& name)
    {
        std::string text;
        EXPECT_TRUE(RunCommand("openssl dgst -sha1 -binary '" + (m_folder / name).string() + "' | base64 -w0", &text));
        return Trim(text);
    }
    std::string Write(const fs::path& path, const std::string& attributes, const std::string& body)
    {
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<firmware " << attributes << ">" << body << "</firmware>\n";
        return path.string();
    }

    fs::path m_folder;
    nettest::CapturedLog m_log;
    CControllerSimulator m_simulator;
    std::unique_ptr<CControllerEngine> m_engine;
    std::unique_ptr<proxytest::TestHub> m_hub;
};

// A run of percentages that rises from one phase's start: preparing, then
// uploading, each never going back.
bool RisesInTwoRuns(const std::vector<int>& values)
{
    int drops = 0;
    for (std::size_t i = 1; i < values.size(); ++i)
        drops += values[i] < values[i - 1];
    return drops <= 1;
}

TEST_F(FirmwareUpgradeOverTheEngine, BothChunkFormsTheCheckAndTheReturnWithTheNewVersion)
{
    HostTwo();
    // The Brendix1 file has a digest too, but that model checks the byte
    // sum; format 1.0.0 uploads with 24, 1.0.1 with 174.
    const std::vector<std::uint8_t> brendixImage = Image("b.bin", 2000, 7);
    const std::vector<std::uint8_t> tessorImage = Image("t.bin", 2000, 11);
    Write(User() / "b.xml",
          "device=\"Brendix1\" version=\"1.11.0\" date=\"20250101\" format=\"1.0.0\" chksum=\"" + Digest("b.bin") +
              "\"",
          Base64("b.bin"));
    Write(User() / "t.xml",
          "device=\"Tessor\" version=\"1.41.0\" date=\"20250101\" format=\"1.0.1\" chksum=\"" + Digest("t.bin") + "\"",
          Base64("t.bin"));
    Start();
    ASSERT_TRUE(FramesUntil([&] {
        return Mirrored(10, 40) && Firmwares().GetNewestFirmware(0) && Firmwares().GetNewestFirmware(6) &&
               !Firmwares().GetNewestFirmware(6)->GetPath().empty() &&
               !Firmwares().GetNewestFirmware(0)->GetPath().empty();
    }));
    CPrxVessa* brendix = List().GetVessa(0);
    CPrxVessa* tessor = List().GetVessa(1);
    {
        CStatusTexts brendixTexts(brendix);
        CStatusTexts tessorTexts(tessor);
        brendix->UpgradeFirmware(Firmwares().GetNewestFirmware(0)->GetPath());
        tessor->UpgradeFirmware(Firmwares().GetNewestFirmware(6)->GetPath());
        ASSERT_TRUE(FramesUntil([&] {
            return m_simulator.GetUpload(0).restarts == 1 && m_simulator.GetUpload(1).restarts == 1;
        }));

        // The controllers took every chunk in order, in the form of their
        // protocol, and each checked what arrived.
        const CControllerSimulator::SUpload old = m_simulator.GetUpload(0);
        EXPECT_EQ(old.prepared, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
        EXPECT_EQ(old.shortChunks, 9u);
        EXPECT_EQ(old.longChunks, 0u);
        EXPECT_EQ(old.command, 24);
        EXPECT_FALSE(old.outOfOrder);
        EXPECT_TRUE(old.image == brendixImage);
        EXPECT_EQ(old.verified, 1);
        EXPECT_FALSE(old.byDigest);
        const CControllerSimulator::SUpload fresh = m_simulator.GetUpload(1);
        EXPECT_EQ(fresh.shortChunks, 0u);
        EXPECT_EQ(fresh.longChunks, 2u); // of 1,074 and 926 bytes
        EXPECT_EQ(fresh.command, 174);
        EXPECT_FALSE(fresh.outOfOrder);
        EXPECT_TRUE(fresh.image == tessorImage);
        EXPECT_EQ(fresh.verified, 1);
        EXPECT_TRUE(fresh.byDigest);

        // The mirrors showed the progress rising, preparing and then
        // uploading, up to the last chunk's share (54% of two chunks).
        // ("100%" of a finished preparation gives way to the upload in the
        // same tick.)
        auto uploaded = [](const CStatusTexts& texts) {
            const std::vector<int> values = texts.Percentages();
            return !values.empty() && values.back() >= 50;
        };
        ASSERT_TRUE(FramesUntil([&] { return uploaded(brendixTexts) && uploaded(tessorTexts); }))
            << ::testing::PrintToString(brendixTexts.texts) << ::testing::PrintToString(tessorTexts.texts);
        for (const CStatusTexts* texts : {&brendixTexts, &tessorTexts}) {
            const std::vector<int> values = texts->Percentages();
            EXPECT_GE(values.size(), 3u);
            EXPECT_TRUE(RisesInTwoRuns(values)) << ::testing::PrintToString(texts->texts);
        }
    }

    // Back from the restart with the new firmware: the desk takes each for
    // another device, removes it and adds it again, and the mirrors show it.
    const char* const lines[] = {
        "Removing Brendix1 at 127.0.0.5 with firmware 1.11",  "Adding Brendix1 at 127.0.0.5 with firmware 1.11",
        "Removing Tessor at 127.0.0.20 with firmware 1.41", "Adding Tessor at 127.0.0.20 with firmware 1.41",
    };
    auto heardAll = [&] {
        for (const char* line : lines)
            if (m_log.Find(CVessaManager::kLogSource, line).empty())
                return false;
        return true;
    };
    const bool returned = FramesUntil([&] { return heardAll() && Mirrored(11, 41); }, 40);
    std::string heard;
    for (const nettest::LogLine& line : m_log.Find(CVessaManager::kLogSource, ""))
        heard += line.text + "\n";
    ASSERT_TRUE(returned) << heard;
    for (const char* line : lines)
        EXPECT_EQ(m_log.Find(CVessaManager::kLogSource, line).size(), 1u) << line << " among\n" << heard;
    EXPECT_EQ(m_simulator.GetState(0).firmwareMinor, 11);
    EXPECT_EQ(m_simulator.GetState(1).firmwareMinor, 41);
}

TEST_F(FirmwareUpgradeOverTheEngine, EveryRefusedFileLeavesTheControllerUntouched)
{
    HostTwo();
    Image("t.bin", 3000, 5);
    Start();
    ASSERT_TRUE(FramesUntil([&] { return Mirrored(10, 40); }));
    std::string otherDigest;
    ASSERT_TRUE(RunCommand("printf other | openssl dgst -sha1 -binary | base64 -w0", &otherDigest));
    const fs::path refused = m_folder / "refused";
    struct Row
    {
        std::string path;
        const char* reason;
    };
    const Row rows[] = {
        {(refused / "none.xml").string(), "not a firmware file"},
        {Write(refused / "n.xml", "device=\"Tessor\"", "<unclosed>"), "not a firmware file"},
        {Write(refused / "e.xml", "device=\"Tessor\"", ""), "no firmware image"},
        {Write(refused / "o.xml", "device=\"Tessor\" chksum=\"" + Trim(otherDigest) + "\"", Base64("t.bin")),
         "checksum does not match the image"},
        {Write(refused / "d.xml", "device=\"Brendix2\"", Base64("t.bin")), "made for Brendix2"},
        {Write(refused / "v.xml", "version=\"1.41.0\"", Base64("t.bin")), "made for no device"},
    };
    CPrxVessa* tessor = List().GetVessa(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const std::string line = "Firmware \"" + row.path + "\" refused for Tessor at 127.0.0.20: " + row.reason;
        tessor->UpgradeFirmware(row.path);
        ASSERT_TRUE(FramesUntil([&] {
            return !m_log.Find("Vessa", line).empty() && tessor->GetStatusText() == "Firmware refused";
        }));
        EXPECT_EQ(m_log.Find("Vessa", line)[0].level, 1);
    }
    // A few polls later: not one firmware command reached either controller.
    const std::size_t polls = m_simulator.GetCommands(1).size();
    ASSERT_TRUE(FramesUntil([&] { return m_simulator.GetCommands(1).size() > polls + 5; }));
    for (std::size_t controller : {0u, 1u})
        for (std::uint16_t command : {24, 25, 26, 27, 174})
            EXPECT_EQ(m_simulator.CountRequests(controller, command), 0u) << controller << " " << command;
    EXPECT_TRUE(m_simulator.GetUpload(1).prepared.empty());
    EXPECT_EQ(m_simulator.GetUpload(1).restarts, 0u);
    EXPECT_TRUE(Mirrored(10, 40));
    EXPECT_EQ(tessor->GetState(), 0);
}

// A check that fails ends the upgrade before the restart: the controller
// keeps its firmware.
TEST_F(FirmwareUpgradeOverTheEngine, AFailedCheckLeavesTheOldFirmware)
{
    HostTwo();
    Image("b.bin", 2000, 7);
    Write(User() / "b.xml", "device=\"Brendix1\" version=\"1.11.0\" date=\"20250101\" format=\"1.0.0\"",
          Base64("b.bin"));
    Start();
    ASSERT_TRUE(FramesUntil([&] {
        return Mirrored(10, 40) && Firmwares().GetNewestFirmware(0) &&
               !Firmwares().GetNewestFirmware(0)->GetPath().empty();
    }));
    // The Brendix1 keeps what arrives spoiled: its byte sum differs.
    m_simulator.SetSpoilsUploads(0, true);
    List().GetVessa(0)->UpgradeFirmware(Firmwares().GetNewestFirmware(0)->GetPath());
    ASSERT_TRUE(FramesUntil([&] { return m_simulator.GetUpload(0).verified == 0; }));
    EXPECT_EQ(m_simulator.GetUpload(0).shortChunks, 9u);
    // A few polls later: no restart was asked for.
    const std::size_t polls = m_simulator.GetCommands(0).size();
    ASSERT_TRUE(FramesUntil([&] { return m_simulator.GetCommands(0).size() > polls + 5; }));
    EXPECT_EQ(m_simulator.CountRequests(0, 27), 0u);
    EXPECT_EQ(m_simulator.GetUpload(0).restarts, 0u);
    EXPECT_TRUE(Mirrored(10, 40));
    EXPECT_EQ(m_simulator.GetState(0).firmwareMinor, 10);
}

// A cancel while the upload waits for an answer ends the upgrade. On
// loopback the worker may have sent the rest of the chunks and the check
// before the cancel is handled, but the controller is never told to start
// the new firmware: it keeps the old one.
TEST_F(FirmwareUpgradeOverTheEngine, ACancelMidUploadNeverStartsTheNewFirmware)
{
    HostTwo();
    Image("t.bin", 20000, 11);
    Write(User() / "t.xml",
          "device=\"Tessor\" version=\"1.41.0\" date=\"20250101\" format=\"1.0.1\" chksum=\"" + Digest("t.bin") + "\"",
          Base64("t.bin"));
    Start();
    ASSERT_TRUE(FramesUntil([&] {
        return Mirrored(10, 40) && Firmwares().GetNewestFirmware(6) &&
               !Firmwares().GetNewestFirmware(6)->GetPath().empty();
    }));
    CPrxVessa* tessor = List().GetVessa(1);
    // The chunks go unanswered, so the upload waits at the first.
    m_simulator.SetUnanswered(1, {174});
    tessor->UpgradeFirmware(Firmwares().GetNewestFirmware(6)->GetPath());
    ASSERT_TRUE(FramesUntil([&] { return m_simulator.CountRequests(1, 174) >= 1; }));
    tessor->CancelTransfer();
    FramesUntil([] { return false; }, 1);
    m_simulator.SetUnanswered(1, {});
    // Long enough for the resent chunk, what follows it and a restart.
    FramesUntil([] { return false; }, 4);
    EXPECT_EQ(m_simulator.CountRequests(1, 27), 0u);
    EXPECT_EQ(m_simulator.GetUpload(1).restarts, 0u);
    EXPECT_TRUE(Mirrored(10, 40));
    EXPECT_EQ(m_simulator.GetState(1).firmwareMinor, 40);
    EXPECT_EQ(tessor->GetState(), 0);
}

} // namespace

namespace {

// A backup asked for as soon as the mirror shows the upgraded controller
// idle again: the file is written all the same, though the controller
// restarts for four seconds into its new firmware, and the desk takes it
// for another device when it answers again. For each protocol: the
// Brendix1 speaks the old one, the Tessor the new.
TEST_F(FirmwareUpgradeOverTheEngine, ABackupRightAfterAnUpgradeIsWritten)
{
    HostTwo(4000);
    Image("b.bin", 2000, 7);
    Image("t.bin", 2000, 11);
    Write(User() / "b.xml", "device=\"Brendix1\" version=\"1.11.0\" date=\"20250101\" format=\"1.0.0\"",
          Base64("b.bin"));
    Write(User() / "t.xml",
          "device=\"Tessor\" version=\"1.41.0\" date=\"20250101\" format=\"1.0.1\" chksum=\"" + Digest("t.bin") + "\"",
          Base64("t.bin"));
    Start();
    ASSERT_TRUE(FramesUntil([&] {
        return Mirrored(10, 40) && Firmwares().GetNewestFirmware(0) && Firmwares().GetNewestFirmware(6) &&
               !Firmwares().GetNewestFirmware(0)->GetPath().empty() &&
               !Firmwares().GetNewestFirmware(6)->GetPath().empty();
    }));
    for (std::uint32_t index : {0u, 1u}) {
        SCOPED_TRACE(index);
        // The mirror is looked up each time: the desk removes the controller
        // that comes back with new firmware and adds it again.
        const CIpAddress address = List().GetVessa(index)->GetAddress();
        const std::int32_t model = List().GetVessa(index)->GetModel();
        const auto state = [&] {
            const CPrxVessa* vessa = List().FindByAddress(address);
            return vessa ? vessa->GetState() : -1;
        };
        List().GetVessa(index)->UpgradeFirmware(Firmwares().GetNewestFirmware(model)->GetPath());
        ASSERT_TRUE(FramesUntil([&] { return state() == 5; }));
        // Idle again on the mirror: the operator backs it up at once.
        ASSERT_TRUE(FramesUntil([&] { return state() == 0; }, 40));
        const fs::path file = m_folder / ("after-upgrade-" + std::to_string(index) + ".xml");
        List().FindByAddress(address)->BackupToFile(file.string(), 1);
        const bool written = FramesUntil([&] { return fs::exists(file) && state() == 0; }, 60);
        std::string heard;
        for (const nettest::LogLine& line : m_log.Lines())
            if (line.source.rfind("Vessa", 0) == 0)
                heard += line.source + ": " + line.text + "\n";
        EXPECT_TRUE(written) << "state " << state() << "\n" << heard;
        if (written) {
            EXPECT_TRUE(RunCommand("xmllint --noout '" + file.string() + "' 2>&1"));
        }
    }
    EXPECT_TRUE(FramesUntil([&] { return Mirrored(11, 41); }, 40));
}

} // namespace
