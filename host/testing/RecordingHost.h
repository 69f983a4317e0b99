#pragma once

#include "bridge/BridgeMethods.h"

#include "stagekit/base/Value.h"

#include <string>
#include <vector>

// The phone's Java side for tests: answers every static method the game calls through the
// platform call facility, records each call in order, and answers queries from what the test
// set. One host at a time; it unregisters its methods when destroyed.
class RecordingHost {
public:
    using Method = BridgeMethod;
    struct Call {
        std::string classPath;
        std::string method;
        std::string signature;
        stagekit::ValueVector args;
    };

    // Every static method the Java side offers.
    static const std::vector<Method>& getMethods();

    RecordingHost();
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    const std::vector<Call>& getCalls() const { return _calls; }
    // The calls of one method name, in order.
    std::vector<Call> getCalls(const std::string& method) const;
    // The method names of every call, in order.
    std::vector<std::string> getMethodNames() const;
    void clearCalls() { _calls.clear(); }

    // Answer of "isRewardedAdLoaded" (false until set).
    void setRewardedAdLoaded(bool loaded) { _rewardedAdLoaded = loaded; }
    // Answer of "getCurrentCountry" ("" until set).
    void setCurrentCountry(const std::string& country) { _country = country; }

    // Makes a whole class missing, as on a phone whose Java side lacks it.
    void removeClass(const std::string& classPath);
    void removeMethod(const std::string& classPath, const std::string& method,
                      const std::string& signature);

private:
    stagekit::Value answer(const Method& method);

    std::vector<Call> _calls;
    bool _rewardedAdLoaded = false;
    std::string _country;
};
