#include "app/UpdateCheck.h"

#include "app/UpdateInfo.h"
#include "linux/PlatformLinux.h"
#include "utils/text/CompareNoCase.h"
#include "utils/log/LogMessage.h"
#include "utils/system/VersionNumber.h"

#include <curl/curl.h>

#include <cstdint>
#include <limits>
#include <string_view>

const char* const kVersionListPath = "/versions/versions.txt";

namespace {

const char* const kLogSource = "UpdateCheck";
const char* const kUserAgent = "libcurl-agent/1.0";
const long kTimeoutSeconds = 5;
const long kHttpOk = 200;

struct SReply
{
    std::string body;
    bool tooLong = false;
};

std::size_t AppendBlock(char* data, std::size_t size, std::size_t count, void* user)
{
    SReply& reply = *static_cast<SReply*>(user);
    const std::size_t length = size * count;
    if (length > kMaxVersionListSize - reply.body.size())
    {
        reply.tooLong = true;
        // Anything but the length handed in ends the transfer.
        return 0;
    }
    reply.body.append(data, length);
    return length;
}

// One field of the list: from the position up to the next "|". Without a
// further "|" the field is the rest of the text and the position stays, so
// that the fields after it are read from the same text again.
std::string NextField(const std::string& text, std::size_t& position)
{
    const std::size_t bar = text.find('|', position);
    if (bar == std::string::npos)
        return text.substr(position);
    std::string field = text.substr(position, bar - position);
    position = bar + 1;
    return field;
}

// The decimal number at the start of the field; 0 when it does not begin
// with a digit. Numbers too large for 32 bits stop at the largest value.
std::uint32_t LeadingNumber(const std::string& field)
{
    std::uint64_t value = 0;
    for (char c : field)
    {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

}

std::string MakeVersionListUrl(const std::string& serverAddress)
{
    // Only plain http, else the rule of the addresses the desk opens: the
    // address must not reach another protocol or smuggle anything into the
    // request.
    if (CompareNoCase(std::string_view(serverAddress).substr(0, 7), "http://") != 0 ||
        !CPlatformLinux::IsOpenableUrl(serverAddress))
        return std::string();
    std::string url = serverAddress;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    // An address must name its host: "http:///" and "http://?x" name none.
    const std::size_t hostStart = 7;
    if (url.size() <= hostStart || url.find_first_of("/?#", hostStart) == hostStart)
        return std::string();
    return url + kVersionListPath;
}

int CheckForUpdate(CUpdateInfo& info, const CVersionNumber& currentVersion, const std::string& serverAddress)
{
    // No server configured: no check and no traffic.
    if (serverAddress.empty())
        return kUpdateNotChecked;
    const std::string url = MakeVersionListUrl(serverAddress);
    if (url.empty())
    {
        LogMessage(kLogSource, "Ignored the update server \"" + serverAddress + "\": not an http address", 1);
        return kUpdateNotChecked;
    }

    CURL* handle = curl_easy_init();
    if (!handle)
        return kUpdateNotChecked;

    SReply reply;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &AppendBlock);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTimeoutSeconds);
    // Time-outs must not rely on signals: the program has other threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);

    const CURLcode result = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(handle);

    if (reply.tooLong)
    {
        LogMessage(kLogSource, "Ignored the version list: longer than " + std::to_string(kMaxVersionListSize) + " bytes", 1);
        return kUpdateNotChecked;
    }
    // An error page or a broken transfer says nothing about versions.
    if (result != CURLE_OK || status != kHttpOk)
        return kUpdateNotChecked;
    return ParseVersionList(info, reply.body, currentVersion);
}

int ParseVersionList(CUpdateInfo& info, const std::string& response, const CVersionNumber& currentVersion)
{
    if (response.empty())
        return kUpdateNotChecked;
    std::size_t position = response.find(info.GetKey());
    if (position == std::string::npos)
        return kUpdateNone;

    NextField(response, position);
    const std::uint32_t major = LeadingNumber(NextField(response, position));
    const std::uint32_t minor = LeadingNumber(NextField(response, position));
    const std::uint32_t build = LeadingNumber(NextField(response, position));
    const CVersionNumber latest(major, minor, build);
    info.SetVersion(latest);
    info.SetText(NextField(response, position));

    return CVersionNumber::IsGreaterThan(latest, currentVersion) ? kUpdateAvailable : kUpdateNone;
}
