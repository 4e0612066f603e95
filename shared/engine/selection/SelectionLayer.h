#pragma once
#include "engine/selection/BaseSelection.h"

class CMatrix;
class CMatrixLayer;

// The selected matrix layers, object type 150, which the layer windows act
// on. A layer is named by its index in the matrix's layer list. Every
// change announces the count (GetCount), also emptying the selection.
//
// Engine thread only.
class CSelectionLayer : public CBaseSelection<CMatrixLayer>
{
public:
    static constexpr int32_t kObjectType = 150;

    explicit CSelectionLayer(CEnginePart* parent);

    void Init(CMatrix* matrix) { m_matrix = matrix; }
    void Exit() { m_matrix = nullptr; }
    CMatrix* GetMatrix() const { return m_matrix; }

    void OnMacro(const CMacro& macro) override;

    // Empties the selection and announces the count 0; nothing when empty.
    void ClearAndAnnounce() { ClearReported(); }
    // A layer is being destroyed: it leaves the selection, and the count is
    // announced whether or not it was selected (the indexes shift).
    void ForgetLayer(const CEnginePart* layer);
    // The layers moved: the proxy asks for the indexes again.
    void AnnounceCount() { EmitCount(); }

private:
    friend struct SelectionCommands;

    CMatrixLayer* LayerAt(int32_t index) const;
    CMatrixLayer* Named(const CMacro& macro, int32_t) const { return LayerAt(macro.GetIndex0()); }
    // The layer's index in the matrix, in index 1, the request's values kept.
    void ReplyIndex(const CMacro& request);

    CMatrix* m_matrix = nullptr;
};
