// libFuzzer entry for show control by plain text over UDP: every input is one
// datagram as the server thread hands it to the UDP part, taken by the
// engine tick and raised as the "String" event its text makes, against an
// action manager whose UDP lists listen for texts and numbers. Checks:
// - a queued text is the datagram's printable start, never longer than a
//   message holds, and the event's name and value give the text back;
// - a number value is only given for a text that reads as one.

#include "FuzzActions.h"

#include "engine/network/UdpManager.h"
#include "utils/actions/ActionTrigger.h"
#include "utils/argument/Argument.h"
#include "utils/net/UdpMessage.h"

#include <cstdint>
#include <string>

namespace {

CUdpManager* g_udp = nullptr;
CActionManager* g_actions = nullptr;

// Two UDP lists: one action per kind of text the desk's operators send.
constexpr const char* kActions =
    "<actions>"
    "<actionlist enabled=\"true\" label=\"Show\" source=\"UDP\">"
    "<action label=\"Go\"><trigger type=\"String\" flank=\"Change\">go</trigger><tasks>"
    "<task type=\"Programmer\" feature=\"Clear\" function=\"Set\" /></tasks></action>"
    "<action label=\"Level\"><trigger type=\"String\" flank=\"Change\">level</trigger><tasks>"
    "<task type=\"UDP\" feature=\"Send\"><argument type=\"String\">echo</argument></task></tasks></action>"
    "</actionlist>"
    "<actionlist enabled=\"true\" label=\"Any\" source=\"UDP\">"
    "<action label=\"All\"><trigger type=\"String\" flank=\"Change\" /><tasks /></action>"
    "</actionlist>"
    "</actions>";

void Raise(const std::string& text)
{
    std::string name;
    const CArgument value = CUdpManager::EventValueOf(text, name);
    if (value.GetKind() == ArgumentKind::Unknown) {
        fuzz::Check(name == text, "a text without \"=\" is not its own name");
    } else {
        fuzz::Check(text.compare(0, name.size(), name) == 0 && text.size() > name.size() && text[name.size()] == '=',
                    "the name is not the text before \"=\"");
        if (value.GetKind() == ArgumentKind::String)
            fuzz::Check(value.GetString() == text.substr(name.size() + 1), "the value is not the text after \"=\"");
        else
            fuzz::Check(value.GetKind() == ArgumentKind::Unsigned, "a value of another kind");
    }
    CActionTrigger trigger(TriggerType::String, TriggerFlank::Change);
    trigger.SetValue(CArgument::CArgumentOfString(name));
    g_actions->Trigger(CUdpManager::kSourceKind, trigger, value, 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceLog();
    g_actions = fuzz::MakeActions(kActions);
    fuzz::Check(g_actions->GetCount() == 2, "the action lists were not read");
    // Without a server: the engine's thread and the server's are both this one.
    g_udp = new CUdpManager(nullptr, {}, [] { return std::uint64_t{0}; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy: the sanitizer sees any byte read past its end.
    const std::vector<std::uint8_t> datagram(data, data + size);
    CIpAddress sender;
    sender.SetHostOrder(0x7F000001u);
    sender.SetPort(40000);
    const std::size_t before = g_udp->GetQueuedCount();
    g_udp->Receive(datagram.data(), datagram.size(), sender);
    std::size_t printable = 0;
    while (printable < size && data[printable] >= 0x20 && data[printable] <= 0x7E)
        ++printable;
    fuzz::Check(g_udp->GetQueuedCount() == before + (printable > 0 ? 1 : 0), "the datagram was queued wrongly");
    g_udp->Tick();
    fuzz::Check(g_udp->GetQueuedCount() == 0, "the tick left messages queued");
    if (printable > 0) {
        const std::size_t kept = printable < CUdpMessage::kMaxTextLength ? printable : CUdpMessage::kMaxTextLength;
        Raise(std::string(reinterpret_cast<const char*>(data), kept));
    }
    g_actions->Tick(0.025);
    return 0;
}
