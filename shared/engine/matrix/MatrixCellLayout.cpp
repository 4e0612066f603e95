/*
 * Turns the index of a fixture's cell into matrix coordinates, given a mapping order, a rotation
 * and the origin the fixture is placed at. MatrixCellPosition reduces the rotation to quarter
 * turns, derives the row count from the shape and picks the formula for the mapping; offsets are
 * added to the origin, and nothing is clipped, so a result may be negative or beyond the grid.
 * MatrixColumnLimits uses the same quarter turns and row count to bound the origin's column. No
 * state is kept between calls.
 */
#include "engine/matrix/MatrixCellLayout.h"

#include "utils/fixtures/PersonalityVocabulary.h"

#include <cmath>

namespace {

// An offset from the origin; the sums wrap as 32-bit numbers do.
CPoint At(int32_t x, int32_t y, int64_t dx, int64_t dy)
{
    return CPoint(static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(x) + dx)),
                  static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(y) + dy)));
}

// The clockwise spiral from the top-left corner, ring after ring inwards,
// relative to the origin; (0, 0) for a cell no ring holds.
CPoint Spiral(uint32_t w, uint32_t h, uint32_t c)
{
    // Half the width rounded up, so every ring k still has at least one column (w - 2k >= 1),
    // including the single middle column of an odd width.
    const auto rings = static_cast<uint32_t>(std::trunc(static_cast<double>(w) * 0.5 + 0.5));
    for (uint32_t k = 0; k < rings; ++k) {
        // Each side that does not hold the cell takes its length off c, and corners belong to the
        // side that reaches them first. With w = 4, h = 3, c = 10, ring 0 takes 4 + 2 + 3 + 1
        // cells, leaving c = 0 in ring 1, which is (1, 1).
        if (k + c < w - k)
            return CPoint(static_cast<int32_t>(k + c), static_cast<int32_t>(k));
        c -= w - 2 * k;
        if (c < h - 1 - 2 * k)
            return CPoint(static_cast<int32_t>(w - 1 - k), static_cast<int32_t>(k + 1 + c));
        c -= h - 1 - 2 * k;
        if (c < w - 1 - 2 * k)
            return CPoint(static_cast<int32_t>(w - 2 - k - c), static_cast<int32_t>(h - 1 - k));
        c -= w - 1 - 2 * k;
        if (c < h - 2 - 2 * k)
            return CPoint(static_cast<int32_t>(k), static_cast<int32_t>(h - 2 - k - c));
        c -= h - 2 - 2 * k;
    }
    return CPoint(0, 0);
}

// Four cells on the 2 x 2 block at the origin, clockwise from the corner
// the quad names; a fifth cell and beyond go to the matrix's cell (0, 0).
CPoint Quad(char quad, int32_t x, int32_t y, uint32_t c)
{
    static constexpr int kOffsets[4][4][2] = {
        {{1, 1}, {0, 1}, {0, 0}, {1, 0}}, // A
        {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, // B
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, // C
        {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, // D
    };
    if (c > 3)
        return CPoint(0, 0);
    const auto& offset = kOffsets[quad - 'A'][c];
    return At(x, y, offset[0], offset[1]);
}

// Clockwise quarter turns; an angle other than 90, 180 or 270, such as 360 or -90, counts as
// unrotated.
int RotationStep(int32_t rotation)
{
    switch (rotation) {
    case 90: return 1;
    case 180: return 2;
    case 270: return 3;
    default: return 0;
    }
}

} // namespace

uint32_t SMatrixCellShape::Rows() const
{
    // Zero width counts as one column, which also keeps the division valid. An incomplete last row
    // is dropped: 7 cells at width 3 give 2 rows, so cell 6 falls outside the rows counted here.
    const uint32_t w = width == 0 ? 1 : width;
    const uint32_t rows = count / w;
    return rows == 0 ? 1 : rows;
}

CPoint MatrixCellPosition(uint32_t mapping, int32_t rotation, int32_t x, int32_t y, const SMatrixCellShape& shape,
                          uint32_t c)
{
    const uint32_t w = shape.width == 0 ? 1 : shape.width;
    const uint32_t h = shape.Rows();
    // Signed copies, so that the offsets below can go negative.
    const int64_t W = w;
    const int64_t H = h;
    const int64_t cw = c % w;  // c mod W
    const int64_t rw = c / w;  // c / W
    const int64_t ch = c % h;  // c mod H
    const int64_t rh = c / h;  // c / H
    const int64_t half = (static_cast<int64_t>(w) * h) / 2;
    const int64_t C = c;
    const bool first = C < half;
    const int step = RotationStep(rotation);

    switch (mapping) {
    case MatrixMapping::Hlvt:
    case MatrixMapping::Unknown:
        switch (step) {
        // With W = 4, cell 5 has cw = 1 and rw = 1: (x + 1, y + 1) unrotated, (x - 1, y + 1) at 90
        // degrees. The shape pivots about the origin cell.
        case 0: return At(x, y, cw, rw);
        case 1: return At(x, y, -rw, cw);
        case 2: return At(x, y, -cw, -rw);
        default: return At(x, y, rw, -cw);
        }
    case MatrixMapping::Hrvt:
        switch (step) {
        // Unlike the pivoting orders, full rows stay right of and below the origin at every
        // rotation; the H - 1 and W - 1 terms shift the turned block back.
        case 0: return At(x, y, W - 1 - cw, rw);
        case 1: return At(x, y, H - 1 - rw, W - 1 - cw);
        case 2: return At(x, y, cw, H - 1 - rw);
        default: return At(x, y, rw, cw);
        }
    case MatrixMapping::Vbhr:
        switch (step) {
        case 0: return At(x, y, -rh, -ch);
        case 1: return At(x, y, ch, -rh);
        case 2: return At(x, y, rh, ch);
        default: return At(x, y, -ch, rh);
        }
    case MatrixMapping::Vbhl:
        switch (step) {
        case 0: return At(x, y, rh, -ch);
        case 1: return At(x, y, ch, rh);
        case 2: return At(x, y, -rh, ch);
        default: return At(x, y, -ch, -rh);
        }
    case MatrixMapping::Vthl:
        switch (step) {
        case 0: return At(x, y, rh, ch);
        case 1: return At(x, y, -ch, rh);
        case 2: return At(x, y, -rh, -ch);
        default: return At(x, y, ch, -rh);
        }
    case MatrixMapping::Cwtl: {
        if (step == 0) {
            const CPoint cell = Spiral(w, h, c);
            return At(x, y, cell.GetX(), cell.GetY());
        }
        // Out along one line and back along the next: with W = 4 and 8 cells, cell 5 at 90 degrees
        // has rw = 1 and a = 2, giving (x, y + 2). With two rows half equals W, so b and e agree.
        const int64_t a = first ? C : 2 * W - 1 - C;
        const int64_t b = first ? W - 1 - C : C - half;
        const int64_t e = first ? W - 1 - C : C - W;
        switch (step) {
        case 1: return At(x, y, H - 1 - rw, a);
        case 2: return At(x, y, b, H - 1 - rw);
        default: return At(x, y, rw, e);
        }
    }
    case MatrixMapping::Cctl: {
        // The same there-and-back run by columns: with H = 4 and 8 cells, cell 5 has rh = 1 and f
        // = 2, giving (x + 1, y + 2).
        const int64_t f = first ? C : 2 * H - 1 - C;
        const int64_t g = first ? H - 1 - C : C - H;
        switch (step) {
        case 0: return At(x, y, rh, f);
        case 1: return At(x, y, g, rh);
        case 2: return At(x, y, W - 1 - rh, g);
        default: return At(x, y, f, W - 1 - rh);
        }
    }
    case MatrixMapping::Cwbr: {
        static constexpr char kQuads[] = {'A', 'B', 'C', 'D'};
        return Quad(kQuads[step], x, y, c);
    }
    case MatrixMapping::Cwbl: {
        // Up the first column and down the next: with H = 4, cell 5 has ch = 1 and j = -2, so
        // unrotated it is (x + 1, y - 2). k is j negated, for the half turn.
        const int64_t j = C < H ? -ch : ch - H + 1;
        const int64_t k = C < H ? ch : H - 1 - ch;
        switch (step) {
        case 0: return At(x, y, rh, j);
        case 1: return Quad('C', x, y, c);
        case 2: return At(x, y, -rh, k);
        default: return Quad('A', x, y, c);
        }
    }
    default:
        // An unlisted mapping value ignores the origin and yields the matrix's own corner cell.
        return CPoint(0, 0);
    }
}

SMatrixColumnLimits MatrixColumnLimits(int32_t rotation, int32_t gridWidth, const SMatrixCellShape& shape)
{
    const int64_t mw = gridWidth;
    const int64_t w = shape.width == 0 ? 1 : shape.width;
    const int64_t h = shape.Rows();
    // The limits keep at least one column of a pivoting row-by-row shape on the grid. Unrotated, a
    // width of 4 on 20 columns allows -3 to 19; at 90 degrees the rows extend left of the origin,
    // so 2 rows allow 0 to 20.
    switch (RotationStep(rotation)) {
    case 1: return {0, mw + h - 2};
    case 2: return {0, mw + w - 2};
    case 3: return {1 - h, mw - 1};
    default: return {1 - w, mw - 1};
    }
}
