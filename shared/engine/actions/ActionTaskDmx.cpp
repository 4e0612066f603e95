/*
 * Turns the task's function, argument 2 and the event's value into a level from 0 to 255 and puts
 * it on the channel argument 1 addresses. Run works out the level and Write delivers it; for a
 * bump, Run also sets m_bump and hands the task to the manager, and TickTimer counts the time down
 * and writes 0 at its end. On loading, ReadXml and ReadArgumentXml pass an unreadable address to
 * Refuse, and the element kept in m_refused then blocks Run and goes back out through WriteXml.
 */
#include "engine/actions/ActionTaskDmx.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionLinks.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Actionlist.h"
#include "engine/fixtures/FixtureAddressText.h"
#include "engine/universes/Universe.h"
#include "engine/universes/UniverseManager.h"
#include "utils/argument/Argument.h"
#include "utils/fixtures/FixtureAddress.h"
#include "utils/log/ItemLogTally.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFull = 255.0;

// The line of a refused address, counted while a show loads.
constexpr SItemLineKind kRefusedAddress{
    "Refused ", " DMX addresses of tasks in all: they do not read as addresses; those tasks do nothing"};

} // namespace

CActionTaskDmx::CActionTaskDmx(CAction* action, std::int32_t objectType)
    : CActionTask(action, objectType, kKind)
{
    // From this body a virtual call reaches this class's DefaultArguments; from the base
    // constructor it would not.
    ResetArguments();
}

CActionTaskDmx::~CActionTaskDmx()
{
    // Run gives the manager this pointer through StartTimer, so it has to be taken back before the
    // object is gone.
    const CActionLinks* links = Links();
    if (links && links->manager)
        links->manager->StopTimer(this);
}

void CActionTaskDmx::DefaultArguments(CArgument& argument1, CArgument& argument2)
{
    // An address already held is kept, so applying the defaults again does not move the task to
    // another channel.
    if (argument1.GetKind() != ArgumentKind::DmxAddress)
        argument1 = CArgument::CArgumentOfDmxAddress(CFixtureAddress());
    // Run reads argument 2 under Set and Toggle alone; for other functions it is emptied.
    const std::int32_t function = GetFunction();
    if (function == TaskFunction::Set || function == TaskFunction::Toggle) {
        if (argument2.GetKind() != ArgumentKind::Unsigned)
            argument2 = CArgument::CArgumentOfUnsigned(255);
    } else {
        argument2 = CArgument();
    }
}

void CActionTaskDmx::SetArgument1(const CArgument& value)
{
    // The comparison has to come before the base call, after which the old address is gone.
    // Setting an equal value leaves a refusal in force.
    if (!CArgument::Equals(value, GetArgument1()))
        m_refused.reset();
    CActionTask::SetArgument1(value);
}

void CActionTaskDmx::ReadXml(const TiXmlElement& element, std::uint32_t defaultIdentifier)
{
    // Both are cleared before the base reads, since ReadArgumentXml sets them anew for this
    // element; clearing them afterwards would lose a refusal just made.
    m_refused.reset();
    m_addressRead = false;
    CActionTask::ReadXml(element, defaultIdentifier);
    // Without an address the task would write the channel a new task starts on.
    if (!m_addressRead)
        Refuse(nullptr);
}

bool CActionTaskDmx::ReadArgumentXml(int index, const TiXmlElement& element, CArgument& argument)
{
    if (index != 0)
        return CActionTask::ReadArgumentXml(index, element, argument);
    // Set even if the address is then refused. Otherwise ReadXml would take the argument for
    // missing and replace the kept element with an empty one.
    m_addressRead = true;
    const char* type = element.Attribute("type");
    const char* content = element.GetText();
    CFixtureAddress address;
    if (type && ArgumentKindOfName(type) == ArgumentKind::DmxAddress && content &&
        ReadAddressText(content, address)) {
        argument = CArgument::CArgumentOfDmxAddress(address);
        return true;
    }
    Refuse(&element);
    return false;
}

void CActionTaskDmx::Refuse(const TiXmlElement* argument)
{
    // Keeps a deep copy, as the element belongs to the document being read. With null, a bare
    // argument of the address type stands in, whose text reads as empty.
    m_refused = std::make_unique<TiXmlElement>("argument");
    if (argument)
        *m_refused = *argument;
    else
        m_refused->SetAttribute("type", ArgumentKindName(ArgumentKind::DmxAddress));
    const char* content = m_refused->GetText();
    std::string shown;
    // The log gets at most the first 32 bytes, with control characters shown as '?', so a damaged
    // text cannot break up the line.
    for (const char c : std::string(content ? content : "").substr(0, 32))
        shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    const CAction* action = GetAction();
    const CActionlist* list = action ? action->GetActionlist() : nullptr;
    LogItem(kRefusedAddress, "Action",
               "Refused the DMX address \"" + shown + "\" of task " + std::to_string(GetIndex() + 1) +
                   " of action \"" + (action ? action->GetLabel() : std::string()) + "\"" +
                   (list ? " of actionlist \"" + list->GetLabel() + "\"" : std::string()) +
                   ": it does not read as one; the task does nothing",
               2);
}

bool CActionTaskDmx::ReadAddressText(const std::string& text, CFixtureAddress& address)
{
    // A fixture's older form, a channel alone, names no universe here.
    return text.find_first_of(".:") != std::string::npos && ReadFixtureAddressText(text, address);
}

std::string CActionTaskDmx::GetRefusedAddress() const
{
    const char* text = m_refused ? m_refused->GetText() : nullptr;
    return text ? text : "";
}

void CActionTaskDmx::WriteXml(TiXmlElement& element)
{
    // The base writes its own argument first, because the replacement needs an element to take the
    // place of. TinyXML inserts a clone, so m_refused stays owned here and can be written again.
    CActionTask::WriteXml(element);
    if (!m_refused)
        return;
    // What was refused goes back into the file as it was read.
    if (TiXmlElement* argument = element.FirstChildElement("argument"))
        element.ReplaceChild(argument, *m_refused);
}

std::uint8_t CActionTaskDmx::Level(double number)
{
    // NaN and numbers beyond the range must be caught before the cast, which is undefined for
    // them. 254.9 gives 254, 300.7 gives 255 and -3 gives 0.
    if (std::isnan(number) || number <= 0.0)
        return 0;
    return static_cast<std::uint8_t>(std::fmin(std::trunc(number), kFull));
}

void CActionTaskDmx::Write(std::uint8_t level) const
{
    const CActionLinks* links = Links();
    if (!links || !links->universes)
        return;
    const CFixtureAddress address = GetArgument1().GetDmxAddress();
    CUniverse* universe = links->universes->GetUniverse(address.GetUniverse());
    // Addresses count channels from 1, the universe from 0: channel 1 becomes index 0 and 512
    // becomes 511. A channel of 0 becomes -1 and is not written.
    const std::int32_t channel = static_cast<std::int32_t>(address.GetStartChannel()) - 1;
    if (universe && channel >= 0 && channel < static_cast<std::int32_t>(kDmxChannelCount))
        universe->SetLevel(channel, level);
}

std::uint8_t CActionTaskDmx::Read() const
{
    const CActionLinks* links = Links();
    if (!links || !links->universes)
        return 0;
    const CFixtureAddress address = GetArgument1().GetDmxAddress();
    const CUniverse* universe = links->universes->GetUniverse(address.GetUniverse());
    return universe ? universe->GetLevel(static_cast<std::int32_t>(address.GetStartChannel()) - 1) : 0;
}

void CActionTaskDmx::Run(const CArgument& value, std::int32_t)
{
    if (m_refused)
        return;
    const std::int32_t feature = GetFeature();
    if (feature != kFeatureSetValue && feature != kFeatureBump)
        return;
    // Brings the event's value to the DMX scale: 0.5 becomes 127.5, which Level cuts to 127 under
    // Control and, as 255 - 127.5, also to 127 under Inverted Control.
    const double x = (value.GetKind() == ArgumentKind::Bool ? (Truth(value) ? 1.0 : 0.0) : value.GetDouble()) * kFull;
    std::uint8_t level = 0;
    switch (GetFunction()) {
    case TaskFunction::Set:
        level = static_cast<std::uint8_t>(std::min<std::uint32_t>(GetArgument2().GetUnsigned(), 255));
        break;
    case TaskFunction::Toggle: {
        const auto wanted = static_cast<std::uint8_t>(std::min<std::uint32_t>(GetArgument2().GetUnsigned(), 255));
        const CActionLinks* links = Links();
        // Compares with the channel's present level, not with a state of the task. With 200
        // wanted, a channel at 200 goes to 0, and one at 90 goes to 200.
        level = links && links->universes && Read() != wanted ? wanted : 0;
        break;
    }
    case TaskFunction::Control:
        level = Level(x);
        break;
    case TaskFunction::InvertedControl:
        level = Level(kFull - x);
        break;
    default:
        return;
    }
    // Reached only by functions that gave a level, since the others have returned. Setting m_bump
    // again during a bump restarts the full time.
    if (feature == kFeatureBump) {
        m_bump = kBumpSeconds;
        const CActionLinks* links = Links();
        if (links && links->manager)
            links->manager->StartTimer(this);
    }
    Write(level);
}

bool CActionTaskDmx::TickTimer(double seconds)
{
    // No bump is running. This also keeps a further tick after the end from writing 0 over a newer
    // level.
    if (m_bump <= 0.0)
        return false;
    // With ticks of 0.4 s the rest goes 0.6, 0.2, -0.2, and the third tick writes the 0. The
    // result is true while the bump still runs.
    m_bump -= seconds;
    if (m_bump > 0.0)
        return true;
    m_bump = 0.0;
    Write(0);
    return false;
}
