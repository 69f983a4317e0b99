package org.stagekit.lib;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * What this Java side was asked, in order: for each call the class path and method
 * ("cn/tunefold/toolkit/FunctionLibrary.alert"), the name of the thread it came on and its
 * arguments as text. A test can also make the next call of one method throw, as a Java side
 * that fails would.
 */
public final class CallRecord {
    private static final List<String[]> calls = new ArrayList<>();
    private static final List<Thread> threads = new ArrayList<>();
    private static String failing = "";

    private CallRecord() {}

    /** Records a call; throws when the test asked this method to fail. */
    public static synchronized void add(String method, Object... args) {
        String[] call = new String[args.length + 2];
        call[0] = method;
        call[1] = Thread.currentThread().getName();
        for (int i = 0; i < args.length; ++i)
            call[i + 2] = String.valueOf(args[i]);
        calls.add(call);
        threads.add(Thread.currentThread());
        if (failing.equals(method)) {
            failing = "";
            throw new IllegalStateException(method + " failed on purpose");
        }
    }

    public static synchronized int count() {
        return calls.size();
    }

    /** The method, the thread's name, then the arguments. */
    public static synchronized String[] get(int index) {
        String[] call = calls.get(index);
        return Arrays.copyOf(call, call.length);
    }

    public static synchronized Thread threadOf(int index) {
        return threads.get(index);
    }

    public static synchronized void clear() {
        calls.clear();
        threads.clear();
    }

    /** The next call of `method` ("class/path.name") throws. */
    public static synchronized void failNext(String method) {
        failing = method;
    }
}
