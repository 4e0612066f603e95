#pragma once

class CEnginePart;
class CSelectionAction;
class CSelectionActionTask;
class CSelectionActionlist;

// The selections of actionlists, actions and tasks together, as show
// control reaches them while it makes and destroys its objects: a new
// actionlist, action (of a list or a cue) or task becomes the whole
// selection of its kind, and one that goes leaves it. Missing selections
// and parts of other kinds are skipped.
//
// Engine thread only.
struct CShowControlSelections
{
    CSelectionActionlist* actionlists = nullptr;
    CSelectionAction* actions = nullptr;
    CSelectionActionTask* tasks = nullptr;

    void Select(CEnginePart* item) const;
    void Deselect(CEnginePart* item) const;
};
