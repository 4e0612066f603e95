#pragma once
#include <cstdint>

class CPrxMatrix;

// Places every member of the matrix on a regular pattern of cells, in
// member order, by one of four methods: 0 rows from the top, each from the
// left; 1 columns from the left, each from the top; 2 rows from the top
// that turn at each end, the first from the left; 3 the same with the first
// from the right. A step of the pattern is the size of the first member's
// fixture (its turn counted). Members left over when the pattern is full
// keep their places; rotations are not changed. Each new place leaves as
// the member's own undoable change.
//
// User-interface thread only.
class CMatrixArranger
{
public:
    void SetMatrix(CPrxMatrix* matrix) { m_matrix = matrix; }
    // Other methods do nothing.
    void Arrange(uint32_t method);

private:
    CPrxMatrix* m_matrix = nullptr;
};
