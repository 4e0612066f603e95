/*
 * Carries a matrix layer's size, position and label as plain values and turns them back into layer
 * requests. FromProxy fills the copy through the base interface, so a layer and its mirror serve
 * alike, and AddMacros appends four requests to the caller's batch and leaves the sending to the
 * caller.
 */
#include "engine/matrix/MatrixLayerCopy.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/matrix/BaseMatrixLayer.h"
#include "engine/matrix/MatrixLayer.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"


CMatrixLayerCopy::CMatrixLayerCopy(int32_t width, int32_t height, const CPoint& position, const std::string& label)
    : m_width(width), m_height(height), m_position(position), m_label(label)
{
}

void CMatrixLayerCopy::FromProxy(const CBaseMatrixLayer& layer, const std::string& label)
{
    m_width = layer.GetWidth();
    m_height = layer.GetHeight();
    m_position = layer.GetPosition();
    m_label = label;
}

void CMatrixLayerCopy::AddMacros(CMacroBatch& batch, int32_t layer) const
{
    // Each request carries the same index, so kNewestLayer works here as well as a real position
    // in the layer list.
    const auto add = [&](int32_t command, const CArgument& value) {
        CMacro macro(EObjectType::MatrixLayer, command);
        macro.SetIndex0(layer);
        macro.SetValue(value);
        batch.Add(macro);
    };
    // The sizes travel as the unsigned numbers the layer takes; a negative
    // width wraps to a large one, which the layer limits to its largest side.
    add(CMatrixLayer::kCommandSetWidth, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_width)));
    add(CMatrixLayer::kCommandSetHeight, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_height)));
    add(ECommand::ccSetPosition, CArgument::CArgumentOfPoint(m_position));
    add(ECommand::SetLabel, CArgument::CArgumentOfString(m_label));
}
