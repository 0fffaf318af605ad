/*
 * Arranges the frames of a library on square pages and paints each page as a sheet. prepare cuts
 * the frames and works out their anchors; packSheets then offers the symbols, tallest first, to
 * the pages in turn until one holds all their frames. Skyline finds the free place for each frame.
 * Pictures are painted only after all positions are settled, when the used size of each page is
 * known.
 */
#include "Packer.hpp"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace {

// Bottom-left skyline: the used area's upper edge as segments from left to right.
class Skyline {
public:
    // Begins as one segment at height 0. The segments cover 0 to `size_` without gaps or overlaps,
    // and place() has to keep it that way.
    explicit Skyline(int size) : size_(size), segments_{{0, 0, size}} {}

    // Tries the left end of each segment. The box rests on the largest y among the segments it
    // spans; the smallest such y wins, and the strict comparison leaves ties to the leftmost. With
    // segments {0, 10, 30} and {30, 4, 70}, a box 20 wide lands at x 30, y 4. If nothing fits, the
    // skyline is unchanged.
    std::optional<PixelRect> insert(int w, int h) {
        int bestY = std::numeric_limits<int>::max(), bestX = -1;
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            const int x = segments_[i].x;
            // Starts only grow from here on, so the later ones would overrun the edge too.
            if (x + w > size_) break;
            int y = 0;
            for (std::size_t j = i; j < segments_.size() && segments_[j].x < x + w; ++j)
                y = std::max(y, segments_[j].y);
            if (y + h > size_) continue;
            if (y < bestY) {
                bestY = y;
                bestX = x;
            }
        }
        if (bestX < 0) return std::nullopt;
        place(bestX, bestY + h, w);
        return PixelRect{bestX, bestY, w, h};
    }

private:
    struct Segment {
        int x, y, w;
    };

    // Raises the span from x to x + w to `top` and keeps what sticks out on either side at its old
    // height. Placing 20 at x 30 with top 9 on {30, 4, 70} gives {30, 9, 20} and {50, 4, 50}.
    void place(int x, int top, int w) {
        std::vector<Segment> next;
        bool added = false;
        for (const Segment& s : segments_) {
            const int s0 = s.x, s1 = s.x + s.w;
            if (s1 <= x) {
                next.push_back(s);
                continue;
            }
            if (s0 < x) next.push_back({s0, s.y, x - s0});
            if (!added) {
                next.push_back({x, top, w});
                added = true;
            }
            if (s1 > x + w) next.push_back({std::max(s0, x + w), s.y, s1 - std::max(s0, x + w)});
        }
        segments_.clear();
        for (const Segment& s : next) {
            if (!segments_.empty() && segments_.back().y == s.y) {
                segments_.back().w += s.w;
                continue;
            }
            segments_.push_back(s);
        }
    }

    int size_;
    std::vector<Segment> segments_;
};

// The lists run in parallel: index f is frame f of the symbol in each.
struct Prepared {
    std::vector<Image> images;
    std::vector<double> anchorX, anchorY;
    int maxHeight = 0;
};

Prepared prepare(const Symbol& s) {
    Prepared p;
    for (const Frame& f : s.frames) {
        PixelRect r{0, 0, f.image.width(), f.image.height()};
        if (s.trim) {
            r = f.image.opaqueBounds();
            if (r.w == 0) r = {0, 0, 1, 1};  // a blank frame keeps one transparent pixel
        }
        Image img = (r.x == 0 && r.y == 0 && r.w == f.image.width() && r.h == f.image.height())
                        ? f.image.copy()
                        : f.image.cropped(r);
        // Cutting moves the top-left corner but not the origin. With the origin at 50 and the cut
        // starting at 12, the anchor is -38.
        p.anchorX.push_back(r.x - f.originX);
        p.anchorY.push_back(r.y - f.originY);
        p.maxHeight = std::max(p.maxHeight, img.height());
        p.images.push_back(std::move(img));
    }
    return p;
}

}  // namespace

std::vector<Sheet> packSheets(const Library& library, int maxSize, int padding) {
    const auto& symbols = library.symbols();
    std::vector<Prepared> prepared;
    prepared.reserve(symbols.size());
    for (const Symbol& s : symbols) prepared.push_back(prepare(s));

    // Tall symbols first; ties keep library order, so the result is the same on every run.
    std::vector<std::size_t> order(symbols.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return prepared[a].maxHeight > prepared[b].maxHeight;
    });

    struct Page {
        Skyline sky;
        std::vector<std::pair<std::size_t, std::vector<PixelRect>>> placed;
        int usedW = 0, usedH = 0;
    };
    std::vector<Page> pages;
    for (std::size_t index : order) {
        const Prepared& p = prepared[index];
        // Frames tallest first within the symbol, placed back in frame order afterwards.
        std::vector<std::size_t> frameOrder(p.images.size());
        std::iota(frameOrder.begin(), frameOrder.end(), 0);
        std::stable_sort(frameOrder.begin(), frameOrder.end(), [&](std::size_t a, std::size_t b) {
            return p.images[a].height() > p.images[b].height();
        });
        bool done = false;
        // Runs one past the existing pages; that extra turn opens a fresh page, which either takes
        // the symbol or throws.
        for (std::size_t pageIndex = 0; pageIndex <= pages.size() && !done; ++pageIndex) {
            if (pageIndex == pages.size()) pages.push_back({Skyline(maxSize), {}, 0, 0});
            // A symbol may not be split between pages, so its frames are tried on a copy, which
            // replaces the real skyline only once the last one fits.
            Skyline trial = pages[pageIndex].sky;
            std::vector<PixelRect> rects(p.images.size());
            bool fits = true;
            for (std::size_t f : frameOrder) {
                // Padding is reserved on both sides: a 10 x 6 frame with padding 2 asks for 14 x
                // 10. The stored rectangle leaves it out.
                auto r = trial.insert(p.images[f].width() + 2 * padding, p.images[f].height() + 2 * padding);
                if (!r) {
                    fits = false;
                    break;
                }
                rects[f] = {r->x + padding, r->y + padding, p.images[f].width(), p.images[f].height()};
            }
            if (!fits) {
                // An empty page offers the most room there is, so trying further pages would never
                // end.
                if (pages[pageIndex].placed.empty())
                    throw std::runtime_error("symbol " + symbols[index].name + " does not fit on one sheet");
                continue;
            }
            Page& page = pages[pageIndex];
            page.sky = trial;
            for (const PixelRect& r : rects) {
                page.usedW = std::max(page.usedW, r.x + r.w + padding);
                page.usedH = std::max(page.usedH, r.y + r.h + padding);
            }
            page.placed.emplace_back(index, std::move(rects));
            done = true;
        }
    }

    std::vector<Sheet> sheets;
    for (Page& page : pages) {
        Sheet sheet;
        sheet.image = Image(page.usedW, page.usedH);
        // Pages were filled by height; sorting by index brings back library order.
        std::sort(page.placed.begin(), page.placed.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [index, rects] : page.placed) {
            const Prepared& p = prepared[index];
            // Holds a pointer, not a copy, so the symbol must outlive the returned sheet.
            PlacedSymbol ps{&symbols[index], {}};
            for (std::size_t f = 0; f < rects.size(); ++f) {
                sheet.image.blitExtruded(p.images[f], rects[f].x, rects[f].y, padding);
                ps.frames.push_back({rects[f], p.anchorX[f], p.anchorY[f]});
            }
            sheet.symbols.push_back(std::move(ps));
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}
