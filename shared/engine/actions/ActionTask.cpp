/*
 * Holds what tasks of different kinds have in common: a feature, a function, two arguments and an
 * identifier, with their macros and XML form. A change passes through a setter that drops equal
 * values, stores the new one, marks the task modified and reports it through Emit, which adds the
 * task's address. Choices depend on each other downwards: the feature decides which functions are
 * allowed, and both decide the default arguments. Derived classes supply DefaultArguments and Run,
 * which the code here calls. Macros and XML reading use the same setters, so the same limits hold
 * for both.
 */
#include "engine/actions/ActionTask.h"

#include "engine/Macro.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionLinks.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actionlist.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "utils/actions/ActionNames.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>

namespace {

bool Contains(std::span<const std::int32_t> list, std::int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// "0x1F" or "1F": a hexadecimal number filling the whole text.
bool ReadHexIdentifier(const char* text, std::uint32_t& number)
{
    if (!text)
        return false;
    const char* digits = text;
    // "0x1F" and "1F" both give 31; a bare "0x" fails the digit test that follows.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits += 2;
    // strtoull by itself would accept leading blanks and a sign, turning "-1" into a huge number,
    // so the first character must be a hexadecimal digit.
    if (!std::isxdigit(static_cast<unsigned char>(*digits)))
        return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(digits, &end, 16);
    // Numbers over 32 bits, such as 0x100000000, are refused and leave `number` untouched; one too
    // long for strtoull comes back as its maximum and fails the same test.
    if (end == digits || value > 0xFFFFFFFFull)
        return false;
    number = static_cast<std::uint32_t>(value);
    return true;
}

} // namespace

CActionTask::CActionTask(CAction* action, std::int32_t objectType, std::int32_t kind)
    : CEnginePart(action, objectType)
    , CBaseActionTask(kind)
    , m_action(action)
{
    // The fields are set directly because SetFeature would end in DefaultArguments, which is pure
    // virtual and cannot be called while this base is under construction. The feature comes first,
    // as the functions are looked up by it.
    const auto features = ActionTaskFeaturesOfKind(kind);
    if (!features.empty())
        m_feature = features.front();
    const auto functions = ActionTaskFunctionsOf(kind, m_feature);
    if (!functions.empty())
        m_function = functions.front();
}

CActionTask::~CActionTask()
{
    if (const CActionLinks* links = Links(); links && links->deselect)
        links->deselect(this);
    // Not the overridden form: the part of a derived class is gone already.
    if (m_identifier.GetKind() != ArgumentKind::Unsigned || m_identifier.GetUnsigned() != 0)
        ChangeIdentifier(CArgument::CArgumentOfUnsigned(0));
    // Goes out only if the action can still give its address and this task's index; otherwise Emit
    // returns without a word.
    NotifyTask(NOTIFY_RELEASE);
}

const CActionLinks* CActionTask::Links() const
{
    return m_action ? m_action->GetLinks() : nullptr;
}

std::int32_t CActionTask::GetIndex() const
{
    return m_action ? m_action->GetTaskIndex(this) : -1;
}

std::span<const std::int32_t> CActionTask::GetAllowedFeatures() const
{
    return ActionTaskFeaturesOfKind(m_kind);
}

std::span<const std::int32_t> CActionTask::GetAllowedFunctions() const
{
    return ActionTaskFunctionsOf(m_kind, m_feature);
}

bool CActionTask::Truth(const CArgument& value)
{
    return value.GetBool();
}

void CActionTask::Emit(std::int32_t command, const CArgument& value)
{
    // Nothing is reported while the action is reading its tasks, so loading a show does not send a
    // notice for each value. Otherwise task 0 of action 5 in list 2 reports under 2, 5, 0.
    std::int32_t index0 = -1;
    std::int32_t index1 = -1;
    // The action's address first: a task of an action that has gone does
    // not search for itself.
    if (!m_action || m_action->IsReadingTasks() || !m_action->GetAddress(index0, index1))
        return;
    const std::int32_t index2 = GetIndex();
    if (index2 < 0)
        return;
    EmitIndexed3(index0, index1, index2, command, value);
}

void CActionTask::NotifyTask(std::uint32_t number)
{
    Emit(ECommand::Notify, CArgument::CArgumentOfUnsigned(number));
}

void CActionTask::SetFeature(std::int32_t feature)
{
    const auto features = GetAllowedFeatures();
    std::int32_t chosen = feature;
    if (!Contains(features, chosen))
        chosen = features.empty() ? kActionTaskFeatureUnknown : features.front();
    // Compared after the replacement, so a feature that is not allowed changes nothing when the
    // task already has the first allowed one.
    if (chosen == m_feature)
        return;
    // Stored before the functions are asked for, because GetAllowedFunctions reads m_feature.
    m_feature = chosen;
    SetModified(true);
    NotifyTask(NOTIFY_FEATURE);
    const auto functions = GetAllowedFunctions();
    if (!Contains(functions, m_function))
        SetFunction(functions.empty() ? kActionTaskFunctionUnknown : functions.front());
    // Needed for the case where the function is kept and SetFunction did not run. After a function
    // change it is a second pass, in which the setters drop values that are equal.
    ResetArguments();
}

void CActionTask::SetFunction(std::int32_t function)
{
    const auto functions = GetAllowedFunctions();
    std::int32_t chosen = function;
    if (!Contains(functions, chosen))
        chosen = functions.empty() ? kActionTaskFunctionUnknown : functions.front();
    if (chosen == m_function)
        return;
    m_function = chosen;
    SetModified(true);
    // Done before the function is reported, so whoever reacts to that notice finds arguments that
    // already fit the new function.
    ResetArguments();
    NotifyTask(NOTIFY_FUNCTION);
}

// The defaults are worked out on copies of the present arguments, so a derived class can keep a
// value that still fits by leaving it alone. The results go through the virtual setters, so only
// real changes are marked and reported.
void CActionTask::ResetArguments()
{
    CArgument argument1 = m_argument1;
    CArgument argument2 = m_argument2;
    DefaultArguments(argument1, argument2);
    SetArgument1(argument1);
    SetArgument2(argument2);
}

void CActionTask::SetArgument1(const CArgument& value)
{
    if (CArgument::Equals(value, m_argument1))
        return;
    m_argument1 = value;
    SetModified(true);
    NotifyTask(NOTIFY_ARGUMENT1);
}

void CActionTask::SetArgument2(const CArgument& value)
{
    if (CArgument::Equals(value, m_argument2))
        return;
    m_argument2 = value;
    SetModified(true);
    NotifyTask(NOTIFY_ARGUMENT2);
}

void CActionTask::SetIdentifier(const CArgument& value)
{
    if (CArgument::Equals(value, m_identifier))
        return;
    ChangeIdentifier(value);
}

// The old identifier must be counted off before StoreIdentifier overwrites it, and the new one
// counted on after. Going from 0x10 to 0x20 passes 0x10 with false, then 0x20 with true. In the
// reverse order the old use would stay counted.
void CActionTask::ChangeIdentifier(const CArgument& value)
{
    if (m_action)
        m_action->CountControllerUse(m_identifier, false);
    StoreIdentifier(value);
    if (m_action)
        m_action->CountControllerUse(m_identifier, true);
    SetModified(true);
    NotifyTask(NOTIFY_IDENTIFIER);
}

void CActionTask::Tick(double)
{
}

void CActionTask::ForgetActionlist(const CActionlist* actionlist)
{
    m_argument1.ForgetActionlist(actionlist);
    m_argument2.ForgetActionlist(actionlist);
}

void CActionTask::ForgetAction(const CAction* action)
{
    // The list's label is needed below, so this has to be called while the action still belongs to
    // its list; after that it returns without forgetting anything.
    if (!action || !action->GetActionlist())
        return;
    const std::string listLabel = action->GetActionlist()->GetLabel();
    m_argument1.ForgetAction(action, listLabel, action->GetLabel());
    m_argument2.ForgetAction(action, listLabel, action->GetLabel());
}

// Looks through each reference at the action's list, so it must run while those actions still
// exist.
void CActionTask::ForgetActionsOf(const CActionlist* actionlist)
{
    for (CArgument* argument : {&m_argument1, &m_argument2})
        if (const CAction* action = argument->GetActionReference(); action && action->GetActionlist() == actionlist)
            argument->ForgetAction(action);
}

void CActionTask::ForgetReferences()
{
    for (CArgument* argument : {&m_argument1, &m_argument2}) {
        if (const CAction* action = argument->GetActionReference(); action && action->GetActionlist())
            argument->ForgetAction(action);
        if (const CActionlist* actionlist = argument->GetActionlistReference())
            argument->ForgetActionlist(actionlist);
    }
}

void CActionTask::ResolveReferences(const CActionManager& manager)
{
    m_argument1.ResolveReferences(manager);
    m_argument2.ResolveReferences(manager);
}

void CActionTask::WriteXml(TiXmlElement& element)
{
    element.SetAttribute("type", ActionTaskKindName(m_kind));
    // A number is written as an attribute, 31 as "0x1F"; another kind becomes a child element.
    // Zero writes neither, and the reader then starts from its default identifier.
    if (m_identifier.GetKind() != ArgumentKind::Unsigned) {
        auto* identifier = new TiXmlElement("identifier");
        m_identifier.WriteXml(identifier);
        // The parent element owns the child from here on, so it is not deleted in this method.
        element.LinkEndChild(identifier);
    } else if (m_identifier.GetUnsigned() != 0) {
        // The longest text is "0x" with eight digits and the terminator, 11 characters.
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", m_identifier.GetUnsigned());
        element.SetAttribute("identifier", text);
    }
    element.SetAttribute("feature", ActionTaskFeatureName(m_feature));
    element.SetAttribute("function", ActionTaskFunctionName(m_function));
    if (m_argument1.GetKind() != ArgumentKind::Unknown)
        m_argument1.WriteXml(&element);
    if (m_argument2.GetKind() != ArgumentKind::Unknown)
        m_argument2.WriteXml(&element);
    SetModified(false);
}

void CActionTask::ReadXml(const TiXmlElement& element, std::uint32_t defaultIdentifier)
{
    // The default goes in first and stays unless the element holds a readable identifier of its
    // own.
    SetIdentifier(CArgument::CArgumentOfUnsigned(defaultIdentifier));
    bool identifierFound = false;
    std::uint32_t number = 0;
    if (ReadHexIdentifier(element.Attribute("identifier"), number)) {
        SetIdentifier(CArgument::CArgumentOfUnsigned(number));
        identifierFound = true;
    }
    // Feature, function and arguments must be read in this order: setting either of the first two
    // resets the arguments, and a function is checked against the present feature. A missing
    // attribute leaves the present choice.
    if (const char* feature = element.Attribute("feature"))
        SetFeature(ActionTaskFeatureFromName(feature));
    if (const char* function = element.Attribute("function"))
        SetFunction(ActionTaskFunctionFromName(function));
    int arguments = 0;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string name = child->ValueStr();
        if (name == "argument") {
            CArgument argument;
            if (!ReadArgumentXml(arguments, *child, argument)) {
                // An unreadable argument still uses up its place: if the first fails, the second
                // goes to argument 2 and argument 1 keeps its default. Arguments after the second
                // are dropped.
                ++arguments;
                continue;
            }
            if (arguments == 0)
                SetArgument1(argument);
            else if (arguments == 1)
                SetArgument2(argument);
            ++arguments;
        } else if (name == "identifier" && !identifierFound) {
            if (const TiXmlElement* first = child->FirstChildElement()) {
                CArgument identifier;
                if (identifier.ReadXml(first))
                    SetIdentifier(identifier);
                // The first child element with content settles the matter, readable or not; later
                // ones are passed over. An identifier attribute that was read rules them all out.
                identifierFound = true;
            }
        }
    }
}

bool CActionTask::ReadArgumentXml(int, const TiXmlElement& element, CArgument& argument)
{
    return argument.ReadXml(&element);
}

void CActionTask::OnMacro(const CMacro& macro)
{
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand()) {
    case ECommand::GetFunction:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_function)));
        break;
    case ECommand::SetFunction:
        // The number is not checked here; SetFunction replaces one that is not allowed.
        SetFunction(static_cast<std::int32_t>(value.GetUnsigned()));
        break;
    case ECommand::ccGetType:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_kind)));
        break;
    case ECommand::ccGetFeature:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_feature)));
        break;
    case ECommand::ccSetFeature:
        SetFeature(static_cast<std::int32_t>(value.GetUnsigned()));
        break;
    case ECommand::ccGetArgument1:
        Reply(macro, m_argument1);
        break;
    case ECommand::ccSetArgument1:
        SetArgument1(value);
        break;
    case ECommand::ccGetArgument2:
        Reply(macro, m_argument2);
        break;
    case ECommand::ccSetArgument2:
        SetArgument2(value);
        break;
    case ECommand::ccFire:
        // Runs the task directly at depth 0, as the start of a new chain and without asking for a
        // trigger.
        Run(value, 0);
        break;
    case ECommand::ccGetIdentifier:
        Reply(macro, m_identifier);
        break;
    case ECommand::ccSetIdentifier:
        SetIdentifier(value);
        break;
    default:
        break;
    }
}
