#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace stagekit {

// Where text backends break lines, the same on every backend: after spaces, between Chinese
// and Japanese characters (never before closing or after opening punctuation, nor before a
// small kana or a prolonged sound mark), never before a combining mark or after a Thai vowel
// written before its consonant. Positions are indices into a paragraph's code points.

// Whether a line may break before `codePoints[i]`, 0 < i < size.
bool canBreakBefore(std::u32string_view codePoints, std::size_t i);
// Whether a word too wide for a line may be cut before `codePoints[i]`, 0 < i < size.
bool isClusterStart(std::u32string_view codePoints, std::size_t i);
// `end` moved back over the breaking spaces before it, never before `begin`.
std::size_t trimmedEnd(std::u32string_view codePoints, std::size_t begin, std::size_t end);

// The width in points of the code points [begin, end) drawn as one line.
using RangeWidth = std::function<float(std::size_t begin, std::size_t end)>;
// One wrapped line [begin, end); `end` still holds the spaces the line hangs.
using LineSink = std::function<void(std::size_t begin, std::size_t end)>;

// Wraps the code points [begin, end) of one paragraph (no line break inside) into lines no
// wider than `maxWidth` where it can; a word wider than a line alone is cut between clusters.
// Each line starts after the spaces the previous one hangs. Reports the lines in order.
void wrapParagraph(std::u32string_view codePoints, std::size_t begin, std::size_t end,
                   float maxWidth, const RangeWidth& widthOf, const LineSink& addLine);

// A paragraph [begin, end) about to be broken into lines.
using ParagraphSink = std::function<void(std::size_t begin, std::size_t end)>;
// Splits the code points at their line breaks ('\n') and wraps each paragraph as
// wrapParagraph does; with `maxWidth` <= 0, or an empty paragraph, the paragraph is one line.
// `beginParagraph` (may be empty) hears each paragraph before its lines.
void wrapText(std::u32string_view codePoints, float maxWidth, const RangeWidth& widthOf,
              const LineSink& addLine, const ParagraphSink& beginParagraph = {});

} // namespace stagekit
