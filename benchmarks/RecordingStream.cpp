// The recording stream of the controllers' memories: one frame of 2,048
// channels, every one changed, encoded by the live recording (goal: at most
// 10 µs), beside copying the same frame; and the check of a 24 MiB stream
// (goal: at most 50 ms), beside a plain sum of its bytes.
#include "engine/controllers/RecordingEncoder.h"
#include "engine/controllers/RecordingStream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

using Mask = CRecordingEncoder::CChannelMask;

constexpr std::size_t kPorts = 4;
constexpr std::size_t kChannels = kPorts * 512;

// Two outputs that differ in every channel, with values of every kind
// (zeros, escaped bytes, runs of plain values).
std::vector<std::uint8_t> Output(int which)
{
    std::vector<std::uint8_t> output(kChannels);
    for (std::size_t i = 0; i < kChannels; ++i)
        output[i] = static_cast<std::uint8_t>(which == 0 ? i * 7 + 1 : i * 7 + 2);
    return output;
}

std::vector<Mask> AllSlots()
{
    Mask mask;
    mask.fill(~std::uint64_t{0});
    return std::vector<Mask>(kPorts, mask);
}

void EncodeFullyChangedFrame(benchmark::State& state)
{
    const std::vector<std::uint8_t> outputs[2] = {Output(0), Output(1)};
    const std::vector<Mask> masks = AllSlots();
    CRecordingEncoder encoder(kPorts);
    encoder.BeginRecording(0, 1);
    std::size_t frame = 0;
    for (auto _ : state) {
        encoder.AddRecordingFrame(masks.data(), outputs[frame & 1].data());
        // A memory's queue is sent away as it fills; here it is emptied
        // every 64 frames, its cost spread over them.
        if (++frame % 64 == 0)
            encoder.BeginRecording(0, 1);
    }
    state.counters["bytes/frame"] = 0;
    encoder.BeginRecording(0, 1);
    encoder.AddRecordingFrame(masks.data(), outputs[0].data());
    state.counters["bytes/frame"] = static_cast<double>(encoder.GetPendingRecordingBytes());
}
BENCHMARK(EncodeFullyChangedFrame)->Unit(benchmark::kMicrosecond);

void CopyFrame(benchmark::State& state)
{
    const std::vector<std::uint8_t> output = Output(0);
    std::vector<std::uint8_t> copy(kChannels);
    for (auto _ : state) {
        std::memcpy(copy.data(), output.data(), kChannels);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyFrame)->Unit(benchmark::kMicrosecond);

// About 24 MiB of frames in which a quarter of the channels move.
const std::vector<std::uint8_t>& BigStream(std::uint32_t& frames)
{
    static std::uint32_t count = 0;
    static const std::vector<std::uint8_t> stream = [] {
        const std::vector<Mask> masks = AllSlots();
        CRecordingEncoder encoder(kPorts);
        encoder.BeginRecording(0, 1);
        std::vector<std::uint8_t> output(kChannels, 0);
        std::uint32_t seed = 1;
        while (encoder.GetPendingRecordingBytes() < (24u << 20) - 4096) {
            for (std::size_t c = 0; c < kChannels / 4; ++c) {
                seed = seed * 1103515245u + 12345u;
                output[(seed >> 8) % kChannels] = static_cast<std::uint8_t>(seed >> 24);
            }
            encoder.AddRecordingFrame(masks.data(), output.data());
        }
        encoder.EndRecording(1);
        count = encoder.GetFrameCount();
        std::vector<std::uint8_t> bytes(encoder.GetPendingRecordingBytes());
        encoder.TakeRecordingBytes(bytes.data(), bytes.size());
        return bytes;
    }();
    frames = count;
    return stream;
}

void CheckStream24MiB(benchmark::State& state)
{
    std::uint32_t frames = 0;
    const std::vector<std::uint8_t>& stream = BigStream(frames);
    const auto size = static_cast<std::uint32_t>(stream.size());
    for (auto _ : state)
        if (!IsValidRecordingStream(stream, size, frames))
            state.SkipWithError("the stream does not check");
    state.counters["MiB"] = static_cast<double>(size) / (1 << 20);
}
BENCHMARK(CheckStream24MiB)->Unit(benchmark::kMillisecond);

void SumStream24MiB(benchmark::State& state)
{
    std::uint32_t frames = 0;
    const std::vector<std::uint8_t>& stream = BigStream(frames);
    for (auto _ : state) {
        std::uint64_t sum = std::accumulate(stream.begin(), stream.end(), std::uint64_t{0});
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(SumStream24MiB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
