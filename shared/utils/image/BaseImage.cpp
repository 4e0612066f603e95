#include "utils/image/BaseImage.h"

#include "utils/image/QuorvixImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr CColourRgba kTransparentBlack(0, 0, 0, 0);

// The row loops below work on blocks of N pixels held in one vector, one
// pixel per lane, with the channel bytes taken apart by shifts. The compiler
// turns each vector operation into SIMD instructions; all float steps are
// plain IEEE single-precision operations, so a pixel comes out exactly as
// the scalar colour arithmetic gives it.
//
// Every loop exists twice: with blocks of 4 pixels (one 128-bit register,
// which every x86-64 and ARM processor has) and, on x86-64, with blocks of 8
// built for AVX2, taken when the processor has it. The helpers that take and
// return blocks are always inlined and local to this file, so the calling
// convention for wide vectors never matters.
#pragma GCC diagnostic ignored "-Wpsabi"

// The vector types of a block of N pixels. Each size is spelled out: a
// vector size that depends on a template parameter is silently dropped by
// some compilers, which would leave plain scalars.
template <int N>
struct Lanes;

#define DEFINE_LANES(n) \
    template <> \
    struct Lanes<n> \
    { \
        using U32 = std::uint32_t __attribute__((vector_size(n * 4))); \
        using I32 = std::int32_t __attribute__((vector_size(n * 4))); \
        using F32 = float __attribute__((vector_size(n * 4))); \
        using U64 = std::uint64_t __attribute__((vector_size(n * 4))); \
        using Bytes = std::uint8_t __attribute__((vector_size(n * 4))); \
        static_assert(sizeof(U32) == n * 4 && sizeof(F32) == n * 4 && sizeof(Bytes) == n * 4); \
    };
DEFINE_LANES(4)
DEFINE_LANES(8)
#undef DEFINE_LANES

#if defined(__x86_64__)
#define WIDE_LOOP __attribute__((target("avx2")))
bool HasWideLoops()
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
#else
#define WIDE_LOOP
constexpr bool HasWideLoops()
{
    return false;
}
#endif

// Defines `name` over the lane-generic `name##Lanes`, running blocks of 8 with
// AVX2 where the processor has it and blocks of 4 otherwise.
#define LOOP_IN_TWO_WIDTHS(name, parameters, arguments) \
    [[maybe_unused]] WIDE_LOOP void name##Wide parameters { name##Lanes<8> arguments; } \
    void name parameters \
    { \
        if (HasWideLoops()) \
            name##Wide arguments; \
        else \
            name##Lanes<4> arguments; \
    }

template <typename Block>
[[gnu::always_inline]] inline Block LoadBlock(const CColourRgba* pixels)
{
    Block block;
    std::memcpy(&block, pixels, sizeof block);
    return block;
}

template <typename Block>
[[gnu::always_inline]] inline void StoreBlock(CColourRgba* pixels, const Block& block)
{
    std::memcpy(static_cast<void*>(pixels), &block, sizeof block);
}

// CColourRgba::Mix on every lane, for fractions in 0..1: each byte is
// first + truncate((second - first) * fraction). Every byte of the result
// lies between the two bytes it comes from, so adding the signed steps of
// all four bytes to the packed first colour at once never carries from one
// byte into the next.
template <int N>
[[gnu::always_inline]] inline typename Lanes<N>::U32 MixBlock(const typename Lanes<N>::U32& first,
                                                               const typename Lanes<N>::U32& second,
                                                               const typename Lanes<N>::F32& fraction)
{
    using L = Lanes<N>;
    typename L::U32 steps = {};
    for (int shift = 0; shift < 32; shift += 8) {
        // (The top byte needs no mask; leaving it out saves an instruction
        // the compiler does not drop on its own.)
        const typename L::U32 a = shift == 24 ? first >> 24 : (first >> shift) & 0xFFu;
        const typename L::U32 b = shift == 24 ? second >> 24 : (second >> shift) & 0xFFu;
        const typename L::F32 difference = __builtin_convertvector((typename L::I32)(b - a), typename L::F32);
        const typename L::I32 step = __builtin_convertvector(difference * fraction, typename L::I32);
        steps += (typename L::U32)step << shift;
    }
    return first + steps;
}

// Whether every lane of a comparison's result is set (all its bits), or
// none is: the lanes are read as whole words, which compiles to a few
// instructions where a loop over the lanes would not.
template <typename Mask>
[[gnu::always_inline]] inline bool AllLanes(const Mask& mask)
{
    static_assert(sizeof mask % sizeof(std::uint64_t) == 0);
    std::uint64_t words[sizeof mask / sizeof(std::uint64_t)];
    std::memcpy(words, &mask, sizeof mask);
    std::uint64_t all = ~std::uint64_t{0};
    for (const std::uint64_t word : words)
        all &= word;
    return all == ~std::uint64_t{0};
}

template <typename Mask>
[[gnu::always_inline]] inline bool NoLane(const Mask& mask)
{
    static_assert(sizeof mask % sizeof(std::uint64_t) == 0);
    std::uint64_t words[sizeof mask / sizeof(std::uint64_t)];
    std::memcpy(words, &mask, sizeof mask);
    std::uint64_t any = 0;
    for (const std::uint64_t word : words)
        any |= word;
    return any == 0;
}

// Alpha-weighted blending of one pixel: a transparent destination or an
// opaque source takes the source, a transparent source keeps the destination.
CColourRgba BlendPixel(const CColourRgba& destination, const CColourRgba& source)
{
    const unsigned aD = destination.GetAlpha();
    const unsigned aS = source.GetAlpha();
    if (aD == 0 || aS == 255)
        return source;
    if (aS == 0)
        return destination;
    return CColourRgba::Mix(destination, source, static_cast<float>(aS) / static_cast<float>(aD + aS));
}

CColourRgba BlendHigherAlphaPixel(const CColourRgba& destination, const CColourRgba& source)
{
    if (source.GetAlpha() < destination.GetAlpha())
        return CColourRgba::MixRgb(destination, source, static_cast<float>(source.GetAlpha()) / 255.0f);
    return BlendPixel(destination, source);
}

// Blocks that are all source (a clear destination or an opaque source) are
// stored as they are, and a block of clear source pixels over pixels not clear
// stays as it was: most of a picture of opaque pieces or of a text on its
// clear ground is such blocks, which need none of a blend's arithmetic and come
// out the same. Returns whether the block is done.
template <int N>
[[gnu::always_inline]] inline bool StoreWholeBlock(CColourRgba* destination, const typename Lanes<N>::U32& s,
                                                   const typename Lanes<N>::I32& aD,
                                                   const typename Lanes<N>::I32& aS)
{
    if (AllLanes((aD == 0) | (aS == 255))) {
        StoreBlock(destination, s);
        return true;
    }
    return AllLanes(aS == 0) && NoLane(aD == 0);
}

template <int N>
[[gnu::always_inline]] inline void BlendRowLanes(CColourRgba* destination, const CColourRgba* source,
                                                 std::size_t count)
{
    using L = Lanes<N>;
    std::size_t i = 0;
    for (; i + N <= count; i += N) {
        const typename L::U32 d = LoadBlock<typename L::U32>(destination + i);
        const typename L::U32 s = LoadBlock<typename L::U32>(source + i);
        const typename L::I32 aD = (typename L::I32)(d >> 24);
        const typename L::I32 aS = (typename L::I32)(s >> 24);
        if (StoreWholeBlock<N>(destination + i, s, aD, aS))
            continue;
        const auto takeSource = (aD == 0) | (aS == 255);
        // Lanes whose alphas sum to 0 take the source below; the guard only
        // keeps their fraction a number.
        const typename L::F32 sum = __builtin_convertvector(aD + aS, typename L::F32);
        const typename L::F32 one = typename L::F32{} + 1.0f;
        const typename L::F32 fraction = __builtin_convertvector(aS, typename L::F32) / (sum < one ? one : sum);
        const typename L::U32 mixed = MixBlock<N>(d, s, fraction);
        StoreBlock(destination + i, takeSource ? s : mixed);
    }
    for (; i < count; ++i)
        destination[i] = BlendPixel(destination[i], source[i]);
}
LOOP_IN_TWO_WIDTHS(BlendRow, (CColourRgba* destination, const CColourRgba* source, std::size_t count),
                   (destination, source, count))

template <int N>
[[gnu::always_inline]] inline void BlendHigherAlphaRowLanes(CColourRgba* destination, const CColourRgba* source,
                                                            std::size_t count)
{
    using L = Lanes<N>;
    std::size_t i = 0;
    for (; i + N <= count; i += N) {
        const typename L::U32 d = LoadBlock<typename L::U32>(destination + i);
        const typename L::U32 s = LoadBlock<typename L::U32>(source + i);
        const typename L::I32 aD = (typename L::I32)(d >> 24);
        const typename L::I32 aS = (typename L::I32)(s >> 24);
        if (StoreWholeBlock<N>(destination + i, s, aD, aS))
            continue;
        const auto takeSource = (aD == 0) | (aS == 255);
        const auto tint = aS < aD;
        const typename L::F32 sum = __builtin_convertvector(aD + aS, typename L::F32);
        const typename L::F32 one = typename L::F32{} + 1.0f;
        const typename L::F32 full = typename L::F32{} + 255.0f;
        const typename L::F32 divisor = tint ? full : (sum < one ? one : sum);
        const typename L::U32 mixed = MixBlock<N>(d, s, __builtin_convertvector(aS, typename L::F32) / divisor);
        // A tint keeps the destination's alpha; a transparent destination
        // never tints, so taking the source below cannot clash with it.
        const typename L::U32 tinted = tint ? ((mixed & 0x00FFFFFFu) | (d & 0xFF000000u)) : mixed;
        StoreBlock(destination + i, takeSource ? s : tinted);
    }
    for (; i < count; ++i)
        destination[i] = BlendHigherAlphaPixel(destination[i], source[i]);
}
LOOP_IN_TWO_WIDTHS(BlendHigherAlphaRow, (CColourRgba* destination, const CColourRgba* source, std::size_t count),
                   (destination, source, count))

template <int N>
[[gnu::always_inline]] inline void MaxRowLanes(CColourRgba* destination, const CColourRgba* source, std::size_t count)
{
    using Bytes = typename Lanes<N>::Bytes;
    std::size_t i = 0;
    for (; i + N <= count; i += N) {
        const Bytes d = LoadBlock<Bytes>(destination + i);
        const Bytes s = LoadBlock<Bytes>(source + i);
        StoreBlock(destination + i, Bytes(d > s ? d : s));
    }
    for (; i < count; ++i)
        destination[i].MaxInPlace(source[i]);
}
LOOP_IN_TWO_WIDTHS(MaxRow, (CColourRgba* destination, const CColourRgba* source, std::size_t count),
                   (destination, source, count))

// Every pixel of the row moves toward the colour by the fraction.
template <int N>
[[gnu::always_inline]] inline void MixRowWithColourLanes(CColourRgba* row, const CColourRgba& colour, float fraction,
                                                         std::size_t count)
{
    using L = Lanes<N>;
    const typename L::U32 second = typename L::U32{} + colour.GetValue();
    const typename L::F32 f = typename L::F32{} + fraction;
    std::size_t i = 0;
    for (; i + N <= count; i += N)
        StoreBlock(row + i, MixBlock<N>(LoadBlock<typename L::U32>(row + i), second, f));
    for (; i < count; ++i)
        row[i] = CColourRgba::Mix(row[i], colour, fraction);
}
LOOP_IN_TWO_WIDTHS(MixRowWithColour, (CColourRgba* row, const CColourRgba& colour, float fraction, std::size_t count),
                   (row, colour, fraction, count))

// Mixes two rows pixel by pixel by one fraction.
template <int N>
[[gnu::always_inline]] inline void MixRowsLanes(CColourRgba* out, const CColourRgba* first, const CColourRgba* second,
                                                float fraction, std::size_t count)
{
    using L = Lanes<N>;
    const typename L::F32 f = typename L::F32{} + fraction;
    std::size_t i = 0;
    for (; i + N <= count; i += N) {
        const typename L::U32 a = LoadBlock<typename L::U32>(first + i);
        const typename L::U32 b = LoadBlock<typename L::U32>(second + i);
        StoreBlock(out + i, MixBlock<N>(a, b, f));
    }
    for (; i < count; ++i)
        out[i] = CColourRgba::Mix(first[i], second[i], fraction);
}
LOOP_IN_TWO_WIDTHS(MixRows,
                   (CColourRgba* out, const CColourRgba* first, const CColourRgba* second, float fraction,
                    std::size_t count),
                   (out, first, second, fraction, count))

void CopyRow(CColourRgba* destination, const CColourRgba* source, std::size_t count)
{
    std::memmove(destination, source, count * sizeof(CColourRgba));
}

void CopyRowKeepAlpha(CColourRgba* destination, const CColourRgba* source, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        CColourRgba pixel = source[i];
        pixel.SetAlpha(destination[i].GetAlpha());
        destination[i] = pixel;
    }
}

// Pixels [x, x + count) of a row of any image: straight from the row memory
// where the image hands the row out whole, otherwise read one by one into
// the buffer (a view cut at its left edge, for one, hands out no rows).
const CColourRgba* ReadRow(const CBaseImage& image, std::uint32_t y, std::uint32_t x, std::size_t count,
                           std::vector<CColourRgba>& buffer)
{
    if (const CColourRgba* row = image.GetRowConst(y))
        return row + x;
    buffer.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        buffer[i] = image.GetPixelXY(x + static_cast<std::uint32_t>(i), y);
    return buffer.data();
}

// count pixels of one colour from row on.
void FillPixels(CColourRgba* row, std::size_t count, const CColourRgba& colour)
{
    constexpr std::size_t kFirst = 16;
    const std::size_t first = std::min(count, kFirst);
    for (std::size_t x = 0; x < first; ++x)
        row[x] = colour;
    for (std::size_t done = first; done < count;) {
        const std::size_t part = std::min(done, count - done);
        std::memcpy(static_cast<void*>(row + done), row, part * sizeof(CColourRgba));
        done += part;
    }
}

// Lets `change` work on pixels [x, x + count) of a row: in place where the
// image hands the row out whole, otherwise on a copy read and written back
// pixel by pixel, so that whatever the image does not show takes no writes.
template <typename Change>
void ChangeRow(CBaseImage& image, std::uint32_t y, std::uint32_t x, std::size_t count,
               std::vector<CColourRgba>& buffer, Change change)
{
    if (CColourRgba* row = image.GetRow(y)) {
        change(row + x);
        return;
    }
    buffer.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        buffer[i] = image.GetPixelXY(x + static_cast<std::uint32_t>(i), y);
    change(buffer.data());
    for (std::size_t i = 0; i < count; ++i)
        image.SetPixelXY(x + static_cast<std::uint32_t>(i), y, buffer[i]);
}

// The rows of a source placed at a point on a destination: for each covered
// destination row the call gets the destination pixels from the first covered
// column, the source pixels that land there, and their number.
template <typename RowCall>
void ForEachPlacedRow(CBaseImage& destination, const CPoint& point, const CBaseImage& source, RowCall call)
{
    const std::int64_t px = point.GetX();
    const std::int64_t py = point.GetY();
    const std::int64_t left = std::max<std::int64_t>(px, 0);
    const std::int64_t right = std::min<std::int64_t>(px + source.GetWidth(), destination.GetWidth());
    const std::int64_t top = std::max<std::int64_t>(py, 0);
    const std::int64_t bottom = std::min<std::int64_t>(py + source.GetHeight(), destination.GetHeight());
    if (left >= right || top >= bottom)
        return;
    const auto count = static_cast<std::size_t>(right - left);
    std::vector<CColourRgba> sourceBuffer, destinationBuffer;
    for (std::int64_t y = top; y < bottom; ++y) {
        const CColourRgba* from = ReadRow(source, static_cast<std::uint32_t>(y - py),
                                          static_cast<std::uint32_t>(left - px), count, sourceBuffer);
        ChangeRow(destination, static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(left), count,
                  destinationBuffer, [&](CColourRgba* to) { call(to, from, count); });
    }
}

// A copy of an image, for operations whose source is the image they change.
CQuorvixImage Snapshot(const CBaseImage& image)
{
    CQuorvixImage copy;
    copy.Resize(image.GetWidth(), image.GetHeight(), true);
    std::vector<CColourRgba> buffer;
    for (std::uint32_t y = 0; y < copy.GetHeight(); ++y)
        std::copy_n(ReadRow(image, y, 0, copy.GetWidth(), buffer), copy.GetWidth(), copy.GetRow(y));
    return copy;
}

// Where one axis of a bilinear resample reads: for each destination position
// the source positions at the floor and at the ceiling of the sample
// position, and the fraction between them. A source position off the source
// reads transparent black; it is kept in range and flagged so that no read
// leaves the source.
struct SampleAxis
{
    std::vector<std::uint32_t> first, second;
    // All ones where the position lies on the source, else 0.
    std::vector<std::uint32_t> firstKeep, secondKeep;
    std::vector<float> fraction;

    void Add(float position, std::uint32_t sourceLength)
    {
        std::int64_t floor = -1, ceiling = -1;
        float t = 0.0f;
        // Beyond one pixel off either end (or not a number) every pixel read
        // is off the source.
        if (position > -1.0f && position < static_cast<float>(sourceLength)) {
            floor = static_cast<std::int64_t>(std::floor(position));
            ceiling = static_cast<std::int64_t>(std::ceil(position));
            t = position - static_cast<float>(floor);
        }
        const auto on = [sourceLength](std::int64_t p) { return p >= 0 && p < std::int64_t(sourceLength); };
        first.push_back(on(floor) ? std::uint32_t(floor) : 0);
        second.push_back(on(ceiling) ? std::uint32_t(ceiling) : 0);
        firstKeep.push_back(on(floor) ? 0xFFFFFFFFu : 0);
        secondKeep.push_back(on(ceiling) ? 0xFFFFFFFFu : 0);
        fraction.push_back(t);
    }
};

// The sample position on the source for a destination position, spreading
// the source's pixels evenly so that the first and the last of both line up.
// For a destination length of 1 the formula has no value; the first source
// pixel is taken.
float SpreadPosition(std::int64_t position, std::int64_t sourceLength, std::int64_t destinationLength)
{
    const std::int64_t divisor = destinationLength - 1;
    if (divisor == 0)
        return 0.0f;
    return static_cast<float>((sourceLength - 1) * position) / static_cast<float>(divisor);
}

// What mixing source rows along x needs beyond the axis: for every column,
// how many columns from it on can read their two pixels as one pair of
// neighbours. A column whose fraction is 0 takes its first pixel alone, so
// the one beside it may stand in for the second.
struct RowSampler
{
    RowSampler(const SampleAxis& columns, std::uint32_t sourceWidth)
        : columns(columns), pairedRun(columns.fraction.size() + 1, 0)
    {
        for (std::size_t j = columns.fraction.size(); j-- > 0;) {
            const bool neighbours = columns.second[j] == columns.first[j] + 1 && columns.secondKeep[j] != 0;
            const bool alone = columns.fraction[j] == 0.0f && columns.first[j] + 1 < sourceWidth;
            const bool paired = columns.firstKeep[j] != 0 && (neighbours || alone);
            pairedRun[j] = paired ? pairedRun[j + 1] + 1 : 0;
        }
    }

    // The general form, one column at a time.
    void SampleColumns(const CColourRgba* sourceRow, CColourRgba* out, std::size_t begin, std::size_t end) const
    {
        for (std::size_t i = begin; i < end; ++i) {
            const CColourRgba a(sourceRow[columns.first[i]].GetValue() & columns.firstKeep[i]);
            const CColourRgba b(sourceRow[columns.second[i]].GetValue() & columns.secondKeep[i]);
            out[i] = CColourRgba::Mix(a, b, columns.fraction[i]);
        }
    }

    const SampleAxis& columns;
    std::vector<std::uint32_t> pairedRun;
};

// The pixel at the index and the one after it.
[[gnu::always_inline]] inline std::uint64_t PairAt(const CColourRgba* row, std::uint32_t index)
{
    std::uint64_t pair;
    std::memcpy(&pair, row + index, sizeof pair);
    return pair;
}

// One source row mixed along x at every column of the axis.
template <int N>
[[gnu::always_inline]] inline void SampleRowLanes(const RowSampler& sampler, const CColourRgba* sourceRow,
                                                  CColourRgba* out)
{
    using L = Lanes<N>;
    static_assert(N == 4 || N == 8, "the pair loads below are laid out for blocks of 4 or 8");
    const SampleAxis& columns = sampler.columns;
    const std::size_t count = columns.fraction.size();
    if (sourceRow == nullptr) {
        std::fill_n(out, count, kTransparentBlack);
        return;
    }
    const std::uint32_t* first = columns.first.data();
    const float* fraction = columns.fraction.data();
    std::size_t i = 0;
    for (; i + N <= count; i += N) {
        if (sampler.pairedRun[i] < std::uint32_t(N)) {
            sampler.SampleColumns(sourceRow, out, i, i + N);
            continue;
        }
        // Source rows are read once each and may come from far away in
        // memory: asking for the pixels a few blocks ahead hides the wait.
        // (The address may lie past the row; a prefetch never faults.)
        const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(sourceRow + first[i]) + 256;
        __builtin_prefetch(reinterpret_cast<const void*>(ahead));
        typename L::U32 a, b;
        if constexpr (N == 8) {
            // Columns 0, 1, 4, 5 and 2, 3, 6, 7: taking apart the pairs then
            // stays within each half of the block, which is cheaper.
            const typename L::U64 pairs0 = {PairAt(sourceRow, first[i]), PairAt(sourceRow, first[i + 1]),
                                            PairAt(sourceRow, first[i + 4]), PairAt(sourceRow, first[i + 5])};
            const typename L::U64 pairs1 = {PairAt(sourceRow, first[i + 2]), PairAt(sourceRow, first[i + 3]),
                                            PairAt(sourceRow, first[i + 6]), PairAt(sourceRow, first[i + 7])};
            // Shuffled as floats, which the processor does in one step.
            using F = typename L::F32;
            a = (typename L::U32)__builtin_shufflevector((F)pairs0, (F)pairs1, 0, 2, 8, 10, 4, 6, 12, 14);
            b = (typename L::U32)__builtin_shufflevector((F)pairs0, (F)pairs1, 1, 3, 9, 11, 5, 7, 13, 15);
        } else {
            const typename L::U64 pairs0 = {PairAt(sourceRow, first[i]), PairAt(sourceRow, first[i + 1])};
            const typename L::U64 pairs1 = {PairAt(sourceRow, first[i + 2]), PairAt(sourceRow, first[i + 3])};
            using F = typename L::F32;
            a = (typename L::U32)__builtin_shufflevector((F)pairs0, (F)pairs1, 0, 2, 4, 6);
            b = (typename L::U32)__builtin_shufflevector((F)pairs0, (F)pairs1, 1, 3, 5, 7);
        }
        typename L::F32 t;
        std::memcpy(&t, fraction + i, sizeof t);
        StoreBlock(out + i, MixBlock<N>(a, b, t));
    }
    sampler.SampleColumns(sourceRow, out, i, count);
}
LOOP_IN_TWO_WIDTHS(SampleRow, (const RowSampler& sampler, const CColourRgba* sourceRow, CColourRgba* out),
                   (sampler, sourceRow, out))

// Bilinear resampling of the source into the destination block that starts
// at (left, top) and has one column per entry of columns and one row per
// entry of rows. Each source row is mixed along x once and kept while the
// destination rows go on needing it.
void ResampleBilinear(CBaseImage& destination, std::uint32_t left, std::uint32_t top, const CBaseImage& source,
                      const SampleAxis& columns, const SampleAxis& rows)
{
    const std::size_t width = columns.fraction.size();
    if (width == 0)
        return;
    struct CachedRow
    {
        std::int64_t sourceRow = -1;
        std::vector<CColourRgba> pixels;
    };
    CachedRow cache[2];
    for (CachedRow& row : cache)
        row.pixels.resize(width);
    std::vector<CColourRgba> offSource(width, kTransparentBlack);
    const RowSampler sampler(columns, source.GetWidth());
    std::vector<CColourRgba> sourceBuffer, destinationBuffer;
    // The row of the source mixed along x, reusing the cache slot that is
    // not holding `keep`.
    const auto alongX = [&](std::int64_t sourceRow, bool on, const CachedRow* keep) -> const CColourRgba* {
        if (!on)
            return offSource.data();
        for (CachedRow& row : cache)
            if (row.sourceRow == sourceRow)
                return row.pixels.data();
        CachedRow& slot = (keep == &cache[0]) ? cache[1] : cache[0];
        const CColourRgba* row =
            ReadRow(source, static_cast<std::uint32_t>(sourceRow), 0, source.GetWidth(), sourceBuffer);
        SampleRow(sampler, row, slot.pixels.data());
        slot.sourceRow = sourceRow;
        return slot.pixels.data();
    };
    const auto slotOf = [&](const CColourRgba* pixels) -> const CachedRow* {
        for (const CachedRow& row : cache)
            if (row.pixels.data() == pixels)
                return &row;
        return nullptr;
    };

    for (std::size_t j = 0; j < rows.fraction.size(); ++j) {
        const float t = rows.fraction[j];
        const CColourRgba* upper = alongX(rows.first[j], rows.firstKeep[j] != 0, nullptr);
        // Mixing by 0 gives the first colour: the upper row is the result.
        const CColourRgba* lower = t == 0.0f ? upper : alongX(rows.second[j], rows.secondKeep[j] != 0, slotOf(upper));
        ChangeRow(destination, top + static_cast<std::uint32_t>(j), left, width, destinationBuffer,
                  [&](CColourRgba* out) {
                      if (t == 0.0f)
                          std::copy_n(upper, width, out);
                      else
                          MixRows(out, upper, lower, t, width);
                  });
    }
}

// Nearest-pixel resampling of the source over the whole destination.
void ResampleNearest(CBaseImage& destination, const CBaseImage& source)
{
    const std::uint64_t sw = source.GetWidth(), sh = source.GetHeight();
    const std::uint64_t dw = destination.GetWidth(), dh = destination.GetHeight();
    std::vector<std::uint32_t> columns(dw);
    for (std::uint64_t x = 0; x < dw; ++x)
        columns[x] = static_cast<std::uint32_t>(sw * x / dw);
    std::vector<CColourRgba> sourceBuffer, destinationBuffer;
    for (std::uint64_t y = 0; y < dh; ++y) {
        const CColourRgba* from = nullptr;
        if (sw > 0 && sh > 0)
            from = ReadRow(source, static_cast<std::uint32_t>(sh * y / dh), 0, sw, sourceBuffer);
        // Plain copies of the pointers, which the stores below cannot change.
        const std::uint32_t* column = columns.data();
        const auto fill = [from, column, dw](CColourRgba* out) {
            if (from == nullptr) {
                std::fill_n(out, dw, kTransparentBlack);
                return;
            }
            for (std::uint64_t x = 0; x < dw; ++x)
                out[x] = from[column[x]];
        };
        ChangeRow(destination, static_cast<std::uint32_t>(y), 0, dw, destinationBuffer, fill);
    }
}

// A product or sum rounded to single precision on its own, so that a fused
// multiply-add can never move a pixel of a line.
float Single(float value)
{
    volatile float kept = value;
    return kept;
}

// The line's coordinate across its main axis at position `along`.
std::int64_t LineCross(std::int64_t along, float slope, float offset)
{
    const float exact = Single(Single(static_cast<float>(along) * slope) + offset);
    const double rounded = std::floor(static_cast<double>(exact) + 0.5);
    // Far beyond any image either way; keeps the conversion defined.
    return static_cast<std::int64_t>(std::clamp(rounded, -4.0e18, 4.0e18));
}

} // namespace

CColourRgba CBaseImage::GetPixelAtPoint(const CPoint& point) const
{
    if (point.GetX() < 0 || point.GetY() < 0)
        return CColourRgba();
    const auto x = static_cast<std::uint32_t>(point.GetX());
    const auto y = static_cast<std::uint32_t>(point.GetY());
    if (!IsInside(x, y))
        return CColourRgba();
    return m_pixels[std::size_t(y) * m_width + x];
}

CColourRgba CBaseImage::GetPixelXY(std::uint32_t x, std::uint32_t y) const
{
    if (!IsInside(x, y))
        return kTransparentBlack;
    return m_pixels[std::size_t(y) * m_width + x];
}

CColourRgba CBaseImage::GetPixelAt(std::uint32_t index) const
{
    if (m_pixels == nullptr || index >= PixelCountOfStorage())
        return CColourRgba();
    return m_pixels[index];
}

void CBaseImage::SetPixelXY(std::uint32_t x, std::uint32_t y, const CColourRgba& colour)
{
    if (IsInside(x, y))
        m_pixels[std::size_t(y) * m_width + x] = colour;
}

void CBaseImage::SetPixelAt(std::uint32_t index, const CColourRgba& colour)
{
    if (m_pixels != nullptr && index < PixelCountOfStorage())
        m_pixels[index] = colour;
}

void CBaseImage::SetPixelAtPoint(const CPoint& point, const CColourRgba& colour)
{
    if (point.GetX() < 0 || point.GetY() < 0)
        return;
    const auto x = static_cast<std::uint32_t>(point.GetX());
    const auto y = static_cast<std::uint32_t>(point.GetY());
    if (IsInside(x, y))
        m_pixels[std::size_t(y) * m_width + x] = colour;
}

const CColourRgba* CBaseImage::GetRowConst(std::uint32_t row) const
{
    if (m_pixels == nullptr || row >= m_height)
        return nullptr;
    return m_pixels + std::size_t(row) * m_width;
}

CColourRgba* CBaseImage::GetRow(std::uint32_t row)
{
    if (m_pixels == nullptr || row >= m_height)
        return nullptr;
    return m_pixels + std::size_t(row) * m_width;
}

void CBaseImage::FillRows(const CColourRgba& colour, bool keepAlpha)
{
    const std::uint32_t width = GetWidth();
    const std::uint32_t height = GetHeight();
    std::vector<CColourRgba> buffer;
    if (keepAlpha) {
        for (std::uint32_t y = 0; y < height; ++y)
            ChangeRow(*this, y, 0, width, buffer, [&](CColourRgba* row) {
                for (std::uint32_t x = 0; x < width; ++x)
                    row[x].SetRgbKeepAlpha(colour);
            });
        return;
    }
    // A screen redrawn whole fills every area's background: the row is
    // written by doubling copies, which the C library does many pixels at a
    // time.
    for (std::uint32_t y = 0; y < height; ++y)
        ChangeRow(*this, y, 0, width, buffer, [&](CColourRgba* row) { FillPixels(row, width, colour); });
}

void CBaseImage::PlaceRows(const CPoint& point, const CBaseImage& source, RowOperation operation)
{
    if (&source == this) {
        PlaceRows(point, Snapshot(source), operation);
        return;
    }
    ForEachPlacedRow(*this, point, source, operation);
}

void CBaseImage::CopyImageAt(const CPoint& point, const CBaseImage& source, bool keepAlpha)
{
    PlaceRows(point, source, keepAlpha ? CopyRowKeepAlpha : CopyRow);
}

void CBaseImage::BlendImageAt(const CPoint& point, const CBaseImage& source)
{
    PlaceRows(point, source, BlendRow);
}

void CBaseImage::BlendImageHigherAlphaAt(const CPoint& point, const CBaseImage& source)
{
    PlaceRows(point, source, BlendHigherAlphaRow);
}

void CBaseImage::MaxImageAt(const CPoint& point, const CBaseImage& source)
{
    PlaceRows(point, source, MaxRow);
}

void CBaseImage::CopyImageInRect(const CPoint& point, const CBaseImage& source, const CRect& rect)
{
    if (&source == this) {
        CopyImageInRect(point, Snapshot(source), rect);
        return;
    }
    if (rect.GetWidth() <= 0 || rect.GetHeight() <= 0)
        return;
    const std::int64_t left = std::max<std::int64_t>(rect.GetX(), 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t(rect.GetX()) + rect.GetWidth(), GetWidth());
    const std::int64_t top = std::max<std::int64_t>(rect.GetY(), 0);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(rect.GetY()) + rect.GetHeight(), GetHeight());
    if (left >= right || top >= bottom)
        return;
    // Source columns that land in the rectangle: [sourceLeft, sourceRight)
    // in destination coordinates.
    const std::int64_t px = point.GetX();
    const std::int64_t py = point.GetY();
    const std::int64_t sourceLeft = std::clamp<std::int64_t>(px, left, right);
    const std::int64_t sourceRight = std::clamp<std::int64_t>(px + source.GetWidth(), sourceLeft, right);
    const auto count = static_cast<std::size_t>(right - left);
    std::vector<CColourRgba> sourceBuffer, destinationBuffer;
    for (std::int64_t y = top; y < bottom; ++y) {
        const std::int64_t sourceY = y - py;
        const bool reached = sourceY >= 0 && sourceY < source.GetHeight() && sourceLeft < sourceRight;
        const CColourRgba* from = nullptr;
        if (reached)
            from = ReadRow(source, static_cast<std::uint32_t>(sourceY), static_cast<std::uint32_t>(sourceLeft - px),
                           static_cast<std::size_t>(sourceRight - sourceLeft), sourceBuffer);
        // Columns from `left` on; the source covers [sourceLeft, sourceRight).
        ChangeRow(*this, static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(left), count, destinationBuffer,
                  [&](CColourRgba* row) {
                      // Black only where the source does not reach.
                      if (from == nullptr) {
                          std::fill_n(row, count, CColourRgba());
                          return;
                      }
                      std::fill_n(row, static_cast<std::size_t>(sourceLeft - left), CColourRgba());
                      std::copy(from, from + (sourceRight - sourceLeft), row + (sourceLeft - left));
                      std::fill_n(row + (sourceRight - left), static_cast<std::size_t>(right - sourceRight),
                                  CColourRgba());
                  });
    }
}

void CBaseImage::CopyRegionInto(CBaseImage& target, const CPoint& point) const
{
    if (&target == this) {
        Snapshot(*this).CopyRegionInto(target, point);
        return;
    }
    const std::int64_t px = point.GetX();
    const std::int64_t py = point.GetY();
    const std::int64_t targetWidth = target.GetWidth();
    // Target columns [left, right) lie over this image.
    const std::int64_t left = std::clamp<std::int64_t>(-px, 0, targetWidth);
    const std::int64_t right = std::clamp<std::int64_t>(GetWidth() - px, left, targetWidth);
    std::vector<CColourRgba> sourceBuffer, targetBuffer;
    for (std::uint32_t y = 0; y < target.GetHeight(); ++y) {
        const std::int64_t sourceY = py + y;
        const CColourRgba* from = nullptr;
        if (sourceY >= 0 && sourceY < GetHeight() && left < right)
            from = ReadRow(*this, static_cast<std::uint32_t>(sourceY), static_cast<std::uint32_t>(px + left),
                           static_cast<std::size_t>(right - left), sourceBuffer);
        ChangeRow(target, y, 0, static_cast<std::size_t>(targetWidth), targetBuffer, [&](CColourRgba* row) {
            std::fill_n(row, targetWidth, kTransparentBlack);
            if (from != nullptr)
                std::copy(from, from + (right - left), row + left);
        });
    }
}

void CBaseImage::OverlayColour(const CColourRgba& colour)
{
    if (colour.GetAlpha() == 255) {
        FillRows(colour, false);
        return;
    }
    const float fraction = static_cast<float>(colour.GetAlpha()) / 255.0f;
    CColourRgba flat = colour;
    flat.FlattenAlpha();
    const std::uint32_t width = GetWidth();
    std::vector<CColourRgba> buffer;
    for (std::uint32_t y = 0; y < GetHeight(); ++y)
        ChangeRow(*this, y, 0, width, buffer, [&](CColourRgba* row) { MixRowWithColour(row, flat, fraction, width); });
}

void CBaseImage::ScaleImageFrom(const CBaseImage& source, bool smooth)
{
    const std::uint32_t sw = source.GetWidth(), sh = source.GetHeight();
    const std::uint32_t dw = GetWidth(), dh = GetHeight();
    if (dw == sw && dh == sh) {
        CopyImage(source);
        return;
    }
    if (&source == this) {
        ScaleImageFrom(Snapshot(source), smooth);
        return;
    }
    if (!smooth) {
        ResampleNearest(*this, source);
        return;
    }
    SampleAxis columns, rows;
    for (std::uint32_t x = 0; x < dw; ++x)
        columns.Add(SpreadPosition(x, sw, dw), sw);
    for (std::uint32_t y = 0; y < dh; ++y)
        rows.Add(dh == sh ? static_cast<float>(y) : SpreadPosition(y, sh, dh), sh);
    ResampleBilinear(*this, 0, 0, source, columns, rows);
}

CColourRgba CBaseImage::SampleBilinear(const CBaseImage& source, float fx, float fy)
{
    // Beyond one pixel off the source on either axis (or not a number) all
    // four neighbours are off it.
    if (!(fx > -1.0f && fx < static_cast<float>(source.GetWidth())) ||
        !(fy > -1.0f && fy < static_cast<float>(source.GetHeight())))
        return kTransparentBlack;
    const auto x0 = static_cast<std::int32_t>(std::floor(fx));
    const auto x1 = static_cast<std::int32_t>(std::ceil(fx));
    const auto y0 = static_cast<std::int32_t>(std::floor(fy));
    const auto y1 = static_cast<std::int32_t>(std::ceil(fy));
    // Negative positions become very large unsigned ones, which read as
    // transparent black.
    const auto at = [&source](std::int32_t x, std::int32_t y) {
        return source.GetPixelXY(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };
    const float tx = fx - static_cast<float>(x0);
    const CColourRgba top = CColourRgba::Mix(at(x0, y0), at(x1, y0), tx);
    const CColourRgba bottom = CColourRgba::Mix(at(x0, y1), at(x1, y1), tx);
    return CColourRgba::Mix(top, bottom, fy - static_cast<float>(y0));
}

void CBaseImage::StretchImageIntoRect(const CBaseImage& source, const CRect& rect)
{
    if (&source == this) {
        StretchImageIntoRect(Snapshot(source), rect);
        return;
    }
    const std::int64_t rx = rect.GetX(), ry = rect.GetY();
    const std::int64_t width = rect.GetWidth(), height = rect.GetHeight();
    const std::int64_t left = std::max<std::int64_t>(rx, 0);
    const std::int64_t right = std::min<std::int64_t>(rx + width, GetWidth());
    const std::int64_t top = std::max<std::int64_t>(ry, 0);
    const std::int64_t bottom = std::min<std::int64_t>(ry + height, GetHeight());
    if (left >= right || top >= bottom)
        return;
    const std::int64_t sw = source.GetWidth(), sh = source.GetHeight();
    // An axis as long as the source's is taken pixel for pixel; when both
    // are, only the height counts as such.
    const bool sameHeight = height == sh;
    const bool sameWidth = !sameHeight && width == sw;
    SampleAxis columns, rows;
    for (std::int64_t x = left; x < right; ++x) {
        const std::int64_t u = x - rx;
        columns.Add(sameWidth ? static_cast<float>(u) : SpreadPosition(u, sw, width), static_cast<std::uint32_t>(sw));
    }
    for (std::int64_t y = top; y < bottom; ++y) {
        const std::int64_t v = y - ry;
        rows.Add(sameHeight ? static_cast<float>(v) : SpreadPosition(v, sh, height), static_cast<std::uint32_t>(sh));
    }
    ResampleBilinear(*this, static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top), source, columns, rows);
}

void CBaseImage::SetPixelWide(std::int64_t x, std::int64_t y, const CColourRgba& colour)
{
    if (x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight())
        SetPixelXY(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), colour);
}

void CBaseImage::FillSpan(std::int64_t y, std::int64_t xFirst, std::int64_t xLast, const CColourRgba& colour)
{
    if (y < 0 || y >= GetHeight())
        return;
    const std::int64_t left = std::max<std::int64_t>(std::min(xFirst, xLast), 0);
    const std::int64_t right = std::min<std::int64_t>(std::max(xFirst, xLast), std::int64_t(GetWidth()) - 1);
    if (left > right)
        return;
    if (CColourRgba* row = GetRow(static_cast<std::uint32_t>(y))) {
        FillPixels(row + left, static_cast<std::size_t>(right - left + 1), colour);
        return;
    }
    for (std::int64_t x = left; x <= right; ++x)
        SetPixelXY(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), colour);
}

void CBaseImage::DrawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                          const CColourRgba& colour)
{
    DrawLineWide(x0, y0, x1, y1, colour);
}

void CBaseImage::DrawLineWide(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                              const CColourRgba& colour)
{
    SetPixelWide(x0, y0, colour);
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    // Every pixel after the start depends only on its own position along the
    // main axis, so only the positions that can lie on the image are visited.
    if (std::llabs(dx) > std::llabs(dy)) {
        const std::int64_t step = dx > 0 ? 1 : -1;
        const std::int64_t first = std::max<std::int64_t>(std::min(x0 + step, x1), 0);
        const std::int64_t last = std::min<std::int64_t>(std::max(x0 + step, x1), std::int64_t(GetWidth()) - 1);
        const float slope = static_cast<float>(dy) / static_cast<float>(dx);
        const float offset = Single(static_cast<float>(y0) - Single(static_cast<float>(x0) * slope));
        for (std::int64_t x = first; x <= last; ++x)
            SetPixelWide(x, LineCross(x, slope, offset), colour);
    } else if (dy != 0) {
        const std::int64_t step = dy > 0 ? 1 : -1;
        const std::int64_t first = std::max<std::int64_t>(std::min(y0 + step, y1), 0);
        const std::int64_t last = std::min<std::int64_t>(std::max(y0 + step, y1), std::int64_t(GetHeight()) - 1);
        const float slope = static_cast<float>(dx) / static_cast<float>(dy);
        const float offset = Single(static_cast<float>(x0) - Single(static_cast<float>(y0) * slope));
        for (std::int64_t y = first; y <= last; ++y)
            SetPixelWide(LineCross(y, slope, offset), y, colour);
    }
}

void CBaseImage::FillRect(const CColourRgba& colour, const CRect& rect)
{
    if (rect.GetWidth() <= 0 || rect.GetHeight() <= 0)
        return;
    const std::int64_t x = rect.GetX();
    const std::int64_t right = x + rect.GetWidth() - 1;
    const std::int64_t top = std::max<std::int64_t>(rect.GetY(), 0);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(rect.GetY()) + rect.GetHeight(), GetHeight());
    // Each row is the horizontal line from the left to the right column.
    for (std::int64_t y = top; y < bottom; ++y)
        FillSpan(y, x, right, colour);
}

void CBaseImage::DrawRectOutline(const CColourRgba& colour, const CRect& rect)
{
    if (rect.GetWidth() <= 0 || rect.GetHeight() <= 0)
        return;
    const std::int64_t left = rect.GetX();
    const std::int64_t top = rect.GetY();
    const std::int64_t right = left + rect.GetWidth() - 1;
    const std::int64_t bottom = top + rect.GetHeight() - 1;
    DrawLineWide(left, top, right, top, colour);
    DrawLineWide(right, top, right, bottom, colour);
    DrawLineWide(right, bottom, left, bottom, colour);
    DrawLineWide(left, bottom, left, top, colour);
}

void CBaseImage::HatchRect(const CRect& rect, const CColourRgba& colour, bool lines)
{
    if (rect.GetWidth() <= 0 || rect.GetHeight() <= 0)
        return;
    const std::int64_t x = rect.GetX();
    const std::int64_t y = rect.GetY();
    const std::int64_t end = y + rect.GetHeight();
    const std::int64_t bottom = std::min<std::int64_t>(end, GetHeight());
    if (lines) {
        // Rows y, y + 4, ...; the first of them on the image, if any.
        std::int64_t row = y;
        if (row < 0)
            row += (-row + 3) / 4 * 4;
        for (; row < bottom; row += 4)
            DrawLineWide(x, row, x + rect.GetWidth(), row, colour);
        return;
    }
    const std::int64_t right = std::min<std::int64_t>(x + rect.GetWidth(), GetWidth());
    for (std::int64_t row = std::max<std::int64_t>(y, 0); row < bottom; ++row) {
        std::int64_t column = x + row % 2;
        if (column < 0)
            column += (-column + 1) / 2 * 2;
        for (; column < right; column += 2)
            SetPixelAtPoint(CPoint(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)), colour);
    }
}
