#pragma once
#include "utils/colour/ColourRgba.h"
#include "utils/digest/Digest.h"

#include <cstdint>
#include <string>
#include <vector>

class CActionManager;

// What the touch-panel protocol reads of the touch-panel actionlists (those
// of source kind 0), copied on the engine thread so that the network thread
// answers from it while the engine changes the lists. A new copy with a new
// generation is published after every change, and only then.
class CTouchSnapshot
{
public:
    struct Action
    {
        std::string label;
        std::string typeName;
        // The action's type, of which typeName is the name.
        std::int32_t type = 0;
        CColourRgba colour;
        bool confirm = false;

        bool operator==(const Action& other) const
        {
            return label == other.label && typeName == other.typeName && colour.Equals(other.colour) &&
                   confirm == other.confirm;
        }
    };
    struct List
    {
        std::string label;
        bool enabled = true;
        std::vector<std::string> pages;
        std::vector<Action> actions;
        // SHA-1 over the label, the page labels and, per action, its type
        // name, its colour as the decimal text of the packed value and its
        // label.
        CDigest digest;

        bool operator==(const List& other) const
        {
            return label == other.label && enabled == other.enabled && pages == other.pages &&
                   actions == other.actions;
        }
    };

    // The touch-panel lists of the manager as they are now, digests not yet
    // computed.
    static CTouchSnapshot Take(const CActionManager& manager);

    // Whether the manager's touch-panel lists are still what this copy
    // holds: compared in place, nothing copied, so that a tick where
    // nothing changed costs one walk over the lists.
    bool Shows(const CActionManager& manager) const;

    // Computes the list digests and the touch digest: SHA-1 over each list's
    // label and then, per action, its type name, decimal colour and label.
    void ComputeDigests();

    // Same lists, labels, flags and actions (digests and generation aside).
    bool SameContent(const CTouchSnapshot& other) const { return lists == other.lists; }

    std::uint64_t generation = 0;
    std::vector<List> lists;
    CDigest digest;
};
