/*
 * Keeps one pattern's mirror in step with the engine and turns edits into requests. Receive passes
 * parameter macros on by index and handles the pattern's own: a notification leads to questions,
 * and their answers update the fields and tell the observers. Edits do not touch the mirror; they
 * leave as a batch through page, manager and hub, and the fields change once an answer brings the
 * new value. Positions are not stored but looked up in the owner's list when needed.
 */
#include "proxy/patterns/PrxPattern.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/WatchSet.h"
#include "proxy/patterns/PrxPatternPage.h"
#include "proxy/patterns/PrxPatternParameter.h"

namespace {

// Keeps the object type and indexes of the incoming macro, so the question goes to the object that
// announced the change. The values are cleared because a notification carries its code there.
CMacro Asking(const CMacro& incoming, int32_t command)
{
    CMacro request = incoming;
    request.ClearValues();
    request.SetCommand(command);
    return request;
}

} // namespace

CPrxPattern::CPrxPattern(CPrxPatternPage* page)
    : CBasePattern(kPatternTypeUnknown)
    , m_page(page)
{
}

// Each proxy leaves the list and is told to forget this pattern before it is deleted, so a lookup
// made during its destruction no longer finds it.
CPrxPattern::~CPrxPattern()
{
    while (!m_parameters.empty()) {
        std::unique_ptr<CPrxPatternParameter> last = std::move(m_parameters.back());
        m_parameters.pop_back();
        last->ForgetPattern();
        last.reset();
    }
}

// -1 without a page, as after ForgetPage, or when the page does not list this pattern. Code that
// builds an address has to test for it.
int32_t CPrxPattern::GetIndex() const
{
    return m_page ? m_page->IndexOfPattern(this) : -1;
}

CPrxPatternParameter* CPrxPattern::GetParameter(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_parameters.size())
        return nullptr;
    return m_parameters[static_cast<size_t>(index)].get();
}

// Compares addresses and reads nothing through the pointer, so null or another pattern's parameter
// simply gives -1.
int32_t CPrxPattern::IndexOfParameter(const CPrxPatternParameter* parameter) const
{
    for (size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i].get() == parameter)
            return static_cast<int32_t>(i);
    return -1;
}

void CPrxPattern::Receive(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::PatternParameter) {
        // A macro for a position the list does not have, such as index 4 with 3 parameters, is
        // dropped.
        if (CPrxPatternParameter* parameter = GetParameter(macro.GetIndex2()))
            parameter->Receive(macro);
        return;
    }
    if (macro.GetObjectType() == EObjectType::Pattern)
        HandleOwn(macro);
}

void CPrxPattern::HandleOwn(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    CMacroBatch requests;
    switch (macro.GetCommand()) {
    case ECommand::Notify:
        switch (value.GetUnsigned()) {
        case NOTIFY_LIST:
            requests.Add(Asking(macro, ECommand::GetCount));
            break;
        case NOTIFY_MODIFIED:
        case NOTIFY_RELEASE:
            break;
        case kNotifyType:
            requests.Add(Asking(macro, ECommand::ccGetType));
            break;
        case NOTIFY_LABEL:
            requests.Add(Asking(macro, ECommand::GetLabel));
            break;
        // Notification 0 and codes not listed above ask for all three fields. The parameters' own
        // fields follow when the count is answered, through Resize.
        default:
            requests.Add(Asking(macro, ECommand::GetLabel));
            requests.Add(Asking(macro, ECommand::GetCount));
            requests.Add(Asking(macro, ECommand::ccGetType));
            break;
        }
        break;
    case ECommand::GetCount:
        if (value.GetKind() == ArgumentKind::Unsigned)
            Resize(value.GetUnsigned(), macro, requests);
        break;
    case ECommand::GetLabel:
        // A label equal to the mirror's is no change, so a full refresh stays silent for observers
        // where nothing differs.
        if (value.GetKind() == ArgumentKind::String && value.GetString() != m_label) {
            m_label = value.GetString();
            Notify(NOTIFY_LABEL);
        }
        break;
    case ECommand::ccGetType:
        if (value.GetKind() == ArgumentKind::Unsigned && static_cast<int32_t>(value.GetUnsigned()) != m_type) {
            m_type = static_cast<int32_t>(value.GetUnsigned());
            Notify(kNotifyType);
        }
        break;
    default:
        break;
    }
    Send(requests);
}

void CPrxPattern::AppendRefresh(CMacroBatch& batch, int32_t page, int32_t pattern)
{
    CMacro ask(EObjectType::Pattern, ECommand::GetLabel);
    ask.SetIndex0(page);
    ask.SetIndex1(pattern);
    batch.Add(ask);
    ask.SetCommand(ECommand::GetCount);
    batch.Add(ask);
    ask.SetCommand(ECommand::ccGetType);
    batch.Add(ask);
}

// Grows and shrinks at the tail, so a proxy stands for a position and takes on whatever the
// answers for it say. With 5 parameters and a count of 3, the last two go and 6 questions are
// added, two for each one left.
void CPrxPattern::Resize(uint32_t count, const CMacro& macro, CMacroBatch& requests)
{
    bool changed = false;
    while (m_parameters.size() > count) {
        std::unique_ptr<CPrxPatternParameter> last = std::move(m_parameters.back());
        m_parameters.pop_back();
        last->ForgetPattern();
        last.reset();
        changed = true;
    }
    while (m_parameters.size() < count) {
        m_parameters.push_back(std::make_unique<CPrxPatternParameter>(this));
        changed = true;
    }
    // Every parameter asks for its fields again, also when the count stayed,
    // as it does on notification 0; the questions travel in one batch.
    for (size_t i = 0; i < m_parameters.size(); ++i) {
        CMacro ask(EObjectType::PatternParameter, ECommand::GetLabel);
        ask.SetIndex0(macro.GetIndex0());
        ask.SetIndex1(macro.GetIndex1());
        ask.SetIndex2(static_cast<int32_t>(i));
        requests.Add(ask);
        ask.SetCommand(ECommand::GetValue);
        requests.Add(ask);
    }
    // HandleOwn sends the questions after this returns, so observers hear of a new parameter
    // before its fields have been asked for.
    if (changed)
        Notify(NOTIFY_LIST);
}

void CPrxPattern::SetLabel(const std::string& label)
{
    if (label == m_label || !m_page)
        return;
    const int32_t page = m_page->GetIndex();
    const int32_t pattern = GetIndex();
    if (page < 0 || pattern < 0)
        return;
    CMacro request(EObjectType::Pattern, ECommand::SetLabel);
    request.SetIndex0(page);
    request.SetIndex1(pattern);
    request.SetValue(CArgument::CArgumentOfString(label));
    // The copy keeps the address, so only the text has to be replaced by the one the mirror still
    // holds.
    CMacro undo = request;
    undo.SetValue(CArgument::CArgumentOfString(m_label));
    CMacroBatch batch;
    batch.Add(request);
    batch.AddUndo(undo);
    Send(batch);
}

CPatternCopy CPrxPattern::ToCopy() const
{
    CPatternCopy copy;
    copy.GetPattern().AssignType(m_type);
    copy.GetPattern().AssignDuration(m_duration);
    copy.GetPattern().AssignLabel(m_label);
    copy.GetParameters().clear();
    for (const auto& parameter : m_parameters)
        copy.GetParameters().push_back(
            CBasePatternParameter::CBasePatternParameterOf(parameter->GetLabel(), parameter->GetValue()));
    return copy;
}

// The type is not among these entries: the caller puts an Add with the type before them. The
// address is passed in because it must name the place where the pattern stands once it is back.
void CPrxPattern::AppendUndo(CMacroBatch& batch, int32_t page, int32_t pattern) const
{
    CMacro label(EObjectType::Pattern, ECommand::SetLabel);
    label.SetIndex0(page);
    label.SetIndex1(pattern);
    label.SetValue(CArgument::CArgumentOfString(m_label));
    batch.AddUndo(label);
    for (size_t i = 0; i < m_parameters.size(); ++i)
        m_parameters[i]->AppendUndo(batch, page, pattern, static_cast<int32_t>(i));
}

void CPrxPattern::ObserveParameters(CObserver* area, CWatchSet* set, CPrxPattern* pattern)
{
    if (!set)
        return;
    // Cleared before the null test, so passing no pattern ends the watching of the previous one's
    // parameters.
    set->Clear(area);
    if (!pattern)
        return;
    for (const auto& parameter : pattern->m_parameters)
        set->Add(area, parameter.get());
}

void CPrxPattern::Send(const CMacroBatch& batch)
{
    if (m_page && batch.GetCount() > 0)
        m_page->Send(batch);
}
