package org.bramblewick.hidden;

/**
 * A host class that only a class loader of its own reaches, as an app's classes on a phone: it
 * is compiled apart from the other test classes and is not on the test JVM's class path, so
 * FindClass on a thread attached from native code (which asks the system's class loader) does
 * not find it.
 */
public final class KeptHost {
    private KeptHost() {}

    /** What the host's scale method answers. */
    public static float scale() { return 0.75f; }
}
