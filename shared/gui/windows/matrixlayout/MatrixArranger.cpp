/*
 * Computes the list of target cells first and then hands them out to the members by index. The
 * list ends at the member count or when the matrix is used up, whichever comes first. Without a
 * matrix, members or a positive size nothing is changed.
 */
#include "gui/windows/matrixlayout/MatrixArranger.h"

#include "proxy/matrix/PrxMatrix.h"
#include "proxy/matrix/PrxMatrixMember.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct SPlace
{
    int32_t x;
    int32_t y;
};

} // namespace

void CMatrixArranger::Arrange(uint32_t method)
{
    if (!m_matrix || method > 3)
        return;
    const int32_t width = m_matrix->GetWidth();
    const int32_t height = m_matrix->GetHeight();
    const auto count = static_cast<int32_t>(m_matrix->GetMemberCount());
    if (width <= 0 || height <= 0 || count == 0)
        return;

    int32_t w = 1;
    int32_t h = 1;
    const CPrxMatrixMember* first = m_matrix->GetMember(0);
    // Without a fixture the step stays 1 by 1. A fixture of 8 cells, 4 wide, gives 4 by 2; a turn
    // of -90 becomes 270 and swaps that to 2 by 4.
    if (first && first->GetFixture()) {
        w = static_cast<int32_t>(std::max<uint32_t>(first->GetCellsWide(), 1));
        h = std::max(static_cast<int32_t>(first->GetCellCount()) / w, 1);
        const int32_t turn = ((first->GetRotation() % 360) + 360) % 360;
        if (turn == 90 || turn == 270)
            std::swap(w, h);
    }

    // The places in order, no more than there are members.
    std::vector<SPlace> places;
    const auto full = [&] { return static_cast<int32_t>(places.size()) >= count; };
    if (method == 1) {
        for (int32_t x = 0; x < width && !full(); x += w)
            for (int32_t y = 0; y < height && !full(); y += h)
                places.push_back({x, y});
    } else {
        for (int32_t y = 0; y < height && !full(); y += h) {
            bool forward = true;
            // y is a multiple of h, so y % (2 * h) is 0 on every second row, starting with the
            // first. With w 4 and width 12 a forward row visits 0, 4, 8 and a backward one 8, 4,
            // 0.
            if (method == 2)
                forward = y % (2 * h) == 0;
            else if (method == 3)
                forward = y % (2 * h) != 0;
            if (forward)
                for (int32_t x = 0; x < width && !full(); x += w)
                    places.push_back({x, y});
            else
                for (int32_t x = width - w; x >= 0 && !full(); x -= w)
                    places.push_back({x, y});
        }
    }
    for (size_t i = 0; i < places.size(); ++i) {
        CPrxMatrixMember* member = m_matrix->GetMember(static_cast<int32_t>(i));
        member->SetX(places[i].x);
        member->SetY(places[i].y);
    }
}
