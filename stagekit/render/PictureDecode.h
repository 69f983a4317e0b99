#pragma once

#include "stagekit/render/PixelBuffer.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace stagekit {

// One picture's file decoded once, by whichever thread comes to it first: a worker of the
// texture cache, or the thread that needs the pixels now (which then does not wait for a
// worker to be free).
class PictureDecode {
public:
    // `bytes`: the whole file, past the decoding hook; `width` and `height`: the size its
    // header declares, which the decoded picture must have.
    PictureDecode(std::vector<unsigned char>&& bytes, int width, int height);

    // Decodes unless another thread has begun; false when one had.
    bool run();
    // Decodes here or waits for the thread decoding, then hands the pixels over: empty when
    // the picture turned out broken, and for every call after the first.
    PixelBuffer take();

private:
    enum class State { Queued, Decoding, Done };

    std::mutex _mutex;
    std::condition_variable _done;
    State _state = State::Queued;
    std::vector<unsigned char> _bytes;
    int _width;
    int _height;
    PixelBuffer _pixels;
};

} // namespace stagekit
