/*
 * Checks a typed label against the kind of object being renamed, then plans and sends one label
 * per object. The kind setters fill the object list through SetObjects, and the stored kind then
 * selects the caption, the number format, the duplicate rule and the place where labels are looked
 * up. Each change to the new label ends in Validate, which decides whether Ok is enabled. Ok runs
 * Apply, which takes its labels from PlanLabels and sets the result. The contexts and objects are
 * kept as plain pointers and must outlive their use here.
 */
#include "gui/dialogs/DialogRename.h"

#include "gui/AreaServices.h"
#include "proxy/LabelContext.h"
#include "proxy/LabelledObject.h"
#include "proxy/clipboard/PrxClipboard.h"
#include "proxy/clipboard/TextClipboard.h"
#include "gui/dialogs/DialogShared.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaLabel.h"
#include "utils/text/CompareNoCase.h"
#include "utils/text/KeyText.h"

#include <SDL.h>

#include <cstdio>

namespace {

// The first two are posted by the constructor and the destructor; the other three arrive in
// OnCommand.
constexpr int kCommandStartTextInput = 2;
constexpr int kCommandStopTextInput = 3;
constexpr int kCommandCut = 4;
constexpr int kCommandCopy = 5;
constexpr int kCommandPaste = 6;

const char* Caption(std::int32_t kind)
{
    switch (kind) {
    case CDialogRename::kGroup: return "Rename Group";
    case CDialogRename::kFixture: return "Rename FIXTURE";
    case CDialogRename::kUniverse: return "Rename UNIVERSE";
    case CDialogRename::kCuelist: return "Rename Cuelist";
    case CDialogRename::kCue: return "RENAME CUE";
    case CDialogRename::kActionlist: return "Rename ACTIONLIST";
    case CDialogRename::kAction: return "Rename ACTION";
    case CDialogRename::kPalette: return "Rename PALETTE";
    case CDialogRename::kLayer: return "Rename Layer";
    case CDialogRename::kPatternPage: return "Rename Pattern Page";
    case CDialogRename::kPattern: return "Rename Pattern";
    case CDialogRename::kBank: return "Rename Bank";
    default: return "Rename";
    }
}

// The format must take exactly one unsigned number. "Wash " with "%02u" and 3 gives "Wash 03"; the
// longest 32-bit number has ten digits, so the buffer is large enough.
std::string Numbered(const char* format, const std::string& base, std::uint32_t n)
{
    char number[16];
    std::snprintf(number, sizeof number, format, n);
    return base + number;
}

// The text cut to at most the byte count, at the start of a whole UTF-8 character.
std::string CutAtCharacter(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to the byte that
    // starts it. Cutting "aé" (61 C3 A9) at 2 finds A9, steps back to C3 and keeps just "a". The
    // index is valid because the text is longer than the limit here.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// The length of the number as it will be written, padding included: with "%02u", 7 takes 2 bytes
// and 100 takes 3.
std::size_t DigitsOf(const char* format, std::uint32_t n)
{
    char number[16];
    return static_cast<std::size_t>(std::snprintf(number, sizeof number, format, n));
}

} // namespace

CDialogRename::CDialogRename(CArea2* parent, CLabelContext* context)
    : CArea2(parent, false, 600, 250), m_context(context)
{
    SetBackgroundColour(dialog_look::Background());
    m_currentField = new CAreaEditField(this, false, true);
    m_currentField->SetLabel("Current label", true);
    m_currentField->SetReadOnly(true);
    m_newField = new CAreaEditField(this, false, true);
    m_newField->SetLabel("New label", true);
    m_newField->SetOnChange(this, &CDialogRename::OnField);
    m_status = new CAreaLabel(this, false, false);
    m_status->SetAlignment(0);
    m_status->SetTextColour(CColourRgba(255, 128, 0, 255));
    m_status->SetDimColour(CColourRgba(255, 128, 0, 255));
    m_status->SetText("None", false, false);
    m_ok = new CAreaButtonSoft(this, false);
    m_ok->SetText("Ok", true);
    m_cancel = new CAreaButtonSoft(this, false);
    m_cancel->SetText("Cancel", true);
    m_clear = new CAreaButtonSoft(this, false);
    m_clear->SetText("X", true);
    for (CAreaButtonSoft* button : {m_ok, m_cancel, m_clear})
        button->SetOnClick(this, &CDialogRename::OnButton);
    m_captionBar = new CAreaCaptionBar(this, false);
    m_captionBar->SetCaption("Rename", true, true);
    AddChild(m_currentField);
    AddChild(m_newField);
    AddChild(m_status);
    AddChild(m_ok);
    AddChild(m_cancel);
    AddChild(m_clear);
    AddChild(m_captionBar);
    SetFocus(m_newField);
    m_newField->SetFocused(true);
    // With no objects set yet, neither duplicate check can run, since both need exactly one
    // object.
    Validate();
    CAreaServices::PostCommand(kCommandStartTextInput);
}

CDialogRename::~CDialogRename()
{
    CAreaServices::PostCommand(kCommandStopTextInput);
}

void CDialogRename::SetObjects(std::int32_t kind, const std::vector<CLabelledObject*>& objects)
{
    // The kind and the list must be in place before Validate runs below, because its rules depend
    // on both.
    m_kind = kind;
    m_objects.clear();
    // Null entries are dropped, so a setter given one null object leaves the list empty, and Ok
    // then renames nothing.
    for (CLabelledObject* object : objects)
        if (object)
            m_objects.push_back(object);
    // Several objects have no single current label to show, so the two fields keep their text.
    if (m_objects.size() == 1) {
        const std::string label = m_objects[0]->GetLabel();
        m_currentField->SetText(label, false);
        m_newField->SetText(label, false);
        m_newField->SelectAll();
    }
    Validate();
    m_captionBar->SetCaption(Caption(kind), true, true);
}

void CDialogRename::SetGroup(const std::vector<CLabelledObject*>& groups) { SetObjects(kGroup, groups); }
void CDialogRename::SetFixtures(const std::vector<CLabelledObject*>& fixtures) { SetObjects(kFixture, fixtures); }
void CDialogRename::SetUniverses(const std::vector<CLabelledObject*>& universes) { SetObjects(kUniverse, universes); }
void CDialogRename::SetCuelists(const std::vector<CLabelledObject*>& cuelists) { SetObjects(kCuelist, cuelists); }
void CDialogRename::SetCue(CLabelledObject* cue) { SetObjects(kCue, {cue}); }
void CDialogRename::SetActionlists(const std::vector<CLabelledObject*>& lists) { SetObjects(kActionlist, lists); }
void CDialogRename::SetActions(const std::vector<CLabelledObject*>& actions) { SetObjects(kAction, actions); }
void CDialogRename::SetPalettes(const std::vector<CLabelledObject*>& palettes) { SetObjects(kPalette, palettes); }
void CDialogRename::SetLayers(const std::vector<CLabelledObject*>& layers) { SetObjects(kLayer, layers); }
void CDialogRename::SetPatternPages(const std::vector<CLabelledObject*>& pages) { SetObjects(kPatternPage, pages); }
void CDialogRename::SetBank(CLabelledObject* bank) { SetObjects(kBank, {bank}); }

void CDialogRename::SetPatterns(const std::vector<CLabelledObject*>& patterns, CLabelContext* page)
{
    // Stored first, because SetObjects validates at once and looks for a pattern's siblings on
    // this page.
    m_patternPage = page;
    SetObjects(kPattern, patterns);
}

std::string CDialogRename::GetNewLabel() const
{
    return m_newField->GetText();
}

void CDialogRename::SetNewLabel(const std::string& label)
{
    m_newField->SetText(label, false);
    Validate();
}

const char* CDialogRename::NumberFormat() const
{
    // Two digits are a minimum, not a limit: the labels run 01, 02 and on to 99, 100. Actionlists
    // and actions count 1, 2, 3 without padding.
    return m_kind == kActionlist || m_kind == kAction ? "%u" : "%02u";
}

// For these kinds PlanLabels skips numbers whose label is already taken. The others that get
// numbers count straight up from 1.
bool CDialogRename::LooksUpFreeLabels() const
{
    switch (m_kind) {
    case kGroup:
    case kFixture:
    case kUniverse:
    case kCuelist:
    case kActionlist:
    case kPatternPage:
    case kPattern: return true;
    default: return false;
    }
}

bool CDialogRename::EmptyAllowed() const
{
    // For several groups or palettes an empty text leaves the bare numbers as labels, "01", "02"
    // and so on.
    return m_kind == kGroup || m_kind == kCue || m_kind == kPalette;
}

// A null result also means that Validate skips the check tied to this text, as it does for groups.
const char* CDialogRename::DuplicateText() const
{
    switch (m_kind) {
    case kFixture: return "Label already in use by a fixture";
    case kUniverse: return "Label already in use by a universe";
    case kCuelist: return "Label already in use by a cuelist";
    case kActionlist: return "Label already in use by an Actionlist";
    default: return nullptr;
    }
}

const CLabelContext* CDialogRename::SiblingContext() const
{
    switch (m_kind) {
    case kLayer:
    case kPatternPage: return m_context;
    case kPattern: return m_patternPage;
    default: return nullptr;
    }
}

// Records the refusal and its text only; the end of Validate shows the label and disables Ok.
void CDialogRename::Refuse(const std::string& text)
{
    m_invalid = true;
    m_status->SetText(text, true, false);
}

// The tests form one chain, so the first that fails supplies the text and the later ones are not
// tried. The cheap checks of the text come before the walks through a context.
void CDialogRename::Validate()
{
    const std::string label = m_newField->GetText();
    m_invalid = false;
    // Cues and banks take the typed label unchanged, so they need no room for a number. For 12
    // fixtures the number takes 2 bytes: a label of 62 bytes passes and one of 63 is refused. The
    // limit counts bytes, not characters.
    const bool numbered = m_objects.size() > 1 && m_kind != kCue && m_kind != kBank;
    if (label.empty() && !EmptyAllowed()) {
        Refuse("Invalid label");
    } else if (label.find_first_of("\\\"?*/:<>|") != std::string::npos) {
        Refuse("Invalid label");
    } else if (label.size() > kMaximumBytes ||
               (numbered && label.size() + DigitsOf(NumberFormat(), static_cast<std::uint32_t>(m_objects.size())) >
                                kMaximumBytes)) {
        // Several objects need room for their numbers as well.
        Refuse("Label too long");
    } else if (const char* duplicate = DuplicateText(); duplicate && m_objects.size() == 1 && m_context) {
        // The context is expected to list the object itself, so one match is allowed when the
        // label still equals its own, ignoring case. Changing "Spot" to "SPOT" finds one match and
        // passes, while typing "Wash" when another object holds it finds one where none is
        // allowed.
        const bool ownLabel = CompareNoCase(m_objects[0]->GetLabel(), label) == 0;
        std::uint32_t matches = 0;
        for (std::uint32_t i = 0; i < m_context->GetLabelCount(); ++i)
            if (CompareNoCase(m_context->GetLabelAt(i), label) == 0)
                ++matches;
        if (matches > (ownLabel ? 1u : 0u))
            Refuse(duplicate);
    } else if (const CLabelContext* siblings = SiblingContext(); siblings && m_objects.size() == 1) {
        // A layer, page or pattern takes no label a sibling holds: the
        // engine would make it unique, and the operator would get another
        // label than the one typed.
        const bool ownLabel = CompareNoCase(m_objects[0]->GetLabel(), label) == 0;
        std::uint32_t matches = 0;
        for (std::uint32_t i = 0; i < siblings->GetLabelCount(); ++i)
            if (CompareNoCase(siblings->GetLabelAt(i), label) == 0)
                ++matches;
        if (matches > (ownLabel ? 1u : 0u))
            Refuse("Invalid label");
    }
    m_status->SetVisible(IsVisible() && m_invalid);
    m_ok->SetEnabled(!m_invalid);
}

void CDialogRename::SetVisible(bool visible)
{
    CArea2::SetVisible(visible);
    // Repeated after the base call, so that showing the dialog does not bring up a status text
    // while the label is valid.
    m_status->SetVisible(IsVisible() && m_invalid);
}

// Changes nothing, so it can be called as a preview. The result has one label per object and is
// empty when there are no objects.
std::vector<std::string> CDialogRename::PlanLabels() const
{
    const std::string typed = m_newField->GetText();
    std::vector<std::string> labels;
    if (m_objects.size() == 1 || m_kind == kCue || m_kind == kBank) {
        labels.assign(m_objects.size(), typed);
        return labels;
    }
    const char* format = NumberFormat();
    if (!LooksUpFreeLabels()) {
        for (std::size_t k = 1; k <= m_objects.size(); ++k) {
            const std::uint32_t n = static_cast<std::uint32_t>(k);
            // The base is cut anew from the typed text for each number, so a longer number costs
            // only its own label some bytes. A number takes at most ten bytes, so the subtraction
            // cannot go below zero.
            labels.push_back(Numbered(format, CutAtCharacter(typed, kMaximumBytes - DigitsOf(format, n)), n));
        }
        return labels;
    }
    // Patterns are looked up on their page, the other kinds in the list given to the constructor.
    // Without either, every candidate counts as free.
    const CLabelContext* where = m_kind == kPattern ? m_patternPage : m_context;
    // The counter runs on across the objects, which keeps the planned labels apart although none
    // has been sent yet. With "Spot 01" taken, two objects typed as "Spot " become "Spot 02" and
    // "Spot 03".
    std::uint32_t n = 1;
    for (std::size_t k = 0; k < m_objects.size(); ++k) {
        std::string candidate;
        for (;; ++n) {
            // A number that does not fit shortens the base at a whole character.
            candidate = Numbered(format, CutAtCharacter(typed, kMaximumBytes - DigitsOf(format, n)), n);
            if (!where || !where->FindLabelled(candidate))
                break;
        }
        labels.push_back(candidate);
        // Leaving the loop by break skips its own increment, so the number just used is passed
        // over here.
        ++n;
    }
    return labels;
}

// Does not look at IsInvalid itself: the disabled Ok button is what holds back a refused label, so
// code that calls this directly has to check first.
void CDialogRename::Apply()
{
    // Every label is chosen before any is sent.
    const std::vector<std::string> labels = PlanLabels();
    for (std::size_t i = 0; i < m_objects.size() && i < labels.size(); ++i)
        m_objects[i]->SetLabel(labels[i]);
    SetDialogResult(1);
}

void CDialogRename::OnButton(void* owner, CAreaButton* button)
{
    auto* self = static_cast<CDialogRename*>(owner);
    if (button == self->m_ok) {
        self->Apply();
    } else if (button == self->m_cancel) {
        self->SetDialogResult(2);
    } else if (button == self->m_clear) {
        // Setting the text here is followed by an explicit Validate, as in the other places that
        // do so, so the check does not depend on the field reporting the change.
        self->m_newField->SetText("", false);
        self->Validate();
    }
}

void CDialogRename::OnField(void* owner, CAreaEditField*)
{
    static_cast<CDialogRename*>(owner)->Validate();
}

void CDialogRename::OnKeyDown(int key, bool& handled)
{
    std::string text = m_newField->GetText();
    bool applied = false;
    // Works on a copy that is written back at the end. Keys other than Backspace, Return and
    // Escape may change the text too, but leave the handled flag as it came.
    ApplyKeyToText(key, text, applied);
    if (key == SDLK_BACKSPACE) {
        m_backspaceSeconds = 0;
        m_backspaceHeld = true;
        handled = true;
    } else if (key == SDLK_RETURN) {
        m_ok->SimulatePress();
        handled = true;
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulatePress();
        handled = true;
    }
    m_newField->SetText(text, false);
    Validate();
}

void CDialogRename::OnKeyUp(int key, bool& handled)
{
    if (key == SDLK_BACKSPACE) {
        m_backspaceHeld = false;
        handled = true;
    } else if (key == SDLK_RETURN) {
        m_ok->SimulateRelease();
        handled = true;
    } else if (key == SDLK_ESCAPE) {
        m_cancel->SimulateRelease();
        handled = true;
    }
}

void CDialogRename::OnTick(double seconds)
{
    // The time stops counting once it reaches a second, so holding the key clears the field once
    // and not at every later tick.
    if (m_backspaceHeld && m_backspaceSeconds < 1) {
        m_backspaceSeconds += static_cast<float>(seconds);
        if (m_backspaceSeconds >= 1) {
            m_newField->SetText("", false);
            Validate();
        }
    }
}

void CDialogRename::OnCommand(int code, bool& handled)
{
    CTextClipboard* clipboard = GetClipboard();
    if (code == kCommandCut || code == kCommandCopy) {
        if (clipboard) {
            clipboard->Clear();
            // Cut and copy take the whole text of the field, whatever is selected.
            clipboard->AddText(m_newField->GetText());
        }
        if (code == kCommandCut) {
            m_newField->SetText("", false);
            Validate();
        }
    } else if (code == kCommandPaste) {
        std::string text;
        // Paste replaces the whole text with the first clipboard item. If there is no text to
        // take, the field stays as it is, but the command still counts as handled.
        if (clipboard && clipboard->GetCount() > 0 && clipboard->GetTextItem(0, text)) {
            m_newField->SetText(text, false);
            Validate();
        }
    } else {
        // Any other command leaves before the flag is set, so it stays open to other receivers.
        return;
    }
    handled = true;
}

void CDialogRename::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_captionBar->SetHeight(h);
    const std::int32_t x0 = m_captionBar->GetX() + m_captionBar->GetWidth() + 4;
    // For a height of 250 this is 234 / 5 = 46, which puts the buttons at y 200. A field 30 high
    // then starts at 200 / 2 - 15 = 85, centred in the space above them.
    const std::int32_t b = (h - 16) / 5;
    const std::int32_t bw = m_cancel->GetWidth();
    m_cancel->SetRect(CRect(w - 4 - bw, h - 4 - b, bw, b));
    m_ok->SetRect(CRect(m_cancel->GetX() - 4 - bw, m_cancel->GetY(), bw, b));
    const std::int32_t fh = m_newField->GetHeight();
    const std::int32_t fieldY = m_cancel->GetY() / 2 - fh / 2;
    // A square as high as the field. It is placed before the field, whose width runs up to it; the
    // current label then copies that width, so this order matters.
    m_clear->SetRect(CRect(w - 4 - fh, fieldY, fh, fh));
    m_newField->SetRect(CRect(x0, fieldY, m_clear->GetX() - 4 - x0, fh));
    m_currentField->SetRect(CRect(x0, 25, m_newField->GetWidth(), m_currentField->GetHeight()));
    m_status->SetRect(CRect(x0, m_cancel->GetY() + b / 2 - m_status->GetHeight() / 2, m_ok->GetX() - 4 - x0,
                            m_status->GetHeight()));
}

CTextClipboard* CDialogRename::GetClipboard() const
{
    if (m_clipboard)
        return m_clipboard;
    return CPrxClipboard::Get();
}
