#pragma once
#include "engine/matrix/BaseMatrixLayer.h"
#include "proxy/LabelledObject.h"
#include "proxy/Subject.h"

#include <cstdint>
#include <string>

class CMacro;
class CPrxMatrix;

// The user interface's mirror of one matrix layer: its position, size,
// mask image and label (the pixels it draws are not mirrored). It is
// renamed through the rename dialog like the other named objects.
//
// Observers hear NOTIFY_COORDINATE, 251 and 252 (width, height), 300 (mask)
// and NOTIFY_LABEL.
//
// User-interface thread only.
class CPrxMatrixLayer : public CSubject, public CBaseMatrixLayer, public CLabelledObject
{
public:
    static constexpr uint32_t kNotifyWidth = 251;
    static constexpr uint32_t kNotifyHeight = 252;
    static constexpr uint32_t kNotifyMask = 300;

    // Sized to the matrix's current grid.
    explicit CPrxMatrixLayer(CPrxMatrix* matrix);
    ~CPrxMatrixLayer() override;

    void Receive(const CMacro& macro);

    CPrxMatrix* GetMatrix() const { return m_matrix; }
    int32_t GetIndex() const;
    std::string GetLabel() const override { return m_label; }

    // Each sends the change with its reverse; nothing when unchanged.
    void SetX(int32_t x);
    void SetY(int32_t y);
    void SetWidth(uint32_t width);
    void SetHeight(uint32_t height);
    void SetLabel(const std::string& label) override;
    void SetMaskImage(const CQuorvixImage& image);
    // Position (0, 0), the grid's size and an opaque white mask; always sent.
    void ResetToMatrix();

    void ForgetMatrix() { m_matrix = nullptr; }

private:
    CMacro Address(int32_t command) const;
    void SendResize(int32_t command, uint32_t side, uint32_t old);

    CPrxMatrix* m_matrix;
    std::string m_label;
};
