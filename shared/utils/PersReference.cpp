/*
 * Clears and compares a reference by its four pointers alone, never following them, and builds the
 * text form purely from labels its caller passes in.
 */
#include "utils/PersReference.h"

void CPersReference::Clear()
{
    m_manufacturer = nullptr;
    m_model = nullptr;
    m_mode = nullptr;
    m_sub = nullptr;
}

bool CPersReference::Differs(const CPersReference& other) const
{
    return m_manufacturer != other.m_manufacturer || m_model != other.m_model || m_mode != other.m_mode ||
           m_sub != other.m_sub;
}

std::string CPersReference::FormatText(const std::string* manufacturer, const std::string* model,
                                       const std::string* mode, int subIndex)
{
    std::string text;
    if (manufacturer != nullptr)
        text += '"' + *manufacturer + '"';
    if (model != nullptr)
        text += " \"" + *model + '"';
    // Labels A and B without a mode and with index -1 give "A" "B" "-" "-1".
    text += mode != nullptr ? " \"" + *mode + '"' : std::string(" \"-\"");
    text += " \"" + std::to_string(subIndex) + '"';
    return text;
}
