package android.os;

public class Build {
    public static class VERSION {
        /** The Android version the activity runs on (a test may change it). */
        public static int SDK_INT = 35;
    }

    public static class VERSION_CODES {
        public static final int P = 28;
    }
}
