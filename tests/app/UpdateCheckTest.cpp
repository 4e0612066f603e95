/*
 * Checks how the program learns of a newer version: the address of a version list is built, the
 * list is fetched over HTTP and the line for one key is read out of it. The parsing and address
 * tests are tables of inputs run without a network. The fetching tests give CheckForUpdate the
 * address of a loopback server with one canned reply, then look at the result, the CUpdateInfo it
 * filled and the requests the server recorded. A CUpdateInfo starts at version 0.0.0, so that
 * value afterwards shows that no version was stored.
 */
#include "app/UpdateCheck.h"
#include "app/UpdateInfo.h"
#include "utils/system/VersionNumber.h"

#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

// The running version that listed versions are compared with: 1.4.40 and 1.5.0 count as newer,
// 1.4.39 and 1.3.99 do not.
const CVersionNumber kProgramVersion(1, 4, 39);

struct SListCase
{
    const char* what;
    const char* key;
    std::string response;
    // 0 for an empty response, 2 when the version read is newer than kProgramVersion, otherwise 1,
    // which includes a key that is not found.
    int result;
    CVersionNumber version;
    // Null where the text is not of interest.
    const char* text;
};

TEST(ParseVersionList, ReadsTheLineOfTheKey)
{
    const std::uint32_t kLargest = std::numeric_limits<std::uint32_t>::max();
    // The key is searched as plain text, and whatever follows it up to the next bar is skipped. So
    // "Stagorin" stops at "StagorinPro|3|0|0|pro|" and reads 3.0.0, and the empty key matches at
    // the start, skips "1" and reads 4, 40 and "x", giving 4.40.0 with text "y". Line ends do not
    // stop the reading: in "1|4\nGorvel|5|6" the second field yields 4, the third 5 and the text
    // is "6". A field without a leading digit counts as 0, and one too large for 32 bits is held
    // at the largest value.
    const std::vector<SListCase> cases = {
        {"newer build", "Stagorin", "Stagorin|1|4|40|somewhere|", 2, {1, 4, 40}, "somewhere"},
        {"text up to the end", "Stagorin", "Stagorin|1|4|40|somewhere", 2, {1, 4, 40}, "somewhere"},
        {"same version", "Stagorin", "Stagorin|1|4|39|x|", 1, {1, 4, 39}, "x"},
        {"older minor, larger build", "Stagorin", "Stagorin|1|3|99|x|", 1, {1, 3, 99}, "x"},
        {"newer major", "Stagorin", "Stagorin|2|0|0|x|", 2, {2, 0, 0}, "x"},
        {"newer minor, smaller build", "Stagorin", "Stagorin|1|5|0|x|", 2, {1, 5, 0}, "x"},
        {"empty response", "Stagorin", "", 0, {0, 0, 0}, ""},
        {"no line for the key", "Stagorin", "Gorvel|9|9|9|x|\n", 1, {0, 0, 0}, ""},
        {"key compared with case", "Stagorin", "stagorin|9|9|9|x|\n", 1, {0, 0, 0}, ""},
        {"professional line first is read by the standard key", "Stagorin",
         "StagorinPro|3|0|0|pro|\nStagorin|1|4|40|std|\n", 2, {3, 0, 0}, "pro"},
        {"professional key finds its own line", "StagorinPro",
         "Stagorin|1|4|40|std|\nStagorinPro|1|4|38|pro|\n", 1, {1, 4, 38}, "pro"},
        {"key inside another word", "Stagorin", "XStagorinY|1|5|0|t|", 2, {1, 5, 0}, "t"},
        {"key alone", "Stagorin", "Stagorin", 1, {0, 0, 0}, nullptr},
        {"four fields: the last one is read again as text", "Stagorin", "Stagorin|1|4|40", 2, {1, 4, 40}, "40"},
        {"short line reads on into the next", "Stagorin", "Stagorin|1|4\nGorvel|5|6|7|g|", 1, {1, 4, 5}, "6"},
        {"field not starting with a digit", "Stagorin", "Stagorin|v2|4|40|x|", 1, {0, 4, 40}, "x"},
        {"blank before the digits", "Stagorin", "Stagorin| 2|0|0|x|", 1, {0, 0, 0}, "x"},
        {"digits then other text", "Stagorin", "Stagorin|1|4|41beta|x|", 2, {1, 4, 41}, "x"},
        {"too large for 32 bits", "Stagorin", "Stagorin|99999999999|0|0|x|", 2, {kLargest, 0, 0}, "x"},
        {"empty key matches the beginning", "", "1|4|40|x|y|", 2, {4, 40, 0}, "y"},
        {"empty fields", "Stagorin", "Stagorin||||", 1, {0, 0, 0}, ""},
    };
    for (const SListCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh record for each case, so no version or text carries over from the case before.
        CUpdateInfo info(c.key);
        EXPECT_EQ(ParseVersionList(info, c.response, kProgramVersion), c.result);
        EXPECT_EQ(info.GetVersion(), c.version);
        if (c.text)
        {
            EXPECT_EQ(info.GetText(), c.text);
        }
    }
}

TEST(ParseVersionList, NewRecordHoldsNothingButItsKey)
{
    CUpdateInfo info("StagorinPro");
    EXPECT_EQ(info.GetKey(), "StagorinPro");
    EXPECT_EQ(info.GetVersion(), CVersionNumber(0, 0, 0));
    EXPECT_EQ(info.GetText(), "");
}

TEST(MakeVersionListUrl, OnlyPlainHttpAddressesOfPrintableText)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/versions/versions.txt"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/versions/versions.txt"},
        {"HTTP://localhost//", "HTTP://localhost/versions/versions.txt"},
        {"", ""},
        {"http://", ""},
        {"http:///", ""},
        {"http:///versions", ""},
        {"http://?x", ""},
        {"http://#", ""},
        {"https://127.0.0.1", ""},
        {"ftp://127.0.0.1", ""},
        {"file:///etc/passwd", ""},
        {"127.0.0.1:8080", ""},
        {"http://127.0.0.1 /x", ""},
        {"http://127.0.0.1\r\nX-Extra: 1", ""},
        {"http://h\xc3\xa9st", ""},
    };
    for (const auto& [address, url] : cases)
        EXPECT_EQ(MakeVersionListUrl(address), url) << address;
}

class UpdateCheckTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of this fixture; the variables stay unset for the rest of
    // the process.
    static void SetUpTestSuite()
    {
        // The requests go straight to the loopback server, never through a proxy.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
    }
};

TEST_F(UpdateCheckTest, FetchesTheVersionListAndReadsIt)
{
    CLoopbackHttpServer server(CLoopbackHttpServer::Ok("Gorvel|2|0|0|g|\nStagorin|1|4|40|somewhere|\n"));
    ASSERT_TRUE(server.IsListening());
    CUpdateInfo info("Stagorin");

    // The extra slash must not reach the request, whose path is checked below.
    EXPECT_EQ(CheckForUpdate(info, kProgramVersion, server.GetAddress() + "/"), kUpdateAvailable);
    EXPECT_EQ(info.GetVersion(), CVersionNumber(1, 4, 40));
    EXPECT_EQ(info.GetText(), "somewhere");

    const std::vector<std::string> requests = server.GetRequests();
    // Must stop the test on failure, since requests[0] is read next.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET /versions/versions.txt HTTP/1.1");
    EXPECT_NE(requests[0].find("\r\nUser-Agent: libcurl-agent/1.0\r\n"), std::string::npos) << requests[0];
}

TEST_F(UpdateCheckTest, RepliesThatAreNoVersionListGiveNoResult)
{
    // 9.9.9 is newer than kProgramVersion, so a reply wrongly accepted would show up as
    // kUpdateAvailable.
    const std::string line = "Stagorin|9|9|9|x|\n";
    struct SCase
    {
        const char* what;
        std::string reply;
        int result;
    };
    // The filler brings the body to exactly kMaxVersionListSize, which is still taken, or to one
    // byte more, which is not. The last reply announces 1000 bytes but carries only the line, so
    // even a complete line is ignored when the transfer is incomplete.
    const std::vector<SCase> cases = {
        {"error page", CLoopbackHttpServer::WithStatus("404 Not Found", line), kUpdateNotChecked},
        {"server failure", CLoopbackHttpServer::WithStatus("500 Internal Server Error", line), kUpdateNotChecked},
        {"empty list", CLoopbackHttpServer::Ok(""), kUpdateNotChecked},
        {"one byte too long", CLoopbackHttpServer::Ok(line + std::string(kMaxVersionListSize - line.size() + 1, '.')),
         kUpdateNotChecked},
        {"longest list taken", CLoopbackHttpServer::Ok(line + std::string(kMaxVersionListSize - line.size(), '.')),
         kUpdateAvailable},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" + line,
         kUpdateNotChecked},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CLoopbackHttpServer server(c.reply);
        ASSERT_TRUE(server.IsListening());
        CUpdateInfo info("Stagorin");
        EXPECT_EQ(CheckForUpdate(info, kProgramVersion, server.GetAddress()), c.result);
        // A failed check is not tried again.
        EXPECT_EQ(server.GetRequests().size(), 1u);
        if (c.result == kUpdateNotChecked)
        {
            EXPECT_EQ(info.GetVersion(), CVersionNumber(0, 0, 0));
        }
    }
}

TEST_F(UpdateCheckTest, ServerThatDoesNotAnswerGivesNoResult)
{
    // Declared outside the block so that it outlives the server, which is destroyed at the closing
    // brace.
    std::string address;
    {
        // A port that was free a moment ago and has nobody listening now.
        CLoopbackHttpServer closed(CLoopbackHttpServer::Ok(""));
        ASSERT_TRUE(closed.IsListening());
        address = closed.GetAddress();
    }
    CUpdateInfo info("Stagorin");
    EXPECT_EQ(CheckForUpdate(info, kProgramVersion, address), kUpdateNotChecked);
    EXPECT_EQ(info.GetVersion(), CVersionNumber(0, 0, 0));
}

TEST_F(UpdateCheckTest, NoServerOrAnAddressThatIsNotHttpSendsNothing)
{
    CLoopbackHttpServer server(CLoopbackHttpServer::Ok("Stagorin|9|9|9|x|\n"));
    ASSERT_TRUE(server.IsListening());
    const std::string hostAndPort = server.GetAddress().substr(7);
    for (const std::string& address :
         {std::string(), "https://" + hostAndPort, "ftp://" + hostAndPort, "gopher://" + hostAndPort,
          hostAndPort, "http://" + hostAndPort + "/ x"})
    {
        CUpdateInfo info("Stagorin");
        EXPECT_EQ(CheckForUpdate(info, kProgramVersion, address), kUpdateNotChecked) << address;
    }
    // The server was listening throughout, so an empty record shows the addresses were refused
    // before anything was sent.
    EXPECT_TRUE(server.GetRequests().empty());
}

}
