#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CAction;
class CActionlist;
class CActionTrigger;
class CArgument;
class CEngine;
class COptions;
struct CActionLinks;

// The desk's built-in OSC remote control: fixed OSC addresses that work the
// remote-panel dashboards, and the dashboards' changes sent back as OSC
// messages to the options' OSC destinations. It is made of ordinary
// actionlists of its own: twelve incoming lists of source kind OSC whose
// actions each match one address and run one dashboard task, then twelve
// outgoing lists, one per dashboard source kind, whose actions each match
// one dashboard event and run OSC tasks. The lists are built once, never
// saved, shown or reachable by macros, and use the action manager's links.
//
// The option "osc_mapping" switches it: off, Dispatch does nothing, so no
// message works a dashboard and no change is sent out.
//
// Engine thread only.
class COscMapping
{
public:
    static constexpr std::int32_t kOscSource = 8;
    static constexpr std::size_t kIncomingListCount = 12;

    explicit COscMapping(CEngine* engine);
    // The lists still held go, the last first. The engine clears the mapping
    // first, while the action manager whose links the lists use still exists.
    ~COscMapping();
    COscMapping(const COscMapping&) = delete;
    COscMapping& operator=(const COscMapping&) = delete;

    // Builds the 24 lists. Every dashboard must exist by now; the action
    // manager's links may be filled later.
    void Init();
    // Hands the event to every list of the source kind, in order, at depth
    // 0. A message of the OSC source goes straight to the action of its
    // address. Nothing while the option is off or after Clear.
    void Dispatch(std::int32_t sourceKind, const CActionTrigger& trigger, const CArgument& value);
    // Whether a list of the kind would take events now.
    bool Listens(std::int32_t sourceKind) const;
    void Tick(double seconds);
    // Deletes every list, the last first.
    void Clear();
    // Appends to the list one incoming action for the address with one task
    // of the kind and feature under Control; null when none could be made.
    CAction* AddAddressAction(CActionlist* list, const std::string& address, std::int32_t kind,
                              std::int32_t feature);

    // The option; on without an options part.
    bool IsOn() const;
    std::size_t GetListCount() const { return m_lists.size(); }
    CActionlist* GetList(std::size_t index) const
    {
        return index < m_lists.size() ? m_lists[index].get() : nullptr;
    }

private:
    struct CIndexed
    {
        CActionlist* list;
        CAction* action;
    };

    CActionlist* NewList(std::int32_t sourceKind, const char* label);
    // One incoming action: the address's trigger and a task of the kind,
    // with the identifier set before the feature and the first argument
    // after the function where given (a negative number sets none).
    CAction* AddIncoming(CActionlist* list, const std::string& address, std::int32_t kind, std::int32_t feature,
                         std::int32_t function, std::int64_t identifier, std::int64_t argument1);
    // One outgoing action for the event type (with the index as trigger
    // value when it is not negative) sending to each address in turn.
    CAction* AddOutgoing(CActionlist* list, std::int32_t type, std::int64_t index, std::int32_t feature,
                         const std::vector<std::string>& addresses);
    void BuildIncoming();
    void BuildOutgoing();
    void BuildIndex();

    CEngine* m_engine;
    COptions* m_options = nullptr;
    const CActionLinks* m_links = nullptr;
    std::vector<std::unique_ptr<CActionlist>> m_lists;
    // The incoming actions by the address their trigger matches.
    std::unordered_map<std::string, std::vector<CIndexed>> m_byAddress;
};
