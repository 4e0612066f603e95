/*
 * Resolves layers by their index in the linked matrix for the selection commands, and translates
 * selected layers back to matrix indexes for replies. Without a matrix no index finds a layer.
 */
#include "engine/selection/SelectionLayer.h"

#include "engine/MacroBatch.h"
#include "engine/matrix/Matrix.h"
#include "engine/matrix/MatrixLayer.h"
#include "engine/selection/SelectionCommands.h"

CSelectionLayer::CSelectionLayer(CEnginePart* parent)
    : CBaseSelection<CMatrixLayer>(parent, kObjectType)
{
}

CMatrixLayer* CSelectionLayer::LayerAt(int32_t index) const
{
    return m_matrix ? m_matrix->GetLayer(index) : nullptr;
}

void CSelectionLayer::ForgetLayer(const CEnginePart* layer)
{
    if (!layer)
        return;
    // Only addresses are compared, so the departing layer itself is not consulted. The loop must
    // stop after the erase, which invalidates the iterator.
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        if (static_cast<const CEnginePart*>(*it) == layer) {
            m_items.erase(it);
            break;
        }
    EmitCount();
}

void CSelectionLayer::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == kObjectType)
        SelectionCommands::Answer(*this, macro);
}

void CSelectionLayer::ReplyIndex(const CMacro& request)
{
    // Index 0 is a position within the selection here, not a matrix index; a position without a
    // layer gets no reply.
    CMatrixLayer* layer = GetItem(request.GetIndex0());
    if (!layer)
        return;
    CMacro reply = request;
    reply.SetIndex1(m_matrix ? m_matrix->IndexOfLayer(layer) : -1);
    CMacroBatch batch;
    batch.Add(reply);
    SendBatch(batch);
}
