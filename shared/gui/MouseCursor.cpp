/*
 * Makes an SDL cursor for a numeric kind, either from SDL's own set or from a skin picture, and
 * holds on to the latest one. SetCursor chooses the source, and FromSkin turns a named picture
 * into a bitmap and the bitmap into a cursor. The bitmaps are separate from the cursors made of
 * them, so a kept bitmap serves later requests without going back to the skin.
 */
#include "gui/MouseCursor.h"

#include "gui/AreaServices.h"
#include "gui/glyphs/SkinManager.h"
#include "utils/image/QuorvixImage.h"

CMouseCursor::~CMouseCursor()
{
    m_dragDrop.reset();
    m_noDrag.reset();
    m_trash.reset();
    m_resize.reset();
    if (m_current)
        SDL_FreeCursor(m_current);
}

SDL_Cursor* CMouseCursor::FromSkin(std::unique_ptr<CCursorBitmap>& bitmap, const char* name, bool keep)
{
    // The resize kinds pass keep as false because they share one bitmap, which may still hold the
    // picture of another kind.
    if (!bitmap || !keep) {
        CQuorvixImage image;
        if (const CSkinManager* skins = CAreaServices::GetSkinManager())
            skins->GetImageInto(image, name, 32);
        bitmap = std::make_unique<CCursorBitmap>(image, 32, 32);
    }
    return bitmap->CreateSdlCursor();
}

void CMouseCursor::SetCursor(int kind)
{
    SDL_Cursor* cursor = nullptr;
    if (kind <= 11)
        cursor = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(kind));
    else if (kind == 12)
        cursor = FromSkin(m_dragDrop, "drag_drop", true);
    else if (kind == 13)
        cursor = FromSkin(m_noDrag, "no_drag", true);
    else if (kind == 14)
        cursor = FromSkin(m_trash, "trash", true);
    else if (kind == 1000)
        cursor = FromSkin(m_resize, "cursor_left_diagonal", false);
    else if (kind == 1001)
        cursor = FromSkin(m_resize, "cursor_right_diagonal", false);
    else if (kind == 1002)
        cursor = FromSkin(m_resize, "cursor_left_right", false);
    else if (kind == 1003)
        cursor = FromSkin(m_resize, "cursor_top_bottom", false);
    else
        cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (m_current)
        SDL_FreeCursor(m_current);
    // Stored even when null, so that the address just freed is not kept and freed again by the
    // next call or the destructor.
    m_current = cursor;
    if (cursor)
        SDL_SetCursor(cursor);
}

const CCursorBitmap* CMouseCursor::GetBitmap(int kind) const
{
    switch (kind) {
    case 12: return m_dragDrop.get();
    case 13: return m_noDrag.get();
    case 14: return m_trash.get();
    // The four kinds share one bitmap, so the result is the resize picture built last, whichever
    // of them is asked for.
    case 1000:
    case 1001:
    case 1002:
    case 1003: return m_resize.get();
    default: return nullptr;
    }
}
