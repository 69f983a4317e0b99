/*
 * Simulates emitted particles and draws them as textured quads, from settings read out of a
 * property list or made in code. Initialisation sizes the arrays to a fixed capacity, and the
 * dictionary's values are then laid over the defaults. Each frame `update` first emits what is
 * due, then ages and moves the living particles, and `draw` turns the result into vertices. Both
 * share `_particles`, whose first `_particleCount` entries are the living ones, in no lasting
 * order. The position type must be read alike at birth and at drawing, as it decides the space in
 * which start positions are kept.
 */
#include "stagekit/nodes/ParticleSystem.h"

#include "stagekit/base/Macros.h"
#include "stagekit/base/NumberCast.h"
#include "stagekit/base/Random.h"
#include "stagekit/nodes/SpriteFrame.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/render/Image.h"
#include "stagekit/render/Texture2D.h"
#include "stagekit/render/TextureCache.h"

#include "stagekit/base/Inflate.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace stagekit {

namespace {

// Multiplying turns degrees into radians; `initParticle` also divides by it to go the other way.
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// The result refers into the map or to the shared null value, so it must not outlive the map.
const Value& lookup(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? Value::kNull : it->second;
}

// The fallback stands in for a key that is absent or holds null; a stored 0 is returned as 0.
float number(const ValueMap& map, const char* key, float fallback = 0.0f) {
    const Value& v = lookup(map, key);
    return v.isNull() ? fallback : v.asFloat();
}

// The first of two spellings a key has in the files around.
float number(const ValueMap& map, const char* key, const char* otherKey) {
    // The first spelling wins when both are present; with neither, the result is 0.
    const Value& v = lookup(map, key);
    return v.isNull() ? number(map, otherKey) : v.asFloat();
}

// Joins the prefix and a channel name, so "startColor" reads "startColorRed" and so on. A missing
// channel counts as 0, alpha included, which makes an absent colour fully transparent.
Color4F color(const ValueMap& map, const char* prefix) {
    std::string p(prefix);
    return Color4F(number(map, (p + "Red").c_str()), number(map, (p + "Green").c_str()),
                   number(map, (p + "Blue").c_str()), number(map, (p + "Alpha").c_str()));
}

// Reads `key` and its variance, spelt key + "Variance" unless the file uses `varianceKey`.
void readWithVariance(const ValueMap& map, const std::string& key, float& value, float& variance,
                      const char* varianceKey = nullptr) {
    // Kept in a named string because its `c_str()` is used twice below, as the fallback spelling
    // and, without a `varianceKey`, as the first one too.
    const std::string usual = key + "Variance";
    value = number(map, key.c_str());
    variance = number(map, varianceKey ? varianceKey : usual.c_str(), usual.c_str());
}

void readWithVariance(const ValueMap& map, const std::string& prefix, Color4F& value,
                      Color4F& variance) {
    value = color(map, prefix.c_str());
    variance = color(map, (prefix + "Variance").c_str());
}

// With the value as second argument of `max`, a NaN compares false and comes out as 0, so `toByte`
// never converts a NaN to an integer.
float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// Adding 0.5 before the cut rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1.0 becomes
// 255.5, cut to 255.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f);
}

// Accepts the standard and the URL-style alphabet, stops at the first '=' and skips other
// characters, so it has no failure result. For "TW" the values 19 and 22 give 12 bits; the upper 8
// are 77, the letter M, and the 4 left over are dropped.
std::vector<unsigned char> decodeBase64(const std::string& text) {
    std::vector<unsigned char> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t buffer = 0;
    int bits = 0;
    for (char ch : text) {
        int value;
        if (ch >= 'A' && ch <= 'Z')
            value = ch - 'A';
        else if (ch >= 'a' && ch <= 'z')
            value = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9')
            value = ch - '0' + 52;
        else if (ch == '+' || ch == '-')
            value = 62;
        else if (ch == '/' || ch == '_')
            value = 63;
        else if (ch == '=')
            break;
        else
            continue; // line breaks and spaces
        // No more than 12 bits are pending after this step. Older ones, already written out, fall
        // off the top of the unsigned buffer harmlessly.
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// An embedded picture unpacks to no more than a PNG of the largest picture allowed needs
// (every pixel stored, a filter byte per row, room for the chunks); a file claiming more is
// refused before anything that size is made.
constexpr std::size_t kMaxEmbeddedPicture =
    static_cast<std::size_t>(Image::kMaxSide) * (Image::kMaxSide * 4 + 1) + (1u << 20);

} // namespace

// ParticleSystem -----------------------------------------------------------------------------

ParticleSystem::~ParticleSystem() {
    safeRelease(_texture);
}

// Puts the emitter back to its defaults, so anything read from a file has to be applied after this
// call. Being virtual, it also lets a subclass size its own buffers when `initWithDictionary`
// calls it.
bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    if (!Node::init())
        return false;
    // The cap keeps quad indices within 16 bits: 16383 particles have 65532 vertices, the last
    // being number 65531. A negative count becomes 0, which gives a system that never emits.
    _totalParticles = std::max(0, std::min(numberOfParticles, kMaxParticles));
    _particles.assign(static_cast<std::size_t>(_totalParticles), Particle());
    _particleCount = 0;
    _emitCounter = 0.0f;
    _elapsed = 0.0f;
    _isActive = true;
    _blendFunc = BlendFunc::kAlphaNonPremultiplied;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    _autoRemoveOnFinish = false;
    // Drops any earlier texture and sets coordinates covering a whole picture, so that
    // `_texCoords` is usable even if no texture follows.
    setTextureWithRect(nullptr, Rect::kZero);
    // After the actions of the frame, so that particles start where moves put the emitter.
    scheduleUpdateWithPriority(1);
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(plistFile);
    if (dictionary.empty())
        return false;
    size_t slash = plistFile.find_last_of('/');
    // The trailing slash stays, since texture names are appended directly: "fx/fire.plist" gives
    // "fx/", and a bare file name gives an empty string.
    std::string dirname = slash == std::string::npos ? "" : plistFile.substr(0, slash + 1);
    return initWithDictionary(dictionary, dirname);
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& dirname) {
    if (d.empty())
        return false;
    int maxParticles = clampToInt(number(d, "maxParticles"));
    // Must come before the reads below, as it resets the blend function, mode and texture that
    // they may replace.
    if (!initWithTotalParticles(maxParticles))
        return false;

    readWithVariance(d, "angle", _angle, _angleVar);
    readWithVariance(d, "startColor", _startColor, _startColorVar);
    readWithVariance(d, "finishColor", _endColor, _endColorVar);
    readWithVariance(d, "startParticleSize", _startSize, _startSizeVar);
    readWithVariance(d, "finishParticleSize", _endSize, _endSizeVar);
    readWithVariance(d, "rotationStart", _startSpin, _startSpinVar);
    readWithVariance(d, "rotationEnd", _endSpin, _endSpinVar);
    readWithVariance(d, "particleLifespan", _life, _lifeVar);
    // A file without a duration emits forever.
    _duration = number(d, "duration", kDurationInfinity);
    // Both factors are needed; with one missing, the default blend set at initialisation stays.
    if (!lookup(d, "blendFuncSource").isNull() && !lookup(d, "blendFuncDestination").isNull())
        _blendFunc = BlendFunc{static_cast<uint32_t>(lookup(d, "blendFuncSource").asInt()),
                               static_cast<uint32_t>(lookup(d, "blendFuncDestination").asInt())};

    // The emitter's place in its parent, as the files have always used it.
    setPosition(Vec2(number(d, "sourcePositionx"), number(d, "sourcePositiony")));
    // `_sourcePosition` is not read from the file: the file's position moves the node itself, and
    // particles are scattered around the source position within it.
    _posVar = Vec2(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));

    // A value of 1 selects radius mode; other values, or no value, mean gravity mode.
    _emitterMode = clampToInt(number(d, "emitterType")) == 1 ? Mode::RADIUS : Mode::GRAVITY;

    _gravity = Vec2(number(d, "gravityx"), number(d, "gravityy"));
    readWithVariance(d, "speed", _speed, _speedVar);
    // The shortened variance key is tried first, then "radialAccelerationVariance".
    readWithVariance(d, "radialAcceleration", _radialAccel, _radialAccelVar, "radialAccelVariance");
    readWithVariance(d, "tangentialAcceleration", _tangentialAccel, _tangentialAccelVar,
                     "tangentialAccelVariance");
    _rotationIsDir = lookup(d, "rotationIsDir").asBool();

    readWithVariance(d, "maxRadius", _startRadius, _startRadiusVar);
    readWithVariance(d, "minRadius", _endRadius, _endRadiusVar);
    readWithVariance(d, "rotatePerSecond", _rotatePerSecond, _rotatePerSecondVar);

    // At this rate births balance deaths when the system is full: 100 particles living 2 seconds
    // need 50 a second. A life of zero or less gives rate 0, at which `update` emits nothing. The
    // rate is worked out here once; a later `setLife` does not change it.
    _emissionRate = _life > 0.0f ? static_cast<float>(_totalParticles) / _life : 0.0f;

    // The texture: by name beside the file, by name on the search paths, else embedded.
    std::string textureName = lookup(d, "textureFileName").asString();
    Texture2D* texture = nullptr;
    TextureCache* cache = TextureCache::getInstance();
    if (!textureName.empty()) {
        if (!dirname.empty() && !FileUtils::getInstance()->isAbsolutePath(textureName))
            texture = cache->addImage(dirname + textureName);
        if (!texture)
            texture = cache->addImage(textureName);
    }
    const std::string embedded = lookup(d, "textureImageData").asString();
    if (!texture && !embedded.empty()) {
        std::string key = "particle-data:" + (textureName.empty() ? dirname : textureName);
        texture = cache->getTextureForKey(key);
        if (!texture) {
            std::vector<unsigned char> bytes =
                inflateIfPacked(decodeBase64(embedded), kMaxEmbeddedPicture);
            Image image;
            if (!bytes.empty() && image.initWithImageData(bytes.data(), bytes.size()))
                texture = cache->addImage(&image, key);
        }
    }
    // Without a texture the coordinates from initialisation stay, and loading still counts as a
    // success.
    if (texture)
        setTexture(texture);
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    setTextureWithRect(texture, Rect::kZero);
}

// Takes a hold on the new texture, which lasts until it is replaced or the system is destroyed,
// and turns the pixel rectangle into fractions of the texture. A 32 by 32 rectangle at (32, 0) in
// a 64 by 128 texture gives left 0.5, right 1, top 0 and bottom 0.25.
void ParticleSystem::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    assignRetained(_texture, texture);
    // Also keeps a texture without a size from causing a division by zero below. The rows count
    // from the top, so the bottom corners have the v value 1.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        _texCoords[0] = Vec2(0.0f, 1.0f);
        _texCoords[1] = Vec2(1.0f, 1.0f);
        _texCoords[2] = Vec2(0.0f, 0.0f);
        _texCoords[3] = Vec2(1.0f, 0.0f);
        return;
    }
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    // A rectangle with no positive width or height stands for the whole texture.
    Rect r = rect.size.width > 0.0f && rect.size.height > 0.0f ? rect : Rect(0, 0, tw, th);
    const float left = r.origin.x / tw, right = r.getMaxX() / tw;
    const float top = r.origin.y / th, bottom = r.getMaxY() / th;
    _texCoords[0] = Vec2(left, bottom);
    _texCoords[1] = Vec2(right, bottom);
    _texCoords[2] = Vec2(left, top);
    _texCoords[3] = Vec2(right, top);
}

// A null frame leaves the present texture and coordinates alone.
void ParticleSystem::setDisplayFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    setTextureWithRect(frame->getTexture(), frame->getRect());
}

// Setting the count to 0 is enough to drop the living particles, as `initParticle` refills a slot
// before it is used again.
void ParticleSystem::resetSystem() {
    _isActive = true;
    _elapsed = 0.0f;
    _emitCounter = 0.0f;
    _particleCount = 0;
}

// Leaves `_particleCount` alone, so `update` goes on moving and ageing the living particles. It is
// also called from `update` when the duration has passed.
void ParticleSystem::stopSystem() {
    _isActive = false;
    _elapsed = _duration;
    _emitCounter = 0.0f;
}

// World space for FREE, the parent's space for RELATIVE, and zero for GROUPED, where `draw` does
// not use the start position. Particles already alive keep the value from their birth, so changing
// the position type under them mixes spaces.
Vec2 ParticleSystem::currentEmitterPosition() const {
    switch (_positionType) {
    case PositionType::FREE:
        return convertToWorldSpace(Vec2::kZero);
    case PositionType::RELATIVE:
        return _position;
    case PositionType::GROUPED:
        break;
    }
    return Vec2::kZero;
}

// The new particle goes just past the living ones. `_emitterOrigin` must be up to date before the
// call, as `initParticle` copies it.
void ParticleSystem::addParticle() {
    if (isFull())
        return;
    initParticle(_particles[static_cast<std::size_t>(_particleCount)]);
    ++_particleCount;
}

// Fills a slot with starting values and with rates of change per second, so that `update` needs no
// more than multiplication by dt. Each random call advances the shared sequence, so adding,
// dropping or moving one changes what a seeded run shows.
void ParticleSystem::initParticle(Particle& p) {
    p.timeToLive = std::max(0.0f, _life + _lifeVar * rand_minus1_1());
    const float ttl = p.timeToLive;
    // A particle with no life gets zero rates instead of a division by zero; it is removed in the
    // same `update` that emitted it.
    auto perSecond = [ttl](float delta) { return ttl > 0.0f ? delta / ttl : 0.0f; };

    p.pos.x = _sourcePosition.x + _posVar.x * rand_minus1_1();
    p.pos.y = _sourcePosition.y + _posVar.y * rand_minus1_1();

    // Both ends are clamped before the difference is taken, so the change runs between displayable
    // colours: red from 0.2 to 1.0 over 2 seconds is 0.4 a second.
    Color4F start(clamp01(_startColor.r + _startColorVar.r * rand_minus1_1()),
                  clamp01(_startColor.g + _startColorVar.g * rand_minus1_1()),
                  clamp01(_startColor.b + _startColorVar.b * rand_minus1_1()),
                  clamp01(_startColor.a + _startColorVar.a * rand_minus1_1()));
    Color4F end(clamp01(_endColor.r + _endColorVar.r * rand_minus1_1()),
                clamp01(_endColor.g + _endColorVar.g * rand_minus1_1()),
                clamp01(_endColor.b + _endColorVar.b * rand_minus1_1()),
                clamp01(_endColor.a + _endColorVar.a * rand_minus1_1()));
    p.color = start;
    p.deltaColor = Color4F(perSecond(end.r - start.r), perSecond(end.g - start.g),
                           perSecond(end.b - start.b), perSecond(end.a - start.a));

    float startSize = std::max(0.0f, _startSize + _startSizeVar * rand_minus1_1());
    p.size = startSize;
    // The marker is compared with the base value, so the end variance is ignored and the size
    // stays constant.
    if (_endSize == kStartSizeEqualToEndSize) {
        p.deltaSize = 0.0f;
    } else {
        float endSize = std::max(0.0f, _endSize + _endSizeVar * rand_minus1_1());
        p.deltaSize = perSecond(endSize - startSize);
    }

    float startSpin = _startSpin + _startSpinVar * rand_minus1_1();
    float endSpin = _endSpin + _endSpinVar * rand_minus1_1();
    p.rotation = startSpin;
    p.deltaRotation = perSecond(endSpin - startSpin);

    p.startPos = _emitterOrigin;

    // Counted anticlockwise from the x axis, unlike `rotation`: 90 degrees at speed 100 gives a
    // velocity of about (0, 100).
    const float a = (_angle + _angleVar * rand_minus1_1()) * kDegToRad;
    if (_emitterMode == Mode::GRAVITY) {
        float s = _speed + _speedVar * rand_minus1_1();
        p.dir = Vec2(std::cos(a), std::sin(a)) * s;
        p.radialAccel = _radialAccel + _radialAccelVar * rand_minus1_1();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * rand_minus1_1();
        // The minus sign turns the anticlockwise direction into clockwise degrees, so a particle
        // heading straight up gets -90. This is set at birth and does not follow later turns of
        // `dir`; `deltaRotation` still applies.
        if (_rotationIsDir)
            p.rotation = -p.dir.getAngle() / kDegToRad;
    } else {
        float startRadius = _startRadius + _startRadiusVar * rand_minus1_1();
        float endRadius = _endRadius + _endRadiusVar * rand_minus1_1();
        p.radius = startRadius;
        p.deltaRadius =
            _endRadius == kStartRadiusEqualToEndRadius ? 0.0f : perSecond(endRadius - startRadius);
        p.angle = a;
        // Stored in radians per second, whatever the field is called, because `update` adds it
        // straight to `angle`, which is in radians.
        p.degreesPerSecond = (_rotatePerSecond + _rotatePerSecondVar * rand_minus1_1()) * kDegToRad;
    }
}

// Emission comes before the ageing loop, so a newborn particle already takes a full step of dt in
// this frame.
void ParticleSystem::update(float dt) {
    if (_isActive && _emissionRate > 0.0f) {
        // Seconds between two births, the inverse of the emission rate.
        const float rate = 1.0f / _emissionRate;
        // Time does not build up while the system is full; otherwise slots coming free later would
        // be filled in one burst.
        if (_particleCount < _totalParticles)
            _emitCounter += dt;
        // Looked up once for all births of the frame, and skipped when none is due.
        if (_particleCount < _totalParticles && _emitCounter > rate)
            _emitterOrigin = currentEmitterPosition();
        // The remainder carries over: at 50 a second the interval is 0.02, so a counter of 0.05
        // yields two particles and keeps 0.01.
        while (_particleCount < _totalParticles && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        // The infinite duration is -1 and would count as passed at once, hence the separate test.
        if (_duration != kDurationInfinity && _duration < _elapsed)
            stopSystem();
    }

    int i = 0;
    while (i < _particleCount) {
        Particle& p = _particles[static_cast<std::size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive > 0.0f) {
            if (_emitterMode == Mode::GRAVITY) {
                Vec2 radial;
                // A particle exactly at the origin has no outward direction to normalise.
                if (p.pos.x != 0.0f || p.pos.y != 0.0f)
                    radial = p.pos.getNormalized();
                // The outward direction turned a quarter anticlockwise: (1, 0) becomes (0, 1).
                Vec2 tangential(-radial.y, radial.x);
                radial *= p.radialAccel;
                tangential *= p.tangentialAccel;
                // Velocity is updated first and the position then uses the new velocity; swapping
                // the two lines would change the paths.
                p.dir += (radial + tangential + _gravity) * dt;
                p.pos += p.dir * dt;
            } else {
                p.angle += p.degreesPerSecond * dt;
                p.radius += p.deltaRadius * dt;
                // The position is computed afresh from angle and radius, so the source position
                // and its variance have no effect in radius mode. Because of the minus signs,
                // angle 0 with radius 10 lies at (-10, 0).
                p.pos.x = -std::cos(p.angle) * p.radius;
                p.pos.y = -std::sin(p.angle) * p.radius;
            }
            // The channels may drift slightly out of range in the last step; `toByte` clamps them
            // when drawing.
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            p.size = std::max(0.0f, p.size + p.deltaSize * dt);
            p.rotation += p.deltaRotation * dt;
            // The index advances for survivors only. After a removal the same index holds the
            // particle moved in from the end, which still needs its step for this frame.
            ++i;
        } else {
            // The last living particle takes the dead one's place.
            if (i != _particleCount - 1)
                p = _particles[static_cast<std::size_t>(_particleCount - 1)];
            --_particleCount;
        }
    }

    // Waits for the last particle to die after emission has stopped. The update timer is stopped
    // first, so that a system without a parent is not called on and on.
    if (_autoRemoveOnFinish && !_isActive && _particleCount == 0) {
        unscheduleUpdate();
        // Last thing: removal may destroy this system.
        if (_parent)
            removeFromParentAndCleanup(true);
    }
}

// ParticleSystemQuad -------------------------------------------------------------------------

template <typename Init> ParticleSystemQuad* ParticleSystemQuad::make(Init init) {
    // The non-throwing `new` gives null when memory runs out, and that null is handed on together
    // with the initialiser.
    return autoreleaseIfInitialised(new (std::nothrow) ParticleSystemQuad(), init);
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return make([&](ParticleSystemQuad* s) { return s->initWithFile(plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary) {
    // No directory is passed, so a texture name is looked up on the search paths alone.
    return make([&](ParticleSystemQuad* s) { return s->initWithDictionary(dictionary); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    return make(
        [&](ParticleSystemQuad* s) { return s->initWithTotalParticles(numberOfParticles); });
}

// Reserves four vertices and six indices per particle: 100 particles take 400 and 600. The indices
// are filled once here because the quad layout never changes; `draw` rewrites just the vertices.
bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles))
        return false;
    const std::size_t n = static_cast<std::size_t>(_totalParticles);
    _vertices.assign(n * 4, V2F_C4B_T2F());
    _indices.resize(n * 6);
    fillQuadIndices(_indices.data(), n);
    return true;
}

// Builds world-space corners for the living particles and hands them over in one call.
void ParticleSystemQuad::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_particleCount == 0)
        return;
    const AffineTransform& t = transform;
    // Applies rotation and scale but not translation. It suits offsets, which are added to a
    // centre that already has its place in the world.
    auto linear = [&t](float x, float y) { return Vec2(t.a * x + t.c * y, t.b * x + t.d * y); };
    // The node's displayed opacity and colour scale the particle's own values; opacity goes into
    // alpha alone, leaving red, green and blue unmultiplied.
    const float opacity = _displayedOpacity / 255.0f;
    const float tintR = _displayedColor.r / 255.0f, tintG = _displayedColor.g / 255.0f,
                tintB = _displayedColor.b / 255.0f;

    for (int i = 0; i < _particleCount; ++i) {
        const Particle& p = _particles[static_cast<std::size_t>(i)];
        Vec2 center;
        switch (_positionType) {
        case PositionType::FREE:
            // The start position is already in world space, so moving the emitter does not drag
            // the particle along, though its present rotation and scale still shape the offset.
            center = p.startPos + linear(p.pos.x, p.pos.y);
            break;
        case PositionType::RELATIVE:
            // Takes back the emitter's movement since birth. For an unrotated, unscaled emitter
            // born at x = 10 and now at 30, an offset of 5 becomes -15, which lands at 15 in the
            // parent: 10 + 5, as at birth.
            center = t.apply(p.pos - (_position - p.startPos));
            break;
        case PositionType::GROUPED:
            center = t.apply(p.pos);
            break;
        }
        const float half = p.size * 0.5f;
        // Rotation is clockwise in degrees, y up.
        const float r = -p.rotation * kDegToRad;
        const float cr = std::cos(r), sr = std::sin(r);
        // Corners run bottom-left, bottom-right, top-left, top-right, and must match `_texCoords`
        // and the index pattern, or the picture is drawn scrambled.
        const float cornerX[4] = {-half, half, -half, half};
        const float cornerY[4] = {-half, -half, half, half};
        const Color4B c(toByte(p.color.r * tintR), toByte(p.color.g * tintG),
                        toByte(p.color.b * tintB), toByte(p.color.a * opacity));
        V2F_C4B_T2F* quad = &_vertices[static_cast<std::size_t>(i) * 4];
        for (int k = 0; k < 4; ++k) {
            float x = cornerX[k] * cr - cornerY[k] * sr;
            float y = cornerX[k] * sr + cornerY[k] * cr;
            quad[k].position = center + linear(x, y);
            quad[k].color = c;
            quad[k].texCoord = _texCoords[k];
        }
    }
    // Living particles fill the front of both arrays, so passing the counts for that front part
    // leaves out stale quads behind it.
    renderer->drawTriangles(_texture, _vertices.data(),
                            static_cast<std::size_t>(_particleCount) * 4, _indices.data(),
                            static_cast<std::size_t>(_particleCount) * 6, _blendFunc.toBlendMode());
}

} // namespace stagekit
