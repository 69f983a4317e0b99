#pragma once

// Frees the engine's singletons between tests, each while what it talks to still exists: the
// director (and the texture cache with it), the autorelease pool, the audio engine, the
// key-value store and the files.
void dropEngineSingletons();
