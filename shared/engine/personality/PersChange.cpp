/*
 * Holds the four fields of a change-log entry and serves them to macros, to the digest and to XML.
 * A setter drops an equal value; otherwise it stores the new one, marks the entry modified and
 * then notifies. OnMacro sends set commands through these setters and collects the answers to get
 * commands in a batch. ReadXml writes the fields directly instead, so loading neither notifies nor
 * marks anything.
 */
#include "engine/personality/PersChange.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/personality/PersModel.h"
#include "engine/personality/PersonalityXml.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/digest/DigestBuilder.h"
#include "utils/text/XmlAttributeText.h"

#include <tinyxml.h>

namespace
{
// Commands and a notification the vocabulary leaves without a name.
constexpr int32_t kSetNotes = 164;
constexpr uint32_t kDateChanged = 105;
} // namespace

CPersChange::CPersChange(CPersModel* model)
    : CEnginePart(model, EObjectType::PersChange)
    , m_model(model)
{
}

// The values go straight into the fields and the modified mark starts false, so making an entry
// does not by itself mark the model.
CPersChange::CPersChange(CPersModel* model, const std::string& username, const std::string& notes,
                         const CDate& date, const CTime& time)
    : CEnginePart(model, EObjectType::PersChange)
    , m_username(username)
    , m_notes(notes)
    , m_date(date)
    , m_time(time)
    , m_model(model)
{
}

CPersChange::~CPersChange() = default;

void CPersChange::SendNotify(uint32_t notification)
{
    CMacro macro(GetObjectType(), ECommand::Notify);
    if (m_model)
    {
        // The model writes its own address first and returns the position where the index of the
        // entry belongs. The index is looked up on every call, so it follows the entry's present
        // place in the list.
        const int next = m_model->FillAddress(macro);
        macro.SetIndex(next, m_model->GetChangeIndex(this));
    }
    macro.SetValue(CArgument::CArgumentOfUnsigned(notification));
    Notify(macro);
}

void CPersChange::MarkModified()
{
    if (!m_modified)
        SetModified(true);
}

void CPersChange::SetUsername(const std::string& text)
{
    if (text == m_username)
        return;
    m_username = text;
    // Marked before the notification goes out, so a receiver that looks at the entry at once
    // already finds it modified.
    MarkModified();
    SendNotify(ENotification::NOTIFY_USER);
}

void CPersChange::SetNotes(const std::string& text)
{
    if (text == m_notes)
        return;
    m_notes = text;
    MarkModified();
    SendNotify(ENotification::NOTIFY_NOTES);
}

void CPersChange::SetDate(const CDate& date)
{
    if (!date.Differs(m_date))
        return;
    m_date = date;
    MarkModified();
    SendNotify(kDateChanged);
}

void CPersChange::SetTime(const CTime& time)
{
    if (time.Equals(m_time))
        return;
    m_time = time;
    MarkModified();
    SendNotify(ENotification::NOTIFY_TIME);
}

void CPersChange::SetModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    // Only a newly set mark goes up to the model. Clearing ends here, and the next edit then
    // reports to the model again.
    if (modified && m_model)
        m_model->SetModified(true);
}

void CPersChange::OnMacro(const CMacro& macro)
{
    CMacroBatch batch;
    // An answer is a copy of the request with the value filled in, so it keeps the command and the
    // address the request came with.
    auto reply = [&](const CArgument& value) {
        CMacro answer = macro;
        answer.SetValue(value);
        batch.Add(answer);
    };
    const CArgument value = macro.GetValue();
    switch (macro.GetCommand())
    {
    case ECommand::SetUser:
        SetUsername(value.GetString());
        break;
    case ECommand::GetUser:
        reply(CArgument::CArgumentOfString(m_username));
        break;
    case ECommand::ccGetNotes:
        reply(CArgument::CArgumentOfString(m_notes));
        break;
    case kSetNotes:
        SetNotes(value.GetString());
        break;
    case ECommand::ccGetDate:
        reply(CArgument::CArgumentOfDate(m_date));
        break;
    case ECommand::ccSetDate:
        SetDate(value.GetDate());
        break;
    case ECommand::ccDigest:
        reply(CArgument::CArgumentOfDigest(GetDigest()));
        break;
    case ECommand::ccGetTime:
        reply(CArgument::CArgumentOfTime(m_time));
        break;
    case ECommand::ccSetTime:
        SetTime(value.GetClockTime());
        break;
    // Date and time travel in the two values of a single answer.
    case ECommand::ccGetDateTime: {
        CMacro answer = macro;
        answer.SetValue(CArgument::CArgumentOfDate(m_date));
        answer.SetValue2(CArgument::CArgumentOfTime(m_time));
        batch.Add(answer);
        break;
    }
    default:
        break;
    }
    // Set commands leave the batch empty, since their setters notify by themselves; then nothing
    // is sent here. The same goes for commands without a case.
    if (batch.GetCount() > 0)
        SendBatch(batch);
}

// Only the stored content counts: the model and the modified mark stay out, so saving or clearing
// the mark does not alter the result.
CDigest CPersChange::ComputeDigest()
{
    CDigestBuilder builder;
    builder.AddString(m_username);
    builder.AddString(m_notes);
    builder.AddDate(m_date);
    builder.AddTime(m_time);
    return builder.GetDigest();
}

void CPersChange::ReadXml(const TiXmlElement* element)
{
    if (!element)
        return;
    std::string text;
    // Zero means the attribute was found; with another result the field keeps its value.
    if (QueryXmlAttributeText(element, PersXml::kUsername, text) == 0)
        m_username = text;
    if (QueryXmlAttributeText(element, PersXml::kNotes, text) == 0)
        m_notes = text;
    if (QueryXmlAttributeText(element, PersXml::kDate, text) == 0)
    {
        // Parsed into a fresh date, so nothing of the old field enters the result.
        CDate date;
        date.ParseText(text);
        if (date.Differs(m_date))
            m_date = date;
    }
    if (QueryXmlAttributeText(element, PersXml::kTime, text) == 0)
    {
        CTime time;
        time.ParseText(text);
        if (!time.Equals(m_time))
            m_time = time;
    }
}

void CPersChange::WriteXml(TiXmlElement* parent) const
{
    if (!parent)
        return;
    auto* element = new TiXmlElement(PersXml::kChange);
    element->SetAttribute(PersXml::kUsername, m_username);
    element->SetAttribute(PersXml::kNotes, m_notes);
    element->SetAttribute(PersXml::kDate, m_date.ToText());
    element->SetAttribute(PersXml::kTime, m_time.ToStorageText());
    // The parent takes over the new element and deletes it with its other children.
    parent->LinkEndChild(element);
}
