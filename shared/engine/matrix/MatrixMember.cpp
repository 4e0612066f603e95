/*
 * Copies the matrix image cells that one fixture covers into that fixture's attribute stacks, and
 * answers the requests that place, turn and select it. Binding by label comes first: until a
 * fixture is bound, an update does nothing. The placement setters limit and store a value,
 * announce it and call Update, which picks identification colours, brightness or colour and passes
 * each cell through ForEachCell to OfferCell. The member itself is the source key of what it
 * offers, so Release takes those contributions back before it drops the fixture pointer.
 */
#include "engine/matrix/MatrixMember.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/fixtures/AttributeSources.h"
#include "engine/fixtures/AttributeStacks.h"
#include "engine/fixtures/Fixture.h"
#include "engine/fixtures/FixtureManager.h"
#include "engine/fixtures/SourceContribution.h"
#include "engine/matrix/Matrix.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/log/ItemLogTally.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

const char* const kLogSource = "Matrix";
// How a member's contributions name their kind of source.
const char* const kSourceLabel = "matrix";

// Commands without a name of their own.
constexpr int32_t kCommandGetX = 525;
constexpr int32_t kCommandSetX = 526;
constexpr int32_t kCommandGetY = 527;
constexpr int32_t kCommandSetY = 528;
constexpr int32_t kCommandMoveX = 529;
constexpr int32_t kCommandMoveY = 530;
constexpr int32_t kCommandGetRotation = 531;
constexpr int32_t kCommandSetRotation = 532;

constexpr int32_t kAttributeDimmer = 3;
constexpr int32_t kAttributeColourRgb = 14;

// The identification colours.
constexpr CColourRgba kUnselected(0, 0, 128, 255);
constexpr CColourRgba kSelectedFirst(255, 0, 0, 255);
constexpr CColourRgba kSelectedOther(87, 253, 233, 255);

// A float command value truncated toward zero, within what an int32 holds.
int32_t Truncated(float value)
{
    // NaN and the infinities give 0. The clamp works in double because 2147483647 has no exact
    // float: -3.7 gives -3, and 1e10 gives 2147483647.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(static_cast<double>(value)), -2147483648.0, 2147483647.0));
}

// Leaves value untouched when it returns false, so a caller has to test the result. A missing
// attribute fails silently; text that is not a whole decimal number, such as "12px", or that lies
// outside int32 is logged and ignored.
bool ReadInteger(const TiXmlElement& element, const char* name, int32_t& value)
{
    const char* text = element.Attribute(name);
    if (!text)
        return false;
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so an older error
    // would otherwise reject a good number.
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX) {
        static constexpr SItemLineKind kIgnored{"Ignored ", " attributes of matrix members in all"};
        LogItem(kIgnored, kLogSource, std::string("Ignored the ") + name + " \"" + text + "\" of a member", 1);
        return false;
    }
    value = static_cast<int32_t>(parsed);
    return true;
}

} // namespace

CMatrixMember::CMatrixMember(CMatrix* matrix, CFixtureManager* fixtures, const std::string& name)
    : CEnginePart(matrix, EObjectType::MatrixMember), m_matrix(matrix), m_fixtures(fixtures)
{
    // Stored before Resolve, which looks the fixture up by this name.
    m_fixtureName = name;
    Resolve();
}

CMatrixMember::~CMatrixMember()
{
    Notify(NOTIFY_RELEASE);
    // Without this the fixture's stacks would keep contributions keyed by a destroyed member.
    Release();
}

int32_t CMatrixMember::GetIndex() const
{
    return m_matrix ? m_matrix->IndexOfMember(this) : -1;
}

std::string CMatrixMember::GetFixtureName() const
{
    return m_fixture ? m_fixture->GetLabel() : m_fixtureName;
}

void CMatrixMember::Notify(uint32_t number)
{
    CMacro macro(EObjectType::MatrixMember, ECommand::Notify);
    macro.SetIndex0(GetIndex());
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    CEnginePart::Notify(macro);
}

void CMatrixMember::MarkModified()
{
    // Only the first change after the flag was cleared is announced; later ones find it set
    // already.
    if (m_modified)
        return;
    m_modified = true;
    Notify(NOTIFY_MODIFIED);
}

void CMatrixMember::SetModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    Notify(NOTIFY_MODIFIED);
}

// ---------------------------------------------------------------------------
// Binding

void CMatrixMember::Bind(CFixtureSub* fixture)
{
    // Withdraws nothing from an earlier fixture: Resolve calls this only while the member is
    // unbound.
    m_fixture = fixture;
    const auto* whole = dynamic_cast<CFixture*>(fixture);
    if (whole && whole->GetSubCount() > 0) {
        // Update chooses between colour and brightness by this flag for the whole member, so one
        // sub with the RGB attribute is enough to put all cells on the colour path.
        m_lacksColour = true;
        for (int32_t i = 0; i < whole->GetSubCount(); ++i)
            if (whole->GetSub(i)->HasAttribute(kAttributeColourRgb))
                m_lacksColour = false;
    } else {
        m_lacksColour = !fixture->HasAttribute(kAttributeColourRgb);
    }
}

void CMatrixMember::Resolve()
{
    if (!m_fixtures)
        return;
    // Already bound: the label goes out in the form of a GetLabel answer and the binding stays. A
    // change of fixture therefore needs Release first, as SetFixtureName does.
    if (m_fixture) {
        CMacro macro(EObjectType::MatrixMember, ECommand::GetLabel);
        macro.SetIndex0(GetIndex());
        macro.SetValue(CArgument::CArgumentOfString(GetFixtureName()));
        CMacroBatch batch;
        batch.Add(macro);
        SendBatch(batch);
        return;
    }
    // When no fixture has the name, the member stays unbound and keeps the name, so a later
    // Resolve can try again.
    if (CFixtureSub* fixture = m_fixtures->FindByLabel(m_fixtureName)) {
        Bind(fixture);
        // A newly bound fixture shows its cells at once, not at the next
        // change of the image.
        Update();
    }
}

void CMatrixMember::Release()
{
    if (!m_fixture)
        return;
    // The withdrawal follows the same split as the updates: from the subs when there are some,
    // otherwise from the fixture itself. It covers all attributes because the member may have
    // written colour while identifying, dimmer from the image, or a stack that either fell back
    // to.
    auto* whole = dynamic_cast<CFixture*>(m_fixture);
    if (whole && whole->GetSubCount() > 0) {
        for (int32_t i = 0; i < whole->GetSubCount(); ++i)
            whole->GetSub(i)->RemoveSource(this, CFixtureSub::kAllAttributes);
    } else {
        m_fixture->RemoveSource(this, CFixtureSub::kAllAttributes);
    }
    // Read while the pointer is still set, so a fixture renamed while bound is looked up by its
    // new label next time.
    m_fixtureName = m_fixture->GetLabel();
    m_fixture = nullptr;
    m_lacksColour = false;
}

void CMatrixMember::SetFixtureName(const std::string& name)
{
    if (name == m_fixtureName)
        return;
    // Release overwrites m_fixtureName with the old fixture's label, so the new name has to be
    // stored after it; the other way round, Resolve would look for the old fixture again.
    Release();
    m_fixtureName = name;
    Resolve();
}

// ---------------------------------------------------------------------------
// Placement

SMatrixCellShape CMatrixMember::Shape() const
{
    SMatrixCellShape shape;
    if (!m_fixture)
        return shape;
    const CPersReference personality = m_fixture->GetPersonality();
    // A personality that states a matrix width of 0 counts as one cell wide, so the layout
    // functions get a width of at least 1.
    shape.width = std::max<uint32_t>(personality.GetMatrixWidth(), 1);
    shape.count = personality.GetCountSub();
    return shape;
}

int32_t CMatrixMember::ClampX(int32_t x) const
{
    const int32_t gridWidth = m_matrix ? m_matrix->GetWidth() : 1;
    int64_t lowest = 0;
    int64_t highest = gridWidth - 1;
    const auto* whole = dynamic_cast<const CFixture*>(m_fixture);
    // Only a whole fixture without an owner gets limits from its shape and rotation. Otherwise the
    // member stays in column 0 to gridWidth - 1: on a grid 16 wide, 20 becomes 15 and -3 becomes
    // 0.
    if (m_fixture && !m_fixture->GetOwner() && whole) {
        SMatrixCellShape shape = Shape();
        // The limits count the subs the fixture really has, not the number its personality states.
        shape.count = static_cast<uint32_t>(whole->GetSubCount());
        const SMatrixColumnLimits limits = MatrixColumnLimits(m_rotation, gridWidth, shape);
        lowest = limits.lowest;
        highest = limits.highest;
    }
    // Two steps instead of std::clamp, which is undefined when the low bound lies above the high
    // one; here the upper limit would simply win.
    int64_t clamped = std::max<int64_t>(x, lowest);
    clamped = std::min<int64_t>(clamped, highest);
    return static_cast<int32_t>(clamped);
}

void CMatrixMember::SetX(int32_t x)
{
    // The limited value is compared, so a request that ends on the current column, such as 20 for
    // a single cell already at 15 on a grid 16 wide, changes and announces nothing.
    const int32_t clamped = ClampX(x);
    if (clamped == m_x)
        return;
    m_x = clamped;
    MarkModified();
    Notify(NOTIFY_COORDINATE);
    Update();
}

void CMatrixMember::SetY(int32_t y)
{
    if (y == m_y)
        return;
    const int32_t height = m_matrix ? m_matrix->GetHeight() : 1;
    // A row is limited to the grid whatever the fixture's shape or rotation, unlike a column. The
    // inner max keeps the upper bound at 0 for a grid without rows, as std::clamp needs bounds in
    // order.
    const int32_t clamped = std::clamp(y, 0, std::max(height - 1, 0));
    if (clamped == m_y)
        return;
    m_y = clamped;
    MarkModified();
    Notify(NOTIFY_COORDINATE);
    Update();
}

void CMatrixMember::SetRotation(int32_t rotation)
{
    if (rotation == m_rotation)
        return;
    // Only the quarter turns are kept; other values, 45 or -90 for instance, become 0.
    const int32_t stored = rotation == 90 || rotation == 180 || rotation == 270 ? rotation : 0;
    if (stored == m_rotation)
        return;
    m_rotation = stored;
    MarkModified();
    Notify(kNotifyRotation);
    Update();
}

void CMatrixMember::SetSelected(bool selected)
{
    if (selected == m_selected)
        return;
    // Selection is not written to the show file, so the modified flag stays as it is. The update
    // matters while the matrix identifies its members, when the cell colours depend on it.
    m_selected = selected;
    Update();
    Notify(NOTIFY_SELECTION);
}

// ---------------------------------------------------------------------------
// Cells

uint32_t CMatrixMember::GetCellCount() const
{
    const auto* whole = dynamic_cast<const CFixture*>(m_fixture);
    return whole && whole->GetSubCount() > 0 ? static_cast<uint32_t>(whole->GetSubCount()) : 1u;
}

CFixtureSub* CMatrixMember::CellFixture(uint32_t cell) const
{
    auto* whole = dynamic_cast<CFixture*>(m_fixture);
    if (whole && whole->GetSubCount() > 0)
        return whole->GetSub(static_cast<int32_t>(cell));
    // Without subs only cell 0 exists; other cells give null.
    return cell == 0 ? m_fixture : nullptr;
}

CPoint CMatrixMember::GetCellPosition(uint32_t cell) const
{
    const auto* whole = dynamic_cast<const CFixture*>(m_fixture);
    // A single cell lies at the member's own position, so mapping and rotation have no effect on
    // it.
    if (!whole || whole->GetSubCount() == 0)
        return CPoint(m_x, m_y);
    return MatrixCellPosition(m_fixture->GetPersonality().GetMatrixMapping(), m_rotation, m_x, m_y, Shape(), cell);
}

void CMatrixMember::Update()
{
    if (!m_fixture || !m_matrix)
        return;
    // Identification takes precedence over the image. Otherwise a fixture without colour is driven
    // through its dimmer.
    if (m_matrix->GetIndicate())
        UpdateIndicate();
    else if (m_lacksColour)
        UpdateIntensity();
    else
        UpdateColour();
}

int32_t CMatrixMember::PixelIndex(const CPoint& cell) const
{
    const int32_t width = m_matrix->GetWidth();
    // Indices run row by row: on a grid 16 wide, cell (3, 2) gives 2 * 16 + 3 = 35. The bounds are
    // tested first because (16, 2) would otherwise give 48, the first pixel of the next row.
    if (cell.GetX() < 0 || cell.GetY() < 0 || cell.GetX() >= width || cell.GetY() >= m_matrix->GetHeight())
        return -1;
    return cell.GetY() * width + cell.GetX();
}

// Needs a bound fixture and a matrix; Update tests both before it calls one of the functions that
// use this.
template <typename Visit>
void CMatrixMember::ForEachCell(int32_t attribute, Visit&& visit)
{
    // The fixture, its personality's shape and mapping are looked up once:
    // a member copies every cell of its fixture on every image change.
    auto* whole = dynamic_cast<CFixture*>(m_fixture);
    if (!whole || whole->GetSubCount() == 0) {
        if (CAttributeSources* stack = m_fixture->GetStacks().FindWithFallback(attribute))
            visit(*stack, 0u, PixelIndex(CPoint(m_x, m_y)));
        return;
    }
    const CPersReference personality = m_fixture->GetPersonality();
    const uint32_t mapping = personality.GetMatrixMapping();
    SMatrixCellShape shape;
    shape.width = std::max<uint32_t>(personality.GetMatrixWidth(), 1);
    shape.count = personality.GetCountSub();
    const auto count = static_cast<uint32_t>(whole->GetSubCount());
    SCellPixels& places = m_cellPixels;
    // Compares each input that MatrixCellPosition and PixelIndex work from. A new input to either
    // has to join this test, or old indices would stay in use. The size test also catches the
    // first use, when the table is empty.
    if (places.pixels.size() != count || places.mapping != mapping || places.rotation != m_rotation ||
        places.x != m_x || places.y != m_y || places.shape.width != shape.width || places.shape.count != shape.count ||
        places.gridWidth != m_matrix->GetWidth() || places.gridHeight != m_matrix->GetHeight()) {
        places.mapping = mapping;
        places.rotation = m_rotation;
        places.x = m_x;
        places.y = m_y;
        places.shape = shape;
        places.gridWidth = m_matrix->GetWidth();
        places.gridHeight = m_matrix->GetHeight();
        places.pixels.resize(count);
        for (uint32_t cell = 0; cell < count; ++cell)
            places.pixels[cell] = PixelIndex(MatrixCellPosition(mapping, m_rotation, m_x, m_y, shape, cell));
    }
    const int32_t* pixels = places.pixels.data();
    // Each cell's stack lies elsewhere in memory, found only through its
    // sub-fixture, then its table of stacks, then the stack's queue. The
    // cells go a batch at a time: each step of that chain is taken for the
    // whole batch before the next, so the waits for memory of its cells
    // overlap, and the batch is visited once all it reads has arrived.
    std::array<const CFixtureSub*, kCellBatch> subs{};
    std::array<CAttributeSources*, kCellBatch> stacks{};
    for (uint32_t first = 0; first < count; first += kCellBatch) {
        // The last batch may be short: 70 cells go as 32, 32 and 6. Slots past its end still hold
        // pointers of the batch before, so the inner loops stop at this count.
        const uint32_t batch = std::min<uint32_t>(kCellBatch, count - first);
        for (uint32_t i = 0; i < batch; ++i) {
            subs[i] = whole->GetSub(static_cast<int32_t>(first + i));
            if (subs[i])
                subs[i]->GetStacks().PrefetchLookup(attribute);
        }
        for (uint32_t i = 0; i < batch; ++i) {
            // The slot may hold the previous batch's stack, which a cell without a sub would
            // otherwise be visited with.
            stacks[i] = nullptr;
            if (subs[i]) {
                // A cell's own stack is found inline; only a fixture without
                // one looks for the stack the attribute falls back to.
                const CAttributeStacks& cellStacks = subs[i]->GetStacks();
                stacks[i] = cellStacks.Find(attribute);
                if (!stacks[i])
                    stacks[i] = cellStacks.FindWithFallback(attribute);
            }
            if (stacks[i])
                stacks[i]->PrefetchStack();
        }
        for (uint32_t i = 0; i < batch; ++i)
            if (stacks[i])
                stacks[i]->PrefetchQueue();
        // Cells are visited in rising order, and one that has no stack, not even to fall back to,
        // is left out.
        for (uint32_t i = 0; i < batch; ++i)
            if (stacks[i])
                visit(*stacks[i], first + i, pixels[first + i]);
    }
}

// Hands a cell's value to its fixture's stack of the attribute (or the one
// it falls back to). Every cell is offered on every change of the image, but
// a cell whose value is the one its stack holds already is left alone: its
// fixture resolves and writes nothing for it.
void CMatrixMember::OfferCell(CAttributeSources& stack, const CArgument& value)
{
    stack.OfferValue(this, value, SourcePrecedence::Htp, kSourceLabel);
}

void CMatrixMember::UpdateColour()
{
    // One value for all cells: only its colour is set again for each.
    CArgument value = CArgument::CArgumentOfColourRgba(CColourRgba());
    // A cell off the grid arrives as pixel -1 and is offered all the same, with the colour
    // GetPixelAt gives for that index.
    ForEachCell(kAttributeColourRgb, [this, &value](CAttributeSources& stack, uint32_t, int32_t pixel) {
        value.SetColourRgba(m_matrix->GetPixelAt(pixel));
        OfferCell(stack, value);
    });
}

void CMatrixMember::UpdateIntensity()
{
    CArgument value = CArgument::CArgumentOfFloat(0.0f);
    // The image colour is reduced to its brightness and offered as a float, cell by cell, so a
    // fixture without colour still follows the picture.
    ForEachCell(kAttributeDimmer, [this, &value](CAttributeSources& stack, uint32_t, int32_t pixel) {
        value.SetFloat(m_matrix->GetPixelAt(pixel).GetBrightness());
        OfferCell(stack, value);
    });
}

void CMatrixMember::UpdateIndicate()
{
    CArgument value = CArgument::CArgumentOfColourRgba(CColourRgba());
    // The colour depends on the selection and the cell number, not on the image, so the pixel
    // index is unused. A selected member of four cells shows cell 0 in kSelectedFirst and cells 1
    // to 3 in kSelectedOther, which makes its orientation visible.
    ForEachCell(kAttributeColourRgb, [this, &value](CAttributeSources& stack, uint32_t cell, int32_t) {
        value.SetColourRgba(!m_selected ? kUnselected : cell == 0 ? kSelectedFirst : kSelectedOther);
        OfferCell(stack, value);
    });
}

// ---------------------------------------------------------------------------
// Commands

void CMatrixMember::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::MatrixMember)
        return;
    CMacroBatch batch;
    // An answer is the request itself with its value replaced, so it keeps the command and index
    // it was asked with.
    CMacro reply = macro;
    const auto Answer = [&](const CArgument& value) {
        reply.SetValue(value);
        batch.Add(reply);
    };
    const CArgument value = macro.GetValue();
    // Coordinates and rotation travel as floats both ways; a set or move with another kind of
    // value is ignored.
    const bool isFloat = value.GetKind() == ArgumentKind::Float;
    switch (macro.GetCommand()) {
    case ECommand::GetLabel: Answer(CArgument::CArgumentOfString(GetFixtureName())); break;
    case ECommand::ccGetSelection: Answer(CArgument::CArgumentOfBool(m_selected)); break;
    case ECommand::ccSetSelection:
        if (value.GetKind() == ArgumentKind::Bool)
            SetSelected(value.GetBool());
        break;
    case kCommandGetX: Answer(CArgument::CArgumentOfFloat(static_cast<float>(m_x))); break;
    case kCommandGetY: Answer(CArgument::CArgumentOfFloat(static_cast<float>(m_y))); break;
    case kCommandGetRotation: Answer(CArgument::CArgumentOfFloat(static_cast<float>(m_rotation))); break;
    case kCommandSetX:
        if (isFloat)
            SetX(Truncated(value.GetFloat()));
        break;
    case kCommandSetY:
        if (isFloat)
            SetY(Truncated(value.GetFloat()));
        break;
    case kCommandMoveX:
        // The sum is made in 64 bits, as it may leave int32: from column 5, a step of 2147483647
        // gives 2147483652, cut to 2147483647 before SetX applies the grid limits. The step is
        // truncated on its own, so a move by 0.9 is none.
        if (isFloat)
            SetX(static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_x} + Truncated(value.GetFloat()), INT32_MIN, INT32_MAX)));
        break;
    case kCommandMoveY:
        if (isFloat)
            SetY(static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_y} + Truncated(value.GetFloat()), INT32_MIN, INT32_MAX)));
        break;
    case kCommandSetRotation:
        if (isFloat)
            SetRotation(Truncated(value.GetFloat()));
        break;
    default: break;
    }
    // Only the Get commands fill the batch; a change is made known by the notifications of its
    // setter.
    if (batch.GetCount() > 0)
        SendBatch(batch);
}

// ---------------------------------------------------------------------------
// The show file

void CMatrixMember::WriteXml(TiXmlElement& element)
{
    element.SetAttribute("x", m_x);
    element.SetAttribute("y", m_y);
    element.SetAttribute("rotation", m_rotation);
    // The element takes ownership of the text node. For a bound member the text is the fixture's
    // current label, so a rename since binding is saved.
    element.LinkEndChild(new TiXmlText(GetFixtureName()));
    SetModified(false);
}

void CMatrixMember::ReadXml(const TiXmlElement& element)
{
    // The name binds and the rotation turns first: the placement limits
    // depend on both, so a member hanging off the grid keeps its place
    // through save and load.
    if (const char* text = element.GetText())
        SetFixtureName(text);
    int32_t number = 0;
    // A missing or unreadable number skips its setter and leaves the member's present value.
    if (ReadInteger(element, "rotation", number))
        SetRotation(number);
    if (ReadInteger(element, "x", number))
        SetX(number);
    if (ReadInteger(element, "y", number))
        SetY(number);
    // The setters above mark the member modified, so the flag is cleared last: a load does not
    // count as an edit.
    SetModified(false);
}
