#pragma once
#include <string>

// What the file manager shares with its mirror on the user-interface side:
// the progress of a running load and the sections chosen for an import.
class CBaseFileManager
{
public:
    static constexpr float kNoProgress = -1.0f;

    virtual ~CBaseFileManager() = default;

    // Negative while no load runs.
    float GetProgress() const { return m_progress; }
    std::string GetSections() const { return m_sections; }

protected:
    float m_progress = kNoProgress;
    std::string m_sections = "ufcamplbg";
};
