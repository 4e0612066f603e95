/*
 * Owns an ordered list of colours, hands out free labels and passes macros on to single colours.
 * Adding and removing follow one pattern: change the list and rebuild the manager's label index
 * under the exclusive lock, then notify once it is released. The free-label search keeps its
 * progress between calls, which holds only while colours are appended; renaming or removing one
 * resets it.
 */
#include "engine/libraries/ColourLibrary.h"

#include "engine/Macro.h"
#include "engine/libraries/ColourManager.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "utils/argument/Argument.h"
#include "utils/text/CompareNoCase.h"

#include <cstdio>
#include <mutex>
#include <string_view>
#include <unordered_set>

namespace {

std::unique_lock<std::shared_mutex> LockAlone(CColourManager* manager)
{
    // Without a manager the returned lock owns nothing, so callers need no separate path.
    return manager ? std::unique_lock<std::shared_mutex>(manager->GetMutex()) : std::unique_lock<std::shared_mutex>();
}

} // namespace

CColourLibrary::CColourLibrary(CColourManager* manager, const std::string& label, bool palette)
    : CEnginePart(manager, EObjectType::ColourLibrary)
    , m_manager(manager)
    , m_label(label)
    , m_palette(palette)
{
}

CColourLibrary::~CColourLibrary()
{
    while (!m_colours.empty())
        m_colours.pop_back();
    // Asks the manager for the position, so the manager must outlive the library; one already off
    // the list reports -1.
    SendNotification(NOTIFY_RELEASE);
}

int CColourLibrary::GetIndex() const
{
    return m_manager ? m_manager->GetLibraryIndex(this) : -1;
}

int CColourLibrary::GetColourIndex(const CColourItem* colour) const
{
    for (size_t index = 0; index < m_colours.size(); ++index)
        if (m_colours[index].get() == colour)
            return static_cast<int>(index);
    return -1;
}

CColourItem* CColourLibrary::FindColour(const std::string& label) const
{
    // The mutex is not recursive, so a thread that already holds it must not call this.
    std::shared_lock<std::shared_mutex> lock;
    if (m_manager)
        lock = std::shared_lock<std::shared_mutex>(m_manager->GetMutex());
    for (const auto& colour : m_colours)
        if (CompareNoCase(colour->GetLabel(), label) == 0)
            return colour.get();
    return nullptr;
}

namespace {

// The number a label takes from the free labels: k when it reads as
// "Colour %02i" of k, ignoring letter case; else 0.
std::size_t LabelNumber(std::string_view label)
{
    // "colour 07" gives 7 and "Colour 12" gives 12, while "Colour 1", "Colour 007" and "Colour 00"
    // give 0. The upper length limit allows nine digits, so the highest number, 999999999, still
    // fits an int.
    const std::string_view kWord = "Colour ";
    if (label.size() < kWord.size() + 2 || label.size() > kWord.size() + 9 ||
        CompareNoCase(label.substr(0, kWord.size()), kWord) != 0)
        return 0;
    const std::string_view digits = label.substr(kWord.size());
    if (digits.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    // Two digits at least, and a leading zero only before a single one.
    if (digits[0] == '0' && (digits.size() != 2 || digits[1] == '0'))
        return 0;
    std::size_t number = 0;
    for (const char digit : digits)
        number = number * 10 + std::size_t(digit - '0');
    return number;
}

} // namespace

std::string CColourLibrary::MakeColourLabel() const
{
    // The numbers taken are gathered as colours are appended, so that a file
    // of many unlabelled colours, which asks for a label per colour, is not
    // compared number by number with every label each time (that made such
    // a file take seconds to read). While colours are only appended the
    // first free number only grows.
    if (m_labelsSeen > m_colours.size())
        ForgetLabels();
    // Resumes after the last label seen; labels that take no number return 0 and are not stored.
    for (; m_labelsSeen < m_colours.size(); ++m_labelsSeen)
        if (const std::size_t number = LabelNumber(m_colours[m_labelsSeen]->GetLabel()))
            m_numbersTaken.insert(number);
    // With "Colour 01", "Red" and "colour 03" the set is {1, 3}, so the search stops at 2 and
    // gives "Colour 02". Once that is appended, the next call gives "Colour 04".
    while (m_numbersTaken.count(m_firstFree))
        ++m_firstFree;
    char label[32];
    std::snprintf(label, sizeof label, "%s %02i", "Colour", int(m_firstFree));
    return label;
}

void CColourLibrary::ForgetLabels() const
{
    m_numbersTaken.clear();
    m_labelsSeen = 0;
    m_firstFree = 1;
}

CColourItem* CColourLibrary::AddColour(const std::string& label, const CColourRgba& colour, bool quiet)
{
    // Built before the lock is taken, so that the mutex covers only the append and the index.
    auto item = std::make_unique<CColourItem>(this, label.empty() ? MakeColourLabel() : label, colour);
    CColourItem* added = item.get();
    {
        auto lock = LockAlone(m_manager);
        m_colours.push_back(std::move(item));
        // Has to follow the append to include the new colour. During a load it returns at once,
        // and the index is built at the end.
        if (m_manager)
            m_manager->Reindex();
    }
    if (!quiet)
        SendNotification(NOTIFY_LIST);
    return added;
}

void CColourLibrary::RemoveColour(CColourItem* colour)
{
    // A null pointer or a colour of another library is not found and ends the call here.
    const int index = GetColourIndex(colour);
    if (index < 0)
        return;
    // Later colours move down one position and a number may become free, so what was gathered no
    // longer fits.
    ForgetLabels();
    std::unique_ptr<CColourItem> removed;
    {
        auto lock = LockAlone(m_manager);
        removed = std::move(m_colours[static_cast<size_t>(index)]);
        m_colours.erase(m_colours.begin() + index);
        if (m_manager)
            m_manager->Reindex();
    }
    // The colour is deleted with the mutex released and before the notification, so listeners hear
    // of the removal when it is complete.
    removed.reset();
    SendNotification(NOTIFY_LIST);
}

void CColourLibrary::SendNotification(uint32_t number)
{
    CMacro macro(GetObjectType(), ECommand::Notify);
    macro.SetIndex0(GetIndex());
    macro.SetValue(CArgument::CArgumentOfUnsigned(number));
    Notify(macro);
}

void CColourLibrary::OnMacro(const CMacro& macro)
{
    if (macro.GetObjectType() == EObjectType::Colour) {
        const int index = macro.GetIndex1();
        // An index outside the list is dropped without a reply.
        if (index >= 0 && static_cast<size_t>(index) < m_colours.size())
            m_colours[static_cast<size_t>(index)]->OnMacro(macro);
        return;
    }

    switch (macro.GetCommand()) {
    case ECommand::GetCount:
        Reply(macro, CArgument::CArgumentOfUnsigned(static_cast<uint32_t>(m_colours.size())));
        break;
    case ECommand::GetLabel:
        Reply(macro, CArgument::CArgumentOfString(m_label));
        break;
    case ECommand::Add:
        AddColour(std::string(), CColourRgba(0, 0, 0, 255), false);
        break;
    case ECommand::Remove: {
        const CArgument value = macro.GetValue();
        CColourItem* colour = nullptr;
        // An unsigned value is a position and a string is a label. Another kind, a position past
        // the end or an unknown label removes nothing.
        if (value.GetKind() == ArgumentKind::Unsigned) {
            const uint32_t position = value.GetUnsigned();
            if (position < m_colours.size())
                colour = m_colours[position].get();
        } else if (value.GetKind() == ArgumentKind::String) {
            colour = FindColour(value.GetString());
        }
        if (colour)
            RemoveColour(colour);
        break;
    }
    default:
        break;
    }
}
