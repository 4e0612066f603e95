#include "engine/selection/SelectionLayer.h"

#include "engine/MacroBatch.h"
#include "engine/matrix/Matrix.h"
#include "engine/matrix/MatrixLayer.h"

CSelectionLayer::CSelectionLayer(CEnginePart* parent)
    : CBaseSelection<CMatrixLayer>(parent, kObjectType)
{
}

CMatrixLayer* CSelectionLayer::LayerAt(int32_t index) const
{
    return m_matrix ? m_matrix->GetLayer(index) : nullptr;
}

void CSelectionLayer::ClearAndAnnounce()
{
    if (m_items.empty())
        return;
    m_items.clear();
    EmitCount();
}

void CSelectionLayer::ForgetLayer(const CEnginePart* layer)
{
    if (!layer)
        return;
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        if (static_cast<const CEnginePart*>(*it) == layer) {
            m_items.erase(it);
            break;
        }
    EmitCount();
}

void CSelectionLayer::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() != kObjectType)
        return;
    switch (macro.GetCommand()) {
    case ECommand::GetCount: ReplyCount(macro); break;
    case ECommand::Clear: ClearAndAnnounce(); break;
    case ECommand::Add: Add(LayerAt(macro.GetIndex0())); break;
    case ECommand::Remove: Remove(LayerAt(macro.GetIndex0())); break;
    case ECommand::Set:
        if (CMatrixLayer* layer = LayerAt(macro.GetIndex0())) {
            m_items.clear();
            Add(layer, false, true);
        }
        break;
    case ECommand::Toggle: Toggle(LayerAt(macro.GetIndex0())); break;
    case ECommand::ccGetIndex:
        if (CMatrixLayer* layer = GetItem(macro.GetIndex0())) {
            CMacro reply = macro;
            reply.SetIndex1(m_matrix ? m_matrix->IndexOfLayer(layer) : -1);
            CMacroBatch batch;
            batch.Add(reply);
            SendBatch(batch);
        }
        break;
    default: break;
    }
}
