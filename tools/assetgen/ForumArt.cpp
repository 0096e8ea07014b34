#include "ForumArt.h"

#include "Image.h"

#include <cmath>

namespace wk::assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// A trunk filling the square with a dark hollow in it; outside the trunk stays transparent.
Image treeHole() {
    const int n = 256;
    Image img(n, n, Rgba{0, 0, 0, 0});
    const Rgba bark = rgb(0x6B4A2B), barkDark = rgb(0x3E2A17), hollow = rgb(0x1A0F07);
    for (int y = 0; y < n; ++y) {
        // The trunk widens towards its roots.
        const float half = 0.36f * n + 0.1f * n * std::pow(static_cast<float>(y) / n, 3.0f);
        for (int x = 0; x < n; ++x) {
            const float dx = std::fabs(x - n / 2.0f);
            if (dx > half) continue;
            const float grain = fractalNoise(x * 0.5f, y * 0.06f, 64, 7);
            Rgba c = mix(bark, barkDark, grain);
            // Soft edge.
            c.a = static_cast<std::uint8_t>(255 * std::fmin(1.0f, (half - dx) / 2.0f));
            img.set(x, y, c);
        }
    }
    // The hollow: an upright ellipse with a lighter rim.
    const float cx = n * 0.5f, cy = n * 0.55f, rx = n * 0.2f, ry = n * 0.27f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float d = std::hypot((x - cx) / rx, (y - cy) / ry);
            if (d < 1.08f && d >= 1.0f) img.blend(x, y, rgb(0x8A6540, 220));
            if (d < 1.0f) img.set(x, y, mix(hollow, barkDark, d * d * 0.6f));
        }
    return img;
}

// Two vines hanging in waves across a 2 : 1 strip, with leaves.
Image vines() {
    const int w = 256, h = 128;
    Image img(w, h, Rgba{0, 0, 0, 0});
    const Rgba stem = rgb(0x3C6E1E), leaf = rgb(0x5FA332), leafDark = rgb(0x3F7A22);
    for (int k = 0; k < 2; ++k) {
        const float base = h * (0.35f + 0.25f * k);
        float px = 0, py = base;
        for (int x = 1; x < w; ++x) {
            const float y = base + std::sin((x + k * 40) * 2 * kPi / 96.0f) * h * 0.12f;
            img.line(px, py, static_cast<float>(x), y, 3.0f, stem);
            px = static_cast<float>(x);
            py = y;
            if ((x + k * 17) % 28 == 0) {
                img.disc(static_cast<float>(x), y + 7, 6.5f, leaf);
                img.disc(static_cast<float>(x) + 1.5f, y + 8, 3.0f, leafDark);
                img.line(static_cast<float>(x), y, static_cast<float>(x), y + 6, 1.5f, stem);
            }
        }
    }
    return img;
}

// A bottle gourd: a small bulb on a large one, a stem and a highlight.
Image gourd() {
    const int n = 128;
    Image img(n, n, Rgba{0, 0, 0, 0});
    const Rgba body = rgb(0xE0A030), dark = rgb(0xB87818);
    img.disc(n * 0.5f, n * 0.68f, n * 0.3f, dark);
    img.disc(n * 0.5f, n * 0.67f, n * 0.28f, body);
    img.disc(n * 0.5f, n * 0.32f, n * 0.18f, dark);
    img.disc(n * 0.5f, n * 0.31f, n * 0.165f, body);
    img.disc(n * 0.42f, n * 0.6f, n * 0.07f, rgb(0xF6D27A, 200));
    img.line(n * 0.5f, n * 0.16f, n * 0.56f, n * 0.04f, 4.0f, rgb(0x5A3A1A));
    img.disc(n * 0.64f, n * 0.1f, n * 0.06f, rgb(0x5FA332));
    return img;
}

// A round sign with "CLICK" across it.
Image clickSign() {
    const int n = 128;
    Image img(n, n, Rgba{0, 0, 0, 0});
    img.disc(n / 2.0f, n / 2.0f, n * 0.47f, rgb(0xC000C0));
    img.disc(n / 2.0f, n / 2.0f, n * 0.41f, rgb(0xFFFFFF));
    // 5 letters of 5 x 7 cells, one cell apart: 29 cells at scale 3 is 87 px.
    img.text((n - 87) / 2, n / 2 - 10, "CLICK", 3, rgb(0xC000C0));
    return img;
}

}  // namespace

void ForumArt::build(OutputFiles& out) {
    out.push_back({"t_treehole.png", treeHole().encodePng(true)});
    out.push_back({"t_vines.png", vines().encodePng(true)});
    out.push_back({"t_gourd.png", gourd().encodePng(true)});
    out.push_back({"t_click.png", clickSign().encodePng(true)});
}

}  // namespace wk::assetgen
