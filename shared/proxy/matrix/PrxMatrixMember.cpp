/*
 * Mirrors a matrix member and works out which grid cells it covers. Receive turns notifications
 * into requests and stores the answers; a new name is resolved to a fixture proxy, which the
 * watcher then observes. The cell queries keep no result: each calls Layout, which reads the bound
 * fixture's personality afresh. Whatever can move cells, such as a new origin, rotation, fixture
 * or personality, also tells the matrix to invalidate its cells. The setters only send a request
 * with its undo, and the fields change when the answer arrives.
 */
#include "proxy/matrix/PrxMatrixMember.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersModel.h"
#include "utils/fixtures/PersonalityVocabulary.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kCommandGetX = 525;
constexpr int32_t kCommandSetX = 526;
constexpr int32_t kCommandGetY = 527;
constexpr int32_t kCommandSetY = 528;
constexpr int32_t kCommandMoveX = 529;
constexpr int32_t kCommandMoveY = 530;
constexpr int32_t kCommandGetRotation = 531;
constexpr int32_t kCommandSetRotation = 532;

CMacro Asking(const CMacro& incoming, int32_t command)
{
    CMacro request = incoming;
    request.ClearValues();
    request.SetCommand(command);
    return request;
}

// A float answer truncated toward zero, within what an int32 holds.
int32_t Truncated(float value)
{
    if (!std::isfinite(value))
        return 0;
    // Clamping keeps the cast defined for values outside the range: 3e9 gives 2147483647, while
    // -2.9 gives -2. The work is done in double because a float cannot hold 2147483647 exactly.
    // NaN and infinities have already become 0.
    return static_cast<int32_t>(std::clamp(std::trunc(static_cast<double>(value)), -2147483648.0, 2147483647.0));
}

} // namespace

CPrxMatrixMember::CPrxMatrixMember(CPrxMatrix* matrix, CPrxFixtureManager* fixtures)
    : m_matrix(matrix)
    , m_fixtures(fixtures)
    , m_watcher(*this)
{
}

CPrxMatrixMember::~CPrxMatrixMember()
{
    // Ends the observation before the members go, so that a fixture that outlives this member does
    // not call a destroyed watcher.
    m_watcher.UnobserveAll();
}

void CPrxMatrixMember::CWatcher::OnNotify(CSubject* subject, uint32_t notification)
{
    // The released proxy is matched by pointer against the bound one, and binding null drops both
    // pointers to it.
    if (notification == NOTIFY_RELEASE && subject == m_member.m_fixtureSubject)
        m_member.Bind(nullptr);
    // A new personality lays the member's cells out anew.
    else if ((notification == NOTIFY_PERSONALITY || notification == NOTIFY_LIST) && m_member.m_matrix)
        m_member.m_matrix->InvalidateCells();
}

int32_t CPrxMatrixMember::GetIndex() const
{
    return m_matrix ? m_matrix->IndexOfMember(this) : -1;
}

// ---------------------------------------------------------------------------
// Answers

void CPrxMatrixMember::Receive(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::MatrixMember)
        return;
    const CArgument value = macro.GetValue();
    const bool isFloat = value.GetKind() == ArgumentKind::Float;
    CMacroBatch requests;
    // Shared by x, y and rotation. Answers that are not floats, or that truncate to the current
    // number, are dropped: with 4 stored, 4.7 changes nothing. The matrix cells are invalidated
    // before Notify, so an observer that redraws at once does not work from old cells.
    const auto store = [&](int32_t& field, uint32_t notification) {
        const int32_t number = Truncated(value.GetFloat());
        if (!isFloat || number == field)
            return;
        field = number;
        if (m_matrix)
            m_matrix->InvalidateCells();
        Notify(notification);
    };
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        switch (value.GetUnsigned()) {
        // Neither of these asks for anything. They are listed because the default below would
        // otherwise send all five requests.
        case NOTIFY_MODIFIED:
        case NOTIFY_RELEASE:
            break;
        case NOTIFY_SELECTION:
            requests.Add(Asking(macro, ECommand::ccGetSelection));
            break;
        case kNotifyRotation:
            requests.Add(Asking(macro, kCommandGetRotation));
            break;
        // X and y have no case of their own, so a move ends up here and all five values are asked
        // for again. Those that did not change are dropped when their answers arrive.
        default:
            for (int32_t command : {kCommandGetX, kCommandGetY, kCommandGetRotation,
                                    static_cast<int32_t>(ECommand::GetLabel),
                                    static_cast<int32_t>(ECommand::ccGetSelection)})
                requests.Add(Asking(macro, command));
            break;
        }
        break;
    case ECommand::GetLabel:
        if (value.GetKind() == ArgumentKind::String && value.GetString() != m_fixtureName) {
            m_fixtureName = value.GetString();
            // Resolving comes before the label notification, so its observers already find the
            // fixture of the new name. When the fixture changes too, kNotifyFixture is therefore
            // heard first.
            Resolve();
            Notify(NOTIFY_LABEL);
        }
        break;
    case ECommand::ccGetSelection:
        if (value.GetKind() == ArgumentKind::Bool && value.GetBool() != m_selected) {
            m_selected = value.GetBool();
            Notify(NOTIFY_SELECTION);
        }
        break;
    case kCommandGetX: store(m_x, kNotifyX); break;
    case kCommandGetY: store(m_y, kNotifyY); break;
    case kCommandGetRotation: store(m_rotation, kNotifyRotation); break;
    default:
        break;
    }
    if (m_matrix && requests.GetCount() > 0)
        m_matrix->Send(requests);
}

// ---------------------------------------------------------------------------
// The fixture

void CPrxMatrixMember::Bind(CPrxFixtureSub* fixture)
{
    // Rebinding the same proxy is silent, so Resolve can be called repeatedly without redrawing or
    // observing twice.
    if (fixture == m_fixture)
        return;
    if (m_fixtureSubject)
        m_watcher.Unobserve(m_fixtureSubject);
    // The two pointers are always set together, and the conversion to CSubject happens here while
    // the proxy is alive. The old subject is unobserved before this, while its pointer is still
    // held.
    m_fixture = fixture;
    m_fixtureSubject = fixture;
    if (m_fixtureSubject)
        m_watcher.Observe(m_fixtureSubject);
    if (m_matrix)
        m_matrix->InvalidateCells();
    Notify(kNotifyFixture);
}

void CPrxMatrixMember::Resolve()
{
    // An absent fixture manager counts as a name that is not found: the member ends up unbound.
    Bind(m_fixtures ? m_fixtures->FindByLabel(m_fixtureName) : nullptr);
}

void CPrxMatrixMember::ForgetFixture(const CSubject* fixture)
{
    if (fixture && m_fixtureSubject == fixture)
        Bind(nullptr);
}

// ---------------------------------------------------------------------------
// Cells, laid out as the engine's member lays them out

CPrxMatrixMember::SLayout CPrxMatrixMember::Layout() const
{
    SLayout layout;
    // The cast fails for a sub-fixture and for no fixture at all. Both, like a whole fixture
    // without subs, keep the default layout of one cell at the origin.
    const auto* whole = dynamic_cast<const CPrxFixture*>(m_fixture);
    if (!whole || whole->GetSubCount() == 0)
        return layout;
    // From here the member has one cell per sub-fixture proxy. Without a personality model the
    // values set here stand: unknown mapping, width 1 and a shape count of 0.
    layout.cells = true;
    layout.count = static_cast<uint32_t>(whole->GetSubCount());
    layout.mapping = MatrixMapping::Unknown;
    layout.shape.width = 1;
    layout.shape.count = 0;
    const auto* personality = dynamic_cast<const CPrxPersFixturePersonality*>(whole->PeekPersonality());
    const CPrxPersModel* model = personality ? personality->GetReference().GetModel() : nullptr;
    if (!model)
        return layout;
    // The mode counts only when it is one of the model's.
    const CPrxPersMode* mode = personality->GetReference().GetMode();
    if (mode && model->GetModeIndex(mode) < 0)
        mode = nullptr;
    // A valid mode decides the mapping outright. The qualified call on the model runs that base
    // class's version directly, without virtual dispatch.
    layout.mapping = mode ? mode->GetMatrixMapping() : model->CBasePersonalityMode::GetMatrixMapping();
    // Unlike the mapping, a mode's width of 0 falls back to the model's. A mode with 0 on a model
    // with 4 gives 4; if both are 0, the next line makes it 1.
    const uint32_t width = mode && mode->GetMatrixWidth() != 0 ? mode->GetMatrixWidth() : model->GetMatrixWidth();
    layout.shape.width = std::max<uint32_t>(width, 1);
    // This count comes from the personality, while layout.count comes from the fixture's proxies.
    // The loops over cells run to layout.count.
    layout.shape.count = model->GetCountSub(mode);
    return layout;
}

uint32_t CPrxMatrixMember::GetCellCount() const
{
    return Layout().count;
}

uint32_t CPrxMatrixMember::GetCellsWide() const
{
    const SLayout layout = Layout();
    return layout.cells ? std::max<uint32_t>(layout.shape.width, 1) : 1;
}

CPoint CPrxMatrixMember::GetCellPosition(uint32_t cell) const
{
    // Works without a fixture too and then gives the origin. A member of one cell gives its origin
    // for whatever cell number is passed.
    const SLayout layout = Layout();
    if (!layout.cells)
        return CPoint(m_x, m_y);
    return MatrixCellPosition(layout.mapping, m_rotation, m_x, m_y, layout.shape, cell);
}

bool CPrxMatrixMember::ContainsCell(const CPoint& cell) const
{
    if (!m_fixture)
        return false;
    const SLayout layout = Layout();
    if (!layout.cells)
        return cell.GetX() == m_x && cell.GetY() == m_y;
    // Every cell is laid out: some codes put cells far from the origin
    // (onto the grid's first cell), and the map must show them where the
    // output takes them from.
    for (uint32_t i = 0; i < layout.count; ++i) {
        const CPoint at = MatrixCellPosition(layout.mapping, m_rotation, m_x, m_y, layout.shape, i);
        if (at.GetX() == cell.GetX() && at.GetY() == cell.GetY())
            return true;
    }
    return false;
}

void CPrxMatrixMember::AppendCells(std::vector<CPoint>& cells) const
{
    // Cells are added behind those already in the vector, so a caller can gather several members
    // in one list.
    if (!m_fixture)
        return;
    const SLayout layout = Layout();
    if (!layout.cells) {
        cells.emplace_back(m_x, m_y);
        return;
    }
    for (uint32_t i = 0; i < layout.count; ++i)
        cells.push_back(MatrixCellPosition(layout.mapping, m_rotation, m_x, m_y, layout.shape, i));
}

bool CPrxMatrixMember::IsOriginAt(const CPoint& cell) const
{
    // Compares with where the layout puts cell 0, not with m_x and m_y directly. For a member of
    // one cell the two are the same.
    const CPoint origin = GetCellPosition(0);
    return origin.GetX() == cell.GetX() && origin.GetY() == cell.GetY();
}

// ---------------------------------------------------------------------------
// Requests

void CPrxMatrixMember::SendChange(int32_t command, const CArgument& value, const CArgument& old)
{
    // A negative index also covers a null matrix, so m_matrix can be used below without another
    // test.
    const int32_t index = GetIndex();
    if (index < 0)
        return;
    CMacro request(EObjectType::MatrixMember, command);
    request.SetIndex0(index);
    request.SetValue(value);
    // Copying the request gives the undo the same command and index; only the value differs.
    CMacro undo = request;
    undo.SetValue(old);
    CMacroBatch batch;
    batch.Add(request);
    batch.AddUndo(undo);
    m_matrix->Send(batch);
}

namespace {
// Takes 64 bits so that a negated int32 fits. Whole numbers up to 16777216 pass through a float
// exactly; larger ones may be rounded.
CArgument Float(int64_t number)
{
    return CArgument::CArgumentOfFloat(static_cast<float>(number));
}
} // namespace

void CPrxMatrixMember::SetX(int32_t x)
{
    if (x != m_x)
        SendChange(kCommandSetX, Float(x), Float(m_x));
}

void CPrxMatrixMember::SetY(int32_t y)
{
    if (y != m_y)
        SendChange(kCommandSetY, Float(y), Float(m_y));
}

void CPrxMatrixMember::MoveX(int32_t dx)
{
    // The reverse of a move is the opposite move, not the old position: MoveX(3) is undone by -3.
    // Widening before the negation matters for -2147483648, whose opposite does not fit an int32.
    // There is no test for a change, so a move by 0 is sent as well.
    SendChange(kCommandMoveX, Float(dx), Float(-int64_t{dx}));
}

void CPrxMatrixMember::MoveY(int32_t dy)
{
    SendChange(kCommandMoveY, Float(dy), Float(-int64_t{dy}));
}

void CPrxMatrixMember::SetRotation(int32_t rotation)
{
    if (rotation != m_rotation)
        SendChange(kCommandSetRotation, Float(rotation), Float(m_rotation));
}

void CPrxMatrixMember::SetSelected(bool selected)
{
    if (selected != m_selected)
        SendChange(ECommand::ccSetSelection, CArgument::CArgumentOfBool(selected), CArgument::CArgumentOfBool(m_selected));
}
