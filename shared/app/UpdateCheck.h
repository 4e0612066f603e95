#pragma once
#include <cstddef>
#include <string>

class CUpdateInfo;
class CVersionNumber;

// Results of an update check.
enum EUpdateResult
{
    // No check was made, the transfer failed or the reply was empty.
    kUpdateNotChecked = 0,
    // The reply has no line for the key, or nothing newer than the program.
    kUpdateNone = 1,
    // The line of the key names a newer version.
    kUpdateAvailable = 2,
};

// Where the version list lies on the update server.
extern const char* const kVersionListPath;
// A reply longer than this is not a version list and is dropped.
constexpr std::size_t kMaxVersionListSize = 64 * 1024;

// The URL of the version list on the server with the given address
// ("http://host[:port]"); empty when the address is empty or not plain http.
std::string MakeVersionListUrl(const std::string& serverAddress);

// Fetches the version list from the server and reads the key's line from it.
// An empty server address makes no request.
int CheckForUpdate(CUpdateInfo& info, const CVersionNumber& currentVersion, const std::string& serverAddress);

// Reads the line of the record's key from a version list:
//   key|major|minor|build|text|...
// The first occurrence of the key counts, wherever it stands.
int ParseVersionList(CUpdateInfo& info, const std::string& response, const CVersionNumber& currentVersion);
