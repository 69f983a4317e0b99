package cn.tunefold.toolkit;

import org.stagekit.lib.CallRecord;

/** The feedback mail, recorded; the outcome of a share comes back through these natives. */
public final class SocialShareLibrary {
    private static final String CLASS = "cn/tunefold/toolkit/SocialShareLibrary";

    private SocialShareLibrary() {}

    public static void feedback() {
        CallRecord.add(CLASS + ".feedback");
    }

    public static native void onShareSuccess();
    public static native void onShareError(String message);
    public static native void onInviteSuccess();
}
