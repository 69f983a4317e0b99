package org.stagekit.lib;

/** The engine's own helper: the device's country and system message boxes. */
public final class StagekitHelper {
    private static final String CLASS = "org/stagekit/lib/StagekitHelper";
    private static String country = "";

    private StagekitHelper() {}

    /** Loads the game's native library; its classes then find their native callbacks. */
    public static void loadNativeLibrary(String name) {
        System.loadLibrary(name);
    }

    public static String getCurrentCountry() {
        CallRecord.add(CLASS + ".getCurrentCountry");
        synchronized (StagekitHelper.class) {
            return country;
        }
    }

    /** The device's country code as a phone would give it ("" when it cannot tell). */
    public static synchronized void setCurrentCountry(String code) {
        country = code;
    }

    public static void showDialog(String title, String message) {
        CallRecord.add(CLASS + ".showDialog", title, message);
    }
}
