#pragma once
#include "gui/windows/actions/DialogActionlist.h"

// Chooses an action by its list's label, " - " and its own label, the
// value of a task argument that names an action: the lists on the left,
// the chosen list's actions on the right. Choosing another list takes the
// action away; a double click on an action takes it at once.
class CDialogAction : public CDialogActionlist
{
public:
    CDialogAction(CArea2* parent, CProxyStagorin* hub);

    // Splits the text at its first " - " into the list's and the action's
    // labels; a text without it chooses nothing, an action label the list
    // lacks only the list.
    void SetChosenText(const std::string& text);
    // The chosen action's list label, " - " and its label; empty with none.
    std::string GetChosenText() const;

    CPrxAction* GetChosenAction() const { return m_action; }
    CAreaGrid* GetActionGrid() const { return m_actionGrid; }
};
