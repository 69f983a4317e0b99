/*
 * Paints the gallery's pictures in memory and saves them as PNG files, with one plist that cuts
 * the sheet into named frames and another that describes a particle effect. write drives it all:
 * it makes sure of the folder, draws each picture on a Canvas of its own, then saves pictures and
 * plists and hands back the paths. Shapes are passed to the canvas as a pair of functions, an
 * inside test and a colour, both in coordinates of the box being filled. The frame table, the
 * drawing code and the plist text describe the same layout and must change together.
 */
#include "apps/gallery/GalleryAssets.h"

#include "stagekit/base/Color.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/render/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <vector>

using stagekit::Color4B;
using stagekit::FileUtils;

namespace gallery_assets {

namespace {

constexpr double kPi = 3.14159265358979323846;

// RGBA pixels, rows top first, drawn with shapes given as inside tests on sub-pixel points.
class Canvas {
public:
    // All zeros is fully transparent, so the first shape drawn on a pixel keeps its own colour.
    Canvas(int width, int height)
        : _width(width), _height(height), _rgba(static_cast<std::size_t>(width * height * 4), 0) {}

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<unsigned char>& pixels() const { return _rgba; }

    // Fills the pixels of the box whose sub-samples fall inside, blending "over"; `colour`
    // gives the colour at a point (pixel coordinates inside the box).
    void fill(int x0, int y0, int w, int h, const std::function<bool(double, double)>& inside,
              const std::function<Color4B(double, double)>& colour) {
        // Sixteen samples a pixel, at offsets 0.125, 0.375, 0.625 and 0.875 on each axis, smooth
        // the edges.
        constexpr int kSub = 4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int hits = 0;
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx)
                        if (inside(x + (sx + 0.5) / kSub, y + (sy + 0.5) / kSub))
                            ++hits;
                // Eight hits of sixteen give a coverage of 0.5. The colour is asked for once, at
                // the pixel's centre, which on an edge pixel may lie just outside the shape, so
                // colour functions must cope with such points.
                if (hits)
                    blend(x0 + x, y0 + y, colour(x + 0.5, y + 0.5), hits / double(kSub * kSub));
            }
    }

private:
    // Works on straight alpha: stored colours are not multiplied by it, hence the division by the
    // resulting alpha. An opaque colour at half coverage over a transparent pixel has a = 0.5,
    // keep = 0 and out = 0.5: the colour is unchanged and the alpha becomes 128.
    void blend(int x, int y, const Color4B& c, double coverage) {
        // Pixels beyond the canvas are skipped, so a box may hang over its edge.
        if (x < 0 || y < 0 || x >= _width || y >= _height)
            return;
        unsigned char* p = &_rgba[static_cast<std::size_t>((y * _width + x) * 4)];
        const double a = c.a / 255.0 * coverage;
        const double keep = p[3] / 255.0 * (1.0 - a);
        const double out = a + keep;
        // Nothing here and nothing underneath: the division below would be by zero.
        if (out <= 0.0)
            return;
        const unsigned char src[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<unsigned char>(std::lround((src[i] * a + p[i] * keep) / out));
        p[3] = static_cast<unsigned char>(std::lround(out * 255.0));
    }

    int _width, _height;
    std::vector<unsigned char> _rgba;
};

Color4B mix(const Color4B& a, const Color4B& b, double t) {
    // Callers may pass a t past the ends; the ball's gradient goes slightly above 1 at its lower
    // right edge. Unclamped, a channel could leave the range of a byte.
    t = std::clamp(t, 0.0, 1.0);
    auto lerp = [t](uint8_t u, uint8_t v) {
        // The difference is taken as int, so falling channels work too: 190 to 80 at 0.5 gives
        // 135.
        return static_cast<uint8_t>(std::lround(u + (v - u) * t));
    };
    return Color4B(lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a));
}

// Even-odd test against a closed polygon.
bool inPolygon(const std::vector<std::pair<double, double>>& poly, double x, double y) {
    bool in = false;
    // j trails i by one and starts at the last point, which closes the polygon without repeating
    // its first point.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto& a = poly[i];
        const auto& b = poly[j];
        // Counts the edges crossed by a ray going right from the point. The first test passes only
        // for edges with ends on different sides of y, so the division is never by zero and a
        // shared corner is not counted twice. For the gem below, (32, 30) has crossings at about x
        // = 56.8 and 7.2; only the first lies to its right, so the point is inside.
        if ((a.second > y) != (b.second > y) &&
            x < (b.first - a.first) * (y - a.second) / (b.second - a.second) + a.first)
            in = !in;
    }
    return in;
}

bool inRoundedRect(double x, double y, double w, double h, double r) {
    // Finds the nearest point of the rectangle shrunk by r; the point is inside when it is within
    // r of that. With 56 x 56 and r = 12, (1, 28) is 11 away and inside, while (1, 1) is about
    // 15.6 from (12, 12) and outside. r must not exceed half of either side, or clamp gets its
    // bounds the wrong way round.
    const double cx = std::clamp(x, r, w - r), cy = std::clamp(y, r, h - r);
    return x >= 0 && y >= 0 && x <= w && y <= h &&
           (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

struct Frame {
    const char* name;
    int x, y, w, h;
};

// The rectangles must match the boxes drawSheet fills, since sheetPlist publishes them as they
// stand. The panel starts at y = 64 and the bar at 120, so a kPanelSize above 56 would make them
// overlap.
const Frame kFrames[] = {
    {kBall, 0, 0, 64, 64},
    {kStar, 64, 0, 64, 64},
    {kGem, 128, 0, 64, 64},
    {kTile, 192, 0, 64, 64},
    {kPanel, 0, 64, kPanelSize, kPanelSize},
    {kBar, 0, 120, 200, 24},
};

void drawSheet(Canvas& c) {
    // A shaded ball, lit from the top left.
    c.fill(
        0, 0, 64, 64, [](double x, double y) { return std::hypot(x - 32, y - 32) <= 29; },
        [](double x, double y) {
            // The gradient is centred on (22, 20), up and left of the ball's own centre at (32,
            // 32), which gives the lit side.
            return mix(Color4B(255, 190, 120, 255), Color4B(220, 80, 30, 255),
                       std::hypot(x - 22, y - 20) / 44);
        });
    // A five-pointed star.
    std::vector<std::pair<double, double>> star;
    // Ten corners 36 degrees apart alternate between the tips at radius 30 and the notches at
    // 12.5. Starting at -90 degrees, with y pointing down, puts the first tip at the top, at (32,
    // 3).
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 12.5 : 30.0;
        const double a = -kPi / 2 + i * kPi / 5;
        star.emplace_back(32 + r * std::cos(a), 33 + r * std::sin(a));
    }
    c.fill(
        64, 0, 64, 64, [&](double x, double y) { return inPolygon(star, x, y); },
        [](double, double y) {
            return mix(Color4B(255, 240, 120, 255), Color4B(250, 190, 20, 255), y / 64);
        });
    // A gem: a diamond, lighter above its girdle.
    const std::vector<std::pair<double, double>> gem = {{32, 3}, {60, 26}, {32, 61}, {4, 26}};
    c.fill(
        128, 0, 64, 64, [&](double x, double y) { return inPolygon(gem, x, y); },
        [](double, double y) {
            // y = 26 is the height of the gem's two side corners, where it is widest.
            return y < 26 ? Color4B(150, 240, 255, 255) : Color4B(40, 180, 220, 255);
        });
    // A rounded tile.
    c.fill(
        192, 0, 64, 64, [](double x, double y) { return inRoundedRect(x - 4, y - 4, 56, 56, 12); },
        [](double x, double y) {
            return mix(Color4B(190, 140, 255, 255), Color4B(120, 60, 210, 255), (x + y) / 128);
        });
    // The nine-patch panel: white so that the node's colour tints it, with a darker rim.
    const double s = kPanelSize;
    c.fill(
        0, 64, kPanelSize, kPanelSize,
        [s](double x, double y) { return inRoundedRect(x - 1, y - 1, s - 2, s - 2, 14); },
        [s](double x, double y) {
            // The rim is what lies inside the outer shape but outside one inset by 3 more pixels.
            // The inner radius is smaller by the same 3, so both corners share a centre (1 + 14 =
            // 4 + 11) and the rim stays equally wide around them.
            const bool rim = !inRoundedRect(x - 4, y - 4, s - 8, s - 8, 11);
            return rim ? Color4B(170, 170, 190, 255) : Color4B(255, 255, 255, 255);
        });
    // The progress bar: green to yellow.
    c.fill(
        0, 120, 200, 24, [](double x, double y) { return inRoundedRect(x, y, 200, 24, 11); },
        [](double x, double) {
            return mix(Color4B(60, 210, 110, 255), Color4B(250, 220, 60, 255), x / 200);
        });
}

// Seven-segment digits, white on transparent.
void drawDigits(Canvas& c) {
    // Segments a..g as boxes in a 24 x 40 cell.
    const int seg[7][4] = {{5, 2, 14, 4},  {19, 5, 4, 14}, {19, 21, 4, 14}, {5, 34, 14, 4},
                           {1, 21, 4, 14}, {1, 5, 4, 14},  {5, 18, 14, 4}};
    // Each string names the lit segments of the digit at its index: 1 lights b and c, the two on
    // the right.
    const char* const lit[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                 "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    for (int d = 0; d < 10; ++d)
        for (const char* s = lit[d]; *s; ++s) {
            // The letter's distance from 'a' is the row in seg, so the strings may hold only a to
            // g.
            const int* b = seg[*s - 'a'];
            // Digit d goes into the d-th cell from the left. The boxes reach x = 23 and y = 38, so
            // a cell has to be at least that large.
            c.fill(
                d * kDigitWidth + b[0], b[1], b[2], b[3],
                [&](double x, double y) { return inRoundedRect(x, y, b[2], b[3], 1.8); },
                [](double, double) { return Color4B(255, 255, 255, 255); });
        }
}

void drawSpark(Canvas& c) {
    c.fill(
        0, 0, 32, 32, [](double x, double y) { return std::hypot(x - 16, y - 16) <= 16; },
        [](double x, double y) {
            // The alpha falls with the square of the distance left to the rim: halfway out it is
            // 255 * 0.25, cut to 63. Squaring also keeps it from going negative for an edge pixel
            // whose centre lies just past the radius.
            const double t = std::hypot(x - 16, y - 16) / 16;
            return Color4B(255, 255, 255, static_cast<uint8_t>(255 * std::pow(1 - t, 2)));
        });
}

// Each frame is listed untrimmed and unrotated: the offset is zero and the source size equals the
// frame's own.
std::string sheetPlist() {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const Frame& f : kFrames) {
        out << "<key>" << f.name << "</key>\n<dict>\n"
            << "<key>frame</key><string>{{" << f.x << "," << f.y << "},{" << f.w << "," << f.h
            << "}}</string>\n"
            << "<key>offset</key><string>{0,0}</string>\n"
            << "<key>rotated</key><false/>\n"
            << "<key>sourceColorRect</key><string>{{0,0},{" << f.w << "," << f.h << "}}</string>\n"
            << "<key>sourceSize</key><string>{" << f.w << "," << f.h << "}</string>\n</dict>\n";
    }
    // The texture name and the size repeat what write uses for the sheet's PNG and its canvas;
    // change them together.
    out << "</dict>\n<key>metadata</key>\n<dict>\n"
           "<key>format</key><integer>2</integer>\n"
           "<key>textureFileName</key><string>gallery_sheet.png</string>\n"
           "<key>size</key><string>{256,256}</string>\n</dict>\n</dict>\n</plist>\n";
    return out.str();
}

std::string particlePlist() {
    const std::pair<const char*, double> numbers[] = {
        {"maxParticles", 140},
        {"particleLifespan", 1.6},
        {"particleLifespanVariance", 0.4},
        {"duration", -1},
        {"emitterType", 0},
        {"angle", 90},
        {"angleVariance", 22},
        {"speed", 190},
        {"speedVariance", 40},
        {"gravityx", 0},
        {"gravityy", -160},
        {"sourcePositionVariancex", 12},
        {"sourcePositionVariancey", 0},
        {"startParticleSize", 30},
        {"startParticleSizeVariance", 8},
        {"finishParticleSize", 6},
        {"startColorRed", 1.0},
        {"startColorGreen", 0.75},
        {"startColorBlue", 0.3},
        {"startColorAlpha", 1.0},
        {"startColorVarianceRed", 0.0},
        {"startColorVarianceGreen", 0.2},
        {"startColorVarianceBlue", 0.3},
        {"finishColorRed", 1.0},
        {"finishColorGreen", 0.3},
        {"finishColorBlue", 0.6},
        {"finishColorAlpha", 0.0},
        {"blendFuncSource", 770},    // source alpha
        {"blendFuncDestination", 1}, // one: additive
    };
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // Every number is written as a real, whole ones included: 140 comes out as 140 and 0.75 as
    // 0.75.
    for (const auto& n : numbers)
        out << "<key>" << n.first << "</key><real>" << n.second << "</real>\n";
    // The one entry that is not a number; it must be the name under which write saves the spark.
    out << "<key>textureFileName</key><string>gallery_spark.png</string>\n</dict>\n</plist>\n";
    return out.str();
}

bool save(const Canvas& canvas, const std::string& path) {
    stagekit::Image image;
    // If the image cannot be made from the pixels, nothing is written and the result is false.
    return image.initWithRawData(canvas.pixels().data(), canvas.width(), canvas.height()) &&
           image.saveToPNG(path);
}

} // namespace

bool write(const std::string& folder, Files& files) {
    FileUtils* fs = FileUtils::getInstance();
    // "out" becomes "out/", while an empty folder stays empty, which leaves bare file names
    // relative to the current one.
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // Failing here leaves `files` untouched.
    if (!fs->isDirectoryExist(dir) && !fs->createDirectory(dir))
        return false;

    Canvas sheet(256, 256);
    drawSheet(sheet);
    Canvas digits(10 * kDigitWidth, kDigitHeight);
    drawDigits(digits);
    Canvas spark(32, 32);
    drawSpark(spark);

    // The paths are set before anything is saved, so they are filled in even when write returns
    // false. The sheet's and the spark's PNG paths are not handed back: the plists refer to them
    // by name.
    files.sheetPlist = dir + "gallery_sheet.plist";
    files.digits = dir + "gallery_digits.png";
    files.particlePlist = dir + "gallery_sparkle.plist";
    // Stops at the first file that fails; those saved before it stay on disk.
    return save(sheet, dir + "gallery_sheet.png") && save(digits, files.digits) &&
           save(spark, dir + "gallery_spark.png") &&
           fs->writeStringToFile(sheetPlist(), files.sheetPlist) &&
           fs->writeStringToFile(particlePlist(), files.particlePlist);
}

} // namespace gallery_assets
