/*
 * Fills a default-constructed item field by field; every field is assigned, so none of the
 * defaults survives the call.
 */
#include "engine/network/OscItem.h"

COscItem COscItem::COscItemOf(const CTime& time, const CIpAddress& address, const std::string& text,
                              std::int32_t number, const CArgument& argument)
{
    COscItem item;
    item.m_time = time;
    item.m_address = address;
    item.m_text = text;
    item.m_number = number;
    item.m_argument = argument;
    return item;
}
