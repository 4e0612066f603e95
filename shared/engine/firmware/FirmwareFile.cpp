/*
 * Reads the description inside one firmware file and answers macros asking for it. The file is
 * read once, on construction; later answers come from the stored fields and never touch the disk.
 * Answers and the notice sent on destruction go out through the library, which therefore has to
 * outlive its files.
 */
#include "engine/firmware/FirmwareFile.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/controllers/BaseVessa.h"
#include "engine/firmware/FirmwareLibrary.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"

#include <tinyxml.h>

#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

bool IsLeapYear(std::uint32_t year)
{
    // 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::uint32_t DaysInMonth(std::uint32_t year, std::uint32_t month)
{
    static constexpr std::uint32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table; ParseDate checks that first.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

} // namespace

CFirmwareFile::CFirmwareFile(CFirmwareLibrary* library, const std::string& path)
    : m_library(library)
{
    m_path = path;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        const auto size = std::filesystem::file_size(path, error);
        // On an error file_size returns the largest value of its type, so 0 is stored instead.
        m_size = error ? 0 : static_cast<std::uint32_t>(size);
        ReadDescriptor();
    }
}

CFirmwareFile::~CFirmwareFile()
{
    if (!m_library)
        return;
    CMacro macro(EObjectType::Firmware, ECommand::Notify);
    macro.SetIndex0(m_library->IndexOf(this));
    macro.SetValue(CArgument::CArgumentOfUnsigned(NOTIFY_RELEASE));
    m_library->Notify(macro);
}

void CFirmwareFile::ReadDescriptor()
{
    TiXmlDocument document;
    if (!document.LoadFile(m_path.c_str()))
        return;
    const TiXmlNode* node = document.FirstChild("firmware");
    const TiXmlElement* element = node ? node->ToElement() : nullptr;
    if (!element)
        return;
    if (const char* device = element->Attribute("device"))
        m_device = CBaseVessa::ModelOfName(device);
    if (const char* version = element->Attribute("version"))
        m_version.Parse(version);
    // The result can be ignored: a date that is refused leaves m_date without a calendar date.
    if (const char* date = element->Attribute("date"))
        ParseDate(date, m_date);
}

bool CFirmwareFile::ParseDate(const std::string& text, CDate& date)
{
    // Exactly eight digits are required before anything is converted, so neither substr nor stoul
    // below can throw.
    if (text.size() != 8)
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    const auto year = static_cast<std::uint32_t>(std::stoul(text.substr(0, 4)));
    const auto month = static_cast<std::uint32_t>(std::stoul(text.substr(4, 2)));
    const auto day = static_cast<std::uint32_t>(std::stoul(text.substr(6, 2)));
    // The month is tested before the day so that DaysInMonth gets a valid one. "20240229" passes,
    // while "20230229" fails because that February has 28 days.
    if (year < 1400 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    date = CDate(static_cast<int>(year), month, day);
    return true;
}

bool CFirmwareFile::IsBefore(const CFirmwareFile* a, const CFirmwareFile* b)
{
    if (a->m_device != b->m_device)
        return a->m_device < b->m_device;
    // The greater version counts as smaller here, which puts the newest first within a model.
    return CVersionNumber::IsGreaterThan(a->m_version, b->m_version);
}

void CFirmwareFile::OnMacro(const CMacro& macro)
{
    CArgument value;
    switch (macro.GetCommand()) {
    case ECommand::ccGetDate:
        value = CArgument::CArgumentOfDate(m_date);
        break;
    case ECommand::ccGetSize:
        value = CArgument::CArgumentOfUnsigned(m_size);
        break;
    case ECommand::ccGetType:
        value = CArgument::CArgumentOfUnsigned(static_cast<std::uint32_t>(m_device));
        break;
    case ECommand::ccGetPath:
        value = CArgument::CArgumentOfPath(m_path);
        break;
    case ECommand::ccGetVersion:
        value = CArgument::CArgumentOfVersion(m_version);
        break;
    default:
        return;
    }
    // The answer is a copy of the request with only the value replaced, so it keeps the command
    // and the index it was asked with. Other commands have already returned without an answer.
    CMacro answer = macro;
    answer.SetValue(value);
    CMacroBatch batch;
    batch.Add(std::move(answer));
    m_library->SendBatch(batch);
}
