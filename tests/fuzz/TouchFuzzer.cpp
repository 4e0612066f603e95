// libFuzzer entry for the touch-panel input: every input is one datagram as
// the server thread reads it (up to its first zero byte; 2048 bytes or more
// are dropped before reading), answered from the snapshot of touch-panel
// lists the engine tick published, then the engine tick hands the values
// it queued to their actions. Checks:
// - a reply fits the datagram it is sent in and begins with a word the
//   panels know;
// - a request that is not a touch-panel word or the identify probe gets no
//   reply.

#include "FuzzActions.h"

#include "engine/network/TouchManager.h"

#include <cstdint>
#include <cstring>
#include <strings.h>
#include <string>

namespace {

CTouchManager* g_touch = nullptr;
CActionManager* g_actions = nullptr;

// Two touch-panel lists with pages and actions of each type, and a list of
// another source that the panels never see.
constexpr const char* kActions =
    "<actions>"
    "<actionlist enabled=\"true\" label=\"Panel\" source=\"Touch Screen\">"
    "<pages><page>Main</page><page>Second %s %n</page></pages>"
    "<action label=\"Go %n\" colour=\"0xFF0010\" confirm=\"true\" type=\"Button\"><trigger flank=\"Change\" />"
    "<tasks><task type=\"Programmer\" feature=\"Clear\" function=\"Set\" /></tasks></action>"
    "<action label=\"Level\" type=\"Fader\"><trigger type=\"Unsigned\" flank=\"Change\" /><tasks /></action>"
    "<action label=\"Dummy\" type=\"Dummy\"><trigger flank=\"Down\" /><tasks /></action>"
    "</actionlist>"
    "<actionlist enabled=\"false\" label=\"Off\" source=\"Touch Screen\">"
    "<action label=\"Hidden\" type=\"Button\"><trigger flank=\"Down\" /><tasks /></action>"
    "</actionlist>"
    "<actionlist enabled=\"true\" label=\"Clock\" source=\"Scheduler\" />"
    "</actions>";

bool BeginsWith(const std::string& text, const char* word)
{
    return text.compare(0, std::strlen(word), word) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::SilenceLog();
    g_actions = fuzz::MakeActions(kActions);
    fuzz::Check(g_actions->GetCountOfKind(CTouchManager::kSourceKind) == 2,
                "the touch-panel lists were not read");
    g_touch = new CTouchManager(nullptr, CTouchManager::Identity{"Stagorin", CVersionNumber(1, 2, 3), "Linux"},
                                [] { return std::uint64_t{0}; });
    // The snapshot is published; the server is not needed, requests are
    // answered on this thread.
    g_touch->Init(g_actions, "127.0.0.1");
    g_touch->Run(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= static_cast<std::size_t>(CBaseUdpServer::kReceiveBufferSize))
        return 0;
    // An exact-size copy: the sanitizer sees any byte read past its end.
    const std::vector<char> datagram(data, data + size);
    // The server thread reads a request up to its first zero byte.
    std::string request;
    if (!datagram.empty())
        request.assign(datagram.data(), strnlen(datagram.data(), datagram.size()));
    CIpAddress sender;
    sender.SetHostOrder(0x7F000001u + (size > 0 ? data[0] : 0u));
    sender.SetPort(40000);
    const std::string reply = g_touch->Answer(request, sender);
    fuzz::Check(reply.size() < static_cast<std::size_t>(CBaseUdpServer::kReceiveBufferSize),
                "the reply does not fit its datagram");
    // The identify probe is answered with the identify text once the
    // server thread has opened its port, which may come while inputs run.
    if (!reply.empty() && strcasecmp(request.c_str(), "quorvix_identify") == 0) {
        fuzz::Check(BeginsWith(reply, "<?xml version=\"1.0\" ?> <quorvix_identify label=\"Stagorin\">"),
                    "an identify reply of another form: " + reply);
    } else if (!reply.empty()) {
        fuzz::Check(BeginsWith(request, "touch") || BeginsWith(request, "action_list_touch") ||
                        BeginsWith(request, "action_touch"),
                    "a reply to a request the panels do not send: " + reply);
        fuzz::Check(BeginsWith(reply, "digest ") || BeginsWith(reply, "get") || BeginsWith(reply, "action_"),
                    "a reply of no known word: " + reply);
    }
    g_touch->Tick();
    g_actions->Tick(0.025);
    return 0;
}
