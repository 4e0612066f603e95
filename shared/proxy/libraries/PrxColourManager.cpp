/*
 * Receives the colour macros from the hub and sends the resulting requests back as one batch.
 * Macros for libraries and colours go to the library at index 0, while those for the manager
 * itself are handled here. Filling an empty mirror takes three rounds of request and reply: the
 * number of libraries, then each library's count and label, then each colour's value. Libraries
 * are known by position alone, so each count reply makes them all ask again.
 */
#include "proxy/libraries/PrxColourManager.h"

#include "engine/Macro.h"
#include "engine/MacroBatch.h"
#include "engine/vocabulary/Command.h"
#include "engine/vocabulary/Notification.h"
#include "engine/vocabulary/ObjectType.h"
#include "proxy/Proxy.h"
#include "utils/argument/Argument.h"
#include "utils/text/CompareNoCase.h"

CMacro MakeColourRequest(const CMacro& received, int32_t command)
{
    CMacro request = received;
    // Without this the notification number would travel along as a value of the request.
    request.ClearValues();
    request.SetCommand(command);
    return request;
}

CPrxColourManager::CPrxColourManager(CProxy* hub)
    : m_hub(hub)
{
}

CPrxColourManager::~CPrxColourManager()
{
    // Sent while the library mirrors still exist, so observers can let go of them before they are
    // deleted.
    Notify(NOTIFY_RELEASE);
    while (!m_libraries.empty())
        m_libraries.pop_back();
}

void CPrxColourManager::Send(const CMacroBatch& batch)
{
    if (m_hub)
        m_hub->Send(batch);
}

CPrxColourLibrary* CPrxColourManager::GetLibrary(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_libraries.size() ? m_libraries[size_t(index)].get()
                                                                           : nullptr;
}

int CPrxColourManager::GetLibraryIndex(const CPrxColourLibrary* library) const
{
    for (size_t index = 0; index < m_libraries.size(); ++index)
        if (m_libraries[index].get() == library)
            return static_cast<int>(index);
    return -1;
}

CPrxColourLibrary* CPrxColourManager::FindLibrary(const std::string& label) const
{
    for (const auto& library : m_libraries)
        if (CompareNoCase(library->GetLabel(), label) == 0)
            return library.get();
    return nullptr;
}

void CPrxColourManager::Receive(const CMacro& macro)
{
    CMacroBatch requests;
    const int32_t type = macro.GetObjectType();
    if (type == EObjectType::ColourLibrary || type == EObjectType::Colour) {
        // A library index outside the list gives null and the macro is dropped without a request.
        if (CPrxColourLibrary* library = GetLibrary(macro.GetIndex0()))
            library->Handle(macro, requests);
    } else if (type == EObjectType::ColourManager) {
        switch (macro.GetCommand()) {
        case ECommand::Notify: {
            const uint32_t number = macro.GetValue().GetUnsigned();
            // Whatever else the notification reports, the answer is to ask for the count, whose
            // reply then refreshes the libraries.
            if (number != NOTIFY_MODIFIED && number != NOTIFY_RELEASE)
                requests.Add(MakeColourRequest(macro, ECommand::GetCount));
            break;
        }
        case ECommand::GetCount:
            ApplyCount(macro, macro.GetValue().GetUnsigned(), requests);
            break;
        default:
            break;
        }
    }
    // One macro leads to at most one send, however many libraries added requests; an empty batch
    // is not sent.
    if (requests.GetCount() > 0)
        Send(requests);
}

void CPrxColourManager::ApplyCount(const CMacro&, uint32_t count, CMacroBatch& requests)
{
    const size_t before = m_libraries.size();
    // A count that falls takes the first mirrors: the others move up and are
    // asked again below, so they take the values of their new positions.
    while (m_libraries.size() > count)
        m_libraries.erase(m_libraries.begin());
    while (m_libraries.size() < count)
        m_libraries.push_back(std::make_unique<CPrxColourLibrary>(this));

    // Each library handles a made-up notification as if the engine had sent it. The value 0 makes
    // it ask for both count and label, so a count of 3 puts six requests in the batch.
    for (size_t index = 0; index < m_libraries.size(); ++index) {
        CMacro refresh(EObjectType::ColourLibrary, ECommand::Notify);
        refresh.SetIndex0(static_cast<int32_t>(index));
        refresh.SetValue(CArgument::CArgumentOfUnsigned(0));
        m_libraries[index]->Handle(refresh, requests);
    }
    // The same count again refreshes the contents but does not announce a new list. The requests
    // gathered above have not been sent yet when observers are called.
    if (m_libraries.size() != before)
        Notify(NOTIFY_LIST);
}
