#pragma once
#include "engine/matrix/MatrixLayerCopy.h"
#include "engine/patterns/PatternCopy.h"
#include "proxy/patterns/PatternPageCopy.h"

#include <cstdint>

class CPrxMatrixLayer;
class CPrxPattern;
class CPrxPatternPage;

// Kinds of clipboard entries the matrix and pattern proxies copy and paste.
namespace ClipboardKind {
constexpr int32_t PatternPage = 20;
constexpr int32_t Pattern = 21;
constexpr int32_t MatrixLayer = 25;
// What an index past the end gives.
constexpr int32_t Empty = 27;
} // namespace ClipboardKind

// One clipboard entry as the matrix and pattern proxies see it: its kind and
// the copy of that kind it holds. Copied by value.
class CClipboardEntry
{
public:
    CClipboardEntry() = default;

    static CClipboardEntry OfPatternPage(const CPatternPageCopy& page)
    {
        CClipboardEntry entry;
        entry.m_kind = ClipboardKind::PatternPage;
        entry.m_page = page;
        return entry;
    }
    static CClipboardEntry OfPattern(const CPatternCopy& pattern)
    {
        CClipboardEntry entry;
        entry.m_kind = ClipboardKind::Pattern;
        entry.m_pattern = pattern;
        return entry;
    }
    static CClipboardEntry OfMatrixLayer(const CMatrixLayerCopy& layer)
    {
        CClipboardEntry entry;
        entry.m_kind = ClipboardKind::MatrixLayer;
        entry.m_layer = layer;
        return entry;
    }

    // The copies a window's copy and cut put on the clipboard.
    static CClipboardEntry FromPatternPage(const CPrxPatternPage& page);
    static CClipboardEntry FromPattern(const CPrxPattern& pattern);
    static CClipboardEntry FromMatrixLayer(const CPrxMatrixLayer& layer);

    int32_t GetKind() const { return m_kind; }
    // The copies; each is meaningful only for its own kind.
    const CPatternPageCopy& GetPatternPageCopy() const { return m_page; }
    const CPatternCopy& GetPatternCopy() const { return m_pattern; }
    const CMatrixLayerCopy& GetMatrixLayerCopy() const { return m_layer; }

private:
    int32_t m_kind = ClipboardKind::Empty;
    CPatternPageCopy m_page;
    CPatternCopy m_pattern;
    CMatrixLayerCopy m_layer;
};
