/*
 * Holds one attribute and its value for a palette stream and passes each edit on to whatever
 * follows it. SetValue and SetAttribute ignore an equal input; otherwise they store it, apply the
 * rotation range, tell the programmer, report and set the modified mark, in that order. The
 * programmer and the full address are found by climbing from the stream to its palette and
 * manager, so the stream must outlive the change.
 */
#include "engine/palettes/PaletteChange.h"

#include "engine/Macro.h"
#include "engine/palettes/Palette.h"
#include "engine/palettes/PaletteManager.h"
#include "engine/palettes/PaletteStream.h"
#include "engine/programmer/Programmer.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/fixtures/AttributeFeatures.h"
#include "utils/text/XmlAttributeText.h"

#include <tinyxml.h>

namespace {

bool IsGoboSelection(uint32_t attribute)
{
    return attribute == Feature::Gobo1 || attribute == Feature::Gobo2 || attribute == Feature::Gobo3;
}

} // namespace

CPaletteChange::CPaletteChange(CPaletteStream* stream, uint32_t attribute)
    : CEnginePart(stream, EObjectType::PaletteChange), CBaseChange(attribute), m_stream(stream)
{
}

CPaletteChange::~CPaletteChange()
{
    // The programmer is told while this object is still whole, so its value can still be read;
    // afterwards the programmer must not keep a pointer to it.
    Notify(NOTIFY_RELEASE);
    CPalette* palette = m_stream ? m_stream->GetPalette() : nullptr;
    CPaletteManager* manager = palette ? palette->GetManager() : nullptr;
    if (CProgrammer* programmer = manager ? manager->GetProgrammer() : nullptr)
        programmer->ForgetPaletteChange(this);
}

void CPaletteChange::TellProgrammer()
{
    CPalette* palette = m_stream ? m_stream->GetPalette() : nullptr;
    CPaletteManager* manager = palette ? palette->GetManager() : nullptr;
    if (CProgrammer* programmer = manager ? manager->GetProgrammer() : nullptr)
        programmer->PaletteChangeMoved(this);
}

int32_t CPaletteChange::GetPaletteIndex() const
{
    return m_stream ? m_stream->GetPaletteIndex() : -1;
}

int32_t CPaletteChange::GetIndex() const
{
    // Looked up in the stream each time, as removing or inserting a neighbour shifts the position.
    return m_stream ? m_stream->IndexOf(this) : -1;
}

void CPaletteChange::Notify(uint32_t number)
{
    CMacro macro(EObjectType::PaletteChange, ECommand::Notify);
    // The change at position 0 of stream 2 in palette 4 reports as 4, 2, 0. A level that is
    // missing or no longer listed gives -1.
    macro.SetIndex0(GetPaletteIndex());
    macro.SetIndex1(m_stream ? m_stream->GetIndex() : -1);
    macro.SetIndex2(GetIndex());
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    CEnginePart::Notify(macro);
}

void CPaletteChange::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::GetAttribute:
        Reply(macro, CArgument::CArgumentOfUnsigned(m_attribute));
        break;
    case ECommand::GetArgument:
        Reply(macro, m_value);
        break;
    case ECommand::ccSetArgument:
        SetValue(macro.GetValue());
        break;
    default:
        break;
    }
}

void CPaletteChange::SetValue(const CArgument& value)
{
    if (!CArgument::Differs(value, m_value))
        return;
    // A fresh copy: nothing of an earlier value's other kinds stays behind.
    m_value.CopyFrom(value);
    // A gobo named by its text finds the same gobo on any wheel; a number
    // without a text keeps its kind, or the slot it selects would be lost.
    if (IsGoboSelection(m_attribute) && !value.GetString().empty()) {
        m_value.SetKind(ArgumentKind::String);
        m_value.AssignString(value.GetString());
    }
    // Has to come before the programmer is told, since the changes that follow this one take the
    // value from here.
    ApplyRotationRange();
    TellProgrammer();
    Notify(NOTIFY_ARGUMENT);
    m_modified = true;
}

void CPaletteChange::SetAttribute(uint32_t attribute)
{
    if (attribute == m_attribute)
        return;
    m_attribute = attribute;
    // The value is kept when the attribute changes, so it has to be fitted again to the range of
    // the new one.
    ApplyRotationRange();
    TellProgrammer();
    Notify(NOTIFY_POSITION);
    m_modified = true;
}

void CPaletteChange::WriteXml(TiXmlElement& element)
{
    // Written by name and not by number; ReadXml turns the name back with FeatureFromName.
    element.SetAttribute("attribute", FeatureName(m_attribute));
    m_value.WriteXml(&element);
    m_modified = false;
}

void CPaletteChange::ReadXml(const TiXmlNode& node)
{
    const TiXmlElement* element = node.ToElement();
    if (!element)
        return;
    std::string text;
    // The attribute is read before the value because the rotation range depends on it. Without the
    // XML attribute, the one given at construction stays.
    if (QueryXmlAttributeText(element, "attribute", text) == 0) {
        m_attribute = FeatureFromName(text);
        ApplyRotationRange();
    }
    for (const TiXmlElement* child = element->FirstChildElement("argument"); child;
         child = child->NextSiblingElement("argument")) {
        m_value.ReadXml(child);
        ApplyRotationRange();
    }
    // Programmer changes may already follow this one, so they get the loaded value even though
    // nothing is reported.
    TellProgrammer();
}
