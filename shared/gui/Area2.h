#pragma once
#include "proxy/Observer.h"
#include "utils/colour/ColourRgba.h"
#include "utils/geometry/Point.h"
#include "utils/image/QuorvixImage.h"
#include "utils/geometry/Rect.h"

#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CBaseImage;
class CTextureAdapter;

// The base of every element of the user interface: a rectangle placed
// relative to its parent, owning an ordered list of child areas (later
// children lie on top) and at most one modal child, an open dialog that is
// not in the list. The whole screen is one tree of areas; the main loop ticks
// its root once per frame and, when something in it is dirty, renders it into
// the screen texture. Every area can watch proxies as an observer and stops
// watching them all when it is destroyed.
//
// An area is made invisible and unattached; its creator adds it to the parent
// with AddChild (or opens it with OpenDialog), which makes it as visible as
// the parent. Colours and the font size are inherited from the parent at
// construction; the colour setters recolour the whole subtree.
//
// User-interface thread only.
class CArea2 : public CObserver
{
public:
    CArea2(CArea2* parent, bool buffered, std::int32_t width, std::int32_t height);
    // 100 x 100.
    CArea2(CArea2* parent, bool buffered);
    CArea2(const CArea2&) = delete;
    CArea2& operator=(const CArea2&) = delete;
    // Deletes the modal child and the children, then stops watching every subject.
    ~CArea2() override;

    // ---- Overridable behaviour --------------------------------------------

    // Repaints a buffered area's own image from its parent and, when the area
    // is visible (or force is set), lays it out and marks it dirty.
    virtual void Refresh(bool force);
    // The per-frame pass: closes a modal child that has set its result, then
    // OnTick, then every child in order. Runs for hidden areas too. A subtree
    // whose areas all rest from ticks (see RestFromTicks) and that holds no
    // dialog is passed over until something in it wakes.
    virtual void Tick(double seconds);
    // The flag goes to every child and to an open dialog, whether or not it
    // changed here.
    virtual void SetVisible(bool visible);
    virtual void SetEnabled(bool enabled);
    virtual bool IsEnabled() const { return m_enabled; }
    // Marks the area dirty, to be repainted at the next frame.
    virtual void Invalidate();
    // Asks the next frame to look at the area: it is drawn only when
    // LookChanged says that what it shows changed (or when it is dirty or
    // drawn with its parent anyway). For areas told of changes more often
    // than their picture changes, such as values moving in steps finer than
    // the area shows them: such a notice paints and uploads nothing.
    void InvalidateIfLookChanged();
    // Each colour goes to the whole subtree; an area whose colour changes is
    // marked dirty.
    virtual void SetTextColour(const CColourRgba& colour);
    virtual void SetBackgroundColour(const CColourRgba& colour);
    virtual void SetDimColour(const CColourRgba& colour);
    // Looks the font up again for the new size; the children keep theirs.
    virtual void SetFontSize(std::int32_t size);
    // The per-frame work of the area itself. This one does nothing and lets
    // the area rest from ticks; an override never calls it.
    virtual void OnTick(double seconds) { RestFromTicks(); }
    virtual void Layout() {}
    // Paints the area's content into the view, in the area's own coordinates.
    virtual void Draw(CBaseImage& view) {}
    // True when Draw sets every pixel of its view that no shown child paints
    // over (see GetUncoveredRects), whatever was there before: Render then
    // fills no background under it. False here.
    virtual bool PaintsOwnBackground() const { return false; }
    // Asked once by the frame that draws the area after InvalidateIfLookChanged,
    // before anything is drawn: whether what the area shows changed since it
    // was last drawn. True here.
    virtual bool LookChanged() { return true; }
    // Areas that watch proxies attach when shown and detach when hidden.
    virtual void OnVisibilityChanged() {}
    // Lets go of the pictures the area keeps only to draw itself (panels,
    // glyph copies, text images, a buffered area's own image). Called when
    // the area is hidden; until it is shown again it makes none (see
    // HoldsNoImages), and its Layout, which runs when it is shown, makes
    // them anew. This one lets go of a buffered area's own image; an
    // override calls it.
    virtual void ReleaseImages();
    // The bytes of pixels the area keeps to draw itself, a shared panel
    // counted in full by each holder; the subtree's sum is GetSubtreeImageBytes.
    virtual std::size_t GetImageBytes() const;
    // Told once when the modal child closes, with its result, just before it
    // is deleted.
    virtual void OnDialogClosed(CArea2* dialog, std::int32_t result) {}
    // ---- Routing of input ---------------------------------------------------
    //
    // The event pump calls these on the root; each passes the event down the
    // tree in the receiving child's coordinates (point - child position). An
    // open dialog takes everything; pointer events try the children under the
    // point, topmost first (drop and drag-over bottom first), the child tried
    // taking the capture of the pointer for presses, wheel turns and drops;
    // keys go to the focus child (else the child that took the last mouse
    // press), then to the other children. An area's own handler runs only
    // when no child handled the event. A hidden area ignores them all.
    // Widgets override the own handlers, not these.

    virtual void PointerDown(std::int64_t pointerId, const CPoint& point, int button, bool& handled);
    // Goes to the capture holder even when the point has left it; a release
    // does not end the capture.
    virtual void PointerMove(std::int64_t pointerId, const CPoint& point);
    virtual void PointerUp(std::int64_t pointerId, const CPoint& point, bool& handled);
    virtual void DoubleClick(std::int64_t pointerId, const CPoint& point, int button, bool& handled);
    virtual void Click(std::int64_t pointerId, const CPoint& point, int button, bool& handled);
    virtual void Wheel(std::int64_t pointerId, const CPoint& point, int amount, bool& handled);
    virtual void Drop(std::int64_t pointerId, const CPoint& point, void* payload, bool& handled);
    // The cursor kind to show over the point: 13 ("no_drag") unless an area
    // under it takes the payload.
    virtual int DragOver(const CPoint& point, void* payload, bool& handled);
    virtual void Gesture(const CPoint& point, bool& handled);
    // An area holding a dialog claims every key it passes to the dialog, so
    // that no key typed into a dialog also works the areas around it.
    virtual void KeyDown(int key, bool& handled);
    virtual void KeyUp(int key, bool& handled);

    // Own handlers, in the area's own coordinates; set handled to claim the event.
    virtual void OnPointerDown(const CPoint& point, int button, bool& handled) {}
    virtual void OnPointerMove(const CPoint& point) {}
    virtual void OnPointerUp(const CPoint& point, bool& handled) {}
    virtual void OnDoubleClick(const CPoint& point, int button, bool& handled) {}
    virtual void OnClick(const CPoint& point, int button, bool& handled) {}
    virtual void OnWheel(const CPoint& point, int amount, bool& handled) {}
    virtual void OnDrop(const CPoint& point, void* payload, bool& handled) {}
    virtual int OnDragOver(const CPoint& point, void* payload, bool& handled) { return kCursorNoDrag; }
    virtual void OnGesture(const CPoint& point, bool& handled) {}
    virtual void OnKeyDown(int key, bool& handled) {}
    virtual void OnKeyUp(int key, bool& handled) {}
    virtual void OnCommand(int code, bool& handled) {}
    // Sets veto to keep the program running when it is asked to quit.
    virtual void QueryQuit(bool& veto) {}

    // Passes an application command through the visible tree: an open dialog
    // first, then the children in order, then the area itself. The dialog
    // does not shut out the areas under it.
    static void DispatchCommand(CArea2* root, int code, bool& handled);
    // Asks the root's children, then the root, whether the program may quit;
    // the first veto ends the asking.
    static void QueryQuitTree(CArea2* root, bool& veto);
    // Hands a pointer move, unchanged, to the parent's own handler (a child
    // passing a drag on to the area that holds it).
    void ForwardPointerMoveToParent(const CPoint& point);

    // The cursor kind answered where nothing takes a dragged payload.
    static constexpr int kCursorNoDrag = 13;

    // Gives a buffered child's own image what lies beneath it: this area's
    // own image when buffered, otherwise this area's background colour.
    virtual void PaintChildBackground(CArea2* child);
    // The client rectangle moved in by 4 pixels on every side.
    virtual CRect GetContentRect() const;

    // ---- Tree -------------------------------------------------------------

    // Appends the child (a null child is ignored), hidden when asked and
    // otherwise as visible as this area, and lays it out.
    void AddChild(CArea2* child, bool addedHidden = false);
    // Deletes one of this area's children (or its modal child) and marks this
    // area dirty; every pointer capture and the focus child are cleared. An
    // area that is neither is only taken out of nothing: it is not deleted.
    void DeleteChild(CArea2* child);
    // Deletes the modal child and every child.
    void DeleteChildren();
    // Null out of range.
    CArea2* GetChild(int index) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    int IndexOfChild(const CArea2* child) const;
    // -1 when not in the parent's list, 0 without a parent.
    int GetIndexInParent() const;
    CArea2* GetParent() const { return m_parent; }
    // Whether the point, in the parent's coordinates, lies on the area.
    bool HitTest(const CPoint& point) const;
    // The first child, from the start of the list, whose rectangle holds the
    // point (in this area's coordinates); this area when none does.
    CArea2* GetChildAt(const CPoint& point);
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // ---- Pointer captures and focus ---------------------------------------

    // Sets or (with null) removes the child that receives a pointer's moves and releases.
    void SetCapture(std::int64_t pointerId, CArea2* child);
    CArea2* GetCapture(std::int64_t pointerId) const;
    // Removes every capture that names the child.
    void ReleaseCapturesOf(const CArea2* child);
    // Keys go to the focus child first; null for none.
    void SetFocus(CArea2* child);
    CArea2* GetFocus() const { return m_focus; }
    bool IsFocus(const CArea2* child) const { return m_focus == child; }
    // True when this area is its parent's focus child.
    bool HasFocus() const;

    // ---- Modal dialogs ----------------------------------------------------

    // Opens the dialog as this area's modal child, closing (and telling
    // OnDialogClosed of) one that is open. With cover it takes this area's
    // whole client rectangle; otherwise it is centred. A null dialog is ignored.
    void OpenDialog(CArea2* dialog, bool cover);
    void PlaceDialog();
    CArea2* GetModalChild() const { return m_modal; }
    bool GetDialogCovers() const { return m_dialogCovers; }
    // A dialog sets a result other than 0 to close itself at its holder's next tick.
    void SetDialogResult(std::int32_t result) { m_dialogResult = result; }
    std::int32_t GetDialogResult() const { return m_dialogResult; }

    // ---- Geometry ---------------------------------------------------------

    CRect GetRect() const { return CRect(m_position.GetX(), m_position.GetY(), m_width, m_height); }
    CRect GetClientRect() const { return CRect(0, 0, m_width, m_height); }
    CPoint GetPosition() const { return m_position; }
    std::int32_t GetX() const { return m_position.GetX(); }
    std::int32_t GetY() const { return m_position.GetY(); }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    std::int32_t GetBottom() const { return m_position.GetY() + m_height; }

    // Kept within 0..5000.
    void SetX(std::int32_t x);
    // Kept at or below 2500; negative values stay.
    void SetY(std::int32_t y);
    // Kept within the size of the first display (0 x 0 when SDL knows none).
    void SetPositionClamped(const CPoint& position);
    void SetWidth(std::int32_t width);
    void SetHeight(std::int32_t height);
    void SetSize(std::int32_t width, std::int32_t height);
    void SetSizeFromImage(const CBaseImage& image);
    // The position is always taken; a changed size refreshes the area.
    void SetRect(const CRect& rect);
    // Makes the area narrower or lower so that height / width becomes the ratio.
    void FitAspect(float ratio);
    // A rectangle of that size at (0, 0).
    static CRect ScaledDialogSize(std::int32_t width, std::int32_t height);
    // Shares the rectangle among the areas as a row (horizontal) or a column,
    // gap pixels apart; the remainders of the division go to the middle
    // entries. A null entry leaves its slot empty. Nothing for a rectangle
    // 2560 or more wide or 5 or less high.
    static void DistributeAreas(const std::vector<CArea2*>& areas, const CRect& rect, std::int32_t gap,
                                bool horizontal);

    // ---- Flags and appearance ---------------------------------------------

    // Whether the area's own tick has nothing to do until it wakes, and
    // whether the pass leaves out its whole subtree.
    bool IsRestingFromTicks() const { return m_tickless; }
    bool IsSubtreeResting() const;

    bool IsVisible() const { return m_visible; }
    // True from the moment the area is hidden until it is shown again: it
    // has let go of its pictures and makes none meanwhile. An area that was
    // never shown makes them as it is laid out.
    bool HoldsNoImages() const { return m_imagesReleased; }
    // GetImageBytes of the area, its dialog and every area below it.
    std::size_t GetSubtreeImageBytes() const;
    // The bytes of an image's pixels.
    static std::size_t BytesOf(const CBaseImage& image);
    bool IsDirty() const { return m_dirty; }
    bool IsBuffered() const { return m_buffered; }
    const CColourRgba& GetTextColour() const { return m_textColour; }
    const CColourRgba& GetBackgroundColour() const { return m_backgroundColour; }
    const CColourRgba& GetDimColour() const { return m_dimColour; }
    const CQuorvixImage& GetOwnImage() const { return m_ownImage; }
    CQuorvixImage& GetOwnImage() { return m_ownImage; }

    // ---- Drawing ----------------------------------------------------------

    // True when the area is visible and it, its modal child or any child
    // (recursively) is dirty or waits for LookChanged to be asked. A tree
    // found clean is not searched again until an area is shown or hidden or
    // a child or dialog arrives; an area marked dirty (or asked to be looked
    // at) has only the path down to it searched.
    bool NeedsRedraw() const;
    // Draws the area and what needs it of its subtree into the target view;
    // origin is the parent's top-left corner in the target's underlying image.
    // Every area painted marks its view painted (CTextureAdapter::MarkPainted).
    void Render(const CTextureAdapter& target, const CPoint& origin, bool force);
    // The parts of the view, in the area's coordinates, that its children do
    // not paint over when the area is drawn whole. A child that is shown, has
    // no dialog open and keeps no image of its own sets every pixel of its
    // rectangle then (it fills its background, or its Draw paints it), so
    // whatever the area paints there first is never seen. The list belongs
    // to the calling thread and holds until its next call.
    const std::vector<CRect>& GetUncoveredRects(const CBaseImage& view) const;
    // Lays a checkerboard of the background colour over the image (the
    // disabled look of widgets): on odd rows from x = 0, on even rows from x = 1.
    void StippleBackground(CBaseImage& image) const;

    // ---- Text -------------------------------------------------------------

    std::int32_t GetFontSize() const { return m_fontSize; }
    const std::string& GetFontName() const { return m_fontName; }
    TTF_Font* GetFont() const { return m_font; }

    // Width of the text and the font's line height (also returned); 0 and 0
    // without a font.
    static std::int32_t MeasureTextWithFont(const std::string& text, std::int32_t& width, std::int32_t& height,
                                            TTF_Font* font);
    std::int32_t MeasureText(const std::string& text, std::int32_t& width, std::int32_t& height) const;
    // The rectangle becomes (0, 0, text width, line height).
    void SizeRectToText(const std::string& text, CRect& rect) const;
    // The rectangle's size becomes the text's width and line height; its origin stays.
    static void SetRectSizeToText(const std::string& text, CRect& rect, TTF_Font* font);

    // Renders the text into the image, which takes the rendered size. Nothing
    // without a font or with an empty text; the image stays as it was when
    // SDL_ttf renders nothing.
    static void RenderText(CQuorvixImage& image, const std::string& text, const CColourRgba& colour,
                           TTF_Font* font);
    // Moves the anchor to where the top-left corner of a text image of width
    // w and height h goes. Horizontal codes: 0 and 5 anchor on the left edge,
    // 1, 3 and 4 on the right edge, 2 in the middle; vertical codes: 0, 3 and
    // 5 anchor on the top edge, 1 and 4 on the bottom edge, 2 in the middle.
    // Codes above 5 act as 1.
    static void AlignToText(int horizontal, int vertical, CPoint& anchor, const CBaseImage& textImage);
    // Draws the text in the area's font, its image aligned at the anchor and
    // blended over the target; what falls outside the target is dropped.
    void DrawText(CBaseImage& target, const std::string& text, const CColourRgba& colour, const CPoint& anchor,
                  int horizontal, int vertical);
    void DrawTextAtSize(CBaseImage& target, const std::string& text, const CColourRgba& colour, std::int32_t size,
                        const CPoint& anchor, int horizontal, int vertical);
    void DrawTextWithFont(CBaseImage& target, const std::string& text, const CColourRgba& colour,
                          const std::string& fontName, std::int32_t size, const CPoint& anchor, int horizontal,
                          int vertical);
    // As DrawText; the background colour takes no part.
    void DrawTextOnColour(CBaseImage& target, const std::string& text, const CColourRgba& background,
                          const CColourRgba& colour, TTF_Font* font, const CPoint& anchor, int horizontal,
                          int vertical);
    void DrawTextWithFontOnColour(CBaseImage& target, const std::string& text, const CColourRgba& background,
                                  const CColourRgba& colour, const std::string& fontName, std::int32_t size,
                                  const CPoint& anchor, int horizontal, int vertical);
    // Fits the text into the width in the area's font: first lowers the size
    // one step at a time (a text that does not fit at 10 ends at 9), then
    // shortens the text in the middle until it fits or cannot be shortened.
    void FitText(std::int32_t width, std::int32_t& size, std::string& text) const;
    // The text shortened at its end, with an ellipsis, until it is no wider
    // than the width in the font; unchanged when it fits, the ellipsis alone
    // (or nothing) when not even that fits.
    static std::string ShortenTextAtEnd(const std::string& text, std::int32_t width, TTF_Font* font);

    // One text as the widget kit drew it: the rectangle of its visible
    // pixels and the rectangle of what it was drawn into, both in the
    // coordinates of that target; with onScreen, origin is where the
    // target's (0, 0) lies on the screen image (a view of it), else the
    // target was an image of the area's own.
    struct STextDrawn
    {
        const CArea2* area = nullptr;
        std::string text;
        CRect ink;
        CRect target;
        CPoint origin;
        bool onScreen = false;
    };
    using TextObserver = std::function<void(const STextDrawn&)>;
    // Every text the kit draws from now on is told to the observer (one per
    // process, user-interface thread; an empty one stops it). For tests that
    // check what the screen shows.
    static void SetTextObserver(TextObserver observer);

    // Whether a text that runs past the right (or, centred, either) edge of
    // what it is drawn into is shortened at its end with an ellipsis (the
    // default), or cut there, for a widget that scrolls its text itself.
    void SetTextShortened(bool shortened) { m_textShortened = shortened; }
    bool IsTextShortened() const { return m_textShortened; }

    // Starts or stops SDL text input; typed text then arrives as key events.
    // The Stagorin edition first tells the tree with application command 2
    // (started) or 3 (stopped).
    void SetTextInput(bool start);

protected:
    // The area's own tick has nothing to do: the pass may leave it out, with
    // its subtree when that rests as well, until WakeTicks.
    void RestFromTicks() { m_tickless = true; }
    // The area's own tick has work again; every resting subtree is ticked
    // at the next pass and comes to rest again where nothing wants ticks.
    void WakeTicks();

    // Store one colour of this area alone (marked dirty when it changes);
    // the children keep theirs. For widgets whose colours do not pass down.
    void StoreTextColour(const CColourRgba& colour);
    void StoreBackgroundColour(const CColourRgba& colour);
    void StoreDimColour(const CColourRgba& colour);

private:
    // Marks every ancestor up to the first marked already (m_markedBelow).
    void MarkAncestors();
    // A child as the routing loops remember it: its address and the serial
    // number it was made with, so that a new child that happens to get the
    // address of a deleted one is never taken for it.
    struct SChildEntry
    {
        CArea2* area;
        std::uint64_t serial;
    };
    std::vector<SChildEntry> SnapshotChildren() const;
    // Whether the remembered child is still this area's child.
    bool IsStillChild(const SChildEntry& entry) const;
    // Whether the area is one of this area's children.
    bool IsChild(const CArea2* area) const;
    // The capture holder of the pointer, when it is still a child.
    CArea2* CapturedChild(std::int64_t pointerId) const;
    // Offers the event to each child under the point, topmost first, until one
    // handles it; with capture, each child takes the pointer before it is tried.
    template <typename Pass>
    void RouteTopmostFirst(const CPoint& point, bool& handled, std::int64_t capturePointer, bool capture,
                           Pass pass);
    // With a dialog open, passes the event to it when the point lies on it,
    // otherwise refuses it (with the refusal sound when asked), and answers
    // true; false without a dialog.
    template <typename Pass>
    bool OfferToDialogAt(const CPoint& point, bool refusalSound, Pass pass);
    // Passes a key to the dialog, else the target child, the other children
    // and the area itself.
    template <typename PassToChild, typename Own>
    void RouteKey(bool& handled, PassToChild passToChild, Own own);
    // The point in the child's coordinates.
    static CPoint IntoChild(const CArea2* child, const CPoint& point);

    void LookUpFont();
    void ResizeOwnImage();
    // Blends an already rendered text image at the aligned anchor.
    static void BlendText(CBaseImage& target, const CQuorvixImage& textImage, CPoint anchor, int horizontal,
                          int vertical);
    void DrawTextInFont(CBaseImage& target, const std::string& text, const CColourRgba& colour, TTF_Font* font,
                        const CPoint& anchor, int horizontal, int vertical);

    CQuorvixImage m_ownImage;
    CPoint m_position;
    CArea2* m_parent;
    CArea2* m_modal = nullptr;
    std::vector<CArea2*> m_children;
    CColourRgba m_textColour;
    CColourRgba m_backgroundColour;
    CColourRgba m_dimColour;
    std::int32_t m_dialogResult = 0;
    bool m_buffered;
    bool m_visible = false;
    bool m_enabled = true;
    bool m_dirty = true;
    // InvalidateIfLookChanged was called and LookChanged not asked yet.
    bool m_lookPending = false;
    bool m_tickless = false;
    bool m_textShortened = true;
    bool m_imagesReleased = false;
    // The count of changes that may make a tree need drawing at which
    // NeedsRedraw last found this subtree clean; 0 before. Areas marked
    // dirty do not count as such changes: they mark their ancestors instead.
    mutable std::uint64_t m_cleanSince = 0;
    // An area below was marked dirty or asked to be looked at since
    // NeedsRedraw last found this subtree clean. Set on every ancestor up to
    // the first that has it already.
    mutable bool m_markedBelow = false;
    // The count of wakes (see WakeTicks) at which the pass found this
    // subtree resting; 0 while it does not rest.
    std::uint64_t m_restingSince = 0;
    // The count of wakes at which the pass found every child resting; 0
    // while some child does not rest.
    std::uint64_t m_childrenRestingSince = 0;
    std::string m_name;
    TTF_Font* m_font = nullptr;
    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_fontSize;
    std::string m_fontName;
    // Unique in the process, never reused.
    const std::uint64_t m_serial;
    bool m_dialogCovers = false;
    std::map<std::int64_t, CArea2*> m_captures;
    CArea2* m_focus = nullptr;
};
