package android.util;

import java.util.ArrayList;
import java.util.List;

public final class Log {
    /** Every line written, "tag: text". */
    public static final List<String> lines = new ArrayList<>();

    private Log() {}

    public static int i(String tag, String text) { return add(tag, text); }

    public static int w(String tag, String text) { return add(tag, text); }

    public static int v(String tag, String text) { return add(tag, text); }

    private static synchronized int add(String tag, String text) {
        lines.add(tag + ": " + text);
        return 0;
    }
}
