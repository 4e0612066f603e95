/*
 * Turns live pattern pages, patterns and matrix layers into clipboard entries. Each conversion
 * first takes a value copy and then hands it to the matching Of function, which sets the kind, so
 * the entry does not refer to the proxy.
 */
#include "proxy/clipboard/ClipboardEntry.h"

#include "proxy/matrix/PrxMatrixLayer.h"
#include "proxy/patterns/PrxPattern.h"
#include "proxy/patterns/PrxPatternPage.h"

CClipboardEntry CClipboardEntry::FromPatternPage(const CPrxPatternPage& page)
{
    CPatternPageCopy copy;
    copy.FromPage(page);
    return OfPatternPage(copy);
}

CClipboardEntry CClipboardEntry::FromPattern(const CPrxPattern& pattern)
{
    return OfPattern(pattern.ToCopy());
}

CClipboardEntry CClipboardEntry::FromMatrixLayer(const CPrxMatrixLayer& layer)
{
    CMatrixLayerCopy copy;
    copy.FromProxy(layer, layer.GetLabel());
    return OfMatrixLayer(copy);
}
