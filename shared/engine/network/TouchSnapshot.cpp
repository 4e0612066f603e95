/*
 * Copies the touch-panel lists out of the action manager so that they can be read without it, and
 * tells whether such a copy still fits the live lists. Take makes the copy, Shows compares it
 * field by field without building a new one, and ComputeDigests fills the digests from the copied
 * content, so it must run after the lists are complete.
 */
#include "engine/network/TouchSnapshot.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actionlist.h"
#include "utils/actions/ActionNames.h"
#include "utils/digest/DigestBuilder.h"

namespace {

constexpr std::int32_t kTouchSourceKind = 0;

// The confirm flag is left out, so changing it alone gives a different snapshot but the same
// digests.
void FeedAction(CDigestBuilder& builder, const CTouchSnapshot::Action& action)
{
    builder.AddString(action.typeName);
    builder.AddUnsigned(action.colour.GetValue());
    builder.AddString(action.label);
}

} // namespace

CTouchSnapshot CTouchSnapshot::Take(const CActionManager& manager)
{
    CTouchSnapshot snapshot;
    const std::uint32_t count = manager.GetCountOfKind(kTouchSourceKind);
    snapshot.lists.reserve(count);
    for (std::uint32_t n = 0; n < count; ++n) {
        const CActionlist* source = manager.GetActionlistOfKind(kTouchSourceKind, n);
        // Missing lists and actions leave no gap in the copy. Shows has to skip them in the same
        // way, or it would compare the wrong pairs.
        if (!source)
            continue;
        List list;
        list.label = source->GetLabel();
        list.enabled = source->GetEnabled();
        for (std::uint32_t p = 0; p < source->GetPageCount(); ++p)
            list.pages.push_back(source->GetPageLabel(p));
        const std::uint32_t actions = source->GetActionCount();
        list.actions.reserve(actions);
        for (std::uint32_t a = 0; a < actions; ++a) {
            const CAction* action = source->GetAction(static_cast<std::int32_t>(a));
            if (!action)
                continue;
            list.actions.push_back({action->GetLabel(), ActionTouchTypeName(action->GetType()), action->GetType(),
                                    action->GetColour(), action->GetConfirm()});
        }
        snapshot.lists.push_back(std::move(list));
    }
    return snapshot;
}

bool CTouchSnapshot::Shows(const CActionManager& manager) const
{
    const std::uint32_t count = manager.GetCountOfKind(kTouchSourceKind);
    // Counts the copied lists matched so far. It runs apart from n, which also passes over missing
    // lists.
    std::size_t held = 0;
    for (std::uint32_t n = 0; n < count; ++n) {
        const CActionlist* source = manager.GetActionlistOfKind(kTouchSourceKind, n);
        if (!source)
            continue;
        // The manager has more lists than the copy; the reverse case is caught by the last
        // comparison, after the loop.
        if (held == lists.size())
            return false;
        const List& list = lists[held++];
        if (list.label != source->GetLabel() || list.enabled != source->GetEnabled() ||
            list.pages.size() != source->GetPageCount())
            return false;
        for (std::uint32_t p = 0; p < source->GetPageCount(); ++p)
            if (list.pages[p] != source->GetPageLabel(p))
                return false;
        std::size_t shown = 0;
        const std::uint32_t actions = source->GetActionCount();
        for (std::uint32_t a = 0; a < actions; ++a) {
            const CAction* action = source->GetAction(static_cast<std::int32_t>(a));
            if (!action)
                continue;
            if (shown == list.actions.size())
                return false;
            const Action& copy = list.actions[shown++];
            if (copy.type != action->GetType() || copy.confirm != action->GetConfirm() ||
                !copy.colour.Equals(action->GetColour()) || copy.label != action->GetLabel())
                return false;
        }
        // The live list ran out first, so actions were removed from its end.
        if (shown != list.actions.size())
            return false;
    }
    return held == lists.size();
}

void CTouchSnapshot::ComputeDigests()
{
    CDigestBuilder all;
    for (List& list : lists) {
        CDigestBuilder own;
        own.AddString(list.label);
        for (const std::string& page : list.pages)
            own.AddString(page);
        // The overall digest takes list labels and actions but no page labels: renaming a page
        // changes the digest of its list and leaves the overall one as it was. The enabled flag
        // enters neither.
        all.AddString(list.label);
        for (const Action& action : list.actions) {
            FeedAction(own, action);
            FeedAction(all, action);
        }
        list.digest = own.GetDigest();
    }
    digest = all.GetDigest();
}
