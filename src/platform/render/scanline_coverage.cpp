#include "platform/render/scanline_coverage.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kShift = 8;
constexpr int kOne = 1 << kShift;
// Boxes of up to this many cells start dense; larger ones may go dense later.
constexpr size_t kStartDenseCells = 65536;
// The largest box a shape goes dense over (32 MB of cells).
constexpr size_t kMostDenseCells = size_t(4) << 20;
}  // namespace

void ScanlineCoverage::Begin(int width, int height) {
    if (dense_ && denseUsed_) {
        // A shape begun and never swept: its cells must not leak into the next.
        for (int y = std::max(yMin_, by_); y <= std::min(yMax_, by_ + bh_ - 1); ++y) {
            const size_t row = size_t(y - by_) * size_t(bw_ + 1);
            std::fill_n(dCells_.begin() + long(row), bw_ + 1, DenseCell{0, 0});
            std::fill_n(dBits_.begin() + long(size_t(y - by_) * size_t(WordsPerRow())), WordsPerRow(), 0);
        }
        denseUsed_ = false;
    }
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    cells_.clear();
    yMin_ = height_;
    yMax_ = -1;
    dense_ = false;
    denseSwitchAt_ = SIZE_MAX;
}

void ScanlineCoverage::BeginBox(int width, int height, int x0, int y0, int x1, int y1) {
    Begin(width, height);
    x0 = std::clamp(x0, 0, width_);
    x1 = std::clamp(x1, 0, width_);
    y0 = std::clamp(y0, 0, height_);
    y1 = std::clamp(y1, 0, height_);
    if (x1 <= x0 || y1 <= y0) return;
    const size_t cells = size_t(x1 - x0 + 1) * size_t(y1 - y0);
    if (cells > kStartDenseCells) {
        // Sparse at first: sorting the few cells of a big simple shape beats reading its box.
        // Boxes past kMostDenseCells (32 MB of cells) stay sparse whatever it costs.
        if (cells <= kMostDenseCells) {
            px0_ = x0;
            py0_ = y0;
            px1_ = x1;
            py1_ = y1;
            denseSwitchAt_ = std::max(kStartDenseCells, cells / 4);
        }
        return;
    }
    SetDenseBox(x0, y0, x1, y1);
}

void ScanlineCoverage::SetDenseBox(int x0, int y0, int x1, int y1) {
    dense_ = true;
    denseUsed_ = false;
    bx_ = x0;
    by_ = y0;
    bw_ = x1 - x0;
    bh_ = y1 - y0;
    // Every cell is zero between shapes: the sweep clears what it reads. Up to 64 K cells
    // (512 KB) are kept; a larger box gets its array for the one shape.
    const size_t cells = size_t(bw_ + 1) * size_t(bh_);
    const size_t want = std::max(kStartDenseCells, cells);
    if (dCells_.size() != want && (dCells_.size() < want || dCells_.size() > kStartDenseCells))
        std::vector<DenseCell>(want, DenseCell{0, 0}).swap(dCells_);
    // Bits are zero between shapes too (the sweep clears those it reads).
    const size_t bitWords = size_t(WordsPerRow()) * size_t(bh_);
    if (dBits_.size() < bitWords) dBits_.resize(bitWords, 0);
}

void ScanlineCoverage::GoDense() {
    denseSwitchAt_ = SIZE_MAX;
    SetDenseBox(px0_, py0_, px1_, py1_);
    std::vector<Cell> cells;
    cells.swap(cells_);
    for (const Cell& c : cells) Add(c.x, c.y, c.cover, c.area);
    cells.clear();
    cells.swap(cells_);  // keeps its storage for later shapes
}

void ScanlineCoverage::AddLine(Vector2 p0, Vector2 p1) {
    double x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y;
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return;
    if (y0 == y1 || width_ <= 0 || height_ <= 0) return;
    const double h = height_, w = width_;
    // Rows outside the target are dropped: only the part with 0 <= y <= height counts.
    if ((y0 <= 0 && y1 <= 0) || (y0 >= h && y1 >= h)) return;
    if ((x0 >= w && x1 >= w)) return;  // wholly to the right: no pixel inside changes
    const double dxdy = (x1 - x0) / (y1 - y0);
    auto clipY = [&](double& x, double& y, double to) {
        x += (to - y) * dxdy;
        y = to;
    };
    if (y0 < 0) clipY(x0, y0, 0);
    else if (y0 > h) clipY(x0, y0, h);
    if (y1 < 0) clipY(x1, y1, 0);
    else if (y1 > h) clipY(x1, y1, h);
    // Columns: parts left of the target become vertical edges on x = 0 (they cover the whole
    // row to their right), parts right of it vertical edges on x = width.
    if (x0 >= 0 && x1 >= 0 && x0 <= w && x1 <= w) {
        AddClipped(x0, y0, x1, y1);
        return;
    }
    double ts[4] = {0, 0, 0, 1};
    int n = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    if ((x0 < 0) != (x1 < 0)) ts[n++] = (0 - x0) / dx;
    if ((x0 > w) != (x1 > w)) ts[n++] = (w - x0) / dx;
    ts[n++] = 1;
    if (n == 4 && ts[1] > ts[2]) std::swap(ts[1], ts[2]);
    for (int i = 0; i + 1 < n; ++i) {
        const double xa = std::clamp(x0 + dx * ts[i], 0.0, w), ya = y0 + dy * ts[i];
        const double xb = std::clamp(x0 + dx * ts[i + 1], 0.0, w), yb = i + 2 == n ? y1 : y0 + dy * ts[i + 1];
        AddClipped(xa, ya, xb, yb);
    }
}

void ScanlineCoverage::AddPolygon(const Vector2* pts, size_t n, const float m[6]) {
    if (n < 2 || width_ <= 0 || height_ <= 0) return;
    const float w = float(width_), h = float(height_);
    auto map = [&](Vector2 p) { return Vector2(m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]); };
    Vector2 prev = map(pts[n - 1]);
    bool prevIn = prev.x >= 0 && prev.x <= w && prev.y >= 0 && prev.y <= h;
    int32_t px = prevIn ? int32_t(prev.x * kOne + 0.5f) : 0, py = prevIn ? int32_t(prev.y * kOne + 0.5f) : 0;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 q = map(pts[i]);
        const bool in = q.x >= 0 && q.x <= w && q.y >= 0 && q.y <= h;  // false for NaN
        if (in) {
            const int32_t qx = int32_t(q.x * kOne + 0.5f), qy = int32_t(q.y * kOne + 0.5f);
            if (prevIn) AddFixed(px, py, qx, qy);
            else AddLine(prev, q);
            px = qx;
            py = qy;
        } else {
            AddLine(prev, q);
        }
        prev = q;
        prevIn = in;
    }
}

void ScanlineCoverage::AddSegment(Vector2 p, Vector2 q) {
    if (width_ <= 0 || height_ <= 0) return;
    const float w = float(width_), h = float(height_);
    const bool pIn = p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h;  // false for NaN
    const bool qIn = q.x >= 0 && q.x <= w && q.y >= 0 && q.y <= h;
    if (pIn && qIn) {
        AddFixed(int32_t(p.x * kOne + 0.5f), int32_t(p.y * kOne + 0.5f), int32_t(q.x * kOne + 0.5f),
                 int32_t(q.y * kOne + 0.5f));
        return;
    }
    AddLine(p, q);
}

void ScanlineCoverage::AddClipped(double x0, double y0, double x1, double y1) {
    // Within the target, so the fixed-point values fit 32 bits (sides are at most 16384).
    // Both are non-negative here, so adding a half and truncating rounds.
    const auto fx = [](double v) { return int32_t(v * kOne + 0.5); };
    AddFixed(fx(x0), fx(y0), fx(x1), fx(y1));
}

void ScanlineCoverage::AddFixed(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (y0 == y1) return;
    int sign = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        sign = -1;
    }
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height_ << kShift);
    if (y0 >= y1) return;
    const int32_t ey0 = y0 >> kShift, ey1 = (y1 - 1) >> kShift;
    yMin_ = std::min(yMin_, int(ey0));
    yMax_ = std::max(yMax_, int(ey1));
    if (x0 == x1 && ey0 != ey1) {
        // Vertical: one cell a row, the same fraction in each.
        const int32_t cx = x0 >> kShift, f2 = 2 * (x0 - (cx << kShift));
        int32_t dy = kOne - (y0 - (ey0 << kShift));
        Add(cx, ey0, sign * dy, sign * dy * f2);
        for (int32_t ey = ey0 + 1; ey < ey1; ++ey) Add(cx, ey, sign * kOne, sign * kOne * f2);
        dy = y1 - (ey1 << kShift);
        Add(cx, ey1, sign * dy, sign * dy * f2);
        return;
    }
    // Within a 16384-pixel target every product below fits 32 bits (2^22 × 2^8), and 32-bit
    // division is the cheaper one; larger targets divide in 64 bits.
    const bool narrow = width_ <= 16384 && height_ <= 16384;
    if (dense_) {
        const size_t stride = size_t(bw_ + 1), words = size_t(WordsPerRow());
        const unsigned count = unsigned(std::max(0, std::min(bw_, width_ - 1 - bx_) + 1));
        const auto rowAt = [&](int32_t ey) {
            const int j = ey - by_;
            if (unsigned(j) >= unsigned(bh_)) return DenseRow{dCells_.data(), dBits_.data(), bx_, 0u};
            return DenseRow{dCells_.data() + size_t(j) * stride, dBits_.data() + size_t(j) * words, bx_, count};
        };
        denseUsed_ = true;
        if (narrow) WalkEdge<int32_t>(x0, y0, x1, y1, ey0, ey1, sign, rowAt);
        else WalkEdge<int64_t>(x0, y0, x1, y1, ey0, ey1, sign, rowAt);
        return;
    }
    const auto rowAt = [this](int32_t ey) { return SparseRow{this, ey}; };
    if (narrow) WalkEdge<int32_t>(x0, y0, x1, y1, ey0, ey1, sign, rowAt);
    else WalkEdge<int64_t>(x0, y0, x1, y1, ey0, ey1, sign, rowAt);
}

template <class Int, class RowAt>
[[gnu::always_inline]] inline void ScanlineCoverage::WalkEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t ey0, int32_t ey1,
                                       int sign, const RowAt& rowAt) {
    if (ey0 == ey1) {
        auto row = rowAt(ey0);
        RowCells<Int>(x0, y0 - (ey0 << kShift), x1, y1 - (ey0 << kShift), sign, row);
        return;
    }
    // x where the edge leaves each row: the first from one division, then whole-row steps of
    // quotient and remainder (no division per row).
    const Int dx = Int(x1) - x0, dy = Int(y1) - y0;
    int32_t xPrev = x0;
    const int32_t first = ((ey0 + 1) << kShift) - y0;
    const Int num = dx * first;  // x offset numerator over dy
    Int q = num / dy, r = num % dy;
    if (r < 0) {
        --q;
        r += dy;
    }
    int32_t x = x0 + int32_t(q);
    Int stepQ = (dx * kOne) / dy, stepR = (dx * kOne) % dy;
    if (stepR < 0) {
        --stepQ;
        stepR += dy;
    }
    {
        auto row = rowAt(ey0);
        RowCells<Int>(xPrev, y0 - (ey0 << kShift), x, kOne, sign, row);
    }
    xPrev = x;
    for (int32_t ey = ey0 + 1; ey < ey1; ++ey) {
        x += int32_t(stepQ);
        r += stepR;
        if (r >= dy) {
            r -= dy;
            ++x;
        }
        auto row = rowAt(ey);
        RowCells<Int>(xPrev, 0, x, kOne, sign, row);
        xPrev = x;
    }
    auto row = rowAt(ey1);
    RowCells<Int>(xPrev, 0, x1, y1 - (ey1 << kShift), sign, row);
}

// One piece of an edge inside one row, from (xa, fya) to (xb, fyb), fya <= fyb in 0..256: each
// cell it crosses handed to `add(cellX, cover, area)`.
template <class Int, class Cells>
[[gnu::always_inline]] inline void ScanlineCoverage::RowCells(int32_t xa, int32_t fya, int32_t xb, int32_t fyb, int sign, Cells& add) {
    if (fya == fyb) return;
    const int32_t ca = xa >> kShift, cb = xb >> kShift;
    const int32_t fa = xa - (ca << kShift), fb = xb - (cb << kShift);
    if (ca == cb) {
        const int32_t d = sign * (fyb - fya);
        add(ca, d, d * (fa + fb));
        return;
    }
    // y where the piece crosses each column: the first from one division, then whole-column
    // steps of quotient and remainder.
    const bool right = xb > xa;
    const Int dxr = right ? Int(xb) - xa : Int(xa) - xb, dyr = fyb - fya;
    const int32_t first = right ? ((ca + 1) << kShift) - xa : xa - (ca << kShift);
    // Rounded dyr × first / dxr (both non-negative).
    int32_t ym = fya + int32_t((dyr * first + dxr / 2) / dxr);
    int32_t d = sign * (ym - fya);
    add(ca, d, d * (fa + (right ? kOne : 0)));
    const int step = right ? 1 : -1;
    if (ca + step != cb) {
        const Int stepQ = (dyr * kOne) / dxr, stepR = (dyr * kOne) % dxr;
        // The remainder of the first crossing, so that later crossings round the same way.
        Int r = (dyr * first + dxr / 2) % dxr;
        for (int32_t cx = ca + step; cx != cb; cx += step) {
            int32_t yn = ym + int32_t(stepQ);
            r += stepR;
            if (r >= dxr) {
                r -= dxr;
                ++yn;
            }
            yn = std::min(yn, fyb);
            d = sign * (yn - ym);
            add(cx, d, d * kOne);
            ym = yn;
        }
    }
    d = sign * (fyb - ym);
    add(cb, d, d * (fb + (right ? 0 : kOne)));
}

void ScanlineCoverage::SortCells() {
    // Counting sort by row, then each row by column (rows hold few cells: insertion sort).
    const int rows = yMax_ - yMin_ + 1;
    rowStart_.assign(size_t(rows) + 1, 0);
    for (const Cell& c : cells_) ++rowStart_[size_t(c.y - yMin_) + 1];
    for (int r = 0; r < rows; ++r) rowStart_[size_t(r) + 1] += rowStart_[size_t(r)];
    sorted_.resize(cells_.size());
    {
        std::vector<int32_t>& at = rowStart_;
        for (const Cell& c : cells_) sorted_[size_t(at[size_t(c.y - yMin_)]++)] = c;
    }
    // rowStart_[r] now holds the end of row r; row r starts at the end of row r - 1.
    int32_t begin = 0;
    for (int r = 0; r < rows; ++r) {
        const int32_t end = rowStart_[size_t(r)];
        Cell* row = sorted_.data() + begin;
        const int32_t n = end - begin;
        if (n > 16) {
            std::sort(row, row + n, [](const Cell& a, const Cell& b) { return a.x < b.x; });
        } else {
            for (int32_t i = 1; i < n; ++i) {
                const Cell c = row[i];
                int32_t j = i - 1;
                while (j >= 0 && row[j].x > c.x) {
                    row[j + 1] = row[j];
                    --j;
                }
                row[j + 1] = c;
            }
        }
        begin = end;
    }
}
