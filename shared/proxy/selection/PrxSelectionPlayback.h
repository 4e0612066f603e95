#pragma once
#include "proxy/selection/PrxSelection.h"
#include "proxy/selection/PrxSelectionSources.h"

// The mirror of the playback selection, object type 149. Set names a
// playback by kind, bank and position (indexes 0, 1, 2); Add, Remove and
// Toggle by kind (index 0) and number, bank × 8 + position (index 1), as the
// engine reads them. Answers name kind, bank and position in indexes 1 to 3.
class CPrxSelectionPlayback : public CPrxSelection<CPrxPlayback>
{
public:
    static constexpr int32_t kPlaybacksPerBank = 8;

    explicit CPrxSelectionPlayback(CProxy* hub);

    // The playback-manager proxy attaches itself; without it no answer
    // resolves and nothing can be named.
    void SetSource(const CPrxPlaybackSource* source) { m_source = source; }

    // Asks the engine to clear the selection and empties the list at once
    // (NOTIFY_LIST when it held playbacks), so that a reader in the same
    // frame already sees no playback.
    void Clear() { ClearAll(); }

protected:
    CPrxPlayback* Resolve(const CMacro& answer) const override;
    bool Address(CPrxPlayback* item, int32_t command, CMacro& request) const override;
    CSubject* SubjectOf(CPrxPlayback* item) const override;

private:
    const CPrxPlaybackSource* m_source = nullptr;
};
