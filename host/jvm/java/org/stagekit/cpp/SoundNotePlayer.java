package org.stagekit.cpp;

import org.stagekit.lib.CallRecord;

/**
 * The note player: preloads the piano's samples on a thread of its own and reports when they
 * are ready; records every note it is asked to play.
 */
public final class SoundNotePlayer {
    private static final String CLASS = "org/stagekit/cpp/SoundNotePlayer";
    private static Thread preloader;

    private SoundNotePlayer() {}

    public static void startPreload() {
        CallRecord.add(CLASS + ".startPreload");
        Thread thread = new Thread(SoundNotePlayer::onPreloadCompleted, "note-preload");
        synchronized (SoundNotePlayer.class) {
            preloader = thread;
        }
        thread.start();
    }

    public static void playSound(String path) {
        CallRecord.add(CLASS + ".playSound", path);
    }

    /** Returns once the preload thread has reported, at once when none was started. */
    public static void awaitPreload() throws InterruptedException {
        Thread thread;
        synchronized (SoundNotePlayer.class) {
            thread = preloader;
        }
        if (thread != null)
            thread.join();
    }

    public static native void onPreloadCompleted();
}
