#pragma once

#include "stagekit/base/Macros.h"
#include "stagekit/nodes/Node.h"

#include <string>
#include <vector>

// Short messages of the host over the game: each shows near the bottom of the screen for a
// few seconds, then fades out; newer ones push older ones up. Touches pass through.
class MessageBoard : public stagekit::Node {
public:
    static constexpr float kShowSeconds = 3.0f;
    static constexpr float kFadeSeconds = 0.6f;
    static constexpr std::size_t kMaxMessages = 4;

    STAGEKIT_CREATE_FUNC(MessageBoard)

    void showMessage(const std::string& text);
    // The texts on screen, oldest first.
    std::vector<std::string> getMessages() const;

protected:
    MessageBoard() = default;

private:
    void removeBox(stagekit::Node* box);
    void layout();

    std::vector<stagekit::Node*> _boxes; // children, oldest first
};
