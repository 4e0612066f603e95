/*
 * Turns each notification from the proxies into refilled watch sets, cleared selections or new
 * personality links. The constructor observes the managers and some of the selections and fills
 * the sets. From then on OnNotify offers a subject to the fixture, group, action, pattern and
 * personality handlers in turn, and the first that knows it by pointer or by watch set ends the
 * search. Work runs downwards: a changed list reloads or clears what hangs below it, as models and
 * modes below a manufacturer. The personality path refills its sets first and then walks the
 * fixtures to link references that still lack a part.
 */
#include "gui/windows/cleaner/AreaCleanerStagorinPro.h"

#include "proxy/dashboards/PrxDashboardProgrammer.h"

#include "engine/Macro.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "gui/SubjectLists.h"
#include "proxy/WatchSetFill.h"
#include "proxy/ProxyStagorin.h"
#include "proxy/actions/PrxActionManager.h"
#include "proxy/actions/PrxSelectionAction.h"
#include "proxy/actions/PrxSelectionActionTask.h"
#include "proxy/actions/PrxSelectionActionlist.h"
#include "proxy/dashboards/PrxDashboardProgrammer.h"
#include "proxy/fixtures/PrxFixture.h"
#include "proxy/fixtures/PrxFixtureManager.h"
#include "proxy/groups/PrxGroup.h"
#include "proxy/groups/PrxGroupManager.h"
#include "proxy/groups/PrxGroupMember.h"
#include "proxy/groups/PrxSelectionGroup.h"
#include "proxy/groups/PrxSelectionGroupMember.h"
#include "proxy/matrix/PrxMatrix.h"
#include "proxy/patterns/PrxPatternManager.h"
#include "proxy/patterns/PrxSelectionPattern.h"
#include "proxy/patterns/PrxSelectionPatternPage.h"
#include "proxy/personality/PrxPersFixturePersonality.h"
#include "proxy/personality/PrxPersManager.h"
#include "proxy/personality/PrxPersManufacturer.h"
#include "proxy/personality/PrxPersMode.h"
#include "proxy/personality/PrxPersModel.h"
#include "proxy/personality/PrxSelectionPersManufacturer.h"
#include "proxy/personality/PrxSelectionPersMode.h"
#include "proxy/personality/PrxSelectionPersModel.h"
#include "proxy/programmer/PrxProgrammer.h"
#include "proxy/selection/PrxSelectionFixture.h"
#include "utils/argument/Argument.h"

namespace {

// A model sends this when its content changed; it has no name among the
// notifications.
constexpr std::uint32_t kNotifyModelContent = 69;

// NOTIFY_UNKNOWN is handled like a replaced list, so the handlers that test this do the whole
// refill or clearing for it too.
bool IsReset(std::uint32_t notification)
{
    return notification == NOTIFY_UNKNOWN || notification == NOTIFY_LIST;
}

// Every notification the cleaner acts on; the values of attributes that the
// proxies it follows report at every change are none of them.
bool ActsOn(std::uint32_t notification)
{
    // OnNotify asks this before the handlers run, so a kind missing here reaches none of them. A
    // handler that is to act on a further notification needs its case here as well.
    switch (notification) {
    case NOTIFY_UNKNOWN:
    case NOTIFY_LIST:
    case NOTIFY_RELEASE:
    case NOTIFY_LIST_MODE:
    case kNotifyModelContent:
    case NOTIFY_LABEL:
        return true;
    default:
        return false;
    }
}

// The personality reference of a fixture or sub-fixture proxy; null while it
// has none over the personality-library mirrors.
const CPrxPersReference* ReferenceOf(const CPrxFixtureSub* fixture)
{
    if (!fixture)
        return nullptr;
    // The cast gives null for a missing personality and for one of another class alike, so callers
    // need one test for both. The result points into the fixture's personality object: fetch it
    // again after a call that may replace that object.
    const auto* personality = dynamic_cast<const CPrxPersFixturePersonality*>(fixture->PeekPersonality());
    return personality ? &personality->GetReference() : nullptr;
}

} // namespace

// A null hub leaves every proxy pointer null, and the methods test these before use. The
// initialisers read only the hub, not each other, so the declaration order of the members does not
// matter to them.
CAreaCleanerStagorinPro::CAreaCleanerStagorinPro(CArea2* parent, CProxyStagorin* hub)
    : CAreaCleaner(parent)
    , m_hub(hub)
    , m_persManager(hub ? hub->GetPersManager() : nullptr)
    , m_selManufacturer(hub ? hub->GetSelectionPersManufacturer() : nullptr)
    , m_selModel(hub ? hub->GetSelectionPersModel() : nullptr)
    , m_selMode(hub ? hub->GetSelectionPersMode() : nullptr)
    , m_fixtureManager(hub ? hub->GetFixtureManager() : nullptr)
    , m_selFixture(hub ? hub->GetSelectionFixture() : nullptr)
    , m_groupManager(hub ? hub->GetGroupManager() : nullptr)
    , m_selGroup(hub ? hub->GetSelectionGroup() : nullptr)
    , m_selMember(hub ? hub->GetSelectionGroupMember() : nullptr)
    , m_matrix(hub ? hub->GetMatrix() : nullptr)
    , m_actionManager(hub ? hub->GetActionManager() : nullptr)
    , m_selActionlist(hub ? hub->GetSelectionActionlist() : nullptr)
    , m_selAction(hub ? hub->GetSelectionAction() : nullptr)
    , m_selTask(hub ? hub->GetSelectionActionTask() : nullptr)
    , m_patternManager(hub ? hub->GetPatternManager() : nullptr)
    , m_selPage(hub ? hub->GetSelectionPatternPage() : nullptr)
    , m_selPattern(hub ? hub->GetSelectionPattern() : nullptr)
    , m_programmer(hub ? hub->GetProgrammer() : nullptr)
    , m_dashboardProgrammer(hub ? hub->GetDashboardProgrammer() : nullptr)
{
    // m_selFixture, m_selMember, m_selMode and m_selPattern are missing from the list below
    // because they are only written to here: no handler waits for a notification from them.
    SetName("CAreaCleanerStagorinPro");
    // The hub may lack some of these proxies: the list passes those over.
    subject_lists::Observe(*this, m_persManager, m_selManufacturer, m_selModel, m_fixtureManager, m_groupManager,
                           m_selGroup, m_actionManager, m_selActionlist, m_selAction, m_selTask, m_patternManager,
                           m_selPage);
    // RelinkUnbound, at the end of this call, reaches the fixtures through m_fixtureManager and
    // not through m_fixtures, so it can run before that set is filled.
    ResetPersonalities();
    ResetFixtures();
    ResetGroups();
    RefillActions();
    RefillPatterns();
}

CAreaCleanerStagorinPro::~CAreaCleanerStagorinPro()
{
    // Must name the same subjects as the constructor's list. One left out would still hold this
    // area as its observer after the area is gone.
    subject_lists::Unobserve(*this, m_persManager, m_selManufacturer, m_selModel, m_fixtureManager, m_groupManager,
                             m_selGroup, m_actionManager, m_selActionlist, m_selAction, m_selTask, m_patternManager,
                             m_selPage);
}

void CAreaCleanerStagorinPro::OnNotify(CSubject* subject, std::uint32_t notification)
{
    // Most of the cost is saved here: the watch sets are searched only for kinds that some handler
    // may act on.
    if (!subject || !ActsOn(notification))
        return;
    if (OnFixtureSide(subject, notification))
        return;
    if (OnGroupSide(subject, notification))
        return;
    if (OnActionSide(subject, notification))
        return;
    if (OnPatternSide(subject, notification))
        return;
    // Last in the chain, so its answer is not needed. A subject unknown to all five handlers is
    // dropped without effect.
    OnPersonalitySide(subject, notification);
}

// Returns true for each subject it knows, even when the notification calls for nothing, so that
// the later handlers need not search their sets for it.
bool CAreaCleanerStagorinPro::OnActionSide(CSubject* subject, std::uint32_t notification)
{
    if (m_actionManager && subject == m_actionManager) {
        if (IsReset(notification))
            RefillActions();
        return true;
    }
    // The selections form a chain of actionlist, action and task. Each link clears only the one
    // below it, here the actions and in the next branch the tasks.
    if (m_selActionlist && subject == m_selActionlist) {
        if (IsReset(notification) && m_selAction)
            m_selAction->ClearAll();
        return true;
    }
    if (m_selAction && subject == m_selAction) {
        if (IsReset(notification) && m_selTask)
            m_selTask->ClearAll();
        return true;
    }
    // Nothing hangs below the task selection, so it is claimed without any work.
    if (m_selTask && subject == m_selTask)
        return true;
    // A released actionlist, action or task leaves its engine selection by
    // the selection's own hearing of the release: a proxy that goes is never
    // read here.
    if (m_actionlists.Contains(subject)) {
        // A changed actionlist leaves m_actionlists as it is but may have other actions, and with
        // them other tasks, so both lower sets are filled again. For a changed action, further
        // down, the tasks alone are enough.
        if (IsReset(notification)) {
            if (m_actionManager) {
                m_actionManager->ObserveActions(this, &m_actions);
                m_actionManager->ObserveTasks(this, &m_tasks);
            }
        }
        return true;
    }
    if (m_actions.Contains(subject)) {
        if (IsReset(notification) && m_actionManager)
            m_actionManager->ObserveTasks(this, &m_tasks);
        return true;
    }
    return m_tasks.Contains(subject);
}

bool CAreaCleanerStagorinPro::OnPatternSide(CSubject* subject, std::uint32_t notification)
{
    if (m_patternManager && subject == m_patternManager) {
        if (IsReset(notification))
            RefillPatterns();
        return true;
    }
    if (m_selPage && subject == m_selPage) {
        if (IsReset(notification) && m_selPattern)
            m_selPattern->Clear();
        return true;
    }
    // A page whose list changed causes the patterns to be observed anew, while a released page is
    // only taken out of the page selection. Forget gets the plain CSubject pointer, so no cast to
    // the page's class is needed during the release.
    if (m_pages.Contains(subject)) {
        if (IsReset(notification) && m_patternManager)
            m_patternManager->ObservePatterns(this, &m_patterns);
        else if (notification == NOTIFY_RELEASE && m_selPage)
            m_selPage->Forget(subject);
        return true;
    }
    if (m_patterns.Contains(subject)) {
        if (notification == NOTIFY_RELEASE && m_selPattern)
            m_selPattern->Forget(subject);
        return true;
    }
    return false;
}

void CAreaCleanerStagorinPro::RefillActions()
{
    if (!m_actionManager)
        return;
    // Goes from the top of the hierarchy to the bottom: actionlists, their actions, then the
    // tasks.
    m_actionManager->ObserveActionlists(this, &m_actionlists);
    m_actionManager->ObserveActions(this, &m_actions);
    m_actionManager->ObserveTasks(this, &m_tasks);
}

void CAreaCleanerStagorinPro::RefillPatterns()
{
    if (!m_patternManager)
        return;
    m_patternManager->ObservePages(this, &m_pages);
    m_patternManager->ObservePatterns(this, &m_patterns);
}

bool CAreaCleanerStagorinPro::OnFixtureSide(CSubject* subject, std::uint32_t notification)
{
    if (m_fixtureManager && subject == m_fixtureManager) {
        if (IsReset(notification)) {
            // The selection is emptied and the sets refilled before the matrix looks for its
            // missing fixtures, so the matrix resolves against the new list.
            ResetFixtures();
            if (m_matrix)
                m_matrix->ResolveMissingFixtures();
        }
        return true;
    }
    if (m_fixtures.Contains(subject)) {
        // IsReset is not used here: a fixture's NOTIFY_UNKNOWN is claimed but changes nothing,
        // whereas a label counts as much as a list, because selection and matrix are both resolved
        // again after either.
        if (notification == NOTIFY_LIST || notification == NOTIFY_LABEL) {
            if (m_selFixture)
                m_selFixture->ResolveAll();
            if (m_matrix)
                m_matrix->ResolveMissingFixtures();
        } else if (notification == NOTIFY_RELEASE) {
            // Everyone who may hold the released fixture is told by its CSubject pointer: the
            // selection, the matrix, the watch set and the programmer. Another holder of fixture
            // pointers would have to be added here and, for sub-fixtures, in the branch below.
            if (m_selFixture)
                m_selFixture->ForgetFixture(subject);
            if (m_matrix)
                m_matrix->ForgetFixture(subject);
            m_fixtures.Remove(this, subject);
            if (m_programmer)
                m_programmer->ForgetFixture(subject);
        }
        return true;
    }
    if (m_subs.Contains(subject)) {
        // A released sub-fixture stays in its set until the next refill.
        if (notification == NOTIFY_RELEASE) {
            if (m_selFixture)
                m_selFixture->ForgetFixture(subject);
            if (m_matrix)
                m_matrix->ForgetFixture(subject);
            if (m_programmer)
                m_programmer->ForgetFixture(subject);
        }
        return true;
    }
    return false;
}

bool CAreaCleanerStagorinPro::OnGroupSide(CSubject* subject, std::uint32_t notification)
{
    if (m_groupManager && subject == m_groupManager) {
        if (IsReset(notification))
            ResetGroups();
        return true;
    }
    if (m_selGroup && subject == m_selGroup) {
        // Members are selected within the selected groups, so a changed group selection leaves the
        // member selection without its basis.
        if (IsReset(notification) && m_selMember)
            m_selMember->Clear();
        return true;
    }
    if (m_groups.Contains(subject)) {
        // One changed group refills the members of the whole manager, since m_members is a single
        // set for all groups.
        if (IsReset(notification))
            WatchSetFill::ObserveGroupMembers(this, &m_members, m_groupManager);
        else if (notification == NOTIFY_RELEASE && m_selGroup)
            m_selGroup->Remove(static_cast<CPrxGroup*>(subject));
        return true;
    }
    if (m_members.Contains(subject)) {
        if (notification == NOTIFY_RELEASE && m_selMember)
            m_selMember->Forget(subject);
        return true;
    }
    return false;
}

bool CAreaCleanerStagorinPro::OnPersonalitySide(CSubject* subject, std::uint32_t notification)
{
    // The manager comes first, then the selections, then the mirrors themselves. The manager's
    // reset rebuilds everything on this side, the narrower branches only the levels below the
    // sender.
    if (m_persManager && subject == m_persManager) {
        if (IsReset(notification))
            ResetPersonalities();
        return true;
    }
    if (m_selManufacturer && subject == m_selManufacturer) {
        // Only the model selection is cleared here. The modes follow when m_selModel, which is
        // observed too, reports its own change.
        if (IsReset(notification) && m_selModel)
            m_selModel->Clear();
        return true;
    }
    if (m_selModel && subject == m_selModel) {
        if (IsReset(notification) && m_selMode)
            m_selMode->Clear();
        return true;
    }
    // A subject is cast to its own class only for notifications it sends
    // alive, never for its release.
    if (notification == NOTIFY_RELEASE &&
        (m_manufacturers.Contains(subject) || m_models.Contains(subject) || m_modes.Contains(subject)))
        ForgetProgrammerWheelMirror(subject);
    if (m_manufacturers.Contains(subject)) {
        // The manufacturer itself is still valid, so its selection stays. Models and modes below
        // it may be new, so both selections are cleared before the sets are refilled, and linking
        // comes last, when the new mirrors are being watched.
        if (IsReset(notification)) {
            if (m_selModel)
                m_selModel->Clear();
            if (m_selMode)
                m_selMode->Clear();
            RefillModels();
            RefillModes();
            RelinkUnbound();
        } else if (notification == NOTIFY_LABEL) {
            // The cast rests on membership: m_manufacturers is filled with manufacturers only, so
            // a subject found in it has that class. The casts for models and modes below rest on
            // the same rule.
            RelinkManufacturer(static_cast<CPrxPersManufacturer*>(subject));
        }
        return true;
    }
    if (m_models.Contains(subject)) {
        // Of a model's list notifications only the one for modes counts; NOTIFY_LIST from a model
        // is claimed without work. A content change goes to fixtures already bound to the model, a
        // label change to those that have none yet.
        if (notification == NOTIFY_LIST_MODE) {
            if (m_selMode)
                m_selMode->Clear();
            RefillModes();
            RelinkUnbound();
        } else if (notification == kNotifyModelContent) {
            RefreshFixturesOfModel(static_cast<CPrxPersModel*>(subject));
        } else if (notification == NOTIFY_LABEL) {
            RelinkModel(static_cast<CPrxPersModel*>(subject));
        }
        return true;
    }
    if (m_modes.Contains(subject)) {
        if (notification == NOTIFY_LABEL)
            RelinkMode(static_cast<CPrxPersMode*>(subject));
        return true;
    }
    return false;
}

void CAreaCleanerStagorinPro::ResetFixtures()
{
    // The selection is emptied before the sets are filled from the new list, so it keeps no entry
    // of the old one.
    if (m_selFixture)
        m_selFixture->Clear();
    WatchSetFill::ObserveFixtures(this, &m_fixtures, m_fixtureManager);
    WatchSetFill::ObserveSubs(this, &m_subs, m_fixtureManager);
}

void CAreaCleanerStagorinPro::ResetGroups()
{
    if (m_selGroup)
        m_selGroup->ClearAll();
    WatchSetFill::ObserveGroups(this, &m_groups, m_groupManager);
    WatchSetFill::ObserveGroupMembers(this, &m_members, m_groupManager);
}

void CAreaCleanerStagorinPro::ResetPersonalities()
{
    // All three levels are cleared explicitly, so the result does not depend on one selection's
    // notification clearing the next. Without a manager the clearing still happens, and
    // RelinkUnbound then stops after the programmer's wheels.
    if (m_selManufacturer)
        m_selManufacturer->Clear();
    if (m_selModel)
        m_selModel->Clear();
    if (m_selMode)
        m_selMode->Clear();
    WatchSetFill::ObserveManufacturers(this, &m_manufacturers, m_persManager);
    RefillModels();
    RefillModes();
    RelinkUnbound();
}

void CAreaCleanerStagorinPro::RefillModels()
{
    WatchSetFill::ObserveAllModels(this, &m_models, m_persManager);
}

void CAreaCleanerStagorinPro::RefillModes()
{
    WatchSetFill::ObserveAllModes(this, &m_modes, m_persManager);
}

void CAreaCleanerStagorinPro::RefreshPersonality(CPrxFixture* fixture, std::uint32_t notification)
{
    if (!fixture)
        return;
    // Built as the engine would send it; the fixture proxy answers by asking
    // the engine for its personality.
    CMacro macro = CMacro::InitTypeCommand(EObjectType::Fixture, ECommand::Notify);
    // The macro is handed straight to the proxy and not sent from here. For a fixture with index 4
    // and NOTIFY_MANUFACTURER it carries Notify for type Fixture, index 4 and that notification as
    // its unsigned value.
    macro.SetIndex0(fixture->GetIndex());
    macro.SetValue(CArgument::CArgumentOfUnsigned(notification));
    fixture->OnMacro(macro);
}

void CAreaCleanerStagorinPro::RelinkManufacturer(const CPrxPersManufacturer* manufacturer)
{
    RelinkProgrammerWheels();
    if (!m_fixtureManager || !manufacturer)
        return;
    const std::string label = manufacturer->GetLabel();
    // The count and GetFixture must be given the same flag, or the index would run over a
    // different list from the one counted. The other fixture loops keep to this too.
    const std::int32_t count = m_fixtureManager->GetCount(true);
    for (std::int32_t i = 0; i < count; ++i) {
        CPrxFixture* fixture = m_fixtureManager->GetFixture(i, true);
        const CPrxPersReference* reference = ReferenceOf(fixture);
        // Compares names only, so a fixture that already has its manufacturer is refreshed as well
        // when the name equals the new label. A null fixture gives a null reference and is passed
        // over.
        if (reference && reference->GetManufacturerName() == label)
            RefreshPersonality(fixture, NOTIFY_MANUFACTURER);
    }
}

// Offers a newly labelled model to each fixture that has none. Of three fixtures, one with a model
// is skipped, one that takes the offer is refreshed, and one that still has no model after
// BindModel is left as it was.
void CAreaCleanerStagorinPro::RelinkModel(CPrxPersModel* model)
{
    RelinkProgrammerWheels();
    if (!m_fixtureManager || !model)
        return;
    const std::int32_t count = m_fixtureManager->GetCount(true);
    for (std::int32_t i = 0; i < count; ++i) {
        CPrxFixture* fixture = m_fixtureManager->GetFixture(i, true);
        const CPrxPersReference* reference = ReferenceOf(fixture);
        if (!reference || reference->GetModel())
            continue;
        fixture->BindModel(model);
        // The reference held by the fixture may have been replaced.
        reference = ReferenceOf(fixture);
        // BindModel reports nothing back here, so success is read from the reference: only a
        // fixture that now holds this very model asks for its personality.
        if (reference && reference->GetModel() == model)
            RefreshPersonality(fixture, NOTIFY_PERSONALITY);
    }
}

void CAreaCleanerStagorinPro::RelinkMode(CPrxPersMode* mode)
{
    RelinkProgrammerWheels();
    if (!m_fixtureManager || !mode)
        return;
    // Walks the entries and not the fixtures, because sub-fixtures have a mode of their own to
    // link. Each entry is offered the mode without a test beforehand.
    const std::int32_t count = m_fixtureManager->GetEntryCount();
    for (std::int32_t i = 0; i < count; ++i) {
        // Notifies NOTIFY_PERSONALITY when it linked.
        if (CPrxFixtureSub* entry = m_fixtureManager->GetEntryByIndex(i))
            entry->BindMode(mode);
    }
}

// The counterpart of RelinkModel: it picks fixtures already bound to this model, by pointer and
// not by name. The programmer's wheels are refreshed first, and even when there is no fixture
// manager.
void CAreaCleanerStagorinPro::RefreshFixturesOfModel(const CPrxPersModel* model)
{
    if (m_dashboardProgrammer && model)
        m_dashboardProgrammer->RefreshWheelsOfModel(model);
    if (!m_fixtureManager || !model)
        return;
    const std::int32_t count = m_fixtureManager->GetCount(true);
    for (std::int32_t i = 0; i < count; ++i) {
        CPrxFixture* fixture = m_fixtureManager->GetFixture(i, true);
        const CPrxPersReference* reference = ReferenceOf(fixture);
        if (reference && reference->GetModel() == model)
            RefreshPersonality(fixture, NOTIFY_PERSONALITY);
    }
}

void CAreaCleanerStagorinPro::RelinkUnbound()
{
    RelinkProgrammerWheels();
    if (!m_fixtureManager || !m_persManager)
        return;
    const std::int32_t count = m_fixtureManager->GetCount(true);
    for (std::int32_t i = 0; i < count; ++i) {
        CPrxFixture* fixture = m_fixtureManager->GetFixture(i, true);
        const auto* personality =
            fixture ? dynamic_cast<const CPrxPersFixturePersonality*>(fixture->PeekPersonality()) : nullptr;
        if (!personality)
            continue;
        const CPrxPersReference& reference = personality->GetReference();
        // Without a manufacturer there is nothing to search for a model, so the fixture only asks
        // for its personality again and the loop moves on. The name is looked up in the user or
        // the factory library according to the personality, as the two are searched separately.
        if (!reference.GetManufacturer()) {
            const std::string& name = reference.GetManufacturerName();
            const CPrxPersManufacturer* manufacturer = personality->IsUser()
                                                           ? m_persManager->FindUserManufacturer(name)
                                                           : m_persManager->FindFactoryManufacturer(name);
            if (manufacturer)
                RefreshPersonality(fixture, NOTIFY_MANUFACTURER);
            continue;
        }
        // The manufacturer is known to be non-null from here on. After BindModel the old reference
        // must not be read, hence the fresh one in bound.
        if (!reference.GetModel()) {
            if (CPrxPersModel* model = reference.GetManufacturer()->FindModel(reference.GetModelName())) {
                fixture->BindModel(model);
                const CPrxPersReference* bound = ReferenceOf(fixture);
                if (bound && bound->GetModel() == model)
                    RefreshPersonality(fixture, NOTIFY_PERSONALITY);
            }
        }
    }
    // The modes of the models just bound, for fixtures and sub-fixtures alike.
    const std::int32_t entries = m_fixtureManager->GetEntryCount();
    // A second pass because a mode is searched by name within its model. A fixture that had only
    // its manufacturer can gain its model above and its mode here in the same call, while one
    // still without a model waits for a later call.
    for (std::int32_t i = 0; i < entries; ++i) {
        CPrxFixtureSub* entry = m_fixtureManager->GetEntryByIndex(i);
        const CPrxPersReference* reference = ReferenceOf(entry);
        if (!reference || !reference->GetModel() || reference->GetMode())
            continue;
        if (CPrxPersMode* mode = reference->GetModel()->FindMode(reference->GetModeName()))
            entry->BindMode(mode);
    }
}

void CAreaCleanerStagorinPro::RelinkProgrammerWheels()
{
    // Called at the head of each relinking method, before their tests for a fixture manager, so
    // the wheels are linked again even when there are no fixtures to walk.
    if (m_dashboardProgrammer)
        m_dashboardProgrammer->RelinkWheels();
}

void CAreaCleanerStagorinPro::ForgetProgrammerWheelMirror(const CSubject* mirror)
{
    // The mirror is passed on as a plain CSubject because it is being released: it serves as an
    // address to match, not as a manufacturer, model or mode to read.
    if (m_dashboardProgrammer)
        m_dashboardProgrammer->ForgetPersonalityMirror(mirror);
}
