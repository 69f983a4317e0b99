#pragma once

#include "stagekit/base/Geometry.h"

#include <string>
#include <vector>

namespace stagekit {
class Label;
class Node;
} // namespace stagekit

// A check of a screen that needs no eyes. Every label shown must lie inside the screen and
// inside the panel or row that holds it, overlap no other label, and be drawn no smaller than
// the size floor; every button must take its own touches, not be covered by another node that
// takes them first. Findings are plain sentences naming the node.
class LayoutAudit {
public:
    // The smallest font size, in design units, that a label may be drawn at: 10 pixels on a
    // 360 × 640 phone, whose design area is 720 wide.
    static constexpr float kSizeFloor = 20.0f;
    // Overlaps and overhangs up to this many design units are the fonts' own slack.
    static constexpr float kSlack = 3.0f;

    // Checks everything under `root` against the screen `screen` (design coordinates).
    std::vector<std::string> check(stagekit::Node* root, const stagekit::Rect& screen) const;

    // How a finding names a node: its class, its text for a label, and the classes above it.
    static std::string describe(const stagekit::Node* node);

private:
    struct ShownLabel {
        stagekit::Label* label;
        stagekit::Rect box; // world box, cut to the lists that clip it
    };
    std::vector<ShownLabel> shownLabels(stagekit::Node* root) const;
    void checkLabel(const ShownLabel& shown, const stagekit::Rect& screen,
                    std::vector<std::string>& findings) const;
    void checkOverlaps(const std::vector<ShownLabel>& labels,
                       std::vector<std::string>& findings) const;
    // A label must not run under a button of its panel or row that is not its own.
    void checkLabelsUnderButtons(stagekit::Node* root, const std::vector<ShownLabel>& labels,
                                 std::vector<std::string>& findings) const;
    void checkButtons(stagekit::Node* root, const stagekit::Rect& screen,
                      std::vector<std::string>& findings) const;
};
