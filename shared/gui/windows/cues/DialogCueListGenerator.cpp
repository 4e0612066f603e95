/*
 * Guides the user through generating a chase or a test sequence, one page at a time. m_page
 * decides which children show and what Next and Previous do: the start page leads to a member
 * page, and a chase has a further page for its attribute, order and two values. The members and
 * their marks live in the dialog, while the parameters are written to the options proxy and shown
 * again when it notifies. Clicks and notifications end in Refresh, which brings every child in
 * line with this state. Finish puts the members into the shared selection and then asks the cue
 * manager to generate.
 */
#include "gui/windows/cues/DialogCueListGenerator.h"

#include "engine/vocabulary/Notification.h"
#include "gui/AreaServices.h"
#include "gui/glyphs/GlyphManager.h"
#include "gui/widgets/AreaButtonSoft.h"
#include "gui/widgets/AreaCaptionBar.h"
#include "gui/widgets/SelectionCalls.h"
#include "gui/widgets/SoftButtons.h"
#include "gui/windows/cues/AreaControlArgument.h"
#include "gui/windows/operator/FixtureClass.h"
#include "gui/windows/programmer/DialogProgrammerColour.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/cues/PrxCueManager.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/fixtures/PrxFixtureSub.h"
#include "proxy/options/PrxOptions.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "utils/cues/CueVocabulary.h"
#include "utils/fixtures/AttributeFeatures.h"

#include <SDL.h>

#include <algorithm>

namespace {

const CColourRgba kBackground(48, 48, 48, 255);
// Rows of the order grid; the row index itself is the value stored as the generator order.
constexpr std::int32_t kOrderCount = 5;
// Feature numbers 0 to 59 are tried when the attribute list is built.
constexpr std::int32_t kFeatureCount = 60;
// The effect attributes, which a chase step cannot carry.
constexpr std::uint32_t kEffectAttributes[] = {0, 1, 4, 7, 15};
constexpr std::int32_t kButtonColumn = 100;
constexpr std::int32_t kAddWidth = 60;
constexpr std::int32_t kAddHeight = 90;

bool Contains(const std::vector<std::uint32_t>& list, std::uint32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

CDialogCueListGenerator::CDialogCueListGenerator(CArea2* parent, CProxyStagorin* hub)
    : CArea2(parent, false, 900, 400)
    , m_hub(hub)
    , m_fixtures(hub ? hub->GetFixtureManager() : nullptr)
    , m_cues(hub ? hub->GetCueManager() : nullptr)
    , m_selection(hub ? hub->GetSelectionFixture() : nullptr)
    , m_options(hub ? hub->GetOptions() : nullptr)
{
    SetName("CDialogCueListGenerator");
    SetBackgroundColour(kBackground);
    m_caption = new CAreaCaptionBar(this, false);
    m_caption->SetCaption("Wizard", true, false);
    AddChild(m_caption);

    m_membersGrid = new FixtureGrid(this, false);
    m_membersGrid->SetName("Members");
    m_fixturesGrid = new FixtureGrid(this, false);
    m_fixturesGrid->SetName("Fixtures");
    m_subsGrid = new FixtureGrid(this, false);
    m_subsGrid->SetName("Subs");
    m_attributesGrid = new CAreaGrid(this, false);
    m_attributesGrid->SetName("Attributes");
    m_orderGrid = new CAreaGrid(this, false);
    m_orderGrid->SetName("Order");

    // The grid's name doubles as the key of its heading, so renaming a grid changes what the user
    // reads.
    const auto header = [](void*, CAreaGrid* grid, std::int32_t column, std::string& text) {
        if (column == 0)
            text = CAreaServices::Translate(grid->GetName(), true);
    };
    // The callbacks capture nothing and get the dialog back through the owner pointer, so the
    // grids must not call them after the dialog is gone.
    const auto cell = [](void* owner, CAreaGrid* grid, std::int32_t column, std::int32_t row, std::string& text,
                         CColourRgba& colour, bool& highlighted, std::vector<CQuorvixImage>& icons) {
        if (column == 0)
            static_cast<CDialogCueListGenerator*>(owner)->GetCell(grid, row, text, colour, highlighted, icons);
    };
    const auto press = [](void* owner, CAreaGrid* grid, std::int32_t, std::int32_t row) {
        static_cast<CDialogCueListGenerator*>(owner)->OnGridPress(grid, row);
    };
    for (CAreaGrid* grid : {static_cast<CAreaGrid*>(m_membersGrid), static_cast<CAreaGrid*>(m_fixturesGrid),
                            static_cast<CAreaGrid*>(m_subsGrid), m_attributesGrid, m_orderGrid}) {
        grid->SetHeaderCallback(this, header);
        grid->SetCellCallback(this, cell);
        grid->SetColumnCount(1);
    }
    // These two grids choose a single row and report a press. The three fixture grids report a
    // whole set of chosen items through m_chosen instead.
    m_attributesGrid->SetOnCellPress(this, press);
    m_orderGrid->SetOnCellPress(this, press);
    for (FixtureGrid* grid : {m_membersGrid, m_fixturesGrid, m_subsGrid}) {
        grid->m_countOwner = this;
        // The members come from the dialog's own list, so that grid works without a fixture
        // manager; the other two then count zero rows.
        grid->m_count = [](void* owner, FixtureGrid* which) -> std::int32_t {
            const auto* dialog = static_cast<CDialogCueListGenerator*>(owner);
            if (which == dialog->m_membersGrid)
                return std::int32_t(dialog->m_members.GetCount());
            if (!dialog->m_fixtures)
                return 0;
            return which == dialog->m_fixturesGrid ? dialog->m_fixtures->GetCount(true)
                                                   : dialog->m_fixtures->GetSubCount();
        };
        grid->m_itemOwner = this;
        // Row numbers must mean the same fixture here as in GetCell, or a press would choose
        // another fixture than the one drawn. Both therefore use the same calls with the same
        // arguments.
        grid->m_item = [](void* owner, FixtureGrid* which, std::int32_t row) -> CPrxFixtureSub* {
            const auto* dialog = static_cast<CDialogCueListGenerator*>(owner);
            // A negative row is stopped before the cast, which would turn -1 into a huge index.
            if (which == dialog->m_membersGrid)
                return row >= 0 ? dialog->m_members.GetItem(std::size_t(row)) : nullptr;
            if (!dialog->m_fixtures)
                return nullptr;
            if (which == dialog->m_fixturesGrid)
                return dialog->m_fixtures->GetFixture(row, true);
            return dialog->m_fixtures->GetSubByIndex(row);
        };
        grid->m_chosenOwner = this;
        grid->m_chosen = [](void* owner, FixtureGrid* which, std::int32_t reason) {
            static_cast<CDialogCueListGenerator*>(owner)->OnGridSelection(which, reason);
        };
    }
    AddChild(m_membersGrid);
    AddChild(m_fixturesGrid);
    AddChild(m_subsGrid);
    AddChild(m_attributesGrid);
    AddChild(m_orderGrid);

    // The high value is number 0 in the options and the low value number 1; Refresh and
    // ValueChanged both rely on this pairing.
    m_high = new CAreaControlArgument(this);
    m_high->SetName("High value");
    m_high->SetOnChange(this, &CDialogCueListGenerator::OnValueChanged);
    AddChild(m_high);
    m_low = new CAreaControlArgument(this);
    m_low->SetName("Low value");
    m_low->SetOnChange(this, &CDialogCueListGenerator::OnValueChanged);
    AddChild(m_low);

    m_previous = soft_buttons::Add(this, "Cancel", true, "Previous", &CDialogCueListGenerator::OnButton);
    m_next = soft_buttons::Add(this, "Next", true, "Next", &CDialogCueListGenerator::OnButton);
    m_classAdd = soft_buttons::Add(this, ">>", false, "Class add", &CDialogCueListGenerator::OnButton);
    m_selectionAdd = soft_buttons::Add(this, ">>", false, "Selection add", &CDialogCueListGenerator::OnButton);
    m_remove = soft_buttons::Add(this, "Remove", true, "Remove", &CDialogCueListGenerator::OnButton);
    // A click removes the marked members, a long press removes all of them.
    m_remove->SetOnLongPress(this, &CDialogCueListGenerator::OnRemoveLongPress);
    m_chase = soft_buttons::Add(this, "Chase", true, "Chase", &CDialogCueListGenerator::OnButton);
    m_test = soft_buttons::Add(this, "Test Sequence", true, "Test Sequence", &CDialogCueListGenerator::OnButton);

    // The member grid follows the member list and the marks.
    Observe(&m_members);
    Observe(&m_memberSelection);
    // Both calls use the child pointers without checking them, so they come after the last child
    // is made.
    SetCaptions();
    Refresh();
}

CDialogCueListGenerator::~CDialogCueListGenerator()
{
    // The two lists are members: stop hearing them before they go.
    Unobserve(&m_members);
    Unobserve(&m_memberSelection);
}

// Runs at each refresh, because the captions of Previous and Next depend on the page: the start
// page offers Cancel, the last page of either path offers Finish.
void CDialogCueListGenerator::SetCaptions()
{
    m_caption->SetCaption("Wizard", true, false);
    m_high->SetTitle("High value", true);
    m_low->SetTitle("Low value", true);
    m_remove->SetText("Remove", true);
    m_chase->SetText("Chase", true);
    m_test->SetText("Test Sequence", true);
    m_previous->SetText(m_page == kPageStart ? "Cancel" : "Previous", true);
    m_next->SetText(m_page == kPageChaseParameters || m_page == kPageTestMembers ? "Finish" : "Next", true);
}

void CDialogCueListGenerator::GetCell(CAreaGrid* grid, std::int32_t row, std::string& text, CColourRgba& colour,
                                      bool& highlighted, std::vector<CQuorvixImage>& icons)
{
    // Set before the early returns, so a row out of range or without a fixture is drawn plain with
    // its text untouched.
    colour = GetTextColour();
    highlighted = false;
    CGlyphManager* glyphs = CAreaServices::GetGlyphManager();
    if (grid == m_attributesGrid) {
        if (row < 0 || std::size_t(row) >= m_attributes.size())
            return;
        const std::uint32_t attribute = m_attributes[std::size_t(row)];
        text = FeatureName(attribute);
        // The highlight shows what the options hold, not what was last pressed, so it moves once
        // the options have taken the new attribute.
        highlighted = m_options && m_options->GetGeneratorAttribute() == attribute;
        if (glyphs) {
            CQuorvixImage icon = glyphs->GetImage("attribute", text, 32);
            if (icon.GetPixelCount() > 0)
                icons.push_back(icon);
        }
    } else if (grid == m_orderGrid) {
        if (row < 0 || row >= kOrderCount)
            return;
        // The untranslated name is kept for the glyph lookup below; only the cell text is
        // translated.
        const std::string name = GeneratorOrderName(row);
        text = CAreaServices::Translate(name, false);
        highlighted = m_options && m_options->GetGeneratorOrder() == std::uint32_t(row);
        if (glyphs) {
            CQuorvixImage icon = glyphs->GetImage("order", name, 32);
            if (icon.GetPixelCount() > 0)
                icons.push_back(icon);
        }
    } else {
        CPrxFixtureSub* fixture = nullptr;
        if (grid == m_membersGrid) {
            fixture = row >= 0 ? m_members.GetItem(std::size_t(row)) : nullptr;
            // Members are highlighted by the dialog's private marks, the fixtures and subs further
            // down by the shared selection.
            highlighted = fixture && m_memberSelection.Contains(fixture);
        } else if (m_fixtures) {
            fixture = grid == m_fixturesGrid ? m_fixtures->GetFixture(row, true) : m_fixtures->GetSubByIndex(row);
            highlighted = fixture && m_selection && m_selection->Contains(fixture);
        }
        if (!fixture)
            return;
        text = fixture->GetLabel();
        fixture_class::AddIcon(icons, fixture);
    }
    // A highlighted row writes its text in the background colour, the reverse of a plain row.
    colour = highlighted ? GetBackgroundColour() : GetTextColour();
}

// Keeps the features that every member supports, less the effect attributes. Since five of the 60
// numbers are excluded, the list holds at most 55. With no members nothing would be ruled out,
// which is why Click refuses to leave an empty member page.
void CDialogCueListGenerator::BuildAttributeList()
{
    m_attributes.clear();
    for (std::int32_t feature = 0; feature < kFeatureCount; ++feature) {
        bool common = true;
        for (CPrxFixtureSub* member : m_members.GetItems())
            if (!member->SupportsAttribute(feature)) {
                common = false;
                break;
            }
        if (common && !Contains({std::begin(kEffectAttributes), std::end(kEffectAttributes)}, std::uint32_t(feature)))
            m_attributes.push_back(std::uint32_t(feature));
    }
    // A choice stored for earlier members may not suit these ones, so it is reset to none rather
    // than left without a row to show it.
    if (m_options && !Contains(m_attributes, m_options->GetGeneratorAttribute()))
        m_options->SetGeneratorAttribute(kNoAttribute);
}

// Needs both an attribute from the present list and an order. Refresh uses the answer to enable
// Next, and Finish asks again before it generates.
bool CDialogCueListGenerator::CanFinishChase() const
{
    if (!m_options)
        return false;
    const std::uint32_t attribute = m_options->GetGeneratorAttribute();
    // An attribute the members lack may still be stored while the reset
    // to none is on its way: it does not count.
    return attribute != kNoAttribute && Contains(m_attributes, attribute) &&
           m_options->GetGeneratorOrder() != kNoOrder;
}

void CDialogCueListGenerator::ShowPageChildren()
{
    // A hidden dialog leaves its children as they are; SetVisible comes here again when it is
    // shown.
    if (!IsVisible())
        return;
    const bool members = m_page == kPageChaseMembers || m_page == kPageTestMembers;
    m_chase->SetVisible(m_page == kPageStart);
    m_test->SetVisible(m_page == kPageStart);
    m_membersGrid->SetVisible(members);
    m_fixturesGrid->SetVisible(members);
    // Subs can be picked for a chase only. Layout reads this grid's visibility to divide the
    // width, so it has to be settled before Layout runs.
    m_subsGrid->SetVisible(m_page == kPageChaseMembers);
    m_classAdd->SetVisible(members);
    m_selectionAdd->SetVisible(members);
    m_remove->SetVisible(members);
    m_attributesGrid->SetVisible(m_page == kPageChaseParameters);
    m_orderGrid->SetVisible(m_page == kPageChaseParameters);
    m_high->SetVisible(m_page == kPageChaseParameters);
    m_low->SetVisible(m_page == kPageChaseParameters);
    m_previous->SetVisible(true);
    m_next->SetVisible(true);
    m_caption->SetVisible(true);
}

void CDialogCueListGenerator::SetVisible(bool visible)
{
    CArea2::SetVisible(visible);
    // Showing the dialog shows every child: only the page's stay.
    ShowPageChildren();
}

void CDialogCueListGenerator::Refresh()
{
    // The visibility comes first because Layout, at the end, depends on it.
    ShowPageChildren();
    SetCaptions();
    const bool hasMembers = m_members.GetCount() > 0;
    // Stays false on the start page, where the Chase and Test Sequence buttons lead on instead of
    // Next.
    bool next = false;
    switch (m_page) {
    case kPageChaseMembers:
    case kPageTestMembers:
        next = hasMembers;
        break;
    case kPageChaseParameters:
        next = CanFinishChase();
        break;
    default:
        break;
    }
    m_next->SetEnabled(next);
    m_previous->SetEnabled(true);
    const bool selected = m_selection && m_selection->GetCount() > 0;
    m_classAdd->SetEnabled(selected);
    m_selectionAdd->SetEnabled(selected);
    m_remove->SetEnabled(hasMembers);
    // The class button carries the icon of the class it would add, taken from the first selected
    // fixture as in Click. With nothing selected it keeps its last icon but is disabled above.
    if (m_selection && m_selection->GetFixture(0)) {
        const CQuorvixImage icon = fixture_class::Icon(fixture_class::ClassOf(m_selection->GetFixture(0)));
        if (icon.GetPixelCount() > 0)
            m_classAdd->SetIcon(icon);
    }
    m_membersGrid->SetRowCount(std::uint32_t(m_members.GetCount()));
    // A negative count is raised to 0 before the cast, since -1 would become 4294967295 rows.
    m_fixturesGrid->SetRowCount(std::uint32_t(m_fixtures ? std::max(m_fixtures->GetCount(true), 0) : 0));
    m_subsGrid->SetRowCount(std::uint32_t(m_fixtures ? std::max(m_fixtures->GetSubCount(), 0) : 0));
    m_attributesGrid->SetRowCount(std::uint32_t(m_attributes.size()));
    m_orderGrid->SetRowCount(std::uint32_t(kOrderCount));
    if (m_options) {
        // Safe to repeat at each refresh, as the control ignores a value equal to its own.
        m_high->SetArgument(m_options->GetGeneratorValue(0));
        m_low->SetArgument(m_options->GetGeneratorValue(1));
    }
    Layout();
    Invalidate();
}

void CDialogCueListGenerator::OnButton(void* owner, CAreaButton* button)
{
    static_cast<CDialogCueListGenerator*>(owner)->Click(button);
}

void CDialogCueListGenerator::OnRemoveLongPress(void* owner, CAreaButton*)
{
    auto* dialog = static_cast<CDialogCueListGenerator*>(owner);
    // The marks go together with the members, since they refer to fixtures that are no longer in
    // the list.
    dialog->m_members.SetList({});
    dialog->m_memberSelection.Clear();
    dialog->Refresh();
}

// Each branch changes the state and falls through to Refresh. The branches that return have either
// closed the dialog, tried to finish, or found no members to go on with.
void CDialogCueListGenerator::Click(CAreaButton* button)
{
    if (button == m_classAdd) {
        CPrxFixtureSub* first = m_selection ? m_selection->GetFixture(0) : nullptr;
        if (first && m_fixtures) {
            // The first selected fixture stands for the wanted class. Every entry of that class is
            // added, whether it is selected or not.
            const std::uint32_t wanted = fixture_class::ClassOf(first);
            std::vector<CPrxFixtureSub*> found;
            for (std::int32_t n = 0; n < m_fixtures->GetEntryCount(); ++n) {
                CPrxFixtureSub* entry = m_fixtures->GetEntryByIndex(n);
                if (entry && fixture_class::ClassOf(entry) == wanted)
                    found.push_back(entry);
            }
            m_members.AddList(found);
        }
    } else if (button == m_selectionAdd) {
        if (m_selection)
            m_members.AddList(m_selection->GetFixtures());
    } else if (button == m_remove) {
        // The remaining members are gathered first and set in one go, so the list is not altered
        // while it is being walked. Nothing is set when no member was marked.
        std::vector<CPrxFixtureSub*> kept;
        for (CPrxFixtureSub* member : m_members.GetItems())
            if (!m_memberSelection.Contains(member))
                kept.push_back(member);
        if (kept.size() != m_members.GetCount())
            m_members.SetList(kept);
        m_memberSelection.Clear();
    } else if (button == m_chase) {
        m_page = kPageChaseMembers;
        // A chase starts from the present selection, replacing whatever members an earlier visit
        // left; without a selection proxy it starts empty.
        m_members.SetList(m_selection ? m_selection->GetFixtures() : std::vector<CPrxFixtureSub*>());
    } else if (button == m_test) {
        m_page = kPageTestMembers;
        // The test page has no grid for subs, so they are cleared from the selection when it
        // opens.
        if (m_selection)
            m_selection->ClearSubs();
    } else if (button == m_next) {
        if (m_page == kPageChaseMembers) {
            if (m_members.GetCount() == 0)
                return;
            // Built on each move to the parameters, so going back and changing the members gives a
            // fresh list.
            BuildAttributeList();
            m_page = kPageChaseParameters;
        } else if (m_page == kPageChaseParameters || m_page == kPageTestMembers) {
            // No refresh follows, because a successful finish has already set the dialog's result.
            Finish();
            return;
        }
    } else if (button == m_previous) {
        if (m_page == kPageChaseMembers || m_page == kPageTestMembers) {
            m_page = kPageStart;
        } else if (m_page == kPageChaseParameters) {
            m_page = kPageChaseMembers;
        } else {
            // Result 2 means cancelled; Finish reports 1.
            SetDialogResult(2);
            return;
        }
    }
    Refresh();
}

void CDialogCueListGenerator::Finish()
{
    const bool chase = m_page == kPageChaseParameters;
    // The page's condition is checked again here instead of relying on the state of the Next
    // button. A call that fails it leaves the dialog open and the selection untouched.
    if (chase ? !CanFinishChase() : m_members.GetCount() == 0)
        return;
    if (!m_selection || !m_cues)
        return;
    // Two batches in this order: the engine generates from the selection
    // the first one leaves.
    m_selection->SetList(m_members.GetItems());
    if (chase)
        m_cues->GenerateChase();
    else
        m_cues->GenerateTest();
    SetDialogResult(1);
}

void CDialogCueListGenerator::OnValueChanged(void* owner, CAreaControlArgument* area)
{
    static_cast<CDialogCueListGenerator*>(owner)->ValueChanged(area);
}

// Runs inside the control's own event. Refresh may hand that control a new argument, and it copes
// by keeping replaced children until a later tick.
void CDialogCueListGenerator::ValueChanged(CAreaControlArgument* area)
{
    if (!m_options || (area != m_high && area != m_low))
        return;
    const std::uint32_t selector = area == m_high ? 0 : 1;
    const CArgument value = area->GetArgument();
    switch (value.GetKind()) {
    // For these kinds the control has already changed its value, by fader or by toggle, so the
    // result is stored as it stands.
    case ArgumentKind::Float:
    case ArgumentKind::Bool:
        m_options->SetGeneratorValue(selector, value);
        break;
    case ArgumentKind::Colour: {
        // A colour press is only a request to edit. While one colour dialog is open further
        // presses are ignored, so m_editedValue still names the value being edited when it closes.
        if (m_colourDialog)
            break;
        m_editedValue = selector;
        m_colourDialog = new CDialogProgrammerColour(this, m_hub);
        m_colourDialog->SetColour(m_options->GetGeneratorValue(selector).GetColourAt(0));
        // Fitted inside this dialog: at a height of 400 the colour dialog gets 390, and its width
        // is cut down only if it exceeds this one.
        const std::int32_t height = std::max(GetHeight() - 10, 0);
        m_colourDialog->SetSize(std::min(m_colourDialog->GetWidth(), GetWidth()), height);
        OpenDialog(m_colourDialog, false);
        break;
    }
    default:
        break;
    }
    Refresh();
}

void CDialogCueListGenerator::OnDialogClosed(CArea2* dialog, std::int32_t result)
{
    if (dialog != m_colourDialog || !m_colourDialog)
        return;
    // The value is read afresh and only its colour replaced, so its other contents stay as the
    // options hold them.
    if (result == 1 && m_options) {
        CArgument value = m_options->GetGeneratorValue(m_editedValue);
        value.SetColour(m_colourDialog->GetColour());
        m_options->SetGeneratorValue(m_editedValue, value);
    }
    // Cleared whatever the result, since a pointer left here would block the next colour press.
    m_colourDialog = nullptr;
}

void CDialogCueListGenerator::OnGridSelection(CAreaGrid* grid, std::int32_t reason)
{
    // The cast holds because the constructor installs m_chosen on the three FixtureGrid objects
    // alone.
    const std::vector<CPrxFixtureSub*>& chosen = static_cast<FixtureGrid*>(grid)->m_chosenItems;
    if (grid == m_membersGrid) {
        selection_calls::Apply(m_memberSelection, reason, chosen);
        Refresh();
        return;
    }
    if (!m_selection)
        return;
    // This changes the selection that the rest of the program shares. The grids are redrawn when
    // the selection notifies, so no refresh is made here.
    selection_calls::Apply(*m_selection, reason, chosen);
}

void CDialogCueListGenerator::OnGridPress(CAreaGrid* grid, std::int32_t row)
{
    if (!m_options)
        return;
    if (grid == m_attributesGrid) {
        // A press outside the rows chooses none, which clears the attribute. The order grid below
        // treats such a press the same way.
        const std::uint32_t attribute =
            row >= 0 && std::size_t(row) < m_attributes.size() ? m_attributes[std::size_t(row)] : kNoAttribute;
        // Nothing is sent for an unchanged choice, and the grid is not redrawn here: the
        // notification from the options does that.
        if (attribute != m_options->GetGeneratorAttribute())
            m_options->SetGeneratorAttribute(attribute);
    } else if (grid == m_orderGrid) {
        const std::uint32_t order = row >= 0 && row < kOrderCount ? std::uint32_t(row) : kNoOrder;
        if (order != m_options->GetGeneratorOrder())
            m_options->SetGeneratorOrder(order);
    }
}

const CPrxFixtureSub* CDialogCueListGenerator::FirstSelectedFixture() const
{
    // Main fixtures only, since the result is looked up among the rows of the fixture grid, not of
    // the subs.
    return m_selection && m_selection->CountMainFixtures() > 0 ? m_selection->GetMainFixture(0) : nullptr;
}

// Walks the rows in the order the grid shows them, so the index found can be passed to
// ScrollToRow. Gives -1 without a selected fixture, without a manager, or when the fixture has no
// row.
std::int32_t CDialogCueListGenerator::FirstSelectedFixtureRow() const
{
    const CPrxFixtureSub* first = FirstSelectedFixture();
    if (!first || !m_fixtures)
        return -1;
    for (std::int32_t row = 0; row < m_fixtures->GetCount(true); ++row)
        if (m_fixtures->GetFixture(row, true) == first)
            return row;
    return -1;
}

void CDialogCueListGenerator::OnNotify(CSubject* subject, std::uint32_t notification)
{
    if (!subject)
        return;
    // The dialog's own lists are told apart from the proxies by address, and are handled even when
    // a proxy is null.
    if (subject == &m_members || subject == &m_memberSelection) {
        m_membersGrid->Invalidate();
        Refresh();
        return;
    }
    if (m_options && subject == m_options) {
        if (notification == NOTIFY_UNKNOWN || notification == NOTIFY_LANGUAGE)
            SetCaptions();
        if (notification == NOTIFY_GENERATOR_ATTRIBUTE)
            m_attributesGrid->Invalidate();
        if (notification == NOTIFY_GENERATOR_ORDER)
            m_orderGrid->Invalidate();
        Refresh();
        return;
    }
    if (m_selection && subject == m_selection) {
        m_fixturesGrid->Invalidate();
        m_subsGrid->Invalidate();
        // Only the answer moves the grid: a report that still holds the
        // fixture selected when the key went down is not it.
        if (m_scrollPending && FirstSelectedFixture() != m_scrollFrom) {
            // With no row for the new fixture the request stays pending, so a later report can
            // still scroll the grid.
            const std::int32_t row = FirstSelectedFixtureRow();
            if (row >= 0) {
                m_fixturesGrid->ScrollToRow(row, false);
                m_scrollPending = false;
            }
        }
        Refresh();
    }
}

bool CDialogCueListGenerator::FixturesGridHasKeys() const
{
    // Keys go to the focus child, else to the child the pointer last pressed.
    constexpr std::int64_t kMousePointer = 0;
    // The pointer's capture counts only while no child has the focus; a focus elsewhere keeps the
    // arrow keys from this grid.
    return GetFocus() ? GetFocus() == m_fixturesGrid : GetCapture(kMousePointer) == m_fixturesGrid;
}

// Shared by key down and key up, so the button a key pressed is also the one it releases.
CAreaButtonSoft* CDialogCueListGenerator::ButtonOfKey(int key) const
{
    switch (key) {
    case SDLK_RETURN: return m_next;
    case SDLK_ESCAPE: return m_previous;
    case SDLK_DELETE: return m_remove;
    case SDLK_INSERT: return m_selectionAdd;
    default: return nullptr;
    }
}

void CDialogCueListGenerator::OnKeyDown(int key, bool& handled)
{
    // Every key is marked as handled, including those that do nothing here.
    handled = true;
    if (CAreaButtonSoft* button = ButtonOfKey(key)) {
        // A key must not do what the pointer could not: Delete has no effect on a page where
        // Remove is hidden or while there are no members.
        if (button->IsVisible() && button->IsEnabled())
            button->SimulatePress();
        return;
    }
    if ((key == SDLK_DOWN || key == SDLK_UP) && FixturesGridHasKeys() && m_fixturesGrid->IsVisible() && m_selection) {
        // The old fixture is noted before the move is asked for, because OnNotify compares against
        // it. If row 3 was selected, reports that still name it are passed over and the one naming
        // row 4 scrolls the grid.
        m_scrollPending = true;
        m_scrollFrom = FirstSelectedFixture();
        if (key == SDLK_DOWN)
            m_selection->NextFixture();
        else
            m_selection->PreviousFixture();
    }
}

void CDialogCueListGenerator::OnKeyUp(int key, bool& handled)
{
    handled = true;
    // A key that went down on a disabled or hidden button never pressed it, so there is nothing to
    // release.
    if (CAreaButtonSoft* button = ButtonOfKey(key))
        if (button->IsPressed())
            button->SimulateRelease();
}

void CDialogCueListGenerator::OnVisibilityChanged()
{
    // Reset on showing and on hiding alike, so each opening begins at the start page with no
    // scroll outstanding.
    m_page = kPageStart;
    m_scrollPending = false;
    // The proxies are heard only while the dialog shows, so it may have missed changes while
    // hidden. The Refresh below catches up with them.
    for (CSubject* subject : {static_cast<CSubject*>(m_selection), static_cast<CSubject*>(m_options)}) {
        if (!subject)
            continue;
        if (IsVisible())
            Observe(subject);
        else
            Unobserve(subject);
    }
    if (IsVisible()) {
        SetCaptions();
        Refresh();
    }
}

// Places the children of every page at once. Rectangles of different pages overlap, which works
// because ShowPageChildren shows one page at a time.
void CDialogCueListGenerator::Layout()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_caption->SetRect(CRect(0, 0, m_caption->GetWidth(), h));
    const std::int32_t x0 = m_caption->GetRect().GetRight() + 4;
    // Done before the grids are placed, since their right-hand limits come from the positions of
    // Next and Previous.
    DistributeAreas({m_remove, nullptr, nullptr, nullptr, m_next, m_previous}, CRect(w - kButtonColumn, 0, kButtonColumn, h),
                    4, false);
    const bool subs = m_subsGrid->IsVisible();
    const std::int32_t quarter = std::int32_t(double(w) * 0.25);
    // One grid takes the room of two. At width 900 a quarter is 225, so two grids and their gap
    // need 225 + 4 + 225 = 454, and the single grid gets 450 + 4 = 454. The add buttons thus keep
    // their place on both member pages.
    const std::int32_t fixturesWidth = subs ? quarter : std::int32_t(double(w) * 0.5) + 4;
    m_fixturesGrid->SetRect(CRect(x0, 0, fixturesWidth, h));
    m_subsGrid->SetRect(CRect(m_fixturesGrid->GetRect().GetRight() + 4, 0, fixturesWidth, h));

    m_attributesGrid->SetRect(CRect(x0, 0, quarter, h));
    m_orderGrid->SetRect(CRect(m_next->GetX() - 4 - quarter, 0, quarter, h));
    const std::int32_t valuesX = m_attributesGrid->GetRect().GetRight() + 4;
    // The values take what is left between the two grids, and nothing when the dialog is too
    // narrow.
    const std::int32_t valuesWidth = std::max(m_orderGrid->GetX() - 4 - valuesX, 0);
    // A height of 400 gives two panels of 198 with a gap of 4, the lower one starting at 202.
    const std::int32_t half = (h - 4) / 2;
    m_high->SetRect(CRect(valuesX, 0, valuesWidth, half));
    m_low->SetRect(CRect(valuesX, half + 4, valuesWidth, std::max(h - half - 4, 0)));

    const std::int32_t addX = (subs ? m_subsGrid->GetRect().GetRight() : m_fixturesGrid->GetRect().GetRight()) + 4;
    // The space left by the two buttons is split in three. At height 400 that is (400 - 180) / 3 =
    // 73, so the buttons start at 73 and 237.
    const std::int32_t a = (h - kAddHeight - kAddHeight) / 3;
    m_classAdd->SetRect(CRect(addX, a, kAddWidth, kAddHeight));
    m_selectionAdd->SetRect(CRect(addX, h - a - kAddHeight, kAddWidth, kAddHeight));
    const std::int32_t membersX = addX + kAddWidth + 4;
    m_membersGrid->SetRect(CRect(membersX, 0, std::max(m_previous->GetX() - 4 - membersX, 0), h));

    // Sets the two start buttons around the centre with a gap of 4. At height 400 the first covers
    // 138 to 198 and the second 202 to 262.
    const std::int32_t middle = h / 2;
    m_chase->SetRect(CRect((w - 160) / 2, middle - 2 - 60, 160, 60));
    m_test->SetRect(CRect((w - 160) / 2, middle - 2 + 4, 160, 60));
}
