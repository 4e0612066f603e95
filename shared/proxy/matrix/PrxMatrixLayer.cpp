/*
 * Keeps the local copy of a layer in step with the engine. A notification reaching Receive is
 * turned into get requests that go out through the matrix; their answers also arrive in Receive,
 * which stores a value that differs and then notifies the observers. The setters leave the local
 * copy alone: they send a set request together with an undo built from the mirrored values. They
 * need the layer's index in the matrix as its address, so they do nothing while there is none.
 */
#include "proxy/matrix/PrxMatrixLayer.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/matrix/PrxMatrix.h"

#include <algorithm>

namespace {

constexpr int32_t kCommandGetWidth = 519;
constexpr int32_t kCommandSetWidth = 520;
constexpr int32_t kCommandGetHeight = 521;
constexpr int32_t kCommandSetHeight = 522;
constexpr int32_t kCommandGetMask = 615;
constexpr int32_t kCommandSetMask = 616;

// Starts from a copy of the incoming macro so that the request keeps its object type and address;
// the old value is cleared, as it belongs to the notification and not to the question.
CMacro Asking(const CMacro& incoming, int32_t command)
{
    CMacro request = incoming;
    request.ClearValues();
    request.SetCommand(command);
    return request;
}

// Turns a signed size into an unsigned one. Negative values become 0, where a plain cast would
// turn -1 into 4294967295.
uint32_t Side(int32_t side)
{
    return side > 0 ? static_cast<uint32_t>(side) : 0u;
}

CQuorvixImage OpaqueWhite(uint32_t width, uint32_t height)
{
    CQuorvixImage image(width, height);
    image.Fill(CColourRgba(255, 255, 255, 255), false);
    return image;
}

} // namespace

// A null matrix gives a layer of 0 by 0. The base is initialised before m_matrix, so the sizes are
// read through the parameter and not through the member.
CPrxMatrixLayer::CPrxMatrixLayer(CPrxMatrix* matrix)
    : CBaseMatrixLayer(matrix ? Side(matrix->GetWidth()) : 0u, matrix ? Side(matrix->GetHeight()) : 0u)
    , m_matrix(matrix)
{
}

CPrxMatrixLayer::~CPrxMatrixLayer() = default;

// Gives -1 once the matrix is forgotten. The setters test for a negative index, which also covers
// a null m_matrix before they use it.
int32_t CPrxMatrixLayer::GetIndex() const
{
    return m_matrix ? m_matrix->IndexOfLayer(this) : -1;
}

void CPrxMatrixLayer::Receive(const CMacro& macro)
{
    if (macro.GetObjectType() != EObjectType::MatrixLayer)
        return;
    const CArgument value = macro.GetValue();
    CMacroBatch requests;
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        switch (value.GetUnsigned()) {
        case NOTIFY_UNKNOWN:
            // This notification does not say what changed, so all five mirrored values are asked
            // for.
            for (int32_t command : {static_cast<int32_t>(ECommand::GetPosition), kCommandGetWidth, kCommandGetHeight,
                                    static_cast<int32_t>(ECommand::GetLabel), kCommandGetMask})
                requests.Add(Asking(macro, command));
            break;
        case NOTIFY_COORDINATE:
            requests.Add(Asking(macro, ECommand::GetPosition));
            break;
        case kNotifyWidth:
            // A new width or height clears the mask, so the mask is fetched again along with the
            // size.
            requests.Add(Asking(macro, kCommandGetWidth));
            requests.Add(Asking(macro, kCommandGetMask));
            break;
        case kNotifyHeight:
            requests.Add(Asking(macro, kCommandGetHeight));
            requests.Add(Asking(macro, kCommandGetMask));
            break;
        case NOTIFY_LABEL:
            requests.Add(Asking(macro, ECommand::GetLabel));
            break;
        case kNotifyMask:
            requests.Add(Asking(macro, kCommandGetMask));
            break;
        default:
            break;
        }
        break;
    case ECommand::GetLabel:
        // An answer of another kind is ignored and an equal one stays silent. The new value is
        // stored before Notify, so observers that read the label back get the new one. The other
        // answers below follow the same order.
        if (value.GetKind() == ArgumentKind::String && value.GetString() != m_label) {
            m_label = value.GetString();
            Notify(NOTIFY_LABEL);
        }
        break;
    case ECommand::GetPosition:
        if (value.GetKind() == ArgumentKind::Point && !(value.GetPoint() == m_position)) {
            m_position = value.GetPoint();
            Notify(NOTIFY_COORDINATE);
        }
        break;
    case kCommandGetWidth:
        if (value.GetKind() == ArgumentKind::Unsigned && value.GetUnsigned() != Side(GetWidth())) {
            // The stored side has 16 bits. Without the limit a width of 70000 would wrap to 4464;
            // with it, 65535 is stored.
            m_content.SetWidth(static_cast<uint16_t>(std::min<uint32_t>(value.GetUnsigned(), UINT16_MAX)));
            Notify(kNotifyWidth);
        }
        break;
    case kCommandGetHeight:
        if (value.GetKind() == ArgumentKind::Unsigned && value.GetUnsigned() != Side(GetHeight())) {
            m_content.SetHeight(static_cast<uint16_t>(std::min<uint32_t>(value.GetUnsigned(), UINT16_MAX)));
            Notify(kNotifyHeight);
        }
        break;
    case kCommandGetMask:
        if (value.GetKind() == ArgumentKind::Image) {
            const CQuorvixImage mask = value.GetImage();
            // The images are compared first, so that an answer with the same mask neither copies
            // nor notifies.
            if (mask.Differs(m_mask)) {
                m_mask.CopyFrom(mask);
                Notify(kNotifyMask);
            }
        }
        break;
    default:
        break;
    }
    // The requests of one notification travel as a single batch. Answers add none, so storing a
    // value does not by itself set off another round of questions.
    if (m_matrix && requests.GetCount() > 0)
        m_matrix->Send(requests);
}

// Looks the index up at the time of the call, as a layer's place is not stored here. Callers check
// GetIndex first, since -1 would be written into the macro as it is.
CMacro CPrxMatrixLayer::Address(int32_t command) const
{
    CMacro macro(EObjectType::MatrixLayer, command);
    macro.SetIndex0(GetIndex());
    return macro;
}

namespace {

// Uses the matrix without a test: callers have already returned when GetIndex was negative, which
// includes a null matrix.
void SendOne(CPrxMatrix* matrix, const CMacro& request, const CMacro& undo)
{
    CMacroBatch batch;
    batch.Add(request);
    batch.AddUndo(undo);
    matrix->Send(batch);
}

// Takes the macro by value, so one constant address can serve for both the request and its undo.
CMacro With(CMacro macro, const CArgument& value)
{
    macro.SetValue(value);
    return macro;
}

} // namespace

void CPrxMatrixLayer::SetX(int32_t x)
{
    if (x == m_position.GetX() || GetIndex() < 0)
        return;
    // Position is sent as a whole point, so the other coordinate is filled in from the mirror. At
    // (3, 5), SetX(7) sends (7, 5) and gives (3, 5) as the undo.
    const CMacro address = Address(ECommand::ccSetPosition);
    SendOne(m_matrix, With(address, CArgument::CArgumentOfPoint(CPoint(x, m_position.GetY()))),
            With(address, CArgument::CArgumentOfPoint(m_position)));
}

void CPrxMatrixLayer::SetY(int32_t y)
{
    if (y == m_position.GetY() || GetIndex() < 0)
        return;
    const CMacro address = Address(ECommand::ccSetPosition);
    SendOne(m_matrix, With(address, CArgument::CArgumentOfPoint(CPoint(m_position.GetX(), y))),
            With(address, CArgument::CArgumentOfPoint(m_position)));
}

void CPrxMatrixLayer::SetWidth(uint32_t width)
{
    if (width == Side(GetWidth()) || GetIndex() < 0)
        return;
    SendResize(kCommandSetWidth, width, Side(GetWidth()));
}

void CPrxMatrixLayer::SetHeight(uint32_t height)
{
    if (height == Side(GetHeight()) || GetIndex() < 0)
        return;
    SendResize(kCommandSetHeight, height, Side(GetHeight()));
}

void CPrxMatrixLayer::SendResize(int32_t command, uint32_t side, uint32_t old)
{
    // A new size clears the mask: the undo gives the old mask back after the
    // old size.
    CMacroBatch batch;
    batch.Add(With(Address(command), CArgument::CArgumentOfUnsigned(side)));
    batch.AddUndo(With(Address(command), CArgument::CArgumentOfUnsigned(old)));
    // If the mask were restored first, the size coming after it would clear it again.
    batch.AddUndo(With(Address(kCommandSetMask), CArgument::CArgumentOfImage(m_mask)));
    m_matrix->Send(batch);
}

void CPrxMatrixLayer::SetLabel(const std::string& label)
{
    if (label == m_label || GetIndex() < 0)
        return;
    const CMacro address = Address(ECommand::SetLabel);
    SendOne(m_matrix, With(address, CArgument::CArgumentOfString(label)),
            With(address, CArgument::CArgumentOfString(m_label)));
}

void CPrxMatrixLayer::SetMaskImage(const CQuorvixImage& image)
{
    // Compares the image contents, so a separate copy of the current mask sends nothing.
    if (!image.Differs(m_mask) || GetIndex() < 0)
        return;
    const CMacro address = Address(kCommandSetMask);
    SendOne(m_matrix, With(address, CArgument::CArgumentOfImage(image)),
            With(address, CArgument::CArgumentOfImage(m_mask)));
}

void CPrxMatrixLayer::ResetToMatrix()
{
    if (GetIndex() < 0)
        return;
    // The grid size is read now, not taken from construction, so a layer follows a grid that has
    // been resized since.
    const uint32_t width = Side(m_matrix->GetWidth());
    const uint32_t height = Side(m_matrix->GetHeight());
    CMacroBatch batch;
    batch.Add(With(Address(ECommand::ccSetPosition), CArgument::CArgumentOfPoint(CPoint(0, 0))));
    batch.Add(With(Address(kCommandSetWidth), CArgument::CArgumentOfUnsigned(width)));
    batch.Add(With(Address(kCommandSetHeight), CArgument::CArgumentOfUnsigned(height)));
    // The mask comes last because the two size changes before it clear the mask. It is made in the
    // new size, one white pixel for each cell of the grid.
    batch.Add(With(Address(kCommandSetMask), CArgument::CArgumentOfImage(OpaqueWhite(width, height))));
    // The undo holds the mirrored values in the same order, sizes before mask. Everything is in
    // one batch, so the reset is taken back in one go.
    batch.AddUndo(With(Address(ECommand::ccSetPosition), CArgument::CArgumentOfPoint(m_position)));
    batch.AddUndo(With(Address(kCommandSetWidth), CArgument::CArgumentOfUnsigned(Side(GetWidth()))));
    batch.AddUndo(With(Address(kCommandSetHeight), CArgument::CArgumentOfUnsigned(Side(GetHeight()))));
    batch.AddUndo(With(Address(kCommandSetMask), CArgument::CArgumentOfImage(m_mask)));
    m_matrix->Send(batch);
}
