#pragma once
#include "gui/CursorBitmap.h"

#include <SDL.h>

#include <memory>

// Shows the cursor the area tree asks for while something is dragged. Kinds
// 0 to 11 are SDL's system cursors (0 arrow ... 11 hand); 12 "drag_drop",
// 13 "no_drag" and 14 "trash" are skin pictures built once; 1000 to 1003 the
// resize pictures "cursor_left_diagonal", "cursor_right_diagonal",
// "cursor_left_right" and "cursor_top_bottom", built at every request; any
// other kind above 11 is the arrow.
//
// The application owns the one instance and destroys it before SDL stops.
// User-interface thread only.
class CMouseCursor
{
public:
    CMouseCursor() = default;
    CMouseCursor(const CMouseCursor&) = delete;
    CMouseCursor& operator=(const CMouseCursor&) = delete;
    // Frees the bitmaps, then the current cursor.
    ~CMouseCursor();

    // Makes a new cursor for the kind (also for the same kind again), frees
    // the previous one and shows the new one unless it is null (a kind SDL
    // does not know, a missing picture, or a video driver without cursors).
    void SetCursor(int kind);
    SDL_Cursor* GetCurrent() const { return m_current; }
    // The picture of a kind from 12 up, once built; null before.
    const CCursorBitmap* GetBitmap(int kind) const;

private:
    SDL_Cursor* FromSkin(std::unique_ptr<CCursorBitmap>& bitmap, const char* name, bool keep);

    SDL_Cursor* m_current = nullptr;
    std::unique_ptr<CCursorBitmap> m_dragDrop;
    std::unique_ptr<CCursorBitmap> m_noDrag;
    std::unique_ptr<CCursorBitmap> m_trash;
    std::unique_ptr<CCursorBitmap> m_resize;
};
