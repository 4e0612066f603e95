#pragma once
#include "proxy/Subject.h"

#include <cstdint>
#include <set>
#include <vector>

class CMacro;
class CMacroBatch;
class CPrxGoboManager;
class CPrxPersMode;
class CPrxPersWheel;
class CProxyPersonality;

// The user interface's mirror of one sub-fixture of a model or of a mode: its
// wheels as wheel mirrors and the set of DMX channel offsets they use. It
// keeps itself equal to the engine's sub-fixture by counts and digests. The
// mode mirror, and the model mirror through it, derive from it.
// User-interface thread only.
class CPrxPersSub : public CSubject
{
public:
    // A sub-fixture of a mode (object type 16) when a mode is given, else of
    // the model (12). The model mirror is passed as the mode mirror it
    // derives from. The hub may be null: new wheels then have no gobo
    // library.
    CPrxPersSub(CProxyPersonality* hub, CPrxPersMode* model, CPrxPersMode* mode = nullptr);
    ~CPrxPersSub() override;

    CPrxPersWheel* GetWheel(int index) const;
    virtual int GetCountWheel() const { return static_cast<int>(m_wheels.size()); }
    virtual int GetCountWheelOfPart(uint32_t part) const;
    CPrxPersWheel* FindWheelByPart(uint32_t part, uint32_t instance) const;
    CPrxPersWheel* FindWheel(uint32_t feature) const;
    int IndexOfWheel(const CPrxPersWheel* wheel) const;

    CPrxPersMode* GetModel() const { return m_model; }
    CPrxPersMode* GetMode() const { return m_mode; }
    CProxyPersonality* GetHub() const { return m_hub; }
    int32_t GetObjectType() const { return m_objectType; }
    // The position among the mode's sub-fixtures, else among the model's
    // own; -1 when neither lists it.
    virtual int GetIndex() const;

    virtual bool SupportsFeature(uint32_t feature) const;
    bool HasColourMix() const;
    bool HasRgbMix() const;
    bool HasCmyMix() const;
    int GetCountColourSlot() const;

    // The channel offsets in use, recalculated first when stale.
    std::set<uint32_t> GetChannelSet();
    // The highest channel offset in use, recalculated first when stale.
    virtual uint32_t GetCountChannel();
    virtual void InvalidateCountChannel();

    // Writes the address path; returns the next free index level.
    virtual int FillAddress(CMacro& macro) const;
    // Passes a batch of requests on toward the engine.
    virtual void Send(const CMacroBatch& batch);

    // Every macro of the sub-fixture's address and below it.
    virtual void OnMacro(const CMacro& macro);

    // The next digest reply starts a full refresh whatever it holds.
    void ExpectRefresh() { m_refreshOnDigest = true; }

    void Invalidate() override;
    // The wheels' digests in order.
    CDigest ComputeDigest() override;

protected:
    // For the mode and model mirrors: their own object type.
    CPrxPersSub(CProxyPersonality* hub, CPrxPersMode* model, CPrxPersMode* mode, int32_t objectType);

    virtual void OnReply(const CMacro& macro);
    virtual void CalculateCountChannel();

    CPrxGoboManager* GetGoboManager() const;
    // Brings the wheel mirrors to an engine count, last first, and asks
    // every wheel for its digest. True when the list changed.
    bool BringWheelsToCount(uint32_t count, CMacroBatch& batch);
    // Sends the batch when it holds anything.
    void SendIfAny(const CMacroBatch& batch);
    // Takes the digest reply's word: true when the mirror must refresh.
    bool NeedsRefresh(const CMacro& reply);
    void ReplaceChannelSet(std::set<uint32_t>&& channels);

    std::vector<CPrxPersWheel*> m_wheels;
    CProxyPersonality* m_hub;
    CPrxPersMode* m_model;
    bool m_channelsStale = true;
    uint32_t m_channelFigure = 0;
    std::set<uint32_t> m_channels;
    int32_t m_objectType;
    CPrxPersMode* m_mode;
    bool m_refreshOnDigest = true;
};
