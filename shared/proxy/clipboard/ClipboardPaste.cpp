/*
 * Decides what the clipboard's items mean for a paste target. PasteChangeLines first checks that
 * the stream has a change of the attribute, then lets ChooseChangeLine scan the items and turns
 * its choice into one call on the stream. CollectPreviews reads the items from the front instead
 * and only returns copies, so sending them is the caller's part.
 */
#include "proxy/clipboard/ClipboardPaste.h"

#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/cues/PrxCueStream.h"
#include "proxy/palettes/PrxPaletteManager.h"

namespace clipboard_paste {

SChangeLineChoice ChooseChangeLine(const CPrxClipboard& clipboard, int32_t attribute)
{
    SChangeLineChoice withPalette;
    for (uint32_t i = 0; i < clipboard.GetCount(); ++i) {
        const CClipboardItem* item = clipboard.PeekItem(i);
        // Items of other kinds are passed over, so change lines may stand anywhere among them.
        if (!item || item->GetKind() != ClipboardKind::ChangeLine)
            continue;
        const CChangeLine& line = item->PeekChangeLine();
        if (line.GetAttribute() == attribute)
            return {SChangeLineChoice::kLine, line};
        // The first palette is remembered, but the scan goes on because a later line of the wanted
        // attribute still wins. With the lines (attribute 3, palette 7) and (attribute 5, no
        // palette), attribute 5 gets the second line and attribute 9 gets palette 7.
        if (withPalette.kind == SChangeLineChoice::kNothing && line.GetPalette() != -1)
            withPalette = {SChangeLineChoice::kPalette, line};
    }
    return withPalette;
}

bool PasteChangeLines(const CPrxClipboard& clipboard, CPrxCueStream& stream, int32_t attribute,
                      const CPrxPaletteManager* palettes)
{
    if (!stream.FindChange(attribute))
        return false;
    const SChangeLineChoice choice = ChooseChangeLine(clipboard, attribute);
    switch (choice.kind) {
    case SChangeLineChoice::kLine:
        stream.SetChangeLine(attribute, choice.line.GetValue(), choice.line.GetPalette());
        return true;
    case SChangeLineChoice::kPalette: {
        // Without the palette the change would lose the one it refers to.
        const CPrxPalette* palette = palettes ? palettes->GetPalette(choice.line.GetPalette()) : nullptr;
        if (!palette)
            return false;
        stream.SetChangePalette(attribute, palette);
        return true;
    }
    case SChangeLineChoice::kNothing:
        break;
    }
    return false;
}

std::vector<CStreamPreview> CollectPreviews(const CPrxClipboard& clipboard, uint32_t fixtures)
{
    std::vector<CStreamPreview> previews;
    const uint32_t count = clipboard.GetCount();
    if (count == 0)
        return previews;
    uint32_t at = 0;
    for (uint32_t i = 0; i < fixtures; ++i) {
        const CClipboardItem* item = clipboard.PeekItem(at);
        if (!item || item->GetKind() != ClipboardKind::StreamPreview)
            break;
        previews.push_back(item->GetStreamPreview());
        // With 2 items and 5 fixtures the index runs 0, 1, 0, 1, 0.
        at = (at + 1) % count;
    }
    return previews;
}

} // namespace clipboard_paste
