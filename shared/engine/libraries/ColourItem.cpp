/*
 * Keeps one colour's label and value, changes them under the colour manager's mutex and answers
 * macros about them. Both setters return early on an equal value, store under the exclusive lock
 * and report only after releasing it. A label change also reaches shared state: the library's
 * record of used label numbers and the manager's index by label. Without a manager the lock stays
 * empty and the value is stored all the same.
 */
#include "engine/libraries/ColourItem.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/libraries/ColourLibrary.h"
#include "engine/libraries/ColourManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

#include <mutex>

CColourItem::CColourItem(CColourLibrary* library)
    : CEnginePart(library, EObjectType::Colour)
    , m_library(library)
{
}

CColourItem::CColourItem(CColourLibrary* library, const std::string& label, const CColourRgba& colour)
    : CEnginePart(library, EObjectType::Colour)
    , m_library(library)
    , m_label(label)
    , m_colour(colour)
{
}

CColourItem::~CColourItem() = default;

int CColourItem::GetIndex() const
{
    return m_library ? m_library->GetColourIndex(this) : -1;
}

void CColourItem::SetLabel(const std::string& label, bool quiet)
{
    if (label == m_label)
        return;
    {
        CColourManager* manager = m_library ? m_library->GetManager() : nullptr;
        std::unique_lock<std::shared_mutex> lock;
        if (manager)
            lock = std::unique_lock<std::shared_mutex>(manager->GetMutex());
        m_label = label;
        // The old label may have been "Colour 05", whose number 5 is now free again.
        if (m_library)
            m_library->ForgetLabels();
        // Done under the lock that covers the label change; Reindex relies on that lock and takes
        // none itself.
        if (manager)
            manager->Reindex();
    }
    if (!quiet)
        EmitIndexed2(m_library ? m_library->GetIndex() : -1, GetIndex(), ECommand::GetLabel,
                     CArgument::CArgumentOfString(m_label));
}

void CColourItem::SetColour(const CColourRgba& colour, bool quiet)
{
    if (colour == m_colour)
        return;
    {
        CColourManager* manager = m_library ? m_library->GetManager() : nullptr;
        std::unique_lock<std::shared_mutex> lock;
        if (manager)
            lock = std::unique_lock<std::shared_mutex>(manager->GetMutex());
        // No reindex is needed, since the index holds pointers to the items and lookups read the
        // new colour through them.
        m_colour = colour;
    }
    if (!quiet)
        EmitIndexed2(m_library ? m_library->GetIndex() : -1, GetIndex(), ECommand::GetColour,
                     CArgument::CArgumentOfColourRgba(m_colour));
}

void CColourItem::OnMacro(const CMacro& macro)
{
    switch (macro.GetCommand()) {
    case ECommand::GetLabel:
        Reply(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::SetLabel:
        SetLabel(macro.GetValue().GetString(), false);
        break;
    case ECommand::GetColour:
        Reply(macro, CArgument::CArgumentOfColourRgba(m_colour));
        break;
    case ECommand::SetColour:
        SetColour(CColourRgba::CColourRgbaOfColourValue(macro.GetValue().GetColourAt(0)), false);
        break;
    case ECommand::GetValue: {
        // One answer carries both: the colour as its first value, the label as its second.
        CMacro answer = macro;
        answer.ClearValues();
        answer.SetValue(CArgument::CArgumentOfColourRgba(m_colour));
        answer.SetValue2(CArgument::CArgumentOfString(m_label));
        CMacroBatch batch;
        batch.Add(answer);
        SendBatch(batch);
        break;
    }
    default:
        break;
    }
}
