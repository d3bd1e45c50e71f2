// The title picture with the game's name and the six entry labels, the
// six highlight overlays drawn over it, and the pause panel.
#include "tools/make_pictures/kit.h"
#include "tools/make_pictures/pictures.h"
#include "tools/make_pictures/rng.h"
#include "tools/make_pictures/text.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the menu from light and text. background sums soft spots in a Glow, finish turns that
// into an Image, and the text then goes on as coverage layers, one float per pixel of the 640 x
// 480 picture: add_layer for halos, blend_layer for the letters. highlight starts from the
// finished menu, so that picture has to exist first. The constants here place both the labels and
// the overlay boxes, which keeps the two aligned.
const int width = 640, height = 480;
const char *const labels[6] = {"New game", "Resume", "Help", "Credits", "Options", "Quit"};
const int label_size = 26;
// The pitch of 43 leaves 5 pixels between boxes 38 high. The sixth box ends at 214 + 5 * 43 + 38 =
// 467, still inside the picture.
const int first_label_y = 214, label_step = 43;   // top of the first label box, box pitch
const int box_w = 250, box_h = 38;

// Adds a soft spot only where it is visible, so thousands stay cheap.
void splat(Glow &g, double cx, double cy, double r, Rgb colour) {
    // At three radii the spot has fallen to exp(-9), about 0.0001, too little to show in 8 bits.
    // Clipping to the picture also lets the centre lie outside it.
    int x0 = std::max(0, int(cx - 3 * r)), x1 = std::min(g.w, int(cx + 3 * r) + 1);
    int y0 = std::max(0, int(cy - 3 * r)), y1 = std::min(g.h, int(cy + 3 * r) + 1);
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r;
            Rgb &c = g.c[size_t(y) * g.w + x];
            c = add(c, scale(colour, std::exp(-(dx * dx + dy * dy))));
        }
    }
}

// A fully saturated colour: one channel is 0, one is 1 and the third slides between them across
// each 60-degree step. At 270 degrees h is 4.5, so case 4 gives red 0.5, green 0, blue 1. The
// angle must not be negative, since fmod keeps the sign.
Rgb hue(double degrees, double value) {
    double h = std::fmod(degrees, 360.0) / 60.0, f = h - std::floor(h);
    double p = 0, q = 1 - f, t = f;
    double r, g, b;
    switch (int(h)) {
    case 0: r = 1, g = t, b = p; break;
    case 1: r = q, g = 1, b = p; break;
    case 2: r = p, g = 1, b = t; break;
    case 3: r = p, g = q, b = 1; break;
    case 4: r = t, g = p, b = 1; break;
    default: r = 1, g = p, b = q; break;
    }
    return {float(r * 255 * value), float(g * 255 * value), float(b * 255 * value)};
}

// A box blur of a coverage mask, three passes: close to a Gaussian halo.
std::vector<float> blurred(const std::vector<float> &src, int w, int h, int radius) {
    // Each pass averages along the rows into b, then along the columns back into a, which costs
    // far less than a square window. Positions past the border repeat the edge pixel. Three passes
    // spread the light up to 3 * radius pixels, 18 for a radius of 6.
    std::vector<float> a = src, b(src.size());
    for (int pass = 0; pass < 3; pass++) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                float sum = 0;
                for (int k = -radius; k <= radius; k++) sum += a[size_t(y) * w + std::clamp(x + k, 0, w - 1)];
                b[size_t(y) * w + x] = sum / (2 * radius + 1);
            }
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                float sum = 0;
                for (int k = -radius; k <= radius; k++) sum += b[size_t(std::clamp(y + k, 0, h - 1)) * w + x];
                a[size_t(y) * w + x] = sum / (2 * radius + 1);
            }
    }
    return a;
}

// Places a text mask on a full-size coverage layer, centred on cx, top at y.
std::vector<float> text_layer(FontStyle style, int size, const char *text, int cx, int top) {
    TextMask m = render_text(style, size, text);
    std::vector<float> layer(size_t(width) * height, 0);
    int x0 = cx - m.w / 2;
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            int tx = x0 + x, ty = top + y;
            // Parts of the text outside the picture are dropped, and coverage 0..255 becomes 0..1.
            if (tx >= 0 && ty >= 0 && tx < width && ty < height) layer[size_t(ty) * width + tx] = m.at(x, y) / 255.0f;
        }
    return layer;
}

// Centres the font's line height in the box, not the height of the single word, so each label gets
// the same offset whatever its letters. With a line height of 30, entry 1 would start at 214 + 43
// + 4 = 261.
int label_top(int entry) {
    FaceMetrics m = face_metrics(FontStyle::bold, label_size);
    return first_label_y + entry * label_step + (box_h - (m.ascender + m.descender)) / 2;
}

Image background() {
    // The generator starts from a constant because the picture must come out the same on each run.
    Rng rng(1);
    Glow g(width, height);
    // Dividing by 600 and not by the height leaves about a fifth of the blue in the bottom row.
    for (int y = 0; y < height; y++)   // deep blue at the top fading to black
        for (int x = 0; x < width; x++) g.c[size_t(y) * width + x] = scale(Rgb{10, 14, 40}, 1 - y / 600.0);
    for (int i = 0; i < 900; i++) {   // a nebula band across the middle
        // A product of two random factors is more often small than large, so the blobs crowd
        // around a centre line that waves 40 pixels either side of y = 150.
        double x = rng.unit() * width, y = 150 + rng.range(-1, 1) * rng.range(0, 1) * 160 + 40 * std::sin(x / 110);
        double r = rng.range(12, 46);
        // The hue drifts from blue at the left to pink at the right. Each blob is very dim because
        // hundreds of them add up.
        splat(g, x, y, r, hue(230 + 100 * x / width + rng.range(-20, 20), rng.range(0.015, 0.06)));
    }
    for (int i = 0; i < 260; i++) {   // stars, a few bright ones
        // Cubing makes bright stars rare: a draw of 0.5 gives b = 0.125, so a radius of 0.725 and
        // a strength of about 0.46.
        double x = rng.unit() * width, y = rng.unit() * height, b = std::pow(rng.unit(), 3);
        splat(g, x, y, 0.6 + b * 1.0, scale(Rgb{220, 225, 255}, 0.35 + 0.9 * b));
    }
    // A planet's rim low on the left, lit from the upper right.
    Image img = finish(g);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // The planet's centre is at (-70, 660), outside the picture, so only part of its disc
            // of radius 300 shows. It is set after finish and replaces the stars behind it.
            double dx = x + 0.5 + 70, dy = y + 0.5 - 660, d = std::sqrt(dx * dx + dy * dy);
            if (d > 300) continue;
            // 1 at the rim, falling to 0 at 40 pixels inside it.
            double edge = 1 - smoothstep(0, 40, 300 - d);
            // The cosine between the outward direction and the light's direction (0.5, -0.86), cut
            // off at 0 on the far side.
            double light = std::max(0.0, (dx * 0.5 - dy * 0.86) / d);
            Rgb c = add(scale(Rgb{40, 30, 70}, 0.25 + 0.6 * light), scale(Rgb{120, 160, 255}, edge * light));
            img.set(x, y, c);
        }
    return img;
}

// Moves each pixel toward the colour by its coverage times k, capped at 1 so it cannot overshoot.
// The image and the layer must both be width x height.
void blend_layer(Image &img, const std::vector<float> &layer, const std::function<Rgb(int x, int y)> &colour, float k) {
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            float a = std::min(1.0f, layer[size_t(y) * width + x] * k);
            if (a <= 0) continue;
            uint32_t old = img.get(x, y);
            img.set(x, y, mix(rgb(old), colour(x, y), a));
        }
}

// Adds light and lets Image::set clamp the sum, so k may go above 1 to strengthen a halo that the
// blur has thinned.
void add_layer(Image &img, const std::vector<float> &layer, Rgb colour, float k) {
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            float a = layer[size_t(y) * width + x] * k;
            if (a <= 0) continue;
            img.set(x, y, add(rgb(img.get(x, y)), scale(colour, a)));
        }
}

Image menu_picture() {
    Image img = background();
    std::vector<float> title = text_layer(FontStyle::bold, 120, "Zenth", width / 2, 40);
    // The halo goes on before the letters; added afterwards it would wash out their gradient.
    add_layer(img, blurred(title, width, height, 6), {60, 130, 255}, 1.6f);
    blend_layer(img, title, [](int, int y) {
        return mix(Rgb{235, 250, 255}, Rgb{70, 120, 230}, smoothstep(60, 170, y));
    }, 1.0f);
    std::vector<float> line(size_t(width) * height, 0);   // a thin rule under the name
    // Brightest at x = 320 and fading to nothing 150 pixels to either side.
    for (int x = 170; x < 470; x++) line[size_t(192) * width + x] = float(1 - std::abs(x - 320) / 150.0);
    // The blur leaves 7/27 of a one-pixel row on that row, so a gain of 3 brings its middle to
    // about 0.78.
    add_layer(img, blurred(line, width, height, 1), {120, 180, 255}, 3.0f);
    for (int i = 0; i < 6; i++) {
        std::vector<float> label = text_layer(FontStyle::bold, label_size, labels[i], width / 2, label_top(i));
        blend_layer(img, label, [](int, int) { return Rgb{150, 165, 200}; }, 1.0f);
    }
    for (int y = 0; y < height; y++)   // the background never shows the mask colour
        for (int x = 0; x < width; x++) img.set(x, y, avoid_mask(img.get(x, y)));
    return img;
}

// One entry lit: a glowing bar behind the label and the label in white,
// inside its box; magenta everywhere else so draw_sprite leaves the rest.
Image highlight(const Image &menu, int entry) {
    LabelBox b = menu_label_box(entry);
    // Works on a copy of the menu, so the pixels around the lit label match the picture the
    // overlay is drawn on.
    Image lit = menu;
    std::vector<float> bar(size_t(width) * height, 0);
    for (int y = b.y0 + 3; y < b.y1 - 3; y++)
        for (int x = b.x0; x < b.x1; x++) {
            // 1 on the middle row and 0 at the bar's upper edge, 16 pixels away; the 0.35 below
            // keeps the edge rows visible.
            double across = 1 - std::abs(y - (b.y0 + b.y1) / 2.0) / (box_h / 2.0 - 3);
            // Fades the bar in over 60 pixels from either end: 30 pixels in, it is at half
            // strength.
            double along = smoothstep(0, 60, std::min(x - b.x0, b.x1 - 1 - x));
            bar[size_t(y) * width + x] = float(along * (0.35 + 0.65 * across));
        }
    add_layer(lit, bar, {30, 70, 150}, 1.0f);
    std::vector<float> label = text_layer(FontStyle::bold, label_size, labels[entry], width / 2, label_top(entry));
    add_layer(lit, blurred(label, width, height, 2), {120, 190, 255}, 2.0f);
    blend_layer(lit, label, [](int, int) { return Rgb{255, 250, 225}; }, 1.0f);
    int mid = (b.y0 + b.y1) / 2;
    for (int side = 0; side < 2; side++) {   // arrow marks pointing at the label
        for (int y = mid - 6; y <= mid + 6; y++)
            for (int k = 0; k <= 6 - std::abs(y - mid); k++) {
                // The marks are 7 pixels long on the middle row and 1 on the outer rows. The right
                // one starts at x1 - 7 because x1 is exclusive, which leaves 6 free pixels on both
                // sides.
                int x = side == 0 ? b.x0 + 6 + k : b.x1 - 7 - k;
                lit.set(x, y, Rgb{255, 220, 120});
            }
    }
    Image out(width, height, mask_colour);
    // Copying only the box cuts off any halo that spills past it. avoid_mask keeps each copied
    // pixel solid.
    for (int y = b.y0; y < b.y1; y++)
        for (int x = b.x0; x < b.x1; x++) out.set(x, y, avoid_mask(lit.get(x, y)));
    return out;
}

}  // namespace

// The right and bottom edges are exclusive. Entry 2 gives x from 195 to 445 and y from 300 to 338.
// The entry is not range-checked.
LabelBox menu_label_box(int entry) {
    int y0 = first_label_y + entry * label_step;
    return {width / 2 - box_w / 2, y0, width / 2 + box_w / 2, y0 + box_h};
}

// Entries count from 0 but the file names from 1, so entry 0 is menu1.bmp.
void make_menu(std::vector<Picture> &out) {
    Image menu = menu_picture();
    out.push_back({"menu.bmp", PictureKind::opaque, menu});
    for (int i = 0; i < 6; i++)
        out.push_back({"menu" + std::to_string(i + 1) + ".bmp", PictureKind::masked, highlight(menu, i)});
}

Image make_pause() {
    const int w = 200, h = 64;
    Sprite s(w, h);
    paint(s, box(0.5, 0.5, w - 0.5, h - 0.5, 12), [&](double, double y) {
        return mix(Rgb{40, 60, 120}, Rgb{12, 16, 40}, y / h);
    });
    // The larger box minus the smaller leaves a border about 2.5 pixels wide, recoloured over the
    // panel already painted.
    recolour(s, minus(box(0.5, 0.5, w - 0.5, h - 0.5, 12), box(3, 3, w - 3, h - 3, 10)),
             [](Rgb, double, double y) { return mix(Rgb{170, 210, 255}, Rgb{60, 90, 170}, y / 64); });
    Image img = finish(s, 0.8);
    TextMask m = render_text(FontStyle::bold, 34, "Paused");
    int x0 = (w - m.w) / 2, y0 = (h - m.h) / 2;
    for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++) {
            float a = m.at(x, y) / 255.0f;
            int tx = x0 + x, ty = y0 + y;
            // Skipping mask pixels keeps the text from making the transparent corners solid.
            if (a <= 0 || tx < 0 || ty < 0 || tx >= w || ty >= h || img.get(tx, ty) == mask_colour) continue;
            Rgb c = mix(rgb(img.get(tx, ty)), Rgb{255, 250, 230}, a);
            img.set(tx, ty, c);
            // avoid_mask takes a packed colour, so the mixed colour is stored first, then read
            // back and corrected.
            img.set(tx, ty, avoid_mask(img.get(tx, ty)));
        }
    return img;
}
