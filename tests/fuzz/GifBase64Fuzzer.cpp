// libFuzzer entry for the readers of outside data in the foundation: the GIF
// reader (through a file, as the program reads it, and its LZW decoder
// directly) and both base64 decoders. Every input goes through all of them.

#include "utils/image/Base64.h"
#include "utils/image/GifFile.h"
#include "utils/image/GifImageBlock.h"
#include "utils/image/QuorvixImage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The input reaches the reader as a file, as in the program. The file lives
// in memory (a memfd reached through /proc), since rewriting a file on disk
// for every input would cost more than all the decoding.
int g_fd = -1;
std::string g_path;

const std::string& WriteInput(const std::uint8_t* data, std::size_t size)
{
    if (g_fd < 0) {
        g_fd = memfd_create("fuzz-input", 0);
        if (g_fd < 0)
            std::abort();
        g_path = "/proc/self/fd/" + std::to_string(g_fd);
    }
    if (ftruncate(g_fd, 0) != 0)
        std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(g_fd, data + done, size - done, off_t(done));
        if (n <= 0)
            std::abort();
        done += std::size_t(n);
    }
    return g_path;
}

void FuzzGifFile(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = WriteInput(data, size);
    CGifFile gif;
    gif.ReadFile(path);
    for (std::size_t i = 0; i < gif.GetBlockCount(); ++i) {
        // A block whose descriptor was cut short keeps the screen's size,
        // which may be 0; every other size lies within 1 to kMaxSide.
        const CGifImageBlock* block = gif.GetBlock(i);
        if (block->GetWidth() < 0 || block->GetWidth() > CGifImageBlock::kMaxSide || block->GetHeight() < 0 ||
            block->GetHeight() > CGifImageBlock::kMaxSide ||
            block->GetColourIndices().size() != std::size_t(block->GetWidth()) * std::size_t(block->GetHeight()))
            std::abort();
    }
    // As the program does: only the first block is turned into an image.
    if (const CGifImageBlock* first = gif.GetBlock(0)) {
        CQuorvixImage image;
        first->RenderInto(image);
        if (image.GetWidth() != first->GetWidth() || image.GetHeight() != first->GetHeight())
            std::abort();
    }
}

// The decoder on its own: the first byte picks the minimum code size, the
// next two the size of the output, the rest is the code stream.
void FuzzLzw(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return;
    const int codeSize = 2 + data[0] % 11;
    const std::size_t outputSize = std::size_t(data[1]) | (std::size_t(data[2] & 0x7F) << 8);
    // Exactly the output's size on the heap, so that a write past it is caught.
    std::vector<std::uint8_t> output(outputSize);
    CGifImageBlock::DecodeLzw(data + 3, size - 3, codeSize, output.data(), output.size());
}

void FuzzBase64(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<std::uint8_t> strict;
    Base64Decode(text, strict);
    // What was decoded encodes to text that decodes back to the same bytes.
    std::vector<std::uint8_t> again;
    Base64Decode(Base64EncodeVector(strict), again);
    if (again != strict)
        std::abort();

    // Capacities around the decoded length, each buffer exactly that large.
    const int full = int(size / 4 * 3 + 3);
    for (int capacity : {0, 1, 2, 3, full / 2, full}) {
        std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[std::size_t(capacity) + 1]);
        const int n = Base64DecodeInto(text, buffer.get() + 1, capacity);
        if (n < -1 || n > capacity)
            std::abort();
    }
    std::vector<std::uint8_t> tolerant(std::size_t(full) + 1);
    const int n = Base64DecodeInto(text, tolerant.data(), full);
    if (n < 0)
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzGifFile(data, size);
    FuzzLzw(data, size);
    FuzzBase64(data, size);
    return 0;
}
