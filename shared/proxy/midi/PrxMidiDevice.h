#pragma once
#include "proxy/Subject.h"
#include "utils/midi/BaseMidiDevice.h"

#include <cstdint>
#include <string>

class CMacro;
class CPrxMidiManager;

// The user interface's mirror of one MIDI device: its input, output and map
// names. Choosing another name sends one undoable change to the engine; the
// mirror's own copy follows when the engine answers. Observers hear 256,
// 257 and 122 when the input, output or map name changed.
class CPrxMidiDevice : public CSubject, public CBaseMidiDevice
{
public:
    static constexpr uint32_t kNotifyInput = 256;
    static constexpr uint32_t kNotifyOutput = 257;
    static constexpr uint32_t kNotifyMap = 122;

    explicit CPrxMidiDevice(CPrxMidiManager* manager);

    void OnMacro(const CMacro& macro);
    void SetInput(const std::string& name) override;
    void SetOutput(const std::string& name) override;
    void SetMap(const std::string& name) override;

private:
    void Change(int32_t command, const std::string& from, const std::string& to);

    CPrxMidiManager* m_manager;
};
