#pragma once

#include "stagekit/director/GLView.h"

#include <string>

namespace stagekit {

// The page's canvas. Its frame size is the canvas's CSS size in points; its drawing buffer
// has that size times the device pixel ratio, and follows the canvas when the page resizes.
// Mouse and finger input arrive in CSS points relative to the canvas and become touches in
// design coordinates: the left mouse button is touch 0, fingers take the lowest free ids
// from 1, so several fingers are tracked at once. The wheel over the canvas scrolls what is
// under the pointer. Escape and Backspace are the Back key, F1 the Menu key; letters are
// keys by where they sit, as on the desktop. The page going hidden, or losing the focus, is
// the player leaving it (GLView::leave, the touches down are cancelled); going hidden also
// sends the application delegate to the background, showing it again brings it back.
class WebView : public GLView {
public:
    // The canvas by CSS selector ("#canvas"). Null when there is no such canvas.
    static WebView* create(const std::string& canvasSelector);
    ~WebView() override;

    const std::string& getCanvasSelector() const { return _canvas; }
    float getDevicePixelRatio() const { return _pixelRatio; }
    // The drawing buffer's size in pixels.
    int getPixelWidth() const { return _pixelWidth; }
    int getPixelHeight() const { return _pixelHeight; }

    // Reads the canvas's CSS size and the pixel ratio again and resizes the drawing buffer.
    void updateCanvasSize();

    // A point of the page's window (a mouse event's client position) in the canvas's points
    // from its top left, wherever the page put the canvas.
    Vec2 canvasPoint(float clientX, float clientY) const;

    // A KeyboardEvent's `key` ("Escape", "a") and `code` ("KeyA"); false when the game does
    // not know the key.
    bool key(const std::string& domKey, const std::string& domCode, bool pressed);

    // The engine key for a KeyboardEvent's `key`, KEY_NONE for keys the game does not know.
    static KeyCode keyCodeFor(const std::string& domKey);
    // Letters by their `code`, where they sit (the US layout's names); other keys by `key`.
    static KeyCode keyCodeFor(const std::string& domKey, const std::string& domCode);

protected:
    WebView() = default;
    bool initWithCanvas(const std::string& canvasSelector);

private:
    // Registers the page's listeners, or with `on` false removes them.
    void listen(bool on);

    std::string _canvas;
    float _pixelRatio = 1.0f;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
};

} // namespace stagekit
