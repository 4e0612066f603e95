#include "proxy/cues/PrxCueManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/cues/CueManagerCommands.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/ProxyCue.h"
#include "proxy/WatchSetFill.h"
#include "proxy/cues/PrxClipCuelist.h"
#include "proxy/cues/PrxCue.h"
#include "proxy/cues/PrxCueStream.h"
#include "proxy/cues/PrxCueTarget.h"
#include "proxy/cues/PrxCuelist.h"
#include "proxy/cues/PrxCuelistHolders.h"
#include "proxy/playbacks/PrxPlayback.h"
#include "proxy/playbacks/PrxPlaybackBank.h"
#include "proxy/playbacks/PrxPlaybackManager.h"
#include "utils/argument/Argument.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <utility>

namespace {

// The engine names a removed cuelist at index 0.
constexpr uint32_t kNotifyRemoved = 113;
// A playback takes the cuelist of the label.
constexpr int32_t kAssignCuelist = 311;
// The engine refuses a move of this many places or more.
constexpr int32_t kMaxMove = 512;

// About how many answers the engine gives to a read: a cuelist's or a cue's
// first information is each of its fields and counts, a change's its six
// fields, any other read one.
uint32_t AnswersTo(const CMacro& read)
{
    if (read.GetCommand() != ECommand::ccGetInitialInfo)
        return 1;
    return read.GetObjectType() == EObjectType::CueChange ? CPrxCueManager::kAnswersToAChangesFirstInformation
                                                          : CPrxCueManager::kAnswersToFirstInformation;
}

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

// Moves the entry at the position by the offset as the engine does: one
// swap with each neighbour in turn, stopping at either end. The position it
// ends at.
int32_t MoveInList(std::vector<size_t>& list, int32_t position, int32_t offset)
{
    if (offset == 0 || offset >= kMaxMove || offset <= -kMaxMove)
        return position;
    const int32_t step = offset > 0 ? 1 : -1;
    for (int32_t i = 0; i < std::abs(offset); ++i) {
        const int32_t other = position + step;
        if (other < 0 || other >= static_cast<int32_t>(list.size()))
            break;
        std::swap(list[static_cast<size_t>(position)], list[static_cast<size_t>(other)]);
        position = other;
    }
    return position;
}

// A block the heap never hands out from its per-thread cache of small
// blocks, nor maps on its own.
constexpr size_t kFoldingRequest = 4096;

// The C library's heap keeps the small blocks freed since it last tidied
// up on quick lists, and folds all of them into its free space the next
// time a large block is asked for, or one is given back that joins others
// into a large one. A dropped show frees a few cues a frame for a hundred
// frames: left to pile up, the small blocks of all of them are folded in
// whichever later frame first gives back a large block, 8 to 14 ms on a
// loaded machine. Asking for a large block once a freeing frame has the
// heap fold that frame's share there and then.
void FoldFreedBlocks()
{
    void* volatile block = std::malloc(kFoldingRequest);
    std::free(block);
}

} // namespace

CPrxCueManager::CPrxCueManager(CProxy* hub)
    : m_hub(hub)
    , m_reads(hub, {kAnswersAPortion, kPortionsInFlight, kMarkPatienceSeconds},
              [](uint32_t number) {
                  CMacro mark(EObjectType::CueManager, CueManagerCommand::kReadMark);
                  mark.SetValue(CArgument::CArgumentOfUnsigned(number));
                  return mark;
              },
              AnswersTo)
{
}

CPrxCueManager::~CPrxCueManager()
{
    Notify(NOTIFY_RELEASE);
    while (!m_cuelists.empty()) {
        std::unique_ptr<CPrxCuelist> last = std::move(m_cuelists.back());
        m_cuelists.pop_back();
        last.reset();
    }
    // The dropped cues have no watchers left and reach no cuelist.
    m_dropped.clear();
}

void CPrxCueManager::KeepDropped(std::vector<std::unique_ptr<CPrxCue>>&& cues)
{
    if (m_droppedFreed > 0 && m_droppedFreed == m_dropped.size()) {
        m_dropped.clear();
        m_droppedFreed = 0;
    }
    if (m_dropped.empty() && m_dropped.capacity() < cues.size()) {
        m_dropped = std::move(cues);
        return;
    }
    m_dropped.insert(m_dropped.end(), std::make_move_iterator(cues.begin()), std::make_move_iterator(cues.end()));
}

size_t CPrxCueManager::FreeDropped(size_t parts)
{
    size_t freed = 0;
    while (m_droppedFreed < m_dropped.size() && (freed == 0 || freed < parts)) {
        // The slot is emptied before the cue goes, so that nothing its
        // destruction reaches finds it half gone.
        std::unique_ptr<CPrxCue> cue = std::move(m_dropped[m_droppedFreed]);
        ++m_droppedFreed;
        if (!cue)
            continue;
        freed += cue->CountParts();
        cue.reset();
    }
    if (freed > 0)
        FoldFreedBlocks();
    if (m_droppedFreed == m_dropped.size()) {
        // The list keeps its room: giving a block that big back to the heap
        // makes it gather every small block freed before it, tens of
        // milliseconds after a big show, in this frame.
        m_dropped.clear();
        m_droppedFreed = 0;
    }
    return m_dropped.size() - m_droppedFreed;
}

void CPrxCueManager::Tick(float seconds)
{
    FreeDropped();
    m_reads.Tick(seconds);
}

void CPrxCueManager::Drop(std::unique_ptr<CPrxCuelist> cuelist)
{
    if (!cuelist)
        return;
    cuelist->ReleaseWatchers();
    KeepDropped(cuelist->TakeCues());
    // Its targets and the cuelist itself tell their observers as they go.
    cuelist.reset();
}

CPrxCuelist* CPrxCueManager::GetCuelist(int32_t position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_cuelists.size())
        return nullptr;
    return m_cuelists[static_cast<size_t>(position)].get();
}

int32_t CPrxCueManager::IndexOf(const CPrxCuelist* cuelist) const
{
    for (size_t i = 0; i < m_cuelists.size(); ++i)
        if (m_cuelists[i].get() == cuelist)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CPrxCueManager::GetIndex(const CPrxCuelist* cuelist) const
{
    return cuelist && cuelist->GetObjectType() == EObjectType::CueList ? IndexOf(cuelist) : -1;
}

CSubject* CPrxCueManager::SubjectOf(CPrxCuelist* cuelist) const
{
    return cuelist;
}

CPrxCuelist* CPrxCueManager::FindCuelist(const std::string& label) const
{
    for (const auto& cuelist : m_cuelists)
        if (SameIgnoringAsciiCase(cuelist->GetLabel(), label))
            return cuelist.get();
    return nullptr;
}

std::string CPrxCueManager::LabelOfCuelist(const CPrxCuelist* cuelist) const
{
    return cuelist ? cuelist->GetLabel() : std::string();
}

CPrxAction* CPrxCueManager::GetCueAction(int32_t cuelist, int32_t cue) const
{
    const CPrxCuelist* list = GetCuelist(cuelist);
    const CPrxCue* found = list && cue >= 0 ? list->GetCue(static_cast<uint32_t>(cue)) : nullptr;
    return found ? found->GetAction() : nullptr;
}

CPrxCue* CPrxCueManager::FindCue(int32_t cuelist, int32_t position) const
{
    return GetCueOf(GetCuelist(cuelist), position);
}

int32_t CPrxCueManager::GetCuelistIndexOf(const CPrxCue* cue) const
{
    if (!cue || !cue->GetCuelist() || cue->GetIndex() < 0)
        return -1;
    return IndexOf(cue->GetCuelist());
}

int32_t CPrxCueManager::GetCueIndexOf(const CPrxCue* cue) const
{
    return cue && GetCuelistIndexOf(cue) >= 0 ? cue->GetIndex() : -1;
}

int32_t CPrxCueManager::GetCueCountOf(const CPrxCuelist* cuelist) const
{
    return cuelist ? static_cast<int32_t>(cuelist->GetCount()) : 0;
}

CPrxCue* CPrxCueManager::GetCueOf(const CPrxCuelist* cuelist, int32_t position) const
{
    return cuelist && position >= 0 ? cuelist->GetCue(static_cast<uint32_t>(position)) : nullptr;
}

CSubject* CPrxCueManager::SubjectOfCue(CPrxCue* cue) const
{
    return cue;
}

std::string CPrxCueManager::GetLabelAt(uint32_t index) const
{
    const CPrxCuelist* cuelist = GetCuelist(static_cast<int32_t>(std::min<uint32_t>(index, INT32_MAX)));
    return cuelist ? cuelist->GetLabel() : std::string();
}

CLabelledObject* CPrxCueManager::FindLabelled(const std::string& label) const
{
    return FindCuelist(label);
}

void CPrxCueManager::ObserveCuelists(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveCuelists(area, set, this);
}

void CPrxCueManager::ObserveTargets(CObserver* area, CWatchSet* set)
{
    WatchSetFill::ObserveCuelistTargets(area, set, this);
}

void CPrxCueManager::Send(const CMacroBatch& batch)
{
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}

void CPrxCueManager::Send(CMacroBatch&& batch)
{
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(std::move(batch));
}

void CPrxCueManager::SendReads(const CMacro& first, int index, uint32_t count)
{
    m_reads.SendReads(first, index, count);
}

void CPrxCueManager::SendRequests(CMacroBatch&& requests)
{
    m_reads.SendRequests(std::move(requests));
}

void CPrxCueManager::SetPacedReads(bool paced)
{
    m_reads.SetPaced(paced);
}

void CPrxCueManager::OnMacro(const CMacro& macro)
{
    switch (macro.GetObjectType()) {
    case EObjectType::CueManager:
        OnManagerMacro(macro);
        break;
    case EObjectType::CueList:
    case EObjectType::Cue:
    case EObjectType::CueTarget:
    case EObjectType::CueStream:
    case EObjectType::CueChange:
    case EObjectType::CueAction:
    case EObjectType::CueActionTask:
        if (CPrxCuelist* cuelist = GetCuelist(macro.GetIndex0()))
            cuelist->OnMacro(macro);
        break;
    default:
        break;
    }
}

void CPrxCueManager::OnManagerMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        switch (macro.GetValue().GetUnsigned()) {
        case NOTIFY_MODIFIED:
            break;
        case NOTIFY_RELEASE:
            Notify(NOTIFY_RELEASE);
            break;
        case kNotifyRemoved:
            RemoveAt(macro.GetIndex0());
            break;
        default: {
            CMacro request = macro;
            request.ClearValues();
            request.SetCommand(ECommand::GetCount);
            CMacroBatch batch;
            batch.Add(request);
            Send(batch);
            break;
        }
        }
        break;
    case ECommand::GetCount:
        Resize(macro.GetValue().GetUnsigned());
        break;
    case CueManagerCommand::kReadMark:
        m_reads.OnMark(macro.GetValue().GetUnsigned());
        break;
    default:
        break;
    }
}

void CPrxCueManager::Resize(uint32_t count)
{
    bool changed = false;
    if (m_cuelists.size() > count) {
        // The cuelists in front of the last `count` go, first to last, each
        // once the list no longer holds any of them.
        const auto drop = static_cast<std::ptrdiff_t>(m_cuelists.size() - count);
        std::vector<std::unique_ptr<CPrxCuelist>> dropped(std::make_move_iterator(m_cuelists.begin()),
                                                          std::make_move_iterator(m_cuelists.begin() + drop));
        m_cuelists.erase(m_cuelists.begin(), m_cuelists.begin() + drop);
        // Room for all their cues at once, rather than growing the list of
        // dropped cues step by step.
        size_t cues = m_dropped.size();
        for (const auto& cuelist : dropped)
            cues += cuelist->GetCount();
        m_dropped.reserve(cues);
        for (auto& cuelist : dropped)
            Drop(std::move(cuelist));
        changed = true;
    }
    m_cuelists.reserve(count);
    while (m_cuelists.size() < count) {
        m_cuelists.push_back(std::make_unique<CPrxCuelist>(this, EObjectType::CueList));
        changed = true;
    }
    // Every cuelist, old or new, reads itself again at its position: one
    // request each, all in one run.
    CMacro ask(EObjectType::CueList, ECommand::ccGetInitialInfo);
    ask.SetIndex0(0);
    SendReads(ask, 0, static_cast<uint32_t>(m_cuelists.size()));
    if (changed)
        Notify(NOTIFY_LIST);
}

void CPrxCueManager::RemoveAt(int32_t position)
{
    if (position < 0 || static_cast<size_t>(position) >= m_cuelists.size())
        return;
    std::unique_ptr<CPrxCuelist> taken = std::move(m_cuelists[static_cast<size_t>(position)]);
    m_cuelists.erase(m_cuelists.begin() + position);
    Drop(std::move(taken));
    Notify(NOTIFY_LIST);
}

CMacro CPrxCueManager::MakeMacro(int32_t command) const
{
    return CMacro(EObjectType::CueManager, command);
}

int32_t CPrxCueManager::WriteReAdd(CMacroBatch& batch, const CPrxCuelist& cuelist, int32_t position,
                                   int32_t count) const
{
    // The engine inserts only between the first and the end; anywhere else
    // it appends, and the new cuelist is then moved to its place.
    CMacro add = MakeMacro(ECommand::Add);
    add.SetValue(CArgument::CArgumentOfString(cuelist.GetLabel()));
    if (position > 0 && position < count) {
        add.SetIndex0(position);
        batch.AddUndo(add);
    } else {
        add.SetIndex0(count);
        batch.AddUndo(add);
        for (int32_t at = count; at > position;) {
            const int32_t places = std::min(at - position, kMaxMove - 1);
            CMacro move(EObjectType::CueManager, ECommand::Move);
            move.SetIndex0(at);
            move.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(-places)));
            batch.AddUndo(move);
            at -= places;
        }
    }
    cuelist.WriteRestoreAt(batch, position);
    for (CMacro assign : HoldersOf(cuelist.GetLabel())) {
        assign.SetCommand(kAssignCuelist);
        assign.ClearValues();
        assign.SetValue(CArgument::CArgumentOfString(cuelist.GetLabel()));
        batch.AddUndo(assign);
    }
    return count + 1;
}

std::vector<CMacro> CPrxCueManager::HoldersOf(const std::string& label) const
{
    if (m_holders)
        return m_holders->HoldersOf(label);
    // The hub's playback proxies: every fader and button whose cuelist
    // label names the cuelist.
    std::vector<CMacro> found;
    const auto* hub = dynamic_cast<const CProxyCue*>(m_hub);
    const CPrxPlaybackManager* playbacks = hub ? hub->GetPlaybackManager() : nullptr;
    if (!playbacks || label.empty())
        return found;
    for (int32_t kind : {0, 1}) {
        for (int32_t b = 0; b < playbacks->GetBankCount(kind); ++b) {
            const CPrxPlaybackBank* bank = playbacks->GetBank(kind, b);
            for (int32_t p = 0; bank && bank->GetPlayback(p); ++p) {
                if (!SameIgnoringAsciiCase(bank->GetPlayback(p)->GetLabel(), label))
                    continue;
                CMacro macro(kind == 0 ? EObjectType::PlaybackFader : EObjectType::PlaybackButton, ECommand::Notify);
                macro.SetIndex0(b);
                macro.SetIndex1(p);
                found.push_back(macro);
            }
        }
    }
    return found;
}

void CPrxCueManager::Clear()
{
    CMacroBatch batch;
    batch.Add(MakeMacro(ECommand::Clear));
    int32_t count = 0;
    for (const auto& cuelist : m_cuelists)
        count = WriteReAdd(batch, *cuelist, count, count);
    Send(batch);
}

void CPrxCueManager::AddCuelist(int32_t position, const std::string& label)
{
    const auto count = static_cast<int32_t>(m_cuelists.size());
    CMacroBatch batch;
    CMacro add = MakeMacro(ECommand::Add);
    add.SetIndex0(position);
    add.SetValue(CArgument::CArgumentOfString(label));
    batch.Add(add);
    CMacro remove = MakeMacro(ECommand::Remove);
    remove.SetIndex0(position);
    remove.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(position > 0 && position < count ? position : count)));
    batch.AddUndo(remove);
    Send(batch);
}

void CPrxCueManager::PasteCuelists(int32_t position, const std::vector<CPrxClipCuelist>& copies)
{
    if (copies.empty())
        return;
    const auto count = static_cast<int32_t>(m_cuelists.size());
    // The engine's add cannot insert at the front: there, and past the
    // end, it appends.
    const int32_t first = position > 0 && position < count ? position : count;
    CMacroBatch batch;
    for (size_t k = 0; k < copies.size(); ++k) {
        const int32_t at = first + static_cast<int32_t>(k);
        CMacro add = MakeMacro(ECommand::Add);
        add.SetIndex0(at);
        add.SetValue(CArgument::CArgumentOfString(copies[k].GetLabel()));
        batch.Add(add);
        copies[k].AddMacros(batch, at);
    }
    for (size_t k = copies.size(); k-- > 0;) {
        const int32_t at = first + static_cast<int32_t>(k);
        CMacro remove = MakeMacro(ECommand::Remove);
        remove.SetIndex0(at);
        remove.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(at)));
        batch.AddUndo(remove);
    }
    Send(batch);
}

void CPrxCueManager::MoveCuelists(const std::vector<CPrxCuelist*>& cuelists, int32_t offset)
{
    // The moves run one after the other, so each is addressed where the
    // earlier ones have left its cuelist; the undo reverses them from the
    // last to the first, each by the places it really went.
    std::vector<size_t> order(m_cuelists.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    struct Step
    {
        int32_t to;
        int32_t places;
    };
    std::vector<Step> steps;
    // The cuelists nearest the direction of the move go first, so that a
    // block of neighbours moves as a block.
    std::vector<int32_t> positions;
    for (const CPrxCuelist* cuelist : cuelists) {
        const int32_t position = cuelist ? IndexOf(cuelist) : -1;
        if (position >= 0 && std::find(positions.begin(), positions.end(), position) == positions.end())
            positions.push_back(position);
    }
    if (offset > 0)
        std::sort(positions.begin(), positions.end(), std::greater<int32_t>());
    else
        std::sort(positions.begin(), positions.end());
    // A moved cuelist never passes the one moved before it: the block stops
    // where the list ends, each member landing next to the one ahead.
    const auto count = static_cast<int32_t>(m_cuelists.size());
    int32_t limit = offset > 0 ? count - 1 : 0;
    CMacroBatch batch;
    for (const int32_t original : positions) {
        const auto from = static_cast<int32_t>(std::find(order.begin(), order.end(), static_cast<size_t>(original)) - order.begin());
        // Where the engine alone would put it, and where the block lets it go.
        std::vector<size_t> alone = order;
        const int32_t free = MoveInList(alone, from, offset);
        const int32_t wanted = offset > 0 ? std::max(from, std::min(free, limit)) : std::min(from, std::max(free, limit));
        const int32_t places = wanted - from;
        if (wanted == free || places != 0) {
            CMacro move = MakeMacro(ECommand::Move);
            move.SetIndex0(from);
            move.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(wanted == free ? offset : places)));
            batch.Add(move);
        }
        const int32_t to = MoveInList(order, from, places);
        if (to != from)
            steps.push_back({to, to - from});
        limit = offset > 0 ? to - 1 : to + 1;
    }
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        CMacro back = MakeMacro(ECommand::Move);
        back.SetIndex0(step->to);
        back.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(-step->places)));
        batch.AddUndo(back);
    }
    Send(batch);
}

void CPrxCueManager::RemoveCuelists(const std::vector<CPrxCuelist*>& cuelists)
{
    std::vector<int32_t> positions;
    for (const CPrxCuelist* cuelist : cuelists) {
        const int32_t position = IndexOf(cuelist);
        if (position >= 0 && std::find(positions.begin(), positions.end(), position) == positions.end())
            positions.push_back(position);
    }
    if (positions.empty())
        return;
    CMacroBatch batch;
    std::sort(positions.begin(), positions.end(), std::greater<int32_t>());
    for (int32_t position : positions) {
        CMacro remove = MakeMacro(ECommand::Remove);
        remove.SetValue(CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(position)));
        batch.Add(remove);
    }
    std::sort(positions.begin(), positions.end());
    auto count = static_cast<int32_t>(m_cuelists.size() - positions.size());
    for (int32_t position : positions)
        count = WriteReAdd(batch, *m_cuelists[static_cast<size_t>(position)], position, count);
    Send(batch);
}

void CPrxCueManager::GenerateChase()
{
    CMacroBatch batch;
    CMacro generate = MakeMacro(ECommand::ccGenerate);
    generate.SetValue(CArgument::CArgumentOfUnsigned(0));
    batch.Add(generate);
    Send(batch);
}

void CPrxCueManager::GenerateTest()
{
    CMacroBatch batch;
    CMacro generate = MakeMacro(ECommand::ccGenerate);
    generate.SetValue(CArgument::CArgumentOfUnsigned(1));
    batch.Add(generate);
    Send(batch);
}
