// SPDX-License-Identifier: MIT
// The peer's side of the page benchmarks: Pango laying out and Cairo
// drawing one layout per paragraph, as a reader would keep them.
#pragma once
#include <pango/pangocairo.h>

#include <vector>

namespace pangopage {

// Lays every paragraph out again (its cached lines dropped); the lines.
inline int LayOut(const std::vector<PangoLayout*>& layouts) {
    int lines = 0;
    for (PangoLayout* l : layouts) {
        pango_layout_context_changed(l);  // drop the cached lines
        lines += pango_layout_get_line_count(l);
    }
    return lines;
}

// Draws the paragraphs from the top, each followed by its blank line when
// `spaceAfter` says so (every one when it is empty), until `height` is
// full: the page the view shows.
inline void Paint(cairo_t* cr, cairo_surface_t* surface, const std::vector<PangoLayout*>& layouts,
                  const std::vector<bool>& spaceAfter, int height) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    int y = 0;
    for (size_t i = 0; i < layouts.size(); ++i) {
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layouts[i], &w, &h);
        if (y + h > height) break;
        cairo_move_to(cr, 0, y);
        pango_cairo_show_layout(cr, layouts[i]);
        y += h;
        if (spaceAfter.empty() || spaceAfter[i]) y += h / pango_layout_get_line_count(layouts[i]);
    }
    cairo_surface_flush(surface);
}

}  // namespace pangopage
