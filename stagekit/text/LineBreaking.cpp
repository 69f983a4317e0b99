/*
 * Breaks text into lines greedily, measuring only through the caller's `widthOf` and handing
 * results to its sinks as index ranges into `codePoints`. wrapText splits at '\n' and passes each
 * non-empty paragraph to wrapParagraph, which extends a line over the positions canBreakBefore
 * allows until one is too wide. When not even the first piece fits, cutWord picks a place by
 * isClusterStart instead. No state is kept between calls.
 */
#include "stagekit/text/LineBreaking.h"

#include "stagekit/text/TextScript.h"

namespace stagekit {

namespace {

// Measured widths carry float noise: a line exactly as wide as the box still fits.
constexpr float kEpsilon = 1e-3f;

// Japanese and Chinese line-breaking rules: these never start a line...
constexpr std::u32string_view kNoBreakBefore =
    U"、。，．,.:;!?）)]｝」』】〉》〕〗〙〛ー・々ゝゞぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ"
    U"！？：；％…‥\u2019\u201D";
// ...and these never end one.
constexpr std::u32string_view kNoBreakAfter = U"（([｛「『【〈《〔〖〘〚\u2018\u201C";

bool isThaiLeadingVowel(uint32_t cp) {
    return cp >= 0x0E40 && cp <= 0x0E44;
}

// Where a word wider than the line is cut, between clusters, before `firstBreak`.
std::size_t cutWord(std::u32string_view codePoints, std::size_t start, std::size_t firstBreak,
                    float maxWidth, const RangeWidth& widthOf) {
    // At least one code point is taken, even if it is wider than the line; otherwise wrapParagraph
    // would never advance.
    std::size_t cut = start + 1;
    while (cut < firstBreak && !isClusterStart(codePoints, cut))
        ++cut;
    for (std::size_t c = cut + 1; c < firstBreak; ++c) {
        if (!isClusterStart(codePoints, c))
            continue;
        if (widthOf(start, c) > maxWidth + kEpsilon)
            break;
        cut = c;
    }
    return cut;
}

} // namespace

bool canBreakBefore(std::u32string_view codePoints, std::size_t i) {
    const uint32_t prev = codePoints[i - 1], cur = codePoints[i];
    // Tested before `prev`, so in a run of spaces the only break is after the last one.
    if (isCombiningMark(cur) || isBreakingSpace(cur))
        return false;
    if (isBreakingSpace(prev))
        return true;
    if (isThaiLeadingVowel(prev))
        return false;
    // One Han neighbour is enough, so a break may also fall between a Han character and a Latin
    // letter.
    if (scriptOf(prev) == TextScript::HAN || scriptOf(cur) == TextScript::HAN)
        return kNoBreakBefore.find(cur) == std::u32string_view::npos &&
               kNoBreakAfter.find(prev) == std::u32string_view::npos;
    return false;
}

bool isClusterStart(std::u32string_view codePoints, std::size_t i) {
    return !isCombiningMark(codePoints[i]) && !isThaiLeadingVowel(codePoints[i - 1]) &&
           codePoints[i - 1] != 0x200D;
}

std::size_t trimmedEnd(std::u32string_view codePoints, std::size_t begin, std::size_t end) {
    while (end > begin && isBreakingSpace(codePoints[end - 1]))
        --end;
    return end;
}

void wrapParagraph(std::u32string_view codePoints, std::size_t begin, std::size_t end,
                   float maxWidth, const RangeWidth& widthOf, const LineSink& addLine) {
    std::size_t start = begin;
    while (start < end) {
        std::size_t lastFit = start, firstBreak = end;
        for (std::size_t b = start + 1; b <= end; ++b) {
            // `end` is a candidate without asking, since canBreakBefore would read the code point
            // there.
            if (b < end && !canBreakBefore(codePoints, b))
                continue;
            if (firstBreak == end)
                firstBreak = b;
            // Trailing spaces don't count: with unit widths and a `maxWidth` of 2, "ab cd"
            // measures [0, 2) for the break at 3, which fits, and gives [0, 3) and [3, 5).
            if (widthOf(start, trimmedEnd(codePoints, start, b)) > maxWidth + kEpsilon)
                break;
            lastFit = b;
        }
        if (lastFit == start)
            lastFit = cutWord(codePoints, start, firstBreak, maxWidth, widthOf);
        addLine(start, lastFit);
        start = lastFit;
        // Needed after cutWord, which may stop just before a space; canBreakBefore never does.
        while (start < end && isBreakingSpace(codePoints[start]))
            ++start;
    }
}

void wrapText(std::u32string_view codePoints, float maxWidth, const RangeWidth& widthOf,
              const LineSink& addLine, const ParagraphSink& beginParagraph) {
    std::size_t paragraphStart = 0;
    // `<=` gives text that is empty or ends in '\n' a last empty line: "a\n" yields [0, 1) and [2,
    // 2).
    while (paragraphStart <= codePoints.size()) {
        std::size_t paragraphEnd = codePoints.find(U'\n', paragraphStart);
        if (paragraphEnd == std::u32string_view::npos)
            paragraphEnd = codePoints.size();
        if (beginParagraph)
            beginParagraph(paragraphStart, paragraphEnd);
        if (maxWidth <= 0.0f || paragraphStart == paragraphEnd)
            addLine(paragraphStart, paragraphEnd);
        else
            wrapParagraph(codePoints, paragraphStart, paragraphEnd, maxWidth, widthOf, addLine);
        paragraphStart = paragraphEnd + 1;
    }
}

} // namespace stagekit
