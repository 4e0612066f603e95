#pragma once
#include "proxy/cues/ChangeLine.h"
#include "proxy/cues/StreamPreview.h"

#include <cstdint>
#include <vector>

class CPrxClipboard;
class CPrxCueStream;
class CPrxPaletteManager;

// How the windows paste the clipboard's stream contents.
namespace clipboard_paste {

// What the change lines on the clipboard give a cell of an attribute.
struct SChangeLineChoice
{
    enum EKind
    {
        kNothing,
        // The first line of the cell's attribute.
        kLine,
        // The palette of the first line that has one.
        kPalette
    };
    EKind kind = kNothing;
    CChangeLine line;
};

SChangeLineChoice ChooseChangeLine(const CPrxClipboard& clipboard, int32_t attribute);

// Pastes the change lines onto the cell of the stream and attribute, when
// the stream has a change of that attribute: the line of the attribute, or
// else the palette of the first line with one, as the palette manager holds
// it. A palette the manager does not hold leaves the cell alone. True when
// something was sent.
bool PasteChangeLines(const CPrxClipboard& clipboard, CPrxCueStream& stream, int32_t attribute,
                      const CPrxPaletteManager* palettes);

// The previews for that many selected fixtures: item 0, 1, ... in turn,
// round the clipboard again when it has fewer, up to the first item that is
// not a stream preview.
std::vector<CStreamPreview> CollectPreviews(const CPrxClipboard& clipboard, uint32_t fixtures);

} // namespace clipboard_paste
