#pragma once
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/selection/BaseSelection.h"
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

    void OnMacro(const CMacro& macro) override
    {
        Self& self = static_cast<Self&>(*this);
        switch (macro.GetCommand()) {
        case ECommand::GetCount:
            this->ReplyCount(macro);
            break;
        case ECommand::Clear:
            self.Clear();
            break;
        case ECommand::Add:
            self.Add(Find(macro.GetIndex0()));
            break;
        case ECommand::Remove:
            self.Remove(Find(macro.GetIndex0()));
            break;
        case ECommand::All:
            SelectAll();
            break;
        case ECommand::Previous:
            Previous();
            break;
        case ECommand::Next:
            Next();
            break;
        case ECommand::Set:
            self.Set(Find(macro.GetIndex0()));
            break;
        case ECommand::Toggle:
            self.Toggle(Find(macro.GetIndex0()));
            break;
        case ECommand::ccGetIndex:
            ReplyIndex(macro);
            break;
        default:
            break;
        }
    }

    // The owner attaches itself when the engine initialises its parts and
    // the selection forgets it when the engine shuts down.
    void Attach(const CSelectionSource<T>* manager) { m_manager = manager; }
    void Detach() { m_manager = nullptr; }
    const CSelectionSource<T>* GetManager() const { return m_manager; }

    // Every item of the owner, quietly, then NOTIFY_LIST.
    void SelectAll()
    {
        if (!m_manager)
            return;
        this->m_items.clear();
        const int32_t count = m_manager->GetCount();
        for (int32_t position = 0; position < count; ++position)
            static_cast<Self&>(*this).Add(m_manager->GetItem(position), true);
        this->NotifyList();
    }

    void Next()
    {
        if (!m_manager)
            return;
        if (T* chosen = SelectionStep::Next(this->m_items, *m_manager))
            static_cast<Self&>(*this).Set(chosen);
    }

    void Previous()
    {
        if (!m_manager)
            return;
        if (T* chosen = SelectionStep::Previous(this->m_items, *m_manager))
            static_cast<Self&>(*this).Set(chosen);
    }

protected:
    T* Find(int32_t position) const { return m_manager ? m_manager->GetItem(position) : nullptr; }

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
