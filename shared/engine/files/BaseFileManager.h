#pragma once
#include <cstdint>
#include <string>

// What the file manager shares with its mirror on the user-interface side:
// the progress of a running load and the sections chosen for an import.
class CBaseFileManager
{
public:
    static constexpr float kNoProgress = -1.0f;

    // What both sides say by number: the progress of a load, the sections
    // chosen for an import, the import itself and the notification that the
    // sections changed.
    static constexpr int32_t kProgressCommand = 391;
    static constexpr int32_t kGetSectionsCommand = 572;
    static constexpr int32_t kSetSectionsCommand = 573;
    static constexpr int32_t kImportCommand = 575;
    static constexpr uint32_t kSectionsChanged = 264;

    virtual ~CBaseFileManager() = default;

    // Negative while no load runs.
    float GetProgress() const { return m_progress; }
    std::string GetSections() const { return m_sections; }

protected:
    float m_progress = kNoProgress;
    std::string m_sections = "ufcamplbg";
};
