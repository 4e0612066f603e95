#pragma once
#include "engine/EnginePart.h"
#include "engine/Macro.h"
#include "engine/universes/BaseUniverse.h"
#include "engine/universes/UniverseSnapshot.h"
#include "engine/units/UnitOwner.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CUniverseManager;
class CVessaPorts;
class TiXmlElement;

// One DMX universe on the engine side: 512 levels the fixtures write and the
// controllers and network outputs read, the occupancy counts of the patch,
// and the universe settings. Known everywhere by its position in the
// universe manager's list, which alone creates and deletes universes.
//
// Engine thread only. The network outputs read the snapshot the manager
// publishes, never a universe.
class CUniverse : public CEnginePart, public CBaseUniverse
{
public:
    // The report numbers that have no name in the vocabulary.
    static constexpr int32_t kCommandGetSacnUniverse = 645;
    static constexpr int32_t kCommandSetSacnUniverse = 646;
    static constexpr int32_t kCommandSetSacnEnabled = 503;
    static constexpr uint32_t kNotifyLevel = 1200;
    static constexpr uint32_t kNotifyOccupancy = 72;
    static constexpr uint32_t kNotifyArtNetDestination = 207;
    static constexpr int32_t kOccupancyImageWidth = 128;
    // Value true or false: whether the user interface's mirror wants the
    // level reports (see SetLevelsMirrored).
    static constexpr int32_t kCommandMirrorLevels = 900;

    explicit CUniverse(CUniverseManager& owner);
    // With master on, clears the master flag of the connection's controller port first.
    ~CUniverse() override;

    void OnMacro(const CMacro& macro) override;

    // Each does nothing for the value it holds; otherwise stores it, reports
    // it and marks the universe modified.
    void SetLabel(const std::string& label);
    // The label of a universe being created, without a report.
    void Name(const std::string& label);
    void SetArtNetEnabled(bool enabled);
    void SetSacnEnabled(bool enabled);
    void SetSacnUniverse(int32_t universe);
    // The manager then checks every universe's sub-universe again.
    void SetArtNetSubnet(uint8_t subnet);
    // Hands the flag to the controller port.
    void SetMaster(bool master);
    // Equal means the same octets and port.
    void SetArtNetDestination(const CIpAddress& destination);
    // Clears the master flag of the old port, stores the address when it
    // differs (reported and marked unless silent), then resolves the controller.
    void SetConnection(const CUniverseAddress& connection, bool silent);
    // Kept by the manager; reported, never marks the universe modified.
    void SetSubnetValid(bool valid);
    // While the user interface's mirror has nobody to show the levels to,
    // no level report is made: a played show changes every universe at every
    // tick. The changed channels are still gathered. Asked for again, the
    // next tick reports all 512 levels, so that a mirror that missed any
    // report (or was made meanwhile) holds them all. Reported from the start.
    void SetLevelsMirrored(bool mirrored);
    bool AreLevelsMirrored() const { return m_levelsMirrored; }

    // Channel indexes 0..511; others are ignored and read 0.
    void SetLevel(int32_t channel, uint8_t level);
    // The levels at first channel index `start` plus each offset (its low
    // 16 bits; a negative one is left out), in their order, as one SetLevel
    // each would set them.
    void SetLevels(int32_t start, const CUnitOwner::SChannel* channels, size_t count);
    uint8_t GetLevel(int32_t channel) const;
    // Copies the 512 levels and returns 512.
    uint32_t CopyLevels(uint8_t* levels) const;
    const std::array<uint8_t, kDmxChannelCount>& GetLevels() const { return m_levels; }
    const std::array<uint8_t, kDmxChannelCount>& GetOccupancy() const { return m_occupancy; }
    // Counts again how many patched fixtures cover each channel; reports 72
    // when the counts changed.
    void RefreshOccupancy();

    // Once per engine tick: sends the level report of the tick and hands the
    // levels to the controller after a change.
    //
    // The levels changed within one tick travel as one notification 1200:
    // index 0 = position, index 1 = the first changed channel index, index 2
    // = the number of channels from it to the last changed one, and the
    // second value an "Image" of 128 x 1 pixels holding all 512 levels, pixel
    // i the levels of channels 4i..4i+3 from its lowest byte up (as the
    // occupancy image). The proxy mirrors the levels of that range and tells
    // its observers 1200 + channel for each of them. With the output held
    // the levels wait before they go to a controller. position: the
    // universe's place in its manager's list, the index its reports carry.
    void Tick(int32_t position, bool holdOutput = false);
    // The 512 levels packed four to a pixel, lowest byte first.
    static CQuorvixImage PackChannels(const std::array<uint8_t, kDmxChannelCount>& channels);
    // The same into the image, which becomes 128 x 1; one of that size keeps its buffer.
    static void PackChannels(const std::array<uint8_t, kDmxChannelCount>& channels, CQuorvixImage& into);
    // Looks the controller of the connection up again and gives it the master flag.
    void ResolveController();
    void ForgetController() { m_controller = nullptr; }
    CVessaPorts* GetController() const { return m_controller; }

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool IsHandOverPending() const { return m_handOverPending; }
    // The position in the manager's list; -1 when not in it.
    int32_t GetIndex() const;

    void ReadXml(const TiXmlElement& element);
    void WriteXml(TiXmlElement& element) const;
    // What the network outputs take of the universe, written over the
    // entry; false, writing nothing, when the entry holds it already.
    // levelsHeld: the entry is known to hold the levels, which are then not
    // compared again.
    bool FillOutput(CUniverseOutput& output, bool levelsHeld = false) const;
    // The mark the manager gave the levels when it last published them; 0
    // from any change of a level on, until it marks them again.
    uint64_t GetLevelsMark() const { return m_levelsMark; }
    void SetLevelsMark(uint64_t mark) { m_levelsMark = mark; }

    // "a.b.c.d" read into four octets: each part split at "." and ":" read as
    // a signed decimal, its low 8 bits taken; reading stops at the fourth
    // octet, the end or the first part that is no number. The port is kept.
    static void ParseDottedQuad(const std::string& text, CIpAddress& address);

private:
    // Stores the controller found for the connection, unless it was forgotten meanwhile.
    void Admit(CVessaPorts* found);
    void SendMasterFlag(bool master);
    void Report(int32_t command, const CArgument& value);
    void SendLevelReports(int32_t position);
    CMacro MakeReply(const CMacro& request, const CArgument& value) const;

    CUniverseManager& m_owner;
    std::array<uint8_t, kDmxChannelCount> m_levels{};
    std::array<uint8_t, kDmxChannelCount> m_occupancy{};
    // The range of channels changed since the levels were last reported; empty when first > last.
    int32_t m_changedFirst = static_cast<int32_t>(kDmxChannelCount);
    int32_t m_changedLast = -1;
    uint64_t m_levelsMark = 0;
    // The packed levels, kept from one report to the next so that their
    // buffer is made once.
    CQuorvixImage m_packedLevels;
    CVessaPorts* m_controller = nullptr;
    bool m_levelsMirrored = true;
    bool m_modified = false;
    bool m_handOverPending = true;
};
