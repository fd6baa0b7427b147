#pragma once
// What a player can read of a headless frame. A look draws the frame as the logic did and once
// more without the glyphs of any text (nothing else changes in between), so the pixels behind
// every text are known. For each text on show it finds the glyph colour as drawn (the glyph
// quad's colour times the colour of the font image's ink), the screen box of every glyph cell
// and the lines; it judges the WCAG contrast of the glyph colour against what lies behind the
// cells, and whether the lines of one text overlap. The frames go onto one contact sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/cRect.h"
#include "engine/media/ImageDecoder.h"
#include "engine/media/cDrawRecord.h"
#include "engine/media/cGraphics.h"
#include "engine/media/cRenderQuad.h"
#include "engine/scene/cSceneNode.h"
#include "engine/scene/cSprite.h"
#include "engine/scene/cText.h"
#include "tests/engine/core/test_file_env.h"
#include "tests/engine/media/test_graphics_support.h"
#include "tests/game/flow/ArtLabels.h"

namespace readability_test {

// WCAG relative luminance of an sRGB colour 0xRRGGBB.
inline double luminance(uint32_t rgb) {
    auto linear = [](uint32_t c) {
        const double v = double(c & 0xFF) / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

inline double contrast(uint32_t a, uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whole screen pixels [left, right) x [top, bottom).
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool intersects(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

inline std::string describe(const Box& b) {
    std::ostringstream s;
    s << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
    return s.str();
}

// Where the sprite's quad lands on the screen this frame.
inline Box screenBox(cSprite* sprite) {
    const cDrawRecord record = sprite->makeDrawRecord();
    if (!record.quad) return Box{};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int k = 0; k < 4; ++k) {
        const cVector2 c = record.quad->transformedCorner(k);
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    }
    return Box{int(std::floor(x0 + 0.01f)), int(std::floor(y0 + 0.01f)), int(std::ceil(x1 - 0.01f)), int(std::ceil(y1 - 0.01f))};
}

inline bool isGlyph(const cSprite* sprite) {
    const cSceneNode* parent = sprite ? sprite->getParent() : nullptr;
    return parent && parent->getTypeId() == SCENE_TEXT;
}

// The sprites of the render set in drawing order.
inline std::vector<cSprite*> drawnSprites() { return getRenderSetSnapshot(); }

struct Frame {
    std::vector<uint32_t> pixels;   // 0xAARRGGBB
    uint32_t width = 0, height = 0;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + size_t(x)] & 0xFFFFFFu; }
};

// The pixels of one frame drawn darker than in another of the same size, in any colour channel
// by more than rounding: what something drawn in `with` and left out of `without` darkens.
inline int pixelsDarker(const Frame& with, const Frame& without) {
    int n = 0;
    for (size_t i = 0; i < with.pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            if (int((with.pixels[i] >> shift) & 0xFF) + 1 < int((without.pixels[i] >> shift) & 0xFF)) {
                ++n;
                break;
            }
    return n;
}

// The pixels in the box drawn brighter in `with` than in `without` by more than margin in any
// colour channel: where something drawn in `with` and left out of `without` adds visible light.
inline int pixelsBrighter(const Frame& with, const Frame& without, Box box, int margin) {
    box.left = std::max(box.left, 0), box.top = std::max(box.top, 0);
    box.right = std::min(box.right, int(with.width)), box.bottom = std::min(box.bottom, int(with.height));
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            for (int shift : {0, 8, 16})
                if (int((with.at(x, y) >> shift) & 0xFF) > int((without.at(x, y) >> shift) & 0xFF) + margin) {
                    ++n;
                    break;
                }
    return n;
}

inline Frame readFrame() {
    Frame f;
    EXPECT_EQ(getGraphics()->readBackBuffer(&f.pixels, &f.width, &f.height), 0);
    return f;
}

// The frame once more, only the given sprites, in the order given.
inline Frame drawOnly(const std::vector<cSprite*>& sprites) {
    cGraphics* graphics = getGraphics();
    graphics->beginFrame();
    for (cSprite* s : sprites) drawObject(s);
    graphics->endFrame();
    return readFrame();
}

// The frame once more, every sprite but the ones left out.
inline Frame drawWithout(const std::set<const cSprite*>& left) {
    std::vector<cSprite*> kept;
    for (cSprite* s : getRenderSetSnapshot())
        if (!left.count(s)) kept.push_back(s);
    return drawOnly(kept);
}

// The frame once more, every sprite but the glyphs of texts.
inline Frame drawWithoutTexts() {
    std::vector<cSprite*> kept;
    for (cSprite* s : getRenderSetSnapshot())
        if (!isGlyph(s)) kept.push_back(s);
    return drawOnly(kept);
}

// Where the words that a picture's art carries (its label, ArtLabels.h) lie on the screen this
// frame, over the frame the sprite shows; an empty box for a picture without words.
inline Box paintedLabelBox(cSprite* sprite, const std::filesystem::path& data) {
    std::string texture = sprite->getLayerTexture(0).str();
    std::transform(texture.begin(), texture.end(), texture.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const auto& labels = art_labels::of(data);
    const auto it = labels.find(texture);
    if (it == labels.end()) return Box{};
    const art_labels::Label& l = it->second;
    const Box b = screenBox(sprite);
    const float sx = float(b.width()) / l.frameWidth, sy = float(b.height()) / l.frameHeight;
    return Box{b.left + int(std::floor(l.left * sx)), b.top + int(std::floor(l.top * sy)), b.left + int(std::ceil(l.right * sx)),
               b.top + int(std::ceil(l.bottom * sy))};
}

// How painted words read as drawn. In the words' box, a frame drawn without what lies over them
// (bare) tells their two colours apart, the ink and its ground: the pixels within 1.1:1 of the
// box's lightest pixel and those within 1.1:1 of its darkest (the glyphs' soft edges are
// neither). As shown, each side's middle pixel (by luminance) is set against the pixels of the
// other side, the tenth part of them that stands least from it left aside; the words' contrast
// is the lower of the two.
struct PaintedWords {
    double contrast = 0.0;
    size_t light = 0, dark = 0;   // pixels of each side
};

inline PaintedWords readPaintedWords(const Frame& shown, const Frame& bare, Box box) {
    PaintedWords out;
    box.left = std::max(box.left, 0), box.top = std::max(box.top, 0);
    box.right = std::min(box.right, int(bare.width)), box.bottom = std::min(box.bottom, int(bare.height));
    if (box.empty()) return out;
    uint32_t lightest = bare.at(box.left, box.top), darkest = lightest;
    double lightestLum = luminance(lightest), darkestLum = lightestLum;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const uint32_t p = bare.at(x, y);
            const double l = luminance(p);
            if (l > lightestLum) lightest = p, lightestLum = l;
            if (l < darkestLum) darkest = p, darkestLum = l;
        }
    std::vector<uint32_t> light, dark;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            if (contrast(bare.at(x, y), lightest) <= 1.1) light.push_back(shown.at(x, y));
            else if (contrast(bare.at(x, y), darkest) <= 1.1) dark.push_back(shown.at(x, y));
        }
    out.light = light.size(), out.dark = dark.size();
    if (light.empty() || dark.empty()) return out;
    auto byLuminance = [](uint32_t a, uint32_t b) { return luminance(a) < luminance(b); };
    auto against = [&](std::vector<uint32_t> side, const std::vector<uint32_t>& other) {
        std::nth_element(side.begin(), side.begin() + std::ptrdiff_t(side.size() / 2), side.end(), byLuminance);
        const uint32_t middle = side[side.size() / 2];
        std::vector<double> standing;
        for (uint32_t p : other) standing.push_back(contrast(p, middle));
        std::sort(standing.begin(), standing.end());
        return standing[standing.size() / 10];
    };
    out.contrast = std::min(against(light, dark), against(dark, light));
    return out;
}

struct TextOnShow {
    cText* text = nullptr;
    std::wstring string;
    uint32_t rgb = 0;            // the glyph colour as drawn
    std::vector<Box> cells;      // on the screen, clipped
    Box box;                     // around the cells
    float cellHeight = 0.0f;
    bool ringed = false;         // its font rings every glyph with black
};

class ScreenReader {
public:
    explicit ScreenReader(std::filesystem::path data) : m_data(std::move(data)) {}

    // The ink of a font image: its colour (fonts are one colour; white without ink), and
    // whether black rings the glyphs (opaque black beside an ink that is not black).
    struct Ink {
        uint32_t rgb = 0xFFFFFFu;
        bool ringed = false;
    };
    Ink inkOf(const cStringA& textureName) {
        std::string name = textureName.str();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        auto found = m_ink.find(name);
        if (found != m_ink.end()) return found->second;
        Ink ink;
        const std::string bytes = file_test::readDiskFile((m_data / name).string());
        if (!bytes.empty()) {
            const cImage image = decodeImage(bytes.data(), bytes.size());
            uint32_t best = 0;
            bool black = false;
            for (uint32_t p : image.pixels) {
                if ((p & 0xFFFFFFu) == 0) {
                    black = black || (p >> 24) >= 200;
                    continue;
                }
                if ((p >> 24) > best) best = p >> 24, ink.rgb = p & 0xFFFFFFu;
            }
            if (best == 0) ink.rgb = 0;   // black ink alone
            ink.ringed = black && best > 0;
        }
        return m_ink[name] = ink;
    }

    // The texts whose glyphs are drawn this frame at nearly full alpha, on the screen.
    std::vector<TextOnShow> textsOnShow(const std::vector<cSprite*>& drawn, uint32_t width, uint32_t height) {
        std::map<cText*, TextOnShow> byText;
        std::vector<cText*> order;
        for (cSprite* s : drawn) {
            if (!isGlyph(s)) continue;
            const cDrawRecord record = s->makeDrawRecord();
            if (!record.quad || (record.quad->vertices[0].color >> 24) < 200) continue;
            Box b = screenBox(s);
            const float fullHeight = float(b.height());
            b.left = std::max(b.left, 0), b.top = std::max(b.top, 0);
            b.right = std::min(b.right, int(width)), b.bottom = std::min(b.bottom, int(height));
            if (b.empty()) continue;
            auto* text = static_cast<cText*>(s->getParent());
            auto [it, added] = byText.try_emplace(text);
            TextOnShow& t = it->second;
            if (added) {
                order.push_back(text);
                t.text = text;
                t.string = text->getString().str();
                const uint32_t vertex = record.quad->vertices[0].color;
                const Ink ink = inkOf(s->getLayerTexture(0));
                for (int shift = 0; shift < 24; shift += 8)
                    t.rgb |= (((vertex >> shift) & 0xFF) * ((ink.rgb >> shift) & 0xFF) / 255) << shift;
                t.ringed = ink.ringed;
                t.box = b;
            }
            t.cells.push_back(b);
            t.cellHeight = std::max(t.cellHeight, fullHeight);
            t.box = Box{std::min(t.box.left, b.left), std::min(t.box.top, b.top), std::max(t.box.right, b.right),
                        std::max(t.box.bottom, b.bottom)};
        }
        std::vector<TextOnShow> out;
        for (cText* t : order) out.push_back(byText[t]);
        return out;
    }

    // The share of the pixels behind the text's cells that stand 3:1 or more from its colour;
    // a ringed glyph stands on its own black ring whatever lies behind.
    static double legibleShare(const TextOnShow& t, const Frame& behind, double* worst = nullptr) {
        if (t.ringed) {
            if (worst) *worst = contrast(t.rgb, 0);
            return contrast(t.rgb, 0) >= 3.0 ? 1.0 : 0.0;
        }
        std::vector<bool> seen(size_t(behind.width) * behind.height, false);
        size_t total = 0, good = 0;
        double low = 1e9;
        for (const Box& c : t.cells)
            for (int y = c.top; y < c.bottom; ++y)
                for (int x = c.left; x < c.right; ++x) {
                    const size_t i = size_t(y) * behind.width + size_t(x);
                    if (seen[i]) continue;
                    seen[i] = true;
                    const double r = contrast(t.rgb, behind.at(x, y));
                    low = std::min(low, r);
                    ++total;
                    good += r >= 3.0;
                }
        if (worst) *worst = low;
        return total ? double(good) / double(total) : 1.0;
    }

private:
    std::filesystem::path m_data;
    std::map<std::string, Ink> m_ink;
};

// Frames in rows of four at half size, on dark grey.
class ContactSheet {
public:
    void add(const Frame& f) { m_frames.push_back(f); }
    bool save(const std::string& name) const {
        constexpr uint32_t kColumns = 4, kGap = 8;
        if (m_frames.empty()) return false;
        const uint32_t cw = m_frames[0].width / 2, ch = m_frames[0].height / 2;
        const uint32_t rows = uint32_t(m_frames.size() + kColumns - 1) / kColumns;
        const uint32_t w = kColumns * cw + (kColumns + 1) * kGap, h = rows * ch + (rows + 1) * kGap;
        std::vector<uint32_t> sheet(size_t(w) * h, 0xFF303030u);
        for (size_t n = 0; n < m_frames.size(); ++n) {
            const Frame& f = m_frames[n];
            const uint32_t ox = kGap + uint32_t(n % kColumns) * (cw + kGap), oy = kGap + uint32_t(n / kColumns) * (ch + kGap);
            for (uint32_t y = 0; y < ch && 2 * y + 1 < f.height; ++y)
                for (uint32_t x = 0; x < cw && 2 * x + 1 < f.width; ++x) {
                    uint32_t sum[3] = {0, 0, 0};
                    for (uint32_t dy = 0; dy < 2; ++dy)
                        for (uint32_t dx = 0; dx < 2; ++dx) {
                            const uint32_t p = f.pixels[size_t(2 * y + dy) * f.width + 2 * x + dx];
                            for (int c = 0; c < 3; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
                        }
                    sheet[size_t(oy + y) * w + ox + x] = 0xFF000000u | (sum[2] / 4) << 16 | (sum[1] / 4) << 8 | (sum[0] / 4);
                }
        }
        return render_test::saveTestFrame(sheet, w, h, name);
    }

private:
    std::vector<Frame> m_frames;
};

}  // namespace readability_test
