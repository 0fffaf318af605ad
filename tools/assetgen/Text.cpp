/*
 * Turns strings into cairo outlines in three fixed bold faces. useFace has to run first, because
 * the measuring and path functions work with whatever font is set on the context. Behind it, one
 * shared cache finds a face's file through fontconfig, opens it with FreeType and wraps it for
 * cairo the first time it is asked for. The path functions leave filling and stroking to the
 * caller.
 */
#include "Text.hpp"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

struct FaceSpec {
    const char* family;
    const char* style;
};

FaceSpec specOf(Face face) {
    switch (face) {
        case Face::SansBold:
            return {"DejaVu Sans", "Bold"};
        case Face::SansCondensedBold:
            return {"DejaVu Sans", "Condensed Bold"};
        case Face::SerifBold:
            return {"DejaVu Serif", "Bold"};
    }
    return {"DejaVu Sans", "Bold"};
}

// fontconfig answers with its nearest match even when the wanted font is absent, so a match alone
// proves nothing. The family and style of the result are compared with the request, and a
// substitute ends in the exception.
std::string findFontFile(const FaceSpec& spec) {
    FcInit();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(spec.family));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(spec.style));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file, family, style;
    if (match) {
        // The strings fontconfig hands back belong to the match pattern, so they are copied before
        // it is destroyed.
        FcChar8* value = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
            file = reinterpret_cast<char*>(value);
        if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
            family = reinterpret_cast<char*>(value);
        if (FcPatternGetString(match, FC_STYLE, 0, &value) == FcResultMatch)
            style = reinterpret_cast<char*>(value);
        FcPatternDestroy(match);
    }
    if (file.empty() || family != spec.family || style.find(spec.style) == std::string::npos)
        throw std::runtime_error(std::string("font ") + spec.family + " " + spec.style +
                                 " is not installed (Debian package fonts-dejavu-core / fonts-dejavu-extra)");
    return file;
}

class Fonts {
public:
    Fonts() {
        if (FT_Init_FreeType(&library_)) throw std::runtime_error("cannot start FreeType");
    }
    ~Fonts() {
        // FreeType faces go with the last reference to their cairo faces, which cairo's caches
        // hold until they are reset; fontconfig's own data is released last.
        for (auto& [face, entry] : faces_) cairo_font_face_destroy(entry.cairoFace);
        cairo_debug_reset_static_data();
        // This also discards faces still open on the library, so it has to come after the
        // FT_Done_Face calls set off above.
        FT_Done_FreeType(library_);
        FcFini();
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The map keeps the reference and callers borrow the pointer. A failed load throws before
    // anything is stored, so a later call tries again.
    cairo_font_face_t* face(Face face) {
        auto it = faces_.find(face);
        if (it != faces_.end()) return it->second.cairoFace;
        const std::string file = findFontFile(specOf(face));
        FT_Face ft = nullptr;
        if (FT_New_Face(library_, file.c_str(), 0, &ft))
            throw std::runtime_error(file + ": cannot read the font");
        cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, 0);
        static cairo_user_data_key_t key;
        // Ties the FreeType face to the cairo face: it is closed when cairo drops the last
        // reference, not when the map does.
        cairo_font_face_set_user_data(cf, &key, ft, [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); });
        faces_[face] = {cf};
        return cf;
    }

private:
    struct Entry {
        cairo_font_face_t* cairoFace;
    };
    FT_Library library_ = nullptr;
    std::map<Face, Entry> faces_;
};

Fonts& fonts() {
    static Fonts instance;
    return instance;
}

}  // namespace

void useFace(cairo_t* cr, Face face, double size) {
    cairo_set_font_face(cr, fonts().face(face));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

TextExtent measure(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return {e.width, e.height, e.x_bearing, e.y_bearing, e.x_advance};
}

void centredTextPath(cairo_t* cr, const std::string& text, double x, double y) {
    const TextExtent e = measure(cr, text);
    // Takes off the bearing so the ink box, not the pen, is centred. With x 50, bearing 2 and
    // width 20 the pen starts at 38 and the ink spans 40 to 60.
    cairo_move_to(cr, x - e.x - e.width / 2, y - e.y - e.height / 2);
    cairo_text_path(cr, text.c_str());
}

void spacedTextPath(cairo_t* cr, const std::string& text, double x, double baseline, double tracking) {
    double width = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        width += measure(cr, text.substr(i, 1)).advance + (i + 1 < text.size() ? tracking : 0);
    // Advances 10, 12 and 8 with tracking 2 make 34, so around x 0 the pens stand at -17, -5 and 9
    // and the last letter ends at 17.
    double pen = x - width / 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string letter = text.substr(i, 1);
        cairo_move_to(cr, pen, baseline);
        cairo_text_path(cr, letter.c_str());
        pen += measure(cr, letter).advance + tracking;
    }
}

void arcTextPath(cairo_t* cr, const std::string& text, double x, double baseline, double radius,
                 double tracking) {
    // Lay the letters out one by one with extra spacing, then bend the whole path.
    cairo_new_path(cr);
    spacedTextPath(cr, text, x, baseline, tracking);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    // Every point: x along the arc, y along the radius.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        cairo_path_data_t* d = &path->data[i];
        // Entry 0 is the header and counts towards length, so a close element, of length 1, has no
        // points to move.
        for (int k = 1; k < d->header.length; ++k) {
            double& px = d[k].point.x;
            double& py = d[k].point.y;
            // Distance along the baseline becomes arc length. With radius 100, a baseline point 50
            // right of x turns by 0.5 radians and lands about 47.9 right and 12.2 down. Angle and
            // r are both taken before px and py are overwritten.
            const double angle = (px - x) / radius;
            const double r = radius + (baseline - py);
            px = x + std::sin(angle) * r;
            py = baseline + radius - std::cos(angle) * r;
        }
    }
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}
