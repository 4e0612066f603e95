#pragma once
#include <cstdint>

// The two settings of the audio input that the options file keeps although
// the audio input part owns them: which input device it listens to and
// whether it listens at all. The audio input part implements this and is
// attached to the options part before the file is read.
class COptionsAudioIn
{
public:
    virtual ~COptionsAudioIn() = default;

    virtual int32_t GetInputDevice() const = 0;
    virtual bool GetInputEnabled() const = 0;
    virtual void SetInputDevice(int32_t device) = 0;
    virtual void SetInputEnabled(bool enabled) = 0;
};
