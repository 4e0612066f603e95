#pragma once
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/selection/BaseSelection.h"
#include "engine/selection/SelectionCommands.h"
#include "engine/selection/SelectionSource.h"
#include "engine/vocabulary/Command.h"

#include <cstdint>

// A selection whose items are named by their position in the list of the
// part that owns them (index 0): the selection commands, selecting all of
// the owner's list and stepping through it. `Self` is the selection itself,
// whose Add, Remove, Toggle and Set the commands use, so that a selection
// may report its changes its own way.
//
// Engine thread only.
template <class T, class Self>
class CSourcedSelection : public CBaseSelection<T>
{
public:
    CSourcedSelection(CEnginePart* parent, int32_t objectType)
        : CBaseSelection<T>(parent, objectType)
    {
    }

    void OnMacro(const CMacro& macro) override { SelectionCommands::Answer(static_cast<Self&>(*this), macro); }

    // The owner attaches itself when the engine initialises its parts and
    // the selection forgets it when the engine shuts down.
    void Attach(const CSelectionSource<T>* manager) { m_manager = manager; }
    void Detach() { m_manager = nullptr; }
    const CSelectionSource<T>* GetManager() const { return m_manager; }

    // Every item of the owner, quietly, then NOTIFY_LIST.
    void SelectAll()
    {
        if (m_manager)
            this->SelectAllOf(static_cast<Self&>(*this), *m_manager);
    }

    void Next()
    {
        if (m_manager)
            this->StepThrough(static_cast<Self&>(*this), *m_manager, true);
    }

    void Previous()
    {
        if (m_manager)
            this->StepThrough(static_cast<Self&>(*this), *m_manager, false);
    }

protected:
    friend struct SelectionCommands;

    T* Find(int32_t position) const { return m_manager ? m_manager->GetItem(position) : nullptr; }

    // The selection commands: an item is named by its position in the
    // owner's list (index 0); Clear sends NOTIFY_LIST, and Set of an item
    // nothing names empties the selection and reports 0.
    T* Named(const CMacro& macro, int32_t) const { return Find(macro.GetIndex0()); }
    void ClearByCommand() { static_cast<Self&>(*this).Clear(); }
    void SetByCommand(T* item) { static_cast<Self&>(*this).Set(item); }
    void SelectAllByCommand(const CMacro&) { SelectAll(); }
    void StepByCommand(const CMacro&, bool next)
    {
        if (next)
            Next();
        else
            Previous();
    }

    // The owner's index of the selected item at index 0, in index 1.
    void ReplyIndex(const CMacro& request)
    {
        T* item = this->GetItem(request.GetIndex0());
        if (!item)
            return;
        CMacro reply = request;
        reply.ClearValues();
        reply.SetIndex1(m_manager ? m_manager->GetItemIndex(item) : -1);
        CMacroBatch batch;
        batch.Add(reply);
        this->SendBatch(batch);
    }

    const CSelectionSource<T>* m_manager = nullptr;
};
