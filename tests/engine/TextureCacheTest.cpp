/*
 * Checks how picture files become textures: decoding PNG and JPEG, sharing one texture per
 * resolved path, loading in the background and giving up references. The inputs are built in
 * memory with stb_image_write and written through the stage, so the expected pixels are known
 * exactly for PNG and within a tolerance for JPEG. The fixture gives its tests a fresh cache tied
 * to the director's scheduler, and asynchronous loads need frames to be stepped before their
 * callbacks run. The cache is a singleton and has to be destroyed before the stage takes that
 * scheduler down. The last tests use Texture2D and Image directly.
 */
#include "tests/support/Stage.h"

#include "stagekit/platform/FileUtils.h"
#include "stagekit/render/Image.h"
#include "stagekit/render/Texture2D.h"
#include "stagekit/render/TextureCache.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using namespace stagekit;

namespace {

// 2x2: red, green / blue, half-transparent white.
const unsigned char kPixels[16] = {255, 0, 0,   255, 0,   255, 0,   255,
                                   0,   0, 255, 255, 255, 255, 255, 128};

// stb_image_write may deliver one file in several calls, so the data is appended rather than
// assigned; context must point to the std::string being built.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::string pngBytes() {
    std::string out;
    // The last argument is the row stride: 2 pixels of 4 bytes, so 8. PNG is lossless, which lets
    // the tests compare decoded bytes with kPixels exactly.
    stbi_write_png_to_func(appendBytes, &out, 2, 2, 4, kPixels, 2 * 4);
    return out;
}

std::string jpegBytes() {
    // A flat colour survives the lossy JPEG coding almost unchanged, so the tests allow a
    // difference of 3. The 8x8 size also tells this picture from the 2x2 PNG.
    std::vector<unsigned char> grey(8 * 8 * 3, 200);
    std::string out;
    stbi_write_jpg_to_func(appendBytes, &out, 8, 8, 3, grey.data(), 95);
    return out;
}

const char kTrailer[] = "dataencrypto";
const size_t kTrailerSize = 12;

// Builds what descramble undoes: the XORed bytes, then the trailer in the clear. A second XOR with
// the same byte restores the input: 0x89 ^ 0x3c = 0xb5, and 0xb5 ^ 0x3c = 0x89.
std::string scrambled(const std::string& plain, unsigned char xorByte) {
    std::string out = plain;
    for (char& c : out)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ xorByte);
    return out + std::string(kTrailer, kTrailerSize);
}

// Works in place as the decode hook: size comes in as the file's length and goes out without the
// trailer. Just the low byte of key counts, so 0x7700003c acts as 0x3c. A buffer without the
// trailer is left as it is, so plain files can pass through the same hook.
void descramble(const std::string&, unsigned char* buffer, int32_t* size, int32_t key) {
    // The length test comes first because the comparison starts 12 bytes before the end and would
    // read ahead of a shorter buffer.
    if (*size < static_cast<int32_t>(kTrailerSize) ||
        std::memcmp(buffer + *size - kTrailerSize, kTrailer, kTrailerSize) != 0)
        return;
    *size -= kTrailerSize;
    for (int32_t i = 0; i < *size; ++i)
        buffer[i] ^= static_cast<unsigned char>(key & 0xff);
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Destroying first drops textures left by earlier tests. The replacement cache must then
        // be given the scheduler explicitly, since without one an asynchronous load fails at once.
        TextureCache::destroyInstance();
        cache = TextureCache::getInstance();
        cache->setScheduler(stage.director()->getScheduler());
        stage.writeFile("img/a.png", pngBytes());
        stage.writeFile("img/photo.jpg", jpegBytes());
        stage.writeFile("img/broken.png", "definitely not a picture");
    }
    // Before the stage takes the director (and its scheduler) down.
    void TearDown() override { TextureCache::destroyInstance(); }

    // Steps frames until `done`, for at most a generous while: the worker thread's decode
    // has no fixed length, and the frames themselves use the fixed dt.
    void framesUntil(const bool& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The loop also ends when the 20 seconds run out, so callers assert done afterwards.
        // Taking done by reference lets the loop see a change made by a callback during the frame.
        while (!done && std::chrono::steady_clock::now() < deadline) {
            stage.frame();
            std::this_thread::yield();
        }
    }

    void expectPixelsOfA(Texture2D* texture) {
        // A fatal assertion leaves just this helper, not the calling test; it keeps the lines
        // below from dereferencing null.
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 2);
        EXPECT_EQ(texture->getPixelsHigh(), 2);
        EXPECT_EQ(texture->getContentSize(), Size(2, 2));
        EXPECT_FALSE(texture->hasPremultipliedAlpha());
        EXPECT_EQ(texture->getPixels(), std::vector<unsigned char>(kPixels, kPixels + 16));
    }

    Stage stage;
    TextureCache* cache = nullptr;
};

TEST_F(TextureCacheTest, AddImageDecodesOnceAndCachesByFullPath) {
    Texture2D* texture = cache->addImage("img/a.png");
    expectPixelsOfA(texture);
    EXPECT_EQ(cache->addImage("img/a.png"), texture);
    EXPECT_EQ(cache->addImage(stage.packagePath() + "img/a.png"), texture);
    EXPECT_EQ(cache->getTextureForKey("img/a.png"), texture);
    EXPECT_EQ(cache->getTextureForKey(stage.packagePath() + "img/a.png"), texture);
}

// A name asked for again is not resolved again, until the search paths change: then it finds
// the picture the new paths give.
TEST_F(TextureCacheTest, ANameResolvesAnewWhenTheSearchPathsChange) {
    FileUtils* files = FileUtils::getInstance();
    const std::vector<std::string> paths = files->getSearchPaths();
    // The replacement holds JPEG bytes under a .png name. Its width of 8 against 2 shows which
    // file was picked, and that the extension does not decide the format.
    stage.writeFile("alt/img/a.png", jpegBytes());
    Texture2D* first = cache->addImage("img/a.png");
    expectPixelsOfA(first);
    EXPECT_EQ(cache->addImage("img/a.png"), first);

    files->setSearchPaths({"alt/", ""});
    Texture2D* alternative = cache->addImage("img/a.png");
    ASSERT_NE(alternative, nullptr);
    EXPECT_NE(alternative, first);
    EXPECT_EQ(alternative->getPixelsWide(), 8);
    EXPECT_EQ(cache->addImage("img/a.png"), alternative);

    // Both textures stay cached under their own full paths, so going back to the old search paths
    // finds the first one again.
    files->setSearchPaths(paths);
    EXPECT_EQ(cache->addImage("img/a.png"), first);
}

TEST_F(TextureCacheTest, JpegDecodesToOpaqueRgba) {
    Texture2D* texture = cache->addImage("img/photo.jpg");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    EXPECT_EQ(texture->getPixelsHigh(), 8);
    EXPECT_NEAR(texture->getPixels()[0], 200, 3);
    EXPECT_EQ(texture->getPixels()[3], 255);
}

TEST_F(TextureCacheTest, MissingOrUndecodableFilesGiveNull) {
    EXPECT_EQ(cache->addImage("img/none.png"), nullptr);
    EXPECT_EQ(cache->addImage("img/broken.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("img/broken.png"), nullptr);
}

TEST_F(TextureCacheTest, ScrambledPictureDecodesThroughTheHook) {
    stage.writeFile("img/secret.png", scrambled(pngBytes(), 0x3c));
    EXPECT_EQ(cache->addImage("img/secret.png"), nullptr); // no hook yet: garbage

    FileUtils::getInstance()->setDataDecodeFun(descramble);
    // The low byte of the key matches the 0x3c used for scrambling. The earlier null result was
    // not remembered, so the same name loads now.
    FileUtils::getInstance()->setEnableDataCrypto("png", 0x7700003c);
    expectPixelsOfA(cache->addImage("img/secret.png"));
    // The plain picture passes the hook unchanged.
    expectPixelsOfA(cache->addImage("img/a.png"));
}

TEST_F(TextureCacheTest, SeveralPicturesDecodeAtOnceAndCacheAsAddImageWould) {
    stage.writeFile("img/secret.png", scrambled(pngBytes(), 0x5a));
    FileUtils::getInstance()->setDataDecodeFun(descramble);
    FileUtils::getInstance()->setEnableDataCrypto("png", 0x5a);
    Texture2D* cached = cache->addImage("img/photo.jpg");
    ASSERT_NE(cached, nullptr);

    // One batch mixes a plain file, a scrambled one, an undecodable one, a missing one, one
    // already cached and a second name for the first. The bad entries must not stop the others.
    cache->addImages({"img/a.png", "img/secret.png", "img/broken.png", "img/none.png",
                      "img/photo.jpg", stage.packagePath() + "img/a.png"});

    Texture2D* a = cache->getTextureForKey("img/a.png");
    expectPixelsOfA(a);
    expectPixelsOfA(cache->getTextureForKey("img/secret.png"));
    EXPECT_EQ(cache->addImage("img/a.png"), a); // one texture for both names
    // The single reference is the cache's own; retaining the texture again for its second name
    // would raise the count.
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("img/photo.jpg"), cached);
    EXPECT_EQ(cache->getTextureForKey("img/broken.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("img/none.png"), nullptr);
    cache->addImages({});
}

// A PNG whose chunks and header are sound but whose pixel data is not: only decoding it finds
// that out.
std::string pngWithBrokenData() {
    std::string bytes = pngBytes();
    // find gives the start of the chunk type, so the data begins four bytes later. Length and type
    // stay intact, while the first data bytes become 0xff, which is no valid zlib header.
    const size_t data = bytes.find("IDAT") + 4;
    for (size_t i = data; i < data + 4 && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(0xff);
    return bytes;
}

TEST_F(TextureCacheTest, PicturesDecodedAheadHaveTheirSizeAtOnceAndTheSamePixelsWhenRead) {
    stage.writeFile("img/secret.png", scrambled(pngBytes(), 0x5a));
    stage.writeFile("img/bad-data.png", pngWithBrokenData());
    FileUtils::getInstance()->setDataDecodeFun(descramble);
    FileUtils::getInstance()->setEnableDataCrypto("png", 0x5a);
    // From here on a texture may be returned while its pixels are still being decoded. Its size is
    // known at once, and reading the pixels gives the finished result.
    cache->setDecodeAhead(true);

    Texture2D* a = cache->addImage("img/a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getContentSize(), Size(2, 2));
    cache->addImages({"img/secret.png", "img/photo.jpg", "img/broken.png", "img/none.png"});
    EXPECT_EQ(cache->getTextureForKey("img/broken.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("img/none.png"), nullptr);
    EXPECT_EQ(cache->addImage("img/a.png"), a);
    // Straight from the decoder's buffer: the half-transparent white stays white.
    expectPixelsOfA(a);
    expectPixelsOfA(cache->getTextureForKey("img/secret.png"));
    Texture2D* jpg = cache->getTextureForKey("img/photo.jpg");
    ASSERT_NE(jpg, nullptr);
    EXPECT_NEAR(jpg->getPixels()[0], 200, 3);
    EXPECT_EQ(jpg->getPixels()[3], 255);

    // Found broken only when decoded: the size the file declared, nothing to draw.
    Texture2D* bad = cache->addImage("img/bad-data.png");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->getContentSize(), Size(2, 2));
    // Reading the pixels settles the decode, so the pending check has to come after it.
    EXPECT_TRUE(bad->getPixels().empty());
    EXPECT_FALSE(bad->isDecodePending());

    // Off again: a picture added is decoded on return.
    cache->setDecodeAhead(false);
    // Without this, addImage would return the texture cached earlier instead of loading the file
    // again. The earlier pointers must not be used from here on.
    cache->removeAllTextures();
    Texture2D* now = cache->addImage("img/a.png");
    ASSERT_NE(now, nullptr);
    // Checked before the pixels are read, since reading them would itself settle a pending decode.
    EXPECT_FALSE(now->isDecodePending());
    expectPixelsOfA(now);
}

TEST_F(TextureCacheTest, APictureDecodedAheadOutlivesTheCacheOrGoesBeforeItsPixels) {
    cache->setDecodeAhead(true);
    Texture2D* kept = cache->addImage("img/a.png");
    ASSERT_NE(kept, nullptr);
    kept->retain();
    // Dropped while its decode may still be queued or running.
    for (int i = 0; i < 8; ++i) {
        // Each round loads the photo anew, because the round before removed its entry. Repeating
        // it lets the removal meet the decode at different stages.
        ASSERT_NE(cache->addImage("img/photo.jpg"), nullptr);
        cache->removeTextureForKey("img/photo.jpg");
    }
    // The workers stop with the cache; the texture then decodes its picture when read.
    TextureCache::destroyInstance();
    expectPixelsOfA(kept);
    kept->release();
    cache = TextureCache::getInstance();
}

TEST_F(TextureCacheTest, AsyncLoadCompletesOnTheMainThreadAfterAFrame) {
    stage.writeFile("img/secret.png", scrambled(pngBytes(), 0x11));
    FileUtils::getInstance()->setDataDecodeFun(descramble);
    FileUtils::getInstance()->setEnableDataCrypto("png", 0x11);

    bool done = false;
    Texture2D* loaded = nullptr;
    std::thread::id callbackThread;
    cache->addImageAsync("img/secret.png", [&](Texture2D* texture) {
        loaded = texture;
        callbackThread = std::this_thread::get_id();
        done = true;
    });
    EXPECT_FALSE(done); // never inside the call
    framesUntil(done);
    ASSERT_TRUE(done);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    expectPixelsOfA(loaded);
    EXPECT_EQ(cache->getTextureForKey("img/secret.png"), loaded);
}

TEST_F(TextureCacheTest, AsyncFailuresAndCachedTexturesAlsoArriveAtTheNextFrame) {
    // Loading the picture first makes the first case a cache hit, which must be delivered in the
    // same deferred way as the two failures.
    Texture2D* cached = cache->addImage("img/a.png");
    struct Case {
        std::string path;
        Texture2D* expected;
    };
    const Case cases[] = {
        {"img/a.png", cached},
        {"img/none.png", nullptr},
        {"img/broken.png", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        bool done = false;
        Texture2D* loaded = nullptr;
        cache->addImageAsync(c.path, [&](Texture2D* texture) {
            loaded = texture;
            done = true;
        });
        EXPECT_FALSE(done);
        framesUntil(done);
        ASSERT_TRUE(done);
        EXPECT_EQ(loaded, c.expected);
    }
}

TEST_F(TextureCacheTest, SeveralAsyncLoadsOfOneFileShareTheTexture) {
    int done = 0;
    Texture2D* first = nullptr;
    Texture2D* second = nullptr;
    cache->addImageAsync("img/a.png", [&](Texture2D* t) {
        first = t;
        ++done;
    });
    cache->addImageAsync("img/a.png", [&](Texture2D* t) {
        second = t;
        ++done;
    });
    // framesUntil watches a single bool, while here two callbacks have to arrive, so this loop
    // counts them itself.
    bool both = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!both && std::chrono::steady_clock::now() < deadline) {
        stage.frame();
        both = done == 2;
    }
    ASSERT_TRUE(both);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
}

TEST(TextureCacheSchedulerTest, TheDirectorHandsItsSchedulerWithoutOneAsyncLoadsFailAtOnce) {
    Stage stage; // a fresh director, and with it a fresh cache
    stage.writeFile("img/a.png", pngBytes());
    TextureCache* cache = TextureCache::getInstance();
    EXPECT_EQ(cache->getScheduler(), stage.director()->getScheduler());

    cache->setScheduler(nullptr);
    int calls = 0;
    // Loading synchronously works without a scheduler and leaves loaded non-null, so the null seen
    // later must come from the callback. The picture is cached by then, yet the asynchronous call
    // still fails.
    Texture2D* loaded = cache->addImage("img/a.png");
    ASSERT_NE(loaded, nullptr);
    cache->addImageAsync("img/a.png", [&](Texture2D* texture) {
        ++calls;
        loaded = texture;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(loaded, nullptr);
    TextureCache::destroyInstance();
}

TEST_F(TextureCacheTest, RemovalReleasesTheCachesReference) {
    Texture2D* a = cache->addImage("img/a.png");
    Texture2D* jpg = cache->addImage("img/photo.jpg");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(jpg, nullptr);
    a->retain(); // somebody still uses it

    // a now has two references, the cache's and the test's. The photo has the cache's alone and is
    // therefore the one dropped.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("img/a.png"), a);
    EXPECT_EQ(cache->getTextureForKey("img/photo.jpg"), nullptr);
    EXPECT_EQ(a->getReferenceCount(), 2u);

    cache->removeTextureForKey("img/a.png");
    EXPECT_EQ(cache->getTextureForKey("img/a.png"), nullptr);
    EXPECT_EQ(a->getReferenceCount(), 1u);

    Texture2D* again = cache->addImage("img/a.png");
    // a is still retained, so its memory cannot have been reused and a different address proves a
    // new texture.
    EXPECT_NE(again, a);
    cache->removeTexture(again);
    EXPECT_EQ(cache->getTextureForKey("img/a.png"), nullptr);

    cache->addImage("img/a.png");
    cache->addImage("img/photo.jpg");
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureForKey("img/a.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("img/photo.jpg"), nullptr);
    a->release();
}

TEST_F(TextureCacheTest, BackendHandleIsFreedWithTheTexture) {
    int freed = 0;
    auto* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(kPixels, 2, 2));
    int gpuA = 0, gpuB = 0;
    texture->setBackendHandle(&gpuA, [&](void* handle) {
        EXPECT_EQ(handle, &gpuA);
        ++freed;
    });
    EXPECT_EQ(texture->getBackendHandle(), &gpuA);
    // Replacing a handle frees the old one through the deleter it was set with: this call runs the
    // first deleter with &gpuA, and freed becomes 1.
    texture->setBackendHandle(&gpuB, [&](void* handle) {
        EXPECT_EQ(handle, &gpuB);
        ++freed;
    });
    EXPECT_EQ(freed, 1);
    // New pixels make the backend's copy stale.
    ASSERT_TRUE(texture->initWithData(kPixels, 1, 2));
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(texture->getBackendHandle(), nullptr);
    texture->setBackendHandle(&gpuA, [&](void*) { ++freed; });
    texture->release();
    EXPECT_EQ(freed, 3);
}

TEST(ImageTest, SavesAndReloadsPng) {
    Stage stage;
    Image image;
    ASSERT_TRUE(image.initWithRawData(kPixels, 2, 2));
    std::string path = stage.writablePath() + "out.png";
    ASSERT_TRUE(image.saveToPNG(path));
    Image loaded;
    ASSERT_TRUE(loaded.initWithImageFile(path));
    EXPECT_EQ(loaded.getPixels(), image.getPixels());
    EXPECT_FALSE(Image().saveToPNG(path)); // nothing to save
}

TEST(ImageTest, OnlyPngAndJpegUpToTheLargestSideAreDecoded) {
    auto png = [](int width, int height) {
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0);
        std::string out;
        stbi_write_png_to_func(appendBytes, &out, width, height, 4, pixels.data(), width * 4);
        return out;
    };
    std::string bmp;
    stbi_write_bmp_to_func(appendBytes, &bmp, 2, 2, 4, kPixels);
    // The first chunk after the header is the pixel data; its length is the four bytes before
    // its type.
    auto withDataLength = [&png](uint32_t length) {
        // at is the start of the chunk's length field. The loop stores the new length big-endian,
        // as PNG requires, with shifts of 24, 16, 8 and 0.
        std::string bytes = png(2, 128);
        const size_t at = bytes.find("IDAT") - 4;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((length >> (24 - 8 * i)) & 0xff);
        return bytes;
    };
    std::string truncated = png(2, 128);
    // The end chunk takes 12 bytes: length, type and CRC of 4 each. Dropping 6 leaves its length
    // and the first two letters of its type.
    truncated.resize(truncated.size() - 6);
    // For the computed length: from IDAT to IEND lie 4 bytes of type, n of data, 4 of CRC and 4 of
    // the next length, n + 12 together. Subtracting 7 claims n + 5 bytes, one more than the
    // chunk's data and CRC combined.
    const struct {
        const char* what;
        std::string bytes;
        bool decoded;
    } cases[] = {
        {"a picture as wide as allowed", png(Image::kMaxSide, 1), true},
        {"a picture one pixel too wide", png(Image::kMaxSide + 1, 1), false},
        {"a picture one pixel too tall", png(1, Image::kMaxSide + 1), false},
        {"a bitmap", bmp, false},
        {"a 17-byte portable pixmap header", "P6\n8193 1\n255\n\n\n", false},
        {"a picture whose data claims two gigabytes", withDataLength(0x7ffffff0u), false},
        {"a picture whose data claims a byte too many",
         withDataLength(
             static_cast<uint32_t>(png(2, 128).find("IEND") - png(2, 128).find("IDAT") - 7)),
         false},
        {"a picture cut short in its end chunk", truncated, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(image.initWithImageData(bytes, c.bytes.size()), c.decoded);
        EXPECT_EQ(image.getWidth() > 0, c.decoded);
    }
}

} // namespace
