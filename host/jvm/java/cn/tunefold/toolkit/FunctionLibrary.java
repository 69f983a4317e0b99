package cn.tunefold.toolkit;

import java.io.File;
import org.stagekit.lib.CallRecord;

/**
 * Alerts, the store's rating page, analytics events and sharing a picture, each recorded. A
 * shared picture is recorded with whether its file was there, and the share reports success
 * from a thread of its own.
 */
public final class FunctionLibrary {
    private static final String CLASS = "cn/tunefold/toolkit/FunctionLibrary";
    private static Thread sharer;

    private FunctionLibrary() {}

    public static void alert(String message) {
        CallRecord.add(CLASS + ".alert", message);
    }

    public static void doRate() {
        CallRecord.add(CLASS + ".doRate");
    }

    public static void doEventByName(String name) {
        CallRecord.add(CLASS + ".doEventByName", name);
    }

    public static void doEventVaule(String name, int value) {
        CallRecord.add(CLASS + ".doEventVaule", name, value);
    }

    public static void doShareImage(String picture, String text, String link) {
        boolean there = new File(picture).isFile();
        CallRecord.add(CLASS + ".doShareImage", picture, text, link, there ? "file" : "no file");
        Thread thread = new Thread(SocialShareLibrary::onShareSuccess, "share");
        synchronized (FunctionLibrary.class) {
            sharer = thread;
        }
        thread.start();
    }

    public static void startLoadAds() {
        CallRecord.add(CLASS + ".startLoadAds");
    }

    /** Returns once the last share has reported. */
    public static void awaitShare() throws InterruptedException {
        Thread thread;
        synchronized (FunctionLibrary.class) {
            thread = sharer;
        }
        if (thread != null)
            thread.join();
    }

    public static native void onBannerShow();
    public static native void onVedioAdEnd();
    public static native void onInterstitialClosed();
}
