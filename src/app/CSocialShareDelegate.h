#pragma once

// The feedback form of the Java side.
class CSocialShareDelegate {
public:
    static CSocialShareDelegate* getInstance();

    void doFeedback();

private:
    CSocialShareDelegate() = default;
};
