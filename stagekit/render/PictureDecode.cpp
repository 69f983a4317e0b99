/*
 * Moves one decode from Queued to Decoding to Done under the mutex, with the slow decoding itself
 * done unlocked so that other callers can look at the state meanwhile.
 */
#include "stagekit/render/PictureDecode.h"

#include "stagekit/render/Image.h"

namespace stagekit {

PictureDecode::PictureDecode(std::vector<unsigned char>&& bytes, int width, int height)
    : _bytes(std::move(bytes)), _width(width), _height(height) {}

bool PictureDecode::run() {
    std::vector<unsigned char> bytes;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_state != State::Queued)
            return false;
        _state = State::Decoding;
        bytes.swap(_bytes);
    }
    int width = 0, height = 0;
    PixelBuffer pixels = Image::decode(bytes.data(), bytes.size(), width, height);
    // A size other than the promised one leaves an empty buffer, yet the state still reaches Done,
    // so no waiter hangs.
    if (width != _width || height != _height)
        pixels = PixelBuffer();
    // The file's bytes go before the pixels are handed on: they are not needed again.
    std::vector<unsigned char>().swap(bytes);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _pixels = std::move(pixels);
        _state = State::Done;
    }
    _done.notify_all();
    return true;
}

PixelBuffer PictureDecode::take() {
    // The result can be ignored: on false another thread is decoding or has finished, and the wait
    // below covers both.
    run();
    std::unique_lock<std::mutex> lock(_mutex);
    _done.wait(lock, [this] { return _state == State::Done; });
    PixelBuffer pixels = std::move(_pixels);
    _pixels = PixelBuffer();
    return pixels;
}

} // namespace stagekit
