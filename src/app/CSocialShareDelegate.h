#pragma once

#include "language/CSingleton.h"

// The feedback form of the Java side.
class CSocialShareDelegate : public CSingletonAccess<CSocialShareDelegate> {
public:
    void doFeedback();

private:
    friend CSingleton<CSocialShareDelegate>;
    CSocialShareDelegate() = default;
};
