#pragma once
#include "engine/selection/BaseSelection.h"
#include "engine/selection/PlaybackSource.h"

class CPlayback;

// The selected playbacks, object type 149. Add, Remove and Toggle name a
// playback by its kind (index 0) and its number, bank × 8 + position
// (index 1); Set names it by kind, bank and position (indexes 0, 1, 2).
// Playbacks are not stepped through nor selected all at once.
//
// Engine thread only.
class CSelectionPlayback : public CBaseSelection<CPlayback>
{
public:
    explicit CSelectionPlayback(CEnginePart* parent);

    void OnMacro(const CMacro& macro) override;

    // The playback manager attaches itself when the engine initialises its
    // parts.
    void Attach(const CPlaybackSource* manager) { m_manager = manager; }
    const CPlaybackSource* GetManager() const { return m_manager; }

    // Appends an absent playback; then reports the count, except for an
    // appended one when quiet without always, or a present one without always.
    void AddPlayback(CPlayback* playback, bool quiet, bool always) { Add(playback, quiet, always); }

private:
    friend struct SelectionCommands;

    // By kind and number; null for a negative number or a missing playback.
    CPlayback* FindByNumber(int32_t kind, int32_t number) const;
    CPlayback* Named(const CMacro& macro, int32_t command) const;
    void ReplyIndex(const CMacro& request);

    const CPlaybackSource* m_manager = nullptr;
};
