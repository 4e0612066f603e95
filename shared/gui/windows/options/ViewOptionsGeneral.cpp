/*
 * Builds a page of two one-column grids, five read-only fields, three buttons and three
 * checkboxes, and ties them to the options proxy, the clock proxy and the language links. Presses
 * and dialogs send new values outward; the display is brought up to date by OnNotify, which calls
 * RefreshValues and SetCaptions or redraws a grid. The proxies are observed only while the page is
 * visible, so becoming visible also reads everything again. A number goes from ValueText into a
 * dialog, is checked there by ReadValue, and is read once more on closing before the clock gets
 * it.
 */
#include "gui/windows/options/ViewOptionsGeneral.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/SubjectLists.h"
#include "gui/dialogs/DialogString.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCheckbox.h"
#include "gui/widgets/AreaEditField.h"
#include "gui/widgets/AreaGrid.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/options/OptionsLinks.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/astronomic/PrxAstronomicClock.h"
#include "proxy/options/PrxOptions.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Text colour of the screen sizes that PressScreenSize would refuse.
const CColourRgba kGrey(127, 127, 127, 255);

// What sets one editable value apart from the others: the field's label and whether it is
// translated, the caption of its dialog, and the limits ReadValue applies. Both limits belong to
// the range.
struct SValueLook
{
    const char* label;
    bool translated;
    const char* caption;
    double minimum;
    double maximum;
};
// Indexed by EValue, so the order must stay latitude, longitude, UTC offset. The first three
// entries of m_fields and all of m_change use the same index; moving a row here without moving
// those would put a label or a range on the wrong value.
constexpr SValueLook kValues[3] = {
    {"Latitude", true, "Set Latitude", -90.0, 90.0},
    {"Longitude", true, "Set Longitude", -180.0, 180.0},
    {"UTC", false, "Set UTC", -12.0, 14.0},
};

} // namespace

// A null hub, or one without options or clock, still gives a complete page: the pointers stay null
// and the methods that call through them test them first. All widgets are made here, before
// SetCaptions and RefreshValues run, since those two use them without a test.
CViewOptionsGeneral::CViewOptionsGeneral(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false)
    , m_hub(hub)
    , m_options(hub ? hub->GetOptions() : nullptr)
    , m_clock(hub ? hub->GetAstronomicClock() : nullptr)
    , m_links(COptionsLinks::Get())
{
    SetName("CViewOptionsGeneral");
    SetBackgroundColour(CColourRgba(0, 0, 0, 255));

    m_languages = new CAreaGrid(this, false);
    m_languages->SetName("languages");
    m_languages->SetColumnCount(1);
    // The grid callbacks capture nothing and get the page back through the owner pointer given at
    // registration, hence the casts from void*. This header needs no page at all, only the current
    // translation, which it looks up anew at each call.
    m_languages->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t, std::string& text) {
        text = CAreaServices::Translate("language", true);
    });
    m_languages->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row, std::string& text,
                                          CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons) {
        static_cast<CViewOptionsGeneral*>(owner)->GetLanguageCell(row, text, colour, highlighted, icons);
    });
    m_languages->SetOnCellPress(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        static_cast<CViewOptionsGeneral*>(owner)->PressLanguage(row);
    });
    AddChild(m_languages);

    m_screens = new CAreaGrid(this, false);
    m_screens->SetName("screen sizes");
    m_screens->SetColumnCount(1);
    m_screens->SetHeaderCallback(this, [](void*, CAreaGrid*, std::int32_t, std::string& text) {
        text = CAreaServices::Translate("screen size", true);
    });
    m_screens->SetCellCallback(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row, std::string& text,
                                        CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>&) {
        static_cast<CViewOptionsGeneral*>(owner)->GetScreenCell(row, text, colour, highlighted);
    });
    m_screens->SetOnCellPress(this, [](void* owner, CAreaGrid*, std::int32_t, std::int32_t row) {
        static_cast<CViewOptionsGeneral*>(owner)->PressScreenSize(row);
    });
    AddChild(m_screens);

    // The first three names follow EValue; the last two are sun times, which the page shows but
    // offers no way to change.
    static constexpr const char* kFieldNames[5] = {"Latitude", "Longitude", "UTC", "Sunrise", "Sunset"};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        auto* field = new CAreaEditField(this, false, true);
        field->SetName(kFieldNames[i]);
        // Even the three changeable values cannot be typed into their fields. They are changed
        // through the dialog, so that a text has to pass ReadValue before it reaches the clock.
        field->SetReadOnly(true);
        field->SetLabelWidth(110);
        AddChild(field);
        m_fields[i] = field;
    }
    static constexpr const char* kButtonNames[3] = {"Change latitude", "Change longitude", "Change UTC"};
    // Button i changes value i; OnButton finds the number again by comparing pointers.
    for (std::size_t i = 0; i < m_change.size(); ++i)
        m_change[i] = soft_buttons::Add(this, "Change", true, kButtonNames[i], &CViewOptionsGeneral::OnButton);
    // The list holds the addresses of the members, so the loop fills the members themselves. OnBox
    // later tells the boxes apart by these pointers.
    for (CAreaCheckbox** box : {&m_sounds, &m_updates, &m_autoSave}) {
        *box = new CAreaCheckbox(this, true);
        (*box)->SetOnChange(this, &CViewOptionsGeneral::OnBox);
        AddChild(*box);
    }
    m_sounds->SetName("Enable sounds");
    m_updates->SetName("Check for program updates");
    m_autoSave->SetName("Auto save");
    SetCaptions();
    RefreshValues();
    // Brings the current language into view once, at construction; the rows must have been counted
    // by RefreshValues before there is one to scroll to.
    if (m_links) {
        const std::vector<std::string> languages = Languages();
        const std::string current = m_links->GetCurrentLanguage();
        for (std::size_t i = 0; i < languages.size(); ++i)
            if (languages[i] == current)
                m_languages->ScrollToRow(std::int32_t(i), true);
    }
}

CViewOptionsGeneral::~CViewOptionsGeneral() = default;

// Gives a fresh copy at each call, empty without links. Row numbers are therefore checked against
// the list just fetched, not against the count the grid was last given.
std::vector<std::string> CViewOptionsGeneral::Languages() const
{
    return m_links ? m_links->GetLanguages() : std::vector<std::string>();
}

// Writes value only on success, so a caller's variable keeps its content when the text is refused.
// For a latitude, "-33.5" is read to its end and lies within the limits, so it gives -33.5; "95"
// is read just as well but exceeds 90 and is refused.
bool CViewOptionsGeneral::ReadValue(EValue which, const std::string& text, double& value)
{
    if (text.empty())
        return false;
    // Leading blanks are the only thing strtod and strtol skip that a
    // person would not call part of the number.
    if (std::isspace(static_cast<unsigned char>(text.front())))
        return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    double read = 0.0;
    if (which == kUtcOffset) {
        // strtol sets errno on overflow but never clears it, so an old error would otherwise make
        // a good number fail.
        errno = 0;
        // Base 10 keeps "010" at ten instead of reading it as octal. A text such as "5.5" stops at
        // the point and is refused by the end check below, which is what limits UTC offsets to
        // whole numbers.
        const long whole = std::strtol(begin, &end, 10);
        if (errno != 0)
            return false;
        read = double(whole);
    } else {
        // Only plain decimals: no hexadecimal, infinity or NaN texts.
        if (text.find_first_not_of("+-.0123456789eE") != std::string::npos)
            return false;
        // The characters let through can still form something too large, such as "1e999". strtod
        // then returns an infinity, which the isfinite test below catches.
        read = std::strtod(begin, &end);
    }
    // The whole text must have been used up: "12-3" stops after the 12, and a lone "-" converts
    // nothing and leaves end at the start. Comparing with size() also refuses a text with a null
    // character inside it.
    if (end != begin + text.size() || !std::isfinite(read))
        return false;
    const SValueLook& look = kValues[which];
    // The limits themselves are accepted: a longitude of 180 passes, 180.01 does not.
    if (read < look.minimum || read > look.maximum)
        return false;
    value = read;
    return true;
}

// UTC offsets carry their sign, so 2 becomes "+2" and 0 becomes "+0"; strtol accepts the plus when
// the text is read back. Angles are rounded to two decimals, 47.376 giving "47.38", and the dialog
// starts from that rounded text too.
std::string CViewOptionsGeneral::ValueText(EValue which, double value)
{
    char text[64];
    if (which == kUtcOffset)
        std::snprintf(text, sizeof text, "%+i", int(value));
    else
        std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Sets every caption again, so it can be called whenever the language may have changed. The two
// grids hold no caption to set: their headers are translated in the callbacks, and a redraw is
// enough.
void CViewOptionsGeneral::SetCaptions()
{
    for (std::size_t i = 0; i < 3; ++i)
        m_fields[i]->SetLabel(kValues[i].label, kValues[i].translated);
    m_fields[3]->SetLabel("Sunrise", true);
    m_fields[4]->SetLabel("Sunset", true);
    for (CAreaButtonSoft* button : m_change)
        button->SetText("Change", true);
    m_sounds->SetText("Enable sounds", true);
    m_updates->SetText("Check for program updates", true);
    m_autoSave->SetText("Auto save", true);
    m_languages->Invalidate();
    m_screens->Invalidate();
}

// Copies the present state of the proxies into the widgets and can be called at any time after
// construction. Without a clock the fields keep their last texts and the change buttons are
// disabled; without options the boxes stay as they are.
void CViewOptionsGeneral::RefreshValues()
{
    m_languages->SetRowCount(std::uint32_t(Languages().size()));
    m_screens->SetRowCount(std::uint32_t(kDisplayModes.size()));
    if (m_clock) {
        m_fields[0]->SetText(ValueText(kLatitude, m_clock->GetLatitude()), false);
        m_fields[1]->SetText(ValueText(kLongitude, m_clock->GetLongitude()), false);
        m_fields[2]->SetText(ValueText(kUtcOffset, m_clock->GetUtcOffset()), false);
        m_fields[3]->SetText(m_clock->GetSunrise().ToText(true, false, false), false);
        m_fields[4]->SetText(m_clock->GetSunset().ToText(true, false, false), false);
    }
    for (CAreaButtonSoft* button : m_change)
        button->SetEnabled(m_clock != nullptr);
    if (m_options) {
        m_sounds->SetChecked(m_options->GetEnableSounds());
        m_updates->SetChecked(m_options->GetCheckUpdates());
        m_autoSave->SetChecked(m_options->GetAutoSave());
    }
    m_languages->Invalidate();
    m_screens->Invalidate();
}

// The grid's cell callback. A row outside the list gets the normal text colour and nothing else;
// the other outputs stay as the caller set them.
void CViewOptionsGeneral::GetLanguageCell(std::int32_t row, std::string& text, CColourRgba& colour,
                                          bool& highlighted, std::vector<CQuorvixImage>& icons) const
{
    colour = GetTextColour();
    const std::vector<std::string> languages = Languages();
    if (row < 0 || std::size_t(row) >= languages.size())
        return;
    text = languages[std::size_t(row)];
    // The mark follows the language the links report as current, not the one the options hold, so
    // it agrees with what is on the screen even where the two differ.
    highlighted = m_links && m_links->GetCurrentLanguage() == text;
    if (highlighted)
        colour = GetBackgroundColour();
    if (CGlyphManager* glyphs = CAreaServices::GetGlyphManager()) {
        CQuorvixImage icon = glyphs->GetImage("language", text, 32);
        // An image without width counts as none, and the row is then drawn with its name alone.
        if (icon.GetWidth() > 0)
            icons.push_back(icon);
    }
}

// Rows map to mode numbers through kDisplayModes: row 2 is mode 9, and row 8, the last, is mode
// 17, kFullScreen. Without links the bare number serves as the name.
void CViewOptionsGeneral::GetScreenCell(std::int32_t row, std::string& text, CColourRgba& colour,
                                        bool& highlighted) const
{
    colour = GetTextColour();
    if (row < 0 || std::size_t(row) >= kDisplayModes.size())
        return;
    const std::uint32_t mode = kDisplayModes[std::size_t(row)];
    text = m_links ? m_links->GetDisplayModeName(mode) : std::to_string(mode);
    highlighted = m_options && m_options->GetScreenSize() == mode;
    // The mark is tested before the fit, so the chosen size stays marked and is not greyed even if
    // it does not fit. Full screen is never greyed; without links every other unmarked size is.
    if (highlighted)
        colour = GetBackgroundColour();
    else if (mode != kFullScreen && (!m_links || !m_links->DisplayModeFits(mode)))
        colour = kGrey;
}

void CViewOptionsGeneral::PressLanguage(std::int32_t row)
{
    const std::vector<std::string> languages = Languages();
    if (row < 0 || std::size_t(row) >= languages.size())
        return;
    // The reference points into the local copy of the list, which outlives the calls below.
    const std::string& name = languages[std::size_t(row)];
    // The desk's language follows the options' report of theirs, so that
    // undoing the change switches the screen back as well. Where the
    // options already hold the name nothing is sent; the screen is brought
    // to it at once.
    if (m_options && m_options->GetLanguage() != name)
        m_options->SetLanguage(name);
    else if (m_links && m_links->GetCurrentLanguage() != name)
        m_links->ShowLanguage(name);
    m_languages->Invalidate();
}

void CViewOptionsGeneral::PressScreenSize(std::int32_t row)
{
    if (row < 0 || std::size_t(row) >= kDisplayModes.size() || !m_options)
        return;
    // The same test that greys a row in GetScreenCell. The two must change together, or a row
    // would look available and ignore the press, or the reverse.
    const std::uint32_t mode = kDisplayModes[std::size_t(row)];
    if (mode != kFullScreen && (!m_links || !m_links->DisplayModeFits(mode)))
        return;
    // Nothing is redrawn here; the mark moves when the options report NOTIFY_SCREEN_SIZE to
    // OnNotify.
    m_options->SetScreenSize(mode);
}

// Does nothing without a clock or while a modal child is open, so m_dialog and m_dialogValue
// always describe a single dialog.
void CViewOptionsGeneral::OpenValueDialog(EValue which)
{
    if (!m_clock || GetModalChild())
        return;
    auto* dialog = new CDialogString(this);
    dialog->SetCaption(kValues[which].caption);
    dialog->SetForbiddenCharacters("");
    const double value = which == kLatitude    ? double(m_clock->GetLatitude())
                         : which == kLongitude ? double(m_clock->GetLongitude())
                                               : double(m_clock->GetUtcOffset());
    dialog->SetText(ValueText(which, value));
    // The check runs after this method has returned, so it captures the value's kind by copy. It
    // needs only the verdict and drops the number; OnDialogClosed reads the text again.
    dialog->SetValueCheck([which](const std::string& text) {
        double read = 0.0;
        return ReadValue(which, text, read);
    });
    // Both are set before the dialog opens, because OnDialogClosed relies on them to recognise the
    // dialog and to know which value it was for.
    m_dialog = dialog;
    m_dialogValue = which;
    OpenDialog(dialog, false);
}

void CViewOptionsGeneral::OnButton(void* owner, CAreaButton* button)
{
    auto* page = static_cast<CViewOptionsGeneral*>(owner);
    for (int i = 0; i < 3; ++i)
        if (button == page->m_change[std::size_t(i)])
            page->OpenValueDialog(EValue(i));
}

// Shared by the three boxes. The new state is read from the box and goes to the options alone;
// without options the click has no further effect.
void CViewOptionsGeneral::OnBox(void* owner, CAreaCheckbox* box)
{
    auto* page = static_cast<CViewOptionsGeneral*>(owner);
    CPrxOptions* options = page->m_options;
    if (!options)
        return;
    if (box == page->m_sounds)
        options->SetEnableSounds(box->IsChecked());
    else if (box == page->m_updates)
        options->SetCheckUpdates(box->IsChecked());
    else if (box == page->m_autoSave)
        options->SetAutoSave(box->IsChecked());
}

// Reports about any other dialog are ignored. The match with m_dialog is also what makes the cast
// to CDialogString valid.
void CViewOptionsGeneral::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    if (!dialog || dialog != m_dialog)
        return;
    // Cleared before the result is looked at, so that GetValueDialog stops returning the closed
    // dialog however it ended.
    m_dialog = nullptr;
    double value = 0.0;
    // Only result 1 takes the value over. The clock is tested again since it may have been
    // released while the dialog was open.
    if (result != 1 || !m_clock || !ReadValue(m_dialogValue, static_cast<CDialogString*>(dialog)->GetText(), value))
        return;
    switch (m_dialogValue) {
    case kLatitude:
        m_clock->SetLatitude(float(value));
        break;
    case kLongitude:
        m_clock->SetLongitude(float(value));
        break;
    case kUtcOffset:
        // Exact, as ReadValue lets only whole numbers through for the UTC offset.
        m_clock->SetUtcOffset(std::int32_t(value));
        break;
    }
}

// m_watching records whether the page is registered, so a repeated report of the same visibility
// neither observes twice nor unobserves what was never observed.
void CViewOptionsGeneral::OnVisibilityChanged()
{
    CSubject* language = m_links ? m_links->GetLanguageSubject() : nullptr;
    if (IsVisible()) {
        if (m_watching)
            return;
        m_watching = true;
        subject_lists::Observe(*this, m_options, m_clock, language);
        // Changes made while the page was hidden were not reported to it, so values and captions
        // are both read anew.
        RefreshValues();
        SetCaptions();
        return;
    }
    if (!m_watching)
        return;
    m_watching = false;
    subject_lists::Unobserve(*this, m_options, m_clock, language);
}

// A released proxy is dropped by clearing its pointer, which the other methods test before calling
// through it. Of the remaining reports, NOTIFY_UNKNOWN from the options is taken to mean that
// anything may have changed, language included.
void CViewOptionsGeneral::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    if (subject == m_options) {
        if (notification == NOTIFY_RELEASE) {
            m_options = nullptr;
            return;
        }
        if (notification == NOTIFY_UNKNOWN) {
            RefreshValues();
            SetCaptions();
        } else if (notification == NOTIFY_LANGUAGE) {
            SetCaptions();
        } else if (notification == NOTIFY_SCREEN_SIZE) {
            m_screens->Invalidate();
        } else {
            // The switches report under their own numbers.
            RefreshValues();
        }
        return;
    }
    if (subject == m_clock) {
        if (notification == NOTIFY_RELEASE) {
            m_clock = nullptr;
            return;
        }
        RefreshValues();
        return;
    }
    // GetLanguageCell takes its mark from the links, so the list is redrawn together with the
    // captions.
    if (m_links && subject == m_links->GetLanguageSubject()) {
        SetCaptions();
        m_languages->Invalidate();
    }
}

// Three columns with gaps of 4. At a width of 908 each is 300 wide, starting at 0, 304 and 608.
// The third splits into 207 for fields and boxes and, from 819, 89 for the change buttons.
void CViewOptionsGeneral::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const std::int32_t column = (w - 8) / 3;
    m_languages->SetRect(CRect(0, 0, column, h));
    m_screens->SetRect(CRect(column + 4, 0, column, h));
    const std::int32_t thirdX = 2 * (column + 4);
    // Taken as what is left over, so the pixels lost in the division by three go to the last
    // column instead of leaving a strip at the edge.
    const std::int32_t thirdW = w - thirdX;
    const std::int32_t leftW = std::int32_t(float(thirdW - 4) * 0.7f);
    // This list and the one for the buttons below both have ten entries, nulls included, and share
    // height and gap, which keeps each change button level with its field. An entry added to one
    // must be added to the other.
    DistributeAreas({m_fields[0], m_fields[1], m_fields[2], nullptr, m_fields[3], m_fields[4], nullptr, m_sounds,
                     m_updates, m_autoSave},
                    CRect(thirdX, 0, leftW, h), 4, false);
    // Must follow DistributeAreas, whose vertical position and height are kept; only the left
    // edge, moved in by a quarter of the column, and the width are replaced.
    for (CAreaCheckbox* box : {m_sounds, m_updates, m_autoSave}) {
        const CRect rect = box->GetRect();
        // The text may run on to the page's right edge.
        box->SetRect(CRect(thirdX + leftW / 4, rect.GetY(), w - thirdX - leftW / 4, rect.GetHeight()));
    }
    const std::int32_t restX = thirdX + leftW + 4;
    DistributeAreas({m_change[0], m_change[1], m_change[2], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr},
                    CRect(restX, 0, w - restX, h), 4, false);
}
