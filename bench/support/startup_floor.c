/* The least a start-up of the game can cost: what SDL and the pictures alone take, measured
   beside the game by bench/floor.sh.

     startup_floor [--audio] [--key N] [PICTURE ...]

   Opens the window and renderer the desktop game opens, with the same drivers (offscreen and
   SDL's software renderer without a display), decodes the pictures given with the game's
   decoder (stb_image) on 4 threads, uploads them as the game's renderer does, draws them in one
   frame and presents it. With --audio it first opens the sound device as the game does. The
   line printed after the present has the form of the game's --startup-report line. A picture
   of the package may be scrambled with the build's asset key (--key, the key's number). */
#include <SDL.h>
#include <SDL_mixer.h>
#include <stb_image.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>

enum { kThreads = 4, kWidth = 360, kHeight = 640 };

static const char kTrailer[] = "dataencrypto";

typedef struct {
    const char* path;
    unsigned char* pixels;
    int width, height;
} Picture;

static Picture* pictures;
static int pictureCount;
static SDL_atomic_t nextPicture;
static unsigned char keyByte;

static unsigned char* readFile(const char* path, size_t* size) {
    FILE* file = fopen(path, "rb");
    if (!file)
        return NULL;
    fseek(file, 0, SEEK_END);
    const long length = ftell(file);
    fseek(file, 0, SEEK_SET);
    unsigned char* data = length > 0 ? malloc((size_t)length) : NULL;
    if (data && fread(data, 1, (size_t)length, file) != (size_t)length) {
        free(data);
        data = NULL;
    }
    fclose(file);
    *size = data ? (size_t)length : 0;
    return data;
}

static int decodeSome(void* unused) {
    (void)unused;
    for (int i = SDL_AtomicAdd(&nextPicture, 1); i < pictureCount;
         i = SDL_AtomicAdd(&nextPicture, 1)) {
        size_t size = 0;
        unsigned char* data = readFile(pictures[i].path, &size);
        if (!data)
            continue;
        const size_t trailer = sizeof(kTrailer) - 1;
        if (size > trailer && memcmp(data + size - trailer, kTrailer, trailer) == 0) {
            size -= trailer;
            for (size_t b = 0; b < size; ++b)
                data[b] ^= keyByte;
        }
        int channels = 0;
        pictures[i].pixels = stbi_load_from_memory(data, (int)size, &pictures[i].width,
                                                   &pictures[i].height, &channels, 4);
        free(data);
    }
    return 0;
}

static int exists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

static int hasSoundDevice(void) {
    if (exists("/dev/snd") || getenv("PULSE_SERVER"))
        return 1;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return 0;
    char path[4096];
    snprintf(path, sizeof(path), "%s/pulse/native", runtime);
    if (exists(path))
        return 1;
    snprintf(path, sizeof(path), "%s/pipewire-0", runtime);
    return exists(path);
}

static int openAudio(void) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 128, NULL,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE) == 0)
        return 1;
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}

static double unixSeconds(void) {
    struct timeval now;
    gettimeofday(&now, NULL);
    return (double)now.tv_sec + now.tv_usec / 1e6;
}

int main(int argc, char** argv) {
    int audio = 0;
    int first = 1;
    for (; first < argc && strncmp(argv[first], "--", 2) == 0; ++first) {
        if (strcmp(argv[first], "--audio") == 0)
            audio = 1;
        else if (strcmp(argv[first], "--key") == 0 && first + 1 < argc)
            keyByte = (unsigned char)(strtoll(argv[++first], NULL, 10) & 0xFF);
        else {
            fprintf(stderr, "usage: startup_floor [--audio] [--key N] [PICTURE ...]\n");
            return 2;
        }
    }
    const int offscreen = getenv("DISPLAY") == NULL && getenv("WAYLAND_DISPLAY") == NULL;
    if (offscreen) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    }
    if (audio) {
        // The game's choice: the dummy driver without a sound device, or when it fails.
        if (!getenv("SDL_AUDIODRIVER") && !hasSoundDevice())
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!openAudio()) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!openAudio()) {
                fprintf(stderr, "startup_floor: no audio: %s\n", Mix_GetError());
                return 1;
            }
        }
        Mix_AllocateChannels(32);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return 1;
    SDL_Window* window =
        SDL_CreateWindow("MelodyBloom", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                         kHeight, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!window) {
        fprintf(stderr, "startup_floor: no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Renderer* renderer = NULL;
    if (!offscreen)
        renderer =
            SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer)
        return 1;

    pictureCount = argc - first;
    pictures = calloc((size_t)(pictureCount > 0 ? pictureCount : 1), sizeof(Picture));
    for (int i = 0; i < pictureCount; ++i)
        pictures[i].path = argv[first + i];
    SDL_Thread* helpers[kThreads - 1];
    const int helperCount =
        pictureCount < kThreads ? (pictureCount > 0 ? pictureCount - 1 : 0) : kThreads - 1;
    for (int t = 0; t < helperCount; ++t)
        helpers[t] = SDL_CreateThread(decodeSome, "decode", NULL);
    decodeSome(NULL);
    for (int t = 0; t < helperCount; ++t)
        SDL_WaitThread(helpers[t], NULL);

    SDL_Texture** textures =
        calloc((size_t)(pictureCount > 0 ? pictureCount : 1), sizeof(SDL_Texture*));
    for (int i = 0; i < pictureCount; ++i) {
        Picture* p = &pictures[i];
        if (!p->pixels) {
            fprintf(stderr, "startup_floor: cannot decode %s\n", p->path);
            return 1;
        }
        textures[i] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        p->width, p->height);
        SDL_UpdateTexture(textures[i], NULL, p->pixels, p->width * 4);
        SDL_SetTextureScaleMode(textures[i], SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(textures[i], SDL_BLENDMODE_BLEND);
        stbi_image_free(p->pixels);
        p->pixels = NULL;
    }

    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < pictureCount; ++i) {
        const SDL_Rect where = {0, 0, kWidth, kHeight};
        SDL_RenderCopy(renderer, textures[i], NULL, &where);
    }
    SDL_RenderPresent(renderer);
    printf("startup_floor: first frame drawn at unix time %.6f s\n", unixSeconds());
    fflush(stdout);
    return 0;
}
