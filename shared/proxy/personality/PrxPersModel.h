#pragma once
#include "engine/personality/BasePersonalityMode.h"
#include "proxy/Subject.h"
#include "proxy/personality/PrxPersParent.h"

#include <cstdint>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CProxyPersonality;
class CPrxPersChange;
class CPrxPersManufacturer;

// The user interface's mirror of one personality model: label, alias,
// class, pan and tilt ranges, matrix mapping and width, modified flag, and
// its change log. It keeps itself current by asking the engine's model
// whatever a notification names, or everything when the engine's digest
// differs from its own; after a reply changed it, it polls the engine's
// digest about once a second until the two agree (the accumulator is shared
// by all model mirrors). User-interface thread only.
class CPrxPersModel : public CSubject, public CBasePersonalityMode
{
public:
    // The fixture class of a model without a stored one.
    static constexpr uint32_t kNoClass = 18;
    // The notification of a confirmed mirror: the engine's digest agreed.
    static constexpr uint32_t kNotifyConfirmed = 69;

    // Either may be null: without a manufacturer nothing is sent.
    CPrxPersModel(CProxyPersonality* hub, CPrxPersManufacturer* manufacturer);
    // Deletes the change-log mirrors, last first; the observers then hear
    // NOTIFY_RELEASE.
    ~CPrxPersModel() override;

    std::string GetLabel() const { return m_label; }
    const std::string& GetAlias() const { return m_alias; }
    CPrxPersManufacturer* GetManufacturer() const { return m_manufacturer; }
    // The position in the manufacturer mirror, -1 without one.
    int GetIndex() const;
    // The stored class as mirrored (18 when none is set).
    uint32_t GetStoredClass() const { return m_class; }
    float GetAnglePan() const { return m_anglePan; }
    float GetAngleTilt() const { return m_angleTilt; }
    bool GetModified() const { return m_modified; }
    bool IsConfirmationPending() const { return m_confirmationPending; }

    uint32_t GetCountChange() const { return static_cast<uint32_t>(m_changes.size()); }
    // Null for an index outside the list, negative ones included.
    CPrxPersChange* GetChange(int index) const;

    // Index 0 through the manufacturer, index 1 = own position; returns 2
    // (1 without manufacturer, index 1 then unset).
    int FillAddress(CMacro& macro) const;
    // Through the manufacturer to the hub, without undo.
    void Send(const CMacroBatch& batch);

    // A macro the manufacturer mirror routed here.
    void OnMacro(const CMacro& macro);
    // A reply or notification of the model itself (object type 6).
    void OnReply(const CMacro& macro);
    // The confirmation poll.
    void Tick(float seconds);

    // Marks the digest stale once and passes it on to the manufacturer.
    void Invalidate() override;
    // Label, alias, class (unsigned), pan and tilt ranges, then the
    // digests of the change-log entries.
    CDigest ComputeDigest() override;

    static float GetPollAccumulator() { return s_poll; }
    static void ResetPollAccumulator() { s_poll = 0.0f; }

private:
    // What the change-log mirrors need of their model.
    class CChangeOwner : public CPrxPersParent
    {
    public:
        explicit CChangeOwner(CPrxPersModel& model) : m_model(model) {}
        void Send(const CMacroBatch& batch) override { m_model.Send(batch); }
        void Invalidate() override { m_model.Invalidate(); }

    private:
        CPrxPersModel& m_model;
    };

    // Brings the change log to the count; true when it changed.
    bool ResizeChanges(size_t count);
    void DeleteChanges();

    CPrxPersManufacturer* m_manufacturer;
    CProxyPersonality* m_hub;
    CChangeOwner m_changeOwner;
    std::vector<CPrxPersChange*> m_changes;
    std::string m_alias;
    uint32_t m_class = kNoClass;
    float m_anglePan = 180.0f;
    float m_angleTilt = 90.0f;
    bool m_modified = true;
    bool m_confirmationPending = false;
    // No digest reply seen yet: the first one always starts a full refresh.
    bool m_fresh = true;

    static float s_poll;
};
