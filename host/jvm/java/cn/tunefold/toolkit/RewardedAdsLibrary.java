package cn.tunefold.toolkit;

import org.stagekit.lib.CallRecord;

/**
 * Rewarded videos: one is ready once loading was asked for (until a test says otherwise), and
 * showing it reports its outcome from a thread of its own, as an advertising service does.
 */
public final class RewardedAdsLibrary {
    private static final String CLASS = "cn/tunefold/toolkit/RewardedAdsLibrary";
    public static final String VIEWED = "viewed";
    public static final String CLICKED = "clicked";
    public static final String CANCELED = "canceled";

    private static boolean loaded;
    private static String nextOutcome = VIEWED;
    private static Thread player;

    private RewardedAdsLibrary() {}

    public static void startLoadAds() {
        CallRecord.add(CLASS + ".startLoadAds");
        synchronized (RewardedAdsLibrary.class) {
            loaded = true;
        }
    }

    public static boolean isRewardedAdLoaded() {
        CallRecord.add(CLASS + ".isRewardedAdLoaded");
        synchronized (RewardedAdsLibrary.class) {
            return loaded;
        }
    }

    public static void showReardedAd() {
        CallRecord.add(CLASS + ".showReardedAd");
        final String outcome;
        synchronized (RewardedAdsLibrary.class) {
            outcome = nextOutcome;
        }
        Thread thread = new Thread(() -> {
            if (outcome.equals(CANCELED)) {
                onRewardedAdCanceled();
                return;
            }
            if (outcome.equals(CLICKED))
                onRewardedAdClicked();
            onRewardedAdViewed();
        }, "rewarded-video");
        synchronized (RewardedAdsLibrary.class) {
            player = thread;
        }
        thread.start();
    }

    public static synchronized void setLoaded(boolean ready) {
        loaded = ready;
    }

    /** What the player does with the next video: VIEWED, CLICKED (then viewed) or CANCELED. */
    public static synchronized void setNextOutcome(String outcome) {
        nextOutcome = outcome;
    }

    /** Returns once the last video shown has reported its outcome. */
    public static void awaitOutcome() throws InterruptedException {
        Thread thread;
        synchronized (RewardedAdsLibrary.class) {
            thread = player;
        }
        if (thread != null)
            thread.join();
    }

    public static native void onRewardedAdViewed();
    public static native void onRewardedAdClicked();
    public static native void onRewardedAdCanceled();
}
