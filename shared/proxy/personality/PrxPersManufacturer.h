#pragma once
#include "proxy/Subject.h"

#include <cstdint>
#include <string>
#include <vector>

class CMacro;
class CMacroBatch;
class CObserver;
class CProxyPersonality;
class CPrxPersManager;
class CPrxPersModel;
class CWatchSet;

// The user interface's mirror of one engine manufacturer library: label,
// load state, user flag, modified flag, and one model mirror per model once
// the engine has the models loaded. Its index is its position in the
// manager mirror. When the engine's digest differs from its own it asks for
// everything again and polls the engine's digest about once a second; once
// the two agree it has the engine's fixtures of this manufacturer announce
// their personality again. User-interface thread only.
class CPrxPersManufacturer : public CSubject
{
public:
    // The hub may be null: nothing is sent. Without a manager given, the
    // hub's manager mirror is taken.
    explicit CPrxPersManufacturer(CProxyPersonality* hub, CPrxPersManager* manager = nullptr);
    // Deletes the model mirrors, last first, each out of the list before it
    // goes; the observers then hear NOTIFY_RELEASE.
    ~CPrxPersManufacturer() override;

    std::string GetLabel() const { return m_label; }
    int32_t GetState() const { return m_state; }
    bool GetUser() const { return m_user; }
    bool GetModified() const { return m_modified; }
    bool IsResyncPending() const { return m_resyncPending; }
    // The position in the manager mirror; -1 when not listed or without one.
    int GetIndex() const;
    CPrxPersManager* GetManager() const { return m_manager; }
    CProxyPersonality* GetHub() const { return m_hub; }

    uint32_t GetCountModel() const { return static_cast<uint32_t>(m_models.size()); }
    // Null for an index outside the list, negative ones included.
    CPrxPersModel* GetModel(int index) const;
    // Watch set: every model of the manufacturer.
    void ObserveModels(CObserver* area, CWatchSet* set);
    int GetModelIndex(const CPrxPersModel* model) const;
    // The first model whose label equals the name under CompareNoCase.
    CPrxPersModel* FindModel(const std::string& name) const;
    // The type-ahead search: the first model whose label is not less than
    // the text under CompareNoCase, else the last model; null without any.
    CPrxPersModel* FindModelFrom(const std::string& text) const;

    // Writes the index into index 0; returns the next free index level (1).
    int FillAddress(CMacro& macro) const;
    // Hands a batch to the hub; nothing without one.
    void Send(const CMacroBatch& batch);
    // Asks the engine to load the models in the background.
    void Load();
    // The mirror stands for another engine manufacturer now: state 0, not a
    // user library, no models, each change notified; then asks the engine
    // for its initial information. Label, modified flag and a pending
    // resync stay.
    void Reset();

    // A macro the manager mirror routed here: type 4 is handled here, the
    // types below a model go to the model at index 1.
    void Receive(const CMacro& macro);
    // Ticks the models and sends their confirmation polls in one batch;
    // while a resync is pending, polls the engine's
    // digest about once a second (the accumulator is shared by all
    // manufacturer mirrors).
    void Tick(float seconds);
    // A model's confirmation or this mirror's resync became pending: the
    // next ticks walk this mirror again, until nothing is pending.
    void WakePolls();
    bool HasPollsDue() const { return m_pollsDue; }

    // Marks the digest stale once and passes it on to the manager.
    void Invalidate() override;
    // Label, user flag as 0 or 1, then the digest of every model.
    CDigest ComputeDigest() override;

    // The poll accumulator shared by every manufacturer mirror, in seconds.
    static float GetPollAccumulator() { return s_poll; }
    static void ResetPollAccumulator() { s_poll = 0.0f; }

private:
    void OnMacro(const CMacro& macro);
    void DeleteModels();

    std::vector<CPrxPersModel*> m_models;
    std::string m_label;
    CProxyPersonality* m_hub;
    CPrxPersManager* m_manager;
    int32_t m_state = 0;
    bool m_user = false;
    bool m_modified = true;
    bool m_resyncPending = false;
    bool m_pollsDue = false;
    // No digest reply seen yet: the first one always starts a full refresh.
    bool m_refreshOnDigest = true;

    static float s_poll;
};
