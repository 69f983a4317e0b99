#pragma once

// Frees every game manager, the sprite frames and the key-value store connection, as a
// process exit does; the files they wrote stay, so the next getInstance() calls load what was
// written. The engine's own singletons (director, audio engine, files) belong to the stage.
void dropGameSingletons();
