/*
 * Mixes a list of layers into one grid image and hands that image to the members; the matrix owns
 * both lists. Tick composes into m_work, compares it with m_image and, on a difference, trades the
 * two and publishes, which updates the members before the image is emitted. Init connects the
 * fixture manager and the selection layer; Exit empties the lists before it lets go of them.
 * Commands, the member text file and the show file change the same lists, and the file readers add
 * members quietly and notify once afterwards.
 */
#include "engine/matrix/Matrix.h"

#include "engine/Engine.h"
#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/matrix/MatrixLayerCopy.h"
#include "engine/selection/SelectionLayer.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/log/ItemLogTally.h"
#include "utils/log/LogMessage.h"
#include "utils/system/FileSaving.h"
#include "utils/text/CompareNoCase.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

const char* const kLogSource = "Matrix";

// Commands without a name of their own.
constexpr int32_t kCommandAddLayer = 21;
constexpr int32_t kCommandAddMember = 22;
constexpr int32_t kCommandRemoveLayer = 25;
constexpr int32_t kCommandRemoveMember = 26;
constexpr int32_t kCommandMoveMember = 87;
constexpr int32_t kCommandMoveLayer = 88;
constexpr int32_t kCommandSetIndicate = 283;
// The Get numbers of width, height and mix serve twice: they ask for a value, and the setters emit
// them to announce a new one.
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
constexpr int32_t kCommandGetMix = 617;
constexpr int32_t kCommandSetMix = 618;

constexpr int32_t kMaxMoveSteps = 512;

uint32_t ClampSide(uint32_t side)
{
    // A side of 0 becomes 1, so the grid keeps at least one cell.
    return std::clamp<uint32_t>(side, 1, CMatrix::kMaxSide);
}

// Cuts toward zero: 2.9 gives 2 and -0.5 gives 0, which moves nothing. The clamp keeps the cast
// within int32_t, and a clamped million is still refused by MoveEntry as too many steps.
int32_t MoveSteps(const CArgument& value)
{
    const float steps = value.GetFloat();
    if (!std::isfinite(steps))
        return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(static_cast<double>(steps)), -1.0e6, 1.0e6));
}

// Swaps the entry toward the end (positive steps) or the front, one place a
// step; nothing for 512 steps or more. True when it moved.
template <class T>
bool MoveEntry(std::vector<std::unique_ptr<T>>& list, const T* entry, int32_t steps)
{
    if (!entry || std::abs(steps) >= kMaxMoveSteps)
        return false;
    bool moved = false;
    for (int32_t step = 0; step < std::abs(steps); ++step) {
        // The swap changes the entry's place, so it is looked up again at each step. Steps past
        // the end do nothing: in A B C, moving A by 5 gives B C A and still returns true.
        const auto it = std::find_if(list.begin(), list.end(), [entry](const auto& owned) { return owned.get() == entry; });
        if (it == list.end())
            return moved;
        const auto p = static_cast<size_t>(it - list.begin());
        if (steps > 0 && p + 1 < list.size()) {
            std::swap(list[p], list[p + 1]);
            moved = true;
        } else if (steps < 0 && p > 0) {
            std::swap(list[p], list[p - 1]);
            moved = true;
        }
    }
    return moved;
}

// On false the value is left untouched and the caller keeps its size. The whole text must be a
// number: "12px" and an empty text are ignored, while "-5" is clamped to 0, which SetWidth and
// SetHeight then raise to 1.
bool ReadDimension(const TiXmlElement& element, const char* name, uint32_t& value)
{
    const char* text = element.Attribute(name);
    if (!text)
        return false;
    char* end = nullptr;
    // strtoll sets errno when the number overflows but does not clear it on success, so an older
    // error would be taken for one of this text.
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0) {
        static constexpr SItemLineKind kIgnored{"Ignored ", " attributes of the matrix in all"};
        LogItem(kIgnored, kLogSource, std::string("Ignored the ") + name + " \"" + text + "\" of the matrix", 1);
        return false;
    }
    value = static_cast<uint32_t>(std::clamp<long long>(parsed, 0, CMatrix::kMaxSide));
    return true;
}

// A number field of the member text: decimal digits from its start, read
// as an unsigned 32-bit number; false for a field that does not begin with
// a digit or whose number does not fit.
bool ReadTextNumber(const std::string& field, uint32_t& value)
{
    if (field.empty() || field[0] < '0' || field[0] > '9')
        return false;
    // Reading stops at the first other character, so "12abc" gives 12.
    uint64_t number = 0;
    for (const char ch : field) {
        if (ch < '0' || ch > '9')
            break;
        number = number * 10 + static_cast<uint64_t>(ch - '0');
        // Checked after each digit, so the 64-bit sum cannot overflow however long the field is.
        if (number > UINT32_MAX)
            return false;
    }
    value = static_cast<uint32_t>(number);
    return true;
}

// Empty fields are kept: "a,,b" gives three. An empty line gives one empty field, so the result
// always has a first entry, which ImportMembers reads without asking.
std::vector<std::string> SplitAtCommas(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

} // namespace

CMatrix::CMatrix(CEngine* engine, CEnginePart* parent)
    : CEnginePart(parent ? parent : engine, EObjectType::Matrix), m_engine(engine)
{
    m_fixtures = engine ? engine->GetFixtureManager() : nullptr;
    m_work = CQuorvixImage(kDefaultWidth, kDefaultHeight);
    SetWidth(kDefaultWidth);
    SetHeight(kDefaultHeight);
    // Setting the default size marked the matrix modified; a new one starts out unmodified.
    m_modified = false;
}

CMatrix::~CMatrix()
{
    // Removing layers and members still notifies and reports to the fixture manager, so it is done
    // here, before any field of the matrix is gone.
    Exit();
}

void CMatrix::Init()
{
    // Without an engine both pointers are null, and the matrix works without fixtures and
    // selection.
    Init(m_engine ? m_engine->GetFixtureManager() : nullptr, m_engine ? m_engine->GetSelectionLayer() : nullptr);
}

void CMatrix::Init(CFixtureManager* fixtures, CSelectionLayer* selection)
{
    m_fixtures = fixtures;
    m_selection = selection;
    if (m_fixtures)
        m_fixtures->SetLayers(this);
    // Members made before this call get the manager here; later ones receive it from
    // AddMemberUnchecked.
    for (const auto& member : m_members)
        member->SetFixtureManager(m_fixtures);
}

void CMatrix::Exit()
{
    // The lists are emptied while m_fixtures is still set, because NotifyLayers has the fixture
    // manager report its new count.
    RemoveAllMembers();
    RemoveAllLayers();
    if (m_fixtures)
        m_fixtures->SetLayers(nullptr);
    m_fixtures = nullptr;
    m_selection = nullptr;
    for (const auto& member : m_members)
        member->SetFixtureManager(nullptr);
}

void CMatrix::Reset()
{
    // Mix and indicate keep their values. With empty lists and the default size already set,
    // nothing is notified and nothing is marked modified.
    RemoveAllMembers();
    RemoveAllLayers();
    SetWidth(kDefaultWidth);
    SetHeight(kDefaultHeight);
}

// ---------------------------------------------------------------------------
// Notifications

void CMatrix::NotifyNumber(uint32_t number)
{
    CMacro macro(EObjectType::Matrix, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    Notify(macro);
}

void CMatrix::NotifyLayers()
{
    NotifyNumber(kNotifyLayers);
    // The layers head the fixture list: its counts changed with them.
    if (m_fixtures)
        m_fixtures->ReportCount();
}

// ---------------------------------------------------------------------------
// Size, mix, indicate

void CMatrix::ResizeImage(uint32_t width, uint32_t height, int32_t command)
{
    // An unchanged size keeps the picture and stays silent, so a setter may be called again with
    // the same value.
    if (width == static_cast<uint32_t>(GetWidth()) && height == static_cast<uint32_t>(GetHeight()))
        return;
    m_image.Resize(width, height, true);
    // The old picture does not fit the new grid; the image stays transparent black until a Tick or
    // SetImage puts another in its place.
    m_image.Fill(CColourRgba(0, 0, 0, 0), false);
    MarkModified();
    // The command tells which side was set, and that side alone is announced.
    Emit(command, CArgument::CArgumentOfUnsigned(command == kCommandGetWidth ? width : height));
}

void CMatrix::SetWidth(uint32_t width)
{
    // An image without any size yet has a height of 0; it counts as 1 here, so Resize never gets
    // an empty side.
    ResizeImage(ClampSide(width), static_cast<uint32_t>(std::max(GetHeight(), 1)), kCommandGetWidth);
}

void CMatrix::SetHeight(uint32_t height)
{
    ResizeImage(static_cast<uint32_t>(std::max(GetWidth(), 1)), ClampSide(height), kCommandGetHeight);
}

void CMatrix::SetMix(int32_t mix)
{
    if (mix == m_mix)
        return;
    // Any number is taken. With one that is neither Blend nor Priority, Tick composes no layer and
    // the image becomes transparent black.
    m_mix = mix;
    MarkModified();
    Emit(kCommandGetMix, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(mix)));
}

void CMatrix::SetIndicate(bool indicate)
{
    if (indicate == m_indicate)
        return;
    m_indicate = indicate;
    // The flag is set before the members update, so they already see the new state when they ask
    // the matrix for it.
    for (const auto& member : m_members)
        member->Update();
    Emit(ECommand::ccGetIndicate, CArgument::CArgumentOfBool(indicate));
}

// ---------------------------------------------------------------------------
// The lists

CMatrixMember* CMatrix::AddMember(const std::string& name, bool quiet)
{
    // Members and layers share one set of names here, compared without regard to letter case; a
    // name in use gives null and no new member.
    if (FindMemberByName(name) || FindLayerByLabel(name))
        return nullptr;
    return AddMemberUnchecked(name, quiet);
}

CMatrixMember* CMatrix::AddMemberUnchecked(const std::string& name, bool quiet)
{
    // The name is not compared with others, because the file readers add members with an empty
    // name and fill it in afterwards. Null means that the list is full.
    if (m_members.size() >= kMaxMembers)
        return nullptr;
    m_members.push_back(std::make_unique<CMatrixMember>(this, m_fixtures, name));
    MarkModified();
    // A caller that adds many members passes quiet and sends one notification itself when they are
    // filled.
    if (!quiet)
        NotifyNumber(kNotifyMembers);
    return m_members.back().get();
}

uint64_t CMatrix::LayerPixels(const CMatrixLayer* except) const
{
    // Summed in 64 bits, as the products of the sides may together exceed 32 bits.
    uint64_t total = 0;
    for (const auto& layer : m_layers)
        if (layer.get() != except)
            total += static_cast<uint64_t>(layer->GetWidth()) * static_cast<uint64_t>(layer->GetHeight());
    return total;
}

bool CMatrix::CanResizeLayer(const CMatrixLayer* layer, uint32_t width, uint32_t height) const
{
    // The layer's old size is left out of the sum: growing one from 10 x 10 to 20 x 10 asks for
    // 200 pixels beside the other layers, not 300. Reaching the budget exactly is allowed.
    return LayerPixels(layer) + uint64_t{width} * height <= m_layerPixelBudget;
}

CMatrixLayer* CMatrix::AddLayer()
{
    const auto width = static_cast<uint32_t>(GetWidth());
    const auto height = static_cast<uint32_t>(GetHeight());
    // A new layer has the size of the grid. No list entry is null, so passing null counts all the
    // layers there are.
    if (!CanResizeLayer(nullptr, width, height)) {
        LogMessage(kLogSource,
                   "Refused a new layer: the layers would exceed " + std::to_string(m_layerPixelBudget) + " pixels", 1);
        return nullptr;
    }
    auto owned = std::make_unique<CMatrixLayer>(this, m_engine, this, m_fixtures, width, height);
    // The first "LayerNN" no layer has, from 01.
    for (int number = 1;; ++number) {
        char label[32];
        // Two digits are the least, not the limit: "Layer99" is followed by "Layer100".
        std::snprintf(label, sizeof label, "%s%02i", "Layer", number);
        if (!FindLayerByLabel(label)) {
            owned->SetLabel(label, true);
            break;
        }
    }
    m_layers.push_back(std::move(owned));
    MarkModified();
    NotifyLayers();
    return m_layers.back().get();
}

void CMatrix::RemoveMember(CMatrixMember* member)
{
    const auto it = std::find_if(m_members.begin(), m_members.end(),
                                 [member](const auto& owned) { return owned.get() == member; });
    if (!member || it == m_members.end())
        return;
    // The member leaves the list before it is destroyed, so whatever its destructor sets off does
    // not find it there any more.
    std::unique_ptr<CMatrixMember> owned = std::move(*it);
    m_members.erase(it);
    owned.reset();
    NotifyNumber(kNotifyMembers);
    MarkModified();
}

void CMatrix::RemoveLayer(CMatrixLayer* layer)
{
    const auto it =
        std::find_if(m_layers.begin(), m_layers.end(), [layer](const auto& owned) { return owned.get() == layer; });
    if (!layer || it == m_layers.end())
        return;
    // Out of the list first: the fixture indexes behind it shift before its
    // holders let it go.
    const auto removed = static_cast<uint32_t>(it - m_layers.begin());
    // The place was taken above because erase makes the iterator invalid.
    std::unique_ptr<CMatrixLayer> owned = std::move(*it);
    m_layers.erase(it);
    owned.reset();
    // The place it left goes with the count's notification, so that mirrors
    // drop exactly that layer and never show its data under another's place.
    CMacro macro(EObjectType::Matrix, ECommand::Notify);
    macro.SetValue(CArgument::CArgumentOfUnsigned(kNotifyLayers));
    macro.SetValue2(CArgument::CArgumentOfUnsigned(removed));
    Notify(macro);
    // The same report that NotifyLayers makes; that method is not used here because its macro
    // carries no place.
    if (m_fixtures)
        m_fixtures->ReportCount();
    MarkModified();
}

void CMatrix::RemoveAllMembers()
{
    if (m_members.empty())
        return;
    // From the back, so the indexes of the members that remain do not shift while the others go.
    // One notification at the end covers them all.
    while (!m_members.empty()) {
        std::unique_ptr<CMatrixMember> last = std::move(m_members.back());
        m_members.pop_back();
        last.reset();
    }
    NotifyNumber(kNotifyMembers);
    MarkModified();
}

void CMatrix::RemoveAllLayers()
{
    if (m_layers.empty())
        return;
    // Layers go the same way, last first and out of the list before they are destroyed, with a
    // single NotifyLayers after the loop.
    while (!m_layers.empty()) {
        std::unique_ptr<CMatrixLayer> last = std::move(m_layers.back());
        m_layers.pop_back();
        last.reset();
    }
    NotifyLayers();
    MarkModified();
}

bool CMatrix::MoveMember(CMatrixMember* member, int32_t steps)
{
    // A move that changes nothing, such as the last member toward the end, neither marks the
    // matrix modified nor notifies.
    if (!MoveEntry(m_members, member, steps))
        return false;
    MarkModified();
    NotifyNumber(kNotifyMembers);
    return true;
}

bool CMatrix::MoveLayer(CMatrixLayer* layer, int32_t steps)
{
    if (!MoveEntry(m_layers, layer, steps))
        return false;
    MarkModified();
    NotifyLayers();
    if (m_selection)
        m_selection->AnnounceCount();
    return true;
}

CMatrixMember* CMatrix::FindMemberByName(const std::string& name) const
{
    // The first match in list order wins. Members read from a file may share a name, and then the
    // later ones are reached by index or pointer.
    for (const auto& member : m_members)
        if (CompareNoCase(member->GetFixtureName(), name) == 0)
            return member.get();
    return nullptr;
}

CMatrixLayer* CMatrix::FindLayerByLabel(const std::string& label) const
{
    for (const auto& layer : m_layers)
        if (CompareNoCase(layer->GetLabel(), label) == 0)
            return layer.get();
    return nullptr;
}

CMatrixMember* CMatrix::GetMember(int32_t index) const
{
    // An index out of range, negative ones included, gives null; the command handlers rely on this
    // and pass indexes on unchecked.
    return index >= 0 && index < GetMemberCount() ? m_members[static_cast<size_t>(index)].get() : nullptr;
}

CMatrixLayer* CMatrix::NewestLayer() const
{
    // After an add command that was refused there is no newest layer. Otherwise the macros that
    // follow it, meant for the new layer, would change or remove the one that was last before.
    return m_addRefused || m_layers.empty() ? nullptr : m_layers.back().get();
}

CMatrixLayer* CMatrix::GetLayer(int32_t index) const
{
    return index >= 0 && index < GetLayerCount() ? m_layers[static_cast<size_t>(index)].get() : nullptr;
}

int32_t CMatrix::IndexOfMember(const CMatrixMember* member) const
{
    for (size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i].get() == member)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CMatrix::IndexOfLayer(const CFixture* layer) const
{
    // The argument is a fixture pointer, so the layer is converted to that base before the two are
    // compared. A fixture that is no layer of this matrix gives -1.
    for (size_t i = 0; i < m_layers.size(); ++i)
        if (static_cast<const CFixture*>(m_layers[i].get()) == layer)
            return static_cast<int32_t>(i);
    return -1;
}

bool CMatrix::IsModified() const
{
    // Members and layers keep their own flags, so a change made directly in one of them counts
    // without the matrix being told.
    return m_modified ||
           std::any_of(m_members.begin(), m_members.end(), [](const auto& member) { return member->IsModified(); }) ||
           std::any_of(m_layers.begin(), m_layers.end(), [](const auto& layer) { return layer->IsModified(); });
}

void CMatrix::SetModified(bool modified)
{
    // Setting the flag touches the matrix alone. Clearing it must reach the members and layers
    // too, or IsModified would go on returning true.
    m_modified = modified;
    if (modified)
        return;
    for (const auto& member : m_members)
        member->SetModified(false);
    // The qualified name calls the fixture's own version directly, whatever the layer class may
    // override.
    for (const auto& layer : m_layers)
        layer->CFixture::SetModified(false);
}

// ---------------------------------------------------------------------------
// Fixtures

void CMatrix::ReleaseFixture(const CEnginePart* fixture)
{
    if (!fixture)
        return;
    // The loop goes on after a match, since several members may be bound to the same fixture.
    for (const auto& member : m_members)
        if (member->GetFixture() && static_cast<const CEnginePart*>(member->GetFixture()) == fixture)
            member->Release();
}

void CMatrix::OnFixtureRenamed(const CEnginePart*)
{
    // Unbound members may find their fixture under its new label; bound
    // ones, that renamed fixture's among them, announce their label.
    for (const auto& member : m_members)
        member->Resolve();
}

void CMatrix::LetGoOfPersonality(CEnginePart* subject)
{
    for (const auto& layer : m_layers)
        layer->LetGoOfPersonality(subject);
}

// ---------------------------------------------------------------------------
// The tick

void CMatrix::Tick(double seconds)
{
    // The grid may have been resized since the last tick; the working image follows before
    // anything is composed into it.
    if (m_work.GetWidth() != m_image.GetWidth() || m_work.GetHeight() != m_image.GetHeight())
        m_work.Resize(static_cast<uint32_t>(GetWidth()), static_cast<uint32_t>(GetHeight()), true);
    const CColourRgba clear(0, 0, 0, 0);
    if (m_mix == MatrixMix::Blend) {
        // The working image starts transparent black, and the larger of 0
        // and any byte is that byte: a first layer that covers the whole
        // grid is copied in, with no fill before it.
        bool started = false;
        // From the last layer to the first, so the first in the list is composed on top. In this
        // mix all layers are ticked, hidden or not.
        for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
            CMatrixLayer& layer = **it;
            layer.Tick(seconds);
            if (!started) {
                started = true;
                const CPoint at = layer.GetPosition();
                // The bottom layer must reach past all four edges: on a grid 8 wide, a layer 10
                // wide at x -2 ends at 8 and covers it, one at x 1 does not. The sums are made in
                // 64 bits so that a far position cannot overflow.
                if (at.GetX() <= 0 && at.GetY() <= 0 && int64_t{at.GetX()} + layer.GetWidth() >= m_work.GetWidth() &&
                    int64_t{at.GetY()} + layer.GetHeight() >= m_work.GetHeight()) {
                    layer.Compose(m_work, MatrixMix::Priority);
                    continue;
                }
                // Reached at most once, for a bottom layer that leaves cells uncovered; these
                // would otherwise show what the working image held before.
                m_work.Fill(clear, false);
            }
            layer.Compose(m_work, m_mix);
        }
        // Without layers nothing has cleared the working image yet.
        if (!started)
            m_work.Fill(clear, false);
    } else if (m_mix == MatrixMix::Priority) {
        m_work.Fill(clear, false);
        const CColourRgba* pixels = m_work.GetPixels();
        const size_t count = m_work.GetPixelCount();
        // From the first layer on, and the first that leaves a pixel other than 0 ends the search.
        // The layers behind it are not ticked then, so their time stands still while they are
        // covered.
        for (const auto& layer : m_layers) {
            layer->Tick(seconds);
            layer->Compose(m_work, m_mix);
            if (std::any_of(pixels, pixels + count, [](const CColourRgba& pixel) { return pixel.GetValue() != 0; }))
                break;
        }
    } else {
        // An unknown mix shows nothing, and the layers are not ticked.
        m_work.Fill(clear, false);
    }
    // A picture equal to the last one ends the tick here, so neither the members nor the listeners
    // get work from a still image.
    if (!m_work.Differs(m_image))
        return;
    // The two images trade their pixels: the last matrix image becomes the
    // working image of the next tick, with no copy and no new buffer.
    std::swap(m_image, m_work);
    PublishImage();
}

void CMatrix::SetImage(const CQuorvixImage& image)
{
    // The image lasts until a Tick composes a different one, as Tick compares its result with
    // whatever m_image holds.
    if (!image.Differs(m_image))
        return;
    // Into the image's own pixels: no new buffer every tick.
    m_image.Assign(image);
    PublishImage();
}

void CMatrix::PublishImage()
{
    // The members come first: by the time the image is announced they have already been updated
    // from it.
    for (const auto& member : m_members)
        member->Update();
    Emit(ECommand::ccGetImage, CArgument::CArgumentOfImage(m_image));
}

CColourRgba CMatrix::GetPixel(int32_t x, int32_t y) const
{
    // Cells outside the grid read as transparent black, so a caller need not check its coordinates
    // first.
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return CColourRgba(0, 0, 0, 0);
    return m_image.GetPixelXY(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

// ---------------------------------------------------------------------------
// Commands

void CMatrix::OnMacro(const CMacro& macro)
{
    switch (macro.GetObjectType()) {
    case EObjectType::MatrixLayer:
        // The special index stands for the layer just added, so a sender can fill it without
        // knowing its place. Macros for an index that has no layer are dropped.
        if (CMatrixLayer* layer =
                macro.GetIndex0() == CMatrixLayerCopy::kNewestLayer ? NewestLayer() : GetLayer(macro.GetIndex0()))
            layer->OnMacro(macro);
        break;
    case EObjectType::MatrixMember:
        if (CMatrixMember* member = GetMember(macro.GetIndex0()))
            member->OnMacro(macro);
        break;
    case EObjectType::Matrix:
        HandleCommand(macro);
        break;
    default:
        break;
    }
}

void CMatrix::HandleCommand(const CMacro& macro)
{
    // Answers are collected here and sent together after the switch. Commands that change
    // something add none; the methods they call announce the change.
    CMacroBatch batch;
    CMacro reply = macro;
    // The answer is the question's own macro with its value replaced, so object type, index and
    // command come back unchanged.
    const auto Answer = [&](const CArgument& value) {
        reply.SetValue(value);
        batch.Add(reply);
    };
    const CArgument value = macro.GetValue();
    const auto Unsigned = [](int32_t number) { return CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(number)); };
    switch (macro.GetCommand()) {
    // Remembered for NewestLayer until the next add command, so that a refused layer is not
    // mistaken for the last one in the list.
    case kCommandAddLayer: m_addRefused = AddLayer() == nullptr; break;
    case kCommandAddMember:
        if (value.GetKind() == ArgumentKind::String)
            AddMember(value.GetString(), false);
        break;
    // The special index goes before the value; after that a number means a place and a text means
    // a label. Numbers are capped at INT32_MAX, as a larger one would turn negative in the cast. A
    // layer not found arrives as null, which RemoveLayer ignores.
    case kCommandRemoveLayer:
        if (macro.GetIndex0() == CMatrixLayerCopy::kNewestLayer)
            RemoveLayer(NewestLayer());
        else if (value.GetKind() == ArgumentKind::Unsigned)
            RemoveLayer(GetLayer(static_cast<int32_t>(std::min<uint32_t>(value.GetUnsigned(), INT32_MAX))));
        else if (value.GetKind() == ArgumentKind::String)
            RemoveLayer(FindLayerByLabel(value.GetString()));
        break;
    case kCommandRemoveMember:
        // The same cap as for layers: 4294967295 becomes 2147483647, which is past the end of the
        // list and removes nothing.
        if (value.GetKind() == ArgumentKind::Unsigned)
            RemoveMember(GetMember(static_cast<int32_t>(std::min<uint32_t>(value.GetUnsigned(), INT32_MAX))));
        else if (value.GetKind() == ArgumentKind::String)
            RemoveMember(FindMemberByName(value.GetString()));
        break;
    case kCommandMoveMember:
        // Steps are taken as a float only; a value of another kind moves nothing.
        if (value.GetKind() == ArgumentKind::Float)
            MoveMember(GetMember(macro.GetIndex0()), MoveSteps(value));
        break;
    case kCommandMoveLayer:
        if (value.GetKind() == ArgumentKind::Float)
            MoveLayer(GetLayer(macro.GetIndex0()), MoveSteps(value));
        break;
    case ECommand::ccGetIndicate: Answer(CArgument::CArgumentOfBool(m_indicate)); break;
    case kCommandSetIndicate:
        if (value.GetKind() == ArgumentKind::Bool)
            SetIndicate(value.GetBool());
        break;
    case kCommandGetWidth: Answer(Unsigned(GetWidth())); break;
    case kCommandSetWidth:
        if (value.GetKind() == ArgumentKind::Unsigned)
            SetWidth(value.GetUnsigned());
        break;
    case kCommandGetHeight: Answer(Unsigned(GetHeight())); break;
    case kCommandSetHeight:
        if (value.GetKind() == ArgumentKind::Unsigned)
            SetHeight(value.GetUnsigned());
        break;
    case kCommandMemberCount: Answer(Unsigned(GetMemberCount())); break;
    case kCommandLayerCount: Answer(Unsigned(GetLayerCount())); break;
    case ECommand::ccGetImage: Answer(CArgument::CArgumentOfImage(m_image)); break;
    case kCommandRemoveAllMembers: RemoveAllMembers(); break;
    case kCommandRemoveAllLayers: RemoveAllLayers(); break;
    case kCommandImport: {
        // The file name may come as a path or as a plain text.
        const std::string path = value.GetKind() == ArgumentKind::Path ? value.GetPath() : value.GetString();
        ImportMembers(path);
        break;
    }
    case kCommandExport: {
        const std::string path = value.GetKind() == ArgumentKind::Path ? value.GetPath() : value.GetString();
        ExportMembers(path);
        break;
    }
    case kCommandGetMix: Answer(Unsigned(m_mix)); break;
    case kCommandSetMix:
        if (value.GetKind() == ArgumentKind::Unsigned)
            SetMix(static_cast<int32_t>(value.GetUnsigned()));
        break;
    default: break;
    }
    // Most commands leave no answer, and an empty batch is not sent.
    if (batch.GetCount() > 0)
        SendBatch(batch);
}

// ---------------------------------------------------------------------------
// The member text file

void CMatrix::Failed(const std::string& what, const std::string& path, const std::string& reason)
{
    // The reason goes to the log and the user hears a beep; without an engine there is the log
    // line alone.
    LogMessage(kLogSource, "Could not " + what + " the members " + path + ": " + reason, 2);
    if (m_engine)
        m_engine->BeepNegative();
}

bool CMatrix::ExportMembers(const std::string& path)
{
    std::string text;
    // The separator stands between the lines, so the last one ends without comma and line break.
    // Import takes both forms.
    for (size_t i = 0; i < m_members.size(); ++i) {
        const CMatrixMember& member = *m_members[i];
        if (i > 0)
            text += ",\n";
        char numbers[64];
        // Cells are counted from 1 in the file: a member at 0,4 with rotation 90 is written as
        // "Name,1,5,90". The addition is unsigned, so a position of -1 is written as 0, and import
        // turns it back into -1.
        std::snprintf(numbers, sizeof numbers, ",%u,%u,%u", static_cast<uint32_t>(member.GetX()) + 1u,
                      static_cast<uint32_t>(member.GetY()) + 1u, static_cast<uint32_t>(member.GetRotation()));
        text += member.GetFixtureName() + numbers;
    }
    std::string reason;
    // The whole text is ready before the file is touched, so a failure leaves nothing half
    // composed by this method.
    if (!ReplaceFileSafely(path, text, SFileReplace{}, &reason)) {
        Failed("export", path, reason);
        return false;
    }
    return true;
}

bool CMatrix::ImportMembers(const std::string& path)
{
    std::error_code error;
    // The checks come before any change: a file that cannot be opened leaves the members as they
    // were.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        Failed("import", path, error ? error.message() : "not a regular file");
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Failed("import", path, std::strerror(errno));
        return false;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        // The file is opened as binary, so the carriage return of a Windows line end is still
        // there.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }

    bool changed = false;
    size_t k = 0;
    // Line k fills member k: members already there are used again in their order, missing ones are
    // appended, and those beyond the last line are removed below.
    for (; k < lines.size(); ++k) {
        CMatrixMember* member = GetMember(static_cast<int32_t>(k));
        if (!member) {
            // When the list is full the rest of the file is ignored; k then equals the member
            // count, so the removal below takes nothing away.
            member = AddMemberUnchecked(std::string(), true);
            if (!member)
                break;
            changed = true;
        }
        std::string line = lines[k];
        // Every line but the last ends with the separator's comma.
        if (!line.empty() && line.back() == ',')
            line.pop_back();
        // A line may be short: "Par,3" sets name and column, while row and rotation of that member
        // stay as they were.
        std::vector<std::string> fields = SplitAtCommas(line);
        // The last three fields are the numbers; the name may hold commas.
        std::string name = fields[0];
        std::vector<std::string> numbers(fields.begin() + 1, fields.end());
        // "Bar, left,3,2,90" splits into five fields: the first two are joined again to "Bar,
        // left" and the last three are the numbers. With four fields or fewer the first is the
        // whole name.
        if (fields.size() > 4) {
            name.clear();
            for (size_t i = 0; i + 3 < fields.size(); ++i)
                name += (i > 0 ? "," : "") + fields[i];
            numbers.assign(fields.end() - 3, fields.end());
        }
        member->SetFixtureName(name);
        uint32_t number = 0;
        // The rotation first: the columns a member may take depend on it.
        if (numbers.size() > 2 && ReadTextNumber(numbers[2], number))
            member->SetRotation(static_cast<int32_t>(number));
        // Back to counting from 0: 3 becomes column 2. A 0 wraps around in unsigned arithmetic and
        // arrives as -1.
        if (numbers.size() > 0 && ReadTextNumber(numbers[0], number))
            member->SetX(static_cast<int32_t>(number - 1u));
        if (numbers.size() > 1 && ReadTextNumber(numbers[1], number))
            member->SetY(static_cast<int32_t>(number - 1u));
    }
    // k is the number of lines that were used, so an empty file removes all members.
    while (m_members.size() > k) {
        std::unique_ptr<CMatrixMember> last = std::move(m_members.back());
        m_members.pop_back();
        last.reset();
        changed = true;
    }
    // This stands for members added or removed; a file with as many lines as there are members
    // sends no list notification from here.
    if (changed) {
        MarkModified();
        NotifyNumber(kNotifyMembers);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The show file

void CMatrix::WriteXml(TiXmlElement& section)
{
    section.SetAttribute("width", GetWidth());
    section.SetAttribute("height", GetHeight());
    section.SetAttribute("mix", MatrixMixName(m_mix));
    // The elements are made in their places, not copied there.
    auto* layers = new TiXmlElement("layers");
    // The parent element owns what is linked to it and deletes it, so the plain new needs no
    // delete here.
    section.LinkEndChild(layers);
    for (const auto& layer : m_layers) {
        auto* element = new TiXmlElement("layer");
        layers->LinkEndChild(element);
        layer->WriteXml(*element);
    }
    auto* members = new TiXmlElement("members");
    section.LinkEndChild(members);
    for (const auto& member : m_members) {
        auto* element = new TiXmlElement("member");
        members->LinkEndChild(element);
        member->WriteXml(*element);
    }
    // Once written, the matrix counts as saved together with its members and layers.
    SetModified(false);
}

void CMatrix::ReadXml(const TiXmlElement& section)
{
    // The section replaces what is there, so the lists are emptied and the size goes back to its
    // default, which stays if the section has no usable width or height.
    Reset();
    uint32_t size = 0;
    // The size is read before the child elements, because AddLayer gives a new layer the size of
    // the grid at that moment.
    if (ReadDimension(section, "width", size))
        SetWidth(size);
    if (ReadDimension(section, "height", size))
        SetHeight(size);
    if (const char* mix = section.Attribute("mix"))
        SetMix(MatrixMixFromName(mix));
    // An element that is neither "layers" nor "members" is read as a member placed directly in the
    // section. The flag defers their notification until the whole section is read.
    bool olderMembers = false;
    // What does not fit is counted by kind; one line for each kind says how many.
    std::size_t layersSkipped = 0;
    std::size_t membersSkipped = 0;
    for (const TiXmlElement* child = section.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string name = child->ValueStr();
        if (name == "layers") {
            bool added = false;
            for (const TiXmlElement* element = child->FirstChildElement(); element;
                 element = element->NextSiblingElement()) {
                // After the first refusal AddLayer is not tried again: the log gets one refusal
                // line instead of one for each layer, and the remaining layers are counted as
                // skipped even if a smaller one would fit.
                CMatrixLayer* layer = layersSkipped == 0 ? AddLayer() : nullptr;
                if (!layer) {
                    ++layersSkipped;
                    continue;
                }
                layer->ReadXml(*element);
                added = true;
            }
            // AddLayer already notified for each layer while it was still unread; this one goes
            // out when their contents are in place.
            if (added)
                NotifyLayers();
        } else if (name == "members") {
            bool added = false;
            for (const TiXmlElement* element = child->FirstChildElement(); element;
                 element = element->NextSiblingElement()) {
                CMatrixMember* member = AddMemberUnchecked(std::string(), true);
                if (!member) {
                    ++membersSkipped;
                    // Once the list is full the loop goes on just to count what is left for the
                    // log.
                    continue;
                }
                member->ReadXml(*element);
                added = true;
            }
            if (added)
                NotifyNumber(kNotifyMembers);
        } else if (CMatrixMember* member = AddMemberUnchecked(std::string(), true)) {
            member->ReadXml(*child);
            olderMembers = true;
        } else {
            ++membersSkipped;
        }
    }
    if (olderMembers)
        NotifyNumber(kNotifyMembers);
    if (layersSkipped > 0)
        LogMessage(kLogSource,
                   "Skipped " + std::to_string(layersSkipped) + " matrix layers beyond " +
                       std::to_string(m_layerPixelBudget) + " pixels of layers",
                   2);
    if (membersSkipped > 0)
        LogMessage(kLogSource,
                   "Skipped " + std::to_string(membersSkipped) + " matrix members beyond " +
                       std::to_string(kMaxMembers),
                   2);
    // The sum is kept after the log lines are written, so the matrix still knows that its section
    // was not read completely.
    m_skippedAtRead = layersSkipped + membersSkipped;
    // Last, because the setters and additions above marked the matrix modified; just read, it
    // matches its section.
    SetModified(false);
}
