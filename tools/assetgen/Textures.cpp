/*
 * Every texture here is painted by code and encoded as PNG, with no source images. table() maps
 * each texture name to a painter and a flag for alpha; Textures::build walks that map, runs each
 * painter and appends the encoded file. Painters are layered: general ones such as material, metal
 * and planks lay down a base, and the entries draw details over it, so drawing order matters.
 * Noise seeds are constants or come from the name. Textures::islandHeight feeds both the island's
 * height image and its blend image, which keeps the two in step.
 */
#include "Textures.h"

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace wk::assetgen {

namespace {

using Painter = std::function<Image()>;

// Seeds derive from the name so every texture differs but builds stay reproducible.
std::uint32_t seedOf(const std::string& s) {
    // An FNV-1a hash: each byte is mixed in by xor, then multiplied, with unsigned wrap-around
    // intended. The cast to an unsigned byte gives the same result whether char is signed or not.
    // Renaming a texture that uses this seed changes its pattern.
    std::uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h;
}

Image material(int size, Rgba a, Rgba b, int cells, std::uint32_t seed) {
    Image img(size, size, a);
    img.noise(a, b, cells, seed);
    return img;
}

Image planks(Rgba wood, int rows, std::uint32_t seed) {
    Image img = material(256, wood, shade(wood, 0.75f), 16, seed);
    // The row height is a whole division, so rows should divide 256 or a strip at the bottom stays
    // without seams. The callers pass 1, 2, 4 or 8; 8 gives planks 32 high.
    const int h = 256 / rows;
    for (int r = 0; r < rows; ++r) {
        img.rect(0, r * h, 256, r * h + 2, shade(wood, 0.5f));
        const int joint = static_cast<int>(hashNoise(r, 0, seed) * 256);
        img.rect(joint, r * h, joint + 2, (r + 1) * h, shade(wood, 0.55f));
        for (int k = 0; k < 6; ++k) {
            // Grain lines keep 4 pixels away from the seams: with a height of 32 and a hash from 0
            // to 1 they fall between 4 and 28 within the plank. The height must stay above 8 for
            // this to work.
            const int y = r * h + 4 + static_cast<int>(hashNoise(r, k + 1, seed) * (h - 8));
            img.rect(0, y, 256, y + 1, shade(wood, 0.85f));
        }
    }
    return img;
}

Image tilesGrid(Rgba tile, Rgba grout, int count, std::uint32_t seed) {
    Image img = material(256, tile, shade(tile, 0.9f), 8, seed);
    const int step = 256 / count;
    for (int i = 0; i < count; ++i) {
        // Each tile draws grout only on its top and left edge. When the image repeats, the next
        // copy supplies the other two, so the joint at the border is as wide as those inside.
        img.rect(0, i * step, 256, i * step + 2, grout);
        img.rect(i * step, 0, i * step + 2, 256, grout);
    }
    return img;
}

Image stripes(Rgba a, Rgba b, int count, bool vertical) {
    Image img(256, 256, a);
    const int w = 256 / count;
    // Even stripes take b and odd ones keep the background a. An even count that divides 256 makes
    // the image repeat cleanly, since it starts with b and ends with a; 16 gives stripes 16 pixels
    // wide.
    for (int i = 0; i < count; i += 2) {
        if (vertical) img.rect(i * w, 0, (i + 1) * w, 256, b);
        else img.rect(0, i * w, 256, (i + 1) * w, b);
    }
    return img;
}

Image checks(Rgba a, Rgba b, int count) {
    Image img(256, 256, a);
    const int w = 256 / count;
    // A square is painted when its column and row add up to an odd number. With an even count the
    // pattern carries on across the border, so repeats don't show two equal squares side by side.
    for (int y = 0; y < count; ++y)
        for (int x = 0; x < count; ++x)
            if ((x + y) % 2) img.rect(x * w, y * w, (x + 1) * w, (y + 1) * w, b);
    return img;
}

Image weave(Rgba base, std::uint32_t seed) {
    Image img = material(256, base, shade(base, 0.85f), 64, seed);
    for (int y = 0; y < 256; y += 4) img.rect(0, y, 256, y + 1, shade(base, 0.9f));
    // The lighter upright threads are drawn after the darker level ones, so they lie on top at
    // each crossing. A spacing of 4 divides 256 and therefore repeats without a jump.
    for (int x = 0; x < 256; x += 4) img.rect(x, 0, x + 1, 256, shade(base, 1.08f));
    return img;
}

Image flowers(Rgba ground, Rgba petal, Rgba centre, int count, std::uint32_t seed, int size = 256) {
    Image img = material(size, ground, shade(ground, 0.85f), 8, seed);
    // Wrapping must be on before the blossoms are drawn, so that one crossing an edge continues on
    // the opposite side.
    img.setWrap(true);
    for (int i = 0; i < count; ++i) {
        const float x = hashNoise(i, 1, seed) * size, y = hashNoise(i, 2, seed) * size;
        const float r = size / 40.0f;
        for (int p = 0; p < 5; ++p) {
            const float a = glm::two_pi<float>() * p / 5;
            img.disc(x + std::cos(a) * r, y + std::sin(a) * r, r * 0.8f, petal);
        }
        // Drawn last to cover the place where the five petals overlap. At size 256 the petals have
        // radius 5.12 around a circle of 6.4, and the centre has 3.84.
        img.disc(x, y, r * 0.6f, centre);
    }
    return img;
}

// Leaves or foliage: clustered blobs on transparent, seamless.
Image foliage(Rgba leaf, std::uint32_t seed, int blobs) {
    // The clear background keeps the leaf's own colour with zero alpha. Filtering at a leaf's edge
    // then blends toward the same green, where black would leave a dark fringe.
    Image img(256, 256, Rgba{leaf.r, leaf.g, leaf.b, 0});
    img.setWrap(true);
    for (int i = 0; i < blobs; ++i) {
        const float x = hashNoise(i, 3, seed) * 256, y = hashNoise(i, 4, seed) * 256;
        const float t = hashNoise(i, 5, seed);
        // One random value drives both size and brightness, so small leaves are dark and large
        // ones bright: 0 gives radius 7 at shade 0.7, and 1 gives radius 13 at shade 1.2.
        img.disc(x, y, 7 + 6 * t, shade(leaf, 0.7f + 0.5f * t), 1.5f);
    }
    return img;
}

Image bark(Rgba base, std::uint32_t seed) {
    Image img(256, 256, base);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The periods passed to the noise match the number of cells across the image, 256 / 16
            // = 16 and 256 / 64 = 4, so the pattern joins at the borders. The second layer doubles
            // both. If a divisor changes, its period must change with it.
            const float n = 0.5f * valueNoise(x / 16.0f, y / 64.0f, 16, seed, 4) +
                            0.5f * valueNoise(x / 8.0f, y / 32.0f, 32, seed + 1, 8);
            // Twelve whole waves fit the width, so the ridges meet at the left and right borders.
            // The noise shifts the phase and bends them, which keeps the bark from looking ruled.
            const float ridge = 0.5f + 0.5f * std::sin(x / 256.0f * glm::two_pi<float>() * 12 + n * 6);
            img.set(x, y, shade(base, 0.6f + 0.5f * ridge * n + 0.2f * n));
        }
    return img;
}

Image hair(Rgba base, std::uint32_t seed) {
    Image img(256, 256, base);
    for (int x = 0; x < 256; ++x) {
        // Taken once per column, so a strand keeps its own brightness from top to bottom, while
        // the noise below varies it slowly along its length.
        const float t = hashNoise(x, 0, seed);
        for (int y = 0; y < 256; ++y) {
            const float n = valueNoise(x / 4.0f, y / 32.0f, 64, seed, 8);
            img.set(x, y, shade(base, 0.75f + 0.35f * t * n + 0.1f * n));
        }
    }
    return img;
}

Image metal(Rgba base, std::uint32_t seed) {
    Image img(256, 256, base);
    for (int y = 0; y < 256; ++y) {
        // One value per row gives the level streaks of brushed metal; the noise then fades each
        // streak along x. With both from 0 to 1, brightness stays between 0.88 and 1.06 of the
        // base.
        const float s = hashNoise(0, y, seed);
        for (int x = 0; x < 256; ++x) img.set(x, y, shade(base, 0.88f + 0.18f * s * valueNoise(x / 32.0f, y, 8, seed)));
    }
    return img;
}

Image rust(Rgba paint, std::uint32_t seed) {
    Image img = metal(paint, seed);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float n = fractalNoise(x / 32.0f, y / 32.0f, 8, seed + 7);
            // The blend starts at zero on the threshold, so patches have soft rims: noise 0.8
            // gives (0.8 - 0.6) * 2.5 = 0.5, and only 1.0 gives full rust. The separate seed keeps
            // patches independent of the streaks underneath.
            if (n > 0.6f) img.set(x, y, mix(img.get(x, y), rgb(0x7a3b1c), (n - 0.6f) * 2.5f));
        }
    return img;
}

Image grating(Rgba base) {
    Image img = metal(base, 3);
    // Bars 3 pixels wide every 16 leave openings of 13. Since 16 divides 256, the grid continues
    // across repeats.
    for (int i = 0; i < 256; i += 16) {
        img.rect(0, i, 256, i + 3, shade(base, 0.4f));
        img.rect(i, 0, i + 3, 256, shade(base, 0.4f));
    }
    return img;
}

Image panels(Rgba base, Rgba lights, std::uint32_t seed) {
    Image img = metal(base, seed);
    for (int py = 0; py < 4; ++py)
        for (int px = 0; px < 4; ++px) {
            const int x = px * 64, y = py * 64;
            img.frame(x + 2, y + 2, x + 62, y + 62, 2, shade(base, 0.5f));
            for (int k = 0; k < 5; ++k) {
                // The same two numbers are hashed in swapped order to get different x and y
                // offsets. Lamps can fall up to 50 pixels down the panel, so the dark display
                // drawn after them covers those that land in its area.
                const float bx = x + 10 + hashNoise(px * 4 + py, k, seed) * 40, by = y + 10 + hashNoise(k, px * 4 + py, seed) * 40;
                img.disc(bx, by, 3, k % 2 ? lights : rgb(0x30ff60));
            }
            img.rect(x + 8, y + 40, x + 56, y + 54, rgb(0x102030));
        }
    return img;
}

// A building facade: wall colour with rows of windows.
Image facade(Rgba wallc, Rgba window, int cols, int rows, std::uint32_t seed) {
    Image img = material(256, wallc, shade(wallc, 0.9f), 16, seed);
    // Whole division may leave a few pixels of bare wall at the right or bottom: 3 rows are 85
    // high and fill 255 of 256. Each window takes the middle half of its cell, 16 to 48 in a cell
    // of 64.
    const int cw = 256 / cols, rh = 256 / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            img.rect(c * cw + cw / 4, r * rh + rh / 4, c * cw + cw * 3 / 4, r * rh + rh * 3 / 4, window);
            img.frame(c * cw + cw / 4, r * rh + rh / 4, c * cw + cw * 3 / 4, r * rh + rh * 3 / 4, 2, shade(wallc, 0.6f));
        }
    return img;
}

Image planet(int w, int h, Rgba a, Rgba b, bool banded, std::uint32_t seed) {
    Image img(w, h, a);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Eight noise cells span the width and the period is 8 as well, so the left and right
            // borders match where the map closes around a sphere. The height gets four cells,
            // which keeps features square on a 2:1 image.
            float n = fractalNoise(x * 8.0f / w, y * 4.0f / h, 8, seed);
            // The noise now only bends the phase of a wave running down the image; 40 radians make
            // a little over six bands. Without the bend they would be straight.
            if (banded) n = 0.5f + 0.5f * std::sin(y / static_cast<float>(h) * 40 + n * 3);
            img.set(x, y, mix(a, b, n));
        }
    return img;
}

// Equirectangular Earth: noise continents, blue oceans, white poles. u = longitude, v = latitude.
Rgba earthAt(float u, float v, std::uint32_t seed) {
    const float n = fractalNoise(u * 8, v * 4, 8, seed);
    // Zero at the equator and 1 at both poles. The ice test comes first and so overrides land and
    // sea: v = 0.95 gives 0.9, which is past 0.88.
    const float lat = std::fabs(v - 0.5f) * 2;
    if (lat > 0.88f) return rgb(0xf2f6fa);
    // Land turns from green to sand as the noise rises, and the band near the equator starts 0.4
    // further along. Noise 0.6 gives a blend of 0.2 in middle latitudes and 0.6 near the equator.
    if (n > 0.55f) return mix(rgb(0x3f7a2c), rgb(0xb59b62), std::clamp((n - 0.55f) * 4 + (lat < 0.3f ? 0.4f : 0.0f), 0.0f, 1.0f));
    // Only noise up to 0.55 gets here, so the blend ends at 0.88 and needs no upper clamp. Water
    // grows lighter toward the coasts, where the noise nears the land threshold.
    return mix(rgb(0x0b2c6b), rgb(0x1f5fa8), n * 1.6f);
}

Image sky(Rgba zenith, Rgba horizon, float clouds, std::uint32_t seed, bool sun, bool hills = false) {
    Image img(512, 512, zenith);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const float dx = (x + 0.5f) / 512 - 0.5f, dy = (y + 0.5f) / 512 - 0.5f;
            const float rho = std::sqrt(dx * dx + dy * dy) / 0.45f;  // 1 at the horizon
            // Beyond the horizon the colour is flat, as those pixels lie on the dome's rings below
            // eye level. Squaring rho holds the zenith colour over more of the sky and gathers the
            // change near the horizon.
            Rgba c = rho > 1 ? (hills ? rgb(0x4a6a4a) : shade(horizon, 0.8f)) : mix(zenith, horizon, rho * rho);
            if (clouds > 0 && rho <= 1) {
                const float n = fractalNoise(x / 64.0f, y / 64.0f, 8, seed);
                // More cloud lowers the threshold: 0.55 lets noise above 0.45 show, reaching full
                // cloud colour about a third higher. Passing 0 skips the clouds through the test
                // above.
                c = mix(c, rgb(0xf4f6f8), std::clamp((n - (1 - clouds)) * 3, 0.0f, 1.0f));
            }
            if (hills && rho <= 1) {
                // A distant landscape on the horizon, its ridge line varying around the dome.
                const float angle = std::atan2(dy, dx) / glm::two_pi<float>() + 0.5f;
                // The angle runs from 0 to 1 around the dome and is stretched over 24 cells with
                // period 24, so the ridge line closes where atan2 jumps. The 0.02 floor also keeps
                // the division on the next line away from zero.
                const float ridge = 0.02f + 0.16f * valueNoise(angle * 24, 0.5f, 24, seed + 3);
                if (rho > 1 - ridge) c = mix(rgb(0x5a7a5a), rgb(0x8aa08a), (1 - rho) / ridge);
            }
            img.set(x, y, c);
        }
    // Painted after the loop so that clouds don't cover it. The position lies about 0.4 of the way
    // from zenith to horizon, well inside the dome's visible part.
    if (sun) img.disc(330, 200, 20, rgb(0xfffbe0), 8);
    return img;
}

Image disc(int size, Rgba centre, Rgba edge, float glow) {
    Image img(size, size, Rgba{edge.r, edge.g, edge.b, 0});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            // The solid core fills 0.6 of the half width and takes on at most 30 percent of the
            // edge colour, so the middle stays bright and a slight step remains at the rim.
            if (d < 0.6f) img.set(x, y, mix(centre, edge, d / 0.6f * 0.3f));
            else if (d < 1.0f) {
                // With glow, alpha starts at that strength and falls with the square of the
                // distance: for 0.9, d = 0.8 gives 0.5 * 0.5 * 0.9 = 0.225. With no glow, a thin
                // solid rim up to 0.62 ends the disc sharply, as the small moon needs.
                const float a = glow > 0 ? std::pow(1 - (d - 0.6f) / 0.4f, 2.0f) * glow : (d < 0.62f ? 1.0f : 0.0f);
                img.set(x, y, Rgba{edge.r, edge.g, edge.b, static_cast<std::uint8_t>(255 * std::clamp(a, 0.0f, 1.0f))});
            }
        }
    return img;
}

Image moonSurface(int w, int h, std::uint32_t seed) {
    Image img = planet(w, h, rgb(0x8a8a8a), rgb(0xc8c8c8), false, seed);
    for (int i = 0; i < 40; ++i) {
        // Crater radii run from 3 to 3 plus a thirtieth of the width, about 20 at 512. The pale
        // floor is drawn after the rim and reaches only 0.8 of the radius, so the rim remains
        // visible.
        const float x = hashNoise(i, 1, seed) * w, y = hashNoise(i, 2, seed) * h, r = 3 + hashNoise(i, 3, seed) * w / 30;
        img.ring(x, y, r, 2, Rgba{90, 90, 90, 200});
        img.disc(x, y, r * 0.8f, Rgba{110, 110, 110, 120});
    }
    return img;
}

Image flameSheet() {
    Image img(256, 64, Rgba{0, 0, 0, 0});
    for (int f = 0; f < 4; ++f)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float u = (x + 0.5f) / 64 - 0.5f, v = (y + 0.5f) / 64;
                // Both the offset and the seed depend on the cell, so the four flames differ in
                // outline and can be played as an animation.
                const float flick = 0.1f * valueNoise(x / 8.0f + f * 3, y / 8.0f, 8, 77 + f);
                const float width = 0.45f * (1 - v) + flick;
                // Distance from the flame's axis, with 1 at its edge. The width shrinks toward the
                // tip and may reach zero there, so the lower limit prevents a division by zero.
                const float d = std::fabs(u) / std::max(width, 0.01f);
                if (d < 1) {
                    const float a = (1 - d) * (1 - v * 0.8f);
                    const Rgba c = mix(rgb(0xfff6c0), rgb(0xff5a10), std::min(1.0f, d + v));
                    img.set(f * 64 + x, y, Rgba{c.r, c.g, c.b, static_cast<std::uint8_t>(255 * std::clamp(a * 1.6f, 0.0f, 1.0f))});
                }
            }
    // Must come after all pixels are set, because it multiplies colour by the alpha stored at that
    // moment. Painting afterwards would mix both kinds of pixel in one image.
    img.premultiply();
    return img;
}

Image examSheet() {
    // Portrait 1:2. v = 0 is the z = +16 end (name line at the top), questions follow down the sheet.
    Image img(256, 512, rgb(0xfbfbf5));
    // Turns a sheet position z into a pixel row: 16 gives 0, -16 gives 512, and one unit is 16
    // pixels. For example 11.5 gives 4.5 * 16 = 72.
    const auto zToY = [](float z) { return static_cast<int>((16 - z) / 32 * 512); };
    img.text(8, zToY(15.5f) - 4, "NAME", 2, rgb(0x202020));
    img.rect(64, zToY(14), 232, zToY(14) + 2, rgb(0x202020));
    // Positions of the answer lines A to D for each question, in sheet units. They are one unit
    // apart, so lines are 16 pixels apart, and every row must have four values for the loop below.
    const float options[5][4] = {{11.5f, 10.5f, 9.5f, 8.5f}, {6, 5, 4, 3}, {0.5f, -0.5f, -1.5f, -2.5f},
                                 {-5, -6, -7, -8}, {-10.5f, -11.5f, -12.5f, -13.5f}};
    const char* questions[5] = {"1 2+2=?", "2 RED+BLUE=?", "3 SKY IS?", "4 3X3=?", "5 PICK D TO PASS"};
    for (int q = 0; q < 5; ++q) {
        // The question stands 22 pixels above its first answer line: for the first one, 72 - 22 =
        // 50. Moving an answer row therefore moves its question along with it.
        img.text(8, zToY(options[q][0]) - 22, questions[q], 1, rgb(0x202060));
        for (int o = 0; o < 4; ++o) {
            const int y = zToY(options[q][o]);
            img.text(8, y - 6, std::string(1, static_cast<char>('A' + o)), 1, rgb(0x303030));
            img.rect(24, y, 244, y + 1, rgb(0x909090));
        }
    }
    return img;
}

Image stampText(const std::string& word, Rgba ink) {
    Image img(256, 128, rgb(0xfdfdf8));
    img.frame(8, 8, 248, 120, 6, ink);
    // Centres the word by going back 18 pixels per letter, which allows 36 for each at this scale.
    // Four letters start at 128 - 72 = 56; much longer words would run into the frame.
    img.text(128 - static_cast<int>(word.size()) * 18, 40, word, 6, ink);
    return img;
}

// Atlas for the clock and the time clock: case wood on the left half, the dial (facing +x on
// the model) on the right half, a square centred at (0.75, 0.5).
Image dialCase(Rgba caseColour) {
    Image img = planks(caseColour, 4, 9);
    // The centre is (0.75, 0.5) of the 256 image, and the dial radius of 60 leaves 4 pixels to the
    // square painted below. Callers that add details should stay on the left half.
    const float cx = 192, cy = 128, r = 60;
    img.rect(128, 64, 256, 192, shade(caseColour, 0.7f));
    img.disc(cx, cy, r, rgb(0xf6f0dc));
    img.ring(cx, cy, r, 4, rgb(0x202020));
    // Twelve marks from 0.78 to 0.92 of the radius, which is 46.8 to 55.2 pixels and so inside the
    // outer ring. Every third one is thicker, marking the quarters.
    for (int i = 0; i < 12; ++i) {
        const float a = glm::two_pi<float>() * i / 12;
        img.line(cx + std::cos(a) * r * 0.78f, cy + std::sin(a) * r * 0.78f, cx + std::cos(a) * r * 0.92f,
                 cy + std::sin(a) * r * 0.92f, i % 3 == 0 ? 5.0f : 3.0f, rgb(0x202020));
    }
    img.disc(cx, cy, 4, rgb(0x101010));
    return img;
}

// Terrain images are 256 x 256 and map row 0 to z = -depth/2, column 0 to x = -width/2.
Image islandMap(bool blend) {
    Image img(256, 256);
    for (int j = 0; j < 256; ++j)
        for (int i = 0; i < 256; ++i) {
            // Dividing by 255 puts the first and last pixels exactly on -12000 and 12000. Dividing
            // by 256 would stretch the island against the terrain it describes.
            const float x = -12000 + 24000.0f * i / 255, z = -12000 + 24000.0f * j / 255;
            const float h = Textures::islandHeight(x, z);
            if (!blend) {
                // 16777215 / 65793 is 255, so this is height / 1600 * 255, rounded down. Equal
                // grey v in three channels reads as the 24-bit number v * 65793, which explains
                // the constants. Height 175 becomes 27, and one step is about 6.3 units, so finer
                // relief is lost.
                const auto v = static_cast<std::uint8_t>(std::clamp(h / 1600.0f * 16777215.0f / 65793.0f, 0.0f, 255.0f));
                img.set(i, j, {v, v, v, 255});
            } else {
                // R grass inland, G sand at the shore, B soil patches; rock where none.
                const float shore = std::clamp(1 - std::fabs(h - 150) / 40, 0.0f, 1.0f);
                // Grass fades in from height 160 to 190, while sand peaks at 150 and is gone at
                // 190. At 170 the sand is 0.5 and the grass 0.33, so the two overlap in a soft
                // border.
                const float inland = std::clamp((h - 160) / 30, 0.0f, 1.0f);
                // Soil takes the inland strength where its noise is high, so it never appears on
                // the beach. Red is then scaled by one minus soil, and full soil removes the grass
                // altogether.
                const float soil = fractalNoise(i / 32.0f, j / 32.0f, 8, 5) > 0.62f ? inland : 0.0f;
                img.set(i, j, {static_cast<std::uint8_t>(255 * inland * (1 - soil)), static_cast<std::uint8_t>(255 * shore),
                               static_cast<std::uint8_t>(255 * soil), 255});
            }
        }
    return img;
}

Image groundBlend(std::uint32_t seed, bool flatCentre) {
    Image img(256, 256);
    for (int j = 0; j < 256; ++j)
        for (int i = 0; i < 256; ++i) {
            // Three noises with neighbouring seeds give each channel its own patches. 256 / 32 is
            // 8 cells, equal to the period, so the image repeats without a seam.
            const float n1 = fractalNoise(i / 32.0f, j / 32.0f, 8, seed);
            const float n2 = fractalNoise(i / 32.0f, j / 32.0f, 8, seed + 1);
            const float n3 = fractalNoise(i / 32.0f, j / 32.0f, 8, seed + 2);
            float r = std::clamp((n1 - 0.3f) * 2, 0.0f, 1.0f);
            if (flatCentre) {
                // Red doubles as height: keep the launch area around the centre low and flat.
                const float d = std::hypot(i - 127.5f, j - 127.5f) / 128.0f;
                // Within 0.12 of the half width, about 15 pixels, red is forced to zero; it comes
                // back in full at 0.32. The ramp avoids a cliff around the flat area, since red is
                // also height.
                r *= std::clamp((d - 0.12f) / 0.2f, 0.0f, 1.0f);
            }
            img.set(i, j, {static_cast<std::uint8_t>(255 * r), static_cast<std::uint8_t>(255 * std::clamp((n2 - 0.45f) * 3, 0.0f, 1.0f)),
                           static_cast<std::uint8_t>(255 * std::clamp((n3 - 0.5f) * 3, 0.0f, 1.0f)), 255});
        }
    return img;
}

Image moonTerrain() {
    Image img(256, 256);
    for (int j = 0; j < 256; ++j)
        for (int i = 0; i < 256; ++i) {
            const float d = std::hypot(i - 127.5f, j - 127.5f) / 128.0f;
            float v = 100 + 90 * fractalNoise(i / 32.0f, j / 32.0f, 8, 31);
            for (int c = 0; c < 24; ++c) {
                // The craters come from fixed hash inputs, so each pixel sees the same 24. Centres
                // may lie anywhere on the image, with radii from 4 to 20 pixels.
                const float cx = hashNoise(c, 1, 41) * 256, cy = hashNoise(c, 2, 41) * 256, r = 4 + hashNoise(c, 3, 41) * 16;
                const float dc = std::hypot(i - cx, j - cy) / r;
                // Inside the radius the ground sinks along a parabola, 40 at the centre and 0 at
                // the edge. Outside, a rim of 25 fades out by 1.3 radii: halfway, at 1.15, it adds
                // 12.5. Overlapping craters add up, hence the clamp before writing.
                if (dc < 1) v -= 40 * (1 - dc * dc);
                else if (dc < 1.3f) v += 25 * (1.3f - dc) / 0.3f;
            }
            // A low dark plain where the base stands (observatories, truck and module near the centre).
            const float plain = std::clamp((d - 0.08f) / 0.1f, 0.0f, 1.0f);
            // Comes after the craters so that it levels them too. Within 0.08 of the centre the
            // height is exactly 6, and from 0.18 outward the relief is unchanged.
            v = 6 + (v - 6) * plain;
            const auto b = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
            img.set(i, j, {b, b, b, 255});
        }
    return img;
}

Image space() {
    // Cube faces of 128 in a 3 x 2 grid: +x, -x, +y on the top row, -y, +z, -z below.
    Image img(3 * 128, 2 * 128, rgb(0x02030a));
    for (int i = 0; i < 900; ++i) {
        const float x = hashNoise(i, 1, 99) * img.width(), y = hashNoise(i, 2, 99) * img.height();
        // One value sets size, tint and opacity together, so faint stars are small and yellowish
        // and strong ones large and white: 0 gives radius 0.4 with alpha 120, 1 gives radius 1.4
        // with alpha 255.
        const float b = hashNoise(i, 3, 99);
        img.disc(x, y, 0.4f + b, Rgba{255, 255, static_cast<std::uint8_t>(200 + 55 * b), static_cast<std::uint8_t>(120 + 135 * b)}, 0.8f);
    }
    return img;
}

Image crystalBall() {
    Image img(64, 64, Rgba{160, 220, 255, 0});
    // The layers go from large to small, each covering the middle of the one before. The last, set
    // up and to the left, is the highlight that makes the ball look round.
    img.disc(32, 32, 26, Rgba{120, 200, 255, 200}, 3);
    img.disc(32, 32, 16, Rgba{220, 245, 255, 230}, 6);
    img.disc(24, 22, 5, Rgba{255, 255, 255, 255}, 2);
    return img;
}

Image signPost() {
    Image img(64, 64, Rgba{0, 0, 0, 0});
    // The post is drawn first so that the board covers its upper end.
    img.rect(30, 12, 34, 64, rgb(0x6b4423));
    img.rect(12, 10, 52, 26, rgb(0xd9a441));
    img.frame(12, 10, 52, 26, 2, rgb(0x6b4423));
    return img;
}

Image mockShadow() {
    Image img(64, 64, Rgba{0, 0, 0, 0});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Dividing by 30 instead of the half width 32 ends the shadow 2 pixels before the
            // border, so the quad's edges don't show. Halfway out the alpha is 0.6 * 0.75 = 0.45.
            const float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 30;
            const float a = d < 1 ? 0.6f * (1 - d * d) : 0;
            img.set(x, y, Rgba{0, 0, 0, static_cast<std::uint8_t>(255 * a)});
        }
    return img;
}

Image whiteCircle() {
    Image img(128, 128, Rgba{0, 0, 0, 0});
    img.ring(64, 64, 50, 10, Rgba{255, 255, 255, 255});
    img.disc(64, 64, 30, Rgba{255, 255, 255, 90}, 8);
    for (int i = 0; i < 128; ++i) {  // keep the border fully transparent for clamped sampling
        img.set(i, 0, {0, 0, 0, 0});
        img.set(i, 127, {0, 0, 0, 0});
        img.set(0, i, {0, 0, 0, 0});
        img.set(127, i, {0, 0, 0, 0});
    }
    // Done last, once the border has been cleared, so that every pixel's colour is scaled by its
    // final alpha.
    img.premultiply();
    return img;
}

Image words(int page) {
    Image img(256, 256, rgb(0x0d1b2a));
    img.text(10, 10, page == 1 ? "REPORT" : page == 2 ? "SALES" : "PLAN", 3, rgb(0x9fe3ff));
    if (page == 2) {
        for (int i = 0; i < 6; ++i) {
            // Bars are 30 to 150 high and stand on row 230, so the tallest ends at row 80 and
            // stays clear of the title.
            const int h = 30 + static_cast<int>(hashNoise(i, 0, 5) * 120);
            img.rect(20 + i * 38, 230 - h, 48 + i * 38, 230, rgb(0x5ccf6a));
        }
    } else {
        for (int i = 0; i < 12; ++i) {
            // The page number goes into the hash, so the two text pages get different line lengths
            // from the same code.
            const int len = 60 + static_cast<int>(hashNoise(i, page, 6) * 170);
            img.rect(10, 50 + i * 16, 10 + len, 56 + i * 16, rgb(0xd0e0f0));
        }
    }
    return img;
}

// Nothing is painted here: the map only holds callables that run later, in build(). Assigning a
// name a second time replaces the earlier entry, so the order of registration matters when names
// repeat.
std::map<std::string, std::pair<Painter, bool>> table() {
    std::map<std::string, std::pair<Painter, bool>> t;  // name -> (painter, with alpha)
    auto opaque = [&](const std::string& n, Painter p) { t[n] = {std::move(p), false}; };
    auto alpha = [&](const std::string& n, Painter p) { t[n] = {std::move(p), true}; };
    auto mat = [&](const std::string& n, std::uint32_t a, std::uint32_t b, int cells) {
        // Captures by copy because the painter outlives this call; a reference to the name or the
        // colours would dangle by the time it runs. The name serves as the seed as well, so two
        // materials with equal colours still differ.
        opaque(n, [=] { return material(256, rgb(a), rgb(b), cells, seedOf(n)); });
    };

    // Shared elements.
    alpha("t_crystalball", crystalBall);
    alpha("t_signpost", signPost);
    alpha("t_humanmockshadow", mockShadow);
    opaque("t_button", [] {
        Image img(128, 128, rgb(0x5a5a5a));
        img.disc(64, 64, 46, rgb(0xd42020), 2);
        img.disc(56, 54, 16, Rgba{255, 255, 255, 70}, 10);
        return img;
    });
    alpha("t_whitecircle", whiteCircle);

    // Skies (polar layout, zenith at the centre).
    opaque("t_landscapecloudy2", [] { return sky(rgb(0x5d86c2), rgb(0xc9d6e4), 0.55f, 12, false, true); });
    opaque("t_landscapecloudy3", [] { return sky(rgb(0x4f79b8), rgb(0xd0dae6), 0.6f, 13, false, true); });
    opaque("t_skysundayblue", [] { return sky(rgb(0x2f6fd6), rgb(0xb8d8f6), 0.15f, 14, true); });

    // Terrain layers.
    mat("t_groundgrass1", 0x4f8a2e, 0x2f5e1a, 32);
    mat("t_groundgrass2", 0x5f9a36, 0x3a6a20, 24);
    mat("t_groundgrass4", 0x6a9e3c, 0x44752a, 32);
    mat("t_groundgrass5", 0x7aa84a, 0x4c7a2c, 16);
    mat("t_groundrock1", 0x7d7a74, 0x4d4a46, 16);
    mat("t_groundrock2", 0x8a8378, 0x56514a, 24);
    mat("t_groundsand1", 0xd8c38e, 0xb9a06a, 32);
    mat("t_groundsand2", 0xe0cc98, 0xc2a872, 24);
    mat("t_groundsoil1", 0x7a5634, 0x533a22, 24);
    mat("t_groundsoil2", 0x6e4d2e, 0x4a331e, 32);
    mat("t_groundsoil3", 0x85603c, 0x5b4128, 16);

    // Props and buildings.
    mat("t_apple", 0xc8201e, 0x8e1012, 8);
    opaque("t_fishingtin", [] { return metal(rgb(0xa8adb2), 4); });
    opaque("t_marblefloor2", [] { return tilesGrid(rgb(0xe6e2da), rgb(0xb8b2a8), 2, 21); });
    for (int i = 1; i <= 6; ++i) {
        const std::uint32_t tones[6] = {0x8b8680, 0x7a746a, 0x9a9388, 0x6f6b66, 0x857b6c, 0x77726d};
        // Indexes the tones from zero while the names count from one. The cell count grows from 20
        // to 40, so later rocks get a finer grain.
        mat("t_rock" + std::to_string(i), tones[i - 1], 0x3e3b37, 16 + 4 * i);
    }
    opaque("t_pavilion", [] { return planks(rgb(0x9c6b3e), 8, 31); });
    opaque("t_pickup", [] {
        Image img = metal(rgb(0x2f5fa0), 5);
        img.rect(20, 40, 110, 90, rgb(0x1c2733));
        img.rect(0, 200, 256, 210, rgb(0xc0c0c0));
        return img;
    });
    opaque("t_schoolbus", [] {
        Image img = metal(rgb(0xf2b705), 6);
        for (int i = 0; i < 6; ++i) img.rect(10 + i * 41, 30, 44 + i * 41, 90, rgb(0x28323c));
        img.rect(0, 120, 256, 130, rgb(0x151515));
        img.text(40, 160, "SCHOOL BUS", 2, rgb(0x151515));
        return img;
    });
    // Takes the place of the t_rock3 entry made by the loop above, so it has to stay after it.
    opaque("t_rock3", [] { return material(256, rgb(0x9a948a), rgb(0x5a554f), 20, 303); });
    opaque("t_road2", [] {
        Image img = material(256, rgb(0x3b3b3d), rgb(0x2a2a2c), 32, 44);
        // Dashes of 32 with gaps of 32, centred on the width. The spacing of 64 divides 256, so
        // the line continues evenly along repeated road tiles.
        for (int y = 0; y < 256; y += 64) img.rect(124, y, 132, y + 32, rgb(0xf0f0f0));
        img.rect(0, 0, 256, 0, rgb(0));
        return img;
    });
    opaque("t_marblefloor", [] { return tilesGrid(rgb(0xefeae2), rgb(0xa09890), 4, 45); });
    opaque("t_wallpaperforties", [] {
        Image img = stripes(rgb(0xd9c9a3), rgb(0xc7b488), 16, true);
        img.setWrap(true);
        // Sixteen dots in four columns and four rows, 64 apart. Stripes are 16 wide and the
        // painted ones start at 0, 32, 64 and so on, so a first centre at 8 puts every dot in the
        // middle of such a stripe.
        for (int i = 0; i < 16; ++i) img.disc(8 + (i % 4) * 64.0f, 32 + (i / 4) * 64.0f, 6, rgb(0x8a3b2c));
        return img;
    });
    opaque("t_homeceiling", [] { return tilesGrid(rgb(0xf2f2ee), rgb(0xd0d0ca), 4, 46); });
    opaque("t_homebed", [] {
        Image img = checks(rgb(0xe8e0f0), rgb(0xb0a0d0), 8);
        img.rect(0, 0, 256, 40, rgb(0xffffff));
        return img;
    });
    opaque("t_steel", [] { return metal(rgb(0xb4b8bc), 47); });
    opaque("t_homesofa", [] { return weave(rgb(0x8c3a3a), 48); });
    opaque("t_runmachine", [] {
        Image img = metal(rgb(0x404448), 49);
        for (int y = 0; y < 256; y += 8) img.rect(0, y, 256, y + 2, rgb(0x202224));
        return img;
    });
    opaque("t_glassred", [] { return material(256, rgb(0x7a0c1c), rgb(0xc0304a), 8, 50); });
    opaque("t_house", [] { return facade(rgb(0xe8dcc4), rgb(0x6fa0c8), 4, 3, 51); });
    opaque("t_bush", [] { return material(256, rgb(0x2f6a24), rgb(0x1b4514), 32, 52); });
    opaque("t_concretemossy", [] {
        Image img = material(256, rgb(0x9a9a94), rgb(0x707068), 16, 53);
        img.noise(rgb(0x4c6a2a), rgb(0x9a9a94), 8, 54, 0.35f);
        return img;
    });
    alpha("t_groundflowers5", [] {
        Image img = flowers(rgb(0x4f8a2e), rgb(0xf4e04a), rgb(0xe07020), 40, 55);
        // The holes are cut after the flowers are painted, so they go through blossoms as well and
        // leave ragged patches. The entry is registered with alpha, which these cleared pixels
        // depend on.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                if (fractalNoise(x / 32.0f, y / 32.0f, 8, 56) < 0.32f) img.set(x, y, {0, 0, 0, 0});
        return img;
    });
    opaque("t_passagefloor", [] { return grating(rgb(0x7c8086)); });
    opaque("t_passagewall", [] { return panels(rgb(0xc8ccd0), rgb(0xffd040), 57); });
    opaque("t_passageceiling", [] { return tilesGrid(rgb(0xdadde0), rgb(0x9a9ea2), 4, 58); });
    opaque("t_metalbare", [] { return metal(rgb(0xa0a4a8), 59); });
    opaque("t_solarcell", [] {
        Image img = tilesGrid(rgb(0x1c2f6a), rgb(0xc0c8d0), 8, 60);
        return img;
    });
    alpha("t_bushes", [] { return foliage(rgb(0x3d7a2a), 61, 420); });
    opaque("t_treebark1", [] { return bark(rgb(0x6b4a2e), 62); });
    opaque("t_treebark2", [] { return bark(rgb(0x5e4430), 63); });
    opaque("t_treebark3", [] { return bark(rgb(0x8a7c6c), 64); });
    opaque("t_treebark4", [] { return bark(rgb(0x7a6a58), 65); });
    alpha("t_treeleaves1", [] { return foliage(rgb(0x3f8a2c), 66, 380); });
    alpha("t_treeleaves2", [] { return foliage(rgb(0x5a9a34), 67, 380); });
    alpha("t_treeleaves3", [] { return foliage(rgb(0x2a5e30), 68, 450); });
    alpha("t_treeleaves4", [] { return foliage(rgb(0x356a3a), 69, 450); });
    opaque("t_wood", [] { return planks(rgb(0x8a5a34), 8, 70); });
    opaque("t_wallpaperflower", [] { return flowers(rgb(0xf0e6d8), rgb(0xe0889a), rgb(0xf0d050), 24, 71); });
    opaque("t_wallconcrete", [] { return material(256, rgb(0xb8b6b0), rgb(0x8e8c86), 16, 72); });
    opaque("t_ironfloor", [] { return grating(rgb(0x6a6e72)); });
    opaque("t_labequipment", [] { return panels(rgb(0xdfe3e6), rgb(0xff4040), 73); });
    opaque("t_door", [] {
        Image img = planks(rgb(0x8e5c34), 1, 74);
        img.frame(20, 20, 236, 120, 6, rgb(0x5e3c22));
        img.frame(20, 136, 236, 236, 6, rgb(0x5e3c22));
        // The knob sits on row 128, in the gap between the two framed panels that end at 120 and
        // start at 136.
        img.disc(220, 128, 8, rgb(0xd8c060));
        return img;
    });
    opaque("t_officedesk", [] { return planks(rgb(0xb89a76), 4, 75); });
    opaque("t_wallplaster2", [] { return material(256, rgb(0xeae4d6), rgb(0xd2cab8), 16, 76); });
    opaque("t_woodfloor", [] { return planks(rgb(0xa87848), 8, 77); });
    opaque("t_blackboard", [] {
        Image img = material(256, rgb(0x1f3a2a), rgb(0x17302a), 16, 78);
        img.text(20, 40, "2+2=4", 4, rgb(0xe8e8e0));
        img.text(20, 140, "ABC", 4, rgb(0xe8e8e0));
        return img;
    });
    opaque("t_window", [] {
        Image img(256, 256, rgb(0xe8e8e8));
        img.rect(16, 16, 120, 120, rgb(0x9cc8e8));
        img.rect(136, 16, 240, 120, rgb(0x9cc8e8));
        img.rect(16, 136, 120, 240, rgb(0x9cc8e8));
        img.rect(136, 136, 240, 240, rgb(0x9cc8e8));
        return img;
    });
    opaque("t_rostrum", [] { return planks(rgb(0x7a3c24), 8, 79); });
    opaque("t_woodsmooth", [] { return planks(rgb(0xc08a52), 4, 80); });
    opaque("t_lectern1", [] { return planks(rgb(0x6e4426), 2, 81); });
    opaque("t_light1", [] { return material(256, rgb(0xf4f2e8), rgb(0xdedbd0), 4, 82); });
    opaque("t_stamp", [] {
        Image img = planks(rgb(0x9a6a3a), 2, 83);
        img.rect(0, 200, 256, 256, rgb(0xc01818));
        return img;
    });
    opaque("t_pencil", [] {
        Image img = stripes(rgb(0xf2c21a), rgb(0xe0b010), 8, true);
        img.rect(0, 0, 256, 24, rgb(0xe8b890));
        img.rect(0, 232, 256, 256, rgb(0xe07080));
        return img;
    });
    opaque("t_prizecup", [] { return metal(rgb(0xd8b030), 84); });
    opaque("t_helmet", [] {
        Image img = metal(rgb(0xf2f2f2), 85);
        img.rect(38, 90, 90, 150, rgb(0x202838));  // visor toward +z
        img.rect(38, 90, 90, 96, rgb(0xd8b030));
        return img;
    });
    opaque("t_fishingrod", [] { return stripes(rgb(0x3a3a3a), rgb(0x8a1c1c), 16, false); });
    opaque("t_test1", examSheet);
    opaque("t_answertag", [] {
        Image img(64, 64, rgb(0xffffff));
        // The two strokes share the point (26, 50), which joins them into a tick.
        img.line(12, 34, 26, 50, 6, rgb(0xd01818));
        img.line(26, 50, 54, 14, 6, rgb(0xd01818));
        return img;
    });
    opaque("t_result1", [] { return stampText("PASS", rgb(0x1c9a30)); });
    opaque("t_result2", [] { return stampText("FAIL", rgb(0xc81818)); });
    opaque("t_notebook", [] {
        Image img = metal(rgb(0x505458), 86);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 10; ++c) img.rect(20 + c * 22, 120 + r * 22, 38 + c * 22, 138 + r * 22, rgb(0x202224));
        return img;
    });
    // The page number is captured by value, because the loop variable is gone when the painter
    // runs.
    for (int i = 1; i <= 3; ++i) opaque("t_words" + std::to_string(i), [i] { return words(i); });
    opaque("t_desklamp_off", [] { return metal(rgb(0x3c5a78), 87); });
    opaque("t_desklamp_on", [] {
        // Same base colour and seed as the unlit lamp, so the two images differ only in the glow
        // and switching between them doesn't change the metal. Keep both in step.
        Image img = metal(rgb(0x3c5a78), 87);
        img.disc(128, 128, 70, rgb(0xfff4b0), 40);
        return img;
    });
    opaque("t_clock", [] { return dialCase(rgb(0x6a3e22)); });
    opaque("t_attendancemachine", [] {
        Image img = dialCase(rgb(0x8a8e92));
        // Lies on the left half, clear of the dial's square that starts at column 128.
        img.rect(40, 200, 90, 216, rgb(0x202020));
        return img;
    });
    opaque("t_fish", [] {
        Image img = material(256, rgb(0xe8e8e0), rgb(0xc8c8c0), 16, 88);
        for (int i = 0; i < 200; ++i) img.ring(hashNoise(i, 1, 89) * 256, hashNoise(i, 2, 89) * 256, 6, 1, Rgba{150, 150, 145, 160});
        return img;
    });
    opaque("t_observatory", [] { return tilesGrid(rgb(0xf0f0f0), rgb(0xb8b8b8), 8, 90); });
    opaque("t_metalscratcheswhitered", [] {
        Image img = metal(rgb(0xf0f0f0), 91);
        img.rect(0, 0, 64, 256, rgb(0x181818));
        img.rect(128, 0, 192, 256, rgb(0x181818));
        img.rect(0, 120, 256, 136, rgb(0xc81818));
        img.text(70, 40, "USA", 3, rgb(0x181818));
        // Scratches come last so that they run across the bands and letters like wear on the
        // paint.
        for (int i = 0; i < 60; ++i) {
            const float x = hashNoise(i, 1, 92) * 256, y = hashNoise(i, 2, 92) * 256;
            img.line(x, y, x + 12, y + 3, 1, Rgba{120, 120, 120, 120});
        }
        return img;
    });
    alpha("t_rocketflame", flameSheet);
    opaque("t_metalrustedred", [] { return rust(rgb(0xb03020), 93); });
    opaque("t_metalfloors", [] { return grating(rgb(0x8a8e92)); });
    opaque("t_controlcenter", [] { return facade(rgb(0xcfd4d8), rgb(0x30506a), 6, 2, 94); });
    opaque("t_headquartersbuilding", [] { return facade(rgb(0xe2e2de), rgb(0x405a70), 8, 6, 95); });
    opaque("t_metalplain", [] { return metal(rgb(0x9aa0a6), 96); });
    opaque("t_metalgold", [] {
        Image img = material(256, rgb(0xd8a830), rgb(0x8a6418), 32, 97);
        return img;
    });
    opaque("t_controlpanel", [] { return panels(rgb(0x6a7078), rgb(0xffc030), 98); });
    opaque("t_metalrustedwhite", [] { return rust(rgb(0xe6e6e2), 99); });
    opaque("t_leather", [] { return material(256, rgb(0x5a3420), rgb(0x3e2416), 32, 100); });
    opaque("t_moontruck", [] {
        Image img = panels(rgb(0xd8dadc), rgb(0x40a0ff), 101);
        return img;
    });
    alpha("t_moontruckemitter", [] {
        Image img(128, 256, Rgba{200, 190, 170, 0});
        // With wrapping on, a streak of 60 that passes the lower border goes on at the top, so the
        // image can scroll along its height without a visible seam.
        img.setWrap(true);
        for (int i = 0; i < 60; ++i) {
            const float x = hashNoise(i, 1, 102) * 128, y = hashNoise(i, 2, 102) * 256;
            img.line(x, y, x, y + 60, 4, Rgba{210, 200, 180, 170});
        }
        return img;
    });
    alpha("t_moontruckworkball", [] {
        Image img(256, 128, Rgba{230, 230, 230, 160});
        img.setWrap(true);
        for (int i = 0; i < 8; ++i) img.rect(i * 32, 0, i * 32 + 12, 128, Rgba{255, 255, 255, 230});
        return img;
    });

    // Celestial bodies and water.
    for (int half = 0; half < 2; ++half)
        for (int band = 1; band <= 4; ++band) {
            const std::string n = std::string(half == 0 ? "t_earthwest" : "t_eartheast") + std::to_string(band);
            // Each patch paints its own piece of one world map. Half 1 with band 2 starts near u =
            // 0.5 and v = 0.25, so neighbouring patches continue each other. Seed 7 is also used
            // by t_earth_small, which therefore shows the same continents.
            opaque(n, [half, band] {
                Image img(256, 256);
                for (int y = 0; y < 256; ++y)
                    for (int x = 0; x < 256; ++x)
                        img.set(x, y, earthAt((half + (x + 0.5f) / 256) / 2, (band - 1 + (y + 0.5f) / 256) / 4, 7));
                return img;
            });
        }
    opaque("t_earth_small", [] {
        Image img(512, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 512; ++x) img.set(x, y, earthAt((x + 0.5f) / 512, (y + 0.5f) / 256, 7));
        return img;
    });
    alpha("t_atmosphere", [] {
        Image img(256, 256, Rgba{255, 255, 255, 0});
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const float n = fractalNoise(x / 32.0f, y / 32.0f, 8, 103);
                // Cloud opacity starts at noise 0.5 and is complete at 0.9; below that the pixel
                // stays clear. The colour is white throughout, so only alpha carries the pattern.
                img.set(x, y, Rgba{255, 255, 255, static_cast<std::uint8_t>(255 * std::clamp((n - 0.5f) * 2.5f, 0.0f, 1.0f))});
            }
        return img;
    });
    opaque("t_moon", [] { return moonSurface(512, 256, 104); });
    opaque("t_mars", [] { return planet(512, 256, rgb(0xb4532a), rgb(0x6e2e16), false, 105); });
    opaque("t_venus", [] { return planet(512, 256, rgb(0xe8c890), rgb(0xb89058), false, 106); });
    opaque("t_jupiter", [] { return planet(512, 256, rgb(0xd8b890), rgb(0x9a6a48), true, 107); });
    opaque("t_space", space);
    alpha("t_sun_s", [] { return disc(128, rgb(0xfffbe8), rgb(0xffc040), 0.9f); });
    alpha("t_moon_s", [] {
        Image img = disc(128, rgb(0xe8e8e0), rgb(0xc8c8c0), 0.0f);
        for (int i = 0; i < 8; ++i) img.disc(40 + hashNoise(i, 1, 108) * 48, 40 + hashNoise(i, 2, 108) * 48, 6, Rgba{160, 160, 150, 150});
        return img;
    });
    opaque("t_sea", [] { return material(256, rgb(0x1d5f8a), rgb(0x2f86b0), 16, 109); });
    alpha("t_stream", [] {
        Image img = material(256, rgb(0x3c8ab8), rgb(0x6ab4d8), 16, 110);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // Only alpha is replaced, after the water colours are painted; 170 of 255 leaves
                // the stream about two thirds opaque.
                Rgba c = img.get(x, y);
                c.a = 170;
                img.set(x, y, c);
            }
        return img;
    });

    // Character textures.
    mat("t_young_light_female_diffuse", 0xf1c7a5, 0xe6b592, 8);
    mat("t_young_light_male_diffuse", 0xe9b994, 0xd9a57e, 8);
    opaque("t_tshirt_texture_white", [] { return weave(rgb(0xf4f4f4), 111); });
    opaque("t_tshirt_texture_blue", [] { return weave(rgb(0x2f6fc0), 112); });
    opaque("t_tshirt02_diffuse", [] { return stripes(rgb(0x2f9a4a), rgb(0xf0f0f0), 16, false); });
    opaque("t_shortpants01_black_diffuse", [] { return weave(rgb(0x2a2a2e), 113); });
    opaque("t_shortpants01_basic_diffuse", [] { return weave(rgb(0xb89a6a), 114); });
    opaque("t_shirt_texture1", [] { return checks(rgb(0xf0e0e8), rgb(0xd8a8c0), 16); });
    opaque("t_shirt_texture2", [] { return stripes(rgb(0xe8f0fa), rgb(0xa8c0e0), 32, true); });
    opaque("t_shirt_texture3", [] { return checks(rgb(0xf4f4f0), rgb(0x9ac0e0), 8); });
    opaque("t_shirt_texture4", [] { return weave(rgb(0xd8e4f0), 115); });
    opaque("t_jeans01_black_diffuse", [] { return weave(rgb(0x26282c), 116); });
    opaque("t_jeans_black_diffuse", [] { return weave(rgb(0x303236), 117); });
    opaque("t_jeans_basic_diffuse", [] { return weave(rgb(0x3a5a8c), 118); });
    opaque("t_shoes02_default", [] { return material(256, rgb(0x5a3e2a), rgb(0x3a281a), 16, 119); });
    opaque("t_shoes02_blue", [] { return material(256, rgb(0x2a4a9a), rgb(0x1a306a), 16, 120); });
    opaque("t_shoes02_white", [] { return material(256, rgb(0xf0f0f0), rgb(0xd0d0d0), 16, 121); });
    opaque("t_classicshoes_texture_diffuse", [] { return material(256, rgb(0x6a3a1e), rgb(0x4a2812), 16, 122); });
    opaque("t_classicshoes_texture_diffuse_black", [] { return material(256, rgb(0x1c1c1e), rgb(0x2e2e30), 16, 123); });
    opaque("t_cloth01", [] { return material(256, rgb(0xc86a3a), rgb(0xb05a30), 4, 124); });  // plain: shown through x8 on A
    opaque("t_cloth02", [] { return weave(rgb(0xf0f0ec), 125); });
    opaque("t_cloth04", [] { return flowers(rgb(0x6a4aa0), rgb(0xf0c0e0), rgb(0xffffff), 20, 126); });
    opaque("t_fabric1", [] { return checks(rgb(0xc02a3a), rgb(0x801a2a), 8); });
    opaque("t_fabric12", [] { return weave(rgb(0x3a3a5a), 127); });
    opaque("t_suit01lres_diffuse", [] { return weave(rgb(0x2c3444), 128); });
    opaque("t_worksuit_diffuse", [] { return weave(rgb(0x3a6aa8), 129); });
    opaque("t_robe", [] { return weave(rgb(0x1a1a2a), 130); });
    opaque("t_robe_red", [] { return weave(rgb(0xa81c24), 131); });
    opaque("t_hood", [] { return weave(rgb(0x141420), 132); });
    opaque("t_glasses", [] { return metal(rgb(0x202020), 133); });
    opaque("t_longhair_diffuse_blonde", [] { return hair(rgb(0xe0c070), 134); });
    opaque("t_longhair_diffuse_red", [] { return hair(rgb(0xa8401c), 135); });
    opaque("t_longhair_diffuse_black", [] { return hair(rgb(0x2a2420), 136); });
    opaque("t_hair_male02_diffuse_black", [] { return hair(rgb(0x262220), 137); });
    opaque("t_hair_male02_diffuse_white", [] { return hair(rgb(0xdadad6), 138); });
    opaque("t_hair_male01_diffuse_blonde", [] { return hair(rgb(0xd8b868), 139); });
    opaque("t_hair_male01_diffuse_black", [] { return hair(rgb(0x201c1a), 140); });
    opaque("t_hair_male01_diffuse_red", [] { return hair(rgb(0x9a3a18), 141); });
    opaque("t_afrohair", [] { return hair(rgb(0x1c1410), 142); });
    opaque("t_asia_hair", [] { return hair(rgb(0x121212), 143); });

    // Terrain images (kept under their ".png" names).
    opaque("t_groundblend1", [] { return groundBlend(201, true); });
    // This blend image and t_island below sample the same height function on the same grid, so
    // sand and grass follow the shore in the height image.
    opaque("t_groundblend2", [] { return islandMap(true); });
    opaque("t_groundblend3", [] { return groundBlend(203, false); });
    opaque("t_island", [] { return islandMap(false); });
    opaque("t_moonterrain", moonTerrain);
    return t;
}

}  // namespace

float Textures::islandHeight(float x, float z) {
    // An island around the play area (x -5500..9600, z -5200..8000) falling into the sea (y 145).
    const float dx = (x - 2000) / 9500, dz = (z - 1400) / 8800;
    // Distance from (2000, 1400) in units of the ellipse's half axes, 9500 by 8800. Land is full
    // up to 0.75 and gone from 1.05 on, with a straight slope between.
    const float d = std::sqrt(dx * dx + dz * dz);
    const float land = std::clamp((1.05f - d) / 0.3f, 0.0f, 1.0f);
    // A round hill centred on (5000, 7000): 1 at the top and about 0.61 at a distance of 1500.
    const float bump = std::exp(-((x - 5000) * (x - 5000) + (z - 7000) * (z - 7000)) / (2 * 1500.0f * 1500.0f));
    const float n = fractalNoise((x + 12000) / 3000, (z + 12000) / 3000, 8, 211);
    // Flat land lies between 160 and 190, and the hill adds up to 70. With neutral noise and no
    // hill the ground meets sea level 145 where land is 145 / 175 = 0.83, at d of about 0.8.
    // Beyond the coast the value falls to zero, so it never goes negative.
    return land * (175 + 30 * (n - 0.5f) + 70 * bump);
}

void Textures::build(OutputFiles& out) {
    // The map is walked in name order, so files come out in the same order whatever the order of
    // registration.
    for (const auto& [name, entry] : table()) {
        // Each image lives for one pass only, so no more than one finished texture is held
        // unencoded at a time. The flag passed on below tells the encoder whether to keep alpha.
        const Image img = entry.first();
        out.push_back({name + ".png", img.encodePng(entry.second)});
    }
}

}  // namespace wk::assetgen
