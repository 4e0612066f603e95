/*
 * Mirrors the engine's matrix for the user interface and turns edits into macros. Incoming macros
 * enter through Receive, which passes them to one layer, one member or HandleOwn; there a notice
 * leads to questions, and the answers resize the mirrored lists or replace stored values and then
 * notify observers. The editing methods leave the mirrored state alone: they fill a batch with
 * forward macros and, except for import and export, with undo macros worked out from what is
 * mirrored at that moment, and hand it to Send. The mirror follows once the engine reports back.
 * Questions about grid cells are answered from a table that is rebuilt on demand.
 */
#include "proxy/matrix/PrxMatrix.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/matrix/MatrixLayerCopy.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/WatchSet.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/matrix/PrxMatrixLayer.h"
#include "proxy/matrix/PrxMatrixMember.h"
#include "proxy/matrix/PrxSelectionMatrixMember.h"
#include "utils/text/CompareNoCase.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Commands without a name of their own.
constexpr int32_t kCommandAddLayer = 21;
constexpr int32_t kCommandAddMember = 22;
constexpr int32_t kCommandRemoveLayer = 25;
constexpr int32_t kCommandRemoveMember = 26;
constexpr int32_t kCommandMoveMember = 87;
constexpr int32_t kCommandMoveLayer = 88;
constexpr int32_t kCommandSetIndicate = 283;
constexpr int32_t kCommandGetWidth = 519;
constexpr int32_t kCommandSetWidth = 520;
constexpr int32_t kCommandGetHeight = 521;
constexpr int32_t kCommandSetHeight = 522;
constexpr int32_t kCommandMemberCount = 523;
constexpr int32_t kCommandLayerCount = 524;
constexpr int32_t kCommandRemoveAllMembers = 544;
constexpr int32_t kCommandRemoveAllLayers = 545;
constexpr int32_t kCommandImport = 575;
constexpr int32_t kCommandExport = 576;
constexpr int32_t kCommandSetMemberX = 526;
constexpr int32_t kCommandSetMemberY = 528;
constexpr int32_t kCommandSetMemberRotation = 532;
constexpr int32_t kCommandSetMask = 616;
constexpr int32_t kCommandGetMix = 617;
constexpr int32_t kCommandSetMix = 618;
// The engine moves an entry by fewer steps than this in one request.
constexpr int32_t kMaxMoveSteps = 511;

// Turns a received macro into a question by copying it, so whatever it carries besides its command
// and values goes back unchanged. The values are cleared because they belong to the notice or
// answer, such as the position of a removed layer.
CMacro Asking(const CMacro& incoming, int32_t command)
{
    CMacro request = incoming;
    request.ClearValues();
    request.SetCommand(command);
    return request;
}

// Moves name their entry in index0, while removals by position carry the position as the value and
// leave index0 at -1. Mixing up the two would address the wrong thing.
CMacro MatrixMacro(int32_t command, const CArgument& value, int32_t index0 = -1)
{
    CMacro macro(EObjectType::Matrix, command);
    macro.SetIndex0(index0);
    macro.SetValue(value);
    return macro;
}

// The number is cut to 32 bits, so callers pass only counts, positions and sizes that are not
// negative; -1 would turn into 4294967295.
CArgument Unsigned(int64_t number)
{
    return CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(number));
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// The distinct positions of the entries the list names, in ascending order.
template <typename T, typename IndexOf>
std::vector<int32_t> PositionsOf(const std::vector<T*>& entries, IndexOf indexOf)
{
    std::vector<int32_t> positions;
    for (const T* entry : entries) {
        // A null entry and an entry that is no longer in the matrix both come out as -1 and are
        // dropped, so callers may pass a list that has gone partly out of date.
        const int32_t position = entry ? indexOf(entry) : -1;
        if (position >= 0 && std::find(positions.begin(), positions.end(), position) == positions.end())
            positions.push_back(position);
    }
    // Callers depend on this order: removals walk it backwards, rebuilds walk it forwards, and
    // MoveLayers reverses it for moves toward the end.
    std::sort(positions.begin(), positions.end());
    return positions;
}

} // namespace

CPrxMatrix::CPrxMatrix(CProxy* hub, CPrxFixtureManager* fixtures)
    : m_hub(hub)
    , m_fixtures(fixtures)
{
    // With this starting value a first mix answer of 0 counts as no change and raises no
    // notification.
    m_mix = 0;
}

CPrxMatrix::~CPrxMatrix()
{
    // Comes first so that observers hear the release while the members and layers still exist.
    Notify(NOTIFY_RELEASE);
    while (!m_members.empty()) {
        // The member leaves the list before it is told to forget the matrix and is destroyed, so a
        // lookup made in the meantime cannot find a half-destroyed entry.
        std::unique_ptr<CPrxMatrixMember> last = std::move(m_members.back());
        m_members.pop_back();
        last->ForgetMatrix();
        last.reset();
    }
    while (!m_layers.empty()) {
        std::unique_ptr<CPrxMatrixLayer> last = std::move(m_layers.back());
        m_layers.pop_back();
        last->ForgetMatrix();
        last.reset();
    }
}

// ---------------------------------------------------------------------------
// Reading

CPrxMatrixMember* CPrxMatrix::GetMember(int32_t index) const
{
    // Receive relies on the null result to drop macros whose index has no mirror.
    if (index < 0 || static_cast<size_t>(index) >= m_members.size())
        return nullptr;
    return m_members[static_cast<size_t>(index)].get();
}

CPrxMatrixLayer* CPrxMatrix::GetLayer(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_layers.size())
        return nullptr;
    return m_layers[static_cast<size_t>(index)].get();
}

// Compares addresses only and never reads the argument, so a pointer to a member already destroyed
// is harmless to pass; it yields -1, as null does.
int32_t CPrxMatrix::IndexOfMember(const CPrxMatrixMember* member) const
{
    for (size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i].get() == member)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CPrxMatrix::IndexOfLayer(const CPrxMatrixLayer* layer) const
{
    for (size_t i = 0; i < m_layers.size(); ++i)
        if (m_layers[i].get() == layer)
            return static_cast<int32_t>(i);
    return -1;
}

// Rebuilds the whole table by asking each member in turn for the cells it covers. It is const and
// writes only mutable fields, so that the const lookups can call it.
void CPrxMatrix::BuildCells() const
{
    // A negative size is taken as 0, because the cast would otherwise turn it into a huge cell
    // count.
    const auto width = static_cast<uint32_t>(std::max(GetWidth(), 0));
    const auto height = static_cast<uint32_t>(std::max(GetHeight(), 0));
    m_cells.assign(static_cast<size_t>(width) * height, SCell{});
    // Set before the members are asked for their cells, so that an InvalidateCells call made
    // during the filling still leads to another rebuild.
    m_cellsValid = true;
    // The size the table was laid out for is kept beside it; the lookups compare it with the
    // current size, since a different width would make their row offsets wrong.
    m_cellsWidth = GetWidth();
    m_cellsHeight = GetHeight();
    std::vector<CPoint> cells;
    for (size_t k = 0; k < m_members.size(); ++k) {
        cells.clear();
        m_members[k]->AppendCells(cells);
        // A member laying two of its cells onto one counts once there.
        std::sort(cells.begin(), cells.end(), [](const CPoint& a, const CPoint& b) {
            return a.GetY() != b.GetY() ? a.GetY() < b.GetY() : a.GetX() < b.GetX();
        });
        cells.erase(std::unique(cells.begin(), cells.end(),
                                [](const CPoint& a, const CPoint& b) { return a.GetX() == b.GetX() && a.GetY() == b.GetY(); }),
                    cells.end());
        for (const CPoint& at : cells) {
            // Cells outside the grid are skipped, so a member hanging over the edge counts only
            // where it lies inside.
            if (at.GetX() < 0 || at.GetY() < 0 || static_cast<uint32_t>(at.GetX()) >= width ||
                static_cast<uint32_t>(at.GetY()) >= height)
                continue;
            // Rows follow one another: in a grid 10 wide, the cell at x 3, y 2 is entry 2 * 10 + 3
            // = 23.
            SCell& cell = m_cells[static_cast<size_t>(at.GetY()) * width + static_cast<size_t>(at.GetX())];
            // Members are visited in ascending order, so the first one to claim a cell is the one
            // with the lowest index and later ones only raise the count.
            if (cell.first < 0)
                cell.first = static_cast<int32_t>(k);
            ++cell.count;
        }
    }
}

uint32_t CPrxMatrix::CountMembersAt(const CPoint& cell) const
{
    // The size is compared as well as the flag, which catches a grid size that changed without a
    // call to InvalidateCells.
    if (!m_cellsValid || m_cellsWidth != GetWidth() || m_cellsHeight != GetHeight())
        BuildCells();
    if (cell.GetX() < 0 || cell.GetY() < 0 || cell.GetX() >= GetWidth() || cell.GetY() >= GetHeight())
        return 0;
    return m_cells[static_cast<size_t>(cell.GetY()) * static_cast<size_t>(GetWidth()) + static_cast<size_t>(cell.GetX())]
        .count;
}

// The table holds positions in m_members, not pointers. Any change to that list must therefore
// invalidate the table, or a lookup could return another member or read past the end.
CPrxMatrixMember* CPrxMatrix::GetMemberAt(const CPoint& cell) const
{
    if (!m_cellsValid || m_cellsWidth != GetWidth() || m_cellsHeight != GetHeight())
        BuildCells();
    if (cell.GetX() < 0 || cell.GetY() < 0 || cell.GetX() >= GetWidth() || cell.GetY() >= GetHeight())
        return nullptr;
    const int32_t first =
        m_cells[static_cast<size_t>(cell.GetY()) * static_cast<size_t>(GetWidth()) + static_cast<size_t>(cell.GetX())]
            .first;
    return first < 0 ? nullptr : m_members[static_cast<size_t>(first)].get();
}

CPrxMatrixLayer* CPrxMatrix::FindLayer(const std::string& text) const
{
    for (const auto& layer : m_layers)
        if (SameNoCase(layer->GetLabel(), text))
            return layer.get();
    return nullptr;
}

// An index without a layer gives an empty string.
std::string CPrxMatrix::GetLabelAt(uint32_t index) const
{
    const CPrxMatrixLayer* layer = GetLayer(static_cast<int32_t>(index));
    return layer ? layer->GetLabel() : std::string();
}

CLabelledObject* CPrxMatrix::FindLabelled(const std::string& label) const
{
    return FindLayer(label);
}

void CPrxMatrix::ObserveMembers(CObserver* area, CWatchSet* set)
{
    if (!set)
        return;
    // Clearing before adding lets a window call this again after each kNotifyMembers and end up
    // with the present members only.
    set->Clear(area);
    for (const auto& member : m_members)
        set->Add(area, member.get());
}

void CPrxMatrix::ObserveLayers(CObserver* area, CWatchSet* set)
{
    if (!set)
        return;
    set->Clear(area);
    for (const auto& layer : m_layers)
        set->Add(area, layer.get());
}

void CPrxMatrix::ObserveMemberFixtures(CObserver* area, CWatchSet* set)
{
    if (!set)
        return;
    set->Clear(area);
    for (const auto& member : m_members) {
        CPrxFixtureSub* fixture = member->GetFixture();
        if (!fixture)
            continue;
        // A sub-fixture is watched through the fixture that owns it.
        if (auto* owner = dynamic_cast<CPrxFixture*>(fixture->GetParent()))
            fixture = owner;
        // Two members on sub-fixtures of one fixture lead to two Add calls with the same owner. A
        // fixture whose parent is not a CPrxFixture is added itself.
        set->Add(area, fixture);
    }
}

void CPrxMatrix::ResolveMissingFixtures()
{
    for (const auto& member : m_members)
        if (!member->GetFixture())
            member->Resolve();
}

void CPrxMatrix::ForgetFixture(const CSubject* fixture)
{
    if (!fixture)
        return;
    for (const auto& member : m_members)
        member->ForgetFixture(fixture);
}

// ---------------------------------------------------------------------------
// Answers

CPrxSelectionMatrixMember* CPrxMatrix::MemberSelection() const
{
    // The selection exists only on a CProxyStagorin hub; with a null hub or one of another type
    // the cast gives null, so callers must check the result.
    const auto* hub = dynamic_cast<const CProxyStagorin*>(m_hub);
    return hub ? hub->GetSelectionMatrixMember() : nullptr;
}

// Index0 picks the member or layer. An answer for a position the mirror does not have, for
// instance after the list has shrunk, is dropped without effect.
void CPrxMatrix::Receive(const CMacro& macro)
{
    switch (macro.GetObjectType()) {
    case EObjectType::MatrixLayer:
        if (CPrxMatrixLayer* layer = GetLayer(macro.GetIndex0()))
            layer->Receive(macro);
        break;
    case EObjectType::MatrixMember:
        if (CPrxMatrixMember* member = GetMember(macro.GetIndex0()))
            member->Receive(macro);
        break;
    case EObjectType::Matrix:
        HandleOwn(macro);
        break;
    default:
        break;
    }
}

// Handles notices and answers for the matrix itself. Questions are gathered in one batch and sent
// after the switch, so observers notified in a case run before the questions leave. Answers of an
// unexpected kind are ignored, and an equal value raises no notification.
void CPrxMatrix::HandleOwn(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    CMacroBatch requests;
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        switch (value.GetUnsigned()) {
        case NOTIFY_MODIFIED:
            break;
        case NOTIFY_RELEASE:
            Notify(NOTIFY_RELEASE);
            break;
        case kNotifyMembers:
            // With a question sent at 0 s, notices at 0.5 s and 1 s only set the stale mark, and
            // the answer at 1.2 s leads to one more question. If no answer has come, a notice at
            // 2.5 s asks afresh.
            if (m_memberCountAsked &&
                std::chrono::duration<double>(std::chrono::steady_clock::now() - m_memberCountAskedAt).count() <
                    kCountPatience) {
                m_memberCountStale = true;
                break;
            }
            requests.Add(Asking(macro, kCommandMemberCount));
            m_memberCountAsked = true;
            m_memberCountStale = false;
            m_memberCountAskedAt = std::chrono::steady_clock::now();
            break;
        case kNotifyLayers:
            // A removal names the place it left: that mirror goes at once,
            // and the others still stand for the layers they mirror.
            if (macro.PeekValue2().GetKind() == ArgumentKind::Unsigned)
                DropLayer(macro.PeekValue2().GetUnsigned());
            // The count is asked for even after DropLayer has run. With five layers and a notice
            // naming position 2, four mirrors remain at once; an answer of 4 then adds and removes
            // nothing but still refreshes each layer.
            requests.Add(Asking(macro, kCommandLayerCount));
            break;
        // Any other notice is taken to mean that everything may have changed, so the counts, size,
        // image, indicate flag and mix are all asked for.
        default:
            for (int32_t command : {kCommandMemberCount, kCommandLayerCount, kCommandGetWidth, kCommandGetHeight,
                                    static_cast<int32_t>(ECommand::ccGetImage),
                                    static_cast<int32_t>(ECommand::ccGetIndicate), kCommandGetMix})
                requests.Add(Asking(macro, command));
            // This path asks for the member count even if a question is already out, so the wait
            // starts again from now.
            m_memberCountAsked = true;
            m_memberCountStale = false;
            m_memberCountAskedAt = std::chrono::steady_clock::now();
            break;
        }
        break;
    case ECommand::ccGetIndicate:
        if (value.GetKind() == ArgumentKind::Bool && value.GetBool() != m_indicate) {
            m_indicate = value.GetBool();
            Notify(kNotifyIndicate);
        }
        break;
    case kCommandGetWidth:
        if (value.GetKind() == ArgumentKind::Unsigned && value.GetUnsigned() != static_cast<uint32_t>(GetWidth())) {
            // Limits the value to what 16 bits hold: 70000 is stored as 65535, where a plain cast
            // would wrap it to 4464.
            m_image.SetWidth(static_cast<uint16_t>(std::min<uint32_t>(value.GetUnsigned(), UINT16_MAX)));
            // Must precede the notification, because an observer may ask for cells at once and
            // needs them laid out for the new width.
            InvalidateCells();
            Notify(kNotifyWidth);
        }
        break;
    case kCommandGetHeight:
        if (value.GetKind() == ArgumentKind::Unsigned && value.GetUnsigned() != static_cast<uint32_t>(GetHeight())) {
            m_image.SetHeight(static_cast<uint16_t>(std::min<uint32_t>(value.GetUnsigned(), UINT16_MAX)));
            InvalidateCells();
            Notify(kNotifyHeight);
        }
        break;
    case kCommandMemberCount:
        // Every count answer ends the wait, even one that is about to be discarded as stale.
        m_memberCountAsked = false;
        if (m_memberCountStale) {
            // The members changed after this answer was given: the next
            // answer tells the newer count and order.
            m_memberCountStale = false;
            requests.Add(Asking(macro, kCommandMemberCount));
            m_memberCountAsked = true;
            m_memberCountAskedAt = std::chrono::steady_clock::now();
            break;
        }
        if (value.GetKind() == ArgumentKind::Unsigned)
            ResizeMembers(value.GetUnsigned());
        break;
    case kCommandLayerCount:
        if (value.GetKind() == ArgumentKind::Unsigned)
            ResizeLayers(value.GetUnsigned());
        break;
    case ECommand::ccGetImage:
        if (value.GetKind() == ArgumentKind::Image) {
            const CQuorvixImage image = value.GetImage();
            // Comparing first keeps a repeated but identical image from making observers redraw.
            if (image.Differs(m_image)) {
                m_image.CopyFrom(image);
                Notify(kNotifyImage);
            }
        }
        break;
    case kCommandGetMix:
        if (value.GetKind() == ArgumentKind::Unsigned && static_cast<int32_t>(value.GetUnsigned()) != m_mix) {
            m_mix = static_cast<int32_t>(value.GetUnsigned());
            Notify(kNotifyMix);
        }
        break;
    default:
        break;
    }
    Send(requests);
}

// Fits the number of member mirrors to the engine's count, then has every mirror refresh, since
// the count alone does not tell which members stayed or moved.
void CPrxMatrix::ResizeMembers(uint32_t count)
{
    // Done even when the count is unchanged, as the order of the members may differ.
    InvalidateCells();
    bool destroyed = false;
    bool added = false;
    // The surplus goes from the front; the others keep their order.
    while (m_members.size() > count) {
        // With five mirrors and a count of 3, the mirrors at 0 and 1 go and those from 2, 3 and 4
        // become 0, 1 and 2. As in the destructor, each leaves the list before it is destroyed.
        std::unique_ptr<CPrxMatrixMember> first = std::move(m_members.front());
        m_members.erase(m_members.begin());
        first->ForgetMatrix();
        first.reset();
        destroyed = true;
    }
    while (m_members.size() < count) {
        m_members.push_back(std::make_unique<CPrxMatrixMember>(this, m_fixtures));
        added = true;
    }
    for (size_t k = 0; k < m_members.size(); ++k) {
        // The notice carries the mirror's present position, which may have shifted through the
        // removals above.
        CMacro notify(EObjectType::MatrixMember, ECommand::Notify);
        notify.SetIndex0(static_cast<int32_t>(k));
        m_members[k]->Receive(notify);
    }
    // The member selection is emptied before observers hear of the change, so they do not find it
    // naming members that are gone.
    if (destroyed) {
        if (CPrxSelectionMatrixMember* selection = MemberSelection())
            selection->Clear();
    }
    // A count that matches raises no kNotifyMembers here, although the members were still told to
    // refresh.
    if (destroyed || added)
        Notify(kNotifyMembers);
}

void CPrxMatrix::DropLayer(uint32_t index)
{
    // A position beyond the mirrored list is ignored; the count answer that follows sets the
    // number right.
    if (index >= m_layers.size())
        return;
    // The layer is taken out of the list first, so the later layers have already moved down one
    // place when it is destroyed and when observers are notified.
    std::unique_ptr<CPrxMatrixLayer> dropped = std::move(m_layers[index]);
    m_layers.erase(m_layers.begin() + static_cast<std::ptrdiff_t>(index));
    dropped->ForgetMatrix();
    dropped.reset();
    Notify(kNotifyLayers);
}

void CPrxMatrix::ResizeLayers(uint32_t count)
{
    bool changed = false;
    // Removals of one layer came named; a count that shrinks otherwise
    // (all removed, a show loaded) takes the surplus from the end, and every
    // mirror left asks again.
    while (m_layers.size() > count) {
        std::unique_ptr<CPrxMatrixLayer> last = std::move(m_layers.back());
        m_layers.pop_back();
        last->ForgetMatrix();
        last.reset();
        changed = true;
    }
    while (m_layers.size() < count) {
        m_layers.push_back(std::make_unique<CPrxMatrixLayer>(this));
        changed = true;
    }
    // Runs after every count answer, changed or not, so that each mirror refreshes for the layer
    // now at its position.
    for (size_t k = 0; k < m_layers.size(); ++k) {
        CMacro notify(EObjectType::MatrixLayer, ECommand::Notify);
        notify.SetIndex0(static_cast<int32_t>(k));
        m_layers[k]->Receive(notify);
    }
    if (changed)
        Notify(kNotifyLayers);
}

// ---------------------------------------------------------------------------
// Requests

void CPrxMatrix::AppendMoves(CMacroBatch& batch, bool undo, int32_t command, int32_t from, int32_t steps) const
{
    // Long moves go in pieces the engine accepts.
    while (steps != 0) {
        // The start follows the entry from piece to piece: 1200 steps from 0 become 511 from 0,
        // 511 from 511 and 178 from 1022. Toward the front, -600 from 700 becomes -511 from 700
        // and -89 from 189. Zero steps add nothing.
        const int32_t piece = std::clamp(steps, -kMaxMoveSteps, kMaxMoveSteps);
        CMacro move = MatrixMacro(command, CArgument::CArgumentOfFloat(static_cast<float>(piece)), from);
        if (undo)
            batch.AddUndo(move);
        else
            batch.Add(move);
        from += piece;
        steps -= piece;
    }
}

// Adds the undo macros that create a member again and bring it to its place. `at` must be the
// index the newly appended member gets, that is, the number of members present at that point of
// the undo. The undo macros must play in the order they are added: creation, then placement, then
// the move.
void CPrxMatrix::AppendMemberRebuild(CMacroBatch& batch, const CPrxMatrixMember& member, int32_t at,
                                     int32_t target) const
{
    batch.AddUndo(MatrixMacro(kCommandAddMember, CArgument::CArgumentOfString(member.GetFixtureName())));
    const auto set = [&](int32_t command, int32_t number) {
        CMacro macro(EObjectType::MatrixMember, command);
        macro.SetIndex0(at);
        macro.SetValue(CArgument::CArgumentOfFloat(static_cast<float>(number)));
        batch.AddUndo(macro);
    };
    set(kCommandSetMemberX, member.GetX());
    set(kCommandSetMemberY, member.GetY());
    set(kCommandSetMemberRotation, member.GetRotation());
    // Comes last because the placement macros address the member as `at`, which stops being its
    // index once it has moved. When `at` equals `target` no move is added.
    AppendMoves(batch, true, kCommandMoveMember, at, target - at);
}

// Works like AppendMemberRebuild, under the same condition on `at`: append, set up in place, then
// move to the target.
void CPrxMatrix::AppendLayerRebuild(CMacroBatch& batch, const CPrxMatrixLayer& layer, int32_t at,
                                    int32_t target) const
{
    batch.AddUndo(MatrixMacro(kCommandAddLayer, CArgument()));
    // AddMacros writes forward macros, so they are collected in a scratch batch and copied over
    // one by one as undo macros, keeping their order.
    CMacroBatch rebuild;
    CMatrixLayerCopy copy;
    copy.FromProxy(layer, layer.GetLabel());
    copy.AddMacros(rebuild, at);
    // The mask is sent by a macro of its own, after those of the layer copy.
    CMacro mask(EObjectType::MatrixLayer, kCommandSetMask);
    mask.SetIndex0(at);
    mask.SetValue(CArgument::CArgumentOfImage(layer.GetMaskImage()));
    rebuild.Add(mask);
    for (uint32_t i = 0; i < rebuild.GetCount(); ++i)
        batch.AddUndo(rebuild.Get(i));
    AppendMoves(batch, true, kCommandMoveLayer, at, target - at);
}

void CPrxMatrix::ClearMembers()
{
    CMacroBatch batch;
    batch.Add(MatrixMacro(kCommandRemoveAllMembers, CArgument()));
    // The undo starts from an empty matrix, so the member appended i-th lands on index i, already
    // its old place, and no moves are needed.
    for (size_t i = 0; i < m_members.size(); ++i)
        AppendMemberRebuild(batch, *m_members[i], static_cast<int32_t>(i), static_cast<int32_t>(i));
    Send(batch);
}

void CPrxMatrix::ClearLayers()
{
    CMacroBatch batch;
    batch.Add(MatrixMacro(kCommandRemoveAllLayers, CArgument()));
    // Appending in list order restores the layer order without moves, as for members.
    for (size_t i = 0; i < m_layers.size(); ++i)
        AppendLayerRebuild(batch, *m_layers[i], static_cast<int32_t>(i), static_cast<int32_t>(i));
    Send(batch);
}

void CPrxMatrix::AddLayer()
{
    CMacroBatch batch;
    batch.Add(MatrixMacro(kCommandAddLayer, CArgument()));
    // A layer is appended at the end, so its position will equal the present count: with three
    // layers the undo removes position 3.
    batch.AddUndo(MatrixMacro(kCommandRemoveLayer, Unsigned(static_cast<int64_t>(m_layers.size()))));
    Send(batch);
}

void CPrxMatrix::PasteLayers(const CPrxClipboard* clipboard)
{
    if (!clipboard)
        return;
    CMacroBatch batch;
    for (uint32_t i = 0; i < clipboard->GetCount(); ++i) {
        const CClipboardItem entry = clipboard->GetItem(i);
        if (entry.GetKind() != ClipboardKind::MatrixLayer)
            continue;
        // Each pasted layer is set up as the matrix's last, the one just
        // appended, and undone as its last: the count mirrored here may not
        // have caught up with a removal or an undo yet.
        batch.Add(MatrixMacro(kCommandAddLayer, CArgument()));
        entry.GetMatrixLayerCopy().AddMacros(batch, CMatrixLayerCopy::kNewestLayer);
        // Here the layer to remove is named in index0 with an empty value, unlike AddLayer, which
        // names a position in the value.
        batch.AddUndo(MatrixMacro(kCommandRemoveLayer, CArgument(), CMatrixLayerCopy::kNewestLayer));
    }
    Send(batch);
}

void CPrxMatrix::AddMembers(const std::vector<CPrxFixtureSub*>& fixtures)
{
    // Taken once, before anything is added, because both the limit check and every undo step count
    // from it.
    const auto count = static_cast<int64_t>(m_members.size());
    std::vector<std::string> names;
    CMacroBatch batch;
    for (CPrxFixtureSub* fixture : fixtures) {
        if (!fixture)
            break;
        // The engine refuses a name a member or layer holds and a member past
        // its limit; an undo step for it would remove another member.
        if (count + static_cast<int64_t>(names.size()) >= kMaxMembers)
            break;
        const std::string name = fixture->GetLabel();
        // The names accepted earlier in this call are checked too, since m_members does not hold
        // them yet. Letter case is ignored throughout. A taken name is only skipped, while a null
        // entry or a full matrix ends the loop.
        const bool taken =
            FindLayer(name) != nullptr ||
            std::any_of(m_members.begin(), m_members.end(),
                        [&](const auto& member) { return SameNoCase(member->GetFixtureName(), name); }) ||
            std::any_of(names.begin(), names.end(), [&](const std::string& other) { return SameNoCase(other, name); });
        if (taken)
            continue;
        names.push_back(name);
        batch.Add(MatrixMacro(kCommandAddMember, CArgument::CArgumentOfString(name)));
        // Each undo step removes the same position. With ten members and three added at 10, 11 and
        // 12, removing 10 three times takes all three, as the rest move down after each removal.
        batch.AddUndo(MatrixMacro(kCommandRemoveMember, Unsigned(count)));
    }
    Send(batch);
}

void CPrxMatrix::RemoveMembers(const std::vector<CPrxMatrixMember*>& members)
{
    const std::vector<int32_t> positions =
        PositionsOf(members, [this](const CPrxMatrixMember* member) { return IndexOfMember(member); });
    if (positions.empty())
        return;
    CMacroBatch batch;
    // By position, the highest first, so that each position still names its
    // member; rebuilt from the lowest up, each appended and moved back.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        batch.Add(MatrixMacro(kCommandRemoveMember, Unsigned(*it)));
    // Of ten members, removing 2 and 5 sends 5 and then 2 and leaves eight. The undo appends the
    // first at 8 and moves it to 2, then appends the second at 9 and moves it to 5. Going upward
    // makes each target final, because later ones land behind it.
    int32_t appendAt = static_cast<int32_t>(m_members.size() - positions.size());
    for (int32_t position : positions) {
        AppendMemberRebuild(batch, *m_members[static_cast<size_t>(position)], appendAt, position);
        ++appendAt;
    }
    Send(batch);
}

void CPrxMatrix::RemoveLayers(const std::vector<CPrxMatrixLayer*>& layers)
{
    const std::vector<int32_t> positions =
        PositionsOf(layers, [this](const CPrxMatrixLayer* layer) { return IndexOfLayer(layer); });
    if (positions.empty())
        return;
    CMacroBatch batch;
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        batch.Add(MatrixMacro(kCommandRemoveLayer, Unsigned(*it)));
    // The same scheme as in RemoveMembers: of five layers, removing 0 and 4 leaves three. The undo
    // appends one at 3 and moves it to 0, and the other lands at 4, where it belongs.
    int32_t appendAt = static_cast<int32_t>(m_layers.size() - positions.size());
    for (int32_t position : positions) {
        AppendLayerRebuild(batch, *m_layers[static_cast<size_t>(position)], appendAt, position);
        ++appendAt;
    }
    Send(batch);
}

void CPrxMatrix::MoveLayer(const CPrxMatrixLayer* layer, int32_t steps)
{
    // The cast only fits the list's element type; MoveLayers compares the pointer and does not
    // change the layer. A null or unknown layer moves nothing.
    MoveLayers({const_cast<CPrxMatrixLayer*>(layer)}, steps);
}

void CPrxMatrix::MoveLayers(const std::vector<CPrxMatrixLayer*>& layers, int32_t steps)
{
    std::vector<int32_t> positions =
        PositionsOf(layers, [this](const CPrxMatrixLayer* layer) { return IndexOfLayer(layer); });
    if (positions.empty() || steps == 0)
        return;
    // Toward the end the last goes first, toward the front the first, so
    // that no move shifts a layer still to be moved. The n-th layer to go
    // stops n places short of the end it would pass, so the moved layers
    // keep their order when they pile up there. The undo runs in reverse.
    if (steps > 0)
        std::reverse(positions.begin(), positions.end());
    const auto count = static_cast<int32_t>(m_layers.size());
    struct SMove
    {
        int32_t from;
        int32_t steps;
    };
    std::vector<SMove> moves;
    for (std::size_t n = 0; n < positions.size(); ++n) {
        const int32_t position = positions[n];
        const auto shortOf = static_cast<int32_t>(n);
        // Moving layers 2 and 4 of five by 3 takes 4 first, which may go no further than 4 and
        // stays. Layer 2 may go up to 3 and moves one step. Distinct positions guarantee that low
        // never exceeds high, as std::clamp requires.
        const int32_t low = steps > 0 ? position : shortOf;
        const int32_t high = steps > 0 ? count - 1 - shortOf : position;
        // Added in 64 bits, so a very large step count is clamped instead of overflowing.
        const auto target = static_cast<int32_t>(std::clamp<int64_t>(int64_t{position} + steps, low, high));
        if (target != position)
            moves.push_back({position, target - position});
    }
    CMacroBatch batch;
    for (const SMove& move : moves)
        AppendMoves(batch, false, kCommandMoveLayer, move.from, move.steps);
    // Each undo move starts where the forward move ended: one step from 2 is undone by -1 from 3.
    // The last move is undone first, so every position is valid again when its turn comes.
    for (auto it = moves.rbegin(); it != moves.rend(); ++it)
        AppendMoves(batch, true, kCommandMoveLayer, it->from + it->steps, -it->steps);
    Send(batch);
}

void CPrxMatrix::SetWidth(uint32_t width)
{
    if (width == static_cast<uint32_t>(GetWidth()))
        return;
    CMacroBatch batch;
    batch.Add(MatrixMacro(kCommandSetWidth, Unsigned(width)));
    // The undo restores the width mirrored now; GetWidth itself changes only when the engine
    // answers with the new one.
    batch.AddUndo(MatrixMacro(kCommandSetWidth, Unsigned(GetWidth())));
    Send(batch);
}

void CPrxMatrix::SetHeight(uint32_t height)
{
    if (height == static_cast<uint32_t>(GetHeight()))
        return;
    CMacroBatch batch;
    batch.Add(MatrixMacro(kCommandSetHeight, Unsigned(height)));
    batch.AddUndo(MatrixMacro(kCommandSetHeight, Unsigned(GetHeight())));
    Send(batch);
}

void CPrxMatrix::SetIndicate(bool indicate)
{
    // Compared with the last value the engine reported, so asking for that value again adds no
    // undo step.
    if (indicate == m_indicate)
        return;
    CMacroBatch batch;
    batch.Add(MatrixMacro(kCommandSetIndicate, CArgument::CArgumentOfBool(indicate)));
    batch.AddUndo(MatrixMacro(kCommandSetIndicate, CArgument::CArgumentOfBool(m_indicate)));
    Send(batch);
}

void CPrxMatrix::SetMix(uint32_t mix)
{
    if (static_cast<int32_t>(mix) == m_mix)
        return;
    CMacroBatch batch;
    batch.Add(MatrixMacro(kCommandSetMix, Unsigned(mix)));
    batch.AddUndo(MatrixMacro(kCommandSetMix, Unsigned(m_mix)));
    Send(batch);
}

void CPrxMatrix::ExportMembers(const std::string& path)
{
    CMacroBatch batch;
    batch.Add(MatrixMacro(kCommandExport, CArgument::CArgumentOfPath(path)));
    Send(batch);
}

// Only asks the engine to import: the batch holds no undo macros, and the member mirrors stay as
// they are until a count answer arrives.
void CPrxMatrix::ImportMembers(const std::string& path)
{
    CMacroBatch batch;
    batch.Add(MatrixMacro(kCommandImport, CArgument::CArgumentOfPath(path)));
    Send(batch);
}

// Without a hub a request is dropped without a report. The check for an empty batch lets callers,
// HandleOwn among them, send whatever they gathered without testing it first.
void CPrxMatrix::Send(const CMacroBatch& batch)
{
    if (m_hub && batch.GetCount() > 0)
        m_hub->Send(batch);
}
