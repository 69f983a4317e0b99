#pragma once

#include "stagekit/base/Color.h"
#include "stagekit/base/Value.h"
#include "stagekit/nodes/BlendFunc.h"
#include "stagekit/nodes/Node.h"
#include "stagekit/render/Renderer.h"

#include <string>
#include <vector>

namespace stagekit {

class SpriteFrame;
class Texture2D;

// A particle emitter as described by the common property-list particle format. Gravity mode
// moves each particle with a speed, gravity and radial and tangential accelerations; radius
// mode turns particles around the emitter while their radius goes from a start to an end
// value. Particles are emitted at maxParticles / particleLifespan per second until the
// duration (or forever with kDurationInfinity) has passed. The simulation runs in `update`
// with the scheduler's dt and draws from the engine's random engine, so a seeded run is
// repeatable. Every array is allocated once at initialisation.
class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    // FREE: particles stay where they were emitted in the world. RELATIVE: they stay put in
    // the emitter's parent, following the parent but not the emitter. GROUPED: they move
    // with the emitter.
    enum class PositionType { FREE, RELATIVE, GROUPED };

    static constexpr float kDurationInfinity = -1.0f;
    static constexpr float kStartSizeEqualToEndSize = -1.0f;
    static constexpr float kStartRadiusEqualToEndRadius = -1.0f;
    // Quads are indexed with 16 bits.
    static constexpr int kMaxParticles = 16383;

    ~ParticleSystem() override;

    virtual bool initWithTotalParticles(int numberOfParticles);
    // Reads the property list and its texture (by name beside the list, else embedded).
    bool initWithFile(const std::string& plistFile);
    // `dirname` is where texture names are looked up first ("" for the search paths).
    bool initWithDictionary(const ValueMap& dictionary, const std::string& dirname = "");

    // Starts emitting again from an empty system.
    void resetSystem();
    // Stops emitting; living particles run out their lives.
    void stopSystem();
    bool isActive() const { return _isActive; }
    bool isFull() const { return _particleCount == _totalParticles; }
    int getParticleCount() const { return _particleCount; }
    int getTotalParticles() const { return _totalParticles; }
    // Removes the system from its parent once its duration is over and its last particle died.
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    void update(float dt) override;

    // Emission.
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& position) { _sourcePosition = position; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& variance) { _posVar = variance; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float variance) { _lifeVar = variance; }
    float getAngle() const { return _angle; }
    void setAngle(float degrees) { _angle = degrees; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float degrees) { _angleVar = degrees; }

    // Gravity mode.
    const Vec2& getGravity() const { return _gravity; }
    void setGravity(const Vec2& gravity) { _gravity = gravity; }
    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    float getSpeedVar() const { return _speedVar; }
    void setSpeedVar(float variance) { _speedVar = variance; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccel(float accel) { _radialAccel = accel; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    void setRadialAccelVar(float variance) { _radialAccelVar = variance; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccel(float accel) { _tangentialAccel = accel; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }
    void setTangentialAccelVar(float variance) { _tangentialAccelVar = variance; }
    bool getRotationIsDir() const { return _rotationIsDir; }
    void setRotationIsDir(bool value) { _rotationIsDir = value; }

    // Radius mode (angles in degrees).
    float getStartRadius() const { return _startRadius; }
    void setStartRadius(float radius) { _startRadius = radius; }
    float getStartRadiusVar() const { return _startRadiusVar; }
    void setStartRadiusVar(float variance) { _startRadiusVar = variance; }
    float getEndRadius() const { return _endRadius; }
    void setEndRadius(float radius) { _endRadius = radius; }
    float getEndRadiusVar() const { return _endRadiusVar; }
    void setEndRadiusVar(float variance) { _endRadiusVar = variance; }
    float getRotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }
    float getRotatePerSecondVar() const { return _rotatePerSecondVar; }
    void setRotatePerSecondVar(float degrees) { _rotatePerSecondVar = degrees; }

    // Looks.
    float getStartSize() const { return _startSize; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float variance) { _startSizeVar = variance; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float size) { _endSize = size; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float variance) { _endSizeVar = variance; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float degrees) { _startSpin = degrees; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float degrees) { _startSpinVar = degrees; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float degrees) { _endSpin = degrees; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float degrees) { _endSpinVar = degrees; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    BlendMode getBlendMode() const { return _blendFunc.toBlendMode(); }

    // The whole texture.
    virtual void setTexture(Texture2D* texture);
    // A rectangle of the texture in pixels; an empty one means the whole texture.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    // The frame's texture and rectangle (frames rotated in their sheet are not supported).
    void setDisplayFrame(SpriteFrame* frame);
    Texture2D* getTexture() const { return _texture; }

    // One living particle; `startPos` is where the emitter stood when it was born.
    struct Particle {
        Vec2 pos;
        Vec2 startPos;
        Color4F color;
        Color4F deltaColor;
        float size = 0.0f;
        float deltaSize = 0.0f;
        float rotation = 0.0f;
        float deltaRotation = 0.0f;
        float timeToLive = 0.0f;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0.0f;
        float tangentialAccel = 0.0f;
        // Radius mode.
        float angle = 0.0f;
        float degreesPerSecond = 0.0f;
        float radius = 0.0f;
        float deltaRadius = 0.0f;
    };
    // The living particles; `pos` is relative to the emitter origin (see PositionType).
    const Particle* getParticles() const { return _particles.data(); }

protected:
    ParticleSystem() = default;
    void addParticle();
    void initParticle(Particle& particle);
    // Where the emitter stands, in the space particle start positions are kept in.
    Vec2 currentEmitterPosition() const;

    std::vector<Particle> _particles;
    Vec2 _emitterOrigin; // currentEmitterPosition() for the particles born this frame
    int _particleCount = 0;
    int _totalParticles = 0;
    float _emitCounter = 0.0f;
    float _elapsed = 0.0f;
    bool _isActive = true;
    bool _autoRemoveOnFinish = false;

    float _duration = kDurationInfinity;
    float _emissionRate = 0.0f;
    Mode _emitterMode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0.0f, _lifeVar = 0.0f;
    float _angle = 0.0f, _angleVar = 0.0f;

    Vec2 _gravity;
    float _speed = 0.0f, _speedVar = 0.0f;
    float _radialAccel = 0.0f, _radialAccelVar = 0.0f;
    float _tangentialAccel = 0.0f, _tangentialAccelVar = 0.0f;
    bool _rotationIsDir = false;

    float _startRadius = 0.0f, _startRadiusVar = 0.0f;
    float _endRadius = 0.0f, _endRadiusVar = 0.0f;
    float _rotatePerSecond = 0.0f, _rotatePerSecondVar = 0.0f;

    float _startSize = 0.0f, _startSizeVar = 0.0f;
    float _endSize = 0.0f, _endSizeVar = 0.0f;
    float _startSpin = 0.0f, _startSpinVar = 0.0f;
    float _endSpin = 0.0f, _endSpinVar = 0.0f;
    Color4F _startColor, _startColorVar{0, 0, 0, 0};
    Color4F _endColor, _endColorVar{0, 0, 0, 0};
    BlendFunc _blendFunc;

    Texture2D* _texture = nullptr;
    Vec2 _texCoords[4]; // bottom-left, bottom-right, top-left, top-right
};

// The particle system drawn as one textured quad per particle, all in one draw call with the
// system's blend mode.
class ParticleSystemQuad : public ParticleSystem {
public:
    // Null when the file cannot be read.
    static ParticleSystemQuad* create(const std::string& plistFile);
    // Null when the dictionary is empty.
    static ParticleSystemQuad* create(const ValueMap& dictionary);
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    bool initWithTotalParticles(int numberOfParticles) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    ParticleSystemQuad() = default;
    template <typename Init> static ParticleSystemQuad* make(Init init);

    std::vector<V2F_C4B_T2F> _vertices;
    std::vector<uint16_t> _indices;
};

} // namespace stagekit
