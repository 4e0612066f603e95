#pragma once
#include "engine/selection/BaseSelection.h"
#include "engine/selection/SelectionSource.h"

class CCuelist;

// The selected cuelists, object type 153. A cuelist is named by its
// position in the cue manager (index 0); the selection steps through the
// cue manager's list and selects all of it.
//
// Engine thread only.
class CSelectionCuelist : public CBaseSelection<CCuelist>
{
public:
    explicit CSelectionCuelist(CEnginePart* parent);

    void OnMacro(const CMacro& macro) override;

    // The cue manager attaches itself when the engine initialises its parts
    // and the selection forgets it when the engine shuts down.
    void Attach(const CSelectionSource<CCuelist>* manager) { m_manager = manager; }
    void Detach() { m_manager = nullptr; }
    const CSelectionSource<CCuelist>* GetManager() const { return m_manager; }

    // Every cuelist of the manager, quietly, then NOTIFY_LIST.
    void SelectAll();
    void Next();
    void Previous();

private:
    CCuelist* Find(int32_t position) const;
    void ReplyIndex(const CMacro& request);

    const CSelectionSource<CCuelist>* m_manager = nullptr;
};
