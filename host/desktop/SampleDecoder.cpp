#include "host/desktop/SampleDecoder.h"

#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace sample_decoder {

namespace {

// What a decoder hands on: interleaved samples in an SDL audio format, in the scratch's bytes.
struct Pcm {
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 0;
    int rate = 0;
    std::vector<uint8_t>& bytes;
};

bool isRiffWave(const unsigned char* bytes, std::size_t size) {
    return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 &&
           std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

// An ID3 tag or an MPEG frame sync first: anything else is not handed to the MPEG decoder,
// which would hunt through stray bytes for something that looks like a frame.
bool isMpegAudio(const unsigned char* bytes, std::size_t size) {
    if (size >= 3 && std::memcmp(bytes, "ID3", 3) == 0)
        return true;
    return size >= 4 && bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0;
}

bool decodeWave(const unsigned char* bytes, std::size_t size, Pcm& pcm) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!stream)
        return false;
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length))
        return false;
    pcm.format = spec.format;
    pcm.channels = spec.channels;
    pcm.rate = spec.freq;
    pcm.bytes.assign(buffer, buffer + length);
    SDL_FreeWAV(buffer);
    return true;
}

// 16-bit at whatever rate and channels the file has; the conversion comes after.
mpg123_handle* newMpegDecoder() {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    int error = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &error);
    if (!mh)
        return nullptr;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(mh);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return mh;
}

bool decodeMpeg(const unsigned char* bytes, std::size_t size, Pcm& pcm, Scratch& scratch) {
    if (!scratch.mpeg)
        scratch.mpeg = newMpegDecoder();
    mpg123_handle* mh = scratch.mpeg;
    if (!mh || mpg123_open_feed(mh) != MPG123_OK)
        return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    unsigned char chunk[16384];
    std::size_t got = 0;
    // The whole file goes in at once; the decoder then wants more only at its end.
    int status = mpg123_decode(mh, bytes, size, chunk, sizeof(chunk), &got);
    for (;;) {
        // A reused decoder says nothing new of a format the file before had too.
        if (status == MPG123_NEW_FORMAT || (rate == 0 && got > 0)) {
            mpg123_getformat(mh, &rate, &channels, &encoding);
            // The encoder's tag tells the length: a first buffer is made at it, not grown.
            const off_t frames = mpg123_length(mh);
            if (frames > 0 && channels > 0 && frames < INT_MAX / 4 / channels)
                pcm.bytes.reserve(static_cast<std::size_t>(frames) *
                                  static_cast<std::size_t>(channels) * sizeof(int16_t));
        }
        pcm.bytes.insert(pcm.bytes.end(), chunk, chunk + got);
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
            break;
        status = mpg123_decode(mh, nullptr, 0, chunk, sizeof(chunk), &got);
    }
    mpg123_close(mh);
    if (status != MPG123_NEED_MORE && status != MPG123_DONE)
        return false;
    pcm.format = AUDIO_S16SYS;
    pcm.channels = channels;
    pcm.rate = static_cast<int>(rate);
    return rate > 0 && channels > 0;
}

// Turns the bytes into mono 16-bit samples at the file's rate, in place. SDL converts the
// format and mixes the channels down; the rate stays, so it is exact.
bool toMono(Pcm& pcm) {
    if (pcm.bytes.empty() || pcm.channels <= 0 || pcm.channels > 8 || pcm.rate <= 0 ||
        pcm.bytes.size() > static_cast<std::size_t>(INT_MAX / 4))
        return false;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, pcm.format, static_cast<Uint8>(pcm.channels), pcm.rate,
                          AUDIO_S16SYS, 1, pcm.rate) < 0)
        return false;
    if (cvt.needed) {
        cvt.len = static_cast<int>(pcm.bytes.size());
        pcm.bytes.resize(pcm.bytes.size() * static_cast<std::size_t>(cvt.len_mult));
        cvt.buf = pcm.bytes.data();
        if (SDL_ConvertAudio(&cvt) != 0)
            return false;
        pcm.bytes.resize(static_cast<std::size_t>(cvt.len_cvt));
    }
    return true;
}

int16_t sampleAt(const std::vector<uint8_t>& bytes, std::size_t i) {
    int16_t v;
    std::memcpy(&v, bytes.data() + i * sizeof(v), sizeof(v));
    return v;
}

bool heard(int16_t v) {
    return v >= kSilenceLevel || v <= -kSilenceLevel;
}

std::size_t fadeFrames(int sampleRate) {
    return static_cast<std::size_t>(std::lround(kTailFadeSeconds * std::max(sampleRate, 0)));
}

// Where the kept part of `count` samples ends, `heardEnd` being one past the last heard one
// (0 when none is).
std::size_t keptEnd(std::size_t heardEnd, std::size_t count, int sampleRate) {
    return std::min(count, heardEnd + fadeFrames(sampleRate));
}

// A raised cosine from the level just after the last heard sample down to nothing.
void fadeTail(int16_t* samples, std::size_t heardEnd, std::size_t end) {
    constexpr double kPi = 3.14159265358979323846;
    const std::size_t fade = end - heardEnd;
    for (std::size_t i = 0; i < fade; ++i) {
        const double gain =
            0.5 *
            (1.0 + std::cos(kPi * static_cast<double>(i + 1) / static_cast<double>(fade + 1)));
        int16_t& v = samples[heardEnd + i];
        v = static_cast<int16_t>(std::lround(v * gain));
    }
}

// Linear interpolation: the package's notes are at the device's rate, so this is the rare
// path of a device that would not take theirs.
std::vector<int16_t> resample(const std::vector<uint8_t>& bytes, int from, int to) {
    const std::size_t count = bytes.size() / sizeof(int16_t);
    if (count == 0)
        return {};
    const auto frames = static_cast<std::size_t>(static_cast<double>(count) * to / from);
    std::vector<int16_t> out(frames);
    const double step = static_cast<double>(from) / to;
    for (std::size_t i = 0; i < frames; ++i) {
        const double at = i * step;
        const auto before = std::min(static_cast<std::size_t>(at), count - 1);
        const std::size_t after = std::min(before + 1, count - 1);
        const double t = at - static_cast<double>(before);
        out[i] = static_cast<int16_t>(
            std::lround(sampleAt(bytes, before) * (1.0 - t) + sampleAt(bytes, after) * t));
    }
    return out;
}

} // namespace

Scratch::~Scratch() {
    if (mpeg)
        mpg123_delete(mpeg);
}

std::vector<int16_t> decodeMono(const unsigned char* bytes, std::size_t size, int sampleRate,
                                Scratch& scratch) {
    if (!bytes || size == 0 || size > static_cast<std::size_t>(INT_MAX) || sampleRate <= 0)
        return {};
    scratch.bytes.clear();
    Pcm pcm{AUDIO_S16SYS, 0, 0, scratch.bytes};
    const bool decoded = isRiffWave(bytes, size)    ? decodeWave(bytes, size, pcm)
                         : isMpegAudio(bytes, size) ? decodeMpeg(bytes, size, pcm, scratch)
                                                    : false;
    if (!decoded || !toMono(pcm))
        return {};
    if (pcm.rate != sampleRate) {
        std::vector<int16_t> mono = resample(pcm.bytes, pcm.rate, sampleRate);
        trimSilentTail(mono, sampleRate);
        return mono;
    }
    // At the device's rate the kept part is copied once, into a buffer of its size.
    std::size_t heardEnd = pcm.bytes.size() / sizeof(int16_t);
    while (heardEnd > 0 && !heard(sampleAt(pcm.bytes, heardEnd - 1)))
        --heardEnd;
    std::vector<int16_t> mono(keptEnd(heardEnd, pcm.bytes.size() / sizeof(int16_t), sampleRate));
    if (!mono.empty())
        std::memcpy(mono.data(), pcm.bytes.data(), mono.size() * sizeof(int16_t));
    fadeTail(mono.data(), heardEnd, mono.size());
    return mono;
}

std::vector<int16_t> decodeMono(const unsigned char* bytes, std::size_t size, int sampleRate) {
    Scratch scratch;
    return decodeMono(bytes, size, sampleRate, scratch);
}

void trimSilentTail(std::vector<int16_t>& samples, int sampleRate) {
    const auto last = std::find_if(samples.rbegin(), samples.rend(), heard);
    const auto heardEnd = static_cast<std::size_t>(samples.rend() - last);
    const std::size_t end = keptEnd(heardEnd, samples.size(), sampleRate);
    fadeTail(samples.data(), heardEnd, end);
    samples.resize(end);
    samples.shrink_to_fit();
}

} // namespace sample_decoder
