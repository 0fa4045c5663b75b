#pragma once
// Sparse scanline coverage: the antialiasing core of the software rasterizer.
//
// Edges (in target pixel coordinates) are cut at pixel rows and columns; each piece adds to the
// one cell it crosses the signed height it spans (`cover`) and twice the area it leaves to its
// left inside the cell (`area`), in fixed point with 256 steps per pixel. Only the cells that
// edges cross are stored. A sweep along each row then gives the exact area coverage of every
// pixel: a cell's own pixel from its cover and area, the run of pixels up to the next cell from
// the running cover alone, so a wide shape costs its outline's length plus one constant run per
// row, never its bounding box.
//
// Small shapes whose pixel box is known in advance (BeginBox) keep their cells in a dense
// array over that box instead: no sorting, and the sweep reads the box once, which for a shape
// a few dozen pixels wide costs less than ordering its cells. A larger shape starts sparse and
// goes dense over its box once its cells reach a quarter of the box (a triangulated region,
// whose inner edges cross it again and again, does).
//
// Coverage comes out in 1/256 of a pixel (0..256), under the nonzero or even-odd rule.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/core/vector2.h"

class ScanlineCoverage final {
public:
    /// Starts a new shape on a width × height target; keeps the storage of earlier shapes.
    void Begin(int width, int height);
    /// The same for a shape known to lie inside the pixel box [x0, x1) × [y0, y1) (edges on
    /// its right and bottom borders included; clamped to the target).
    void BeginBox(int width, int height, int x0, int y0, int x1, int y1);
    /// One edge; the direction gives the sign of its winding. NaN or infinite ends are ignored;
    /// parts outside the target are clipped (parts left of it still cover the rows they cross).
    void AddLine(Vector2 p0, Vector2 p1);
    /// A closed polygon (the last point joins the first), each point mapped by the affine map
    /// (m00, m01, m02, m10, m11, m12) first: the same as AddLine on every edge, with each point
    /// converted once.
    void AddPolygon(const Vector2* points, size_t count, const float m[6]);
    /// One edge, converted exactly as AddPolygon converts its edges (so an edge added here
    /// and the same edge of a polygon give the same cells).
    void AddSegment(Vector2 p0, Vector2 p1);
    /// Whether any edge crossed the target.
    bool empty() const { return dense_ ? !denseUsed_ : cells_.empty(); }
    /// Cells stored so far (what the sweep will visit).
    size_t cellCount() const { return cells_.size(); }
    /// A box holding every pixel the next sweep can visit, [x0, x1) × [y0, y1) (empty when
    /// nothing was added): what a caller marks as changed without tracking every span.
    struct Box {
        int x0, y0, x1, y1;
    };
    Box SweepBounds() const {
        if (empty() || yMax_ < yMin_) return {0, 0, 0, 0};
        if (dense_) return {bx_, std::max(yMin_, by_), std::min(bx_ + bw_ + 1, width_), std::min(yMax_, by_ + bh_ - 1) + 1};
        return {0, yMin_, width_, yMax_ + 1};
    }

    /// Visits runs of constant, non-zero coverage: `span(y, x, length, coverage)`, rows in
    /// increasing y, runs in increasing x within a row.
    template <class Span>
    void Sweep(bool evenOdd, Span&& span) {
        Sweep(evenOdd, span, [](int, int) {});
    }
    /// The same, first telling `rowHint(y, x)` the first cell of every row, all rows before
    /// any span: a caller can start fetching the pixels it will blend (rows of a target lie far
    /// apart in memory, so fetching them one after the other waits on each).
    template <class Span, class RowHint>
    void Sweep(bool evenOdd, Span&& span, RowHint&& rowHint) {
        if (dense_) {
            if (evenOdd) SweepDense<true>(span, rowHint);
            else SweepDense<false>(span, rowHint);
            return;
        }
        if (cells_.empty()) return;
        SortCells();
        {
            int32_t begin = 0;
            for (size_t r = 0; r + 1 < rowStart_.size(); ++r) {
                const int32_t end = rowStart_[r];
                if (end > begin) rowHint(sorted_[size_t(begin)].y, sorted_[size_t(begin)].x);
                begin = end;
            }
        }
        const Cell* c = sorted_.data();
        const Cell* end = c + sorted_.size();
        while (c < end) {
            const int y = c->y;
            int acc = 0;
            while (c < end && c->y == y) {
                const int x = c->x;
                int cover = 0, area = 0;
                for (; c < end && c->y == y && c->x == x; ++c) {
                    cover += c->cover;
                    area += c->area;
                }
                const int own = Rule((acc + cover) * 512 - area, evenOdd);
                if (own) span(y, x, 1, own);
                acc += cover;
                const int next = (c < end && c->y == y) ? c->x : width_;
                if (acc != 0 && next > x + 1) {
                    const int run = Rule(acc * 512, evenOdd);
                    if (run) span(y, x + 1, next - x - 1, run);
                }
            }
        }
    }

private:
    template <bool kEvenOdd, class Span, class RowHint>
    void SweepDense(Span& span, RowHint& rowHint) {
        if (!denseUsed_) return;
        denseUsed_ = false;
        // Members in locals: the stores below could alias them otherwise.
        const int stride = bw_ + 1, words = WordsPerRow(), bx = bx_, by = by_, width = width_;
        const int yMin = yMin_, yMax = yMax_;
        DenseCell* const cells = dCells_.data();
        uint64_t* const allBits = dBits_.data();
        for (int y = yMin; y <= yMax; ++y) rowHint(y, bx);
        for (int y = yMin; y <= yMax; ++y) {
            DenseCell* row = cells + size_t(y - by) * size_t(stride);
            uint64_t* bits = allBits + size_t(y - by) * size_t(words);
            // The cells an edge touched, in order, from the row's bit set: empty stretches of
            // the box cost a word per 64 cells.
            int word = 0;
            auto nextCell = [&]() -> int {
                while (word < words && bits[word] == 0) ++word;
                if (word == words) return stride;
                const int i = word * 64 + __builtin_ctzll(bits[word]);
                bits[word] &= bits[word] - 1;
                return i;
            };
            int acc = 0;
            int i = nextCell();
            while (i < stride) {
                const DenseCell cell = row[i];
                row[i] = {0, 0};  // left zero for the next shape
                const int x = bx + i;
                const int next = nextCell();
                if (x >= width) {
                    // Right of the target: cleared, not painted.
                    i = next;
                    continue;
                }
                const int own = Rule((acc + cell.cover) * 512 - cell.area, kEvenOdd);
                if (own) span(y, x, 1, own);
                acc += cell.cover;
                const int end = std::min(bx + next, width);
                if (acc != 0 && end > x + 1) {
                    const int run = Rule(acc * 512, kEvenOdd);
                    if (run) span(y, x + 1, end - x - 1, run);
                }
                i = next;
            }
        }
    }

    struct Cell {
        int32_t x, y, cover, area;
    };
    // Coverage of a signed value in units of 1/131072 of a pixel (256 × 512).
    static inline int Rule(int v, bool evenOdd) {
        int a = std::abs(v) >> 9;
        if (evenOdd) {
            a &= 511;
            return a > 256 ? 512 - a : a;
        }
        return a > 256 ? 256 : a;
    }
    void AddClipped(double x0, double y0, double x1, double y1);
    void AddFixed(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // The rows an edge crosses (ey0 < ey1 unless it stays in one), each row's piece handed to
    // RowCells with the cells `rowAt(ey)` gives; Int is the width of the walk's products.
    template <class Int, class RowAt>
    void WalkEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t ey0, int32_t ey1, int sign,
                  const RowAt& rowAt);
    template <class Int, class Cells>
    void RowCells(int32_t xa, int32_t fya, int32_t xb, int32_t fyb, int sign, Cells& add);
    struct DenseCell {
        int32_t cover, area;
    };
    // A dense row: cells i = x - bx below `count` (which stops short of the target's right
    // side; 0 for a row outside the box).
    struct DenseRow {
        DenseCell* cells;
        uint64_t* bits;
        int bx;
        unsigned count;
        void operator()(int32_t x, int32_t cover, int32_t area) {
            const int i = x - bx;
            if (unsigned(i) >= count) return;
            cells[i].cover += cover;
            cells[i].area += area;
            bits[i >> 6] |= uint64_t(1) << (i & 63);
        }
    };
    struct SparseRow {
        ScanlineCoverage* self;
        int32_t y;
        // Add may go dense part-way along a row; it then stores densely.
        void operator()(int32_t x, int32_t cover, int32_t area) { self->Add(x, y, cover, area); }
    };
    void Add(int32_t x, int32_t y, int32_t cover, int32_t area) {
        if (x >= width_) return;  // right of the target: changes no pixel inside it
        if (dense_) {
            const int i = x - bx_, j = y - by_;
            if (unsigned(i) > unsigned(bw_) || unsigned(j) >= unsigned(bh_)) return;  // outside the promised box
            DenseCell& cell = dCells_[size_t(j) * size_t(bw_ + 1) + size_t(i)];
            cell.cover += cover;
            cell.area += area;
            dBits_[size_t(j) * size_t(WordsPerRow()) + size_t(i >> 6)] |= uint64_t(1) << (i & 63);
            denseUsed_ = true;
            return;
        }
        if (!cells_.empty()) {
            Cell& last = cells_.back();
            if (last.x == x && last.y == y) {
                last.cover += cover;
                last.area += area;
                return;
            }
        }
        cells_.push_back({x, y, cover, area});
        if (cells_.size() >= denseSwitchAt_) GoDense();
    }
    void SortCells();
    /// Moves the cells gathered so far into a dense array over the promised box: for a shape
    /// whose edges cross a good share of its box (a triangulated region walks every inner
    /// edge) one read of the box costs far less than sorting its cells.
    void GoDense();
    void SetDenseBox(int x0, int y0, int x1, int y1);

    int width_ = 0, height_ = 0;
    int yMin_ = 0, yMax_ = -1;
    std::vector<Cell> cells_, sorted_;
    std::vector<int32_t> rowStart_;
    // Dense mode: cells over the box (bx_, by_) .. (bx_ + bw_, by_ + bh_ - 1), bw_ + 1 a row.
    bool dense_ = false, denseUsed_ = false;
    int bx_ = 0, by_ = 0, bw_ = 0, bh_ = 0;
    // A box promised by BeginBox too large to start dense, and the cell count at which the
    // shape goes dense over it anyway (never, without a box).
    int px0_ = 0, py0_ = 0, px1_ = 0, py1_ = 0;
    size_t denseSwitchAt_ = SIZE_MAX;
    std::vector<DenseCell> dCells_;
    // One bit a dense cell, set when an edge adds to it (rows of WordsPerRow() words).
    std::vector<uint64_t> dBits_;
    int WordsPerRow() const { return (bw_ + 1 + 63) / 64; }
};
