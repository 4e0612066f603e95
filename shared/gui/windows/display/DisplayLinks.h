#pragma once
#include <cstdint>
#include <string>

class CArea2;
class CSubject;

// What the display area needs of subsystems that build on it: the DMX
// recorder, whose recording dialog the display area shows while it records,
// and the rename dialogs a remote panel asks for ("playback", "bank"), which
// need the playback and cue managers. Their owner implements it; while none
// is installed the display area shows neither.
//
// User-interface thread only.
class CDisplayLinks
{
public:
    virtual ~CDisplayLinks() = default;

    // The recorder as a subject the display area observes; null when there is none.
    virtual CSubject* GetRecorder() const = 0;
    // The take being recorded, -1 while the recorder is idle.
    virtual std::int32_t GetRecorderIndex() const = 0;
    // A new recording dialog made with the parent; the display area owns it.
    virtual CArea2* MakeRecordingDialog(CArea2* parent) = 0;
    // A new rename dialog for a rename request (the display dashboard's text
    // and its two indexes), or null when the request names nothing.
    virtual CArea2* MakeRenameDialog(CArea2* parent, const std::string& target, std::int32_t bank,
                                     std::int32_t item) = 0;
};
