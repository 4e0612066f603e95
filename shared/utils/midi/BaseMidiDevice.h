#pragma once
#include <string>
#include <utility>

// The selection of one MIDI device: the names of its input and output (a MIDI
// port name or the dotted IPv4 address of a controller) and the shown name of
// its MIDI map. Shared by the engine's device, its proxy and the options,
// which keep one such record per device. A new record has three empty texts.
class CBaseMidiDevice {
public:
    CBaseMidiDevice() = default;
    CBaseMidiDevice(std::string input, std::string output, std::string map)
        : m_input(std::move(input)), m_output(std::move(output)), m_map(std::move(map)) {}
    CBaseMidiDevice(const CBaseMidiDevice&) = default;
    CBaseMidiDevice& operator=(const CBaseMidiDevice&) = default;
    virtual ~CBaseMidiDevice() = default;

    // The engine's device overrides these to open the named ports and apply the map.
    virtual void SetInput(const std::string& input) { m_input = input; }
    virtual void SetOutput(const std::string& output) { m_output = output; }
    virtual void SetMap(const std::string& map) { m_map = map; }

    std::string GetInput() const { return m_input; }
    std::string GetOutput() const { return m_output; }
    std::string GetMap() const { return m_map; }

    // All three texts compared exactly, letter case included.
    bool Equals(const CBaseMidiDevice& other) const;
    bool Differs(const CBaseMidiDevice& other) const { return !Equals(other); }

private:
    std::string m_input;
    std::string m_output;
    std::string m_map;
};
