/*
 * Lays out, measures and draws text with SDL_ttf, mixing fonts, scripts and writing directions
 * within a line. `layout` strips control characters, finds the chain of fonts and hands both to a
 * LayoutPass, which gives each character a font and a bidirectional level, wraps the lines and
 * cuts them into runs. `measure`, `rasterizeAlpha` and `missingGlyphs` all start from that layout,
 * so they agree on which font draws what. Open fonts are shared between faces and may be resized
 * or reshaped at each use, so code asks `sized` for the font and applies the shaping right before
 * measuring or rendering.
 */
#include "stagekit/backends/sdl2/SdlTextBackend.h"

#include "stagekit/platform/FileUtils.h"
#include "stagekit/text/LineBreaking.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace stagekit {

namespace {

// Rounds to whole pixels, at least one: 12.5 gives 13 and 0.3 gives 1.
int pixelSizeOf(float fontSize) {
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}

// One code point with what layout decided about it.
struct Item {
    uint32_t codePoint;
    // The item's bytes in the pass's text run from byteStart up to, but not including, byteEnd.
    std::size_t byteStart;
    std::size_t byteEnd;
    TextScript script; // COMMON, or the character's script (a mark takes the previous one's)
    int font = -1;     // index in the font chain
    int level = 0;     // bidirectional embedding level: odd is right to left
};

// A stretch of items drawn as one shaped run.
struct Segment {
    std::size_t begin; // items
    std::size_t end;
    int font;
    int level;
    TextScript script;
};

// SDL_ttf keeps the script and direction on the font object, and runs share these objects. Call
// this before each measuring or rendering, or a run is shaped with the settings of the one before
// it.
void applyShaping(TTF_Font* font, TextScript script, bool rightToLeft) {
    TTF_SetFontScriptName(font, scriptTag(script));
    TTF_SetFontDirection(font, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
}

// Picks each character's font: the requested font when it has the glyph, else its script's
// fallback, else any font that has it. Characters of no script (spaces, digits, punctuation)
// stay in the font around them.
void assignFonts(std::vector<Item>& items, std::size_t begin, std::size_t end,
                 const FontLocator::Chain& chain,
                 const std::function<bool(int, uint32_t)>& provides) {
    const int fontCount = static_cast<int>(chain.paths.size());
    // Tries the preferred font, then the chain in its order; -1 when no font has the character.
    auto firstProviding = [&](uint32_t cp, int preferred) {
        if (preferred >= 0 && provides(preferred, cp))
            return preferred;
        for (int f = 0; f < fontCount; ++f)
            if (provides(f, cp))
                return f;
        return -1;
    };
    for (std::size_t i = begin; i < end; ++i) {
        Item& item = items[i];
        if (item.script == TextScript::COMMON || item.script == TextScript::INHERITED)
            continue;
        if (provides(0, item.codePoint)) {
            item.font = 0;
            continue;
        }
        const int preferred = chain.indexFor(item.script);
        item.font = firstProviding(item.codePoint, preferred);
        // Even a character that no font has gets an index, because measuring and `addLine` look up
        // the chain with it. `missingGlyphs` then finds it absent from that font.
        if (item.font < 0)
            item.font = preferred >= 0 ? preferred : 0;
    }
    // Marks join the character before them; other neutrals the font before, else after.
    for (std::size_t i = begin; i < end; ++i) {
        Item& item = items[i];
        if (item.font >= 0)
            continue;
        // Only marks the first pass left without a font come here, such as one following a
        // character of no script.
        if (isCombiningMark(item.codePoint) && i > begin) {
            item.font = items[i - 1].font;
            continue;
        }
        // Going from left to right, the item before already has its font, so a row of neutrals
        // passes the same font along.
        if (i > begin && provides(items[i - 1].font, item.codePoint)) {
            item.font = items[i - 1].font;
            continue;
        }
        // Looks ahead for the nearest font already chosen: an opening bracket at the start takes
        // the font of the word after it, if that font has the bracket.
        int next = -1;
        for (std::size_t k = i + 1; k < end && next < 0; ++k)
            next = items[k].font;
        item.font = firstProviding(item.codePoint, next);
        if (item.font < 0)
            item.font = next >= 0 ? next : 0;
    }
}

// Resolves embedding levels the simple way: the paragraph's direction is that of its first
// strong character; digits after Arabic act as Arabic-Indic numbers; neutrals between two
// characters of one direction take it, others take the paragraph's.
void resolveLevels(std::vector<Item>& items, std::size_t begin, std::size_t end) {
    // NUMBER_R is a number whose last strong character was right to left: it reads left to right
    // itself, yet counts as R for the neutrals beside it.
    enum Type { L, R, NUMBER_R, N };
    // Stays left to right when the range has no strong character at all.
    int base = 0;
    for (std::size_t i = begin; i < end; ++i) {
        TextDirection d = directionOf(items[i].codePoint);
        if (d == TextDirection::LEFT_TO_RIGHT || d == TextDirection::RIGHT_TO_LEFT) {
            base = d == TextDirection::RIGHT_TO_LEFT ? 1 : 0;
            break;
        }
    }
    std::vector<Type> types(end - begin, N);
    // Starting from the paragraph's direction makes digits ahead of any strong character follow
    // it.
    Type lastStrong = base ? R : L;
    for (std::size_t i = begin; i < end; ++i) {
        Type& t = types[i - begin];
        switch (directionOf(items[i].codePoint)) {
        case TextDirection::LEFT_TO_RIGHT:
            t = lastStrong = L;
            break;
        case TextDirection::RIGHT_TO_LEFT:
            t = lastStrong = R;
            break;
        case TextDirection::NUMBER:
            t = lastStrong == L ? L : NUMBER_R;
            break;
        case TextDirection::MARK:
            // Takes the type already worked out for the character before, so a mark gets the same
            // level as its base.
            t = i > begin ? types[i - begin - 1] : N;
            break;
        case TextDirection::NEUTRAL:
            t = N;
            break;
        }
    }
    const std::size_t count = end - begin;
    for (std::size_t i = 0; i < count;) {
        if (types[i] != N) {
            ++i;
            continue;
        }
        // Takes the whole stretch of neutrals from i to j at once; the paragraph's direction
        // stands in for a missing neighbour at either end.
        std::size_t j = i;
        while (j < count && types[j] == N)
            ++j;
        auto strength = [](Type t) { return t == L ? L : R; };
        const Type before = i > 0 ? strength(types[i - 1]) : (base ? R : L);
        const Type after = j < count ? strength(types[j]) : (base ? R : L);
        // In a left-to-right paragraph, a space between two Hebrew words becomes R and keeps them
        // in one stretch, while a space between a Latin and a Hebrew word becomes L.
        const Type resolved = before == after ? before : (base ? R : L);
        for (std::size_t k = i; k < j; ++k)
            types[k] = resolved;
        i = j;
    }
    for (std::size_t i = 0; i < count; ++i) {
        switch (types[i]) {
        case L:
            // Left-to-right text takes level 2 in a right-to-left paragraph, as level 0 would
            // leave it out of the reversal of the whole line.
            items[begin + i].level = base ? 2 : 0;
            break;
        case R:
            items[begin + i].level = 1;
            break;
        default:
            // No neutral is left by now, so this is NUMBER_R: level 2, one above the right-to-left
            // text around it, keeps the digits in reading order.
            items[begin + i].level = 2;
            break;
        }
    }
}

// Joins neighbours of the same font and level unless they have two different real scripts. The
// items need their fonts and levels first, so this runs after `assignFonts` and `resolveLevels`.
std::vector<Segment> segmentsOf(const std::vector<Item>& items, std::size_t begin,
                                std::size_t end) {
    std::vector<Segment> segments;
    for (std::size_t i = begin; i < end; ++i) {
        const Item& item = items[i];
        const TextScript script =
            item.script == TextScript::INHERITED ? TextScript::COMMON : item.script;
        if (!segments.empty()) {
            Segment& last = segments.back();
            if (last.font == item.font && last.level == item.level &&
                (script == TextScript::COMMON || last.script == TextScript::COMMON ||
                 last.script == script)) {
                last.end = i + 1;
                // A segment that began with characters of no script takes the first real script
                // that joins it: "(" followed by Latin letters becomes one Latin segment.
                if (last.script == TextScript::COMMON)
                    last.script = script;
                continue;
            }
        }
        segments.push_back({i, i + 1, item.font, item.level, script});
    }
    return segments;
}

// Reverses every stretch at or above each level, from the highest down to 1.
void reorderVisually(std::vector<Segment>& segments) {
    int highest = 0;
    for (const Segment& s : segments)
        highest = std::max(highest, s.level);
    // Segments A, B, C with levels 1, 2, 2 become A, C, B at level 2 and then B, C, A at level 1:
    // the two left-to-right pieces keep their order, to the left of A. Only whole segments move;
    // the text inside each stays in reading order and the shaping direction turns it.
    for (int level = highest; level >= 1; --level) {
        for (std::size_t i = 0; i < segments.size();) {
            if (segments[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < segments.size() && segments[j].level >= level)
                ++j;
            std::reverse(segments.begin() + i, segments.begin() + j);
            i = j;
        }
    }
}

bool isAllSpaces(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

SdlTextBackend::SdlTextBackend() {
    _ttfReady = TTF_Init() == 0;
    if (!_ttfReady)
        SDL_Log("SdlTextBackend: TTF_Init failed: %s", TTF_GetError());
}

// The fonts are closed while SDL_ttf is still up, and TTF_Quit is called only to match a TTF_Init
// that succeeded.
SdlTextBackend::~SdlTextBackend() {
    clearCache();
    if (_ttfReady)
        TTF_Quit();
}

// Faces point into the font files' entries, so both caches go together. Any Face pointer or chain
// reference obtained earlier is dead after this, so it must not run during a layout.
void SdlTextBackend::clearCache() {
    for (auto& entry : _files)
        for (const FontFile::Open& open : entry.second.open)
            TTF_CloseFont(open.font);
    _files.clear();
    _faces.clear();
    _chains.clear();
}

const FontLocator::Chain& SdlTextBackend::chainFor(const std::string& fontFile) {
    FileUtils* files = FileUtils::getInstance();
    // The package root and search paths are part of the key, so a change to them looks the chain
    // up afresh instead of returning one found under the old paths.
    std::string key = fontFile + '\n' + files->getPackageRoot();
    for (const std::string& path : files->getSearchPaths())
        key += '\n' + path;
    auto it = _chains.find(key);
    if (it == _chains.end())
        it = _chains.emplace(key, _locator.chainFor(fontFile)).first;
    return it->second;
}

// Returns the cached face for a path and size, never null, though its `font` is unset when the
// file does not open. Faces of all sizes of one path share a single FontFile entry.
SdlTextBackend::Face* SdlTextBackend::face(const std::string& path, int pixelSize) {
    auto key = std::make_pair(path, pixelSize);
    auto it = _faces.find(key);
    if (it != _faces.end())
        return &it->second;
    Face face;
    face.pixelSize = pixelSize;
    auto file = _files.find(path);
    if (file == _files.end() && _ttfReady) {
        FontFile opened;
        opened.path = path;
        if (TTF_Font* font = openFont(path, pixelSize))
            opened.open.push_back({font, pixelSize, 0});
        // Stored even when the font did not open, so a bad file is tried and logged once, not at
        // every size, until `clearCache`.
        file = _files.emplace(path, std::move(opened)).first;
    }
    if (file != _files.end() && !file->second.open.empty()) {
        face.file = &file->second;
        // This font serves as a sign that the file opens and for asking about glyphs. Its size can
        // change under it, so drawing and measuring go through `sized`.
        face.font = face.file->open.front().font;
        TTF_Font* font = face.sized();
        face.ascent = TTF_FontAscent(font);
        // SDL_ttf gives the descent as a negative number below the baseline; it is kept here as a
        // positive height.
        face.descent = -TTF_FontDescent(font);
        face.lineSkip = TTF_FontLineSkip(font);
    }
    return &_faces.emplace(key, face).first->second;
}

TTF_Font* SdlTextBackend::openFont(const std::string& path, int pixelSize) {
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        SDL_Log("SdlTextBackend: cannot open %s: %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(font, 1);
    return font;
}

// Returns a font set to this face's size: one already open at it, else a newly opened one while
// the file has fewer than kOpenSizesPerFile, else the least recently used one, resized. Use the
// result at once, since a later call for another size of the same file may resize that very
// object.
TTF_Font* SdlTextBackend::Face::sized() const {
    if (!file)
        return font;
    std::vector<FontFile::Open>& open = file->open;
    const unsigned long use = ++file->uses;
    auto at = std::find_if(open.begin(), open.end(),
                           [this](const FontFile::Open& o) { return o.pixelSize == pixelSize; });
    if (at == open.end() && open.size() < kOpenSizesPerFile) {
        if (TTF_Font* opened = openFont(file->path, pixelSize))
            at = open.insert(open.end(), {opened, pixelSize, 0});
    }
    if (at == open.end()) {
        at = std::min_element(
            open.begin(), open.end(),
            [](const FontFile::Open& a, const FontFile::Open& b) { return a.lastUse < b.lastUse; });
        // The recorded size changes only when the resize worked, so a later search does not take
        // this font for one of the wanted size.
        if (TTF_SetFontSize(at->font, pixelSize) == 0)
            at->pixelSize = pixelSize;
    }
    // Stamped on every path, including a font just opened with 0, which would otherwise be the
    // first to be resized.
    at->lastUse = use;
    return at->font;
}

// One font that opens is enough. The coverage faces opened on the way stay cached for later
// layouts.
bool SdlTextBackend::hasFonts() {
    if (!_ttfReady)
        return false;
    for (const std::string& path : chainFor("").paths)
        if (coverageFace(path)->font)
            return true;
    return false;
}

// One layout's working state: the text as code points, the faces of its font chain, and the
// widths of the runs measured so far.
struct SdlTextBackend::LayoutPass {
    // The chain and the backend are held by reference and have to outlive the pass.
    LayoutPass(std::string text, const FontLocator::Chain& chain, SdlTextBackend& backend,
               int pixelSize);

    // Splits at the line breaks, then wraps each paragraph to `maxWidth` (none when <= 0).
    void breakParagraphs(float maxWidth);
    // The line height and baseline: tall enough for every font the text uses.
    void setLineMetrics();

    bool provides(int font, uint32_t cp) const;
    void addLine(std::size_t begin, std::size_t end);
    std::string segmentText(const Segment& s) const;
    int measureSegment(const Segment& s);
    float widthOf(std::size_t begin, std::size_t end);

    const std::string text;
    const FontLocator::Chain& chain;
    SdlTextBackend& backend;
    const int pixelSize;
    // Font f of the chain at the layout's size, opened the first time the text needs it.
    Face* faceAt(int f) const;
    // Null until `faceAt` fills it; mutable because `provides`, a const question, shares it.
    mutable std::vector<Face*> faces;
    std::vector<Item> items;
    std::u32string codePoints; // of the items, for line breaking
    // Widths by run text, font, direction and script. The size is not in the key because a pass
    // has only one.
    std::unordered_map<std::string, int> widths;
    Layout result;
};

namespace {

// Fonts draw control characters as boxes: a tab becomes a space, the others (the '\r' of
// "\r\n" line ends among them) go. UTF-8 never uses these bytes inside a character.
std::string withoutControls(const std::string& source) {
    std::string text;
    text.reserve(source.size());
    for (char c : source) {
        if (c == '\t')
            text += ' ';
        else if (c == '\n' || static_cast<unsigned char>(c) >= 0x20)
            text += c;
    }
    return text;
}

std::vector<Item> itemsOf(const std::string& text) {
    std::vector<Item> items;
    for (const DecodedCodePoint& d : decodeUtf8(text)) {
        TextScript script = scriptOf(d.codePoint);
        // A mark takes the script of the character before it so that it can stay in that
        // character's segment; one that opens a line has none to take.
        if (script == TextScript::INHERITED && !items.empty() && items.back().codePoint != '\n')
            script = items.back().script;
        items.push_back({d.codePoint, d.byteStart, d.byteStart + d.byteLength, script});
    }
    return items;
}

} // namespace

// `items` is built from the member, as the parameter has been moved from by then. This relies on
// `text` being declared before `items`.
SdlTextBackend::LayoutPass::LayoutPass(std::string text, const FontLocator::Chain& chain,
                                       SdlTextBackend& backend, int pixelSize)
    : text(std::move(text)), chain(chain), backend(backend), pixelSize(pixelSize),
      faces(chain.paths.size(), nullptr), items(itemsOf(this->text)) {
    codePoints.reserve(items.size());
    for (const Item& item : items)
        codePoints += static_cast<char32_t>(item.codePoint);
}

SdlTextBackend::Face* SdlTextBackend::LayoutPass::faceAt(int f) const {
    if (!faces[f])
        faces[f] = backend.face(chain.paths[f], pixelSize);
    return faces[f];
}

bool SdlTextBackend::LayoutPass::provides(int f, uint32_t cp) const {
    if (f < 0)
        return false;
    // Whether a font has a glyph does not depend on the size: the face kept for that question
    // answers it, so that a text opens only the fonts it is drawn with at its own size.
    const Face* probe = faces[f] ? faces[f] : backend.coverageFace(chain.paths[f]);
    return probe->font && TTF_GlyphIsProvided32(probe->font, cp);
}

std::string SdlTextBackend::LayoutPass::segmentText(const Segment& s) const {
    return text.substr(items[s.begin].byteStart,
                       items[s.end - 1].byteEnd - items[s.begin].byteStart);
}

// Wrapping asks for the same stretches again and again, so each result is kept, even the 0 of a
// failed measurement. `addLine` then gets the very width that wrapping used.
int SdlTextBackend::LayoutPass::measureSegment(const Segment& s) {
    std::string runText = segmentText(s);
    std::string key = runText;
    // The text cannot contain a zero byte, `withoutControls` having dropped it, so this cleanly
    // parts the text from the three values after it.
    key += '\0';
    key += static_cast<char>(s.font);
    key += static_cast<char>(s.level & 1);
    key += static_cast<char>(s.script);
    auto it = widths.find(key);
    if (it != widths.end())
        return it->second;
    int w = 0, h = 0;
    TTF_Font* font = faceAt(s.font)->sized();
    if (font) {
        applyShaping(font, s.script, s.level & 1);
        if (TTF_SizeUTF8(font, runText.c_str(), &w, &h) != 0)
            w = 0;
    }
    widths.emplace(std::move(key), w);
    return w;
}

// Measures whole segments instead of adding up characters, so kerning and joined letters count.
// The items need fonts already: an index of -1 would reach outside `faces`.
float SdlTextBackend::LayoutPass::widthOf(std::size_t begin, std::size_t end) {
    float w = 0.0f;
    for (const Segment& s : segmentsOf(items, begin, end))
        w += static_cast<float>(measureSegment(s));
    return w;
}

void SdlTextBackend::LayoutPass::addLine(std::size_t begin, std::size_t end) {
    Line line;
    // Trailing spaces are cut before the segments are made, so they neither widen the line nor
    // shift it when aligned.
    end = trimmedEnd(codePoints, begin, end);
    if (end > begin) {
        line.text =
            text.substr(items[begin].byteStart, items[end - 1].byteEnd - items[begin].byteStart);
        // `line.text` keeps the reading order, while the runs go from left to right as seen, each
        // starting where the one before ends.
        std::vector<Segment> segments = segmentsOf(items, begin, end);
        reorderVisually(segments);
        float x = 0.0f;
        for (const Segment& s : segments) {
            Run run;
            run.text = segmentText(s);
            run.fontPath = chain.paths[s.font];
            run.script = s.script;
            run.rightToLeft = s.level & 1;
            run.x = x;
            run.width = static_cast<float>(measureSegment(s));
            x += run.width;
            line.runs.push_back(std::move(run));
        }
        line.width = x;
    }
    // A line with nothing left on it is added too, with no runs and no width, so that blank lines
    // take up height.
    result.lines.push_back(std::move(line));
}

void SdlTextBackend::LayoutPass::breakParagraphs(float maxWidth) {
    auto fontProvides = [this](int f, uint32_t cp) { return provides(f, cp); };
    wrapText(
        codePoints, maxWidth,
        [this](std::size_t begin, std::size_t end) { return widthOf(begin, end); },
        [this](std::size_t begin, std::size_t end) { addLine(begin, end); },
        [this, &fontProvides](std::size_t begin, std::size_t end) {
            // Fonts and levels are set for a range here, and the measuring and line callbacks
            // depend on them.
            assignFonts(items, begin, end, chain, fontProvides);
            resolveLevels(items, begin, end);
        });
}

void SdlTextBackend::LayoutPass::setLineMetrics() {
    int ascent = 0, descent = 0, lineSkip = 0;
    bool anyFont = false;
    for (const Item& item : items) {
        // Spaces and line breaks do not count, so a font used for nothing else cannot make the
        // lines taller.
        if (item.font < 0 || isBreakingSpace(item.codePoint) || item.codePoint == '\n' ||
            !faceAt(item.font)->font)
            continue;
        const Face* f = faceAt(item.font);
        ascent = std::max(ascent, f->ascent);
        descent = std::max(descent, f->descent);
        lineSkip = std::max(lineSkip, f->lineSkip);
        anyFont = true;
    }
    // Empty or blank text still needs a line height, taken from the first font of the chain that
    // opens.
    if (!anyFont) {
        const Face* f = nullptr;
        for (int i = 0; !f || !f->font; ++i)
            f = faceAt(i); // the layout made sure one of them opens
        ascent = f->ascent;
        descent = f->descent;
        lineSkip = f->lineSkip;
    }
    const int height = std::max(lineSkip, ascent + descent);
    result.lineHeight = static_cast<float>(height);
    // Spare height is split above and below the glyphs: ascent 15, descent 4 and line skip 22 give
    // a height of 22 and a baseline at 15 + 3 / 2 = 16.
    result.baseline = static_cast<float>(ascent + (height - ascent - descent) / 2);
}

SdlTextBackend::Face* SdlTextBackend::coverageFace(const std::string& path) {
    return face(path, kCoverageSize);
}

SdlTextBackend::Layout SdlTextBackend::layout(const std::string& source,
                                              const std::string& fontFile, float fontSize,
                                              float maxWidth) {
    std::string text = withoutControls(source);
    if (!_ttfReady)
        return Layout();
    const FontLocator::Chain& chain = chainFor(fontFile);
    // Besides answering early, this guarantees that the search in `setLineMetrics` ends: a file
    // that opened for coverage gives a font to its faces of other sizes too.
    if (std::none_of(chain.paths.begin(), chain.paths.end(),
                     [this](const std::string& path) { return coverageFace(path)->font; }))
        return Layout();
    LayoutPass pass(std::move(text), chain, *this, pixelSizeOf(fontSize));
    // Breaking comes first because it chooses the fonts whose heights the line metrics are taken
    // from.
    pass.breakParagraphs(maxWidth);
    pass.setLineMetrics();
    return std::move(pass.result);
}

TextMetrics SdlTextBackend::measure(const std::string& text, const std::string& fontFile,
                                    float fontSize, float maxWidth) {
    if (fontSize <= 0.0f)
        return TextMetrics();
    Layout layout = this->layout(text, fontFile, fontSize, maxWidth);
    // No line height means that nothing could be laid out, for want of SDL_ttf or of a font;
    // `_noFonts` answers instead.
    if (layout.lineHeight <= 0.0f)
        return _noFonts.measure(text, fontFile, fontSize, maxWidth);
    TextMetrics metrics;
    metrics.lineHeight = layout.lineHeight;
    // Checked after the layout, so that empty text still reports the font's line height, with no
    // lines and no size.
    if (text.empty())
        return metrics;
    float widest = 0.0f;
    for (Line& line : layout.lines) {
        widest = std::max(widest, line.width);
        metrics.lines.push_back({std::move(line.text), line.width});
    }
    metrics.size = Size(widest, layout.lineHeight * static_cast<float>(metrics.lines.size()));
    return metrics;
}

bool SdlTextBackend::rasterizeAlpha(const std::string& text, const std::string& fontFile,
                                    float fontSize, float maxWidth, TextHAlignment hAlignment,
                                    TextVAlignment vAlignment, int width, int height,
                                    std::vector<uint8_t>& alpha) {
    if (width <= 0 || height <= 0)
        return false;
    // Cleared before the early return: empty text counts as success and leaves a blank picture of
    // the full size.
    alpha.assign(static_cast<std::size_t>(width) * height, 0);
    if (text.empty() || fontSize <= 0.0f)
        return true;
    Layout layout = this->layout(text, fontFile, fontSize, maxWidth);
    if (layout.lineHeight <= 0.0f)
        return _noFonts.rasterizeAlpha(text, fontFile, fontSize, maxWidth, hAlignment, vAlignment,
                                       width, height, alpha);

    const int pixelSize = pixelSizeOf(fontSize);
    const float textHeight = layout.lineHeight * static_cast<float>(layout.lines.size());
    const float top = alignedTop(vAlignment, static_cast<float>(height), textHeight);

    const SDL_Color white = {255, 255, 255, 255};
    for (std::size_t l = 0; l < layout.lines.size(); ++l) {
        const Line& line = layout.lines[l];
        // Each line is aligned by its own width, while `top` places the block of lines as a whole.
        const float left = alignedLeft(hAlignment, static_cast<float>(width), line.width);
        const float baseline = top + layout.lineHeight * static_cast<float>(l) + layout.baseline;
        for (const Run& run : line.runs) {
            if (isAllSpaces(run.text))
                continue;
            // The same pixel size as in the layout, so the measured positions and the ascent used
            // below fit the glyphs.
            Face* f = face(run.fontPath, pixelSize);
            if (!f->font)
                continue;
            TTF_Font* font = f->sized();
            applyShaping(font, run.script, run.rightToLeft);
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, run.text.c_str(), white);
            if (!rendered)
                continue;
            SDL_Surface* surface = rendered;
            // The loop below reads alpha from the top byte of each 32-bit pixel, which holds only
            // for this format.
            if (rendered->format->format != SDL_PIXELFORMAT_ARGB8888)
                surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            if (surface && SDL_LockSurface(surface) == 0) {
                const int ox = static_cast<int>(std::lround(left + run.x));
                // The rendered picture has its baseline `ascent` rows below its top, so runs in
                // different fonts line up on one baseline.
                const int oy = static_cast<int>(std::lround(baseline)) - f->ascent;
                // Cuts off what lies outside the picture: with oy = -3 the copy starts at row 3 of
                // the surface, which lands on row 0. The columns work alike.
                for (int y = std::max(0, -oy); y < surface->h && oy + y < height; ++y) {
                    // Rows are `pitch` bytes apart, which can be more than the width in pixels
                    // times four.
                    const auto* row = reinterpret_cast<const uint32_t*>(
                        static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
                    uint8_t* out = &alpha[static_cast<std::size_t>(oy + y) * width];
                    for (int x = std::max(0, -ox); x < surface->w && ox + x < width; ++x) {
                        const uint8_t a = static_cast<uint8_t>(row[x] >> 24);
                        // Keeps the stronger value where neighbouring runs overlap, so the
                        // transparent edge of one does not erase the other.
                        if (a > out[ox + x])
                            out[ox + x] = a;
                    }
                }
                SDL_UnlockSurface(surface);
            }
            // Conversion makes a second surface; without it both pointers are the same one, to be
            // freed once.
            if (surface && surface != rendered)
                SDL_FreeSurface(surface);
            SDL_FreeSurface(rendered);
        }
    }
    return true;
}

// Lists missing characters in the order they are drawn, a character once for each time it occurs.
std::vector<uint32_t> SdlTextBackend::missingGlyphs(const std::string& text,
                                                    const std::string& fontFile) {
    // What is drawn decides: each run's characters must be in that run's font.
    std::vector<uint32_t> missing;
    auto drawable = [](uint32_t cp) {
        // Control characters, breaking spaces and the zero-width non-joiner and joiner need no
        // visible glyph, so a font without them is not missing anything.
        return cp >= 0x20 && !isBreakingSpace(cp) && cp != 0x200C && cp != 0x200D;
    };
    const float size = 16.0f;
    // Glyph coverage does not depend on the size, so one fixed size will do, and a width of 0
    // turns wrapping off.
    Layout laidOut = layout(text, fontFile, size, 0.0f);
    // With no usable font, every drawable character counts as missing.
    if (laidOut.lineHeight <= 0.0f) {
        for (const DecodedCodePoint& d : decodeUtf8(text))
            if (drawable(d.codePoint))
                missing.push_back(d.codePoint);
        return missing;
    }
    for (const Line& line : laidOut.lines) {
        for (const Run& run : line.runs) {
            Face* f = face(run.fontPath, pixelSizeOf(size));
            for (const DecodedCodePoint& d : decodeUtf8(run.text)) {
                const uint32_t cp = d.codePoint;
                if (!drawable(cp))
                    continue;
                if (!f->font || !TTF_GlyphIsProvided32(f->font, cp))
                    missing.push_back(cp);
            }
        }
    }
    return missing;
}

} // namespace stagekit
