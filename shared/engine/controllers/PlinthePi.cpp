/*
 * Queues four identity requests and sets the serial number before starting the worker, which the
 * destructor stops.
 */
#include "engine/controllers/PlinthePi.h"

namespace {
constexpr std::uint32_t kGetMac = 0;
constexpr std::uint32_t kGetVersionFirmware = 9;
constexpr std::uint32_t kGetVersionPcb = 10;
constexpr std::uint32_t kGetLabel = 17;
} // namespace

CPlinthePi::CPlinthePi(CVessaOwner* owner, const CIpAddress& address)
    : CVessaTester(owner, address, 13)
{
    // The requests go in ahead of StartWorker, so they are already waiting when it runs.
    for (std::uint32_t command : {kGetMac, kGetVersionFirmware, kGetVersionPcb, kGetLabel})
        QueueRequest(CVessaMessage(command));
    SetSerial(1);
    StartWorker("PlinthePiThread");
}

CPlinthePi::~CPlinthePi()
{
    StopWorker();
}
