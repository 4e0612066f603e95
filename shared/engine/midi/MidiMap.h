#pragma once
#include <cstdint>
#include <string>

class CMacro;
class CMidiDevice;
class CMidiManager;
class TiXmlElement;

// One map of the MIDI map library: a label read from a "midimap" element of
// an XML file (several maps may share a file) and whether it comes from the
// user's folder. Applying it to a device loads the actionlists of every
// "midimap" of its file with the same label into that device. Object type
// MidiMap; the manager holds the maps, "None" always first.
class CMidiMap
{
public:
    static constexpr std::uint32_t kNotifyLabel = 1100;
    static constexpr const char* kUserPrefix = "[USER]";

    CMidiMap(CMidiManager* manager, std::string path, bool user);

    // "[USER]" directly followed by the label for a user map, else the label.
    std::string GetShownName() const;
    const std::string& GetLabel() const { return m_label; }
    const std::string& GetPath() const { return m_path; }
    bool IsUser() const { return m_user; }

    // The "label" attribute, when present, without a notification.
    void ReadLabel(const TiXmlElement& element);
    void SetLabel(const std::string& label);
    void Notify(std::uint32_t id);
    // GetLabel (15) answers the shown name; other commands are ignored.
    void OnMacro(const CMacro& macro);

    // Replaces the device's actionlists by the map's. A file that is gone
    // or no longer parses leaves the device without any.
    void ApplyTo(CMidiDevice& device) const;

    // A user map before a factory map, then by shown name ignoring case.
    static bool IsBefore(const CMidiMap& a, const CMidiMap& b);

private:
    CMidiManager* m_manager;
    std::string m_label;
    std::string m_path;
    bool m_user;
};
