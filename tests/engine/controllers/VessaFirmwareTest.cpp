// The firmware upgrade as the driver queues it, with replies handed to it
// and no worker: the chunks in both forms, the verify payload python3 and
// openssl compute, the phases, the cancel, and the files refused before
// anything is sent.
#include "engine/controllers/Vessa.h"
#include "engine/controllers/VessaMessage.h"
#include "engine/controllers/VessaTestOwner.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "support/RunCommand.h"
#include "utils/argument/Argument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A driver with a chosen model and protocol version that a test can drive by hand: it calls
// HandleReply itself and looks at the queue between calls. The same 2,000-byte image goes out in
// different forms depending on the version, so each test fixes it here: 0.3 gives command 24 with
// chunks of up to 249 bytes, 0.6 gives command 174 with chunks of up to 1,074.
class CUpgradeVessa : public CVessa
{
public:
    CUpgradeVessa(CVessaOwner* owner, std::int32_t model, const CVersionNumber& protocol)
        : CVessa(owner, Address(), model)
    {
        SetProtocolVersion(protocol);
        // The first polls of a new driver are of no interest here.
        ClearRequests();
    }
    // Static because the constructor calls it for the base class's argument, when no member of
    // this object exists yet.
    static CIpAddress Address()
    {
        CIpAddress address;
        address.Parse("127.0.0.5:16946");
        return address;
    }
};

// The four bytes are the float as this machine holds it, copied with memcpy so that no pointer of
// another type reads the value. The tests use it for command 25, where 0.5 is half prepared and
// 1.0 starts the upload.
CVessaMessage FloatReply(std::uint32_t command, float value)
{
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    CVessaMessage reply(command);
    reply.SetData(bytes, 4);
    return reply;
}

// The tests use it for the answer to the verify request, command 26: 1 moves the upgrade to phase
// 4, 0 to phase 6.
CVessaMessage UnsignedReply(std::uint32_t command, std::uint32_t value)
{
    CVessaMessage reply(command);
    reply.SetUnsigned32(value);
    return reply;
}

// Needed for tools that end their output with a newline, such as python's print and cut. Only the
// end is trimmed, and empty text stays empty because empty() is asked before back().
std::string Trim(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

class VessaFirmwareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        m_folder = fs::temp_directory_path() / ("vessa-firmware-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        // A 2,000-byte image of our own.
        std::string image(2000, '\0');
        // A fixed seed and 32-bit wraparound give the same bytes on every run, so the image needs
        // no stored file.
        std::uint32_t x = 12345;
        for (char& c : image) {
            x = x * 1103515245u + 12345u;
            c = static_cast<char>(x >> 16);
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the commands below read it.
        std::ofstream(Image(), std::ios::binary) << image;
        // With -w0 the text has no line breaks and can go into the XML as it is; the wrapped form
        // has its own check in the last test.
        ASSERT_TRUE(RunCommand("base64 -w0 '" + Image().string() + "'", &m_base64));
        ASSERT_TRUE(RunCommand("openssl dgst -sha1 -binary '" + Image().string() + "' | base64 -w0", &m_chksum));
        std::string sum;
        ASSERT_TRUE(RunCommand("python3 -c \"import sys; print(sum(open(sys.argv[1],'rb').read()) & 0xffffffff)\" '" +
                                   Image().string() + "'",
                               &sum));
        m_sum = static_cast<std::uint32_t>(std::stoul(Trim(sum)));
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(m_folder, error);
    }
    fs::path Image() const { return m_folder / "image.bin"; }
    // Attributes and body go in unescaped: the caller writes the quotes, and can pass a body that
    // breaks the XML on purpose. A name used twice in one test overwrites the earlier file.
    std::string File(const std::string& name, const std::string& attributes, const std::string& body)
    {
        const fs::path path = m_folder / name;
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<firmware " << attributes << ">" << body << "</firmware>\n";
        return path.string();
    }
    // Prepared to 1.0: the upload is queued.
    void Prepare(CVessa& vessa, const std::string& path)
    {
        vessa.StartFirmwareUpgrade(path);
        ASSERT_EQ(vessa.GetState(), CVessa::kFirmwarePrepare);
        // Drops the prepare request, so that after the reply the queue holds the upload alone and
        // tests can index it from 0.
        vessa.ClearRequests();
        vessa.HandleReply(FloatReply(25, 1.0f));
    }

    fs::path m_folder;
    std::string m_base64;
    std::string m_chksum;
    std::uint32_t m_sum = 0;
    // The drivers get a pointer to it and are locals of the test bodies, so it outlives them.
    CVessaTestOwner m_owner;
};

TEST_F(VessaFirmwareTest, ShortChunksOfAnOldProtocolThenTheByteSum)
{
    CUpgradeVessa brendix(&m_owner, 0, CVersionNumber(0, 3, 0));
    const std::string path = File("b.xml", "device=\"Brendix1\" format=\"1.0.0\" chksum=\"" + m_chksum + "\"", m_base64);
    brendix.StartFirmwareUpgrade(path);
    EXPECT_EQ(brendix.GetState(), CVessa::kFirmwarePrepare);
    ASSERT_EQ(brendix.GetRequestCount(), 1u);
    EXPECT_EQ(brendix.GetQueuedRequests()[0].GetCommand(), 25u);

    // Half prepared: "50%" and asked again.
    brendix.ClearRequests();
    brendix.HandleReply(FloatReply(25, 0.5f));
    EXPECT_EQ(brendix.GetStatusText(), "50%");
    EXPECT_EQ(brendix.GetUpgradePhase(), 1);
    ASSERT_EQ(brendix.GetRequestCount(), 1u);
    brendix.ClearRequests();
    brendix.HandleReply(FloatReply(25, 1.0f));
    EXPECT_EQ(brendix.GetState(), CVessa::kFirmwareUpload);
    EXPECT_EQ(brendix.GetUpgradePhase(), 2);

    const std::vector<CVessaMessage> queued = brendix.GetQueuedRequests();
    // Nine chunks and the verify request: 8 x 249 = 1,992 bytes, and the ninth chunk carries the
    // remaining 8.
    ASSERT_EQ(queued.size(), 10u);
    for (std::uint16_t i = 0; i < 9; ++i) {
        EXPECT_EQ(queued[i].GetCommand(), 24u);
        EXPECT_EQ(queued[i].GetIndex1(), i);
        EXPECT_EQ(queued[i].GetLength(), i < 8 ? 249 : 8);
    }
    // A Brendix1 verifies with the byte sum even when the file has a digest.
    EXPECT_EQ(queued[9].GetCommand(), 26u);
    EXPECT_EQ(queued[9].GetLength(), 4);
    EXPECT_EQ(queued[9].GetUnsigned32(), m_sum);

    // Progress of chunk 4; then the controller accepts.
    brendix.HandleReply(CVessaMessage(24, 4));
    // Chunk 4 is the fifth of the ten queued requests, hence 50%.
    EXPECT_EQ(brendix.GetStatusText(), "50%");
    // Without this the chunks would still be queued and the count of one below could not hold.
    brendix.ClearRequests();
    brendix.HandleReply(UnsignedReply(26, 1));
    EXPECT_EQ(brendix.GetUpgradePhase(), 4);
    ASSERT_EQ(brendix.GetRequestCount(), 1u);
    EXPECT_EQ(brendix.GetQueuedRequests()[0].GetCommand(), 27u);
}

TEST_F(VessaFirmwareTest, LongChunksAndTheDigestOfATessor)
{
    CUpgradeVessa tessor(&m_owner, 6, CVersionNumber(0, 6, 0));
    Prepare(tessor, File("t.xml", "device=\"Tessor\" format=\"1.0.1\" chksum=\"" + m_chksum + "\"", m_base64));
    const std::vector<CVessaMessage> queued = tessor.GetQueuedRequests();
    // Two chunks and the verify request: 1,074 + 926 = 2,000 bytes.
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].GetCommand(), 174u);
    EXPECT_EQ(queued[0].GetIndex2(), 1074);
    EXPECT_EQ(queued[0].GetIndex3(), 190);
    EXPECT_EQ(queued[1].GetIndex1(), 1);
    EXPECT_EQ(queued[1].GetIndex2(), 926);
    EXPECT_EQ(queued[2].GetCommand(), 26u);
    EXPECT_EQ(queued[2].GetIndex3(), 190);
    // Computed by another tool than the one that made the file's chksum, and compared as hex with
    // the raw 20 bytes of the request.
    std::string digest;
    ASSERT_TRUE(RunCommand("sha1sum '" + Image().string() + "' | cut -c1-40", &digest));
    char hex[41] = {};
    // Each call writes two digits and a terminator that the next call overwrites; the last
    // terminator lands in hex[40], the end of the array.
    for (int i = 0; i < 20; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", queued[2].GetData()[i]);
    EXPECT_EQ(queued[2].GetLength(), 20);
    EXPECT_EQ(std::string(hex), Trim(digest));

    // A wrong sum ends in phase 6.
    tessor.HandleReply(UnsignedReply(26, 0));
    EXPECT_EQ(tessor.GetUpgradePhase(), 6);
}

TEST_F(VessaFirmwareTest, ACancelMidUploadEmptiesTheQueue)
{
    CUpgradeVessa tessor(&m_owner, 6, CVersionNumber(0, 3, 0));
    Prepare(tessor, File("t.xml", "device=\"Tessor\"", m_base64));
    ASSERT_GT(tessor.GetRequestCount(), 2u);
    CMacro cancel(EObjectType::Vessa, ECommand::ccCancelTransfer);
    cancel.SetValue(CArgument::CArgumentOfUnsigned(5));
    tessor.HandleMacro(cancel);
    // A reply to a chunk sent before the cancel can still come in; it must not queue anything or
    // bring the upgrade back.
    tessor.HandleReply(CVessaMessage(24, 0));
    EXPECT_EQ(tessor.GetRequestCount(), 0u);
    EXPECT_EQ(tessor.GetState(), CVessa::kIdle);
    EXPECT_EQ(tessor.GetUpgradePhase(), 0);
}

TEST_F(VessaFirmwareTest, FilesThatCannotBeUploadedAreRefusedBeforeAnythingIsSent)
{
    std::string shortDigest;
    // Valid base64, but it decodes to 19 bytes, one short of a SHA-1 digest. The next one has the
    // right length and belongs to other data, so length and value are both covered.
    ASSERT_TRUE(RunCommand("head -c 19 '" + Image().string() + "' | base64 -w0", &shortDigest));
    std::string otherDigest;
    ASSERT_TRUE(RunCommand("printf other | openssl dgst -sha1 -binary | base64 -w0", &otherDigest));
    struct Row
    {
        const char* name;
        std::string path;
        const char* reason;
    };
    // The files are all written while this array is built, before the loop reads the first, so
    // each row needs its own file name.
    const Row rows[] = {
        {"missing", (m_folder / "none.xml").string(), "not a firmware file"},
        {"not xml", File("n.xml", "device=\"Tessor\"", "<unclosed>"), "not a firmware file"},
        {"no image", File("e.xml", "device=\"Tessor\"", ""), "no firmware image"},
        {"not base64", File("x.xml", "device=\"Tessor\"", "!!!!"), "no firmware image"},
        {"19-byte chksum", File("s.xml", "device=\"Tessor\" chksum=\"" + shortDigest + "\"", m_base64),
         "checksum does not match the image"},
        {"other chksum", File("o.xml", "device=\"Tessor\" chksum=\"" + otherDigest + "\"", m_base64),
         "checksum does not match the image"},
        {"other device", File("d.xml", "device=\"Brendix2\"", m_base64), "made for Brendix2"},
        {"no device", File("v.xml", "version=\"1.0.0\"", m_base64), "made for no device"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new capture for each row: the comparison below takes the whole log, so a second line
        // would fail it as much as a wrong reason.
        CLogCapture log;
        CUpgradeVessa tessor(&m_owner, 6, CVersionNumber(0, 6, 0));
        tessor.StartFirmwareUpgrade(row.path);
        EXPECT_EQ(tessor.GetState(), CVessa::kIdle);
        EXPECT_EQ(tessor.GetRequestCount(), 0u);
        EXPECT_EQ(tessor.GetStatusText(), "Firmware refused");
        EXPECT_EQ(log.Get(), (std::vector<std::string>{"[Vessa/1] Firmware \"" + row.path +
                                                       "\" refused for Tessor at 127.0.0.5: " + row.reason}));
    }
    // Lines wrapped by base64 are one image.
    std::string wrapped;
    ASSERT_TRUE(RunCommand("base64 -w76 '" + Image().string() + "'", &wrapped));
    CUpgradeVessa tessor(&m_owner, 6, CVersionNumber(0, 3, 0));
    Prepare(tessor, File("w.xml", "device=\"Tessor\" chksum=\"" + m_chksum + "\"", wrapped));
    // Nine chunks and the verify request, as for the unwrapped text. The first line of 76
    // characters alone would decode to only 57 bytes.
    EXPECT_EQ(tessor.GetRequestCount(), 10u);
}

} // namespace
