#pragma once
#include "engine/universes/BaseUniverse.h"
#include "engine/universes/UniverseSnapshot.h"
#include "proxy/LabelledObject.h"
#include "proxy/Subject.h"
#include "utils/argument/Argument.h"

#include <array>
#include <cstdint>
#include <string>

class CArgument;
class CMacro;
class CMacroBatch;
class CPrxUniverseManager;

// The user interface's mirror of one engine universe: its settings, its
// 512 levels and the occupancy counts of the patch. The mirror follows the
// engine's reports only; its setters send the change with the macro that
// reverses it, as one undo step, and leave the mirrored value as it is
// until the engine reports the new one.
//
// Observers hear NOTIFY_LABEL for the label, 67 for the connection, 207 for
// the Art-Net destination, 208 for the sub-universe, NOTIFY_ENABLED for
// either switch, 301 for the sACN universe, 177 for master, 112 for the
// subnet-valid flag and 1200 + channel for every level the engine reports,
// changed or not.
//
// Without observers a level report is only kept, as the engine's shared
// image, and read out when a reader asks for a level or an observer is there
// for the next report: a desk playing a show sends one a tick per universe,
// and most of them are never looked at. So at a report nobody observes, the
// mirror asks the engine to stop them (kCommandMirrorLevels, false). An
// observer that arrives then asks for them again, and so does the first
// level read without an observer, from which on they are never stopped; the
// engine then reports all 512 levels at its next tick. When its list of
// universes changes, the engine lets every universe report again.
//
// User-interface thread only.
class CPrxUniverse : public CSubject, public CBaseUniverse, public CLabelledObject
{
public:
    static constexpr uint32_t kNotifyConnection = 67;
    static constexpr uint32_t kNotifyArtNetDestination = 207;
    static constexpr uint32_t kNotifyArtNetSubnet = 208;
    static constexpr uint32_t kNotifySacnUniverse = 301;
    static constexpr uint32_t kNotifyMaster = 177;
    static constexpr uint32_t kNotifySubnetValid = 112;
    static constexpr uint32_t kNotifyOccupancy = 72;
    static constexpr uint32_t kNotifyLevel = 1200;
    static constexpr int32_t kCommandGetSacnUniverse = 645;
    static constexpr int32_t kCommandSetSacnUniverse = 646;
    static constexpr int32_t kCommandSetSacnEnabled = 503;
    static constexpr int32_t kImageWidth = 128;
    static constexpr int32_t kCommandMirrorLevels = 900;

    explicit CPrxUniverse(CPrxUniverseManager* owner);
    ~CPrxUniverse() override;

    void OnMacro(const CMacro& macro);
    void Attach(CObserver* observer) override;

    // The position in the owner's list, -1 without owner.
    int32_t GetIndex() const;
    // 0 above channel index 511.
    uint8_t GetLevel(uint32_t channel) const;
    uint8_t GetOccupancy(uint32_t channel) const;
    // Whether count channels from the start channel (1-based) lie within the
    // universe and none of them is patched more than once.
    bool IsRangeFree(uint32_t startChannel, uint32_t count) const;

    std::string GetLabel() const override { return CBaseUniverse::GetLabel(); }
    void SetLabel(const std::string& label) override;
    void SetConnection(const CUniverseAddress& connection);
    void SetArtNetDestination(const CIpAddress& destination);
    void SetArtNetSubnet(uint8_t subnet);
    void SetArtNetEnabled(bool enabled);
    void SetSacnUniverse(uint32_t universe);
    void SetSacnEnabled(bool enabled);
    void SetMaster(bool master);

    // Appends to the batch's undo list the macros that give a universe
    // re-added at this one's position its settings back: label, connection,
    // Art-Net destination, sub-universe and switch, sACN universe and switch,
    // and master.
    void AddRestoreMacros(CMacroBatch& batch) const;

    // The owner lets go of the universe before it deletes it.
    void ForgetOwner() { m_owner = nullptr; }

private:
    void OnNotification(const CMacro& macro);
    void OnReport(const CMacro& macro);
    // Mirrors the levels of the range the engine reports and tells the
    // observers of each; without observers the report is kept for later.
    void StoreLevels(const CMacro& macro);
    // Reads the kept level report, if any, into the levels and lets it go.
    void ApplyKeptLevels() const;
    // Asks the engine for the level reports, or to stop them.
    void MirrorLevels(bool mirrored) const;
    void StoreOccupancy(const CArgument& value);
    // The change of one setting and its reverse, as one undo step.
    void SendChange(int32_t command, const CArgument& value, const CArgument& old);
    CMacro Addressed(int32_t command, const CArgument& value) const;

    CPrxUniverseManager* m_owner;
    // Read out of the kept report on first use, hence mutable.
    mutable std::array<uint8_t, kDmxChannelCount> m_levels{};
    // The last level report no one has read yet (its image shared with the
    // engine's report, not copied) and its channel range; none while
    // m_keptFirst > m_keptLast.
    mutable CArgument m_keptLevels;
    mutable int32_t m_keptFirst = 0;
    mutable int32_t m_keptLast = -1;
    // Whether this mirror asked the engine to stop the level reports, and
    // whether a level was read without an observer (the reports then stay).
    mutable bool m_levelsStopped = false;
    mutable bool m_levelsRead = false;
    std::array<uint8_t, kDmxChannelCount> m_occupancy{};
};
