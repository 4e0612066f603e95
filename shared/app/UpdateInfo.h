#pragma once
#include "utils/system/VersionNumber.h"

#include <string>

// One update check: the edition's line that is sought in the version list,
// and what that line said.
class CUpdateInfo
{
public:
    explicit CUpdateInfo(const std::string& key);

    const std::string& GetKey() const { return m_key; }
    // The latest version published for the key; 0.0.0 until a line was read.
    CVersionNumber GetVersion() const { return m_latestVersion; }
    // Where the new version can be obtained; empty until a line was read.
    std::string GetText() const { return m_text; }

    void SetVersion(const CVersionNumber& version) { m_latestVersion = version; }
    void SetText(const std::string& text) { m_text = text; }

private:
    std::string m_text;
    std::string m_key;
    CVersionNumber m_latestVersion;
};
